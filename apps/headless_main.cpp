// Runs the game without a window: boots build index 0 and steps a number of frames on
// a simulated clock, then prints what it did.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/core.h"
#include "engine/storage/data_folder.h"
#include "game/scenes/build_scenes.h"

namespace {

// Parses a few options, builds an engine on a manual clock and steps it a fixed number of times,
// with no frontend involved. The frame count alone ends the loop, which does not poll for a quit
// request. The usage text goes to stdout both for --help and after a bad argument, and its
// defaults repeat the initial values in main.
void PrintUsage() {
  std::printf(
      "usage: zantrio_headless [--frames N] [--fps F] [--seed S] [--data-folder PATH]\n"
      "  --frames N        frames to run (default 600)\n"
      "  --fps F           simulated frames per second (default 60)\n"
      "  --seed S          random seed (default 1)\n"
      "  --data-folder P   where preferences, saves and the log go (default:\n"
      "                    $ZANTRIO_DATA_DIR, else $XDG_DATA_HOME/zantrio,\n"
      "                    else ~/.local/share/zantrio)\n");
}

// The text must be a decimal number to its end and within the bounds: "" leaves end at text, and
// "60fps" leaves it on the f. On failure out keeps its old value.
bool ParseInt(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  long frames = 600;
  long fps = 60;
  long seed = 1;
  std::string dataFolder;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // A known option given last has no value, so it falls through to the final else and is
    // refused.
    bool ok = value != nullptr;
    if (std::strcmp(arg, "--frames") == 0 && ok) {
      ok = ParseInt(value, 0, 100000000, frames);
    } else if (std::strcmp(arg, "--fps") == 0 && ok) {
      ok = ParseInt(value, 1, 1000, fps);
    } else if (std::strcmp(arg, "--seed") == 0 && ok) {
      ok = ParseInt(value, 0, 0x7fffffff, seed);
    } else if (std::strcmp(arg, "--data-folder") == 0 && ok) {
      dataFolder = value;
    } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      PrintUsage();
      return 0;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "zantrio_headless: bad argument '%s'\n", arg);
      PrintUsage();
      return 2;
    }
    ++i;
  }

  std::string folderError;
  const std::string resolvedFolder = engine::DataFolder::Resolve(dataFolder, &folderError);
  if (resolvedFolder.empty()) {
    std::fprintf(stderr, "zantrio_headless: %s; running without a data folder\n", folderError.c_str());
  }

  // Shared with the engine through the config, so main can move the engine's time from outside.
  auto clock = std::make_shared<engine::ManualClock>();
  engine::EngineConfig config;
  config.clock = clock;
  config.dataFolder = resolvedFolder;
  config.seed = static_cast<uint64_t>(seed);
  engine::Engine engine(config);
  engine::Engine::Scope scope(engine);
  game::RegisterBuild(engine);
  engine.LoadSceneNow(0);

  const double delta = 1.0 / static_cast<double>(fps);
  for (long frame = 0; frame < frames; ++frame) {
    // Advancing first gives the step its share of time: the defaults make 600 steps of 1/60 s, 10
    // s in all.
    clock->Advance(delta);
    engine.Step();
  }

  const engine::Scene* scene = engine.activeScene();
  std::printf("ran %ld frames at %ld fps: %.2f s of game time\n", frames, fps, engine::Time::timeAsDouble());
  // Without an active scene this prints -1, an empty name and 0; size_t{0} keeps the type that %zu
  // expects.
  std::printf("active scene: %d \"%s\" with %zu objects\n", scene != nullptr ? scene->buildIndex() : -1,
              scene != nullptr ? scene->name().c_str() : "", scene != nullptr ? scene->objectCount() : size_t{0});
  return 0;
}
