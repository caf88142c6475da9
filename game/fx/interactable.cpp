/*
 * Turns one use of an object into a single action: a random clip with particles, a toggled object,
 * or the start of zombie mode. Interact picks the action from the flags, and the actions share
 * voices and thingToSwitch.
 */
#include "game/fx/interactable.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/game_manager.h"
#include "game/fx/fx_manager.h"

namespace game {

void Interactable::Interact(engine::Vector3 pos) {
  // Music is tested first and is true by default, so a switch or lever must have it cleared in its
  // data.
  if (Music) {
    PlayMusic(pos);
  } else if (switchLight) {
    SwitchLight();
  } else if (zombieSwitch) {
    ThrowLever();
  }
}

void Interactable::PlayMusic(engine::Vector3 pos) {
  if (voices.empty()) {
    engine::Log::Info("Interactable: " + gameObject()->name + " has no voices to play");
    return;
  }
  const int pick = engine::Random::Range(0, static_cast<int>(voices.size()));
  if (pick >= 0 && static_cast<size_t>(pick) < voices.size()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(voices[static_cast<size_t>(pick)]);
  }
  // The notes do not depend on the audio manager, but an empty voice list has already returned
  // above.
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->musicPs.get(), pos);
}

void Interactable::SwitchLight() {
  engine::GameObject* thing = thingToSwitch.get();
  if (thing == nullptr) {
    engine::Log::Info("Interactable: " + gameObject()->name + " has nothing to switch");
    return;
  }
  // Flips the object's own flag, so a second use undoes the first.
  thing->SetActive(!thing->activeSelf());
  if (!voices.empty()) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(voices.front());
  }
}

void Interactable::ThrowLever() {
  engine::GameObject* handle = thingToSwitch.get();
  if (handle == nullptr) {
    engine::Log::Warning("Interactable: " + gameObject()->name + " has no lever handle");
    return;
  }
  handle->transform()->SetLocalPosition(kLeverThrown);
  if (GameManager* hub = GameManager::Instance()) hub->StartZombieMode(handle->transform());
  AudioManager::Play(&AudioManager::DigiButton);
}

}  // namespace game
