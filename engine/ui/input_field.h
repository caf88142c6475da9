#pragma once
// A one-line text entry: focused by a click, fed by typed text, ended by Return, Escape or
// a click elsewhere. Content types filter what may be typed.

#include <string>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace engine {

class InputField : public Selectable, public IPointerClickHandler {
 public:
  enum class ContentType {
    Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin
  };

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;
  /// Shows the entry (masked for passwords and pins); rich text is turned off on it.
  Ref<Text> textComponent;
  /// Shown while the entry is empty.
  Ref<Graphic> placeholder;
  ContentType contentType = ContentType::Standard;

  const std::string& text() const { return text_; }
  /// Filtered by the content type and cut to the limit; listeners only on a real change.
  void SetText(std::string_view text) { Apply(Filter(text), true); }
  void SetTextWithoutNotify(std::string_view text) { Apply(Filter(text), false); }
  /// Characters (not bytes) allowed; 0 is no limit, negatives count as 0.
  int characterLimit() const { return characterLimit_; }
  void SetCharacterLimit(int limit);

  bool isFocused() const { return focused_; }
  void ActivateInputField();
  /// Ends the edit (onEndEdit with the text) when focused.
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

 private:
  /// The text built by typing `typed` after `current`, filtered and limited.
  std::string Filter(std::string_view typed, std::string current = {}) const;
  bool Accepts(std::string_view character, const std::string& current) const;
  void Apply(std::string text, bool notify);
  void RefreshDisplay();

  std::string text_;
  int characterLimit_ = 0;
  bool focused_ = false;
};

}  // namespace engine
