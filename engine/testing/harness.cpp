/*
 * Runs an engine on a hand-driven clock and a temporary data folder, so engine time passes only
 * when a caller moves it. The constructor prepares both before the engine configured with them,
 * and Step advances the clock and then runs a frame. The log methods query what the engine
 * captured.
 */
#include "engine/testing/harness.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine::testing {

namespace {

std::string MakeTempFolder() {
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / "zantrio-test-XXXXXX").string();
  // mkdtemp fills in the X characters in place, so pattern becomes the real path; failure gives an
  // empty path, which the destructor skips.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

}  // namespace

Harness::Harness(HarnessOptions options)
    : clock_(std::make_shared<ManualClock>()), dataFolder_(MakeTempFolder()) {
  EngineConfig config;
  config.clock = clock_;
  config.dataFolder = dataFolder_;
  config.seed = options.seed;
  engine_ = std::make_unique<Engine>(config);
  engine_->log().SetCapture(true);
  engine_->log().SetEcho(options.echoLog);
  if (options.makeCurrent) engine_->MakeCurrent();
}

Harness::~Harness() {
  // The engine goes first, so nothing it owns still uses the folder during removal.
  engine_.reset();
  if (!dataFolder_.empty()) {
    std::error_code error;
    std::filesystem::remove_all(dataFolder_, error);
  }
}

void Harness::Step(int frames, double delta) {
  for (int i = 0; i < frames; ++i) {
    clock_->Advance(delta);
    engine_->Step();
  }
}

void Harness::StepSeconds(double seconds, double delta) {
  // The negated test also refuses NaN; a zero delta would never reach the end.
  if (!(delta > 0.0)) return;
  // The small allowance keeps rounding in the summed steps from adding a frame: one second at 1/60
  // takes 60 frames, not 61.
  const double end = clock_->Now() + seconds - delta * 1e-6;
  while (clock_->Now() < end) Step(1, delta);
}

const std::vector<LogLine>& Harness::logLines() const { return engine_->log().lines(); }
bool Harness::Logged(std::string_view text) const { return engine_->log().Contains(text); }
int Harness::LogCount(std::string_view text) const { return engine_->log().Count(text); }
void Harness::ClearLog() { engine_->log().ClearCaptured(); }

}  // namespace engine::testing
