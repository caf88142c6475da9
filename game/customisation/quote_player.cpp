/*
 * Plays the word at the caller's cursor, advances that cursor and returns the wait before the next
 * word, leaving the timer to the caller.
 */
#include "game/customisation/quote_player.h"

#include <cmath>

namespace game {

std::optional<float> QuotePlayer::SayNext(int32_t& currentWord, const std::array<int32_t, 3>& words,
                                          const QuoteList& list, engine::AudioSource* voice, float fallbackPitch) {
  if (currentWord < 0 || currentWord > 2) currentWord = 0;
  const engine::AudioClipPtr clip = list.ClipOf(words[static_cast<size_t>(currentWord)]);
  if (voice != nullptr && clip != nullptr) voice->PlayOneShot(clip);
  currentWord += 1;
  if (currentWord > 2) {
    currentWord = 0;
    return std::nullopt;
  }
  // The next word starts when this one ends, which the pitch shortens or stretches.
  const float pitch = voice != nullptr ? voice->pitch : fallbackPitch;
  const float length = clip != nullptr ? clip->length() : 0.0f;
  // A 0.6 s clip at pitch 1.5 gives 0.4 s. A missing clip gives 0, so the phrase moves straight
  // on, and an unusable pitch leaves the length unscaled.
  return std::isfinite(pitch) && pitch > 0.0f ? length / pitch : length;
}

}  // namespace game
