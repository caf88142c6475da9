#pragma once
// A taxi's fittings for the job: the passenger and driver models, the cut-in camera and
// the door, the ride countdown, and the fare settled at the drop-off.

#include <cstdint>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

class TaxiFx : public engine::Component {
 public:
  /// Fare and countdown of a ride over a straight-line distance.
  struct Quote {
    int32_t bill = 0;
    int32_t seconds = 0;
  };
  /// Where a ride is: none, the pick-up cut-in, driving with the countdown, the drop-off.
  enum class Ride { None, PickingUp, Driving, DroppingOff };

  /// The passenger model inside the taxi, hidden between rides ("Exit", "Cheer", "Dance").
  engine::Ref<engine::Animator> passenger;
  /// The cut-in camera ("Exit").
  engine::Ref<engine::Animator> cam;
  /// The driver model ("wave", "bye").
  engine::Ref<engine::Animator> driver;
  /// The door played at a drop-off.
  engine::Ref<engine::Animation> doorAnim;
  /// The text object of the ride countdown.
  engine::Ref<engine::GameObject> riderTimer;
  /// The fare of the current ride.
  int32_t currBill = 0;
  /// Result of the current ride, read by TakeBill.
  bool rideSuccess = false;

  /// The fare (2 per 1/0.06 m) and the countdown (at least 18 s, long rides cut to 80 %).
  static Quote QuoteFor(float distance);

  /// The pick-up cut-in; the destination follows 2 s later.
  void PlaySittingAnimation();
  /// The drop-off, paid or not; ignored unless a ride is being driven.
  void PlayGettingOutAnimation(bool success);
  /// Back to the car camera after a cut-in.
  void EnableCarCam();
  /// Draws the destination and starts the countdown.
  void ShowDestination();
  /// Pays the fare and bonus or charges half the fare.
  void TakeBill();
  /// The job takes riders again and one more waits somewhere.
  void SpawnNextRider();
  void DisablePassenger();
  /// The player left the taxi: the ride ends, a drop-off under way still settles.
  void PlayerLeft();
  Ride ride() const { return ride_; }

  void OnDestroy() override;
  const engine::MethodTable& Methods() const override;

 private:
  /// True while the player drives this taxi.
  bool Driven() const;
  /// Cut-in camera off, body free, display shown, music up.
  void EndCutIn();
  void StartCutIn();

  Ride ride_ = Ride::None;
  /// Countdown seconds left when the drop-off began.
  int32_t secondsLeft_ = 0;
};

}  // namespace game
