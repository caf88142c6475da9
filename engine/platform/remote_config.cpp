/*
 * Serves string settings read from local JSON, in two stages: a fetch stages a whole new set, and
 * activation swaps it in for readers. FetchAsync reads the files at once but parks the outcome in
 * pending_; Complete, posted to the dispatcher, later publishes it to fetched_ and info_.
 * ActivateAsync moves fetched_ into active_, and GetValue looks in active_ before defaults_. New
 * values therefore stay invisible until their fetch has completed and an activation follows it.
 */
#include "engine/platform/remote_config.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/app_settings.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Values = std::map<std::string, std::string, std::less<>>;

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// bytes above 0x7f have where char is signed.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Reads one JSON object of values into `values`; false with a reason otherwise.
bool ReadObject(const fs::path& path, Values& values, std::string& reason) {
  std::error_code code;
  const auto size = fs::file_size(path, code);
  // The size is checked before anything is loaded, so an oversized file is turned away without its
  // bytes being held in memory.
  if (code || size > kMaxReadFileBytes) {
    reason = "cannot read " + path.filename().string();
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = "cannot read " + path.filename().string();
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // With exceptions off, malformed text gives a discarded value, which is no object either, so the
  // check below covers bad syntax and a wrong top-level type alike.
  const Json root = Json::parse(bytes, nullptr, false);
  if (!root.is_object()) {
    reason = path.filename().string() + " is not a JSON object";
    return false;
  }
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      // Assignment overwrites, so when several files fill one map the later file wins. A null
      // member is skipped and leaves an earlier value standing.
      values[key] = value.get<std::string>();
    } else if (value.is_boolean()) {
      values[key] = value.get<bool>() ? "true" : "false";
    } else if (!value.is_null()) {
      // Numbers, arrays and objects are kept as compact JSON text: 5 becomes "5" and [1, 2]
      // becomes "[1,2]".
      values[key] = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
  }
  return true;
}

}  // namespace

bool RemoteValue::BooleanValue() const {
  const std::string v = Lower(text);
  return v == "1" || v == "true" || v == "t" || v == "yes" || v == "y" || v == "on";
}

int64_t RemoteValue::LongValue() const {
  if (text.empty()) return 0;
  // strtoll sets errno on overflow but never clears it, so an old ERANGE would spoil a good value.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || errno == ERANGE) return 0;
  return static_cast<int64_t>(v);
}

double RemoteValue::DoubleValue() const {
  if (text.empty()) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // Trailing text fails the whole value: "1.5x" stops at the x and gives 0. The finite check turns
  // away "nan", "inf" and overflow such as "1e999".
  if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return 0.0;
  return v;
}

RemoteConfig::RemoteConfig(Engine& engine) : engine_(engine) { engine.Module<MainThreadDispatcher>(); }

void RemoteConfig::SetDefaults(std::map<std::string, std::string> defaults, std::function<void(TaskOutcome)> done) {
  // The map is rebuilt because its ordering type differs: the transparent std::less<> lets
  // GetValue search by string_view without building a string.
  defaults_ = Values(defaults.begin(), defaults.end());
  if (done) engine_.Module<MainThreadDispatcher>().Post([done = std::move(done)] { done(TaskOutcome::Completed); });
}

RemoteConfig::Fetched RemoteConfig::ReadSource() const {
  Fetched result;
  const std::string source = engine_.Module<AppSettings>().GetString(kSourceSetting);
  if (source.empty()) {
    result.reason = kNoSourceReason;
    return result;
  }
  fs::path path(source);
  if (path.is_relative()) {
    if (engine_.dataFolder().empty()) {
      result.reason = "no data folder";
      return result;
    }
    path = fs::path(engine_.dataFolder()) / path;
  }
  std::error_code code;
  if (fs::is_directory(path, code)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, code)) {
      if (entry.is_regular_file(code) && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    // Directory order is unspecified, so sorting makes the merge repeatable: if a.json and b.json
    // both set a key, b.json wins.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
      // One bad file fails the whole fetch; what was merged before it stays in the result, but
      // Complete ignores it because ok is still false.
      if (!ReadObject(file, result.values, result.reason)) return result;
    }
    result.ok = true;
    return result;
  }
  if (!fs::is_regular_file(path, code)) {
    result.reason = "source not found";
    return result;
  }
  result.ok = ReadObject(path, result.values, result.reason);
  return result;
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done) {
  const double now = engine_.RealtimeSinceStartup();
  PendingFetch fetch{nextId_++, {}, std::move(done)};
  // Only an unbroken success counts as fresh: after a failure the source is read again however
  // young fetchTime is. With a success at 100 s and an expiration of 60, a call at 130 s is served
  // from cache and one at 160 s reads.
  const bool fresh = info_.lastFetchStatus == FetchStatus::Success && info_.fetchTime >= 0.0 &&
                     cacheExpirationSeconds > 0.0 && now - info_.fetchTime < cacheExpirationSeconds;
  if (fresh) {
    fetch.result.ok = true;
    fetch.result.cached = true;
  } else {
    fetch.result = ReadSource();
    info_.lastFetchStatus = FetchStatus::Pending;
  }
  // The posted task carries only the id, so a canceled fetch can be dropped from pending_ and its
  // late task finds nothing to do.
  const uint64_t id = fetch.id;
  pending_.push_back(std::move(fetch));
  engine_.Module<MainThreadDispatcher>().Post([this, id] { Complete(id); });
}

void RemoteConfig::Complete(uint64_t id) {
  auto it = std::find_if(pending_.begin(), pending_.end(), [id](const PendingFetch& f) { return f.id == id; });
  if (it == pending_.end()) return;  // canceled
  // The entry is taken out before its callback runs, so a callback may start or cancel fetches
  // without disturbing anything still in use here.
  PendingFetch fetch = std::move(*it);
  pending_.erase(it);
  TaskOutcome outcome = TaskOutcome::Completed;
  if (fetch.result.cached) {
    // the last successful fetch still stands
  } else if (fetch.result.ok) {
    fetched_ = std::move(fetch.result.values);
    info_.lastFetchStatus = FetchStatus::Success;
    info_.fetchTime = engine_.RealtimeSinceStartup();
    info_.failureReason.clear();
  } else {
    info_.lastFetchStatus = FetchStatus::Failure;
    info_.failureReason = fetch.result.reason;
    outcome = TaskOutcome::Faulted;
  }
  if (fetch.done) fetch.done(outcome);
}

void RemoteConfig::CancelPendingFetches() {
  std::vector<PendingFetch> canceled;
  // Emptying pending_ first turns the Complete tasks already posted into no-ops. With nothing
  // pending, the last status is left alone.
  canceled.swap(pending_);
  if (canceled.empty()) return;
  info_.lastFetchStatus = FetchStatus::Failure;
  info_.failureReason = "canceled";
  for (auto& fetch : canceled) {
    if (fetch.done) {
      engine_.Module<MainThreadDispatcher>().Post([done = std::move(fetch.done)] { done(TaskOutcome::Canceled); });
    }
  }
}

void RemoteConfig::ActivateAsync(std::function<void(bool)> done) {
  // Activation is decided now; the caller hears of it at the dispatch point.
  bool activated = false;
  if (fetched_) {
    active_ = std::move(*fetched_);
    // A moved-from optional still holds a value, so without the reset a second activation would
    // replace active_ again and report true.
    fetched_.reset();
    activated = true;
  }
  if (done) engine_.Module<MainThreadDispatcher>().Post([done = std::move(done), activated] { done(activated); });
}

RemoteValue RemoteConfig::GetValue(std::string_view key) const {
  if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::Remote};
  if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::Default};
  // The source stays Static here, which lets a caller tell an unknown key from one whose text is
  // empty.
  return {};
}

std::vector<std::string> RemoteConfig::Keys() const {
  std::vector<std::string> keys;
  for (const auto& [key, value] : active_) keys.push_back(key);
  return keys;
}

}  // namespace engine
