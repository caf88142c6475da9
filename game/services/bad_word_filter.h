#pragma once
// The word filter for multiplayer nicknames and chat: upper-cases the text and swaps
// every bad word for a funny one.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class BadWordFilter {
 public:
  static constexpr size_t kBadWordCount = 33;
  static constexpr size_t kFunnyWordCount = 11;
  /// Longest input looked at, in bytes; longer text is cut at a character boundary.
  static constexpr size_t kMaxInputBytes = 256;

  static const std::array<std::string_view, kBadWordCount>& badWords();
  static const std::array<std::string_view, kFunnyWordCount>& funnyWords();

  /// Upper-cases ASCII letters and replaces each bad word found (anywhere, also inside
  /// longer words) by one funny word drawn from the engine's random generator; all
  /// occurrences of a bad word get the same draw. Any bytes are safe: non-ASCII text
  /// passes through unchanged.
  static std::string ReplaceBadWords(std::string_view msg);
};

}  // namespace game
