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

void RenderSystem::Refresh(size_t i) {
  Entry& e = entries_[i];
  Detail& d = details_[i];
  Renderer* r = d.renderer;
  if (e.checkMesh && d.mesh->boundsVersion() != d.meshVersion) e.stale = true;
  if (e.stale) {
    e.active = r->isActiveAndEnabled();
    if (!e.eachFrame) {
      std::shared_ptr<const Mesh> mesh;
      bool follows = r->BoundsFollowTransform(mesh);
      const Transform* space = nullptr;
      follows = follows && r->LocalBounds(d.local, space) && (space == nullptr || space == r->transform());
      if (!follows) {
        StopWatching(d.id);
        e.eachFrame = true;
        e.checkMesh = false;
        d.space = nullptr;
        d.meshSerial = 0;
        d.mesh.reset();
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
  for (ParticleSystem* p : LiveObjects(particles_)) {
    if (p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  }
  for (TrailRenderer* trail : LiveObjects(trails_)) trail->Simulate(t.time);
  UpdateVisibility();
}

void RenderSystem::UpdateVisibility() {
  // Each camera's volume once a frame: one moved by a callback counts from the next frame.
  std::vector<std::pair<Camera*, Camera::ViewVolume>> seeing;
  for (Camera* c : cameras()) {
    if (c->isActiveAndEnabled()) seeing.emplace_back(c, c->WorldVolume());
  }
  Compact();
  CollectChanges();
  // Callbacks may add or destroy renderers: the walk covers those there before any runs,
  // by index (nothing moves an entry during the walk), and skips the destroyed. An entry
  // is refreshed at its turn, so what a callback changed counts for the entries after it.
  walking_ = true;
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    {
      const Entry& e = entries_[i];
      if (e.stale || e.moved || e.eachFrame || e.checkMesh) {
        if (details_[i].renderer == nullptr) continue;
        Refresh(i);
      }
    }
    Entry& e = entries_[i];
    bool seen = false;
    if (e.active) {
      for (const auto& [c, volume] : seeing) {
        if (c->Sees(volume, e.world, e.layer)) {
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
  }
  walking_ = false;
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
