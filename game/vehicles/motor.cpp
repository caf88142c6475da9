/*
 * Runs a vehicle's boost in the physics step and its engine sound, boost particles and smoke in
 * the frame update. The two halves meet in the shared health, ignition and boosting fields:
 * BoostStep decides them and EngineAudio shows the result. Start prepares what both need, namely
 * the vehicle, a source for one-shots and the undamaged smoke rate.
 */
#include "game/vehicles/motor.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/core/game_manager.h"
#include "game/vehicles/f.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;

void Motor::Start() {
  vp = F::GetTopmostParentComponent<VehicleParent>(transform());
  if (!vp) vp = GetComponent<VehicleParent>();
  if (engine::AudioSource* source = snd.get()) source->pitch = minPitch;
  // A boostSnd that is already assigned is kept. Otherwise a second source is made, so the
  // one-shots do not share the source that is started and stopped as a loop.
  if (engine::AudioSource* loop = boostLoopSnd.get(); loop != nullptr && !boostSnd) {
    // The one-shots beside the loop, with its settings and no looping.
    engine::GameObject* object = engine::GameObject::Create(loop->gameObject()->name + " One Shot", loop->transform());
    auto* shot = object->AddComponent<engine::AudioSource>();
    shot->volume = loop->volume;
    shot->pitch = loop->pitch;
    shot->spatialBlend = loop->spatialBlend;
    shot->minDistance = loop->minDistance;
    shot->maxDistance = loop->maxDistance;
    shot->outputAudioMixer = loop->outputAudioMixer;
    shot->playOnAwake = false;
    shot->loop = false;
    boostSnd = shot;
  }
  // Kept because EngineAudio overwrites the emission rate and needs the starting value to scale
  // from.
  if (const engine::ParticleSystem* ps = smoke.get()) initialSmokeEmission = ps->emissionRate;
}

void Motor::FixedUpdate() { BoostStep(); }

void Motor::BoostStep() {
  health = Mathf::Clamp01(health);
  const GameManager* hub = GameManager::Instance();
  // Without a GameManager the boost counts as limited and burns.
  if (hub == nullptr || !hub->UnlimitedNos) {
    // Burns on the state left by the previous step. With a rate of 0.1 and both time factors at 1,
    // a step costs 0.005, so a full boost of 1 lasts about 200 steps.
    const float burn = boosting ? boostBurnRate * engine::Time::timeScale() * 0.05f * TimeMaster::inverseFixedTimeFactor()
                                : 0.0f;
    boost = Mathf::Clamp(boost - burn, 0.0f, maxBoost);
  }
  // Saved before the decision below so that the sounds can tell a start or an end from a steady
  // state.
  boostPrev = boosting;

  const VehicleParent* v = vp.get();
  bool moving = false;
  if (v != nullptr) {
    // A hovering vehicle may boost in either direction, others only when driving or rolling
    // forwards.
    moving = v->hover ? v->accelInput != 0.0f || std::fabs(v->localVelocity.z) > 1.0f
                      : v->accelInput > 0.0f || v->localVelocity.z > 1.0f;
  }
  const bool held = v != nullptr && v->boostButton;
  if (v != nullptr && canBoost && ignition && health > 0.0f && !v->crashing && boost > 0.0f && moving) {
    // A start uses up the release. If boost runs dry with the button still down, both flags are
    // false, so a refill does not restart it until the button has been let go.
    if ((boostReleased || boosting) && held) {
      boosting = true;
      boostReleased = false;
    } else {
      boosting = false;
    }
  } else {
    boosting = false;
  }
  if (!held) boostReleased = true;

  engine::AudioSource* loop = boostLoopSnd.get();
  engine::AudioSource* shot = boostSnd.get();
  if (loop != nullptr && shot != nullptr) {
    if (boosting && !loop->isPlaying()) {
      loop->Play();
    } else if (!boosting && loop->isPlaying()) {
      loop->Stop();
    }
    if (boosting && !boostPrev && boostStart) shot->PlayOneShot(boostStart);
    if (!boosting && boostPrev && boostEnd) shot->PlayOneShot(boostEnd);
  }
}

void Motor::Update() { EngineAudio(); }

void Motor::EngineAudio() {
  const float dt = engine::Time::deltaTime();
  if (engine::AudioSource* source = snd.get()) {
    const bool on = ignition && health > 0.0f;
    if (on && !source->isPlaying()) {
      source->Play();
    } else if (!on && source->isPlaying()) {
      source->Stop();
    }
    // The wobble grows in size as health falls and is zero at full health. At health 0.5 with a
    // wiggle of 1 it swings the pitch by up to 0.05.
    const float wobble =
        std::sin(engine::Time::time() * 200.0f * (1.0f - health)) * (1.0f - health) * 0.1f * damagePitchWiggle;
    source->pitch = Mathf::Lerp(source->pitch, Mathf::Lerp(minPitch, maxPitch, targetPitch), 20.0f * dt) + wobble;
    source->volume = Mathf::Lerp(source->volume, 0.3f + 0.7f * targetPitch, 20.0f * dt);
  }
  for (const engine::Ref<engine::ParticleSystem>& ref : boostParticles) {
    engine::ParticleSystem* ps = ref.get();
    if (ps == nullptr) continue;
    if (boosting && !ps->isPlaying()) {
      ps->Play();
    } else if (!boosting && ps->isPlaying()) {
      ps->Stop();
    }
  }
  if (engine::ParticleSystem* ps = smoke.get()) {
    // Smoke starts with a step, not from nothing: just under 0.7 health it is about 0.3 of the
    // initial rate, rising to the full rate at zero health.
    ps->emissionRate = health < 0.7f ? initialSmokeEmission * (1.0f - health) : 0.0f;
  }
}

}  // namespace game
