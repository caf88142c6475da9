#pragma once
// Every costume item, one holder per category whose children (in order) are the items,
// each placed as it sits on the head; plus the skin and clothing textures.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/texture2d.h"
#include "game/customisation/vucco_item.h"

namespace game {

class GonkTemplate : public engine::Component {
 public:
  engine::Ref<engine::Transform> HeadWears, Glasses, Moustaches, Beards;
  /// Textures the avatar and the victory scene use.
  std::vector<engine::Texture2DPtr> skins, clothes;

  /// The item of every child of the category, in order (null where a child has none).
  std::vector<engine::Ref<VuccoItem>> GetHats() const { return ItemsOf(HeadWears); }
  std::vector<engine::Ref<VuccoItem>> GetGlasses() const { return ItemsOf(Glasses); }
  std::vector<engine::Ref<VuccoItem>> GetMoustaches() const { return ItemsOf(Moustaches); }
  std::vector<engine::Ref<VuccoItem>> GetBeards() const { return ItemsOf(Beards); }

 private:
  static std::vector<engine::Ref<VuccoItem>> ItemsOf(const engine::Ref<engine::Transform>& holder);
};

}  // namespace game
