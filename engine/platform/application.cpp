/*
 * Static calls that find the current engine instance and use its modules or data folder. With no
 * instance, the paths are empty, the frame rate reads -1 and the memory size comes from the
 * machine.
 */
#include "engine/platform/application.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/log.h"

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

void Application::SetTargetFrameRate(int fps) {
  // Accepts -1 and 1 to 1000. A refused value such as 0 or 1001 leaves the earlier setting in
  // place.
  if (fps != -1 && (fps < 1 || fps > 1000)) {
    Log::Warning("Application.targetFrameRate refused: " + std::to_string(fps));
    return;
  }
  Engine::Current().Module<ApplicationSettings>().targetFrameRate = fps;
}

int Application::targetFrameRate() {
  const Engine* engine = Engine::CurrentOrNull();
  const auto* settings = engine != nullptr ? engine->FindModule<ApplicationSettings>() : nullptr;
  return settings != nullptr ? settings->targetFrameRate : -1;
}

int Application::systemMemorySize() {
  const Engine* engine = Engine::CurrentOrNull();
  const auto* settings = engine != nullptr ? engine->FindModule<ApplicationSettings>() : nullptr;
  // Only a positive override counts; zero or less falls through to the machine's figure.
  if (settings != nullptr && settings->systemMemoryOverrideMb > 0) return settings->systemMemoryOverrideMb;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 for a value it cannot determine; the size is then reported as 0.
  if (pages <= 0 || pageSize <= 0) return 0;
  // Widened before multiplying, as the byte count can exceed a 32-bit long. 2097152 pages of 4096
  // bytes give 8192.
  const long long mb = static_cast<long long>(pages) * pageSize / (1024 * 1024);
  return mb > 0x7fffffff ? 0x7fffffff : static_cast<int>(mb);
}

}  // namespace engine
