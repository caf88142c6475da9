/*
 * Drives the advertising service through simulated time and checks what it loads, shows and
 * reports to the game's listener. The fixture writes a settings file with a key, reloads the
 * settings and starts the service; tests then step the harness so that loads and shows can finish.
 * Heard turns the callbacks into a list of words, which makes the order of events as testable as
 * the events themselves. Callbacks, caching choices and simulated failures are set before the
 * service starts, because starting it sets off the automatic loads.
 */
#include "engine/platform/advertising.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/platform/app_settings.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

// Must have the form Initialize accepts, 48 lower-case hex digits, or each test that goes through
// Start fails at once.
constexpr const char* kKey = "5f3c0e9a1b2d4c6e8f0a1b2c3d4e5f60718293a4b5c6d7e8";

// What the game's listener heard, in order.
struct Heard {
  std::vector<std::string> events;
  // The lambdas hold `this`, so the Heard object must not move or go away while the service may
  // still call them.
  RewardedVideoCallbacks Callbacks() {
    RewardedVideoCallbacks c;
    c.onLoaded = [this](bool) { events.push_back("loaded"); };
    c.onFailedToLoad = [this] { events.push_back("failed"); };
    c.onShown = [this] { events.push_back("shown"); };
    c.onShowFailed = [this] { events.push_back("show failed"); };
    c.onClicked = [this] { events.push_back("clicked"); };
    c.onExpired = [this] { events.push_back("expired"); };
    c.onFinished = [this](double amount, const std::string& name) {
      // The amount is cut to a whole number so that the text reads "finished 1 reward", without
      // decimals.
      events.push_back("finished " + std::to_string(static_cast<int>(amount)) + " " + name);
    };
    c.onClosed = [this](bool finished) { events.push_back(finished ? "closed finished" : "closed early"); };
    return c;
  }
};

class AdvertisingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // reload reads it.
    std::ofstream(h.dataFolder() + "/settings.json") << "{\"ads_app_key\": \"" << kKey << "\"}";
    AppSettings::Current().Reload();
  }
  Advertising& Ads() { return Advertising::Current(); }
  // Starts the service the way the game does: interstitials cached on demand only.
  void Start(bool consent = true) {
    // Comes before Initialize so that no early event is missed.
    Ads().SetRewardedVideoCallbacks(heard.Callbacks());
    Ads().SetAutoCache(AdType::Interstitial, false);
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(Ads().Initialize(kAllAdTypes, consent));
  }

  // Declared before the harness and so destroyed after it: the callbacks point into this object.
  Heard heard;
  testing::Harness h;
};

TEST_F(AdvertisingTest, TheKeyComesFromSettingsAndNeverReachesTheLog) {
  Ads().SetTesting(true);
  Start(false);
  EXPECT_TRUE(h.Logged("Advertising: started (consent refused, test mode on)"));
  EXPECT_FALSE(Ads().consent());
  // Gives the loads time to run, so that lines written after the start are searched as well.
  h.StepSeconds(2.0);
  for (const auto& line : h.logLines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
  std::ifstream file(h.dataFolder() + "/engine.log");
  const std::string filed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Proves that the log file was really read; on an empty string the search for the key below
  // would pass without testing anything.
  EXPECT_NE(filed.find("Advertising: started"), std::string::npos);
  EXPECT_EQ(filed.find(kKey), std::string::npos);
}

// A settings text and the exact log line it must lead to.
struct KeyCase {
  const char* name;
  const char* settings;
  const char* line;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Doesn't build on AdvertisingTest, whose SetUp would write a good key.
class AdvertisingKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(AdvertisingKey, WithoutAGoodKeyAdsStayOff) {
  testing::Harness h;
  std::ofstream(h.dataFolder() + "/settings.json") << GetParam().settings;
  AppSettings::Current().Reload();
  auto& ads = Advertising::Current();
  EXPECT_FALSE(ads.Initialize(kAllAdTypes, true));
  EXPECT_TRUE(h.Logged(GetParam().line));
  // Well beyond the 0.6 s in which other tests see a load finish, so nothing being loaded means
  // that ads are off, not late.
  h.StepSeconds(2.0);
  EXPECT_FALSE(ads.IsLoaded(AdType::BannerTop));
  EXPECT_FALSE(ads.Show(AdType::RewardedVideo, "RV_Cash"));
}

// "Capitals" is the good key in upper case: right length and digits, refused for its case alone.
INSTANTIATE_TEST_SUITE_P(
    Keys, AdvertisingKey,
    ::testing::Values(
        KeyCase{"Missing", "{}", "Advertising: no application key in settings; ads off"},
        KeyCase{"Short", R"({"ads_app_key": "abc123"})",
                "Advertising: the application key in settings is not 48 lower-case hex digits; ads off"},
        KeyCase{"Capitals", R"({"ads_app_key": "5F3C0E9A1B2D4C6E8F0A1B2C3D4E5F60718293A4B5C6D7E8"})",
                "Advertising: the application key in settings is not 48 lower-case hex digits; ads off"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdvertisingTest, ARewardedVideoPaysOutAfterItsTimeEvenWithTimeStopped) {
  // Fixes the length of the show, so that the checks at 2.9 s and 3.1 s fall on either side of its
  // end.
  Ads().simulation.showSeconds = 3.0;
  Start();
  EXPECT_FALSE(Ads().CanShow(AdType::RewardedVideo, "RV_Cash")) << "nothing is loaded at once";
  h.StepSeconds(0.6);
  ASSERT_TRUE(Ads().CanShow(AdType::RewardedVideo, "RV_Cash"));
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded"}));

  Time::SetTimeScale(0.0f);  // the game's pause does not stop the ad
  ASSERT_TRUE(Ads().Show(AdType::RewardedVideo, "RV_Cash"));
  // The refused call still reaches the listener, as the "show failed" that follows "shown" below.
  EXPECT_FALSE(Ads().Show(AdType::RewardedVideo, "RV_Cash")) << "one full-screen ad at a time";
  h.StepSeconds(2.9);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "shown", "show failed"}));
  h.StepSeconds(0.2);
  // The reward comes before the close, so a listener that acts on closing already knows of the
  // payout.
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "shown", "show failed", "finished 1 reward",
                                                    "closed finished"}));
  // The refused second show leaves no entry here.
  ASSERT_EQ(Ads().shown().size(), 1u);
  EXPECT_EQ(Ads().shown()[0].placement, "RV_Cash");
  EXPECT_TRUE(Ads().shown()[0].completed);
}

TEST_F(AdvertisingTest, ASkippedVideoClosesWithoutPayingOut) {
  Start();
  h.StepSeconds(0.6);
  ASSERT_TRUE(Ads().Show(AdType::RewardedVideo, "RV_Revive"));
  // One step lets "shown" be reported before the click and the skip.
  h.Step();
  Ads().ClickShowingAd();
  Ads().SkipShowingAd();
  // Longer than the show could last, so a late payout would appear. The final "loaded" is the next
  // video, fetched automatically.
  h.StepSeconds(10.0);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"loaded", "shown", "clicked", "closed early", "loaded"}));
  EXPECT_FALSE(Ads().shown()[0].completed);
}

TEST_F(AdvertisingTest, AFailedLoadAndAnExpiredVideoAreReported) {
  // Has to come before Start, which sets off the load that is meant to fail.
  Ads().FailNextLoad(AdType::RewardedVideo);
  Start();
  h.StepSeconds(0.6);
  EXPECT_FALSE(Ads().CanShow(AdType::RewardedVideo, "RV_Cash"));
  Ads().Cache(AdType::RewardedVideo);
  h.StepSeconds(0.6);
  ASSERT_TRUE(Ads().IsLoaded(AdType::RewardedVideo));
  Ads().ExpireLoaded(AdType::RewardedVideo);
  EXPECT_FALSE(Ads().IsLoaded(AdType::RewardedVideo));
  // No Cache call this time: an expired video is replaced automatically, which gives the last
  // "loaded".
  h.StepSeconds(0.6);
  EXPECT_EQ(heard.events, (std::vector<std::string>{"failed", "loaded", "expired", "loaded"}));
}

TEST_F(AdvertisingTest, InterstitialsLoadOnlyWhenCachedAndShowByPlacement) {
  Start();
  h.StepSeconds(2.0);
  EXPECT_FALSE(Ads().IsLoaded(AdType::Interstitial)) << "automatic caching is off";
  Ads().Cache(AdType::Interstitial);
  h.StepSeconds(0.6);
  // The ad stays loaded, so the refusal comes from the placement alone; the same ad then shows
  // under another one.
  Ads().SetPlacementEnabled("INT_Pause_Menu", false);
  EXPECT_FALSE(Ads().CanShow(AdType::Interstitial, "INT_Pause_Menu"));
  ASSERT_TRUE(Ads().Show(AdType::Interstitial, "INT_After_Dying"));
  EXPECT_FALSE(Ads().IsLoaded(AdType::Interstitial)) << "an interstitial is seen once";
  h.StepSeconds(6.0);
  EXPECT_FALSE(Ads().showingFullScreen());
  EXPECT_FALSE(Ads().IsLoaded(AdType::Interstitial)) << "and not replaced without a cache request";
  // The single "loaded" belongs to the rewarded video, which is still cached automatically.
  EXPECT_TRUE(heard.events == std::vector<std::string>{"loaded"}) << "interstitials do not call the video listener";
}

TEST_F(AdvertisingTest, BannersShowHideAndDestroy) {
  Start();
  EXPECT_FALSE(Ads().Show(AdType::BannerTop)) << "not loaded yet";
  h.StepSeconds(0.6);
  ASSERT_TRUE(Ads().Show(AdType::BannerTop));
  // Unlike full-screen ads, two banners may be up at the same time.
  ASSERT_TRUE(Ads().Show(AdType::BannerBottom));
  EXPECT_TRUE(Ads().IsBannerVisible(AdType::BannerTop));
  Ads().Hide(AdType::BannerTop);
  EXPECT_FALSE(Ads().IsBannerVisible(AdType::BannerTop));
  EXPECT_TRUE(Ads().IsBannerVisible(AdType::BannerBottom));
  EXPECT_TRUE(Ads().IsLoaded(AdType::BannerTop)) << "hiding keeps the banner";
  // Destroying also drops the loaded banner, where hiding kept it ready to show again.
  Ads().Destroy(AdType::BannerBottom);
  EXPECT_FALSE(Ads().IsBannerVisible(AdType::BannerBottom));
  EXPECT_FALSE(Ads().IsLoaded(AdType::BannerBottom));
  // The two successful shows, the hide and the destroy make at least four.
  ASSERT_GE(Ads().requests().size(), 4u);
  EXPECT_EQ(Ads().requests().back().operation, "destroy");
}

TEST_F(AdvertisingTest, OnlyTheTypesStartedAreServed) {
  // Start is not used here because it would start all ad types.
  Ads().SetRewardedVideoCallbacks(heard.Callbacks());
  ASSERT_TRUE(Ads().Initialize(AdMask(AdType::BannerTop), true));
  h.StepSeconds(2.0);
  EXPECT_TRUE(Ads().IsLoaded(AdType::BannerTop));
  EXPECT_FALSE(Ads().IsLoaded(AdType::RewardedVideo));
  // The listener is set but its type was not started, so not even a failed load may be reported.
  EXPECT_TRUE(heard.events.empty());
}

}  // namespace
}  // namespace engine
