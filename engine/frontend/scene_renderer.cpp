/*
 * Draws the scene once for each active camera, in depth order, into the bound framebuffer. Render
 * picks the light and sorts the cameras; DrawCamera clears its rectangle, sorts visible renderers
 * into batches_, transparent_ and dynamic_, and then draws those three in that order. AddMesh
 * fills the first two lists and DrawBatch issues their instanced draws, while sprites, lines,
 * trails and particles become quads in dynamic_. The lists are rebuilt for each camera, and the
 * light fields set by Render reach the shaders through SetFrameUniforms.
 */
#include "engine/frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/frontend/gl.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

// Shared by both fragment shaders. FogFactor gives the share of the object's own colour that
// remains: 1 means no fog, 0 means fog only. In linear mode with start 10 and end 50, a distance
// of 20 gives (50 - 20) / 40 = 0.75. The lower bound of 1e-4 prevents a division by zero when
// start and end are equal.
constexpr const char* kFog = R"(
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec3 uFog;  // density, start, end
float FogFactor(float d) {
  if (uFogMode == 1) return clamp((uFog.z - d) / max(uFog.z - uFog.y, 1e-4), 0.0, 1.0);
  if (uFogMode == 2) return clamp(exp(-uFog.x * d), 0.0, 1.0);
  if (uFogMode == 3) { float f = uFog.x * d; return clamp(exp(-f * f), 0.0, 1.0); }
  return 1.0;
}
)";

// The attribute locations must match those set up in GpuMeshCache::Upload: 0 to 2 per vertex, 3 to
// 8 per instance. Normals use the inverse transpose so they stay perpendicular to the surface
// under uneven scale. The uv transform scales before it offsets: u = 0.25 with scale 2 and offset
// 0.5 becomes 1.0.
constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iUv;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
  mat4 m = mat4(iM0, iM1, iM2, iM3);
  vec4 world = m * vec4(aPos, 1.0);
  vNormal = transpose(inverse(mat3(m))) * aNormal;
  vUv = aUv * iUv.xy + iUv.zw;
  vColor = iColor;
  vDist = distance(world.xyz, uEye);
  gl_Position = uViewProj * world;
}
)";

// Has no #version line of its own, because Fragment adds one in front. uLightDir points the way
// the light travels, so it is negated before the dot product; faces turned away get 0 and keep
// only the ambient part. Fog is mixed in after lighting, so distant objects reach the exact fog
// colour.
constexpr const char* kMeshFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    c.rgb *= uAmbient + uLightColor * diffuse;
  }
  c.rgb = mix(uFogColor, c.rgb, FogFactor(vDist));
  fragColor = c;
}
)";

// Positions arrive in world space, already transformed on the CPU, so there is no model matrix
// here.
constexpr const char* kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec2 vUv;
out vec4 vColor;
out float vDist;
void main() {
  vUv = aUv;
  vColor = aColor;
  vDist = distance(aPos, uEye);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

constexpr const char* kColorFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vDist;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
  vec4 c = texture(uTex, vUv) * vColor;
  c.rgb = mix(uFogColor, c.rgb, FogFactor(vDist));
  fragColor = c;
}
)";

// GLSL wants #version before anything else, so it goes ahead of the fog code, and the fog code
// ahead of the body that calls it.
std::string Fragment(const char* body) { return std::string("#version 330 core\n") + kFog + body; }

// The numbers must match the uFogMode tests in kFog; 0 turns fog off.
int FogModeIndex(const RenderSettings& s) {
  if (!s.fog) return 0;
  switch (s.fogMode) {
    case FogMode::Linear: return 1;
    case FogMode::Exponential: return 2;
    case FogMode::ExponentialSquared: return 3;
  }
  return 0;
}

// Decides whether a mesh goes to the sorted, blended list. Any visible transparency in the tint is
// enough; otherwise the shader name decides, with "Transparent" accepted anywhere but "Particles/"
// only at the start. A material without a shader counts as opaque.
bool Blended(const Material* material, const Color& tint) {
  if (tint.a < 0.999f) return true;
  if (material == nullptr || !material->shader()) return false;
  const std::string& name = material->shader()->name;
  return name.find("Transparent") != std::string::npos || name.rfind("Particles/", 0) == 0;
}

Color Multiply(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

std::shared_ptr<Texture> MainTexture(const Material* material) {
  if (material == nullptr || !material->HasProperty("_MainTex")) return nullptr;
  return material->mainTexture();
}

// A camera-facing ribbon through points (lines and trails).
template <class WidthAt, class ColorAt>
void Ribbon(VertexBatch& batch, unsigned texture, const std::vector<Vector3>& points, const Vector3& eye,
            const Vector3& fallbackSide, WidthAt widthAt, ColorAt colorAt) {
  const size_t n = points.size();
  // One point has no direction to follow; this also keeps n - 1 above zero for the divisions
  // below.
  if (n < 2) return;
  std::vector<Vector3> sides(n);
  for (size_t i = 0; i < n; ++i) {
    // Inner points use the line between their two neighbours, which smooths the bend; the first
    // and last points use their single segment.
    const Vector3 tangent = points[std::min(i + 1, n - 1)] - points[i > 0 ? i - 1 : 0];
    Vector3 side = Vector3::Cross(tangent, eye - points[i]);
    const float length = side.magnitude();
    // The cross product vanishes when neighbouring points coincide or the ribbon runs straight at
    // the eye. The fallback side then avoids dividing by zero.
    side = length > 1e-6f && std::isfinite(length) ? side / length : fallbackSide;
    // Half the width goes to each side, so a width of 2 moves the edges 1 unit from the centre
    // line.
    sides[i] = side * (widthAt(i) * 0.5f);
  }
  for (size_t i = 0; i + 1 < n; ++i) {
    // The texture stretches once over the whole ribbon by point index, not by length: with five
    // points the first segment covers u from 0 to 0.25. Neighbouring quads share the same side
    // vectors, so they join without gaps.
    const float u0 = static_cast<float>(i) / static_cast<float>(n - 1);
    const float u1 = static_cast<float>(i + 1) / static_cast<float>(n - 1);
    const Color c0 = colorAt(i);
    const Color c1 = colorAt(i + 1);
    batch.Quad(texture, VertexBatch::Vertex(points[i] - sides[i], {u0, 0}, c0),
               VertexBatch::Vertex(points[i] + sides[i], {u0, 1}, c0),
               VertexBatch::Vertex(points[i + 1] + sides[i + 1], {u1, 1}, c1),
               VertexBatch::Vertex(points[i + 1] - sides[i + 1], {u1, 0}, c1));
  }
}

}  // namespace

// The second program is built only if the first succeeds. The temporary strings from Fragment live
// until the whole expression ends, so the pointers stay valid during Build.
SceneRenderer::SceneRenderer() {
  ok_ = meshProgram_.Build("mesh", kMeshVertex, Fragment(kMeshFragment).c_str()) &&
        colorProgram_.Build("color", kColorVertex, Fragment(kColorFragment).c_str());
}

// Alpha is a signal here, not a colour: 1 tells DrawCamera to clear the colour buffer, 0 to leave
// it alone. That is why each real colour has its alpha forced to 1, even if the settings hold a
// see-through one.
Color SceneRenderer::ClearColor(const Camera& camera, const RenderSettings& settings) {
  switch (camera.clearFlags) {
    case CameraClearFlags::Skybox: {
      const Material* sky = settings.skybox.get();
      if (sky != nullptr) {
        // Only a tint the game set: the shader's unset defaults would paint the sky black.
        for (const char* property : {"_SkyTint", "_Tint"}) {
          if (const Color* tint = sky->FindColor(property)) {
            Color c = *tint;
            c.a = 1.0f;
            return c;
          }
        }
      }
      Color c = settings.skyColor;
      c.a = 1.0f;
      return c;
    }
    case CameraClearFlags::SolidColor: {
      Color c = camera.backgroundColor;
      c.a = 1.0f;
      return c;
    }
    case CameraClearFlags::Depth:
    case CameraClearFlags::Nothing:
      break;
  }
  return Color(0, 0, 0, 0);
}

// White is the neutral tint, as the result is multiplied into other colours.
Color SceneRenderer::Tint(const Material* material) {
  if (material == nullptr || !material->HasProperty("_Color")) return Color::white();
  return material->color();
}

// Goes by the shader's name: any of these fragments anywhere in it turns lighting off. Without a
// material or shader the mesh is lit.
bool SceneRenderer::IsLit(const Material* material) {
  if (material == nullptr || !material->shader()) return true;
  const std::string& name = material->shader()->name;
  for (const char* unlit : {"Unlit", "Sprites/", "UI/", "Particles/", "Skybox/"}) {
    if (name.find(unlit) != std::string::npos) return false;
  }
  return true;
}

// Deletes GL objects, so it needs the context current and must not run between AddMesh and
// DrawBatch, whose keys hold mesh pointers and texture ids.
void SceneRenderer::Collect() {
  meshes_.Collect();
  textures_.Collect();
}

// Stats are reset even when the shaders failed to build, so a renderer that cannot draw reports
// zeros.
void SceneRenderer::Render(Engine& engine, const std::vector<ParticleSystem*>& particles) {
  stats_ = Stats{};
  if (!ok_) return;
  RenderSystem& system = engine.Module<RenderSystem>();
  const RenderSettings& settings = engine.Module<RenderSettings>();

  // The brightest enabled directional light lights the scene.
  lightDirection_ = Vector3(0, -1, 0);
  // With no directional light the colour stays black, leaving lit meshes with ambient light alone.
  lightColor_ = Color(0, 0, 0, 1);
  // Starting below zero lets a light of intensity 0 be chosen; among equally bright lights the
  // first one stays.
  float best = -1.0f;
  for (Light* light : system.lights()) {
    if (!light->isActiveAndEnabled() || light->type != LightType::Directional) continue;
    if (light->intensity <= best) continue;
    best = light->intensity;
    lightDirection_ = light->transform()->forward();
    // A negative or non-finite intensity becomes 0, so it cannot subtract light or send infinities
    // to the shader.
    const float k = std::isfinite(light->intensity) ? std::max(light->intensity, 0.0f) : 0.0f;
    lightColor_ = Color(light->color.r * k, light->color.g * k, light->color.b * k, 1.0f);
  }

  std::vector<Camera*> cameras;
  for (Camera* c : system.cameras()) {
    if (c->isActiveAndEnabled()) cameras.push_back(c);
  }
  // Lower depth draws first and higher depth on top. The stable sort keeps cameras of equal depth
  // in their listed order.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

  // glClear obeys the scissor rectangle, so the test must be off for the whole target to be
  // cleared.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (Camera* camera : cameras) {
    DrawCamera(*camera, settings, particles);
    ++stats_.cameras;
  }
  // DrawCamera leaves these enabled; turning them off keeps the last camera's rectangle and depth
  // from affecting what is drawn next.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void SceneRenderer::SetFrameUniforms(GlProgram& program, const Matrix4x4& viewProj, const Vector3& eye,
                                     const RenderSettings& settings) {
  // glUniform calls act on the program in use, so this must come first. Both programs take the
  // same calls: where one lacks a uniform, the location is -1 and GL ignores the write.
  program.Use();
  glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, viewProj.m);
  glUniform3f(program.Uniform("uEye"), eye.x, eye.y, eye.z);
  // Texture unit 0, the one DrawBatch binds to.
  glUniform1i(program.Uniform("uTex"), 0);
  glUniform1i(program.Uniform("uFogMode"), FogModeIndex(settings));
  glUniform3f(program.Uniform("uFogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
  glUniform3f(program.Uniform("uFog"), settings.fogDensity, settings.fogStartDistance, settings.fogEndDistance);
  const float ambientScale = std::isfinite(settings.ambientIntensity) ? settings.ambientIntensity : 0.0f;
  glUniform3f(program.Uniform("uAmbient"), settings.ambientLight.r * ambientScale,
              settings.ambientLight.g * ambientScale, settings.ambientLight.b * ambientScale);
  glUniform3f(program.Uniform("uLightDir"), lightDirection_.x, lightDirection_.y, lightDirection_.z);
  glUniform3f(program.Uniform("uLightColor"), lightColor_.r, lightColor_.g, lightColor_.b);
}

// Queues one copy of a mesh for the current camera; nothing is drawn yet. A null or invalid mesh
// is skipped before it is counted.
void SceneRenderer::AddMesh(const std::shared_ptr<Mesh>& mesh, const Material* material, const Matrix4x4& model,
                            const Vector3& eye) {
  const GpuMesh* gpu = meshes_.Get(mesh);
  if (gpu == nullptr) return;
  const Color tint = Tint(material);
  MeshInstance instance{};
  std::copy(std::begin(model.m), std::end(model.m), instance.model);
  instance.color[0] = tint.r;
  instance.color[1] = tint.g;
  instance.color[2] = tint.b;
  instance.color[3] = tint.a;
  Vector2 scale(1, 1);
  Vector2 offset;
  if (material != nullptr && material->HasProperty("_MainTex")) {
    scale = material->mainTextureScale();
    offset = material->mainTextureOffset();
  }
  instance.uvScaleOffset[0] = scale.x;
  instance.uvScaleOffset[1] = scale.y;
  instance.uvScaleOffset[2] = offset.x;
  instance.uvScaleOffset[3] = offset.y;
  // Meshes can share a draw only if all four parts agree. A negative determinant means the
  // transform mirrors the mesh, for example a scale of (-1, 1, 1), which reverses its triangle
  // winding and so needs its own front-face setting.
  const BatchKey key{gpu, textures_.Get(MainTexture(material)), IsLit(material), model.determinant() < 0.0f};
  ++stats_.meshInstances;
  if (Blended(material, tint)) {
    // Elements 12 to 14 hold the translation, so sorting goes by the object's origin. The squared
    // distance gives the same order as the distance without a square root.
    const Vector3 at(model.m[12], model.m[13], model.m[14]);
    transparent_.push_back({key, instance, (at - eye).sqrMagnitude()});
    return;
  }
  // Opaque meshes can be grouped freely because the depth test settles what is in front. Instances
  // with an equal key join one batch, so 100 copies of a mesh with the same texture and lighting
  // cost one draw.
  for (Batch& batch : batches_) {
    if (batch.key == key) {
      batch.instances.push_back(instance);
      return;
    }
  }
  batches_.push_back({key, {instance}});
}

// Expects meshProgram_ to be in use with its frame uniforms set, as uLit is written straight to
// the current program. Each call overwrites the shared instance buffer from the start, so the
// upload must come directly before its draw.
void SceneRenderer::DrawBatch(const BatchKey& key, const MeshInstance* instances, size_t count) {
  if (count == 0) return;
  meshes_.UploadInstances(instances, count);
  glUniform1i(meshProgram_.Uniform("uLit"), key.lit ? 1 : 0);
  // Clockwise triangles are the front; mirroring turns them anticlockwise, and without the switch
  // culling would remove the wrong side.
  glFrontFace(key.mirrored ? GL_CCW : GL_CW);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, key.texture);
  glBindVertexArray(key.mesh->vertexArray);
  glDrawElementsInstanced(GL_TRIANGLES, key.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(count));
  ++stats_.meshDraws;
}

void SceneRenderer::DrawCamera(Camera& camera, const RenderSettings& settings,
                               const std::vector<ParticleSystem*>& particles) {
  const Rect px = camera.pixelRect();
  const int x = Mathf::RoundToInt(px.x);
  const int y = Mathf::RoundToInt(px.y);
  const int w = Mathf::RoundToInt(px.width);
  const int h = Mathf::RoundToInt(px.height);
  // A camera whose rectangle rounds to less than one pixel draws nothing.
  if (w < 1 || h < 1) return;
  glViewport(x, y, w, h);
  // The viewport does not limit glClear; the scissor does, so a camera covering part of the screen
  // leaves the rest intact.
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  const Color clear = ClearColor(camera, settings);
  // Depth is cleared for every mode except Nothing, so a Depth camera draws over the earlier
  // picture without being hidden by it.
  GLbitfield mask = camera.clearFlags == CameraClearFlags::Nothing ? 0u : GL_DEPTH_BUFFER_BIT;
  if (clear.a > 0.0f) {
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  // glClear skips the depth buffer while depth writes are off.
  glDepthMask(GL_TRUE);
  if (mask != 0) glClear(mask);

  // Applied right to left: world to camera, then camera to clip space.
  const Matrix4x4 viewProj = camera.projectionMatrix() * camera.worldToCameraMatrix();
  const Transform* eyeTransform = camera.transform();
  const Vector3 eye = eyeTransform->position();
  const Vector3 camRight = eyeTransform->right();
  const Vector3 camUp = eyeTransform->up();

  batches_.clear();
  transparent_.clear();
  dynamic_.Clear();
  RenderSystem& system = camera.gameObject()->engine().Module<RenderSystem>();
  for (Renderer* renderer : system.renderers()) {
    if (!renderer->isActiveAndEnabled()) continue;
    GameObject* object = renderer->gameObject();
    if (!camera.Sees(renderer->bounds(), object->layer())) {
      ++stats_.culled;
      continue;
    }
    const Material* material = renderer->sharedMaterial().get();
    const Transform* t = renderer->transform();
    if (dynamic_cast<MeshRenderer*>(renderer) != nullptr) {
      const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
      if (filter != nullptr) AddMesh(filter->sharedMesh, material, t->localToWorldMatrix(), eye);
    } else if (auto* skinned = dynamic_cast<SkinnedMeshRenderer*>(renderer)) {
      AddMesh(skinned->sharedMesh, material, t->localToWorldMatrix(), eye);
    } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(renderer)) {
      const Sprite* s = sprite->sprite.get();
      // The negated test also rejects a NaN pixelsPerUnit, which a plain "<= 0" would let through.
      if (s == nullptr || !s->texture || !(s->pixelsPerUnit > 0.0f)) continue;
      const float tw = static_cast<float>(std::max(s->texture->width(), 1));
      const float th = static_cast<float>(std::max(s->texture->height(), 1));
      const float w0 = s->rect.width / s->pixelsPerUnit;
      const float h0 = s->rect.height / s->pixelsPerUnit;
      // The pivot is a fraction of the sprite's size. A 64 x 32 pixel rect at 32 pixels per unit
      // is 2 x 1 units; with pivot (0.5, 0.5) it runs from -1 to 1 across and from -0.5 to 0.5 up.
      const float left = -s->pivot.x * w0;
      const float bottom = -s->pivot.y * h0;
      float u0 = s->rect.x / tw;
      float u1 = (s->rect.x + s->rect.width) / tw;
      float v0 = s->rect.y / th;
      float v1 = (s->rect.y + s->rect.height) / th;
      // Flipping swaps texture coordinates and leaves the corners in place, so the sprite keeps
      // its area around the pivot.
      if (sprite->flipX) std::swap(u0, u1);
      if (sprite->flipY) std::swap(v0, v1);
      const Color c = Multiply(sprite->color, Tint(material));
      const unsigned tex = textures_.Get(s->texture);
      const Matrix4x4& m = t->localToWorldMatrix();
      dynamic_.Quad(tex, VertexBatch::Vertex(m.MultiplyPoint3x4({left, bottom, 0}), {u0, v0}, c),
                    VertexBatch::Vertex(m.MultiplyPoint3x4({left, bottom + h0, 0}), {u0, v1}, c),
                    VertexBatch::Vertex(m.MultiplyPoint3x4({left + w0, bottom + h0, 0}), {u1, v1}, c),
                    VertexBatch::Vertex(m.MultiplyPoint3x4({left + w0, bottom, 0}), {u1, v0}, c));
    } else if (auto* line = dynamic_cast<LineRenderer*>(renderer)) {
      std::vector<Vector3> points = line->positions();
      if (!line->useWorldSpace) {
        for (Vector3& p : points) p = t->TransformPoint(p);
      }
      // Repeating the first point adds the closing segment; two points would only draw the same
      // segment back again.
      if (line->loop && points.size() > 2) points.push_back(points.front());
      const size_t n = points.size();
      const Color tint = Tint(material);
      // Dividing by the last index makes the final point reach the end width and colour exactly;
      // the 1 avoids dividing by zero for a single point.
      const float last = n > 1 ? static_cast<float>(n - 1) : 1.0f;
      Ribbon(
          dynamic_, textures_.Get(MainTexture(material)), points, eye, camUp,
          [&](size_t i) { return Mathf::Lerp(line->startWidth, line->endWidth, static_cast<float>(i) / last); },
          [&](size_t i) {
            return Multiply(Color::Lerp(line->startColor, line->endColor, static_cast<float>(i) / last), tint);
          });
    } else if (auto* trail = dynamic_cast<TrailRenderer*>(renderer)) {
      // The head of the trail is the object itself; older points fade toward the end.
      std::vector<Vector3> points;
      points.push_back(t->position());
      // Walks the stored points backwards so that index 0 is the head, which takes the start width
      // and colour.
      for (int i = trail->positionCount() - 1; i >= 0; --i) points.push_back(trail->GetPosition(i));
      const size_t n = points.size();
      const Color tint = Tint(material);
      const float last = n > 1 ? static_cast<float>(n - 1) : 1.0f;
      Ribbon(
          dynamic_, textures_.Get(MainTexture(material)), points, eye, camUp,
          [&](size_t i) { return Mathf::Lerp(trail->startWidth, trail->endWidth, static_cast<float>(i) / last); },
          [&](size_t i) {
            return Multiply(Color::Lerp(trail->startColor, trail->endColor, static_cast<float>(i) / last), tint);
          });
    }
  }

  for (ParticleSystem* emitter : particles) {
    if (emitter == nullptr || !emitter->isActiveAndEnabled()) continue;
    const int layer = emitter->gameObject()->layer();
    // Particles get only this layer test, with no bounds check. The range check comes first
    // because shifting by a negative count or by 32 or more is undefined; layer 5, for example,
    // tests the bit worth 32.
    if (layer < 0 || layer > 31 || (static_cast<unsigned>(camera.cullingMask) & (1u << layer)) == 0) continue;
    const Renderer* look = emitter->GetComponent<Renderer>();
    const Material* material = look != nullptr ? look->sharedMaterial().get() : nullptr;
    const std::shared_ptr<Texture> texture = MainTexture(material);
    // Without a texture the soft dot is used, since the plain white texture would show as a
    // square.
    const unsigned tex = texture ? textures_.Get(texture) : textures_.dot();
    const Color tint = Tint(material);
    const bool local = emitter->simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform* t = emitter->transform();
    for (const Particle& p : emitter->particles()) {
      const Vector3 at = local ? t->TransformPoint(p.position) : p.position;
      const float half = std::isfinite(p.startSize) ? p.startSize * 0.5f : 0.0f;
      // Drops zero and negative sizes, as well as the non-finite ones turned into 0 above.
      if (!(half > 0.0f)) continue;
      // Building the quad from the camera's own right and up vectors makes it face the view
      // whatever the emitter's rotation.
      const Vector3 r = camRight * half;
      const Vector3 u = camUp * half;
      const Color c = Multiply(p.startColor, tint);
      dynamic_.Quad(tex, VertexBatch::Vertex(at - r - u, {0, 0}, c), VertexBatch::Vertex(at - r + u, {0, 1}, c),
                    VertexBatch::Vertex(at + r + u, {1, 1}, c), VertexBatch::Vertex(at + r - u, {1, 0}, c));
    }
  }

  // Opaque meshes first, then blended meshes far to near, then the CPU-built geometry.
  glEnable(GL_DEPTH_TEST);
  // Equal depth passes, so a later draw on exactly the same surface still shows.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  SetFrameUniforms(meshProgram_, viewProj, eye, settings);
  for (const Batch& batch : batches_) DrawBatch(batch.key, batch.instances.data(), batch.instances.size());
  if (!transparent_.empty()) {
    // Blending depends on what is already there, so the farthest goes first. Each item is drawn on
    // its own, as grouping by key would break this order.
    std::sort(transparent_.begin(), transparent_.end(),
              [](const Transparent& a, const Transparent& b) { return a.distance > b.distance; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces still test against opaque depth but do not write their own, so they cannot
    // hide what is drawn after them.
    glDepthMask(GL_FALSE);
    for (const Transparent& item : transparent_) DrawBatch(item.key, &item.instance, 1);
  }
  if (!dynamic_.empty()) {
    // Flat quads can be seen from either side, and a ribbon's winding depends on the view, so
    // neither side is culled.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Switches programs, and the new one needs its own copy of the camera and fog values, because
    // uniforms belong to a program.
    SetFrameUniforms(colorProgram_, viewProj, eye, settings);
    dynamic_.Draw();
  }
  // Restored because the clear at the start of the next Render also needs depth writes on.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

}  // namespace engine
