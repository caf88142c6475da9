#pragma once
// Speaks a three-word catchphrase one word at a time: the store's preview and the match
// avatar both say it through here, so its timing is the same in both places.

#include <array>
#include <cstdint>
#include <optional>

#include "engine/audio/audio_source.h"
#include "game/customisation/quote_list.h"

namespace game {

struct QuotePlayer {
  /// Plays word `currentWord` (0..2; anything else starts over) of `words` on `voice`
  /// and moves on. Returns the seconds until the next word is due (this word's length
  /// at the voice's pitch), or nothing after the third word, when `currentWord` is 0 again.
  static std::optional<float> SayNext(int32_t& currentWord, const std::array<int32_t, 3>& words, const QuoteList& list,
                                      engine::AudioSource* voice, float fallbackPitch);
};

}  // namespace game
