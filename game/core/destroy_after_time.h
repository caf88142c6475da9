#pragma once
// Placed on scene objects that should go once the character has left them far behind.

#include "engine/core/component.h"

namespace game {

class DestroyAfterTime : public engine::Component {
 public:
  static constexpr float kFirstCheck = 30.0f;
  static constexpr float kCheckPeriod = 2.0f;
  static constexpr float kMaxDistance = 50.0f;

  void Start() override;
  /// Removes the parent object (or this object, when it has no parent) once the
  /// character is more than 50 m away.
  void DestroyME();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
