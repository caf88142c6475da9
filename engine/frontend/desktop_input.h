#pragma once
// The desktop player's input: keys and the mouse from the window, passed to the input
// module once a frame. The left mouse button is also finger 0 (the game's look and the
// on-screen controls read touches), and W A S D / the arrows also push the virtual
// "Horizontal" and "Vertical" axes the on-screen joystick writes. J / L and I / K tilt
// the accelerometer like a phone held upright and tipped 45 degrees sideways or forward.

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/key_code.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class DesktopInput : public InputSource {
 public:
  /// The finger id the left mouse button touches with.
  static constexpr int kMouseFinger = 0;

  /// The accelerometer reading (in g) for the tilt keys held: upright, gravity along -y.
  static Vector3 Tilt(bool left, bool right, bool forward, bool back);

  // From the window; positions are screen pixels with the origin at the bottom left.
  void KeyChanged(KeyCode key, bool down);
  void MouseMoved(Vector2 position);
  void MouseButtonChanged(int button, bool down, Vector2 position);
  void Wheel(Vector2 delta);
  void TextTyped(std::string_view utf8);
  /// The window lost focus: everything held is let go, so no key sticks.
  void ReleaseAll();

  void Poll(InputModule& input) override;

 private:
  struct Event {
    enum Kind { Key, Move, Button, Scroll, Text } kind;
    KeyCode key = KeyCode::None;
    int button = 0;
    bool down = false;
    Vector2 position;
    std::string text;
  };
  bool Held(KeyCode key) const;

  std::vector<Event> queue_;
  std::vector<KeyCode> held_;  // as of the events queued so far
  bool fingerDown_ = false;    // as fed to the module
  bool leftDown_ = false;      // as queued
  bool drivingAxes_ = false;   // the keys wrote the joystick axes last frame
};

}  // namespace engine
