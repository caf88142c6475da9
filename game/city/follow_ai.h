#pragma once
// The driver of a traffic or police car. Only the members the built systems use so far.

#include <cstdint>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class VehicleWaypoint;

class FollowAI : public engine::Component {
 public:
  /// The police officer model's neck; none in a traffic car.
  engine::Ref<engine::Transform> popoNeck;
  /// What a police car heads for.
  engine::Ref<engine::Transform> target;
  /// The officer's voice in a police car.
  engine::Ref<engine::AudioSource> PopoAud;
  /// The siren; its presence makes the car a police car.
  engine::Ref<engine::AudioSource> sirenAud;
  /// The officer model of a car with an officer.
  engine::Ref<engine::Transform> popoAnim;
  /// The big police car.
  bool IsPoliceCar = false;

  /// A shot at the officer driving a police car.
  void TakeDamagePolice(int32_t damage);
  /// Repeated by name: the officer's shouting.
  void PopoScream();
  /// Scheduled by name after a chase: a police car beyond 120 m of the player goes away,
  /// a nearer one is looked at again 3 s later.
  void CheckPoliceCarDistnce();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
