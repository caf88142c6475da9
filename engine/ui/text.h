#pragma once
// A label: text with a font size, style, alignment and colour; rich-text tags become
// styled runs for the renderer and are never shown or executed.

#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/styled_run.h"

namespace engine {

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  Text() { color = Color(0.19607843f, 0.19607843f, 0.19607843f, 1.0f); }

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1.0f;
  std::string font = "DejaVuSans";

  /// The runs to draw, styled by the tags when rich text is on.
  std::vector<StyledRun> Runs() const;
  /// What the player reads: the text without its tags (with them when rich text is off).
  std::string displayedText() const;
  /// Width of the widest line in canvas units, estimated from the font size (the renderer
  /// measures real glyphs).
  float preferredWidth() const;
  float preferredHeight() const;

 private:
  std::string text_;
};

}  // namespace engine
