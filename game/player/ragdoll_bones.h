#pragma once
// A bone of the character's ragdoll that bulges briefly when hit; its first child keeps
// its size. Hits within the bulge stack and unwind one by one.

#include "engine/core/component.h"

namespace game {

class RagdollBones : public engine::Component {
 public:
  /// How much a hit swells the bone, and for how long.
  static constexpr float kBulge = 1.1f;
  static constexpr float kBulgeSeconds = 0.3f;

  void OnCollisionEnter(const engine::Collision& collision) override;
  /// Scheduled by name: undoes one bulge.
  void ResizeBone();

  const engine::MethodTable& Methods() const override;

 private:
  void Scale(float factor);
};

}  // namespace game
