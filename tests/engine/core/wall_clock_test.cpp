// Calendar time: the fixed UTC text round-trips, anything else reads as nothing, and a
// fake replaces the system's time until it is taken away.

#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(WallClock, KnownInstantsFormatAndParseBack) {
  struct Case {
    int64_t seconds;
    const char* text;
  };
  // The instants sit on calendar edges: the epoch, a leap day in a century year, and the last
  // second of February 2100. -1 needs rounding down: it is second 86399 of the day before, not a
  // negative time on day 0.
  const Case cases[] = {{0, "1970-01-01T00:00:00Z"},
                        {951782400, "2000-02-29T00:00:00Z"},
                        {1798464673, "2026-12-28T13:31:13Z"},
                        {-1, "1969-12-31T23:59:59Z"},
                        {4107542399, "2100-02-28T23:59:59Z"}};
  for (const Case& c : cases) {
    EXPECT_EQ(WallClock::FormatUtc(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(WallClock::ParseUtc(c.text), c.seconds) << c.text;
  }
}

TEST(WallClock, OtherTextsReadAsNothing) {
  // 29 February is refused in 2026 and 2100, which are not leap years, though 2000 accepts it
  // above.
  const char* bad[] = {"",
                       "garbage",
                       "2026-12-28 13:31:13Z",
                       "2026-12-28T13:31:13",
                       "2026-13-01T00:00:00Z",
                       "2026-02-29T00:00:00Z",
                       "2100-02-29T00:00:00Z",
                       "2026-12-28T24:00:00Z",
                       "2026-12-28T13:60:00Z",
                       "2026-1a-28T13:31:13Z",
                       "12/28/2026 1:31:13 PM"};
  for (const char* text : bad) EXPECT_FALSE(WallClock::ParseUtc(text).has_value()) << text;
}

TEST(WallClock, AFakeRulesUntilRemoved) {
  const int64_t real = WallClock::NowUtc();
  int64_t fake = 1000;
  // The lambda reads the local by reference, so changing it moves the clock without another
  // SetSource.
  WallClock::SetSource([&fake] { return fake; });
  EXPECT_EQ(WallClock::NowUtc(), 1000);
  fake = 5000;
  EXPECT_EQ(WallClock::NowUtc(), 5000);
  // The source outlives this scope unless removed, and it refers to a local, so it must go before
  // the test returns.
  WallClock::SetSource({});
  EXPECT_GE(WallClock::NowUtc(), real);
}

}  // namespace
}  // namespace engine
