/*
 * Advances particles on the CPU: Simulate ages and moves the living, drops the expired, then emits
 * new ones for the play time that passed. Play, Stop, Pause and Clear only set the state, clock or
 * particle list, and the next Simulate works from those. Living particles go on moving after a
 * stop, but the clock and emission run only while playing. The float settings are public, so the
 * simulation replaces non-finite values where it reads them.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr float kDegToRad = Mathf::Deg2Rad;
constexpr int kMaxEmitPerCall = 100000;

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
}  // namespace

void ParticleSystem::Awake() {
  // Its own generator, so effects never shift the game's random sequence.
  rng_ = 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(GetInstanceID());
  RenderSystem::Current().Register(*this);
}

void ParticleSystem::OnEnable() {
  // Children start through their own OnEnable; including them here would also start those with
  // playOnAwake off.
  if (playOnAwake && state_ == State::Stopped) Play(false);
}

template <class Fn>
void ParticleSystem::ForSelfAndChildren(bool withChildren, Fn&& fn) {
  if (!withChildren) {
    fn(*this);
    return;
  }
  for (ParticleSystem* s : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*s);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Resuming from a pause keeps the clock and the emission carry; from any other state, even
    // Playing, the cycle starts over.
    if (s.state_ != State::Paused) {
      s.time_ = 0.0;
      s.emitCarry_ = 0.0;
    }
    s.state_ = State::Playing;
  });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
  ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
    s.state_ = State::Stopped;
    s.time_ = 0.0;
    if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s.particles_.clear();
  });
}

void ParticleSystem::Pause(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.state_ = State::Paused; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
  return state_ == State::Playing && emissionEnabled && (loop || time_ < static_cast<double>(duration));
}

float ParticleSystem::NextRandom() {
  // xorshift64*: small, fast and deterministic per system.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  const uint64_t v = rng_ * 0x2545f4914f6cdd1dull;
  // Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and always
  // below 1.
  return static_cast<float>(v >> 40) / static_cast<float>(1u << 24);
}

void ParticleSystem::EmitOne() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  const float angle = Mathf::Clamp(Finite(shapeAngle, 0.0f), 0.0f, 90.0f) * kDegToRad * NextRandom();
  const float around = 2.0f * Mathf::PI * NextRandom();
  const Vector3 localDir(std::sin(angle) * std::cos(around), std::sin(angle) * std::sin(around), std::cos(angle));
  // The square root spreads particles evenly over the disc: a random 0.25 gives half the radius,
  // which encloses a quarter of the area. Sharing `around` with the direction makes particles fly
  // outwards from where they start.
  const float radius = std::max(0.0f, Finite(shapeRadius, 0.0f)) * std::sqrt(NextRandom());
  const Vector3 localPos(radius * std::cos(around), radius * std::sin(around), 0.0f);
  const float speed = Finite(startSpeed, 0.0f);
  // World particles take the transform once, at birth, so later movement of the system leaves them
  // behind.
  if (simulationSpace == ParticleSystemSimulationSpace::World) {
    const Transform* t = transform();
    p.position = t->TransformPoint(localPos);
    p.velocity = t->rotation() * localDir * speed;
  } else {
    p.position = localPos;
    p.velocity = localDir * speed;
  }
  p.startColor = startColor;
  p.startSize = Finite(startSize, 1.0f);
  p.startLifetime = std::max(0.0f, Finite(startLifetime, 0.0f));
  p.remainingLifetime = p.startLifetime;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  count = std::min(count, kMaxEmitPerCall);
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Simulate(double deltaTime) {
  if (state_ == State::Paused) return;
  const double dt = deltaTime * Finite(simulationSpeed, 0.0f);
  // Written as a negation so that NaN is rejected as well.
  if (!(dt > 0.0) || !std::isfinite(dt)) return;
  const float step = static_cast<float>(dt);
  const Vector3 gravity = Vector3(0.0f, -9.81f, 0.0f) * Finite(gravityModifier, 0.0f);
  for (Particle& p : particles_) {
    p.remainingLifetime -= step;
    p.velocity = p.velocity + gravity * step;
    p.position = p.position + p.velocity * step;
  }
  // Expired particles go before emission, which frees their places under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.remainingLifetime <= 0.0f; }),
                   particles_.end());
  if (state_ != State::Playing) return;
  const double cycle = std::max(1e-3, static_cast<double>(Finite(duration, 1.0f)));
  const double before = time_;
  time_ += dt;
  // Emission over the part of this step inside the cycle (all of it when looping).
  double emitting = dt;
  // Counts only time before the cycle's end: with duration 5, a step of 0.2 from 4.9 emits for 0.1
  // s. Past the end the difference is negative and becomes 0.
  if (!loop) emitting = std::max(0.0, std::min(time_, cycle) - before);
  if (emissionEnabled && emitting > 0.0) {
    // The fraction carries over, so low rates still emit: 10 per second over 0.25 s gives 2.5,
    // which emits 2 and keeps 0.5.
    emitCarry_ += emitting * std::max(0.0f, Finite(emissionRate, 0.0f));
    const double whole = std::floor(emitCarry_);
    emitCarry_ -= whole;
    // Capped before the cast, as a larger double might not fit an int; the excess is dropped.
    Emit(static_cast<int>(std::min(whole, static_cast<double>(kMaxEmitPerCall))));
  }
  if (loop) {
    time_ = std::fmod(time_, cycle);
  } else if (time_ >= cycle && particles_.empty()) {
    // A finished run stays Playing until its last particle has died.
    state_ = State::Stopped;
    time_ = 0.0;
  }
}

}  // namespace engine
