#pragma once
// The legacy animation component: named clips played one at a time, with their events
// and curves, without a state machine.

#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"

namespace engine {

class Animation : public Component {
 public:
  /// One named clip and its playback.
  struct State {
    std::string name;
    AnimationClipPtr clip;
    double time = 0.0;
    float speed = 1.0f;
    bool playing = false;
  };

  /// The clip Play() without a name plays, and playAutomatically plays when enabled.
  AnimationClipPtr clip;
  bool playAutomatically = true;

  /// Adds or replaces the clip known by `name`.
  void AddClip(AnimationClipPtr clip, std::string name);
  void RemoveClip(std::string_view name);
  AnimationClipPtr GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  /// The named clip's playback, or null.
  State* GetState(std::string_view name);

  /// Plays the default clip from the start; false when there is none.
  bool Play();
  /// Plays the named clip from the start and stops the others; an unknown name logs a
  /// warning and returns false.
  bool Play(std::string_view name);
  /// Stops every clip and rewinds it.
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  void Rewind();

  /// One step of `deltaTime` seconds (the animation system calls it every frame).
  void Advance(double deltaTime);

  void Awake() override;
  void OnEnable() override;

 private:
  State* Find(std::string_view name);
  const State* Find(std::string_view name) const;

  std::vector<State> states_;
};

}  // namespace engine
