/*
 * Turns one pointer's drag into a knob offset and virtual axis values. A press records the pointer
 * and the rest position, drags are measured from that rest, and release or disabling puts the knob
 * back. Write changes value_ and the axes together, so they stay in step while the input module
 * exists.
 */
#include "engine/ui/joystick.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/input/input_module.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

void Joystick::OnEnable() {
  VirtualInput& input = gameObject()->engine().Module<InputModule>().virtualInput();
  if (axesToUse != AxisOption::OnlyVertical) input.RegisterAxis(horizontalAxisName);
  if (axesToUse != AxisOption::OnlyHorizontal) input.RegisterAxis(verticalAxisName);
}

void Joystick::OnDisable() {
  if (held_ || value_ != Vector2()) Recentre();
}

void Joystick::OnPointerDown(PointerEventData& data) {
  if (held_) return;  // a second finger does not take the stick
  held_ = true;
  pointerId_ = data.pointerId;
  // Taken now rather than at start-up, so a layout moved since still recentres right.
  rest_ = transform()->localPosition();
}

void Joystick::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Joystick::OnDrag(PointerEventData& data) {
  if (!held_ || data.pointerId != pointerId_) return;
  Vector2 local{data.position.x, data.position.y};
  if (Transform* parent = transform()->parent()) {
    if (RectTransform* area = parent->gameObject()->GetComponent<RectTransform>()) {
      // Gives the point relative to the parent's pivot, the same frame as the knob's
      // localPosition, so the two can be subtracted.
      if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data.position, local)) return;
    } else {
      const Vector3 p = parent->InverseTransformPoint({data.position.x, data.position.y, 0.0f});
      local = {p.x, p.y};
    }
  }
  // The range is the divisor below, so zero must not get through.
  if (!std::isfinite(movementRange) || !(movementRange > 0.0f)) {
    Log::Warning("Joystick: movement range must be above 0");
    return;
  }
  // With a range of 100, a drag of (300, 400) from rest is clamped to (60, 80) and written as
  // (0.6, 0.8).
  Vector2 offset = Vector2::ClampMagnitude(local - Vector2(rest_.x, rest_.y), movementRange);
  // Dropped after the clamp, so that same drag on a horizontal stick reads 0.6, not 1.
  if (axesToUse == AxisOption::OnlyHorizontal) offset.y = 0.0f;
  if (axesToUse == AxisOption::OnlyVertical) offset.x = 0.0f;
  transform()->SetLocalPosition({rest_.x + offset.x, rest_.y + offset.y, rest_.z});
  Write(offset / movementRange);
}

void Joystick::OnPointerUp(PointerEventData& data) {
  if (!held_ || data.pointerId != pointerId_) return;
  Recentre();
}

void Joystick::Recentre() {
  // rest_ belongs to the current press, so it is restored only while held.
  if (held_) transform()->SetLocalPosition(rest_);
  held_ = false;
  Write(Vector2());
}

void Joystick::Write(Vector2 value) {
  value_ = value;
  InputModule* input = gameObject()->engine().FindModule<InputModule>();
  if (input == nullptr) return;
  if (axesToUse != AxisOption::OnlyVertical) input->virtualInput().SetAxis(horizontalAxisName, value.x);
  if (axesToUse != AxisOption::OnlyHorizontal) input->virtualInput().SetAxis(verticalAxisName, value.y);
}

}  // namespace engine
