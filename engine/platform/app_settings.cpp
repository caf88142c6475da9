/*
 * Looks a setting up in three layers: values set in code, the environment, then a map filled from
 * the JSON file. Each layer yields text, so GetBool and GetDouble parse what Get returns and give
 * the fallback when it does not fit. The file is read at construction and on Reload, the
 * environment at each lookup.
 */
#include "engine/platform/app_settings.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

AppSettings::AppSettings(Engine& engine) : engine_(engine) { Reload(); }

std::string AppSettings::EnvironmentName(std::string_view key) {
  std::string name = "ZANTRIO_";
  for (char c : key) {
    const auto u = static_cast<unsigned char>(c);
    // The range test keeps letters of a wider locale out, so a two-byte UTF-8 letter becomes "__".
    // Different keys can share a variable: "a.b" and "a_b" both give ZANTRIO_A_B.
    name.push_back(std::isalnum(u) != 0 && u < 0x80 ? static_cast<char>(std::toupper(u)) : '_');
  }
  return name;
}

void AppSettings::Reload() {
  // Cleared first, so values from an earlier read do not outlive a missing or broken file.
  // Overrides are kept.
  file_.clear();
  const std::string& folder = engine_.dataFolder();
  if (folder.empty() || !FileExists(folder, kFileName)) return;
  const auto bytes = ReadFile(folder, kFileName);
  using Json = nlohmann::json;
  // Parsing with exceptions off yields a discarded value for bad JSON. That and the null for an
  // unreadable file both fail the object test below.
  const Json root = bytes ? Json::parse(bytes->begin(), bytes->end(), nullptr, false) : Json(nullptr);
  if (!root.is_object()) {
    engine_.log().Append(LogLevel::Error, "Settings: " + std::string(kFileName) + " is not a JSON object; ignored");
    return;
  }
  for (const auto& [key, value] : root.items()) {
    if (value.is_string()) {
      file_.emplace(key, value.get<std::string>());
    } else if (value.is_boolean()) {
      file_.emplace(key, value.get<bool>() ? "true" : "false");
    } else if (value.is_number()) {
      // Kept as JSON text: 1 becomes "1", which GetBool reads as true and GetDouble as 1.0.
      file_.emplace(key, value.dump());
    } else {
      // The name only: the value may be a key.
      engine_.log().Append(LogLevel::Warning, "Settings: \"" + key + "\" is not a string, number or bool; ignored");
    }
  }
}

std::optional<std::string> AppSettings::Get(std::string_view key) const {
  if (auto it = overrides_.find(key); it != overrides_.end()) return it->second;
  // A variable that is set but empty still hides the file's value.
  if (const char* env = std::getenv(EnvironmentName(key).c_str()); env != nullptr) return std::string(env);
  if (auto it = file_.find(key); it != file_.end()) return it->second;
  return std::nullopt;
}

std::string AppSettings::GetString(std::string_view key, std::string_view fallback) const {
  auto value = Get(key);
  return value ? *value : std::string(fallback);
}

bool AppSettings::GetBool(std::string_view key, bool fallback) const {
  const auto value = Get(key);
  if (!value) return fallback;
  const std::string v = Lower(*value);
  if (v == "1" || v == "true" || v == "yes" || v == "on") return true;
  if (v == "0" || v == "false" || v == "no" || v == "off") return false;
  return fallback;
}

double AppSettings::GetDouble(std::string_view key, double fallback) const {
  const auto value = Get(key);
  if (!value || value->empty()) return fallback;
  char* end = nullptr;
  const double d = std::strtod(value->c_str(), &end);
  // The whole text must be a finite number: "1.5x" stops at the x, and "1e999" overflows to
  // infinity, so both give the fallback.
  if (end == value->c_str() || *end != '\0' || !std::isfinite(d)) return fallback;
  return d;
}

}  // namespace engine
