// The desktop player's mapping: the mouse is finger 0 (for the look and the on-screen
// controls), W A S D push the joystick's axes, keys pass through, and focus loss lets go.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/frontend/desktop_input.h"
#include "engine/frontend/desktop_window.h"
#include "engine/input/input.h"
#include "engine/testing/harness.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_screen.h"

namespace engine::testing {
namespace {

class DesktopInputTest : public ::testing::Test {
 protected:
  // Both members are built before this body runs, so the source handed to the input module is the
  // same object the tests feed with events.
  DesktopInputTest() { h.engine().Module<InputModule>().SetSource(desktop); }

  Harness h;
  std::shared_ptr<DesktopInput> desktop = std::make_shared<DesktopInput>();
};

TEST_F(DesktopInputTest, LeftButtonDragIsATouchOfFingerZero) {
  // Events only change the desktop source; the Input values are checked after the next Step, so
  // each phase below takes its own frame.
  desktop->MouseButtonChanged(0, true, {900, 400});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, DesktopInput::kMouseFinger);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));

  desktop->MouseMoved({930, 390});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is measured from the press to the new point: 930 - 900 = 30 and 390 - 400 = -10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
  EXPECT_EQ(Input::mousePosition(), Vector3(930, 390, 0));

  desktop->MouseButtonChanged(0, false, {930, 390});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // An ended touch is reported for exactly one frame, so this second step must find the list
  // empty.
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(DesktopInputTest, MovingWithoutTheButtonTouchesNothing) {
  desktop->MouseMoved({100, 100});
  // Button 1 is readable as a mouse button but makes no touch; only button 0 stands for the
  // finger.
  desktop->MouseButtonChanged(1, true, {100, 100});
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST_F(DesktopInputTest, MovementKeysPushTheJoystickAxes) {
  struct Case {
    std::vector<KeyCode> keys;
    float horizontal;
    float vertical;
  };
  // Opposite keys add up to nothing (A and D give -1 + 1 = 0), and a diagonal keeps full strength
  // on both axes instead of being scaled to length 1. The arrow keys act like the letters.
  const Case cases[] = {
      {{KeyCode::W}, 0, 1},
      {{KeyCode::A}, -1, 0},
      {{KeyCode::S, KeyCode::D}, 1, -1},
      {{KeyCode::A, KeyCode::D}, 0, 0},
      {{KeyCode::UpArrow, KeyCode::LeftArrow}, -1, 1},
  };
  VirtualInput& axes = h.engine().Module<InputModule>().virtualInput();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "keys " << c.keys.size() << " -> " << c.horizontal << ", " << c.vertical);
    for (KeyCode k : c.keys) desktop->KeyChanged(k, true);
    h.Step();
    EXPECT_EQ(axes.GetAxis("Horizontal"), c.horizontal);
    EXPECT_EQ(axes.GetAxis("Vertical"), c.vertical);
    // Letting go and stepping brings both axes back to zero, so no case starts with keys left over
    // from the one before.
    for (KeyCode k : c.keys) desktop->KeyChanged(k, false);
    h.Step();
    EXPECT_EQ(axes.GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(axes.GetAxis("Vertical"), 0.0f);
  }
}

TEST_F(DesktopInputTest, IdleKeysLeaveTheOnScreenStickAlone) {
  VirtualInput& axes = h.engine().Module<InputModule>().virtualInput();
  desktop->KeyChanged(KeyCode::W, true);
  h.Step();
  desktop->KeyChanged(KeyCode::W, false);
  h.Step();
  // The stick writes after the keys let go; later frames must not zero it.
  axes.SetAxis("Horizontal", 0.4f);
  // Several idle frames are run because a source that wrote its axes every frame, rather than when
  // its keys change, would overwrite 0.4 with 0 here.
  h.Step(3);
  EXPECT_EQ(axes.GetAxis("Horizontal"), 0.4f);
}

TEST_F(DesktopInputTest, KeysPassThroughWithOneEdgeDespiteRepeat) {
  for (KeyCode key : {KeyCode::F, KeyCode::T, KeyCode::Escape, KeyCode::Tab, KeyCode::Space}) {
    // Two presses arrive before a single step and must still make one down edge.
    desktop->KeyChanged(key, true);
    desktop->KeyChanged(key, true);  // the window's key repeat
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(key));
    // A repeat in a later frame finds the key already held, so GetKey stays true while GetKeyDown
    // does not fire again.
    desktop->KeyChanged(key, true);
    h.Step();
    EXPECT_FALSE(Input::GetKeyDown(key));
    EXPECT_TRUE(Input::GetKey(key));
    desktop->KeyChanged(key, false);
    h.Step();
    EXPECT_TRUE(Input::GetKeyUp(key));
  }
}

TEST_F(DesktopInputTest, LosingFocusLetsGoOfEverything) {
  desktop->KeyChanged(KeyCode::D, true);
  desktop->MouseButtonChanged(0, true, {700, 300});
  h.Step();
  ASSERT_TRUE(Input::GetKey(KeyCode::D));
  // No position is passed here, so the touch has to end at the last known mouse point, (700, 300),
  // as checked below. The axis must also fall to zero, or the player would keep walking with no
  // key held.
  desktop->ReleaseAll();
  h.Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::D));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(h.engine().Module<InputModule>().virtualInput().GetAxis("Horizontal"), 0.0f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(700, 300));
}

TEST_F(DesktopInputTest, MouseDragsTheOnScreenStick) {
  // The knob's offset counts from the middle of this screen size: 640 - 440 = 200 and 360 - 160 =
  // 200. Another size would move the knob away from the points clicked below.
  UiScreen::Current().SetSize(1280, 720);
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* knob = GameObject::Create("Knob", canvas->transform());
  knob->AddComponent<Image>();
  RectTransform* rt = RectTransform::Of(knob);
  rt->SetSizeDelta({100, 100});
  rt->SetAnchoredPosition({-440, -160});  // centre at (200, 200) on the screen
  auto* stick = knob->AddComponent<Joystick>();
  stick->movementRange = 100;

  // The cursor rests on the knob for a frame before the button goes down, as a real mouse would.
  desktop->MouseMoved({200, 200});
  h.Step();
  desktop->MouseButtonChanged(0, true, {200, 200});
  h.Step();
  // The drag ends 50 pixels right of the press, and 50 / 100 of the movement range gives 0.5.
  // Measuring from the previous move instead would give only 20 / 100 = 0.2.
  for (float x : {215.0f, 230.0f, 250.0f}) {
    desktop->MouseMoved({x, 200});
    h.Step();
  }
  EXPECT_TRUE(stick->held());
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  desktop->MouseButtonChanged(0, false, {250, 200});
  h.Step();
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

// The game may render smaller than the window (the resolution options): a click lands
// on the control drawn under the cursor, in render pixels.
TEST(DesktopWindowMapping, WindowPointsMapToTheRenderSize) {
  struct Case {
    int x, y, windowW, windowH, renderW, renderH;
    Vector2 expected;
  };
  // Window y grows downwards and render y upwards, so the height is flipped after scaling: (640,
  // 360) becomes 640 * 960 / 1280 = 480 and 540 - 360 * 540 / 720 = 270. A window of size zero
  // must not divide by zero; the point is then left unscaled and only flipped, 600 - 50 = 550.
  for (const Case& c : {Case{0, 0, 1280, 720, 1280, 720, {0, 720}}, Case{640, 360, 1280, 720, 960, 540, {480, 270}},
                        Case{1280, 720, 1280, 720, 384, 216, {384, 0}}, Case{100, 50, 0, 0, 800, 600, {100, 550}}}) {
    const Vector2 p = DesktopWindow::WindowToRender(c.x, c.y, c.windowW, c.windowH, c.renderW, c.renderH);
    EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.x << "," << c.y << " in " << c.renderW;
    EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.x << "," << c.y << " in " << c.renderW;
  }
}

// The keypad's digits are keys of their own, apart from the number row.
TEST(DesktopWindowMapping, KeypadDigitsAreKeypadKeys) {
  // The window's scancodes (the USB usage ids): keypad 1..9 run from 89, keypad 0 is 98.
  constexpr int kKeypad1 = 89;
  // Zero follows nine in this numbering, so it cannot be reached by counting down from keypad 1.
  // Eight is 89 + 7 = 96.
  constexpr int kKeypad0 = 98;
  EXPECT_EQ(DesktopWindow::KeyFromScancode(kKeypad1), KeyCode::Keypad1);
  EXPECT_EQ(DesktopWindow::KeyFromScancode(kKeypad1 + 7), KeyCode::Keypad8);
  EXPECT_EQ(DesktopWindow::KeyFromScancode(kKeypad0), KeyCode::Keypad0);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

TEST(DesktopTilt, TheTiltKeysLeanTheAccelerometerLikeAPhoneTipped45Degrees) {
  Harness h;
  auto desktop = std::make_shared<DesktopInput>();
  h.engine().Module<InputModule>().SetSource(desktop);
  // The sine and cosine of 45 degrees are both about 0.7071, so each leaning reading keeps length
  // 1, like gravity on a phone at rest.
  const float lean = std::sqrt(0.5f);
  struct Case {
    KeyCode key;
    Vector3 reading;
  };
  const Case cases[] = {{KeyCode::None, {0, -1, 0}},     {KeyCode::L, {lean, -lean, 0}}, {KeyCode::J, {-lean, -lean, 0}},
                        {KeyCode::K, {0, -lean, lean}}, {KeyCode::I, {0, -lean, -lean}}};
  for (const Case& c : cases) {
    if (c.key != KeyCode::None) desktop->KeyChanged(c.key, true);
    h.Step();
    const Vector3 a = Input::acceleration();
    EXPECT_NEAR(a.x, c.reading.x, 1e-5f) << static_cast<int>(c.key);
    EXPECT_NEAR(a.y, c.reading.y, 1e-5f) << static_cast<int>(c.key);
    EXPECT_NEAR(a.z, c.reading.z, 1e-5f) << static_cast<int>(c.key);
    // The release is seen in the next step, together with the next case's key, so the leans must
    // not add up or linger.
    if (c.key != KeyCode::None) desktop->KeyChanged(c.key, false);
  }
  // The last case's release has had no frame yet, so it needs this one.
  h.Step();
  EXPECT_NEAR(Input::acceleration().y, -1.0f, 1e-5f) << "released keys put the phone upright again";
}

}  // namespace
}  // namespace engine::testing
