/*
 * Plays the audio source on its own object, or nothing if there is none; the method table lets
 * callers reach PlaySound by name.
 */
#include "game/vehicles/my_plane.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"

namespace game {

void MyPlane::PlaySound() {
  if (auto* source = GetComponent<engine::AudioSource>()) source->Play();
}

const engine::MethodTable& MyPlane::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<MyPlane>("MyPlane", {{"PlaySound", &MyPlane::PlaySound}});
  return table;
}

}  // namespace game
