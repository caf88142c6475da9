// Keys, mouse, touches, named axes and buttons, sensors, all through the scripted source.

#include <gtest/gtest.h>

#include <string_view>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Feeds scripted device events to the engine and reads them back through the static Input calls.
// Key, mouse and touch events queue up until Frame() steps the engine, so a test scripts first,
// steps, then checks.
class InputTest : public ::testing::Test {
 protected:
  InputTest() : input(ScriptedInput::Install()) {}
  // The step's length matters to the smoothed axes, which move by a rate per second; edges and
  // phases go by frames and not by time.
  void Frame(double dt = 0.1) { h.Step(1, dt); }

  // Members are built in the order they are declared, so the harness has to stand before the input
  // that is installed into it.
  Harness h;
  ScriptedInput& input;
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  input.PressKey(KeyCode::E);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  EXPECT_TRUE(Input::anyKeyDown());
  // No new event came in, so the edge is gone while the held state stays.
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::E));
  EXPECT_TRUE(Input::GetKey(KeyCode::E));
  input.ReleaseKey(KeyCode::E);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::E));
  EXPECT_FALSE(Input::GetKey(KeyCode::E));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::E));
}

TEST_F(InputTest, TapBetweenFramesIsAPressThenARelease) {
  // Press and release both arrive before one frame. The release is held back to the next,
  // otherwise code polling once a frame could miss the tap.
  input.TapKey(KeyCode::Escape);
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, KeyAxisRampsSnapsAndFallsBack) {
  input.PressKey(KeyCode::D);
  Frame(0.1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);  // sensitivity 3 per second
  // 0.3 plus 0.5 s at 3 per second would be 1.8; the axis stops at 1.
  Frame(0.5);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f, 1e-5f);

  input.PressKey(KeyCode::A);  // both held: they cancel
  Frame(0.1);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);  // gravity 3 per second

  // From 0.7 the axis drops to zero at once and then moves 0.3 the other way. Without the snap it
  // would read 0.4.
  input.ReleaseKey(KeyCode::D);  // now the other way: snaps through zero
  Frame(0.1);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
  input.ReleaseKey(KeyCode::A);
  // A whole second of gravity would carry -0.3 far past zero, but the axis stops there, hence the
  // exact comparison.
  Frame(1.0);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, StrongerOfRealAndVirtualAxisAnswers) {
  VirtualInput::Current().SetAxis("Vertical", 0.4f);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), 0.4f, 1e-6f);
  // The key's -1 beats the virtual 0.4 because sizes are compared without their signs; a plain
  // maximum would keep 0.4.
  input.PressKey(KeyCode::S);
  Frame(1.0);
  EXPECT_NEAR(Input::GetAxisRaw("Vertical"), -1.0f, 1e-6f);
  EXPECT_NEAR(Input::GetAxis("Vertical"), -1.0f, 1e-6f);
  // A virtual-only axis needs no settings entry.
  VirtualInput::Current().SetAxis("CameraHorizontal", -0.2f);
  // Read without a Frame() in between: a virtual axis value counts at once, unlike the virtual
  // button edges tested below.
  EXPECT_NEAR(Input::GetAxis("CameraHorizontal"), -0.2f, 1e-6f);
  EXPECT_FALSE(h.Logged("Input axis CameraHorizontal is not set up"));
}

// Unknown names are harmless to poll. Both axis calls share one warning per name, as do both
// button calls, so polling doesn't fill the log.
TEST_F(InputTest, UnknownNamesReadZeroAndWarnOnce) {
  EXPECT_EQ(Input::GetAxis("Rudder"), 0.0f);
  EXPECT_EQ(Input::GetAxisRaw("Rudder"), 0.0f);
  EXPECT_FALSE(Input::GetButton("ToggleCamera"));
  EXPECT_FALSE(Input::GetButtonDown("ToggleCamera"));
  EXPECT_EQ(h.LogCount("Input axis Rudder is not set up"), 1);
  EXPECT_EQ(h.LogCount("Input button ToggleCamera is not set up"), 1);
}

TEST_F(InputTest, NamedButtonsComeFromKeysMouseAndVirtualInput) {
  input.PressMouse(0);
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  input.ReleaseMouse(0);
  Frame();
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));

  // Pressed between frames: the down edge belongs to the next frame only.
  VirtualInput::Current().SetButtonDown("Jump");
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  Frame();
  EXPECT_TRUE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  Frame();
  EXPECT_FALSE(Input::GetButtonDown("Jump"));
  EXPECT_TRUE(Input::GetButton("Jump"));
  input.PressKey(KeyCode::Space);  // the real key adds nothing while the virtual one holds
  Frame();
  // The button is held by two sources, and letting go of the virtual one must not release it while
  // the key is still down.
  VirtualInput::Current().SetButtonUp("Jump");
  Frame();
  EXPECT_TRUE(Input::GetButton("Jump"));  // the space bar is still down
}

TEST_F(InputTest, MouseMotionDrivesTheMouseAxesForOneFrame) {
  // Gives the motion a known starting point, so the next move is exactly (30, -10) whatever the
  // position was before.
  input.MoveMouse({100, 100});
  Frame();
  input.MoveMouse({130, 90});
  input.Scroll({0, 2});
  Frame();
  EXPECT_EQ(Input::mousePosition(), Vector3(130, 90, 0));
  // Motion is scaled by 0.1: 30 pixels give 3 and -10 give -1, and two scroll steps give 0.2. No
  // time step enters into it.
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5f);
  EXPECT_NEAR(Input::GetAxisRaw("Mouse Y"), -1.0f, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.2f, 1e-5f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 2));
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::mouseScrollDelta(), Vector2());
}

TEST_F(InputTest, BadMouseButtonIndexReadsFalseWithALogLine) {
  // One index above the range and one below it; neither may reach a button's state.
  EXPECT_FALSE(Input::GetMouseButton(9));
  EXPECT_FALSE(Input::GetMouseButtonDown(-1));
  EXPECT_TRUE(h.Logged("Input: mouse button 9 does not exist"));
}

TEST_F(InputTest, TouchesKeepFingerIdsAndGoThroughTheirPhases) {
  // The ids differ from the indices on purpose: GetTouch takes a place in the list, while fingerId
  // says which finger is there.
  input.BeginTouch(4, {10, 10});
  input.BeginTouch(9, {500, 300});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 4);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 9);

  input.MoveTouch(4, {25, 5});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The change since the last frame: (25, 5) minus (10, 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(15, -5));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2());

  input.EndTouch(4);
  // An ended touch stays in the list for one more frame at its last position, so that its end can
  // be seen.
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(25, 5));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  // Finger 9 has moved from index 1 to index 0, so code that follows a finger has to go by its id.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 9);
}

// Three events fall between two frames. The first frame shows the start where it began; the move
// gets no frame of its own, and its position comes with the end in the second.
TEST_F(InputTest, QuickTapShowsItsBeganAndEndedInTurn) {
  input.BeginTouch(0, {50, 50});
  input.MoveTouch(0, {60, 50});
  input.EndTouch(0);
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 50));
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(60, 50));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// With one touch down, index 1 is the first invalid one. Bad indices yield a touch with id -1 and
// phase Canceled, which can't be taken for a live finger.
TEST_F(InputTest, BadTouchIndexGivesAnEmptyTouch) {
  input.BeginTouch(2, {1, 1});
  Frame();
  for (int index : {-1, 1, 1000}) {
    const Touch& touch = Input::GetTouch(index);
    EXPECT_EQ(touch.fingerId, -1);
    EXPECT_EQ(touch.phase, TouchPhase::Canceled);
  }
  EXPECT_TRUE(h.Logged("Input.GetTouch: index 1 out of range (1 touches)"));
}

TEST_F(InputTest, GyroReadsOnlyWhenSupportedAndEnabled) {
  input.SetGyro({10, 20, 30}, Quaternion::Euler(0, 90, 0));
  input.SetAcceleration({0, -1, 0.5f});
  Frame();
  EXPECT_EQ(Input::acceleration(), Vector3(0, -1, 0.5f));
  // Enabling is remembered even while the device has no gyroscope: once support is switched on
  // below, readings arrive without a second call.
  Input::gyro().SetEnabled(true);
  EXPECT_EQ(Input::gyro().rotationRate(), Vector3());  // no gyroscope on this device
  input.SetGyroSupported(true);
  Frame();
  EXPECT_TRUE(Input::gyro().isSupported());
  EXPECT_EQ(Input::gyro().rotationRate(), Vector3(10, 20, 30));
  // Switching off hides the readings at once, with no frame in between: zero rate and no rotation.
  Input::gyro().SetEnabled(false);
  EXPECT_EQ(Input::gyro().rotationRate(), Vector3());
  EXPECT_EQ(Input::gyro().attitude(), Quaternion::identity());
}

TEST_F(InputTest, InstancesHaveTheirOwnInput) {
  // Not made current, so the static Input calls go on answering for the fixture's own engine.
  Harness other({.makeCurrent = false});
  ScriptedInput* otherInput = nullptr;
  {
    // The static calls act on the current engine. The scope makes it the other one just for the
    // install and puts the old one back at the closing brace.
    Engine::Scope scope(other.engine());
    otherInput = &ScriptedInput::Install();
  }
  otherInput->PressKey(KeyCode::W);
  other.Step();
  // Both engines have stepped by now, so a key leaking across would show up here.
  Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Engine::Scope scope(other.engine());
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
}

struct KeyNameCase {
  const char* name;
  KeyCode key;
};
// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const KeyNameCase& c, std::ostream* os) { *os << c.name; }

class KeyName : public ::testing::TestWithParam<KeyNameCase> {};

TEST_P(KeyName, SettingsNamesMapToKeys) { EXPECT_EQ(KeyCodeFromName(GetParam().name), GetParam().key); }

// Letters match in either case, and names just outside a family, such as f13 or mouse 9, give None
// instead of a neighbouring key.
INSTANTIATE_TEST_SUITE_P(Input, KeyName,
                         ::testing::Values(KeyNameCase{"a", KeyCode::A}, KeyNameCase{"Z", KeyCode::Z},
                                           KeyNameCase{"7", KeyCode::Alpha7}, KeyNameCase{"f12", KeyCode::F12},
                                           KeyNameCase{"f13", KeyCode::None}, KeyNameCase{"left shift", KeyCode::LeftShift},
                                           KeyNameCase{"mouse 1", KeyCode::Mouse1}, KeyNameCase{"mouse 9", KeyCode::None},
                                           KeyNameCase{"escape", KeyCode::Escape}, KeyNameCase{"", KeyCode::None},
                                           KeyNameCase{"[4]", KeyCode::Keypad4}, KeyNameCase{"[0]", KeyCode::Keypad0},
                                           KeyNameCase{"[x]", KeyCode::None}));

// The helicopter's throttle, yaw and tilt axes: each key pushes its own axis one way and
// leaves the others alone.
TEST_F(InputTest, HelicopterAxesAnswerTheirKeys) {
  struct Case {
    KeyCode key;
    const char* axis;
    float value;
  };
  const Case cases[] = {{KeyCode::W, "Vertical2", 1},       {KeyCode::S, "Vertical2", -1},
                        {KeyCode::D, "Horizontal2", 1},     {KeyCode::A, "Horizontal2", -1},
                        {KeyCode::Keypad6, "Horizontal3", 1}, {KeyCode::Keypad4, "Horizontal3", -1},
                        {KeyCode::L, "Horizontal3", 1},     {KeyCode::J, "Horizontal3", -1},
                        {KeyCode::Keypad8, "Vertical3", 1}, {KeyCode::Keypad2, "Vertical3", -1},
                        {KeyCode::I, "Vertical3", 1},       {KeyCode::K, "Vertical3", -1}};
  const char* axes[] = {"Vertical2", "Horizontal2", "Horizontal3", "Vertical3"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    input.PressKey(c.key);
    Frame();
    for (const char* axis : axes) {
      // string_view compares the text; comparing the two const char pointers would compare
      // addresses.
      EXPECT_EQ(Input::GetAxisRaw(axis), std::string_view(axis) == c.axis ? c.value : 0.0f) << axis;
    }
    // W and S push the same axis, so a key still held would cancel the next one to 0. The extra
    // frame takes in the release before the next press.
    input.ReleaseKey(c.key);
    Frame(1.0);
  }
}

}  // namespace
}  // namespace engine::testing
