// The on-screen stick writes the virtual axes the character reads.

#include "engine/ui/joystick.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// Drags the on-screen stick by touch and reads the result back through the Input axes, as a
// character would. The fixture nests a knob in a pad on a scaled canvas, and Px turns canvas units
// into the screen pixels that the driver needs. Tests press the knob before dragging, since the
// stick follows only a held pointer.
class JoystickTest : public UiTest {
 protected:
  JoystickTest() {
    CanvasScaler* scaler = canvasObject->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {800, 450};  // two screen pixels per canvas unit
    GameObject* pad = Panel("Pad", nullptr, {-250, -100}, {300, 300});
    knob = Panel("Knob", pad->transform(), {0, 0}, {80, 80});
    stick = knob->AddComponent<Joystick>();
    // A move of 100 units is full deflection, so 50 units give an axis value of 0.5.
    stick->movementRange = 100;
  }
  /// Screen pixels for a move of `units` canvas units.
  Vector2 Px(Vector2 units) const { return units * canvas->scaleFactor(); }

  GameObject* knob = nullptr;
  Joystick* stick = nullptr;
};

TEST_F(JoystickTest, DragWritesTheAxesAndReleaseResetsThem) {
  const Vector3 rest = knob->transform()->localPosition();
  driver->Press(knob);
  driver->DragBy(Px({50, -25}));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.25f, 1e-4f);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -0.25f, 1e-4f);
  EXPECT_NEAR(knob->transform()->localPosition().x, rest.x + 50, 1e-3f);

  driver->Release();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(knob->transform()->localPosition(), rest);
}

TEST_F(JoystickTest, KnobStaysWithinTheMovementRange) {
  driver->Press(knob);
  // The diagonal pull is about 424 units long and is cut to 100 in the same direction. Each axis
  // ends near 0.707, where limiting them separately would give 1 and 1.
  driver->DragBy(Px({300, 300}));
  const Vector2 axes{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
  EXPECT_NEAR(axes.magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(axes.x, axes.y, 1e-4f);
  EXPECT_NEAR(stick->axes().x, axes.x, 1e-6f);
}

TEST_F(JoystickTest, SingleAxisOptionLeavesTheOtherAlone) {
  stick->axesToUse = Joystick::AxisOption::OnlyHorizontal;
  driver->Press(knob);
  driver->DragBy(Px({-40, 80}));
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.4f, 1e-4f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST_F(JoystickTest, HidingTheHeldStickZeroesTheAxes) {
  driver->Press(knob);
  driver->DragBy(Px({0, 60}));
  ASSERT_GT(Input::GetAxis("Vertical"), 0.5f);
  // Hides the pad, not the knob, so the stick must also notice an inactive parent. The axis is
  // read before any step and has to be zero at once.
  knob->transform()->parent()->gameObject()->SetActive(false);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  h.Step();
  EXPECT_FALSE(stick->held());
}

TEST_F(JoystickTest, KeyboardStillSteersWhileTheStickRests) {
  driver->Press(knob);
  driver->DragBy(Px({30, 0}));
  input->PressKey(KeyCode::LeftArrow);
  // The key's axis needs time to build up to -1. It then beats the stick's 0.3 by size, not by
  // sign; after the key is released and has faded, 0.3 shows again.
  h.StepSeconds(1.0);
  // The stronger of the two answers.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -1.0f, 1e-4f);
  input->ReleaseKey(KeyCode::LeftArrow);
  h.StepSeconds(1.0);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4f);
}

}  // namespace
}  // namespace engine::testing
