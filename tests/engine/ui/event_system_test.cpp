// Pointer events: the topmost target, bubbling, canvas groups, drags, hidden presses and
// several fingers at once.

#include "engine/ui/canvas_group.h"
#include "engine/ui/touch_button.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

using Events = std::vector<std::string>;

// Sends touches and mouse moves at screen positions and checks which objects react. Buttons count
// their clicks in clicks and otherClicks, while Recorder components append "name.event" strings to
// the shared events list, so both the receiver and the order can be compared. A direct call on
// input takes effect in the h.Step() after it; the driver's helpers can be checked straight away.
// Tests with several phases clear events in between, so each comparison covers one phase only.
TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameButton) {
  Button* button = MakeButton("Button", nullptr, {0, 0}, {100, 50}, &clicks);
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 1);

  // Pressed on the button, released beside it: no click.
  driver->Press(button->gameObject());
  // The driver's default finger is 0, so the raw calls carry on the same touch. The button ends at
  // x = 50, so 300 is well clear of it.
  input->MoveTouch(0, Screen({300, 0}));
  h.Step();
  input->EndTouch(0);
  h.Step();
  EXPECT_EQ(clicks, 1);

  // Pressed beside it, released on it: no click either.
  driver->PressAt(Screen({300, 0}));
  input->MoveTouch(0, Screen({0, 0}));
  h.Step();
  input->EndTouch(0);
  h.Step();
  EXPECT_EQ(clicks, 1);
}

// Both counts are checked in each case, so a click that reached the wrong button, or both, is
// noticed.
struct GroupCase {
  const char* name;
  bool interactable;
  bool blocksRaycasts;
  int buttonClicks;
  int backdropClicks;  // the button behind the group
};
void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class CanvasGroupClick : public UiTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(CanvasGroupClick, GroupDecidesWhoGetsTheClick) {
  const GroupCase& c = GetParam();
  // Made first, so the panel lies above it. It is also larger than the panel and covers the point
  // that is clicked.
  MakeButton("Backdrop", nullptr, {0, 0}, {400, 400}, &otherClicks);
  GameObject* panel = Panel("Panel", nullptr, {0, 0}, {200, 200});
  CanvasGroup* group = panel->AddComponent<CanvasGroup>();
  group->interactable = c.interactable;
  // This covers the panel's own image as well as the button: with false, the click must pass both
  // to reach the backdrop.
  group->blocksRaycasts = c.blocksRaycasts;
  Button* button = MakeButton("Button", panel->transform(), {0, 0}, {100, 50}, &clicks);

  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, c.buttonClicks);
  EXPECT_EQ(otherClicks, c.backdropClicks);
}

INSTANTIATE_TEST_SUITE_P(UiTest, CanvasGroupClick,
                         ::testing::Values(GroupCase{"Open", true, true, 1, 0},
                                           // Still hit, so the click stops at the dead button.
                                           GroupCase{"NotInteractable", false, true, 0, 0},
                                           // Pointers pass through to what lies behind.
                                           GroupCase{"NoRaycasts", true, false, 0, 1}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(UiTest, InnerGroupIgnoringParentsRestoresInteraction) {
  GameObject* outer = Panel("Outer", nullptr, {0, 0}, {300, 300});
  outer->AddComponent<CanvasGroup>()->interactable = false;
  GameObject* inner = GameObject::Create("Inner", outer->transform());
  RectTransform::Of(inner);
  Button* button = MakeButton("Button", inner->transform(), {0, 0}, {100, 50}, &clicks);

  // The outer group's interactable flag reaches the button through the inner object, which has no
  // group yet.
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 0);

  // The search for groups now ends at the inner object, so the outer false no longer counts. The
  // outer group itself is unchanged.
  inner->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, LaterSiblingIsOnTopAndSiblingIndexIsClamped) {
  Button* first = MakeButton("First", nullptr, {0, 0}, {100, 100}, &clicks);
  Button* second = MakeButton("Second", nullptr, {0, 0}, {100, 100}, &otherClicks);
  // The driver clicks at the object's position and does not deliver the click to the object. Both
  // buttons share one centre, so the upper one answers whichever is named.
  driver->Click(first->gameObject());
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(otherClicks, 1);

  // Far outside the range: clamped to the last place, so "First" goes on top.
  first->transform()->SetSiblingIndex(99);
  // Two children share the canvas, so the last place is index 1.
  EXPECT_EQ(first->transform()->GetSiblingIndex(), 1);
  driver->Click(second->gameObject());
  EXPECT_EQ(clicks, 1);

  second->transform()->SetSiblingIndex(-7);  // clamped to 0: stays below
  driver->Click(second->gameObject());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(otherClicks, 1);
}

TEST_F(UiTest, HigherSortingOrderCanvasTakesThePointerWhateverTheCreationOrder) {
  GameObject* topObject = GameObject::Create("Top");
  Canvas* top = topObject->AddComponent<Canvas>();
  // A higher order puts this canvas in front of the default one, and its button takes clicks aimed
  // at the same spot on the other.
  top->sortingOrder = 5;
  MakeButton("OnTop", topObject->transform(), {0, 0}, {100, 100}, &otherClicks);
  Button* below = MakeButton("Below", nullptr, {0, 0}, {100, 100}, &clicks);  // default canvas, order 0

  driver->Click(below->gameObject());
  EXPECT_EQ(otherClicks, 1);
  EXPECT_EQ(clicks, 0);

  // The order is not fixed at creation: the next click already follows the new value.
  top->sortingOrder = -1;
  driver->Click(below->gameObject());
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, EventsBubbleToTheFirstHandlerOfTheirKind) {
  GameObject* parent = Panel("Parent", nullptr, {0, 0}, {200, 200});
  parent->AddComponent<Recorder>(&events, "parent");
  GameObject* child = Panel("Child", parent->transform(), {0, 0}, {50, 50});
  GameObject* grandchild = Panel("Grandchild", child->transform(), {0, 0}, {20, 20});

  // Neither the grandchild nor the child has a handler yet, so each event climbs to the parent.
  // Lifting the finger also ends the hover, hence the exit at the end.
  driver->Tap(grandchild);
  EXPECT_EQ(events, (Events{"parent.enter", "parent.down", "parent.up", "parent.click", "parent.exit"}));

  // A handler on the child stops the bubbling there.
  events.clear();
  child->AddComponent<Recorder>(&events, "child");
  driver->Tap(grandchild);
  // Down, up and click stop at the child, the first handler found. Enter and exit do not stop:
  // they go to every hovered level, from the inside out.
  EXPECT_EQ(events, (Events{"child.enter", "parent.enter", "child.down", "child.up", "child.click", "child.exit",
                            "parent.exit"}));
}

TEST_F(UiTest, HoverEntersAndExitsOnlyBelowTheCommonParent) {
  GameObject* parent = Panel("Parent", nullptr, {0, 0}, {400, 200});
  parent->AddComponent<Recorder>(&events, "parent");
  GameObject* left = Panel("Left", parent->transform(), {-100, 0}, {100, 100});
  left->AddComponent<Recorder>(&events, "left");
  GameObject* right = Panel("Right", parent->transform(), {100, 0}, {100, 100});
  right->AddComponent<Recorder>(&events, "right");

  input->MoveMouse(Screen({-100, 0}));
  h.Step();
  EXPECT_EQ(events, (Events{"left.enter", "parent.enter"}));
  events.clear();
  // Both panels lie inside the parent, so the pointer never leaves it and the parent hears
  // nothing. The old panel's exit comes before the new one's enter.
  input->MoveMouse(Screen({100, 0}));
  h.Step();
  EXPECT_EQ(events, (Events{"left.exit", "right.enter"}));
  events.clear();
  input->MoveMouse(Screen({700, 0}));  // off every target
  h.Step();
  EXPECT_EQ(events, (Events{"right.exit", "parent.exit"}));
  EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject());
}

TEST_F(UiTest, DragStartsPastTheThresholdAndStaysWithThePressedObject) {
  GameObject* handle = Panel("Handle", nullptr, {0, 0}, {50, 50});
  handle->AddComponent<Recorder>(&events, "h");
  driver->Press(handle);
  // Drops the enter and down events of the press, so what follows shows the drag alone.
  events.clear();

  input->MoveTouch(0, Screen({4, 0}));  // inside the 10 px threshold
  h.Step();
  EXPECT_TRUE(events.empty());

  // One step carries the exit, the start of the drag and its first move. The drag stays with the
  // pressed object although the pointer has left it.
  input->MoveTouch(0, Screen({300, 0}));  // far off the object
  h.Step();
  EXPECT_EQ(events, (Events{"h.exit", "h.begin", "h.drag"}));
  events.clear();
  // The start is sent once; further moves bring only drag events.
  input->MoveTouch(0, Screen({310, 0}));
  h.Step();
  EXPECT_EQ(events, (Events{"h.drag"}));
  events.clear();
  input->EndTouch(0);
  h.Step();
  // Released away from it: up and end of drag, no click.
  EXPECT_EQ(events, (Events{"h.up", "h.end"}));
}

TEST_F(UiTest, HeldControlThatIsHiddenReceivesItsPointerUp) {
  GameObject* pad = Panel("Pad", nullptr, {0, 0}, {100, 100});
  // The recorder and the touch button sit on the same object, and both receive its pointer events.
  pad->AddComponent<Recorder>(&events, "pad");
  TouchButton* fire = pad->AddComponent<TouchButton>();
  fire->buttonName = "Fire";
  driver->Press(pad);
  ASSERT_TRUE(fire->pressed());
  ASSERT_TRUE(Input::GetButton("Fire"));
  events.clear();

  // The finger is still down. Hiding the object must bring the up event by itself, or "Fire" would
  // stay held with nothing left to release it.
  pad->SetActive(false);
  h.Step();
  EXPECT_EQ(events, (Events{"pad.up"}));
  EXPECT_FALSE(fire->pressed());
  EXPECT_FALSE(Input::GetButton("Fire"));

  // The finger lifting later sends nothing more, and showing it again starts afresh.
  events.clear();
  // Shown again before the finger lifts, so the lift happens over an active object that was once
  // pressed. The old press must not come back as an up or a click.
  pad->SetActive(true);
  driver->Release(0);
  EXPECT_TRUE(events.empty());
}

TEST_F(UiTest, EachFingerPressesItsOwnControl) {
  GameObject* left = Panel("Left", nullptr, {-300, 0}, {100, 100});
  TouchButton* jump = left->AddComponent<TouchButton>();
  jump->buttonName = "Jump";
  GameObject* right = Panel("Right", nullptr, {300, 0}, {100, 100});
  TouchButton* fire = right->AddComponent<TouchButton>();
  fire->buttonName = "Fire";

  // The ids are neither zero nor consecutive, so they must be treated as keys and not as small
  // indexes.
  driver->Press(left, 3);
  driver->Press(right, 7);
  EXPECT_TRUE(jump->pressed());
  EXPECT_TRUE(fire->pressed());

  // Ends finger 3's press only; finger 7 keeps "Fire" held.
  driver->Release(3);
  EXPECT_FALSE(jump->pressed());
  EXPECT_TRUE(fire->pressed());
  EXPECT_TRUE(Input::GetButton("Fire"));
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(UiTest, TouchButtonDownAndUpEdgesLastOneFrame) {
  GameObject* pad = Panel("Pad", nullptr, {0, 0}, {100, 100});
  pad->AddComponent<TouchButton>()->buttonName = "Jump";
  driver->Press(pad);
  // The press leaves the test inside the frame where the down edge shows. One more step ends the
  // edge while the button itself stays held.
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  h.Step();
  EXPECT_TRUE(Input::GetButton("Jump"));
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  driver->Release();
  // The up edge shows in the frame where the held state is already false, and it also lasts until
  // the next step.
  EXPECT_TRUE(Input::GetButtonUp("Jump"));
  EXPECT_FALSE(Input::GetButton("Jump"));
  h.Step();
  EXPECT_FALSE(Input::GetButtonUp("Jump"));
}

TEST_F(UiTest, DisabledButtonComponentAndInactiveTargetsAreNotHit) {
  Button* button = MakeButton("Button", nullptr, {0, 0}, {100, 100}, &clicks);
  // The two blocked clicks share one check further down, so clicks must still be 0 after both.
  button->SetInteractable(false);
  driver->Click(button->gameObject());
  button->SetInteractable(true);
  button->GetComponent<Image>()->raycastTarget = false;  // nothing left to hit
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 0);
  // Restoring both settings and clicking once more proves that the earlier zero came from them and
  // not from a missed position.
  button->GetComponent<Image>()->raycastTarget = true;
  driver->Click(button->gameObject());
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace engine::testing
