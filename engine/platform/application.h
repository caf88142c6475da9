#pragma once
// The game's view of the application's paths and links, under the names it calls.

#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

/// Per-instance application settings the window loop and the game read.
class ApplicationSettings : public EngineModule {
 public:
  /// Frames per second the window loop aims for; -1: as fast as the display allows.
  int targetFrameRate = -1;
  /// Megabytes of memory the game is told the device has; 0: the machine's own.
  int systemMemoryOverrideMb = 0;
};

struct Application {
  /// Opens an http or https address (see UrlLauncher); anything else is refused.
  static bool OpenURL(std::string_view url);
  /// The current instance's data folder (empty when it has none).
  static std::string persistentDataPath();
  /// "cache" inside the data folder, created on first use (empty without a data folder).
  static std::string temporaryCachePath();
  /// Frames per second to aim for; values below 1 (other than -1) are refused.
  static void SetTargetFrameRate(int fps);
  static int targetFrameRate();
  /// The device's memory in megabytes (settable per instance for tests).
  static int systemMemorySize();
};

}  // namespace engine
