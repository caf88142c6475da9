/*
 * Turns the text name of a key into its code, ignoring case. Letters, digits, function keys,
 * keypad digits and mouse buttons are computed as offsets into the enumeration, and the remaining
 * names come from a table searched in order.
 */
#include "engine/input/key_code.h"

#include <cctype>
#include <string>

namespace engine {

KeyCode KeyCodeFromName(std::string_view name) {
  std::string n;
  n.reserve(name.size());
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  for (char c : name) n.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  if (n.size() == 1) {
    const char c = n[0];
    // Relies on A to Z standing in sequence in KeyCode, so 'd' gives A + 3; the digits, function
    // keys and keypad below need the same.
    if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'a'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
    int number = 0;
    for (size_t i = 1; i < n.size(); ++i) {
      if (n[i] < '0' || n[i] > '9') return KeyCode::None;
      number = number * 10 + (n[i] - '0');
    }
    // For "f10" the loop builds 1, then 10, and the result is F1 + 9, which is F10; "f0" and "f13"
    // give None.
    if (number >= 1 && number <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + number - 1);
    return KeyCode::None;
  }
  if (n.size() == 3 && n[0] == '[' && n[2] == ']' && n[1] >= '0' && n[1] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (n[1] - '0'));
  }
  if (n.size() == 7 && n.compare(0, 6, "mouse ") == 0 && n[6] >= '0' && n[6] <= '6') return MouseButtonKey(n[6] - '0');
  struct Named {
    std::string_view name;
    KeyCode key;
  };
  // Entries must be lowercase, since they are compared with the lowered name.
  static constexpr Named kNamed[] = {
      {"backspace", KeyCode::Backspace}, {"tab", KeyCode::Tab},
      {"return", KeyCode::Return},       {"enter", KeyCode::Return},
      {"escape", KeyCode::Escape},       {"space", KeyCode::Space},
      {"delete", KeyCode::Delete},       {"insert", KeyCode::Insert},
      {"home", KeyCode::Home},           {"end", KeyCode::End},
      {"page up", KeyCode::PageUp},      {"page down", KeyCode::PageDown},
      {"up", KeyCode::UpArrow},          {"down", KeyCode::DownArrow},
      {"left", KeyCode::LeftArrow},      {"right", KeyCode::RightArrow},
      {"left shift", KeyCode::LeftShift}, {"right shift", KeyCode::RightShift},
      {"left ctrl", KeyCode::LeftControl}, {"right ctrl", KeyCode::RightControl},
      {"left alt", KeyCode::LeftAlt},    {"right alt", KeyCode::RightAlt},
      {"[enter]", KeyCode::KeypadEnter},
  };
  for (const Named& entry : kNamed) {
    if (entry.name == n) return entry.key;
  }
  return KeyCode::None;
}

}  // namespace engine
