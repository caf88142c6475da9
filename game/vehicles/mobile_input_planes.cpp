/*
 * Tracks one finger on a square pad and turns a pointer position into a scaled offset from the
 * pad's centre. UpdatePad has to run first, since it lays out the rectangle and settles the hold
 * that PadVector and Draw then read. Touches arrive with y from the bottom and are flipped on the
 * way in, while the pointer is used as given.
 */
#include "game/vehicles/mobile_input_planes.h"

#include <cmath>
#include <utility>

#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace game {

namespace {
/// A touch position with y measured from the top.
engine::Vector2 FromTop(engine::Vector2 p, float screenHeight) { return {p.x, screenHeight - p.y}; }
}  // namespace

MobileInputPlanes::MobileInputPlanes(float x, float y, float size, float sensitivity, engine::Texture2DPtr padTexture,
                                     engine::Texture2DPtr thumbTexture)
    : x_(x), y_(y), size_(size), sensitivity_(sensitivity), padTexture_(std::move(padTexture)),
      thumbTexture_(std::move(thumbTexture)) {}

void MobileInputPlanes::UpdatePad(engine::Vector2 screen, const std::vector<engine::Touch>& touches) {
  const float side = size_ * screen.y;
  // The position uses both screen dimensions but the side only the height, so the pad stays
  // square: size 0.25 on 1920 by 1080 gives 270 by 270.
  rect_ = engine::Rect(x_ * screen.x, y_ * screen.y, side, side);
  bool held = false;
  for (const engine::Touch& touch : touches) {
    const engine::Vector2 at = FromTop(touch.position, screen.y);
    // A newer touch that begins on the pad takes it over from the finger that had it.
    if (touch.phase == engine::TouchPhase::Began && rect_.Contains(at)) {
      fingerId_ = touch.fingerId;
      moving_ = true;
    }
    const bool live = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
    // Tested after the grab above, so a finger that has just landed counts as held in the same
    // pass.
    if (moving_ && touch.fingerId == fingerId_ && live && rect_.Contains(at)) held = true;
  }
  // Lifting, sliding off or dropping out of the list all end the hold, and sliding back on does
  // not restore it because only a Began touch grabs.
  if (moving_ && !held) {
    moving_ = false;
    fingerId_ = -1;
  }
}

void MobileInputPlanes::UpdatePad() {
  UpdatePad(engine::Vector2(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())),
            engine::Input::touches());
}

engine::Vector2 MobileInputPlanes::PadVector(engine::Vector2 pointer) const {
  // Written as a negation so that a NaN width is refused along with zero, which would break the
  // division below.
  if (!moving_ || !(rect_.width > 0.0f) || !std::isfinite(pointer.x) || !std::isfinite(pointer.y)) {
    return engine::Vector2::zero();
  }
  // On a pad 200 wide with sensitivity 1, a pointer 50 right of centre gives x = 0.5. The length
  // is not capped, so corners exceed 1.
  return (pointer - rect_.center()) * (2.0f / rect_.width * sensitivity_);
}

MobileInputPlanes::Drawing MobileInputPlanes::Draw(engine::Vector2 pointer) const {
  Drawing drawing;
  drawing.pad = rect_;
  drawing.padTexture = padTexture_;
  drawing.thumbTexture = thumbTexture_;
  drawing.thumbShown = moving_;
  const float thumb = rect_.width * kThumbShare;
  drawing.thumb = engine::Rect(pointer.x - thumb * 0.5f, pointer.y - thumb * 0.5f, thumb, thumb);
  return drawing;
}

}  // namespace game
