// The nickname and chat filter.

#include "game/services/bad_word_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <set>
#include <string>

#include "engine/testing/harness.h"

namespace game {
namespace {

// Checks the filter's output by shape, because the replacement for a bad word is drawn at random.
// Matches walks the text and a pattern together, trying the funny words wherever the pattern has a
// '*', and the parameterised cases run through it under several seeds. Separate tests cover the
// length cap and the spread of the draw, the latter using this lookup.
bool IsFunny(std::string_view word) {
  const auto& funny = BadWordFilter::funnyWords();
  return std::find(funny.begin(), funny.end(), word) != funny.end();
}

// Matches `text` against `pattern`, where each '*' stands for one funny word; every '*'
// must be the same word when `sameWord` is set.
bool Matches(std::string_view text, std::string_view pattern, bool sameWord, std::string* seen = nullptr) {
  if (pattern.empty()) return text.empty();
  if (pattern.front() != '*') {
    // Other characters must agree one for one; the word chosen so far is passed along for a later
    // '*'.
    return !text.empty() && text.front() == pattern.front() &&
           Matches(text.substr(1), pattern.substr(1), sameWord, seen);
  }
  // A word that fits here may leave a rest that does not, so the search goes on to the next word.
  // "** *" matches a word twice, a space and the word again.
  for (std::string_view word : BadWordFilter::funnyWords()) {
    if (text.substr(0, word.size()) != word) continue;
    std::string local = seen != nullptr ? *seen : std::string();
    if (sameWord && !local.empty() && local != word) continue;
    std::string chosen(word);
    if (Matches(text.substr(word.size()), pattern.substr(1), sameWord, &chosen)) return true;
  }
  return false;
}

// The input is a std::string and not a C string, so a case can carry a zero byte.
struct FilterCase {
  const char* name;
  std::string input;
  std::string pattern;  // '*' = a funny word
  bool oneWord = true;  // every '*' is the same word (one bad word, one draw)
};

// GoogleTest calls this to show a parameter; a name is easier to read than raw bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class Filter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Filter, ReplacesBadWordsAndUpperCases) {
  engine::testing::Harness h;
  const FilterCase& c = GetParam();
  // Several seeds give different draws, so a case does not pass on one lucky word.
  for (int seed : {1, 2, 3, 4, 5}) {
    engine::Random::InitState(seed);
    const std::string out = BadWordFilter::ReplaceBadWords(c.input);
    EXPECT_TRUE(Matches(out, c.pattern, c.oneWord)) << "seed " << seed << ": got \"" << out << "\"";
  }
}

// Literals are split after a hex escape where a letter such as 'a' or 'B' follows, since it would
// be read as another hex digit. The explicit lengths 7 and 5 keep the zero byte from ending the
// string.
INSTANTIATE_TEST_SUITE_P(
    Words, Filter,
    ::testing::Values(FilterCase{"CleanTextIsUpperCased", "hello there", "HELLO THERE"},
                      FilterCase{"InsideALongerWord", "class act", "CL* ACT"},
                      FilterCase{"LongerWordFirst", "poop", "*"},
                      FilterCase{"RepeatedWordSameReplacement", "assass ass", "** *"},
                      FilterCase{"ListedTwice", "penis", "*"},
                      FilterCase{"SeveralBadWords", "sextant scunthorpe", "*TANT S*HORPE", false},
                      FilterCase{"Empty", "", ""},
                      FilterCase{"NonAsciiUntouched", "\xC3\xBC\x62\x65r ass caf\xC3\xA9", "\xC3\xBC" "BER * CAF\xC3\xA9"},
                      FilterCase{"InvalidBytesPassThrough", std::string("\xFF\xFE" "ass\0x", 7),
                                 std::string("\xFF\xFE*\0X", 5)}),
    [](const ::testing::TestParamInfo<FilterCase>& p) { return std::string(p.param.name); });

TEST(FilterInput, IsCappedWithoutSplittingACharacter) {
  engine::testing::Harness h;
  // The cap is 256 bytes, so the last 44 of the 300 are dropped.
  EXPECT_EQ(BadWordFilter::ReplaceBadWords(std::string(300, 'b')), std::string(256, 'B'));
  // A two-byte character straddling the cap is dropped whole.
  const std::string straddling = std::string(255, 'b') + "\xC3\xA9" + "bbb";
  // The two-byte character would fill bytes 256 and 257. Cutting at 256 would leave half of it, so
  // the result stops at 255.
  EXPECT_EQ(BadWordFilter::ReplaceBadWords(straddling), std::string(255, 'B'));
}

TEST(FilterInput, DrawsEveryFunnyWord) {
  engine::testing::Harness h;
  std::set<std::string> seen;
  // The whole input is one bad word, so the output is exactly the word drawn; 400 draws give the
  // rarer ones time to turn up.
  for (int i = 0; i < 400; ++i) seen.insert(BadWordFilter::ReplaceBadWords("wtf"));
  for (const std::string& word : seen) EXPECT_TRUE(IsFunny(word)) << word;
  EXPECT_EQ(seen.size(), BadWordFilter::kFunnyWordCount);
}

}  // namespace
}  // namespace game
