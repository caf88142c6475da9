/*
 * Keeps shared game state behind a singleton and passes scene switches on to Loader. Awake
 * registers the instance, and Start fills in the screen size, frame rate and gyroscope
 * sensitivity. Restart counts a death before it asks for the city, and InitScene reads that count
 * afterwards to decide on the interstitial. The sensitivity setters change the field and the
 * stored preference together, and ApplyRtxSettings swaps shaders on the vegetation materials.
 */
#include "game/core/progress_manager.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/render/screen.h"
#include "engine/render/shader.h"
#include "engine/storage/player_prefs.h"
#include "game/core/loader.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/scenes/city_scene.h"

namespace game {

namespace {

constexpr int kMenuIndex = 1;
constexpr int kSceneSwitchDelay = 2;
constexpr const char* kWindlessShader = "MyShaders/Unlit GRASS_No Wind";
constexpr const char* kWindShader = "MyShaders/Unlit GRASS";

// Without a loader the request is dropped and the current scene stays; Restart has already counted
// its death by then.
void StartLoading(int index, int delay) {
  Loader* loader = Loader::Instance();
  if (loader == nullptr) {
    engine::Log::Warning("ProgressManager: no loader to switch scenes");
    return;
  }
  loader->StartLoading(index, delay);
}

// The shader is looked up once for the whole list. If it is not found, every material keeps the
// shader it has; empty entries are skipped.
void SetShaders(const std::vector<engine::MaterialPtr>& materials, const char* shaderName) {
  engine::ShaderPtr shader = engine::Shader::Find(shaderName);
  if (!shader) return;  // Find logged it
  for (const engine::MaterialPtr& material : materials) {
    if (material) material->SetShader(shader);
  }
}

}  // namespace

ProgressManager* ProgressManager::Instance() { return engine::Singleton<ProgressManager>::Get(); }

void ProgressManager::Awake() { engine::Singleton<ProgressManager>::Set(this); }

void ProgressManager::OnDestroy() { engine::Singleton<ProgressManager>::ClearIf(this); }

void ProgressManager::Start() {
  const engine::Resolution native = engine::Screen::currentResolution();
  maxRes = engine::Vector2(static_cast<float>(native.width), static_cast<float>(native.height));
  engine::Application::SetTargetFrameRate(60);
  LoadGyro();
}

// Both conditions are needed: without the IsInvoking test, an ordinary pause at scale 0 would end
// on the next frame.
void ProgressManager::Update() {
  // The restart buttons schedule "Restart" on game time, which stands still at time
  // scale 0; the restart restores the scale anyway, so restore it now.
  if (engine::Time::timeScale() == 0.0f && IsInvoking("Restart")) engine::Time::SetTimeScale(1.0f);
}

void ProgressManager::LoadGameScene() { StartLoading(kCitySceneIndex, kSceneSwitchDelay); }

void ProgressManager::LoadMenuScene() { StartLoading(kMenuIndex, kSceneSwitchDelay); }

// The scale is set here too, because a direct call never passes through the check in Update and
// could carry a pause into the city.
void ProgressManager::Restart() {
  engine::Time::SetTimeScale(1.0f);
  deaths += 1;
  engine::Log::Info("Deaths: " + std::to_string(deaths));
  StartLoading(kCitySceneIndex, 0);
}

// The count is not lowered here, so after the first death each later call asks for the
// interstitial again.
void ProgressManager::InitScene() {
  if (deaths > 0) DeductHospitalBills();
}

void ProgressManager::DeductHospitalBills() {
  AdManager* ads = AdManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("ProgressManager: no ad manager for the after-death interstitial");
    return;
  }
  ads->ShowInterstitial(AdManager::Restart);
}

// The check precedes both writes, so a NaN or infinity reaches neither the field nor the store,
// and the last good value stays in use.
void ProgressManager::SetTouchSensitivity(float basicSens) {
  if (!std::isfinite(basicSens)) {
    engine::Log::Warning("ProgressManager: touch sensitivity must be a finite number");
    return;
  }
  sensitivity = basicSens;
  engine::PlayerPrefs::SetFloat(MyPlayerPrefs::Sensitivity, basicSens);
}

void ProgressManager::SetGyroSensitivity(float value) {
  if (!std::isfinite(value)) {
    engine::Log::Warning("ProgressManager: gyroscope sensitivity must be a finite number");
    return;
  }
  gyro_sensitivity = value;
  engine::PlayerPrefs::SetFloat(MyPlayerPrefs::Gyro_Sensitivity, value);
}

// The stored number is checked again on reading, so the field ends up finite whatever the store
// holds.
void ProgressManager::LoadGyro() {
  const float stored =
      engine::PlayerPrefs::GetFloat(MyPlayerPrefs::Gyro_Sensitivity, MyPlayerPrefs::Gyro_SensitivityDefault);
  gyro_sensitivity = std::isfinite(stored) ? stored : MyPlayerPrefs::Gyro_SensitivityDefault;
}

void ProgressManager::ReportFoundCassette() { engine::Analytics::Current().LogEvent("Cassette Found"); }

// The gun's name is part of the event name, so each gun is logged as an event of its own, such as
// "Bought Gun: Shotgun".
void ProgressManager::ReportGunPurchase(const std::string& gunName) {
  engine::Analytics::Current().LogEvent("Bought Gun: " + gunName);
}

// Wind is added in steps: none at 1 and 2, trees only at 3, grass as well at 4. Level 0 touches
// nothing, so the materials keep whatever shaders they had last.
void ProgressManager::ApplyRtxSettings(int settingLevel) {
  switch (settingLevel) {
    case 0: break;
    case 1:
    case 2:
      SetShaders(grassMats, kWindlessShader);
      SetShaders(treeMats, kWindlessShader);
      break;
    case 3:
      SetShaders(grassMats, kWindlessShader);
      SetShaders(treeMats, kWindShader);
      break;
    case 4:
      SetShaders(grassMats, kWindShader);
      SetShaders(treeMats, kWindShader);
      break;
    default: engine::Log::Warning("ProgressManager: no shader set for quality " + std::to_string(settingLevel)); break;
  }
}

// These strings are the names used for scheduling. Update asks IsInvoking for "Restart", so
// renaming an entry means changing that call and whoever schedules it.
const engine::MethodTable& ProgressManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<ProgressManager>(
      "ProgressManager", {{"Restart", &ProgressManager::Restart},
                          {"LoadGameScene", &ProgressManager::LoadGameScene},
                          {"LoadMenuScene", &ProgressManager::LoadMenuScene}});
  return table;
}

}  // namespace game
