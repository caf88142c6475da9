// Audio: sources and one-shots on the silent backend, mixer parameters, clips and WAV.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Drives audio sources, mixers and clips through short scripted scenarios and checks what they
// report or render. The tests that play sources first build a Harness, which steps time and
// captures log messages, then create sources whose playOnAwake is off, so sound starts only on an
// explicit Play or PlayOneShot. The mixer test needs no Harness because it reads the gain straight
// from the object. The clip tests feed WAV bytes built in memory, intact or damaged, to the
// loader.
AudioSource* MakeSource(AudioClipPtr clip = nullptr) {
  GameObject* o = GameObject::Create("Sound");
  auto* s = o->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = std::move(clip);
  return s;
}

TEST(OneShots, OverlapAndEachEndsOnItsOwn) {
  Harness h;
  AudioSource* aud = MakeSource();
  auto cash = AudioClip::Generate("cash", 0.5f);
  auto boom = AudioClip::Generate("boom", 1.0f);
  aud->PlayOneShot(cash);
  aud->PlayOneShot(boom, 0.5f);
  aud->PlayOneShot(cash);
  ASSERT_EQ(aud->voices().size(), 3u);
  EXPECT_TRUE(aud->isPlaying());
  // By 0.6 s both 0.5 s cash voices have run out while boom still has 0.4 s left. The second step
  // brings the total to 1.1 s, past boom's 1.0 s.
  h.StepSeconds(0.6, 0.05);
  ASSERT_EQ(aud->voices().size(), 1u);
  EXPECT_EQ(aud->voices()[0].clip, boom);
  EXPECT_FLOAT_EQ(aud->voices()[0].volumeScale, 0.5f);
  h.StepSeconds(0.5, 0.05);
  EXPECT_FALSE(aud->isPlaying());
}

TEST(OneShots, StopSilencesThemAndNullIsRefused) {
  Harness h;
  // The source gets its own clip as well as a one-shot, so a single Stop has to end both kinds of
  // playback.
  AudioSource* aud = MakeSource(AudioClip::Generate("loop", 2.0f));
  aud->Play();
  aud->PlayOneShot(AudioClip::Generate("a", 1.0f));
  aud->Stop();
  EXPECT_FALSE(aud->isPlaying());
  EXPECT_TRUE(aud->voices().empty());
  aud->PlayOneShot(nullptr);
  EXPECT_TRUE(h.Logged("PlayOneShot was called with a null AudioClip."));
}

// One row of the playback-position table. The expected time is seconds x pitch x mixerPitch,
// wrapped or ended at the 2 s clip length; timeScale is set but must not affect it.
struct AdvanceCase {
  const char* name;
  float pitch;
  float timeScale;
  float mixerPitch;
  bool loop;
  double seconds;
  float expectedTime;
  bool expectedPlaying;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name on failure
// instead of the struct's raw bytes.
void PrintTo(const AdvanceCase& c, std::ostream* os) { *os << c.name; }

class SourceTime : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(SourceTime, AdvancesOnRealTimeTimesPitch) {
  Harness h;
  const AdvanceCase& k = GetParam();
  AudioSource* s = MakeSource(AudioClip::Generate("music", 2.0f));
  auto mixer = std::make_shared<AudioMixer>();
  // The parameter has to be exposed before SetFloat, which returns false for a name the mixer does
  // not know.
  mixer->ExposeParameter("MyPitch", 1.0f);
  mixer->BindPitch("MyPitch");
  mixer->SetFloat("MyPitch", k.mixerPitch);
  s->outputAudioMixer = mixer;
  s->pitch = k.pitch;
  s->loop = k.loop;
  Time::SetTimeScale(k.timeScale);
  s->Play();
  h.StepSeconds(k.seconds, 0.05);
  EXPECT_NEAR(s->time(), k.expectedTime, 1e-3f);
  EXPECT_EQ(s->isPlaying(), k.expectedPlaying);
}

// SlowMotionMixer separates the two factors: 1 s x 0.7 gives 0.7, whereas applying the 0.2 time
// scale too would give 0.14. At 2.5 s the 2 s clip either stops and reports 0, or loops and stands
// at 2.5 - 2 = 0.5. The lambda's result becomes part of the test name, so case names must be
// unique and use only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SourceTime,
    ::testing::Values(AdvanceCase{"Plain", 1, 1, 1, false, 1.0, 1.0f, true},
                      AdvanceCase{"PausedGameStillPlays", 1, 0, 1, false, 1.0, 1.0f, true},
                      AdvanceCase{"DoublePitch", 2, 1, 1, false, 0.5, 1.0f, true},
                      AdvanceCase{"SlowMotionMixer", 1, 0.2f, 0.7f, false, 1.0, 0.7f, true},
                      AdvanceCase{"EndsWithoutLoop", 1, 1, 1, false, 2.5, 0.0f, false},
                      AdvanceCase{"WrapsOnLoop", 1, 1, 1, true, 2.5, 0.5f, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(Sources, PauseListenerPauseAndDisabledSources) {
  Harness h;
  AudioSource* s = MakeSource(AudioClip::Generate("amb", 10.0f));
  AudioSource* menu = MakeSource(AudioClip::Generate("menu", 10.0f));
  menu->ignoreListenerPause = true;
  s->Play();
  menu->Play();
  s->Pause();
  h.StepSeconds(1.0, 0.05);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_FALSE(s->isPlaying());
  // The source's own pause is lifted before the listener pause begins, so the second zero reading
  // can only come from the listener.
  s->UnPause();
  AudioListener::SetPause(true);
  h.StepSeconds(1.0, 0.05);
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  // The menu source played through both one-second stretches, the second of them under the
  // listener pause it ignores.
  EXPECT_NEAR(menu->time(), 2.0f, 1e-3f);
  AudioListener::SetPause(false);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_TRUE(h.Logged("Can not play a disabled audio source"));
}

TEST(Sources, PlayOnAwakeStartsWhenEnabled) {
  Harness h;
  GameObject* o = GameObject::Create("Amb");
  // The object is inactive before the component is added, which leaves time to set clip and loop
  // before activation triggers playback. playOnAwake is not touched, so the test relies on its
  // default being on.
  o->SetActive(false);
  auto* s = o->AddComponent<AudioSource>();
  s->clip = AudioClip::Generate("amb", 1.0f);
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  o->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
}

TEST(Mixer, ExposedParametersByNameOnly) {
  AudioMixer m("Master");
  m.ExposeParameter("Vol", 0.0f);
  m.BindVolume("Vol");
  // A non-zero start value shows that a failed GetFloat leaves the output argument alone.
  float v = 1.0f;
  EXPECT_FALSE(m.SetFloat("Volume", -80.0f));
  EXPECT_FALSE(m.GetFloat("Volume", v));
  EXPECT_FLOAT_EQ(v, 1.0f);
  EXPECT_TRUE(m.SetFloat("Vol", -20.0f));
  EXPECT_TRUE(m.GetFloat("Vol", v));
  EXPECT_FLOAT_EQ(v, -20.0f);
  // The parameter is in decibels: 10^(-20/20) = 0.1.
  EXPECT_NEAR(m.gain(), 0.1f, 1e-5f);
  EXPECT_FALSE(m.SetFloat("Vol", std::nanf("")));
  EXPECT_TRUE(m.ClearFloat("Vol"));
  // Clearing drops the -20 override and returns to the exposed default of 0 dB, a gain of 1.
  EXPECT_NEAR(m.gain(), 1.0f, 1e-6f);
}

TEST(MixRender, SoundingSourcesReachTheOutput) {
  Harness h;
  // At 44100 Hz a 441 Hz tone has 100 frames per period, so the 100-frame buffer below spans a
  // full cycle and must contain the peak.
  AudioSource* s = MakeSource(AudioClip::Generate("tone", 1.0f, 441.0f, 44100, 1, 0.5f));
  s->volume = 0.5f;
  s->Play();
  AudioListener::SetVolume(0.5f);
  std::vector<float> out(2 * 100);
  AudioSystem::Current().Render(out, 2, 44100);
  float peak = 0.0f;
  for (float v : out) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f * 0.5f * 0.5f, 0.01f);  // amplitude x volume x listener
  EXPECT_EQ(out[50], out[51]);                   // mono clip on both channels
  s->mute = true;
  // The buffer still holds the audible samples, so Render has to overwrite it with silence rather
  // than add to it.
  AudioSystem::Current().Render(out, 2, 44100);
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

// Builds a 16-bit PCM WAV with a fixed 44-byte header followed by interleaved samples.
// DamagedWavIsRefused patches bytes by offset (channel count at 22, data size at 40), so changing
// the header layout means updating those offsets.
std::vector<uint8_t> Wav16(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> b;
  // Shifting out the low byte first gives the little-endian order WAV requires, whatever the
  // host's byte order.
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data header make 36.
  put32(36 + dataSize);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(static_cast<uint16_t>(channels));
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate * channels * 2));
  put16(static_cast<uint16_t>(channels * 2));
  put16(16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  put32(dataSize);
  for (int16_t s : samples) put16(static_cast<uint16_t>(s));
  return b;
}

TEST(Clips, WavSamplesAreReadBack) {
  Harness h;
  auto clip = AudioClip::FromWav("blip", Wav16({0, 16384, -32768, 32767}, 2, 22050));
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->channels(), 2);
  // samples() counts frames per channel, so four values in two channels give 2.
  EXPECT_EQ(clip->samples(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  std::vector<float> data(4);
  ASSERT_TRUE(clip->GetData(data, 0));
  // Values are scaled by 32768: 16384 becomes 0.5 and -32768 becomes exactly -1.
  EXPECT_FLOAT_EQ(data[1], 0.5f);
  EXPECT_FLOAT_EQ(data[2], -1.0f);
}

TEST(Clips, DamagedWavIsRefused) {
  Harness h;
  std::vector<uint8_t> wav = Wav16({1, 2, 3, 4}, 1, 8000);
  std::vector<uint8_t> lying = wav;
  // Four samples take 8 bytes; setting the two low size bytes makes the header claim 65535.
  lying[40] = 0xff;  // data size larger than the file
  lying[41] = 0xff;
  std::vector<uint8_t> noChannels = wav;
  noChannels[22] = 0;
  // Twenty bytes end just after the fmt chunk's size field, before any of its contents.
  EXPECT_EQ(AudioClip::FromWav("a", std::vector<uint8_t>(wav.begin(), wav.begin() + 20)), nullptr);
  EXPECT_EQ(AudioClip::FromWav("b", lying), nullptr);
  EXPECT_TRUE(h.Logged("AudioClip 'b': chunk runs past the end of the file"));
  EXPECT_EQ(AudioClip::FromWav("c", noChannels), nullptr);
  EXPECT_TRUE(h.Logged("AudioClip 'c': channel count or sample rate out of range"));
}

TEST(Clips, MissingFileGivesAGeneratedClipOfTheStatedLength) {
  Harness h;
  auto missing = AudioClip::Load(h.dataFolder() + "/sounds/thunder.wav", 2.5f);
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->name, "thunder");
  EXPECT_FLOAT_EQ(missing->length(), 2.5f);
  // The stated length is reported although no frames are buffered.
  EXPECT_EQ(missing->bufferedFrames(), 0);
  const std::string path = h.dataFolder() + "/blip.wav";
  const std::vector<uint8_t> bytes = Wav16({100, 200, 300}, 1, 8000);
  // The temporary stream closes at the end of this statement, so the bytes are on disk before Load
  // opens the file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  auto present = AudioClip::Load(path);
  ASSERT_NE(present, nullptr);
  EXPECT_EQ(present->samples(), 3);
  // A tone generator gives a sine of the asked pitch.
  auto tone = AudioClip::Generate("a", 1.0f, 1000.0f, 8000, 1, 1.0f);
  std::vector<float> d(3);
  tone->GetData(d, 0);
  EXPECT_NEAR(d[2], 1.0f, 1e-5f);  // a quarter period at 8 samples per period
  // The clip has 8000 frames, so offset 8000 is the first one past the end.
  EXPECT_FALSE(tone->GetData(d, 8000));
}

}  // namespace
}  // namespace engine::testing
