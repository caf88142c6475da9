#pragma once
// A view into the scene: projection settings, culling (mask and per-layer distances),
// and conversions between world, viewport and screen points. Screen points are pixels
// from the bottom-left corner; viewport points run 0..1; z is the distance in front.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  /// Cameras draw in increasing depth.
  float depth = 0.0f;
  /// Layers this camera draws, one bit per layer.
  int cullingMask = -1;
  bool orthographic = false;
  float orthographicSize = 5.0f;
  /// Per-layer far distance; 0 uses farClipPlane, larger than it has no effect.
  std::array<float, 32> layerCullDistances{};
  /// Cull by distance from the camera instead of by a nearer far plane.
  bool layerCullSpherical = false;
  /// Viewport rectangle in 0..1 of the screen.
  Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 0.0f};

  /// The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  /// Enabled cameras on active objects, in creation order.
  static std::vector<Camera*> allCameras();

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  /// Width over height of the pixel rect (1 when it is empty).
  float aspect() const;

  /// World to view space with +z forward (this engine's left-handed convention).
  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 cameraToWorldMatrix() const;
  /// View space (+z forward) to clip space, z in [-1, 1].
  Matrix4x4 projectionMatrix() const;

  Vector3 WorldToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToWorldPoint(const Vector3& position) const;
  Vector3 WorldToScreenPoint(const Vector3& position) const;
  Vector3 ScreenToWorldPoint(const Vector3& position) const;
  Vector3 ScreenToViewportPoint(const Vector3& position) const;
  Vector3 ViewportToScreenPoint(const Vector3& position) const;
  /// From the near plane through the point.
  Ray ViewportPointToRay(const Vector3& position) const;
  Ray ScreenPointToRay(const Vector3& position) const;

  /// The frustum's planes turned into the world, worked out once for many bounds.
  struct ViewVolume {
    Vector3 eye;
    std::array<Vector3, 6> normals{};  ///< near, far, then the four sides; inward
    std::array<float, 6> offsets{};    ///< plane offset in view space (the far one at the far clip plane)
    std::array<float, 6> eyeDots{};    ///< each normal's dot with the eye
    std::array<Vector3, 6> reaches{};  ///< each normal's absolute parts, for a box's reach
    std::array<float, 6> distances{};  ///< offset less eye dot (the far one unused: read at each test)
  };

  /// True when world bounds on `layer` pass the mask, the frustum and the layer's distance.
  bool Sees(const Bounds& bounds, int layer) const;
  /// The view volume as the camera stands now.
  ViewVolume WorldVolume() const;
  /// `Sees` against a volume from `WorldVolume`, taken since the camera last moved.
  bool Sees(const ViewVolume& volume, const Bounds& bounds, int layer) const;

  void Awake() override;

 private:
  float HalfHeightAt(float distance) const;
};

}  // namespace engine
