#pragma once
// Builders the scenes share for animator data: a child's pose keyed over a clip (its local
// position and angles as offsets from a rest pose), a part sliding along one of its axes,
// and a controller of one rest state with states that triggers play once before it
// returns to rest.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/math/vector3.h"

namespace game::anim_kit {

/// A transform's local pose: position and Euler angles in degrees.
struct Pose {
  engine::Vector3 position;
  engine::Vector3 angles;
};

/// The pose at `time` seconds into a clip, as an offset from the rest pose.
struct PoseKey {
  float time = 0.0f;
  engine::Vector3 offset;
  engine::Vector3 angles;
};

/// A slide along one axis at `time` seconds into a clip, as an offset from rest.
struct SlideKey {
  float time = 0.0f;
  float offset = 0.0f;
};

/// A state a trigger plays once; the layer goes back to rest at its end.
struct TriggeredState {
  std::string trigger;
  engine::AnimationClipPtr clip;
  /// The trigger coming again while the state plays starts it over (a gun firing fast).
  bool restarts = false;
};

engine::AnimationClipPtr Clip(const std::string& name, float length, bool loop = false);

/// Six curves on the child at `path` writing its local position and angles: the rest pose
/// plus each key's offset, eased through every key. Every clip of a model writes all six,
/// so whichever state plays leaves the pose its own.
void AddPoseCurves(engine::AnimationClip& clip, const std::string& path, const Pose& rest,
                   const std::vector<PoseKey>& keys);

/// One curve moving the child at `path` along its local `axis` (0 x, 1 y, 2 z) from `rest`.
void AddSlideCurve(engine::AnimationClip& clip, const std::string& path, int axis, float rest,
                   const std::vector<SlideKey>& keys);

/// A controller named `name` whose base layer rests in `rest` (a loop) and plays each
/// triggered state on its trigger, from rest (or from itself when it restarts); the
/// triggers become the controller's parameters.
engine::AnimatorControllerPtr TriggeredController(const std::string& name, engine::AnimationClipPtr rest,
                                                  const std::vector<TriggeredState>& states);

}  // namespace game::anim_kit
