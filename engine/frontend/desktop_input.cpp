/*
 * Collects window events in a queue and replays them into the input module, in order, when Poll
 * runs. Two views of the state exist side by side: held_ and leftDown_ follow events as they are
 * queued, while fingerDown_ follows what the module has been fed. After the replay, Poll derives
 * the movement axes and the tilt from the keys still held.
 */
#include "engine/frontend/desktop_input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input_module.h"

namespace engine {

void DesktopInput::KeyChanged(KeyCode key, bool down) {
  if (!IsValidKey(key)) return;
  const auto it = std::find(held_.begin(), held_.end(), key);
  // Key repeat sends downs while held; the module wants one edge.
  if (down == (it != held_.end())) return;
  if (down) {
    held_.push_back(key);
  } else {
    held_.erase(it);
  }
  queue_.push_back({Event::Key, key, 0, down, {}, {}});
}

void DesktopInput::MouseMoved(Vector2 position) { queue_.push_back({Event::Move, KeyCode::None, 0, false, position, {}}); }

void DesktopInput::MouseButtonChanged(int button, bool down, Vector2 position) {
  if (button < 0 || button > 6) return;
  if (button == 0) {
    // ReleaseAll may already have queued the release, so a real button-up arriving later is
    // dropped here.
    if (down == leftDown_) return;
    leftDown_ = down;
  }
  queue_.push_back({Event::Button, KeyCode::None, button, down, position, {}});
}

void DesktopInput::Wheel(Vector2 delta) { queue_.push_back({Event::Scroll, KeyCode::None, 0, false, delta, {}}); }

void DesktopInput::TextTyped(std::string_view utf8) {
  if (!utf8.empty()) queue_.push_back({Event::Text, KeyCode::None, 0, false, {}, std::string(utf8)});
}

void DesktopInput::ReleaseAll() {
  // Iterates over a copy because KeyChanged erases from held_.
  for (KeyCode key : std::vector<KeyCode>(held_)) KeyChanged(key, false);
  if (leftDown_) {
    leftDown_ = false;
    queue_.push_back({Event::Button, KeyCode::None, 0, false, {}, {}});
  }
}

Vector3 DesktopInput::Tilt(bool left, bool right, bool forward, bool back) {
  const float side = static_cast<float>((right ? 1 : 0) - (left ? 1 : 0));
  const float tip = static_cast<float>((back ? 1 : 0) - (forward ? 1 : 0));
  // Each tipped axis leans the phone 45 degrees away from gravity.
  const float lean = std::sqrt(0.5f);
  const float x = side * lean;
  const float z = tip * lean;
  // The y part makes the reading one unit long. One tilt key gives a side part of about 0.707 and
  // y of about -0.707; two on different axes leave y near 0, where the max keeps rounding from
  // putting a negative number under the root.
  return Vector3(x, -std::sqrt(std::max(0.0f, 1.0f - x * x - z * z)), z);
}

bool DesktopInput::Held(KeyCode key) const { return std::find(held_.begin(), held_.end(), key) != held_.end(); }

void DesktopInput::Poll(InputModule& input) {
  Vector2 last = input.mousePosition();
  for (const Event& e : queue_) {
    switch (e.kind) {
      case Event::Key:
        input.FeedKey(e.key, e.down);
        break;
      case Event::Move:
        last = e.position;
        input.FeedMousePosition(e.position);
        // The finger moves only between its Began and Ended; plain hovering feeds the mouse
        // position alone.
        if (fingerDown_) input.FeedTouch(kMouseFinger, TouchPhase::Moved, e.position);
        break;
      case Event::Button: {
        // A release with no position (focus lost) lifts where the mouse was.
        const Vector2 at = e.down || e.position != Vector2() ? e.position : last;
        input.FeedMousePosition(at);
        input.FeedMouseButton(e.button, e.down);
        // Comparing with fingerDown_ makes Began and Ended alternate, whatever the queue holds.
        if (e.button == 0 && e.down != fingerDown_) {
          fingerDown_ = e.down;
          input.FeedTouch(kMouseFinger, e.down ? TouchPhase::Began : TouchPhase::Ended, at);
        }
        last = at;
        break;
      }
      case Event::Scroll:
        // A scroll event carries its delta in the position field.
        input.FeedScroll(e.position);
        break;
      case Event::Text:
        input.FeedText(e.text);
        break;
    }
  }
  queue_.clear();

  // Reads the keys as they stand after the last queued event, so a key pressed and released
  // between two polls feeds both edges but pushes no axis. Opposite keys cancel to 0.
  const float h = static_cast<float>((Held(KeyCode::D) || Held(KeyCode::RightArrow) ? 1 : 0) -
                                     (Held(KeyCode::A) || Held(KeyCode::LeftArrow) ? 1 : 0));
  const float v = static_cast<float>((Held(KeyCode::W) || Held(KeyCode::UpArrow) ? 1 : 0) -
                                     (Held(KeyCode::S) || Held(KeyCode::DownArrow) ? 1 : 0));
  input.FeedAcceleration(Tilt(Held(KeyCode::J), Held(KeyCode::L), Held(KeyCode::I), Held(KeyCode::K)));

  VirtualInput& axes = input.virtualInput();
  // One pushed axis writes both, so W alone also sets Horizontal to 0.
  if (h != 0.0f || v != 0.0f) {
    axes.SetAxis("Horizontal", h);
    axes.SetAxis("Vertical", v);
    drivingAxes_ = true;
  } else if (drivingAxes_) {
    // Only zero what the keys wrote, so a stick held on screen is left alone.
    axes.SetAxisZero("Horizontal");
    axes.SetAxisZero("Vertical");
    drivingAxes_ = false;
  }
}

}  // namespace engine
