#pragma once
// What every texture has: a name, a size in pixels, and how it is sampled.

#include <string>

namespace engine {

enum class TextureWrapMode { Repeat, Clamp, Mirror };
enum class FilterMode { Point, Bilinear, Trilinear };

class Texture {
 public:
  virtual ~Texture() = default;

  std::string name;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

  int width() const { return width_; }
  int height() const { return height_; }

 protected:
  Texture() = default;
  Texture(int w, int h) : width_(w), height_(h) {}
  int width_ = 0;
  int height_ = 0;
};

}  // namespace engine
