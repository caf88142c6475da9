#include "game/services/ad_manager.h"

#include "engine/core/engine.h"
#include "engine/platform/advertising.h"

namespace game {

AdManager* AdManager::Instance() { return engine::Singleton<AdManager>::Get(); }

void AdManager::Awake() { engine::Singleton<AdManager>::Set(this); }

void AdManager::OnDestroy() { engine::Singleton<AdManager>::ClearIf(this); }

void AdManager::ShowInterstitial(std::string_view placement) {
  engine::Advertising& ads = engine::Advertising::Current();
  if (ads.CanShow(engine::AdType::Interstitial, placement)) ads.Show(engine::AdType::Interstitial, placement);
}

}  // namespace game
