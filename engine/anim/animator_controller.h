#pragma once
// An animator's state machine as scene data: parameters, layers with weights, states
// with clips, and transitions on conditions with a duration and an exit time.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// One test of a parameter; triggers and bools use If / IfNot.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
};

/// A way from one state (or from any state, with `from` empty) to another. It needs
/// conditions, an exit time, or both; triggers it tests are consumed when it is taken.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  /// Cross-fade length in seconds; 0 switches at once.
  float duration = 0.0f;
  bool hasExitTime = false;
  /// Normalised time of the source state; below 1 on a loop it is tested every cycle.
  float exitTime = 1.0f;
  /// Normalised time the destination starts from.
  float offset = 0.0f;
  /// For transitions from any state: may it restart the state it is in.
  bool canTransitionToSelf = false;

  AnimatorTransition& When(std::string parameter, AnimatorConditionMode mode = AnimatorConditionMode::If,
                           float threshold = 0.0f);
};

struct AnimatorState {
  std::string name;
  /// Null: an empty state of length 1 s.
  AnimationClipPtr clip;
  float speed = 1.0f;
};

struct AnimatorLayer {
  std::string name = "Base Layer";
  /// The weight the animator starts with (layer 0 always counts fully).
  float defaultWeight = 1.0f;
  /// Whether the IK pass calls the object's components for this layer.
  bool ikPass = true;
  std::vector<AnimatorState> states;
  /// Empty: the first state.
  std::string defaultState;
  std::vector<AnimatorTransition> transitions;

  AnimatorState& AddState(std::string stateName, AnimationClipPtr clip = nullptr, float speed = 1.0f);
  AnimatorTransition& AddTransition(std::string fromState, std::string toState);
  /// Index of the state named `stateName` (short name or "Layer.State"), or -1.
  int FindState(std::string_view stateName) const;
  /// True when `stateName` names the state at `index` (FindState's rule, without the
  /// search): a cheap test for a transition's source.
  bool StateIs(int index, std::string_view stateName) const;
  int defaultStateIndex() const;
};

class AnimatorController {
 public:
  AnimatorController() = default;
  explicit AnimatorController(std::string controllerName) : name(std::move(controllerName)) {}

  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;

  AnimatorController& AddFloat(std::string parameter, float defaultValue = 0.0f);
  AnimatorController& AddInt(std::string parameter, int defaultValue = 0);
  AnimatorController& AddBool(std::string parameter, bool defaultValue = false);
  AnimatorController& AddTrigger(std::string parameter);
  AnimatorLayer& AddLayer(std::string layerName, float defaultWeight = 1.0f);
  /// Index of the parameter, or -1.
  int FindParameter(std::string_view parameter) const;
};

using AnimatorControllerPtr = std::shared_ptr<AnimatorController>;

}  // namespace engine
