// The room server's send ticks: what it has for a peer leaves once a tick, in one
// packet a delivery kind, and the client's messages of a frame leave together.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/net/net_bundle.h"
#include "room_rig.h"

namespace engine::testing {
namespace {

// Checks when the room server lets go of what it holds for a peer, and how it packs it. The
// fixture puts four raw peers in one room, each with two views. Its helpers then send calls and
// streams, advance the server's clock by hand and read what a peer received and in how many
// datagrams. Most counts are taken at the last peer, whose tick is located first wherever a test
// depends on being inside one tick. The two tests at the end use their own rigs, one with ticks
// switched off and one with full engine clients.
constexpr int kTickMs = 33;
constexpr double kTick = kTickMs / 1000.0;

WireValue S(const std::string& s) { return WireValue::OfString(s); }
WireValue I(int32_t i) { return WireValue::OfInt(i); }

RoomServerConfig TickConfig() {
  RoomServerConfig config;
  config.sendTickMs = kTickMs;
  return config;
}

// Raw peers in one room, each owning views actor * 1000 + 1 and + 2.
class RawRoom : public ::testing::Test {
 protected:
  // The rig gets no engine clients of its own here; the raw peers stand in for them, so every
  // message sent is one the test wrote.
  RawRoom() : rig(0, TickConfig()) {}

  // Peer 0 must be in the room before the others ask to join it. The rest of the fixture takes
  // peer i to be actor i + 1, so the peers join in index order.
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      peers.push_back(std::make_unique<RawPeer>(rig, rig.server().port()));
      ASSERT_TRUE(peers.back()->connected());
      peers.back()->Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("p" + std::to_string(i))}));
    }
    peers[0]->Send(NetMessage::Make(NetOp::CreateRoom, {S("tick"), WireValue::OfBool(true), WireValue::OfBool(true),
                                                        WireValue::OfByte(10), WireValue::OfTable({}),
                                                        WireValue::OfTable({}), WireValue::OfTable({})}));
    ASSERT_TRUE(PumpUntil([&] { return peers[0]->Got(NetOp::JoinDone); }));
    for (size_t i = 1; i < peers.size(); ++i) {
      peers[i]->Send(NetMessage::Make(NetOp::JoinRoom, {S("tick"), WireValue::OfTable({})}));
    }
    ASSERT_TRUE(PumpUntil([&] {
      return std::all_of(peers.begin(), peers.end(), [](const auto& p) { return p->Got(NetOp::JoinDone); });
    }));
    for (size_t i = 0; i < peers.size(); ++i) {
      const int32_t actor = static_cast<int32_t>(i) + 1;
      for (int32_t v = 1; v <= 2; ++v) {
        // The view id carries its owner: peer 2 is actor 3 and makes views 3001 and 3002. Call and
        // Stream work out the same ids again.
        peers[i]->Send(NetMessage::Make(NetOp::Instantiate,
                                        {S("Avatar"), WireValue::OfVector3({}), WireValue::OfFloat(0), WireValue::OfFloat(0),
                                         WireValue::OfFloat(0), WireValue::OfFloat(1), I(actor * 1000 + v),
                                         WireValue::OfBool(false), WireValue::OfByte(0)}));
      }
    }
    // Six is two views from each of the three other peers; a peer's own views are not announced
    // back to it.
    ASSERT_TRUE(PumpUntil([&] {
      return std::all_of(peers.begin(), peers.end(), [](const auto& p) { return Count(*p, NetOp::Instantiated) == 6; });
    }));
    rig.Pump(10);
    // Tests count messages from an empty list, so the traffic of joining and instantiating has to
    // be gone first.
    for (auto& p : peers) p->received.clear();
  }

  static int Count(const RawPeer& p, NetOp op) {
    return static_cast<int>(std::count_if(p.received.begin(), p.received.end(), [&](const NetMessage& m) { return m.op == op; }));
  }

  // Every peer is serviced before each look at the condition, because the conditions read the
  // peers' received lists.
  bool PumpUntil(const std::function<bool()>& done) {
    return rig.PumpUntil([&] {
      for (auto& p : peers) p->Service();
      return done();
    });
  }

  /// Serves the server and every peer after moving the server's clock on.
  void Step(double seconds) {
    // The order matters: the clock moves first so a tick can fall due, the server then reads and
    // sends, and the peers are serviced last to pick up what was sent in this same step.
    rig.serverClock().Advance(seconds);
    rig.server().Service(0);
    for (auto& p : peers) p->Service();
  }

  /// Sends a probe to the last peer and steps in small steps until it arrives: its tick
  /// has just come, and the next is one tick away.
  void FindTickOfLast() {
    // A hundred steps of 0.5 ms cover 50 ms, more than one 33 ms tick, so the probe must arrive
    // within the loop. The tick is then at most one small step old. Only the last peer's list is
    // cleared; the other peers may still hold the probe.
    RawPeer& last = *peers.back();
    Stream(0, 1, -1.0f);
    const size_t before = last.received.size();
    for (int i = 0; i < 100 && last.received.size() == before; ++i) Step(0.0005);
    ASSERT_GT(last.received.size(), before);
    last.received.clear();
  }

  // Calls go through the sender's first view, so from = 1 uses view 2001. The number in arg is
  // what tests read back to check order.
  void Call(size_t from, int32_t arg, const std::string& text = "") {
    const int32_t view = static_cast<int32_t>(from + 1) * 1000 + 1;
    peers[from]->Send(NetMessage::Make(NetOp::Rpc, {I(view), S("Quote"), WireValue::OfByte(static_cast<uint8_t>(RpcTarget::Others)),
                                                    I(0), I(arg), S(text)}));
  }

  void Stream(size_t from, int32_t viewOffset, float value) {
    const int32_t view = static_cast<int32_t>(from + 1) * 1000 + viewOffset;
    peers[from]->Send(NetMessage::Make(NetOp::Stream, {I(view), WireValue::OfFloat(value)}), false);
  }

  // Declared before the peers, which are built from it, so it is also destroyed after them.
  RoomRig rig;
  std::vector<std::unique_ptr<RawPeer>> peers;
};

TEST_F(RawRoom, APeerGetsOneDatagramATickHoweverManySpoke) {
  FindTickOfLast();
  RawPeer& last = *peers.back();
  // The datagram counter keeps running from the connection on, so the test compares against its
  // value at the start of the tick.
  const uint32_t before = last.datagramsReceived();
  // Three senders at different moments of one tick, each with calls and streams.
  for (size_t from = 0; from < 3; ++from) {
    Call(from, static_cast<int32_t>(from) * 10);
    Call(from, static_cast<int32_t>(from) * 10 + 1);
    Stream(from, 1, 1.0f);
    Stream(from, 2, 2.0f);
    // Three steps of 8 ms make 24 ms, plus at most 0.5 ms since the tick was found. That stays
    // under 33 ms, so nothing may have reached the peer yet.
    Step(0.008);
  }
  EXPECT_TRUE(last.received.empty()) << "held for the peer's tick";
  // This brings the time since the found tick to about 57 ms: past the tick at 33 ms, short of the
  // one at 66 ms.
  Step(kTick);
  EXPECT_EQ(last.datagramsReceived() - before, 1u);
  EXPECT_EQ(Count(last, NetOp::RpcEvent), 6);
  EXPECT_EQ(Count(last, NetOp::StreamEvent), 6);
  EXPECT_EQ(last.malformed, 0);
  // Every sender's calls in its order, each stamped with its sender.
  std::vector<std::pair<int32_t, int32_t>> calls;
  for (const NetMessage& m : last.received) {
    // In an RpcEvent field 0 is the sending actor and field 4 the arg given to Call.
    if (m.op == NetOp::RpcEvent) calls.emplace_back(m.Int(0), m.Int(4));
  }
  const std::vector<std::pair<int32_t, int32_t>> expected = {{1, 0}, {1, 1}, {2, 10}, {2, 11}, {3, 20}, {3, 21}};
  EXPECT_EQ(calls, expected);
}

TEST_F(RawRoom, ReliableOrderHoldsAcrossTicksAndBundlesPastTheirSize) {
  // 16 KiB and more in one tick seals a bundle and starts the next.
  const std::string filler(120, 'x');
  int32_t sent = 0;
  for (int tick = 0; tick < 4; ++tick) {
    // The second tick carries 200 calls of 120 filler bytes, 24,000 bytes before any other field,
    // which is past 16 KiB. The other ticks carry 20 calls and stay far below it.
    const int calls = tick == 1 ? 200 : 20;
    for (int i = 0; i < calls; ++i) Call(0, sent++, filler);
    Step(kTick);
  }
  RawPeer& last = *peers.back();
  // Waiting for the full count of 260 shows that no call was lost, so the loop below only has to
  // check order.
  ASSERT_TRUE(PumpUntil([&] { return Count(last, NetOp::RpcEvent) == sent; }));
  int32_t next = 0;
  for (const NetMessage& m : last.received) {
    if (m.op != NetOp::RpcEvent) continue;
    EXPECT_EQ(m.Int(4), next) << "calls out of order";
    ++next;
  }
  EXPECT_EQ(last.malformed, 0);
}

TEST_F(RawRoom, ANewerStreamReplacesAnOlderOneOfItsViewWithinATickOnly) {
  FindTickOfLast();
  RawPeer& last = *peers.back();
  Stream(0, 1, 1.0f);
  Stream(0, 2, 10.0f);
  Stream(0, 1, 2.0f);
  Stream(0, 2, 20.0f);
  Stream(0, 1, 3.0f);
  // Gets all five updates to the server early in the tick, before the peer's send falls due.
  Step(0.004);
  Step(kTick);
  struct Seen {
    int32_t view;
    float value;
    bool operator==(const Seen&) const = default;
  };
  // Empties the list as it reads, so each call reports only what came since the one before.
  const auto seen = [&] {
    std::vector<Seen> out;
    for (const NetMessage& m : last.received) {
      if (m.op == NetOp::StreamEvent) out.push_back({m.Int(1), m.Float(2)});
    }
    last.received.clear();
    return out;
  };
  // View 1001 stands first although its last update was sent after the last one of 1002: a newer
  // value takes the older one's place in the queue.
  EXPECT_EQ(seen(), (std::vector<Seen>{{1001, 3.0f}, {1002, 20.0f}}));
  // The next tick's update is not folded into the last one's.
  Stream(0, 1, 4.0f);
  Step(kTick);
  EXPECT_EQ(seen(), (std::vector<Seen>{{1001, 4.0f}}));
}

TEST_F(RawRoom, StreamsOfADestroyedViewDoNotFollowItsDestroy) {
  Stream(0, 1, 5.0f);
  peers[0]->Send(NetMessage::Make(NetOp::Destroy, {I(1001)}));
  // Two whole ticks pass, so the peer's send comes due wherever in its tick the test began.
  Step(kTick);
  Step(kTick);
  RawPeer& last = *peers.back();
  // The Destroyed message proves that the server did send to this peer, so the missing stream was
  // dropped and is not merely late.
  EXPECT_EQ(Count(last, NetOp::Destroyed), 1);
  EXPECT_EQ(Count(last, NetOp::StreamEvent), 0);
}

TEST_F(RawRoom, AStreamReachesWhoIsInTheRoomAtItsTickAndAnEmptiedRoomIsDropped) {
  FindTickOfLast();
  // Finding the tick cleared only the last peer, and peer 2 may still hold the probe, which would
  // spoil its count of zero.
  for (auto& p : peers) p->received.clear();
  Stream(0, 1, 7.0f);
  peers[2]->Send(NetMessage::Make(NetOp::LeaveRoom, {}));
  Step(0.004);
  Step(kTick);
  EXPECT_EQ(Count(*peers[3], NetOp::StreamEvent), 1);
  EXPECT_TRUE(peers[2]->Got(NetOp::LeftRoom));
  EXPECT_EQ(Count(*peers[2], NetOp::StreamEvent), 0) << "it left before the room's tick";
  // Everyone goes while a stream waits for the room's tick.
  for (auto& p : peers) p->received.clear();
  Stream(0, 1, 8.0f);
  // Peer 2 left in the first half, so these three are all who remain and the room becomes empty.
  for (size_t i : {0u, 1u, 3u}) peers[i]->Send(NetMessage::Make(NetOp::LeaveRoom, {}));
  Step(0.004);
  Step(kTick);
  Step(kTick);
  EXPECT_EQ(rig.server().roomCount(), 0);
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_TRUE(peers[i]->Got(NetOp::LeftRoom));
    EXPECT_EQ(Count(*peers[i], NetOp::StreamEvent), 0);
  }
}

// No tick: what a service produced leaves at its end.
TEST(RoomSendTick, ZeroSendsAtTheEndOfEveryService) {
  RoomServerConfig config;
  config.sendTickMs = 0;
  RoomRig rig(0, config);
  RawPeer raw(rig, rig.server().port());
  raw.Send(NetMessage::Make(NetOp::Hello, {S("test-app"), S("1.0"), S("x")}));
  rig.server().Service(0);
  raw.Send(NetMessage::Make(NetOp::CreateRoom, {S(""), WireValue::OfBool(true), WireValue::OfBool(true), WireValue::OfByte(0),
                                                WireValue::OfTable({}), WireValue::OfTable({}), WireValue::OfTable({})}));
  rig.server().Service(0);
  // The clock was never advanced, so the answer can only have left at the end of the service call
  // that handled the request.
  raw.Service();
  EXPECT_TRUE(raw.Got(NetOp::JoinDone));
}

// A call, a property and the time-sync ping of one frame reach the server in one datagram.
TEST(RoomSendTick, AClientFrameLeavesInOneDatagram) {
  // Sends from inside Update, so that its messages arise within a client frame. The armed flag is
  // cleared before sending, which limits the burst to a single frame.
  struct Talker : Component {
    NetworkView* view = nullptr;
    bool armed = false;
    void Update() override {
      if (!armed || view == nullptr) return;
      armed = false;
      for (int i = 0; i < 3; ++i) view->RPC("Costume", RpcTarget::Others, int32_t{i});
      WireTable props;
      props.Set("hat", WireValue::OfInt(2));
      RoomClient& client = Engine::Current().Module<RoomClient>();
      client.localPlayer().SetCustomProperties(props);
    }
  };
  RoomRig rig(2, TickConfig());
  ASSERT_TRUE(rig.Connect(0));
  ASSERT_TRUE(rig.Connect(1));
  rig.With(0, [](RoomClient& c) { c.CreateRoom("frame", RoomOptions{}); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[0].recorder.Heard("joined"); }));
  rig.With(1, [](RoomClient& c) { c.JoinRoom("frame"); });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].recorder.Heard("joined"); }));
  Talker* talker = nullptr;
  rig.With(0, [&](RoomClient& c) {
    GameObject* avatar = c.Instantiate("Avatar", Vector3(), Quaternion::identity());
    ASSERT_NE(avatar, nullptr);
    talker = avatar->AddComponent<Talker>();
    talker->view = avatar->GetComponent<NetworkView>();
  });
  ASSERT_NE(talker, nullptr);
  // The second client must know view 1001 before the calls are made on it, as they are later
  // counted where they were heard.
  ASSERT_TRUE(rig.PumpUntil([&] { return rig[1].client().GetView(1001) != nullptr; }));
  rig.Pump(10);
  // Takes in what the clients sent while settling, so that the counters read next start from a
  // quiet server.
  rig.server().Service(0);
  const uint64_t before = rig.server().stats().datagramsIn;
  const uint64_t messagesBefore = rig.server().stats().messagesIn;
  // A time-sync ping falls due in the same frame.
  rig[0].harness->Advance(1.5);
  // Armed only after the time jump, so the calls come from the one frame stepped next, together
  // with the ping.
  talker->armed = true;
  rig[0].harness->Step(1, 0.02);
  rig.server().Service(0);
  EXPECT_EQ(rig.server().stats().datagramsIn - before, 1u);
  EXPECT_EQ(rig.server().stats().messagesIn - messagesBefore, 5u) << "three calls, the property and the ping";
  ASSERT_TRUE(rig.PumpUntil([&] {
    return std::count_if(rig.heard.begin(), rig.heard.end(), [](const HeardCall& h) { return h.method == "Costume"; }) == 3;
  }));
}

}  // namespace
}  // namespace engine::testing
