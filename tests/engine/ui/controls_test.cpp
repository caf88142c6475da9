// Toggles, sliders, input fields and image fills: values, change listeners and pointers.

#include <cmath>
#include <limits>

#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/toggle_group.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Drives toggles, sliders, input fields and image fills through simulated pointers, typed text or
// their own setters, then compares the resulting state with what the listeners recorded. The
// listeners append to vectors, so a test can check how many notifications came, with which values
// and in which order. Typed text is queued on the input and reaches the focused field in the next
// h.Step(), so a step must come before the field is read. Ranges, typing filters and fill amounts
// are covered by parameter tables, one row per case.
class ToggleTest : public UiTest {
 protected:
  // The listener keeps the raw vector pointer, so the vector must live as long as the toggle can
  // notify. Fixture members meet that.
  Toggle* MakeToggle(const std::string& name, Vector2 position, std::vector<bool>* heard) {
    Toggle* toggle = Panel(name, nullptr, position, {60, 60})->AddComponent<Toggle>();
    toggle->onValueChanged.AddListener([heard](bool on) { heard->push_back(on); });
    return toggle;
  }
  // Two separate records let a group test tell which toggle spoke; the order between the two is
  // not kept.
  std::vector<bool> heardA;
  std::vector<bool> heardB;
};

TEST_F(ToggleTest, ListenersHearOnlyRealChanges) {
  Toggle* toggle = MakeToggle("T", {0, 0}, &heardA);
  // A new toggle starts on. The next call counts as "no change" only because of that, hence an
  // assertion that stops the test.
  ASSERT_TRUE(toggle->isOn());
  toggle->SetIsOn(true);  // already on
  EXPECT_TRUE(heardA.empty());
  toggle->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(toggle->isOn());
  EXPECT_TRUE(heardA.empty());
  // The silent setter has already stored false, so this call changes nothing and stays unheard.
  toggle->SetIsOn(false);
  EXPECT_TRUE(heardA.empty());

  driver->Click(toggle->gameObject());
  EXPECT_TRUE(toggle->isOn());
  EXPECT_EQ(heardA, (std::vector<bool>{true}));
}

TEST_F(ToggleTest, GroupKeepsExactlyOneOn) {
  ToggleGroup* group = canvasObject->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle("A", {-100, 0}, &heardA);
  Toggle* b = MakeToggle("B", {100, 0}, &heardB);
  // Both toggles start on, so one is switched off silently first; the group then receives a single
  // member that is on.
  b->SetIsOnWithoutNotify(false);
  a->SetGroup(group);
  b->SetGroup(group);

  driver->Click(b->gameObject());
  EXPECT_TRUE(b->isOn());
  EXPECT_FALSE(a->isOn());
  // a was never clicked: the group switched it off, and its own listener still hears the change.
  EXPECT_EQ(heardA, (std::vector<bool>{false}));
  EXPECT_EQ(heardB, (std::vector<bool>{true}));

  // The last one on cannot be clicked off, and says nothing.
  driver->Click(b->gameObject());
  EXPECT_TRUE(b->isOn());
  EXPECT_EQ(heardB, (std::vector<bool>{true}));

  // The flag counts at the moment of the click, so the same click that was just refused now leaves
  // the group with none on.
  group->allowSwitchOff = true;
  driver->Click(b->gameObject());
  EXPECT_FALSE(b->isOn());
  EXPECT_EQ(heardB, (std::vector<bool>{true, false}));
}

// One call of SetValue(set) on a slider resting at start. heard is true where the clamped and
// rounded result differs from start, not where set does: 3 in a range of 0 to 1 ends at 1, which
// is silent if the slider was already at 1.
struct SliderCase {
  const char* name;
  float min, max;
  bool whole;
  float start;
  float set;
  float expected;
  bool heard;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct. Failures then show the case name instead of raw bytes.
void PrintTo(const SliderCase& c, std::ostream* os) { *os << c.name; }

class SliderValue : public UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValue, ClampsRoundsAndNotifiesOnlyOnChange) {
  const SliderCase& c = GetParam();
  Slider* slider = Panel("S", nullptr, {0, 0}, {200, 20})->AddComponent<Slider>();
  slider->SetMinValue(c.min);
  slider->SetMaxValue(c.max);
  slider->SetWholeNumbers(c.whole);
  // The start value comes after the range, so it is judged against the case's own limits; the
  // listener comes later still, so the setup adds nothing to heard.
  slider->SetValueWithoutNotify(c.start);
  std::vector<float> heard;
  slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
  slider->SetValue(c.set);
  EXPECT_FLOAT_EQ(slider->value(), c.expected);
  EXPECT_EQ(heard.size(), c.heard ? 1u : 0u);
  // The size check above does not stop the test, so the emptiness test keeps heard[0] from reading
  // past the end.
  if (c.heard && !heard.empty()) {
    EXPECT_FLOAT_EQ(heard[0], c.expected);
  }
}

// In whole mode 3.6 becomes 4, but 2.5 becomes 2, because an exact half goes to the even
// neighbour. 4.2 rounds to the current 4 and is not announced. GoogleTest needs the names to be
// unique and free of spaces, as they become part of the test names.
INSTANTIATE_TEST_SUITE_P(UiTest, SliderValue,
                         ::testing::Values(SliderCase{"Plain", 0, 1, false, 0, 0.25f, 0.25f, true},
                                           SliderCase{"AboveMax", 0, 1, false, 0.5f, 7, 1, true},
                                           SliderCase{"BelowMin", 2, 5, false, 3, -1, 2, true},
                                           SliderCase{"SameValue", 0, 1, false, 0.5f, 0.5f, 0.5f, false},
                                           SliderCase{"ClampsToCurrent", 0, 1, false, 1, 3, 1, false},
                                           SliderCase{"WholeRounds", 0, 10, true, 0, 3.6f, 4, true},
                                           SliderCase{"WholeHalfToEven", 0, 10, true, 0, 2.5f, 2, true},
                                           SliderCase{"WholeRoundsToCurrent", 0, 10, true, 4, 4.2f, 4, false}),
                         [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(UiTest, SliderRefusesNonFiniteValuesAndReclampsOnNewRange) {
  Slider* slider = Panel("S", nullptr, {0, 0}, {200, 20})->AddComponent<Slider>();
  slider->SetMaxValue(10);
  slider->SetValue(8);
  // Every ordered comparison with NaN is false, so a plain clamp cannot be relied on to catch it.
  // The slider keeps 8 and logs the refusal.
  slider->SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FLOAT_EQ(slider->value(), 8);
  EXPECT_TRUE(h.Logged("Slider: non-finite value refused"));

  std::vector<float> heard;
  slider->onValueChanged.AddListener([&heard](float v) { heard.push_back(v); });
  // Lowering the maximum below the current 8 pulls the value down to 5 and notifies once, although
  // nobody called SetValue.
  slider->SetMaxValue(5);  // the range the hover-height slider gets on entering a car
  EXPECT_FLOAT_EQ(slider->value(), 5);
  EXPECT_EQ(heard, (std::vector<float>{5}));
}

TEST_F(UiTest, PressingAlongTheSliderSetsItsValue) {
  Slider* slider = Panel("S", nullptr, {0, 0}, {200, 20})->AddComponent<Slider>();
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  // The slider is 200 wide around 0, so it runs from -100 to 100. x = 50 is 150 of 200 along,
  // which gives 75 of 100.
  driver->PressAt(Screen({50, 0}));  // three quarters along
  EXPECT_NEAR(slider->value(), 75.0f, 0.01f);
  // DragBy takes screen pixels, hence the scale factor. The pointer goes from 50 to -150, which is
  // 50 units before the start.
  driver->DragBy(Vector2(-200, 0) * canvas->scaleFactor());
  EXPECT_NEAR(slider->value(), 0.0f, 0.01f);  // a quarter beyond the start clamps
  driver->Release();

  slider->SetDirection(Slider::Direction::RightToLeft);
  // The same point is 50 units from the right end, where the value now starts: 50 of 200 gives 25.
  driver->PressAt(Screen({50, 0}));
  EXPECT_NEAR(slider->value(), 25.0f, 0.01f);
  driver->Release();
}

class InputFieldTest : public UiTest {
 protected:
  InputFieldTest() {
    field = Panel("Field", nullptr, {0, 100}, {300, 40})->AddComponent<InputField>();
    label = Panel("Label", field->transform(), {0, 0}, {300, 40})->AddComponent<Text>();
    // The label covers the whole field, so it must not take the pointer in the field's place.
    label->raycastTarget = false;
    field->textComponent = label;
    field->onValueChanged.AddListener([this](const std::string& t) { changes.push_back(t); });
    field->onEndEdit.AddListener([this](const std::string& t) { ended.push_back(t); });
    elsewhere = Panel("Elsewhere", nullptr, {0, -200}, {100, 100});
  }
  std::vector<std::string> changes;
  std::vector<std::string> ended;
  InputField* field = nullptr;
  Text* label = nullptr;
  GameObject* elsewhere = nullptr;
};

TEST_F(InputFieldTest, ClickFocusesTypingFillsReturnEnds) {
  // Text typed without focus is dropped, not saved up: the later result is "Jakk", with no "lost"
  // in front.
  input->TypeText("lost");  // nobody is focused yet
  h.Step();
  EXPECT_EQ(field->text(), "");

  driver->Click(field->gameObject());
  ASSERT_TRUE(field->isFocused());
  input->TypeText("Jakx");
  h.Step();
  // Backspace removes the x, k is added and the newline ends the edit, all in one step. The
  // listener hears only the final "Jakk", not the "Jak" in between.
  input->TypeText("\bk\n");
  h.Step();
  EXPECT_EQ(field->text(), "Jakk");
  EXPECT_EQ(label->text(), "Jakk");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(changes, (std::vector<std::string>{"Jakx", "Jakk"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"Jakk"}));
}

TEST_F(InputFieldTest, ClickElsewhereEndsTheEdit) {
  driver->Click(field->gameObject());
  input->TypeText("hi");
  h.Step();
  driver->Click(elsewhere);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ended, (std::vector<std::string>{"hi"}));
}

// A limit of 0 means no limit. expected is the stored text and shown is what the label displays;
// they differ only for the masked types.
struct FieldCase {
  const char* name;
  InputField::ContentType type;
  int limit;
  const char* typed;
  const char* expected;
  const char* shown;
};
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.name; }

class InputFieldFilter : public InputFieldTest, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(InputFieldFilter, ContentTypeAndLimitFilterTyping) {
  const FieldCase& c = GetParam();
  field->contentType = c.type;
  field->SetCharacterLimit(c.limit);
  driver->Click(field->gameObject());
  input->TypeText(c.typed);
  h.Step();
  EXPECT_EQ(field->text(), c.expected);
  EXPECT_EQ(label->displayedText(), c.shown);
}

using CT = InputField::ContentType;
// Limits count characters, not bytes: a limit of 3 keeps five bytes when two of the characters
// take two bytes each. A minus is accepted only in front and a decimal point only once. For the
// pin the letter is dropped before counting, so six digits remain. Tags typed by the user appear
// as plain text.
INSTANTIATE_TEST_SUITE_P(
    UiTest, InputFieldFilter,
    ::testing::Values(FieldCase{"Standard", CT::Standard, 0, "<b>x</b>", "<b>x</b>", "<b>x</b>"},
                      FieldCase{"Limit", CT::Standard, 4, "abcdef", "abcd", "abcd"},
                      FieldCase{"LimitCountsCharacters", CT::Standard, 3, "\xC3\xA9t\xC3\xA9s", "\xC3\xA9t\xC3\xA9",
                                "\xC3\xA9t\xC3\xA9"},
                      FieldCase{"Integer", CT::IntegerNumber, 0, "-12-3a4", "-1234", "-1234"},
                      FieldCase{"Decimal", CT::DecimalNumber, 0, "3.1.4", "3.14", "3.14"},
                      FieldCase{"Alphanumeric", CT::Alphanumeric, 0, "a b_9!", "ab9", "ab9"},
                      FieldCase{"PinMasked", CT::Pin, 6, "12a3456789", "123456", "******"},
                      FieldCase{"PasswordMasked", CT::Password, 0, "s3cret", "s3cret", "******"}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(InputFieldTest, SetTextFiltersAndNotifiesOnlyOnChange) {
  field->contentType = CT::IntegerNumber;
  // The filter leaves "123", so the next call with "123" is no change and the listener hears one
  // entry.
  field->SetText("12ab3");
  field->SetText("123");
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(changes, (std::vector<std::string>{"123"}));
  field->SetTextWithoutNotify("9");
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_EQ(label->text(), "9");
}

struct FillCase {
  float set;
  float expected;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << "set " << c.set; }

class ImageFill : public UiTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, AmountIsClampedAndNonFiniteRefused) {
  Image* image = Panel("Bar", nullptr, {0, 0}, {100, 10})->GetComponent<Image>();
  // 0.4 is neither limit, so a refused value, which leaves 0.4, can be told from one clamped to 0
  // or 1. Infinity is refused too, not clamped to 1.
  image->SetFillAmount(0.4f);
  image->SetFillAmount(GetParam().set);
  EXPECT_FLOAT_EQ(image->fillAmount(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(UiTest, ImageFill,
                         ::testing::Values(FillCase{0.75f, 0.75f}, FillCase{1.5f, 1.0f}, FillCase{-0.2f, 0.0f},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0.4f},
                                           FillCase{std::numeric_limits<float>::infinity(), 0.4f}));

}  // namespace
}  // namespace engine::testing
