#pragma once
// A microphone fed by a test or tool: queued samples first, then a constant level
// (0 by default: silence).

#include <deque>
#include <string>
#include <vector>

#include "engine/audio/microphone_input.h"

namespace engine {

class ScriptedMicrophone : public MicrophoneInput {
 public:
  explicit ScriptedMicrophone(std::string deviceName) : name_(std::move(deviceName)) {}

  const std::string& name() const override { return name_; }
  void Read(std::span<float> out, int frequency) override;

  /// Queues samples heard next, in order.
  void Push(const std::vector<float>& samples) { queue_.insert(queue_.end(), samples.begin(), samples.end()); }
  /// The value heard once the queue is empty.
  void SetLevel(float level) { level_ = level; }

 private:
  std::string name_;
  std::deque<float> queue_;
  float level_ = 0.0f;
};

}  // namespace engine
