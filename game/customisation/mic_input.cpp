/*
 * Turns microphone loudness into face movement, driven by timers instead of a per-frame update.
 * StartMic opens a recording and schedules UpdateMouth, which measures the newest samples, smooths
 * them, poses the mouth, eyebrows and facial hair, and schedules itself again. Blinking is a
 * separate timer chain that begins in Start and needs no recording. An empty recording_ means that
 * nothing is being recorded; the level then reads 0 and the mouth settles closed.
 */
#include "game/customisation/mic_input.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/microphone.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace game {

namespace {
constexpr float kFirstBlink = 5.0f;
constexpr float kBlinkLength = 0.1f;
constexpr float kSmoothing = 15.0f;
}  // namespace

void MicInput::Start() {
  if (!mouthSprites.empty() && mouthSprites[0]) {
    engine::Transform* mouth = mouthSprites[0].get();
    // The children of the first mouth are alternatives: the drawn one stays on and the rest go
    // off. A draw beyond the last child leaves them all hidden.
    const int shown = engine::Random::Range(0, 4);
    for (int i = 0; i < mouth->childCount(); ++i) mouth->GetChild(i)->gameObject()->SetActive(i == shown);
  }
  Invoke("CloseEyes", kFirstBlink);
}

void MicInput::CloseEyes() {
  for (const auto& eye : Eyes) {
    if (eye) eye->SetLocalScale(engine::Vector3(1.0f, 0.1f, 1.0f));
  }
  Invoke("OpenEyes", kBlinkLength);
  // The next blink is at least 1 s away, well after the 0.1 s reopening, so a blink has ended
  // before another begins.
  Invoke("CloseEyes", static_cast<float>(engine::Random::Range(1, 5)));
}

void MicInput::OpenEyes() {
  for (const auto& eye : Eyes) {
    if (eye) eye->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
  }
}

void MicInput::StartMic() {
  InitMic();
  _isInitialized = true;
  // UpdateMouth reschedules itself, so calling StartMic twice without this test would leave two
  // chains running.
  if (!IsInvoking("UpdateMouth")) Invoke("UpdateMouth", mouthUpdateInterval);
}

void MicInput::InitMic() {
  std::string device = _device;
  if (device.empty()) {
    const std::vector<std::string> all = engine::Microphone::devices();
    if (all.empty()) {
      engine::Log::Warning("MicInput: no microphone; the face stays closed");
      recording_.clear();
      _clipRecord = nullptr;
      ShowMouth(0, 1.0f);
      return;
    }
    device = all.front();
  }
  _clipRecord = engine::Microphone::Start(device, true, kRecordSeconds, kFrequency);
  // The name is kept only when a clip came back, because StopMicrophone and LevelMax take a
  // non-empty name as a running recording.
  recording_ = _clipRecord != nullptr ? device : std::string();
  if (_clipRecord == nullptr) ShowMouth(0, 1.0f);
}

void MicInput::StopMicrophone() {
  if (!recording_.empty()) engine::Microphone::End(recording_);
  recording_.clear();
}

void MicInput::OnDisable() {
  StopMicrophone();
  CancelInvoke("UpdateMouth");
}

void MicInput::OnDestroy() { StopMicrophone(); }

void MicInput::OnApplicationFocus(bool focused) {
  if (!focused) {
    // Only a face that was listening when the focus went listens again.
    resume_ = _isInitialized && !recording_.empty();
    // Must come after resume_ is set, since stopping clears the name it is decided from.
    StopMicrophone();
    _isInitialized = false;
    return;
  }
  if (!resume_) return;
  if (recording_.empty() || !engine::Microphone::IsRecording(recording_)) InitMic();
  _isInitialized = true;
  if (isActiveAndEnabled() && !IsInvoking("UpdateMouth")) Invoke("UpdateMouth", mouthUpdateInterval);
}

// Reads the samples just behind the recording position: at position 1000 with a window of 128 it
// reads 871 to 998. At 128 or less the start would be negative, so the level is 0. Squaring makes
// both polarities count alike, and a sample of -0.5 gives 0.25.
float MicInput::LevelMax() const {
  if (recording_.empty() || _clipRecord == nullptr || _sampleWindow <= 0) return 0.0f;
  const int position = engine::Microphone::GetPosition(recording_);
  if (position <= _sampleWindow) return 0.0f;
  std::vector<float> window(static_cast<size_t>(_sampleWindow));
  if (!_clipRecord->GetData(window, position - _sampleWindow - 1)) return 0.0f;
  float peak = 0.0f;
  for (float s : window) peak = std::max(peak, s * s);
  return std::isfinite(peak) ? peak : 0.0f;
}

// With maxVolume at 0.2 the limits are 0.02, 0.06 and 0.1, so a volume of 0.05 gives shape 1. They
// apply to squared samples, not to plain amplitude.
int MicInput::MouthShape(float volume) const {
  if (volume < 0.1f * maxVolume) return 0;
  if (volume < 0.3f * maxVolume) return 1;
  if (volume < 0.5f * maxVolume) return 2;
  return 3;
}

void MicInput::ShowMouth(int shape, float scale) {
  for (size_t i = 0; i < mouthSprites.size(); ++i) {
    engine::Transform* mouth = mouthSprites[i].get();
    if (mouth == nullptr) continue;
    mouth->gameObject()->SetActive(static_cast<int>(i) == shape);
    if (static_cast<int>(i) == shape) mouth->SetLocalScale(engine::Vector3(scale, scale, scale));
  }
}

void MicInput::UpdateMouth() {
  const float peak = LevelMax();
  MicLoudness = peak;
  // Moves only part of the way to the new peak: at a frame time of 0.02 s the factor is 0.3, so
  // going from 0 toward 0.1 gives 0.03.
  smoothVolume = engine::Mathf::Lerp(smoothVolume, peak, kSmoothing * engine::Time::deltaTime());
  ShowMouth(MouthShape(smoothVolume), 1.0f + smoothVolume);
  if (eyebrows) eyebrows->SetLocalPosition(engine::Vector3(0.0024f, 0.025f * smoothVolume, 0.1584f));
  if (beard) beard->SetLocalPosition(engine::Vector3(0.0f, -0.015f * smoothVolume, 0.0f));
  if (moustache) moustache->SetLocalPosition(engine::Vector3(0.0f, 0.015f * smoothVolume, 0.0f));
  Invoke("UpdateMouth", mouthUpdateInterval);
}

const engine::MethodTable& MicInput::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<MicInput>(
      "MicInput",
      {{"CloseEyes", &MicInput::CloseEyes}, {"OpenEyes", &MicInput::OpenEyes}, {"UpdateMouth", &MicInput::UpdateMouth}});
  return table;
}

}  // namespace game
