/*
 * Builds clips and controllers out of plain key lists. Offsets are added to the rest pose while
 * the curves are built, so the curves hold absolute local values. While a clip plays, each curve
 * passes its value to a writer that changes one axis of the target's transform.
 * TriggeredController then wires finished clips into one layer around a rest state.
 */
#include "game/scenes/anim_kit.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/animation_curve.h"

namespace game::anim_kit {

namespace {

// Any axis other than 0 or 1 means z.
float& Axis(engine::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

float AxisOf(const engine::Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Reads the whole position, replaces one axis and writes it back, so the curves for the other two
// axes keep their values.
engine::AnimatedValueWriter PositionWriter(int axis) {
  return [axis](engine::GameObject& target, float value) {
    engine::Transform* t = target.transform();
    engine::Vector3 p = t->localPosition();
    Axis(p, axis) = value;
    t->SetLocalPosition(p);
  };
}

engine::AnimatedValueWriter AnglesWriter(int axis) {
  return [axis](engine::GameObject& target, float value) {
    engine::Transform* t = target.transform();
    engine::Vector3 angles = t->localEulerAngles();
    Axis(angles, axis) = value;
    t->SetLocalEulerAngles(angles);
  };
}

const char* const kAxisNames[] = {"x", "y", "z"};

}  // namespace

engine::AnimationClipPtr Clip(const std::string& name, float length, bool loop) {
  return std::make_shared<engine::AnimationClip>(name, length, loop);
}

void AddPoseCurves(engine::AnimationClip& clip, const std::string& path, const Pose& rest,
                   const std::vector<PoseKey>& keys) {
  for (int axis = 0; axis < 3; ++axis) {
    engine::AnimationCurve position;
    engine::AnimationCurve angles;
    for (const PoseKey& key : keys) {
      // With a rest y of 1.0 and a key offset of 0.25, the y curve gets 1.25 at that time.
      position.AddKey(key.time, AxisOf(rest.position, axis) + AxisOf(key.offset, axis));
      angles.AddKey(key.time, AxisOf(rest.angles, axis) + AxisOf(key.angles, axis));
    }
    clip.SetCurve(path, std::string("m_LocalPosition.") + kAxisNames[axis], std::move(position), PositionWriter(axis));
    clip.SetCurve(path, std::string("localEulerAngles.") + kAxisNames[axis], std::move(angles), AnglesWriter(axis));
  }
}

void AddSlideCurve(engine::AnimationClip& clip, const std::string& path, int axis, float rest,
                   const std::vector<SlideKey>& keys) {
  // Any other axis would index past kAxisNames, so the clip is left unchanged.
  if (axis < 0 || axis > 2) return;
  engine::AnimationCurve curve;
  for (const SlideKey& key : keys) curve.AddKey(key.time, rest + key.offset);
  clip.SetCurve(path, std::string("m_LocalPosition.") + kAxisNames[axis], std::move(curve), PositionWriter(axis));
}

engine::AnimatorControllerPtr TriggeredController(const std::string& name, engine::AnimationClipPtr rest,
                                                  const std::vector<TriggeredState>& states) {
  auto controller = std::make_shared<engine::AnimatorController>(name);
  for (const TriggeredState& state : states) controller->AddTrigger(state.trigger);
  engine::AnimatorLayer& layer = controller->AddLayer("Base Layer");
  // The name is copied before `rest` is moved into the layer on the next line; the transitions
  // below still need it.
  const std::string restName = rest != nullptr ? rest->name : "Idle";
  layer.AddState(restName, std::move(rest));
  for (const TriggeredState& state : states) {
    // A state without a clip goes by its trigger's name.
    const std::string stateName = state.clip != nullptr ? state.clip->name : state.trigger;
    layer.AddState(stateName, state.clip);
    layer.AddTransition(restName, stateName).When(state.trigger);
    if (state.restarts) layer.AddTransition(stateName, stateName).When(state.trigger);
    // The way back has no trigger; it is taken on exit time, once the clip has played.
    layer.AddTransition(stateName, restName).hasExitTime = true;
  }
  return controller;
}

}  // namespace game::anim_kit
