#pragma once
// Decides a canvas's scale factor: constant, or from a reference resolution matched to the
// screen's width, height or a blend of both.

#include "engine/core/component.h"
#include "engine/math/vector2.h"

namespace engine {

class CanvasScaler : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;                     // ConstantPixelSize
  Vector2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.0f;              // 0 width, 1 height, blended between

  /// The factor for a screen of this size; 1 when the settings give no usable value.
  float ComputeScaleFactor(Vector2 screen) const;
};

}  // namespace engine
