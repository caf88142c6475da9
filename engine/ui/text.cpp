/*
 * Builds the runs of a label and estimates its size from them without measuring glyphs. Runs is
 * the common source: displayedText joins its text, preferredWidth adds up its characters, and
 * preferredHeight counts line breaks in the joined text.
 */
#include "engine/ui/text.h"

#include "engine/ui/rich_text.h"

namespace engine {

namespace {

// Average advance of a glyph as a share of the font size.
constexpr float kAdvance = 0.55f;
constexpr float kBoldAdvance = 0.6f;
constexpr float kLineHeight = 1.15f;

// UTF-8 bytes of the form 10xxxxxx continue a character, so a two-byte letter is counted once, by
// its first byte.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::vector<StyledRun> Text::Runs() const {
  StyledRun base;
  base.color = color;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  base.size = fontSize;
  if (!supportRichText) {
    base.text = text_;
    // Empty text gives no runs, just as Parse does.
    if (base.text.empty()) return {};
    return {base};
  }
  return RichText::Parse(text_, base);
}

std::string Text::displayedText() const {
  std::string shown;
  for (const StyledRun& run : Runs()) shown += run.text;
  return shown;
}

float Text::preferredWidth() const {
  float widest = 0.0f;
  // Kept across runs, since a style change does not end a line. "Hello" at size 14 gives 5 * 14 *
  // 0.55 = 38.5.
  float line = 0.0f;
  for (const StyledRun& run : Runs()) {
    const float advance = static_cast<float>(run.size) * (run.bold ? kBoldAdvance : kAdvance);
    for (char c : run.text) {
      if (c == '\n') {
        widest = widest > line ? widest : line;
        line = 0.0f;
      } else if (!IsContinuationByte(c)) {
        line += advance;
      }
    }
  }
  return widest > line ? widest : line;
}

float Text::preferredHeight() const {
  if (text_.empty()) return 0.0f;
  int lines = 1;
  for (char c : displayedText()) lines += c == '\n' ? 1 : 0;
  // Size tags do not count here: two lines at fontSize 14 and spacing 1 give 2 * 14 * 1.15 = 32.2.
  return static_cast<float>(lines) * static_cast<float>(fontSize) * kLineHeight * lineSpacing;
}

}  // namespace engine
