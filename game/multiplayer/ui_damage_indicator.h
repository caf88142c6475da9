#pragma once
// The floating damage numbers: a fixed set of entries used in turn. A number whose entry
// is still playing is dropped rather than queued, so fast hits never pile up.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

class UI_DamageIndicator : public engine::Component {
 public:
  /// One floating number per entry; each object's first child's first child is its text.
  std::vector<engine::Ref<engine::GameObject>> damageText;
  /// The next entry.
  int32_t i = 0;
  /// Seconds an entry plays, and how far it floats up meanwhile.
  float playSeconds = 0.8f;
  float rise = 60.0f;

  /// "-amount" at the main camera's screen point of `hitPos`; nothing when the entry is
  /// still playing or the point is behind the camera.
  void ShowDealtDamageInUI(int32_t amount, const engine::Vector3& hitPos);
  /// Whether entry k is playing.
  bool IsPlaying(size_t k) const;
  void Update() override;

 private:
  std::vector<float> endsAt_;
};

}  // namespace game
