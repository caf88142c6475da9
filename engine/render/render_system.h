#pragma once
// The rendering stand-in of one engine instance: it knows the cameras, renderers,
// lights, particle systems and trails, simulates particles and trails each frame,
// works out which renderers the enabled cameras see (also headless), and writes the
// screenshots asked for at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {

class Texture2D;

class RenderSystem : public EngineModule {
 public:
  /// Fills a screen-sized image with what was drawn last; false when it cannot.
  using PixelSource = std::function<bool(Texture2D& target)>;

  explicit RenderSystem(Engine& engine) : engine_(&engine) {}

  static RenderSystem& Current() { return Engine::Current().Module<RenderSystem>(); }

  void Register(Camera& camera) { cameras_.emplace_back(&camera); }
  void Register(Renderer& renderer) { renderers_.emplace_back(&renderer); }
  void Register(Light& light) { lights_.emplace_back(&light); }
  void Register(ParticleSystem& system) { particles_.emplace_back(&system); }
  void Register(TrailRenderer& trail) { trails_.emplace_back(&trail); }

  /// Live cameras in creation order (enabled or not).
  std::vector<Camera*> cameras();
  std::vector<Renderer*> renderers();
  std::vector<Light*> lights();

  /// The front-end installs this to give captures real pixels.
  void SetPixelSource(PixelSource source) { pixelSource_ = std::move(source); }
  /// A screen-sized image: the front-end's pixels, or opaque black headless.
  std::shared_ptr<Texture2D> Capture(int superSize);
  /// Queues a PNG of the screen, written at the end of this frame.
  void QueueScreenshot(std::string path, int superSize);

  void OnVisibility() override;
  void OnFrameEnd() override;

 private:
  void UpdateVisibility();
  // Starts fetching what the walk reads for the renderers after the i-th of `count`.
  void Prefetch(size_t i, size_t count) const;

  Engine* engine_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Ref<Renderer>> renderers_;
  bool walking_ = false;  // the visibility walk is under way: renderers_ keeps its order
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<ParticleSystem>> particles_;
  std::vector<Ref<TrailRenderer>> trails_;
  PixelSource pixelSource_;
  struct PendingShot {
    std::string path;
    int superSize;
  };
  std::vector<PendingShot> shots_;
};

}  // namespace engine
