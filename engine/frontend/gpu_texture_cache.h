#pragma once
// Textures uploaded to the GPU, re-uploaded when their pixels are applied again and
// dropped when the texture goes; a white texture stands in for "no texture".

#include <memory>
#include <unordered_map>

namespace engine {

class Texture;

class GpuTextureCache {
 public:
  GpuTextureCache();
  ~GpuTextureCache();
  GpuTextureCache(const GpuTextureCache&) = delete;
  GpuTextureCache& operator=(const GpuTextureCache&) = delete;

  /// The GL texture for `texture`; the white texture for null or a kind it cannot upload.
  unsigned Get(const std::shared_ptr<Texture>& texture);
  unsigned white() const { return white_; }
  /// A soft round dot, the default look of a particle.
  unsigned dot() const { return dot_; }
  /// Frees textures that no longer exist.
  void Collect();

 private:
  struct Entry {
    std::weak_ptr<Texture> texture;
    unsigned id = 0;
    int applyCount = -1;
    int width = 0;
    int height = 0;
  };

  unsigned white_ = 0;
  unsigned dot_ = 0;
  std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace engine
