#pragma once
// A face that opens its mouth, raises its eyebrows and moves its beard and moustache
// with the loudness of the microphone, and blinks.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class MicInput : public engine::Component {
 public:
  static constexpr int kRecordSeconds = 999;
  static constexpr int kFrequency = 44100;

  /// The last peak.
  float MicLoudness = 0.0f;
  float mouthUpdateInterval = 0.1f;
  float maxVolume = 0.2f;
  /// Mouth shapes from closed to wide open.
  std::vector<engine::Ref<engine::Transform>> mouthSprites;
  engine::Ref<engine::Transform> eyebrows, beard, moustache;
  std::vector<engine::Ref<engine::Transform>> Eyes;
  /// Empty: the first microphone.
  std::string _device;
  bool _isInitialized = false;
  engine::AudioClipPtr _clipRecord;
  int32_t _sampleWindow = 128;
  float smoothVolume = 0.0f;

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

  /// Starts listening and moving the face.
  void StartMic();
  void StopMicrophone();
  void CloseEyes();
  void OpenEyes();
  void UpdateMouth();

  /// The mouth shape shown for `volume`: 0 closed .. 3 wide open.
  int MouthShape(float volume) const;

  const engine::MethodTable& Methods() const override;

 private:
  void InitMic();
  /// The largest squared sample of the last window, 0 without a recording.
  float LevelMax() const;
  void ShowMouth(int shape, float scale);
  /// The device recorded from, empty when there is none.
  std::string recording_;
  /// The face was listening when the focus went: regaining it resumes.
  bool resume_ = false;
};

}  // namespace game
