#include "engine/net/service_cycle.h"

#include <algorithm>
#include <cmath>

namespace engine {

double ServiceCycle::NextWake(double last, double now, double cycleSeconds, double slotSeconds, double origin) {
  const double earliest = std::max(last + std::max(cycleSeconds, 0.0), now);
  if (!(slotSeconds > 0.0) || !std::isfinite(earliest) || !std::isfinite(origin)) return earliest;
  // A millionth of a slot of slack: a time on a slot's start is not rounded past it.
  const double slots = std::ceil((earliest - origin) / slotSeconds - 1e-6);
  if (!std::isfinite(slots)) return earliest;
  const double start = origin + slots * slotSeconds + kPastStartSeconds;
  // A start already behind (rounding at the boundary) is the next one's business.
  const double wake = start < earliest ? start + slotSeconds : start;
  return wake - earliest > kMaxDelaySeconds ? earliest : wake;
}

}  // namespace engine
