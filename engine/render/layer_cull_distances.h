#pragma once
// Per-layer cull distances for a camera: a default distance, one distance per layer and
// a multiplier, handed to the camera on the first frame and every 0.1 s after.

#include <array>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"

namespace engine {

class LayerCullDistances : public Component {
 public:
  /// For layers whose own distance is 0; 0 here leaves them at the far plane.
  float defaultCullDistance = 0.0f;
  std::array<float, 32> distances{};
  float distanceMultiplier = 1.0f;
  bool spherical = false;
  /// The camera to drive; null: the camera on this object.
  Ref<Camera> targetCamera;
  /// Seconds of real time between hand-overs.
  float updateInterval = 0.1f;

  /// Sets one layer's distance (0..31; others logged and ignored).
  void SetDistance(int layer, float distance);
  /// Hands the 32 distances to the camera now.
  void Apply();

  void Start() override;
  void Update() override;

 private:
  float sinceApply_ = 0.0f;
};

}  // namespace engine
