/*
 * Runs a controller's layered state machine on one object. Reset copies the controller's defaults
 * into params_ and layers_, which are indexed like the controller's own lists; setters then change
 * params_, while Play and the cross-fades change a layer directly. Advance moves each layer's
 * clocks, collects events and tests transitions, then blends and writes curves, runs the IK
 * callbacks and delivers the events last. Writers, callbacks and events can destroy this animator,
 * swap its controller or step it again, so the later phases work through refs and borrowed lists.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {

// Length in seconds of a state without a clip, so its normalized time can still be computed: it
// grows by 1 per second at speed 1.
constexpr double kEmptyStateLength = 1.0;

// Keeps the index within 0 to 3: any other value, including a negative one that wraps to a huge
// size_t, shares slot 3.
size_t GoalIndex(AvatarIKGoal goal) {
  const auto i = static_cast<size_t>(goal);
  return i < 4 ? i : 3;
}

// A NaN added to a layer's clock would stay there, as every later sum is NaN too, so inputs are
// replaced before they reach it.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

// Accepts the bare state name or "layer.state". For layer "Base" and state "Run" the long form
// must have 4 + 1 + 3 = 8 characters; that size test comes first, so the index of the dot is in
// range. An info without a name, as InfoFor gives for a missing state, matches nothing.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
  if (name.empty()) return false;
  if (stateName == name) return true;
  return stateName.size() == layerName.size() + 1 + name.size() && stateName.substr(0, layerName.size()) == layerName &&
         stateName[layerName.size()] == '.' && stateName.substr(layerName.size() + 1) == name;
}

// Resets at once, so parameters can be set before Awake runs.
Animator::Animator(AnimatorControllerPtr controller) : controller_(std::move(controller)) { Reset(); }

void Animator::Awake() {
  Engine::Current().Module<AnimationSystem>().Register(*this);
  // Only when nothing is set up yet: a second Reset would throw away parameters set and states
  // started since the constructor.
  if (layers_.empty() && controller_) Reset();
}

void Animator::OnEnable() {
  // Without restartOnEnable, parameters, states and clocks carry on from where the disable left
  // them.
  if (wasDisabled_ && restartOnEnable) Reset();
  wasDisabled_ = false;
}

void Animator::OnDisable() { wasDisabled_ = true; }

void Animator::SetRuntimeAnimatorController(AnimatorControllerPtr controller) {
  controller_ = std::move(controller);
  // A new controller earns a new warning if it turns out to be null.
  warnedNoController_ = false;
  Reset();
}

// Keeps params_[i] in step with controller_->parameters[i], and layers_ with its layers; the
// lookups below rely on that. Without a controller both lists stay empty. Running fades and
// pending triggers are lost.
void Animator::Reset() {
  params_.clear();
  layers_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) {
    ParamValue v;
    v.f = p.defaultFloat;
    v.i = p.defaultInt;
    // Triggers share this flag with bools but start unset, whatever their default says.
    v.b = p.type == AnimatorParameterType::Bool && p.defaultBool;
    params_.push_back(v);
  }
  for (const AnimatorLayer& l : controller_->layers) {
    LayerRuntime r;
    r.state = l.defaultStateIndex();
    r.weight = Mathf::Clamp01(Finite(l.defaultWeight, 0.0f));
    layers_.push_back(r);
  }
  // The base layer has full weight whatever the controller gives; SetLayerWeight keeps it so.
  if (!layers_.empty()) layers_[0].weight = 1.0f;
}

// Warns once and then stays quiet until another controller is set, so a call made every frame does
// not flood the log.
bool Animator::NeedController() const {
  if (controller_) return true;
  if (!warnedNoController_) {
    warnedNoController_ = true;
    Log::Warning("Animator on '" + (gameObject() != nullptr ? gameObject()->name : std::string()) +
                 "' has no controller");
  }
  return false;
}

// Finds a parameter's runtime slot by name and checks its type, so setting an int parameter as a
// float changes nothing. Returns null after logging why; callers then skip the write or return a
// zero value.
const Animator::ParamValue* Animator::FindParam(std::string_view name, AnimatorParameterType type,
                                                const char* kind) const {
  if (!NeedController()) return nullptr;
  const int index = controller_->FindParameter(name);
  const std::string owner = gameObject() != nullptr ? gameObject()->name : std::string();
  // params_ is filled by Reset, so a parameter added to the controller afterwards has no slot and
  // counts as missing.
  if (index < 0 || static_cast<size_t>(index) >= params_.size()) {
    Log::Warning("Animator on '" + owner + "': parameter '" + std::string(name) + "' does not exist");
    return nullptr;
  }
  if (controller_->parameters[static_cast<size_t>(index)].type != type) {
    Log::Warning("Animator on '" + owner + "': parameter '" + std::string(name) + "' is not a " + kind);
    return nullptr;
  }
  return &params_[static_cast<size_t>(index)];
}

Animator::ParamValue* Animator::FindParam(std::string_view name, AnimatorParameterType type, const char* kind) {
  // The cast drops only the const added for the call: this object is not const here.
  return const_cast<ParamValue*>(static_cast<const Animator*>(this)->FindParam(name, type, kind));
}

void Animator::SetFloat(std::string_view name, float value) {
  if (ParamValue* p = FindParam(name, AnimatorParameterType::Float, "float")) {
    p->f = value;
    // A direct set ends any damping, so the next damped call starts from rest.
    p->velocity = 0.0f;
  }
}

// Moves part of the way to the value, so callers repeat it each frame with the same target. The
// velocity kept in the parameter carries the motion from one call to the next.
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
  ParamValue* p = FindParam(name, AnimatorParameterType::Float, "float");
  if (p == nullptr) return;
  // Written as a negation so that a NaN damp time also sets the value at once.
  if (!(dampTime > 0.0f)) {
    p->f = value;
    p->velocity = 0.0f;
    return;
  }
  p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, std::numeric_limits<float>::infinity(), deltaTime);
}

float Animator::GetFloat(std::string_view name) const {
  const ParamValue* p = FindParam(name, AnimatorParameterType::Float, "float");
  return p != nullptr ? p->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (ParamValue* p = FindParam(name, AnimatorParameterType::Int, "int")) p->i = value;
}

int Animator::GetInteger(std::string_view name) const {
  const ParamValue* p = FindParam(name, AnimatorParameterType::Int, "int");
  return p != nullptr ? p->i : 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (ParamValue* p = FindParam(name, AnimatorParameterType::Bool, "bool")) p->b = value;
}

bool Animator::GetBool(std::string_view name) const {
  const ParamValue* p = FindParam(name, AnimatorParameterType::Bool, "bool");
  return p != nullptr && p->b;
}

// The flag stays set until a transition that tests it is taken, ResetTrigger is called or the
// animator resets; a trigger no transition wants yet remains pending.
void Animator::SetTrigger(std::string_view name) {
  if (ParamValue* p = FindParam(name, AnimatorParameterType::Trigger, "trigger")) p->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
  if (ParamValue* p = FindParam(name, AnimatorParameterType::Trigger, "trigger")) p->b = false;
}

// Unlike the getters, logs nothing, so it suits a test before a set.
bool Animator::HasParameter(std::string_view name) const {
  return controller_ && controller_->FindParameter(name) >= 0;
}

// Gives null for any index out of range, including the -1 that marks no state, so callers may pass
// a layer's next state unchecked. The pointer refers into the controller's own list.
const AnimatorState* Animator::StateAt(int layer, int state) const {
  if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= controller_->layers.size()) return nullptr;
  const auto& states = controller_->layers[static_cast<size_t>(layer)].states;
  if (state < 0 || static_cast<size_t>(state) >= states.size()) return nullptr;
  return &states[static_cast<size_t>(state)];
}

// The result is above zero in every case, so callers divide by it without a test.
double Animator::StateLength(int layer, int state) const {
  const AnimatorState* s = StateAt(layer, state);
  if (s == nullptr || !s->clip) return kEmptyStateLength;
  return s->clip->playbackLength();
}

// Takes -1 in `layer` to search the layers in order, where the first match wins, and writes back
// the layer found. On failure it logs and leaves both outputs as they were.
bool Animator::ResolveState(std::string_view stateName, int& layer, int& state) const {
  if (!NeedController()) return false;
  const int count = static_cast<int>(controller_->layers.size());
  if (layer >= count || layer < -1) {
    Log::Warning("Animator on '" + gameObject()->name + "': layer index " + std::to_string(layer) + " is out of range");
    return false;
  }
  const int first = layer < 0 ? 0 : layer;
  const int last = layer < 0 ? count - 1 : layer;
  for (int l = first; l <= last; ++l) {
    const int s = controller_->layers[static_cast<size_t>(l)].FindState(stateName);
    if (s >= 0) {
      layer = l;
      state = s;
      return true;
    }
  }
  Log::Warning("Animator on '" + gameObject()->name + "': state '" + std::string(stateName) + "' could not be found");
  return false;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
  if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= controller_->layers.size()) return false;
  return controller_->layers[static_cast<size_t>(layer)].FindState(stateName) >= 0;
}

// Switches at once, dropping any fade. Time is a fraction of the state's length: 0.5 in a 2 s clip
// starts at 1 s.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
  int state = -1;
  if (!ResolveState(stateName, layer, state)) return;
  LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  // Negative infinity stands for no start time: a state already playing without a fade goes on
  // undisturbed, any other starts at 0. Other non-finite times are refused below.
  if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
    if (r.state == state && r.next < 0) return;  // keeps playing where it is
    normalizedTime = 0.0f;
  }
  if (!std::isfinite(normalizedTime)) {
    Log::Warning("Animator on '" + gameObject()->name + "': normalized time is not finite");
    return;
  }
  r.state = state;
  r.time = static_cast<double>(normalizedTime) * StateLength(layer, state);
  r.next = -1;
}

// Makes `state` the incoming one beside the current state, which goes on playing until
// AdvanceLayer ends the fade. A fade begun during another keeps the current state as its source
// and replaces the incoming one.
void Animator::StartFade(int layer, int state, double seconds, double startTime) {
  LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  // With no time to fade (NaN included) or nothing to fade from, the switch is immediate; this
  // also keeps fadeDuration above zero for any running fade.
  if (!(seconds > 0.0) || r.state < 0) {
    r.state = state;
    r.time = startTime;
    r.next = -1;
    return;
  }
  r.next = state;
  r.nextTime = startTime;
  r.fadeDuration = seconds;
  r.fadeElapsed = 0.0;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
  int state = -1;
  if (!ResolveState(stateName, layer, state)) return;
  const LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  // The duration is a fraction of the current state's length but the offset one of the target's:
  // from a 2 s state into a 4 s one, 0.25 and 0.5 give a fade of 0.5 s starting 2 s in.
  const double seconds = Finite(normalizedTransitionDuration, 0.0f) * StateLength(layer, r.state);
  StartFade(layer, state, seconds, Finite(normalizedTimeOffset, 0.0f) * StateLength(layer, state));
}

// Differs from CrossFade only in the duration, which is in seconds here; the offset is still a
// fraction of the target's length.
void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
  int state = -1;
  if (!ResolveState(stateName, layer, state)) return;
  StartFade(layer, state, Finite(seconds, 0.0f), Finite(normalizedTimeOffset, 0.0f) * StateLength(layer, state));
}

AnimatorStateInfo Animator::InfoFor(int layer, int state, double time) const {
  AnimatorStateInfo info;
  const AnimatorState* s = StateAt(layer, state);
  if (s == nullptr) return info;
  const double length = StateLength(layer, state);
  info.name = s->name;
  info.layerName = controller_->layers[static_cast<size_t>(layer)].name;
  info.length = static_cast<float>(length);
  // Not wrapped for loops: 5 s into a 2 s clip reads 2.5, halfway through the third cycle.
  info.normalizedTime = static_cast<float>(time / length);
  info.speed = s->speed;
  info.loop = s->clip && s->clip->loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
    // Without a controller, NeedController gives its own warning in place of this one.
    if (NeedController()) Log::Warning("Animator on '" + gameObject()->name + "': layer index " +
                                       std::to_string(layer) + " is out of range");
    return {};
  }
  const LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  return InfoFor(layer, r.state, r.time);
}

// Gives the default info when no fade runs, and logs nothing.
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return {};
  const LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  if (r.next < 0) return {};
  return InfoFor(layer, r.next, r.nextTime);
}

bool Animator::IsInTransition(int layer) const {
  return layer >= 0 && static_cast<size_t>(layer) < layers_.size() && layers_[static_cast<size_t>(layer)].next >= 0;
}

// Returns -1 for an unknown name; passed on to Play or CrossFade, that value searches all layers.
int Animator::GetLayerIndex(std::string_view layerName) const {
  if (!controller_) return -1;
  for (size_t i = 0; i < controller_->layers.size(); ++i) {
    if (controller_->layers[i].name == layerName) return static_cast<int>(i);
  }
  return -1;
}

std::string Animator::GetLayerName(int layer) const {
  if (!controller_ || layer < 0 || static_cast<size_t>(layer) >= controller_->layers.size()) return {};
  return controller_->layers[static_cast<size_t>(layer)].name;
}

float Animator::GetLayerWeight(int layer) const {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) return 0.0f;
  return layers_[static_cast<size_t>(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || static_cast<size_t>(layer) >= layers_.size()) {
    Log::Warning("Animator on '" + gameObject()->name + "': layer index " + std::to_string(layer) + " is out of range");
    return;
  }
  // Ignored silently: curve sampling takes the base layer at full weight in any case.
  if (layer == 0) return;
  layers_[static_cast<size_t>(layer)].weight = Mathf::Clamp01(Finite(weight, 0.0f));
}

// A negative speed runs the state clocks backwards. Event collection then finds nothing, since it
// needs time to rise, but fades still progress.
void Animator::SetSpeed(float speed) {
  if (!std::isfinite(speed)) {
    Log::Warning("Animator speed must be finite");
    return;
  }
  speed_ = speed;
}

// Only the overall and head weights are kept. The overall one is zeroed at the start of each IK
// pass, so a callback must set it again every time; the head weight stays.
void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  (void)bodyWeight;
  (void)eyesWeight;
  (void)clampWeight;
  lookAtWeight_ = Mathf::Clamp01(Finite(weight, 0.0f));
  lookAtHeadWeight_ = Mathf::Clamp01(Finite(headWeight, 0.0f));
}

// Goal positions and rotations last until set again, but both weights are zeroed before each IK
// pass, so a goal nobody renews loses its hold.
void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { ikGoals_[GoalIndex(goal)].position = position; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  ikGoals_[GoalIndex(goal)].positionWeight = Mathf::Clamp01(Finite(weight, 0.0f));
}
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { ikGoals_[GoalIndex(goal)].rotation = rotation; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  ikGoals_[GoalIndex(goal)].rotationWeight = Mathf::Clamp01(Finite(weight, 0.0f));
}
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ikGoals_[GoalIndex(goal)].position; }
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ikGoals_[GoalIndex(goal)].positionWeight; }
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return ikGoals_[GoalIndex(goal)].rotation; }
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ikGoals_[GoalIndex(goal)].rotationWeight; }

// All conditions must hold. An empty list passes, which lets a transition depend on its exit time
// alone; a condition on an unknown parameter fails the whole transition.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
  for (const AnimatorCondition& c : transition.conditions) {
    const int index = controller_->FindParameter(c.parameter);
    if (index < 0 || static_cast<size_t>(index) >= params_.size()) return false;
    const ParamValue& v = params_[static_cast<size_t>(index)];
    const AnimatorParameterType type = controller_->parameters[static_cast<size_t>(index)].type;
    // Ints are compared as floats, which represent whole numbers exactly up to 16,777,216.
    const float number = type == AnimatorParameterType::Float ? v.f : static_cast<float>(v.i);
    bool holds = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: holds = v.b; break;
      case AnimatorConditionMode::IfNot: holds = !v.b; break;
      case AnimatorConditionMode::Greater: holds = number > c.threshold; break;
      case AnimatorConditionMode::Less: holds = number < c.threshold; break;
      case AnimatorConditionMode::Equals: holds = number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: holds = number != c.threshold; break;
    }
    if (!holds) return false;
  }
  return true;
}

// Clears every trigger the taken transition tests, so one SetTrigger call does not start a second
// transition. Layers step in index order, so a trigger used up by a lower layer is already gone
// for the higher ones in the same step.
void Animator::ConsumeTriggers(const AnimatorTransition& transition) {
  for (const AnimatorCondition& c : transition.conditions) {
    const int index = controller_->FindParameter(c.parameter);
    if (index < 0 || static_cast<size_t>(index) >= params_.size()) continue;
    if (controller_->parameters[static_cast<size_t>(index)].type == AnimatorParameterType::Trigger) {
      params_[static_cast<size_t>(index)].b = false;
    }
  }
}

// Starts the first transition whose tests all pass, and at most one. `previousNormalized` is the
// state's time before this step and `length` its length, used to see whether an exit time was
// crossed.
void Animator::TryTransitions(int layer, double previousNormalized, double length) {
  LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  const AnimatorLayer& def = controller_->layers[static_cast<size_t>(layer)];
  const AnimatorState* current = StateAt(layer, r.state);
  if (current == nullptr) return;
  const double normalized = r.time / length;
  const bool looping = current->clip && current->clip->loop;
  // Transitions from any state are tested first, then the current state's, in order.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : def.transitions) {
      const bool anyState = t.from.empty();
      if (anyState != (pass == 0)) continue;
      // Most transitions leave other states: a name test rejects them without a search,
      // and the search still decides between states that share a name.
      if (!anyState && (!def.StateIs(r.state, t.from) || def.FindState(t.from) != r.state)) continue;
      const int target = def.FindState(t.to);
      if (target < 0) continue;
      // Without this, a bool that stays true would restart the state again and again.
      if (anyState && target == r.state && !t.canTransitionToSelf) continue;
      // With neither an exit time nor a condition there is nothing to trigger it, so it is never
      // taken.
      if (!t.hasExitTime && t.conditions.empty()) continue;
      if (t.hasExitTime) {
        const double exit = t.exitTime;
        bool reached = false;
        if (looping && exit < 1.0) {
          // Tested once per cycle: the step must cross exit + k for some cycle k.
          const double k = std::max(0.0, std::floor(normalized - exit));
          // With exit 0.75 and a step from 1.6 to 1.8, k is 1 and 1.75 was just crossed. The next
          // step, from 1.8 to 1.9, finds 1.75 already behind it. At 0.5 the floor is -1, raised to
          // 0, and 0.75 is not reached yet.
          reached = k + exit <= normalized && k + exit > previousNormalized;
        } else {
          // Holds for every later step too, so conditions may come true long after the exit time
          // has passed.
          reached = normalized >= exit;
        }
        if (!reached) continue;
      }
      if (!ConditionsHold(t)) continue;
      // Done only once every test has passed, so a transition that fails leaves its triggers
      // pending.
      ConsumeTriggers(t);
      // The duration is in seconds, the offset a fraction of the target's length; a duration that
      // is zero, negative or not finite switches at once.
      StartFade(layer, target, Finite(t.duration, 0.0f), Finite(t.offset, 0.0f) * StateLength(layer, target));
      return;
    }
  }
}

// Moves one layer's clocks and appends the events they pass. Transitions are tested only when no
// fade was running at the start of the step.
void Animator::AdvanceLayer(int layer, double deltaTime, std::vector<AnimationPlayback::DueEvent>& events) {
  LayerRuntime& r = layers_[static_cast<size_t>(layer)];
  const AnimatorState* current = StateAt(layer, r.state);
  if (current == nullptr) return;
  // Events of a layer faded out to nothing stay silent.
  const bool fires = layer == 0 || r.weight > 0.0f;
  const double length = StateLength(layer, r.state);
  // Taken before the clock moves, as the exit time test needs both ends of the step.
  const double previousNormalized = r.time / length;
  const double before = r.time;
  r.time += deltaTime * speed_ * Finite(current->speed, 0.0f);
  // The range includes its start and excludes its end, so an event exactly on the border between
  // two steps fires in the second only.
  if (fires && current->clip) AnimationPlayback::CollectEvents(*current->clip, before, r.time, events);
  if (r.next >= 0) {
    const AnimatorState* next = StateAt(layer, r.next);
    const double nextBefore = r.nextTime;
    r.nextTime += deltaTime * speed_ * (next != nullptr ? Finite(next->speed, 0.0f) : 0.0f);
    if (fires && next != nullptr && next->clip) AnimationPlayback::CollectEvents(*next->clip, nextBefore, r.nextTime, events);
    // Fades follow the animator's speed but not the states' own, and use its absolute value so
    // that backward playback still finishes them.
    r.fadeElapsed += std::fabs(deltaTime * speed_);
    if (r.fadeElapsed >= r.fadeDuration) {
      r.state = r.next;
      // The incoming state keeps the time it gathered during the fade, so its motion does not
      // jump.
      r.time = r.nextTime;
      r.next = -1;
    }
    // A running fade is not interrupted by transitions, only by Play or the cross-fades; even the
    // step that ends it tests none.
    return;
  }
  TryTransitions(layer, previousNormalized, length);
}

// Merges a state's curves into `out`. The first value for a path and property is stored whole,
// whatever the weight; a later one is blended in: 10 then 20 at weight 0.25 gives 12.5. Entries
// point at the clip's bindings, so its curve list must not change before the writes are done.
void Animator::AddCurves(const AnimatorState* state, double time, float weight, std::vector<CurveValue>& out) const {
  if (state == nullptr || !state->clip || weight <= 0.0f || state->clip->curves.empty()) return;
  const AnimationClip& clip = *state->clip;
  const float at = static_cast<float>(AnimationPlayback::SampleTime(clip, time));
  for (const AnimationCurveBinding& b : clip.curves) {
    if (!b.write) continue;
    const float value = b.curve.Evaluate(at);
    auto same = std::find_if(out.begin(), out.end(), [&](const CurveValue& v) {
      return v.binding->property == b.property && v.binding->path == b.path;
    });
    if (same == out.end()) {
      out.push_back({&b, value});
    } else {
      same->value = Mathf::LerpUnclamped(same->value, value, weight);
    }
  }
}

// Skips the same weightless layers as SampleCurves, so the two must change together.
bool Animator::HasCurvesToSample() const {
  for (size_t l = 0; l < layers_.size(); ++l) {
    const LayerRuntime& r = layers_[l];
    if (l != 0 && r.weight <= 0.0f) continue;
    for (const int state : {r.state, r.next}) {
      const AnimatorState* s = StateAt(static_cast<int>(l), state);
      if (s != nullptr && s->clip && !s->clip->curves.empty()) return true;
    }
  }
  return false;
}

// Blends in two stages, current with incoming state inside each layer and then each layer over
// those below, and writes only at the end. Writers can run other code, so none sees a half-blended
// set.
void Animator::SampleCurves(const Ref<Animator>& self) {
  // Most animated people play clips without curves: nothing to blend or write.
  if (!HasCurvesToSample()) return;
  // The scratch lists are borrowed for the step and handed back after, so a write that
  // steps this animator again finds none of them in use.
  std::vector<CurveValue> values;
  std::vector<CurveValue> layerValues;
  values.swap(curveScratch_);
  layerValues.swap(layerScratch_);
  // The borrowed list still holds the last step's entries; only its memory is wanted.
  values.clear();
  // Returns the lists on every way out, early returns included, but leaves a destroyed animator's
  // memory alone.
  struct GiveBack {
    Animator& owner;
    std::vector<CurveValue>& values;
    std::vector<CurveValue>& layerValues;
    const Ref<Animator>& alive;
    ~GiveBack() {
      if (!alive) return;
      owner.curveScratch_.swap(values);
      owner.layerScratch_.swap(layerValues);
    }
  } giveBack{*this, values, layerValues, self};
  for (size_t l = 0; l < layers_.size(); ++l) {
    const LayerRuntime& r = layers_[l];
    const int layer = static_cast<int>(l);
    const float weight = l == 0 ? 1.0f : r.weight;
    if (weight <= 0.0f) continue;
    layerValues.clear();
    // The incoming state's share: 0.1 s into a 0.4 s fade gives 0.25.
    const float fade = r.next >= 0 && r.fadeDuration > 0.0
                           ? static_cast<float>(std::clamp(r.fadeElapsed / r.fadeDuration, 0.0, 1.0))
                           : 0.0f;
    AddCurves(StateAt(layer, r.state), r.time, 1.0f, layerValues);
    if (r.next >= 0) AddCurves(StateAt(layer, r.next), r.nextTime, fade, layerValues);
    for (const CurveValue& v : layerValues) {
      auto same = std::find_if(values.begin(), values.end(), [&](const CurveValue& o) {
        return o.binding->property == v.binding->property && o.binding->path == v.binding->path;
      });
      if (same == values.end()) {
        values.push_back(v);
      } else {
        // A base value of 10 under a layer giving 20 at weight 0.5 becomes 15. A property no lower
        // layer wrote is taken whole above, whatever the weight.
        same->value = Mathf::LerpUnclamped(same->value, v.value, weight);
      }
    }
  }
  if (values.empty()) return;
  GameObject* root = gameObject();
  const Ref<GameObject> alive(root);
  // A clip's curves come grouped by path (a bone's position and angles): the target found
  // for one serves the next while it lives.
  const std::string* lastPath = nullptr;
  Ref<GameObject> lastTarget;
  for (const CurveValue& v : values) {
    // An earlier write may have destroyed the animated object, and `root` with it.
    if (!alive) return;
    GameObject* target = nullptr;
    if (lastPath != nullptr && *lastPath == v.binding->path) target = lastTarget.get();
    if (target == nullptr) {
      target = AnimationPlayback::ResolveTarget(*root, v.binding->path);
      lastPath = &v.binding->path;
      lastTarget = target;
    }
    // A path that leads to no object is skipped without a warning.
    if (target != nullptr) v.binding->write(*target, v.value);
  }
}

// Walks the live components and the kept list side by side, so a changed order counts as a
// difference too.
bool Animator::ReceiversCurrent() const {
  // Compared through the refs: a component destroyed and another made at its address
  // reads null in the kept list, so the list is made again.
  size_t k = 0;
  for (const auto& c : gameObject()->components()) {
    if (!c->alive() || c.get() == this) continue;
    if (k >= ikReceivers_.size() || ikReceivers_[k].get() != c.get()) return false;
    ++k;
  }
  // Entries left over mean components have gone from the end of the list.
  return k == ikReceivers_.size();
}

void Animator::RunIKPass(const Ref<Animator>& self) {
  // Callbacks start from zero weights, so an effect ends when its component stops asking for it.
  lookAtWeight_ = 0.0f;
  for (IKGoal& g : ikGoals_) {
    g.positionWeight = 0.0f;
    g.rotationWeight = 0.0f;
  }
  GameObject* object = gameObject();
  // The list is kept from one pass to the next (every animated person runs this each
  // frame) and made again only when the object's live components differ from it; a pass
  // started from inside a callback takes a list of its own.
  std::vector<Ref<Component>> nested;
  const bool outer = !inIKPass_;
  // A nested pass must not clear the kept list, because the outer pass is still looping over it.
  std::vector<Ref<Component>>& receivers = outer ? ikReceivers_ : nested;
  if (!outer || !ReceiversCurrent()) {
    receivers.clear();
    for (const auto& c : object->components()) {
      if (c->alive() && c.get() != this) receivers.emplace_back(c.get());
    }
  }
  if (outer) inIKPass_ = true;
  // Cleared on every way out, unless this animator was destroyed during the pass.
  struct Done {
    const Ref<Animator>& self;
    bool outer;
    ~Done() {
      if (!outer) return;
      if (Animator* a = self.get()) a->inIKPass_ = false;
    }
  } done{self, outer};
  // Both sizes are read again each round: a callback may set another controller, which rebuilds
  // layers_.
  for (size_t l = 0; l < layers_.size() && l < controller_->layers.size(); ++l) {
    if (!controller_->layers[l].ikPass) continue;
    for (const Ref<Component>& ref : receivers) {
      if (Component* c = ref.get()) c->OnAnimatorIK(static_cast<int>(l));
      if (!self || !controller_) return;
    }
  }
  // Runs once after the IK callbacks of all layers, even when no layer asks for an IK pass.
  for (const Ref<Component>& ref : receivers) {
    if (Component* c = ref.get()) c->OnAnimatorMove();
    if (!self) return;
  }
}

// Order matters: curves are written before the IK callbacks, which can then adjust the result, and
// events come last, so handlers see the finished step.
void Animator::Advance(double deltaTime) {
  if (!controller_ || layers_.empty() || !std::isfinite(deltaTime)) return;
  const AnimatorControllerPtr hold = controller_;  // kept alive while this step runs
  dueEvents_.clear();
  for (size_t l = 0; l < layers_.size(); ++l) AdvanceLayer(static_cast<int>(l), deltaTime, dueEvents_);
  const Ref<Animator> self(this);
  SampleCurves(self);
  // If a write swapped the controller, the rest of the step is dropped; its collected events are
  // cleared by the next call.
  if (!self || controller_ != hold) return;
  RunIKPass(self);
  if (!self || dueEvents_.empty()) return;
  std::vector<AnimationPlayback::DueEvent> events;
  // Moved to a local list because a handler may step this animator again, which clears dueEvents_.
  events.swap(dueEvents_);
  // Nothing may touch this animator after the call, as a handler may have destroyed it.
  AnimationPlayback::Deliver(*gameObject(), events);
}

}  // namespace engine
