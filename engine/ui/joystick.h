#pragma once
// The on-screen stick: press it and drag, and the knob (this object) follows the finger
// within the movement range while the virtual axes read -1..1; letting go recentres it
// and zeroes the axes.

#include <string>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class Joystick : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IInitializePotentialDragHandler {
 public:
  enum class AxisOption { Both, OnlyHorizontal, OnlyVertical };

  /// How far the knob travels from its rest, in its parent's units.
  float movementRange = 100.0f;
  AxisOption axesToUse = AxisOption::Both;
  std::string horizontalAxisName = "Horizontal";
  std::string verticalAxisName = "Vertical";

  /// The values last written, each -1..1.
  Vector2 axes() const { return value_; }
  bool held() const { return held_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Write(Vector2 value);
  void Recentre();

  Vector3 rest_;  // the knob's local position when the press began
  Vector2 value_;
  int pointerId_ = 0;
  bool held_ = false;
};

}  // namespace engine
