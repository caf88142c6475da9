#pragma once
// A body part of the character's ragdoll that pays for hard impacts: a floating money
// popup, dust and a thud, at most once per 0.2 s and never in the first half second.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class RagdollCollider : public engine::Component {
 public:
  /// Impacts weaker than this do nothing.
  static constexpr int32_t kMinImpact = 3;
  /// The most one impact pays.
  static constexpr int32_t kMaxPay = 100;

  /// Plays the thud.
  engine::Ref<engine::AudioSource> aud;
  /// Template of the floating money popup: a panel whose first child's first child is
  /// the text.
  std::string ragdollText;
  /// The screen canvas the popups go on; without one impacts pay nothing.
  engine::Ref<engine::Transform> ragdollCanvas;
  /// The part is armed to pay.
  bool calculateHit = false;

  /// Shown: disarmed for the first half second.
  void OnEnable() override;
  /// Hidden: the popups this part made go.
  void OnDisable() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  /// Scheduled by name: the part is armed again.
  void EnableHit();

  /// What an impact of whole impulse `impulse` (at least kMinImpact) pays: a seventh of
  /// it above 10, else 1 to 3, at most kMaxPay.
  static int32_t ImpactPay(int32_t impulse);

  const engine::MethodTable& Methods() const override;

 private:
  void ShowPopup(const engine::Vector3& at, int32_t amount);

  std::vector<engine::Ref<engine::GameObject>> popups_;
};

}  // namespace game
