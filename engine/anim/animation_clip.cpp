/*
 * Fills a clip by appending events and curves in call order, with each call returning the same
 * clip so that additions can be chained.
 */
#include "engine/anim/animation_clip.h"

namespace engine {

AnimationClip& AnimationClip::AddEvent(float time, std::string functionName, MethodArg argument) {
  events.push_back({time, std::move(functionName), std::move(argument)});
  return *this;
}

AnimationClip& AnimationClip::SetCurve(std::string path, std::string property, AnimationCurve curve,
                                       AnimatedValueWriter write) {
  curves.push_back({std::move(path), std::move(property), std::move(curve), std::move(write)});
  return *this;
}

}  // namespace engine
