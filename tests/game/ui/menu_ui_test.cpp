// The main menu on the booted game: consent across visits and launches, the stored
// settings and their defaults, the resolution table, the version gate and the
// connection window, the character choice, the links and the drifting camera.

#include "game/ui/menu_ui.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/advertising.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/application.h"
#include "engine/platform/remote_config.h"
#include "engine/platform/url_launcher.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

// Runs the menu scene on a headless harness and checks what it draws, stores and logs. Launch
// writes settings and data files first, then Boot loads the opening scene and waits until the menu
// exists; Revisit later leaves for the city and returns within the same process state. Tests then
// click through the UI driver or call the menu directly, step simulated frames, and read back
// preferences, engine settings and log lines. Anything the menu reads at startup must therefore be
// set before Boot, or before Revisit for a second visit.
constexpr double kFrame = 0.02;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// A UDP socket on 127.0.0.1 that never answers: the server of every region here.
struct SilentPort {
  // A bound UDP socket that nobody reads swallows datagrams without a reply. An unbound port could
  // instead be reported as unreachable at once, and the connection would fail before its timeout.
  int fd = socket(AF_INET, SOCK_DGRAM, 0);
  // Stays 0 if the socket, the bind or the lookup of the bound address fails.
  uint16_t port = 0;
  SilentPort() {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The address leaves sin_port at zero, so the kernel picks a free port and parallel test runs
    // do not collide. getsockname then reads back which port it chose.
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
      port = ntohs(address.sin_port);
    }
  }
  ~SilentPort() {
    if (fd >= 0) close(fd);
  }
  // The destructor closes fd, so a copy would close the same descriptor twice. This also makes
  // Launch non-copyable, which its driver's captured this pointer relies on.
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
};

// One launch of the game, configured before its first frame.
struct Launch {
  // Declared before the harness, so it is destroyed after it: the port stays bound for as long as
  // the game can send to it.
  SilentPort silent;
  engine::testing::Harness h;
  engine::ScriptedInput* input = nullptr;
  // Declared last and so destroyed first, while the input it refers to and the harness its
  // callback steps still exist.
  std::unique_ptr<engine::UiDriver> driver;

  Launch() {
    engine::AppSettings::Current().Set(engine::Advertising::kKeySetting, kKey);
    // Every region's server is one that does not answer.
    std::ofstream regions(h.dataFolder() + "/regions.txt");
    // Each region code gets the same loopback address, so whichever region the game selects meets
    // the same silence. The stream is flushed when the constructor returns, ahead of any Boot.
    for (const char* code : PhotonManager::kRegionCodes) regions << code << " 127.0.0.1:" << silent.port << "\n";
    engine::AppSettings::Current().Set(PhotonManager::kRegionsSetting, "regions.txt");
    // In seconds. ConnectionWindowAnimatesThenReportsTheFailure times its steps around this value.
    engine::AppSettings::Current().Set(PhotonManager::kConnectTimeoutSetting, "1");
    input = &engine::ScriptedInput::Install();
    // The driver advances the game through this callback, one 0.02 s frame per call, so clicks go
    // through the same frame loop as the rest of the test.
    driver = std::make_unique<engine::UiDriver>(*input, [this] { h.Step(1, kFrame); });
  }
  // Overrides the memory size the game sees; call it before the visit whose defaults should follow
  // it.
  void Memory(int megabytes) {
    h.engine().Module<engine::ApplicationSettings>().systemMemoryOverrideMb = megabytes;
  }
  void Remote(const std::string& json) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // setting points to it.
    std::ofstream(h.dataFolder() + "/remote.json") << json;
    engine::AppSettings::Current().Set(engine::RemoteConfig::kSourceSetting, "remote.json");
  }
  void Boot() {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(0);
    // Scene 0 is only the entry point; these frames let it hand over to the menu, which is scene
    // 1.
    h.Step(3, kFrame);
    // A fatal assertion returns from the enclosing function, so Boot has to return void.
    ASSERT_NE(FindMenu(), nullptr);
  }
  /// Back to the menu from elsewhere in the same launch.
  void Revisit() {
    // Going through the city makes the next load build a new menu, whose startup code runs again,
    // while preferences and the progress manager's state carry over. Pointers to parts of the
    // earlier menu must not be used afterwards.
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(2, kFrame);
    h.engine().LoadSceneNow(1);
    h.Step(2, kFrame);
  }
  // Null when no menu is loaded, which DefaultSettingsFollowTheDeviceMemory uses to choose between
  // Boot and Revisit.
  static MenuUI* FindMenu() {
    engine::GameObject* root = engine::GameObject::Find("MainMenu");
    return root != nullptr ? root->GetComponent<MenuUI>() : nullptr;
  }
  // Looked up on every call because Revisit replaces the menu. It needs a loaded menu, since the
  // result is dereferenced unchecked.
  MenuUI& menu() { return *FindMenu(); }
  // The path is relative to the menu's root object; a path that matches nothing gives null.
  engine::GameObject* Part(const char* path) {
    engine::Transform* t = menu().transform()->Find(path);
    return t != nullptr ? t->gameObject() : nullptr;
  }
  // Takes the parents into account, so a part inside a closed panel counts as hidden. A missing
  // part also gives false, so a negative check cannot tell hidden from absent.
  bool Shown(const char* path) {
    engine::GameObject* object = Part(path);
    return object != nullptr && object->activeInHierarchy();
  }
  ProgressManager& progress() { return *ProgressManager::Instance(); }
  engine::Advertising& ads() { return engine::Advertising::Current(); }
  // Counts requests to show the top banner, not loads, so a banner that was only fetched leaves
  // the result at 0.
  int BannerShows() const {
    int shows = 0;
    for (const engine::AdRequest& r : engine::Advertising::Current().requests()) {
      if (r.operation == "show" && r.type == engine::AdType::BannerTop) ++shows;
    }
    return shows;
  }
  // The fallback of -99 marks a key that was never stored, which keeps it apart from a stored 0.
  int Pref(const char* key) { return engine::PlayerPrefs::GetInt(key, -99); }
  // Matches the beginning of a line rather than any part of it. Otherwise a search for "Latest
  // app" would also accept a line that starts "Not Latest app".
  bool LoggedStart(const std::string& start) const {
    for (const engine::LogLine& line : h.logLines()) {
      if (line.text.starts_with(start)) return true;
    }
    return false;
  }
};

// Consent already given, so the dialog does not cover the menu.
struct Menu : ::testing::Test, Launch {
  // The Launch base is built before this body runs, so the preference goes into the new harness
  // and is there before a test calls Boot.
  Menu() { engine::PlayerPrefs::SetInt(MyPlayerPrefs::Consent, 1); }
};

// Uses two separate launches in turn, so it builds them itself instead of using the Menu fixture.
// The inner block ends the first before the second begins.
TEST(MenuConsent, AskedOnceThenRememberedAcrossLaunches) {
  // Kept outside both launches' data folders, so it does not depend on either harness.
  const std::string saved = ::testing::TempDir() + "/menu_consent_preferences.json";
  {
    Launch first;
    first.Boot();
    first.h.Step(2, kFrame);
    EXPECT_TRUE(first.menu().anim->GetBool("showConsent"));
    ASSERT_TRUE(first.Shown("ConsentDialog")) << "the dialog opens on the first visit";
    EXPECT_FALSE(first.ads().initialized());

    first.driver->Click(first.Part("ConsentDialog/Box/Accept"));
    first.h.Step(2, kFrame);
    EXPECT_EQ(first.Pref(MyPlayerPrefs::Consent), 1);
    EXPECT_TRUE(first.ads().initialized());
    EXPECT_TRUE(first.ads().consent());
    EXPECT_FALSE(first.Shown("ConsentDialog"));
    // Accepting starts the service, but the banner is left for a later visit.
    EXPECT_EQ(first.BannerShows(), 0);
    first.h.StepSeconds(3.0, kFrame);  // the banner loads

    // A later visit in the same launch shows the banner and asks nothing.
    first.Revisit();
    EXPECT_EQ(first.progress().menuLoadedCount, 1);
    EXPECT_TRUE(first.h.Logged("Calling banner top"));
    EXPECT_EQ(first.BannerShows(), 1);
    EXPECT_FALSE(first.menu().anim->GetBool("showConsent"));

    // Writes the preferences to disk; the copy below reads the file, not the values in memory.
    engine::PlayerPrefs::Save();
    std::filesystem::copy_file(first.h.dataFolder() + "/preferences.json", saved,
                               std::filesystem::copy_options::overwrite_existing);
  }
  Launch next;
  // Must come before Boot, so that the menu finds the stored answer on its first visit. Without an
  // overwrite option copy_file throws if the target exists, so the new launch must not have saved
  // preferences yet.
  std::filesystem::copy_file(saved, next.h.dataFolder() + "/preferences.json");
  next.Boot();
  next.h.Step(2, kFrame);
  EXPECT_TRUE(next.ads().initialized()) << "a stored yes starts the service at once";
  EXPECT_TRUE(next.ads().consent());
  EXPECT_FALSE(next.Shown("ConsentDialog"));
  EXPECT_FALSE(next.h.Logged("Calling banner top")) << "the first visit of a launch shows no banner";
}

TEST_F(Menu, UnansweredOrRefusedConsent) {
  // Replaces the 1 written by the fixture, as if an earlier launch had stored a refusal.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Consent, 0);
  Boot();
  h.Step(2, kFrame);
  EXPECT_TRUE(Shown("ConsentDialog")) << "a stored no is asked again on the next launch";
  EXPECT_FALSE(ads().initialized());

  // Left unanswered: a later visit has no service to show a banner with.
  Revisit();
  EXPECT_FALSE(h.Logged("Calling banner top"));
  EXPECT_EQ(BannerShows(), 0);

  menu().Click_ShowConsent();
  h.Step(2, kFrame);
  driver->Click(Part("ConsentDialog/Box/Decline"));
  h.Step(2, kFrame);
  // This value was already 0 before the click. What shows that the answer was taken is the pair
  // below: the service is now running, but without consent.
  EXPECT_EQ(Pref(MyPlayerPrefs::Consent), 0);
  EXPECT_TRUE(ads().initialized());
  EXPECT_FALSE(ads().consent());
  EXPECT_FALSE(Shown("ConsentDialog"));
}

TEST_F(Menu, DefaultSettingsFollowTheDeviceMemory) {
  struct Case {
    int memory;
    int quality;
    bool shadows;
  };
  // The values sit on both sides of the limits: 2099 MB gives quality 1 and 2100 gives 2, while
  // 62999 leaves shadows off and 63000 turns them on.
  for (const Case& c : {Case{1500, 1, false}, Case{2099, 1, false}, Case{2100, 2, false}, Case{3000, 2, false},
                        Case{4200, 3, false}, Case{62999, 3, false}, Case{63000, 3, true}}) {
    SCOPED_TRACE("memory " + std::to_string(c.memory));
    // Without stored values the menu has to choose defaults again on each pass. This removes the
    // fixture's consent as well, which does not matter here because nothing is clicked.
    engine::PlayerPrefs::DeleteAll();
    Memory(c.memory);
    if (FindMenu() == nullptr) {
      Boot();
    } else {
      Revisit();
    }
    EXPECT_EQ(Pref(MyPlayerPrefs::Quality), c.quality);
    EXPECT_EQ(progress().qualityLevel, c.quality);
    // The game's quality levels are offset by 5 in the engine's list, so quality 3 is engine level
    // 8.
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality + 5);
    EXPECT_FLOAT_EQ(progress().lodBias, engine::QualitySettings::lodBias());
    EXPECT_FLOAT_EQ(menu().qualitySelecter->anchoredPosition().x, MenuUI::QualityMarkerX(c.quality));
    EXPECT_EQ(Pref(MyPlayerPrefs::Shadow), c.shadows ? 1 : 0);
    EXPECT_EQ(progress().shadowStatus, c.shadows);
    EXPECT_EQ(engine::QualitySettings::shadows(),
              c.shadows ? engine::ShadowQuality::HardOnly : engine::ShadowQuality::Disable);
    EXPECT_EQ(menu().shadowTGL->isOn(), c.shadows);
    EXPECT_EQ(Pref(MyPlayerPrefs::Resolution), 2);
    EXPECT_FLOAT_EQ(menu().ResSlider->value(), 2.0f);
    EXPECT_FLOAT_EQ(progress().sensitivity, 500.0f);
    EXPECT_FLOAT_EQ(menu().senSlider->value(), 500.0f);
    // Frame counter off, slow-motion kills on, gyroscope off, blood on.
    EXPECT_FALSE(progress().ShowFps);
    EXPECT_TRUE(progress().SMKs);
    EXPECT_FALSE(progress().enableGyro);
    EXPECT_TRUE(progress().enableBlood);
    EXPECT_EQ(menu().fpsToggle->isOn(), false);
    EXPECT_EQ(menu().SMKToggle->isOn(), true);
  }
}

TEST_F(Menu, StoredSettingsAreCheckedAndApplied) {
  // Out of range on purpose: 9 is brought down to 4, the highest quality, and the resolution of -3
  // below is raised to 0. The corrected numbers are stored back as well as applied.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Quality, 9);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Resolution, -3);
  engine::PlayerPrefs::SetFloat(MyPlayerPrefs::Sensitivity, 50.0f);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::FPS, 1);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::SMK, 0);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::GYRO, 1);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Blood, 0);
  Boot();
  EXPECT_EQ(Pref(MyPlayerPrefs::Quality), 4);
  EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 9);
  EXPECT_EQ(Pref(MyPlayerPrefs::Resolution), 0);
  EXPECT_EQ(engine::Screen::width(), 384);
  EXPECT_EQ(engine::Screen::height(), 216);
  EXPECT_FLOAT_EQ(progress().sensitivity, 500.0f) << "a stored sensitivity below 100 is replaced";
  // Applied from the stored values even though their toggles already show them.
  EXPECT_TRUE(progress().ShowFps);
  EXPECT_FALSE(progress().SMKs);
  EXPECT_TRUE(progress().enableGyro);
  EXPECT_FALSE(progress().enableBlood);
  EXPECT_TRUE(menu().fpsToggle->isOn());
  EXPECT_FALSE(menu().SMKToggle->isOn());
  EXPECT_TRUE(menu().gyroToggle->isOn());
  EXPECT_FALSE(menu().bloodToggle->isOn());
}

TEST(MenuResolution, OptionsScaleTheNativeSizeCappedAt1080) {
  struct Case {
    int nativeW, nativeH, option, width, height;
  };
  // A 3040x1440 screen is treated as 1920x1080, so option 2, three quarters, gives 1440x810. A
  // 2400x1080 screen is within the cap and keeps its wide shape: option 1, one half, gives
  // 1200x540. Option 0 is a fifth, 384x216. Options outside 0 to 3 give 0x0.
  for (const Case& c : {Case{3040, 1440, 0, 384, 216}, Case{3040, 1440, 1, 960, 540}, Case{3040, 1440, 2, 1440, 810},
                        Case{3040, 1440, 3, 1920, 1080}, Case{2400, 1080, 1, 1200, 540}, Case{2400, 1080, 2, 1800, 810},
                        Case{2400, 1080, 3, 2400, 1080}, Case{1280, 720, 2, 960, 540}, Case{1280, 720, 4, 0, 0},
                        Case{1280, 720, -1, 0, 0}}) {
    const engine::Resolution size =
        MenuUI::ResolutionFor(c.option, {static_cast<float>(c.nativeW), static_cast<float>(c.nativeH)});
    EXPECT_EQ(size.width, c.width) << c.nativeW << "x" << c.nativeH << " option " << c.option;
    EXPECT_EQ(size.height, c.height) << c.nativeW << "x" << c.nativeH << " option " << c.option;
  }
}

TEST_F(Menu, SettingsPanelAppliesTheSlidersOnClose) {
  // Has to precede Boot, because the menu applies the stored or default resolution option during
  // startup.
  engine::Screen::SetNativeResolution(3040, 1440);
  Boot();
  EXPECT_EQ(engine::Screen::width(), 1440) << "option 2 of a 1440-high screen";
  EXPECT_EQ(engine::Screen::height(), 810);

  driver->Click(Part("Main/SettingsButton"));
  h.Step(2, kFrame);
  ASSERT_TRUE(Shown("Settings"));
  menu().ResSlider->SetValue(1.0f);
  menu().senSlider->SetValue(812.5f);
  EXPECT_EQ(Pref(MyPlayerPrefs::Resolution), 2) << "nothing applies until the panel closes";
  driver->Click(Part("Settings/Close"));
  h.Step(2, kFrame);
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_EQ(Pref(MyPlayerPrefs::Resolution), 1);
  EXPECT_EQ(engine::Screen::width(), 960);
  EXPECT_EQ(engine::Screen::height(), 540);
  EXPECT_TRUE(engine::Screen::fullScreen());
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat(MyPlayerPrefs::Sensitivity), 812.5f);

  // Toggles store their switch; quality buttons move the marker.
  menu().ShowSettings(true);
  h.Step(2, kFrame);
  // A click flips the switch, so the values expected below depend on the starting state: shadows
  // off and blood on.
  driver->Click(Part("Settings/Shadows"));
  driver->Click(Part("Settings/Blood"));
  EXPECT_EQ(Pref(MyPlayerPrefs::Shadow), 1);
  EXPECT_TRUE(progress().shadowStatus);
  EXPECT_EQ(Pref(MyPlayerPrefs::Blood), 0);
  driver->Click(Part("Settings/Sound"));
  EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.0f);
  EXPECT_EQ(Pref("SOUND"), -99) << "the sound switch is not stored";
  driver->Click(Part("Settings/Quality/ULTRA"));
  EXPECT_EQ(Pref(MyPlayerPrefs::Quality), 4);
  EXPECT_FLOAT_EQ(menu().qualitySelecter->anchoredPosition().x, 293.0f);
  EXPECT_FLOAT_EQ(menu().qualitySelecter->anchoredPosition().y, -15.0f);

  // Refused during a load.
  menu().ShowSettings(false);
  h.Step(2, kFrame);
  // Set by hand to imitate a load in progress; no scene is actually being loaded.
  Loader::Instance()->IsLoading = true;
  menu().ShowSettings(true);
  h.Step(2, kFrame);
  EXPECT_FALSE(Shown("Settings"));
}

TEST_F(Menu, FirstFrameSetsTheSceneUp) {
  // Stored as 1, this unlocks the second character, which the button and lock image checks below
  // rely on.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
  Boot();
  progress().show_menu_ad = true;
  progress().event_sasti_qev = true;
  // Together with the two flags above, this is state left behind from elsewhere. The next visit
  // must clear the ad flag and restore normal time, while the event flag swaps the logo for the
  // event banner.
  engine::Time::SetTimeScale(0.0f);
  Revisit();
  EXPECT_FALSE(progress().show_menu_ad);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  EXPECT_FALSE(Loader::Instance()->IsLoading);
  EXPECT_FLOAT_EQ(engine::RenderSettings::Get().ambientLight.r, 0.675f);
  EXPECT_EQ(menu().skyMat->GetColor("_Tint"), menu().skyClr);
  EXPECT_TRUE(menu().mikeButton->interactable());
  EXPECT_FALSE(menu().lockedImg->activeSelf());
  EXPECT_TRUE(menu().unLockedImg->activeSelf());
  EXPECT_TRUE(Shown("EventBanner"));
  EXPECT_FALSE(Shown("Main/Logo"));
  EXPECT_TRUE(Shown("Main/Play"));
}

TEST_F(Menu, PlayStartsTheCityWithTheChosenCharacter) {
  Boot();
  EXPECT_FALSE(menu().mikeButton->interactable()) << "the second character starts locked";
  // Set to true so that the later check proves Play(1) switches it off, rather than finding it off
  // already.
  progress().OnlineMode = true;
  driver->Click(Part("Main/Play"));
  ASSERT_TRUE(Shown("CharacterScreen"));

  // The easter egg walks through its words and stops at the last.
  engine::Text* egg = menu().easterEggText.get();
  // Entry 0 is the text on screen before any click and is not compared. The last word is listed
  // twice because the third click must leave it unchanged.
  const std::string words[] = {egg->text(), menu().easterEggWords[1], menu().easterEggWords[2],
                               menu().easterEggWords[2]};
  for (int i = 1; i < 4; ++i) {
    driver->Click(Part("CharacterScreen/EasterEgg"));
    EXPECT_EQ(egg->text(), words[i]);
  }
  EXPECT_FALSE(Loader::Instance()->IsLoading);

  // Held for exactly one frame and then released, so the key does not act again in the steps that
  // follow.
  input->PressKey(engine::KeyCode::Escape);
  h.Step(1, kFrame);
  input->ReleaseKey(engine::KeyCode::Escape);
  EXPECT_FALSE(Shown("CharacterScreen")) << "Escape closes the character panel";

  // Called directly, because the second character's own button is locked in this launch.
  menu().Play(1);
  EXPECT_EQ(progress().selectedCharacter, 1);
  EXPECT_FALSE(progress().OnlineMode);
  EXPECT_FALSE(menu().menuMusic->enabled());
  EXPECT_TRUE(Loader::Instance()->IsLoading);
  // The city appears only after a delay: at 1.9 s the menu is still the active scene, and by 2.4 s
  // the city has replaced it.
  h.StepSeconds(1.9, kFrame);
  EXPECT_EQ(h.engine().activeScene()->buildIndex(), 1);
  h.StepSeconds(0.5, kFrame);
  EXPECT_EQ(h.engine().activeScene()->buildIndex(), kCitySceneIndex);
}

// The colour the front-end draws for a control's face and its caption.
struct DrawnButton {
  engine::Color face;
  engine::Color caption;
};
// The object must carry a Button. If its face graphic or caption is missing, a default colour
// stands in, so the comparison fails instead of crashing.
DrawnButton Drawn(engine::GameObject* button) {
  const engine::Graphic* face = button->GetComponent<engine::Button>()->targetGraphic.get();
  const engine::Text* caption = button->GetComponentInChildren<engine::Text>();
  return {face != nullptr ? face->DrawnColor() : engine::Color{}, caption != nullptr ? caption->DrawnColor() : engine::Color{}};
}

TEST_F(Menu, LockedCharacterPlayButtonLooksDisabledUntilUnlocked) {
  Boot();
  driver->Click(Part("Main/Play"));
  ASSERT_TRUE(Shown("CharacterScreen"));
  engine::GameObject* open = Part("CharacterScreen/Character0/Play0");
  engine::GameObject* locked = Part("CharacterScreen/Character1/Play1");
  ASSERT_NE(open, nullptr);
  ASSERT_NE(locked, nullptr);
  const engine::Button* mike = menu().mikeButton.get();
  const engine::Color face = mike->targetGraphic->color;
  const engine::Color off = mike->colors.disabledColor;
  const DrawnButton shown = Drawn(locked);
  // The disabled tint multiplies the face's own colour channel by channel. The small tolerance
  // absorbs float rounding in the product.
  EXPECT_NEAR(shown.face.r, face.r * off.r, 1e-5f);
  EXPECT_NEAR(shown.face.a, face.a * off.a, 1e-5f);
  EXPECT_NEAR(shown.caption.a, off.a, 1e-5f) << "the caption fades with the face";
  EXPECT_FLOAT_EQ(Drawn(open).face.a, 1.0f) << "the first character's button looks usable";
  EXPECT_FLOAT_EQ(Drawn(open).caption.a, 1.0f);

  // Unlocked on a later visit, it looks like the other.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
  Revisit();
  menu().OpenCharSelectionMenu();
  h.Step(1, kFrame);
  // Fetched again because Revisit replaced the menu; the pointers taken above belong to the old
  // one.
  const DrawnButton unlocked = Drawn(Part("CharacterScreen/Character1/Play1"));
  EXPECT_FLOAT_EQ(unlocked.face.a, 1.0f);
  EXPECT_FLOAT_EQ(unlocked.caption.a, 1.0f);
}

// One remote configuration and the outcome it must lead to. The latest field is compared only when
// allowed is false.
struct Gate {
  const char* name;
  const char* remote;  // the remote file's JSON
  bool allowed;
  const char* decision;
  const char* latest;  // as the update window shows it
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Gate& c, std::ostream* os) { *os << c.name; }

// Parameterised tests need TestWithParam as their base, so this repeats the consent step of Menu
// instead of deriving from it.
struct VersionGate : ::testing::TestWithParam<Gate>, Launch {
  VersionGate() { engine::PlayerPrefs::SetInt(MyPlayerPrefs::Consent, 1); }
};

TEST_P(VersionGate, DecidesAndShowsTheRightWindow) {
  const Gate& gate = GetParam();
  Remote(gate.remote);
  Boot();
  h.StepSeconds(1.0, kFrame);  // the fetch lands and is activated
  // Drops the startup lines, so the decision found below must come from the click.
  h.ClearLog();
  driver->Click(Part("Main/Multiplayer"));
  // The comparison is case-sensitive, which separates "Latest", logged when the update is forced,
  // from "latest", logged when it is not.
  EXPECT_TRUE(LoggedStart(std::string(gate.decision) + " app: version 8 current: ")) << gate.decision;
  if (!gate.allowed) {
    ASSERT_TRUE(Shown("UpdateWindow"));
    // The underscore of the remote value is shown as a space, so version_9 reads "version 9". With
    // no remote values the text ends right after "Latest version: ".
    EXPECT_EQ(menu().updateTxt->text(),
              std::string("Please update to the latest version to play multiplayer\n App version: version 8   |   "
                          "Latest version: ") +
                  gate.latest);
    EXPECT_FALSE(Shown("ConnectionWindow"));
    driver->Click(Part("UpdateWindow/Box/Close"));
    EXPECT_FALSE(Shown("UpdateWindow"));
    return;
  }
  EXPECT_FALSE(Shown("UpdateWindow"));
  ASSERT_TRUE(Shown("ConnectionWindow"));
  EXPECT_TRUE(h.Logged("PhotonManager: connecting to region \"eu\""));
}

// The running app is version 8. Matching the current version always passes, matching the previous
// one passes only while force_update is false, and matching neither is refused. The lambda turns
// each name into a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Menu, VersionGate,
    ::testing::Values(
        Gate{"CurrentForced", R"({"force_update": true, "current_version": "version_8"})", true, "Latest", ""},
        Gate{"CurrentFree", R"({"force_update": false, "current_version": "version_8"})", true, "latest", ""},
        Gate{"PreviousFree",
             R"({"force_update": false, "current_version": "version_9", "previous_version": "version_8"})", true,
             "previous", ""},
        Gate{"PreviousForced",
             R"({"force_update": true, "current_version": "version_9", "previous_version": "version_8"})", false,
             "Not Latest", "version 9"},
        Gate{"Old", R"({"force_update": false, "current_version": "version_10", "previous_version": "version_9"})",
             false, "Old", "version 10"},
        Gate{"NoRemoteValues", "{}", false, "Old", ""}),
    [](const ::testing::TestParamInfo<Gate>& gate) { return std::string(gate.param.name); });

TEST_F(Menu, ConnectionWindowAnimatesThenReportsTheFailure) {
  Boot();
  // Reads the label anew on each call, so every check sees the text as it is at that moment.
  const auto text = [this] { return menu().connectingTxt->text(); };
  menu().PlayMultiplayer();
  ASSERT_TRUE(Shown("ConnectionWindow"));
  EXPECT_EQ(text(), "Connecting To Server");
  const char* dots[] = {"Connecting To Server.", "Connecting To Server..", "Connecting To Server..."};
  // Moves the checks slightly past the 0.3 s ticks, so that each one reads the text after its tick
  // and not on the edge of it.
  h.StepSeconds(0.01, kFrame);
  for (const char* expected : dots) {
    h.StepSeconds(0.3, kFrame);
    EXPECT_EQ(text(), expected);
  }
  // Brings the total to about 1.06 s, just past the timeout of 1 s.
  h.StepSeconds(0.15, kFrame);  // the region's server has not answered in 1 s
  EXPECT_EQ(text(), "Could not Connect to server.\nMake sure you are connected to the internet!");
  EXPECT_FALSE(menu().IsInvoking("AnimateConnectingText"));
  // The message stays for about 2 s after the failure at 1 s. This check falls near 2.96 s with
  // the window still open, and the next near 3.16 s, when it has closed and its text is reset.
  h.StepSeconds(1.9, kFrame);
  EXPECT_TRUE(Shown("ConnectionWindow"));
  h.StepSeconds(0.2, kFrame);
  EXPECT_FALSE(Shown("ConnectionWindow"));
  EXPECT_EQ(text(), "Connecting To Server");

  // A retry while the failure is still shown keeps the window up.
  menu().PlayMultiplayer();
  // The new attempt fails at 1 s, so at 1.5 s the failure is on screen and its hiding is due at
  // about 3 s. The retry must cancel that: the check at 3.2 s still finds the window, because the
  // second failure, at about 2.5 s, hides it only near 4.5 s.
  h.StepSeconds(1.5, kFrame);
  menu().PlayMultiplayer();
  EXPECT_EQ(text(), "Connecting To Server");
  h.StepSeconds(1.7, kFrame);  // past the first failure's hiding time
  EXPECT_TRUE(Shown("ConnectionWindow"));

  // The dots wrap after three.
  menu().dots = 3;
  menu().AnimateConnectingText();
  EXPECT_EQ(text(), "Connecting To Server.");
}

TEST_F(Menu, CommunityLinkOpensOnlyAWebAddress) {
  Boot();
  engine::UrlLauncher& links = h.engine().Module<engine::UrlLauncher>();
  for (const char* url : {"", "javascript:alert(1)", "file:///etc/passwd", "https://"}) {
    menu().discord_url = url;
    menu().OpenDiscord();
  }
  EXPECT_TRUE(links.opened().empty());
  menu().discord_url = "https://chat.example/invite/zantrio";
  menu().OpenDiscord();
  menu().OpenPrivacy();
  // The privacy page accounts for the second entry, which is why the store link is expected at
  // index 2.
  ASSERT_EQ(links.opened().size(), 2u);
  EXPECT_EQ(links.opened()[0], "https://chat.example/invite/zantrio");

  // Set after Boot, so the click has to pick up the address from the current settings.
  engine::AppSettings::Current().Set(MenuUI::kStoreSetting, "https://store.example/zantrio");
  driver->Click(Part("Main/Rate"));
  ASSERT_EQ(links.opened().size(), 3u);
  EXPECT_EQ(links.opened()[2], "https://store.example/zantrio");
}

TEST_F(Menu, DiscordLinkComesFromTheRemoteConfiguration) {
  Remote(R"({"url_discord": "https://chat.example/a"})");
  Boot();
  // Gives the remote file time to be fetched and activated, so that the second visit can read the
  // link from it.
  h.StepSeconds(1.0, kFrame);
  Revisit();
  EXPECT_EQ(menu().discord_url, "https://chat.example/a");
}

TEST_F(Menu, CameraDriftsAroundItsRestingPose) {
  Boot();
  MenuUI& m = menu();
  // A copy of the resting position, against which the camera's local position is measured each
  // second.
  const engine::Vector3 rest = m.camPos;
  EXPECT_TRUE(m.IsInvoking("ShakeCam"));
  float moved = 0.0f;
  for (int second = 0; second < 20; ++second) {
    h.StepSeconds(1.0, kFrame);
    const engine::Vector3 offset = m.menuCam->localPosition() - rest;
    // Keeps the largest offset seen, since a single sample may catch the camera close to its
    // resting place.
    moved = std::max(moved, offset.magnitude());
    // Each axis may move by up to camShakeIntensity, so the longest diagonal is the square root of
    // 3 times that: an intensity of 1 would allow about 1.732. The small extra term covers
    // rounding.
    EXPECT_LE(offset.magnitude(), std::sqrt(3.0f) * m.camShakeIntensity + 1e-4f);
    for (float c : {m.tPos.x, m.tPos.y, m.tPos.z, m.tRot.x, m.tRot.y, m.tRot.z}) {
      EXPECT_GE(c, -1.0f);
      EXPECT_LE(c, 1.0f);
    }
  }
  EXPECT_GT(moved, 0.05f);
}

TEST_F(Menu, QuitIsRefusedDuringALoad) {
  Boot();
  // The same call is made twice with only this flag changed, so the flag alone explains the
  // different result. A granted quit is merely recorded, which lets the test read it.
  Loader::Instance()->IsLoading = true;
  menu().Exit();
  EXPECT_FALSE(h.engine().quitRequested());
  Loader::Instance()->IsLoading = false;
  menu().Exit();
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace game
