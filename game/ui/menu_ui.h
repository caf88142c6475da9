#pragma once
// The main menu: the advertising consent on the first visit of a launch, the stored
// settings and the settings panel, the character choice, the multiplayer version gate and
// connection window, the links, quit, and the gently drifting menu camera.

#include <array>
#include <string>
#include <string_view>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace game {

class MenuUI : public engine::Component {
 public:
  /// The multiplayer version this build speaks; the remote configuration names the
  /// versions that may play.
  static constexpr const char* kAppVersion = "version_8";
  static constexpr const char* kConnectingText = "Connecting To Server";
  static constexpr const char* kFailedText =
      "Could not Connect to server.\nMake sure you are connected to the internet!";
  static constexpr const char* kUpdateText = "Please update to the latest version to play multiplayer\n App version: ";
  // Settings naming the link addresses, with the addresses used when they are unset.
  static constexpr std::string_view kTwitterSetting = "link_twitter";
  static constexpr std::string_view kYouTubeSetting = "link_youtube";
  static constexpr std::string_view kInstagramSetting = "link_instagram";
  static constexpr std::string_view kPrivacySetting = "link_privacy";
  static constexpr std::string_view kStoreSetting = "link_store";
  static constexpr std::string_view kMoreGamesSetting = "link_more_games";

  engine::Ref<engine::Toggle> shadowTGL;
  engine::Ref<engine::Toggle> fpsToggle;
  engine::Ref<engine::Toggle> SMKToggle;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> gyroToggle;
  engine::Ref<engine::Toggle> bloodToggle;
  /// Resolution option 0..3.
  engine::Ref<engine::Slider> ResSlider;
  engine::Ref<engine::Slider> senSlider;
  /// The marker under the chosen quality button.
  engine::Ref<engine::RectTransform> qualitySelecter;
  engine::Ref<engine::GameObject> CharacterScreen;
  engine::Ref<engine::GameObject> lockedImg;
  engine::Ref<engine::GameObject> unLockedImg;
  engine::Ref<engine::GameObject> updateWindow;
  /// Shown while the second seasonal event is on.
  engine::Ref<engine::GameObject> eventObject;
  /// The second character's play button, enabled once unlocked.
  engine::Ref<engine::Button> mikeButton;
  engine::Ref<engine::Transform> menuCam;
  /// The camera's resting local pose, taken on the first frame.
  engine::Vector3 camPos;
  engine::Vector3 camRot;
  /// The current drift offsets, each component in -1..1.
  engine::Vector3 tPos;
  engine::Vector3 tRot;
  float camShakeIntensity = 1.0f;
  float camSpeed = 0.2f;
  engine::Ref<engine::Animator> anim;
  engine::MaterialPtr skyMat;
  engine::Color skyClr = engine::Color::white();
  engine::Ref<engine::AudioSource> menuMusic;
  /// Cycles through `easterEggWords` on the easter-egg button.
  engine::Ref<engine::Text> easterEggText;
  std::array<std::string, 3> easterEggWords{"Hey!", "Stop it.", "Seriously?"};
  engine::Ref<engine::GameObject> connectionWindow;
  engine::Ref<engine::Text> connectingTxt;
  /// The text of the update window.
  engine::Ref<engine::Text> updateTxt;
  int dots = 0;
  std::string discord_url;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Buttons and toggles.
  /// 0 or 1 starts the city with that character; 2 is the easter egg.
  void Play(int characterId);
  void OpenCharSelectionMenu();
  void CloseCharSelectionMenu();
  void ShowSettings(bool show);
  void ApplyResolution(int opt);
  void ApplySensitivity(float value);
  /// 0..4.
  void SetQuality(int id);
  void SetShadows();
  void SetSounds();
  void SetGyro();
  void SetBlood();
  void SetFPS();
  void SetSlowMoKills();
  void Click_ShowConsent();
  void Click_GiveConsent(int consent);
  /// The multiplayer version gate.
  void ConnectToPhoton();
  void CloseUpdateWindow();
  void Exit();
  void OpenTwitter();
  void OpenYT();
  void OpenInstagram();
  void OpenDiscord();
  void OpenPrivacy();
  void OpenPlayStore();
  void OpenMoreGames();

  void ApplyShadows(bool on);
  void ApplySounds(bool on);
  void ApplyGyro(bool on);
  void ApplyBlood(bool on);
  void ApplyFPS(bool on);
  void ApplySlowMoKills(bool on);
  void LoadSettings();
  void PlayMultiplayer();

  // From the connection.
  void ShowConnectionProgress();
  void FailedToConnect();
  void AnimateConnectingText();
  void HideConnectionWindow();
  void ShakeCam();

  /// The render size of resolution option `opt` on a screen whose native size is
  /// `native`; {0, 0} for an option outside 0..3.
  static engine::Resolution ResolutionFor(int opt, engine::Vector2 native);
  /// The marker's x under quality button `id`.
  static float QualityMarkerX(int id);

  const engine::MethodTable& Methods() const override;

 private:
  void Open(std::string_view setting, std::string_view fallback);
  static bool IsLoading();
  /// Applies a toggle's state through `apply`.
  void FromToggle(const engine::Ref<engine::Toggle>& toggle, void (MenuUI::*apply)(bool));
};

}  // namespace game
