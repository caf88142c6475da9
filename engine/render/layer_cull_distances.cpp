/*
 * Turns the per-layer settings into the camera's cull distances. Start applies them once, then
 * Update adds up real time and applies them again each time the interval has passed, so edited
 * fields reach the camera at the next hand-over.
 */
#include "engine/render/layer_cull_distances.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

void LayerCullDistances::SetDistance(int layer, float distance) {
  if (layer < 0 || layer > 31) {
    Log::Warning("LayerCullDistances: layer " + std::to_string(layer) + " is out of range");
    return;
  }
  distances[static_cast<size_t>(layer)] = distance;
}

void LayerCullDistances::Apply() {
  Camera* camera = targetCamera ? targetCamera.get() : GetComponent<Camera>();
  if (camera == nullptr) return;
  const float multiplier = std::isfinite(distanceMultiplier) && distanceMultiplier > 0.0f ? distanceMultiplier : 1.0f;
  for (size_t i = 0; i < distances.size(); ++i) {
    // With a default of 50 and a multiplier of 2, a layer at 0 gets 100.
    const float own = distances[i] > 0.0f ? distances[i] : defaultCullDistance;
    const float value = std::isfinite(own) && own > 0.0f ? own * multiplier : 0.0f;
    camera->layerCullDistances[i] = value;
  }
  camera->layerCullSpherical = spherical;
}

void LayerCullDistances::Start() {
  Apply();
  sinceApply_ = 0.0f;
}

void LayerCullDistances::Update() {
  sinceApply_ += Time::unscaledDeltaTime();
  // The small margin accepts a sum that rounding left just short of the interval.
  if (sinceApply_ + 1e-6f >= updateInterval) {
    sinceApply_ = 0.0f;
    Apply();
  }
}

}  // namespace engine
