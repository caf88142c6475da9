// Pointers are tested against the targets of the last walk over the canvases until
// something under them changes.

#include <functional>

#include "engine/ui/canvas_group.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

GameObject* Over() {
  const PointerEventData* mouse = EventSystem::current().GetPointer(-1);
  return mouse != nullptr ? mouse->pointerEnter.get() : nullptr;
}

TEST_F(UiTest, AnUnchangedTreeIsNotWalkedAgain) {
  GameObject* panel = Panel("Panel", nullptr, {0, 0}, {100, 100});
  input->MoveMouse(Screen({0, 0}));
  h.Step(2);
  ASSERT_EQ(Over(), panel);
  const int builds = EventSystem::current().targetBuilds();
  h.Step(10);
  EXPECT_EQ(Over(), panel);
  input->MoveMouse(Screen({300, 0}));  // the mouse moving needs no walk either
  h.Step();
  EXPECT_EQ(Over(), nullptr);
  input->MoveMouse(Screen({0, 0}));
  h.Step();
  EXPECT_EQ(Over(), panel);
  EXPECT_EQ(EventSystem::current().targetBuilds(), builds);
  RectTransform::Of(panel)->SetAnchoredPosition({300, 0});
  h.Step();
  EXPECT_GT(EventSystem::current().targetBuilds(), builds);
  EXPECT_EQ(Over(), nullptr);
}

// A hud animating a scale or a turn every frame (a pulsing crosshair) keeps the walk's
// targets, yet the pointer still meets each panel where it now is.
TEST_F(UiTest, PoseChangesOffThePlaneNeedNoWalk) {
  struct Case {
    const char* what;
    std::function<void(Transform&)> change;
    bool over;  // the mouse, 40 right of the wide panel's centre, still over it after
  };
  const Case cases[] = {
      {"shrunk", [](Transform& t) { t.SetLocalScale({0.5f, 0.5f, 1.0f}); }, false},
      {"grown", [](Transform& t) { t.SetLocalScale({1.5f, 1.5f, 1.0f}); }, true},
      {"turned on end", [](Transform& t) { t.SetLocalRotation(Quaternion::Euler(0, 0, 90)); }, false},
      {"moved in depth", [](Transform& t) { t.SetLocalPosition({t.localPosition().x, t.localPosition().y, 5.0f}); },
       true},
  };
  for (const Case& c : cases) {
    for (Transform* child : canvasObject->transform()->children()) child->gameObject()->SetActive(false);
    GameObject* panel = Panel("Panel", nullptr, {0, 0}, {100, 40});
    input->MoveMouse(Screen({40, 0}));
    h.Step(2);
    ASSERT_EQ(Over(), panel) << c.what;
    const int builds = EventSystem::current().targetBuilds();
    for (int frame = 0; frame < 3; ++frame) {
      c.change(*panel->transform());
      h.Step();
    }
    EXPECT_EQ(Over(), c.over ? panel : nullptr) << c.what;
    EXPECT_EQ(EventSystem::current().targetBuilds(), builds) << c.what;
    Destroy(panel);
    h.Step();
  }
}

// A map marker moved by code every frame keeps the walk over the canvases, yet the mouse
// meets it where it is and its rect keeps the move when its parent is laid out anew.
TEST_F(UiTest, MarkerMovedInThePlaneKeepsTheWalk) {
  struct Case {
    const char* what;
    std::function<void(GameObject&, float)> moveTo;  // x from the map's centre
  };
  const Case cases[] = {
      {"by its transform", [](GameObject& m, float x) { m.transform()->SetLocalPosition({x, 0, 0}); }},
      {"by its anchored position",
       [](GameObject& m, float x) { RectTransform::Of(&m)->SetAnchoredPosition({x + 300.0f, 0}); }},
  };
  for (const Case& c : cases) {
    for (Transform* child : canvasObject->transform()->children()) child->gameObject()->SetActive(false);
    GameObject* map = Panel("Map", nullptr, {0, 0}, {600, 200});
    map->GetComponent<Image>()->raycastTarget = false;
    GameObject* marker = Panel("Marker", map->transform(), {0, 0}, {50, 50});
    RectTransform* rt = RectTransform::Of(marker);
    rt->SetAnchorMin({0, 0.5f});
    rt->SetAnchorMax({0, 0.5f});
    rt->SetAnchoredPosition({100, 0});  // 100 in from the map's left edge: -200 from its centre
    input->MoveMouse(Screen({0, 0}));
    h.Step(2);
    ASSERT_EQ(Over(), nullptr) << c.what;
    const int walks = EventSystem::current().fullTargetBuilds();
    for (int frame = 1; frame <= 10; ++frame) {
      const float x = -200.0f + 20.0f * static_cast<float>(frame);
      c.moveTo(*marker, x);
      h.Step();
      EXPECT_EQ(Over(), x > -25.0f && x < 25.0f ? marker : nullptr) << c.what << ", frame " << frame;
    }
    EXPECT_EQ(EventSystem::current().fullTargetBuilds(), walks) << c.what;
    // Now 300 in from the left edge: a wider map carries it along with that edge.
    RectTransform::Of(map)->SetSizeDelta({1000, 200});
    h.Step();
    EXPECT_GT(EventSystem::current().fullTargetBuilds(), walks) << c.what;
    EXPECT_EQ(Over(), nullptr) << c.what;
    EXPECT_FLOAT_EQ(marker->transform()->localPosition().x, -200.0f) << c.what;
    input->MoveMouse(Screen({-200, 0}));
    h.Step();
    EXPECT_EQ(Over(), marker) << c.what;
  }
}

// Two overlapping panels under a still mouse ("top" drawn over "bottom"), a second
// canvas beside, then one change.
struct Rig {
  GameObject* parent;
  GameObject* bottom;
  GameObject* top;
  GameObject* spare;  // under the mouse too, on a canvas below
  Canvas* other;
  GameObject* loose;  // on no canvas
};

TEST_F(UiTest, StillMouseFollowsChangesUnderIt) {
  struct Case {
    const char* what;
    std::function<GameObject*(Rig&)> change;  // returns what the mouse is over after
  };
  const Case cases[] = {
      {"top hidden", [](Rig& r) { r.top->SetActive(false); return r.bottom; }},
      {"top's image off", [](Rig& r) { r.top->GetComponent<Image>()->SetEnabled(false); return r.bottom; }},
      {"top destroyed", [](Rig& r) { Destroy(r.top); return r.bottom; }},
      {"top takes no pointers", [](Rig& r) { r.top->GetComponent<Image>()->raycastTarget = false; return r.bottom; }},
      {"top's group lets through", [](Rig& r) { r.top->AddComponent<CanvasGroup>()->blocksRaycasts = false; return r.bottom; }},
      {"top sent back", [](Rig& r) { r.top->transform()->SetAsFirstSibling(); return r.bottom; }},
      {"top moved away", [](Rig& r) { RectTransform::Of(r.top)->SetAnchoredPosition({300, 0}); return r.bottom; }},
      {"parent moved", [](Rig& r) { r.parent->transform()->SetLocalPosition({400, 0, 0}); return r.spare; }},
      // Both panels sit on the parent's left edge: a wider parent carries them off the mouse.
      {"parent widened", [](Rig& r) { RectTransform::Of(r.parent)->SetSizeDelta({1000, 200}); return r.spare; }},
      {"panel brought in", [](Rig& r) { r.loose->transform()->SetParent(r.top->transform(), false); return r.loose; }},
      {"new panel on top", [this](Rig& r) { return Panel("New", r.parent->transform(), {-200, 0}, {50, 50}); }},
      {"other canvas raised", [](Rig& r) { r.other->sortingOrder = 5; return r.spare; }},
  };
  for (const Case& c : cases) {
    for (Transform* child : canvasObject->transform()->children()) child->gameObject()->SetActive(false);
    Rig r{};
    r.parent = Panel("Parent", nullptr, {0, 0}, {600, 200});
    r.parent->GetComponent<Image>()->raycastTarget = false;
    r.bottom = Panel("Bottom", r.parent->transform(), {0, 0}, {100, 100});
    r.top = Panel("Top", r.parent->transform(), {0, 0}, {100, 100});
    for (GameObject* panel : {r.bottom, r.top}) {
      RectTransform* rt = RectTransform::Of(panel);
      rt->SetAnchorMin({0, 0.5f});
      rt->SetAnchorMax({0, 0.5f});
      rt->SetAnchoredPosition({100, 0});  // 100 in from the parent's left edge
    }
    GameObject* otherObject = GameObject::Create("Other");
    r.other = otherObject->AddComponent<Canvas>();
    r.other->sortingOrder = -1;
    r.spare = Panel("Spare", otherObject->transform(), {-200, 0}, {50, 50});
    r.loose = GameObject::Create("Loose");
    r.loose->AddComponent<Image>();
    RectTransform::Of(r.loose)->SetSizeDelta({50, 50});
    input->MoveMouse(Screen({-200, 0}));
    h.Step(3);
    ASSERT_EQ(Over(), r.top) << c.what;
    GameObject* expected = c.change(r);
    h.Step(2);
    EXPECT_EQ(Over(), expected) << c.what;
    Destroy(otherObject);
    Destroy(r.loose);
    h.Step();
  }
}

}  // namespace
}  // namespace engine::testing
