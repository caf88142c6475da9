#pragma once
// The player's catchphrase on the settings object: the word list, the three chosen
// words and the pitch they are spoken at.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "game/customisation/quote_word.h"

namespace game {

class QuoteList : public engine::Component {
 public:
  /// What each slot says before the player picks.
  static constexpr std::array<int32_t, 3> kDefaultWords = {0, 5, 12};

  /// The word list; word ids index it.
  std::vector<QuoteWord> allWords;
  std::array<int32_t, 3> myQuote = kDefaultWords;
  /// Not stored: every start speaks at 1.
  float myPitch = 1.0f;
  bool aah = false;

  void Start() override;

  /// The stored word of `slot` (0..2), or the slot's default when it is missing or not
  /// an index of a list of `wordCount` words.
  static int32_t StoredWord(int slot, size_t wordCount);
  /// The clip of word `id`, or null when there is no such word.
  engine::AudioClipPtr ClipOf(int32_t id) const;
};

}  // namespace game
