#include "game/fx/object_culler.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/player/player_controller.h"

namespace game {

void ObjectCuller::Start() {
  InvokeRepeating("Culling", kPeriod, kPeriod);
  const ProgressManager* progress = ProgressManager::Instance();
  const AIManager* population = AIManager::Instance();
  if (progress == nullptr || population == nullptr) return;
  // Quality 0 has no entry; a short list keeps the default too.
  const int level = progress->qualityLevel;
  if (level >= 1 && static_cast<size_t>(level) <= population->carDistances.size()) {
    // Levels count from 1 and the list from 0, so level 3 reads entry 2.
    cullDistance = population->carDistances[static_cast<size_t>(level - 1)];
  }
}

void ObjectCuller::OnDestroy() {
  engine::GameObject* lod = lodObject.get();
  if (lod != nullptr && !lod->transform()->IsChildOf(transform())) engine::Destroy(lod);
}

void ObjectCuller::PauseCulling() { CancelInvoke("Culling"); }

void ObjectCuller::ResumeCulling() { InvokeRepeating("Culling", kResumedPeriod, kResumedPeriod); }

void ObjectCuller::Culling() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  const engine::Transform* eye = player->transform();
  const engine::Vector3 toProp = transform()->position() - eye->position();
  // Squared distances and a cosine: a thousand props check twenty times a second.
  const float sqrDist = toProp.sqrMagnitude();
  const auto cull = static_cast<float>(cullDistance);
  // A negative distance needs its own test, since its square is positive; it hides the prop at any
  // range.
  if (cull < 0.0f || sqrDist > cull * cull) {
    Hide();
    return;
  }
  // For an NPC distance alone decides, so turning away does not hide it.
  if (IsNPC) {
    Show();
    return;
  }
  const engine::Vector3 forward = eye->forward();
  const float dist = engine::Mathf::Sqrt(sqrDist);
  bool outside;
  if (debug) {
    const float angle = engine::Vector3::Angle(forward, toProp);
    outside = angle > visibilityAngle;
    engine::Log::Info("Angle: " + std::to_string(angle) + (outside ? " is greater than " : " is less than ") +
                      std::to_string(visibilityAngle) + " dist: " + std::to_string(dist));
  } else {
    outside = OutsideView(forward, toProp, dist);
  }
  if (!outside) {
    // A prop out of view but within minCullDistance gets neither call and keeps its present state.
    Show();
  } else if (dist > static_cast<float>(minCullDistance)) {
    Hide();
  }
}

bool ObjectCuller::OutsideView(const engine::Vector3& forward, const engine::Vector3& toProp, float dist) {
  if (visibilityAngle < 0.0f) return true;
  if (visibilityAngle >= 180.0f || dist < 1e-5f) return false;  // every angle is within
  if (visibilityAngle != cachedAngle_) {
    cachedAngle_ = visibilityAngle;
    // The cosine is worked out again only when the angle changes. At 60 degrees it is 0.5, so a
    // prop 10 units away is outside when its dot product is below 5.
    cachedCos_ = engine::Mathf::Cos(visibilityAngle * engine::Mathf::Deg2Rad);
  }
  // A rotation's forward is a unit vector.
  return engine::Vector3::Dot(forward, toProp) < cachedCos_ * dist;
}

void ObjectCuller::Hide() {
  engine::GameObject* prop = gameObject();
  if (!prop->activeSelf()) return;
  prop->SetActive(false);
  if (engine::GameObject* lod = lodObject.get()) {
    lod->transform()->SetParent(nullptr);
    lod->SetActive(true);
  }
  if (debug) engine::Log::Info("Disable: " + prop->name);
}

void ObjectCuller::Show() {
  engine::GameObject* prop = gameObject();
  if (prop->activeSelf()) return;
  prop->SetActive(true);
  if (engine::GameObject* lod = lodObject.get()) {
    lod->transform()->SetParent(transform());
    lod->SetActive(false);
  }
  if (debug) engine::Log::Info("Enable: " + prop->name);
}

const engine::MethodTable& ObjectCuller::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<ObjectCuller>(
      "ObjectCuller", {{"Culling", &ObjectCuller::Culling},
                       {"PauseCulling", &ObjectCuller::PauseCulling},
                       {"ResumeCulling", &ObjectCuller::ResumeCulling}});
  return table;
}

}  // namespace game
