#pragma once
// The random picks the city's and the match's sound players share: any clip of a list,
// and a thud (any clip of a list but its last).

#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace game {

class ClipPicker {
 public:
  using Clips = std::vector<engine::AudioClipPtr>;

  /// A uniformly random clip of `clips`; null, with a line naming `owner`, when there is none.
  static engine::AudioClipPtr Random(const Clips& clips, std::string_view owner);
  /// A random clip of `clips` other than its last; null (logged) with fewer than two.
  static engine::AudioClipPtr AllButLast(const Clips& clips, std::string_view owner);
};

}  // namespace game
