#include "engine/render/render_system.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

constexpr size_t kFetchAhead = 4;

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

std::vector<Camera*> RenderSystem::cameras() { return LiveObjects(cameras_); }
std::vector<Renderer*> RenderSystem::renderers() {
  if (!walking_) return LiveObjects(renderers_);
  std::vector<Ref<Renderer>> copy = renderers_;  // asked from a visibility callback: the walk's list stays put
  return LiveObjects(copy);
}
std::vector<Light*> RenderSystem::lights() { return LiveObjects(lights_); }

void RenderSystem::OnVisibility() {
  const TimeState& t = engine_->time();
  for (ParticleSystem* p : LiveObjects(particles_)) {
    if (p->isActiveAndEnabled()) p->Simulate(p->useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  }
  for (TrailRenderer* trail : LiveObjects(trails_)) trail->Simulate(t.time);
  UpdateVisibility();
}

void RenderSystem::Prefetch(size_t i, size_t count) const {
  if (i + 4 * kFetchAhead < count) __builtin_prefetch(renderers_[i + 4 * kFetchAhead].block().get());
  if (i + 2 * kFetchAhead < count) {
    if (const HandleBlock* ahead = renderers_[i + 2 * kFetchAhead].block().get(); ahead != nullptr) {
      __builtin_prefetch(ahead->object);
    }
  }
  if (i + kFetchAhead < count) {
    if (const Renderer* ahead = renderers_[i + kFetchAhead].get(); ahead != nullptr) {
      __builtin_prefetch(ahead->gameObject());
      __builtin_prefetch(&ahead->boundsCache_);
      ahead->PrefetchLocalBounds(0);
    }
  }
  for (int level = 1; level <= 2; ++level) {
    const size_t at = i + kFetchAhead / static_cast<size_t>(2 * level);
    if (at >= count) continue;
    if (const Renderer* ahead = renderers_[at].get(); ahead != nullptr) ahead->PrefetchLocalBounds(level);
  }
}

void RenderSystem::UpdateVisibility() {
  // Each camera's volume once a frame: one moved by a callback counts from the next frame.
  std::vector<std::pair<Camera*, Camera::ViewVolume>> seeing;
  for (Camera* c : cameras()) {
    if (c->isActiveAndEnabled()) seeing.emplace_back(c, c->WorldVolume());
  }
  // Callbacks may add or destroy renderers: the walk covers those there before any runs,
  // by index (nothing prunes the list during the walk), and skips the destroyed.
  PruneDead(renderers_);
  walking_ = true;
  const size_t count = renderers_.size();
  for (size_t i = 0; i < count; ++i) {
    // Thousands of renderers, each read once through a chain of pointers (the handle,
    // the renderer, its object and what its bounds come from): each link is fetched a few
    // renderers ahead, once the link before it has arrived.
    Prefetch(i, count);
    Renderer* r = renderers_[i].get();
    if (r == nullptr) continue;
    bool seen = false;
    if (r->isActiveAndEnabled() && !seeing.empty()) {
      const Bounds b = r->bounds();
      const int layer = r->gameObject()->layer();
      for (const auto& [c, volume] : seeing) {
        if (c->Sees(volume, b, layer)) {
          seen = true;
          break;
        }
      }
    }
    if (seen == r->visible_) continue;
    r->visible_ = seen;
    GameObject* object = r->gameObject();
    // An inactive object hears nothing; it starts unseen when it comes back.
    if (object != nullptr && object->activeInHierarchy()) Notify(*object, seen);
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
