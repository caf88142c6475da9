#include "game/multiplayer/avatar_ik.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace game {

void AvatarIk::SetMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt, int32_t pant,
                            int32_t shoes) {
  myCostume = Costume{h, eye, m, b, skin, shirt, pant, shoes};
}

void AvatarIk::SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p) {
  myQuote = {w1, w2, w3};
  // A pitch from a peer that is no pitch keeps the voice as it is.
  if (std::isfinite(p) && p > 0.0f && p <= 3.0f) myPitch = p;
  if (voice) voice->pitch = myPitch;
}

void AvatarIk::LateUpdate() {
  engine::Transform* h = head.get();
  if (h == nullptr) return;
  const engine::Vector3 to = lookAtPos - h->position();
  if (!std::isfinite(to.x) || !std::isfinite(to.y) || !std::isfinite(to.z) || to.magnitude() < 1e-3f) return;
  h->LookAt(lookAtPos);
}

}  // namespace game
