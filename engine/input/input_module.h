#pragma once
// The input state of one engine instance: raw events from the source are latched once a
// frame into held keys, down and up edges, the mouse, touches, axes and sensors.

#include <bitset>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/input/axis_setting.h"
#include "engine/input/gyroscope.h"
#include "engine/input/input_source.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/input/virtual_input.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class InputModule : public EngineModule {
 public:
  explicit InputModule(Engine& engine);

  /// The input module of the current instance.
  static InputModule& Current();

  void OnInput() override { Latch(); }
  void OnDispatch() override;

  /// Polls the source and latches the frame's state; runs once per frame however often
  /// it is called (the event system calls it before it reads pointers).
  void Latch();

  void SetSource(std::shared_ptr<InputSource> source) { source_ = std::move(source); }
  InputSource* source() const { return source_.get(); }

  // Feeding, used by sources. Edges are queued and latched in order; a second change of
  // one key, mouse button or finger within a frame waits for the next frame, so a tap
  // made between two frames is still seen as a press and then a release.
  void FeedKey(KeyCode key, bool down);
  void FeedMouseButton(int button, bool down);
  void FeedMousePosition(Vector2 position);
  void FeedScroll(Vector2 delta);
  void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
  /// Typed text (UTF-8); '\b' erases, '\n' ends an entry.
  void FeedText(std::string_view text);
  void FeedAcceleration(const Vector3& acceleration) { acceleration_ = acceleration; }
  void SetTouchSupported(bool supported) { touchSupported_ = supported; }

  // Keys and mouse.
  bool GetKey(KeyCode key) const;
  bool GetKeyDown(KeyCode key) const;
  bool GetKeyUp(KeyCode key) const;
  bool anyKey() const { return held_.any(); }
  bool anyKeyDown() const { return down_.any(); }
  /// 0 left, 1 right, 2 middle (up to 6); other indices read false with a log line.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  Vector2 mousePosition() const { return mousePosition_; }
  Vector2 mouseDelta() const { return mouseDelta_; }
  Vector2 mouseScrollDelta() const { return scroll_; }
  const std::string& inputString() const { return inputString_; }

  // Touches, in the order the fingers went down.
  int touchCount() const { return static_cast<int>(touches_.size()); }
  /// A bad index logs a line and gives an empty touch (finger -1, phase Canceled).
  const Touch& GetTouch(int index) const;
  const std::vector<Touch>& touches() const { return touches_; }
  bool touchSupported() const { return touchSupported_; }

  // Named axes and buttons: the settings' keys and mouse combined with the virtual input
  // (the stronger of the two answers). Names known to neither read 0 with one warning.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const;
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  /// Smoothed axes go back to 0 at once.
  void ResetInputAxes();

  /// The platform's usual settings: Horizontal, Vertical, Fire1-3, Jump, Mouse X/Y,
  /// Mouse ScrollWheel, Submit, Cancel.
  static std::vector<AxisSetting> DefaultAxes();
  const std::vector<AxisSetting>& axes() const { return axes_; }
  void SetAxes(std::vector<AxisSetting> axes);
  void AddAxis(AxisSetting axis);

  VirtualInput& virtualInput() { return virtual_; }
  const VirtualInput& virtualInput() const { return virtual_; }

  // Sensors.
  Vector3 acceleration() const { return acceleration_; }
  Gyroscope& gyro() { return gyro_; }

  // Cursor (the window applies it).
  CursorLockMode lockState() const { return lockState_; }
  void SetLockState(CursorLockMode mode) { lockState_ = mode; }
  bool cursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }

 private:
  struct Event {
    enum Kind { Key, MouseMove, Scroll, Finger, Text };
    Kind kind = Key;
    KeyCode key = KeyCode::None;
    bool down = false;
    int finger = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    std::string text;
  };
  struct FingerState {
    Touch touch;
    Vector2 lastPosition;  // at the previous latch
  };

  float RawKeyAxis(const AxisSetting& axis) const;
  float RawMouseAxis(const AxisSetting& axis) const;
  /// Applies one event; false when it must wait for the next frame.
  bool Apply(const Event& event);
  void WarnUnknown(std::string_view kind, std::string_view name) const;
  float AxisValue(std::string_view name, bool smoothed) const;
  /// A named button from the key axes and the virtual input together.
  bool ButtonState(std::string_view name, bool (InputModule::*key)(KeyCode) const,
                   bool (VirtualInput::*virtualButton)(std::string_view) const) const;

  Engine* engine_;
  std::shared_ptr<InputSource> source_;
  int64_t latchedFrame_ = -1;
  double lastLatchTime_ = 0.0;
  std::vector<Event> queue_;

  std::bitset<kKeyCodeCount> held_;
  std::bitset<kKeyCodeCount> down_;
  std::bitset<kKeyCodeCount> up_;
  std::bitset<kKeyCodeCount> changed_;  // toggled in the latch under way
  bool mouseButtonChanged_ = false;
  std::set<int> fingersChanged_;

  Vector2 mousePosition_;
  Vector2 lastMousePosition_;
  Vector2 mouseDelta_;
  Vector2 scroll_;
  std::string inputString_;

  std::vector<FingerState> fingers_;
  std::vector<Touch> touches_;
  bool touchSupported_ = true;

  std::vector<AxisSetting> axes_;
  std::vector<float> smoothed_;  // per axis setting

  VirtualInput virtual_;
  Vector3 acceleration_;
  Gyroscope gyro_;
  CursorLockMode lockState_ = CursorLockMode::None;
  bool cursorVisible_ = true;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace engine
