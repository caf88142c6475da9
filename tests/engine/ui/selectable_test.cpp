// The state tint a control puts on its target graphic: a control that cannot be used
// must look it, whatever took its interaction away, and look usable again once it is.

#include <functional>
#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

const Color kFace{0.9f, 0.6f, 0.2f, 1.0f};

class SelectableTintTest : public UiTest {
 protected:
  SelectableTintTest() {
    holder = GameObject::Create("Holder", canvasObject->transform());
    group = holder->AddComponent<CanvasGroup>();
    button = MakeButton("Button", holder->transform(), {0, 0}, {200, 80}, &clicks);
    image = button->GetComponent<Image>();
    image->color = kFace;
    caption = GameObject::Create("Caption", button->transform())->AddComponent<Text>();
    caption->SetText("PLAY");
    caption->color = Color::white();
    h.Step();
  }

  static Color Times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

  void ExpectDrawn(Color expected, const std::string& when) {
    SCOPED_TRACE(when);
    const Color drawn = image->DrawnColor();
    EXPECT_NEAR(drawn.r, expected.r, 1e-5f);
    EXPECT_NEAR(drawn.g, expected.g, 1e-5f);
    EXPECT_NEAR(drawn.b, expected.b, 1e-5f);
    EXPECT_NEAR(drawn.a, expected.a, 1e-5f);
    // Game code reads and sets the colour; the state never writes over it.
    EXPECT_EQ(image->color, kFace);
    EXPECT_EQ(caption->color, Color::white());
  }

  /// The caption follows only whether the control can be used.
  void ExpectCaption(Color expected) {
    const Color drawn = caption->DrawnColor();
    EXPECT_NEAR(drawn.r, expected.r, 1e-5f);
    EXPECT_NEAR(drawn.a, expected.a, 1e-5f);
  }

  GameObject* holder = nullptr;
  CanvasGroup* group = nullptr;
  Button* button = nullptr;
  Image* image = nullptr;
  Text* caption = nullptr;
};

TEST_F(SelectableTintTest, NotInteractableLooksDisabledUntilItIsAgain) {
  // Each way a control stops taking presses, and how it gets them back.
  struct Case {
    const char* name;
    std::function<void()> off;
    std::function<void()> on;
  };
  const Case cases[] = {
      {"its own flag", [this] { button->SetInteractable(false); }, [this] { button->SetInteractable(true); }},
      {"a canvas group above it", [this] { group->interactable = false; }, [this] { group->interactable = true; }},
      {"the blocking group switched off", [this] { group->interactable = false; },
       [this] {
         group->SetEnabled(false);
         group->interactable = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    group->SetEnabled(true);
    ExpectDrawn(Times(kFace, button->colors.normalColor), "usable at first");
    c.off();
    h.Step();
    EXPECT_FALSE(button->IsInteractable());
    ExpectDrawn(Times(kFace, button->colors.disabledColor), "not interactable");
    ExpectCaption(button->colors.disabledColor);
    c.on();
    h.Step();
    EXPECT_TRUE(button->IsInteractable());
    ExpectDrawn(Times(kFace, button->colors.normalColor), "interactable again");
    ExpectCaption(Color::white());
  }
}

TEST_F(SelectableTintTest, LockedBeforeItWasEverShownLooksDisabledWhenShown) {
  // Built hidden and locked, as a menu builds a screen it opens later.
  GameObject* hidden = GameObject::Create("Hidden", canvasObject->transform());
  hidden->SetActive(false);
  Button* locked = MakeButton("Locked", hidden->transform(), {0, 200}, {200, 80}, &otherClicks);
  Image* face = locked->GetComponent<Image>();
  face->color = kFace;
  locked->SetInteractable(false);
  hidden->SetActive(true);
  h.Step();
  const Color drawn = face->DrawnColor();
  EXPECT_NEAR(drawn.a, kFace.a * locked->colors.disabledColor.a, 1e-5f);
  EXPECT_NEAR(drawn.r, kFace.r * locked->colors.disabledColor.r, 1e-5f);

  // Hovering or pressing a locked control does not make it look usable.
  driver->Click(locked->gameObject());
  EXPECT_EQ(otherClicks, 0);
  EXPECT_NEAR(face->DrawnColor().a, kFace.a * locked->colors.disabledColor.a, 1e-5f);
}

}  // namespace
}  // namespace engine::testing
