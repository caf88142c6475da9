/*
 * Checks how a setting is looked up and converted. Values come from settings.json in the harness
 * data folder, from environment variables with a derived name, and from calls in code, with the
 * later of these winning. The file is picked up by Reload, while a changed variable shows in the
 * next read without one. Typed reads return the caller's fallback when the text does not convert.
 */
#include "engine/platform/app_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/testing/harness.h"

namespace engine {
namespace {

// The temporary stream closes at the end of the statement, so the text is on disk before a
// following Reload.
void WriteSettings(const testing::Harness& h, std::string_view text) {
  std::ofstream(h.dataFolder() + "/settings.json", std::ios::binary) << text;
}

// Restores the variable whatever the test does with it.
class EnvironmentVariable {
 public:
  explicit EnvironmentVariable(std::string name) : name_(std::move(name)) {
    // The value is copied because a later setenv may invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
  }
  ~EnvironmentVariable() {
    if (old_) {
      ::setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      ::unsetenv(name_.c_str());
    }
  }
  void Set(const std::string& value) { ::setenv(name_.c_str(), value.c_str(), 1); }

 private:
  std::string name_;
  // Empty means the variable was not set, in which case the destructor unsets it; a variable that
  // was set to empty text is put back as such.
  std::optional<std::string> old_;
};

TEST(AppSettings, CodeOverridesTheEnvironmentWhichOverridesTheFile) {
  EnvironmentVariable env("ZANTRIO_STORE_URL");
  testing::Harness h;
  WriteSettings(h, R"({"store_url": "https://file", "test_mode": true, "load_seconds": 0.25})");
  auto& settings = AppSettings::Current();
  settings.Reload();
  EXPECT_EQ(settings.GetString("store_url"), "https://file");
  EXPECT_TRUE(settings.GetBool("test_mode", false));
  EXPECT_EQ(settings.GetDouble("load_seconds", 1.0), 0.25);
  EXPECT_EQ(settings.GetString("missing", "fallback"), "fallback");

  env.Set("https://env");
  EXPECT_EQ(settings.GetString("store_url"), "https://env");
  settings.Set("store_url", "https://code");
  EXPECT_EQ(settings.GetString("store_url"), "https://code");
}

TEST(AppSettings, EnvironmentNames) {
  EXPECT_EQ(AppSettings::EnvironmentName("ads_app_key"), "ZANTRIO_ADS_APP_KEY");
  EXPECT_EQ(AppSettings::EnvironmentName("remote.config-source"), "ZANTRIO_REMOTE_CONFIG_SOURCE");
  // Replacement works per byte: the two UTF-8 bytes of one accented letter give two underscores
  // after the prefix's own.
  EXPECT_EQ(AppSettings::EnvironmentName("\xc3\xa9"), "ZANTRIO___");
}

TEST(AppSettings, ADamagedFileIsIgnoredWithALineThatHoldsNoValue) {
  testing::Harness h;
  WriteSettings(h, R"({"ads_app_key": "0123456789abcdef0123456789abcdef0123456789abcdef", "nested": {"a": 1}})");
  auto& settings = AppSettings::Current();
  settings.Reload();
  EXPECT_TRUE(h.Logged("Settings: \"nested\" is not a string, number or bool; ignored"));
  // One unsupported entry is skipped by itself; the valid key beside it is still loaded.
  EXPECT_TRUE(settings.Get("ads_app_key").has_value());

  h.ClearLog();
  // The closing quote and brace are left off, so the whole text fails to parse. The value loaded
  // earlier must then disappear instead of lingering.
  WriteSettings(h, R"({"ads_app_key": "0123456789abcdef)");
  settings.Reload();
  EXPECT_TRUE(h.Logged("Settings: settings.json is not a JSON object; ignored"));
  EXPECT_FALSE(settings.Get("ads_app_key").has_value());
}

TEST(AppSettings, BoolAndNumberReadsFallBackOnOtherText) {
  testing::Harness h;
  auto& settings = AppSettings::Current();
  for (const char* yes : {"1", "true", "YES", "On"}) {
    settings.Set("b", yes);
    EXPECT_TRUE(settings.GetBool("b", false)) << yes;
  }
  for (const char* no : {"0", "false", "No", "OFF"}) {
    settings.Set("b", no);
    EXPECT_FALSE(settings.GetBool("b", true)) << no;
  }
  settings.Set("b", "maybe");
  EXPECT_TRUE(settings.GetBool("b", true));
  // Covers empty text, trailing characters, non-finite words and 1e999, which is beyond the range
  // of a double. Each gives the fallback 7.0, not a partial number such as 1.5.
  for (const char* bad : {"", "1.5s", "nan", "inf", "1e999"}) {
    settings.Set("d", bad);
    EXPECT_EQ(settings.GetDouble("d", 7.0), 7.0) << bad;
  }
}

}  // namespace
}  // namespace engine
