/*
 * Draws a random clip from a list; a list too short to draw from gives a warning and null, which
 * callers must expect.
 */
#include "game/fx/clip_picker.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace game {

engine::AudioClipPtr ClipPicker::Random(const Clips& clips, std::string_view owner) {
  if (clips.empty()) {
    engine::Log::Warning(std::string(owner) + ": no clip to pick from");
    return nullptr;
  }
  const int count = static_cast<int>(clips.size());
  return clips[static_cast<size_t>(std::clamp(engine::Random::Range(0, count), 0, count - 1))];
}

engine::AudioClipPtr ClipPicker::AllButLast(const Clips& clips, std::string_view owner) {
  if (clips.size() < 2) {
    engine::Log::Warning(std::string(owner) + ": no thud to pick from");
    return nullptr;
  }
  const int last = static_cast<int>(clips.size()) - 1;
  // With 4 clips, last is 3 and the index stays within 0..2, so the final clip is not drawn. With
  // 2 clips the result is the first.
  return clips[static_cast<size_t>(std::clamp(engine::Random::Range(0, last), 0, last - 1))];
}

}  // namespace game
