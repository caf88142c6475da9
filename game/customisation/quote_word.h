#pragma once
// One word of the catchphrase list: its text and its recorded clip.

#include <string>

#include "engine/audio/audio_clip.h"

namespace game {

struct QuoteWord {
  std::string word;
  engine::AudioClipPtr clip;
};

}  // namespace game
