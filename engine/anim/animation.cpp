/*
 * Keeps a list of named clip states and plays them on one object. Registration with the animation
 * system happens on awake, before enabling may start the default clip. Starting a clip stops and
 * rewinds the others, and each advance then moves the time of the playing states, writes their
 * curves to the resolved targets and finally delivers the events passed on the way.
 */
#include "engine/anim/animation.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_playback.h"
#include "engine/anim/animation_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {

void Animation::Awake() {
  Engine::Current().Module<AnimationSystem>().Register(*this);
  if (clip && Find(clip->name) == nullptr) AddClip(clip, clip->name);
}

void Animation::OnEnable() {
  if (playAutomatically && clip) Play();
}

void Animation::AddClip(AnimationClipPtr newClip, std::string name) {
  if (!newClip) {
    Log::Warning("Animation.AddClip: clip '" + name + "' is null");
    return;
  }
  if (State* s = Find(name)) {
    // Replacing a clip keeps its speed and playing flag, so a state that was playing carries on
    // with the new clip from its start.
    s->clip = std::move(newClip);
    s->time = 0.0;
    return;
  }
  State s;
  s.name = std::move(name);
  s.clip = std::move(newClip);
  states_.push_back(std::move(s));
}

void Animation::RemoveClip(std::string_view name) {
  states_.erase(std::remove_if(states_.begin(), states_.end(), [&](const State& s) { return s.name == name; }),
                states_.end());
}

AnimationClipPtr Animation::GetClip(std::string_view name) const {
  const State* s = Find(name);
  return s != nullptr ? s->clip : nullptr;
}

// The pointer refers into the state list, so adding or removing clips can leave it dangling.
Animation::State* Animation::GetState(std::string_view name) { return Find(name); }

Animation::State* Animation::Find(std::string_view name) {
  for (State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

const Animation::State* Animation::Find(std::string_view name) const {
  for (const State& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animation::Play() {
  if (!clip) return false;
  // Covers a default clip assigned after awake; a state already under that name keeps its own
  // clip.
  if (Find(clip->name) == nullptr) AddClip(clip, clip->name);
  return Play(clip->name);
}

bool Animation::Play(std::string_view name) {
  // Looked up before anything is stopped, so an unknown name leaves the current clip playing.
  State* target = Find(name);
  if (target == nullptr) {
    Log::Warning("The animation state " + std::string(name) + " could not be played because it couldn't be found!");
    return false;
  }
  for (State& s : states_) {
    if (&s != target) {
      s.playing = false;
      s.time = 0.0;
    }
  }
  target->playing = true;
  target->time = 0.0;
  return true;
}

void Animation::Stop() {
  for (State& s : states_) {
    s.playing = false;
    s.time = 0.0;
  }
}

void Animation::Stop(std::string_view name) {
  if (State* s = Find(name)) {
    s->playing = false;
    s->time = 0.0;
  }
}

bool Animation::IsPlaying(std::string_view name) const {
  const State* s = Find(name);
  return s != nullptr && s->playing;
}

bool Animation::isPlaying() const {
  return std::any_of(states_.begin(), states_.end(), [](const State& s) { return s.playing; });
}

void Animation::Rewind() {
  // Playing flags stay as they are, so a running clip continues from its start.
  for (State& s : states_) s.time = 0.0;
}

void Animation::Advance(double deltaTime) {
  std::vector<AnimationPlayback::DueEvent> events;
  GameObject* object = gameObject();
  for (State& s : states_) {
    if (!s.playing || !s.clip) continue;
    const double before = s.time;
    // A speed that is not finite counts as zero: the state stays playing but its time stands
    // still.
    s.time += deltaTime * (std::isfinite(s.speed) ? s.speed : 0.0f);
    AnimationPlayback::CollectEvents(*s.clip, before, s.time, events);
    const double length = s.clip->playbackLength();
    const float at = static_cast<float>(AnimationPlayback::SampleTime(*s.clip, s.time));
    for (const AnimationCurveBinding& b : s.clip->curves) {
      if (!b.write) continue;
      if (GameObject* target = AnimationPlayback::ResolveTarget(*object, b.path)) b.write(*target, b.curve.Evaluate(at));
    }
    // A clip played once ends on its last frame and rewinds.
    if (!s.clip->loop && s.time >= length) {
      s.playing = false;
      s.time = 0.0;
    }
  }
  // Delivered after the loop, because a handler that adds or removes clips would change the list
  // being walked.
  if (!events.empty()) AnimationPlayback::Deliver(*object, events);
}

}  // namespace engine
