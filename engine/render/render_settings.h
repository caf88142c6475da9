#pragma once
// Scene-wide look of one engine instance: ambient light, the sky, and fog. Read and
// written through the static accessors, which use the current instance.

#include <memory>

#include "engine/core/engine.h"
#include "engine/math/color.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings : public EngineModule {
 public:
  /// The current instance's settings, for reading and writing their fields.
  static RenderSettings& Get() { return Engine::Current().Module<RenderSettings>(); }

  Color ambientLight{0.212f, 0.227f, 0.259f, 1.0f};
  float ambientIntensity = 1.0f;
  /// The sky material (null: the camera's background colour).
  MaterialPtr skybox;
  Color skyColor{0.5f, 0.7f, 1.0f, 1.0f};
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
};

}  // namespace engine
