#pragma once
// The one keeper of the game speed in force (time scale and physics step). Slow motion
// changes it; menus, the map, help panels and photo previews pause over it and give it
// back when they close, so nobody restores a stale value.

#include "engine/core/component.h"

namespace game {

class TimeControl : public engine::Component {
 public:
  static constexpr float kNormalScale = 1.0f;
  static constexpr float kNormalStep = 0.02f;
  /// The engine refuses steps outside this range; a deep slow motion bottoms out here.
  static constexpr float kMinStep = 0.0001f;
  static constexpr float kMaxStep = 1.0f;

  /// The city's keeper; null outside the city.
  static TimeControl* Instance();

  /// The time scale in force (what a resume gives back).
  float scale() const { return scale_; }
  /// The physics step in force.
  float fixedStep() const { return step_; }
  /// A pause is holding game time at 0.
  bool paused() const { return pauses_ > 0; }

  /// Multiplies the scale and the step in force by `factor` (finite, above 0; others are
  /// logged and ignored). Slow motion during slow motion slows further.
  void Multiply(float factor);
  /// Back to normal speed: scale 1, step 0.02.
  void SetNormal();
  /// Stops game time; pauses nest, each closed by one Resume.
  void Pause();
  /// Closes one pause; the last one gives back the scale and step in force.
  void Resume();

  void Awake() override;
  /// Leaving the city leaves normal speed behind.
  void OnDestroy() override;

 private:
  void Apply() const;

  float scale_ = kNormalScale;
  float step_ = kNormalStep;
  int pauses_ = 0;
};

}  // namespace game
