/*
 * Spots particle births and deaths by comparing lifetimes in LateUpdate and plays a pooled sound
 * object at each place. Start fills the pools from scene data, and LateUpdate takes objects from
 * the shared instance's pools, which need not be this component's own. LateCall switches each
 * object off again after poolReturnTimer seconds. Separately, StartFireworks and StopFireworks
 * schedule each other by name, giving 15-second bursts with long random gaps.
 */
#include "game/fx/particle_end_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"

namespace game {

namespace {

constexpr const char* kExplosionTag = "AudioExplosion";
constexpr const char* kShotTag = "AudioShot";

float ScheduleGap() { return static_cast<float>(engine::Random::Range(180, 300)); }

// Used as an index, the integer Range must leave out its upper bound: three clips need 0, 1 or 2.
// An empty list has no valid index, so it gives a null clip.
engine::AudioClipPtr Pick(const std::vector<engine::AudioClipPtr>& clips) {
  if (clips.empty()) return nullptr;
  return clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
}

}  // namespace

ParticleEndSound* ParticleEndSound::SharedInstance() { return engine::Singleton<ParticleEndSound>::Get(); }

void ParticleEndSound::Awake() { engine::Singleton<ParticleEndSound>::Set(this); }

void ParticleEndSound::OnDestroy() { engine::Singleton<ParticleEndSound>::ClearIf(this); }

void ParticleEndSound::Start() {
  BuildPools();
  Invoke("StartFireworks", ScheduleGap());
}

void ParticleEndSound::BuildPools() {
  for (const Pool& pool : pools) {
    // Without this check a repeated tag would add its copies to the first pool's queue and make
    // that ring larger than its listed size.
    if (poolDictionary.count(pool.tag) > 0) {
      engine::Log::Warning("Pool with tag " + pool.tag + " is listed twice; the second is skipped");
      continue;
    }
    // The entry is made before any copy, so a pool of size 0 or with an unknown template still has
    // its tag: SpawnFromPool then returns null without a warning.
    std::deque<engine::Ref<engine::GameObject>>& queue = poolDictionary[pool.tag];
    for (int i = 0; i < pool.size; ++i) {
      engine::GameObject* copy = engine::Instantiate(pool.templateName, transform());
      if (copy == nullptr) break;  // unknown template: logged by the engine
      if (engine::AudioSource* source = copy->GetComponent<engine::AudioSource>()) {
        // Drawn once per copy and kept, so the ring sounds varied.
        if (pool.tag == kExplosionTag) {
          source->clip = Pick(audioExplosion);
          source->volume = engine::Random::Range(explosionMinVolume, explosionMaxVolume);
          source->pitch = engine::Random::Range(explosionPitchMin, explosionPitchMax);
        } else if (pool.tag == kShotTag) {
          source->clip = Pick(audioShot);
          source->volume = engine::Random::Range(shootMinVolume, shootMaxVolume);
          source->pitch = engine::Random::Range(shootPitchMin, shootPitchMax);
        }
      }
      // Copies wait switched off, because activation is what makes the template's audio source
      // play.
      copy->SetActive(false);
      queue.push_back(copy);
    }
  }
}

engine::GameObject* ParticleEndSound::SpawnFromPool(const std::string& tag, engine::Vector3 position) {
  auto found = poolDictionary.find(tag);
  if (found == poolDictionary.end()) {
    engine::Log::Warning("Pool with tag" + tag + " does not excist.");
    return nullptr;
  }
  std::deque<engine::Ref<engine::GameObject>>& queue = found->second;
  // The object taken goes straight to the back, so the ring never runs dry through use: with three
  // live copies the fourth call returns the first again, whether or not LateCall has switched it
  // off.
  while (!queue.empty()) {
    engine::Ref<engine::GameObject> member = queue.front();
    queue.pop_front();
    engine::GameObject* object = member.get();
    if (object == nullptr) continue;  // destroyed from outside: the ring shrinks
    object->SetActive(true);
    object->transform()->SetPosition(position);
    queue.push_back(member);
    return object;
  }
  return nullptr;
}

void ParticleEndSound::LateUpdate() {
  const engine::ParticleSystem* ps = GetComponent<engine::ParticleSystem>();
  ParticleEndSound* shared = SharedInstance();
  if (ps == nullptr || shared == nullptr) return;
  // The system steps after this call, by the frame's time times its own speed: a
  // particle dies in that step when its remaining life fits in it, and one emitted since
  // the last step has not aged yet (a paused frame ages nothing and sounds nothing).
  const engine::TimeState& clock = engine::Engine::Current().time();
  const float step = static_cast<float>((ps->useUnscaledTime ? clock.unscaledDeltaTime : clock.deltaTime) *
                                        static_cast<double>(ps->simulationSpeed));
  // Written as a negated comparison so that a NaN step stops here as well as zero or a negative
  // one.
  if (!(step > 0.0f)) return;
  // Copied: taking a sound may run code that touches the system.
  const std::vector<engine::Particle> particles = ps->particles();
  std::vector<engine::Ref<engine::GameObject>> sounds;
  const bool local = ps->simulationSpace == engine::ParticleSystemSimulationSpace::Local;
  for (const engine::Particle& p : particles) {
    // Local-space particles store positions relative to this transform, while the sound object is
    // placed in world space.
    const engine::Vector3 at = local ? transform()->TransformPoint(p.position) : p.position;
    // With a step of 0.02 s, a particle with 0.015 s left sounds now and one with 0.03 s left
    // waits for a later frame. This component's own list only decides whether it wants the sound;
    // the clip was drawn by the instance that built the pool.
    if (!audioExplosion.empty() && p.remainingLifetime <= step) {
      sounds.emplace_back(shared->SpawnFromPool(kExplosionTag, at));
    }
    // Equal lifetimes mean the particle has not aged yet. One whose whole life fits in the step
    // passes both tests and gets both sounds.
    if (!audioShot.empty() && p.remainingLifetime >= p.startLifetime) {
      sounds.emplace_back(shared->SpawnFromPool(kShotTag, at));
    }
  }
  for (const engine::Ref<engine::GameObject>& sound : sounds) {
    // SpawnFromPool may have returned null, which leaves an empty reference here.
    if (sound) StartCoroutine(LateCall(sound));
  }
}

// The reference is taken by value because the coroutine outlives the caller's list. It is resolved
// again after the wait, since the object may have been destroyed meanwhile.
engine::Routine ParticleEndSound::LateCall(engine::Ref<engine::GameObject> soundInstance) {
  co_await engine::WaitForSeconds(poolReturnTimer);
  if (engine::GameObject* object = soundInstance.get()) object->SetActive(false);
}

void ParticleEndSound::Activate() {
  yes = !yes;
  auto* ps = GetComponent<engine::ParticleSystem>();
  if (ps == nullptr) return;
  ps->emissionRate = yes ? engine::Random::Range(4.0f, 6.0f) : 0.0f;
}

void ParticleEndSound::StartFireworks() {
  // Activate flips the flag, so presetting false makes it land on "on", whatever an earlier call
  // left. StopFireworks presets true for the same reason.
  yes = false;
  Activate();
  engine::Log::Info("start fw");
  Invoke("StopFireworks", 15.0f);
}

void ParticleEndSound::StopFireworks() {
  yes = true;
  Activate();
  engine::Log::Info("stop fw");
  Invoke("StartFireworks", ScheduleGap());
}

const engine::MethodTable& ParticleEndSound::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<ParticleEndSound>(
      "ParticleEndSound", {{"StartFireworks", &ParticleEndSound::StartFireworks},
                           {"StopFireworks", &ParticleEndSound::StopFireworks},
                           {"Activate", &ParticleEndSound::Activate}});
  return table;
}

}  // namespace game
