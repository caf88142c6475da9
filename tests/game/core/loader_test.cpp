// Scene flow: boot, the loader's guards, the load after its delay, tips, and the screen.

#include "game/core/loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "boot.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_screen.h"
#include "game/core/progress_manager.h"
#include "game/services/ad_manager.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

using testing::Booted;
using testing::kFrame;

// Drives scene changes through a booted game and checks the active scene, the log and the loading
// screen. Most tests enter a starting scene with Go, which bypasses the loader, then call
// StartLoading with a scene index and a delay and step frames until the load is due. IsLoading
// links the steps: an accepted request sets it, a request made during a load is ignored, and the
// menu clears it on its first frame, after which the screen fades out.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

struct SceneFlow : ::testing::Test, Booted {
  // Puts the game in a scene without the loader's guards, delay or screen. The one frame lets the
  // new scene start, and IsLoading is cleared by hand so that the next StartLoading is not taken
  // for a request during a load.
  void Go(int index) {
    h.engine().LoadSceneNow(index);
    h.Step(1, kFrame);
    loader().IsLoading = false;
  }
};

TEST_F(SceneFlow, BootLandsInTheMenuAndKeepsTheManagers) {
  EXPECT_EQ(ActiveIndex(), 1);
  ASSERT_NE(Loader::Instance(), nullptr);
  ASSERT_NE(ProgressManager::Instance(), nullptr);
  ASSERT_NE(AdManager::Instance(), nullptr);
  EXPECT_FALSE(Loaded("Bootstrap"));
  // Two scene changes follow, so a loader that belonged to a scene would be gone or replaced when
  // the pointers are compared.
  Loader* first = Loader::Instance();
  Go(kCitySceneIndex);
  Go(1);
  EXPECT_EQ(Loader::Instance(), first) << "the loader outlives scene loads";
  EXPECT_EQ(ProgressManager::Instance()->gameObject(), first->gameObject());
}

TEST_F(SceneFlow, GuardsRefuseOrReloadTheActiveScene) {
  struct Case {
    int active;
    int requested;
    const char* refusal;  // null: the load goes ahead
  };
  // Scenes 3, 7, 8 and 10 refuse to load themselves again, and 10 has its own message. Scene 9,
  // the city and the menu may be reloaded, and 7 to 1 is an ordinary change.
  for (const Case& c : {Case{7, 7, "scene already Loaded scene7"}, Case{8, 8, "scene already Loaded scene8"},
                        Case{3, 3, "scene already Loaded scene3"}, Case{10, 10, "same scene"},
                        Case{9, 9, nullptr}, Case{kCitySceneIndex, kCitySceneIndex, nullptr}, Case{1, 1, nullptr}, Case{7, 1, nullptr}}) {
    SCOPED_TRACE("in scene " + std::to_string(c.active) + " loading " + std::to_string(c.requested));
    Go(c.active);
    h.ClearLog();
    // The marker lives in the active scene and goes with it. It is the only sign of a reload,
    // because the active index is the same before and after.
    engine::Ref<engine::GameObject> marker(engine::GameObject::Create("Marker"));
    loader().StartLoading(c.requested, 0);
    if (c.refusal != nullptr) {
      EXPECT_TRUE(h.Logged(c.refusal));
      EXPECT_FALSE(loader().IsLoading);
      EXPECT_FALSE(loader().screen()->activeSelf());
      // A load started by mistake with no delay would show within these frames.
      h.Step(3, kFrame);
      EXPECT_TRUE(marker) << "the scene stays";
    } else {
      EXPECT_TRUE(loader().IsLoading);
      // StepUntil returns the seconds it stepped, so a result under the limit means the condition
      // was met.
      EXPECT_LT(StepUntil([&] { return !marker && ActiveIndex() == c.requested; }, 1.0), 1.0);
    }
  }
}

TEST_F(SceneFlow, ReloadOfTheCityBuildsItAfresh) {
  Go(kCitySceneIndex);
  engine::GameObject* oldHub = engine::GameObject::Find("GameManager");
  ASSERT_NE(oldHub, nullptr);
  // The Ref shows when the old hub is destroyed. Neither the raw pointer nor the scene index,
  // which stays the same, could tell that.
  engine::Ref<engine::GameObject> old(oldHub);
  loader().StartLoading(kCitySceneIndex, 0);
  StepUntil([&] { return !old; }, 1.0);
  EXPECT_FALSE(old) << "the old city went";
  EXPECT_NE(engine::GameObject::Find("GameManager"), nullptr);
  EXPECT_EQ(ActiveIndex(), kCitySceneIndex);
}

TEST_F(SceneFlow, SecondRequestDuringALoadIsIgnored) {
  Go(7);
  loader().StartLoading(1, 1);
  // With no delay, this request would reach scene 8 within the next half second if it were
  // accepted. The first one is due after 1 s, between the checks at 0.5 s and 1.1 s.
  loader().StartLoading(8, 0);
  h.StepSeconds(0.5, kFrame);
  EXPECT_EQ(ActiveIndex(), 7);
  h.StepSeconds(0.6, kFrame);
  EXPECT_EQ(ActiveIndex(), 1);
}

TEST_F(SceneFlow, LoadWaitsItsDelayOnGameTime) {
  Go(7);
  engine::Time::SetTimeScale(0.5f);
  loader().StartLoading(1, 2);
  // At half speed 3.9 s of stepping is 1.95 s of game time, just short of the delay. The 0.2 s
  // below bring it to 2.05 s.
  h.StepSeconds(3.9, kFrame);
  EXPECT_EQ(ActiveIndex(), 7) << "2 s of game time at half speed";
  EXPECT_TRUE(loader().IsLoading);
  h.StepSeconds(0.2, kFrame);
  EXPECT_EQ(ActiveIndex(), 1);
  h.Step(2, kFrame);
  EXPECT_FALSE(loader().IsLoading) << "the menu clears it on its first frame";
}

TEST_F(SceneFlow, SceneMissingFromTheBuildIsRefused) {
  Go(7);
  loader().StartLoading(42, 0);
  EXPECT_TRUE(h.Logged("Loader: no scene with build index 42; not loading"));
  // A refusal must leave neither the flag nor the screen on, since no load follows that would
  // clear them.
  EXPECT_FALSE(loader().IsLoading);
  EXPECT_FALSE(loader().screen()->activeSelf());
}

TEST(LoaderTips, RestartTipOnlyForTheCityAfterADeath) {
  struct Case {
    int index;
    int deaths;
    bool restartTip;
  };
  // The restart tip needs both the city as target and at least one death. Deaths alone do not
  // bring it up for scenes 1 and 7.
  for (const Case& c : {Case{kCitySceneIndex, 1, true}, Case{kCitySceneIndex, 0, false}, Case{1, 3, false}, Case{7, 2, false}}) {
    // Several seeds make it unlikely that a randomly picked tip passes by luck.
    for (uint64_t seed : {1u, 2u, 3u}) {
      engine::testing::Harness h({.seed = seed});
      RegisterBuild(h.engine());
      h.engine().LoadSceneNow(0);
      h.Step(1, kFrame);
      // Deaths must be set before StartLoading, which picks the tip at once: the text is read
      // below without a frame in between.
      ProgressManager::Instance()->deaths = c.deaths;
      Loader& loader = *Loader::Instance();
      loader.StartLoading(c.index, 0);
      const std::string shown = loader.tipTxt->text();
      SCOPED_TRACE("scene " + std::to_string(c.index) + ", deaths " + std::to_string(c.deaths) + ": " + shown);
      EXPECT_EQ(Contains(loader.restartTips, shown), c.restartTip);
      EXPECT_EQ(Contains(loader.tips, shown), !c.restartTip);
    }
  }
}

TEST_F(SceneFlow, ScreenAnimatesWhileLoading) {
  Go(7);
  Loader& l = loader();
  l.StartLoading(1, 2);
  EXPECT_TRUE(l.screen()->activeSelf());
  EXPECT_TRUE(l.aud->isPlaying());
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(l.bg->sprite.name.rfind("loading_bg_", 0), 0u);
  const std::string picture = l.gonkImg->sprite.name;
  EXPECT_TRUE(picture == "loading_gonk_0" || picture == "loading_gonk_1" || picture == "loading_gonk_2") << picture;
  EXPECT_FLOAT_EQ(l.gonk->anchoredPosition().x, 125.0f);

  // The figures make kFrame 0.01 s: five frames at 10 per second give 0.5. The next 95 frames
  // complete one second, still inside the 2 s delay, so the values below are one second's worth of
  // change.
  h.Step(5, kFrame);
  EXPECT_NEAR(l.group->alpha, 0.5f, 1e-4f) << "10 per second";
  h.Step(95, kFrame);
  EXPECT_FLOAT_EQ(l.group->alpha, 1.0f);
  EXPECT_NEAR(l.aud->volume, 1.0f, 1e-4f);
  EXPECT_NEAR(l.gonk->anchoredPosition().x, 125.1f, 1e-3f) << "slideSpeed 0.1 per second";
  EXPECT_NEAR(l.backG->localScale().x, 0.99f, 1e-4f) << "toward 0.8 by 0.01 per second";
  EXPECT_NEAR(l.loadingIcon->localEulerAngles().z, 200.0f, 0.05f);
}

// A rect's screen bounds (turned ones too), as the canvas lays it out.
engine::Rect OnScreen(engine::Transform* t) {
  const std::array<engine::Vector3, 4> c = engine::RectTransform::Of(t->gameObject())->GetWorldCorners();
  // A turned rect can have any corner lowest or leftmost, so the bounds are taken over all four.
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const engine::Vector3& p : c) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return engine::Rect::MinMaxRect(x0, y0, x1, y1);
}

// Touching edges count as inside, so a rect that exactly fills the outer one passes.
bool Inside(const engine::Rect& inner, const engine::Rect& outer) {
  return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
         inner.yMax() <= outer.yMax();
}

TEST_F(SceneFlow, TipAndIconShowOverTheArtOnAWindowOfAnySize) {
  Go(7);
  Loader& l = loader();
  for (const engine::Vector2 size : {engine::Vector2(960, 540), engine::Vector2(1280, 720), engine::Vector2(2560, 1440)}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    engine::UiScreen::Current().SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    // The 5 s delay keeps the load from happening during the 20 frames, so the screen is measured
    // while it is fully up.
    l.StartLoading(1, 5);
    h.Step(20, kFrame);
    ASSERT_TRUE(l.screen()->activeInHierarchy());
    // The canvas is laid out again for the new window size before any corners are read.
    l.screen()->GetComponent<engine::Canvas>()->Refresh();
    const engine::Rect screen(0, 0, size.x, size.y);
    const engine::Rect tip = OnScreen(l.tipTxt->transform());
    const engine::Rect icon = OnScreen(l.loadingIcon.get());
    const engine::Rect character = OnScreen(l.gonkImg->transform());
    EXPECT_TRUE(Inside(tip, screen)) << "the tip line is on screen";
    EXPECT_TRUE(Inside(icon, screen)) << "the icon is on screen";
    EXPECT_FALSE(tip.Overlaps(character)) << "the character picture leaves the tip clear";
    EXPECT_FALSE(icon.Overlaps(character));
    // The arguments are the other way round here: the backdrop may reach past the screen but must
    // not leave a gap.
    EXPECT_TRUE(Inside(screen, OnScreen(l.backG.get()))) << "the backdrop fills the screen";
    // Later siblings draw on top: the art first, then the icon and the tip.
    const int tipAt = l.tipTxt->transform()->GetSiblingIndex();
    const int iconAt = l.loadingIcon->GetSiblingIndex();
    for (const engine::Transform* art : {l.backG.get(), l.gonkImg->transform()}) {
      EXPECT_LT(art->GetSiblingIndex(), tipAt);
      EXPECT_LT(art->GetSiblingIndex(), iconAt);
    }
    // Placeholder art in colours of its own, so the white tip reads on it.
    const engine::Color back = l.bg->color;
    const engine::Color tipColor = l.tipTxt->color;
    EXPECT_LT(back.r + back.g + back.b, 1.0f) << "a dark backdrop";
    EXPECT_GT(tipColor.r + tipColor.g + tipColor.b, 2.5f);
    EXPECT_NE(l.gonkImg->color, back);
    EXPECT_NE(l.loadingIcon->gameObject()->GetComponent<engine::Image>()->color, back);
    EXPECT_FALSE(l.tipTxt->text().empty());
    // Clearing the flag lets the screen fade and the next size start a new request. The coroutines
    // are stopped as well, so that this pass's delayed load cannot fire during the next one.
    l.IsLoading = false;
    StepUntil([&] { return !l.screen()->activeSelf(); });
    l.StopAllCoroutines();
  }
}

TEST_F(SceneFlow, ScreenHidesOnlyOnceTheJingleIsSilent) {
  Go(7);
  Loader& l = loader();
  l.StartLoading(1, 2);
  StepUntil([&] { return ActiveIndex() == 1; });
  ASSERT_TRUE(l.IsLoading) << "the menu has not had its first frame yet";
  ASSERT_NEAR(l.aud->volume, 1.0f, 1e-4f);
  // In 0.2 s the picture, fading at 10 per second, is long gone, while the volume has dropped only
  // about a fifth.
  h.StepSeconds(0.2, kFrame);
  ASSERT_FALSE(l.IsLoading);
  EXPECT_FLOAT_EQ(l.group->alpha, 0.0f);
  EXPECT_TRUE(l.screen()->activeSelf()) << "faded out but the jingle still sounds";
  EXPECT_FALSE(l.bg->sprite.empty());
  const double rest = StepUntil([&] { return !l.screen()->activeSelf(); }, 2.0);
  EXPECT_NEAR(0.2 + rest, 1.0, 0.03) << "about a second after IsLoading clears";
  // The pictures are let go when the screen hides, not when it has faded: the backdrop was still
  // set above at alpha 0.
  EXPECT_TRUE(l.bg->sprite.empty());
  EXPECT_TRUE(l.gonkImg->sprite.empty());
  EXPECT_FLOAT_EQ(l.aud->volume, 0.0f);
}

}  // namespace
}  // namespace game
