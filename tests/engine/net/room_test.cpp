// Rooms, matchmaking, properties, calls and objects over real sockets on loopback,
// with two or three game clients in one process.

#include <gtest/gtest.h>

#include "engine/net/net_message.h"
#include "engine/net/network_transform.h"
#include "engine/net/room_teams.h"
#include "engine/net/server_time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "room_rig.h"

namespace engine::testing {
namespace {

// Builds a table in place from nested braces, with one Set call for each pair in the order
// written, so a test can spell out its properties or filter inside a call.
WireTable Props(std::initializer_list<std::pair<const char*, WireValue>> entries) {
  WireTable t;
  for (const auto& [k, v] : entries) t.Set(k, v);
  return t;
}

// Makes a room for ten whose "mp" and "gm" are set as properties and also named in lobbyKeys. Both
// halves are needed for matchmaking: a property that is not named there never matches a filter.
// Tests that need a smaller room or another property change the returned options before creating
// the room.
RoomOptions MatchOptions(int32_t map, int32_t mode, bool visible = true) {
  RoomOptions o;
  o.isVisible = visible;
  o.maxPlayers = 10;
  o.lobbyKeys = {"mp", "gm"};
  o.customProperties = Props({{"mp", WireValue::OfInt(map)}, {"gm", WireValue::OfInt(mode)}});
  return o;
}

// Uses the same keys and the same integer wire type as MatchOptions, so Filter(1, 2) describes a
// room made with MatchOptions(1, 2). A key renamed in one of the two must be renamed in the other.
WireTable Filter(int32_t map, int32_t mode) {
  return Props({{"mp", WireValue::OfInt(map)}, {"gm", WireValue::OfInt(mode)}});
}

// Connects, and has A create a room the others can find.
class TwoInRoom : public ::testing::Test {
 protected:
  // The number given here sizes the rig, while SetUp loops up to count(). A derived fixture has to
  // change both to the same value.
  explicit TwoInRoom(int clients = 2) : rig(clients) {}
  // Joins are made one at a time, each waited for before the next, so client i is actor i + 1:
  // client 0 creates the room and is actor 1 and its master, client 1 is actor 2. The view ids,
  // sender numbers and log texts in the tests rest on this order. A failed ASSERT here makes gtest
  // skip the test body.
  void SetUp() override {
    for (size_t i = 0; i < static_cast<size_t>(count()); ++i) ASSERT_TRUE(rig.Connect(i));
    rig.With(0, [](RoomClient& c) { c.CreateRoom("arena", MatchOptions(1, 2)); });
    ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
    for (size_t i = 1; i < static_cast<size_t>(count()); ++i) {
      rig.With(i, [](RoomClient& c) { c.JoinRoom("arena"); });
      ASSERT_TRUE(rig.PumpUntil([&] { return rig[i].recorder.Heard("joined"); }));
    }
  }
  // Called from SetUp rather than from the constructor, where an override in a derived fixture
  // would not yet be in effect.
  virtual int count() const { return 2; }
  // Passes a null object through as a null view instead of calling into it.
  NetworkView* ViewOf(GameObject* o) { return o != nullptr ? o->GetComponent<NetworkView>() : nullptr; }
  RoomRig rig;
};

// Adds a third client, C, which becomes actor 3. It is for tests that need an onlooker besides the
// two parties, or someone left over after the master has gone.
class ThreeInRoom : public TwoInRoom {
 protected:
  ThreeInRoom() : TwoInRoom(3) {}
  int count() const override { return 3; }
};

TEST(RoomMatchmaking, RandomJoinWithFiltersCreatesThenJoins) {
  RoomRig rig(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));

  // Nothing to join yet: the first player is told so and creates the room.
  rig.With(0, [](RoomClient& c) { c.JoinRandomRoom(Filter(1, 2), 10); });
  // Stops at whichever event follows "connected", not just at the expected one, so a wrong answer
  // shows up in the checks below instead of as a timeout.
  ASSERT_TRUE(rig.PumpUntil([&] { return !rig[0].recorder.events.empty() && rig[0].recorder.events.back() != "connected"; }));
  EXPECT_TRUE(rig[0].recorder.Heard("random failed " + std::to_string(static_cast<int>(NetError::NoRandomMatch))));
  // The empty name leaves the naming to the room service. The name it produces is kept below and
  // compared with what the second player sees, to prove that both are in the same room.
  rig.With(0, [](RoomClient& c) { c.CreateRoom("", MatchOptions(1, 2)); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
  // Compares the whole history, so an extra or misplaced callback fails too: "created" has to come
  // before "joined". The literal 6 also pins the number behind NetError::NoRandomMatch, which the
  // check above builds from the enum.
  EXPECT_EQ(rig[0].recorder.events, (std::vector<std::string>{"connected", "random failed 6", "created", "joined"}));
  EXPECT_TRUE(rig[0].client().isMasterClient());
  const std::string name = rig[0].client().currentRoom()->name();
  EXPECT_FALSE(name.empty());

  // Another map or another capacity does not match; the same filter does.
  rig.With(1, [](RoomClient& c) { c.JoinRandomRoom(Filter(2, 2), 10); });
  // The filter is right here and only the capacity is wrong: 8 is asked for and the room was made
  // for 10. The request before it has the right capacity but asks for map 2 instead of 1.
  rig.With(2, [](RoomClient& c) { c.JoinRandomRoom(Filter(1, 2), 8); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("random failed 6") && rig[2].recorder.Heard("random failed 6"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRandomRoom(Filter(1, 2), 10); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("joined") && rig[0].recorder.Heard("entered 2"); }));
  EXPECT_EQ(rig[1].client().currentRoom()->name(), name);
  EXPECT_EQ(rig[1].client().localPlayer().actorNumber(), 2);
  // A random join that finds a room must not make one on the way, so this client never hears
  // "created".
  EXPECT_FALSE(rig[1].recorder.Heard("created"));
  // No filter at all finds it too.
  rig.With(2, [](RoomClient& c) { c.JoinRandomRoom(WireTable(), 0); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("joined"); }));
  EXPECT_EQ(rig[2].client().currentRoom()->playerCount(), 3);
}

TEST(RoomMatchmaking, FilterOnAKeyNotListedToTheLobbyNeverMatches) {
  RoomRig rig(2);
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  RoomOptions options = MatchOptions(1, 2);
  // Added to the properties but not to lobbyKeys. The filter below asks for the same value, 7, and
  // for no capacity, so the missing lobby key is the one thing that can make the join fail.
  options.customProperties.Set("secret", WireValue::OfInt(7));
  rig.With(0, [&](RoomClient& c) { c.CreateRoom("r", options); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRandomRoom(Props({{"secret", WireValue::OfInt(7)}}), 0); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("random failed 6"); }));
}

TEST(RoomMatchmaking, HiddenRoomIsFoundOnlyByName) {
  RoomRig rig(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  rig.With(0, [](RoomClient& c) { c.CreateRoom("042917", MatchOptions(0, 1, false)); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));

  // This request has no filter and no capacity, the widest there is, so failing it shows that the
  // room's invisibility alone keeps it out of random matching.
  rig.With(1, [](RoomClient& c) { c.JoinRandomRoom(WireTable(), 0); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("random failed 6"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRoom("042917"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("joined"); }));
  EXPECT_FALSE(rig[1].client().currentRoom()->isVisible());

  // A wrong code, a duplicate name and a closed room each fail with their code.
  rig.With(2, [](RoomClient& c) { c.JoinRoom("042918"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("join failed 3"); }));
  // The name is taken although the room is hidden: invisibility keeps a room out of matchmaking
  // but does not free its name.
  rig.With(2, [](RoomClient& c) { c.CreateRoom("042917", MatchOptions(0, 1, false)); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("create failed 2"); }));
  rig.With(0, [](RoomClient& c) { c.currentRoom()->SetOpen(false); });
  // Closing and joining travel over two different connections, which have no order between them.
  // Pumping first lets the close reach the server before client 2 asks to join; without it the
  // join could still succeed.
  rig.Pump();
  rig.With(2, [](RoomClient& c) { c.JoinRoom("042917"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("join failed 4"); }));
  // Client 1 did not close the room itself, so this shows that the closed state reached a member
  // who was already inside.
  EXPECT_FALSE(rig[1].client().currentRoom()->isOpen());
}

TEST(RoomMatchmaking, FullRoomRefusesAndPartitionsKeepAppsApart) {
  RoomRig rig(3);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(rig.Connect(i));
  RoomOptions two = MatchOptions(0, 1);
  // With room for two, the creator and client 1 fill it, and client 2 is refused with code 5
  // although the name is right and the room is open.
  two.maxPlayers = 2;
  rig.With(0, [&](RoomClient& c) { c.CreateRoom("pair", two); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRoom("pair"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("joined"); }));
  rig.With(2, [](RoomClient& c) { c.JoinRoom("pair"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("join failed 5"); }));

  // Another game version sees none of these rooms.
  rig.With(2, [&](RoomClient& c) {
    RoomClientSettings other = rig.Settings();
    other.gameVersion = "2.0";
    c.Disconnect();
    c.ConnectUsingSettings(other);
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].client().IsConnected(); }));
  // Three clients are on the server, yet the count is 1: players are counted per game version as
  // well. The room name "pair", still in use under the first version, can therefore be created
  // again below.
  EXPECT_EQ(rig[2].client().CountOfPlayers(), 1);
  rig.With(2, [](RoomClient& c) { c.CreateRoom("pair", MatchOptions(0, 1)); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].recorder.Heard("joined"); }));
}

TEST_F(TwoInRoom, JoinerHasEveryPropertyBeforeItsJoinedCallback) {
  // Looks at the room from inside the callback itself and keeps what it saw. Checking after the
  // wait would prove less, because properties that arrived just after the callback would pass as
  // well. The flags start false, so they also fail if the callback never runs.
  struct Snapshot : RoomCallbacks {
    RoomClient* client = nullptr;
    bool sawMap = false;
    bool sawHostKills = false;
    void OnJoinedRoom() override {
      const Room* room = client->currentRoom();
      sawMap = room != nullptr && room->customProperties().Find("mp") != nullptr;
      RoomPlayer* host = room != nullptr ? room->GetPlayer(1) : nullptr;
      sawHostKills = host != nullptr && host->customProperties().Find("Kills") != nullptr;
    }
  };
  // Client 1 is still in the room when this is set. It then leaves and joins again, so that what
  // the snapshot sees comes with the join and not from an update sent to a member.
  rig.With(0, [](RoomClient& c) { c.localPlayer().SetCustomProperties(Props({{"Kills", WireValue::OfInt(3)}})); });
  rig.Pump();
  Snapshot snapshot;
  rig.With(1, [&](RoomClient& c) {
    snapshot.client = &c;
    c.LeaveRoom();
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("left room"); }));
  rig.With(1, [&](RoomClient& c) {
    c.AddCallbackTarget(&snapshot);
    c.JoinRoom("arena");
  });
  // Asks for inRoom() instead of the "joined" event, because the recorder still holds the "joined"
  // from SetUp and would satisfy the wait at once.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().inRoom(); }));
  // The snapshot is a local of this test while the rig belongs to the fixture and outlives the
  // body, so the client must let go of the pointer before the function ends.
  rig.With(1, [&](RoomClient& c) { c.RemoveCallbackTarget(&snapshot); });
  EXPECT_TRUE(snapshot.sawMap);
  EXPECT_TRUE(snapshot.sawHostKills);
  // Leaving goes back to the master server.
  auto& events = rig[1].recorder.events;
  auto left = std::find(events.begin(), events.end(), "left room");
  ASSERT_NE(left, events.end());
  // By now the client has joined again, so something does follow "left room" in the list. If the
  // return to the master server had not been reported, the next entry would be a different event
  // and the comparison would fail.
  EXPECT_EQ(*(left + 1), "connected");
}

TEST_F(TwoInRoom, PropertySetReachesEveryoneAndNonOwnerWritesAreRefused) {
  // The master's room write: local at once, then everyone (the setter too) hears it.
  rig.With(0, [](RoomClient& c) {
    c.currentRoom()->SetCustomProperties(Props({{"t1s", WireValue::OfInt(4)}}));
    // Read back in the same step, before anything is pumped, so the value can come only from the
    // local write and not from the server's answer.
    EXPECT_EQ(*c.currentRoom()->customProperties().Find("t1s")->AsInt(), 4);
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("room props t1s") && rig[1].recorder.Heard("room props t1s"); }));
  EXPECT_EQ(*rig[1].client().currentRoom()->customProperties().Find("t1s")->AsInt(), 4);

  // B writes A's kills and a room score: both refused, B's copies put back, A untouched.
  rig.With(1, [](RoomClient& c) {
    // A has set no "Kills" in this test, so putting B's copy back means removing the key again,
    // which is why the wait below looks for null. The room score did have a value, so there the 40
    // has to turn back into 4.
    c.currentRoom()->GetPlayer(1)->SetCustomProperties(Props({{"Kills", WireValue::OfInt(99)}}));
    c.currentRoom()->SetCustomProperties(Props({{"t1s", WireValue::OfInt(40)}}));
  });
  ASSERT_TRUE(rig.PumpUntil([&] {
    return rig.ServerLogged("Room server refused properties of actor 1 from peer 2 (actor 2)") &&
           rig.ServerLogged("Room server refused room properties from peer 2 (actor 2): not the master client") &&
           rig[1].client().currentRoom()->GetPlayer(1)->customProperties().Find("Kills") == nullptr;
  }));
  ASSERT_TRUE(rig.PumpUntil([&] { return *rig[1].client().currentRoom()->customProperties().Find("t1s")->AsInt() == 4; }));
  // Gives a wrongly forwarded write the time to arrive. Checking A at once would pass even if the
  // refused values were still on their way.
  rig.Pump();
  EXPECT_EQ(rig[0].client().localPlayer().customProperties().Find("Kills"), nullptr);
  EXPECT_EQ(*rig[0].client().currentRoom()->customProperties().Find("t1s")->AsInt(), 4);

  // Own properties and removal by null.
  rig.With(1, [](RoomClient& c) { c.localPlayer().SetCustomProperties(Props({{"_pt", WireValue::OfByte(2)}})); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("player props 2 _pt"); }));
  rig.With(1, [](RoomClient& c) { c.localPlayer().SetCustomProperties(Props({{"_pt", WireValue::Null()}})); });
  // "_pt" was the only property of actor 2, so after the null write A's copy must be empty. A key
  // left behind with a null value would keep the table from being empty.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().currentRoom()->GetPlayer(2)->customProperties().empty(); }));
}

TEST_F(TwoInRoom, BufferedCallsReachAJoinerAfterItsObjectsAndGoWithTheirOwner) {
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) {
    avatar = c.Instantiate("Avatar", Vector3(1, 2, 3), Quaternion::identity());
    ASSERT_NE(avatar, nullptr);
    EXPECT_EQ(avatar->name, "Avatar(Clone)");
    NetworkView* v = ViewOf(avatar);
    // View ids are grouped by owner in thousands: actor 1's first object is 1001, and in a later
    // test actor 2's first is 2001. Room objects start from 1.
    EXPECT_EQ(v->viewId(), 1001);
    EXPECT_TRUE(v->isMine());
    v->RPC("Quote", RpcTarget::AllBuffered, 7, 1.5f);
    v->RPC("Costume", RpcTarget::OthersBuffered, 12);
    v->RPC("Ping", RpcTarget::Others);
  });
  // All runs on the sender at once.
  ASSERT_EQ(rig.heard.size(), 1u);
  EXPECT_EQ(rig.heard[0].client, "A");
  // Four calls in all: "Quote" on A, which was heard at once, then "Quote", "Costume" and "Ping"
  // on B.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.heard.size() == 4; }));

  // B comes back late: it gets the object first, then the two buffered calls in order.
  rig.heard.clear();
  rig.With(1, [](RoomClient& c) { c.LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("left room"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRoom("arena"); });
  // Two and not three: "Ping" was sent without buffering, so a late joiner does not get it.
  // Waiting for "joined" would not do here, since the recorder still has the one from SetUp.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.heard.size() == 2; }));
  EXPECT_EQ(rig.heard[0].method, "Quote");
  EXPECT_EQ(rig.heard[0].sender, 1);
  EXPECT_EQ(rig.heard[0].viewId, 1001);
  EXPECT_EQ(rig.heard[0].args, "7 1.500000");
  EXPECT_EQ(rig.heard[1].method, "Costume");
  NetworkView* copy = rig[1].client().GetView(1001);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->isMine());
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));

  // A leaves: its avatar goes everywhere, and its buffered calls with it.
  rig.With(0, [](RoomClient& c) { c.LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) == nullptr; }));
  rig.heard.clear();
  // B is still in the room, so it lives on and A can come back to it. A now joins as a newcomer
  // and would be sent its old avatar and calls if the server still kept them.
  rig.With(0, [](RoomClient& c) { c.JoinRoom("arena"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().inRoom(); }));
  rig.Pump();
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_EQ(rig[0].client().GetView(1001), nullptr);
}

TEST_F(TwoInRoom, DestroyedViewTakesItsBufferedCallsAndOnlyTheOwnerDestroys) {
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) {
    avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity());
    ViewOf(avatar)->RPC("Costume", RpcTarget::OthersBuffered, 5);
  });
  // Others leaves the sender out, so the one call heard is B's. Waiting for it ensures that a
  // silent list after the clear below is not due to a call that was still on its way.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) != nullptr && rig.heard.size() == 1; }));
  rig.With(1, [&](RoomClient& c) { EXPECT_FALSE(c.Destroy(c.GetView(1001)->gameObject())); });
  rig.Pump();
  // Looks at the owner's side: B's attempt must have returned false and also left A's object alone
  // after the messages had time to travel.
  EXPECT_NE(rig[0].client().GetView(1001), nullptr);
  rig.With(0, [&](RoomClient& c) { EXPECT_TRUE(c.Destroy(avatar)); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) == nullptr; }));
  rig.heard.clear();
  // A stays in the room this time, unlike in the test before. The buffered "Costume" can therefore
  // have gone only with its destroyed view, not with its owner.
  rig.With(1, [](RoomClient& c) { c.LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("left room"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRoom("arena"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().inRoom(); }));
  rig.Pump();
  EXPECT_TRUE(rig.heard.empty());
}

TEST_F(ThreeInRoom, MasterHandsOverToTheLowestActorAndRoomObjectsStay) {
  GameObject* car = nullptr;
  rig.With(0, [&](RoomClient& c) { car = c.InstantiateRoomObject("Avatar", Vector3(1004, 6, -1.6f), Quaternion::identity()); });
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(ViewOf(car)->viewId(), 1);
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].client().GetView(1) != nullptr; }));
  // B is not the master yet, so it gets null and no object. The same call succeeds for it further
  // down, once the master role has passed to it.
  rig.With(1, [](RoomClient& c) { EXPECT_EQ(c.InstantiateRoomObject("Avatar", Vector3(), Quaternion::identity()), nullptr); });

  rig.With(0, [](RoomClient& c) { c.LeaveRoom(); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("master 2") && rig[2].recorder.Heard("master 2"); }));
  EXPECT_TRUE(rig[1].client().isMasterClient());
  EXPECT_FALSE(rig[2].client().isMasterClient());
  EXPECT_TRUE(rig[2].client().currentRoom()->GetPlayer(2)->isMasterClient());
  // The room object is the new master's now, and its range goes on past the old one.
  NetworkView* kept = rig[1].client().GetView(1);
  ASSERT_NE(kept, nullptr);
  EXPECT_TRUE(kept->isMine());
  EXPECT_FALSE(rig[2].client().GetView(1)->isMine());
  rig.With(1, [&](RoomClient& c) {
    GameObject* next = c.InstantiateRoomObject("Avatar", Vector3(), Quaternion::identity());
    ASSERT_NE(next, nullptr);
    // The numbering carries on after the id already used. Had the new master started again at 1,
    // its first object would clash with the one that is still in the room.
    EXPECT_EQ(ViewOf(next)->viewId(), 2);
    // An object made by the old master can be destroyed by the new one, because ownership of room
    // objects moves with the role.
    EXPECT_TRUE(c.Destroy(c.GetView(1)->gameObject()));
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[2].client().GetView(2) != nullptr && rig[2].client().GetView(1) == nullptr; }));
}

TEST_F(ThreeInRoom, CallTargetsReachWhoTheyName) {
  GameObject* avatar = nullptr;
  rig.With(1, [&](RoomClient& c) { avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity()); });
  // Both remote copies have to exist before the calls begin; otherwise a missing call could mean a
  // missing view and not a wrong target.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().GetView(2001) && rig[2].client().GetView(2001); }));
  struct Case {
    RpcTarget target;
    std::string heardBy;
  };
  // B is the sender, so Others means A and C, and MasterClient means A alone, with no copy run on
  // B.
  const Case cases[] = {{RpcTarget::All, "ABC"}, {RpcTarget::Others, "AC"}, {RpcTarget::MasterClient, "A"}};
  for (const Case& c : cases) {
    rig.heard.clear();
    rig.With(1, [&](RoomClient&) { ViewOf(avatar)->RPC("Ping", c.target); });
    rig.Pump();
    std::string who;
    for (const HeardCall& h : rig.heard) who += h.client;
    // The order in which clients hear a call is not part of the rule, so the letters are sorted
    // first. They are not made unique: a call that ran twice on A would give "AAC" and fail.
    std::sort(who.begin(), who.end());
    EXPECT_EQ(who, c.heardBy) << static_cast<int>(c.target);
    for (const HeardCall& h : rig.heard) EXPECT_EQ(h.sender, 2);
  }
  rig.heard.clear();
  rig.With(1, [&](RoomClient& c) { ViewOf(avatar)->RPC("Team", *c.currentRoom()->GetPlayer(3), uint8_t{2}); });
  rig.Pump();
  ASSERT_EQ(rig.heard.size(), 1u);
  EXPECT_EQ(rig.heard[0].client, "C");
  EXPECT_EQ(rig.heard[0].args, "2");
  // Arguments of the wrong type reach no handler.
  rig.heard.clear();
  // The plain 2 is an int, while the directed call above sent a uint8_t. The value is the same but
  // the type is not, and no conversion is made, so the call is logged on the receiving side and
  // dropped.
  rig.With(1, [&](RoomClient&) { ViewOf(avatar)->RPC("Team", RpcTarget::Others, 2); });
  rig.Pump();
  EXPECT_TRUE(rig.heard.empty());
  EXPECT_TRUE(rig[0].harness->Logged("RPC \"Team\" on view 2001: arguments do not match"));
}

TEST_F(TwoInRoom, ForgedSenderIsImpossible) {
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) { avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity()); });
  ASSERT_NE(avatar, nullptr);
  // Speaks the wire protocol directly, so it can send messages that RoomClient would not produce.
  // It is the third peer and becomes actor 3.
  RawPeer raw(rig, rig.server().port());
  ASSERT_TRUE(raw.connected());
  const auto S = [](const char* s) { return WireValue::OfString(s); };
  raw.Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("mallory")}));
  raw.Send(NetMessage::Make(NetOp::JoinRoom, {S("arena"), WireValue::OfTable({})}));
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.Got(NetOp::JoinDone);
  }));
  // A call on A's avatar aimed at A: the handler learns the real sender (actor 3).
  raw.Send(NetMessage::Make(NetOp::Rpc, {WireValue::OfInt(1001), S("Ping"), WireValue::OfByte(5), WireValue::OfInt(1)}));
  // An object in A's view range, A's property, and a room write: all refused.
  raw.Send(NetMessage::Make(NetOp::Instantiate, {S("Avatar"), WireValue::OfVector3({}), WireValue::OfFloat(0),
                                                 WireValue::OfFloat(0), WireValue::OfFloat(0), WireValue::OfFloat(1),
                                                 WireValue::OfInt(1002), WireValue::OfBool(false), WireValue::OfByte(0)}));
  raw.Send(NetMessage::Make(NetOp::SetPlayerProps, {WireValue::OfInt(1), WireValue::OfTable(Props({{"Kills", WireValue::OfInt(50)}}))}));
  // The view belongs to actor 1 and the request comes from actor 3, so the server refuses it and
  // logs that.
  raw.Send(NetMessage::Make(NetOp::Destroy, {WireValue::OfInt(1001)}));
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return !rig.heard.empty();
  }));
  // The wait above ends with the first call heard. These further rounds let the effects of the
  // other messages reach A and B, if there were any, before they are ruled out.
  rig.Pump();
  ASSERT_EQ(rig.heard.size(), 1u);
  EXPECT_EQ(rig.heard[0].client, "A");
  EXPECT_EQ(rig.heard[0].sender, 3);
  EXPECT_EQ(rig[1].client().GetView(1002), nullptr);
  EXPECT_NE(rig[1].client().GetView(1001), nullptr);
  EXPECT_EQ(rig[0].client().localPlayer().customProperties().Find("Kills"), nullptr);
  EXPECT_TRUE(rig.ServerLogged("Room server refused object \"Avatar\" from peer 3 (actor 3): view 1002 is outside its range"));
  EXPECT_TRUE(rig.ServerLogged("Room server refused to destroy view 1001 for peer 3 (actor 3)"));
}

TEST_F(TwoInRoom, MalformedMessageDropsOnlyItsPeer) {
  RawPeer raw(rig, rig.server().port());
  const auto S = [](const char* s) { return WireValue::OfString(s); };
  raw.Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("broken")}));
  raw.Send(NetMessage::Make(NetOp::JoinRoom, {S("arena"), WireValue::OfTable({})}));
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.Got(NetOp::JoinDone) && rig[0].recorder.Heard("entered 3");
  }));
  // A string that claims more bytes than the message holds.
  raw.SendBytes({static_cast<uint8_t>(NetOp::SetNickname), static_cast<uint8_t>(WireType::String), 0x40, 0x00, 'x'});
  ASSERT_TRUE(rig.PumpUntil([&] {
    raw.Service();
    return raw.dropped() && rig[0].recorder.Heard("player left 3") && rig[1].recorder.Heard("player left 3");
  }));
  EXPECT_EQ(raw.dropReason(), static_cast<uint32_t>(NetKick::Malformed));
  EXPECT_TRUE(rig.ServerLogged("Room server dropped peer 3 (actor 3): malformed message (string needs 64 bytes, 1 remain)"));
  // The others play on.
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) { avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity()); });
  // Others leaves out A, and the raw peer is gone, so exactly one call, on B, is expected.
  rig.With(0, [&](RoomClient&) { ViewOf(avatar)->RPC("Ping", RpcTarget::Others); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.heard.size() == 1; }));
  EXPECT_TRUE(rig[0].client().IsConnected());
  EXPECT_TRUE(rig[1].client().IsConnected());
}

TEST_F(TwoInRoom, StateStreamMovesTheRemoteCopy) {
  struct Health : NetBehaviour {
    float health = 100;
    // One method serves both directions: the owner's side writes and the copies read. Values have
    // to be read in the order and with the types they were written; a second field would go after
    // health in both branches.
    void OnSerializeView(NetStream& s) override {
      if (s.isWriting()) {
        s.SendNext(health);
      } else {
        s.ReceiveNext(health);
      }
    }
  };
  auto build = [] {
    GameObject* root = GameObject::Create("Runner");
    NetworkView* v = root->AddComponent<NetworkView>();
    // The view streams the components in its observed list, so the new Health has to be put there
    // or its value would never be sent.
    v->observed.emplace_back(root->AddComponent<Health>());
    return root;
  };
  // The name "Runner" is what identifies the object to both clients, and each builds its own from
  // its own engine, so the template has to be registered on both before the first Instantiate.
  for (size_t i = 0; i < 2; ++i) rig[i].harness->engine().RegisterTemplate("Runner", build);
  GameObject* mine = nullptr;
  rig.With(0, [&](RoomClient& c) { mine = c.Instantiate("Runner", Vector3(), Quaternion::identity()); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) != nullptr; }));
  mine->GetComponent<Health>()->health = 35;
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001)->GetComponent<Health>()->health == 35; }));
  // B's copy writes nothing back.
  rig[1].client().GetView(1001)->GetComponent<Health>()->health = 1;
  rig.Pump();
  EXPECT_EQ(mine->GetComponent<Health>()->health, 35);
}

TEST_F(TwoInRoom, AThrownBodyFliesOnTheOtherClientAsItsOwnerThrewIt) {
  auto build = [] {
    GameObject* root = GameObject::Create("Ball");
    root->AddComponent<NetworkView>();
    root->AddComponent<NetworkTransform>();
    root->AddComponent<SphereCollider>()->SetRadius(0.1f);
    root->AddComponent<Rigidbody>()->SetMass(0.4f);
    return root;
  };
  for (size_t i = 0; i < 2; ++i) rig[i].harness->engine().RegisterTemplate("Ball", build);
  GameObject* mine = nullptr;
  rig.With(0, [&](RoomClient& c) { mine = c.Instantiate("Ball", Vector3(0, 10, 0), Quaternion::identity()); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) != nullptr; }));
  // Leaves a few frames for both sides to settle, so that the kinematic flags are read after the
  // components have started.
  rig.Pump(2);
  GameObject* copy = rig[1].client().GetView(1001)->gameObject();
  EXPECT_FALSE(mine->GetComponent<Rigidbody>()->isKinematic());
  // The copy's body is kinematic, so gravity and velocity do not move it on B. It follows what the
  // owner sends, instead of two simulations drifting apart.
  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic());
  rig.With(0, [&](RoomClient&) { mine->GetComponent<Rigidbody>()->SetVelocity(Vector3(8, 4, 0)); });
  rig.Pump(30);
  // Well away from where it was made, and close behind its owner's.
  EXPECT_GT(copy->transform()->position().x, 2.0f);
  // The copy trails its owner by the time the updates take, so the positions are compared with a
  // tolerance of 2 and not for equality.
  EXPECT_LT(Vector3::Distance(copy->transform()->position(), mine->transform()->position()), 2.0f);
}

TEST_F(TwoInRoom, SceneLoadHoldsIncomingMessagesUntilTheSceneIsThere) {
  rig.With(0, [](RoomClient& c) { c.LoadLevel(1); });
  // B follows the master's load; an object made meanwhile lands in the new scene.
  GameObject* avatar = nullptr;
  rig.With(0, [&](RoomClient& c) {
    // Steps A's engine alone, so A is already in the new scene when it makes the avatar while B
    // has not been stepped at all. B therefore has the load and the object both ahead of it.
    rig[0].harness->Step(3);
    avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity());
  });
  ASSERT_NE(avatar, nullptr);
  ASSERT_TRUE(rig.PumpUntil([&] {
    NetworkView* v = rig[1].client().GetView(1001);
    // Finding the view is not enough: an object made in the old scene would be found as well,
    // until that scene goes away. Its scene has to be the active one, which is checked to be index
    // 1 below.
    return v != nullptr && v->gameObject()->scene() == rig[1].harness->engine().activeScene();
  }));
  EXPECT_EQ(rig[1].harness->engine().activeScene()->buildIndex(), 1);
  EXPECT_TRUE(rig[1].client().isMessageQueueRunning());
  // Runs on after the load, so an avatar swept away by a late scene change would be missed in the
  // last check.
  rig.Pump();
  EXPECT_NE(rig[1].client().GetView(1001), nullptr);
}

TEST(RoomTime, ServerStampWrapsAndDifferencesStayRight) {
  RoomServerConfig config;
  // 0xFFFFFC18 is 2^32 - 1000, which reads as -1000 when taken as signed. Advancing by 1500 ms
  // takes the stamp through zero to about 500, which is why the sign is tested before and after.
  config.startStamp = 0xFFFFFC18u;  // one second before the wrap
  RoomRig rig(1, config);
  ASSERT_TRUE(rig.Connect(0));
  rig.Pump(5);
  const int32_t before = rig[0].client().ServerTimestamp();
  EXPECT_LT(before, 0);  // 0xFFFFFC18.. as a signed stamp
  rig.serverClock().Advance(1.5);
  // The server and the client run on separate clocks, so both are moved by the same 1.5 seconds.
  rig[0].harness->Advance(1.5);
  // The next time sync sees the server past the wrap.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].client().ServerTimestamp() > 0; }));
  const int32_t after = rig[0].client().ServerTimestamp();
  // Millisecond truncation on both sides may take one off.
  EXPECT_GE(ServerTime::Diff(after, before), 1490);
  // The ideal difference is 1500. The upper bound is wide because pumping until the sign changes
  // may let more time pass.
  EXPECT_LT(ServerTime::Diff(after, before), 2500);
  EXPECT_LT(ServerTime::Diff(before, after), 0);
}

TEST(RoomLimits, FloodIsThrottledAndFailedJoinsAreCapped) {
  RoomServerConfig config;
  config.messagesPerSecond = 10;
  config.messageBurst = 20;
  config.failedJoinsPerMinute = 3;
  RoomRig rig(1, config);
  ASSERT_TRUE(rig.Connect(0));
  for (int i = 0; i < 4; ++i) {
    // No room exists, so each of the four joins fails. The first three use up the allowance of
    // three a minute, and the fourth is turned down for the number of attempts. The wait for i + 1
    // failures keeps the requests from overlapping.
    rig.With(0, [&](RoomClient& c) { c.JoinRoom("00000" + std::to_string(i)); });
    ASSERT_TRUE(rig.PumpUntil([&] { return std::count_if(rig[0].recorder.events.begin(), rig[0].recorder.events.end(),
                                                         [](const std::string& e) { return e.rfind("join failed", 0) == 0; }) == i + 1; }));
  }
  EXPECT_EQ(rig[0].recorder.events.back(), "join failed " + std::to_string(static_cast<int>(NetError::TooManyAttempts)));
  EXPECT_TRUE(rig.ServerLogged("Room server refused a join from peer 1: too many failed joins a minute"));

  RawPeer raw(rig, rig.server().port());
  raw.Send(NetMessage::Make(NetOp::Hello, {WireValue::OfString("test-app"), WireValue::OfString("1.0"), WireValue::OfString("x")}));
  for (int i = 0; i < 40; ++i) raw.Send(NetMessage::Make(NetOp::Ping, {WireValue::OfInt(i)}));
  rig.PumpUntil([&] {
    raw.Service();
    // Never satisfied on purpose: the pump runs through all its 50 rounds, so that late or surplus
    // pongs are counted too.
    return false;
  }, 50);
  int pongs = 0;
  for (const NetMessage& m : raw.received) pongs += m.op == NetOp::Pong ? 1 : 0;
  // The burst allows 20 messages and the hello takes one, so 19 of the 40 pings are answered. The
  // other 21 are dropped, not held back for later.
  EXPECT_EQ(pongs, 19);  // the burst less the hello
  // The line says 1 although more messages are dropped in the end, because it is written at the
  // first drop.
  EXPECT_TRUE(rig.ServerLogged("Room server throttled peer 2: over its message rate, 1 dropped"));
  EXPECT_FALSE(raw.dropped());
}

TEST_F(ThreeInRoom, TeamsFollowThePlayerProperty) {
  // Brings the module up on each client before any team is chosen. The waits below use the pointer
  // from FindModule without a null check, so the module has to be there already.
  for (size_t i = 0; i < 3; ++i) rig.With(i, [](RoomClient&) { Engine::Current().Module<RoomTeams>(); });
  rig.With(0, [](RoomClient&) { EXPECT_TRUE(Engine::Current().Module<RoomTeams>().JoinTeam(1)); });
  rig.With(1, [](RoomClient&) { EXPECT_TRUE(Engine::Current().Module<RoomTeams>().JoinTeam(2)); });
  rig.With(2, [](RoomClient&) {
    RoomTeams& teams = Engine::Current().Module<RoomTeams>();
    EXPECT_TRUE(teams.JoinTeam(1));
    EXPECT_FALSE(teams.JoinTeam(2));  // already in one
    // The local change counts at once once the lists are rebuilt.
    teams.My_UpdateTeams();
    // A has joined team 1 too, but its property has not reached C yet, so C counts only itself
    // here. The wait below sees 2 once A's change has arrived.
    EXPECT_EQ(teams.GetTeamMembersCount(1), 1);
  });
  ASSERT_TRUE(rig.PumpUntil([&] {
    RoomTeams* t = rig[2].harness->engine().FindModule<RoomTeams>();
    return t->GetTeamMembersCount(1) == 2 && t->GetTeamMembersCount(2) == 1;
  }));
  rig.With(2, [](RoomClient&) {
    RoomTeams& teams = Engine::Current().Module<RoomTeams>();
    std::vector<RoomPlayer*> blue;
    ASSERT_TRUE(teams.TryGetTeamMembers(1, blue));
    ASSERT_EQ(blue.size(), 2u);
    EXPECT_EQ(blue.back()->actorNumber(), 3);
    EXPECT_TRUE(teams.SwitchTeam(2));
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].harness->engine().FindModule<RoomTeams>()->GetTeamMembersCount(2) == 2; }));
  rig.With(0, [](RoomClient&) {
    RoomTeams& teams = Engine::Current().Module<RoomTeams>();
    std::vector<RoomPlayer*> red;
    teams.TryGetTeamMembers(2, red);
    ASSERT_EQ(red.size(), 2u);
    EXPECT_EQ(red[0]->actorNumber(), 2);
    EXPECT_EQ(red[1]->actorNumber(), 3);  // the switcher goes last
  });
  rig.With(1, [](RoomClient& c) { c.LeaveRoom(); });
  // B has left the room without leaving its team first. The lists must drop it all the same,
  // leaving C alone in team 2.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].harness->engine().FindModule<RoomTeams>()->GetTeamMembersCount(2) == 1; }));
}

TEST(RoomConnection, DisconnectIsReportedOnTheNextDispatch) {
  RoomRig rig(1);
  ASSERT_TRUE(rig.Connect(0));
  rig.With(0, [](RoomClient& c) {
    c.Disconnect();
    // The state changes inside the call itself, while the callback comes with a later dispatch, so
    // code that runs right after Disconnect already sees the client as offline.
    EXPECT_FALSE(c.IsConnected());
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("disconnected DisconnectByClientLogic"); }));
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.server().peerCount() == 0; }));
}

}  // namespace
}  // namespace engine::testing
