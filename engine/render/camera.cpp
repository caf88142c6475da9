/*
 * Converts points between world, viewport and screen space, builds view rays and matrices, and
 * decides whether bounds are in view. Viewport coordinates run from 0 to 1 across pixelRect, and z
 * carries the depth along the view direction in world units. The screen conversions are chained
 * from the viewport ones, so both directions rest on HalfHeightAt and aspect. For culling,
 * WorldVolume works the six planes out once, and Sees can then test many bounds against that
 * result.
 */
#include "engine/render/camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"

namespace engine {

namespace {

constexpr float kDegToRad = Mathf::Deg2Rad;
constexpr float kMinDepth = 1e-6f;

// Keeps the sign so points behind the camera mirror as on the platform, never divide by 0.
float SafeDepth(float z) {
  if (std::fabs(z) >= kMinDepth) return z;
  return z < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

void Camera::Awake() { RenderSystem::Current().Register(*this); }

Camera* Camera::main() { return RenderSystem::Current().mainCamera(); }

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : RenderSystem::Current().cameras()) {
    if (c->isActiveAndEnabled()) out.push_back(c);
  }
  return out;
}

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width());
  const float h = static_cast<float>(Screen::height());
  // The edges are clamped, not the size, so a rect hanging off the screen is cut rather than
  // shifted: x from -0.25 to 0.75 on a screen 800 wide gives x 0 and width 600.
  const float x0 = Mathf::Clamp01(rect.xMin()) * w;
  const float y0 = Mathf::Clamp01(rect.yMin()) * h;
  const float x1 = Mathf::Clamp01(rect.xMax()) * w;
  const float y1 = Mathf::Clamp01(rect.yMax()) * h;
  return {x0, y0, x1 - x0, y1 - y0};
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

float Camera::aspect() const {
  const Rect r = pixelRect();
  // An empty rect falls back to 1, so callers can multiply and divide by the aspect freely.
  return r.width > 0.0f && r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform* t = transform();
  // Moves the eye to the origin first, then undoes the rotation. The transform's scale is left
  // out, as it is in cameraToWorldMatrix, so the two stay inverses.
  return Matrix4x4::Rotate(Quaternion::Inverse(t->rotation())) * Matrix4x4::Translate(-t->position());
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
  const Transform* t = transform();
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspect();
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

float Camera::HalfHeightAt(float distance) const {
  if (orthographic) return orthographicSize;
  // The clamp keeps the half angle below 90 degrees, where the tangent has no finite value. A
  // field of view of 90 gives a half height equal to the distance.
  return distance * std::tan(Mathf::Clamp(fieldOfView, 0.01f, 179.0f) * 0.5f * kDegToRad);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
  const Transform* t = transform();
  const Vector3 v = Quaternion::Inverse(t->rotation()) * (position - t->position());
  // sy is half the view's height at the point's depth. With a field of view of 90 and aspect 1,
  // the view-space point (1, 0, 2) has sy 2 and lands at x = 1 / 2 * 0.5 + 0.5 = 0.75.
  float sy = orthographic ? orthographicSize : HalfHeightAt(1.0f) * SafeDepth(v.z);
  // Catches an orthographic size of zero, which SafeDepth does not cover.
  if (std::fabs(sy) < kMinDepth) sy = kMinDepth;
  const float sx = sy * aspect();
  return {v.x / sx * 0.5f + 0.5f, v.y / sy * 0.5f + 0.5f, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
  const float halfH = HalfHeightAt(position.z);
  const float halfW = halfH * aspect();
  // Undoes WorldToViewportPoint: 0.75 maps to 0.5 of the half width, so at depth 2 in that same
  // view x is 1 again. In perspective, depth 0 collapses every point onto the eye.
  const Vector3 v((position.x * 2.0f - 1.0f) * halfW, (position.y * 2.0f - 1.0f) * halfH, position.z);
  const Transform* t = transform();
  return t->position() + t->rotation() * v;
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
  const Rect r = pixelRect();
  const float w = r.width > 0.0f ? r.width : 1.0f;
  const float h = r.height > 0.0f ? r.height : 1.0f;
  return {(position.x - r.x) / w, (position.y - r.y) / h, position.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
  return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
  // Rays start on the near plane. Orthographic rays differ only in origin and share the forward
  // direction, while perspective ones fan out from the eye.
  const Vector3 nearPoint = ViewportToWorldPoint({position.x, position.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  return Ray(nearPoint, nearPoint - transform()->position());
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
  return ViewportPointToRay(ScreenToViewportPoint(position));
}

bool Camera::Sees(const Bounds& bounds, int layer) const { return Sees(WorldVolume(), bounds, layer); }

// A point p is inside a plane when Dot(normal, p) + distance is at least 0. The result is a
// snapshot: once the camera moves or its lens changes, it must be taken again.
Camera::ViewVolume Camera::WorldVolume() const {
  const Transform* t = transform();
  ViewVolume volume;
  volume.eye = t->position();
  const Quaternion rot = t->rotation();
  // Planes in view space, normals inward, then turned into the world.
  const float sy = orthographic ? 0.0f : HalfHeightAt(1.0f);
  const float sx = sy * aspect();
  std::array<Vector3, 6> normals{};
  normals[0] = {0, 0, 1};
  normals[1] = {0, 0, -1};
  // In view space the near plane keeps z - near >= 0 and the far plane keeps far - z >= 0.
  volume.offsets[0] = -nearClipPlane;
  volume.offsets[1] = farClipPlane;
  if (orthographic) {
    const float h = orthographicSize;
    const float w = h * aspect();
    normals[2] = {1, 0, 0};
    normals[3] = {-1, 0, 0};
    normals[4] = {0, 1, 0};
    normals[5] = {0, -1, 0};
    volume.offsets[2] = w;
    volume.offsets[3] = w;
    volume.offsets[4] = h;
    volume.offsets[5] = h;
  } else {
    // The side planes pass through the eye and tilt with the view's slope: on the right edge x =
    // sx * z, so (-1, 0, sx) dotted with (sx * z, 0, z) is 0.
    normals[2] = Vector3(1, 0, sx).normalized();
    normals[3] = Vector3(-1, 0, sx).normalized();
    normals[4] = Vector3(0, 1, sy).normalized();
    normals[5] = Vector3(0, -1, sy).normalized();
  }
  for (size_t i = 0; i < normals.size(); ++i) {
    volume.normals[i] = rot * normals[i];
    volume.eyeDots[i] = Vector3::Dot(volume.normals[i], volume.eye);
    const Vector3& n = volume.normals[i];
    volume.reaches[i] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    // Folds the eye position into the constant, so tests can use world positions directly instead
    // of subtracting the eye each time.
    volume.distances[i] = volume.offsets[i] - volume.eyeDots[i];
  }
  return volume;
}

bool Camera::Sees(const ViewVolume& volume, const Bounds& bounds, int layer) const {
  // Must come before the shift and the array index below, both of which need a layer from 0 to 31.
  if (layer < 0 || layer > 31) return false;
  if ((static_cast<unsigned>(cullingMask) & (1u << static_cast<unsigned>(layer))) == 0) return false;
  float farPlane = farClipPlane;
  const float layerDistance = layerCullDistances[static_cast<size_t>(layer)];
  // A layer distance can only shorten the view; zero, a negative or anything beyond the far plane
  // leaves farClipPlane in force.
  if (layerDistance > 0.0f && layerDistance < farPlane) {
    if (layerCullSpherical) {
      if (bounds.SqrDistance(volume.eye) > layerDistance * layerDistance) return false;
    } else {
      farPlane = layerDistance;
    }
  }
  // The far plane is read now (it moves with the layer's distance); the others are as the
  // volume was taken.
  const auto outside = [&volume, &bounds](size_t i, float d) {
    const Vector3& a = volume.reaches[i];
    // The reach is how far the box extends along the normal, so the sum tests its most inward
    // corner. For normal (1, 0, 0), d 2 and extent 2, a center at x = -3 gives 1 and stays, while
    // -5 gives -1 and is outside.
    const float reach = a.x * bounds.extents.x + a.y * bounds.extents.y + a.z * bounds.extents.z;
    return Vector3::Dot(volume.normals[i], bounds.center) + d + reach < 0.0f;
  };
  if (outside(0, volume.distances[0])) return false;
  if (outside(1, farPlane - volume.eyeDots[1])) return false;
  for (size_t i = 2; i < volume.normals.size(); ++i) {
    if (outside(i, volume.distances[i])) return false;
  }
  // The test errs towards visible: a box near a corner of the volume may lie outside it without
  // being wholly behind any single plane.
  return true;
}

}  // namespace engine
