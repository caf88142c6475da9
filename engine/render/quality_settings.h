#pragma once
// Quality levels of one engine instance: named levels, each with a level-of-detail bias,
// shadow setting and pixel light count; one of them is current.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

struct QualityLevel {
  std::string name;
  float lodBias = 1.0f;
  ShadowQuality shadows = ShadowQuality::All;
  int pixelLightCount = 1;
  float shadowDistance = 40.0f;
};

class QualitySettings : public EngineModule {
 public:
  /// Ten levels ("Level 0".."Level 9") with rising detail; level 0 is current.
  QualitySettings();

  // Static accessors read the current instance.
  static std::vector<std::string> names();
  static int GetQualityLevel();
  /// Out-of-range indexes are logged and ignored.
  static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
  /// Replaces the levels (scene data); the current index is clamped into them.
  static void SetLevels(std::vector<QualityLevel> levels);
  /// The current level's values, writable until the next level change.
  static float lodBias();
  static void SetLodBias(float bias);
  static ShadowQuality shadows();
  static void SetShadows(ShadowQuality shadows);
  static int pixelLightCount();
  static float shadowDistance();

 private:
  static QualitySettings& Current();

  std::vector<QualityLevel> levels_;
  int current_ = 0;
  QualityLevel active_;
};

}  // namespace engine
