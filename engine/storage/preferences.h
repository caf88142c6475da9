#pragma once
// The player's key-value preferences for one engine instance: 32-bit ints, floats and
// texts kept in one file in the data folder and written by the engine itself.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/engine.h"

namespace engine {

class Preferences : public EngineModule {
 public:
  /// The file in the data folder.
  static constexpr std::string_view kFileName = "preferences.json";
  /// Where a damaged file is kept, beside the new one.
  static constexpr std::string_view kDamagedFileName = "preferences.json.damaged";
  /// Real seconds between the first unsaved change and the write that follows it.
  static constexpr double kSaveDelay = 1.0;

  using Value = std::variant<int32_t, float, std::string>;

  /// Loads the file of the instance's data folder (none: kept in memory only).
  explicit Preferences(Engine& engine);

  /// The stored value, or `fallback` when the key is missing or holds another type.
  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  /// Stores a value, replacing whatever type the key held.
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  /// Writes the file now when something changed since the last write. False when the
  /// write failed (logged; the changes stay pending).
  bool Save();

  /// Changes not yet on disk.
  bool dirty() const { return dirty_; }
  /// Every entry, ordered by key bytes.
  const std::map<std::string, Value, std::less<>>& entries() const { return values_; }

  /// The file's bytes for these entries (the writer's exact format).
  static std::string Encode(const std::map<std::string, Value, std::less<>>& values);
  /// The entries of a file, or nothing when it is not one this writer could make.
  static std::optional<std::map<std::string, Value, std::less<>>> Decode(std::string_view bytes);

  void OnFrameEnd() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnShutdown() override;

 private:
  void Load();
  void Changed();

  Engine& engine_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
  double dirtySince_ = 0.0;
  bool reportedFailure_ = false;
};

}  // namespace engine
