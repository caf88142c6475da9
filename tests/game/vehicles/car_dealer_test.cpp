// The car dealer: whom it deals with, the offer, the stage and the panel, a sale paid
// once, and the taxi it replaces.

#include "game/vehicles/car_dealer.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/player/player_controller.h"
#include "game/ui/ui_manager.h"
#include "garage_city.h"

namespace game::testing {
namespace {

// Runs car sales in a garage city from the moment a car enters the dealer's trigger to the closing
// of the deal. Bring makes the player the driver and calls the trigger handler directly, which
// opens a deal and fixes an offer; CompleteDeal then ends it, with true for a sale and false for a
// refusal. The tests compare money, the car on the stage, the player and the panel before and
// after. A deal has to be closed before the next can open.
const engine::Vector3 kRoad{60.0f, 0.85f, -3.0f};

struct DealerCity : GarageCity {
  CarDealer& dealer = Dealer();
  /// Drives `car` into the dealer's trigger.
  void Bring(VehicleParent& car) {
    // Driving comes first because the dealer turns away a car the player is not in.
    Drive(car);
    dealer.OnTriggerEnter(Body(car));
  }
  int Money() { return Bank::Instance()->MyMoney; }
};

TEST(CarDealer, OffersLieBetweenTheCarsLeastAndMostValue) {
  DealerCity city;
  VehicleParent& car = city.Car(kRoad, 4);
  city.Wait(0.5);
  // Both start outside the expected range of 100 to 199, so the first offer replaces them.
  int lowest = 1000, highest = 0;
  for (int i = 0; i < 40; ++i) {
    city.Bring(car);
    ASSERT_TRUE(city.dealer.DealOpen());
    const int offer = city.dealer.currentOffer;
    lowest = std::min(lowest, offer);
    highest = std::max(highest, offer);
    EXPECT_EQ(UIManager::Instance()->carOfferTxt->text(), "SELL FOR: " + std::to_string(offer) + " $");
    // Refusing keeps the car and closes the deal, so the next round can bring the same car in for
    // a fresh offer.
    city.dealer.CompleteDeal(false);
  }
  EXPECT_GE(lowest, 100);
  EXPECT_LE(highest, 199);
  // Forty equal offers would pass the range checks, so this also demands that the offer varies.
  EXPECT_LT(lowest, highest);
}

TEST(CarDealer, RefusesWhileADealIsOpenAndACarThePlayerDoesNotDrive) {
  DealerCity city;
  VehicleParent& first = city.Car(kRoad, 4);
  VehicleParent& second = city.Car(kRoad + engine::Vector3(10, 0, 0), 4);
  city.Wait(0.5);
  // Driven, but not the car that came in.
  city.Drive(first);
  city.dealer.OnTriggerEnter(GarageCity::Body(second));
  EXPECT_FALSE(city.dealer.DealOpen());
  // On foot.
  city.hub->InTheCar = false;
  city.dealer.OnTriggerEnter(GarageCity::Body(first));
  EXPECT_FALSE(city.dealer.DealOpen());

  city.Bring(first);
  ASSERT_TRUE(city.dealer.DealOpen());
  EXPECT_EQ(city.dealer.carToSell.get(), first.gameObject());
  // Bring makes the second car the driven one, so the open deal is the only reason left to refuse
  // it.
  city.Bring(second);  // while the first deal is open
  EXPECT_EQ(city.dealer.carToSell.get(), first.gameObject());
}

TEST(CarDealer, TheCarGoesOnTheStageAndThePanelFollowsTheSalesman) {
  DealerCity city;
  VehicleParent& car = city.Car(kRoad, 4);
  city.Wait(0.5);
  city.Bring(car);
  // No time has passed since the trigger call, so all of this must happen inside it; the panel
  // alone comes later, while the salesman talks.
  EXPECT_FALSE(city.hub->InTheCar);
  EXPECT_LT((car.transform()->position() - city.dealer.carStage->position()).magnitude(), 0.01f);
  EXPECT_TRUE(car.GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(city.dealer.salesman->activeSelf());
  EXPECT_FALSE(city.hub->player->gameObject()->activeSelf());
  EXPECT_FALSE(UIManager::Instance()->FPSControls->activeSelf());
  EXPECT_FALSE(city.dealer.sellUi->activeSelf());
  city.Wait(8.1);
  EXPECT_TRUE(city.dealer.sellUi->activeSelf());
  EXPECT_TRUE(city.dealer.salesman->GetComponent<engine::AudioSource>()->isPlaying());
  city.dealer.CompleteDeal(false);
  EXPECT_FALSE(car.GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(city.dealer.salesman->activeSelf());
  EXPECT_FALSE(city.dealer.sellUi->activeSelf());
  EXPECT_TRUE(city.hub->player->gameObject()->activeSelf());
  EXPECT_TRUE(UIManager::Instance()->FPSControls->activeSelf());
}

TEST(CarDealer, AcceptPressedTwicePaysOnce) {
  DealerCity city;
  VehicleParent& car = city.Car(kRoad, 4);
  city.Wait(0.5);
  const int before = city.Money();
  city.Bring(car);
  // Kept before the sale so the payment is checked against the offer the player saw. A second
  // payment would show as before + 2 * offer.
  const int offer = city.dealer.currentOffer;
  city.Wait(8.1);
  city.dealer.CompleteDeal(true);
  city.dealer.CompleteDeal(true);
  city.Wait(0.1);
  EXPECT_EQ(city.Money(), before + offer);
  EXPECT_EQ(city.CarsNear(city.dealer.carStage->position(), 2.0f), 0);
  EXPECT_FALSE(city.dealer.DealOpen());
  EXPECT_TRUE(city.hub->player->gameObject()->activeSelf());
}

TEST(CarDealer, SellingTheTaxiBringsANewTaxiToTheSpawnPoint) {
  for (bool spawnPoint : {true, false}) {
    SCOPED_TRACE(spawnPoint);
    DealerCity city;
    // The list is filled up to 63 entries with sedans so that looking up a car by number finds a
    // template to spawn.
    city.hub->garageCars.resize(63, vehicle_templates::kSedan);
    AIManager* population = AIManager::Instance();
    ASSERT_NE(population->taxiSpawnPoint.get(), nullptr);
    // Read before the spawn point may be cleared, since both cases count the cars around this same
    // place.
    const engine::Vector3 stop = population->taxiSpawnPoint->position();
    if (!spawnPoint) population->taxiSpawnPoint = nullptr;
    // Cars may already stand there, so the test looks for one more than this and not for exactly
    // one.
    const int waiting = city.CarsNear(stop, 2.0f);
    VehicleParent& taxi = city.Car(kRoad, 28);
    taxi.crazyTaxi = true;
    city.Wait(0.5);
    const int before = city.Money();
    city.Bring(taxi);
    city.dealer.CompleteDeal(true);
    city.Wait(0.1);
    EXPECT_EQ(city.CarsNear(stop, 2.0f), waiting + (spawnPoint ? 1 : 0));
    EXPECT_EQ(city.LogHas("no taxi spawn point"), !spawnPoint);
    // The sale is paid in both cases: a missing spawn point costs the replacement taxi and logs a
    // message, but not the money.
    EXPECT_EQ(city.Money(), before + city.dealer.currentOffer);
  }
}

}  // namespace
}  // namespace game::testing
