// Transforms and the hierarchy.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <utility>

#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Checks poses, parenting and active state in a transform hierarchy, along with the cached world
// values behind them. Most tests build a small chain of objects, change it through one setter and
// read the result through another space, so that local and world conversions are checked against
// each other. Computed poses are compared here within 1e-4 on each axis; where a value must be
// kept or reproduced exactly, the tests compare without that tolerance. Two parameterized suites
// run the same body over many setters and over different patterns of reads.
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
  // The way back: undoing position, turn and scale must give the local offset that was set.
  ExpectNear(parent->InverseTransformPoint(child->position()), Vector3(0, 0, 2));

  // The child is 4 above its parent. A turn about Y leaves that offset alone and the scale of 2
  // halves it, so the local height is 2.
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
  // The offset from b is (6, 2, 3), and b's half turn about Y flips X and Z.
  ExpectNear(a->localPosition(), Vector3(-6, 2, -3));
  // With false the local values are kept instead, so the old local position becomes the world
  // position.
  a->SetParent(nullptr, false);
  ExpectNear(a->position(), Vector3(-6, 2, -3));

  a->SetParent(b);
  // The refusal leaves b without a parent and a still below it.
  b->SetParent(a);  // a cycle: refused
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_TRUE(h.Logged("Cannot make 'B' a child of itself or of its own child"));
}

TEST(Transform, EulerAnglesReadBackInRange) {
  Harness h;
  Transform* t = GameObject::Create("A")->transform();
  t->SetEulerAngles(Vector3(350, 0, 0));
  EXPECT_NEAR(t->eulerAngles().x, 350.0f, 1e-3f);
  // A negative angle reads back as its equivalent between 0 and 360: -90 becomes 270.
  t->SetLocalEulerAngles(Vector3(-90, 0, 0));
  EXPECT_NEAR(t->localEulerAngles().x, 270.0f, 1e-3f);
  t->Rotate(Vector3(0, 30, 0));
  t->Rotate(Vector3(0, 30, 0));
  // Clears the earlier pitch and turns, so the turn about the world's up axis is measured from
  // zero.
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
  // Indices out of range are clamped, not refused. From a, b, c the -7 becomes 0 and gives c, a,
  // b; then 99 becomes 2 and gives c, b, a.
  c->SetSiblingIndex(-7);
  EXPECT_EQ(p->GetChild(0), c);
  a->SetSiblingIndex(99);
  EXPECT_EQ(p->GetChild(2), a);
  EXPECT_EQ(b->GetSiblingIndex(), 1);
  // Reading a child is stricter than placing one: an index outside 0 to 2 gives null and a log
  // line.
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
  // A quarter turn about up takes +Z to +X, and so +X to -Z.
  t->RotateAround(Vector3::zero(), Vector3::up(), 90.0f);
  ExpectNear(t->position(), Vector3(0, 0, -1));
}

TEST(Transform, DeactivatingParentDeactivatesHierarchy) {
  Harness h;
  GameObject* p = GameObject::Create("P");
  GameObject* c = GameObject::Create("C", p->transform());
  GameObject* other = GameObject::Create("Other");
  other->SetActive(false);
  // Active state in the hierarchy follows the parent at once: under an inactive one the child is
  // inactive although its own flag stays true, and moving it back under an active parent restores
  // it.
  c->transform()->SetParent(other->transform());
  EXPECT_TRUE(c->activeSelf());
  EXPECT_FALSE(c->activeInHierarchy());
  c->transform()->SetParent(p->transform());
  EXPECT_TRUE(c->activeInHierarchy());
}

// Every way of moving a transform refuses NaN and infinities: the pose stays as it was,
// for the object and its children, and the log says what was refused.
struct BadMove {
  const char* name;
  const char* logged;  // the start of the refusal line
  // Makes the move with the given bad value placed in one of its arguments.
  std::function<void(Transform&, float)> apply;
};

// Pairs each row of the move table with each of three bad values, so a new setter needs only a new
// row.
class NonFiniteMoves : public ::testing::TestWithParam<std::tuple<BadMove, float>> {};

TEST_P(NonFiniteMoves, AreRefusedAndThePoseIsKept) {
  const auto& [move, bad] = GetParam();
  Harness h;
  Transform* parent = GameObject::Create("P")->transform();
  // The parent, the object and its child all get poses away from the defaults. A setter that fell
  // back to zero or identity would show, and so would one that spoiled the child's world position.
  parent->SetPosition(Vector3(1, 0, 0));
  Transform* t = GameObject::Create("A", parent)->transform();
  Transform* child = GameObject::Create("C", t)->transform();
  t->SetLocalPosition(Vector3(1, 2, 3));
  t->SetLocalEulerAngles(Vector3(10, 20, 30));
  t->SetLocalScale(Vector3(2, 2, 2));
  child->SetLocalPosition(Vector3(0, 1, 0));
  const Vector3 position = t->localPosition(), childPosition = child->position();
  const Quaternion rotation = t->localRotation();
  const Vector3 scale = t->localScale();
  // Clears earlier lines so that the first one left is the refusal being tested.
  h.ClearLog();

  move.apply(*t, bad);
  EXPECT_EQ(t->localPosition(), position);
  EXPECT_EQ(t->localRotation(), rotation);
  EXPECT_EQ(t->localScale(), scale);
  EXPECT_EQ(child->position(), childPosition);
  ASSERT_FALSE(h.logLines().empty());
  // A search from the end limited to position 0 matches just the start of the line, so the text
  // that follows the reason may differ between moves.
  EXPECT_EQ(h.logLines().front().text.rfind(std::string("Transform on 'A' refused ") + move.logged, 0), 0u)
      << h.logLines().front().text;
}

// The bad value sits on different axes from row to row while the other components are valid, so
// one bad component must be enough for a refusal.
const BadMove kBadMoves[] = {
    {"LocalPosition", "a non-finite position", [](Transform& t, float v) { t.SetLocalPosition(Vector3(v, 0, 0)); }},
    {"Position", "a non-finite position", [](Transform& t, float v) { t.SetPosition(Vector3(0, v, 0)); }},
    {"LocalRotation", "a non-finite rotation",
     [](Transform& t, float v) { t.SetLocalRotation(Quaternion(v, 0, 0, 1)); }},
    {"Rotation", "a non-finite rotation", [](Transform& t, float v) { t.SetRotation(Quaternion(0, 0, 0, v)); }},
    {"LocalEulerAngles", "non-finite euler angles",
     [](Transform& t, float v) { t.SetLocalEulerAngles(Vector3(0, v, 0)); }},
    {"EulerAngles", "non-finite euler angles", [](Transform& t, float v) { t.SetEulerAngles(Vector3(0, 0, v)); }},
    {"LocalScale", "a non-finite scale", [](Transform& t, float v) { t.SetLocalScale(Vector3(1, v, 1)); }},
    // A good rotation with a bad position moves neither.
    {"PositionAndRotation", "a non-finite position",
     [](Transform& t, float v) { t.SetPositionAndRotation(Vector3(v, 0, 0), Quaternion::Euler(0, 90, 0)); }},
    {"Translate", "a non-finite translation", [](Transform& t, float v) { t.Translate(Vector3(0, 0, v)); }},
    {"RotateEuler", "non-finite euler angles", [](Transform& t, float v) { t.Rotate(Vector3(v, 0, 0)); }},
    {"RotateAxisAngle", "a non-finite angle", [](Transform& t, float v) { t.Rotate(Vector3::up(), v, Space::World); }},
    {"RotateAround", "a non-finite point",
     [](Transform& t, float v) { t.RotateAround(Vector3(v, 0, 0), Vector3::up(), 45.0f); }},
    {"LookAt", "a non-finite target", [](Transform& t, float v) { t.LookAt(Vector3(0, v, 5)); }},
    {"Forward", "a non-finite forward direction", [](Transform& t, float v) { t.SetForward(Vector3(v, 0, 1)); }},
};

INSTANTIATE_TEST_SUITE_P(Setters, NonFiniteMoves,
                         ::testing::Combine(::testing::ValuesIn(kBadMoves),
                                            ::testing::Values(std::numeric_limits<float>::quiet_NaN(),
                                                              std::numeric_limits<float>::infinity(),
                                                              -std::numeric_limits<float>::infinity())),
                         [](const auto& param) {
                           // Test names may hold only letters, digits and underscores, so the
                           // value is spelled out. NaN is tested first because it compares false
                           // with 0 and would otherwise be named MinusInf.
                           const float v = std::get<1>(param.param);
                           return std::string(std::get<0>(param.param).name) + "_" +
                                  (std::isnan(v) ? "NaN" : v > 0 ? "PlusInf" : "MinusInf");
                         });

// World values are cached and made again only when needed: whatever is read between
// moves (the matrix alone, the rotation alone, nothing), a moved chain ends bit for bit
// where a chain built fresh with the same local poses stands.
enum class Reads { Nothing, MatrixOnly, RotationOnly, Everything };

class CachedWorldValues : public ::testing::TestWithParam<Reads> {};

// Reads are made for their effect on the caches and the results dropped. Nothing is a pattern too:
// it lets several moves pile up before the first read.
void Read(const Transform& t, Reads what) {
  if (what == Reads::MatrixOnly || what == Reads::Everything) (void)t.localToWorldMatrix();
  if (what == Reads::RotationOnly || what == Reads::Everything) (void)t.rotation();
  if (what == Reads::Everything) (void)t.position();
}

TEST_P(CachedWorldValues, MatchAFreshChain) {
  Harness h;
  Transform* root = GameObject::Create("Root")->transform();
  Transform* mid = GameObject::Create("Mid", root)->transform();
  Transform* leaf = GameObject::Create("Leaf", mid)->transform();
  Transform* other = GameObject::Create("Other")->transform();
  other->SetPositionAndRotation(Vector3(-3, 1, 8), Quaternion::Euler(10, 200, -5));
  // The moves touch each level of the chain, and the parent change comes midway, so caches filled
  // under the old parent must give way to the new one.
  const std::function<void()> moves[] = {
      [&] { root->SetPosition(Vector3(5, 0, -2)); },
      [&] { mid->SetLocalRotation(Quaternion::Euler(0, 35, 12)); },
      [&] { root->SetRotation(Quaternion::Euler(-20, 70, 0)); },
      [&] { leaf->SetLocalPosition(Vector3(0.5f, 2, 1)); },
      [&] { mid->SetParent(other, false); },
      [&] { root->SetLocalScale(Vector3(2, 1, 3)); },  // the old parent: nothing below moves
      [&] { other->Rotate(Vector3(0, 15, 0)); },
      [&] { leaf->SetLocalScale(Vector3(1, 2, 1)); },
  };
  for (const auto& move : moves) {
    move();
    // The leaf is read before its parent, so it cannot rely on mid having been brought up to date
    // by a read of its own.
    Read(*leaf, GetParam());
    Read(*mid, GetParam());
  }
  // This chain is built as the moved one ends up, with mid under other; the old root has no part
  // in it.
  Transform* freshOther = GameObject::Create("FreshOther")->transform();
  Transform* freshMid = GameObject::Create("FreshMid", freshOther)->transform();
  Transform* freshLeaf = GameObject::Create("FreshLeaf", freshMid)->transform();
  // Parents come before children, and local values are copied, so the world values of the new
  // chain are worked out anew from the same input.
  for (auto [from, to] : {std::pair{other, freshOther}, std::pair{mid, freshMid}, std::pair{leaf, freshLeaf}}) {
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
  }
  for (auto [moved, fresh] : {std::pair{mid, freshMid}, std::pair{leaf, freshLeaf}}) {
    const Quaternion r = moved->rotation(), fr = fresh->rotation();
    // Tuples of the plain floats are compared, so equality is exact whatever tolerance the math
    // types' own operators have.
    EXPECT_EQ(std::make_tuple(r.x, r.y, r.z, r.w), std::make_tuple(fr.x, fr.y, fr.z, fr.w)) << moved->gameObject()->name;
    const Vector3 p = moved->position(), fp = fresh->position();
    EXPECT_EQ(std::make_tuple(p.x, p.y, p.z), std::make_tuple(fp.x, fp.y, fp.z)) << moved->gameObject()->name;
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(moved->localToWorldMatrix().m[i], fresh->localToWorldMatrix().m[i]) << moved->gameObject()->name << i;
    }
  }
  // Both chains could share one mistake, so the leaf is also worked out by hand: its local offset
  // turned and shifted by mid, then taken through other. The scale of mid can be left out because
  // it stayed at 1.
  ExpectNear(leaf->position(), other->TransformPoint(mid->localPosition() + mid->localRotation() *
                                                                          Vector3(0.5f, 2, 1)));
}

INSTANTIATE_TEST_SUITE_P(Reads, CachedWorldValues,
                         ::testing::Values(Reads::Nothing, Reads::MatrixOnly, Reads::RotationOnly, Reads::Everything));

// Re-parenting under a huge scale keeps a local value it cannot express in float range.
TEST(Transform, ReparentingBeyondFloatRangeKeepsTheLocalValue) {
  Harness h;
  Transform* tiny = GameObject::Create("Tiny")->transform();
  tiny->SetLocalScale(Vector3(1e-30f, 1e-30f, 1e-30f));
  Transform* t = GameObject::Create("A")->transform();
  t->SetPosition(Vector3(1e10f, 0, 0));
  t->SetLocalScale(Vector3(1e10f, 1, 1));
  // Keeping the world position would need a local value of 1e10 / 1e-30 = 1e40, beyond the float
  // limit of about 3.4e38.
  t->SetParent(tiny);
  EXPECT_EQ(t->localPosition(), Vector3(1e10f, 0, 0));
  EXPECT_EQ(t->localScale().x, 1e10f);
  // With the old local position kept, the world position comes to 1e10 * 1e-30 = 1e-20: changed by
  // the move, but finite.
  EXPECT_TRUE(std::isfinite(t->position().x));
  EXPECT_TRUE(h.Logged("Transform on 'A' refused a local position beyond float range: (inf, 0.00, 0.00)"));
}

}  // namespace
}  // namespace engine::testing
