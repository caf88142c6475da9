// The night's jump scares, the cassettes and their hiding place, and the property signs
// in the booted city.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/analytics.h"
#include "engine/physics/rigidbody.h"
#include "game/city/jump_scare.h"
#include "game/city/property_dealer.h"
#include "game/core/progress_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/inventory.h"
#include "game/scenes/scene_kit.h"
#include "tests/game/weapons/city_view.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Checks what the city does when the player or an object enters a trigger, and what a reload
// keeps. Creatures gathers the jump scares under the effects manager's spooky object, including
// inactive ones, and returns an empty list if either is missing. The cassette test reads results
// from the log and the analytics events, so its counts are running totals. The property test
// reloads the scene, after which pointers into the old city have to be fetched again.
std::vector<JumpScare*> Creatures() {
  const FxManager* fx = FxManager::Instance();
  engine::GameObject* spooky = fx != nullptr ? fx->spookyStuff.get() : nullptr;
  return spooky != nullptr ? spooky->GetComponentsInChildren<JumpScare>(true) : std::vector<JumpScare*>{};
}

// Counts the events recorded so far, so the expected number rises from 1 to 2 within the cassette
// test.
int CassettesFound() {
  int n = 0;
  for (const auto& event : engine::Analytics::Current().events()) n += event.name == "Cassette Found" ? 1 : 0;
  return n;
}

TEST(ScareTest, CreaturesWaitInTheirAreasAndOneThatLeapsStaysInFrontOfThePlayer) {
  CityView city;
  ASSERT_TRUE(city.Ready());
  engine::GameObject* spooky = FxManager::Instance()->spookyStuff.get();
  const std::vector<JumpScare*> creatures = Creatures();
  ASSERT_GE(creatures.size(), 2u);
  for (JumpScare* creature : creatures) {
    EXPECT_TRUE(creature->CompareTag("Spooky"));
    // One placement inside the area would prove little, so each creature is placed forty times.
    for (int i = 0; i < 40; ++i) {
      creature->Reset();
      const Vector3 at = creature->transform()->position();
      // boundXZ packs two ranges: x to y limits the x coordinate, and z to w limits the z
      // coordinate.
      EXPECT_GE(at.x, creature->boundXZ.x);
      EXPECT_LE(at.x, creature->boundXZ.y);
      EXPECT_GE(at.z, creature->boundXZ.z);
      EXPECT_LE(at.z, creature->boundXZ.w);
      EXPECT_FLOAT_EQ(at.y, creature->yPos);
      // A leap hangs the creature on the player, so its parent shows whether it is waiting or has
      // leapt.
      EXPECT_EQ(creature->transform()->parent(), spooky->transform());
    }
  }

  // A spooky night: the player walks into the first creature's trigger.
  spooky->SetActive(true);
  JumpScare* creature = creatures.front();
  // Subtracting yPos cancels the creature's own height and puts the player at ground level, one
  // metre to its side.
  city.player->transform()->SetPosition(creature->transform()->position() + Vector3(1, -creature->yPos, 0));
  // Polls in small steps and stops as soon as the creature has become the player's child.
  for (int i = 0; i < 200 && creature->transform()->parent() != city.player->transform(); ++i) city.Wait(0.02);
  ASSERT_EQ(creature->transform()->parent(), city.player->transform()) << "it leapt within 3 s";
  // One metre up and twelve ahead in the player's own space.
  EXPECT_EQ(creature->transform()->localPosition(), Vector3(0, 1, 12));
  EXPECT_EQ(city.Sounding(city.audio->jumpScare), 1);

  // Wherever the player goes and looks, it stays in front of him.
  city.player->transform()->SetPositionAndRotation(Vector3(30, 0.05f, -30), engine::Quaternion::Euler(0, 90, 0));
  city.Wait(5.0);
  // Read after the wait, so the comparison uses wherever the player stands by then.
  const engine::Transform* body = city.player->transform();
  // The local offset (0, 1, 12) in world terms: twelve along the player's forward plus one along
  // his up.
  EXPECT_LT(Vector3::Distance(creature->transform()->position(), body->position() + body->forward() * 12.0f + body->up()), 0.01f);
}

TEST(ScareTest, TheHidingPlaceLightsACassetteUpAndReportsIt) {
  CityView city;
  ASSERT_TRUE(city.Ready());
  // The cross-scene state the bootstrap scene would have brought along.
  engine::GameObject::Create("ProgressManager")->AddComponent<ProgressManager>();
  engine::GameObject* secret = engine::GameObject::Find("HidingPlace/Secret");
  engine::GameObject* cassette = engine::GameObject::Find("Cassette0");
  ASSERT_NE(secret, nullptr);
  ASSERT_NE(cassette, nullptr);
  const Vector3 inside = secret->transform()->position();
  engine::Transform* core = cassette->transform()->Find("Tv");
  ASSERT_NE(core, nullptr);
  ASSERT_GT(core->childCount(), 0);
  // The first child of "Tv" is the part that lights up, so it has to start dark for the later
  // check to mean anything.
  EXPECT_FALSE(core->GetChild(0)->gameObject()->activeSelf());

  // A crate is no cassette.
  engine::GameObject* crate = scene_kit::Box("Crate", nullptr, inside, Vector3(0.5f, 0.5f, 0.5f), scene_kit::Paint("Crate", {0.5f, 0.4f, 0.3f}));
  // The crate differs from a cassette by its tag.
  crate->tag = "Phzx";
  crate->AddComponent<engine::Rigidbody>();
  city.Wait(0.2);
  // The "tv" line shows that the hiding place noticed something, so the missing "cassette" line
  // means a refusal and not a missed contact.
  EXPECT_GE(city.h.LogCount("tv"), 1);
  EXPECT_EQ(city.h.LogCount("cassette"), 0);
  engine::Destroy(crate);

  // The cassette carried in: the player drops it, it lights up, the find is reported.
  city.grabber->IsGrabbing = true;
  cassette->transform()->SetPosition(inside);
  city.Wait(0.2);
  EXPECT_EQ(city.h.LogCount("cassette"), 1);
  EXPECT_TRUE(core->GetChild(0)->gameObject()->activeSelf());
  EXPECT_FALSE(city.grabber->IsGrabbing);
  EXPECT_EQ(CassettesFound(), 1);

  // A "Tv" collider with nothing to light up is still a find, and nothing breaks.
  engine::GameObject* bare = engine::GameObject::Create("BareTv");
  // The tag alone makes this a cassette. It has no children, so there is no first child to switch
  // on.
  bare->tag = "Tv";
  bare->transform()->SetPosition(inside + Vector3(1, 0, 0));
  bare->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.3f, 0.3f, 0.3f));
  bare->AddComponent<engine::Rigidbody>();
  city.Wait(0.2);
  EXPECT_EQ(city.h.LogCount("cassette"), 2);
  EXPECT_TRUE(city.h.Logged("Secret: cassette BareTv has nothing to light up"));
  EXPECT_EQ(CassettesFound(), 2);
}

TEST(ScareTest, AnExplosionBesideACassetteLeavesItAlone) {
  CityView city;
  ASSERT_TRUE(city.Ready());
  engine::GameObject* cassette = engine::GameObject::Find("Cassette1");
  ASSERT_NE(cassette, nullptr);
  // Turns false if the explosion destroys the cassette, even when that happens some frames later.
  const engine::Ref<engine::GameObject> kept = cassette;
  city.hub->MakeExplosion(cassette->transform()->position() + Vector3(1, 0, 0), 6.0f, 1.0f, false);
  city.Wait(0.5);
  EXPECT_TRUE(kept);
}

TEST(PropertyTest, APurchaseLastsOnlyOnceSaved) {
  CityView city;
  ASSERT_TRUE(city.Ready());
  // Loads the city again and steps two frames before handing out the new scene's Inventory. The
  // shop and sign pointers from before the call must not be used afterwards.
  auto reload = [&city] {
    city.h.engine().LoadSceneNow(kCitySceneIndex);
    city.h.Step(2, kViewFrame);
    return Inventory::Instance();
  };
  Inventory* shop = Inventory::Instance();
  ASSERT_NE(shop, nullptr);
  ASSERT_FALSE(shop->Dealers.empty());
  // Unlocked but deliberately not saved, so the reload has to forget it.
  shop->Dealers[0]->UnlockProperty();
  shop = reload();
  PropertyDealer* sign = shop->Dealers[0].get();
  ASSERT_NE(sign, nullptr);
  EXPECT_FALSE(sign->bought) << "not saved: for sale again";
  EXPECT_TRUE(sign->gameObject()->activeSelf());
  EXPECT_TRUE(sign->lockObject->activeSelf());

  sign->UnlockProperty();
  // The save is what carries the purchase across the reload.
  ASSERT_TRUE(shop->SaveGameAll());
  // The second pass loads a save that was written from a loaded game, so it would catch a purchase
  // lost on the way back out.
  for (int load = 0; load < 2; ++load) {
    shop = reload();
    sign = shop->Dealers[0].get();
    ASSERT_NE(sign, nullptr);
    EXPECT_TRUE(sign->bought) << load;
    EXPECT_FALSE(sign->gameObject()->activeSelf()) << "bought: the sign is gone";
    EXPECT_FALSE(sign->lockObject->activeSelf());
    EXPECT_TRUE(shop->Dealers[1]->gameObject()->activeSelf()) << "the others are still for sale";
    // Saving again keeps the purchase.
    ASSERT_TRUE(shop->SaveGameAll());
  }
}

}  // namespace
}  // namespace game::testing
