// The gang of map 0's gang zone: people of the city's look standing idle under the zone's
// volume, each in its own pose, until an avatar walks in and they turn on it.

#include <array>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "game/city/man_ai.h"
#include "game/scenes/city_people.h"
#include "game/scenes/match_scene_parts.h"

namespace game {

namespace {

struct Member {
  const char* name;
  engine::Vector3 at;  // from the zone's centre, on the floor
  float yaw;
  void (*pose)(ManAI&);
};

const std::array<Member, 4> kGang{{
    {"GangBoss", {0.0f, 0.0f, 1.5f}, 180.0f, [](ManAI& m) { m.Angry = true; }},
    {"GangPhone", {-1.8f, 0.0f, -0.5f}, 120.0f, [](ManAI& m) { m.UseMobile = true; }},
    {"GangDancer", {1.8f, 0.0f, -0.8f}, -120.0f, [](ManAI& m) { m.danceId = 3; }},
    {"GangLookout", {0.5f, 0.0f, -2.0f}, 0.0f, [](ManAI& m) { m.SitNAim = true; }},
}};

}  // namespace

void BuildMatchPeople(engine::Transform& zone) {
  std::vector<std::string> names;
  for (const Member& m : kGang) names.emplace_back(m.name);
  const std::vector<engine::GameObject*> people = BuildStandingPeople(names);
  // The zone's centre is in the air; its people stand on the floor at its bottom.
  const engine::BoxCollider* box = zone.gameObject()->GetComponent<engine::BoxCollider>();
  const float drop = box != nullptr ? box->size().y * 0.5f - box->center().y : 0.0f;
  const engine::Vector3 floor = zone.position() - engine::Vector3(0.0f, drop, 0.0f);
  for (size_t i = 0; i < people.size() && i < kGang.size(); ++i) {
    engine::GameObject* person = people[i];
    person->transform()->SetParent(&zone, false);
    person->transform()->SetPositionAndRotation(floor + kGang[i].at, engine::Quaternion::Euler(0.0f, kGang[i].yaw, 0.0f));
    if (ManAI* brain = person->GetComponent<ManAI>()) kGang[i].pose(*brain);
    person->SetActive(true);
  }
}

}  // namespace game
