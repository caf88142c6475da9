#include "engine/render/render_system.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

void Notify(GameObject& object, bool visible) {
  std::vector<Ref<Component>> receivers;
  for (const auto& c : object.components()) {
    if (c->alive()) receivers.emplace_back(c.get());
  }
  for (const Ref<Component>& r : receivers) {
    Component* c = r.get();
    if (c == nullptr) continue;
    if (visible) {
      c->OnBecameVisible();
    } else {
      c->OnBecameInvisible();
    }
  }
}

// Exact on purpose: any change of the local bounds must reach the world bounds.
bool SameBounds(const Bounds& a, const Bounds& b) {
  return a.center.x == b.center.x && a.center.y == b.center.y && a.center.z == b.center.z &&
         a.extents.x == b.extents.x && a.extents.y == b.extents.y && a.extents.z == b.extents.z;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine)
    : engine_(&engine), watched_(engine.transformChanges(), ChangeChannel::Render) {
  // Meshes that began to change before this system drew anything are none of its business.
  changingMeshes_ = Mesh::BeganChanging(SIZE_MAX, changedSerials_);
}

std::vector<Camera*> RenderSystem::cameras() { return LiveObjects(cameras_); }
std::vector<Renderer*> RenderSystem::renderers() {
  std::vector<Renderer*> live;
  live.reserve(details_.size() - gaps_);
  for (const Detail& d : details_) {
    if (d.renderer != nullptr && d.renderer->alive()) live.push_back(d.renderer);
  }
  return live;
}
std::vector<Light*> RenderSystem::lights() { return LiveObjects(lights_); }

Camera* RenderSystem::mainCamera() const {
  for (const Ref<Camera>& ref : cameras_) {
    Camera* c = ref.get();
    if (c != nullptr && c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  }
  return nullptr;
}

void RenderSystem::Register(Renderer& renderer) {
  if (renderer.system_ != nullptr) return;
  uint32_t id = 0;
  if (!freeIds_.empty()) {
    id = freeIds_.back();
    freeIds_.pop_back();
  } else {
    id = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[id] = {static_cast<uint32_t>(entries_.size()), nullptr};
  entries_.emplace_back();
  Detail& d = details_.emplace_back();
  d.renderer = &renderer;
  d.id = id;
  renderer.system_ = this;
  renderer.renderId_ = id;
}

void RenderSystem::Unregister(Renderer& renderer) {
  if (renderer.system_ != this) return;
  const uint32_t id = renderer.renderId_;
  renderer.system_ = nullptr;
  if (id >= slots_.size()) return;
  StopWatching(id);
  // The number stays taken until the gap closes: nothing else may find this entry by it.
  details_[slots_[id].entry].renderer = nullptr;
  details_[slots_[id].entry].mesh.reset();
  entries_[slots_[id].entry].stale = true;
  ++gaps_;
}

void RenderSystem::NoteChanged(Renderer& renderer) {
  if (renderer.system_ != this || renderer.renderId_ >= slots_.size()) return;
  Entry& e = entries_[slots_[renderer.renderId_].entry];
  e.active = renderer.isActiveAndEnabled();
  e.stale = true;
}

void RenderSystem::NoteBoundsChanged(const Transform& space) {
  if (const auto* ids = watched_.Find(space)) {
    for (const uint32_t id : (*ids)[0]) entries_[slots_[id].entry].stale = true;
  }
}

void RenderSystem::Watch(uint32_t id, Transform& transform) {
  watched_.Add(transform, id);
  slots_[id].space = &transform;
}

void RenderSystem::StopWatching(uint32_t id) {
  Transform* space = slots_[id].space;
  if (space == nullptr) return;
  slots_[id].space = nullptr;
  watched_.Remove(*space, id);
}

void RenderSystem::Compact() {
  if (gaps_ == 0 || walking_) return;
  size_t kept = 0;
  for (size_t i = 0; i < details_.size(); ++i) {
    if (details_[i].renderer == nullptr) {
      freeIds_.push_back(details_[i].id);
      continue;
    }
    if (kept != i) {
      entries_[kept] = entries_[i];
      details_[kept] = std::move(details_[i]);
    }
    slots_[details_[kept].id].entry = static_cast<uint32_t>(kept);
    ++kept;
  }
  entries_.resize(kept);
  details_.resize(kept);
  gaps_ = 0;
}

void RenderSystem::CollectChanges() {
  changedSerials_.clear();
  changingMeshes_ = Mesh::BeganChanging(changingMeshes_, changedSerials_);
  if (!changedSerials_.empty()) {
    // A mesh some renderers keep bounds from began to change: they look again at what
    // they draw (and from then on check its version at every test).
    for (size_t i = 0; i < details_.size(); ++i) {
      const uint64_t serial = details_[i].meshSerial;
      if (serial != 0 && std::find(changedSerials_.begin(), changedSerials_.end(), serial) != changedSerials_.end()) {
        entries_[i].stale = true;
      }
    }
  }
  watched_.Drain([this](Transform&, const Watched::Ids& ids) {
    for (const uint32_t id : ids[0]) entries_[slots_[id].entry].moved = true;
  });
}

void RenderSystem::ToEachFrame(size_t i) {
  Entry& e = entries_[i];
  Detail& d = details_[i];
  StopWatching(d.id);
  e.eachFrame = true;
  e.checkMesh = false;
  d.space = nullptr;
  d.meshSerial = 0;
  d.mesh.reset();
}

void RenderSystem::Refresh(size_t i) {
  Entry& e = entries_[i];
  Detail& d = details_[i];
  Renderer* r = d.renderer;
  if (e.checkMesh && d.mesh->boundsVersion() != d.meshVersion) e.stale = true;
  if (e.stale) {
    e.active = r->isActiveAndEnabled();
    if (!e.eachFrame) {
      std::shared_ptr<const Mesh> mesh;
      bool kept = r->BoundsFollowTransform(mesh);
      const Transform* space = nullptr;
      // Bounds in the renderer's own transform are kept; those under another one (a skin's
      // root bone, which may go first) are worked out at every test.
      kept = kept && r->LocalBounds(d.local, space) && (space == nullptr || space == r->transform());
      if (!kept) {
        ToEachFrame(i);
      } else {
        d.space = r->transform();
        if (slots_[d.id].space == nullptr) Watch(d.id, *r->transform());
        if (mesh != nullptr) mesh->MarkDrawn();
        d.meshSerial = mesh != nullptr ? mesh->serial() : 0;
        e.checkMesh = mesh != nullptr && mesh->changesWhileDrawn();
        d.meshVersion = mesh != nullptr ? mesh->boundsVersion() : 0;
        d.mesh = e.checkMesh ? std::move(mesh) : nullptr;
      }
    }
    e.stale = false;
    e.moved = true;
  }
  // Inactive bounds are never tested; coming back is a notice of its own.
  if (!e.active) {
    e.moved = false;
    return;
  }
  if (e.eachFrame) {
    e.world = r->bounds();
    e.layer = r->gameObject()->layer();
  } else if (e.moved) {
    // Kept bounds: only the transform is read (it is the object's own).
    e.world = Renderer::WorldBounds(d.local, *d.space);
    e.layer = d.space->gameObject()->layer();
  }
  e.moved = false;
}

void RenderSystem::OnVisibility() {
  const TimeState& t = engine_->time();
  // Read in place, no list of the living each frame: a simulation registers nothing (a
  // trail that ends only queues its object's destruction).
  PruneDead(particles_);
  for (const Ref<ParticleSystem>& ref : particles_) {
    ParticleSystem* p = ref.get();
    if (p != nullptr && p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  }
  PruneDead(trails_);
  for (const Ref<TrailRenderer>& ref : trails_) {
    if (TrailRenderer* trail = ref.get()) trail->Simulate(t.time);
  }
  UpdateVisibility();
}

RenderSystem::View RenderSystem::ViewOf(Camera& camera, const Camera::ViewVolume& volume) {
  View v;
  v.camera = &camera;
  v.seer = &camera;
  v.volume = volume;
  v.cullingMask = camera.cullingMask;
  v.farClipPlane = camera.farClipPlane;
  v.layerCullSpherical = camera.layerCullSpherical;
  v.layerCullDistances = camera.layerCullDistances;
  return v;
}

namespace {

bool SameVector(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

bool RenderSystem::SameView(const View& a, const View& b) {
  const Camera::ViewVolume& va = a.volume;
  const Camera::ViewVolume& vb = b.volume;
  if (!SameVector(va.eye, vb.eye) || va.offsets != vb.offsets || va.eyeDots != vb.eyeDots) return false;
  for (size_t i = 0; i < va.normals.size(); ++i) {
    if (!SameVector(va.normals[i], vb.normals[i])) return false;
  }
  return a.cullingMask == b.cullingMask && a.farClipPlane == b.farClipPlane &&
         a.layerCullSpherical == b.layerCullSpherical && a.layerCullDistances == b.layerCullDistances;
}

bool RenderSystem::SameViews(const std::vector<View>& a, const std::vector<View>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameView(a[i], b[i])) return false;
  }
  return true;
}

void RenderSystem::UpdateVisibility() {
  // Each camera's volume once a frame: one moved by a callback counts from the next frame.
  std::vector<View>& views = views_;
  views.clear();
  for (const Ref<Camera>& ref : cameras_) {
    Camera* c = ref.get();
    if (c != nullptr && c->isActiveAndEnabled()) views.push_back(ViewOf(*c, c->WorldVolume()));
  }
  // Cameras seeing just what they saw last time: only what changed is tested again.
  const bool sameViews = lastViewsHeld_ && SameViews(views, lastViews_);
  bool viewsHeld = true;
  Compact();
  CollectChanges();
  // Callbacks may add or destroy renderers: the walk covers those there before any runs,
  // by index (nothing moves an entry during the walk), and skips the destroyed. An entry
  // is refreshed at its turn, so what a callback changed counts for the entries after it.
  walking_ = true;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    bool changed = false;
    {
      const Entry& e = entries_[i];
      if (e.stale || e.moved || e.eachFrame || e.checkMesh) {
        if (details_[i].renderer == nullptr) continue;
        // A stale entry counts as changed: its activity may have been noted already.
        const bool stale = e.stale;
        const Bounds world = e.world;
        const int layer = e.layer;
        Refresh(i);
        changed = stale || !SameBounds(world, e.world) || layer != e.layer;
      }
    }
    if (sameViews && !changed) continue;
    Entry& e = entries_[i];
    bool seen = false;
    if (e.active) {
      for (const View& v : views) {
        if (v.seer->Sees(v.volume, e.world, e.layer)) {
          seen = true;
          break;
        }
      }
    }
    if (seen == e.visible) continue;
    e.visible = seen;
    Renderer* r = details_[i].renderer;
    r->visible_ = seen;
    GameObject* object = r->gameObject();
    // An inactive object hears nothing; it starts unseen when it comes back.
    if (object == nullptr || !object->activeInHierarchy()) continue;
    Notify(*object, seen);
    CollectChanges();
    // A callback may have changed a camera (the tests after it read the new settings) or
    // destroyed one (it is freed after the frame, and sees for the rest of this pass).
    for (const View& v : views) {
      if (v.camera.get() == nullptr || !SameView(v, ViewOf(*v.seer, v.volume))) viewsHeld = false;
    }
  }
  walking_ = false;
  lastViews_.swap(views);
  lastViewsHeld_ = viewsHeld;
}

std::shared_ptr<Texture2D> RenderSystem::Capture(int superSize) {
  const int scale = std::clamp(superSize, 1, 8);
  auto image = std::make_shared<Texture2D>(Screen::width() * scale, Screen::height() * scale);
  image->name = "Screenshot";
  std::fill(image->mutableRawPixels().begin(), image->mutableRawPixels().end(), Color32(0, 0, 0, 255));
  if (pixelSource_ && !pixelSource_(*image)) Log::Warning("ScreenCapture: the front-end gave no pixels");
  return image;
}

void RenderSystem::QueueScreenshot(std::string path, int superSize) {
  if (path.empty()) {
    Log::Error("ScreenCapture.CaptureScreenshot: empty file name");
    return;
  }
  shots_.push_back({std::move(path), superSize});
}

void RenderSystem::OnFrameEnd() {
  if (shots_.empty()) return;
  std::vector<PendingShot> shots;
  shots.swap(shots_);
  for (const PendingShot& shot : shots) {
    std::filesystem::path path(shot.path);
    if (path.is_relative() && !engine_->dataFolder().empty()) path = std::filesystem::path(engine_->dataFolder()) / path;
    const std::vector<uint8_t> png = Capture(shot.superSize)->EncodeToPNG();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out || png.empty()) Log::Error("ScreenCapture: could not write " + path.string());
  }
}

}  // namespace engine
