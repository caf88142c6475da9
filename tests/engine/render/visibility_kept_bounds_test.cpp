// The visibility pass keeps the bounds of sprites and skins between frames: every way what
// they draw can change must reach the next test.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"
#include "visibility_watcher.h"

namespace engine::testing {
namespace {

// The camera at the origin looks down +z. The part sits 10 m ahead under a holder at the
// origin; 30 m to the side only something 50 m wide reaches into view.
constexpr Vector3 kAhead{0, 0, 10};
constexpr Vector3 kAside{30, 0, 10};

// A sprite `metres` wide and high at 100 pixels a metre.
SpritePtr SquareSprite(float metres) {
  const float pixels = metres * 100.0f;
  return Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, pixels, pixels), {0.5f, 0.5f});
}

MeshPtr ScaledCube(float scale) {
  MeshPtr mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
  for (Vector3& v : mesh->vertices) v = v * scale;
  mesh->RecalculateBounds();
  return mesh;
}

struct Rig {
  Harness* h = nullptr;
  GameObject* holder = nullptr;
  GameObject* part = nullptr;
  SpriteRenderer* sprite = nullptr;     // on a sprite rig
  SkinnedMeshRenderer* skin = nullptr;  // on a skin rig
  Renderer* renderer = nullptr;
  VisibilityWatcher* watcher = nullptr;
};

enum class Kind { Sprite, Skin };

Rig MakeRig(Harness& h, Kind kind) {
  Screen::SetNativeResolution(1280, 720);
  Rig r;
  r.h = &h;
  GameObject::Create("Cam")->AddComponent<Camera>();
  r.holder = GameObject::Create("Holder");
  r.part = GameObject::Create("Part", r.holder->transform());
  r.part->transform()->SetLocalPosition(kAhead);
  if (kind == Kind::Sprite) {
    r.sprite = r.part->AddComponent<SpriteRenderer>();
    r.sprite->sprite = SquareSprite(1.0f);
    r.renderer = r.sprite;
  } else {
    r.skin = r.part->AddComponent<SkinnedMeshRenderer>();
    r.skin->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
    r.renderer = r.skin;
  }
  r.watcher = r.part->AddComponent<VisibilityWatcher>();
  return r;
}

void Aside(Rig& r) { r.part->transform()->SetLocalPosition(kAside); }

// A bone under its own parent: the skin's bounds sit around it.
Transform* BoneAt(const Vector3& at) {
  GameObject* boneParent = GameObject::Create("BoneParent");
  GameObject* bone = GameObject::Create("Bone", boneParent->transform());
  bone->transform()->SetLocalPosition(at);
  return bone->transform();
}

struct Case {
  const char* name;
  Kind kind;
  void (*setup)(Rig&);   // before the first frame
  void (*change)(Rig&);  // may step frames of its own
  bool visibleAfter;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class KeptBounds : public ::testing::TestWithParam<Case> {};

TEST_P(KeptBounds, NextFrameSeesTheChange) {
  Harness h;
  Rig r = MakeRig(h, GetParam().kind);
  if (GetParam().setup != nullptr) GetParam().setup(r);
  h.Step(1);
  ASSERT_NE(r.renderer->isVisible(), GetParam().visibleAfter) << "the set-up must start on the other side";
  const int heardBefore = r.watcher->visible + r.watcher->invisible;
  GetParam().change(r);
  h.Step(1);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
  EXPECT_EQ(r.watcher->visible + r.watcher->invisible - heardBefore, 1);
  // Nothing flips back on stale bounds afterwards.
  h.Step(2);
  EXPECT_EQ(r.renderer->isVisible(), GetParam().visibleAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, KeptBounds,
    ::testing::Values(
        Case{"SpriteSwappedForALargerOne", Kind::Sprite, Aside, [](Rig& r) { r.sprite->sprite = SquareSprite(50.0f); },
             true},
        Case{"SpriteSwappedForASmallerOne", Kind::Sprite,
             [](Rig& r) {
               Aside(r);
               r.sprite->sprite = SquareSprite(50.0f);
             },
             [](Rig& r) { r.sprite->sprite = SquareSprite(1.0f); }, false},
        Case{"SpriteTakenAway", Kind::Sprite,
             [](Rig& r) {
               Aside(r);
               r.sprite->sprite = SquareSprite(50.0f);
             },
             [](Rig& r) { r.sprite->sprite = nullptr; }, false},
        Case{"SpriteSwappedForOneOffItsPivot", Kind::Sprite, Aside,
             [](Rig& r) {
               r.sprite->sprite =
                   Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 100, 100), {30.5f, 0.5f});
             },
             true},
        Case{"SpriteMovedByItsParent", Kind::Sprite, nullptr,
             [](Rig& r) { r.holder->transform()->SetPosition({0, 0, -30}); }, false},
        Case{"SpriteEnabledAfterMovingWhileOff", Kind::Sprite, nullptr,
             [](Rig& r) {
               r.renderer->SetEnabled(false);
               r.h->Step(1);
               Aside(r);
               r.h->Step(1);
               r.renderer->SetEnabled(true);
             },
             false},
        Case{"SkinLocalBoundsGrown", Kind::Skin, Aside,
             [](Rig& r) { r.skin->localBounds = Bounds(Vector3(), Vector3(50, 50, 50)); }, true},
        Case{"SkinMeshSwapped", Kind::Skin, Aside, [](Rig& r) { r.skin->sharedMesh = ScaledCube(50.0f); }, true},
        Case{"SkinMeshReshaped", Kind::Skin, Aside,
             [](Rig& r) {
               for (Vector3& v : r.skin->sharedMesh->vertices) v = v * 50.0f;
               r.skin->sharedMesh->RecalculateBounds();
             },
             true},
        Case{"SkinGivenARootBone", Kind::Skin, Aside, [](Rig& r) { r.skin->rootBone = BoneAt(kAhead); }, true},
        Case{"SkinRootBoneMovedByItsParent", Kind::Skin,
             [](Rig& r) {
               Aside(r);
               r.skin->rootBone = BoneAt(kAhead);
             },
             [](Rig& r) { r.skin->rootBone->parent()->SetPosition({0, 0, -30}); }, false},
        Case{"SkinRootBoneTakenAway", Kind::Skin,
             [](Rig& r) {
               Aside(r);
               r.skin->rootBone = BoneAt(kAhead);
             },
             [](Rig& r) { r.skin->rootBone = nullptr; }, false},
        Case{"SkinEnabledAfterMovingWhileOff", Kind::Skin, Aside,
             [](Rig& r) {
               r.renderer->SetEnabled(false);
               r.h->Step(1);
               r.part->transform()->SetLocalPosition(kAhead);
               r.h->Step(1);
               r.renderer->SetEnabled(true);
             },
             true}),
    [](const auto& param) { return std::string(param.param.name); });

// A flip mirrors the image, not the bounds: a flipped sprite is seen as before.
TEST(KeptBoundsFlip, FlippingChangesNothingSeen) {
  Harness h;
  Rig r = MakeRig(h, Kind::Sprite);
  h.Step(1);
  ASSERT_TRUE(r.renderer->isVisible());
  r.sprite->flipX = true;
  r.sprite->flipY = true;
  h.Step(2);
  EXPECT_TRUE(r.renderer->isVisible());
  EXPECT_EQ(r.watcher->visible, 1);
  EXPECT_EQ(r.watcher->invisible, 0);
}

// On first sight it makes a mesh drawn further along the list 50 times larger.
class Reshaper : public Component {
 public:
  MeshPtr mesh;
  void OnBecameVisible() override {
    if (mesh == nullptr) return;
    for (Vector3& v : mesh->vertices) v = v * 50.0f;
    mesh->RecalculateBounds();
    mesh = nullptr;
  }
};

// A mesh that keeps changing is looked at again for each renderer at its turn: a change made
// by a callback in the middle of a pass counts for the renderers after it in that pass.
TEST(KeptBoundsMeshes, AMeshReshapedByACallbackCountsLaterInThePass) {
  Harness h;
  Screen::SetNativeResolution(1280, 720);
  GameObject::Create("Cam")->AddComponent<Camera>();
  GameObject* first = GameObject::Create("First");
  first->transform()->SetPosition({0, 0, -10});  // behind the camera
  first->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  first->AddComponent<MeshRenderer>();
  auto* reshaper = first->AddComponent<Reshaper>();
  GameObject* later = GameObject::Create("Later");
  later->transform()->SetPosition(kAside);
  MeshPtr mesh = Mesh::CreatePrimitive(PrimitiveType::Cube);
  later->AddComponent<MeshFilter>(mesh);
  auto* laterRenderer = later->AddComponent<MeshRenderer>();
  h.Step(1);
  mesh->RecalculateBounds();  // drawn and changed: from now on a changing mesh
  h.Step(3);
  ASSERT_FALSE(laterRenderer->isVisible());
  reshaper->mesh = mesh;
  first->transform()->SetPosition({0, 0, 10});
  h.Step(1);
  EXPECT_TRUE(laterRenderer->isVisible());
}

}  // namespace
}  // namespace engine::testing
