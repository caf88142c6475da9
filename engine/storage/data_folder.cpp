/*
 * Picks the data folder from the command line and environment, then makes sure it exists. Resolve
 * runs the whole chain; gathering the sources is kept apart from choosing among them, so Choose
 * depends on nothing but its argument.
 */
#include "engine/storage/data_folder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {
namespace {

// An unset variable and an empty one both come back empty, which Choose reads as not given.
std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string Join(std::string base, std::string_view tail) {
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // A base of "/" already ends in the separator: "/" and "x" give "/x", and "/data//" and "x" give
  // "/data/x".
  if (base != "/") base.push_back('/');
  base.append(tail);
  return base;
}

}  // namespace

std::string DataFolder::Choose(const DataFolderSources& sources) {
  if (!sources.commandLine.empty()) return sources.commandLine;
  if (!sources.environment.empty()) return sources.environment;
  if (!sources.xdgDataHome.empty() && sources.xdgDataHome.front() == '/') {
    return Join(sources.xdgDataHome, kAppFolder);
  }
  if (!sources.home.empty()) return Join(Join(sources.home, ".local/share"), kAppFolder);
  return {};
}

DataFolderSources DataFolder::FromEnvironment(std::string_view commandLine) {
  DataFolderSources sources;
  sources.commandLine = std::string(commandLine);
  // getenv needs a terminated string, so the view is copied into one first.
  sources.environment = Env(std::string(kEnvironment).c_str());
  sources.xdgDataHome = Env("XDG_DATA_HOME");
  sources.home = Env("HOME");
  return sources;
}

bool DataFolder::Create(const std::string& path, std::string* error) {
  namespace fs = std::filesystem;
  if (path.empty()) {
    if (error != nullptr) *error = "no data folder given";
    return false;
  }
  std::error_code code;
  // Noted before creating, so that only a folder made by this call has its permissions replaced;
  // an existing one keeps its own.
  const bool existed = fs::exists(path, code);
  if (!existed) {
    fs::create_directories(path, code);
    if (code) {
      if (error != nullptr) *error = "cannot create " + path + ": " + code.message();
      return false;
    }
    // Saves and service keys are the player's business only.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::replace, code);
  }
  // Also catches a path that already existed but is an ordinary file.
  if (!fs::is_directory(path, code)) {
    if (error != nullptr) *error = "not a folder: " + path;
    return false;
  }
  return true;
}

std::string DataFolder::Resolve(std::string_view commandLine, std::string* error) {
  const std::string path = Choose(FromEnvironment(commandLine));
  if (path.empty()) {
    if (error != nullptr) *error = "no data folder: pass --data-folder or set ZANTRIO_DATA_DIR or HOME";
    return {};
  }
  if (!Create(path, error)) return {};
  return path;
}

}  // namespace engine
