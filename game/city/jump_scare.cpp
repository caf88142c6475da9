/*
 * Puts a creature at a random spot and, on Scare, attaches it to its victim so that it moves along
 * with them. Start places it through Reset, and both Reset and Scare can also be called by name
 * through the method table.
 */
#include "game/city/jump_scare.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

void JumpScare::Start() {
  anim = GetComponent<engine::Animator>();
  Reset();
}

void JumpScare::Reset() {
  const FxManager* fx = FxManager::Instance();
  if (engine::GameObject* spooky = fx != nullptr ? fx->spookyStuff.get() : nullptr) {
    transform()->SetParent(spooky->transform());
  }
  const float x = engine::Random::Range(boundXZ.x, boundXZ.y);
  const float z = engine::Random::Range(boundXZ.z, boundXZ.w);
  // Set after the parent, so the drawn x and z hold in world space whatever the parent's own pose.
  transform()->SetPosition(engine::Vector3(x, yPos, z));
}

void JumpScare::Scare() {
  engine::Log::Info("JumpScare: " + gameObject()->name + " leaps");
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->PlayGlobalAudio(audio->jumpScare);
  } else if (auto* voice = GetComponent<engine::AudioSource>(); voice != nullptr && voice->clip) {
    voice->Play();
  }
  if (engine::Animator* a = anim.get()) a->SetTrigger("Scare");
  engine::Transform* target = victim.get();
  if (target == nullptr) {
    const GameManager* hub = GameManager::Instance();
    PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
    if (character != nullptr) target = character->transform();
  }
  // With neither a victim nor a player, the sound and the animation have run but the creature
  // stays where it is.
  if (target == nullptr) return;
  transform()->SetParent(target, false);
  transform()->SetLocalPosition(engine::Vector3(0.0f, kHeight, kAhead));
  transform()->SetLocalRotation(engine::Quaternion::identity());
}

const engine::MethodTable& JumpScare::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<JumpScare>(
      "JumpScare", {{"Scare", &JumpScare::Scare}, {"Reset", &JumpScare::Reset}});
  return table;
}

}  // namespace game
