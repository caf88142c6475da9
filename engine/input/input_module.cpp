/*
 * Turns raw input events into a per-frame snapshot that game code can read repeatedly with the
 * same answer. The Feed methods defined here append to a queue; Latch polls the source, applies as
 * many queued events as the frame may hold, then derives touches, mouse movement and smoothed axes
 * from the result. The getters read that snapshot, while named axes and buttons also ask the
 * virtual input at the moment of the call. axes_ and smoothed_ run in parallel, so a change to one
 * must keep the other the same length.
 */
#include "engine/input/input_module.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

// The bitsets do no range check in operator[], so callers test IsValidKey first.
size_t Index(KeyCode key) { return static_cast<size_t>(key); }

// A lifted finger stays in fingers_ for the rest of its frame, so being in the list does not mean
// being down.
bool Live(const Touch& touch) { return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled; }

// KeyCode::None leaves a slot unbound, since GetKey reads it as false. Fields not set here, among
// them type, gravity and sensitivity, keep AxisSetting's defaults.
AxisSetting KeyAxis(std::string name, KeyCode negative, KeyCode positive, KeyCode altNegative, KeyCode altPositive) {
  AxisSetting axis;
  axis.name = std::move(name);
  axis.negativeButton = negative;
  axis.positiveButton = positive;
  axis.altNegativeButton = altNegative;
  axis.altPositiveButton = altPositive;
  return axis;
}

// The high rates all but remove smoothing: in 0.016 seconds a step may cover 16, far more than the
// way from 0 to 1, so the value lands on its target in one latch.
AxisSetting ButtonAxis(std::string name, KeyCode positive, KeyCode altPositive = KeyCode::None) {
  AxisSetting axis = KeyAxis(std::move(name), KeyCode::None, positive, KeyCode::None, altPositive);
  axis.gravity = 1000.0f;
  axis.sensitivity = 1000.0f;
  return axis;
}

// Sensitivity scales the reading, so a mouse delta of 30 reads as 3. Latch does not smooth mouse
// axes, so gravity and snap have no effect on them.
AxisSetting MouseAxis(std::string name, int mouseAxis) {
  AxisSetting axis;
  axis.name = std::move(name);
  axis.type = AxisType::MouseMovement;
  axis.mouseAxis = mouseAxis;
  axis.sensitivity = 0.1f;
  axis.gravity = 0.0f;
  axis.dead = 0.0f;
  axis.snap = false;
  return axis;
}

}  // namespace

InputModule::InputModule(Engine& engine) : engine_(&engine), virtual_(engine) { SetAxes(DefaultAxes()); }

InputModule& InputModule::Current() { return Engine::Current().Module<InputModule>(); }

std::vector<AxisSetting> InputModule::DefaultAxes() {
  return {
      KeyAxis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A, KeyCode::D),
      KeyAxis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow, KeyCode::S, KeyCode::W),
      ButtonAxis("Fire1", KeyCode::LeftControl, KeyCode::Mouse0),
      ButtonAxis("Fire2", KeyCode::LeftAlt, KeyCode::Mouse1),
      ButtonAxis("Fire3", KeyCode::LeftShift, KeyCode::Mouse2),
      ButtonAxis("Jump", KeyCode::Space),
      MouseAxis("Mouse X", 0),
      MouseAxis("Mouse Y", 1),
      MouseAxis("Mouse ScrollWheel", 2),
      ButtonAxis("Submit", KeyCode::Return, KeyCode::KeypadEnter),
      ButtonAxis("Cancel", KeyCode::Escape),
      // The helicopter: throttle and yaw on the movement keys, tilt on the keypad or J L I K.
      KeyAxis("Vertical2", KeyCode::S, KeyCode::W, KeyCode::None, KeyCode::None),
      KeyAxis("Horizontal2", KeyCode::A, KeyCode::D, KeyCode::None, KeyCode::None),
      KeyAxis("Horizontal3", KeyCode::Keypad4, KeyCode::Keypad6, KeyCode::J, KeyCode::L),
      KeyAxis("Vertical3", KeyCode::Keypad2, KeyCode::Keypad8, KeyCode::K, KeyCode::I),
  };
}

// Replacing the settings drops the smoothed values, so a key still held ramps up again from 0.
void InputModule::SetAxes(std::vector<AxisSetting> axes) {
  axes_ = std::move(axes);
  smoothed_.assign(axes_.size(), 0.0f);
}

// Names may repeat: AxisValue and ButtonState combine the settings that share one.
void InputModule::AddAxis(AxisSetting axis) {
  axes_.push_back(std::move(axis));
  smoothed_.push_back(0.0f);
}

void InputModule::OnDispatch() { virtual_.MarkInputPassOver(engine_->time().frameCount); }

// ---------------------------------------------------------------------------
// Feeding

void InputModule::FeedKey(KeyCode key, bool down) {
  Event event;
  event.kind = Event::Key;
  event.key = key;
  event.down = down;
  queue_.push_back(std::move(event));
}

void InputModule::FeedMouseButton(int button, bool down) {
  // Checked here because MouseButtonKey turns a bad index into None, and the warning needs the
  // index.
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) {
    Log::Warning("Input: mouse button " + std::to_string(button) + " does not exist");
    return;
  }
  FeedKey(key, down);
}

void InputModule::FeedMousePosition(Vector2 position) {
  // A NaN kept in mousePosition_ would spoil mouseDelta_ in two frames, on the way in and on the
  // way out.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    Log::Warning("Input: non-finite mouse position ignored");
    return;
  }
  Event event;
  event.kind = Event::MouseMove;
  event.position = position;
  queue_.push_back(std::move(event));
}

void InputModule::FeedScroll(Vector2 delta) {
  if (!std::isfinite(delta.x) || !std::isfinite(delta.y)) return;
  Event event;
  event.kind = Event::Scroll;
  event.position = delta;
  queue_.push_back(std::move(event));
}

void InputModule::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
    Log::Warning("Input: non-finite touch position ignored");
    return;
  }
  Event event;
  event.kind = Event::Finger;
  event.finger = fingerId;
  event.phase = phase;
  event.position = position;
  queue_.push_back(std::move(event));
}

void InputModule::FeedText(std::string_view text) {
  Event event;
  event.kind = Event::Text;
  // The queue outlives the call, so it needs its own copy of the characters behind the view.
  event.text = std::string(text);
  queue_.push_back(std::move(event));
}

// ---------------------------------------------------------------------------
// Latching

void InputModule::Latch() {
  const int64_t frame = engine_->time().frameCount;
  if (frame == latchedFrame_) return;
  // Marked before Poll, so a source that calls Latch from inside Poll returns at once instead of
  // recursing.
  latchedFrame_ = frame;
  if (source_) source_->Poll(*this);

  const double now = engine_->time().unscaledTime;
  const float dt = static_cast<float>(std::max(0.0, now - lastLatchTime_));
  lastLatchTime_ = now;

  // Edges, scroll and text last one frame and are cleared here; held_ and mousePosition_ carry
  // over.
  down_.reset();
  up_.reset();
  changed_.reset();
  mouseButtonChanged_ = false;
  fingersChanged_.clear();
  scroll_ = Vector2();
  inputString_.clear();

  // Fingers that ended in the previous latch have been reported once and go now. The others start
  // as Stationary, with their present position as the base for this frame's delta.
  std::erase_if(fingers_, [](const FingerState& f) { return !Live(f.touch); });
  for (FingerState& f : fingers_) {
    f.lastPosition = f.touch.position;
    f.touch.phase = TouchPhase::Stationary;
  }

  // Stops at the first event Apply refuses, and everything behind it waits too, which keeps the
  // order across keys, pointer and text. A tap on Space queues a down and an up: this latch
  // applies the down and stops at the up, the next one applies the up.
  size_t applied = 0;
  while (applied < queue_.size() && Apply(queue_[applied])) ++applied;
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(applied));

  touches_.clear();
  for (FingerState& f : fingers_) {
    f.touch.deltaPosition = f.touch.phase == TouchPhase::Began ? Vector2() : f.touch.position - f.lastPosition;
    f.touch.deltaTime = dt;
    touches_.push_back(f.touch);
  }
  // Taken after the queue is applied, so several moves in one frame give one total: x going from
  // 10 to 14 to 20 reads 10.
  mouseDelta_ = mousePosition_ - lastMousePosition_;
  lastMousePosition_ = mousePosition_;

  for (size_t i = 0; i < axes_.size(); ++i) {
    const AxisSetting& axis = axes_[i];
    if (axis.type != AxisType::KeyOrMouseButton) continue;
    const float target = RawKeyAxis(axis);
    float value = smoothed_[i];
    // With snap, a reversal restarts from 0: at 0.6 with a target of -1 the value does not have to
    // slide back through 0.6 first.
    if (axis.snap && target != 0.0f && value * target < 0.0f) value = 0.0f;
    if (target != 0.0f) {
      value = Mathf::MoveTowards(value, target, axis.sensitivity * dt);
    } else {
      value = Mathf::MoveTowards(value, 0.0f, axis.gravity * dt);
    }
    smoothed_[i] = value;
  }
}

// True means the event is used up, even when it was ignored; false leaves it at the head of the
// queue for the next latch.
bool InputModule::Apply(const Event& event) {
  switch (event.kind) {
    case Event::Key: {
      if (!IsValidKey(event.key)) {
        Log::Warning("Input: unknown key code " + std::to_string(static_cast<int>(event.key)) + " ignored");
        return true;
      }
      const size_t i = Index(event.key);
      // Tested before changed_, so repeats are dropped rather than holding up the queue.
      if (held_[i] == event.down) return true;  // a repeat
      // One edge per key and frame: down_ and up_ are never both set for the same key.
      if (changed_[i]) return false;
      const bool mouse = event.key >= KeyCode::Mouse0 && event.key <= KeyCode::Mouse6;
      held_[i] = event.down;
      (event.down ? down_ : up_)[i] = true;
      changed_[i] = true;
      // Lets a click be read where it was made: a press at x 100 followed by a move to 300 keeps
      // mousePosition_ at 100 for this frame.
      mouseButtonChanged_ = mouseButtonChanged_ || mouse;
      return true;
    }
    case Event::MouseMove:
      // After a press or release, the pointer keeps its place until the next frame.
      if (mouseButtonChanged_) return false;
      mousePosition_ = event.position;
      return true;
    case Event::Scroll:
      scroll_ += event.position;
      return true;
    case Event::Text:
      inputString_ += event.text;
      return true;
    case Event::Finger: {
      auto it = std::find_if(fingers_.begin(), fingers_.end(),
                             [&](const FingerState& f) { return f.touch.fingerId == event.finger; });
      const bool live = it != fingers_.end() && Live(it->touch);
      // Set by landing and lifting but not by moving, so several moves merge into one frame and a
      // lift can follow a move, while a move right after a landing waits.
      const bool changed = fingersChanged_.count(event.finger) != 0;
      const TouchPhase phase = event.phase;
      // A Began for a finger that is already down falls through and is handled as a move.
      if (phase == TouchPhase::Began && !live) {
        if (changed) return false;
        if (it != fingers_.end()) fingers_.erase(it);
        FingerState f;
        f.touch.fingerId = event.finger;
        f.touch.position = event.position;
        f.touch.rawPosition = event.position;
        f.touch.tapCount = 1;
        f.touch.phase = TouchPhase::Began;
        f.lastPosition = event.position;
        fingers_.push_back(f);
        fingersChanged_.insert(event.finger);
        return true;
      }
      if (!live) return true;  // a move or end of a finger that is not down
      if (changed) return false;
      it->touch.position = event.position;
      if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        it->touch.phase = phase;
        fingersChanged_.insert(event.finger);
      } else if (it->touch.position != it->lastPosition) {
        it->touch.phase = TouchPhase::Moved;
      }
      return true;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Reading

bool InputModule::GetKey(KeyCode key) const { return IsValidKey(key) && held_[Index(key)]; }
bool InputModule::GetKeyDown(KeyCode key) const { return IsValidKey(key) && down_[Index(key)]; }
bool InputModule::GetKeyUp(KeyCode key) const { return IsValidKey(key) && up_[Index(key)]; }

bool InputModule::GetMouseButton(int button) const {
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) Log::Warning("Input: mouse button " + std::to_string(button) + " does not exist");
  return GetKey(key);
}

bool InputModule::GetMouseButtonDown(int button) const {
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) Log::Warning("Input: mouse button " + std::to_string(button) + " does not exist");
  return GetKeyDown(key);
}

bool InputModule::GetMouseButtonUp(int button) const {
  const KeyCode key = MouseButtonKey(button);
  if (key == KeyCode::None) Log::Warning("Input: mouse button " + std::to_string(button) + " does not exist");
  return GetKeyUp(key);
}

// The reference points into touches_, which the next latch clears and refills, so copy the touch
// to keep it longer.
const Touch& InputModule::GetTouch(int index) const {
  static const Touch kNone{};
  if (index < 0 || index >= touchCount()) {
    Log::Warning("Input.GetTouch: index " + std::to_string(index) + " out of range (" + std::to_string(touchCount()) +
                 " touches)");
    return kNone;
  }
  return touches_[static_cast<size_t>(index)];
}

// Opposite directions cancel out to 0, and the main and alternative key held together still count
// as 1.
float InputModule::RawKeyAxis(const AxisSetting& axis) const {
  const bool positive = GetKey(axis.positiveButton) || GetKey(axis.altPositiveButton);
  const bool negative = GetKey(axis.negativeButton) || GetKey(axis.altNegativeButton);
  const float value = (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
  return axis.invert ? -value : value;
}

// The dead zone is compared after scaling: with a sensitivity of 0.1, a dead of 0.5 swallows
// deltas below about 5. A mouseAxis other than 0, 1 or 2 reads 0.
float InputModule::RawMouseAxis(const AxisSetting& axis) const {
  float value = 0.0f;
  if (axis.mouseAxis == 0) value = mouseDelta_.x;
  if (axis.mouseAxis == 1) value = mouseDelta_.y;
  if (axis.mouseAxis == 2) value = scroll_.y;
  value *= axis.sensitivity;
  if (Mathf::Abs(value) < axis.dead) value = 0.0f;
  return axis.invert ? -value : value;
}

void InputModule::WarnUnknown(std::string_view kind, std::string_view name) const {
  const std::string key = std::string(kind) + ":" + std::string(name);
  if (!warned_.insert(key).second) return;
  Log::Warning("Input " + std::string(kind) + " " + std::string(name) + " is not set up");
}

float InputModule::AxisValue(std::string_view name, bool smoothed) const {
  // The axis settings of that name and the virtual axis together: the largest answers.
  bool found = false;
  float best = 0.0f;
  for (size_t i = 0; i < axes_.size(); ++i) {
    const AxisSetting& axis = axes_[i];
    if (axis.name != name) continue;
    found = true;
    const float v = axis.type != AxisType::KeyOrMouseButton ? RawMouseAxis(axis)
                    : smoothed                              ? smoothed_[i]
                                                            : RawKeyAxis(axis);
    // Compares sizes but keeps the sign. The strict test lets the earlier value win a tie, so -1
    // from the settings stands against 1 from the virtual input.
    if (Mathf::Abs(v) > Mathf::Abs(best)) best = v;
  }
  if (virtual_.AxisExists(name)) {
    found = true;
    const float v = virtual_.GetAxis(name);
    if (Mathf::Abs(v) > Mathf::Abs(best)) best = v;
  }
  if (!found) WarnUnknown("axis", name);
  return best;
}

float InputModule::GetAxisRaw(std::string_view name) const { return AxisValue(name, false); }

float InputModule::GetAxis(std::string_view name) const { return AxisValue(name, true); }

// The two member pointers choose between held, down and up, so the three button getters share one
// lookup. Negative keys take no part. Edges belong to single keys: with LeftControl held, pressing
// Mouse0 makes Fire1 read down again.
bool InputModule::ButtonState(std::string_view name, bool (InputModule::*key)(KeyCode) const,
                              bool (VirtualInput::*virtualButton)(std::string_view) const) const {
  bool found = false;
  bool state = false;
  for (const AxisSetting& axis : axes_) {
    if (axis.name != name || axis.type != AxisType::KeyOrMouseButton) continue;
    found = true;
    state = state || (this->*key)(axis.positiveButton) || (this->*key)(axis.altPositiveButton);
  }
  if (virtual_.ButtonExists(name)) {
    found = true;
    state = state || (virtual_.*virtualButton)(name);
  }
  if (!found) WarnUnknown("button", name);
  return state;
}

bool InputModule::GetButton(std::string_view name) const {
  return ButtonState(name, &InputModule::GetKey, &VirtualInput::GetButton);
}

bool InputModule::GetButtonDown(std::string_view name) const {
  return ButtonState(name, &InputModule::GetKeyDown, &VirtualInput::GetButtonDown);
}

bool InputModule::GetButtonUp(std::string_view name) const {
  return ButtonState(name, &InputModule::GetKeyUp, &VirtualInput::GetButtonUp);
}

// Raw reads, mouse axes and the virtual input are untouched, and a key still held builds its axis
// up again from the next latch.
void InputModule::ResetInputAxes() { std::fill(smoothed_.begin(), smoothed_.end(), 0.0f); }

}  // namespace engine
