#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context, its events turned
// into desktop input, and the cursor lock and visibility the game asks for.

#include <memory>
#include <string>

#include "engine/input/key_code.h"
#include "engine/math/vector2.h"

namespace engine {

class DesktopInput;
class InputModule;

class DesktopWindow {
 public:
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  /// A shown, resizable window with a current context; null with the reason in `error`.
  static std::unique_ptr<DesktopWindow> Create(const std::string& title, int width, int height, std::string* error);

  /// What happened to the window since the last pump.
  struct Pumped {
    bool quit = false;
    bool resized = false;
    bool focusChanged = false;
    bool focused = true;
  };
  /// Handles pending events, feeding keys and the mouse to `input` in the pixels of the
  /// render size the game set (the window shows that size scaled).
  Pumped PumpEvents(DesktopInput& input, int renderWidth, int renderHeight);
  /// Applies the cursor lock and visibility the game set.
  void ApplyCursor(const InputModule& input);
  void MakeCurrent();
  void Present();

  /// Drawable size in pixels.
  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& description() const { return description_; }

  /// A window point (origin top left) in render pixels (origin bottom left).
  static Vector2 WindowToRender(int x, int y, int windowWidth, int windowHeight, int renderWidth, int renderHeight);

  /// The engine's key for an SDL scancode; None for keys the game does not read.
  static KeyCode KeyFromScancode(int scancode);

 private:
  DesktopWindow() = default;
  void UpdateSize();

  void* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int windowWidth_ = 0;
  int windowHeight_ = 0;
  int lastLock_ = -1;
  int lastVisible_ = -1;
  std::string description_;
};

}  // namespace engine
