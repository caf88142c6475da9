#pragma once
// Draws the screen-space canvases over the 3D view: in sorting order, each canvas's
// branch in hierarchy order (later siblings on top), images (whole or filled) and text
// (wrapped, aligned, rich-text colours and styles) through the bundled font, each cut to
// the rect masks above it with the scissor test.

#include <memory>
#include <string>
#include <vector>

#include "engine/frontend/font_atlas.h"
#include "engine/frontend/gl_program.h"
#include "engine/frontend/vertex_batch.h"
#include "engine/render/texture2d.h"

namespace engine {

class Canvas;
class GpuTextureCache;
class Graphic;
class Image;
class Text;
class Transform;

class UiRenderer {
 public:
  /// `fontPath` empty: the default DejaVu Sans. A missing font is logged; text is then
  /// not drawn, everything else is.
  explicit UiRenderer(const std::string& fontPath);
  bool ok() const { return ok_; }

  /// Draws every active root canvas among `canvases` over a screen of this size.
  void Render(const std::vector<Canvas*>& canvases, int width, int height, GpuTextureCache& textures);

 private:
  void Visit(Transform* node, GpuTextureCache& textures);
  /// Sets the batch's scissor for the graphic's masks; false when they hide it whole.
  bool Clip(Graphic& graphic);
  void DrawImage(Image& image, GpuTextureCache& textures);
  void DrawText(Text& text);

  bool ok_ = false;
  GlProgram program_;
  FontAtlas font_;
  VertexBatch batch_;
  unsigned white_ = 0;
  int width_ = 0;   // the framebuffer being drawn, in pixels
  int height_ = 0;
};

}  // namespace engine
