// Cameras: screen and viewport conversions, rays, and the main camera.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Tangent of half the 60 degree vertical field of view: at depth 10 the view reaches 5.77 units
// above its centre.
constexpr float kTan30 = 0.57735026919f;

void ExpectNear(const Vector3& a, const Vector3& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The object is left untagged, so Camera::main() passes it over until a test sets the tag.
Camera* MakeCamera(const Vector3& position, const Vector3& euler) {
  GameObject* o = GameObject::Create("Cam");
  o->transform()->SetPosition(position);
  o->transform()->SetEulerAngles(euler);
  return o->AddComponent<Camera>();
}

struct PixelCase {
  const char* name;
  Vector3 view;   // point in the camera's frame (x right, y up, z ahead)
  Vector3 pixel;  // expected screen point on a 1920 x 1080 screen, fov 60
};
void PrintTo(const PixelCase& c, std::ostream* os) { *os << c.name; }

class CameraProjection : public ::testing::TestWithParam<PixelCase> {};

TEST_P(CameraProjection, WorldPointLandsOnItsPixelAndBack) {
  Harness h;
  Screen::SetNativeResolution(1920, 1080);
  // A position off the origin and a turn about two axes make a conversion that ignores either one
  // miss its pixel.
  Camera* cam = MakeCamera({3, 2, -10}, {10, 30, 0});
  const Transform* t = cam->transform();
  const Vector3 world = t->position() + t->rotation() * GetParam().view;
  const Vector3 screen = cam->WorldToScreenPoint(world);
  ExpectNear(screen, GetParam().pixel, 0.05f);
  // The screen point's z holds the depth, without which the way back could not tell points on the
  // same ray apart.
  ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f);
  // The ray through that pixel passes through the point.
  const Ray ray = cam->ScreenPointToRay(screen);
  const Vector3 toPoint = world - ray.origin;
  EXPECT_NEAR(Vector3::Angle(ray.direction, toPoint), 0.0f, 0.05f);
}

// Half the view's width at depth 10: 5.77 times 16/9, about 10.26.
const float kHalfW = 10.0f * kTan30 * 16.0f / 9.0f;
// HalfwayUpFar sits at half the upper extent, so its y is 540 + 270 = 810, and its depth of 100
// shows that the extent grows with distance.
INSTANTIATE_TEST_SUITE_P(
    Points, CameraProjection,
    ::testing::Values(PixelCase{"Centre", {0, 0, 10}, {960, 540, 10}},
                      PixelCase{"TopRight", {kHalfW, 10 * kTan30, 10}, {1920, 1080, 10}},
                      PixelCase{"BottomLeft", {-kHalfW, -10 * kTan30, 10}, {0, 0, 10}},
                      PixelCase{"HalfwayUpFar", {0, 0.5f * 100 * kTan30, 100}, {960, 810, 100}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(CameraViewport, ViewportRectAndScreenSizeShapeThePixels) {
  Harness h;
  Screen::SetNativeResolution(800, 600);
  Camera* cam = MakeCamera({}, {});
  cam->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);  // right half
  EXPECT_EQ(cam->pixelWidth(), 400);
  EXPECT_FLOAT_EQ(cam->aspect(), 400.0f / 600.0f);
  // The rect starts at pixel 400 and is 400 wide, so its centre is at x = 600. Viewport
  // coordinates are relative to the rect and stay at 0.5.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {600, 300, 5}, 1e-3f);
  ExpectNear(cam->WorldToViewportPoint({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-5f);
  Screen::SetResolution(400, 300, true);
  // On a 400 x 300 screen the right half starts at 200 and is 200 wide, which puts its centre at x
  // = 300.
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {300, 150, 5}, 1e-3f);
  Screen::SetResolution(0, 300, true);
  EXPECT_TRUE(h.Logged("Screen.SetResolution: 0 x 300 refused"));
  EXPECT_EQ(Screen::width(), 400);
}

TEST(CameraViewport, OrthographicKeepsSizeAtAnyDistance) {
  Harness h;
  Screen::SetNativeResolution(1000, 1000);
  Camera* cam = MakeCamera({}, {});
  cam->orthographic = true;
  // The size is half the view's height. With a square screen the view spans -5 to 5 both ways, so
  // (5, 5) is its corner at either depth.
  cam->orthographicSize = 5.0f;
  ExpectNear(cam->WorldToViewportPoint({5, 5, 1}), {1, 1, 1}, 1e-5f);
  ExpectNear(cam->WorldToViewportPoint({5, 5, 50}), {1, 1, 50}, 1e-5f);
  const Ray ray = cam->ViewportPointToRay({1, 1, 0});
  // A perspective camera's corner ray would lean outwards; here it stays parallel to the view
  // direction.
  ExpectNear(ray.direction, {0, 0, 1}, 1e-5f);
}

TEST(CameraMain, IsTheFirstEnabledCameraTaggedMain) {
  Harness h;
  // Created first but untagged, so it shows that the tag decides and not creation order alone.
  Camera* other = MakeCamera({}, {});
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera({}, {});
  first->gameObject()->tag = "MainCamera";
  Camera* second = MakeCamera({}, {});
  second->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  // The disabled camera drops out of the list, and the others keep their creation order.
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{other, second}));
}

}  // namespace
}  // namespace engine::testing
