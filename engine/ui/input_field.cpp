/*
 * Turns typed characters into an edited entry. Added characters pass through Filter one at a time,
 * and the resulting text goes to Apply, which stores it, refreshes the display and may notify.
 * Update reads typing only while the field is focused: a click or a selection sets the focus, and
 * deselecting, Return or Escape ends it through DeactivateInputField, which reports the text.
 */
#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/game_object.h"
#include "engine/input/input_module.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with this byte (1 for stray bytes).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

size_t CountCharacters(const std::string& s) {
  size_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
  // characters: "é" is C3 A9 and adds one.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

void EraseLastCharacter(std::string& s) {
  // Pops continuation bytes until the lead byte has gone too, so one backspace never leaves half a
  // sequence. An empty string stays as it is.
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) return;
  }
}

}  // namespace

bool InputField::Accepts(std::string_view ch, const std::string& current) const {
  // Needs at least one byte in ch; Filter's slices have that.
  const unsigned char c = static_cast<unsigned char>(ch[0]);
  const bool ascii = ch.size() == 1 && c < 0x80;
  const bool digit = ascii && std::isdigit(c) != 0;
  const bool letter = ascii ? std::isalpha(c) != 0 : true;  // any non-ASCII letter
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
      return !ascii || (c >= 0x20 && c != 0x7F);
    case ContentType::IntegerNumber:
      // The minus is judged against the text built so far, so typing "1-2" yields "12" while "-12"
      // is kept.
      return digit || (ascii && c == '-' && current.empty());
    case ContentType::DecimalNumber:
      return digit || (ascii && c == '-' && current.empty()) ||
             (ascii && c == '.' && current.find('.') == std::string::npos);
    case ContentType::Alphanumeric:
      return ascii && std::isalnum(c) != 0;
    case ContentType::Name:
      return letter || (ascii && (c == ' ' || c == '\''));
    case ContentType::EmailAddress:
      return ascii && (std::isalnum(c) != 0 || std::string_view("!#$%&'*+-/=?^_`{|}~.@").find(static_cast<char>(c)) !=
                                                   std::string_view::npos);
    case ContentType::Pin:
      return digit;
  }
  return false;
}

std::string InputField::Filter(std::string_view typed, std::string current) const {
  size_t count = CountCharacters(current);
  size_t i = 0;
  while (i < typed.size()) {
    // A sequence cut off by the end of the input is taken short: a lead byte E2 asks for 3 bytes,
    // but with 2 left the length is 2.
    const size_t length = std::min(SequenceLength(static_cast<unsigned char>(typed[i])), typed.size() - i);
    const std::string_view ch = typed.substr(i, length);
    i += length;
    // The limit stops additions only; whatever came in as current is kept whole.
    if (characterLimit_ > 0 && count >= static_cast<size_t>(characterLimit_)) break;
    if (!Accepts(ch, current)) continue;
    current.append(ch);
    ++count;
  }
  return current;
}

void InputField::Apply(std::string text, bool notify) {
  if (text == text_) return;
  // Stored before the listeners run, so one that reads text() sees the new value.
  text_ = std::move(text);
  RefreshDisplay();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit) {
  characterLimit_ = limit > 0 ? limit : 0;
  // Replays the stored text as if typed from empty: lowering the limit from 5 to 3 turns "hello"
  // into "hel" and notifies.
  Apply(Filter(text_), true);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a listener that deactivates the field again returns at
  // the check above.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& data) {
  if (data.button == PointerButton::Left) ActivateInputField();
}

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::Start() { RefreshDisplay(); }

void InputField::Update() {
  if (!focused_) return;
  InputModule& input = gameObject()->engine().Module<InputModule>();
  // Edits a copy, so a frame's whole input gives at most one onValueChanged: "ab" and a backspace
  // on an empty field report just "a".
  std::string edited = text_;
  bool submit = false;
  const std::string& typed = input.inputString();
  size_t i = 0;
  while (i < typed.size() && !submit) {
    const char c = typed[i];
    if (c == '\b') {
      EraseLastCharacter(edited);
      ++i;
    } else if (c == '\n' || c == '\r') {
      submit = true;
    } else {
      const size_t length = std::min(SequenceLength(static_cast<unsigned char>(c)), typed.size() - i);
      edited = Filter(typed.substr(i, length), edited);
      i += length;
    }
  }
  // Comes before the end of the edit, so onEndEdit carries this frame's typing. Escape keeps the
  // text as Return does.
  Apply(std::move(edited), true);
  if (submit || input.GetKeyDown(KeyCode::Return) || input.GetKeyDown(KeyCode::KeypadEnter) ||
      input.GetKeyDown(KeyCode::Escape)) {
    DeactivateInputField();
  }
}

void InputField::OnDisable() {
  // Cleared directly, so this step does not fire onEndEdit.
  focused_ = false;
  Selectable::OnDisable();
}

void InputField::RefreshDisplay() {
  if (Text* shown = textComponent.get()) {
    shown->supportRichText = false;  // typed tags are text
    const bool masked = contentType == ContentType::Password || contentType == ContentType::Pin;
    shown->SetText(masked ? std::string(CountCharacters(text_), '*') : text_);
  }
  if (Graphic* hint = placeholder.get()) hint->SetEnabled(text_.empty());
}

}  // namespace engine
