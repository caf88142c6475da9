// Outside text on a log line: one line, cut to length.

#include "engine/platform/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(PrintableText, ReplacesControlBytesAndCutsLongText) {
  const struct {
    std::string text;
    size_t shown;
    char replacement;
    std::string printed;
  } cases[] = {
      {"plain text", 20, '?', "plain text"},
      {"two\nlines\r\tand\x7f", 20, '?', "two?lines??and?"},
      {std::string("nul\0here", 8), 20, ' ', "nul here"},
      {"abcdef", 6, '?', "abcdef"},
      {"abcdefg", 6, '?', "abcdef..."},
      {"\x1b[2J-wipe", 3, ' ', " [2..."},
      {"caf\xc3\xa9", 20, '?', "caf\xc3\xa9"},  // UTF-8 passes through
      {"", 5, '?', ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrintableText(c.text, c.shown, c.replacement), c.printed) << '"' << c.text << '"';
  }
}

}  // namespace
}  // namespace engine
