// The character's ragdoll on the booted city: its camera and hand copy, the forced
// stand-up, the impact cash with its popups, dust and thud, and the bone bulge.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/player/player_ragdoll.h"
#include "game/player/ragdoll_bones.h"
#include "game/player/ragdoll_collider.h"
#include "game/save/bank.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

// Waits in this file are multiples of this step, set slightly past a limit: 0.52 s is 26 frames
// and clears the half second before impacts pay.
constexpr double kStep = 0.02;

// Boots the city for each test and keeps pointers into it. Most tests start with Fall and then
// feed made-up collisions straight into the chest or bone, so impact sizes and times are exact and
// do not depend on the physics.
class Ragdoll : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  PlayerController* player = nullptr;
  PlayerRagdoll* ragdoll = nullptr;
  RagdollCollider* chest = nullptr;
  Bank* bank = nullptr;

  void SetUp() override {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kStep);
    hub = GameManager::Instance();
    player = hub->player.get();
    // The ragdoll is hidden at this point; its components can be fetched while the object is
    // inactive.
    ragdoll = player->PlayerRagdoll->gameObject()->GetComponent<PlayerRagdoll>();
    chest = player->PlayerRagdoll->GetChild(1)->gameObject()->GetComponent<RagdollCollider>();
    bank = Bank::Instance();
  }

  /// The fall; the hub's stand-up waits, and the bodies lie still where they are.
  void Fall() {
    player->SpawnRagdoll(engine::Vector3::zero(), false);
    hub->CancelInvoke("TryStandUp");
    // Kinematic bodies are not moved by impacts or gravity, so no real collision of these bodies
    // with the ground adds to the cash the tests count.
    for (const auto& body : ragdoll->bodies) body->SetIsKinematic(true);
  }
  bool Lying() const { return ragdoll->gameObject()->activeSelf(); }
  /// An impact of `impulse` on the chest at `at`.
  static engine::Collision Hit(float impulse, engine::Vector3 at = engine::Vector3(0, 0, 0)) {
    engine::Collision hit;
    // All of the impulse lies on one axis, so its magnitude equals the number passed in.
    hit.impulse = engine::Vector3(0, impulse, 0);
    engine::ContactPoint point;
    point.point = at;
    hit.contacts.push_back(point);
    return hit;
  }
  /// What the impact paid.
  int Paid(float impulse) {
    // No time passes inside, so two calls in a row count as impacts at the same moment.
    const int before = bank->MyMoney;
    chest->OnCollisionEnter(Hit(impulse));
    return bank->MyMoney - before;
  }
  // Counts every child of the canvas, popup or not, so tests compare it with an earlier count or
  // know what else is there.
  int Popups() const { return chest->ragdollCanvas->childCount(); }
};

TEST_F(Ragdoll, ShownItsCameraSitsBehindTheBodyAndTheHiddenCharacterRidesOnIt) {
  // Does not use Fall here: the bodies must stay free to move for the next second, so that the
  // character and the camera have something to follow.
  player->SpawnRagdoll(engine::Vector3::zero(), false);
  hub->CancelInvoke("TryStandUp");
  engine::Transform* cam = ragdoll->cam.get();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->gameObject()->activeInHierarchy());
  const engine::Vector3 root = ragdoll->bodies.front()->transform()->position();
  // When shown, the camera stands 3 units behind the root body along its own view direction and 1
  // unit higher.
  EXPECT_LT(engine::Vector3::Distance(cam->position(), root - cam->forward() * 3.0f + engine::Vector3(0, 1, 0)), 0.01f);
  h.StepSeconds(1.0, kStep);
  EXPECT_LT(engine::Vector3::Distance(player->transform()->position(), ragdoll->bodies.front()->transform()->position()),
            0.01f);
  const engine::Vector3 toBody = (player->transform()->position() - cam->position()).normalized();
  // A dot product above 0.9 means the body is within about 26 degrees of the view direction.
  EXPECT_GT(engine::Vector3::Dot(cam->forward(), toBody), 0.9f) << "the camera turns to the body";
}

TEST_F(Ragdoll, TheHandCopyShownIsTheOneHiddenWhateverTheGunIsThen) {
  Shooter* shooter = hub->shooter.get();
  // The copies are picked by gun index, so both lists must have the same length.
  ASSERT_EQ(ragdoll->weapons.size(), shooter->Guns.size());
  shooter->currGunId = 3;
  Fall();
  EXPECT_TRUE(ragdoll->weapons[3]->activeSelf());
  // The gun changes between showing and hiding. Hiding by the current index would leave copy 3
  // visible.
  shooter->currGunId = 0;  // disarmed while lying
  hub->StandUp();
  EXPECT_FALSE(ragdoll->weapons[3]->activeSelf());

  shooter->currGunId = 99;  // no such copy: nothing in the hand
  Fall();
  for (const auto& copy : ragdoll->weapons) EXPECT_FALSE(copy->activeSelf());
  hub->StandUp();

  // In selfie mode the hand holds the HandyCam, and the copy of the gun stays hidden although its
  // index is valid.
  UIManager::Instance()->selfieUi->SetActive(true);
  shooter->currGunId = 3;
  Fall();
  EXPECT_TRUE(ragdoll->HandyCam->activeSelf());
  EXPECT_FALSE(ragdoll->weapons[3]->activeSelf());
  hub->StandUp();
  EXPECT_FALSE(ragdoll->HandyCam->activeSelf());
}

TEST_F(Ragdoll, AForcedStandUpComesFifteenSecondsAfterTheLastFallOnly) {
  Fall();
  h.StepSeconds(3.0, kStep);
  hub->StandUp();
  h.StepSeconds(2.0, kStep);
  Fall();  // 5 s after the first
  // Now 15.5 s after the first fall and 10.5 s after the second. A timer left over from the first
  // would have fired at 15 s.
  h.StepSeconds(10.5, kStep);
  EXPECT_TRUE(Lying()) << "the first fall's forced stand-up went with its stand-up";
  h.ClearLog();
  // Brings the second fall to 15.1 s, just past its own limit. The log was cleared so that the
  // message must come from this stretch.
  h.StepSeconds(4.6, kStep);
  EXPECT_FALSE(Lying());
  EXPECT_TRUE(h.Logged("forced stand"));
  EXPECT_FALSE(ragdoll->IsInvoking("ForceStand"));
  EXPECT_FALSE(ragdoll->cam->gameObject()->activeSelf());
}

TEST_F(Ragdoll, ADeadPlayersRagdollKeepsItsCamera) {
  player->health = 0;
  player->Die();
  ASSERT_TRUE(Lying());
  EXPECT_FALSE(ragdoll->IsInvoking("ForceStand"));
  // Longer than the 15 s after which a living character is forced up, so a timer wrongly started
  // would show.
  h.StepSeconds(20.0, kStep);
  EXPECT_TRUE(Lying());
  EXPECT_TRUE(ragdoll->cam->gameObject()->activeInHierarchy());
}

TEST_F(Ragdoll, ImpactsPayBySizeOnceArmed) {
  Fall();
  EXPECT_EQ(Paid(70), 0) << "nothing in the first half second";
  h.StepSeconds(0.52, kStep);
  struct Case {
    float impulse;
    int low, high;
  };
  // Below 3 nothing is paid. Small hits pay 1 to 3, so they are checked as a range, 70 pays 10 and
  // 1000 pays 100.
  const Case cases[] = {{2.9f, 0, 0}, {3.0f, 1, 3}, {10.9f, 1, 3}, {70.0f, 10, 10}, {1000.0f, 100, 100}};
  for (const Case& c : cases) {
    // Arms the part again by hand, since the rows follow each other without the pause it needs
    // after paying.
    chest->calculateHit = true;
    const int popups = Popups();
    const int paid = Paid(c.impulse);
    EXPECT_GE(paid, c.low) << c.impulse;
    EXPECT_LE(paid, c.high) << c.impulse;
    EXPECT_EQ(Popups(), popups + (paid > 0 ? 1 : 0)) << c.impulse;
  }
  // New popups are added at the end, so the last child belongs to the impact of 1000.
  engine::Transform* popup = chest->ragdollCanvas->GetChild(Popups() - 1);
  EXPECT_EQ(popup->GetChild(0)->GetChild(0)->gameObject()->GetComponent<engine::Text>()->text(), "+$100");

  // Two hard impacts within 0.2 s pay once.
  h.StepSeconds(0.22, kStep);
  EXPECT_EQ(Paid(70), 10);
  h.StepSeconds(0.1, kStep);
  EXPECT_EQ(Paid(70), 0);
  h.StepSeconds(0.12, kStep);
  // 0.22 s after the last paid impact. The unpaid one in between did not start the pause anew, or
  // only 0.12 s would have passed.
  EXPECT_EQ(Paid(70), 10);
}

TEST_F(Ragdoll, APartWithoutACanvasPaysNothingButRaisesDustAndAThud) {
  Fall();
  h.StepSeconds(0.52, kStep);
  chest->ragdollCanvas = nullptr;
  engine::ParticleSystem* dust = FxManager::Instance()->dustPs.get();
  ASSERT_NE(dust, nullptr);
  // Stopped first, so that finding it playing afterwards proves that this impact started it.
  dust->Stop();
  EXPECT_EQ(Paid(70), 0);
  EXPECT_TRUE(dust->isPlaying());
  EXPECT_EQ(chest->aud->voices().size(), 1u);
  EXPECT_EQ(Paid(70), 0);
  EXPECT_EQ(chest->aud->voices().size(), 1u) << "at most one thud per 0.2 s";
  h.StepSeconds(0.22, kStep);
  Paid(70);
  EXPECT_GE(chest->aud->voices().size(), 2u);
}

TEST_F(Ragdoll, HidingRemovesThePopupsAndNothingElse) {
  engine::Transform* canvas = chest->ragdollCanvas.get();
  engine::GameObject* other = engine::GameObject::Create("OtherLabel", canvas);
  // This label carries the same kind of component as the popups, so removing everything with a
  // text on it would fail the test.
  other->AddComponent<engine::Text>()->SetText("keep me");
  engine::Ref<engine::GameObject> kept(other);
  Fall();
  h.StepSeconds(0.52, kStep);
  EXPECT_EQ(Paid(70), 10);
  h.StepSeconds(0.22, kStep);
  EXPECT_EQ(Paid(700), 100);
  // Two popups and the other label.
  EXPECT_EQ(canvas->childCount(), 3);
  hub->StandUp();
  // Destroyed objects are gone after the next frame, so the children are counted then. The Ref
  // turns false if its object was destroyed.
  h.Step(1, kStep);
  EXPECT_TRUE(kept);
  EXPECT_EQ(canvas->childCount(), 1);
  EXPECT_TRUE(UIManager::Instance()->gameObject()->activeSelf());
}

TEST_F(Ragdoll, AHitBoneBulgesForAMomentWhileItsChildKeepsItsSize) {
  engine::Transform* bone = player->PlayerRagdoll->GetChild(1);
  auto* bulge = bone->gameObject()->GetComponent<RagdollBones>();
  ASSERT_NE(bulge, nullptr);
  Fall();
  const engine::Vector3 rest = bone->localScale();
  const engine::Vector3 head = bone->GetChild(0)->lossyScale();
  // 2.9 is just under the limit and 3.0 just on it, the same threshold at which impacts begin to
  // pay.
  bulge->OnCollisionEnter(Hit(2.9f));
  EXPECT_EQ(bone->localScale(), rest);
  bulge->OnCollisionEnter(Hit(3.0f));
  h.StepSeconds(0.1, kStep);
  bulge->OnCollisionEnter(Hit(50.0f));
  // Each hit multiplies the size by 1.1 whatever its strength, so two overlapping ones give 1.21,
  // while the child's world size is kept.
  EXPECT_EQ(bone->localScale(), rest * 1.21f);
  EXPECT_EQ(bone->GetChild(0)->lossyScale(), head);
  // The first bulge is now 0.32 s old and gone, the second 0.22 s old and still there. Another 0.1
  // s ends that one too.
  h.StepSeconds(0.22, kStep);
  EXPECT_EQ(bone->localScale(), rest * 1.1f);
  h.StepSeconds(0.1, kStep);
  EXPECT_EQ(bone->localScale(), rest);
}

}  // namespace
}  // namespace game
