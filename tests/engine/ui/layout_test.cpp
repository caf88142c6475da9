// Canvas scaling, rect layout and screen-to-local conversion.

#include <cmath>

#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Checks how canvas scaling, anchors and parent transforms turn into rects, and how screen points
// map back into them. Expected values are worked out by hand for a 1600x900 screen, or one query
// is compared with another over a grid of points. Most tests set a parent first, then a child, and
// read the child's rect or position after changing either. Refused input must leave the earlier
// layout as it was.
struct ScalerCase {
  const char* name;
  CanvasScaler::ScaleMode mode;
  CanvasScaler::ScreenMatchMode match;
  float weight;
  float expected;  // for a 1600x900 screen and an 800x600 reference
};
void PrintTo(const ScalerCase& c, std::ostream* os) { *os << c.name; }

class ScalerFactor : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(ScalerFactor, MatchesTheReferenceResolution) {
  const ScalerCase& c = GetParam();
  CanvasScaler* scaler = canvasObject->AddComponent<CanvasScaler>();
  scaler->uiScaleMode = c.mode;
  // Set in every case but used only by the constant mode; the others must give 2, 1.5 or a blend
  // in spite of it.
  scaler->scaleFactor = 3.0f;
  scaler->referenceResolution = {800, 600};
  scaler->screenMatchMode = c.match;
  scaler->matchWidthOrHeight = c.weight;
  // No step comes first, so the factor must already follow the scaler's settings when it is read.
  EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f);
  // The canvas covers the whole screen whatever the factor.
  const auto corners = canvas->rectTransform()->GetWorldCorners();
  // Corner 0 is the bottom left and corner 2 the top right, both in screen pixels.
  EXPECT_NEAR(corners[0].x, 0.0f, 1e-2f);
  EXPECT_NEAR(corners[0].y, 0.0f, 1e-2f);
  EXPECT_NEAR(corners[2].x, 1600.0f, 1e-2f);
  EXPECT_NEAR(corners[2].y, 900.0f, 1e-2f);
}

using SM = CanvasScaler::ScaleMode;
using MM = CanvasScaler::ScreenMatchMode;
// The width ratio is 1600/800 = 2 and the height ratio 900/600 = 1.5. Blend gives the square root
// of 2 * 1.5, about 1.732, where a plain average would give 1.75. Expand takes the smaller ratio
// and Shrink the larger.
INSTANTIATE_TEST_SUITE_P(UiTest, ScalerFactor,
                         ::testing::Values(ScalerCase{"Constant", SM::ConstantPixelSize, MM::MatchWidthOrHeight, 0, 3.0f},
                                           ScalerCase{"Width", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 0, 2.0f},
                                           ScalerCase{"Height", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 1, 1.5f},
                                           // Halfway in log space: the geometric mean.
                                           ScalerCase{"Blend", SM::ScaleWithScreenSize, MM::MatchWidthOrHeight, 0.5f,
                                                      std::sqrt(3.0f)},
                                           ScalerCase{"Expand", SM::ScaleWithScreenSize, MM::Expand, 0, 1.5f},
                                           ScalerCase{"Shrink", SM::ScaleWithScreenSize, MM::Shrink, 0, 2.0f}),
                         [](const auto& tp) { return std::string(tp.param.name); });

struct LocalCase {
  const char* name;
  float canvasScale;
  float parentScale;
  float parentAngle;  // degrees about the screen axis
};
void PrintTo(const LocalCase& c, std::ostream* os) { *os << c.name; }

class LocalPoint : public UiTest, public ::testing::WithParamInterface<LocalCase> {};

TEST_P(LocalPoint, ScreenPointMapsIntoAScaledAndTurnedParent) {
  const LocalCase& c = GetParam();
  canvas->SetScaleFactor(c.canvasScale);
  GameObject* parent = Panel("Parent", nullptr, {100, 50}, {40, 40});
  parent->transform()->SetLocalScale({c.parentScale, c.parentScale, 1});
  parent->transform()->SetLocalEulerAngles({0, 0, c.parentAngle});
  GameObject* child = Panel("Child", parent->transform(), {10, 5}, {20, 10});

  // Build the screen point by hand: canvas centre, then each frame's offset, scale and turn.
  const float a = c.parentAngle * 3.14159265f / 180.0f;
  // Turns counterclockwise for positive angles, matching a positive z angle on the parent.
  auto turn = [a](Vector2 v) { return Vector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)); };
  const Vector2 wanted{3, -2};
  // The order matters: the child's offset is scaled and turned by the parent, and only then is the
  // parent's own offset added. With scale 8 and no turn, (13, 3) becomes (104, 24), then (204, 74)
  // on the canvas and (1004, 524) on a screen with factor 1.
  const Vector2 inCanvas = Vector2(100, 50) + turn((Vector2(10, 5) + wanted) * c.parentScale);
  const Vector2 screen = Vector2(800, 450) + inCanvas * c.canvasScale;

  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(child), screen, local));
  EXPECT_NEAR(local.x, wanted.x, 1e-3f);
  EXPECT_NEAR(local.y, wanted.y, 1e-3f);
  // The wanted point (3, -2) is inside the child, which reaches 10 units sideways and 5 up and
  // down from its pivot.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(child), screen));
  // Just past the child's right edge (10 local units from the pivot) is outside.
  const Vector2 outside =
      Vector2(800, 450) + (Vector2(100, 50) + turn((Vector2(10, 5) + Vector2(10.5f, 0)) * c.parentScale)) * c.canvasScale;
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(child), outside));
}

INSTANTIATE_TEST_SUITE_P(UiTest, LocalPoint,
                         ::testing::Values(LocalCase{"Plain", 1, 1, 0}, LocalCase{"ParentTimesEight", 1, 8, 0},
                                           LocalCase{"ScaledCanvasAndParent", 2, 8, 0},
                                           LocalCase{"TurnedParent", 1.5f, 8, 30}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// The containment test rejects far points early; on a grid around and across each rect
// it must answer exactly as mapping the point into the rect does, edges included.
TEST_F(UiTest, ContainmentAgreesWithTheLocalPointAroundTurnedScaledAndTiltedRects) {
  struct Pose {
    const char* name;
    Vector3 angles;
    Vector3 scale;
  };
  // The negative scale flips the child, the tilts shorten it as seen on the screen, and the last
  // pose leaves it 0.0008 pixels wide at canvas factor 1.
  const Pose poses[] = {{"Plain", {0, 0, 0}, {1, 1, 1}},
                        {"Turned", {0, 0, 30}, {1, 1, 1}},
                        {"Squashed", {0, 0, -75}, {3, 0.25f, 1}},
                        {"Mirrored", {0, 0, 10}, {-2, 1, 1}},
                        {"TiltedPastHalf", {0, 70, 15}, {1, 1, 1}},
                        {"TiltedLittle", {40, 0, 0}, {1.5f, 1.5f, 1}},
                        {"Tiny", {0, 0, 45}, {1e-5f, 1e-5f, 1}}};
  GameObject* parent = Panel("Parent", nullptr, {120, -60}, {300, 200});
  GameObject* child = Panel("Child", parent->transform(), {15, 10}, {80, 40});
  RectTransform* rt = RectTransform::Of(child);
  for (const Pose& pose : poses) {
    SCOPED_TRACE(pose.name);
    parent->transform()->SetLocalEulerAngles(pose.angles);
    parent->transform()->SetLocalScale(pose.scale);
    // (120, -60) plus (15, 10) is the child's centre with an unturned, unscaled parent. Other
    // poses move the real centre, but it stays within the grid.
    const Vector2 centre = Screen({135, -50});
    int inside = 0;
    // 81 by 81 points, 4 pixels apart, reach 160 pixels each way, which takes in points both
    // inside and well outside the rect.
    for (int ix = -40; ix <= 40; ++ix) {
      for (int iy = -40; iy <= 40; ++iy) {
        const Vector2 p = centre + Vector2(static_cast<float>(ix) * 4.0f, static_cast<float>(iy) * 4.0f);
        Vector2 local;
        const bool mapped = RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, p, local);
        // The mapping is tested first because local holds a usable point only when it succeeds.
        const bool wanted = mapped && rt->rect().Contains(local);
        // The first disagreement ends the whole test, and the trace names the pose it happened in.
        ASSERT_EQ(RectTransformUtility::RectangleContainsScreenPoint(rt, p), wanted) << p.x << "," << p.y;
        inside += wanted ? 1 : 0;
      }
    }
    // Two queries that both said "outside" everywhere would also agree, so some point must lie
    // inside. The tiny rect is exempt because it falls between the grid points.
    if (pose.scale.x > 1e-3f) {
      EXPECT_GT(inside, 0);
    }
  }
}

TEST_F(UiTest, ZeroScaleParentGivesNoLocalPoint) {
  GameObject* parent = Panel("Parent", nullptr, {0, 0}, {40, 40});
  // A zero scale flattens the plane to one point and has no inverse, so no local point exists even
  // for the exact centre of the screen.
  parent->transform()->SetLocalScale({0, 0, 1});
  GameObject* child = Panel("Child", parent->transform(), {0, 0}, {20, 10});
  Vector2 local{7, 7};
  EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform::Of(child), {800, 450}, local));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(RectTransform::Of(child), {800, 450}));
}

TEST_F(UiTest, StretchedAnchorsFollowTheParentSize) {
  GameObject* parent = Panel("Parent", nullptr, {0, 0}, {200, 100});
  // With anchors stretched to the parent's corners, the size delta is added to the parent's size:
  // 200 - 20 = 180 and 100 - 20 = 80.
  GameObject* child = Panel("Child", parent->transform(), {0, 0}, {-20, -20});
  RectTransform* rt = RectTransform::Of(child);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  EXPECT_FLOAT_EQ(rt->rect().width, 180);
  EXPECT_FLOAT_EQ(rt->rect().height, 80);

  // Only the parent changes here; the child's rect must follow when it is next read.
  RectTransform::Of(parent)->SetSizeDelta({400, 300});
  EXPECT_FLOAT_EQ(rt->rect().width, 380);
  EXPECT_FLOAT_EQ(rt->rect().height, 280);

  // A bottom-left anchored child keeps its offset from that corner when the parent grows.
  GameObject* corner = Panel("Corner", parent->transform(), {0, 0}, {10, 10});
  RectTransform* crt = RectTransform::Of(corner);
  crt->SetAnchorMin({0, 0});
  crt->SetAnchorMax({0, 0});
  crt->SetAnchoredPosition({15, 25});
  RectTransform::Of(parent)->SetSizeDelta({100, 50});
  // Brings the child's transform in line with the parent's new size before its position is read.
  // Local positions count from the parent's centre, so the 100 by 50 parent has its corner at
  // (-50, -25).
  crt->Sync();
  EXPECT_FLOAT_EQ(corner->transform()->localPosition().x, -50 + 15);
  EXPECT_FLOAT_EQ(corner->transform()->localPosition().y, -25 + 25);
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* parent = Panel("Parent", nullptr, {0, 0}, {200, 100});
  GameObject* child = Panel("Child", parent->transform(), {0, 0}, {10, 10});
  RectTransform* rt = RectTransform::Of(child);
  rt->SetAnchorMin({1, 1});
  rt->SetAnchorMax({1, 1});  // anchored to the top right corner (100, 50)
  // Writing the transform works back to the anchored position: (40, 30) minus the anchor (100, 50)
  // is (-60, -20).
  child->transform()->SetLocalPosition({40, 30, 0});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(-60, -20));
  // The other way round, the anchor plus (-10, -10) gives (90, 40), so the two values stay in step
  // whichever is set.
  rt->SetAnchoredPosition({-10, -10});
  EXPECT_EQ(child->transform()->localPosition(), Vector3(90, 40, 0));
}

TEST_F(UiTest, NonFiniteLayoutValuesAreRefused) {
  GameObject* go = Panel("P", nullptr, {5, 5}, {10, 10});
  RectTransform* rt = RectTransform::Of(go);
  // One bad component refuses the whole vector: the valid 0 here and the valid 1 below are dropped
  // as well, leaving (5, 5) and (10, 10).
  rt->SetAnchoredPosition({std::nanf(""), 0});
  rt->SetSizeDelta({1, INFINITY});
  EXPECT_EQ(rt->anchoredPosition(), Vector2(5, 5));
  EXPECT_EQ(rt->sizeDelta(), Vector2(10, 10));
  EXPECT_TRUE(h.Logged("RectTransform: non-finite anchoredPosition refused"));
  EXPECT_TRUE(h.Logged("RectTransform: non-finite sizeDelta refused"));
}

}  // namespace
}  // namespace engine::testing
