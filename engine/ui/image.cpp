/*
 * Guards an image's fill share against non-finite input and fits its rect to the sprite.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  if (!std::isfinite(amount)) {
    Log::Warning("Image: non-finite fill amount refused");
    return;
  }
  fillAmount_ = Mathf::Clamp01(amount);
}

void Image::SetNativeSize() {
  if (sprite.empty()) return;
  RectTransform* rt = rectTransform();
  // The anchors must meet, since sizeDelta is the plain size only then.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta(sprite.size);
}

}  // namespace engine
