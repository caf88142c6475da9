/*
 * Masks unwanted words in player text by rewriting a private copy, so the caller's buffer is left
 * alone. The input is first cut to a byte limit, then upper-cased, because the word list is in
 * capitals and the search is an exact match. Each listed word is then searched for in turn, in the
 * text as the earlier replacements left it.
 */
#include "game/services/bad_word_filter.h"

#include "engine/core/random.h"

namespace game {

namespace {

// Cuts at most `limit` bytes without leaving half a UTF-8 sequence at the end.
std::string_view CapAtCharacter(std::string_view text, size_t limit) {
  if (text.size() <= limit) return text;
  // With a limit of 256 and a three-byte character at bytes 255 to 257, byte 256 is a continuation
  // byte, so the end steps back to 255 and the whole character is dropped.
  size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

// Builds the result in a second string and resumes after each match, so inserted text is not
// searched again in this pass. `what` must not be empty, or the search would never advance.
void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  std::string result;
  size_t from = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, from)) {
    result.append(text, from, at - from);
    result.append(with);
    from = at + what.size();
  }
  result.append(text, from, std::string::npos);
  text = std::move(result);
}

}  // namespace

const std::array<std::string_view, BadWordFilter::kBadWordCount>& BadWordFilter::badWords() {
  static constexpr std::array<std::string_view, kBadWordCount> words = {
      "FUCK", "SHIT",  "ASS",   "PENIS", "SEX",   "DICK",   "POOP",  "POO",  "PISS", "PENIS", "VAGINA",
      "CUNT", "CUM",   "BOOB",  "TIT",   "SUCK",  "DILDO",  "WTF",   "ARSE", "GAAND", "ANAL", "PHUDDI",
      "NIGG", "CHUT",  "CHOOT", "BHOSDI", "TATTI", "TATI",  "PORN",  "PUSSY", "MADAR", "CHOD", "PORN"};
  return words;
}

const std::array<std::string_view, BadWordFilter::kFunnyWordCount>& BadWordFilter::funnyWords() {
  static constexpr std::array<std::string_view, kFunnyWordCount> words = {
      "POPO", "BRUH", "Chad", "Dumb", "Boi", "Vucco", "NOPE", "LOL", "PEW", "NOOB", "DUCK"};
  return words;
}

std::string BadWordFilter::ReplaceBadWords(std::string_view msg) {
  std::string text(CapAtCharacter(msg, kMaxInputBytes));
  // ASCII only: bytes of multi-byte characters are never touched.
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // Order matters where one word contains another: POOP comes before POO, so it is replaced whole
  // and leaves no stray P behind.
  for (std::string_view bad : badWords()) {
    if (text.find(bad) == std::string::npos) continue;
    const int pick = engine::Random::Range(0, static_cast<int>(kFunnyWordCount));
    ReplaceAll(text, bad, funnyWords()[static_cast<size_t>(pick)]);
  }
  return text;
}

}  // namespace game
