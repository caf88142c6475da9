// What the room client's own classes say to each other stays out of reach of game
// code. Each check is a requires-expression: false when the call does not compile
// from outside the engine; a public call beside it shows the check can pass.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/net/local_room_server.h"
#include "engine/net/network_view.h"
#include "engine/net/room_client.h"

namespace engine::testing {
namespace {

// Turns access rules into values a test can check. Each concept tries one call on its template
// parameter, and because the type is a parameter, a call that is not allowed makes the concept
// false instead of stopping the build. The tests then apply the concepts to the real classes,
// expecting false for engine-side calls and true for the public ones. Arguments must follow the
// real signatures: a renamed member or changed parameter also gives false, and the check would
// then no longer be about access.
template <class C>
concept CanService = requires(C& c) { c.Service(); };
template <class C>
concept CanDispatch = requires(C& c) { c.OnDispatch(); };
template <class C>
concept CanClaimIdentity = requires(C& c, NetworkView& v) { c.ClaimIdentity(v); };
template <class C>
concept CanForgetView = requires(C& c, NetworkView& v) { c.ForgetView(v); };
// Tries the client's own send with the values already packed in a vector; game code goes through
// the view's `RPC` instead.
template <class C>
concept CanSendRpcThroughClient = requires(C& c, NetworkView& v) {
  c.SendRpc(v, "Ping", RpcTarget::All, 0, std::vector<WireValue>());
};
// The first argument is spelled as a `uint8_t`, so the call fits that parameter type without a
// conversion.
template <class C>
concept CanSendRoomFlag = requires(C& c) { c.SendRoomFlag(uint8_t{0}, true); };
template <class C>
concept CanSendRoomProperties = requires(C& c) { c.SendRoomProperties(WireTable()); };
template <class C>
concept CanSendPlayerProperties = requires(C& c, RoomPlayer& p) { c.SendPlayerProperties(p, WireTable()); };
// The public counterpart for the client: it must be true, or the false results around it would say
// little.
template <class C>
concept CanJoinRoom = requires(C& c) { c.JoinRoom("arena"); };

template <class R>
concept CanSetMaster = requires(R& r) { r.SetMaster(1); };
// `R&` is not const, so if the class has both a const and a non-const `properties()`, the
// non-const one is the one tested.
template <class R>
concept CanWriteRoomProperties = requires(R& r) { r.properties(); };
template <class R>
concept CanClearRoom = requires(R& r) { r.Clear(); };
template <class R>
concept CanOpenRoom = requires(R& r) { r.SetOpen(true); };

template <class P>
concept CanSetActorNumber = requires(P& p) { p.SetActorNumber(3); };
template <class P>
concept CanRenameLocally = requires(P& p) { p.SetNickNameLocal(std::string()); };
template <class P>
concept CanReleasePlayer = requires(P& p) { p.Release(); };
template <class P>
concept CanSetPlayerProperties = requires(P& p) { p.SetCustomProperties(WireTable()); };

template <class V>
concept CanSetIdentity = requires(V& v) { v.SetIdentity(1001, 1, false); };
template <class V>
concept CanRunRpc = requires(V& v, const RpcInfo& info) { v.RunRpc("Ping", std::span<const WireValue>(), info); };
// Differs from `CanCallRpc` below in taking a ready list of values, the form kept from game code.
template <class V>
concept CanSendRpcByValues = requires(V& v) { v.SendRpc("Ping", RpcTarget::All, 0, std::vector<WireValue>()); };
template <class V>
concept CanCallRpc = requires(V& v) { v.RPC("Ping", RpcTarget::All); };

TEST(RoomClientAccess, EngineSideCallsAreNotPublic) {
  // The value is fixed while compiling but checked as the test runs, so one wrong answer is
  // reported and the remaining checks still run.
  EXPECT_FALSE(CanService<RoomClient>);
  EXPECT_FALSE(CanDispatch<RoomClient>);
  EXPECT_FALSE(CanClaimIdentity<RoomClient>);
  EXPECT_FALSE(CanForgetView<RoomClient>);
  EXPECT_FALSE(CanSendRpcThroughClient<RoomClient>);
  EXPECT_FALSE(CanSendRoomFlag<RoomClient>);
  EXPECT_FALSE(CanSendRoomProperties<RoomClient>);
  EXPECT_FALSE(CanSendPlayerProperties<RoomClient>);
  EXPECT_TRUE(CanJoinRoom<RoomClient>);
}

TEST(RoomClientAccess, RoomsAndPlayersAreWrittenByTheClientAlone) {
  // The trait asks from outside both classes, so a constructor that is not public counts as
  // missing. The extra parentheses keep the macro from splitting the template arguments at their
  // commas.
  EXPECT_FALSE((std::is_constructible_v<Room, RoomClient&, std::string>));
  EXPECT_FALSE(CanSetMaster<Room>);
  EXPECT_FALSE(CanWriteRoomProperties<Room>);
  EXPECT_FALSE(CanClearRoom<Room>);
  // Opening a room is a public request, unlike the direct writes above it.
  EXPECT_TRUE(CanOpenRoom<Room>);

  EXPECT_FALSE((std::is_constructible_v<RoomPlayer, RoomClient&, int32_t, std::string, bool>));
  EXPECT_FALSE(CanSetActorNumber<RoomPlayer>);
  EXPECT_FALSE(CanRenameLocally<RoomPlayer>);
  EXPECT_FALSE(CanReleasePlayer<RoomPlayer>);
  // Players mirror rooms here: custom properties can be set from outside, while number, local name
  // and release cannot.
  EXPECT_TRUE(CanSetPlayerProperties<RoomPlayer>);
}

TEST(RoomClientAccess, ViewIdentityAndArrivingCallsAreTheClients) {
  EXPECT_FALSE(CanSetIdentity<NetworkView>);
  EXPECT_FALSE(CanRunRpc<NetworkView>);
  EXPECT_FALSE(CanSendRpcByValues<NetworkView>);
  EXPECT_TRUE(CanCallRpc<NetworkView>);
  // The concept is not tied to one class, so the check used on the client serves for the local
  // server as well.
  EXPECT_FALSE(CanDispatch<LocalRoomServer>);
}

}  // namespace
}  // namespace engine::testing
