#pragma once
// Clicks, taps and drags on UI objects by object rather than by pixel, through a scripted
// input source; each gesture steps the frames it needs (tests and tools).

#include <functional>
#include <map>

#include "engine/math/vector2.h"

namespace engine {

class GameObject;
class ScriptedInput;

class UiDriver {
 public:
  /// `stepFrame` runs one frame of the instance under test.
  UiDriver(ScriptedInput& input, std::function<void()> stepFrame);

  /// Mouse: moves onto the object's centre, presses, releases (three frames).
  void Click(GameObject* target);
  /// Finger down on the object's centre and up again (two frames).
  void Tap(GameObject* target, int finger = 0);
  /// Finger down on the object's centre (one frame).
  void Press(GameObject* target, int finger = 0);
  /// Finger down at a screen point (one frame).
  void PressAt(Vector2 screenPoint, int finger = 0);
  /// Moves a finger that is down by `delta` pixels in `steps` frames.
  void DragBy(Vector2 delta, int finger = 0, int steps = 4);
  /// Lifts the finger (one frame).
  void Release(int finger = 0);

 private:
  ScriptedInput* input_;
  std::function<void()> step_;
  std::map<int, Vector2> fingers_;
};

}  // namespace engine
