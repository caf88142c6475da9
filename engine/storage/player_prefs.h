#pragma once
// The game's entry to the preferences of the current engine instance, under the
// names the game code calls.

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Preferences;

struct PlayerPrefs {
  /// The stored value, or `fallback` when the key is missing or holds another type.
  static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static float GetFloat(std::string_view key, float fallback = 0.0f);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  /// Stores a value; it reaches the file shortly after, or at save, pause and quit.
  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  /// Writes pending changes now; false when they could not be written (they stay pending).
  static bool Save();
};

}  // namespace engine
