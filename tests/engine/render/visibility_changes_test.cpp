// The visibility pass keeps each renderer's bounds between frames: every way those bounds
// or a renderer's activity can change must reach what it keeps.

#include <gtest/gtest.h>

#include <algorithm>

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

using Watcher = VisibilityWatcher;

// A 1 m cube whose mesh is scaled by `scale`.
MeshPtr ScaledCube(float scale) {
  MeshPtr mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
  for (Vector3& v : mesh->vertices) v = v * scale;
  mesh->RecalculateBounds();
  return mesh;
}

void Rescale(Mesh& mesh, float by) {
  for (Vector3& v : mesh.vertices) v = v * by;
  mesh.RecalculateBounds();
}

// The camera at the origin looks down +z. The box sits 10 m ahead under a holder at the
// origin; 30 m to the side only a mesh 50 m wide reaches into view.
constexpr Vector3 kAhead{0, 0, 10};
constexpr Vector3 kAside{30, 0, 10};

struct Rig {
  Camera* camera = nullptr;
  GameObject* holder = nullptr;
  GameObject* box = nullptr;
  MeshFilter* filter = nullptr;
  MeshRenderer* renderer = nullptr;
  Watcher* watcher = nullptr;
};

Rig MakeRig(bool withFilter = true) {
  Screen::SetNativeResolution(1280, 720);
  Rig r;
  r.camera = GameObject::Create("Cam")->AddComponent<Camera>();
  r.holder = GameObject::Create("Holder");
  r.box = GameObject::Create("Box", r.holder->transform());
  r.box->transform()->SetLocalPosition(kAhead);
  if (withFilter) r.filter = r.box->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  r.renderer = r.box->AddComponent<MeshRenderer>();
  r.watcher = r.box->AddComponent<Watcher>();
  return r;
}

struct ChangeCase {
  const char* name;
  void (*setup)(Rig&);  // before the first frame
  void (*change)(Rig&);
  bool visibleAfter;
  bool heard;  // the object hears the change
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class VisibilityChange : public ::testing::TestWithParam<ChangeCase> {};

// One frame sees the set-up, the change comes, and the next frame must see it.
TEST_P(VisibilityChange, NextFrameSeesTheChange) {
  Harness h;
  Rig r = MakeRig();
  if (GetParam().setup != nullptr) GetParam().setup(r);
  h.Step(1);
  const bool before = r.renderer->isVisible();
  ASSERT_NE(before, GetParam().visibleAfter) << "the set-up must start on the other side";
  const int heardBefore = r.watcher->visible + r.watcher->invisible;
  GetParam().change(r);
  h.Step(1);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
  EXPECT_EQ(r.watcher->visible + r.watcher->invisible - heardBefore, GetParam().heard ? 1 : 0);
  // Nothing changes afterwards: the pass does not flip back on stale bounds.
  h.Step(2);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
}

void Aside(Rig& r) { r.box->transform()->SetLocalPosition(kAside); }
void AsideLarge(Rig& r) {
  Aside(r);
  r.filter->sharedMesh = ScaledCube(50.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, VisibilityChange,
    ::testing::Values(
        ChangeCase{"ParentMovesItOut", nullptr,
                   [](Rig& r) { r.holder->transform()->SetPosition({0, 0, -30}); }, false, true},
        ChangeCase{"ParentMovesItIn", [](Rig& r) { r.holder->transform()->SetPosition({0, 0, -30}); },
                   [](Rig& r) { r.holder->transform()->SetPosition({0, 0, 0}); }, true, true},
        ChangeCase{"ParentTurnsItBehind", nullptr,
                   [](Rig& r) { r.holder->transform()->Rotate({0, 180, 0}); }, false, true},
        ChangeCase{"ReparentedAway", nullptr,
                   [](Rig& r) {
                     GameObject* away = GameObject::Create("Away");
                     away->transform()->SetPosition({0, 0, -30});
                     r.box->transform()->SetParent(away->transform(), false);
                   },
                   false, true},
        ChangeCase{"LayerLeavesTheMask", [](Rig& r) { r.camera->cullingMask = ~(1 << 14); },
                   [](Rig& r) { r.box->SetLayer(14); }, false, true},
        ChangeCase{"LayerBackInTheMask",
                   [](Rig& r) {
                     r.camera->cullingMask = ~(1 << 14);
                     r.box->SetLayer(14);
                   },
                   [](Rig& r) { r.box->SetLayer(0); }, true, true},
        ChangeCase{"MeshSwappedForALargerOne", Aside, [](Rig& r) { r.filter->sharedMesh = ScaledCube(50.0f); },
                   true, true},
        ChangeCase{"MeshSwappedForASmallerOne", AsideLarge,
                   [](Rig& r) { r.filter->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube); }, false, true},
        ChangeCase{"DrawnMeshReshaped", Aside, [](Rig& r) { Rescale(*r.filter->sharedMesh, 50.0f); }, true, true},
        ChangeCase{"OwnCopyReshaped", Aside, [](Rig& r) { Rescale(*r.filter->mesh(), 50.0f); }, true, true},
        ChangeCase{"DrawnMeshAssignedOver", Aside, [](Rig& r) { *r.filter->sharedMesh = *ScaledCube(50.0f); },
                   true, true},
        ChangeCase{"FilterDestroyed", AsideLarge, [](Rig& r) { DestroyImmediate(r.filter); }, false, true},
        ChangeCase{"RendererDisabled", nullptr, [](Rig& r) { r.renderer->SetEnabled(false); }, false, true},
        ChangeCase{"RendererEnabled", [](Rig& r) { r.renderer->SetEnabled(false); },
                   [](Rig& r) { r.renderer->SetEnabled(true); }, true, true},
        // An inactive object hears nothing, and is seen again when it comes back.
        ChangeCase{"ParentDeactivated", nullptr, [](Rig& r) { r.holder->SetActive(false); }, false, false},
        ChangeCase{"ParentActivated", [](Rig& r) { r.holder->SetActive(false); },
                   [](Rig& r) { r.holder->SetActive(true); }, true, true},
        ChangeCase{"MovedWhileInactive",
                   [](Rig& r) {
                     Aside(r);
                     r.box->SetActive(false);
                   },
                   [](Rig& r) {
                     r.box->transform()->SetLocalPosition(kAhead);
                     r.box->SetActive(true);
                   },
                   true, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(VisibilityChanges, FilterAddedAfterTheRendererCounts) {
  Harness h;
  Rig r = MakeRig(false);
  Aside(r);
  h.Step(1);
  ASSERT_FALSE(r.renderer->isVisible());  // a point 30 m to the side
  r.box->AddComponent<MeshFilter>(ScaledCube(50.0f));
  h.Step(1);
  EXPECT_TRUE(r.renderer->isVisible());
}

// A mesh that keeps changing is followed on every change, for each renderer drawing it.
TEST(VisibilityChanges, SharedMeshReshapedAgainAndAgain) {
  Harness h;
  Rig r = MakeRig();
  Aside(r);
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({-30, 0, 10});
  other->AddComponent<MeshFilter>(r.filter->sharedMesh);
  auto* otherRenderer = other->AddComponent<MeshRenderer>();
  h.Step(1);
  for (const float by : {50.0f, 1.0f / 50.0f, 50.0f, 1.0f / 50.0f}) {
    Rescale(*r.filter->sharedMesh, by);
    h.Step(1);
    const bool large = by > 1.0f;
    EXPECT_EQ(r.renderer->isVisible(), large) << by;
    EXPECT_EQ(otherRenderer->isVisible(), large) << by;
  }
}

TEST(VisibilityChanges, RenderersSharingATransformEachFollowIt) {
  Harness h;
  Rig r = MakeRig();
  auto* second = r.box->AddComponent<MeshRenderer>();
  h.Step(1);
  ASSERT_TRUE(second->isVisible());
  r.renderer->SetEnabled(false);  // one leaves: the other still follows the transform
  h.Step(1);
  r.holder->transform()->SetPosition({0, 0, -30});
  h.Step(1);
  EXPECT_FALSE(second->isVisible());
  r.holder->transform()->SetPosition({0, 0, 0});
  r.renderer->SetEnabled(true);
  h.Step(1);
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(r.renderer->isVisible());
}

class Counter : public Component {
 public:
  int* heard = nullptr;
  void OnBecameVisible() override { ++*heard; }
  void OnBecameInvisible() override { ++*heard; }
};

// On first sight it destroys one renderer further along the list and makes a new one.
class Spoiler : public Component {
 public:
  GameObject* victim = nullptr;
  MeshRenderer* made = nullptr;
  void OnBecameVisible() override {
    if (victim != nullptr) DestroyImmediate(victim);
    victim = nullptr;
    if (made != nullptr) return;
    GameObject* fresh = GameObject::Create("Fresh");
    fresh->transform()->SetPosition(kAhead);
    fresh->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
    made = fresh->AddComponent<MeshRenderer>();
  }
};

TEST(VisibilityChanges, CallbackDestroyingAndMakingRenderersStaysSafe) {
  Harness h;
  Rig r = MakeRig();
  auto* spoiler = r.box->AddComponent<Spoiler>();
  GameObject* victim = GameObject::Create("Victim");
  victim->transform()->SetPosition(kAhead);
  victim->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  victim->AddComponent<MeshRenderer>();
  int victimHeard = 0;
  victim->AddComponent<Counter>()->heard = &victimHeard;
  spoiler->victim = victim;
  h.Step(1);
  EXPECT_EQ(victimHeard, 0);
  ASSERT_NE(spoiler->made, nullptr);
  EXPECT_FALSE(spoiler->made->isVisible());  // made during the walk: seen from the next frame
  const std::vector<Renderer*> during = RenderSystem::Current().renderers();
  EXPECT_EQ(during.size(), 2u);  // the box and the new one
  h.Step(1);
  EXPECT_TRUE(spoiler->made->isVisible());
  // The gap the victim left is closed without losing anyone's state.
  r.holder->transform()->SetPosition({0, 0, -30});
  h.Step(1);
  EXPECT_FALSE(r.renderer->isVisible());
  EXPECT_TRUE(spoiler->made->isVisible());
  EXPECT_EQ(r.watcher->invisible, 1);
}

// A renderer destroying itself (or its object) from its own callback.
TEST(VisibilityChanges, RendererDestroyedInItsOwnCallback) {
  Harness h;
  Rig r = MakeRig();
  class SelfDestruct : public Component {
   public:
    void OnBecameVisible() override { DestroyImmediate(gameObject()); }
  };
  r.box->AddComponent<SelfDestruct>();
  GameObject* later = GameObject::Create("Later");
  later->transform()->SetPosition(kAhead);
  later->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  auto* laterRenderer = later->AddComponent<MeshRenderer>();
  h.Step(1);
  EXPECT_TRUE(laterRenderer->isVisible());
  const std::vector<Renderer*> live = RenderSystem::Current().renderers();
  EXPECT_EQ(live, std::vector<Renderer*>{laterRenderer});
  later->transform()->SetPosition({0, 0, -30});
  h.Step(1);
  EXPECT_FALSE(laterRenderer->isVisible());
}

}  // namespace
}  // namespace engine::testing
