/*
 * Starts the ad service, shows banners, interstitials and rewarded videos, and pays the reward
 * when a video finishes. A rewarded request arms one gift, with or without a requester; the
 * completion is brought to the main thread, where the armed gift is taken and paid through the
 * requester or, without one, through the city's bank, inventory, game manager or the registered
 * multiplayer menu. Awake has to run before Initiallize, since the callbacks copy the handle,
 * queue and thread id it stores.
 */
#include "game/services/ad_manager.h"

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/advertising.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/storage/player_prefs.h"
#include "game/core/game_manager.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/save/player_prefs_keys.h"

namespace game {

AdManager* AdManager::Instance() { return engine::Singleton<AdManager>::Get(); }

void AdManager::Awake() {
  engine::Singleton<AdManager>::Set(this);
  // The thread that runs Awake counts as the main thread in all later checks.
  mainThread_ = std::this_thread::get_id();
  self_ = engine::Ref<AdManager>(this);
  queue_ = engine::MainThreadDispatcher::Current().queue();
}

void AdManager::OnDestroy() { engine::Singleton<AdManager>::ClearIf(this); }

// The consent value is stored as given, but only 1 is passed on to the service as a yes; 0 or any
// other number means no.
void AdManager::Initiallize(int userConsent) {
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::Consent, userConsent);
  engine::Advertising& ads = engine::Advertising::Current();
  ads.SetLocationCheck(false);
  ads.SetTesting(engine::AppSettings::Current().GetBool(kTestingSetting, testing));
  // Off before the start, or the service would load an interstitial nobody asked for.
  ads.SetAutoCache(engine::AdType::Interstitial, false);

  // The callbacks outlive this component inside the service, and may come from its own
  // threads: each one runs on the main thread, through a weak handle.
  auto onMain = [self = self_, queue = queue_, mainThread = mainThread_](auto body) {
    return [self, queue, mainThread, body](auto... args) {
      // The arguments are captured by value, because a posted run happens after the service's call
      // has returned. The handle is checked inside the run, as the manager may be destroyed while
      // it waits.
      auto run = [self, body, args...] {
        if (AdManager* manager = self.get()) body(*manager, args...);
      };
      if (std::this_thread::get_id() == mainThread) {
        run();
      } else if (queue) {
        queue->Post(std::move(run));
      }
    };
  };
  // Accepts and ignores any arguments, so one helper fits callbacks of different signatures. It
  // keeps only the pointer to the text, which is fine for string literals.
  auto say = [&onMain](const char* line) {
    return onMain([line](AdManager&, auto&&...) { engine::Log::Info(line); });
  };
  engine::RewardedVideoCallbacks callbacks;
  callbacks.onLoaded = say("Video loaded");
  callbacks.onFailedToLoad = say("Video failed");
  callbacks.onShown = say("Video shown");
  callbacks.onShowFailed = say("Video show failed");
  callbacks.onClicked = say("Video clicked");
  callbacks.onExpired = say("Video expired");
  callbacks.onClosed = say("Video closed");
  callbacks.onFinished = onMain([](AdManager& manager, double amount, const std::string& name) {
    manager.OnRewardedVideoFinished(amount, name);
  });
  // Set before Initialize, so that events raised during the start already find their callbacks.
  ads.SetRewardedVideoCallbacks(std::move(callbacks));

  const uint32_t types = engine::AdMask(engine::AdType::Interstitial) | engine::AdMask(engine::AdType::BannerTop) |
                         engine::AdMask(engine::AdType::BannerBottom) |
                         engine::AdMask(engine::AdType::RewardedVideo);
  ads.Initialize(types, userConsent == 1);
}

// Does nothing when no banner is loaded; the request is not remembered for later.
void AdManager::ShowBannerTop() {
  engine::Advertising& ads = engine::Advertising::Current();
  if (ads.IsLoaded(engine::AdType::BannerTop)) ads.Show(engine::AdType::BannerTop);
}

void AdManager::HideBannerTop() { engine::Advertising::Current().Hide(engine::AdType::BannerTop); }

void AdManager::ShowBannerBottom() {
  engine::Advertising& ads = engine::Advertising::Current();
  if (ads.IsLoaded(engine::AdType::BannerBottom)) ads.Show(engine::AdType::BannerBottom);
}

void AdManager::HideBannerBottom() { engine::Advertising::Current().Hide(engine::AdType::BannerBottom); }

// Needed ahead of ShowInterstitial because automatic loading is turned off for this type; an ad
// already loaded is kept.
void AdManager::CacheInterstitial() {
  engine::Advertising& ads = engine::Advertising::Current();
  if (!ads.IsLoaded(engine::AdType::Interstitial)) ads.Cache(engine::AdType::Interstitial);
}

void AdManager::ShowInterstitial(std::string_view placement) {
  engine::Advertising& ads = engine::Advertising::Current();
  if (ads.CanShow(engine::AdType::Interstitial, placement)) ads.Show(engine::AdType::Interstitial, placement);
}

void AdManager::ClearFlags() {
  giveMoney = giveCar = giveGun = giveLife = giveMPGun = giveVucco = false;
}

// Without a requester the gift is paid by GrantInCity.
void AdManager::ShowRewardedVideo(int gift) { Arm(gift, {}, false); }

// With a requester only its own grant can pay; if it is gone by then, the reward is dropped and
// not paid in the city.
void AdManager::ShowRewardedVideo(int gift, RewardRequester requester) { Arm(gift, std::move(requester), true); }

// Each request replaces the one before, so at most one flag is set and the last gift asked for
// wins. Arming comes before Show, so a completion finds its gift ready however soon it arrives.
void AdManager::Arm(int gift, RewardRequester requester, bool hasRequester) {
  ClearFlags();
  requester_ = std::move(requester);
  hasRequester_ = hasRequester;
  switch (gift) {
    case RewardGift::Cash: giveMoney = true; break;
    case RewardGift::Ryvo: giveCar = true; break;
    case RewardGift::TryingWeapons: giveGun = true; break;
    case RewardGift::Revive: giveLife = true; break;
    case RewardGift::MPGun: giveMPGun = true; break;
    case RewardGift::Vucco: giveVucco = true; break;
    // An unknown gift leaves all flags off, and a finished video then pays nothing.
    default: break;
  }
  const char* placement = RewardGift::Placement(gift);
  engine::Advertising& ads = engine::Advertising::Current();
  if (ads.CanShow(engine::AdType::RewardedVideo, placement)) ads.Show(engine::AdType::RewardedVideo, placement);
}

void AdManager::TestReward() { GrantArmedReward(); }

// The amount and name from the service are ignored: what is paid depends on the armed gift alone.
void AdManager::OnRewardedVideoFinished(double, const std::string&) {
  if (std::this_thread::get_id() != mainThread_) {
    // Game state is only touched on the main thread.
    if (queue_) queue_->Post([self = self_] {
      if (AdManager* manager = self.get()) manager->GrantArmedReward();
    });
    return;
  }
  GrantArmedReward();
}

// Returns 0 when nothing is armed. Arm sets one flag at most, so the order matters only if several
// were set some other way.
int AdManager::ArmedGift() const {
  // The order the flags are tested in when a video completes.
  if (giveCar) return RewardGift::Ryvo;
  if (giveMoney) return RewardGift::Cash;
  if (giveGun) return RewardGift::TryingWeapons;
  if (giveLife) return RewardGift::Revive;
  if (giveMPGun) return RewardGift::MPGun;
  if (giveVucco) return RewardGift::Vucco;
  return 0;
}

void AdManager::Drop(int gift, std::string_view why) {
  engine::Log::Warning(std::string("Reward ") + RewardGift::Placement(gift) + " not granted: " + std::string(why));
}

void AdManager::GrantArmedReward() {
  const int gift = ArmedGift();
  if (gift == 0) return;  // nothing armed, or already paid: a repeated completion pays once
  // Everything armed is taken into locals and cleared before paying, so a grant that asks for
  // another video at once does not have its new request wiped afterwards.
  ClearFlags();
  RewardRequester requester = std::move(requester_);
  const bool hasRequester = hasRequester_;
  requester_ = {};
  hasRequester_ = false;
  if (!hasRequester) {
    GrantInCity(gift);
    return;
  }
  // The owner is tested first, since the grant function may point into a screen that no longer
  // exists.
  if (!requester.owner || !requester.grant) {
    Drop(gift, "the screen that asked is gone");
    return;
  }
  requester.grant(gift);
}

// Pays through whichever object the gift needs; when that object is absent the reward is logged
// and lost, not kept for later.
void AdManager::GrantInCity(int gift) {
  switch (gift) {
    case RewardGift::Cash:
      if (Bank* bank = Bank::Instance()) {
        bank->CollectMoney(kCashReward);
      } else {
        Drop(gift, "no bank here");
      }
      return;
    case RewardGift::TryingWeapons:
      if (Inventory* inventory = Inventory::Instance()) {
        inventory->TryGun();
      } else {
        Drop(gift, "no inventory here");
      }
      return;
    case RewardGift::MPGun:
    case RewardGift::Vucco:
      // Both gifts go to one function, which tells them apart by the gift number.
      if (mpMenu.owner && mpMenu.grant) {
        mpMenu.grant(gift);
      } else {
        Drop(gift, "no multiplayer menu registered");
      }
      return;
    case RewardGift::Revive:
      if (GameManager* hub = GameManager::Instance()) {
        hub->Revive();
      } else {
        Drop(gift, "no city here");
      }
      return;
    default:
      // The car order is paid by the screen that asks for it.
      Drop(gift, "the screen that asked did not say how to grant it");
      return;
  }
}

// The menu's two gifts.
void AdManager::SetMpMenu(MPMenuUI* menu) {
  // Passing null unregisters the menu, and its gifts are dropped from then on.
  if (menu == nullptr) {
    mpMenu = {};
    return;
  }
  // The function holds a plain pointer to the menu, so it may be called only after the owner
  // handle beside it has been checked, as GrantInCity does.
  mpMenu = {engine::Ref<engine::Component>(menu), [menu](int gift) {
              if (gift == RewardGift::MPGun) menu->GetNewHat();
              if (gift == RewardGift::Vucco) menu->GiveVuccoItem();
            }};
}

}  // namespace game
