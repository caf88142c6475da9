#pragma once
// The body driver of a match avatar as the others see it: its costume and catchphrase,
// where its head looks, whether it aims, and the gun in its hands.

#include <array>
#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/customisation/costume.h"

namespace game {

class AvatarIk : public engine::Component {
 public:
  Costume myCostume;
  /// Catchphrase word ids and voice pitch.
  std::array<int32_t, 3> myQuote = {0, 5, 12};
  float myPitch = 1.0f;
  /// The avatar's voice, pitched for the catchphrase.
  engine::Ref<engine::AudioSource> voice;
  /// Where the head looks, in world space.
  engine::Vector3 lookAtPos;
  bool IsAiming = false;
  /// The head that turns toward `lookAtPos`.
  engine::Ref<engine::Transform> head;
  /// The gun model in the hands, its left-hand grip (none for hands and grenades) and
  /// its rest rotation.
  engine::Ref<engine::Transform> myGun;
  engine::Ref<engine::Transform> leftHandTarget;
  engine::Quaternion gunRotation = engine::Quaternion::identity();

  /// Stores the eight costume ids (hat, eyewear, facial hair, beard, skin, shirt, pants, shoes).
  void SetMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt, int32_t pant,
                    int32_t shoes);
  void SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p);
  /// Turns the head toward the look-at point.
  void LateUpdate() override;
};

}  // namespace game
