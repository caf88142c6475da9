/*
 * Owns the SDL window and its OpenGL context, and translates SDL's events into calls on
 * DesktopInput. Create builds everything in order and hands out a window only when each step
 * worked. Each frame's PumpEvents empties SDL's event queue, converts mouse positions to render
 * pixels and reports quit, resize and focus changes to the caller. The window's size is kept
 * twice, in drawable pixels for rendering and in window units for mouse events, and UpdateSize
 * refreshes both together.
 */
#include "engine/frontend/desktop_window.h"

#include <SDL.h>

#include "engine/frontend/desktop_input.h"
#include "engine/frontend/gl.h"
#include "engine/input/input_module.h"

namespace engine {

namespace {

int MouseButtonIndex(Uint8 sdlButton) {
  // SDL numbers the middle button before the right one, while the indices here put right at 1 and
  // middle at 2, so subtracting one would swap them.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace

// Scancodes name the physical key, not the letter printed on it, so W A S D keep their place on
// the keyboard under any layout.
KeyCode DesktopWindow::KeyFromScancode(int scancode) {
  // Maps a whole run by offset, which relies on KeyCode listing the same keys in the same unbroken
  // order: D is three past A in both. The three runs below work alike.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (scancode - SDL_SCANCODE_A));
  }
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (scancode - SDL_SCANCODE_1));
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (scancode - SDL_SCANCODE_F1));
  }
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (scancode - SDL_SCANCODE_KP_1));
  }
  // Both zeros are handled here because SDL places 0 after 9, outside the runs that start at 1.
  switch (scancode) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    default: return KeyCode::None;
  }
}

// Takes things down in the reverse order of Create. The null checks matter because Create also
// destroys a half-built window when a later step fails.
DesktopWindow::~DesktopWindow() {
  if (context_ != nullptr) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_ != nullptr) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<DesktopWindow> DesktopWindow::Create(const std::string& title, int width, int height,
                                                     std::string* error) {
  // Lets the failure paths write a reason without testing for a null pointer each time.
  std::string ignored;
  std::string& why = error != nullptr ? *error : ignored;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL: no video (") + SDL_GetError() + "); try --headless, or run under Xvfb";
    return nullptr;
  }
  // From here on an early return destroys self, which also undoes the subsystem init above.
  std::unique_ptr<DesktopWindow> self(new DesktopWindow());
  // SDL reads these attributes when it creates the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // With high DPI allowed, the drawable can have more pixels than the window has units, which is
  // why UpdateSize asks for both sizes.
  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    why = std::string("SDL: no window (") + SDL_GetError() + ")";
    return nullptr;
  }
  self->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    why = std::string("SDL: no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  self->context_ = context;
  SDL_GL_SetSwapInterval(1);
  self->UpdateSize();
  // glGetString needs a current context, which SDL_GL_CreateContext has just made this one. It may
  // return null, hence the "?" below.
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  self->description_ = std::string("GL ") + (version != nullptr ? version : "?") + " / " +
                       (renderer != nullptr ? renderer : "?");
  return self;
}

void DesktopWindow::UpdateSize() {
  auto* window = static_cast<SDL_Window*>(window_);
  SDL_GL_GetDrawableSize(window, &width_, &height_);
  SDL_GetWindowSize(window, &windowWidth_, &windowHeight_);
  // Keeps the render size usable as a divisor or a buffer size when the window has no area. The
  // window size stays as reported, since WindowToRender handles a zero there.
  if (width_ < 1) width_ = 1;
  if (height_ < 1) height_ = 1;
}

// Scales window units to render pixels and flips y, because SDL counts from the top and the input
// module from the bottom. With an 800x600 window rendered at 1600x1200, the point (100, 50)
// becomes (200, 1200 - 100) = (200, 1100).
Vector2 DesktopWindow::WindowToRender(int x, int y, int windowWidth, int windowHeight, int renderWidth,
                                      int renderHeight) {
  const float sx = windowWidth > 0 ? static_cast<float>(renderWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(renderHeight) / static_cast<float>(windowHeight) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(renderHeight) - static_cast<float>(y) * sy};
}

DesktopWindow::Pumped DesktopWindow::PumpEvents(DesktopInput& input, int renderWidth, int renderHeight) {
  Pumped result;
  // A render size below 1 means the drawable's own size, read once here; a resize during this pump
  // does not change it.
  if (renderWidth < 1 || renderHeight < 1) {
    renderWidth = width_;
    renderHeight = height_;
  }
  // Captures this, so the window size is read at each call and a mouse event after a resize in the
  // same pump is scaled by the new size.
  const auto toScreen = [this, renderWidth, renderHeight](int x, int y) {
    return WindowToRender(x, y, windowWidth_, windowHeight_, renderWidth, renderHeight);
  };
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        result.quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          UpdateSize();
          result.resized = true;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          // The key-up events of keys still held may go to another window, so they are released
          // now. If focus is lost and regained within one pump, the result reports the last state.
          input.ReleaseAll();
          result.focusChanged = true;
          result.focused = false;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
          result.focusChanged = true;
          result.focused = true;
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // SDL repeats SDL_KEYDOWN while a key is held; KeyChanged filters the repeats.
        input.KeyChanged(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        input.TextTyped(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        input.MouseMoved(toScreen(e.motion.x, e.motion.y));
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int button = MouseButtonIndex(e.button.button);
        if (button >= 0) {
          input.MouseButtonChanged(button, e.type == SDL_MOUSEBUTTONDOWN, toScreen(e.button.x, e.button.y));
        }
        break;
      }
      case SDL_MOUSEWHEEL:
        input.Wheel(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
        break;
      default:
        break;
    }
  }
  return result;
}

// Compares the module's wishes with what was last applied and calls SDL only on a difference, so
// it can run every frame.
void DesktopWindow::ApplyCursor(const InputModule& input) {
  const int lock = static_cast<int>(input.lockState());
  if (lock != lastLock_) {
    lastLock_ = lock;
    // Both settings are written on each change, so going from Locked to Confined, or to neither,
    // also switches off the one left behind.
    SDL_SetRelativeMouseMode(input.lockState() == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowGrab(static_cast<SDL_Window*>(window_),
                      input.lockState() == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
  }
  const int visible = input.cursorVisible() ? 1 : 0;
  if (visible != lastVisible_) {
    lastVisible_ = visible;
    SDL_ShowCursor(visible != 0 ? SDL_ENABLE : SDL_DISABLE);
  }
}

// OpenGL calls act on the calling thread's current context, so this has to come before drawing if
// another context was made current.
void DesktopWindow::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

// Shows the finished back buffer. With the swap interval of 1 set in Create, this can wait for the
// display's refresh and so pace the loop.
void DesktopWindow::Present() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace engine
