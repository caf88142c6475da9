#include "engine/anim/animation_clip.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kMinClipLength = 0.001;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, MethodArg argument) {
  events.push_back({time, std::move(functionName), std::move(argument)});
  return *this;
}

AnimationClip& AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve,
                                       AnimatedValueWriter write) {
  curves.push_back({std::move(path), std::move(property), std::move(curve), std::move(write)});
  return *this;
}

double AnimationClip::playbackLength() const {
  const double l = length;
  return std::isfinite(l) && l >= kMinClipLength ? l : kMinClipLength;
}

}  // namespace engine
