#pragma once
// The keys and mouse buttons a desktop game reads, as one code space so that axes and
// buttons can bind either.

#include <cstdint>
#include <string_view>

namespace engine {

enum class KeyCode : uint16_t {
  None = 0,
  Backspace,
  Tab,
  Return,
  Escape,
  Space,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  KeypadEnter,
  Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  Count  // not a key: the size of the code space
};

constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

/// The key for mouse button 0..6, None for any other index.
constexpr KeyCode MouseButtonKey(int button) {
  return button >= 0 && button <= 6 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button)
                                    : KeyCode::None;
}

/// True for the codes inside the enumeration (a cast from outside data may not be).
constexpr bool IsValidKey(KeyCode key) {
  return static_cast<int>(key) > 0 && static_cast<int>(key) < kKeyCodeCount;
}

/// The key named like the platform's input settings ("a", "space", "left shift", "f1",
/// "mouse 0", "[4]" for the keypad...); None when unknown.
KeyCode KeyCodeFromName(std::string_view name);

}  // namespace engine
