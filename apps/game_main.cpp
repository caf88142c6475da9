// The game: boots build index 0 in a window (or offscreen, or headless) and runs until
// the window closes or the asked frames are done, then writes the asked screenshot.

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "apps/game_options.h"
#include "engine/core/core.h"
#include "engine/frontend/frontend.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture2d.h"
#include "engine/storage/data_folder.h"
#include "game/core/loader.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_props.h"

namespace {

// Parses the options, resolves the data folder, builds an engine with its clock and optional
// frontend, then loads the scene and steps frames. A null frontend means nothing is drawn and a
// null clock means real time, so the loop tests both each frame. The engine and its scope must
// exist before the frontend is fetched or a scene is loaded. The screenshot comes after the loop,
// while the engine still lives, and WritePng reports success only for a non-empty image and a
// stream still good after the write.
bool WritePng(const std::string& path) {
  const std::vector<uint8_t> png = engine::ScreenCapture::CaptureScreenshotAsTexture()->EncodeToPNG();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return out.good() && !png.empty();
}

}  // namespace

int main(int argc, char** argv) {
  apps::GameOptions options;
  std::string error;
  bool help = false;
  if (!options.Parse(argc, argv, error, help)) {
    std::fprintf(stderr, "zantrio: %s\n%s", error.c_str(), apps::GameOptions::Usage());
    return 2;
  }
  if (help) {
    std::printf("%s", apps::GameOptions::Usage());
    return 0;
  }

  std::string folderError;
  const std::string resolvedFolder = engine::DataFolder::Resolve(options.dataFolder, &folderError);
  // An empty result is not fatal: the reason is printed and the empty path still goes into the
  // config.
  if (resolvedFolder.empty()) {
    std::fprintf(stderr, "zantrio: %s; running without a data folder\n", folderError.c_str());
  }

  const bool window = !options.headless && !options.offscreen;
  // A window runs on the real clock; everything else on a simulated one.
  std::shared_ptr<engine::ManualClock> clock;
  engine::EngineConfig config;
  if (!window) {
    // main keeps its own share of the clock, because it must advance the same object that the
    // engine gets through its config.
    clock = std::make_shared<engine::ManualClock>();
    config.clock = clock;
  }
  config.dataFolder = resolvedFolder;
  config.seed = static_cast<uint64_t>(options.seed);
  engine::Engine engine(config);
  // Declared after the engine, so it is destroyed first and does not outlive it.
  engine::Engine::Scope scope(engine);

  engine::Frontend* frontend = nullptr;
  // --headless with --screenshot comes this way too, since Parse has then set offscreen.
  if (!options.headless || options.offscreen) {
    frontend = &engine.Module<engine::Frontend>();
    engine::FrontendOptions look;
    look.offscreen = options.offscreen;
    look.width = static_cast<int>(options.width);
    look.height = static_cast<int>(options.height);
    if (!frontend->Open(look)) {
      std::fprintf(stderr, "zantrio: %s\n", frontend->lastError().c_str());
      std::fprintf(stderr, "zantrio: without a display, try --headless (add --screenshot FILE to draw offscreen)\n");
      return 1;
    }
  } else {
    engine::Screen::SetNativeResolution(static_cast<int>(options.width), static_cast<int>(options.height));
  }

  game::RegisterBuild(engine);
  engine.LoadSceneNow(0);
  if (options.devTools) game::EnableDevTools();
  if (options.scene >= 0) {
    // Straight on from the bootstrap, behind the loading screen as the menu would.
    game::Loader* loader = game::Loader::Instance();
    // A missing loader is reported the same way as an unknown index, and both exit with 2 like a
    // bad argument.
    if (!engine.HasScene(static_cast<int>(options.scene)) || loader == nullptr) {
      std::fprintf(stderr, "zantrio: no scene %ld in the build\n", options.scene);
      return 2;
    }
    loader->StartLoading(static_cast<int>(options.scene), 0);
  }

  const double delta = 1.0 / static_cast<double>(options.fps);
  using Steady = std::chrono::steady_clock;
  auto next = Steady::now();
  long frame = 0;
  // A negative count never ends the loop, and 0 runs no frame. A break skips the increment, so
  // frame counts completed steps only.
  for (; options.frames < 0 || frame < options.frames; ++frame) {
    if (frontend != nullptr && !frontend->PumpEvents()) break;
    if (engine.quitRequested()) break;
    if (clock) {
      // Time moves by a fixed amount before the step: 600 frames at 60 fps add up to 10 s however
      // fast the machine runs.
      clock->Advance(delta);
    } else {
      // Paces the window when the driver does not wait for the display.
      next += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(delta));
      const auto now = Steady::now();
      if (next > now) {
        std::this_thread::sleep_until(next);
      } else {
        // A late frame drops its debt: at 60 fps, after one that took 40 ms, the next deadline is
        // about 16.7 ms from now, with no burst of unpaced frames to catch up.
        next = now;
      }
    }
    engine.Step();
  }

  if (!options.screenshot.empty()) {
    if (frontend == nullptr) {
      std::fprintf(stderr, "zantrio: no screenshot without drawing\n");
    } else if (!WritePng(options.screenshot)) {
      std::fprintf(stderr, "zantrio: could not write %s\n", options.screenshot.c_str());
      return 1;
    } else {
      std::printf("wrote %s (%dx%d)\n", options.screenshot.c_str(), frontend->width(), frontend->height());
    }
  }
  const engine::Scene* scene = engine.activeScene();
  std::printf("ran %ld frames: %.2f s of game time\n", frame, engine::Time::timeAsDouble());
  std::printf("active scene: %d \"%s\" with %zu objects\n", scene != nullptr ? scene->buildIndex() : -1,
              scene != nullptr ? scene->name().c_str() : "", scene != nullptr ? scene->objectCount() : size_t{0});
  return 0;
}
