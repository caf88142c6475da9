#pragma once
// Putting a costume on a body: the seasonal outfit, copies of the hat, glasses and
// facial-hair items on the head's mount points, and the skin and clothing textures on
// the body's four materials. Shared by the match avatar and the victory stands.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "game/customisation/costume.h"
#include "game/customisation/gonk_template.h"

namespace game {

struct CostumeParts {
  /// The April-fools outfit: skin 0, hat 2, shirt 2, pants 5, shoes 6; eyewear, facial
  /// hair and beard as given.
  static Costume AprilFools(Costume costume);
  /// An active copy of item `id` of `holder` under `mount`, at the item's local pose;
  /// null when `id` names no item (ids come from peers) or there is no mount.
  static engine::GameObject* CopyItem(const engine::Transform* holder, int32_t id, engine::Transform* mount);
  /// Texture `id` of `list`, the first one for an id outside it; null for an empty list.
  static engine::Texture2DPtr TextureOf(const std::vector<engine::Texture2DPtr>& list, int32_t id);
  /// Materials 0 skin, 1 shirt, 2 pants, 3 shoes of `body`. A missing skin is logged
  /// with `owner` and left as it is.
  static void PaintBody(const GonkTemplate& parts, const Costume& costume, engine::Renderer* body,
                        const std::string& owner);
};

}  // namespace game
