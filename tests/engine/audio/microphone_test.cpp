// Microphone recording into a bounded ring, fed by a scripted device.

#include <gtest/gtest.h>

#include "engine/audio/microphone.h"
#include "engine/audio/scripted_microphone.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// A 999-second clip at 44100 Hz reports 44,055,900 samples, yet the frames really held must stay
// within kRingFrames. The clip's length and the ring's size are therefore separate numbers, and
// code that reads the clip cannot take the first for the second.
TEST(Microphone, LongRecordingUsesASmallRing) {
  Harness h;
  AudioClipPtr clip = Microphone::Start("", true, 999, 44100);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 999 * 44100);
  EXPECT_LE(clip->bufferedFrames(), Microphone::kRingFrames);
  // One percent of 44,055,900 is 440,559, so the ring must hold fewer frames than that.
  EXPECT_LT(clip->bufferedFrames() * 100, int64_t{clip->samples()});
  EXPECT_TRUE(Microphone::IsRecording(""));
}

TEST(Microphone, PositionFollowsRealTimeAndLatestSamplesReadBack) {
  Harness h;
  auto mic = std::make_shared<ScriptedMicrophone>("Headset");
  Microphone::AddDevice(mic);
  AudioClipPtr clip = Microphone::Start("Headset", true, 999, 8000);
  ASSERT_NE(clip, nullptr);
  Time::SetTimeScale(0.0f);  // recording runs on real time
  h.Step(1, 0.5);
  // Half a real second at 8000 Hz is 4000 frames, although the time scale is zero.
  EXPECT_EQ(Microphone::GetPosition("Headset"), 4000);
  // These 128 samples land where the recording stands, at 4000. The rest of the step is filled
  // with silence, which is why the last 128 frames before 8000 read as zero.
  mic->Push(std::vector<float>(128, 0.25f));
  h.Step(1, 0.5);
  const int p = Microphone::GetPosition("Headset");
  EXPECT_EQ(p, 8000);
  std::vector<float> window(128);
  ASSERT_TRUE(clip->GetData(window, 4000));
  EXPECT_EQ(window, std::vector<float>(128, 0.25f));
  ASSERT_TRUE(clip->GetData(window, p - 128));
  EXPECT_EQ(window, std::vector<float>(128, 0.0f));
  // After the ring has turned over, old samples read as silence.
  h.StepSeconds(30.0, 0.5);
  // Thirty seconds add 240,000 frames, far short of the clip's 7,992,000, so the position has not
  // wrapped round to 4000 and only the ring has dropped the old samples.
  ASSERT_TRUE(clip->GetData(window, 4000));
  EXPECT_EQ(window, std::vector<float>(128, 0.0f));
  Microphone::End("Headset");
  EXPECT_FALSE(Microphone::IsRecording("Headset"));
  EXPECT_EQ(Microphone::GetPosition("Headset"), 0);
}

TEST(Microphone, NonLoopingRecordingStopsWhenFull) {
  Harness h;
  AudioClipPtr clip = Microphone::Start("", false, 1, 8000);
  // 1.5 s would give 12,000 frames, but the clip holds 8000 and does not loop, so writing ends
  // there.
  h.StepSeconds(1.5, 0.25);
  EXPECT_FALSE(Microphone::IsRecording(""));
  EXPECT_EQ(clip->ringWritten(), 8000);
}

TEST(Microphone, UnknownDeviceAndNoDevicesGiveNoClip) {
  Harness h;
  EXPECT_EQ(Microphone::Start("Nope", true, 10, 44100), nullptr);
  EXPECT_TRUE(h.Logged("Microphone.Start: no microphone 'Nope'"));
  EXPECT_EQ(Microphone::Start("", true, 0, 44100), nullptr);
  Microphone::RemoveAllDevices();
  EXPECT_TRUE(Microphone::devices().empty());
  EXPECT_EQ(Microphone::Start("", true, 10, 44100), nullptr);
}

}  // namespace
}  // namespace engine::testing
