/*
 * Checks the path of a remote value: a source in the data folder is fetched, held back, and
 * becomes readable only on activation. Completion callbacks wait for a harness step, and a failed
 * fetch leaves the active values as they were. Keys without a remote value fall back to defaults,
 * then to a static empty value. Parameterized suites cover the text conversions and the ways a
 * source can fail.
 */
#include "engine/platform/remote_config.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/app_settings.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Shared setup for the fetch tests. The harness is declared last and so is destroyed first, while
// the outcomes its pending callbacks may refer to still exist.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void Put(const std::string& name, std::string_view text) {
    const fs::path path = fs::path(h.dataFolder()) / name;
    // Names may contain a folder, such as "remote/b.json", whose directory does not exist yet.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // The source is a setting resolved against the data folder, so the same relative names work for
  // Put and UseSource.
  void UseSource(const std::string& source) { AppSettings::Current().Set(RemoteConfig::kSourceSetting, source); }
  RemoteConfig& Config() { return RemoteConfig::Current(); }
  // Fetches, waits for the dispatch point, and says how it ended.
  std::vector<TaskOutcome> Fetch(double cacheSeconds = 0.0) {
    // Cleared so the result holds only this fetch's outcomes. A list is used instead of a single
    // value so that a missing or repeated callback is visible.
    outcomes.clear();
    Config().FetchAsync(cacheSeconds, [this](TaskOutcome o) { outcomes.push_back(o); });
    h.Step();
    return outcomes;
  }

  std::vector<TaskOutcome> outcomes;
  testing::Harness h;
};

TEST_F(RemoteConfigTest, BeforeAnyFetchKeysReadAsFalseEmptyAndZero) {
  Config().SetDefaults({});
  for (const char* key : {"force_update", "current_version", "max_ping_allowed", "use_lag_comp"}) {
    const RemoteValue v = Config().GetValue(key);
    EXPECT_FALSE(v.BooleanValue()) << key;
    EXPECT_EQ(v.StringValue(), "") << key;
    EXPECT_EQ(v.LongValue(), 0) << key;
    EXPECT_EQ(v.DoubleValue(), 0.0) << key;
    // Static marks a key with neither a default nor a fetched value, which lets a caller tell it
    // from a real false or 0.
    EXPECT_EQ(v.source, ValueSource::Static) << key;
  }
  EXPECT_EQ(Config().info().lastFetchStatus, FetchStatus::NoFetchYet);
}

TEST_F(RemoteConfigTest, FetchedValuesApplyOnlyOnceActivated) {
  // The mix of types shows that each value is kept as text: the nested object becomes compact
  // JSON. The null entry is dropped, so "gone" is missing from the key list checked at the end.
  Put("remote.json", R"({"current_version": "version_8", "force_update": true, "max_ping_allowed": 250,
                        "news_1": "Big$news", "nested": {"a": 1}, "gone": null})");
  UseSource("remote.json");
  Config().SetDefaults({{"current_version", "version_7"}});
  EXPECT_EQ(Config().GetValue("current_version").source, ValueSource::Default);

  // Calls FetchAsync directly because the Fetch helper steps at once, which would hide the Pending
  // state.
  Config().FetchAsync(0.0, [this](TaskOutcome o) { outcomes.push_back(o); });
  EXPECT_EQ(Config().info().lastFetchStatus, FetchStatus::Pending);
  EXPECT_TRUE(outcomes.empty()) << "completion waits for the dispatch point";
  h.Step();
  EXPECT_EQ(outcomes, (std::vector<TaskOutcome>{TaskOutcome::Completed}));
  EXPECT_EQ(Config().info().lastFetchStatus, FetchStatus::Success);
  EXPECT_EQ(Config().GetValue("current_version").StringValue(), "version_7") << "not active yet";

  std::vector<bool> activated;
  // Both calls are made before the step. The first takes up the fetched values and reports true;
  // the second finds nothing left to apply and reports false.
  Config().ActivateAsync([&](bool a) { activated.push_back(a); });
  Config().ActivateAsync([&](bool a) { activated.push_back(a); });
  h.Step();
  EXPECT_EQ(activated, (std::vector<bool>{true, false})) << "a second activation has nothing new";
  EXPECT_EQ(Config().GetValue("current_version").StringValue(), "version_8");
  EXPECT_EQ(Config().GetValue("current_version").source, ValueSource::Remote);
  EXPECT_TRUE(Config().GetValue("force_update").BooleanValue());
  EXPECT_EQ(Config().GetValue("max_ping_allowed").LongValue(), 250);
  EXPECT_EQ(Config().GetValue("news_1").StringValue(), "Big$news");
  EXPECT_EQ(Config().GetValue("nested").StringValue(), "{\"a\":1}");
  // Keys come back sorted and not in file order: "nested" precedes "news_1" because s sorts before
  // w.
  EXPECT_EQ(Config().Keys(), (std::vector<std::string>{"current_version", "force_update", "max_ping_allowed",
                                                        "nested", "news_1"}));
}

struct TypedCase {
  const char* text;
  bool boolean;
  int64_t integer;
  double number;
};
// GoogleTest finds this overload by argument lookup and uses it to show the case's text in place
// of raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class RemoteValueReads : public ::testing::TestWithParam<TypedCase> {};

// The struct holds one expected result per reader, because the same text can be valid for one and
// not for another: "2.5" reads as 2.5 but as integer 0.
TEST_P(RemoteValueReads, EachReaderConvertsTheText) {
  const RemoteValue v{GetParam().text, ValueSource::Remote};
  EXPECT_EQ(v.BooleanValue(), GetParam().boolean);
  EXPECT_EQ(v.LongValue(), GetParam().integer);
  EXPECT_EQ(v.DoubleValue(), GetParam().number);
}

// The whole text must convert, so "12abc" gives 0 and not 12. Twenty nines do not fit in int64_t
// and read as integer 0, yet still give 1e20 as a double. "-3000000000" proves the integer is
// wider than 32 bits. For booleans "1" and "yes" are true, but "250" is not.
INSTANTIATE_TEST_SUITE_P(Texts, RemoteValueReads,
                         ::testing::Values(TypedCase{"true", true, 0, 0.0}, TypedCase{"TRUE", true, 0, 0.0},
                                           TypedCase{"false", false, 0, 0.0}, TypedCase{"1", true, 1, 1.0},
                                           TypedCase{"0", false, 0, 0.0}, TypedCase{"yes", true, 0, 0.0},
                                           TypedCase{"250", false, 250, 250.0},
                                           TypedCase{"-3000000000", false, -3000000000LL, -3e9},
                                           TypedCase{"2.5", false, 0, 2.5},
                                           TypedCase{"99999999999999999999", false, 0, 1e20},
                                           TypedCase{"12abc", false, 0, 0.0}, TypedCase{"nan", false, 0, 0.0},
                                           TypedCase{"", false, 0, 0.0}));

TEST_F(RemoteConfigTest, AFolderSourceMergesItsFilesInNameOrder) {
  // b.json is written first, so "second" winning shows that the name order decides and that a
  // later file overrides an earlier one on the same key.
  Put("remote/b.json", R"({"news_1": "second", "use_lag_comp": "true"})");
  Put("remote/a.json", R"({"news_1": "first", "url_discord": "https://discord.gg/x"})");
  Put("remote/notes.txt", "not read");
  UseSource("remote");
  ASSERT_EQ(Fetch(), (std::vector<TaskOutcome>{TaskOutcome::Completed}));
  // No step follows: the values switch within the call, and only a completion callback would have
  // to wait for a frame.
  Config().ActivateAsync();
  EXPECT_EQ(Config().GetValue("news_1").StringValue(), "second");
  EXPECT_EQ(Config().GetValue("url_discord").StringValue(), "https://discord.gg/x");
  EXPECT_TRUE(Config().GetValue("use_lag_comp").BooleanValue());
}

struct FailureCase {
  const char* name;
  const char* source;  // nullptr: no setting
  // A null content means the file is not written, which is how the "Missing" case points at a
  // source that does not exist.
  const char* content;
  const char* reason;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter to the existing fixture through WithParamInterface, since RemoteConfigTest
// already derives from Test and TestWithParam would bring in a second Test base.
class RemoteConfigFailure : public RemoteConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RemoteConfigFailure, AFailedFetchChangesNothing) {
  // Starts from one good fetch that is activated, so there is a live value that the failure could
  // damage.
  Put("good.json", R"({"news_1": "kept"})");
  UseSource("good.json");
  Fetch();
  Config().ActivateAsync();

  if (GetParam().source != nullptr) {
    if (GetParam().content != nullptr) Put(GetParam().source, GetParam().content);
    UseSource(GetParam().source);
  } else {
    UseSource("");
  }
  // The helper's default cache time of 0 forces a real read; otherwise the good fetch just made
  // could answer and hide the failure.
  EXPECT_EQ(Fetch(), (std::vector<TaskOutcome>{TaskOutcome::Faulted}));
  EXPECT_EQ(Config().info().lastFetchStatus, FetchStatus::Failure);
  EXPECT_EQ(Config().info().failureReason, GetParam().reason);
  // Activating after the failure shows that no partial or empty result was left waiting to replace
  // "kept".
  Config().ActivateAsync();
  EXPECT_EQ(Config().GetValue("news_1").StringValue(), "kept");
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RemoteConfigFailure,
    ::testing::Values(FailureCase{"NoSetting", nullptr, nullptr, "no source set"},
                      FailureCase{"Missing", "absent.json", nullptr, "source not found"},
                      FailureCase{"NotJson", "bad.json", "{\"news_1\": ", "bad.json is not a JSON object"},
                      FailureCase{"NotAnObject", "list.json", "[1, 2]", "list.json is not a JSON object"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(RemoteConfigTest, AFreshFetchIsServedFromTheCache) {
  Put("remote.json", R"({"news_1": "one"})");
  UseSource("remote.json");
  Fetch();
  Put("remote.json", R"({"news_1": "two"})");
  // The fetched data is now about 10 s old, well inside the 3600 s allowed below, so the changed
  // file is not read and "one" remains.
  h.StepSeconds(10.0);
  EXPECT_EQ(Fetch(3600.0), (std::vector<TaskOutcome>{TaskOutcome::Completed}));
  Config().ActivateAsync();
  EXPECT_EQ(Config().GetValue("news_1").StringValue(), "one");
  EXPECT_EQ(Fetch(0.0), (std::vector<TaskOutcome>{TaskOutcome::Completed})) << "expiry 0 always reads";
  Config().ActivateAsync();
  EXPECT_EQ(Config().GetValue("news_1").StringValue(), "two");
}

TEST_F(RemoteConfigTest, ACanceledFetchReportsCanceledOnce) {
  Put("remote.json", R"({"news_1": "one"})");
  UseSource("remote.json");
  // The Fetch helper is avoided because its step would complete the fetch before it could be
  // cancelled.
  Config().FetchAsync(0.0, [this](TaskOutcome o) { outcomes.push_back(o); });
  Config().CancelPendingFetches();
  // Several frames give a late Completed the chance to appear; the list must still hold the single
  // Canceled.
  h.Step(3);
  EXPECT_EQ(outcomes, (std::vector<TaskOutcome>{TaskOutcome::Canceled}));
  // The status has no separate cancelled state here: the outcome says Canceled while the info
  // reports Failure.
  EXPECT_EQ(Config().info().lastFetchStatus, FetchStatus::Failure);
}

}  // namespace
}  // namespace engine
