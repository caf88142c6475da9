// The city's sound player on the city scene.

#include "game/fx/audio_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"

namespace game {
namespace {

// Loads the city scene and checks its AudioManager through the voices on the manager's own source
// and the volumes of its separate ambience sources. The constructor registers the scenes before
// loading by index, then keeps the manager and its source for the tests. One-shot sounds are
// checked by counting or inspecting voices right after a call, while fades and delayed sounds need
// the harness stepped first. The picker tests draw many times, as a single random draw proves
// little.
struct CityAudio : ::testing::Test {
  engine::testing::Harness h;
  AudioManager* audio = nullptr;
  engine::AudioSource* own = nullptr;
  CityAudio() {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    audio = AudioManager::Instance();
    // The null check lets the first test report a missing manager through its assertion instead of
    // crashing here.
    own = audio != nullptr ? audio->GetComponent<engine::AudioSource>() : nullptr;
  }
  size_t Sounding() const { return own->voices().size(); }
};

TEST_F(CityAudio, SceneGivesEveryClipAndSource) {
  ASSERT_NE(audio, nullptr);
  ASSERT_NE(own, nullptr);
  for (const auto* clip : {&audio->cash, &audio->grenadeSound, &audio->zap, &audio->thisCarCan, &audio->RocketLockBlip,
                           &audio->jingle, &audio->missionComplete, &audio->shutter}) {
    EXPECT_TRUE(*clip);
  }
  for (const auto* clips : {&audio->manScream, &audio->carManHits, &audio->carMemes, &audio->zombieScream,
                            &audio->happyCheers, &audio->spookySounds, &audio->taxiGreetings, &audio->taxiByes}) {
    EXPECT_FALSE(clips->empty());
  }
  // GetRandomThud leaves out the last entry, so it needs two to have one to pick from.
  EXPECT_GE(audio->carManHits.size(), 2u);
  EXPECT_TRUE(audio->dayAmb && audio->nightAmb && audio->driftMusic && audio->gangMusic);
}

TEST_F(CityAudio, GlobalSoundsOverlap) {
  audio->PlayGlobalAudio(audio->cash);
  // The same clip again must add a second voice rather than cut off the first.
  audio->PlayGlobalAudio(audio->cash);
  EXPECT_EQ(Sounding(), 2u);
  audio->PlayGlobalAudio(nullptr);
  EXPECT_EQ(Sounding(), 2u);
}

TEST_F(CityAudio, AmbienceFollowsDayNightAndSwitch) {
  h.StepSeconds(0.2, 0.01);
  EXPECT_FLOAT_EQ(audio->dayAmb->volume, 0.03f);
  EXPECT_FLOAT_EQ(audio->nightAmb->volume, 0.0f);

  // Volumes move by 1 per second of game time: after two steps of 0.01 s the day has gone from
  // 0.03 to 0.01 and the night from 0 to 0.02.
  FxManager::Instance()->IsDay = false;  // dusk
  h.Step(2, 0.01);
  EXPECT_NEAR(audio->dayAmb->volume, 0.01f, 1e-5f);
  EXPECT_NEAR(audio->nightAmb->volume, 0.02f, 1e-5f);
  h.Step(1, 0.01);
  EXPECT_FLOAT_EQ(audio->dayAmb->volume, 0.0f) << "0.03 s of fading, never below 0";
  // Ten steps since dusk make 0.1 s, just enough for the night to reach its full 0.1.
  h.Step(7, 0.01);
  EXPECT_FLOAT_EQ(audio->nightAmb->volume, 0.1f);

  engine::Time::SetTimeScale(0.0f);
  FxManager::Instance()->IsDay = true;
  // 0.3 s would be enough for the whole fade if it ran on unscaled time.
  h.Step(30, 0.01);
  EXPECT_FLOAT_EQ(audio->nightAmb->volume, 0.1f) << "paused: nothing moves";
  engine::Time::SetTimeScale(1.0f);

  // IsDay is true again, so the day ambience would rise here; the switch overrides that and takes
  // both to 0.
  GameManager::Instance()->IsSwitching = true;
  h.Step(34, 0.01);
  EXPECT_FLOAT_EQ(audio->nightAmb->volume, 0.0f);
  EXPECT_FLOAT_EQ(audio->dayAmb->volume, 0.0f);
}

TEST_F(CityAudio, PickersStayInTheirListsAndEmptyOnesPlayNothing) {
  for (int i = 0; i < 200; ++i) {
    const auto thud = audio->GetRandomThud();
    EXPECT_NE(thud, audio->carManHits.back());
    EXPECT_NE(std::find(audio->carManHits.begin(), audio->carManHits.end(), thud), audio->carManHits.end());
  }
  // With one entry, leaving out the last leaves nothing, so the result is null and a line is
  // logged.
  audio->carManHits.resize(1);
  EXPECT_EQ(audio->GetRandomThud(), nullptr);
  audio->spookySounds.clear();
  audio->PlayRandomSpooky();
  EXPECT_EQ(Sounding(), 0u);
  EXPECT_TRUE(h.Logged("AudioManager: no clip to pick from"));
  EXPECT_TRUE(h.Logged("AudioManager: no thud to pick from"));
}

TEST_F(CityAudio, EveryPickerDrawsFromItsOwnListOnly) {
  using Clips = AudioManager::Clips;
  struct Picker {
    const char* name;
    const Clips* list;
    std::function<AudioManager::Clip()> pick;
  };
  AudioManager* manager = audio;
  engine::AudioSource* source = own;
  // Turns a void Play method into a picker that returns the clip it started. The inner lambda
  // copies the pointers, as it outlives this call.
  auto played = [manager, source](void (AudioManager::*play)()) -> std::function<AudioManager::Clip()> {
    return [manager, source, play]() -> AudioManager::Clip {
      // Clears the voices of earlier draws, so that a call that plays nothing gives null and not
      // an old clip.
      source->Stop();
      (manager->*play)();
      const auto voices = source->voices();
      return voices.empty() ? nullptr : voices.back().clip;
    };
  };
  // GetRandomThud is not in this table because it skips an entry, and the check below wants the
  // full list.
  const std::vector<Picker> pickers = {
      {"GetRandomScream", &audio->manScream, [this] { return audio->GetRandomScream(); }},
      {"GetZombieScream", &audio->zombieScream, [this] { return audio->GetZombieScream(); }},
      {"GetRandomCollision", &audio->collisionHits, [this] { return audio->GetRandomCollision(); }},
      {"GetRandomFromArray", &audio->fearSounds, [this] { return audio->GetRandomFromArray(audio->fearSounds); }},
      {"PlayRandomSpooky", &audio->spookySounds, played(&AudioManager::PlayRandomSpooky)},
      {"PlayRandomCarAHit", &audio->carManHits, played(&AudioManager::PlayRandomCarAHit)},
      {"PlayRandomTaxiGreeting", &audio->taxiGreetings, played(&AudioManager::PlayRandomTaxiGreeting)},
      {"PlayRandomTaxiGoodByes", &audio->taxiByes, played(&AudioManager::PlayRandomTaxiGoodByes)},
      {"PlayRandomHappyCheer", &audio->happyCheers, played(&AudioManager::PlayRandomHappyCheer)},
  };
  for (const Picker& p : pickers) {
    std::set<AudioManager::Clip> seen;
    for (int i = 0; i < 100; ++i) seen.insert(p.pick());
    // Equal sets mean that no foreign clip came up and that no entry was missed. With four clips,
    // one given clip stays out of 100 even draws with a chance of 0.75^100, about 3e-13.
    EXPECT_EQ(seen, std::set<AudioManager::Clip>(p.list->begin(), p.list->end())) << p.name;
  }
}

TEST_F(CityAudio, CarSalesmanFollowsUpWithAMeme) {
  audio->PlayCarSalesman();
  ASSERT_EQ(Sounding(), 1u);
  EXPECT_EQ(own->voices()[0].clip, audio->thisCarCan);
  auto memeSounding = [this] {
    const auto voices = own->voices();
    // Looks through all voices, since the opening line may still be sounding beside the meme.
    return std::any_of(voices.begin(), voices.end(), [&](const auto& v) {
      return std::find(audio->carMemes.begin(), audio->carMemes.end(), v.clip) != audio->carMemes.end();
    });
  };
  h.StepSeconds(2.7, 0.1);
  EXPECT_FALSE(memeSounding());
  // Brings the total to 2.9 s, so the follow-up is due between 2.7 and 2.9 s after the call.
  h.StepSeconds(0.2, 0.1);
  EXPECT_TRUE(memeSounding());
}

}  // namespace
}  // namespace game
