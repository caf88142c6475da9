/*
 * Simulates loading and showing ads against the engine's real-time clock. Initialize checks the
 * key and starts the first loads; StartLoad only sets a deadline, and OnFrameEnd later completes
 * or fails the load and closes a full-screen ad whose time is up. Each ad type has its own slot,
 * while showing_ allows one full-screen ad at a time and leaves banners free. Rewarded-video
 * callbacks are posted to the MainThreadDispatcher instead of being called directly.
 */
#include "engine/platform/advertising.h"

#include "engine/platform/app_settings.h"
#include "engine/platform/main_thread_dispatcher.h"

namespace engine {
namespace {

bool IsBanner(AdType type) { return type == AdType::BannerTop || type == AdType::BannerBottom; }

// Callbacks are copied into the task: the game may replace them before it runs.
template <class Fn, class... Args>
std::function<void()> Call(const Fn& fn, Args... args) {
  // An unset callback becomes a task that does nothing, so callers can post without checking.
  return [fn, args...] {
    if (fn) fn(args...);
  };
}

}  // namespace

Advertising::Advertising(Engine& engine) : engine_(engine) { engine.Module<MainThreadDispatcher>(); }

bool Advertising::IsWellFormedKey(std::string_view key) {
  if (key.size() != kKeyLength) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

void Advertising::Post(std::function<void()> task) { engine_.Module<MainThreadDispatcher>().Post(std::move(task)); }

void Advertising::SetAutoCache(AdType type, bool enabled) { SlotOf(type).autoCache = enabled; }

bool Advertising::Initialize(uint32_t types, bool consent) {
  // A repeated call updates consent only; its types are ignored and no load starts.
  if (initialized_) {
    consent_ = consent;
    engine_.log().Append(LogLevel::Info, "Advertising: already started");
    return true;
  }
  const auto key = engine_.Module<AppSettings>().Get(kKeySetting);
  if (!key || key->empty()) {
    engine_.log().Append(LogLevel::Warning, "Advertising: no application key in settings; ads off");
    return false;
  }
  if (!IsWellFormedKey(*key)) {
    engine_.log().Append(LogLevel::Warning,
                         "Advertising: the application key in settings is not 48 lower-case hex digits; ads off");
    return false;
  }
  // The flag and types_ must be set before the loop below, because Enabled() reads both and would
  // otherwise reject every type.
  initialized_ = true;
  types_ = types & kAllAdTypes;
  consent_ = consent;
  engine_.log().Append(LogLevel::Info, std::string("Advertising: started (consent ") +
                                           (consent ? "given" : "refused") + ", test mode " +
                                           (testing_ ? "on" : "off") + ")");
  for (AdType type : {AdType::Interstitial, AdType::BannerTop, AdType::BannerBottom, AdType::RewardedVideo}) {
    if (Enabled(type) && SlotOf(type).autoCache) StartLoad(type);
  }
  return true;
}

void Advertising::StartLoad(AdType type) {
  Slot& slot = SlotOf(type);
  // A slot already loaded or loading is left alone, so repeated requests do not push the deadline
  // back. Asked at 10.0 s with loadSeconds 0.5, the ad is ready at the first frame end from 10.5 s
  // on.
  if (slot.loaded || slot.loading) return;
  slot.loading = true;
  slot.loadDue = engine_.RealtimeSinceStartup() + simulation.loadSeconds;
}

bool Advertising::IsLoaded(AdType type) const { return Enabled(type) && SlotOf(type).loaded; }

bool Advertising::CanShow(AdType type, std::string_view placement) const {
  if (!IsLoaded(type) || disabledPlacements_.count(placement) != 0) return false;
  // Banners may appear while a full-screen ad is up; the other types must wait for it to end.
  return IsBanner(type) || !showing_;
}

void Advertising::Cache(AdType type) {
  // The request is recorded even when the type is off and nothing loads.
  requests_.push_back({"cache", type, {}});
  if (Enabled(type)) StartLoad(type);
}

bool Advertising::Show(AdType type, std::string_view placement) {
  requests_.push_back({"show", type, std::string(placement)});
  if (!CanShow(type, placement)) {
    // Only an enabled rewarded video reports a refused show by callback; other types have just the
    // return value.
    if (type == AdType::RewardedVideo && Enabled(type)) Post(Call(rewarded_.onShowFailed));
    return false;
  }
  Slot& slot = SlotOf(type);
  if (IsBanner(type)) {
    // The banner stays loaded, so it can be hidden and shown again without a new load.
    slot.visible = true;
    return true;
  }
  slot.loaded = false;  // a full-screen ad is seen once
  showing_ = true;
  showingType_ = type;
  showEnd_ = engine_.RealtimeSinceStartup() + simulation.showSeconds;
  shownAds_.push_back({type, std::string(placement), false, false});
  if (type == AdType::RewardedVideo) Post(Call(rewarded_.onShown));
  return true;
}

void Advertising::Hide(AdType type) {
  requests_.push_back({"hide", type, {}});
  if (IsBanner(type)) SlotOf(type).visible = false;
}

void Advertising::Destroy(AdType type) {
  requests_.push_back({"destroy", type, {}});
  // For full-screen types only the request is recorded; a loaded ad stays available.
  if (!IsBanner(type)) return;
  Slot& slot = SlotOf(type);
  slot.visible = false;
  slot.loaded = false;
  if (Enabled(type) && slot.autoCache) StartLoad(type);
}

bool Advertising::IsBannerVisible(AdType type) const { return IsBanner(type) && SlotOf(type).visible; }

void Advertising::SetPlacementEnabled(std::string_view placement, bool enabled) {
  if (enabled) {
    // The set's transparent comparator lets find take a string_view, while erasing by key would
    // need a std::string before C++23.
    if (auto it = disabledPlacements_.find(placement); it != disabledPlacements_.end()) disabledPlacements_.erase(it);
  } else {
    disabledPlacements_.emplace(placement);
  }
}

void Advertising::FailNextLoad(AdType type) { SlotOf(type).failNext = true; }

void Advertising::SkipShowingAd() {
  if (showing_) EndShowing(false);
}

void Advertising::ClickShowingAd() {
  if (showing_ && showingType_ == AdType::RewardedVideo) Post(Call(rewarded_.onClicked));
}

void Advertising::ExpireLoaded(AdType type) {
  Slot& slot = SlotOf(type);
  if (!slot.loaded) return;
  slot.loaded = false;
  if (type == AdType::RewardedVideo) Post(Call(rewarded_.onExpired));
  if (slot.autoCache) StartLoad(type);
}

void Advertising::EndShowing(bool completed) {
  showing_ = false;
  // With one full-screen ad at a time, the last record is the one now ending.
  if (!shownAds_.empty()) {
    shownAds_.back().completed = completed;
    shownAds_.back().ended = true;
  }
  if (showingType_ == AdType::RewardedVideo) {
    // onFinished is posted before onClosed, so the reward comes first. A skipped video posts only
    // onClosed, with false.
    if (completed) Post(Call(rewarded_.onFinished, simulation.rewardAmount, simulation.rewardName));
    Post(Call(rewarded_.onClosed, completed));
  }
  if (SlotOf(showingType_).autoCache) StartLoad(showingType_);
}

void Advertising::OnFrameEnd() {
  const double now = engine_.RealtimeSinceStartup();
  // Interstitials that run out their time count as completed; rewarded videos follow
  // rewardedCompletes.
  if (showing_ && now >= showEnd_) EndShowing(simulation.rewardedCompletes || showingType_ != AdType::RewardedVideo);
  for (AdType type : {AdType::Interstitial, AdType::BannerTop, AdType::BannerBottom, AdType::RewardedVideo}) {
    Slot& slot = SlotOf(type);
    if (!slot.loading || now < slot.loadDue) continue;
    slot.loading = false;
    if (slot.failNext) {
      slot.failNext = false;
      if (type == AdType::RewardedVideo) Post(Call(rewarded_.onFailedToLoad));
      // After a failure the slot is idle and is not retried here; a later StartLoad, for example
      // through Cache, begins again.
      continue;
    }
    slot.loaded = true;
    if (type == AdType::RewardedVideo) Post(Call(rewarded_.onLoaded, false));
  }
}

}  // namespace engine
