// The city's full map: centred on the player, the police snapshot, zoom and re-centre,
// and the waypoint from a tap or from a world position.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/core.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_screen.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/core/game_manager.h"
#include "game/ui/blinker.h"
#include "game/vehicles/mobile_input_get.h"
#include "game/vehicles/vehicle_parent.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"
#include "tests/game/scenes/city_display.h"

namespace game {
namespace {

using testing::kDisplayFrame;

// Drives the full map through its UI and checks the map's transforms, the time scale and the world
// marker held by GameManager. The fixture clears people, traffic and the tutorial out of the way,
// so the police lists hold just what a test puts there. Tests place the player or the police first
// and open the map second, because opening is what makes the markers. ScreenOf turns a world point
// into pixels for the simulated finger or mouse and WaypointAt reads the world point back, so a
// tap exercises the whole conversion. ScreenOf depends on the current zoom and pan and must be
// called again after either changes.
struct CityMap : testing::CityDisplay {
  GameManager* hub = nullptr;
  AIManager* population = nullptr;

  void SetUp() override {
    CityDisplay::SetUp();
    testing::SwitchPeopleOff();
    testing::SwitchTrafficOff();
    CloseTutorial();
    hub = GameManager::Instance();
    population = AIManager::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_NE(population, nullptr);
    // The marker has to start hidden, or a later true from Waypoint() would not prove that the
    // test's own action placed it.
    ASSERT_FALSE(hub->worldMarker->gameObject()->activeSelf());
  }

  /// Where a rect's origin is on the screen now.
  static engine::Vector2 OnScreen(engine::Transform* t) {
    // Brings the rect and its parents up to date before the position is read; a read straight
    // after a pan or zoom could otherwise give the old place.
    engine::RectTransform::Of(t->gameObject())->SyncUpward();
    const engine::Vector3 at = t->position();
    return {at.x, at.y};
  }
  // The player icon's parent is the space the police markers also live in, and its origin stands
  // for world (0, 0, 0).
  engine::Transform* Frame() const { return ui->mapPlayerPos->transform()->parent(); }
  /// Screen pixels per metre on the open map.
  float PixelsPerMetre() const { return Frame()->lossyScale().x * UIManager::kMapUnitsPerMetre; }
  // World x runs right and world z runs up the screen, while height is dropped: {120, 0, -80} lies
  // 120 metres' worth of pixels right of the map's origin and 80 below it.
  engine::Vector2 ScreenOf(engine::Vector3 world) const {
    return OnScreen(Frame()) + engine::Vector2(world.x, world.z) * PixelsPerMetre();
  }
  bool Waypoint() const { return hub->worldMarker->gameObject()->activeSelf(); }
  engine::Vector3 WaypointAt() const { return hub->worldMarker->position(); }

  // Builds the least a police car needs to be on the map: a transform and a FollowAI listed in
  // popoCars. The returned transform lets a test compare the marker with the car or destroy it.
  engine::Transform* PoliceCar(engine::Vector3 at, float yaw) {
    engine::GameObject* car = engine::GameObject::Create("PoliceCar");
    car->transform()->SetPosition(at);
    car->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
    population->popoCars.emplace_back(car->AddComponent<FollowAI>());
    return car->transform();
  }
  engine::Transform* Officer(engine::Vector3 at) {
    engine::GameObject* officer = engine::GameObject::Create("Officer");
    officer->transform()->SetPosition(at);
    // A fixed heading of 45 degrees, so a marker that copied an officer's heading would be visibly
    // turned and fail the check for zero.
    officer->transform()->SetEulerAngles({0.0f, 45.0f, 0.0f});
    population->alivePolice.emplace_back(officer->transform());
    // The counter is kept in step with the list here; the stale count test breaks that agreement
    // on purpose.
    population->AlivePolice += 1;
    return officer->transform();
  }
};

TEST_F(CityMap, OpensCentredOnThePlayerAndStopsTimeEvenWithNoPolice) {
  engine::Transform* body = hub->player->transform();
  // Far from the world origin on both axes, so the map has to move to bring the player to the
  // centre.
  body->SetPosition({300.0f, 1.0f, -200.0f});
  body->SetEulerAngles({0.0f, 90.0f, 0.0f});
  ui->OpenMap(true);
  EXPECT_TRUE(ui->Map->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(ui->mapPoliceLocations.empty());
  EXPECT_FLOAT_EQ(ui->mapImage->transform()->localScale().x, 8.0f);
  EXPECT_FLOAT_EQ(ui->mapZSlider->value(), 8.0f);
  const engine::Vector2 centre = engine::UiScreen::Current().size() * 0.5f;
  // The centring formula is off by a few hundredths of a unit per metre along z.
  const float slack = 10.0f * Frame()->lossyScale().x / 8.0f;
  // The slack divides the zoom of 8 out of the frame's scale, leaving ten units of the zoomed
  // image's parent in pixels. At z = -200 an error of 0.05 units a metre would just use that up.
  EXPECT_LT(engine::Vector2::Distance(OnScreen(ui->mapPlayerPos->transform()), centre), slack);
  // Yaw grows clockwise seen from above while a UI rotation about z grows anticlockwise, hence the
  // minus sign. DeltaAngle makes a stored 270 equal to -90.
  EXPECT_NEAR(engine::Mathf::DeltaAngle(ui->mapPlayerPos->transform()->localEulerAngles().z, -90.0f), 0.0f, 0.01f);
  ui->OpenMap(false);
  EXPECT_FALSE(ui->Map->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(CityMap, ZoomAndRecentre) {
  ui->OpenMap(true);
  ui->mapZSlider->SetValue(3.0f);
  EXPECT_FLOAT_EQ(ui->mapImage->transform()->localScale().y, 3.0f);
  // Read at zoom 3 but compared below after the zoom is back at 8, so the test also relies on the
  // slider leaving the anchored position alone.
  const engine::Vector2 before = ui->mapImage->anchoredPosition();
  ui->mapImage->SetAnchoredPosition(before + engine::Vector2(400.0f, -90.0f));  // panned away
  ui->LocatePlayerOnMap();
  EXPECT_FLOAT_EQ(ui->mapImage->transform()->localScale().y, 8.0f);
  EXPECT_FLOAT_EQ(ui->mapZSlider->value(), 8.0f);
  EXPECT_LT(engine::Vector2::Distance(ui->mapImage->anchoredPosition(), before), 1e-3f);
}

TEST_F(CityMap, TwoCarsAndThreeOfficersMakeFiveMarkersOnlyTheCarsTurned) {
  // The order matters: markers come out with cars first and officers after, and the loop below
  // pairs police[i] with markers[i].
  const std::vector<engine::Transform*> police = {PoliceCar({10, 0, 20}, 30.0f), PoliceCar({-40, 0, 5}, 200.0f),
                                                 Officer({1, 0, 2}), Officer({-3, 0, 4}), Officer({50, 0, -60})};
  ui->OpenMap(true);
  ASSERT_EQ(ui->mapPoliceLocations.size(), 5u);
  // A copy, because closing empties the screen's own list and the references are still needed to
  // see that the objects are gone.
  std::vector<engine::Ref<engine::Transform>> markers = ui->mapPoliceLocations;
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(i);
    engine::Transform* m = markers[i].get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->parent(), Frame());
    EXPECT_TRUE(m->gameObject()->activeSelf());
    EXPECT_NE(m->gameObject()->GetComponent<Blinker>(), nullptr);
    const engine::Vector3 at = police[i]->position();
    // World x and z become map x and y at 0.428 units a metre, so the car at {10, 0, 20} gets its
    // marker at (4.28, 8.56).
    EXPECT_LT(engine::Vector3::Distance(m->localPosition(), {at.x * 0.428f, at.z * 0.428f, 0.0f}), 1e-4f);
    EXPECT_FLOAT_EQ(m->localScale().x, 0.3f);
    // Indices 0 and 1 are the cars, so a yaw of 30 expects -30; the officers' markers stay upright
    // although the officers face 45.
    const float turn = i < 2 ? -police[i]->eulerAngles().y : 0.0f;
    EXPECT_NEAR(engine::Mathf::DeltaAngle(m->localEulerAngles().z, turn), 0.0f, 0.01f);
  }
  ui->OpenMap(false);
  // Runs a frame after closing, so that destruction put off until the end of the frame has
  // happened before the references are tested.
  h.Step(1, kDisplayFrame);
  EXPECT_TRUE(ui->mapPoliceLocations.empty());
  for (const auto& m : markers) EXPECT_EQ(m.get(), nullptr) << "closing destroys the markers";
}

TEST_F(CityMap, GoneCarsAndOfficersAndAStaleCountMakeOnlyTheMarkersThereAreFor) {
  engine::Transform* wreck = PoliceCar({10, 0, 20}, 30.0f);
  PoliceCar({-40, 0, 5}, 200.0f);
  Officer({1, 0, 2});
  engine::Transform* gone = Officer({-3, 0, 4});
  // Two officers were added, so the counter stood at 2. With 9, code that trusted it would run
  // past the end of the list.
  population->AlivePolice = 9;  // the counter lags the list
  engine::Destroy(wreck->gameObject());
  engine::Destroy(gone->gameObject());
  // Lets the destroyed objects go, leaving dead entries in both police lists: one live car and one
  // live officer remain, hence two markers.
  h.Step(1, kDisplayFrame);
  ui->OpenMap(true);
  ASSERT_EQ(ui->mapPoliceLocations.size(), 2u);
  for (const auto& m : ui->mapPoliceLocations) EXPECT_NE(m.get(), nullptr);
}

TEST_F(CityMap, ATapSetsTheWaypointWhereThePointerLifted) {
  ui->OpenMap(true);
  h.Step(1, kDisplayFrame);
  // At the map's world origin.
  driver->PressAt(ScreenOf({0, 0, 0}));
  driver->Release();
  ASSERT_TRUE(Waypoint());
  EXPECT_LT(engine::Vector3::Distance(WaypointAt(), {0, 0, 0}), 0.05f);
  EXPECT_TRUE(ui->marker->gameObject()->activeSelf());

  // The mouse (no touch at all) and a second finger tap where they are.
  struct Case {
    const char* what;
    engine::Vector3 world;
    bool mouse;
  };
  for (const Case& c : {Case{"mouse", {120, 0, -80}, true}, Case{"second finger", {-60, 0, 150}, false}}) {
    SCOPED_TRACE(c.what);
    const engine::Vector2 at = ScreenOf(c.world);
    if (c.mouse) {
      // Moving, pressing and releasing get a frame apiece, so input that is polled once a frame
      // sees the three as separate events.
      input->MoveMouse(at);
      h.Step(1, kDisplayFrame);
      input->PressMouse();
      h.Step(1, kDisplayFrame);
      input->ReleaseMouse();
      h.Step(1, kDisplayFrame);
    } else {
      // Finger 0 rests far from the target, so a waypoint taken from the first touch instead of
      // the lifted one would land near {300, 0, 300} and fail.
      driver->PressAt(ScreenOf({300, 0, 300}), 0);  // a first finger held elsewhere
      driver->PressAt(at, 1);
      driver->Release(1);
    }
    // The case's point differs from the one before it, so a waypoint left over from the previous
    // tap cannot pass.
    EXPECT_LT(engine::Vector3::Distance(WaypointAt(), c.world), 0.05f);
    // Finger 0 lifts only after the check, so whatever its own release does cannot change the
    // result.
    if (!c.mouse) driver->Release(0);
  }
}

TEST_F(CityMap, ADragPansAndPlacesNothing) {
  ui->OpenMap(true);
  h.Step(1, kDisplayFrame);
  const engine::Vector2 before = OnScreen(Frame());
  driver->PressAt(ScreenOf({20, 0, 20}));
  driver->DragBy({120.0f, -40.0f});
  driver->Release();
  EXPECT_FALSE(Waypoint());
  // The map follows the finger pixel for pixel, whatever the zoom, within one pixel.
  EXPECT_LT(engine::Vector2::Distance(OnScreen(Frame()), before + engine::Vector2(120.0f, -40.0f)), 1.0f);
  // ScreenOf runs again here because the pan moved the map; the pixel used before the drag now
  // shows another place.
  driver->PressAt(ScreenOf({20, 0, 20}));  // a plain tap after the drag still places one
  driver->Release();
  EXPECT_TRUE(Waypoint());
}

TEST_F(CityMap, ATapWhileDrivingATaxiFarePlacesNothing) {
  engine::GameObject* taxi = engine::GameObject::Create("Taxi");
  // The fare flag sits on the same object as the component given to carToDrive, so it can be
  // reached from the car being driven.
  taxi->AddComponent<VehicleParent>()->crazyTaxi = true;
  hub->carToDrive = taxi->AddComponent<MobileInputGet>();
  ui->OpenMap(true);
  h.Step(1, kDisplayFrame);
  // The drag test places a waypoint with a tap on this same world point, so the refusal here comes
  // down to the taxi.
  driver->PressAt(ScreenOf({20, 0, 20}));
  driver->Release();
  EXPECT_FALSE(Waypoint());
  EXPECT_FALSE(ui->marker->gameObject()->activeSelf());
  hub->carToDrive = nullptr;
}

TEST_F(CityMap, AWaypointFromTheWorldShowsOnTheMapAndStaysExact) {
  ui->PlaceMarkerOnWorld(engine::Vector3(100.0f, 5.0f, -50.0f));
  EXPECT_TRUE(Waypoint());
  // Compared exactly, height included: the world position is kept as given and not worked back
  // from the map, where the 5 would be lost.
  EXPECT_EQ(WaypointAt(), engine::Vector3(100.0f, 5.0f, -50.0f));
  EXPECT_TRUE(ui->marker->gameObject()->activeSelf());
  // 100 * 0.428 = 42.8 across and -50 * 0.428 = -21.4 up. The map was never opened, so the marker
  // is set even while the map is closed.
  EXPECT_NEAR(ui->marker->anchoredPosition().x, 42.8f, 1e-4f);
  EXPECT_NEAR(ui->marker->anchoredPosition().y, -21.4f, 1e-4f);
  ui->RemoveMarker();
  EXPECT_FALSE(Waypoint());
  EXPECT_FALSE(ui->marker->gameObject()->activeSelf());
}

TEST_F(CityMap, PoliceIconsBlinkRedAndBlueOnGameTime) {
  // A separate copy outside the map, because opening the map stops time and the icon has to blink
  // while time runs.
  engine::GameObject* icon = engine::Instantiate(ui->policeLocater.get());
  ASSERT_NE(icon, nullptr);
  icon->SetActive(true);
  auto* image = icon->GetComponent<engine::Image>();
  const engine::Color start = image->color;
  // The checks fall at 0.45, 0.55, 1.05 and 1.55 seconds of game time, to either side of the first
  // change at about 0.5 and then just past the later ones. The second spent with the map open adds
  // nothing to that sum.
  h.StepSeconds(0.45, kDisplayFrame / 2);
  EXPECT_EQ(image->color, start);
  h.StepSeconds(0.1, kDisplayFrame / 2);
  EXPECT_EQ(image->color, engine::Color::red());
  ui->OpenMap(true);  // time stands still
  h.StepSeconds(1.0, kDisplayFrame);
  EXPECT_EQ(image->color, engine::Color::red());
  ui->OpenMap(false);
  h.StepSeconds(0.5, kDisplayFrame / 2);
  EXPECT_EQ(image->color, engine::Color::blue());
  h.StepSeconds(0.5, kDisplayFrame / 2);
  EXPECT_EQ(image->color, engine::Color::red());
}

}  // namespace
}  // namespace game
