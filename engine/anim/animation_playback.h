#pragma once
// What the animator and the legacy animation share: finding the events a stretch of
// playback passes, calling them on the object's components, and sampling curves.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

class AnimationPlayback {
 public:
  /// An event due this frame, with the playback time it belongs to (for ordering).
  struct DueEvent {
    double at = 0.0;
    AnimationEvent event;
  };

  /// Appends the events passed while the clip's time goes from `from` to `to`
  /// (seconds since the state started; an event fires when from <= its time < to).
  /// Looping clips fire once per cycle, at most for the last few cycles of one frame.
  static void CollectEvents(const AnimationClip& clip, double from, double to, std::vector<DueEvent>& out);

  /// Calls each event by name on every component of `target` that has the method.
  /// Stops when the object dies on the way; logs an event nobody receives.
  static void Deliver(GameObject& target, std::vector<DueEvent>& events);

  /// The time in the clip that curves read: wrapped for loops, clamped otherwise.
  static double SampleTime(const AnimationClip& clip, double time);

  /// The object a curve path names below `root` (itself for an empty path), or null.
  static GameObject* ResolveTarget(GameObject& root, const std::string& path);

  /// The argument a receiver taking `kind` gets from an event's argument.
  static MethodArg ArgumentFor(ArgKind kind, const MethodArg& given);
};

}  // namespace engine
