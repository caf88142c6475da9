/*
 * Gives the time as whole UTC seconds since 1970, from a replaceable source or the system clock,
 * and converts it to and from a fixed 20-character text. Both conversions split the seconds into
 * days and a rest, and turn days into a date with integer arithmetic alone. One mutex guards the
 * source; formatting and parsing share no state.
 */
#include "engine/core/wall_clock.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}

WallClock::Source& FakeSource() {
  static WallClock::Source source;
  return source;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // The year is counted from March, so a leap day falls at its end and the month formula below
  // needs no leap case.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For that date era is 4 and doe 135080, so 584388 + 135080 - 719468 gives 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, int64_t& m, int64_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t DaysInMonth(int64_t y, int64_t m) {
  constexpr int64_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Digits at [at, at + count) of `text`, or -1.
int64_t Digits(std::string_view text, size_t at, size_t count) {
  int64_t value = 0;
  for (size_t i = at; i < at + count; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

constexpr int64_t kSecondsPerDay = 86400;
// Years 0000..9999 only: four digits.
constexpr int64_t kFirstSecond = -62167219200;  // 0000-01-01T00:00:00Z
constexpr int64_t kLastSecond = 253402300799;   // 9999-12-31T23:59:59Z

}  // namespace

int64_t WallClock::NowUtc() {
  {
    std::lock_guard<std::mutex> lock(SourceMutex());
    // The source runs with the lock held, so it must not call NowUtc or SetSource itself.
    if (FakeSource()) return FakeSource()();
  }
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void WallClock::SetSource(Source source) {
  std::lock_guard<std::mutex> lock(SourceMutex());
  FakeSource() = std::move(source);
}

std::string WallClock::FormatUtc(int64_t seconds) {
  if (seconds < kFirstSecond) seconds = kFirstSecond;
  if (seconds > kLastSecond) seconds = kLastSecond;
  int64_t days = seconds / kSecondsPerDay;
  int64_t rest = seconds % kSecondsPerDay;
  // Division truncates toward zero, so times before 1970 need a step back: -1 gives day 0 and rest
  // -1, corrected to day -1 and rest 86399, which is 1969-12-31T23:59:59Z.
  if (rest < 0) {
    rest += kSecondsPerDay;
    days -= 1;
  }
  int64_t y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", static_cast<int>(y), static_cast<int>(m),
                static_cast<int>(d), static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                static_cast<int>(rest % 60));
  return text;
}

std::optional<int64_t> WallClock::ParseUtc(std::string_view text) {
  if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' ||
      text[19] != 'Z') {
    return std::nullopt;
  }
  const int64_t y = Digits(text, 0, 4), m = Digits(text, 5, 2), d = Digits(text, 8, 2);
  const int64_t h = Digits(text, 11, 2), mi = Digits(text, 14, 2), s = Digits(text, 17, 2);
  // A field with a non-digit came back as -1 and fails its lower bound here. The month has to pass
  // before DaysInMonth uses it as an index.
  if (y < 0 || m < 1 || m > 12 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59) return std::nullopt;
  if (d > DaysInMonth(y, m)) return std::nullopt;
  return DaysFromCivil(y, m, d) * kSecondsPerDay + h * 3600 + mi * 60 + s;
}

}  // namespace engine
