#pragma once
// Settings and state that outlive scene loads: the character, deaths since launch,
// quality, look sensitivities, display toggles, the match loadout and costume, and the
// seasonal flags. Lives on the bootstrap object.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "game/customisation/costume.h"

namespace game {

class ProgressManager : public engine::Component {
 public:
  static ProgressManager* Instance();

  int deaths = 0;
  int selectedCharacter = 0;
  int menuLoadedCount = -1;
  float sensitivity = 500.0f;
  /// Replaced by the stored "G_SNS" on the first frame.
  float gyro_sensitivity = 0.8f;
  float sniperSensitivity = 0.0f;
  float lodBias = 0.0f;
  /// 0..4.
  int qualityLevel = 0;
  bool ShowFps = false;
  bool SMKs = false;
  /// The screen's native resolution, taken on the first frame.
  engine::Vector2 maxRes;
  bool shadowStatus = true;
  bool enableGyro = false;
  bool enableBlood = false;
  bool OnlineMode = false;
  bool show_menu_ad = false;
  bool event_april_fools = false;
  bool event_sasti_qev = false;
  Costume myCostume;
  int primaryWeapon = 1;
  int secondaryWeapon = 6;
  int grenadeWeapon = 2;
  int meleeWeapon = 3;
  /// Visits of the multiplayer menu this launch.
  int multiplayerMenuLoaded = 0;
  /// Tree materials whose shader follows the quality level.
  std::vector<engine::MaterialPtr> treeMats;
  /// Grass and bush materials whose shader follows the quality level.
  std::vector<engine::MaterialPtr> grassMats;

  void Awake() override;
  void Start() override;
  /// Keeps a restart asked for during a pause from waiting forever.
  void Update() override;
  void OnDestroy() override;

  /// To the city behind the loading screen, after 2 s.
  void LoadGameScene();
  /// To the main menu behind the loading screen, after 2 s.
  void LoadMenuScene();
  /// Restart after a death: time scale 1, one death more, the city again at once.
  void Restart();
  /// The city hub's first frame: the after-death interstitial when a death came before.
  void InitScene();
  /// Shows the after-death interstitial; no money is taken.
  void DeductHospitalBills();
  /// Stores the touch look sensitivity ("SNS").
  void SetTouchSensitivity(float basicSens);
  /// Stores the gyroscope sensitivity ("G_SNS").
  void SetGyroSensitivity(float value);
  /// Reads the stored gyroscope sensitivity (default 1).
  void LoadGyro();
  void ReportFoundCassette();
  void ReportGunPurchase(const std::string& gunName);
  /// Sets the vegetation and tree shaders for a quality level 0..4.
  void ApplyRtxSettings(int settingLevel);

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
