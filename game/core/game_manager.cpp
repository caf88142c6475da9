#include "game/core/game_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

GameManager* GameManager::Instance() { return engine::Singleton<GameManager>::Get(); }

void GameManager::Awake() { engine::Singleton<GameManager>::Set(this); }

void GameManager::Start() {
  if (ProgressManager* progress = ProgressManager::Instance()) progress->InitScene();
}

void GameManager::OnDestroy() { engine::Singleton<GameManager>::ClearIf(this); }

float GameManager::DistanceFromPlayer(const engine::Vector3& pos) const {
  const PlayerController* character = player.get();
  if (character == nullptr) return engine::Mathf::Infinity;
  return engine::Vector3::Distance(character->transform()->position(), pos);
}

void GameManager::FreezeStuffAround() {
  // Gap: stopping the bodies, people and traffic within 300 m waits for the physics
  // module; the power itself starts here.
  if (FxManager* fx = FxManager::Instance()) {
    fx->powerActive = true;
    fx->IsUsingFreezePow = true;
    fx->powRefillTime = fx->freezePowDrainTime;
  }
  if (UIManager* ui = UIManager::Instance()) ui->HighlightPowBtn(ui->freezeBtn.get(), true);
}

void GameManager::UnFreezeRBs() {
  if (FxManager* fx = FxManager::Instance()) {
    fx->powerActive = false;
    fx->IsUsingFreezePow = false;
  }
  if (UIManager* ui = UIManager::Instance()) {
    if (engine::Image* button = ui->freezeBtn.get()) button->color = engine::Color(1.0f, 1.0f, 1.0f, 0.3f);
  }
  // Gap: the frozen bodies, people and drivers come back with the physics module.
}

namespace {
// The military base's check point and its radius.
const engine::Vector3 kBaseCheckPoint{77.9f, -6.0f, -2512.5f};
constexpr float kBaseRadius = 70.0f;
}  // namespace

void GameManager::CheckMBaseEntry() {
  engine::Log::Info("Checking");
  if (DistanceFromPlayer(kBaseCheckPoint) < kBaseRadius) {
    engine::Log::Info("Setting Max");
    StartCoroutine("SetWantedLevel_Max");  // the maximum-wanted routine comes with the wanted level
    CancelInvoke("CheckMBaseEntry");
  }
}

const engine::MethodTable& GameManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<GameManager>("GameManager", {{"CheckMBaseEntry", &GameManager::CheckMBaseEntry}});
  return table;
}

}  // namespace game
