/*
 * Once per animation phase, steps the enabled animators first and the legacy animations after
 * them.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

void AnimationSystem::OnAnimation() {
  const TimeState& t = engine_->time();
  PruneDead(animators_);
  PruneDead(animations_);
  // Indexes, not iterators: events may create animators while this runs.
  const size_t animatorCount = animators_.size();
  for (size_t i = 0; i < animatorCount; ++i) {
    Animator* a = animators_[i].get();
    // An earlier step's callbacks may have destroyed this one since the pruning.
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? t.unscaledDeltaTime : t.deltaTime);
  }
  // Counted only now, so animations registered during the animator loop still step this frame.
  const size_t animationCount = animations_.size();
  for (size_t i = 0; i < animationCount; ++i) {
    Animation* a = animations_[i].get();
    if (a == nullptr || !a->isActiveAndEnabled()) continue;
    a->Advance(t.deltaTime);
  }
}

}  // namespace engine
