/*
 * Start attaches a ring clip to a device's entry, and OnFrameEnd then pulls samples from each
 * recording device and appends them to that clip. The amount follows unscaled frame time, with
 * fractions of a sample carried over. The static calls look the device up by name in the current
 * engine's instance, so device names act as keys.
 */
#include "engine/audio/microphone.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/scripted_microphone.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kMinFrequency = 8000;
constexpr int kMaxFrequency = 48000;
// More than this in one frame is a stall; the ring would only overwrite itself.
constexpr double kMaxFramesPerStep = Microphone::kRingFrames;
}  // namespace

Microphone::Microphone(Engine& engine) : engine_(&engine) {
  devices_.push_back({std::make_shared<ScriptedMicrophone>("Built-in Microphone"), nullptr});
}

Microphone& Microphone::Current() { return Engine::Current().Module<Microphone>(); }

// The pointer refers into devices_, so adding or removing devices can invalidate it; use it at
// once and do not store it.
Microphone::Recording* Microphone::Find(std::string_view device) {
  if (devices_.empty()) return nullptr;
  if (device.empty()) return &devices_.front();
  for (Recording& r : devices_) {
    if (r.device->name() == device) return &r;
  }
  return nullptr;
}

std::vector<std::string> Microphone::devices() {
  std::vector<std::string> out;
  for (const Recording& r : Current().devices_) out.push_back(r.device->name());
  return out;
}

AudioClipPtr Microphone::Start(std::string_view device, bool loop, int lengthSec, int frequency) {
  Recording* r = Current().Find(device);
  if (r == nullptr) {
    Log::Error("Microphone.Start: no microphone '" + std::string(device) + "'");
    return nullptr;
  }
  if (lengthSec < 1 || lengthSec > kMaxLengthSeconds || frequency < 1 || frequency > 192000) {
    Log::Error("Microphone.Start: length " + std::to_string(lengthSec) + " s or frequency " +
               std::to_string(frequency) + " Hz out of range");
    return nullptr;
  }
  const int64_t frames = int64_t{lengthSec} * frequency;
  if (frames > 2147483647) {
    Log::Error("Microphone.Start: recording too long");
    return nullptr;
  }
  // The clip reports the full length while the ring holds at most 131072 frames, about 3 s at
  // 44100 Hz.
  AudioClipPtr clip = AudioClip::CreateRing("Microphone", static_cast<int>(frames), 1, frequency, kRingFrames);
  if (!clip) return nullptr;
  // A restart swaps the clip here, so an earlier one keeps what it has but receives nothing more.
  r->clip = clip;
  r->loop = loop;
  r->recording = true;
  r->carry = 0.0;
  return clip;
}

void Microphone::End(std::string_view device) {
  if (Recording* r = Current().Find(device)) r->recording = false;
}

bool Microphone::IsRecording(std::string_view device) {
  Recording* r = Current().Find(device);
  return r != nullptr && r->recording;
}

int Microphone::GetPosition(std::string_view device) {
  Recording* r = Current().Find(device);
  if (r == nullptr || !r->recording || !r->clip) return 0;
  // ringWritten keeps counting across loops, so the remainder gives the position: 90000 frames
  // written to an 80000-frame clip means 10000.
  return static_cast<int>(r->clip->ringWritten() % r->clip->samples());
}

void Microphone::GetDeviceCaps(std::string_view device, int& minFrequency, int& maxFrequency) {
  const bool known = Current().Find(device) != nullptr;
  minFrequency = known ? kMinFrequency : 0;
  maxFrequency = known ? kMaxFrequency : 0;
}

void Microphone::AddDevice(std::shared_ptr<MicrophoneInput> device) {
  if (!device) return;
  Microphone& m = Current();
  for (Recording& r : m.devices_) {
    if (r.device->name() == device->name()) {
      // Only the input is swapped, so a recording in progress continues into the same clip from
      // the new device.
      r.device = std::move(device);
      return;
    }
  }
  m.devices_.push_back({std::move(device), nullptr});
}

void Microphone::RemoveAllDevices() { Current().devices_.clear(); }

void Microphone::OnFrameEnd() {
  const double seconds = engine_->time().unscaledDeltaTime;
  std::vector<float> buffer;
  for (Recording& r : devices_) {
    if (!r.recording || !r.clip) continue;
    // At 11025 Hz, 0.01 s is 110.25 samples: 110 are read and 0.25 is carried, so about every
    // fourth frame reads 111. Time beyond the cap is dropped, not carried.
    const double wanted = std::min(seconds * r.clip->frequency() + r.carry, kMaxFramesPerStep);
    auto count = static_cast<int64_t>(std::floor(wanted));
    r.carry = wanted - static_cast<double>(count);
    if (!r.loop) {
      // Trimming to the space left makes the last append end exactly at the clip's length.
      const int64_t left = r.clip->samples() - r.clip->ringWritten();
      count = std::min(count, left);
    }
    if (count <= 0) continue;
    buffer.assign(static_cast<size_t>(count), 0.0f);
    r.device->Read(buffer, r.clip->frequency());
    r.clip->AppendRing(buffer);
    // A recording that does not loop ends when its clip is full.
    if (!r.loop && r.clip->ringWritten() >= r.clip->samples()) r.recording = false;
  }
}

}  // namespace engine
