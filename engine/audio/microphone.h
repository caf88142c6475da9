#pragma once
// Recording from a microphone into a clip. The clip has the asked length, but its
// samples live in a bounded ring (a few seconds), never a buffer of the whole length.
// Headless, one silent device is present; tests add scripted ones.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/microphone_input.h"
#include "engine/core/engine.h"

namespace engine {

class Microphone : public EngineModule {
 public:
  /// Frames the ring of a recording holds at most.
  static constexpr int kRingFrames = 1 << 17;
  static constexpr int kMaxLengthSeconds = 3600;

  explicit Microphone(Engine& engine);

  // Static accessors read the current instance. An empty device name means the first.
  static std::vector<std::string> devices();
  /// Starts recording; a clip of lengthSec at frequency, or null (logged) for an unknown
  /// device or bad values. Restarting a device ends its earlier recording.
  static AudioClipPtr Start(std::string_view device, bool loop, int lengthSec, int frequency);
  static void End(std::string_view device);
  static bool IsRecording(std::string_view device);
  /// The frame the next sample goes to (0 when not recording).
  static int GetPosition(std::string_view device);
  static void GetDeviceCaps(std::string_view device, int& minFrequency, int& maxFrequency);

  /// Adds a device (tests, the front-end); one of the same name is replaced.
  static void AddDevice(std::shared_ptr<MicrophoneInput> device);
  /// Removes every device (a machine without a microphone).
  static void RemoveAllDevices();

  /// Records the real time of this frame on every running device.
  void OnFrameEnd() override;

 private:
  struct Recording {
    std::shared_ptr<MicrophoneInput> device;
    AudioClipPtr clip;
    bool loop = false;
    bool recording = false;
    double carry = 0.0;  // fraction of a sample owed from the last frame
  };
  static Microphone& Current();
  Recording* Find(std::string_view device);

  Engine* engine_;
  std::vector<Recording> devices_;
};

}  // namespace engine
