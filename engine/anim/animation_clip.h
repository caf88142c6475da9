#pragma once
// A clip of animation as scene data: its length, loop flag, events that call methods by
// name, and curves that write fields of the animated object's components.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/method_table.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/mathf.h"

namespace engine {

/// A method called by name when playback passes `time` (seconds into the clip).
struct AnimationEvent {
  float time = 0.0f;
  std::string functionName;
  /// Given to a receiver that takes an argument; a receiver taking another kind gets
  /// that kind's zero value, as the platform's events carry every kind.
  MethodArg argument;
};

/// Writes one sampled value into the object the curve targets. C++ has no reflection,
/// so a curve is bound to a setter; FieldWriter builds one for a component's field.
using AnimatedValueWriter = std::function<void(GameObject& target, float value)>;

/// A curve that writes a value each frame the clip plays.
struct AnimationCurveBinding {
  /// Child path from the animated object ("Body/Head"); empty for the object itself.
  std::string path;
  /// Identifies the written value: curves with equal path and property blend together.
  std::string property;
  AnimationCurve curve;
  AnimatedValueWriter write;
};

/// Builds a writer for a field of component T on the target: floats take the value,
/// ints round it, bools read true from 0.5 up.
template <class T, class M>
AnimatedValueWriter FieldWriter(M T::*field) {
  static_assert(std::is_same_v<M, float> || std::is_same_v<M, int> || std::is_same_v<M, bool>,
                "animated fields are float, int or bool; colours use ColorChannelWriter");
  return [field](GameObject& target, float value) {
    T* component = target.GetComponent<T>();
    if (component == nullptr) return;
    if constexpr (std::is_same_v<M, float>) {
      component->*field = value;
    } else if constexpr (std::is_same_v<M, int>) {
      component->*field = Mathf::RoundToInt(value);
    } else {
      component->*field = value >= 0.5f;
    }
  };
}

/// Writes one channel (0 r, 1 g, 2 b, 3 a) of a colour field of component T.
template <class T>
AnimatedValueWriter ColorChannelWriter(Color T::*field, int channel) {
  return [field, channel](GameObject& target, float value) {
    T* component = target.GetComponent<T>();
    if (component == nullptr) return;
    Color& c = component->*field;
    switch (channel) {
      case 0: c.r = value; break;
      case 1: c.g = value; break;
      case 2: c.b = value; break;
      case 3: c.a = value; break;
      default: break;
    }
  };
}

/// Calls a setter of component T with the value.
template <class T>
AnimatedValueWriter SetterWriter(void (T::*setter)(float)) {
  return [setter](GameObject& target, float value) {
    if (T* component = target.GetComponent<T>()) (component->*setter)(value);
  };
}

class AnimationClip {
 public:
  AnimationClip() = default;
  AnimationClip(std::string clipName, float clipLength, bool looping = false)
      : name(std::move(clipName)), length(clipLength), loop(looping) {}

  std::string name;
  /// Seconds; lengths below a millisecond (or not finite) play as one millisecond.
  float length = 1.0f;
  bool loop = false;
  std::vector<AnimationEvent> events;
  std::vector<AnimationCurveBinding> curves;

  /// Adds an event; returns the clip for chaining in scene builders.
  AnimationClip& AddEvent(float time, std::string functionName, MethodArg argument = {});
  AnimationClip& SetCurve(std::string path, std::string property, AnimationCurve curve,
                          AnimatedValueWriter write);
  /// The length used for playback (see `length`). Inline: every animator asks it
  /// several times a step.
  double playbackLength() const {
    const double l = length;
    return std::isfinite(l) && l >= kMinPlaybackLength ? l : kMinPlaybackLength;
  }
  static constexpr double kMinPlaybackLength = 0.001;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace engine
