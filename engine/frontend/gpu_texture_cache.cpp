/*
 * Turns textures into GL texture objects and hands out their ids, with two built-in images made at
 * construction. Get looks an entry up by the texture's address and reuses its id while the weak
 * pointer, apply count and size still match. Collect erases entries whose texture has gone, so an
 * id should not be kept across it. GL calls run in the constructor and destructor too, so a
 * context must be current for both.
 */
#include "engine/frontend/gpu_texture_cache.h"

#include <cmath>
#include <vector>

#include "engine/frontend/gl.h"
#include "engine/render/texture2d.h"

namespace engine {

namespace {

GLuint MakeTexture(int width, int height, const void* rgba, bool smooth, bool repeat) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // No mipmaps are uploaded, so the minifying filter must be a plain one: with GL's mipmapped
  // default the texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, smooth ? GL_LINEAR : GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
  return id;
}

}  // namespace

GpuTextureCache::GpuTextureCache() {
  const uint8_t white[4] = {255, 255, 255, 255};
  white_ = MakeTexture(1, 1, white, false, true);
  constexpr int kDot = 32;
  std::vector<uint8_t> dot(kDot * kDot * 4);
  for (int y = 0; y < kDot; ++y) {
    for (int x = 0; x < kDot; ++x) {
      // Maps pixel centres to -1..1 around the middle of the image. At x = y = 15 both offsets are
      // -0.03125, the distance is about 0.044 and alpha becomes 244; at the corners the distance
      // is about 1.37, so alpha is clamped to 0.
      const float dx = (static_cast<float>(x) + 0.5f) / kDot * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kDot * 2.0f - 1.0f;
      const float falloff = 1.0f - std::sqrt(dx * dx + dy * dy);
      const float a = falloff > 0.0f ? falloff : 0.0f;
      uint8_t* p = &dot[static_cast<size_t>((y * kDot + x) * 4)];
      // Colour stays white and only alpha fades, so a tint shows unchanged.
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(a * 255.0f));
    }
  }
  dot_ = MakeTexture(kDot, kDot, dot.data(), true, false);
}

GpuTextureCache::~GpuTextureCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.id);
  glDeleteTextures(1, &white_);
  glDeleteTextures(1, &dot_);
}

unsigned GpuTextureCache::Get(const std::shared_ptr<Texture>& texture) {
  const auto* image = dynamic_cast<const Texture2D*>(texture.get());
  // A failed cast covers both null and other texture kinds; returning here adds no entry to the
  // map.
  if (image == nullptr || image->width() < 1 || image->height() < 1) return white_;
  Entry& entry = entries_[texture.get()];
  const bool same = !entry.texture.expired() && entry.texture.lock() == texture;
  if (same && entry.applyCount == image->applyCount() && entry.width == image->width() &&
      entry.height == image->height()) {
    return entry.id;
  }
  if (entry.id != 0) glDeleteTextures(1, &entry.id);
  const std::vector<Color32>& pixels = image->rawPixels();
  if (pixels.size() != static_cast<size_t>(image->width()) * static_cast<size_t>(image->height())) return white_;
  // Color32 is four bytes RGBA and rows run bottom first, as GL wants them.
  static_assert(sizeof(Color32) == 4);
  entry.texture = texture;
  entry.id = MakeTexture(image->width(), image->height(), pixels.data(), image->filterMode != FilterMode::Point,
                         image->wrapMode == TextureWrapMode::Repeat);
  entry.applyCount = image->applyCount();
  entry.width = image->width();
  entry.height = image->height();
  return entry.id;
}

void GpuTextureCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
