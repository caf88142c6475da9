/*
 * Runs the main menu as one component: Awake registers it with the network manager, and Start
 * handles the advertising, restores the stored settings and starts the camera drift. Changes to
 * settings end in the Apply methods and SetQuality, whether they come from LoadSettings, a toggle
 * through FromToggle or the closing panel. Multiplayer has to pass the version check in
 * ConnectToPhoton before PlayMultiplayer connects or loads. The connection window and the drift
 * run on timers that call methods by name. Managers and scene references are tested for null, so a
 * menu lacking some of them still runs.
 */
#include "game/ui/menu_ui.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/application.h"
#include "engine/platform/advertising.h"
#include "engine/platform/remote_config.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/storage/player_prefs.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/photon_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/services/remote_config.h"

namespace game {

namespace {

// This limit and the next are inclusive. LoadSettings clamps stored values into 0..4 and 0..3,
// while SetQuality and ApplyResolution refuse a value outside and change nothing.
constexpr int kMaxQuality = 4;
constexpr int kMaxResolutionOption = 3;
// The engine's levels 5..9 are the game's quality levels 0..4.
constexpr int kEngineQualityOffset = 5;
constexpr float kMarkerY = -15.0f;
// A stored sensitivity below this is replaced by the default when the settings load.
constexpr float kMinSensitivity = 100.0f;
// Seconds until the first drift target, followed by the bounds of the random wait between one
// target and the next.
constexpr float kDriftFirstDelay = 1.0f;
constexpr float kDriftMinDelay = 0.5f;
constexpr float kDriftMaxDelay = 3.0f;
// Seconds per step of the dots; a round has three steps, so it repeats after 0.9 seconds.
constexpr float kDotsPeriod = 0.3f;
constexpr float kFailureShownFor = 2.0f;
// A native height above this makes kCappedBase the base for the render size; exactly 1080 still
// keeps the native size.
constexpr int kMaxBaseHeight = 1080;
const engine::Vector2 kCappedBase{1920.0f, 1080.0f};
const engine::Color kMenuAmbient{0.675f, 0.675f, 0.675f, 1.0f};

// Fallback link addresses; a real build names its own through the link settings.
constexpr const char* kTwitterUrl = "https://twitter.com/zantriogames";
constexpr const char* kYouTubeUrl = "https://www.youtube.com/@zantriogames";
constexpr const char* kInstagramUrl = "https://www.instagram.com/zantriogames";
constexpr const char* kPrivacyUrl = "https://zantrio.example/privacy";
constexpr const char* kStoreUrl = "https://zantrio.example/store/zantrio";
constexpr const char* kMoreGamesUrl = "https://zantrio.example/store/developer/zantrio-games";

// Takes the text by value, so the caller's string keeps its underscores: version_8 is compared as
// it is but displayed as version 8.
std::string Spaced(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A drift offset whose axes are drawn independently in -1..1, so the results fill a cube around
// zero.
engine::Vector3 RandomOffset() {
  const float x = engine::Random::Range(-1.0f, 1.0f);
  const float y = engine::Random::Range(-1.0f, 1.0f);
  const float z = engine::Random::Range(-1.0f, 1.0f);
  return {x, y, z};
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

engine::ShadowQuality ShadowsFor(bool on) { return on ? engine::ShadowQuality::HardOnly : engine::ShadowQuality::Disable; }

// A stored switch with its copy in the settings holder.
void StoreSwitch(const char* key, bool on, bool ProgressManager::*flag) {
  // The value is stored even when there is no settings holder; `flag` picks the member of the
  // holder that receives the same state.
  engine::PlayerPrefs::SetInt(key, on ? 1 : 0);
  if (ProgressManager* progress = ProgressManager::Instance()) progress->*flag = on;
}

}  // namespace

// --- lifecycle ---

void MenuUI::Awake() {
  PhotonManager* network = PhotonManager::Instance();
  engine::Log::Info("version : " + (network != nullptr ? network->GetPhotonAppVersion() : std::string()));
  anim = GetComponent<engine::Animator>();
  // Gives the network manager a reference to this menu, so that the connection side has a window
  // to report to.
  if (network != nullptr) network->menuUi = engine::Ref<MenuUI>(this);
  if (ProgressManager* progress = ProgressManager::Instance()) progress->menuLoadedCount += 1;
}

void MenuUI::Start() {
  ProgressManager* progress = ProgressManager::Instance();
  AdManager* ads = AdManager::Instance();

  // Consent on the first visit of a launch; the banner on the later ones.
  const int consent = engine::PlayerPrefs::GetInt(MyPlayerPrefs::Consent, MyPlayerPrefs::ConsentDefault);
  const bool firstVisit = progress == nullptr || progress->menuLoadedCount == 0;
  if (!firstVisit) {
    // A launch that never started the service (the question left unanswered) has no
    // banner to show.
    if (ads != nullptr && engine::Advertising::Current().initialized()) {
      engine::Log::Info("Calling banner top");
      ads->ShowBannerTop();
    }
  } else if (consent == 1) {
    // A stored yes needs no question, so the service starts at once with the same value that a yes
    // in the panel passes on.
    if (ads != nullptr) ads->Initiallize(1);
  } else if (engine::Animator* animator = anim.get()) {
    animator->SetBool("showConsent", true);
  }

  // The resting pose is read before Update starts to move the camera; read later, it would already
  // contain some drift.
  if (engine::Transform* cam = menuCam.get()) {
    camPos = cam->localPosition();
    camRot = cam->localEulerAngles();
  }
  Invoke("ShakeCam", kDriftFirstDelay);
  engine::RenderSettings::Get().ambientLight = kMenuAmbient;
  if (skyMat) skyMat->SetColor("_Tint", skyClr);

  // The unlock is a stored 1. The button and the two pictures change together, so the look agrees
  // with what can be pressed.
  if (engine::PlayerPrefs::GetInt(MyPlayerPrefs::Heros, MyPlayerPrefs::HerosDefault) == 1) {
    if (engine::Button* button = mikeButton.get()) button->SetInteractable(true);
    SetActive(lockedImg, false);
    SetActive(unLockedImg, true);
  }

  LoadSettings();
  // The city's display treats a time scale of 0 as paused, so normal speed is set here in case the
  // menu was entered from a pause.
  engine::Time::SetTimeScale(1.0f);
  // ShowSettings and Exit do nothing while this flag is set, so it has to be cleared before the
  // menu can respond to them.
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;

  // Read once and kept: OpenDiscord uses this copy, so a later change of the remote value has no
  // effect until Start runs again.
  discord_url = engine::RemoteConfig::Current().GetValue(RemoteConfig::kDiscordUrl).StringValue();

  if (progress != nullptr && progress->event_sasti_qev) {
    SetActive(eventObject, true);
    // The event object takes the place of the first child of the menu's first child. Both levels
    // are tested for children before GetChild(0) is called.
    engine::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    if (first != nullptr && first->childCount() > 0) first->GetChild(0)->gameObject()->SetActive(false);
  }
  if (progress != nullptr) progress->show_menu_ad = false;
}

void MenuUI::Update() {
  if (engine::Transform* cam = menuCam.get()) {
    const float dt = engine::Time::deltaTime();
    // The position moves at a fixed speed, while the rotation closes a share of the remaining
    // angle. Both aim at the resting pose plus an offset, not at the current pose, so successive
    // offsets do not add up. With camShakeIntensity 1 and camSpeed 0.2 the camera covers at most
    // 0.2 units a second, and its target stays within 1 unit of rest on each axis.
    cam->SetLocalPosition(
        engine::Vector3::MoveTowards(cam->localPosition(), camPos + tPos * camShakeIntensity, camSpeed * dt));
    const engine::Quaternion target = engine::Quaternion::Euler(camRot + tRot * camShakeIntensity);
    cam->SetLocalRotation(engine::Quaternion::Slerp(cam->localRotation(), target, dt * camSpeed));
  }
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) {
    if (engine::GameObject* panel = CharacterScreen.get(); panel != nullptr && panel->activeSelf()) {
      panel->SetActive(false);
    }
  }
}

// --- settings ---

void MenuUI::LoadSettings() {
  // The defaults for quality and shadows depend on the device's memory. Values are read first and
  // applied afterwards, and since SetQuality and the switches write back, a default picked here
  // becomes the stored choice from then on.
  const int memory = engine::Application::systemMemorySize();
  const int quality = std::clamp(
      engine::PlayerPrefs::GetInt(MyPlayerPrefs::Quality, MyPlayerPrefs::QualityDefault(memory)), 0, kMaxQuality);
  const int shadows = engine::PlayerPrefs::GetInt(MyPlayerPrefs::Shadow, MyPlayerPrefs::ShadowDefault(memory));
  const int resolution = std::clamp(
      engine::PlayerPrefs::GetInt(MyPlayerPrefs::Resolution, MyPlayerPrefs::ResolutionDefault), 0,
      kMaxResolutionOption);
  float sensitivity = engine::PlayerPrefs::GetFloat(MyPlayerPrefs::Sensitivity, MyPlayerPrefs::SensitivityDefault);
  // The finite test is needed beside the comparison: NaN compares false and positive infinity is
  // above the minimum, so both would slip past the second test alone.
  if (!std::isfinite(sensitivity) || sensitivity < kMinSensitivity) sensitivity = MyPlayerPrefs::SensitivityDefault;
  const int fps = engine::PlayerPrefs::GetInt(MyPlayerPrefs::FPS, MyPlayerPrefs::FPSDefault);
  const int slowMo = engine::PlayerPrefs::GetInt(MyPlayerPrefs::SMK, MyPlayerPrefs::SMKDefault);
  const int gyro = engine::PlayerPrefs::GetInt(MyPlayerPrefs::GYRO, MyPlayerPrefs::GYRODefault);
  const int blood = engine::PlayerPrefs::GetInt(MyPlayerPrefs::Blood, MyPlayerPrefs::BloodDefault);

  // Quality goes before shadows. SetQuality sets the shadows from the stored switch and takes them
  // as on when nothing is stored; ApplyShadows then puts in the value read above, which may be the
  // memory default.
  SetQuality(quality);
  ApplyShadows(shadows == 1);
  ApplyResolution(resolution);
  ApplySensitivity(sensitivity);
  ApplyGyro(gyro == 1);
  ApplyBlood(blood == 1);
  // Applied here too: a toggle that already shows the stored value tells nobody.
  ApplyFPS(fps == 1);
  ApplySlowMoKills(slowMo == 1);

  // Changes the control without raising its change event, so that displaying a value does not run
  // the handler that would apply it again.
  const auto show = [](const engine::Ref<engine::Toggle>& toggle, bool on) {
    if (engine::Toggle* t = toggle.get()) t->SetIsOnWithoutNotify(on);
  };
  show(shadowTGL, shadows == 1);
  show(fpsToggle, fps == 1);
  show(SMKToggle, slowMo == 1);
  show(gyroToggle, gyro == 1);
  show(bloodToggle, blood == 1);
  // There is no stored value for sound, so the toggle follows the listener's current volume.
  show(soundToggle, engine::AudioListener::volume() > 0.0f);
  if (engine::Slider* slider = ResSlider.get()) slider->SetValueWithoutNotify(static_cast<float>(resolution));
  if (engine::Slider* slider = senSlider.get()) slider->SetValueWithoutNotify(sensitivity);
}

// Fixed positions, not read from the buttons, so a changed layout needs new numbers here. Levels 1
// to 4 run from left to right, from -186 to 293.
float MenuUI::QualityMarkerX(int id) {
  switch (id) {
    case 1: return -186.0f;
    case 2: return -34.0f;
    case 3: return 116.0f;
    case 4: return 293.0f;
    default: return 0.0f;
  }
}

// Applies a level, moves the marker, stores the choice and refreshes the settings holder. Level 2,
// for example, becomes engine level 7.
void MenuUI::SetQuality(int id) {
  if (id < 0 || id > kMaxQuality) {
    engine::Log::Warning("MenuUI: no quality level " + std::to_string(id));
    return;
  }
  engine::QualitySettings::SetQualityLevel(id + kEngineQualityOffset, true);
  if (engine::RectTransform* marker = qualitySelecter.get()) {
    marker->SetAnchoredPosition({QualityMarkerX(id), kMarkerY});
  }
  if (ProgressManager* progress = ProgressManager::Instance()) {
    progress->qualityLevel = id;
    // Read after SetQualityLevel, so the holder gets the bias that belongs to the new level and
    // not to the previous one.
    progress->lodBias = engine::QualitySettings::lodBias();
    progress->ApplyRtxSettings(id);
  }
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Quality, id);
  // Comes after the level change so that the player's shadow switch has the last word over what
  // the level brings with it.
  engine::QualitySettings::SetShadows(ShadowsFor(engine::PlayerPrefs::GetInt(MyPlayerPrefs::Shadow, 1) != 0));
}

void MenuUI::ApplyShadows(bool on) {
  engine::QualitySettings::SetShadows(ShadowsFor(on));
  StoreSwitch(MyPlayerPrefs::Shadow, on, &ProgressManager::shadowStatus);
}

// Scales the native size, or 1920x1080 on a taller screen. At 2560x1440, option 1 gives 960x540,
// option 2 gives 1440x810 and option 3 gives 1920x1080. At 1280x720, option 2 gives 960x540.
// Option 0 is 384x216 whatever the screen. Fractions are rounded down to whole pixels.
engine::Resolution MenuUI::ResolutionFor(int opt, engine::Vector2 native) {
  const engine::Vector2 base = native.y > static_cast<float>(kMaxBaseHeight) ? kCappedBase : native;
  engine::Vector2 size;
  switch (opt) {
    case 0: size = {384.0f, 216.0f}; break;
    case 1: size = base / 2.0f; break;
    case 2: size = base / 4.0f * 3.0f; break;
    case 3: size = base; break;
    default: return {0, 0};
  }
  return {engine::Mathf::FloorToInt(size.x), engine::Mathf::FloorToInt(size.y)};
}

void MenuUI::ApplyResolution(int opt) {
  if (opt < 0 || opt > kMaxResolutionOption) {
    engine::Log::Warning("MenuUI: no resolution option " + std::to_string(opt));
    return;
  }
  const ProgressManager* progress = ProgressManager::Instance();
  engine::Vector2 native;
  // Both sides must be positive, since a zero would be scaled into an empty render size.
  if (progress != nullptr && progress->maxRes.x > 0.0f && progress->maxRes.y > 0.0f) {
    native = progress->maxRes;
  } else {
    // Before the settings holder has seen the screen: ask the screen itself.
    const engine::Resolution screen = engine::Screen::currentResolution();
    native = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
  }
  const engine::Resolution size = ResolutionFor(opt, native);
  engine::Screen::SetResolution(size.width, size.height, true);
  // The option is stored, not the size in pixels, so the size is worked out again for the screen
  // in use at the next load.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Resolution, opt);
}

// Passes the value on without checking it, so the lower limit holds for stored values that go
// through LoadSettings. Without a settings holder the value is dropped.
void MenuUI::ApplySensitivity(float value) {
  if (ProgressManager* progress = ProgressManager::Instance()) progress->SetTouchSensitivity(value);
}

void MenuUI::ApplyGyro(bool on) { StoreSwitch(MyPlayerPrefs::GYRO, on, &ProgressManager::enableGyro); }
void MenuUI::ApplyBlood(bool on) { StoreSwitch(MyPlayerPrefs::Blood, on, &ProgressManager::enableBlood); }
void MenuUI::ApplyFPS(bool on) { StoreSwitch(MyPlayerPrefs::FPS, on, &ProgressManager::ShowFps); }
void MenuUI::ApplySlowMoKills(bool on) { StoreSwitch(MyPlayerPrefs::SMK, on, &ProgressManager::SMKs); }

// Unlike the other switches this one writes nothing to the stored settings; the listener's volume
// is the state.
void MenuUI::ApplySounds(bool on) { engine::AudioListener::SetVolume(on ? 1.0f : 0.0f); }

// The shared path of the toggle handlers: `apply` points to the method that does the work. With no
// toggle in the scene nothing is applied and the setting stays as it was.
void MenuUI::FromToggle(const engine::Ref<engine::Toggle>& toggle, void (MenuUI::*apply)(bool)) {
  if (const engine::Toggle* t = toggle.get()) (this->*apply)(t->isOn());
}

void MenuUI::SetShadows() { FromToggle(shadowTGL, &MenuUI::ApplyShadows); }
void MenuUI::SetSounds() { FromToggle(soundToggle, &MenuUI::ApplySounds); }
void MenuUI::SetGyro() { FromToggle(gyroToggle, &MenuUI::ApplyGyro); }
void MenuUI::SetBlood() { FromToggle(bloodToggle, &MenuUI::ApplyBlood); }
void MenuUI::SetFPS() { FromToggle(fpsToggle, &MenuUI::ApplyFPS); }
void MenuUI::SetSlowMoKills() { FromToggle(SMKToggle, &MenuUI::ApplySlowMoKills); }

// Without a loader nothing counts as loading, so the menu stays usable.
bool MenuUI::IsLoading() {
  const Loader* loader = Loader::Instance();
  return loader != nullptr && loader->IsLoading;
}

void MenuUI::ShowSettings(bool show) {
  if (IsLoading()) return;
  if (engine::Animator* animator = anim.get()) animator->SetBool("ShowSettings", show);
  if (show) {
    if (AdManager* ads = AdManager::Instance()) ads->HideBannerTop();
    return;
  }
  // Closing the panel applies both sliders. The resolution is cut to a whole option, so a slider
  // at 2.9 counts as option 2.
  if (const engine::Slider* slider = ResSlider.get()) {
    ApplyResolution(engine::Mathf::TruncToInt(slider->value()));
  }
  if (const engine::Slider* slider = senSlider.get()) ApplySensitivity(slider->value());
}

// --- playing ---

void MenuUI::OpenCharSelectionMenu() { SetActive(CharacterScreen, true); }

void MenuUI::CloseCharSelectionMenu() { SetActive(CharacterScreen, false); }

void MenuUI::Play(int characterId) {
  if (characterId == 2) {
    engine::Text* label = easterEggText.get();
    if (label == nullptr) return;
    // The label's own text is the state: "Hey!" becomes "Stop it." and then "Seriously?", where it
    // stays. A label showing none of these words is left alone.
    if (label->text() == easterEggWords[0]) {
      label->SetText(easterEggWords[1]);
    } else if (label->text() == easterEggWords[1]) {
      label->SetText(easterEggWords[2]);
    }
    return;
  }
  if (characterId != 0 && characterId != 1) {
    engine::Log::Warning("MenuUI: no character " + std::to_string(characterId));
    return;
  }
  ProgressManager* progress = ProgressManager::Instance();
  if (progress == nullptr) {
    engine::Log::Warning("MenuUI: no settings holder; cannot start the city");
    return;
  }
  // Set before the scene load is requested, so the choice is in place for the city.
  progress->selectedCharacter = characterId;
  progress->LoadGameScene();
  progress->OnlineMode = false;
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerTop();
  if (engine::AudioSource* music = menuMusic.get()) music->SetEnabled(false);
}

// --- consent ---

void MenuUI::Click_ShowConsent() {
  if (engine::Animator* animator = anim.get()) animator->SetBool("showConsent", true);
}

// Both answers start the ad manager, which receives the answer itself, and both close the panel.
// Another value leaves the question open.
void MenuUI::Click_GiveConsent(int consent) {
  if (consent != 0 && consent != 1) {
    engine::Log::Warning("MenuUI: consent answers are 0 or 1, not " + std::to_string(consent));
    return;
  }
  if (AdManager* ads = AdManager::Instance()) ads->Initiallize(consent);
  if (engine::Animator* animator = anim.get()) animator->SetBool("showConsent", false);
}

// --- multiplayer ---

void MenuUI::ConnectToPhoton() {
  const engine::RemoteConfig& remote = engine::RemoteConfig::Current();
  const bool forceUpdate = remote.GetValue(RemoteConfig::kForceUpdate).BooleanValue();
  const std::string current = remote.GetValue(RemoteConfig::kCurrentVersion).StringValue();
  const std::string previous = remote.GetValue(RemoteConfig::kPreviousVersion).StringValue();
  const std::string news = remote.GetValue(RemoteConfig::kNews).StringValue();
  engine::Log::Info(std::string("force update ") + TrueFalse(forceUpdate) + " " + news);

  // Versions are compared as exact strings, with no notion of newer or older. With this build at
  // version_8, current at version_9 and previous at version_8, play is allowed as "previous"; with
  // force update on, the same values open the update window.
  const std::string app = kAppVersion;
  bool allowed = false;
  std::string decision;
  if (forceUpdate) {
    allowed = app == current;
    decision = allowed ? "Latest" : "Not Latest";
  } else if (app == current) {
    allowed = true;
    decision = "latest";
  } else if (app == previous) {
    allowed = true;
    decision = "previous";
  } else {
    decision = "Old";
  }
  engine::Log::Info(decision + " app: " + Spaced(app) + " current: " + Spaced(current) +
                    " previous: " + Spaced(previous));
  if (allowed) {
    PlayMultiplayer();
    return;
  }
  SetActive(updateWindow, true);
  if (engine::Text* text = updateTxt.get()) {
    text->SetText(kUpdateText + Spaced(app) + "   |   Latest version: " + Spaced(current));
  }
}

// When already connected it goes straight to loading; otherwise it starts a connection and returns
// without loading. The update window is closed on both paths, in case an earlier refusal left it
// open.
void MenuUI::PlayMultiplayer() {
  PhotonManager* network = PhotonManager::Instance();
  if (network != nullptr && network->IsConnected()) {
    if (Loader* loader = Loader::Instance()) loader->StartLoading(7, 0);
  } else if (network != nullptr) {
    network->ConnectToPhoton();
  } else {
    engine::Log::Warning("MenuUI: no network manager to connect with");
  }
  if (engine::GameObject* window = updateWindow.get(); window != nullptr && window->activeSelf()) {
    window->SetActive(false);
  }
}

void MenuUI::CloseUpdateWindow() { SetActive(updateWindow, false); }

void MenuUI::ShowConnectionProgress() {
  // A retry right after a failure keeps the window up.
  CancelInvoke("HideConnectionWindow");
  // While the dots are running, the text is left alone and no second timer is started. A repeated
  // call would otherwise wipe the dots and double their pace.
  if (engine::Text* text = connectingTxt.get(); text != nullptr && !IsInvoking("AnimateConnectingText")) {
    text->SetText(kConnectingText);
  }
  SetActive(connectionWindow, true);
  if (!IsInvoking("AnimateConnectingText")) InvokeRepeating("AnimateConnectingText", kDotsPeriod, kDotsPeriod);
}

void MenuUI::AnimateConnectingText() {
  // Runs 1, 2, 3, 1 and so on. The 0 is just the starting value, so a tick writes at least one
  // dot.
  dots = dots >= 3 ? 1 : dots + 1;
  if (engine::Text* text = connectingTxt.get()) text->SetText(kConnectingText + std::string(static_cast<size_t>(dots), '.'));
}

// The dots are stopped first, because their next tick would overwrite the failure text. The window
// then closes after 2 seconds, unless a new ShowConnectionProgress cancels that.
void MenuUI::FailedToConnect() {
  CancelInvoke("AnimateConnectingText");
  if (engine::Text* text = connectingTxt.get()) text->SetText(kFailedText);
  Invoke("HideConnectionWindow", kFailureShownFor);
}

// Puts the plain text back so that the next opening does not begin with the old failure message.
void MenuUI::HideConnectionWindow() {
  SetActive(connectionWindow, false);
  if (engine::Text* text = connectingTxt.get()) text->SetText(kConnectingText);
}

// --- the drifting camera ---

void MenuUI::ShakeCam() {
  // These are new targets, not new poses; Update glides toward them. The method then schedules
  // itself again after 0.5 to 3 seconds, which keeps the drift going at an uneven rhythm.
  tPos = RandomOffset();
  tRot = RandomOffset();
  Invoke("ShakeCam", engine::Random::Range(kDriftMinDelay, kDriftMaxDelay));
}

// --- links and quit ---

void MenuUI::Open(std::string_view setting, std::string_view fallback) {
  const std::string url = engine::AppSettings::Current().GetString(setting, fallback);
  engine::Application::OpenURL(url);
}

void MenuUI::OpenTwitter() { Open(kTwitterSetting, kTwitterUrl); }
void MenuUI::OpenYT() { Open(kYouTubeSetting, kYouTubeUrl); }
void MenuUI::OpenInstagram() { Open(kInstagramSetting, kInstagramUrl); }
void MenuUI::OpenPrivacy() { Open(kPrivacySetting, kPrivacyUrl); }
void MenuUI::OpenPlayStore() { Open(kStoreSetting, kStoreUrl); }
void MenuUI::OpenMoreGames() { Open(kMoreGamesSetting, kMoreGamesUrl); }

// The address comes from the remote configuration; the launcher opens only a web
// address with a host and logs anything else (an empty text included).
void MenuUI::OpenDiscord() { engine::Application::OpenURL(discord_url); }

void MenuUI::Exit() {
  if (IsLoading()) return;
  gameObject()->engine().Quit();
}

const engine::MethodTable& MenuUI::Methods() const {
  // These are the methods that Invoke and InvokeRepeating name in this class. A wrong string would
  // still build, so a renamed method needs its entry here and its timer calls changed together.
  static const engine::MethodTable table = engine::MethodTable::Of<MenuUI>(
      "MenuUI", {{"ShakeCam", &MenuUI::ShakeCam},
                 {"AnimateConnectingText", &MenuUI::AnimateConnectingText},
                 {"HideConnectionWindow", &MenuUI::HideConnectionWindow}});
  return table;
}

}  // namespace game
