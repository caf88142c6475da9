/*
 * Lets a script queue input as closures that run when the input module polls this source. A script
 * call changes nothing in the module by itself: Poll runs the pending steps in call order, and
 * each feeds the module or sets one of its sensors. The list of fingers is kept on the script's
 * side and updated at the call, so touch mistakes are caught before a step is queued.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/input/input_module.h"

namespace engine {

// The reference is taken before the pointer is moved away. The module holds the shared ownership,
// so the reference must not be used after another source replaces this one.
ScriptedInput& ScriptedInput::Install() {
  auto source = std::make_shared<ScriptedInput>();
  ScriptedInput& ref = *source;
  InputModule::Current().SetSource(std::move(source));
  return ref;
}

void ScriptedInput::Poll(InputModule& input) {
  std::vector<std::function<void(InputModule&)>> pending;
  // Swapping first means a step that queues more input adds it to the next poll and does not
  // disturb the loop.
  pending.swap(pending_);
  for (auto& step : pending) step(input);
}

void ScriptedInput::PressKey(KeyCode key) {
  pending_.push_back([key](InputModule& m) { m.FeedKey(key, true); });
}

void ScriptedInput::ReleaseKey(KeyCode key) {
  pending_.push_back([key](InputModule& m) { m.FeedKey(key, false); });
}

// Both steps run in the same poll; it is InputModule::Apply that holds the release back a frame.
void ScriptedInput::TapKey(KeyCode key) {
  PressKey(key);
  ReleaseKey(key);
}

void ScriptedInput::MoveMouse(Vector2 position) {
  pending_.push_back([position](InputModule& m) { m.FeedMousePosition(position); });
}

void ScriptedInput::PressMouse(int button) {
  pending_.push_back([button](InputModule& m) { m.FeedMouseButton(button, true); });
}

void ScriptedInput::ReleaseMouse(int button) {
  pending_.push_back([button](InputModule& m) { m.FeedMouseButton(button, false); });
}

void ScriptedInput::Scroll(Vector2 delta) {
  pending_.push_back([delta](InputModule& m) { m.FeedScroll(delta); });
}

void ScriptedInput::BeginTouch(int fingerId, Vector2 position) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == fingerId; });
  if (it != fingers_.end()) {
    // The finger is already down, so only its position is renewed; the module treats the second
    // Began as a move.
    it->second = position;
  } else {
    fingers_.emplace_back(fingerId, position);
  }
  pending_.push_back([fingerId, position](InputModule& m) { m.FeedTouch(fingerId, TouchPhase::Began, position); });
}

void ScriptedInput::MoveTouch(int fingerId, Vector2 position) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == fingerId; });
  if (it == fingers_.end()) {
    Log::Warning("ScriptedInput: finger " + std::to_string(fingerId) + " is not down");
    return;
  }
  it->second = position;
  pending_.push_back([fingerId, position](InputModule& m) { m.FeedTouch(fingerId, TouchPhase::Moved, position); });
}

void ScriptedInput::LiftFinger(int fingerId, TouchPhase phase) {
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.first == fingerId; });
  if (it == fingers_.end()) {
    Log::Warning("ScriptedInput: finger " + std::to_string(fingerId) + " is not down");
    return;
  }
  // Copied before the erase invalidates the iterator, so the finger lifts where it was last
  // placed.
  const Vector2 position = it->second;
  fingers_.erase(it);
  pending_.push_back([fingerId, phase, position](InputModule& m) { m.FeedTouch(fingerId, phase, position); });
}

void ScriptedInput::EndTouch(int fingerId) { LiftFinger(fingerId, TouchPhase::Ended); }

void ScriptedInput::CancelTouch(int fingerId) { LiftFinger(fingerId, TouchPhase::Canceled); }

void ScriptedInput::TypeText(std::string_view text) {
  pending_.push_back([t = std::string(text)](InputModule& m) { m.FeedText(t); });
}

// Acceleration skips the module's event queue, so it takes effect in the poll even when earlier
// key events are still waiting there.
void ScriptedInput::SetAcceleration(const Vector3& acceleration) {
  pending_.push_back([acceleration](InputModule& m) { m.FeedAcceleration(acceleration); });
}

void ScriptedInput::SetGyroSupported(bool supported) {
  pending_.push_back([supported](InputModule& m) { m.gyro().SetSupported(supported); });
}

void ScriptedInput::SetGyro(const Vector3& rotationRate, const Quaternion& attitude, const Vector3& gravity,
                            const Vector3& userAcceleration) {
  // Capturing by value copies the objects behind the reference parameters, which may be gone when
  // the step runs.
  pending_.push_back([=](InputModule& m) { m.gyro().SetReadings(rotationRate, attitude, gravity, userAcceleration); });
}

void ScriptedInput::SetTouchSupported(bool supported) {
  pending_.push_back([supported](InputModule& m) { m.SetTouchSupported(supported); });
}

}  // namespace engine
