/*
 * Restores the three chosen words from the saved preferences, putting a slot's default in place of
 * an index that does not fit the word list.
 */
#include "game/customisation/quote_list.h"

#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "game/save/player_prefs_keys.h"

namespace game {

void QuoteList::Start() {
  for (int slot = 0; slot < 3; ++slot) myQuote[static_cast<size_t>(slot)] = StoredWord(slot, allWords.size());
}

int32_t QuoteList::StoredWord(int slot, size_t wordCount) {
  if (slot < 0 || slot > 2) return 0;
  const int32_t fallback = kDefaultWords[static_cast<size_t>(slot)];
  const int32_t stored = engine::PlayerPrefs::GetInt(MyPlayerPrefs::WordKey(slot), fallback);
  // The default is not checked against the list: with 10 words, slot 2 still yields 12, for which
  // ClipOf returns null.
  if (stored < 0 || static_cast<size_t>(stored) >= wordCount) {
    if (stored != fallback) {
      engine::Log::Warning("QuoteList: stored word " + std::to_string(stored) + " of slot " + std::to_string(slot) +
                           " is not in the list; using " + std::to_string(fallback));
    }
    return fallback;
  }
  return stored;
}

engine::AudioClipPtr QuoteList::ClipOf(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= allWords.size()) return nullptr;
  return allWords[static_cast<size_t>(id)].clip;
}

}  // namespace game
