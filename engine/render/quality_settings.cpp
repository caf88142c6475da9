/*
 * Holds the list of quality levels and a working copy of the current one. The value getters and
 * setters use the copy and leave the list alone, so choosing a level or replacing the list
 * discards direct edits. The static functions reach both through the current engine's module.
 */
#include "engine/render/quality_settings.h"

#include <cmath>

namespace engine {

QualitySettings::QualitySettings() {
  for (int i = 0; i < 10; ++i) {
    QualityLevel l;
    l.name = "Level " + std::to_string(i);
    l.lodBias = 0.3f + 0.2f * static_cast<float>(i);
    // Levels 0 and 1 have no shadows, 2 to 4 hard ones, 5 and up all. Level 0 has bias 0.3 and
    // distance 20; level 9 has 2.1 and 110.
    l.shadows = i < 2 ? ShadowQuality::Disable : (i < 5 ? ShadowQuality::HardOnly : ShadowQuality::All);
    l.pixelLightCount = i < 2 ? 0 : (i < 6 ? 1 : 2);
    l.shadowDistance = 20.0f + 10.0f * static_cast<float>(i);
    levels_.push_back(l);
  }
  active_ = levels_[0];
}

QualitySettings& QualitySettings::Current() { return Engine::Current().Module<QualitySettings>(); }

std::vector<std::string> QualitySettings::names() {
  std::vector<std::string> out;
  for (const QualityLevel& l : Current().levels_) out.push_back(l.name);
  return out;
}

int QualitySettings::GetQualityLevel() { return Current().current_; }

void QualitySettings::SetQualityLevel(int index, bool /*applyExpensiveChanges*/) {
  QualitySettings& q = Current();
  if (index < 0 || static_cast<size_t>(index) >= q.levels_.size()) {
    Log::Warning("QualitySettings.SetQualityLevel: level " + std::to_string(index) + " does not exist");
    return;
  }
  q.current_ = index;
  // Choosing the level already current also restores its listed values.
  q.active_ = q.levels_[static_cast<size_t>(index)];
}

void QualitySettings::SetLevels(std::vector<QualityLevel> levels) {
  if (levels.empty()) {
    Log::Warning("QualitySettings.SetLevels: at least one level is needed");
    return;
  }
  QualitySettings& q = Current();
  q.levels_ = std::move(levels);
  // With index 5 and three new levels, the last one, 2, becomes current.
  if (static_cast<size_t>(q.current_) >= q.levels_.size()) q.current_ = static_cast<int>(q.levels_.size()) - 1;
  q.active_ = q.levels_[static_cast<size_t>(q.current_)];
}

float QualitySettings::lodBias() { return Current().active_.lodBias; }
void QualitySettings::SetLodBias(float bias) {
  // Zero, negative and non-finite values are ignored without a log message.
  if (std::isfinite(bias) && bias > 0.0f) Current().active_.lodBias = bias;
}
ShadowQuality QualitySettings::shadows() { return Current().active_.shadows; }
void QualitySettings::SetShadows(ShadowQuality s) { Current().active_.shadows = s; }
int QualitySettings::pixelLightCount() { return Current().active_.pixelLightCount; }
float QualitySettings::shadowDistance() { return Current().active_.shadowDistance; }

}  // namespace engine
