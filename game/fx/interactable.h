#pragma once
// A switch or radio of the city the player can use (an object tagged "Act"): a radio that
// plays one of its voices with music notes, a light switch, or the zombie-mode lever.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "game/fx/audio_manager.h"

namespace game {

class Interactable : public engine::Component {
 public:
  /// Where the lever handle goes when thrown.
  static constexpr engine::Vector3 kLeverThrown{0.286f, -0.2f, -0.184f};

  /// The radio's clips; a switch plays the first.
  AudioManager::Clips voices;
  /// A radio: plays a random voice with music notes.
  bool Music = true;
  /// A switch: shows or hides `thingToSwitch`.
  bool switchLight = false;
  /// The zombie-mode lever.
  bool zombieSwitch = false;
  /// The switched lamp, or the lever's handle.
  engine::Ref<engine::GameObject> thingToSwitch;

  /// Used by the interact button (at the zero point) or by a shot (at the hit point); only
  /// the first mode set acts.
  void Interact(engine::Vector3 pos);

 private:
  void PlayMusic(engine::Vector3 pos);
  void SwitchLight();
  void ThrowLever();
};

}  // namespace game
