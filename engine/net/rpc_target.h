#pragma once
// Who receives a remote call.

#include <cstdint>

namespace engine {

enum class RpcTarget : uint8_t {
  All = 0,             // everyone; the sender runs its own copy at once
  Others = 1,
  MasterClient = 2,
  AllBuffered = 3,     // as All, and kept for players who join later
  OthersBuffered = 4,  // as Others, and kept
  Player = 5,          // one player, named by actor number
};

inline constexpr bool IsBuffered(RpcTarget t) { return t == RpcTarget::AllBuffered || t == RpcTarget::OthersBuffered; }
inline constexpr bool IsKnownTarget(uint8_t t) { return t <= static_cast<uint8_t>(RpcTarget::Player); }

}  // namespace engine
