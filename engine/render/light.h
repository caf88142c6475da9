#pragma once
// A light source for the front-end to draw with: kind, colour, intensity, range, spot
// angle and shadows.

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Spot, Directional, Point, Area };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
 public:
  LightType type = LightType::Point;
  Color color = Color::white();
  float intensity = 1.0f;
  float range = 10.0f;
  /// Full cone angle in degrees (spot lights).
  float spotAngle = 30.0f;
  LightShadows shadows = LightShadows::None;
  float shadowStrength = 1.0f;
  int cullingMask = -1;

  void Awake() override;
};

}  // namespace engine
