#pragma once
// A value between a minimum and a maximum, set by pressing or dragging along the slider;
// listeners hear only real changes.

#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  UiEvent<float> onValueChanged;
  /// Stretched from the start to the value.
  Ref<RectTransform> fillRect;
  /// Placed at the value; its parent is the area a press maps onto.
  Ref<RectTransform> handleRect;

  float minValue() const { return min_; }
  float maxValue() const { return max_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  Direction direction() const { return direction_; }
  // Each of these re-clamps the value and tells the listeners when it moved.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  void SetWholeNumbers(bool whole);
  void SetDirection(Direction direction);

  float value() const { return value_; }
  /// Clamped (and rounded for whole numbers); listeners only on a real change. A
  /// non-finite value is refused with a log line.
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  /// 0..1 between the minimum and the maximum (0 when they are equal).
  float normalizedValue() const;
  void SetNormalizedValue(float normalized);

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnEnable() override;

 private:
  float Clamp(float value) const;
  void Set(float value, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& data);
  int axis() const;
  bool reversed() const;

  float min_ = 0.0f;
  float max_ = 1.0f;
  float value_ = 0.0f;
  bool wholeNumbers_ = false;
  Direction direction_ = Direction::LeftToRight;
};

}  // namespace engine
