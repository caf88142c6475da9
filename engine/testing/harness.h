#pragma once
// A headless engine instance for tests and tools: a manual clock, frame stepping with a
// chosen delta, a captured log and a fresh temporary data folder that goes away after.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/engine.h"

namespace engine::testing {

struct HarnessOptions {
  uint64_t seed = 1;
  /// Echo log lines to stderr as well (off keeps test output readable).
  bool echoLog = false;
  /// Make the instance current on creation.
  bool makeCurrent = true;
};

class Harness {
 public:
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *clock_; }
  const std::string& dataFolder() const { return dataFolder_; }

  /// Runs `frames` frames of `delta` seconds of real time each.
  void Step(int frames = 1, double delta = 1.0 / 60.0);
  /// Runs frames of `delta` until at least `seconds` of real time have passed.
  void StepSeconds(double seconds, double delta = 1.0 / 60.0);
  /// Moves the clock without running a frame (the next frame sees a long delta).
  void Advance(double seconds) { clock_->Advance(seconds); }

  const std::vector<LogLine>& logLines() const;
  bool Logged(std::string_view text) const;
  int LogCount(std::string_view text) const;
  void ClearLog();

 private:
  std::shared_ptr<ManualClock> clock_;
  std::string dataFolder_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine::testing
