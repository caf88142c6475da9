/*
 * One queued value fills one output sample whatever the frequency, so nothing is resampled.
 */
#include "engine/audio/scripted_microphone.h"

namespace engine {

void ScriptedMicrophone::Read(std::span<float> out, int /*frequency*/) {
  for (float& s : out) {
    if (!queue_.empty()) {
      s = queue_.front();
      queue_.pop_front();
    } else {
      s = level_;
    }
  }
}

}  // namespace engine
