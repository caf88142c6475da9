#pragma once
// The game's view of the application's paths and links, under the names it calls.

#include <string>
#include <string_view>

namespace engine {

struct Application {
  /// Opens an http or https address (see UrlLauncher); anything else is refused.
  static bool OpenURL(std::string_view url);
  /// The current instance's data folder (empty when it has none).
  static std::string persistentDataPath();
  /// "cache" inside the data folder, created on first use (empty without a data folder).
  static std::string temporaryCachePath();
};

}  // namespace engine
