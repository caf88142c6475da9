// The advertising wrapper: consent, banners, interstitials, and which gift a rewarded
// video pays out to whom.

#include "game/services/ad_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/core.h"
#include "engine/platform/advertising.h"
#include "engine/platform/app_settings.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"

namespace game {
namespace {

// Runs AdManager against the engine's simulated advertising service and checks what is shown,
// logged and paid. The key must be in the settings before Initiallize, after which stepping time
// lets ads load. ShowRewardedVideo arms one gift, and a completion pays it to the bank, to the
// requester passed with it or to the registered multiplayer menu. Some tests let the video play
// out with Finish, while others call TestReward to complete it at once, which works without
// starting the service. Time moves only through the harness, in steps of this length.
constexpr double kFrame = 0.05;
constexpr const char* kKey = "0123456789abcdef0123456789abcdef0123456789abcdef";

// A screen that asks for a video and records what it is paid.
struct Asker : engine::Component {};

// A started service is not part of the fixture: tests that need loaded ads call Start, and those
// that only arm and pay a gift leave it out.
struct Ads : ::testing::Test {
  std::vector<int> paid;  // before the harness: grants write here while it tears down
  engine::testing::Harness h;
  AdManager* ads = nullptr;
  Bank* bank = nullptr;

  // The harness is a member, so it is already up when this body creates objects in it. The key
  // goes in here, ahead of any call to Initiallize.
  Ads() {
    engine::AppSettings::Current().Set(engine::Advertising::kKeySetting, kKey);
    ads = engine::GameObject::Create("GameSystems")->AddComponent<AdManager>();
    bank = engine::GameObject::Create("Bank")->AddComponent<Bank>();
  }
  engine::Advertising& service() { return engine::Advertising::Current(); }
  // One second is 20 frames of 0.05, long enough for the rewarded video to load.
  void Start(int consent = 1) {
    ads->Initiallize(consent);
    h.StepSeconds(1.0, kFrame);
  }
  // Plays the video on screen to its end (or skips it) and lets the callbacks run.
  void Finish(bool skip = false) {
    if (skip) service().SkipShowingAd();
    // Runs a second past the video's length, so the completion and closing callbacks have arrived
    // before the test looks.
    h.StepSeconds(service().simulation.showSeconds + 1.0, kFrame);
  }
  // The reference to the owner decides whether the grant may still run; the grant itself only
  // writes the gift's number to paid.
  RewardRequester Requester(engine::Component* owner) {
    return {engine::Ref<engine::Component>(owner), [this](int gift) { paid.push_back(gift); }};
  }
  // Looks for the text anywhere in a line, so a key buried in a longer message is found as well.
  bool LoggedContaining(const std::string& text) const {
    for (const auto& line : h.logLines()) {
      if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(AdsStart, StartsWithTheConsentGivenOrRefused) {
  struct Case {
    int consent;
    bool given;
  };
  for (const Case& c : {Case{1, true}, Case{0, false}}) {
    SCOPED_TRACE(c.consent);
    // A new harness for either case, so the consent stored by the first cannot answer for the
    // second.
    engine::testing::Harness fresh;
    engine::AppSettings::Current().Set(engine::Advertising::kKeySetting, kKey);
    auto* manager = engine::GameObject::Create("GameSystems")->AddComponent<AdManager>();
    // Set before Initiallize, which is where the service is started with it.
    manager->testing = true;
    manager->Initiallize(c.consent);
    engine::Advertising& service = engine::Advertising::Current();
    EXPECT_TRUE(service.initialized());
    EXPECT_EQ(service.consent(), c.given);
    EXPECT_TRUE(service.testing());
    EXPECT_FALSE(service.locationCheck());
    // The cases store 1 and 0, and the default can match only one of them, so the other proves
    // that the value was really saved.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(MyPlayerPrefs::Consent, MyPlayerPrefs::ConsentDefault), c.consent);
  }
}

TEST_F(Ads, KeyStaysOutOfTheLog) {
  Start();
  // Without a started service the key might never have been used, and its absence from the log
  // would prove nothing.
  ASSERT_TRUE(service().initialized());
  EXPECT_FALSE(LoggedContaining(kKey));
}

TEST_F(Ads, InterstitialsLoadOnlyWhenAsked) {
  Start();
  EXPECT_TRUE(service().IsLoaded(engine::AdType::RewardedVideo));
  EXPECT_FALSE(service().IsLoaded(engine::AdType::Interstitial));
  // Asking to show with nothing loaded must do nothing; the count below also shows that it sends
  // no cache request of its own.
  ads->ShowInterstitial(AdManager::Restart);
  EXPECT_TRUE(service().shown().empty());

  ads->CacheInterstitial();
  h.StepSeconds(1.0, kFrame);
  ads->CacheInterstitial();  // one is loaded: no second request
  int caches = 0;
  // The rewarded video loads without a "cache" request, so the total of 1 belongs to the first
  // CacheInterstitial call alone.
  for (const auto& r : service().requests()) caches += r.operation == "cache" ? 1 : 0;
  EXPECT_EQ(caches, 1);
  ads->ShowInterstitial(AdManager::Restart);
  ASSERT_EQ(service().shown().size(), 1u);
  EXPECT_EQ(service().shown()[0].placement, "INT_After_Dying");
}

TEST_F(Ads, InterstitialNotShownWhereThePlacementIsOff) {
  Start();
  ads->CacheInterstitial();
  h.StepSeconds(1.0, kFrame);
  service().SetPlacementEnabled(AdManager::PAUSE, false);
  ads->ShowInterstitial(AdManager::PAUSE);
  EXPECT_TRUE(service().shown().empty());
  // The same loaded ad still plays elsewhere, so the refusal came from the placement and did not
  // use the ad up.
  ads->ShowInterstitial(AdManager::MenuStart);
  ASSERT_EQ(service().shown().size(), 1u);
  EXPECT_EQ(service().shown()[0].placement, "INT_Main_Menu");
}

TEST(AdsStart, BannersShowOnlyOnceLoadedAndHide) {
  struct Case {
    // Pointers to members let the top and the bottom banner go through identical steps.
    void (AdManager::*show)();
    void (AdManager::*hide)();
    engine::AdType type;
  };
  for (const Case& c : {Case{&AdManager::ShowBannerTop, &AdManager::HideBannerTop, engine::AdType::BannerTop},
                        Case{&AdManager::ShowBannerBottom, &AdManager::HideBannerBottom, engine::AdType::BannerBottom}}) {
    engine::testing::Harness fresh;
    engine::AppSettings::Current().Set(engine::Advertising::kKeySetting, kKey);
    auto* manager = engine::GameObject::Create("GameSystems")->AddComponent<AdManager>();
    engine::Advertising& service = engine::Advertising::Current();
    // No time passes between this and the first attempt to show, so the banner cannot have loaded
    // yet.
    manager->Initiallize(1);
    (manager->*c.show)();  // still loading
    EXPECT_FALSE(service.IsBannerVisible(c.type));
    fresh.StepSeconds(1.0, kFrame);
    (manager->*c.show)();
    EXPECT_TRUE(service.IsBannerVisible(c.type));
    (manager->*c.hide)();
    EXPECT_FALSE(service.IsBannerVisible(c.type));
  }
}

TEST_F(Ads, EachGiftPlaysAtItsPlacement) {
  struct Case {
    int gift;
    const char* placement;
  };
  Start();
  for (const Case& c : {Case{RewardGift::Cash, "RV_Cash"}, Case{RewardGift::Ryvo, "RV_Ryvo"},
                        Case{RewardGift::TryingWeapons, "RV_Trying_Weapons"}, Case{RewardGift::Revive, "RV_Revive"},
                        Case{RewardGift::MPGun, "RV_MPGun"}, Case{RewardGift::Vucco, "RV_Vucco"},
                        Case{7, ""}}) {
    SCOPED_TRACE(c.gift);
    const size_t before = service().shown().size();
    ads->ShowRewardedVideo(c.gift);
    ASSERT_EQ(service().shown().size(), before + 1);
    EXPECT_EQ(service().shown().back().placement, c.placement);
    // An unknown gift such as 7 still plays a video, at an empty placement, but arms nothing, so
    // ArmedGift stays 0.
    EXPECT_EQ(ads->ArmedGift(), c.gift == 7 ? 0 : c.gift);
    // Skipping clears the screen for the next gift without paying this one.
    Finish(/*skip=*/true);
  }
}

TEST_F(Ads, ServiceEventsAreLogged) {
  struct Case {
    const char* line;
    std::function<void(Ads&)> act;
  };
  // A failed load is not retried by the service, so it comes last.
  const Case cases[] = {
      {"Video clicked",
       [](Ads& t) {
         t.ads->ShowRewardedVideo(RewardGift::Cash);
         t.service().ClickShowingAd();
       }},
      {"Video expired", [](Ads& t) { t.service().ExpireLoaded(engine::AdType::RewardedVideo); }},
      {"Video failed",
       [](Ads& t) {
         // The loaded video has to go first: only the load that replaces it can run into the
         // failure set up on the next line.
         t.service().ExpireLoaded(engine::AdType::RewardedVideo);
         t.service().FailNextLoad(engine::AdType::RewardedVideo);
       }},
  };
  Start();
  EXPECT_TRUE(h.Logged("Video loaded"));
  for (const Case& c : cases) {
    // Drops the lines of earlier steps, so a match must come from this case's own event.
    h.ClearLog();
    c.act(*this);
    h.StepSeconds(1.0, kFrame);
    EXPECT_TRUE(h.Logged(c.line)) << c.line;
    Finish(/*skip=*/true);
  }
}

TEST_F(Ads, CompletedCashVideoPaysOnceEvenWhenToldTwice) {
  Start();
  ads->ShowRewardedVideo(RewardGift::Cash);
  Finish();
  // The bank starts with 100, as the unpaid tests show, so the cash gift is worth 200.
  EXPECT_EQ(bank->MyMoney, 300);
  EXPECT_TRUE(h.Logged("Video shown"));
  EXPECT_TRUE(h.Logged("Video closed"));
  // The first payment cleared the flag, so there is nothing left armed for this call to pay.
  ads->TestReward();  // a repeated completion callback
  ads->OnRewardedVideoFinished(1.0, "reward");
  EXPECT_EQ(bank->MyMoney, 300);
  EXPECT_FALSE(ads->giveMoney);
}

TEST_F(Ads, SkippedVideoPaysNothing) {
  Start();
  ads->ShowRewardedVideo(RewardGift::Cash);
  Finish(/*skip=*/true);
  EXPECT_EQ(bank->MyMoney, 100);
  EXPECT_TRUE(h.Logged("Video closed"));
}

TEST_F(Ads, OnlyTheLastRequestedGiftIsPaid) {
  Start();
  // The car comes first when flags are tested, so a flag left armed would win.
  ads->ShowRewardedVideo(RewardGift::Ryvo, Requester(bank));
  // Replaces the armed car. Its requester is alive and could have been paid, so an empty paid list
  // shows that the earlier gift was dropped.
  ads->ShowRewardedVideo(RewardGift::Cash);
  Finish();
  EXPECT_EQ(bank->MyMoney, 300);
  EXPECT_TRUE(paid.empty());
}

TEST_F(Ads, UnknownGiftPaysNothing) {
  Start();
  ads->ShowRewardedVideo(7);
  Finish();
  // A completion on top of the one from playing the video: with no flag armed, neither has
  // anything to pay.
  ads->TestReward();
  EXPECT_EQ(bank->MyMoney, 100);
  EXPECT_FALSE(ads->giveMoney || ads->giveCar || ads->giveGun || ads->giveLife || ads->giveMPGun || ads->giveVucco);
}

TEST_F(Ads, RequesterIsPaidOnlyWhileItLives) {
  struct Case {
    bool gone;
    std::vector<int> paid;
  };
  for (const Case& c : {Case{false, {RewardGift::Revive}}, Case{true, {}}}) {
    SCOPED_TRACE(c.gone);
    paid.clear();
    h.ClearLog();
    engine::GameObject* menu = engine::GameObject::Create("PauseMenu");
    ads->ShowRewardedVideo(RewardGift::Revive, Requester(menu->AddComponent<Asker>()));
    if (c.gone) engine::Destroy(menu);
    // Also gives the destroyed menu a frame to go, so the requester's reference is dead by the
    // time the reward arrives.
    h.Step(1, kFrame);  // the menu's scene unloads before the video ends
    ads->TestReward();
    EXPECT_EQ(paid, c.paid);
    // The message must appear in the one case and stay out of the other; the log is cleared on
    // each pass to keep them apart.
    EXPECT_EQ(h.Logged("Reward RV_Revive not granted: the screen that asked is gone"), c.gone);
    EXPECT_EQ(bank->MyMoney, 100);
    if (!c.gone) engine::Destroy(menu);
    h.Step(1, kFrame);
  }
}

TEST_F(Ads, MatchGiftsGoToTheRegisteredMenu) {
  ads->ShowRewardedVideo(RewardGift::MPGun);
  // No menu is registered yet, so this gift is refused. The list at the end holds MPGun once, so a
  // refused gift is not paid later when a menu appears.
  ads->TestReward();
  EXPECT_TRUE(h.Logged("Reward RV_MPGun not granted: no multiplayer menu registered"));

  auto* menu = engine::GameObject::Create("MPMenu")->AddComponent<Asker>();
  // Match gifts use this registered requester, so the calls below need not pass one.
  ads->SetMpM(Requester(menu));
  for (int gift : {RewardGift::MPGun, RewardGift::Vucco}) {
    ads->ShowRewardedVideo(gift);
    ads->TestReward();
  }
  EXPECT_EQ(paid, (std::vector<int>{RewardGift::MPGun, RewardGift::Vucco}));
}

TEST_F(Ads, CityGiftsWithoutTheirManagersPayNothing) {
  engine::Destroy(bank->gameObject());
  // The bank's instance is gone only after a frame, and the assert makes sure of it before gifts
  // are tried.
  h.Step(1, kFrame);
  ASSERT_EQ(Bank::Instance(), nullptr);
  struct Case {
    int gift;
    const char* line;
  };
  for (const Case& c : {Case{RewardGift::Cash, "Reward RV_Cash not granted: no bank here"},
                        Case{RewardGift::TryingWeapons, "Reward RV_Trying_Weapons not granted: no inventory here"},
                        Case{RewardGift::Ryvo,
                             "Reward RV_Ryvo not granted: the screen that asked did not say how to grant it"}}) {
    // Called without a requester, which is why the car has nobody to grant it and gets the third
    // message.
    ads->ShowRewardedVideo(c.gift);
    ads->TestReward();
    EXPECT_TRUE(h.Logged(c.line)) << c.line;
  }
}

TEST_F(Ads, CompletionFromAnotherThreadIsPaidOnTheMainThread) {
  ads->ShowRewardedVideo(RewardGift::Cash);
  std::thread sdk([this] { ads->OnRewardedVideoFinished(1.0, "reward"); });
  // Joined before the balance is read, so the callback has surely finished and an unchanged 100
  // means that it only queued the payment.
  sdk.join();
  EXPECT_EQ(bank->MyMoney, 100);
  // The next frame on the main thread is where the queued completion turns into money: 100 + 200 =
  // 300.
  h.Step(1, kFrame);
  EXPECT_EQ(bank->MyMoney, 300);
}

}  // namespace
}  // namespace game
