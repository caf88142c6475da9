/*
 * Lets a control be pressed, selected and dragged in its parent's frame. A press records the grab
 * offset, moves the blue tint from the previously selected control to this one and points the size
 * slider at it. Update then follows the pointer until release or disabling clears IsTouched.
 */
#include "game/multiplayer/move_rect.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/slider.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

void MoveRect::Awake() {
  mytransform = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(gameObject()));
  if (engine::Transform* p = transform()->parent()) parent = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(p->gameObject()));
  if (const engine::Image* image = gameObject()->GetComponent<engine::Image>()) def_clr = image->color;
}

void MoveRect::Tint(const engine::Color& c) {
  if (engine::Image* image = gameObject()->GetComponent<engine::Image>()) image->color = c;
}

bool MoveRect::ToParent(engine::Vector2 screen, engine::Vector2& local) const {
  engine::RectTransform* p = parent.get();
  return p != nullptr && engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(p, screen, local);
}

void MoveRect::OnPointerDown(engine::PointerEventData& data) {
  IsTouched = true;
  Tint(engine::Color::blue());
  engine::Vector2 local;
  if (ToParent(data.position, local)) {
    const engine::Vector3 at = transform()->localPosition();
    // Keeps the grabbed spot under the finger. A control at (100, 50) pressed at (90, 45) stores
    // (10, 5); with the pointer at (200, 80), DragTo places it at (210, 85).
    touchOffset = engine::Vector3(at.x - local.x, at.y - local.y, 0.0f);
  }
  MPUIManager* ui = MPUIManager::Instance();
  if (ui == nullptr) return;
  // The control selected before gets its own colour back, not this one's.
  if (engine::Transform* before = ui->buttonToScale.get(); before != nullptr && before != transform()) {
    if (MoveRect* other = before->gameObject()->GetComponent<MoveRect>()) {
      other->Tint(other->def_clr);
    } else if (engine::Image* image = before->gameObject()->GetComponent<engine::Image>()) {
      image->color = engine::Color::white();
    }
  }
  // The selection changes before the slider's value does, so code reacting to the new value finds
  // this control and not the previous one.
  ui->buttonToScale = engine::Ref<engine::Transform>(transform());
  if (engine::Slider* scaler = ui->buttonScaler.get()) {
    // The slider starts from the control's current size; x stands for the whole scale.
    scaler->SetValue(transform()->localScale().x);
    if (engine::Transform* panel = scaler->transform()->parent()) panel->gameObject()->SetActive(true);
  }
}

void MoveRect::OnPointerUp(engine::PointerEventData&) { IsTouched = false; }

// A control hidden in mid-drag may get no release, and would otherwise resume following the
// pointer when shown again.
void MoveRect::OnDisable() { IsTouched = false; }

void MoveRect::DragTo(engine::Vector2 screen) {
  engine::Vector2 local;
  if (!ToParent(screen, local)) return;
  // Only x and y follow the pointer; the depth stays as it was.
  transform()->SetLocalPosition({local.x + touchOffset.x, local.y + touchOffset.y, transform()->localPosition().z});
}

void MoveRect::Update() {
  if (!IsTouched) return;
  const engine::Vector3 pointer = engine::Input::mousePosition();
  DragTo({pointer.x, pointer.y});
}

}  // namespace game
