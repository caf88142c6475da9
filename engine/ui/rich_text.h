#pragma once
// Parses the rich-text tags of UI text (<b>, <i>, <color=...>, <size=...>) into styled
// runs. Tags only change style; anything that is not a well-formed known tag is text.
// Everything between <noparse> and </noparse> is text, tags included.

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/ui/styled_run.h"

namespace engine {

struct RichText {
  /// Runs of the text with `base` as the style outside every tag; a tag left open styles
  /// the rest of the text, a closing tag that was never opened is shown as text.
  static std::vector<StyledRun> Parse(std::string_view text, const StyledRun& base);
  /// The text with its tags taken out.
  static std::string StripTags(std::string_view text);
  /// `text` wrapped so that it shows exactly as written inside any rich-text label: no
  /// part of it can open, close or end a tag of the text around it.
  static std::string Escape(std::string_view text);
  /// "#RGB", "#RRGGBB", "#RRGGBBAA" or a colour name ("red", "cyan", "lime"...).
  static bool ParseColor(std::string_view value, Color& color);
};

}  // namespace engine
