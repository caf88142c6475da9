// A renderer's world bounds keep up with everything they depend on, kept between calls or not.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/core.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Compares each axis with a small tolerance, since rotated and scaled bounds carry float error;
// `what` names the failing case.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A 1 m cube under a parent, and a skinned mesh whose bounds follow a bone of another branch.
struct Rig {
  GameObject* parent;
  GameObject* box;
  MeshRenderer* mesh;
  GameObject* bone;
  // Sits on a body outside `parent`, so only the bone links it to that branch.
  SkinnedMeshRenderer* skin;
};

// Everything starts at the origin. The body is never parented, so when the parent moves to y = 5
// the skin's centre can reach (0, 5, 0) only by way of the bone.
Rig MakeRig() {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* box = GameObject::Create("Box");
  box->transform()->SetParent(parent->transform());
  box->AddComponent<MeshFilter>(Mesh::CreatePrimitive(PrimitiveType::Cube));
  MeshRenderer* mesh = box->AddComponent<MeshRenderer>();
  GameObject* bone = GameObject::Create("Bone");
  bone->transform()->SetParent(parent->transform());
  GameObject* body = GameObject::Create("Body");
  SkinnedMeshRenderer* skin = body->AddComponent<SkinnedMeshRenderer>();
  // The skin has no mesh here, so its box is given by hand: 2 m a side, centred on the bone.
  skin->localBounds = Bounds(Vector3(), Vector3(2, 2, 2));
  skin->rootBone = bone->transform();
  return {parent, box, mesh, bone, skin};
}

// Each case reads both bounds, makes one change and reads them again. The expected skin centre
// stays at the origin wherever the change touches only the box, which also catches a change
// reaching the wrong renderer.
TEST(RendererBounds, FollowEveryChangeAfterBeingRead) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> change;
    Vector3 meshCenter, meshSize, skinCenter;
  };
  const Case cases[] = {
      {"the object moved", [](Rig& r) { r.box->transform()->SetPosition({3, 0, 0}); }, {3, 0, 0}, {1, 1, 1}, {0, 0, 0}},
      {"a parent moved", [](Rig& r) { r.parent->transform()->SetPosition({0, 5, 0}); }, {0, 5, 0}, {1, 1, 1}, {0, 5, 0}},
      {"a parent scaled", [](Rig& r) { r.parent->transform()->SetLocalScale({2, 2, 2}); }, {0, 0, 0}, {2, 2, 2}, {0, 0, 0}},
      {"turned a quarter", [](Rig& r) { r.box->transform()->SetLocalScale({4, 1, 1});
                                        // The box is 4 m long on x before the turn; a quarter turn
                                        // about y lays that length along z, so the world size is
                                        // (1, 1, 4).
                                        r.box->transform()->SetRotation(Quaternion::Euler(0, 90, 0)); },
       {0, 0, 0}, {1, 1, 4}, {0, 0, 0}},
      {"re-parented", [](Rig& r) { GameObject* other = GameObject::Create("Other");
                                   other->transform()->SetPosition({0, 0, 7});
                                   // Passing false keeps the local position, which is zero, so the
                                   // box jumps to its new parent at z = 7 instead of staying where
                                   // it was.
                                   r.box->transform()->SetParent(other->transform(), false); },
       {0, 0, 7}, {1, 1, 1}, {0, 0, 0}},
      {"the mesh swapped", [](Rig& r) { r.box->GetComponent<MeshFilter>()->sharedMesh = Mesh::CreatePrimitive(PrimitiveType::Plane); },
       {0, 0, 0}, {10, 0, 10}, {0, 0, 0}},
      {"the mesh reshaped", [](Rig& r) { MeshPtr m = r.box->GetComponent<MeshFilter>()->sharedMesh;
                                         // The vertices are edited in place and the filter keeps
                                         // the same mesh pointer, so comparing pointers would miss
                                         // this change. The 1 m cube becomes 3 m once its bounds
                                         // are recalculated.
                                         for (Vector3& v : m->vertices) v = v * 3.0f;
                                         m->RecalculateBounds(); },
       {0, 0, 0}, {3, 3, 3}, {0, 0, 0}},
      {"the bone moved", [](Rig& r) { r.bone->transform()->SetLocalPosition({1, 2, 3}); }, {0, 0, 0}, {1, 1, 1}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    // A fresh harness and rig for each case keep one change from leaking into the next.
    Harness h;
    Rig r = MakeRig();
    static_cast<void>(r.mesh->bounds());  // read once, so a kept value would show
    static_cast<void>(r.skin->bounds());
    c.change(r);
    ExpectNear(r.mesh->bounds().center, c.meshCenter, c.what);
    ExpectNear(r.mesh->bounds().size(), c.meshSize, c.what);
    ExpectNear(r.skin->bounds().center, c.skinCenter, c.what);
  }
}

TEST(RendererBounds, SkinFollowsANewRootBoneAndItsOwnLocalBounds) {
  Harness h;
  Rig r = MakeRig();
  static_cast<void>(r.skin->bounds());
  // Assigned straight to the field after a read, so the next read must notice the new value
  // without any other call.
  r.skin->localBounds = Bounds(Vector3(0, 1, 0), Vector3(2, 4, 2));
  ExpectNear(r.skin->bounds().center, {0, 1, 0}, "local bounds");
  ExpectNear(r.skin->bounds().size(), {2, 4, 2}, "local bounds");
  GameObject* other = GameObject::Create("OtherBone");
  other->transform()->SetPosition({9, 0, 0});
  r.skin->rootBone = other->transform();
  // The new bone gives x = 9 and the offset in the local bounds gives y = 1.
  ExpectNear(r.skin->bounds().center, {9, 1, 0}, "new bone");
  r.skin->rootBone = nullptr;  // back to its own object at the origin
  ExpectNear(r.skin->bounds().center, {0, 1, 0}, "no bone");
}

TEST(RendererBounds, SpriteFollowsItsObject) {
  Harness h;
  GameObject* go = GameObject::Create("Sprite");
  SpriteRenderer* sprite = go->AddComponent<SpriteRenderer>();
  // No sprite is assigned, so the test rests on the centre alone, which must follow the object's
  // position.
  static_cast<void>(sprite->bounds());
  go->transform()->SetPosition({0, -4, 2});
  ExpectNear(sprite->bounds().center, {0, -4, 2}, "sprite moved");
}

}  // namespace
}  // namespace engine::testing
