// When the server loop wakes: at the start of a send slot a cycle on at least, never
// put off far, and on its cycle alone when there are no slots.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/net/service_cycle.h"

namespace engine {
namespace {

constexpr double kMs = 0.001;

struct WakeCase {
  const char* name;
  double last, now, cycle, slot, origin;
  double wake;
};

TEST(ServiceCycle, WakesAtTheFirstSlotStartACycleOn) {
  constexpr double past = ServiceCycle::kPastStartSeconds;
  const WakeCase cases[] = {
      // 50 ms ticks in 32 slots: a slot every 1.5625 ms.
      {"slot after the cycle", 10.1 * kMs, 10.2 * kMs, 1 * kMs, 1.5625 * kMs, 0.0, 12.5 * kMs + past},
      {"cycle ends on a slot start", 2.125 * kMs, 2.2 * kMs, 1 * kMs, 1.5625 * kMs, 0.0, 3.125 * kMs + past},
      {"slots from another origin", 100.0 + 0.2 * kMs, 100.0 + 0.3 * kMs, 1 * kMs, 1.5625 * kMs, 100.0,
       100.0 + 1.5625 * kMs + past},
      {"work overran the cycle", 0.0, 7.0 * kMs, 1 * kMs, 1.5625 * kMs, 0.0, 7.8125 * kMs + past},
      // 16 ms ticks: slots of 0.5 ms are shorter than the cycle.
      {"short slots", 3.1 * kMs, 3.1 * kMs, 1 * kMs, 0.5 * kMs, 0.0, 4.5 * kMs + past},
      {"no slots", 5.0 * kMs, 5.5 * kMs, 1 * kMs, 0.0, 0.0, 6.0 * kMs},
      // A slot start too far beyond the cycle is not waited for.
      {"long slots", 1.0 * kMs, 1.0 * kMs, 1 * kMs, 31.25 * kMs, 0.0, 2.0 * kMs},
      {"no cycle, on a slot start", 4.0 * kMs, 4.0 * kMs, 0.0, 0.5 * kMs, 0.0, 4.0 * kMs + past},
  };
  for (const WakeCase& c : cases) {
    const double wake = ServiceCycle::NextWake(c.last, c.now, c.cycle, c.slot, c.origin);
    EXPECT_NEAR(wake, c.wake, 1e-9) << c.name;
    EXPECT_GE(wake, std::max(c.last + c.cycle, c.now)) << c.name;
    EXPECT_LE(wake - std::max(c.last + c.cycle, c.now), ServiceCycle::kMaxDelaySeconds) << c.name;
  }
}

TEST(ServiceCycle, EveryWakeOfALongRunLandsJustPastASlotStart) {
  const double slot = 50 * kMs / 32;
  double last = 0.0;
  int wakes = 0;
  while (last < 10.0) {
    // Some cycles are worked for longer than the cycle.
    const double now = last + (wakes % 7 == 0 ? 2.3 * kMs : 0.2 * kMs);
    const double wake = ServiceCycle::NextWake(last, now, 1 * kMs, slot, 0.0);
    const double intoSlot = std::fmod(wake, slot);
    ASSERT_GT(intoSlot, 0.0) << "wake " << wakes;
    ASSERT_LT(intoSlot, 2 * ServiceCycle::kPastStartSeconds) << "wake " << wakes;
    ASSERT_GE(wake, now);
    last = wake;
    ++wakes;
  }
  // One wake a slot at most, where a wake a cycle would have been 10,000.
  EXPECT_LE(wakes, static_cast<int>(10.0 / slot) + 1);
}

TEST(ServiceCycle, OutOfRangeTimesFallBackToTheCycle) {
  EXPECT_DOUBLE_EQ(ServiceCycle::NextWake(1.0, 1.0, 0.001, NAN, 0.0), 1.001);
  EXPECT_DOUBLE_EQ(ServiceCycle::NextWake(1.0, 1.0, 0.001, -1.0, 0.0), 1.001);
  EXPECT_DOUBLE_EQ(ServiceCycle::NextWake(1.0, 1.0, 0.001, 0.001, INFINITY), 1.001);
}

}  // namespace
}  // namespace engine
