// Room objects changing hands over real sockets on loopback: a taker streams the object
// and the others follow it, a held object is refused to the next asker, a hand-back or
// the taker's leaving gives it back to the master, and players' own objects never move.

#include <gtest/gtest.h>

#include "engine/net/net_message.h"
#include "engine/net/network_transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "room_rig.h"

namespace engine::testing {
namespace {

// View id of the first object the room instantiates. The expected server log lines below spell the
// same number out as "view 1", so the two must change together.
constexpr int32_t kCarView = 1;

// Leaves each test with clients 0 and 1 in the room as actors 1 and 2, and client 2 connected but
// outside. Actor numbers are therefore one above client indices: OwnedBy(0, 2) asks whether client
// 0 sees client 1 as the owner.
class Ownership : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every client registers the same template, since each one builds its own copy of the car by
    // name. Gravity is off so that a copy under its own physics does not fall away from the
    // positions the tests compare.
    auto build = [] {
      GameObject* root = GameObject::Create("Car");
      root->AddComponent<NetworkView>();
      root->AddComponent<NetworkTransform>()->smoothing = 0.0f;
      root->AddComponent<BoxCollider>();
      root->AddComponent<Rigidbody>()->SetUseGravity(false);
      return root;
    };
    for (size_t i = 0; i < 3; ++i) rig[i].harness->engine().RegisterTemplate("Car", build);
    for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
    rig.With(0, [](RoomClient& c) { c.CreateRoom("garage", RoomOptions{}); });
    // The room has to exist before client 1 can join it, and this order also makes client 0 the
    // master.
    ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
    Join(1);
    rig.With(0, [](RoomClient& c) { c.InstantiateRoomObject("Car", Vector3(), Quaternion::identity()); });
    // Client 1 is the one waited for, since its copy can only come through the server.
    ASSERT_TRUE(rig.PumpUntil([&] { return Car(1) != nullptr; }));
  }
  // Good for one join per client: the recorder keeps its events, so a second call would find the
  // old "joined" and not wait. The ASSERT leaves only this helper, not the calling test.
  void Join(size_t i) {
    rig.With(i, [](RoomClient& c) { c.JoinRoom("garage"); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig[i].recorder.Heard("joined"); }));
  }
  // Null until client i has its copy. At, Kinematic and Move use the result unchecked, so wait for
  // the view first; OwnedBy does its own null check.
  NetworkView* Car(size_t i) { return rig[i].client().GetView(kCarView); }
  Vector3 At(size_t i) { return Car(i)->transform()->position(); }
  bool Kinematic(size_t i) { return Car(i)->GetComponent<Rigidbody>()->isKinematic(); }
  void Move(size_t i, Vector3 to) {
    rig.With(i, [&](RoomClient&) { Car(i)->transform()->SetPosition(to); });
  }
  /// A server log line holding `part` (the peer's number in front varies).
  bool ServerSaid(const std::string& part) const {
    for (const std::string& line : rig.serverLog()) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }
  bool OwnedBy(size_t i, int32_t actor) { return Car(i) != nullptr && Car(i)->ownerActor() == actor; }

  RoomRig rig{3};
};

TEST_F(Ownership, TheTakerStreamsTheObjectAndTheRoomGetsItBackWhenHandedBack) {
  // An object the room holds has owner 0 and counts as the master's own.
  EXPECT_TRUE(Car(0)->isMine());
  EXPECT_TRUE(Kinematic(1));
  bool asked = false;
  // True does not mean granted: requests that the server refuses in the next test return true as
  // well. Only the owner change seen by the clients settles it.
  rig.With(1, [&](RoomClient&) { asked = Car(1)->RequestOwnership(); });
  EXPECT_TRUE(asked);
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(0, 2) && OwnedBy(1, 2); }));
  EXPECT_FALSE(Car(0)->isMine());
  EXPECT_TRUE(Car(1)->isMine());
  EXPECT_EQ(Car(0)->owner()->actorNumber(), 2);
  // The taker drives with physics; the master's copy follows the stream.
  EXPECT_FALSE(Kinematic(1));
  EXPECT_TRUE(Kinematic(0));
  Move(1, Vector3(12, 0, 3));
  ASSERT_TRUE(rig.PumpUntil([&] { return Vector3::Distance(At(0), Vector3(12, 0, 3)) < 0.01f; }));
  // The master's writes go nowhere now.
  Move(0, Vector3(-50, 0, 0));
  // Nothing is expected to happen, so there is no condition to wait for; a fixed number of rounds
  // gives a wrong write time to show up.
  rig.Pump();
  EXPECT_LT(Vector3::Distance(At(1), Vector3(12, 0, 3)), 0.01f);

  // No round runs between this move and the release, so the last position has to reach the master
  // along with the hand-back. The check against (20, 0, 5) below would catch a master resuming
  // from (12, 0, 3).
  Move(1, Vector3(20, 0, 5));
  rig.With(1, [&](RoomClient&) { EXPECT_TRUE(Car(1)->ReleaseOwnership()); });
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(0, 0) && OwnedBy(1, 0); }));
  EXPECT_TRUE(Car(0)->isMine());
  EXPECT_FALSE(Kinematic(0));
  EXPECT_TRUE(Kinematic(1));
  // The master takes it up where the taker left it, and streams it again.
  EXPECT_LT(Vector3::Distance(At(0), Vector3(20, 0, 5)), 0.01f);
  Move(0, Vector3(-7, 0, 1));
  ASSERT_TRUE(rig.PumpUntil([&] { return Vector3::Distance(At(1), Vector3(-7, 0, 1)) < 0.01f; }));
}

// Refused rather than last-wins: the one driving keeps the car until it gives it back.
TEST_F(Ownership, AHeldObjectIsRefusedToTheNextAndAJoinerLearnsWhoHoldsIt) {
  rig.With(1, [&](RoomClient&) { Car(1)->RequestOwnership(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(0, 2); }));
  Join(2);
  // Client 2 was not in the room when the car changed hands, so it can only have learned the owner
  // on joining.
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(2, 2); }));
  EXPECT_TRUE(Kinematic(2));

  rig.With(2, [&](RoomClient&) { EXPECT_TRUE(Car(2)->RequestOwnership()); });
  // The master gets no precedence: its request is refused like that of any other player while
  // actor 2 holds the car.
  rig.With(0, [&](RoomClient&) { EXPECT_TRUE(Car(0)->RequestOwnership()); });
  rig.Pump();
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(OwnedBy(i, 2)) << rig[i].name;
  EXPECT_TRUE(ServerSaid("(actor 3): view 1 is held by actor 2"));
  // Only the holder hands it back.
  rig.With(2, [&](RoomClient&) { EXPECT_FALSE(Car(2)->ReleaseOwnership()); });
  // The stream still comes from actor 2 after both refusals, and it reaches the late joiner too.
  Move(1, Vector3(4, 0, 4));
  ASSERT_TRUE(rig.PumpUntil([&] { return Vector3::Distance(At(2), Vector3(4, 0, 4)) < 0.01f; }));
}

TEST_F(Ownership, ATakerLeavingGivesTheObjectBackToTheMaster) {
  rig.With(1, [&](RoomClient&) { Car(1)->RequestOwnership(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(0, 2); }));
  EXPECT_TRUE(Kinematic(0));
  rig.With(1, [](RoomClient& c) { c.LeaveRoom(); });
  // Client 0 hearing of the departure is the signal that ownership can be checked; the car itself
  // must outlive its taker.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("player left 2"); }));
  ASSERT_NE(Car(0), nullptr) << "a room object stays";
  EXPECT_EQ(Car(0)->ownerActor(), 0);
  EXPECT_TRUE(Car(0)->isMine());
  EXPECT_FALSE(Kinematic(0));
  // A joiner after it finds the room holding it, and the master's stream moving it.
  Join(2);
  ASSERT_TRUE(rig.PumpUntil([&] { return Car(2) != nullptr; }));
  EXPECT_EQ(Car(2)->ownerActor(), 0);
  Move(0, Vector3(9, 0, -2));
  ASSERT_TRUE(rig.PumpUntil([&] { return Vector3::Distance(At(2), Vector3(9, 0, -2)) < 0.01f; }));
  rig.With(2, [&](RoomClient&) { Car(2)->RequestOwnership(); });
  // Client 2 is actor 3 although actor 2 has left: the number is not handed out again.
  ASSERT_TRUE(rig.PumpUntil([&] { return OwnedBy(0, 3) && OwnedBy(2, 3); }));
}

TEST_F(Ownership, ANewMasterDrivesWhatTheRoomHolds) {
  EXPECT_TRUE(Kinematic(1));
  rig.With(0, [](RoomClient& c) { c.LeaveRoom(); });
  // Actor 2 is client 1. It never asked for the car; being the master is enough to make a
  // room-held object its own.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("master 2"); }));
  EXPECT_TRUE(Car(1)->isMine());
  EXPECT_FALSE(Kinematic(1)) << "the new master's copy moves under its own physics";
  Join(2);
  ASSERT_TRUE(rig.PumpUntil([&] { return Car(2) != nullptr; }));
  Move(1, Vector3(3, 0, 8));
  ASSERT_TRUE(rig.PumpUntil([&] { return Vector3::Distance(At(2), Vector3(3, 0, 8)) < 0.01f; }));
}

TEST_F(Ownership, APlayersOwnObjectAndMissingViewsCannotBeTaken) {
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) { avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity()); });
  ASSERT_NE(avatar, nullptr);
  const int32_t avatarView = avatar->GetComponent<NetworkView>()->viewId();
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(avatarView) != nullptr; }));
  // The client turns this down itself, so the server's own check is reached only by the raw peer
  // below.
  rig.With(1, [&](RoomClient& c) { EXPECT_FALSE(c.GetView(avatarView)->RequestOwnership()); });

  // A hand-made client asking anyway, and asking for views that are not there.
  RawPeer raw(rig, rig.server().port());
  ASSERT_TRUE(raw.connected());
  auto S = [](const char* s) { return WireValue::OfString(s); };
  raw.Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("raw")}));
  raw.Send(NetMessage::Make(NetOp::Ownership, {WireValue::OfInt(kCarView), WireValue::OfBool(true)}));
  // The rig does not know the raw peer, so the condition has to service it. The request came
  // before any room was joined, hence Failed.
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.Got(NetOp::Failed);
  }));
  raw.Send(NetMessage::Make(NetOp::JoinRoom, {S("garage"), WireValue::OfTable({})}));
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.Got(NetOp::JoinDone);
  }));
  // Three requests with three different refusals: a player's own object, a view that does not
  // exist, and a hand-back (false) of a car the sender does not hold. The raw peer is actor 3, as
  // the third to join.
  raw.Send(NetMessage::Make(NetOp::Ownership, {WireValue::OfInt(avatarView), WireValue::OfBool(true)}));
  raw.Send(NetMessage::Make(NetOp::Ownership, {WireValue::OfInt(777), WireValue::OfBool(true)}));
  raw.Send(NetMessage::Make(NetOp::Ownership, {WireValue::OfInt(kCarView), WireValue::OfBool(false)}));
  rig.Pump();
  raw.Service();
  EXPECT_TRUE(ServerSaid("(actor 3): view " + std::to_string(avatarView) +
                               " is a player's own"));
  EXPECT_TRUE(ServerSaid("(actor 3): view 777 does not exist"));
  EXPECT_TRUE(ServerSaid("(actor 3): view 1 is not held by it"));
  EXPECT_EQ(avatar->GetComponent<NetworkView>()->ownerActor(), 1);
  EXPECT_TRUE(OwnedBy(0, 0));
  // Refused requests are answered in the log and do not cost the peer its connection.
  EXPECT_FALSE(raw.dropped());
}

}  // namespace
}  // namespace engine::testing
