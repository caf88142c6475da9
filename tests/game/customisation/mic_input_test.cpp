// The microphone face on a scripted microphone: the mouth with the loudness, no device,
// the focus going and coming back, and the blinking.

#include "game/customisation/mic_input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/microphone.h"
#include "engine/audio/scripted_microphone.h"
#include "engine/core/game_object.h"
#include "engine/testing/harness.h"
#include "log_has.h"

namespace game::testing {
namespace {

constexpr double kTick = 0.01;
constexpr const char* kDevice = "Test Mic";

// The harness is declared first, so it exists before the constructor creates objects and outlives
// the other members.
struct Face {
  engine::testing::Harness h;
  std::shared_ptr<engine::ScriptedMicrophone> mic = std::make_shared<engine::ScriptedMicrophone>(kDevice);
  MicInput* face = nullptr;

  explicit Face(bool withMicrophone = true) {
    // The device list is shared by the whole process, so a microphone added by an earlier test
    // would still be there.
    engine::Microphone::RemoveAllDevices();
    if (withMicrophone) engine::Microphone::AddDevice(mic);
    engine::GameObject* root = engine::GameObject::Create("Face");
    face = root->AddComponent<MicInput>();
    auto part = [root](const char* name) { return engine::GameObject::Create(name, root->transform())->transform(); };
    for (int i = 0; i < 4; ++i) face->mouthSprites.emplace_back(part("Mouth"));
    for (int i = 0; i < 4; ++i) engine::GameObject::Create("Look", face->mouthSprites[0].get());
    face->eyebrows = part("Eyebrows");
    face->beard = part("Beard");
    face->moustache = part("Moustache");
    face->Eyes = {part("EyeL"), part("EyeR")};
    // The first step runs the component's start-up, after all the parts it uses have been
    // assigned.
    h.Step(1, kTick);
  }
  /// The one mouth shape shown, -1 when not exactly one is.
  int Shape() const {
    // A second active shape ends the search with -1, and no active shape leaves -1 as well, so a
    // check for shape 0 also proves that the others are hidden.
    int shown = -1;
    for (size_t i = 0; i < face->mouthSprites.size(); ++i) {
      if (!face->mouthSprites[i]->gameObject()->activeSelf()) continue;
      if (shown >= 0) return -1;
      shown = static_cast<int>(i);
    }
    return shown;
  }
};

TEST(MicFace, TheMouthFollowsTheLoudness) {
  struct Case {
    float level;
    int shape;
  };
  for (const Case c : {Case{0.0f, 0}, Case{1.0f, 3}}) {
    SCOPED_TRACE(c.level);
    Face f;
    f.mic->SetLevel(c.level);
    f.face->StartMic();
    // Two seconds let the smoothed volume settle before the shape is read. The loudness is the
    // square of the level, and the eyebrows rise by 0.025 for each unit of smoothed volume.
    f.h.StepSeconds(2.0, kTick);
    EXPECT_TRUE(engine::Microphone::IsRecording(kDevice));
    EXPECT_EQ(f.Shape(), c.shape);
    EXPECT_NEAR(f.face->MicLoudness, c.level * c.level, 1e-5);
    EXPECT_NEAR(f.face->eyebrows->localPosition().y, 0.025f * f.face->smoothVolume, 1e-6);
  }
}

TEST(MicFace, WithoutAMicrophoneTheFaceStaysClosed) {
  Face f(false);
  f.face->StartMic();
  f.h.StepSeconds(1.0, kTick);
  EXPECT_TRUE(LogHas(f.h, "no microphone"));
  EXPECT_EQ(f.Shape(), 0);
}

TEST(MicFace, RegainingTheFocusListensAgainOnlyIfTheFaceWasListening) {
  struct Case {
    bool started;
    bool disabledFirst;  // the face was put away before the focus went
  };
  // Only the first case may listen again: in the second the face never started, and in the third
  // it was disabled before the focus went.
  for (const Case c : {Case{true, false}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(::testing::Message() << c.started << c.disabledFirst);
    Face f;
    if (c.started) f.face->StartMic();
    f.h.StepSeconds(0.5, kTick);
    if (c.disabledFirst) f.face->SetEnabled(false);
    f.h.engine().SetApplicationFocus(false);
    EXPECT_FALSE(engine::Microphone::IsRecording(kDevice));
    EXPECT_FALSE(f.face->_isInitialized);
    f.h.StepSeconds(0.5, kTick);
    f.h.engine().SetApplicationFocus(true);
    const bool listens = c.started && !c.disabledFirst;
    EXPECT_EQ(engine::Microphone::IsRecording(kDevice), listens);
    EXPECT_EQ(f.face->_isInitialized, listens);
    // A loud voice after the return opens the mouth only on a listening face.
    f.mic->SetLevel(1.0f);
    f.h.StepSeconds(1.0, kTick);
    // Compares two truths, so a face that is not listening must not reach shape 3 however loud the
    // voice is.
    EXPECT_EQ(f.Shape() == 3, listens);
  }
}

TEST(MicFace, EyesBlinkEveryOneToFourSecondsForATenth) {
  Face f;
  std::vector<double> closes, opens;
  bool closed = false;
  double t = 0.0;
  while (t < 40.0) {
    f.h.Step(1, kTick);
    t += kTick;
    const bool now = f.face->Eyes[0]->localScale().y < 0.5f;
    EXPECT_EQ(now, f.face->Eyes[1]->localScale().y < 0.5f);
    // Only changes are recorded, not every closed step. The eyes start open, so opens[i] always
    // belongs to closes[i]; a blink still running at the end leaves opens one shorter, which is
    // why its loop goes by its own size.
    if (now && !closed) closes.push_back(t);
    if (!now && closed) opens.push_back(t);
    closed = now;
  }
  // The slowest case still gives nine: the first blink at 5 s and then one every 4 s puts the
  // ninth at 5 + 8 * 4 = 37 s, inside the 40.
  ASSERT_GE(closes.size(), 9u);
  EXPECT_NEAR(closes[0], 5.0, 2 * kTick);
  for (size_t i = 0; i < opens.size(); ++i) EXPECT_NEAR(opens[i] - closes[i], 0.1, 2 * kTick);
  for (size_t i = 1; i < closes.size(); ++i) {
    const double gap = closes[i] - closes[i - 1];
    // Gaps run from one closing to the next and come in whole seconds, within two steps either
    // way, so the tenth of a second closed is part of the gap.
    EXPECT_NEAR(gap, std::round(gap), 2 * kTick);
    EXPECT_GE(std::round(gap), 1.0);
    EXPECT_LE(std::round(gap), 4.0);
  }
}

}  // namespace
}  // namespace game::testing
