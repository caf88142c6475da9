#pragma once
// A car moved by a navigation agent round the population manager's car route: each
// "CarNav" trigger it drives into sends it to the next point, slowly for the first 4 s.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh_agent.h"

namespace game {

class Car_AI : public engine::Component {
 public:
  /// The wheels, spun with the agent's speed.
  std::vector<engine::Ref<engine::Transform>> wheels;
  engine::Ref<engine::NavMeshAgent> agent;
  /// Index of the route point driven to; -1 before the first.
  int32_t currTarId = -1;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  /// On to the next route point, at half speed for 4 s.
  void MoveToNextPoint();
  /// Scheduled by name: back to full speed.
  void ResetSpeed();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
