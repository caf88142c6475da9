// Fireworks: pooled launch and explosion sounds at particle birth and death, and the
// bursts on game time in the city.

#include "game/fx/particle_end_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "engine/testing/harness.h"
#include "game/fx/time_control.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game {
namespace {

// A volume outside the 0.05 to 0.1 launch range, so a copy still at this value shows that nothing
// was drawn for it.
constexpr float kTemplateVolume = 0.42f;

// Holds one emitter at (100, 0, 0) with the sound component beside it. Nothing is emitted unless a
// test calls Emit, so each sound can be traced to a known particle. Pools are left empty here;
// each test hands its own to Build.
struct Fireworks : ::testing::Test {
  engine::testing::Harness h;
  engine::ParticleSystem* ps = nullptr;
  ParticleEndSound* sounds = nullptr;

  Fireworks() {
    // Pools name their template by this string, so it has to be registered before the frame that
    // builds them.
    h.engine().RegisterTemplate("Sound", [] {
      engine::GameObject* object = engine::GameObject::Create("Sound");
      auto* source = object->AddComponent<engine::AudioSource>();
      source->volume = kTemplateVolume;
      source->clip = engine::AudioClip::Generate("template", 0.5f, 440.0f);
      return object;
    });
    engine::GameObject* object = engine::GameObject::Create("Fireworks");
    object->transform()->SetPosition(engine::Vector3(100, 0, 0));
    ps = object->AddComponent<engine::ParticleSystem>();
    ps->Stop();  // woke playing; the tests emit by hand
    ps->emissionRate = 0.0f;
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    // Zero speed and zero radius put a new particle exactly on the emitter and keep it there, so a
    // test that needs movement sets its own speed.
    ps->startSpeed = 0.0f;
    ps->shapeRadius = 0.0f;
    sounds = object->AddComponent<ParticleEndSound>();
    // Two clips a list give the draw a choice. They are added before the first frame because that
    // is when the pooled copies pick theirs.
    for (int i = 0; i < 2; ++i) {
      sounds->audioExplosion.push_back(engine::AudioClip::Generate("boom " + std::to_string(i), 1.0f, 90.0f));
      sounds->audioShot.push_back(engine::AudioClip::Generate("whistle " + std::to_string(i), 1.0f, 900.0f));
    }
  }

  // Call this once, before Active or SpawnFromPool: the dictionary is filled during the step, and
  // pools assigned later would miss it. A test that changes the clip lists does so before this
  // call.
  void Build(std::vector<ParticleEndSound::Pool> pools) {
    sounds->pools = std::move(pools);
    h.Step(1, 0.01);  // the first frame builds them
  }

  // Counts members switched on, which stands for sounds in use. The tag must belong to a built
  // pool, since at() throws for an unknown key.
  int Active(const std::string& tag) const {
    int n = 0;
    for (const auto& member : sounds->poolDictionary.at(tag)) n += member->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(Fireworks, ThePoolIsARing) {
  Build({{"AudioExplosion", "Sound", 3}});
  std::vector<engine::GameObject*> got;
  // Three members and four calls: i = 0, 1 and 2 hand out different objects, and i = 3 comes round
  // to the first, moving it from (0, 0, 0) to (0, 3, 0).
  for (int i = 0; i < 4; ++i) got.push_back(sounds->SpawnFromPool("AudioExplosion", engine::Vector3(0, i, 0)));
  EXPECT_NE(got[0], got[1]);
  EXPECT_NE(got[1], got[2]);
  EXPECT_EQ(got[3], got[0]) << "the fourth call gives the first again";
  EXPECT_TRUE(got[0]->activeSelf());
  EXPECT_EQ(got[0]->transform()->position(), engine::Vector3(0, 3, 0)) << "a member still sounding is moved";
  EXPECT_EQ(got[0]->transform()->parent(), sounds->transform());
  EXPECT_TRUE(got[1]->GetComponent<engine::AudioSource>()->isPlaying()) << "activation starts its sound";
}

TEST_F(Fireworks, CopiesDrawTheirSoundOnceByTag) {
  Build({{"AudioExplosion", "Sound", 8}, {"AudioShot", "Sound", 8}, {"Other", "Sound", 2}});
  struct Range {
    const char* tag;
    float volumeMin, volumeMax;
    const std::vector<engine::AudioClipPtr>* clips;
  };
  // Each copy is checked while still switched off, which shows that volume, pitch and clip are
  // settled when the pool is built and not when a sound is spawned.
  for (const Range r : {Range{"AudioExplosion", 0.3f, 0.7f, &sounds->audioExplosion},
                        Range{"AudioShot", 0.05f, 0.1f, &sounds->audioShot}}) {
    for (const auto& member : sounds->poolDictionary.at(r.tag)) {
      const auto* source = member->GetComponent<engine::AudioSource>();
      EXPECT_FALSE(member->activeSelf()) << r.tag;
      EXPECT_GE(source->volume, r.volumeMin) << r.tag;
      EXPECT_LE(source->volume, r.volumeMax) << r.tag;
      EXPECT_GE(source->pitch, 0.75f) << r.tag;
      EXPECT_LE(source->pitch, 1.25f) << r.tag;
      EXPECT_NE(std::find(r.clips->begin(), r.clips->end(), source->clip), r.clips->end()) << r.tag;
    }
  }
  // A tag other than the two known ones leaves the template's volume alone.
  for (const auto& member : sounds->poolDictionary.at("Other")) {
    EXPECT_FLOAT_EQ(member->GetComponent<engine::AudioSource>()->volume, kTemplateVolume);
  }
}

TEST_F(Fireworks, ASecondPoolWithTheSameTagIsLoggedAndSkipped) {
  Build({{"AudioShot", "Sound", 2}, {"AudioShot", "Sound", 5}});
  // Two members and two children, not five or seven: the first pool wins and no copies of the
  // second are left under the transform.
  EXPECT_EQ(sounds->poolDictionary.at("AudioShot").size(), 2u);
  EXPECT_TRUE(h.Logged("Pool with tag AudioShot is listed twice; the second is skipped"));
  EXPECT_EQ(sounds->transform()->childCount(), 2);
}

TEST_F(Fireworks, AnUnknownTagWarnsAndGivesNothing) {
  Build({{"AudioShot", "Sound", 2}});
  EXPECT_EQ(sounds->SpawnFromPool("Nope", engine::Vector3()), nullptr);
  EXPECT_TRUE(h.Logged("Pool with tagNope does not excist."));
  EXPECT_EQ(Active("AudioShot"), 0);
}

TEST_F(Fireworks, BornAndDeadInOneFrameGetsBothSounds) {
  Build({{"AudioExplosion", "Sound", 4}, {"AudioShot", "Sound", 4}});
  // 5 ms of life within a 10 ms step: the particle is gone before the frame ends, so comparing the
  // particles alive before and after would miss it.
  ps->startLifetime = 0.005f;
  ps->Emit(1);
  h.Step(1, 0.01);
  EXPECT_EQ(Active("AudioExplosion"), 1);
  EXPECT_EQ(Active("AudioShot"), 1);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Fireworks, OneLaunchWhereItIsBornAndOneBangWhereItDies) {
  Build({{"AudioExplosion", "Sound", 4}, {"AudioShot", "Sound", 4}});
  // The particle is about 0.01 s old after the first step, 0.91 s after the next wait and 1.11 s
  // after the last, so its death falls inside the final 0.2 s.
  ps->startLifetime = 1.0f;
  ps->startSpeed = 10.0f;
  ps->shapeAngle = 0.0f;  // straight along the system's forward axis
  ps->Emit(1);
  h.Step(1, 0.01);
  ASSERT_EQ(Active("AudioShot"), 1);
  // The member just handed out sits at the back of its pool, which is how the test finds the one
  // that sounded.
  EXPECT_EQ(sounds->poolDictionary.at("AudioShot").back()->transform()->position(), engine::Vector3(100, 0, 0));
  EXPECT_EQ(Active("AudioExplosion"), 0);
  h.StepSeconds(0.9, 0.01);
  EXPECT_EQ(Active("AudioShot"), 1) << "no second launch at a steady frame rate";
  EXPECT_EQ(Active("AudioExplosion"), 0);
  h.StepSeconds(0.2, 0.01);
  ASSERT_EQ(Active("AudioExplosion"), 1);
  EXPECT_EQ(ps->particleCount(), 0);
  // Last seen 0.99 s after its birth, 10 m/s along z.
  const engine::Vector3 bang = sounds->poolDictionary.at("AudioExplosion").back()->transform()->position();
  // At 10 m/s a 0.01 s frame covers 0.1 m, so 0.15 m allows for being one frame off but not two.
  EXPECT_LT(engine::Vector3::Distance(bang, engine::Vector3(100, 0, 9.9f)), 0.15f);
}

TEST_F(Fireworks, APausedFrameSoundsNothing) {
  Build({{"AudioExplosion", "Sound", 4}, {"AudioShot", "Sound", 4}});
  // With the scale at 0 the steps still run but game time stands still, so neither the births nor
  // the deaths may be reported yet.
  engine::Time::SetTimeScale(0.0f);
  ps->startLifetime = 0.001f;
  ps->Emit(2);
  h.Step(5, 0.01);
  EXPECT_EQ(Active("AudioShot"), 0);
  EXPECT_EQ(Active("AudioExplosion"), 0);
  engine::Time::SetTimeScale(1.0f);
  h.Step(1, 0.01);
  EXPECT_EQ(Active("AudioShot"), 2) << "heard once time runs again";
  EXPECT_EQ(Active("AudioExplosion"), 2);
}

TEST_F(Fireworks, NoLaunchSoundsWithoutLaunchClips) {
  sounds->audioShot.clear();
  // The pool exists and has free members, so the silence comes from the empty clip list and not
  // from a missing tag.
  Build({{"AudioShot", "Sound", 4}});
  ps->startLifetime = 1.0f;
  ps->Emit(3);
  h.Step(1, 0.01);
  EXPECT_EQ(Active("AudioShot"), 0);
}

TEST_F(Fireworks, SoundsSwitchOffAfterTheReturnTimeOfGameTime) {
  Build({{"AudioShot", "Sound", 4}});
  // At half speed, 2.9 s of stepping is 1.45 s of game time and the next 0.2 s brings it to about
  // 1.55 s. The switch-off must fall between the two; on real time it would have come before the
  // first check.
  engine::Time::SetTimeScale(0.5f);
  ps->startLifetime = 10.0f;
  ps->Emit(1);
  h.Step(1, 0.01);
  ASSERT_EQ(Active("AudioShot"), 1);
  h.StepSeconds(2.9, 0.01);  // 1.45 s of game time
  EXPECT_EQ(Active("AudioShot"), 1);
  h.StepSeconds(0.2, 0.01);
  EXPECT_EQ(Active("AudioShot"), 0);
}

TEST_F(Fireworks, ActivateTogglesTheEmission) {
  // No pools are needed, but the component's first frame still has to run before it is toggled.
  Build({});
  sounds->Activate();  // starts from on: off
  EXPECT_FLOAT_EQ(ps->emissionRate, 0.0f);
  sounds->Activate();
  EXPECT_GE(ps->emissionRate, 4.0f);
  EXPECT_LE(ps->emissionRate, 6.0f);
}

TEST(CityFireworks, BurstsOfFifteenSecondsEveryThreeToFiveMinutesOfGameTime) {
  engine::testing::Harness h;
  RegisterBuild(h.engine());
  h.engine().LoadSceneNow(kCitySceneIndex);
  engine::GameObject* object = engine::GameObject::Find("Fireworks");
  ASSERT_NE(object, nullptr);
  auto* ps = object->GetComponent<engine::ParticleSystem>();
  ParticleEndSound* sounds = ParticleEndSound::SharedInstance();
  ASSERT_EQ(sounds, object->GetComponent<ParticleEndSound>());
  h.Step(1, 0.01);
  testing::SwitchPeopleOff();  // the schedule needs no crowd
  testing::SwitchTrafficOff();
  TimeControl::Instance()->Multiply(2.0f);  // the schedule follows game time, not real time
  engine::Time::SetFixedDeltaTime(0.16f);    // and the frame, not physics: coarse steps keep ten minutes cheap

  // Waits for a new copy of the line by comparing counts, so the second search for "start fw" is
  // not satisfied by the first burst. On a timeout it returns a time past the limit, which then
  // fails the range checks below.
  auto runUntil = [&](const char* line, double limit) {
    const int before = h.LogCount(line);
    while (h.LogCount(line) == before && engine::Time::timeAsDouble() < limit) h.Step(1, 1.0 / 6.0);
    return engine::Time::timeAsDouble();
  };
  int launches = 0;
  const double start = runUntil("start fw", 400.0);
  EXPECT_GE(start, 180.0);
  EXPECT_LE(start, 300.0);
  // At double speed, game time reaches start after half as many real seconds.
  EXPECT_NEAR(engine::Time::realtimeSinceStartup(), start / 2.0, 1.0);
  EXPECT_GE(ps->emissionRate, 4.0f);
  EXPECT_LE(ps->emissionRate, 6.0f);
  // Steps are finer here: 0.05 s is 0.1 s of game time, which matches the tolerance on the 15 s
  // length. The 30 s bound ends the loop if the stop line fails to appear.
  while (h.LogCount("stop fw") == 0 && engine::Time::timeAsDouble() < start + 30.0) {
    h.Step(1, 0.05);
    // Adds up active members frame by frame, so one sound is counted many times; the total tells
    // whether there was sound, not how many launches.
    for (const auto& member : sounds->poolDictionary.at("AudioShot")) launches += member->activeSelf() ? 1 : 0;
  }
  EXPECT_NEAR(engine::Time::timeAsDouble() - start, 15.0, 0.1);
  EXPECT_FLOAT_EQ(ps->emissionRate, 0.0f);
  EXPECT_GT(launches, 0) << "the burst was heard";
  const double again = runUntil("start fw", start + 400.0);
  // The pause is measured from start + 15 and not from the observed stop, hence the 0.1 s of slack
  // at both ends.
  EXPECT_GE(again - (start + 15.0), 179.9);
  EXPECT_LE(again - (start + 15.0), 300.1);
}

}  // namespace
}  // namespace game
