#pragma once
// A stretch of text with one style, as the renderer draws it.

#include <string>

#include "engine/math/color.h"

namespace engine {

/// Plain data.
struct StyledRun {
  std::string text;
  Color color = Color::white();
  bool bold = false;
  bool italic = false;
  int size = 14;
};

}  // namespace engine
