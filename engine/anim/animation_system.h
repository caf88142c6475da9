#pragma once
// Steps every live animator and legacy animation of one engine instance in the frame's
// animation phase, in creation order, on game time (or real time where asked).

#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace engine {

class AnimationSystem : public EngineModule {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(&engine) {}

  void Register(Animator& animator) { animators_.emplace_back(&animator); }
  void Register(Animation& animation) { animations_.emplace_back(&animation); }

  void OnAnimation() override;

 private:
  Engine* engine_;
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<Animation>> animations_;
};

}  // namespace engine
