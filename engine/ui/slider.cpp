/*
 * Keeps a number within a range and mirrors it in the anchors of a fill and a handle. Pointer
 * input becomes a fraction of the track in UpdateDrag, then a value in SetNormalizedValue, and
 * ends in Set, which clamps, redraws and notifies. Changes to the range or to rounding pass the
 * current value through Set again, so the stored value follows the new limits.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {

// Returns true when the caller must stop. NaN fails both comparisons in Clamp and would otherwise
// be stored as the value.
bool RefuseNonFinite(float value, const char* what) {
  if (std::isfinite(value)) return false;
  Log::Warning(std::string("Slider: non-finite ") + what + " refused");
  return true;
}

}  // namespace

int Slider::axis() const {
  return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1;
}

bool Slider::reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

float Slider::Clamp(float value) const {
  float v = value < min_ ? min_ : (value > max_ ? max_ : value);
  if (wholeNumbers_) v = Mathf::Round(v);
  return v;
}

void Slider::Set(float value, bool notify) {
  if (RefuseNonFinite(value, "value")) return;
  const float v = Clamp(value);
  // Compared after clamping, so pushing further past an end notifies nobody, and a listener that
  // sets the same value again does not loop.
  if (v == value_) return;
  value_ = v;
  // The visuals move first, so listeners already see the new position.
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float value) {
  if (RefuseNonFinite(value, "minimum")) return;
  min_ = value;
  Set(value_, true);
  // Set returns early when the value itself did not move, yet its fraction may have: 5 in 0..10
  // sits at 0.5, but in 0..20 at 0.25.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (RefuseNonFinite(value, "maximum")) return;
  max_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  wholeNumbers_ = whole;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetDirection(Direction direction) {
  direction_ = direction;
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  // A range without width has no fraction to compute.
  if (Mathf::Approximately(min_, max_)) return 0.0f;
  return Mathf::InverseLerp(min_, max_, value_);
}

void Slider::SetNormalizedValue(float normalized) {
  if (RefuseNonFinite(normalized, "normalized value")) return;
  SetValue(Mathf::Lerp(min_, max_, normalized));
}

void Slider::UpdateVisuals() {
  const float n = normalizedValue();
  const int a = axis();
  if (RectTransform* fill = fillRect.get()) {
    Vector2 lo = fill->anchorMin();
    Vector2 hi = fill->anchorMax();
    // Only the anchors along the slider's axis change. At n = 0.25 a reversed fill spans 0.75 to 1
    // and the handle sits at 0.75.
    lo[a] = reversed() ? 1.0f - n : 0.0f;
    hi[a] = reversed() ? 1.0f : n;
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = handleRect.get()) {
    Vector2 lo = handle->anchorMin();
    Vector2 hi = handle->anchorMax();
    lo[a] = hi[a] = reversed() ? 1.0f - n : n;
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* area = nullptr;
  // The handle's parent is preferred, then the fill's, and the slider's own rectangle serves when
  // neither gives one.
  for (const Ref<RectTransform>& part : {handleRect, fillRect}) {
    if (RectTransform* rt = part.get()) {
      if (Transform* parent = rt->transform()->parent()) area = parent->gameObject()->GetComponent<RectTransform>();
      if (area != nullptr) break;
    }
  }
  if (area == nullptr) area = RectTransform::Of(gameObject());
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data.position, local)) return;
  const Rect r = area->rect();
  const float size = axis() == 0 ? r.width : r.height;
  // Written as a negated test so that a NaN size is turned away along with zero.
  if (!(Mathf::Abs(size) > 0.0f)) return;
  const float start = axis() == 0 ? r.x : r.y;
  // With r.x = -100 and width 200, a local x of 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
  // Points beyond the ends stick to 0 or 1.
  const float t = Mathf::Clamp01((local[axis()] - start) / size);
  SetNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  Selectable::OnPointerDown(data);
  if (data.button == PointerButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button == PointerButton::Left && IsInteractable()) UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Assigning fillRect or handleRect moves nothing by itself, so they are brought in line here.
  UpdateVisuals();
}

}  // namespace engine
