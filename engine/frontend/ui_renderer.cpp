/*
 * Turns the active root canvases into one batch of triangles and draws it in a single pass. Render
 * sorts the roots, refreshes each and hands its transform to Visit, which walks the tree depth
 * first, so a parent's triangles come before its children's and blending puts the later ones on
 * top. For each enabled image or text, Clip sets the batch's scissor before DrawImage or DrawText
 * adds triangles, with positions already in screen pixels. Render stores the frame size and the
 * white texture first, because these helpers read them.
 */
#include "engine/frontend/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/game_object.h"
#include "engine/frontend/gl.h"
#include "engine/frontend/gpu_texture_cache.h"
#include "engine/math/mathf.h"
#include "engine/render/sprite_textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

constexpr float kPi = Mathf::PI;

// Maps pixels to clip space: on an 800 pixel wide screen x = 0 gives -1, 400 gives 0 and 800 gives
// 1. The z of a vertex is dropped, so only drawing order decides what is on top.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// A rect on screen: its corners, and the map from 0..1 across it to screen pixels.
struct Frame {
  Vector3 origin;  // bottom left
  Vector3 across;  // bottom left to bottom right
  Vector3 up;      // bottom left to top left
  Vector3 At(float s, float t) const { return origin + across * s + up * t; }
};

// Corners 0, 1 and 3 are bottom left, top left and bottom right. Keeping the sides as vectors lets
// a rotated or skewed rect work like an upright one.
Frame FrameOf(RectTransform& rt) {
  const std::array<Vector3, 4> c = rt.GetWorldCorners();
  return {c[0], c[3] - c[0], c[1] - c[0]};
}

bool Finite(const Frame& f) {
  for (const Vector3& v : {f.origin, f.across, f.up}) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
  }
  return true;
}

// The point where a ray from `c` at angle `a` (radians) leaves the rect [0,w] x [0,h].
Vector2 Exit(Vector2 c, float a, float w, float h) {
  const float dx = std::cos(a);
  const float dy = std::sin(a);
  float t = 1e30f;
  // The nearest side hit wins. The 1e-6 limits skip sides the ray runs along: from corner (0,0) at
  // 90 degrees the cosine comes out near -4e-8, and dividing by it would give t = 0 for the left
  // side and collapse the point onto the corner.
  if (dx > 1e-6f) t = std::min(t, (w - c.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -c.x / dx);
  if (dy > 1e-6f) t = std::min(t, (h - c.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -c.y / dy);
  if (t > 1e29f || t < 0.0f) t = 0.0f;
  return {c.x + dx * t, c.y + dy * t};
}

// A radial fill as a fan around `centre` (pixels in a w x h rect) from angle `start`
// sweeping `sweep` degrees (negative: clockwise); corners inside the sweep keep the edges
// straight.
std::vector<Vector2> RadialFan(Vector2 centre, float start, float sweep, float w, float h) {
  const float a0 = start * kPi / 180.0f;
  const float a1 = (start + sweep) * kPi / 180.0f;
  const float lo = std::min(a0, a1);
  const float hi = std::max(a0, a1);
  std::vector<float> angles{a0, a1};
  for (const Vector2 corner : {Vector2(0, 0), Vector2(w, 0), Vector2(w, h), Vector2(0, h)}) {
    const float base = std::atan2(corner.y - centre.y, corner.x - centre.x);
    // atan2 answers within half a turn of 0, while a sweep may run from 270 to 630 degrees, so
    // whole turns are tried. In a square, the bottom right corner seen from the centre is at -45
    // degrees and is found as 315.
    for (int turn = -2; turn <= 2; ++turn) {
      const float a = base + static_cast<float>(turn) * 2.0f * kPi;
      if (a > lo && a < hi) angles.push_back(a);
    }
  }
  std::sort(angles.begin(), angles.end());
  std::vector<Vector2> points;
  for (float a : angles) points.push_back(Exit(centre, a, w, h));
  return points;
}

// The framebuffer pixels whose centres fall inside a clip rect given in UI screen pixels
// (`screen` of them across the framebuffer). Both spaces have their origin at the bottom
// left, as GL's window space does, so y needs no flip.
ScissorBox ScissorFor(const Rect& clip, Vector2 screen, int width, int height) {
  if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return {};
  const float sx = static_cast<float>(width) / screen.x;
  const float sy = static_cast<float>(height) / screen.y;
  const auto edge = [](float at, int size) {
    // Pixel i has its centre at i + 0.5, so this is the first pixel whose centre is at or past the
    // edge: 10.3 gives 10, 10.7 gives 11. Using it for both ends lets neighbouring clip rects meet
    // without a gap or overlap.
    const float e = std::ceil(at - 0.5f);
    if (!(e > 0.0f)) return 0;  // NaN too
    // Compared as floats before the cast, since converting a float too large for an int is
    // undefined.
    return e < static_cast<float>(size) ? static_cast<int>(e) : size;
  };
  const int x0 = edge(clip.xMin() * sx, width);
  const int x1 = edge(clip.xMax() * sx, width);
  const int y0 = edge(clip.yMin() * sy, height);
  const int y1 = edge(clip.yMax() * sy, height);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

UiRenderer::UiRenderer(const std::string& fontPath) {
  // A shader failure turns Render off through ok_; a font failure only stops DrawText, which asks
  // the atlas itself.
  ok_ = program_.Build("ui", kVertex, kFragment);
  font_.Load(fontPath.empty() ? FontAtlas::DefaultPath() : fontPath);
}

void UiRenderer::Render(const std::vector<Canvas*>& canvases, int width, int height, GpuTextureCache& textures) {
  if (!ok_ || width < 1 || height < 1) return;
  white_ = textures.white();
  width_ = width;
  height_ = height;
  std::vector<Canvas*> roots;
  for (Canvas* c : canvases) {
    if (c != nullptr && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
  }
  // Equal sorting orders fall back to the serial, so the canvas with the higher serial is drawn
  // later, on top.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a->serial() < b->serial();
  });
  batch_.Clear();
  for (Canvas* canvas : roots) {
    canvas->Refresh();
    Visit(canvas->transform(), textures);
  }
  if (batch_.empty()) return;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  // Mirrored rects and fans can wind either way, so culling would drop some of them.
  glDisable(GL_CULL_FACE);
  // The batch expects to start with the scissor test off and switches it on for the runs that need
  // it.
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that drawing over an opaque target keeps it opaque: 0.5 over 1
  // gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.Use();
  glUniform2f(program_.Uniform("uScreen"), static_cast<float>(width), static_cast<float>(height));
  glUniform1i(program_.Uniform("uTex"), 0);
  batch_.Draw();
  // Depth testing and culling stay off, so a later pass that needs them must enable them.
  glDisable(GL_BLEND);
}

// An inactive object hides its whole branch, but a disabled or fully clipped graphic hides only
// itself. Clip is tested last because it changes the batch's scissor, and an image precedes text
// on the same object so that the text lies over it.
void UiRenderer::Visit(Transform* node, GpuTextureCache& textures) {
  GameObject* object = node->gameObject();
  if (object == nullptr || !object->activeInHierarchy()) return;
  if (auto* image = object->GetComponent<Image>(); image != nullptr && image->enabled() && Clip(*image)) {
    DrawImage(*image, textures);
  }
  if (auto* text = object->GetComponent<Text>(); text != nullptr && text->enabled() && Clip(*text)) {
    DrawText(*text);
  }
  for (Transform* child : node->children()) Visit(child, textures);
}

bool UiRenderer::Clip(Graphic& graphic) {
  const std::optional<Rect> clip = graphic.ClipRect();
  if (!clip) {
    // The scissor stays set until it is replaced, so the previous graphic's box must be removed
    // here.
    batch_.SetScissor(std::nullopt);
    return true;
  }
  // The UI lays itself out over a screen the size of the framebuffer (the shader's uScreen).
  const Vector2 screen{static_cast<float>(width_), static_cast<float>(height_)};
  const ScissorBox box = ScissorFor(*clip, screen, width_, height_);
  batch_.SetScissor(box);
  return box.width > 0 && box.height > 0;
}

void UiRenderer::DrawImage(Image& image, GpuTextureCache& textures) {
  const Color c = image.DrawnColor();
  if (!(c.a > 0.0f)) return;
  const Frame f = FrameOf(*image.rectTransform());
  if (!Finite(f)) return;
  // White times the vertex colour is that colour, so an image without a sprite or picture becomes
  // a plain rectangle.
  unsigned texture = white_;
  if (!image.sprite.empty()) {
    // UI sprites are names; the instance's sprite textures give them their picture.
    if (const Texture2DPtr picture = SpriteTextures::Get().Find(image.sprite.name)) texture = textures.Get(picture);
  }
  // The same fractions place the vertex and pick its texel, so a partial fill crops the picture
  // instead of squeezing it.
  const auto vertex = [&](float s, float t) { return VertexBatch::Vertex(f.At(s, t), {s, t}, c); };
  const float amount = Mathf::Clamp01(image.fillAmount());
  if (image.type != Image::Type::Filled || amount >= 1.0f) {
    batch_.Quad(texture, vertex(0, 0), vertex(0, 1), vertex(1, 1), vertex(1, 0));
    return;
  }
  if (!(amount > 0.0f)) return;
  const int origin = image.fillOrigin;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal: {
      // Origin 1 fills from the right: an amount of 0.3 covers 0.7 to 1. Other origins cover 0 to
      // 0.3.
      const float s0 = origin == 1 ? 1.0f - amount : 0.0f;
      const float s1 = origin == 1 ? 1.0f : amount;
      batch_.Quad(texture, vertex(s0, 0), vertex(s0, 1), vertex(s1, 1), vertex(s1, 0));
      return;
    }
    case Image::FillMethod::Vertical: {
      const float t0 = origin == 1 ? 1.0f - amount : 0.0f;
      const float t1 = origin == 1 ? 1.0f : amount;
      batch_.Quad(texture, vertex(0, t0), vertex(0, t1), vertex(1, t1), vertex(1, t0));
      return;
    }
    default:
      break;
  }
  // Radial fills, worked out in pixels so that angles are true on a non-square rect.
  const float w = f.across.magnitude();
  const float h = f.up.magnitude();
  if (!(w > 0.0f) || !(h > 0.0f)) return;
  Vector2 centre;
  float rangeStart = 0.0f;  // counter-clockwise start of the full range, degrees
  float range = 360.0f;
  // An unknown origin becomes 0, which keeps the array lookups below in range.
  const int o = origin < 0 || origin > 3 ? 0 : origin;
  if (image.fillMethod == Image::FillMethod::Radial90) {
    // Origins: bottom left, top left, top right, bottom right.
    const Vector2 corners[4] = {{0, 0}, {0, h}, {w, h}, {w, 0}};
    // Each start opens the quarter turn into the rect: from the top left corner, 270 to 360
    // degrees runs from down to right.
    const float starts[4] = {0.0f, 270.0f, 180.0f, 90.0f};
    centre = corners[o];
    rangeStart = starts[o];
    range = 90.0f;
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    // Origins: bottom, left, top, right.
    const Vector2 edges[4] = {{w * 0.5f, 0}, {0, h * 0.5f}, {w * 0.5f, h}, {w, h * 0.5f}};
    const float starts[4] = {0.0f, 270.0f, 180.0f, 90.0f};
    centre = edges[o];
    rangeStart = starts[o];
    range = 180.0f;
  } else {
    // Origins: bottom, right, top, left; the fill starts pointing there.
    const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};
    centre = {w * 0.5f, h * 0.5f};
    rangeStart = starts[o];
    range = 360.0f;
  }
  float start = rangeStart;
  float sweep = range * amount;
  // Clockwise fills begin at the far end of the range: a half filled Radial90 from the bottom left
  // starts at 90 and sweeps -45. A full circle has both ends in one direction, so its start stays.
  if (image.fillClockwise) {
    start = range < 360.0f ? rangeStart + range : rangeStart;
    sweep = -sweep;
  }
  const std::vector<Vector2> fan = RadialFan(centre, start, sweep, w, h);
  const auto at = [&](Vector2 p) { return vertex(p.x / w, p.y / h); };
  for (size_t i = 0; i + 1 < fan.size(); ++i) batch_.Triangle(texture, at(centre), at(fan[i]), at(fan[i + 1]));
}

// Works in two passes: the first places glyphs on lines with a pen in screen pixels, the second
// aligns the finished lines and adds one quad per glyph. Alignment has to wait because it needs
// the line widths and the line count.
void UiRenderer::DrawText(Text& text) {
  if (!font_.loaded() || text.text().empty()) return;
  RectTransform* rt = text.rectTransform();
  const Frame f = FrameOf(*rt);
  if (!Finite(f)) return;
  const Rect local = rt->rect();
  const float w = f.across.magnitude();
  const float h = f.up.magnitude();
  if (!(w > 0.0f) || !(h > 0.0f) || !(local.width > 0.0f)) return;
  // Screen pixels per canvas unit: glyphs are baked at the size they are shown.
  const float scale = w / local.width;
  const auto pixelsFor = [&](int size) { return Mathf::RoundToInt(static_cast<float>(size) * scale); };
  // The plain face at the text's own size sets the line spacing for the block, whatever sizes its
  // runs use.
  const FontAtlas::Face* base = font_.Get(pixelsFor(text.fontSize), false, false);
  if (base == nullptr) return;
  const float fade = std::isfinite(text.crossFadeAlpha) ? Mathf::Clamp01(text.crossFadeAlpha) : 0.0f;
  const float alpha = fade * CanvasGroup::Alpha(text.gameObject());

  struct Item {
    const FontAtlas::Face* face;
    uint32_t code;
    Color color;
    float x;
  };
  std::vector<std::vector<Item>> lines(1);
  float pen = 0.0f;
  // Index of the latest space on the current line. While it is -1 there is nowhere to break, so a
  // word wider than the rect runs past the edge.
  int lastSpace = -1;
  for (const StyledRun& run : text.Runs()) {
    const FontAtlas::Face* face = font_.Get(pixelsFor(run.size), run.bold, run.italic);
    if (face == nullptr) continue;
    Color c{run.color.r * text.tint.r, run.color.g * text.tint.g, run.color.b * text.tint.b,
            run.color.a * text.tint.a * alpha};
    for (uint32_t code : FontAtlas::Decode(run.text)) {
      if (code == '\r') continue;
      if (code == '\n') {
        lines.emplace_back();
        pen = 0.0f;
        lastSpace = -1;
        continue;
      }
      std::vector<Item>& line = lines.back();
      if (code == ' ') lastSpace = static_cast<int>(line.size());
      line.push_back({face, code, c, pen});
      pen += face->Get(code).advance;
      // Wrap at the last space once a word runs past the right edge.
      if (pen > w && code != ' ' && lastSpace >= 0) {
        // With w = 45 and advances of 10, "ab cd" overflows at d with the pen at 50. The c and d
        // at 30 and 40 move to a new line at 0 and 10, the space is dropped and the pen becomes
        // 20. The push_back below can invalidate the reference to the line, so it must stay the
        // last step.
        std::vector<Item> rest(line.begin() + lastSpace + 1, line.end());
        line.resize(static_cast<size_t>(lastSpace));
        const float shift = rest.empty() ? 0.0f : rest.front().x;
        for (Item& item : rest) item.x -= shift;
        pen -= shift;
        lines.push_back(std::move(rest));
        lastSpace = -1;
      }
    }
  }

  const float spacing = std::isfinite(text.lineSpacing) ? text.lineSpacing : 1.0f;
  const float lineHeight = base->lineHeight * spacing;
  const float block = static_cast<float>(lines.size() - 1) * lineHeight + base->ascent + base->descent;
  const int anchor = static_cast<int>(text.alignment);
  // The alignment counts row by row: 5 gives row 1, column 2, so middle right.
  const int column = anchor % 3;  // left, centre, right
  const int row = anchor / 3;     // upper, middle, lower
  float top = h;
  if (row == 1) top = (h + block) * 0.5f;
  if (row == 2) top = block;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<Item>& line = lines[i];
    float width = 0.0f;
    for (const Item& item : line) {
      // Trailing spaces do not widen the line, so they cannot shift centred or right-aligned text;
      // inner ones count through the next glyph's x.
      if (item.code != ' ') width = item.x + item.face->Get(item.code).advance;
    }
    float x0 = 0.0f;
    if (column == 1) x0 = (w - width) * 0.5f;
    if (column == 2) x0 = w - width;
    const float baseline = top - base->ascent - static_cast<float>(i) * lineHeight;
    for (const Item& item : line) {
      const FontAtlas::Glyph& g = item.face->Get(item.code);
      if (g.x1 <= g.x0 || g.y1 <= g.y0) continue;
      // Back to fractions of the rect, so that glyphs follow its rotation through Frame::At.
      const float gx0 = (x0 + item.x + g.x0) / w;
      const float gx1 = (x0 + item.x + g.x1) / w;
      const float gy0 = (baseline + g.y0) / h;
      const float gy1 = (baseline + g.y1) / h;
      const auto v = [&](float s, float t, float u, float vv) {
        return VertexBatch::Vertex(f.At(s, t), {u, vv}, item.color);
      };
      batch_.Quad(item.face->texture, v(gx0, gy0, g.u0, g.v0), v(gx0, gy1, g.u0, g.v1), v(gx1, gy1, g.u1, g.v1),
                  v(gx1, gy0, g.u1, g.v0));
    }
  }
}

}  // namespace engine
