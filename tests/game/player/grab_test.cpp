// Grabbing and throwing on the booted city: what can be held and on which joint, the
// clean-up of dropped props, throwing by turning the view, and a held body that vanishes.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/spring_joint.h"
#include "game/player/look.h"
#include "tests/game/weapons/city_view.h"

namespace game {
namespace {

using testing::kViewFrame;

// Puts props in front of the camera in the booted city, calls Grab and Drop on the player, and
// reads the joints, bodies and queue that result. Grab brings the body to the anchor and ties it
// there, by a spring or, for a bone with a character joint, by a fixed joint. Drop unties it and,
// unless it is a person, queues it in hub->grabRbs with a timed call that later takes its body
// away. These steps depend on game time, so Wait moves the clock between an action and its check.
struct Grabbing : ::testing::Test, testing::CityView {
  engine::Rigidbody* anchor = nullptr;

  void SetUp() override {
    ASSERT_TRUE(Ready());
    anchor = player->grabBody.get();
    ASSERT_NE(anchor, nullptr);
  }

  engine::Vector3 AnchorAt() const { return anchor->transform()->position(); }
  bool Queued(const engine::Rigidbody* body) const {
    return std::any_of(hub->grabRbs.begin(), hub->grabRbs.end(),
                       [body](const engine::Ref<engine::Rigidbody>& r) { return r.get() == body; });
  }
  // In these tests the timed call is pending just as long as something is queued, so both are
  // checked together.
  bool CleanUpPending() const { return hub->IsInvoking("DestroyLastRigidBody"); }

  /// A crate in view, grabbed; its body.
  engine::Rigidbody* GrabCrate(const char* tag = "Phzx") {
    // The prop has no rigidbody of its own; Grab adds it. The result is therefore null if the grab
    // did not take, and callers assert on it before use.
    engine::GameObject* crate = Prop("Crate", tag, 4.0f);
    player->Grab();
    return crate->GetComponent<engine::Rigidbody>();
  }
  /// A person's ragdoll of two bones in view; its chest (the bone in view).
  engine::GameObject* Ragdoll() {
    engine::GameObject* hips = Prop("Hips", "NPC", 4.0f);
    // Both bones are created at the same spot ahead, so the hips are lowered by 0.7 to leave the
    // chest as the one the view meets.
    hips->transform()->SetPosition(hips->transform()->position() + engine::Vector3(0, -0.7f, 0));
    auto* hipsBody = hips->AddComponent<engine::Rigidbody>();
    engine::GameObject* chest = Prop("Chest", "NPC", 4.0f);
    chest->AddComponent<engine::Rigidbody>();
    chest->AddComponent<engine::CharacterJoint>()->SetConnectedBody(hipsBody);
    return chest;
  }
  /// Puts a dropped prop far from the character, where it lies still.
  void SendFar(engine::Rigidbody* body) {
    // Kinematic, so that neither gravity nor speed left from the drop moves it during the long
    // waits that follow.
    body->SetIsKinematic(true);
    body->transform()->SetPosition(engine::Vector3(0, 1, 60));
  }
};

TEST_F(Grabbing, HoldsACrateAtTheAnchorOnASpring) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr) << "the crate gets a body";
  // No time has passed since Grab, so the body is placed at the anchor by the call itself and not
  // drawn there by the spring.
  EXPECT_EQ(body->transform()->position(), AnchorAt());
  EXPECT_EQ(body->velocity(), engine::Vector3::zero());
  auto* spring = body->GetComponent<engine::SpringJoint>();
  ASSERT_NE(spring, nullptr);
  EXPECT_EQ(spring->connectedBody(), anchor);
  EXPECT_EQ(spring->spring(), 5000.0f);
  EXPECT_EQ(spring->damper(), 1.0f);
  EXPECT_EQ(spring->maxDistance(), 0.01f);
  // With automatic configuration the joint would work out its own connected point; switched off
  // and set to zero, it holds the body to the anchor's origin.
  EXPECT_FALSE(spring->autoConfigureConnectedAnchor());
  EXPECT_EQ(spring->connectedAnchor(), engine::Vector3::zero());
  EXPECT_EQ(body->GetComponent<engine::FixedJoint>(), nullptr);
  EXPECT_EQ(player->grabbedRB, body);
  EXPECT_EQ(player->grabbedSpring, spring);
  EXPECT_TRUE(grabber->IsGrabbing);
  EXPECT_EQ(Sounding(audio->woosh), 1);

  Wait(1.0);
  EXPECT_LT(engine::Vector3::Distance(body->transform()->position(), AnchorAt()), 0.05f)
      << "held against gravity in front of the camera";
}

TEST_F(Grabbing, HoldsARagdollBoneOnAFixedJointAndNeverQueuesAPerson) {
  engine::GameObject* chest = Ragdoll();
  player->Grab();
  EXPECT_TRUE(h.Logged("Chest ragdoll"));
  auto* joint = chest->GetComponent<engine::FixedJoint>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), anchor);
  EXPECT_EQ(chest->GetComponent<engine::SpringJoint>(), nullptr);
  EXPECT_EQ(chest->transform()->position(), AnchorAt());
  EXPECT_TRUE(grabber->IsGrabbing);
  // A second under gravity shows that the joint really carries the bone, with the hips hanging
  // from it.
  Wait(1.0);
  EXPECT_LT(engine::Vector3::Distance(chest->transform()->position(), AnchorAt()), 0.1f);

  player->Drop();
  // The joint is given a frame to go before it is looked for.
  Wait(kViewFrame);
  EXPECT_EQ(chest->GetComponent<engine::FixedJoint>(), nullptr);
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_TRUE(hub->grabRbs.empty());
  EXPECT_FALSE(CleanUpPending());
}

TEST_F(Grabbing, APersonOnASpringIsNotQueuedEither) {
  // Tagged as a person but without a character joint, so it is held on a spring like any crate.
  // That shows it is the tag, and not the kind of joint, that keeps a body out of the queue.
  engine::Rigidbody* body = GrabCrate("NPC");
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->GetComponent<engine::SpringJoint>(), nullptr);
  player->Drop();
  Wait(kViewFrame);
  EXPECT_EQ(body->GetComponent<engine::SpringJoint>(), nullptr);
  EXPECT_FALSE(Queued(body));
  EXPECT_FALSE(CleanUpPending());
}

TEST_F(Grabbing, SceneryInViewStaysPut) {
  engine::GameObject* wall = Prop("Wall", "Untagged", 4.0f);
  const engine::Vector3 at = wall->transform()->position();
  player->Grab();
  EXPECT_EQ(wall->GetComponent<engine::Rigidbody>(), nullptr) << "scenery must not become a falling body";
  EXPECT_EQ(wall->GetComponent<engine::SpringJoint>(), nullptr);
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_EQ(Sounding(audio->woosh), 0);
  // Half a second is enough for a wall that had wrongly been given a body to fall visibly.
  Wait(0.5);
  EXPECT_EQ(wall->transform()->position(), at);
}

TEST_F(Grabbing, NothingInViewAndNothingHeldDoNothing) {
  player->Grab();
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_EQ(player->grabbedRB, nullptr);
  player->Drop();
  EXPECT_TRUE(hub->grabRbs.empty());
  EXPECT_FALSE(CleanUpPending());
}

TEST_F(Grabbing, ADroppedPropFarAwayLosesItsBodyEightSecondsLater) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  // The crate is kept in its own variable because the clean-up destroys the body: after that
  // `body` must not be used, and the component is looked up afresh on the crate.
  engine::GameObject* crate = body->gameObject();
  player->Drop();
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_EQ(player->grabbedRB, nullptr);
  EXPECT_TRUE(Queued(body));
  EXPECT_TRUE(CleanUpPending());
  SendFar(body);
  // The two waits stand on either side of the deadline: at 7.9 s the body must still be there, and
  // at 8.1 s it must be gone.
  Wait(7.9);
  ASSERT_NE(crate->GetComponent<engine::Rigidbody>(), nullptr) << "not before 8 s";
  Wait(0.2);
  EXPECT_EQ(crate->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_NE(crate->GetComponent<engine::BoxCollider>(), nullptr) << "the prop stays where it lies";
  EXPECT_TRUE(hub->grabRbs.empty());
  EXPECT_FALSE(CleanUpPending());
}

TEST_F(Grabbing, ADroppedPropNearbyIsLookedAtAgainEveryThreeSeconds) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  engine::GameObject* crate = body->gameObject();
  player->Drop();
  // The first look comes at 8 s and finds the crate near, so it stays queued and is looked at
  // again at 11 s and 14 s. The extra 0.1 s here carries over, so each 3 s wait below ends just
  // after a look.
  Wait(8.1);
  ASSERT_NE(crate->GetComponent<engine::Rigidbody>(), nullptr) << "within 40 m it stays a body";
  EXPECT_TRUE(Queued(body));
  EXPECT_TRUE(CleanUpPending());
  // 39 m away is still near; 41 m is far.
  body->SetIsKinematic(true);
  // Measured from the player, on either side of the 40 m limit: the look at 11 s finds 39 m and
  // keeps the body, and the look at 14 s finds 41 m and removes it.
  body->transform()->SetPosition(player->transform()->position() + engine::Vector3(0, 0, 39));
  Wait(3.0);
  ASSERT_NE(crate->GetComponent<engine::Rigidbody>(), nullptr);
  body->transform()->SetPosition(player->transform()->position() + engine::Vector3(0, 0, 41));
  Wait(3.0);
  EXPECT_EQ(crate->GetComponent<engine::Rigidbody>(), nullptr);
  EXPECT_TRUE(hub->grabRbs.empty());
}

TEST_F(Grabbing, ADroppedPropGrabbedAgainIsNotCleanedUpByTheEarlierDrop) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  engine::GameObject* crate = body->gameObject();
  player->Drop();
  Wait(1.0);
  // Back in view and picked up again before its clean-up.
  body->SetVelocity(engine::Vector3::zero());
  crate->transform()->SetPosition(Eye() + Ahead() * 4.0f);
  player->Grab();
  ASSERT_EQ(player->grabbedRB, body);
  // Grabbing takes the body off the queue and cancels the pending call; otherwise the clean-up
  // could remove it from the player's hands.
  EXPECT_FALSE(Queued(body));
  EXPECT_FALSE(CleanUpPending());
  Wait(1.0);
  // Dropped again and left far away: the first drop's clean-up (due 8 s after it) must
  // not take it; the second one's (8 s after this drop) does.
  player->Drop();
  SendFar(body);
  // Counted from the first drop, the second is at 2 s. This wait ends at 9 s, past the first
  // deadline of 8 s but before the second of 10 s; the next ends at 10.2 s, past both.
  Wait(7.0);
  EXPECT_NE(crate->GetComponent<engine::Rigidbody>(), nullptr);
  Wait(1.2);
  EXPECT_EQ(crate->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(Grabbing, TurningTheViewQuicklyAndDroppingThrowsTheBody) {
  Look* look = player->look();
  ASSERT_NE(look, nullptr);
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  // Lets the crate settle at the anchor, so that its later speed comes from the turning.
  Wait(0.2);
  for (int frame = 1; frame <= 5; ++frame) {
    // Each frame adds 12 degrees, up to 60; at 600 degrees a second a frame lasts 0.02 s. Drop
    // must follow straight after the last turned frame, because a held body that is given time to
    // settle is merely let go.
    look->SetPitchYaw(0.0f, 12.0f * static_cast<float>(frame));  // 600 degrees a second
    Wait(kViewFrame);
  }
  const int before = Sounding(audio->throwSound);
  player->Drop();
  EXPECT_GT(body->velocity().magnitude(), 10.0f);
  EXPECT_EQ(Sounding(audio->throwSound), before + 1);
  // If the joint still held the body, it would be pulled back and lose its speed within this time.
  Wait(0.1);
  EXPECT_GT(body->velocity().magnitude(), 10.0f) << "it flies on";
}

TEST_F(Grabbing, DroppingWithoutTurningJustLetsGo) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  Wait(0.5);
  player->Drop();
  // The same 10 as in the throwing test, so the two tests share one line between a throw and a
  // release.
  EXPECT_LT(body->velocity().magnitude(), 10.0f);
  EXPECT_EQ(Sounding(audio->throwSound), 0);
}

TEST_F(Grabbing, AHeldBodyThatVanishesCountsAsDroppedByTheProbe) {
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  Wait(0.2);
  engine::Destroy(body->gameObject());  // its chunk unloaded
  // Drop is not called here: the wait only has to be long enough for the repeating probe to run
  // and notice the loss.
  Wait(0.15);
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_FALSE(ui->grabBtn->activeSelf()) << "nothing in view: no button";
  // A second crate shows that the grab state was cleared completely, since the button is offered
  // again.
  Prop("Crate2", "Phzx", 4.0f);
  Wait(0.15);
  EXPECT_TRUE(ui->grabBtn->activeSelf()) << "the next crate can be grabbed";
}

TEST_F(Grabbing, AHeldBodyThatVanishesCountsAsDroppedByDrop) {
  // Stops the probe, which would otherwise clear the grab first, so that Drop itself meets the
  // vanished body.
  grabber->CancelInvoke("CheckPickup");
  engine::Rigidbody* body = GrabCrate();
  ASSERT_NE(body, nullptr);
  engine::Destroy(body->gameObject());
  // Lets the destruction take effect before Drop looks at what it holds.
  Wait(kViewFrame);
  player->Drop();
  EXPECT_FALSE(grabber->IsGrabbing);
  // A body that no longer exists must not be queued, or the clean-up would later work on nothing.
  EXPECT_TRUE(hub->grabRbs.empty());
}

TEST_F(Grabbing, TheFKeyPicksACrateUpAndLetsItGo) {
  engine::GameObject* crate = Prop("Crate", "Phzx", 4.0f);
  // The key is pressed only once the button is on offer, so the probe needs time to find the crate
  // first.
  Wait(0.2);  // the probe offers the grab button
  ASSERT_TRUE(ui->grabBtn->activeInHierarchy());
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  input.TapKey(engine::KeyCode::F);
  Wait(0.1);
  EXPECT_TRUE(grabber->IsGrabbing);
  EXPECT_EQ(player->grabbedRB.get(), crate->GetComponent<engine::Rigidbody>());
  // One key does both: with something held, F drops it instead of grabbing.
  input.TapKey(engine::KeyCode::F);
  Wait(0.1);
  EXPECT_FALSE(grabber->IsGrabbing);
  EXPECT_EQ(player->grabbedRB.get(), nullptr);
}

}  // namespace
}  // namespace game
