#pragma once
// Plays an animator controller on its object: parameters, layered state machines with
// cross-fades, events called by name, curves written into fields, and an IK pass that
// records look-at and limb goals (there is no skinning).

#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_playback.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

/// Which clock drives an animator: game time (halts at time scale 0) or real time.
enum class AnimatorUpdateMode { Normal, UnscaledTime };

/// A snapshot of one layer's current or next state.
struct AnimatorStateInfo {
  std::string name;
  std::string layerName;
  /// Grows past 1 as a loop repeats (1.5 is halfway through the second cycle).
  float normalizedTime = 0.0f;
  /// Seconds of one cycle.
  float length = 0.0f;
  float speed = 1.0f;
  bool loop = false;
  /// True for the short name ("Walk") or the full one ("Base Layer.Walk").
  bool IsName(std::string_view stateName) const;
};

class Animator : public Component {
 public:
  Animator() = default;
  explicit Animator(AnimatorControllerPtr controller);

  const AnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
  /// Swaps the controller at run time: parameters and states start from its defaults.
  void SetRuntimeAnimatorController(AnimatorControllerPtr controller);

  // Parameters. Unknown names and kinds that do not match log a warning and change nothing.
  void SetFloat(std::string_view name, float value);
  /// Moves the float toward `value` as a critically damped spring over `dampTime`,
  /// for a step of `deltaTime` seconds.
  void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  /// Stays set until a transition that tests it is taken (or ResetTrigger).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// No warning: for code that probes.
  bool HasParameter(std::string_view name) const;

  // States.
  /// Jumps to a state. layer -1: the first layer that has it. With the default time a
  /// state already playing keeps its time; otherwise it starts from `normalizedTime`.
  void Play(std::string_view stateName, int layer = -1,
            float normalizedTime = -std::numeric_limits<float>::infinity());
  /// Cross-fades over a duration given in cycles of the current state.
  void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                 float normalizedTimeOffset = 0.0f);
  void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1,
                            float normalizedTimeOffset = 0.0f);
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  /// The state a cross-fade goes to; empty when none runs.
  AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
  bool IsInTransition(int layer) const;
  bool HasState(int layer, std::string_view stateName) const;

  // Layers.
  int layerCount() const { return static_cast<int>(layers_.size()); }
  int GetLayerIndex(std::string_view layerName) const;
  std::string GetLayerName(int layer) const;
  float GetLayerWeight(int layer) const;
  /// Clamped to [0, 1]; layer 0 always counts fully.
  void SetLayerWeight(int layer, float weight);

  float speed() const { return speed_; }
  /// Non-finite speeds are refused with a log line.
  void SetSpeed(float speed);
  bool applyRootMotion = false;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  /// When the object is shown again after being hidden, the state machine starts over:
  /// default states at their start and parameters at their defaults. Off by default, so
  /// an animator keeps its state across culling.
  bool restartOnEnable = false;
  /// Root motion of the last step: always zero without skinned clips.
  Vector3 deltaPosition() const { return {}; }
  Quaternion deltaRotation() const { return Quaternion::identity(); }

  // IK goals, recorded for whoever draws the character. Weights fall back to 0 at the
  // start of each IK pass, as the pass is where they are set.
  void SetLookAtPosition(const Vector3& position) { lookAtPosition_ = position; }
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                       float clampWeight = 0.5f);
  Vector3 lookAtPosition() const { return lookAtPosition_; }
  float lookAtWeight() const { return lookAtWeight_; }
  float lookAtHeadWeight() const { return lookAtHeadWeight_; }
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  float GetIKRotationWeight(AvatarIKGoal goal) const;

  /// One animation step of `deltaTime` seconds: times, transitions, curves, the IK
  /// pass, then the events passed. The animation system calls it every frame.
  void Advance(double deltaTime);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ParamValue {
    float f = 0.0f;
    int i = 0;
    bool b = false;
    float velocity = 0.0f;  // for damped floats
  };
  struct LayerRuntime {
    int state = -1;
    double time = 0.0;  // seconds since the state started, speed applied
    int next = -1;
    double nextTime = 0.0;
    double fadeDuration = 0.0;
    double fadeElapsed = 0.0;
    float weight = 1.0f;
  };
  struct IKGoal {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  struct CurveValue {
    const AnimationCurveBinding* binding;
    float value;
  };

  void Reset();
  ParamValue* FindParam(std::string_view name, AnimatorParameterType type, const char* kind);
  const ParamValue* FindParam(std::string_view name, AnimatorParameterType type, const char* kind) const;
  bool NeedController() const;
  bool ResolveState(std::string_view stateName, int& layer, int& state) const;
  const AnimatorState* StateAt(int layer, int state) const;
  double StateLength(int layer, int state) const;
  AnimatorStateInfo InfoFor(int layer, int state, double time) const;
  void StartFade(int layer, int state, double seconds, double startTime);
  void AdvanceLayer(int layer, double deltaTime, std::vector<AnimationPlayback::DueEvent>& events);
  /// `length` is the current state's playback length.
  void TryTransitions(int layer, double previousNormalized, double length);
  bool ConditionsHold(const AnimatorTransition& transition) const;
  void ConsumeTriggers(const AnimatorTransition& transition);
  /// `self` as for RunIKPass.
  void SampleCurves(const Ref<Animator>& self);
  /// True when a state that counts this step has a clip with curves.
  bool HasCurvesToSample() const;
  void AddCurves(const AnimatorState* state, double time, float weight, std::vector<CurveValue>& out) const;
  /// `self` is the step's own reference to this animator, read to see it survive.
  void RunIKPass(const Ref<Animator>& self);
  /// True when the kept IK receivers are the object's live components, in order.
  bool ReceiversCurrent() const;

  AnimatorControllerPtr controller_;
  std::vector<ParamValue> params_;
  std::vector<LayerRuntime> layers_;
  float speed_ = 1.0f;
  Vector3 lookAtPosition_;
  float lookAtWeight_ = 0.0f;
  float lookAtHeadWeight_ = 1.0f;
  std::array<IKGoal, 4> ikGoals_{};
  mutable bool warnedNoController_ = false;
  bool wasDisabled_ = false;
  std::vector<AnimationPlayback::DueEvent> dueEvents_;  // reused each step
  std::vector<CurveValue> curveScratch_;                 // lent to each curve sample
  std::vector<CurveValue> layerScratch_;
  std::vector<Ref<Component>> ikReceivers_;              // kept by the IK pass when not nested
  bool inIKPass_ = false;
};

}  // namespace engine
