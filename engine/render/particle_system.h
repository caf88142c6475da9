#pragma once
// Particles simulated on the CPU every frame: emission over time and on demand, each
// particle with its age, position, velocity, colour and size. The front-end draws the
// live particles; headless runs keep the same state.

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

/// One live particle. Positions are in world space, or in the system's space when it
/// simulates locally.
struct Particle {
  Vector3 position;
  Vector3 velocity;
  Color startColor = Color::white();
  float startSize = 1.0f;
  float startLifetime = 1.0f;
  /// Seconds left to live.
  float remainingLifetime = 1.0f;
  float age() const { return startLifetime - remainingLifetime; }
};

class ParticleSystem : public Component {
 public:
  // Main settings.
  float duration = 5.0f;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5.0f;
  float startSpeed = 5.0f;
  float startSize = 1.0f;
  Color startColor = Color::white();
  float gravityModifier = 0.0f;
  float simulationSpeed = 1.0f;
  bool useUnscaledTime = false;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  int maxParticles = 1000;
  /// Particles per second while playing.
  float emissionRate = 10.0f;
  bool emissionEnabled = true;
  /// Cone half-angle (degrees) around the system's forward axis, and its base radius.
  float shapeAngle = 25.0f;
  float shapeRadius = 1.0f;

  /// Starts (or resumes) emitting, and the child systems too when asked.
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true,
            ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
  void Pause(bool withChildren = true);
  void Clear(bool withChildren = true);
  /// Emits `count` particles at once, playing or not (negative counts do nothing).
  void Emit(int count);

  /// Playing (emitting, or a finished run whose particles still live).
  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  /// Stopped and no particle alive.
  bool isStopped() const { return state_ == State::Stopped && particles_.empty(); }
  bool isEmitting() const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Seconds into the current cycle.
  float time() const { return static_cast<float>(time_); }

  /// Advances by `deltaTime` seconds (scaled by simulationSpeed). The render system
  /// calls it every frame.
  void Simulate(double deltaTime);

  void Awake() override;
  void OnEnable() override;

 private:
  enum class State { Stopped, Playing, Paused };
  template <class Fn>
  void ForSelfAndChildren(bool withChildren, Fn&& fn);
  void EmitOne();
  float NextRandom();

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  double time_ = 0.0;
  double emitCarry_ = 0.0;
  uint64_t rng_ = 0;
};

}  // namespace engine
