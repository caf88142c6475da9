#pragma once
// An on-screen gamepad for planes (no users in the game): a square pad at a place given as
// fractions of the screen; a touch that begins on it takes it, and while that finger stays
// on it the pad gives a vector from its centre. Positions are in screen pixels measured
// from the top left. The engine has no immediate-mode drawing: `Draw` says what to draw.

#include <vector>

#include "engine/input/touch.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/render/texture2d.h"

namespace game {

class MobileInputPlanes {
 public:
  /// Thumb size as a share of the pad.
  static constexpr float kThumbShare = 0.3f;

  /// What to draw this frame: the pad, and the thumb while the pad is held.
  struct Drawing {
    engine::Rect pad;
    engine::Texture2DPtr padTexture;
    bool thumbShown = false;
    engine::Rect thumb;
    engine::Texture2DPtr thumbTexture;
  };

  /// Pad at (`x`, `y`) of the screen, `size` of the screen's height, vector scale `sensitivity`.
  MobileInputPlanes(float x, float y, float size, float sensitivity, engine::Texture2DPtr padTexture,
                    engine::Texture2DPtr thumbTexture);

  /// Recomputes the rectangle for a screen of `screen` pixels and follows the touches
  /// (bottom-left origin, as the input reports them).
  void UpdatePad(engine::Vector2 screen, const std::vector<engine::Touch>& touches);
  /// The same with the current screen and touches.
  void UpdatePad();
  /// (pointer − centre) × 2 / pad size × sensitivity while held, else zero; `pointer` from
  /// the top left.
  engine::Vector2 PadVector(engine::Vector2 pointer) const;
  Drawing Draw(engine::Vector2 pointer) const;

  bool moving() const { return moving_; }
  int fingerId() const { return fingerId_; }
  engine::Rect rect() const { return rect_; }

 private:
  float x_, y_, size_, sensitivity_;
  engine::Texture2DPtr padTexture_, thumbTexture_;
  engine::Rect rect_;
  bool moving_ = false;
  int fingerId_ = -1;
};

}  // namespace game
