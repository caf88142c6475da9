// The two beds the display offers sleep at: a frame, a mattress and a pillow on the
// ground under each bed's point, so the player sees where the sleep button comes up.

#include <iterator>
#include <string>

#include "engine/core/game_object.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/scene_kit.h"

namespace game::city_hud {

namespace {

/// The bed's points (the display measures from them) and the way each bed lies.
struct BedPlace {
  engine::Vector3 point;
  float yaw;
};
constexpr BedPlace kBeds[] = {{{224.0f, 2.0f, 169.4f}, 180.0f}, {{-241.25f, 2.0f, -524.5f}, 86.5f}};

}  // namespace

void BuildBeds() {
  namespace kit = scene_kit;
  const engine::MaterialPtr frame = kit::Paint("BedFrame", {0.45f, 0.3f, 0.18f});
  const engine::MaterialPtr sheet = kit::Paint("BedSheet", {0.7f, 0.7f, 0.9f});
  const engine::MaterialPtr pillow = kit::Paint("BedPillow", {0.95f, 0.95f, 0.95f});
  for (size_t i = 0; i < std::size(kBeds); ++i) {
    engine::GameObject* bed = engine::GameObject::Create("Bed" + std::to_string(i));
    bed->transform()->SetPosition({kBeds[i].point.x, 0.0f, kBeds[i].point.z});
    bed->transform()->SetEulerAngles({0.0f, kBeds[i].yaw, 0.0f});
    kit::Box("Frame", bed->transform(), {0.0f, 0.2f, 0.0f}, {1.4f, 0.4f, 2.2f}, frame);
    kit::Shape("Mattress", bed->transform(), {0.0f, 0.45f, 0.05f}, {1.3f, 0.12f, 2.0f}, sheet);
    kit::Shape("Pillow", bed->transform(), {0.0f, 0.55f, -0.8f}, {0.9f, 0.1f, 0.35f}, pillow);
  }
}

}  // namespace game::city_hud
