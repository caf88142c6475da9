#pragma once
// Hands the contacts of a plane's extra part (a wing) to its flight model, then closes for
// 0.2 s.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

class AviroControls;

class PlaneCollider : public engine::Component {
 public:
  /// The plane this part belongs to (taken on the first frame).
  engine::Ref<AviroControls> planeController;
  /// Contact handling is open.
  bool CanCheckCollsion = true;

  void Start() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  /// Scheduled by name: contacts are heard again.
  void ResetCheck();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
