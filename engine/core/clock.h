#pragma once
// Where an engine instance reads real time from: the system clock in the game, a
// manual clock in tests so that nothing ever sleeps.

#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since an arbitrary fixed point; never goes backwards.
  virtual double Now() = 0;
};

class SystemClock final : public Clock {
 public:
  double Now() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  }
};

/// A clock that moves only when told to.
class ManualClock final : public Clock {
 public:
  double Now() override { return now_; }
  /// Moves the clock forward; negative or non-finite steps are ignored.
  void Advance(double seconds) {
    if (seconds > 0.0 && seconds < 1e12) now_ += seconds;
  }

 private:
  double now_ = 0.0;
};

}  // namespace engine
