/*
 * Drives Application::OpenURL with addresses that should open or be refused. The outcome is read
 * in three places that must agree: the return value, the UrlLauncher module of the harness's
 * engine, and the log. Cases run from a table, with a fresh harness for each, so the counts of
 * opened addresses and log lines start from nothing.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/url_launcher.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

// The name becomes the test's suffix, so it must be unique and made of letters, digits or
// underscores.
struct UrlCase {
  const char* name;
  std::string url;
  bool allowed;
};
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.name; }

class OpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(OpenUrl, OnlyWebAddressesOpen) {
  testing::Harness h;
  const UrlCase& c = GetParam();
  EXPECT_EQ(Application::OpenURL(c.url), c.allowed);
  const auto& launcher = h.engine().Module<UrlLauncher>();
  if (c.allowed) {
    ASSERT_EQ(launcher.opened().size(), 1u);
    EXPECT_EQ(launcher.opened().front(), c.url);
    EXPECT_TRUE(h.Logged("OpenURL: " + c.url));
  } else {
    EXPECT_TRUE(launcher.opened().empty());
    // Exactly one line is expected, so a refusal may log nothing besides its warning.
    ASSERT_EQ(h.logLines().size(), 1u);
    EXPECT_EQ(h.logLines().front().level, LogLevel::Warning);
    // rfind from position 0 tests for a prefix. The quoted address is left out because the log may
    // show it altered, as with a newline.
    EXPECT_EQ(h.logLines().front().text.rfind("OpenURL: refused \"", 0), 0u);
  }
}

// A scheme in capitals still opens and is recorded unchanged. The TooLong address has 20 + 3000 =
// 3020 characters and is otherwise valid, so its length alone gets it refused.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenUrl,
    ::testing::Values(UrlCase{"Https", "https://discord.gg/abc", true},
                      UrlCase{"Http", "http://example.com", true},
                      UrlCase{"SchemeInCapitals", "HTTPS://example.com/a?b=c#d", true},
                      UrlCase{"Empty", "", false},
                      UrlCase{"NoHost", "https://", false},
                      UrlCase{"NoHostBeforePath", "https:///etc/passwd", false},
                      UrlCase{"File", "file:///etc/passwd", false},
                      UrlCase{"Script", "javascript:alert(1)", false},
                      UrlCase{"StoreScheme", "market://details?id=x", false},
                      UrlCase{"OptionLike", "--help", false},
                      UrlCase{"Space", "https://example.com/a b", false},
                      UrlCase{"Newline", "https://example.com/\nrm -rf", false},
                      UrlCase{"TooLong", "https://example.com/" + std::string(3000, 'a'), false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(OpenUrl, ARefusedAddressIsLoggedOnOneLine) {
  testing::Harness h;
  Application::OpenURL("ftp://x\ny");
  EXPECT_TRUE(h.Logged("OpenURL: refused \"ftp://x?y\""));
  // The log shows the newline as a question mark, but the module keeps the address as it was
  // given.
  EXPECT_EQ(h.engine().Module<UrlLauncher>().refused(), (std::vector<std::string>{"ftp://x\ny"}));
}

}  // namespace
}  // namespace engine
