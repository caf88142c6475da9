#pragma once
// On a person's skinned mesh: dresses the person, switches its animation and ragdoll off
// while no camera sees it, and removes a dead body once the player is away.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"

namespace game {

class ManAI;

class Culler : public engine::Component {
 public:
  /// Metres the player must be from a body before it is removed.
  static constexpr float kRemoveDistance = 40.0f;

  /// The person (the mesh's parent).
  engine::Ref<ManAI> man;
  /// The body's root, whose position counts for removal.
  engine::Ref<engine::Transform> root;
  /// The mesh's own materials.
  std::vector<engine::MaterialPtr> mats;
  /// Logs visibility changes.
  bool pp = false;

  void Awake() override;
  void Start() override;
  void OnBecameVisible() override;
  void OnBecameInvisible() override;

  /// A zombie outfit for gang members, a random suit for everyone else; officers keep
  /// their uniform.
  void ChangeClothes();
  /// Every 3 s after death: removes the body once the player is far and it is not frozen.
  void CheckNDestroy();
  /// Removes the person; a civilian is replaced by a new pedestrian.
  void DestroyMe();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
