/*
 * Turns marked-up label text into StyledRun pieces in one left-to-right scan. At a '<' outside a
 * noparse span, Parse lets ReadTag decide whether a known tag starts there, and ReadTag hands
 * colour values to ParseColor. An accepted tag pushes onto or pops from the stack of its own
 * attribute, and the stack tops style the text that follows, so tags of different kinds may
 * overlap without nesting. Escape depends on how Parse treats the noparse pair, and StripTags runs
 * the same parse and keeps only the text.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>

namespace engine {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The colour is written only on the paths that return true, so a refused value leaves the caller's
// colour as it was.
bool ParseHex(std::string_view hex, Color& color) {
  int digits[8];
  for (size_t i = 0; i < hex.size(); ++i) {
    digits[i] = HexDigit(hex[i]);
    if (digits[i] < 0) return false;
  }
  // Joins two digits: "80" gives 8 * 16 + 0 = 128, about 0.502.
  auto byte = [&](int i) { return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f; };
  // A single digit counts as that digit doubled, since d * 17 is d * 16 + d: "8" gives 136, the
  // same as "88".
  auto nibble = [&](int i) { return static_cast<float>(digits[i] * 17) / 255.0f; };
  switch (hex.size()) {
    case 3:
      color = {nibble(0), nibble(1), nibble(2), 1.0f};
      return true;
    case 4:
      color = {nibble(0), nibble(1), nibble(2), nibble(3)};
      return true;
    case 6:
      color = {byte(0), byte(2), byte(4), 1.0f};
      return true;
    case 8:
      color = {byte(0), byte(2), byte(4), byte(6)};
      return true;
    default:
      return false;
  }
}

struct Tag {
  enum Kind { Bold, Italic, ColorTag, Size } kind;
  bool closing = false;
  Color color;
  int size = 0;
};

// Reads a tag starting at text[0] == '<'; returns its length, 0 when it is not a tag.
size_t ReadTag(std::string_view text, Tag& tag) {
  // The first '>' ends the tag even inside quotes, so a value cannot contain one.
  const size_t end = text.find('>');
  if (end == std::string_view::npos) return 0;
  std::string_view body = text.substr(1, end - 1);
  tag.closing = !body.empty() && body[0] == '/';
  if (tag.closing) body.remove_prefix(1);
  std::string_view name = body;
  std::string_view value;
  const size_t eq = body.find('=');
  if (eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
    // Quotes come off only as a matching pair; the length test keeps a lone quote from counting as
    // both ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
  }
  if (tag.closing && eq != std::string_view::npos) return 0;
  if (name == "b") {
    if (eq != std::string_view::npos) return 0;
    tag.kind = Tag::Bold;
  } else if (name == "i") {
    if (eq != std::string_view::npos) return 0;
    tag.kind = Tag::Italic;
  } else if (name == "color") {
    tag.kind = Tag::ColorTag;
    if (!tag.closing && !RichText::ParseColor(value, tag.color)) return 0;
  } else if (name == "size") {
    tag.kind = Tag::Size;
    if (!tag.closing) {
      int size = 0;
      const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
      // from_chars stops at the first character it cannot use, so "20px" yields 20 with ptr on the
      // 'p' and is refused because the value was not read to its end.
      if (ec != std::errc() || ptr != value.data() + value.size() || size <= 0 || size > 10000) return 0;
      tag.size = size;
    }
  } else {
    return 0;
  }
  return end + 1;
}

constexpr std::string_view kNoParse = "<noparse>";
constexpr std::string_view kNoParseEnd = "</noparse>";

}  // namespace

std::string RichText::Escape(std::string_view text) {
  std::string escaped(kNoParse);
  size_t from = 0;
  // An end tag inside the text is split across two literal runs: its '<' ends the first
  // run's text, the rest starts the next one.
  for (size_t at = text.find(kNoParseEnd); at != std::string_view::npos; at = text.find(kNoParseEnd, from)) {
    // The + 1 keeps the '<' in this run: "a</noparse>b" puts "a<" in the first run and
    // "/noparse>b" in the second, which Parse joins again.
    escaped.append(text.substr(from, at - from + 1));
    escaped.append(kNoParseEnd);
    escaped.append(kNoParse);
    from = at + 1;
  }
  escaped.append(text.substr(from));
  escaped.append(kNoParseEnd);
  return escaped;
}

bool RichText::ParseColor(std::string_view value, Color& color) {
  if (!value.empty() && value[0] == '#') return ParseHex(value.substr(1), color);
  struct Named {
    std::string_view name;
    Color color;
  };
  static constexpr float k50 = 128.0f / 255.0f, kA5 = 165.0f / 255.0f, kAD = 173.0f / 255.0f,
                         kD8 = 216.0f / 255.0f, kE6 = 230.0f / 255.0f, kC0 = 192.0f / 255.0f, kA0 = 160.0f / 255.0f;
  static const Named kNames[] = {
      {"aqua", {0, 1, 1, 1}},        {"black", {0, 0, 0, 1}},          {"blue", {0, 0, 1, 1}},
      {"brown", {kA5, 0.16470589f, 0.16470589f, 1}},                  {"cyan", {0, 1, 1, 1}},
      {"darkblue", {0, 0, kA0, 1}},  {"fuchsia", {1, 0, 1, 1}},        {"green", {0, k50, 0, 1}},
      {"grey", {k50, k50, k50, 1}},  {"lightblue", {kAD, kD8, kE6, 1}}, {"lime", {0, 1, 0, 1}},
      {"magenta", {1, 0, 1, 1}},     {"maroon", {k50, 0, 0, 1}},       {"navy", {0, 0, k50, 1}},
      {"olive", {k50, k50, 0, 1}},   {"orange", {1, kA5, 0, 1}},       {"purple", {k50, 0, k50, 1}},
      {"red", {1, 0, 0, 1}},         {"silver", {kC0, kC0, kC0, 1}},   {"teal", {0, k50, k50, 1}},
      {"white", {1, 1, 1, 1}},       {"yellow", {1, 1, 0, 1}},
  };
  // The match is exact and case-sensitive, so "Red" is not found.
  for (const Named& n : kNames) {
    if (n.name == value) {
      color = n.color;
      return true;
    }
  }
  return false;
}

std::vector<StyledRun> RichText::Parse(std::string_view text, const StyledRun& base) {
  std::vector<StyledRun> runs;
  // Each stack starts with the base style, and that entry is never popped, so back() is valid
  // throughout.
  std::vector<bool> bold{base.bold};
  std::vector<bool> italic{base.italic};
  std::vector<Color> colors{base.color};
  std::vector<int> sizes{base.size};
  StyledRun current = base;
  current.text.clear();

  // Must run before a stack changes, because current still holds the style its text was collected
  // under. Empty text adds no run, so back-to-back tags leave no gaps in the list.
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  auto restyle = [&] {
    current.bold = bold.back();
    current.italic = italic.back();
    current.color = colors.back();
    current.size = sizes.back();
  };

  size_t i = 0;
  while (i < text.size()) {
    // Tested before ordinary tags so that nothing inside the span reaches ReadTag. The text joins
    // the current run without a flush, and a span that is never closed reaches to the end of the
    // text.
    if (text.substr(i, kNoParse.size()) == kNoParse) {
      const size_t start = i + kNoParse.size();
      const size_t end = text.find(kNoParseEnd, start);
      const size_t stop = end == std::string_view::npos ? text.size() : end;
      current.text.append(text.substr(start, stop - start));
      i = end == std::string_view::npos ? text.size() : end + kNoParseEnd.size();
      continue;
    }
    if (text[i] == '<') {
      Tag tag{};
      const size_t length = ReadTag(text.substr(i), tag);
      bool applied = length > 0;
      if (applied) {
        // In "a<b>c</b>d" the opening tag flushes "a" as plain, the closing one flushes "c" as
        // bold, and "d" waits for the flush after the loop.
        auto apply = [&](auto& stack, auto value) {
          if (tag.closing) {
            if (stack.size() <= 1) return false;  // nothing open: the tag is text
            flush();
            stack.pop_back();
          } else {
            flush();
            stack.push_back(value);
          }
          return true;
        };
        switch (tag.kind) {
          case Tag::Bold: applied = apply(bold, true); break;
          case Tag::Italic: applied = apply(italic, true); break;
          case Tag::ColorTag: applied = apply(colors, tag.color); break;
          case Tag::Size: applied = apply(sizes, tag.size); break;
        }
      }
      if (applied) {
        restyle();
        i += length;
        continue;
      }
    }
    // A refused '<' is taken as one character and the scan goes on right behind it, so in "1 < 2
    // <b>x" the later tag is still found.
    current.text.push_back(text[i]);
    ++i;
  }
  flush();
  return runs;
}

std::string RichText::StripTags(std::string_view text) {
  std::string plain;
  for (const StyledRun& run : Parse(text, StyledRun{})) plain += run.text;
  return plain;
}

}  // namespace engine
