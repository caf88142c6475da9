#pragma once
// Deployment settings of one instance: service keys, addresses and stand-in modes,
// read from "settings.json" in the data folder and from the environment. Values are
// never logged, so keys kept here stay out of log files.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"

namespace engine {

class AppSettings : public EngineModule {
 public:
  static constexpr std::string_view kFileName = "settings.json";

  explicit AppSettings(Engine& engine);

  /// The settings of the current instance.
  static AppSettings& Current() { return Engine::Current().Module<AppSettings>(); }

  /// The environment variable that overrides `key`: "ZANTRIO_" and the key in capitals,
  /// other characters as '_' ("ads_app_key" -> ZANTRIO_ADS_APP_KEY).
  static std::string EnvironmentName(std::string_view key);

  /// A value set in code, else the environment, else the file; nothing when none has it.
  std::optional<std::string> Get(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  /// "1", "true", "yes", "on" (any case) read as true, "0", "false", "no", "off" as false.
  bool GetBool(std::string_view key, bool fallback) const;
  double GetDouble(std::string_view key, double fallback) const;
  /// Overrides a setting for this instance (tests and tools).
  void Set(std::string_view key, std::string_view value) { overrides_.insert_or_assign(std::string(key), value); }
  /// Reads the file again.
  void Reload();

 private:
  Engine& engine_;
  std::map<std::string, std::string, std::less<>> file_;
  std::map<std::string, std::string, std::less<>> overrides_;
};

}  // namespace engine
