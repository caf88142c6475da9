/*
 * Applies a costume's ids to a body by copying item models and setting material textures. Ids are
 * checked against the lists they index: CopyItem answers a bad one with null, while TextureOf
 * falls back to the first texture. PaintBody uses TextureOf for the four body slots.
 */
#include "game/customisation/costume_parts.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/material.h"

namespace game {

// Works on its by-value parameter, so the caller's costume is unchanged.
Costume CostumeParts::AprilFools(Costume costume) {
  costume.skinId = 0;
  costume.hatId = 2;
  costume.shirtId = 2;
  costume.pantId = 5;
  costume.shoesId = 6;
  return costume;
}

engine::GameObject* CostumeParts::CopyItem(const engine::Transform* holder, int32_t id, engine::Transform* mount) {
  if (holder == nullptr || mount == nullptr || id < 0 || id >= holder->childCount()) return nullptr;
  const engine::Transform* item = holder->GetChild(id);
  engine::GameObject* copy = engine::Instantiate(item->gameObject());
  if (copy == nullptr) return nullptr;
  copy->transform()->SetParent(mount, false);
  copy->transform()->SetLocalPosition(item->localPosition());
  copy->transform()->SetLocalEulerAngles(item->localEulerAngles());
  copy->transform()->SetLocalScale(item->localScale());
  copy->SetActive(true);
  return copy;
}

engine::Texture2DPtr CostumeParts::TextureOf(const std::vector<engine::Texture2DPtr>& list, int32_t id) {
  if (list.empty()) return nullptr;
  // A negative or too large id gives the first entry, so a non-empty list always yields one of its
  // own entries.
  if (id < 0 || static_cast<size_t>(id) >= list.size()) return list.front();
  return list[static_cast<size_t>(id)];
}

void CostumeParts::PaintBody(const GonkTemplate& parts, const Costume& costume, engine::Renderer* body,
                             const std::string& owner) {
  if (body == nullptr) return;
  // The array order is the material order: skin, shirt, pants, shoes. The last three share one
  // clothes list.
  const engine::Texture2DPtr textures[] = {
      TextureOf(parts.skins, costume.skinId), TextureOf(parts.clothes, costume.shirtId),
      TextureOf(parts.clothes, costume.pantId), TextureOf(parts.clothes, costume.shoesId)};
  if (textures[0] == nullptr) engine::Log::Warning("skin " + std::to_string(costume.skinId) + " " + owner);
  const std::vector<engine::MaterialPtr>& materials = body->sharedMaterials();
  // Bodies with fewer than four materials get only the slots they have.
  for (size_t slot = 0; slot < 4 && slot < materials.size(); ++slot) {
    if (textures[slot] != nullptr && materials[slot] != nullptr) materials[slot]->SetMainTexture(textures[slot]);
  }
}

}  // namespace game
