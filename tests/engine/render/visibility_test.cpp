// Visibility calls from the camera frustums, culling masks and per-layer distances.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/layer_cull_distances.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "visibility_watcher.h"

namespace engine::testing {
namespace {

using Watcher = VisibilityWatcher;

// The parts the tests handle: a camera whose settings they change, the box's renderer whose
// isVisible() they read, and the watcher on that box which counts the calls.
struct Scene {
  Camera* camera;
  Renderer* renderer;
  Watcher* watcher;
};

// A camera at the origin looking down +z and a 1 m cube 10 m ahead.
Scene MakeScene() {
  // Fixes the aspect ratio at 16:9, from which BoundsStraddlingTheEdgeStillCount works out where
  // the right edge lies.
  Screen::SetNativeResolution(1280, 720);
  GameObject* cam = GameObject::Create("Cam");
  Camera* camera = cam->AddComponent<Camera>();
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetPosition({0, 0, 10});
  box->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  Renderer* renderer = box->AddComponent<MeshRenderer>();
  Watcher* watcher = box->AddComponent<Watcher>();
  return {camera, renderer, watcher};
}

TEST(Visibility, LeavingTheFrustumCallsBecameInvisibleOnce) {
  Harness h;
  Scene s = MakeScene();
  h.Step(1);
  EXPECT_TRUE(s.renderer->isVisible());
  EXPECT_EQ(s.watcher->visible, 1);
  s.renderer->transform()->SetPosition({0, 0, -10});  // behind the camera
  // Five steps out of view must still give one call, since the calls mark a change of state and
  // not each frame spent in it.
  h.Step(5);
  EXPECT_FALSE(s.renderer->isVisible());
  EXPECT_EQ(s.watcher->invisible, 1);
  s.renderer->transform()->SetPosition({0, 0, 10});
  h.Step(5);
  EXPECT_EQ(s.watcher->visible, 2);
  // Coming back raises only the other count, so the earlier call must not be repeated.
  EXPECT_EQ(s.watcher->invisible, 1);
}

TEST(Visibility, BoundsStraddlingTheEdgeStillCount) {
  Harness h;
  Scene s = MakeScene();
  // Centre just outside the right edge, the near half of the box still inside.
  const float edge = 10.0f * 0.57735026919f * 16.0f / 9.0f;
  // The edge is at about x = 10.26 for a depth of 10 m. With its centre at 10.56 the 1 m box
  // begins at 10.06, so part of it is still inside.
  s.renderer->transform()->SetPosition({edge + 0.3f, 0, 10});
  h.Step(1);
  EXPECT_TRUE(s.renderer->isVisible());
  // Now the box begins at 11.26. Even at its far face, 10.5 m deep, the edge is only at about
  // 10.78, so no part is left in view.
  s.renderer->transform()->SetPosition({edge + 1.5f, 0, 10});
  h.Step(1);
  EXPECT_FALSE(s.renderer->isVisible());
}

// `hide` is a plain function pointer, so the lambdas can't capture anything and reach what they
// change through the Scene.
struct HiddenCase {
  const char* name;
  void (*hide)(Scene&);
};
void PrintTo(const HiddenCase& c, std::ostream* os) { *os << c.name; }

class VisibilityHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(VisibilityHidden, RendererSeenThenHiddenIsInvisible) {
  Harness h;
  Scene s = MakeScene();
  h.Step(1);
  // Without this check a box that was never seen would also end up invisible, and the hiding would
  // prove nothing.
  ASSERT_TRUE(s.renderer->isVisible());
  GetParam().hide(s);
  // The second step would show up a call that is repeated while the box stays hidden.
  h.Step(2);
  EXPECT_FALSE(s.renderer->isVisible());
  EXPECT_EQ(s.watcher->invisible, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VisibilityHidden,
    ::testing::Values(HiddenCase{"RendererDisabled", [](Scene& s) { s.renderer->SetEnabled(false); }},
                      HiddenCase{"CameraDisabled", [](Scene& s) { s.camera->SetEnabled(false); }},
                      HiddenCase{"LayerMasked",
                                 [](Scene& s) {
                                   // The box starts on layer 0; on layer 14 it is apart from the
                                   // default, so the mask below can drop its layer alone.
                                   s.renderer->gameObject()->SetLayer(14);
                                   s.camera->cullingMask = ~(1 << 14);
                                 }},
                      HiddenCase{"LayerCullDistance",
                                 [](Scene& s) {
                                   s.renderer->gameObject()->SetLayer(14);
                                   // The nearest face of the box is 9.5 m away, well past the 5 m
                                   // given to its layer.
                                   s.camera->layerCullDistances[14] = 5.0f;
                                 }},
                      HiddenCase{"SphericalCullDistance",
                                 [](Scene& s) {
                                   s.camera->layerCullSpherical = true;
                                   // This entry is for layer 0, where the box still is. The sphere
                                   // of 9 m ends half a metre before the nearest face.
                                   s.camera->layerCullDistances[0] = 9.0f;
                                 }},
                      HiddenCase{"PastFarPlane", [](Scene& s) { s.camera->farClipPlane = 8.0f; }}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Visibility, LayerDistanceBeyondTheFarPlaneChangesNothing) {
  Harness h;
  Scene s = MakeScene();
  s.camera->layerCullDistances[0] = 50.0f;
  s.renderer->transform()->SetPosition({0, 0, 40});
  h.Step(1);
  EXPECT_TRUE(s.renderer->isVisible());
}

TEST(Visibility, SkinnedMeshFollowsItsRootBone) {
  Harness h;
  Screen::SetNativeResolution(1280, 720);
  GameObject::Create("Cam")->AddComponent<Camera>();
  GameObject* man = GameObject::Create("Man");
  GameObject* hips = GameObject::Create("Hips", man->transform());
  auto* skin = man->AddComponent<SkinnedMeshRenderer>();
  auto* watcher = man->AddComponent<Watcher>();
  skin->localBounds = Bounds({0, 0, 0}, {1, 2, 1});
  // From here the bounds follow Hips. Man itself is never moved, so both calls below can come only
  // from the bone's position.
  skin->rootBone = hips->transform();
  hips->transform()->SetPosition({0, 0, 20});
  h.Step(1);
  EXPECT_EQ(watcher->visible, 1);
  hips->transform()->SetPosition({0, 0, -20});
  h.Step(1);
  EXPECT_EQ(watcher->invisible, 1);
}

TEST(LayerCullDistanceComponent, HandsScaledDistancesToItsCamera) {
  Harness h;
  GameObject* cam = GameObject::Create("Cam");
  Camera* camera = cam->AddComponent<Camera>();
  auto* cull = cam->AddComponent<LayerCullDistances>();
  cull->defaultCullDistance = 300.0f;
  cull->SetDistance(14, 40.0f);
  // Set after the distance for layer 14, yet expected to apply to it: 40 * 2 = 80. Layer 3 has no
  // distance of its own and gets the default, 300 * 2 = 600.
  cull->distanceMultiplier = 2.0f;
  // Layers run from 0 to 31, so 32 is the first index refused, with a logged message.
  cull->SetDistance(32, 1.0f);
  EXPECT_TRUE(h.Logged("LayerCullDistances: layer 32 is out of range"));
  h.Step(1);
  EXPECT_FLOAT_EQ(camera->layerCullDistances[14], 80.0f);
  EXPECT_FLOAT_EQ(camera->layerCullDistances[3], 600.0f);
  // Changes reach the camera within the next 0.1 s, also at time scale 0.
  Time::SetTimeScale(0.0f);
  cull->SetDistance(15, 10.0f);
  // Slightly longer than the 0.1 s interval. Scaled time stands still here, so the refresh must
  // not depend on it.
  h.StepSeconds(0.12);
  EXPECT_FLOAT_EQ(camera->layerCullDistances[15], 20.0f);
}

}  // namespace
}  // namespace engine::testing
