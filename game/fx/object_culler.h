#pragma once
// Switches a prop off while it is far from the player, or behind him and not close, and
// shows its low-detail model in its place. The checks keep running while the prop is off.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

class ObjectCuller : public engine::Component {
 public:
  /// Seconds between checks, and after a resume.
  static constexpr float kPeriod = 0.05f;
  static constexpr float kResumedPeriod = 0.033f;

  /// Half-angle of the player's view, degrees.
  float visibilityAngle = 75.0f;
  /// Nearer than this a prop behind the player stays, metres.
  int32_t minCullDistance = 15;
  /// Beyond this the prop is off; the population manager's car distance for the quality
  /// level replaces it on the first frame.
  int32_t cullDistance = 100;
  /// Shown whatever the angle while in reach (people).
  bool IsNPC = false;
  /// Logs each check and each switch.
  bool debug = false;
  /// Shown, detached, while the prop is off.
  engine::Ref<engine::GameObject> lodObject;

  void Start() override;
  /// A detached low-detail model goes with the prop.
  void OnDestroy() override;
  void PauseCulling();
  void ResumeCulling();

  const engine::MethodTable& Methods() const override;

 private:
  void Culling();
  /// The angle test of the view without the arc cosine.
  bool OutsideView(const engine::Vector3& forward, const engine::Vector3& toProp, float dist);
  void Hide();
  void Show();

  float cachedAngle_ = -1.0f;
  float cachedCos_ = 1.0f;
};

}  // namespace game
