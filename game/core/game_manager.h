#pragma once
// The city scene's hub: the references the rest of the city shares. Only the members
// the built systems use so far.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "game/player/player_controller.h"
#include "game/weapons/shooter.h"

namespace game {

class MySceneManager;

class GameManager : public engine::Component {
 public:
  static GameManager* Instance();

  void Awake() override;
  /// First frame: the settings holder's scene start (the after-death interstitial).
  void Start() override;
  void OnDestroy() override;

  /// Straight-line distance from the character to `pos`; infinite with no character.
  float DistanceFromPlayer(const engine::Vector3& pos) const;

  engine::Ref<PlayerController> player;
  /// The character's gun controller on the look camera.
  engine::Ref<Shooter> shooter;
  /// The player is in any vehicle.
  bool InTheCar = false;
  /// A character switch is under way.
  bool IsSwitching = false;

  /// The freeze power: stops what is around the character and starts draining the bar.
  void FreezeStuffAround();
  /// Ends the freeze power.
  void UnFreezeRBs();

  /// The world-chunk streamer.
  engine::Ref<MySceneManager> sceneManager;
  /// Wanted level 0..5.
  int wantedLevel = 0;
  /// World chunks started since the city was created.
  int firstLoad = 0;
  /// An arrest sequence is running.
  bool busted = false;

  /// Repeated every 1 s while the military base is loaded: the maximum wanted level once
  /// the character comes within 70 m of the base's check point.
  void CheckMBaseEntry();

  const engine::MethodTable& Methods() const override;
};

}  // namespace game
