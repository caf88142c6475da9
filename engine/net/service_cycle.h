#pragma once
// When a server loop that sends in slots of a tick wakes next. Waking just past a slot's
// start, not on a cycle of its own, flushes each slot on time and spares the wakes in
// between: every wake of the room server costs ENet passes over all its peers.

namespace engine {

class ServiceCycle {
 public:
  /// The longest a wake is put off past `last + cycle` to meet a slot's start.
  static constexpr double kMaxDelaySeconds = 0.003;
  /// How far past a slot's start the wake falls, so that the slot counts as come.
  static constexpr double kPastStartSeconds = 1e-6;

  /// The time of the next wake, in the clock of `now`: the first slot start (slots of
  /// `slotSeconds` from `origin`) at or after `last + cycleSeconds` and `now`, unless it
  /// is more than kMaxDelaySeconds beyond that (or there are no slots), then that time.
  static double NextWake(double last, double now, double cycleSeconds, double slotSeconds, double origin);
};

}  // namespace engine
