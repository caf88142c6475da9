#include "game/core/extension_methods.h"

namespace game {

float ExtensionMethods::Remap(float value, float from1, float to1, float from2, float to2) {
  const float span = to1 - from1;
  if (span == 0.0f) return from2;
  return (value - from1) / span * (to2 - from2) + from2;
}

TimeSpan ExtensionMethods::RemoveMilliSeconds(TimeSpan t) {
  using std::chrono::duration_cast;
  // Components truncate toward zero, so a negative span keeps its sign in each part.
  const auto hours = duration_cast<std::chrono::hours>(t).count() % 24;
  const auto minutes = duration_cast<std::chrono::minutes>(t).count() % 60;
  const auto seconds = duration_cast<std::chrono::seconds>(t).count() % 60;
  return std::chrono::hours(hours) + std::chrono::minutes(minutes) + std::chrono::seconds(seconds);
}

}  // namespace game
