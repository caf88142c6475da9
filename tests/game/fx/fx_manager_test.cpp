// The effects manager on the city scene: slow motion and the power bar, the freeze
// threshold, the explosion's shake, the day-night clip, doors and props.

#include "game/fx/fx_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/addons/camera_shake.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/input/key_code.h"
#include "engine/input/scripted_input.h"
#include "engine/render/render_settings.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/fx/city_fx_fixture.h"

namespace game {
namespace {

using testing::CityFx;

// Runs the effects manager inside a freshly loaded city and reads the results from engine state:
// time scale, mixer pitch, look sensitivity, interface colours, materials and transforms. Tests
// build a CityFx, or their own harness where other settings must be in place before loading, then
// call a method or set a field and step frames so that updates and delayed calls can act.
// StepSeconds counts unscaled seconds, while the power bar, the short slow motion and the day
// clock follow game time, so waits are worked out from the current scale. Speed pairs the two
// clock values that slow motion has to change together.
struct Speed {
  float scale;
  float step;
};

Speed Now() { return {engine::Time::timeScale(), engine::Time::fixedDeltaTime()}; }

float Pitch(const FxManager& fx) {
  // Starts at a value that no test expects, so a read that leaves it untouched fails the
  // comparison.
  float pitch = -1.0f;
  fx.myMixer->GetFloat("MyPitch", pitch);
  return pitch;
}

float SharedSoundPitch() {
  return AudioManager::Instance()->GetComponent<engine::AudioSource>()->effectivePitch();
}

// ---------------------------------------------------------------------------
// Slow motion and the power bar

TEST(FxSlowMotion, ScalesTimeStepPitchAndLookTogetherAndBack) {
  CityFx city;
  FxManager& fx = *city.fx;
  // The sensitivities below are worked out from this base, so the test stops if the look did not
  // take it.
  ASSERT_FLOAT_EQ(city.look->iniSensitivity, 400.0f);

  fx.SloMoButton();
  EXPECT_TRUE(fx.IsSlowMo);
  EXPECT_TRUE(fx.powerActive);
  EXPECT_FLOAT_EQ(Now().scale, 0.2f);
  // 0.02 * 0.2: the fixed step shrinks with the scale, which keeps physics at about 50 steps per
  // unscaled second.
  EXPECT_FLOAT_EQ(Now().step, 0.004f);
  EXPECT_FLOAT_EQ(Pitch(fx), 0.7f);
  EXPECT_FLOAT_EQ(SharedSoundPitch(), 0.7f) << "the shared sounds go through the mixer";
  // The base is multiplied by 0.5 / scale: 400 * 0.5 / 0.2 = 1000.
  EXPECT_FLOAT_EQ(city.look->sensitivity, 1000.0f) << "2.5 times at 0.2";
  UIManager* ui = UIManager::Instance();
  EXPECT_EQ(ui->SlowMoBTN->color, engine::Color::yellow());
  EXPECT_TRUE(ui->slowMoTxt->activeSelf());

  fx.SloMoButton();
  EXPECT_FALSE(fx.IsSlowMo);
  EXPECT_FALSE(fx.powerActive);
  EXPECT_FLOAT_EQ(Now().scale, 1.0f);
  EXPECT_FLOAT_EQ(Now().step, 0.02f);
  EXPECT_FLOAT_EQ(Pitch(fx), 1.0f);
  EXPECT_FLOAT_EQ(city.look->sensitivity, 400.0f);
  EXPECT_EQ(ui->SlowMoBTN->color, engine::Color::white());
  EXPECT_FALSE(ui->slowMoTxt->activeSelf());
}

TEST(FxSlowMotion, SlowMotionInsideSlowMotionSlowsFurther) {
  CityFx city;
  city.fx->SLowMo(0.2f);
  city.fx->SLowMo(0.3f);  // an arrest during slow motion
  // The new scale multiplies the current one, 0.2 * 0.3 = 0.06, and the step follows with 0.02 *
  // 0.06 = 0.0012.
  EXPECT_NEAR(Now().scale, 0.06f, 1e-6f);
  EXPECT_NEAR(Now().step, 0.0012f, 1e-7f);
  // One call is enough to undo both, as the slowdowns are not counted.
  city.fx->NormalMo();
  EXPECT_FLOAT_EQ(Now().scale, 1.0f);
}

TEST(FxSlowMotion, BadScaleChangesNothing) {
  CityFx city;
  // NAN makes every ordered comparison false, so a plain test for zero or less would let it
  // through; INFINITY passes such a test too.
  for (float bad : {0.0f, -0.5f, NAN, INFINITY}) {
    city.fx->SLowMo(bad);
    city.fx->SloMoShort(bad, 1.0f);
    EXPECT_FALSE(city.fx->IsSlowMo) << bad;
    EXPECT_FLOAT_EQ(Now().scale, 1.0f) << bad;
  }
}

TEST(FxPowerBar, SlowMotionDrainsOnGameTimeEndsBelowZeroAndRefills) {
  CityFx city;
  FxManager& fx = *city.fx;
  engine::Image* bar = UIManager::Instance()->slowMoSlider.get();
  ASSERT_NE(bar, nullptr);

  fx.SLowMo(fx.slowMoScale);
  city.h.StepSeconds(10.0, 0.01);  // 2 s of game time at 0.2
  // The bar drains 2 units per second of game time: 100 - 2 * 2 = 96. The image shows it as a
  // fraction of 100.
  EXPECT_NEAR(fx.powerTimer, 96.0f, 0.05f);
  EXPECT_NEAR(bar->fillAmount(), 0.96f, 0.001f);

  fx.powerTimer = 0.5f;
  city.h.StepSeconds(1.0, 0.01);  // 0.2 s of game time: 0.4 units
  EXPECT_TRUE(fx.IsSlowMo);
  // About 0.1 units are left, which last 0.05 s of game time or 0.25 s of stepping, so the end
  // falls halfway through this wait.
  city.h.StepSeconds(0.5, 0.01);
  EXPECT_FALSE(fx.IsSlowMo) << "ended once the bar passed below 0";
  EXPECT_FLOAT_EQ(Now().scale, 1.0f);
  const float after = fx.powerTimer;
  // Even a refill over the whole 0.5 s at normal speed would add only 1 unit to a bar that ended
  // below 0.
  EXPECT_LT(after, 1.01f) << "below 0 at the end, refilling since";

  city.h.StepSeconds(1.0, 0.01);
  // Compared with the value just read, because the exact point where the bar turned is not known.
  // At scale 1, one second of stepping gives 2 units.
  EXPECT_NEAR(fx.powerTimer - after, 2.0f, 0.05f) << "refills at the drain rate";
  EXPECT_FALSE(fx.powerActive);
}

TEST(FxPowerBar, TabTogglesThePowerOfTheSelectedCharacter) {
  // Character 2 has neither power, so Tab must leave both flags off for it.
  for (int character : {0, 1, 2}) {
    CityFx city(character);
    engine::ScriptedInput& input = engine::ScriptedInput::Install();
    input.TapKey(engine::KeyCode::Tab);
    city.h.Step(2, 0.01);
    EXPECT_EQ(city.fx->IsSlowMo, character == 0) << character;
    EXPECT_EQ(city.fx->IsUsingFreezePow, character == 1) << character;
    input.TapKey(engine::KeyCode::Tab);
    city.h.Step(2, 0.01);
    EXPECT_FALSE(city.fx->IsSlowMo) << character;
    EXPECT_FALSE(city.fx->IsUsingFreezePow) << character;
  }
}

TEST(FxPowerBar, FreezeStartsOnlyAboveNinetyNine) {
  struct Case {
    float bar;
    bool starts;
  };
  // The limit is strict: 99.0 is refused and 99.5 accepted.
  for (const Case c : {Case{99.0f, false}, Case{99.5f, true}, Case{100.0f, true}, Case{20.0f, false}}) {
    CityFx city(1);
    FxManager& fx = *city.fx;
    fx.powerTimer = c.bar;
    fx.FreezePowButton();
    EXPECT_EQ(fx.IsUsingFreezePow, c.starts) << c.bar;
    EXPECT_EQ(fx.powerActive, c.starts) << c.bar;
    if (!c.starts) continue;
    EXPECT_EQ(UIManager::Instance()->freezeBtn->color, engine::Color::yellow());
    EXPECT_FLOAT_EQ(Now().scale, 1.0f) << "freezing stops things, not time";
    city.h.StepSeconds(2.5, 0.01);
    // 2.5 s * 0.4 = 1 unit; time is not slowed here, so stepped and game seconds are the same.
    EXPECT_NEAR(fx.powerTimer, c.bar - 1.0f, 0.02f) << "drains 0.4 per second";
    fx.FreezePowButton();
    EXPECT_FALSE(fx.IsUsingFreezePow);
    EXPECT_FLOAT_EQ(UIManager::Instance()->freezeBtn->color.a, 0.3f);
  }
}

TEST(FxPowerBar, FreezeEndsWhenTheBarRunsOut) {
  CityFx city(1);
  FxManager& fx = *city.fx;
  fx.FreezePowButton();
  // Lowered only after the start, which needs more than 99. At 0.4 per second, 0.1 lasts 0.25 s,
  // half of the wait below.
  fx.powerTimer = 0.1f;
  city.h.StepSeconds(0.5, 0.01);
  EXPECT_FALSE(fx.IsUsingFreezePow);
  EXPECT_FALSE(fx.powerActive);
}

// ---------------------------------------------------------------------------
// Short slow motion

TEST(FxShortSlowMotion, EndsAfterItsDelayOfGameTime) {
  CityFx city;
  FxManager& fx = *city.fx;
  // One second of game time at scale 0.5 takes 2 s of stepping, so the checks below sit at 1.9 s
  // and 2.1 s.
  fx.SloMoShort(0.5f, 1.0f);
  EXPECT_TRUE(fx.IsSlowMo);
  EXPECT_FALSE(fx.powerActive) << "the bar is not used";
  EXPECT_FLOAT_EQ(Now().scale, 0.5f);
  EXPECT_FLOAT_EQ(city.look->sensitivity, 400.0f);  // 0.5 / 0.5
  city.h.StepSeconds(1.9, 0.01);  // 0.95 s of game time
  EXPECT_TRUE(fx.IsSlowMo);
  city.h.StepSeconds(0.2, 0.01);
  EXPECT_FALSE(fx.IsSlowMo);
  EXPECT_FLOAT_EQ(Now().scale, 1.0f);
  EXPECT_FLOAT_EQ(Pitch(fx), 1.0f);
  EXPECT_FLOAT_EQ(fx.powerTimer, 100.0f);
}

TEST(FxShortSlowMotion, DoesNothingDuringPowerSlowMotion) {
  CityFx city;
  FxManager& fx = *city.fx;
  fx.SLowMo(0.2f);
  fx.SloMoShort(0.5f, 0.1f);
  EXPECT_FLOAT_EQ(Now().scale, 0.2f);
  // 2 s at 0.2 is 0.4 s of game time, well past the 0.1 s delay, so an end scheduled by the
  // refused call would have shown.
  city.h.StepSeconds(2.0, 0.01);
  EXPECT_TRUE(fx.IsSlowMo);
  EXPECT_TRUE(fx.powerActive);
}

TEST(FxShortSlowMotion, TabEndsItAtOnce) {
  CityFx city;
  city.fx->SloMoShort(0.5f, 3.0f);
  engine::ScriptedInput::Install().TapKey(engine::KeyCode::Tab);
  // A single frame is far short of the 3 s delay, so only the key can have ended it.
  city.h.Step(1, 0.01);
  EXPECT_FALSE(city.fx->IsSlowMo);
  EXPECT_FLOAT_EQ(Now().scale, 1.0f);
}

TEST(FxShortSlowMotion, APendingEndDoesNotCutALaterPowerSlowMotion) {
  struct Case {
    const char* how;
    bool endFirst;  // Tab ends the short one before the power starts
  };
  for (const Case c : {Case{"ended, then the power", true}, Case{"the power over it (an arrest)", false}}) {
    CityFx city;
    FxManager& fx = *city.fx;
    fx.SloMoShort(0.5f, 1.0f);
    if (c.endFirst) fx.NormalMo();
    fx.SLowMo(0.2f);
    // Ended first, the scale is 0.2 and 2.4 s of game time pass; with the power on top it is 0.5 *
    // 0.2 = 0.1 and 1.2 s pass. Both exceed the 1 s delay, and at most 4.8 units drain, so the bar
    // cannot end the power.
    city.h.StepSeconds(12.0, 0.02);  // past the short one's end in either case (1.2 s of game time or more)
    EXPECT_TRUE(fx.IsSlowMo) << c.how;
    EXPECT_TRUE(fx.powerActive) << c.how;
    EXPECT_FALSE(fx.IsInvoking("NormalMoShort")) << c.how;
    fx.NormalMo();
    EXPECT_FLOAT_EQ(Now().scale, 1.0f) << c.how;
  }
}

// ---------------------------------------------------------------------------
// Explosions and the camera shake

// The shake an explosion at `dist` metres in front of the camera leaves after a few frames.
engine::Vector3 ShakeFromExplosion(float dist) {
  CityFx city;
  city.fx->PlayExplposionPs(city.cam->transform()->position() + engine::Vector3(0, 0, dist));
  // 0.2 s, still within the 0.75 s fade-in. DirectShake steps the same frames from the same
  // default seed, which makes the two offsets comparable number by number.
  city.h.Step(20, 0.01);
  return engine::CameraShake::Instance()->rotationOffset();
}

// The same frames with a direct shake of `magnitude` on the camera rig.
engine::Vector3 DirectShake(float magnitude) {
  CityFx city;
  engine::CameraShake* shake = engine::CameraShake::Instance();
  // Sets the same target and rest pose that a blast uses on foot, so that the magnitude is the one
  // thing that varies.
  shake->camToShake = city.rig;
  shake->restPositionOffset = engine::Vector3(0, 1.8f, 0);
  shake->ShakeOnce(magnitude, 4.0f, 0.75f, 1.0f);
  city.h.Step(20, 0.01);
  return shake->rotationOffset();
}

TEST(FxExplosion, ShakeFadesWithDistance) {
  struct Case {
    float dist;
    float magnitude;
  };
  // Magnitude falls in a straight line, 4 * (1 - dist / 100): 50 m gives 2 and 90 m gives 0.4.
  for (const Case c : {Case{0.0f, 4.0f}, Case{50.0f, 2.0f}, Case{90.0f, 0.4f}}) {
    const engine::Vector3 got = ShakeFromExplosion(c.dist);
    const engine::Vector3 want = DirectShake(c.magnitude);
    // Without this, two zero offsets would agree and the comparison would prove nothing.
    EXPECT_GT(want.magnitude(), 0.0f);
    EXPECT_NEAR(got.x, want.x, 1e-4f) << c.dist;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << c.dist;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << c.dist;
  }
}

TEST(FxExplosion, NothingShakesFromAHundredMetres) {
  // 100 m is the edge, where the falloff reaches exactly 0; at 250 m the same formula would turn
  // negative.
  for (float dist : {100.0f, 250.0f}) {
    CityFx city;
    city.fx->PlayExplposionPs(city.cam->transform()->position() + engine::Vector3(dist, 0, 0));
    EXPECT_EQ(engine::CameraShake::Instance()->activeShakeCount(), 0) << dist;
    EXPECT_TRUE(city.fx->explosionPs->isPlaying()) << "the blast still shows";
  }
}

TEST(FxExplosion, OnFootTheRigShakesAroundItsRestPose) {
  CityFx city;
  city.fx->PlayExplposionPs(city.cam->transform()->position());
  engine::CameraShake* shake = engine::CameraShake::Instance();
  EXPECT_EQ(shake->camToShake.get(), city.rig);
  EXPECT_EQ(shake->restPositionOffset, engine::Vector3(0, 1.8f, 0));
  // 2 s of frames cover the 1.75 s that the shake lasts.
  city.h.Step(200, 0.01);  // 0.75 s in, 1 s out
  EXPECT_EQ(shake->activeShakeCount(), 0);
  EXPECT_NEAR(city.rig->localPosition().y, 1.8f, 1e-4f);
}

TEST(FxExplosion, ASecondBlastPlaysOnACopyGoneAfterFiveSeconds) {
  CityFx city;
  FxManager& fx = *city.fx;
  fx.PlayExplposionPs(engine::Vector3(10, 0, 0));
  city.h.Step(1, 0.01);
  // The first blast is still playing, so moving the shared system would carry it away; a copy
  // plays this one instead.
  fx.PlayExplposionPs(engine::Vector3(-10, 0, 0));
  engine::GameObject* copy = engine::GameObject::Find("ExplosionPs(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), engine::Vector3(-10, 0, 0));
  EXPECT_TRUE(copy->GetComponent<engine::ParticleSystem>()->isPlaying());
  EXPECT_EQ(fx.explosionPs->transform()->position(), engine::Vector3(10, 0, 0)) << "the shared one stays";
  // The reference turns false once the object is destroyed, while the raw pointer could no longer
  // be used for the check.
  const engine::Ref<engine::GameObject> held(copy);
  city.h.StepSeconds(4.9, 0.1);
  EXPECT_TRUE(held);
  city.h.StepSeconds(0.2, 0.1);
  EXPECT_FALSE(held);
}

TEST(FxParticles, BloodOnlyWhenWanted) {
  for (bool blood : {false, true}) {
    // Built by hand rather than with CityFx, so that enableBlood is set before the city loads.
    engine::testing::Harness h;
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    keep->AddComponent<ProgressManager>()->enableBlood = blood;
    engine::DontDestroyOnLoad(keep);
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, 0.01);
    FxManager* fx = FxManager::Instance();
    fx->PlayBloodPs(engine::Vector3(1, 2, 3));
    EXPECT_EQ(fx->bloodPs->isPlaying(), blood);
    // Runs in both turns, since the fence effect does not depend on the blood setting.
    fx->PlayFencePs(engine::Vector3(4, 0, 0), engine::Vector3(0, 90, 0));
    EXPECT_NEAR(fx->fencePs->transform()->eulerAngles().y, 90.0f, 1e-3f);
  }
}

// ---------------------------------------------------------------------------
// Time of day

void ExpectNear(const engine::Color& got, const engine::Color& want, float hour) {
  EXPECT_NEAR(got.r, want.r, 1e-3f) << hour;
  EXPECT_NEAR(got.g, want.g, 1e-3f) << hour;
  EXPECT_NEAR(got.b, want.b, 1e-3f) << hour;
  EXPECT_NEAR(got.a, want.a, 1e-3f) << hour;
}

struct HourCase {
  float hour;
  bool day;
};

TEST(FxDayNight, ClipDrivesTheClockTheDayFlagAndTheColours) {
  CityFx city;
  FxManager& fx = *city.fx;
  EXPECT_NEAR(fx.MyTime, 9.0f, 0.01f) << "the city starts at 09:00";
  // The cases at 18.9 and 19.1 close in on the evening change of the flag at about 19:00.
  for (const HourCase c : {HourCase{2.0f, false}, HourCase{6.5f, true}, HourCase{12.0f, true},
                           HourCase{18.9f, true}, HourCase{19.1f, false}, HourCase{23.5f, false}}) {
    // Takes a fraction of the day, so 12:00 is 0.5.
    fx.SetTimeOfDay(c.hour / 24.0f);
    city.h.Step(11, 0.01);  // one environment update
    EXPECT_NEAR(fx.MyTime, c.hour, 0.01f) << c.hour;
    EXPECT_EQ(fx.IsDay, c.day) << c.hour;
    // The environment copies what the clip sampled up to a few frames before.
    ExpectNear(engine::RenderSettings::Get().ambientLight, fx.ambientColor, c.hour);
    ExpectNear(fx.skyMat->GetColor("_Tint"), fx.skyTint, c.hour);
    ExpectNear(fx.treeMat->GetColor("_Color"), fx.treeTint, c.hour);
    const float minuteAngle = fx.MinuteArms[0]->localEulerAngles().z;
    // One turn per hour, offset by half a turn. At 6.5 that is -2340 - 180 = -2520, seven full
    // turns, and DeltaAngle removes them.
    EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(minuteAngle, -360.0f * fx.MyTime - 180.0f)), 0.0f, 1.0f)
        << c.hour;
    const float hourAngle = fx.HourArms[0]->localEulerAngles().z;
    // 30 degrees per hour: at 6.5 the angle is -195 - 180 = -375, the same as -15.
    EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(hourAngle, -30.0f * fx.MyTime - 180.0f)), 0.0f, 0.1f)
        << c.hour;
  }
  fx.SetTimeOfDay(0.5f);
  city.h.Step(11, 0.01);
  // Copied now, because the field changes with the jump to midnight.
  const engine::Color noon = fx.ambientColor;
  fx.SetTimeOfDay(0.0f);
  city.h.Step(11, 0.01);
  EXPECT_GT(noon.r + noon.g + noon.b, fx.ambientColor.r + fx.ambientColor.g + fx.ambientColor.b + 1.0f)
      << "noon is much brighter than midnight";
}

TEST(FxDayNight, DuskAndNightSwitchTheTreesAndHideTheSpookyPropsAtDawn) {
  CityFx city;
  FxManager& fx = *city.fx;
  const TreeInfo& tree = fx.treeInfos.at(0);
  EXPECT_EQ(tree.material->GetTexture("_Texture0"), tree.dayTexture);

  // 16.95 is three minutes before 17:00. The clock is set short of the hour and then played to
  // 17:03, so the change is reached by running across it and not by the jump.
  fx.SetTimeOfDay(16.95f / 24.0f);
  city.h.StepSeconds(6.0, 0.05);  // 6 game minutes
  EXPECT_EQ(tree.material->GetTexture("_Texture0"), tree.EveTexture);
  fx.SetTimeOfDay(19.95f / 24.0f);
  city.h.StepSeconds(6.0, 0.05);
  EXPECT_EQ(tree.material->GetTexture("_Texture0"), tree.nightTexture);
  EXPECT_FALSE(fx.IsDay);

  // Switched on by hand, so that dawn has something to hide.
  fx.spookyStuff->SetActive(true);
  // From 05:57 the six minutes lead to 06:03, across dawn.
  fx.SetTimeOfDay(5.95f / 24.0f);
  city.h.StepSeconds(6.0, 0.05);
  EXPECT_TRUE(fx.IsDay);
  EXPECT_FALSE(fx.spookyStuff->activeSelf()) << "dawn hides them";
  EXPECT_EQ(tree.material->GetTexture("_Texture0"), tree.dayTexture);
}

TEST(FxDayNight, TheDayRunsOnGameTime) {
  CityFx city;
  FxManager& fx = *city.fx;
  const float start = fx.MyTime;
  fx.SLowMo(0.2f);
  // The power drains only 20 of its 100 units in these 10 s, so the slow motion holds throughout.
  city.h.StepSeconds(50.0, 0.05);  // 10 s of game time: 10 game minutes
  EXPECT_NEAR(fx.MyTime - start, 10.0f / 60.0f, 0.01f);
}

TEST(FxDayNight, SkipTimeFromNinePmPlaysOnIntoTheNextDay) {
  CityFx city;
  FxManager& fx = *city.fx;
  // 0.875 * 24 = 21, nine in the evening.
  fx.SetTimeOfDay(0.875f);
  city.h.Step(1, 0.01);
  engine::Animator* anim = fx.GetComponent<engine::Animator>();
  const float before = anim->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Leaves just the lines that SkipTime writes to be counted below.
  city.h.ClearLog();
  fx.SkipTime(6.0f);
  // Six hours are 6 / 24 = 0.25 of the clip. The animator's time runs on past 1, here to about
  // 1.125, while MyTime wraps from 27 to 3.
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, before + 0.25f, 1e-5f);
  ASSERT_EQ(city.h.logLines().size(), 2u);
  EXPECT_NEAR(std::stof(city.h.logLines()[1].text), before + 0.25f, 1e-4f);
  city.h.Step(1, 0.01);
  EXPECT_NEAR(fx.MyTime, 3.0f, 0.01f);
  EXPECT_FALSE(fx.IsDay);
}

TEST(FxDayNight, SpookySoundsPlayOnlyByNight) {
  // 200 s covers the first turn (due by 119 s); from 09:00 or 00:00 it stays day or night.
  for (bool night : {false, true}) {
    CityFx city;
    if (night) city.fx->SetTimeOfDay(0.0f);
    engine::Time::SetFixedDeltaTime(0.1f);  // the sounds follow the frame; coarse physics keeps 200 s cheap
    engine::AudioSource* shared = AudioManager::Instance()->GetComponent<engine::AudioSource>();
    int starts = 0;
    bool sounding = false;
    // 1000 frames of 0.2 s move the clock by 200 minutes: from 09:00 to 12:20, or from midnight to
    // 03:20.
    for (int i = 0; i < 1000; ++i) {
      city.h.Step(1, 0.2);
      // Counts changes from silent to sounding, so a clip that lasts several frames is one start.
      if (shared->isPlaying() && !sounding) ++starts;
      sounding = shared->isPlaying();
    }
    EXPECT_EQ(city.fx->IsDay, !night);
    if (night) {
      EXPECT_GE(starts, 1);
    } else {
      EXPECT_EQ(starts, 0);
    }
  }
}

// ---------------------------------------------------------------------------
// Door, props, helicopter, quality

TEST(FxDoor, OpensClosesAndLeavesAHalfOpenTargetAlone) {
  CityFx city;
  FxManager& fx = *city.fx;
  engine::AudioSource* shared = AudioManager::Instance()->GetComponent<engine::AudioSource>();
  engine::Transform* door = engine::GameObject::Create("Door")->transform();

  fx.OpenDoor(door);
  EXPECT_EQ(shared->voices().size(), 1u);
  city.h.StepSeconds(2.0, 0.02);
  // A door at 0 degrees is turned to 130; called again at 130, it goes back to 0.
  EXPECT_NEAR(door->localEulerAngles().y, 130.0f, 0.5f);

  fx.OpenDoor(door);
  city.h.StepSeconds(2.0, 0.02);
  // A closed door may read as slightly under 360 degrees, which DeltaAngle treats as close to 0.
  EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(0.0f, door->localEulerAngles().y)), 0.0f, 0.5f);

  // Half open: the sound plays, the target stays where the last door left it (0).
  engine::Transform* other = engine::GameObject::Create("OtherDoor")->transform();
  other->SetLocalEulerAngles(engine::Vector3(0, 60, 0));
  fx.OpenDoor(other);
  EXPECT_GE(shared->voices().size(), 1u);
  city.h.StepSeconds(2.0, 0.02);
  // The door began at 60 and ends at 0, the target that closing the first door left behind.
  EXPECT_NEAR(std::fabs(engine::Mathf::DeltaAngle(0.0f, other->localEulerAngles().y)), 0.0f, 0.5f);
}

TEST(FxDoor, ANewDoorTakesOverAndTheFirstStopsWhereItIs) {
  CityFx city;
  FxManager& fx = *city.fx;
  engine::Transform* first = engine::GameObject::Create("Door")->transform();
  engine::Transform* second = engine::GameObject::Create("Door2")->transform();
  fx.OpenDoor(first);
  // 0.1 s leaves the first door partway, which the check for more than 1 degree confirms before
  // the second takes over.
  city.h.Step(5, 0.02);
  const float stopped = first->localEulerAngles().y;
  EXPECT_GT(stopped, 1.0f);
  fx.OpenDoor(second);
  city.h.StepSeconds(2.0, 0.02);
  // Compared exactly: two seconds of the other door's movement must not add anything to this one.
  EXPECT_FLOAT_EQ(first->localEulerAngles().y, stopped);
  EXPECT_NEAR(second->localEulerAngles().y, 130.0f, 0.5f);
}

TEST(FxProps, SpinnersTurnOnGameTimeAndHoldDuringTheFreeze) {
  // The second character is selected because the freeze below is its power.
  CityFx city(1);
  FxManager& fx = *city.fx;
  ASSERT_FALSE(fx.spinners.empty());
  engine::Transform* blades = engine::GameObject::Find("Windmill/Blades")->transform();
  const engine::Quaternion start = blades->localRotation();
  city.h.StepSeconds(1.0, 0.01);
  // The blades turn 40 degrees per second of game time.
  EXPECT_NEAR(engine::Quaternion::Angle(start, blades->localRotation()), 40.0f, 0.5f);

  fx.FreezePowButton();
  const engine::Quaternion held = blades->localRotation();
  city.h.StepSeconds(1.0, 0.01);
  EXPECT_NEAR(engine::Quaternion::Angle(held, blades->localRotation()), 0.0f, 1e-3f);
}

TEST(FxProps, SnowFollowsThePlayerAhead) {
  CityFx city;
  FxManager& fx = *city.fx;
  engine::Transform* body = city.player->transform();
  body->gameObject()->SetActive(false);  // held still: no falling, no walking
  body->SetPosition(engine::Vector3(10, 5, 20));
  body->SetEulerAngles(engine::Vector3(0, 90, 0));  // facing +x
  city.h.StepSeconds(0.2, 0.01);
  engine::Vector3 at = fx.snowPs->transform()->position();
  // Facing +x, the snow sits 40 m ahead, 10 + 40 = 50, at a fixed height of 100.
  EXPECT_NEAR(at.x, 50.0f, 1e-3f);
  EXPECT_NEAR(at.y, 100.0f, 1e-3f);
  EXPECT_NEAR(at.z, 20.0f, 1e-3f);
  EXPECT_FLOAT_EQ(fx.snowPs->simulationSpeed, 1.0f);

  // carToDrive is not set yet, and that is what makes this the flying case: the height becomes 200
  // + 70 = 270.
  GameManager::Instance()->InTheCar = true;  // flying: the snow keeps above the aircraft
  body->SetPosition(engine::Vector3(10, 200, 20));
  city.h.StepSeconds(0.2, 0.01);
  at = fx.snowPs->transform()->position();
  EXPECT_NEAR(at.y, 270.0f, 1e-3f);

  // Driving a car: at 100 m, further ahead and faster with the car's speed.
  engine::GameObject* car = engine::GameObject::Create("Car");
  car->AddComponent<VehicleParent>()->velMag = 30.0f;
  GameManager::Instance()->carToDrive = car->AddComponent<MobileInputGet>();
  city.h.StepSeconds(0.2, 0.01);
  at = fx.snowPs->transform()->position();
  // The body is still at 200, yet with a car set the height returns to 100.
  EXPECT_NEAR(at.y, 100.0f, 1e-3f);
  EXPECT_NEAR(at.x, 10.0f + 70.0f, 1e-3f);
  // 30 / 15 + 1 = 3 times the normal speed.
  EXPECT_FLOAT_EQ(fx.snowPs->simulationSpeed, 30.0f / 15.0f + 1.0f);
}

TEST(FxProps, WaterScrollsWithGameTime) {
  CityFx city;
  FxManager& fx = *city.fx;
  city.h.StepSeconds(2.0, 0.01);
  // The offset comes straight from the game time rather than from summed steps, so the frames run
  // by the fixture need no correction.
  EXPECT_NEAR(fx.water->mainTextureOffset().x, engine::Time::time() * fx.waterSpeed, 1e-5f);
  EXPECT_EQ(fx.lakeWater->mainTextureOffset(), fx.water->mainTextureOffset());
}

TEST(FxHelicopter, FliesOverLevelAndComesBack) {
  CityFx city;
  FxManager& fx = *city.fx;
  engine::GameObject* heli = fx.helicopter->gameObject();
  EXPECT_FALSE(heli->activeSelf());
  double shownAt = -1.0;
  // Up to 70 s in steps of 0.05 s, beyond the 60 s allowed, so a late flight fails the upper
  // check. If none comes, shownAt stays at -1 and the lower check fails.
  for (int i = 0; i < 70 * 20 && shownAt < 0.0; ++i) {
    city.h.Step(1, 0.05);
    if (heli->activeSelf()) shownAt = engine::Time::timeAsDouble();
  }
  ASSERT_GE(shownAt, 10.0);
  EXPECT_LE(shownAt, 60.0);
  const engine::Vector3 at = fx.helicopter->position();
  EXPECT_GE(at.y, 35.0f);
  EXPECT_LE(at.y, 59.5f);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(0.0f, fx.helicopter->eulerAngles().x), 0.0f, 1e-3f) << "levelled";
  city.h.StepSeconds(1.0, 0.05);
  // It covers 25 m in one second.
  EXPECT_NEAR(engine::Vector3::Distance(at, fx.helicopter->position()), 25.0f, 0.5f);
  city.h.StepSeconds(60.0, 0.25);
  EXPECT_FALSE(heli->activeSelf()) << "gone after a minute";
}

TEST(FxQuality, TopQualityGetsBumpedShadersAndGrass) {
  for (int quality : {3, 4}) {
    engine::testing::Harness h;
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    auto* settings = keep->AddComponent<ProgressManager>();
    // Set before the scene loads, since the effects manager applies the quality in its first
    // frame.
    settings->qualityLevel = quality;
    settings->shadowStatus = false;
    engine::DontDestroyOnLoad(keep);
    h.engine().LoadSceneNow(kCitySceneIndex);
    FxManager* fx = FxManager::Instance();
    // Copied before the first step, which empties the list; the shared pointers keep the materials
    // available for the checks.
    const std::vector<engine::MaterialPtr> mats = fx->UltraMats;
    ASSERT_FALSE(mats.empty());
    h.Step(1, 0.01);
    EXPECT_TRUE(fx->UltraMats.empty()) << "released";
    for (const engine::MaterialPtr& m : mats) {
      // Level 3 is the control case: the same materials go through the same step and end with the
      // plain shader.
      EXPECT_EQ(m->shader()->name, quality == 4 ? "Mobile/Bumped Specular" : "Mobile/Diffuse");
    }
    EXPECT_EQ(fx->grassUltra->activeSelf(), quality == 4);
    EXPECT_FALSE(fx->houseLight->activeSelf()) << "shadows off";
  }
}

TEST(FxSuits, RandomSuitComesFromTheList) {
  CityFx city;
  for (int i = 0; i < 30; ++i) {
    const FxManager::Texture suit = city.fx->GetRandomSuit();
    EXPECT_NE(std::find(city.fx->clotheTextures.begin(), city.fx->clotheTextures.end(), suit),
              city.fx->clotheTextures.end());
  }
  // An empty list must give null rather than an index into nothing.
  city.fx->clotheTextures.clear();
  EXPECT_EQ(city.fx->GetRandomSuit(), nullptr);
}

}  // namespace
}  // namespace game
