#pragma once
// The car dealer: the player drives the car into its trigger, the car goes on the
// stage, a salesman makes an offer between the car's least and most value, and the
// player sells it or keeps it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace game {

class CarDealer : public engine::Component {
 public:
  /// The slot of the hub's garage cars that replaces a sold taxi.
  static constexpr int kTaxiCar = 62;
  static constexpr float kShowUiDelay = 8.0f;
  static constexpr float kSalesmanSoundDelay = 2.4f;

  /// Where the car is shown.
  engine::Ref<engine::Transform> carStage;
  /// Active while a deal is open; carries the salesman's audio source.
  engine::Ref<engine::GameObject> salesman;
  /// The accept and decline panel.
  engine::Ref<engine::GameObject> sellUi;
  int32_t currentOffer = 0;
  /// The car on offer.
  engine::Ref<engine::GameObject> carToSell;

  void OnTriggerEnter(engine::Collider& other) override;
  /// Shows the panel and starts the salesman talking.
  void ShowUI();
  /// Accept sells the car for the offer; decline leaves it on the stage. Either closes the deal.
  void CompleteDeal(bool acceptOffer);

  /// A deal is open (the salesman is out).
  bool DealOpen() const;

  const engine::MethodTable& Methods() const override;

 private:
  void SpawnTaxi() const;
};

}  // namespace game
