// While the cameras stand still the visibility pass tests only what changed: any change to
// what a camera's test reads must still reach every renderer, the ones that did not move too.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/testing/harness.h"
#include "visibility_watcher.h"

namespace engine::testing {
namespace {

// The camera at the origin looks down +z at a 1 m box 10 m ahead; the box stands still.
struct Rig {
  Camera* camera = nullptr;
  GameObject* box = nullptr;
  MeshRenderer* renderer = nullptr;
  VisibilityWatcher* watcher = nullptr;
};

GameObject* BoxAt(const char* name, const Vector3& at) {
  GameObject* box = GameObject::Create(name);
  box->transform()->SetPosition(at);
  box->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  box->AddComponent<MeshRenderer>();
  return box;
}

Rig MakeRig(const Vector3& at) {
  Screen::SetNativeResolution(1280, 720);
  Rig r;
  r.camera = GameObject::Create("Cam")->AddComponent<Camera>();
  r.box = BoxAt("Box", at);
  r.renderer = r.box->GetComponent<MeshRenderer>();
  r.watcher = r.box->AddComponent<VisibilityWatcher>();
  return r;
}

struct Case {
  const char* name;
  Vector3 at;
  void (*change)(Rig&);
  bool visibleAfter;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ViewChange : public ::testing::TestWithParam<Case> {};

TEST_P(ViewChange, StillBoxFollowsTheCamera) {
  Harness h;
  Rig r = MakeRig(GetParam().at);
  h.Step(2);  // a pass with the same views as the last
  ASSERT_NE(r.renderer->isVisible(), GetParam().visibleAfter) << "the set-up must start on the other side";
  GetParam().change(r);
  h.Step(1);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
  EXPECT_EQ(r.watcher->visible + r.watcher->invisible, GetParam().visibleAfter ? 1 : 2);
  h.Step(2);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
}

constexpr Vector3 kAhead{0, 0, 10};
constexpr Vector3 kBehind{0, 0, -10};

INSTANTIATE_TEST_SUITE_P(
    Ways, ViewChange,
    ::testing::Values(
        Case{"CameraTurnsAway", kAhead, [](Rig& r) { r.camera->transform()->Rotate({0, 180, 0}); }, false},
        Case{"CameraTurnsToIt", kBehind, [](Rig& r) { r.camera->transform()->Rotate({0, 180, 0}); }, true},
        Case{"CameraStepsPastIt", kAhead, [](Rig& r) { r.camera->transform()->SetPosition({0, 0, 20}); }, false},
        Case{"MaskLeavesItsLayer", kAhead, [](Rig& r) { r.camera->cullingMask = ~1; }, false},
        Case{"FarPlaneComesCloser", kAhead, [](Rig& r) { r.camera->farClipPlane = 5.0f; }, false},
        Case{"LayerDistanceComesCloser", kAhead, [](Rig& r) { r.camera->layerCullDistances[0] = 5.0f; }, false},
        Case{"LayerDistanceTurnsSpherical", Vector3(4, 0, 7),
             [](Rig& r) {
               r.camera->layerCullDistances[0] = 7.0f;  // a plane 7 m ahead keeps it, a sphere does not
               r.camera->layerCullSpherical = true;
             },
             false},
        Case{"FieldOfViewNarrows", Vector3(6, 0, 10), [](Rig& r) { r.camera->fieldOfView = 20.0f; }, false},
        Case{"ScreenTurnsUpright", Vector3(6, 0, 10), [](Rig&) { Screen::SetNativeResolution(720, 1280); }, false},
        Case{"CameraDisabled", kAhead, [](Rig& r) { r.camera->SetEnabled(false); }, false},
        Case{"SecondCameraLooksBack", kBehind,
             [](Rig&) { GameObject::Create("Back")->AddComponent<Camera>()->transform()->Rotate({0, 180, 0}); },
             true}),
    [](const auto& param) { return std::string(param.param.name); });

// The spherical case turns only the sphere on: the same distance as a plane still sees the box.
TEST(ViewChangeSetUp, SphericalCaseNeedsTheSphere) {
  Harness h;
  Rig r = MakeRig({4, 0, 7});
  r.camera->layerCullDistances[0] = 7.0f;
  h.Step(1);
  EXPECT_TRUE(r.renderer->isVisible());
}

// On first sight it sets the camera's mask, which the renderers after it read at once.
class MaskSetter : public Component {
 public:
  Camera* camera = nullptr;
  int mask = 0;
  void OnBecameVisible() override {
    if (camera != nullptr) camera->cullingMask = mask;
  }
};

// A callback changes the camera in the middle of a pass and the game puts it back before
// the next: the renderers tested with the passing value are tested again.
TEST(ViewChangeDuringThePass, RenderersTestedWithAPassingMaskAreTestedAgain) {
  Harness h;
  Rig r = MakeRig(kAhead);
  auto* setter = r.box->AddComponent<MaskSetter>();
  setter->camera = r.camera;
  GameObject* later = BoxAt("Later", kAhead);
  auto* laterRenderer = later->GetComponent<MeshRenderer>();
  h.Step(1);
  ASSERT_TRUE(r.renderer->isVisible());
  EXPECT_FALSE(laterRenderer->isVisible());  // tested with the mask the callback set
  r.camera->cullingMask = -1;
  setter->camera = nullptr;
  h.Step(1);
  EXPECT_TRUE(laterRenderer->isVisible());
  EXPECT_TRUE(r.renderer->isVisible());
}

// On first sight it destroys the camera: from the next pass on only the other one sees.
class CameraBreaker : public Component {
 public:
  Camera* camera = nullptr;
  void OnBecameVisible() override {
    if (camera != nullptr) DestroyImmediate(camera->gameObject());
    camera = nullptr;
  }
};

TEST(ViewChangeDuringThePass, CameraDestroyedByACallback) {
  Harness h;
  Rig r = MakeRig(kAhead);
  auto* breaker = r.box->AddComponent<CameraBreaker>();
  Camera* back = GameObject::Create("Back")->AddComponent<Camera>();
  back->transform()->Rotate({0, 180, 0});
  breaker->camera = r.camera;
  GameObject* later = BoxAt("Later", kAhead);
  GameObject* behind = BoxAt("Behind", kBehind);
  h.Step(1);
  EXPECT_TRUE(r.renderer->isVisible());
  EXPECT_TRUE(behind->GetComponent<MeshRenderer>()->isVisible());
  h.Step(1);
  EXPECT_FALSE(r.renderer->isVisible());
  EXPECT_FALSE(later->GetComponent<MeshRenderer>()->isVisible());
  EXPECT_TRUE(behind->GetComponent<MeshRenderer>()->isVisible());
}

}  // namespace
}  // namespace engine::testing
