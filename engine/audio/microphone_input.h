#pragma once
// Where microphone samples come from: a device of the desktop front-end, or a scripted
// source in tests and headless runs.

#include <span>
#include <string>

namespace engine {

class MicrophoneInput {
 public:
  virtual ~MicrophoneInput() = default;
  virtual const std::string& name() const = 0;
  /// Fills `out` with the next mono samples at `frequency` (silence if it has none).
  virtual void Read(std::span<float> out, int frequency) = 0;
};

}  // namespace engine
