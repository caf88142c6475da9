#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

void Selectable::SetInteractable(bool interactable) {
  interactable_ = interactable;
  RefreshTint();
}

bool Selectable::IsInteractable() const {
  return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  if (IsInteractable()) gameObject()->engine().Module<EventSystem>().SetSelectedGameObject(gameObject());
  pointerDown_ = true;
  RefreshTint();
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (data.button != PointerButton::Left) return;
  pointerDown_ = false;
  RefreshTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  RefreshTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  RefreshTint();
}

void Selectable::OnSelect() {
  selected_ = true;
  RefreshTint();
}

void Selectable::OnDeselect() {
  selected_ = false;
  RefreshTint();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  // Captions added while the control was hidden take the state it shows with.
  captionsDimmed_ = IsInteractable();
  RefreshTint();
}

void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
  RefreshTint();
}

// A canvas group above can take the interaction away without telling the control.
void Selectable::LateUpdate() { RefreshTint(); }

void Selectable::RefreshTint() {
  const bool usable = IsInteractable();
  // Hidden captions are not drawn; they are set again when the control shows.
  if (isActiveAndEnabled() && captionsDimmed_ == usable) {
    captionsDimmed_ = !usable;
    DimCaptions(captionsDimmed_);
  }
  Graphic* graphic = targetGraphic.get();
  if (graphic == nullptr) return;
  if (!usable) {
    graphic->tint = colors.disabledColor;
  } else if (pointerDown_) {
    graphic->tint = colors.pressedColor;
  } else if (pointerInside_) {
    graphic->tint = colors.highlightedColor;
  } else if (selected_) {
    graphic->tint = colors.selectedColor;
  } else {
    graphic->tint = colors.normalColor;
  }
}

void Selectable::DimCaptions(bool dim) {
  const Graphic* face = targetGraphic.get();
  for (Text* caption : gameObject()->GetComponentsInChildren<Text>(true)) {
    // The face takes the state tint; a caption of a control nested below is that control's.
    if (caption == face || caption->GetComponentInParent<Selectable>(true) != this) continue;
    caption->tint = dim ? colors.disabledColor : Color::white();
  }
}

}  // namespace engine
