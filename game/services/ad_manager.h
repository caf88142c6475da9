#pragma once
// The advertising wrapper on the bootstrap object: starts the service with the player's
// consent, shows the banners and interstitials the screens place, and pays out the gift
// of a rewarded video that ran to its end.

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/dispatch_queue.h"
#include "game/services/reward_gift.h"
#include "game/services/reward_requester.h"

namespace game {

class MPMenuUI;

class AdManager : public engine::Component {
 public:
  // Interstitial placements.
  static constexpr const char* PAUSE = "INT_Pause_Menu";
  static constexpr const char* MenuStart = "INT_Main_Menu";
  static constexpr const char* Restart = "INT_After_Dying";
  /// Setting that turns the service's test mode on besides `testing`.
  static constexpr std::string_view kTestingSetting = "ads_testing";
  /// What the cash gift pays.
  static constexpr int kCashReward = 200;

  static AdManager* Instance();

  /// The service's test mode (set in the scene).
  bool testing = false;
  // The armed gift; at most one is set, and it is cleared once paid.
  bool giveMoney = false;
  bool giveCar = false;
  bool giveGun = false;
  bool giveLife = false;
  bool giveMPGun = false;
  bool giveVucco = false;
  /// The multiplayer menu that registered itself; it pays the match's gifts.
  RewardRequester mpMenu;

  void Awake() override;
  void OnDestroy() override;

  /// Stores the consent (2 unasked, 1 given, 0 refused) and starts the service with it.
  void Initiallize(int userConsent);
  void ShowBannerTop();
  void HideBannerTop();
  void ShowBannerBottom();
  void HideBannerBottom();
  /// Asks for an interstitial when none is loaded (the service does not cache them itself).
  void CacheInterstitial();
  /// Shows an interstitial at `placement` when the service says one can be shown there.
  void ShowInterstitial(std::string_view placement);
  /// Arms `gift` and shows a rewarded video at its placement; the city's managers pay it.
  void ShowRewardedVideo(int gift);
  /// As above, but `requester` pays it, and nothing is paid once it is gone.
  void ShowRewardedVideo(int gift, RewardRequester requester);
  void SetMpM(RewardRequester m) { mpMenu = std::move(m); }
  /// The multiplayer menu pays the gun rental (GetNewHat) and the chest item (GiveVuccoItem).
  void SetMpMenu(MPMenuUI* menu);
  /// Runs the completion handling as if a video had run to its end.
  void TestReward();

  /// The service's completion callback; any thread (other threads wait for the main one).
  void OnRewardedVideoFinished(double amount, const std::string& name);

  /// The gift armed now, 0 when none.
  int ArmedGift() const;

 private:
  void Arm(int gift, RewardRequester requester, bool hasRequester);
  void ClearFlags();
  void GrantArmedReward();
  void GrantInCity(int gift);
  void Drop(int gift, std::string_view why);

  RewardRequester requester_;
  bool hasRequester_ = false;
  std::thread::id mainThread_;
  engine::Ref<AdManager> self_;
  std::shared_ptr<engine::DispatchQueue> queue_;
};

}  // namespace game
