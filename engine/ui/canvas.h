#pragma once
// The root of a screen-space UI: lays itself over the screen, scaled by its scaler, and
// registers with the event system. Canvases draw and take pointers in sorting order.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

class RectTransform;

class Canvas : public Component {
 public:
  /// Higher orders are drawn over lower ones and take pointers first.
  int sortingOrder = 0;

  /// Screen pixels per canvas unit. The scaler on this object decides it; without one
  /// it is the value set here.
  float scaleFactor() const;
  /// Used when the object has no scaler; values that are not finite and above 0 are refused.
  void SetScaleFactor(float factor);
  /// No canvas above this one.
  bool isRootCanvas() const;
  /// The topmost canvas this one sits in (itself when root).
  Canvas* rootCanvas();
  /// The canvas size in canvas units (the screen divided by the scale factor).
  Vector2 size() const;

  /// Places a root canvas over the screen: centred, scaled, sized. Nested canvases follow
  /// their parent and are left alone.
  void Refresh();
  RectTransform* rectTransform();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  /// Creation order within the instance, to order canvases of equal sorting order.
  uint64_t serial() const { return serial_; }

 private:
  float scaleFactor_ = 1.0f;
  uint64_t serial_ = 0;
};

}  // namespace engine
