#pragma once
// The rendering stand-in of one engine instance: it knows the cameras, renderers,
// lights, particle systems and trails, simulates particles and trails each frame,
// works out which renderers the enabled cameras see (also headless), and writes the
// screenshots asked for at the end of the frame.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/core/watched_transforms.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {

class Texture2D;

class RenderSystem : public EngineModule {
 public:
  /// Fills a screen-sized image with what was drawn last; false when it cannot.
  using PixelSource = std::function<bool(Texture2D& target)>;

  explicit RenderSystem(Engine& engine);

  static RenderSystem& Current() { return Engine::Current().Module<RenderSystem>(); }

  void Register(Camera& camera) { cameras_.emplace_back(&camera); }
  /// Adds a renderer to the visibility pass (from its Awake).
  void Register(Renderer& renderer);
  /// Takes a renderer out of the visibility pass (from its OnDestroy).
  void Unregister(Renderer& renderer);
  /// The renderer was enabled or disabled: its entry follows at once.
  void NoteChanged(Renderer& renderer);
  /// Something the bounds of the renderers kept in `space` come from changed (a mesh filter's
  /// mesh): they are worked out again at their next test.
  void NoteBoundsChanged(const Transform& space);
  void Register(Light& light) { lights_.emplace_back(&light); }
  void Register(ParticleSystem& system) { particles_.emplace_back(&system); }
  void Register(TrailRenderer& trail) { trails_.emplace_back(&trail); }

  /// Live cameras in creation order (enabled or not).
  std::vector<Camera*> cameras();
  /// The first enabled camera tagged "MainCamera", or null (read in place: games ask often).
  Camera* mainCamera() const;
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
  // What the walk reads per renderer, in registration order: it goes to the renderer only
  // for what changed.
  struct Entry {
    Bounds world;         // as of the last refresh, while active
    int layer = 0;
    bool active = false;  // isActiveAndEnabled
    bool visible = false; // the renderer's isVisible
    bool stale = true;    // looked at afresh before its next test
    bool moved = false;   // its transform moved or its object changed layer
    bool eachFrame = false;  // bounds worked out at every test
    bool checkMesh = false;  // kept bounds from a mesh that changes: its version is checked
  };
  // The rest, side by side with the entries.
  struct Detail {
    Renderer* renderer = nullptr;     // null: destroyed, a gap until the next pass
    const Transform* space = nullptr; // kept bounds: the transform they sit in
    Bounds local;                     // kept bounds: local to `space`
    uint64_t meshSerial = 0;          // kept bounds: the mesh they come from (0: none)
    std::shared_ptr<const Mesh> mesh; // that mesh, while it is one that changes
    uint64_t meshVersion = 0;         // its version the bounds were kept at
    uint32_t id = 0;
  };
  // By renderer number: where its entry is and which watched transform it sits in (null: none).
  struct Slot {
    uint32_t entry = 0;
    Transform* space = nullptr;
  };
  // The transforms watched for the renderers whose bounds sit in them.
  using Watched = WatchedTransforms<uint32_t>;

  // What a camera's tests read: the volume taken at the start of the pass and the settings
  // read as each test runs.
  struct View {
    Ref<Camera> camera;
    Camera* seer = nullptr;  // the same; a destroyed one is freed only after the frame
    Camera::ViewVolume volume;
    int cullingMask = 0;
    float farClipPlane = 0.0f;
    bool layerCullSpherical = false;
    std::array<float, 32> layerCullDistances{};
  };
  /// The camera's settings as they stand now, beside `volume`.
  static View ViewOf(Camera& camera, const Camera::ViewVolume& volume);
  /// Every value a test reads is the same (exactly).
  static bool SameView(const View& a, const View& b);
  static bool SameViews(const std::vector<View>& a, const std::vector<View>& b);

  void UpdateVisibility();
  /// Marks what moved, changed layer or draws a mesh that began to change.
  void CollectChanges();
  /// The i-th entry's bounds are worked out at every test from now on.
  void ToEachFrame(size_t i);
  /// Brings the i-th entry up to date.
  void Refresh(size_t i);
  void Watch(uint32_t id, Transform& transform);
  void StopWatching(uint32_t id);
  /// Closes the gaps left by destroyed renderers (not during the walk).
  void Compact();

  Engine* engine_;
  size_t changingMeshes_ = 0;  // how many of Mesh::BeganChanging were looked at
  std::vector<uint64_t> changedSerials_;
  std::vector<Ref<Camera>> cameras_;
  std::vector<Entry> entries_;
  std::vector<Detail> details_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeIds_;
  Watched watched_;
  // The views of the last pass and whether they held all through it: while they still hold,
  // an entry that did not change keeps its result without a test.
  std::vector<View> lastViews_;
  bool lastViewsHeld_ = false;
  std::vector<View> views_;
  size_t gaps_ = 0;
  bool walking_ = false;  // the visibility walk is under way: entries keep their places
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
