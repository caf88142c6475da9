// Rich-text tags become styles only; what the player reads never shows them.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace engine::testing {
namespace {

// Feeds tagged strings to RichText::Parse and to the Text component, and checks both the
// characters left to read and the style each run carries. A parametrised table settles which tags
// are taken out and which stay as literal text; separate tests cover escaping, run styles and
// measuring. The parser tests start from a default StyledRun, so white, size 14 and not bold are
// what a run falls back to once its tags have closed.
struct RichCase {
  const char* name;
  const char* source;
  const char* shown;
  // Counts stretches of one style, not tags: in "Nested" the letters a, b and c each have their
  // own style, which gives 3.
  size_t runs;
};
void PrintTo(const RichCase& c, std::ostream* os) { *os << c.name; }

class RichTextShown : public ::testing::TestWithParam<RichCase> {};

TEST_P(RichTextShown, TagsAreTakenOutAndOthersKept) {
  const RichCase& c = GetParam();
  const auto runs = RichText::Parse(c.source, StyledRun{});
  std::string shown;
  for (const auto& run : runs) shown += run.text;
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(runs.size(), c.runs);
}

// Malformed or unmatched tags stay in the text without splitting it: "a</b>c" is one run because
// no b is open, and the two-digit colour leaves its closing tag as text too.
INSTANTIATE_TEST_SUITE_P(
    Text, RichTextShown,
    ::testing::Values(RichCase{"Plain", "Hello", "Hello", 1},
                      RichCase{"Score", "<color=#4CAFFF>3</color> : <color=#ED4444>2</color>", "3 : 2", 3},
                      RichCase{"Chat", "<color=cyan>Jack</color> :hi", "Jack :hi", 2},
                      RichCase{"Nested", "<b>a<i>b</i></b>c", "abc", 3},
                      RichCase{"Size", "<size=30>BIG</size>", "BIG", 1},
                      RichCase{"QuotedColor", "<color=\"red\">r</color>", "r", 1},
                      RichCase{"UnknownTagIsText", "<script>x</script>", "<script>x</script>", 1},
                      RichCase{"StrayCloseIsText", "a</b>c", "a</b>c", 1},
                      RichCase{"BadColourIsText", "<color=#12>x</color>", "<color=#12>x</color>", 1},
                      RichCase{"BadSizeIsText", "<size=-3>x", "<size=-3>x", 1},
                      RichCase{"UnclosedStylesToTheEnd", "<b>open", "open", 1},
                      RichCase{"LoneBracket", "1 < 2 > 0", "1 < 2 > 0", 1},
                      RichCase{"Empty", "", "", 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// An escaped text inside a styled label shows exactly as written and takes the label's
// style, whatever tags it tries to open, close or end.
TEST(Text, EscapedTextShowsAsWrittenInsideAStyledLabel) {
  const char* hostile[] = {"<b>bold</b>", "</color><size=90>BIG", "a</noparse><b>x</b>", "<noparse>",
                           "</noparse", "plain", "", "<<</noparse></noparse>>"};
  for (const char* text : hostile) {
    const auto runs = RichText::Parse("<color=red>" + RichText::Escape(text) + "</color>!", StyledRun{});
    std::string shown;
    for (const auto& run : runs) {
      // The run holding just "!" lies outside the label's colour and is exempt. Other runs must
      // keep the label's style, however many pieces the escaped text comes back in.
      if (run.text != "!") {
        EXPECT_EQ(run.color, Color::red()) << text;
        EXPECT_FALSE(run.bold) << text;
        EXPECT_EQ(run.size, 14) << text;
      }
      shown += run.text;
    }
    EXPECT_EQ(shown, std::string(text) + "!");
  }
}

TEST(Text, RunsCarryTheirStyles) {
  const auto runs = RichText::Parse("<color=#ED4444>red</color><b><size=20>big</size></b><i>it</i>", StyledRun{});
  // Stops on a wrong count, since the lines below index runs 0 to 2. The nested b and size tags
  // give one run, as no text sits between them.
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_NEAR(runs[0].color.r, 0xED / 255.0f, 1e-6f);
  EXPECT_NEAR(runs[0].color.g, 0x44 / 255.0f, 1e-6f);
  EXPECT_FALSE(runs[0].bold);
  EXPECT_TRUE(runs[1].bold);
  EXPECT_EQ(runs[1].size, 20);
  EXPECT_EQ(runs[1].color, Color::white());  // colour closed before
  EXPECT_TRUE(runs[2].italic);
  EXPECT_FALSE(runs[2].bold);
  EXPECT_EQ(runs[2].size, 14);
}

TEST(Text, RichTextOffShowsTagsAndWidthFollowsWhatIsShown) {
  Harness h;
  Text* text = GameObject::Create("Label")->AddComponent<Text>();
  text->fontSize = 20;
  text->SetText("<b>ab</b>");
  EXPECT_EQ(text->displayedText(), "ab");
  const float tagged = text->preferredWidth();
  text->SetText("ab");
  EXPECT_LT(text->preferredWidth(), tagged);  // bold glyphs are wider
  EXPECT_GT(text->preferredWidth(), 0.0f);

  // Switched before SetText, so the string is set afresh under the new setting.
  text->supportRichText = false;
  text->SetText("<b>ab</b>");
  EXPECT_EQ(text->displayedText(), "<b>ab</b>");

  text->SetText("x");
  const float oneLine = text->preferredHeight();
  text->SetText("x\ny");
  EXPECT_FLOAT_EQ(text->preferredHeight(), 2 * oneLine);
}

}  // namespace
}  // namespace engine::testing
