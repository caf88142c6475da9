#include "engine/platform/application.h"

#include <filesystem>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/platform/url_launcher.h"

namespace engine {

bool Application::OpenURL(std::string_view url) {
  Engine* engine = Engine::CurrentOrNull();
  if (engine == nullptr) return false;
  return engine->Module<UrlLauncher>().Open(url);
}

std::string Application::persistentDataPath() {
  Engine* engine = Engine::CurrentOrNull();
  return engine != nullptr ? engine->dataFolder() : std::string();
}

std::string Application::temporaryCachePath() {
  const std::string data = persistentDataPath();
  if (data.empty()) return {};
  const std::string path = data + "/cache";
  std::error_code code;
  std::filesystem::create_directories(path, code);
  return path;
}

}  // namespace engine
