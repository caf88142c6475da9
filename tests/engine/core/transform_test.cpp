// Transforms and the hierarchy.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transform, ChildFollowsParentPoseAndScale) {
  Harness h;
  Transform* parent = GameObject::Create("P")->transform();
  Transform* child = GameObject::Create("C", parent)->transform();
  child->SetLocalPosition(Vector3(0, 0, 2));
  parent->SetPosition(Vector3(10, 0, 0));
  parent->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->SetLocalScale(Vector3(2, 2, 2));
  ExpectNear(child->position(), Vector3(14, 0, 0));  // forward turned to +X, doubled
  ExpectNear(child->forward(), Vector3(1, 0, 0));
  ExpectNear(child->lossyScale(), Vector3(2, 2, 2));
  ExpectNear(parent->InverseTransformPoint(child->position()), Vector3(0, 0, 2));

  child->SetPosition(Vector3(10, 4, 0));
  ExpectNear(child->localPosition(), Vector3(0, 2, 0));
  EXPECT_TRUE(child->hasChanged);
}

TEST(Transform, ReparentingKeepsWorldPoseUnlessAsked) {
  Harness h;
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  a->SetPosition(Vector3(1, 2, 3));
  b->SetPosition(Vector3(-5, 0, 0));
  b->SetEulerAngles(Vector3(0, 180, 0));
  a->SetParent(b);
  ExpectNear(a->position(), Vector3(1, 2, 3));
  ExpectNear(a->localPosition(), Vector3(-6, 2, -3));
  a->SetParent(nullptr, false);
  ExpectNear(a->position(), Vector3(-6, 2, -3));

  a->SetParent(b);
  b->SetParent(a);  // a cycle: refused
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_TRUE(h.Logged("Cannot make 'B' a child of itself or of its own child"));
}

TEST(Transform, EulerAnglesReadBackInRange) {
  Harness h;
  Transform* t = GameObject::Create("A")->transform();
  t->SetEulerAngles(Vector3(350, 0, 0));
  EXPECT_NEAR(t->eulerAngles().x, 350.0f, 1e-3f);
  t->SetLocalEulerAngles(Vector3(-90, 0, 0));
  EXPECT_NEAR(t->localEulerAngles().x, 270.0f, 1e-3f);
  t->Rotate(Vector3(0, 30, 0));
  t->Rotate(Vector3(0, 30, 0));
  t->SetLocalRotation(Quaternion::identity());
  t->Rotate(Vector3(0, 1, 0), 45.0f, Space::World);
  EXPECT_NEAR(t->eulerAngles().y, 45.0f, 1e-3f);
}

TEST(Transform, SiblingsAndChildrenAreIndexChecked) {
  Harness h;
  Transform* p = GameObject::Create("P")->transform();
  Transform* a = GameObject::Create("a", p)->transform();
  Transform* b = GameObject::Create("b", p)->transform();
  Transform* c = GameObject::Create("c", p)->transform();
  c->SetSiblingIndex(-7);
  EXPECT_EQ(p->GetChild(0), c);
  a->SetSiblingIndex(99);
  EXPECT_EQ(p->GetChild(2), a);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  EXPECT_EQ(p->GetChild(3), nullptr);
  EXPECT_EQ(p->GetChild(-1), nullptr);
  EXPECT_TRUE(h.Logged("Transform child out of bounds: 3 of 3 under 'P'"));
}

TEST(Transform, LookAtAndRotateAround) {
  Harness h;
  Transform* t = GameObject::Create("A")->transform();
  t->LookAt(Vector3(0, 0, -10));
  ExpectNear(t->forward(), Vector3(0, 0, -1));
  t->LookAt(t->position());  // no direction: unchanged, no NaN
  ExpectNear(t->forward(), Vector3(0, 0, -1));
  t->SetPosition(Vector3(1, 0, 0));
  t->RotateAround(Vector3::zero(), Vector3::up(), 90.0f);
  ExpectNear(t->position(), Vector3(0, 0, -1));
}

TEST(Transform, DeactivatingParentDeactivatesHierarchy) {
  Harness h;
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p->transform());
  GameObject* other = GameObject::Create("Other");
  other->SetActive(false);
  c->transform()->SetParent(other->transform());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(p->transform());
  EXPECT_TRUE(c->activeInHierarchy());
}

}  // namespace
}  // namespace engine::testing
