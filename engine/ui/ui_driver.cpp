/*
 * Plays pointer gestures by changing the scripted input and then stepping a frame, so that each
 * change is seen in a frame of its own. fingers_ remembers where each touch is, which DragBy and
 * Release need. The input object is held by pointer and must outlive the driver.
 */
#include "engine/ui/ui_driver.h"

#include <string>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

UiDriver::UiDriver(ScriptedInput& input, std::function<void()> stepFrame) : input_(&input), step_(std::move(stepFrame)) {}

void UiDriver::Click(GameObject* target) {
  // The centre is taken once, so a target that moves during the three frames is not followed.
  const Vector2 at = RectTransformUtility::ScreenCenterOf(target);
  input_->MoveMouse(at);
  step_();
  input_->PressMouse(0);
  step_();
  input_->ReleaseMouse(0);
  step_();
}

void UiDriver::Tap(GameObject* target, int finger) {
  Press(target, finger);
  Release(finger);
}

void UiDriver::Press(GameObject* target, int finger) { PressAt(RectTransformUtility::ScreenCenterOf(target), finger); }

void UiDriver::PressAt(Vector2 screenPoint, int finger) {
  input_->BeginTouch(finger, screenPoint);
  fingers_[finger] = screenPoint;
  step_();
}

void UiDriver::DragBy(Vector2 delta, int finger, int steps) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) {
    Log::Warning("UiDriver: finger " + std::to_string(finger) + " is not down");
    return;
  }
  if (steps < 1) steps = 1;
  const Vector2 start = it->second;
  for (int i = 1; i <= steps; ++i) {
    // Each position is measured from the start, so rounding does not add up: a delta of 100 in 4
    // steps gives 25, 50, 75 and exactly 100.
    it->second = start + delta * (static_cast<float>(i) / static_cast<float>(steps));
    input_->MoveTouch(finger, it->second);
    step_();
  }
}

void UiDriver::Release(int finger) {
  if (fingers_.erase(finger) == 0) {
    Log::Warning("UiDriver: finger " + std::to_string(finger) + " is not down");
    return;
  }
  input_->EndTouch(finger);
  step_();
}

}  // namespace engine
