#pragma once
// Base of the controls a pointer can use: the interactable flag (with the canvas groups
// above), the pointer state and the tint it puts on its target graphic. A control that
// cannot be used also dims the captions (texts) below it, so it does not read as usable.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

/// Plain data: the tint of each state.
struct ColorBlock {
  Color normalColor = Color::white();
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.78431374f, 0.78431374f, 0.78431374f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.78431374f, 0.78431374f, 0.78431374f, 0.5019608f};
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  /// The graphic that takes the state tint (usually the control's own image).
  Ref<Graphic> targetGraphic;
  ColorBlock colors;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  /// Interactable, enabled on an active object, and allowed by every canvas group above.
  bool IsInteractable() const;

  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  /// Follows what changed above the control during the frame (canvas groups).
  void LateUpdate() override;

 protected:
  /// Puts the tint of the current state on the target graphic.
  void RefreshTint();

 private:
  void DimCaptions(bool dim);

  bool interactable_ = true;
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  bool captionsDimmed_ = false;
};

}  // namespace engine
