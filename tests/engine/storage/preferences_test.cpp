/*
 * Tests that preferences survive on disk: values are set through the static PlayerPrefs calls,
 * which act on the current engine, and are then checked after a restart or by decoding the file
 * directly. The PreferencesDisk fixture owns a temporary folder, a manual clock and one engine at
 * a time, so a test can shut the game down and start it again on the same files. Damage, write
 * triggers, delays and failed writes are all played out in that folder, with time moving only when
 * a test steps it. The PreferencesFormat tests need no engine and call Encode and Decode on plain
 * data.
 */
#include "engine/storage/preferences.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps the bytes as they are on disk. A missing file reads as an empty string, which
// Decode rejects, so a test that expected a write fails at its has_value() check.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary, so it is flushed and closed before the function returns and the next
// Start() sees the whole text. An existing file is replaced.
void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// An instance on a folder of our own, so a test can restart the game on the same
// files and watch what reached the disk.
class PreferencesDisk : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefs_test_XXXXXX").string();
    // mkdtemp replaces the X's inside the buffer it is given, so the string must be writable and
    // holds the real folder name only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Shutdown writes pending changes, so the engine has to go before the folder is removed.
    engine_.reset();
    fs::remove_all(folder_);
  }

  // Starts (or restarts) the game on the folder; the old instance shuts down first.
  Engine& Start() { return Start(folder_.string()); }
  // Runs the game on any folder. The returned reference is good only until the next Start() or
  // Stop().
  Engine& Start(const std::string& folder) {
    // The old instance must finish its shutdown write before the new one reads the same files.
    engine_.reset();
    clock_ = std::make_shared<ManualClock>();
    EngineConfig config;
    config.clock = clock_;
    config.dataFolder = folder;
    engine_ = std::make_unique<Engine>(config);
    // Capture has to be on before the preferences load below, or the lines logged by the load
    // would be missed.
    engine_->log().SetCapture(true);
    engine_->log().SetEcho(false);
    // PlayerPrefs takes no engine argument, so its calls reach this instance only once it is
    // current.
    engine_->MakeCurrent();
    engine_->Module<Preferences>();  // loads now, so its log lines are there to check
    return *engine_;
  }
  void StepSeconds(double seconds, double delta = 0.1) {
    // The small tolerance absorbs rounding: ten additions of 0.1 give slightly less than 1.0, and
    // without it StepSeconds(1.0) would run an eleventh step.
    for (double t = 0.0; t < seconds - 1e-9; t += delta) {
      clock_->Advance(delta);
      engine_->Step();
    }
  }
  /// The game ends: the instance shuts down.
  void Stop() { engine_.reset(); }
  Preferences& Prefs() { return engine_->Module<Preferences>(); }
  fs::path FilePath() const { return folder_ / Preferences::kFileName; }
  bool Logged(std::string_view line) const { return engine_->log().Contains(line); }
  int LogLinesStartingWith(std::string_view prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    for (const auto& line : engine_->log().lines()) n += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  fs::path folder_;
  // Shared with the engine through its config, so advancing it here moves the engine's time. Each
  // Start() replaces it.
  std::shared_ptr<ManualClock> clock_;
  // Null before Start() and after Stop(); Prefs(), Logged() and StepSeconds() must not be called
  // then.
  std::unique_ptr<Engine> engine_;
};

// Compares representations because == would fail for NaN against itself and would accept 0.0 for
// -0.0.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct ValueCase {
  const char* what;
  std::string key;
  // The alternative held here decides which setter writes the case and which getter checks it.
  Preferences::Value value;
};

// Keys and texts a player's name or a built key may hold, and the float edge values.
const std::vector<ValueCase>& ValueCases() {
  // Keys must stay distinct, since the restart test compares the number of stored entries with the
  // number of cases. The s suffix matters for "a\0b": it keeps all three bytes, where a plain C
  // string would end at the NUL.
  static const std::vector<ValueCase> cases = {
      {"int max", "SC", int32_t{std::numeric_limits<int32_t>::max()}},
      {"int min", "GC3", int32_t{std::numeric_limits<int32_t>::min()}},
      {"float 0.8", "G_SNS", 0.8f},
      {"negative zero", "b0x", -0.0f},
      {"NaN", "b0y", std::numeric_limits<float>::quiet_NaN()},
      {"infinity", "b0s", std::numeric_limits<float>::infinity()},
      {"minus infinity", "b1s", -std::numeric_limits<float>::infinity()},
      {"largest float", "b1x", FLT_MAX},
      {"smallest subnormal", "b1y", std::numeric_limits<float>::denorm_min()},
      {"empty text", "NAME", ""s},
      {"quotes and escapes", "q", "say \"hi\"\\ \n\t\x01 /"s},
      {"NUL inside", "nul", "a\0b"s},
      {"emoji", "emoji", "Gonk \xF0\x9F\x98\x80"s},
      {"invalid UTF-8 text", "bad", "\xff\xfe name"s},
      {"overlong and surrogate bytes", "bad2", "\xc0\xaf\xed\xa0\x80"s},
      {"cut UTF-8 at the end", "bad3", "abc\xe2\x82"s},
      {"invalid UTF-8 key", "\xff\x80key"s, int32_t{7}},
      {"empty key", ""s, "empty key"s},
  };
  return cases;
}

// The fallbacks differ from every value in the table, so a read that falls back shows up as a
// mismatch. A failed ASSERT leaves only this helper, and the caller goes on with the next case.
void ExpectValue(const Preferences& prefs, const ValueCase& c) {
  SCOPED_TRACE(c.what);
  ASSERT_TRUE(prefs.HasKey(c.key));
  if (const auto* i = std::get_if<int32_t>(&c.value)) {
    EXPECT_EQ(prefs.GetInt(c.key, 12345), *i);
  } else if (const auto* f = std::get_if<float>(&c.value)) {
    EXPECT_TRUE(SameBits(prefs.GetFloat(c.key, 12345.0f), *f)) << prefs.GetFloat(c.key, 12345.0f);
  } else {
    EXPECT_EQ(prefs.GetString(c.key, "fallback"), std::get<std::string>(c.value));
  }
}

TEST_F(PreferencesDisk, EveryValueSurvivesARestartBitForBit) {
  Start();
  for (const auto& c : ValueCases()) {
    std::visit([&](const auto& v) {
      using T = std::decay_t<decltype(v)>;
      // if constexpr drops the branches for the other types; with a plain if, SetInt would have to
      // compile for a string too.
      if constexpr (std::is_same_v<T, int32_t>) PlayerPrefs::SetInt(c.key, v);
      if constexpr (std::is_same_v<T, float>) PlayerPrefs::SetFloat(c.key, v);
      if constexpr (std::is_same_v<T, std::string>) PlayerPrefs::SetString(c.key, v);
    }, c.value);
  }
  PlayerPrefs::Save();
  Start();
  // The streamed message is evaluated only when the check fails, so front() is never called on an
  // empty log.
  EXPECT_TRUE(engine_->log().lines().empty()) << engine_->log().lines().front().text;
  EXPECT_EQ(Prefs().entries().size(), ValueCases().size());
  for (const auto& c : ValueCases()) ExpectValue(Prefs(), c);
}

TEST_F(PreferencesDisk, AValueOfAnotherTypeReadsAsTheDefault) {
  Start();
  PlayerPrefs::SetInt("QT", 2);
  PlayerPrefs::SetFloat("SNS", 50.0f);
  PlayerPrefs::SetString("g4t", "2024-01-01");
  PlayerPrefs::Save();
  // The restart makes the types come from the file, so the checks below also cover how the file
  // records them. The stored int 2 must read as 7.5f, not be converted to 2.0f.
  Start();
  EXPECT_EQ(PlayerPrefs::GetFloat("QT", 7.5f), 7.5f);
  EXPECT_EQ(PlayerPrefs::GetString("QT", "x"), "x");
  EXPECT_EQ(PlayerPrefs::GetInt("SNS", 500), 500);
  EXPECT_EQ(PlayerPrefs::GetInt("g4t", 0), 0);
  EXPECT_TRUE(PlayerPrefs::HasKey("QT"));

  // A write of another type replaces the value, it does not sit beside it.
  PlayerPrefs::SetString("QT", "high");
  EXPECT_EQ(PlayerPrefs::GetInt("QT", 9), 9);
  EXPECT_EQ(PlayerPrefs::GetString("QT"), "high");
}

TEST_F(PreferencesDisk, TheFileIsByteExact) {
  Start();
  PlayerPrefs::SetInt("CNST", 1);
  PlayerPrefs::SetFloat("G_SNS", 0.8f);
  PlayerPrefs::SetString("NAME", "Gonk \"7\"");
  // A key that is not valid UTF-8 goes out as hex under "keyHex", while the control character in
  // the text is valid UTF-8 and becomes a JSON escape.
  PlayerPrefs::SetString("\xff", "\x01");
  PlayerPrefs::Save();
  EXPECT_EQ(ReadText(FilePath()),
            "{\"format\":\"zantrio-preferences\",\"version\":1,\"entries\":[\n"
            "{\"key\":\"CNST\",\"int\":1},\n"
            "{\"key\":\"G_SNS\",\"float\":0.8},\n"
            "{\"key\":\"NAME\",\"text\":\"Gonk \\\"7\\\"\"},\n"
            "{\"keyHex\":\"ff\",\"text\":\"\\u0001\"}\n"
            "],\"crc32\":\"8e5d3863\"}\n");
}

// With no entries the brackets close at once, without the line breaks used around entries.
TEST_F(PreferencesDisk, EmptyPreferencesAreAFileToo) {
  EXPECT_EQ(Preferences::Encode({}), "{\"format\":\"zantrio-preferences\",\"version\":1,\"entries\":[],\"crc32\":\"df825aa4\"}\n");
}

// Every cut and every single flipped bit of a real file must read as damaged, not as
// other values: a flipped digit is still valid JSON.
TEST(PreferencesFormat, EveryCutAndEveryFlippedBitIsRejected) {
  const std::string good = Preferences::Encode({{"CNST", int32_t{1}}, {"SNS", 500.0f}, {"NAME", "Gonk"s}});
  // Without this check, a Decode that refused everything would pass the loops below.
  ASSERT_TRUE(Preferences::Decode(good).has_value());
  // The last cut drops only the final newline, and even that must be rejected.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_FALSE(Preferences::Decode(std::string_view(good).substr(0, cut)).has_value()) << "cut at " << cut;
  }
  for (size_t byte = 0; byte < good.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = good;
      // Flips one bit: '1' is 0x31, so bit 0 turns it into '0' (0x30), which parses well but
      // changes the value.
      flipped[byte] = static_cast<char>(flipped[byte] ^ (1 << bit));
      EXPECT_FALSE(Preferences::Decode(flipped).has_value()) << "byte " << byte << " bit " << bit;
    }
  }
}

// Whatever bytes a key or a text holds, the file reads back to the same entries:
// the writer's UTF-8 check must agree with the reader's.
TEST(PreferencesFormat, RandomBytesRoundTrip) {
  // The fixed seed gives the same byte sequence on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::map<std::string, Preferences::Value, std::less<>> values;
  for (int i = 0; i < 2000; ++i) {
    // Lengths run from 0 to 5, so empty and repeated keys can occur; insert_or_assign then keeps
    // the last text for a key.
    std::string key(random() % 6, '\0');
    std::string text(random() % 6, '\0');
    // Mostly high bytes, where UTF-8 goes wrong.
    for (char& c : key) c = static_cast<char>(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    for (char& c : text) c = static_cast<char>(random() % 3 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    values.insert_or_assign(key, Preferences::Value(text));
  }
  const auto back = Preferences::Decode(Preferences::Encode(values));
  ASSERT_TRUE(back.has_value());
  // All values are texts, so == on the maps is a full check. A NaN float would compare unequal to
  // itself.
  EXPECT_TRUE(*back == values);
}

struct DamageCase {
  // Also becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  // Takes the bytes of a good file and returns what is put in its place.
  std::function<std::string(const std::string& good)> damage;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// The base fixture is already a testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class PreferencesDamaged : public PreferencesDisk, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PreferencesDamaged, IsKeptAsideAndTheGameStartsOnDefaults) {
  Start();
  PlayerPrefs::SetInt("CNST", 1);
  PlayerPrefs::SetInt("HEROS", 1);
  PlayerPrefs::Save();
  const std::string damaged = GetParam().damage(ReadText(FilePath()));
  // The first engine is still running here. Save() has left it nothing to write, so its shutdown
  // inside Start() does not replace the damaged bytes.
  WriteText(FilePath(), damaged);

  Start();
  // Both defaults differ from the stored 1, so a value that slipped through from the damaged file
  // would be noticed.
  EXPECT_EQ(PlayerPrefs::GetInt("CNST", 2), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("HEROS", 0), 0);
  EXPECT_TRUE(Logged("Preferences: preferences.json is damaged; kept as preferences.json.damaged, starting empty"));
  EXPECT_EQ(ReadText(folder_ / Preferences::kDamagedFileName), damaged);
  // The file was moved aside, not copied, and starting empty does not create a new one.
  EXPECT_FALSE(fs::exists(FilePath()));

  // The game goes on: the next write makes a good file that the next start reads quietly.
  PlayerPrefs::SetInt("CNST", 0);
  PlayerPrefs::Save();
  Start();
  EXPECT_EQ(PlayerPrefs::GetInt("CNST", 2), 0);
  // The damaged copy still lies in the folder but must not be reported again.
  EXPECT_TRUE(engine_->log().lines().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreferencesDamaged,
    ::testing::Values(
        DamageCase{"Empty", [](const std::string&) { return ""s; }},
        DamageCase{"TruncatedHalf", [](const std::string& g) { return g.substr(0, g.size() / 2); }},
        DamageCase{"LastNewlineCut", [](const std::string& g) { return g.substr(0, g.size() - 1); }},
        DamageCase{"DigitFlipped",
                   [](const std::string& g) {
                     std::string d = g;
                     // "int": with its quotes and colon is six characters long, so the offset 6
                     // lands on the digit.
                     d[d.find("\"int\":1")+6] ^= 0x01;  // 1 -> 0: still JSON, wrong value
                     return d;
                   }},
        DamageCase{"NotJson", [](const std::string&) { return "\x89PNG\r\n\x1a\n"s; }},
        DamageCase{"OtherJson", [](const std::string&) { return "{\"CNST\":1}\n"s; }},
        DamageCase{"ZerosFromACrashedDisk", [](const std::string& g) { return std::string(g.size(), '\0'); }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferencesDisk, ACrashBeforeTheRenameLeavesTheOldFileReadable) {
  Start();
  PlayerPrefs::SetInt("STRY", 3);
  PlayerPrefs::Save();
  // The crash: half of the next file written to the temporary, never renamed.
  const std::string next = Preferences::Encode({{"STRY", int32_t{4}}});
  // Half a file under the temporary name must be neither loaded nor reported at the next start.
  WriteText(folder_ / "preferences.json.partial", next.substr(0, next.size() / 2));

  Start();
  EXPECT_EQ(PlayerPrefs::GetInt("STRY"), 3);
  EXPECT_TRUE(engine_->log().lines().empty());
  PlayerPrefs::SetInt("STRY", 5);
  PlayerPrefs::Save();
  // The leftover must not block the next save, and that save must leave no temporary behind.
  EXPECT_FALSE(fs::exists(folder_ / "preferences.json.partial"));
  Start();
  EXPECT_EQ(PlayerPrefs::GetInt("STRY"), 5);
}

struct TriggerCase {
  const char* name;
  // Gets the fixture as well as the engine, because some triggers stop the game or step its clock.
  std::function<void(PreferencesDisk&, Engine&)> trigger;
};
void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }

class PreferencesWrittenOn : public PreferencesDisk, public ::testing::WithParamInterface<TriggerCase> {};

// The game never forces a write: a change reaches the disk by itself.
TEST_P(PreferencesWrittenOn, TheChangeIsOnDisk) {
  Engine& engine = Start();
  StepSeconds(0.2);
  PlayerPrefs::SetInt("SC", 5);
  // The Shutdown case destroys the engine, so the reference above must not be used after this
  // call; the checks read only the disk.
  GetParam().trigger(*this, engine);
  const auto values = Preferences::Decode(ReadText(FilePath()));
  ASSERT_TRUE(values.has_value());
  // Checked first because at() throws on a missing key.
  ASSERT_EQ(values->count("SC"), 1u);
  EXPECT_EQ(std::get<int32_t>(values->at("SC")), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, PreferencesWrittenOn,
    ::testing::Values(
        TriggerCase{"Save", [](PreferencesDisk&, Engine&) { PlayerPrefs::Save(); }},
        TriggerCase{"Pause", [](PreferencesDisk&, Engine& e) { e.SetApplicationPaused(true); }},
        TriggerCase{"Quit", [](PreferencesDisk&, Engine& e) { e.Quit(); }},
        TriggerCase{"Shutdown", [](PreferencesDisk& self, Engine&) { self.Stop(); }},
        TriggerCase{"ASecondLater", [](PreferencesDisk& self, Engine&) {
                      self.StepSeconds(1.0);
                    }},
        TriggerCase{"ASecondLaterWithTimeStopped", [](PreferencesDisk& self, Engine&) {
                      // With game time stopped the write must still come, so the delay cannot be
                      // measured in scaled time.
                      Time::SetTimeScale(0.0f);
                      self.StepSeconds(1.0);
                    }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(PreferencesDisk, ChangesWaitForTheDelayButAreNotPutOffForever) {
  Start();
  PlayerPrefs::SetInt("SC", 1);
  StepSeconds(0.8);
  EXPECT_FALSE(fs::exists(FilePath())) << "each change is not a write of its own";
  // Changes every frame must not keep pushing the write back.
  for (int i = 2; i < 30; ++i) {
    PlayerPrefs::SetInt("SC", i);
    StepSeconds(0.1);
    if (fs::exists(FilePath())) break;
  }
  const auto values = Preferences::Decode(ReadText(FilePath()));
  ASSERT_TRUE(values.has_value()) << "nothing written 1 s after the first change";
  // The first change is at 0 s; 2 is set at 0.8 s, 3 at 0.9 s and 4 at 1.0 s. A write due one
  // second after the first change therefore holds 3, or 4 if it falls one step later.
  EXPECT_LE(std::get<int32_t>(values->at("SC")), 4);
}

TEST_F(PreferencesDisk, DeletesReachTheFile) {
  Start();
  PlayerPrefs::SetInt("W0", 1);
  PlayerPrefs::SetInt("W1", 2);
  PlayerPrefs::SetInt("W2", 3);
  PlayerPrefs::Save();
  PlayerPrefs::DeleteKey("W1");
  // Deleting an unknown key must do no harm to the others.
  PlayerPrefs::DeleteKey("never there");
  PlayerPrefs::Save();
  Start();
  EXPECT_TRUE(PlayerPrefs::HasKey("W0"));
  EXPECT_FALSE(PlayerPrefs::HasKey("W1"));
  EXPECT_EQ(PlayerPrefs::GetInt("W2"), 3);
  // DeleteAll has to count as a change that Save() writes, or W0 and W2 would come back from the
  // file after the restart.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  Start();
  EXPECT_FALSE(PlayerPrefs::HasKey("W0"));
  EXPECT_FALSE(PlayerPrefs::HasKey("W2"));
}

TEST_F(PreferencesDisk, AFailedWriteIsLoggedOnceAndRetriedUntilItWorks) {
  // A file where the folder should be: every write fails.
  const fs::path blocked = folder_ / "blocked";
  WriteText(blocked, "x");
  Start(blocked.string());
  PlayerPrefs::SetString("NAME", "Gonk");
  // Long enough for several attempts, yet only the first failure may be logged.
  StepSeconds(3.5);
  EXPECT_EQ(LogLinesStartingWith("Preferences: cannot save: "), 1);
  EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Gonk") << "the value stays readable";

  // Once a real folder takes the place of the file, the retry must succeed by itself, with no new
  // change and no call to Save().
  fs::remove(blocked);
  fs::create_directory(blocked);
  StepSeconds(1.1);
  const auto values = Preferences::Decode(ReadText(blocked / Preferences::kFileName));
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(std::get<std::string>(values->at("NAME")), "Gonk");
}

TEST(PlayerPrefs, EachInstanceKeepsItsOwn) {
  testing::Harness a;
  testing::HarnessOptions second;
  // Keeps the creation of b from making it the current engine; the scopes below choose the
  // instance instead.
  second.makeCurrent = false;
  testing::Harness b(second);
  {
    // The engine is current only until the block ends, so the two instances never mix.
    Engine::Scope scope(a.engine());
    PlayerPrefs::SetString("NAME", "Gonk 1");
  }
  {
    Engine::Scope scope(b.engine());
    EXPECT_FALSE(PlayerPrefs::HasKey("NAME"));
    PlayerPrefs::SetString("NAME", "Gonk 2");
  }
  Engine::Scope scope(a.engine());
  EXPECT_EQ(PlayerPrefs::GetString("NAME"), "Gonk 1");
}

TEST(PlayerPrefs, WithoutAnInstanceReadsTheDefaultAndKeepsNothing) {
  // A precondition: engines from earlier tests in the same process must no longer be current, or
  // the calls below would reach one of them.
  ASSERT_EQ(Engine::CurrentOrNull(), nullptr);
  PlayerPrefs::SetInt("CNST", 1);
  // The default 2 differs from the 1 just set, which shows that the write was dropped.
  EXPECT_EQ(PlayerPrefs::GetInt("CNST", 2), 2);
  EXPECT_FALSE(PlayerPrefs::HasKey("CNST"));
}

}  // namespace
}  // namespace engine
