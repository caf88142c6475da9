#pragma once
// Plays clips on its object: one main clip (play, stop, pause, loop, time) and any
// number of overlapping one-shots. The silent backend advances playback on real time
// (audio runs on in a paused game, as on the platform) times the pitch; the front-end
// can mix the voices into real output.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/component.h"
#include "engine/math/vector3.h"

namespace engine {

class AudioSource : public Component {
 public:
  /// One sounding clip and where it is.
  struct Voice {
    AudioClipPtr clip;
    double time = 0.0;  // seconds into the clip
    float volumeScale = 1.0f;
    bool oneShot = false;
  };

  AudioClipPtr clip;
  /// 0..1 (clamped when used).
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  bool mute = false;
  /// 0 plain stereo, 1 fully positioned in the world.
  float spatialBlend = 0.0f;
  float minDistance = 1.0f;
  float maxDistance = 500.0f;
  bool playOnAwake = true;
  /// Keeps playing while the listener is paused (menus).
  bool ignoreListenerPause = false;
  /// The mixer whose pitch and volume parameters apply; null: none.
  AudioMixerPtr outputAudioMixer;

  /// Plays `clip` from the start; refused (logged) while the source is disabled.
  void Play();
  /// Stops the main clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  /// Adds a voice playing `oneShot` once beside whatever plays.
  void PlayOneShot(AudioClipPtr oneShot, float volumeScale = 1.0f);
  /// The main clip or any one-shot is sounding.
  bool isPlaying() const;
  /// Seconds into the main clip.
  float time() const { return static_cast<float>(main_.time); }
  /// Clamped into the clip.
  void SetTime(float seconds);
  int timeSamples() const;
  /// The voices sounding now (main first when it plays).
  std::vector<Voice> voices() const;
  /// Pitch with the mixer's applied.
  float effectivePitch() const;
  /// Volume with mute, the mixer and the source's own volume applied.
  float effectiveVolume() const;

  /// Creates an object at `position` that plays the clip once and destroys itself.
  static void PlayClipAtPoint(AudioClipPtr clip, const Vector3& position, float volume = 1.0f);

  /// Moves playback on by `seconds` of audio time (the audio system calls it).
  void Advance(double seconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Voice main_;
  bool playing_ = false;
  bool paused_ = false;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
