#pragma once
// Builds the first-person weapon models of plain shapes (boxes, tubes along z, balls)
// without colliders, sharing one mesh per shape and one material per paint, and keeps a
// side view of each model's parts for its display icon.

#include <array>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace game {

/// The shape of a part: a box, a round tube lying along z, a ball.
enum class PartForm { Box, Tube, Ball };

/// The paints of the models.
enum class Tone {
  Dark,
  Gunmetal,
  Steel,
  Chrome,
  Polymer,
  Wood,
  Olive,
  Brass,
  Red,
  Cash,
  Paper,
  Snow,
  Mirror,
  Pink,
  Cyan,
  Skin,
  Flame,
  Spark,
  Count
};

class WeaponModelBuilder {
 public:
  /// One part of a model seen from its right side: z runs right, y up.
  struct IconPart {
    engine::Vector2 centre;
    engine::Vector2 size;
    /// Degrees of nose-down tilt.
    float pitch = 0.0f;
    Tone tone = Tone::Dark;
    /// A ball, drawn as a disc.
    bool round = false;
  };

  /// `skin` paints hands (the character's body material, so it follows the character).
  explicit WeaponModelBuilder(engine::MaterialPtr skin);

  /// Starts a model on `pivot`, with an empty icon.
  void Begin(engine::Transform& pivot);
  engine::Transform& pivot() const { return *pivot_; }

  /// A part at `at` (in the group's space, the pivot's without one) of full extent `size`
  /// (a tube: diameter x, diameter y, length z), turned by `angles`.
  engine::GameObject* Part(const std::string& name, PartForm form, engine::Vector3 at, engine::Vector3 size, Tone tone,
                           engine::Vector3 angles = {}, engine::Transform* group = nullptr);
  /// An empty object below the pivot (or `group`) that parts are placed on.
  engine::Transform* Group(const std::string& name, engine::Vector3 at, engine::Transform* group = nullptr,
                           engine::Vector3 angles = {});
  /// Parts made while this is off stay out of the icon (flashes, flames, hidden extras).
  void SetDrawnInIcon(bool drawn) { iconed_ = drawn; }

  const std::vector<IconPart>& icon() const { return icon_; }
  const engine::MaterialPtr& Paint(Tone tone) const;
  /// The paint's own colour (the skin's before any texture).
  engine::Color ColorOf(Tone tone) const;

 private:
  engine::Transform* pivot_ = nullptr;
  bool iconed_ = true;
  std::vector<IconPart> icon_;
  std::array<engine::MaterialPtr, static_cast<size_t>(Tone::Count)> paints_;
  engine::MeshPtr cube_, cylinder_, sphere_;
};

}  // namespace game
