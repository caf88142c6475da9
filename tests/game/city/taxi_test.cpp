// The taxi job in the booted city: riders at the kerbs while the taxi is driven, the
// pick-up, the fare and its countdown, the paid and the charged ride, and what leaving
// the taxi does to a ride and to the spawn points.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/physics/rigidbody.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/city/crazy_taxi.h"
#include "game/city/rider_randomiser.h"
#include "game/city/taxi_fx.h"
#include "game/save/bank.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Transform;
using engine::Vector3;

// Fixture for the taxi tests: the constructor looks up the taxi, its effects, the job and the
// bank, and the helpers drive rides through them. A lookup that fails leaves its pointer null and
// the helpers use the pointers unchecked, so a test has to assert TaxiReady() before its first
// Enter().
struct Taxi : CityView {
  VehicleParent* taxi = nullptr;
  CrazyTaxi* job = nullptr;
  TaxiFx* fx = nullptr;
  Bank* bank = nullptr;

  Taxi() {
    if (engine::GameObject* car = engine::GameObject::Find("Taxi")) {
      taxi = car->GetComponent<VehicleParent>();
      fx = car->GetComponent<TaxiFx>();
    }
    job = hub != nullptr ? hub->crazyTaxi.get() : nullptr;
    bank = Bank::Instance();
    // The player turns to the taxi behind him, which switches it on.
    if (player != nullptr && player->look() != nullptr) player->look()->SetYaw(180.0f);
    Wait(1.0);
  }
  bool TaxiReady() const { return Ready() && taxi != nullptr && job != nullptr && fx != nullptr && bank != nullptr; }
  // Getting in and getting out are the same hub call, so Enter and Leave have to alternate.
  // carToDrive is set first because it tells the hub which car is meant.
  void Enter() {
    hub->carToDrive = taxi->GetComponent<MobileInputGet>();
    hub->EnterOrExitCar();
    Wait(0.1);
  }
  void Leave() {
    hub->EnterOrExitCar();
    Wait(0.1);
  }
  /// The points the waiting riders stand at, which must be the marked ones.
  std::multiset<const Transform*> Held() const {
    // A multiset keeps two riders at one point as two entries. A plain set would merge them and
    // hide a point that was given out twice.
    std::multiset<const Transform*> held;
    for (const auto& rider : job->currentRiders) {
      // Emptied references are skipped, so the size counts riders that still exist, not list
      // slots.
      if (rider) held.insert(rider->parent());
    }
    return held;
  }
  // Nothing is skipped here: an emptied mark goes in as null and makes the comparison with Held()
  // fail.
  std::multiset<const Transform*> Marked() const {
    std::multiset<const Transform*> marked;
    for (const auto& point : job->activatedPoints) marked.insert(point.get());
    return marked;
  }
  /// Moves rider `i`'s point (and so the rider) `distance` metres beside the taxi.
  Transform* Beside(size_t i, float distance) {
    // Rider `i` has to exist, as the index is not checked. Riders are children of their points,
    // which is why moving the point takes the rider along.
    Transform* rider = job->currentRiders[i].get();
    Transform* point = rider->parent();
    moved.emplace_back(point, point->position());
    // The offset lies along the world's X axis whichever way the taxi faces, so the distance to
    // the taxi's position is exactly `distance`.
    point->SetPosition(taxi->transform()->position() + Vector3(distance, 0, 0));
    return rider;
  }
  /// The points Beside moved go back to their kerbs.
  void RestorePoints() {
    for (const auto& [point, at] : moved) point->SetPosition(at);
    moved.clear();
  }
  std::vector<std::pair<Transform*, Vector3>> moved;
  /// A rider picked up beside the taxi; the destination shows 2 s later.
  void PickUp() {
    // 4 m is well inside the seven metre limit, so with the taxi standing still the next check
    // takes the rider.
    Beside(0, 4.0f);
    Wait(0.1);
    ASSERT_EQ(fx->ride(), TaxiFx::Ride::PickingUp);
    // Slightly more than the 2 s of getting in, so the ride has surely moved on to Driving.
    Wait(2.1);
    ASSERT_EQ(fx->ride(), TaxiFx::Ride::Driving);
  }
  float HudAlpha() const { return ui->GetComponent<engine::CanvasGroup>()->alpha; }
  // Counts spawned riders and given-up attempts together, so a test can expect one more attempt
  // without depending on whether the random picks found a free point.
  int Spawns() const { return h.LogCount("Rider Spawned") + h.LogCount("Could not spawn"); }
};

TEST(TaxiTest, FaresAndCountdownsFollowTheDistance) {
  struct Case {
    float metres;
    int bill, seconds;
  };
  // The rows from 0 to 1000 m fit a bill of twice the whole part of metres times 0.06: 316 gives
  // 18.96, so 18 and a bill of 36, while 317 gives 19.02 and 38. The countdown stays at 18 s for
  // the shortest rides. A negative distance counts as zero, and a huge one is capped at the bill
  // of a million metres instead of overflowing.
  for (const Case& c : {Case{316, 36, 18}, Case{317, 38, 19}, Case{684, 82, 32}, Case{500, 60, 30},
                        Case{1000, 120, 48}, Case{0, 0, 18}, Case{-5, 0, 18}, Case{1e30f, 120000, 48000}}) {
    const TaxiFx::Quote q = TaxiFx::QuoteFor(c.metres);
    EXPECT_EQ(q.bill, c.bill) << c.metres;
    EXPECT_EQ(q.seconds, c.seconds) << c.metres;
  }
}

TEST(TaxiTest, TenRidersWaitAtDistinctPointsAndEveryStayFreesItsPoints) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  ASSERT_GE(t.job->RiderSpawnPoints.size(), 16u);
  int far = 0;
  // Measured from the world's origin. Such points are needed for the case in which a far rider is
  // moved nearer.
  for (const auto& point : t.job->RiderSpawnPoints) far += point->position().magnitude() > 400.0f ? 1 : 0;
  EXPECT_GT(far, 0) << "some riders wait beyond 400 m of the spawn";
  EXPECT_TRUE(t.job->currentRiders.empty()) << "no riders before the taxi is driven";

  // Several stays in a row, because a point left marked on leaving would only do harm in a later
  // stay, when fewer free points remain.
  for (int stay = 0; stay < 3; ++stay) {
    t.Enter();
    const auto held = t.Held();
    EXPECT_EQ(held.size(), 10u);
    EXPECT_EQ(std::set<const Transform*>(held.begin(), held.end()).size(), 10u) << "ten distinct points";
    EXPECT_EQ(t.Marked(), held) << "stay " << stay;
    // Set by hand so that the reset on leaving can be seen; without a ride it would be 0 anyway.
    t.job->streak = 2;
    t.Leave();
    EXPECT_EQ(t.job->streak, 0);
    EXPECT_TRUE(t.job->currentRiders.empty());
    EXPECT_TRUE(t.job->activatedPoints.empty()) << "leaving frees every point, stay " << stay;
  }
  // Riders keep coming after the stays: a ride's next rider finds a free point.
  t.Enter();
  t.PickUp();
  EXPECT_EQ(t.Marked(), t.Held()) << "the picked-up rider gave its point back";
  // Ends the ride as paid without driving to the destination.
  t.fx->PlayGettingOutAnimation(true);
  t.Wait(8.1);
  // The ten riders of each stay do not log this line, so after four stays the single entry belongs
  // to the ride's next rider.
  EXPECT_EQ(t.h.LogCount("Rider Spawned"), 1);
  EXPECT_EQ(t.job->currentRiders.size(), 10u);
  EXPECT_EQ(t.Marked(), t.Held());
}

TEST(TaxiTest, ARiderIsTakenOnlyCloserThanSevenMetresAndSlowerThanOneMetreASecond) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  // The job reads its speed from this separate body, so a speed can be set while the real taxi
  // stands still. High up and without gravity it keeps the velocity it is given.
  engine::GameObject* probe = engine::GameObject::Create("SpeedProbe");
  probe->transform()->SetPosition(Vector3(0, 300, 0));
  auto* body = probe->AddComponent<engine::Rigidbody>();
  body->SetUseGravity(false);
  t.job->taxiRB = body;
  struct Case {
    float metres, speed;
    bool taken;
  };
  // The first two cases each break just one limit: 7.5 m at rest is only too far, 6.5 m at 1.5 m/s
  // only too fast. The taken case has to come last, as it starts a ride and removes rider 0 from
  // the list.
  for (const Case& c : {Case{7.5f, 0.0f, false}, Case{6.5f, 1.5f, false}, Case{6.5f, 0.5f, true}}) {
    t.Beside(0, c.metres);
    body->SetVelocity(Vector3(c.speed, 0, 0));
    t.Wait(0.1);
    EXPECT_EQ(t.fx->ride() == TaxiFx::Ride::PickingUp, c.taken) << c.metres << " m at " << c.speed << " m/s";
  }
  EXPECT_EQ(t.job->currentRiders.size(), 9u);
  EXPECT_FALSE(t.job->enabled()) << "no more pick-ups during the ride";
  EXPECT_TRUE(t.fx->passenger->gameObject()->activeSelf());
  EXPECT_TRUE(t.fx->cam->gameObject()->activeSelf());
  EXPECT_EQ(t.HudAlpha(), 0.0f);
  // The taxi is held in place while the rider gets in.
  EXPECT_TRUE(t.taxi->GetComponent<engine::Rigidbody>()->isKinematic());
}

TEST(TaxiTest, ThePassengerWearsTheRidersLook) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.Wait(0.1);
  const Transform* rider = t.Beside(0, 4.0f);
  // The look sits two levels below the rider but only one level below the passenger in the seat.
  const RiderRandomiser* look = rider->GetChild(0)->GetChild(0)->gameObject()->GetComponent<RiderRandomiser>();
  ASSERT_NE(look, nullptr);
  // Copied before the pick-up, because the rider leaves the job's list then and its component may
  // not outlive that.
  const std::array<int32_t, 4> ids = look->visualIds;
  t.Wait(0.1);
  const RiderRandomiser* seat = t.fx->passenger->transform()->GetChild(0)->gameObject()->GetComponent<RiderRandomiser>();
  ASSERT_NE(seat, nullptr);
  EXPECT_EQ(seat->visualIds, ids);
  // The first id is an index into Headwear, so this checks the piece actually shown, not just the
  // number copied.
  EXPECT_TRUE(seat->Headwear[static_cast<size_t>(ids[0])]->activeSelf());
  t.Wait(2.1);
  t.fx->PlayGettingOutAnimation(true);
  t.Wait(7.3);
  EXPECT_FALSE(t.fx->passenger->gameObject()->activeSelf());
  EXPECT_FALSE(seat->Headwear[static_cast<size_t>(ids[0])]->activeSelf()) << "the pieces come off with the passenger";
}

TEST(TaxiTest, APaidRidePaysFareAndBonusAndATimedOutOneChargesHalfOnlyOnce) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.PickUp();
  // The destination: a spawn point other than the pick-up's, with its countdown.
  const Vector3 destination = t.hub->worldMarker->position();
  EXPECT_TRUE(t.hub->worldMarker->gameObject()->activeSelf());
  EXPECT_TRUE(t.hub->worldArrow->gameObject()->activeSelf());
  EXPECT_NE(destination, t.job->pickUpPoint()->position());
  // Works because the taxi has not moved since the destination was chosen; measured later, the
  // distance could give another quote.
  const TaxiFx::Quote quote = TaxiFx::QuoteFor(Vector3::Distance(t.taxi->transform()->position(), destination));
  EXPECT_EQ(t.fx->currBill, quote.bill);
  EXPECT_EQ(t.ui->riderTimerTxt->text(), std::to_string(quote.seconds) + "s");
  EXPECT_FALSE(t.ui->driveButton->activeSelf()) << "no getting out during the ride";
  EXPECT_EQ(t.HudAlpha(), 1.0f);
  EXPECT_FALSE(t.fx->cam->gameObject()->activeSelf());

  // Arrival 3 s later: the taxi is inside the marker's "Finish" trigger.
  t.Wait(3.0);
  // Read before the arrival, which ends the countdown the bonus is based on.
  const int left = t.ui->riderTimer;
  EXPECT_EQ(left, quote.seconds - 3);
  t.bank->MyMoney = 1000;
  t.hub->worldMarker->SetPosition(t.taxi->transform()->position() - Vector3(0, 0.8f, 0));
  t.Wait(0.1);
  ASSERT_EQ(t.fx->ride(), TaxiFx::Ride::DroppingOff);
  EXPECT_EQ(t.ui->riderTimerTxt->text(), "");
  EXPECT_TRUE(t.ui->driveButton->activeSelf());
  t.Wait(6.8);
  // The bonus is two for each second left. A 60 fare with 30 s, reached after 3 s, leaves 27 s and
  // gives 1000 + 60 + 54 = 1114.
  EXPECT_EQ(t.bank->MyMoney, 1000 + quote.bill + 2 * left);
  EXPECT_EQ(t.job->streak, 1);
  EXPECT_EQ(t.ui->actionText->text(), "Ryvo Streak :  1");
  // Together with the waits since the arrival this makes 8.2 s, just past the 8 s pause.
  t.Wait(1.3);
  EXPECT_TRUE(t.job->enabled()) << "riders again 8 s after the drop-off";

  // The next ride runs out of time; a late arrival changes nothing.
  t.PickUp();
  const int bill = t.fx->currBill;
  t.bank->MyMoney = 1000;
  const int spawns = t.Spawns();
  // The seconds still on the countdown and half a second more, so it has run out but the drop-off
  // has only begun.
  t.Wait(t.ui->riderTimer + 0.5);
  ASSERT_EQ(t.fx->ride(), TaxiFx::Ride::DroppingOff);
  EXPECT_FALSE(t.hub->worldMarker->gameObject()->activeSelf());
  t.Wait(1.0);
  // A paid ending asked for while the failed one is under way. It must neither pay the fare nor
  // start a second settlement.
  t.fx->PlayGettingOutAnimation(true);
  t.Wait(8.0);
  // Half the bill in whole numbers: a bill of 82 costs 41 and leaves 959.
  EXPECT_EQ(t.bank->MyMoney, 1000 - bill / 2);
  EXPECT_EQ(t.job->streak, 0);
  // Two drop-offs running side by side would each ask for a rider and raise this by two.
  EXPECT_EQ(t.Spawns(), spawns + 1) << "one next rider";
}

TEST(TaxiTest, TheChargeForAFailedRideIsAtMostTheBalance) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.PickUp();
  // Half of 60 is 30, more than the balance of 10, so the charge has to stop at 10 instead of
  // leaving -20.
  t.fx->currBill = 60;
  t.bank->MyMoney = 10;
  t.fx->PlayGettingOutAnimation(false);
  t.Wait(7.0);
  EXPECT_EQ(t.bank->MyMoney, 0);
}

TEST(TaxiTest, LeavingEndsTheRideButADropOffUnderWayStillSettles) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.Beside(0, 4.0f);
  // Still within the 2 s of getting in, so the player leaves before a destination is shown.
  t.Wait(0.5);
  ASSERT_EQ(t.fx->ride(), TaxiFx::Ride::PickingUp);
  t.Leave();
  // Runs past the moment the destination would have appeared, to show that the interrupted pick-up
  // does not carry on.
  t.Wait(3.0);
  EXPECT_EQ(t.fx->ride(), TaxiFx::Ride::None);
  EXPECT_FALSE(t.hub->worldMarker->gameObject()->activeSelf()) << "no destination for a player on foot";
  EXPECT_EQ(t.ui->riderTimerTxt->text(), "");
  EXPECT_FALSE(t.taxi->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(t.hub->carCam->gameObject()->activeSelf());
  EXPECT_FALSE(t.fx->cam->gameObject()->activeSelf());
  EXPECT_FALSE(t.fx->passenger->gameObject()->activeSelf());
  EXPECT_EQ(t.HudAlpha(), 1.0f);
  EXPECT_TRUE(t.player->gameObject()->activeSelf());

  // Back in: a ride, then out during the drop-off.
  t.RestorePoints();
  t.Enter();
  EXPECT_TRUE(t.hub->carCam->enabled()) << "the car camera follows again";
  t.PickUp();
  t.bank->MyMoney = 500;
  const int bill = t.fx->currBill;
  t.Wait(1.0);
  // Read before the drop-off starts, since the settled fare is checked against it after the player
  // has gone.
  const int left = t.ui->riderTimer;
  t.fx->PlayGettingOutAnimation(true);
  t.Wait(1.0);
  // Taken just before leaving, so any later attempt to place a rider shows as a difference.
  const int spawns = t.Spawns();
  t.Leave();
  t.Wait(9.0);
  EXPECT_EQ(t.bank->MyMoney, 500 + bill + 2 * left) << "the fare is settled";
  EXPECT_EQ(t.Spawns(), spawns) << "no rider for a taxi left behind";
  EXPECT_TRUE(t.job->currentRiders.empty());
  EXPECT_FALSE(t.taxi->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_FALSE(t.hub->carCam->gameObject()->activeSelf());
}

TEST(TaxiTest, AFarRiderIsBroughtNearerAndAFullCityGivesUpAfterSixteenTries) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  // Rider 0 goes to a free point far from the player.
  Transform* rider = t.job->currentRiders[0].get();
  Transform* far = nullptr;
  for (const auto& point : t.job->RiderSpawnPoints) {
    const bool free = t.Marked().count(point.get()) == 0;
    // Measured from the player, unlike the origin-based count in the stays test. The last point
    // that fits is kept.
    if (free && Vector3::Distance(point->position(), t.player->transform()->position()) > 400.0f) far = point.get();
  }
  ASSERT_NE(far, nullptr);
  // Moving a rider by hand means doing the job's bookkeeping too: drop the old mark, change parent
  // and position, then mark the new point. Otherwise Marked() and Held() would differ before the
  // call under test.
  std::erase_if(t.job->activatedPoints, [&](const engine::Ref<Transform>& p) { return p.get() == rider->parent(); });
  rider->SetParent(far);
  rider->SetPosition(far->position());
  t.job->activatedPoints.emplace_back(far);

  t.job->SpawnOneRider();
  EXPECT_TRUE(t.h.Logged("Moved : " + rider->gameObject()->name));
  EXPECT_LT(Vector3::Distance(rider->position(), t.player->transform()->position()), 400.0f);
  EXPECT_EQ(t.Marked().count(far), 0u) << "the far point is free again";
  EXPECT_EQ(t.Marked(), t.Held());

  // Every point taken: sixteen tries, then nothing.
  t.job->activatedPoints.clear();
  // Marks the points without riders as well, so whichever point is picked counts as taken.
  for (const auto& point : t.job->RiderSpawnPoints) t.job->activatedPoints.emplace_back(point);
  const size_t riders = t.job->currentRiders.size();
  t.job->SpawnOneRider();
  EXPECT_EQ(t.h.LogCount("Could not spawn"), 1);
  EXPECT_TRUE(t.h.Logged("Try: 16"));
  EXPECT_FALSE(t.h.Logged("Try: 17"));
  EXPECT_EQ(t.job->currentRiders.size(), riders);
}

TEST(TaxiTest, TheDestinationIsNeverThePickUpPoint) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.PickUp();
  const Vector3 pickedAt = t.job->pickUpPoint()->position();
  // The destination is drawn at random, so one draw proves little. With 20 points, for example, an
  // even draw that ignored the rule would hit the pick-up point about ten times in 200.
  for (int i = 0; i < 200; ++i) ASSERT_NE(t.job->ShowTaxiDestination(), pickedAt) << i;
}

TEST(TaxiTest, NoPickUpsWhileNoTaxiIsDriven) {
  Taxi t;
  ASSERT_TRUE(t.TaxiReady());
  t.Enter();
  t.Leave();
  // Switched on while on foot, so the next stay begins with a job that is already running.
  t.job->SetEnabled(true);
  t.Enter();
  t.Leave();
  // Riders from a stay cut short, a job left on: on foot nothing is picked up.
  t.job->SetEnabled(true);
  t.job->SpawnRiders();
  // The player stands 3 m to one side of the taxi and the rider 3 m to the other. The rider is
  // thus 3 m from the taxi and 6 m from the player, so distance cannot be what prevents the
  // pick-up.
  t.player->transform()->SetPosition(t.taxi->transform()->position() + Vector3(-3, 0, 0));
  t.Beside(0, 3.0f);
  t.Wait(0.5);
  EXPECT_EQ(t.fx->ride(), TaxiFx::Ride::None);
  EXPECT_EQ(t.job->currentRiders.size(), 10u);
}

}  // namespace
}  // namespace game::testing
