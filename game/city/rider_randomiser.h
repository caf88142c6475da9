#pragma once
// A random look for a taxi rider: one of each kind of optional piece (hat, glasses,
// moustache, beard) and a suit texture. A waiting rider shows its own; the passenger model
// inside the taxi copies the look of the rider it picked up.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace game {

class RiderRandomiser : public engine::Component {
 public:
  using Pieces = std::vector<engine::Ref<engine::GameObject>>;

  /// The optional pieces; the chosen one of each kind is shown.
  Pieces Headwear, Eyewear, Moustaches, Beards;
  /// The piece drawn of each kind.
  int32_t headId = 0, eyeId = 0, moustId = 0, beardId = 0;
  /// The suit texture drawn.
  std::shared_ptr<engine::Texture> cloths;
  /// The model's own skinned-mesh materials, taken on the first frame.
  std::vector<engine::MaterialPtr> mats;
  /// True on a waiting rider (shows its own look), false on the passenger model.
  bool Pickup = false;
  /// The pieces shown: head, eye, moustache, beard; -1 for none.
  std::array<int32_t, 4> visualIds{-1, -1, -1, -1};

  /// Shows the four pieces (any shown before are hidden) and puts the suit on.
  void SetVisuals(int head, int eye, int moustache, int beard, const std::shared_ptr<engine::Texture>& suit);

  /// Takes the shown pieces off.
  void HideVisuals();

  void Start() override;
  /// The passenger model leaving the taxi takes its pieces off again.
  void OnDisable() override;

 private:
  void TakeMaterials();
  void ShowPieces(bool show);
};

}  // namespace game
