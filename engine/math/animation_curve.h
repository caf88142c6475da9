#pragma once
// Keyframed float curves for animation, falloff and tuning tables.

#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  /// Slopes (value per second) arriving at and leaving the key. An infinite outTangent
  /// on the left key or inTangent on the right key makes the segment stepped.
  float inTangent = 0.0f;
  float outTangent = 0.0f;

  constexpr Keyframe() = default;
  constexpr Keyframe(float time0, float value0) : time(time0), value(value0) {}
  constexpr Keyframe(float time0, float value0, float inTangent0, float outTangent0)
      : time(time0), value(value0), inTangent(inTangent0), outTangent(outTangent0) {}
};

/// Keys are kept sorted by time with no two at the same time, so they are read through
/// keys() and changed through the methods below.
class AnimationCurve {
 public:
  AnimationCurve() = default;
  /// Same rules as SetKeys.
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  const std::vector<Keyframe>& keys() const { return keys_; }
  /// Replaces every key; sorts them and drops keys with a non-finite time or a time
  /// another key already has (the first one wins).
  void SetKeys(std::vector<Keyframe> keys);

  /// Number of keys.
  int length() const { return static_cast<int>(keys_.size()); }
  /// A bad index gives a default Keyframe.
  Keyframe operator[](int index) const { return key(index); }
  Keyframe key(int index) const;

  /// Returns the new key's index, or -1 (curve unchanged) when the time is not finite
  /// or already taken. AddKey(time, value) uses flat tangents.
  int AddKey(float time, float value);
  int AddKey(Keyframe key);
  /// Replaces key `index` and returns where it ends up after re-sorting, or -1 (curve
  /// unchanged) for a bad index, a non-finite time or a time another key has.
  int MoveKey(int index, Keyframe key);
  /// A bad index is ignored.
  void RemoveKey(int index);
  void ClearKeys() { keys_.clear(); }

  /// Cubic Hermite between neighbouring keys; clamped to the first and last values
  /// outside the keys. No keys gives 0; a NaN time gives the first key's value.
  float Evaluate(float time) const;

  /// Straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float timeStart, float timeEnd, float value);
  /// Flat tangents at both ends: eases out of the start and into the end.
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace engine
