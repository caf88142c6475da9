/*
 * Builds a bounded copy of a text, byte by byte.
 */
#include "engine/platform/printable_text.h"

namespace engine {

std::string PrintableText(std::string_view text, size_t shown, char replacement) {
  std::string out;
  for (size_t i = 0; i < text.size() && i < shown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out.push_back(c < 0x20 || c == 0x7f ? replacement : static_cast<char>(c));
  }
  // With `shown` at 3, "abcd" gives "abc..." and "abc" stays whole.
  if (text.size() > shown) out.append("...");
  return out;
}

}  // namespace engine
