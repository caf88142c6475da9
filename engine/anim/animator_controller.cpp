/*
 * Builds the state machine by appending to plain vectors and looks its parts up by name. The
 * parameter adders return the controller and When returns its transition, so calls chain, while
 * AddLayer, AddState and AddTransition hand back the new element for further setup. Names are
 * stored unchecked; FindState and FindParameter scan for them later and give -1 when nothing
 * matches.
 */
#include "engine/anim/animator_controller.h"

namespace engine {

AnimatorTransition& AnimatorTransition::When(std::string parameter, AnimatorConditionMode mode, float threshold) {
  conditions.push_back({mode, std::move(parameter), threshold});
  return *this;
}

AnimatorState& AnimatorLayer::AddState(std::string stateName, AnimationClipPtr clip, float speed) {
  states.push_back({std::move(stateName), std::move(clip), speed});
  // The reference points into the vector, so a later AddState may reallocate and invalidate it.
  // The same holds for AddTransition and AddLayer.
  return states.back();
}

AnimatorTransition& AnimatorLayer::AddTransition(std::string fromState, std::string toState) {
  AnimatorTransition t;
  t.from = std::move(fromState);
  t.to = std::move(toState);
  transitions.push_back(std::move(t));
  return transitions.back();
}

bool AnimatorLayer::StateIs(int index, std::string_view stateName) const {
  if (index < 0 || static_cast<size_t>(index) >= states.size()) return false;
  // "Base Layer.Walk" names the same state as "Walk" on that layer.
  const std::string& state = states[static_cast<size_t>(index)].name;
  if (state == stateName) return true;
  // The size test comes first so that the index of the dot is in range and the part after it is
  // not empty. For "Base Layer.Walk" the prefix is 10 characters, the dot sits at index 10 and
  // "Walk" starts at 11.
  return stateName.size() > name.size() + 1 && stateName.substr(0, name.size()) == name &&
         stateName[name.size()] == '.' && stateName.substr(name.size() + 1) == state;
}

int AnimatorLayer::FindState(std::string_view stateName) const {
  for (size_t i = 0; i < states.size(); ++i) {
    if (StateIs(static_cast<int>(i), stateName)) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorLayer::defaultStateIndex() const {
  if (states.empty()) return -1;
  // A default name that matches no state falls back to the first one, so -1 means only that the
  // layer is empty.
  const int found = defaultState.empty() ? 0 : FindState(defaultState);
  return found >= 0 ? found : 0;
}

AnimatorController& AnimatorController::AddFloat(std::string parameter, float defaultValue) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Float};
  p.defaultFloat = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddInt(std::string parameter, int defaultValue) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Int};
  p.defaultInt = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddBool(std::string parameter, bool defaultValue) {
  AnimatorParameter p{std::move(parameter), AnimatorParameterType::Bool};
  p.defaultBool = defaultValue;
  parameters.push_back(std::move(p));
  return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string parameter) {
  parameters.push_back({std::move(parameter), AnimatorParameterType::Trigger});
  return *this;
}

AnimatorLayer& AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
  AnimatorLayer layer;
  layer.name = std::move(layerName);
  layer.defaultWeight = defaultWeight;
  layers.push_back(std::move(layer));
  return layers.back();
}

int AnimatorController::FindParameter(std::string_view parameter) const {
  // With duplicate names the first one added wins.
  for (size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == parameter) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace engine
