// A walk over the canvases works each rect out from its parent's: a panel nested three
// deep follows its grandparent's layout, and the pointer finds it where it is drawn.

#include "ui_fixture.h"

namespace engine::testing {
namespace {

GameObject* Over() {
  const PointerEventData* mouse = EventSystem::current().GetPointer(-1);
  return mouse != nullptr ? mouse->pointerEnter.get() : nullptr;
}

TEST_F(UiTest, ANestedPanelFollowsItsGrandparentsSize) {
  GameObject* outer = Panel("Outer", nullptr, {0, 0}, {600, 200});
  outer->GetComponent<Image>()->raycastTarget = false;
  GameObject* middle = Panel("Middle", outer->transform(), {0, 0}, {0, 0});
  middle->GetComponent<Image>()->raycastTarget = false;
  RectTransform* stretch = RectTransform::Of(middle);
  stretch->SetAnchorMin({0, 0});
  stretch->SetAnchorMax({1, 1});  // as wide as the outer panel
  GameObject* inner = Panel("Inner", middle->transform(), {0, 0}, {100, 100});
  RectTransform* edge = RectTransform::Of(inner);
  edge->SetAnchorMin({1, 0.5f});
  edge->SetAnchorMax({1, 0.5f});
  edge->SetAnchoredPosition({-50, 0});  // centred 50 in from the right edge

  input->MoveMouse(Screen({250, 0}));
  h.Step(2);
  EXPECT_EQ(Over(), inner);
  RectTransform::Of(outer)->SetSizeDelta({1000, 200});
  h.Step(2);
  EXPECT_EQ(Over(), nullptr) << "the inner panel went right with the edge";
  input->MoveMouse(Screen({450, 0}));
  h.Step();
  EXPECT_EQ(Over(), inner);
  EXPECT_EQ(RectTransform::Of(inner)->rect().width, 100.0f);
}

}  // namespace
}  // namespace engine::testing
