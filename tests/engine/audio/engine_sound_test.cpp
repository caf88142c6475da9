// The engine-sound component: vehicle state in, pitch and volume of its sources out.

#include <gtest/gtest.h>

#include "engine/audio/engine_sound.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Checks how an engine-sound component turns vehicle state into the pitch and volume of six audio
// sources. MakeRig builds one object carrying the component, with each source on its own child,
// and wires them together before any time passes. Each test then writes rpm, pedal, shifting or
// reversing state, steps the Harness so the component updates, and reads the results from the
// sources. State has to be set before a step, because the outputs are only examined after one.
struct Rig {
  EngineSound* sound;
  AudioSource* idle;
  AudioSource* lowOn;
  AudioSource* lowOff;
  AudioSource* highOn;
  AudioSource* highOff;
  AudioSource* reverse;
};

AudioSource* Source(GameObject* parent, const char* name) {
  auto* s = GameObject::Create(name, parent->transform())->AddComponent<AudioSource>();
  s->clip = AudioClip::Generate(name, 1.0f);
  s->playOnAwake = false;
  return s;
}

Rig MakeRig() {
  GameObject* o = GameObject::Create("EngineSound");
  Rig r{};
  r.idle = Source(o, "idle");
  r.lowOn = Source(o, "lowOn");
  r.lowOff = Source(o, "lowOff");
  r.highOn = Source(o, "highOn");
  r.highOff = Source(o, "highOff");
  r.reverse = Source(o, "reverse");
  r.sound = o->AddComponent<EngineSound>();
  r.sound->idleSource = r.idle;
  r.sound->lowOnSource = r.lowOn;
  r.sound->lowOffSource = r.lowOff;
  r.sound->highOnSource = r.highOn;
  r.sound->highOffSource = r.highOff;
  r.sound->reverseSource = r.reverse;
  return r;
}

TEST(EngineSoundMix, PitchRisesWithRpmAndSourcesLoop) {
  Harness h;
  Rig r = MakeRig();
  r.sound->engineCurrentRPM = 1000.0f;
  h.Step(1);
  // Copied now because the next step updates the source's pitch again.
  const float low = r.lowOn->pitch;
  r.sound->engineCurrentRPM = 6000.0f;
  h.Step(1);
  EXPECT_GT(r.highOn->pitch, low);
  // Neither the rig nor this test calls Play or sets loop, so both must come from the component.
  EXPECT_TRUE(r.highOn->isPlaying());
  EXPECT_TRUE(r.highOn->loop);
  r.sound->engineCurrentRPM = 1e9f;  // beyond the limit: held at the top
  h.Step(1);
  EXPECT_FLOAT_EQ(r.highOn->pitch, r.sound->maxPitch);
}

struct MixCase {
  const char* name;
  float rpm;
  bool gas;
  bool shifting;
  // A pointer to member lets the static table name a layer before any rig exists; the test applies
  // it to its own rig with r.*.
  AudioSource* Rig::*loudest;
};
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }

class EngineSoundCases : public ::testing::TestWithParam<MixCase> {};

TEST_P(EngineSoundCases, TheExpectedLayerDominates) {
  Harness h;
  Rig r = MakeRig();
  r.sound->engineCurrentRPM = GetParam().rpm;
  r.sound->gasPedalPressing = GetParam().gas;
  r.sound->isShifting = GetParam().shifting;
  h.StepSeconds(1.0);  // let the pedal blend settle
  AudioSource* expected = r.*(GetParam().loudest);
  // The reverse source is left out, since these cases vary only rpm, gas and shifting.
  for (AudioSource* s : {r.idle, r.lowOn, r.lowOff, r.highOn, r.highOff}) {
    if (s != expected) {
      // The comparison is strict, so a tie with the expected layer fails, and the object name
      // shows which layer was too loud.
      EXPECT_LT(s->volume, expected->volume) << s->gameObject()->name;
    }
  }
}

// The low and high cases come in pairs that share an rpm and differ only in the pedal, so the
// pedal alone must decide between the on and off layers.
INSTANTIATE_TEST_SUITE_P(States, EngineSoundCases,
                         ::testing::Values(MixCase{"Idle", 0, false, false, &Rig::idle},
                                           MixCase{"LowThrottle", 2000, true, false, &Rig::lowOn},
                                           MixCase{"LowCoasting", 2000, false, false, &Rig::lowOff},
                                           MixCase{"HighThrottle", 6500, true, false, &Rig::highOn},
                                           MixCase{"HighCoasting", 6500, false, false, &Rig::highOff}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EngineSoundMix, ShiftingDipsAndReversingWhines) {
  Harness h;
  Rig r = MakeRig();
  r.sound->engineCurrentRPM = 6500.0f;
  r.sound->gasPedalPressing = true;
  h.StepSeconds(1.0);
  // Taken once the pedal blend has settled, so the drop measured next comes from shifting alone
  // and not from a blend still rising.
  const float full = r.highOn->volume;
  r.sound->isShifting = true;
  h.Step(1);
  EXPECT_NEAR(r.highOn->volume, full * r.sound->shiftingVolume, 1e-4f);
  // Still silent here because isReversing has not been set.
  EXPECT_FLOAT_EQ(r.reverse->volume, 0.0f);
  r.sound->isReversing = true;
  r.sound->carCurrentSpeed = 15.0f;
  h.Step(1);
  EXPECT_NEAR(r.reverse->volume, 0.5f, 1e-4f);
  // The pedal blend follows over time, not at once.
  r.sound->gasPedalPressing = false;
  h.Step(1);
  // A single step after release must move the blend below 1 yet keep it above one half; an instant
  // switch would fail the first check and a frozen blend the second.
  EXPECT_GT(r.sound->pedalBlend(), 0.5f);
  EXPECT_LT(r.sound->pedalBlend(), 1.0f);
}

}  // namespace
}  // namespace engine::testing
