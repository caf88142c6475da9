#pragma once
// Gives a particle system's particles sound (the city's fireworks): a launch sound where
// a particle is born and an explosion sound where it dies, each from a ring pool of
// sound objects; also runs the fireworks in bursts on a schedule.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace game {

class ParticleEndSound : public engine::Component {
 public:
  /// Reads the particles after every other per-frame work.
  static constexpr int kExecutionOrder = 2000;

  /// One pool to build (plain scene data).
  struct Pool {
    /// "AudioExplosion" and "AudioShot" get the clips and ranges below.
    std::string tag;
    /// The template copied: an object whose audio source plays when activated.
    std::string templateName;
    /// Number of copies.
    int size = 0;
  };

  /// The last one created.
  static ParticleEndSound* SharedInstance();

  /// Seconds a sound object stays active.
  float poolReturnTimer = 1.5f;
  float explosionMinVolume = 0.3f, explosionMaxVolume = 0.7f;
  float explosionPitchMin = 0.75f, explosionPitchMax = 1.25f;
  float shootMinVolume = 0.05f, shootMaxVolume = 0.1f;
  float shootPitchMin = 0.75f, shootPitchMax = 1.25f;
  std::vector<engine::AudioClipPtr> audioExplosion;
  std::vector<engine::AudioClipPtr> audioShot;
  std::vector<Pool> pools;
  /// Built on the first frame: oldest first.
  std::map<std::string, std::deque<engine::Ref<engine::GameObject>>, std::less<>> poolDictionary;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  /// Activates the oldest object of the pool at `position` and puts it last; null (with
  /// a warning) for a tag without a pool.
  engine::GameObject* SpawnFromPool(const std::string& tag, engine::Vector3 position);
  /// Toggles the emission: on at 4 to 6 particles a second, or off.
  void Activate();

  const engine::MethodTable& Methods() const override;

 private:
  void BuildPools();
  void StartFireworks();
  void StopFireworks();
  engine::Routine LateCall(engine::Ref<engine::GameObject> soundInstance);

  bool yes = true;
};

}  // namespace game
