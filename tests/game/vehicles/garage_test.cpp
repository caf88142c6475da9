// The city's garages: what a save writes for them, the car a restart brings back, cars
// driving out and passing by, and stored values that name no garage car.

#include "game/vehicles/garage.h"

#include <gtest/gtest.h>

#include "garage_city.h"

namespace game::testing {
namespace {

// Garage 0 is stored under GC and garage 1 under GC1. Reading with a default of -1 tells a key
// that was never written from a saved kEmpty.
TEST(Garage, AnEmptyGarageSavesEmptyAndARestartBringsNoCar) {
  GarageCity city;
  for (int id : {0, 1}) {
    EXPECT_EQ(city.GarageNo(id).parkedCar, Garage::kEmpty);
    city.GarageNo(id).SaveParkedCar();
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC", -1), Garage::kEmpty);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC1", -1), Garage::kEmpty);
  city.Start();
  EXPECT_EQ(city.CarsNear(city.Spot(0), 4.0f), 0);
  EXPECT_EQ(city.CarsNear(city.Spot(1), 4.0f), 0);
}

TEST(Garage, AParkedCarComesBackAfterARestartAndIsSavedAgain) {
  GarageCity city;
  city.Car(city.Spot(1), 5);
  city.Wait(1.0);
  EXPECT_EQ(city.GarageNo(1).parkedCar, 5);
  city.GarageNo(1).SaveParkedCar();
  ASSERT_EQ(engine::PlayerPrefs::GetInt("GC1", -1), 5);

  // The city is loaded afresh, so a car found at the spot now comes from the stored id and not
  // from the one placed above.
  city.Start();
  VehicleParent* back = city.CarNear(city.Spot(1), 3.0f);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id, 5);
  // The garage has to count the restored car as parked again, or the next save would write kEmpty
  // and lose it. The count of 1 shows that no second car was put on top.
  city.Wait(2.0);
  EXPECT_EQ(city.GarageNo(1).parkedCar, 5);
  EXPECT_EQ(city.CarsNear(city.Spot(1), 4.0f), 1);
  city.GarageNo(1).SaveParkedCar();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC1", -1), 5);
  EXPECT_EQ(city.CarsNear(city.Spot(0), 4.0f), 0);
}

TEST(Garage, ACarThatDrivesOutBeforeTheSaveIsNotRestored) {
  GarageCity city;
  VehicleParent& car = city.Car(city.Spot(0), 5);
  city.Wait(1.0);
  ASSERT_EQ(city.GarageNo(0).parkedCar, 5);
  car.transform()->SetPosition(city.Spot(0) + engine::Vector3(0.0f, 0.0f, 25.0f));
  // 25 units takes the car clear of the garage; the wait gives physics time to report that it
  // left.
  city.Wait(1.0);
  EXPECT_EQ(city.GarageNo(0).parkedCar, Garage::kEmpty);
  city.GarageNo(0).SaveParkedCar();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC", -1), Garage::kEmpty);
  city.Start();
  EXPECT_EQ(city.CarsNear(city.Spot(0), 4.0f), 0);
}

TEST(Garage, ACarPassingByLeavesTheParkedOneRemembered) {
  GarageCity city;
  Garage& garage = city.GarageNo(0);
  // Both cars stand 60 units or more from the garage, so the enter and exit calls made by hand
  // below are the ones that decide, in a known order.
  VehicleParent& parked = city.Car(city.Spot(0) + engine::Vector3(0, 0, 60), 5);
  VehicleParent& passing = city.Car(city.Spot(0) + engine::Vector3(0, 0, 70), 7);
  city.Wait(0.2);
  garage.OnTriggerEnter(GarageCity::Body(parked));
  garage.OnTriggerEnter(GarageCity::Body(passing));
  EXPECT_EQ(garage.parkedCar, 7);  // the last in that is still inside
  garage.OnTriggerExit(GarageCity::Body(passing));
  // The garage remembers more than the latest id: once car 7 leaves, car 5, which entered before
  // it, counts again.
  EXPECT_EQ(garage.parkedCar, 5);
  garage.SaveParkedCar();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC", -1), 5);
  // A parked car that is destroyed never drives out.
  engine::Destroy(parked.gameObject());
  // The wait lets the destruction take effect. No exit is reported for the car, so the save has to
  // find out that it is gone.
  city.Wait(0.1);
  garage.SaveParkedCar();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("GC", -1), Garage::kEmpty);
}

TEST(Garage, AStoredValueThatNamesNoGarageCarIsLoggedAndBringsNone) {
  struct Case {
    int stored;
    bool unknownTemplate;
  };
  // -1 and 1000 are no usable index into the car list. 3 is one, but its template name is replaced
  // by an unknown one, so that case fails at the template instead.
  for (const Case c : {Case{-1, false}, Case{1000, false}, Case{3, true}}) {
    SCOPED_TRACE(c.stored);
    GarageCity city;
    engine::PlayerPrefs::SetInt("GC", c.stored);
    // The name is swapped after the scene is built and before its first frame, so it is in place
    // when the garage acts on the stored value.
    city.Start([&] {
      GameManager* hub = GameManager::Instance();
      if (c.unknownTemplate && hub != nullptr) hub->garageCars[3] = "NoSuchCar";
    });
    EXPECT_TRUE(city.LogHas("is not a garage car"));
    EXPECT_EQ(city.CarsNear(city.Spot(0), 4.0f), 0);
    EXPECT_EQ(city.GarageNo(0).parkedCar, Garage::kEmpty);
  }
}

}  // namespace
}  // namespace game::testing
