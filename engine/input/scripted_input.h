#pragma once
// An input source driven by a script: tests press keys, move the mouse, touch the screen
// and tilt the device; everything reaches the game at the next frame's input pass.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class ScriptedInput : public InputSource {
 public:
  /// Makes a scripted source the input of the current instance and returns it.
  static ScriptedInput& Install();

  void Poll(InputModule& input) override;

  void PressKey(KeyCode key);
  void ReleaseKey(KeyCode key);
  /// Press and release; the game sees the press one frame and the release the next.
  void TapKey(KeyCode key);

  void MoveMouse(Vector2 position);
  void PressMouse(int button = 0);
  void ReleaseMouse(int button = 0);
  void Scroll(Vector2 delta);

  void BeginTouch(int fingerId, Vector2 position);
  void MoveTouch(int fingerId, Vector2 position);
  void EndTouch(int fingerId);
  void CancelTouch(int fingerId);

  void TypeText(std::string_view text);

  void SetAcceleration(const Vector3& acceleration);
  void SetGyroSupported(bool supported);
  void SetGyro(const Vector3& rotationRate, const Quaternion& attitude, const Vector3& gravity = Vector3(),
               const Vector3& userAcceleration = Vector3());
  void SetTouchSupported(bool supported);

 private:
  /// Ends or cancels a finger that is down.
  void LiftFinger(int fingerId, TouchPhase phase);
  std::vector<std::function<void(InputModule&)>> pending_;
  std::vector<std::pair<int, Vector2>> fingers_;  // last position of each finger down
};

}  // namespace engine
