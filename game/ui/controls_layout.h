#pragma once
// The stored layout of the movable on-screen controls: each control's anchored position
// and uniform scale on the device, with the defaults the scene gives. Used by every
// display that lets the player move its buttons.

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector2.h"
#include "engine/ui/rect_transform.h"

namespace game {

class ControlsLayout {
 public:
  /// The layout stores at most this many controls.
  static constexpr size_t kMaxControls = 6;

  /// A layout has been saved on this device.
  static bool HasCustomLayout();
  /// Stores every control's position and scale x, and marks the layout as saved;
  /// `positions` (if not empty) takes the stored positions.
  static void Save(std::span<const engine::Ref<engine::RectTransform>> controls, std::span<engine::Vector2> positions);
  /// The stored layout (defaults where a key is missing) on the controls; returns each
  /// control's stored scale (1 when none). Without a saved layout it is `ApplyDefaults`.
  static std::vector<float> Load(std::span<const engine::Ref<engine::RectTransform>> controls,
                                 std::span<const engine::Vector2> defaults, std::span<engine::Vector2> positions);
  /// Every control at its default position with scale 1; nothing is stored.
  static void ApplyDefaults(std::span<const engine::Ref<engine::RectTransform>> controls,
                            std::span<const engine::Vector2> defaults);
};

}  // namespace game
