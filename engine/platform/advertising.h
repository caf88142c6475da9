#pragma once
// Stand-in for the advertising mediation service: start with a key from settings and
// the player's consent, top and bottom banners, interstitials cached and shown by
// placement, rewarded videos that complete or are skipped. A shown ad lasts a set
// time of real time; every callback runs at the dispatch point.

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class AdType { Interstitial, BannerTop, BannerBottom, RewardedVideo };
/// The bit of one ad type in a set of them.
constexpr uint32_t AdMask(AdType type) { return 1u << static_cast<uint32_t>(type); }
inline constexpr uint32_t kAllAdTypes = AdMask(AdType::Interstitial) | AdMask(AdType::BannerTop) |
                                        AdMask(AdType::BannerBottom) | AdMask(AdType::RewardedVideo);

/// What the service tells its rewarded-video listener.
struct RewardedVideoCallbacks {
  std::function<void(bool precache)> onLoaded;
  std::function<void()> onFailedToLoad;
  std::function<void()> onShown;
  std::function<void()> onShowFailed;
  std::function<void()> onClicked;
  std::function<void()> onExpired;
  /// The video ran to its end: the reward amount and name.
  std::function<void(double, const std::string&)> onFinished;
  /// The video went away; true when it had finished.
  std::function<void(bool)> onClosed;
};

/// One thing the game asked of the service.
struct AdRequest {
  std::string operation;  ///< "cache", "show", "hide" or "destroy"
  AdType type;
  std::string placement;
};

/// One full-screen ad that was shown.
struct ShownAd {
  AdType type;
  std::string placement;
  bool completed = false;  ///< ran to its end (a rewarded video that paid out)
  bool ended = false;
};

class Advertising : public EngineModule {
 public:
  /// Setting with the application key (kept out of the source and the log).
  static constexpr std::string_view kKeySetting = "ads_app_key";
  static constexpr size_t kKeyLength = 48;

  /// How the stand-in behaves; tests set it directly.
  struct Simulation {
    double loadSeconds = 0.5;   ///< real time from a cache request to a loaded ad
    double showSeconds = 5.0;   ///< real time a full-screen ad stays up
    double rewardAmount = 1.0;
    std::string rewardName = "reward";
    bool rewardedCompletes = true;  ///< shown videos run to their end unless skipped
  };
  Simulation simulation;

  explicit Advertising(Engine& engine);

  static Advertising& Current() { return Engine::Current().Module<Advertising>(); }

  /// True for 48 lower-case hexadecimal characters.
  static bool IsWellFormedKey(std::string_view key);

  // Set before Initialize.
  void SetLocationCheck(bool enabled) { locationCheck_ = enabled; }
  void SetTesting(bool testing) { testing_ = testing; }
  /// Whether the service loads the next ad of the type by itself (on for every type
  /// until turned off).
  void SetAutoCache(AdType type, bool enabled);
  void SetRewardedVideoCallbacks(RewardedVideoCallbacks callbacks) { rewarded_ = std::move(callbacks); }

  /// Starts the service for the types in `types` with the key from settings; without a
  /// well-formed key the service stays off (logged, the key never is).
  bool Initialize(uint32_t types, bool consent);
  bool initialized() const { return initialized_; }
  bool consent() const { return consent_; }
  bool testing() const { return testing_; }
  bool locationCheck() const { return locationCheck_; }

  bool IsLoaded(AdType type) const;
  /// A loaded ad of the type exists, no full-screen ad is up and the placement is on.
  bool CanShow(AdType type, std::string_view placement = "default") const;
  /// Asks for an ad of the type to be loaded.
  void Cache(AdType type);
  /// Shows a banner (when loaded) or a full-screen ad (when CanShow).
  bool Show(AdType type, std::string_view placement = "default");
  /// Hides a banner.
  void Hide(AdType type);
  /// Hides a banner and drops it; the next one loads when auto caching is on.
  void Destroy(AdType type);
  bool IsBannerVisible(AdType type) const;

  // Test controls.
  /// Turns a placement off (CanShow false there) or on again.
  void SetPlacementEnabled(std::string_view placement, bool enabled);
  /// The next load of the type fails.
  void FailNextLoad(AdType type);
  /// The player closes the ad on screen before its end.
  void SkipShowingAd();
  /// The player taps the ad on screen.
  void ClickShowingAd();
  /// The loaded ad of the type expires unseen.
  void ExpireLoaded(AdType type);
  bool showingFullScreen() const { return showing_; }

  const std::vector<AdRequest>& requests() const { return requests_; }
  const std::vector<ShownAd>& shown() const { return shownAds_; }

  void OnFrameEnd() override;

 private:
  struct Slot {
    bool loaded = false;
    bool loading = false;
    double loadDue = 0.0;
    bool failNext = false;
    bool autoCache = true;
    bool visible = false;  // banners
  };
  Slot& SlotOf(AdType type) { return slots_[static_cast<size_t>(type)]; }
  const Slot& SlotOf(AdType type) const { return slots_[static_cast<size_t>(type)]; }
  bool Enabled(AdType type) const { return initialized_ && (types_ & AdMask(type)) != 0; }
  void StartLoad(AdType type);
  void EndShowing(bool completed);
  void Post(std::function<void()> task);

  Engine& engine_;
  Slot slots_[4];
  bool initialized_ = false;
  uint32_t types_ = 0;
  bool consent_ = false;
  bool testing_ = false;
  bool locationCheck_ = true;
  RewardedVideoCallbacks rewarded_;
  std::set<std::string, std::less<>> disabledPlacements_;
  bool showing_ = false;
  AdType showingType_ = AdType::Interstitial;
  double showEnd_ = 0.0;
  std::vector<AdRequest> requests_;
  std::vector<ShownAd> shownAds_;
};

}  // namespace engine
