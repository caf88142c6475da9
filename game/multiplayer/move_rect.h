#pragma once
// Makes an on-screen control draggable while the layout editor is open: a press selects
// it (blue) for the size slider, and it follows the finger until released.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace game {

class MoveRect : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  /// The control is being dragged.
  bool IsTouched = false;
  /// The parent's rect and the control's own, taken at creation.
  engine::Ref<engine::RectTransform> parent, mytransform;
  /// The control's image colour at creation.
  engine::Color def_clr = engine::Color::white();
  /// From the pointer to the control's position when the drag began, in the parent's frame.
  engine::Vector3 touchOffset;

  void Awake() override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnDisable() override;
  void Update() override;
  /// Follows a pointer at `screen` (the frame's step, also for tests).
  void DragTo(engine::Vector2 screen);
  /// The control's image colour, or none.
  void Tint(const engine::Color& c);

 private:
  bool ToParent(engine::Vector2 screen, engine::Vector2& local) const;
};

}  // namespace game
