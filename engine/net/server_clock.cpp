/*
 * Estimates the server's stamp from a pair: the stamp last learned and the local time it belongs
 * to. OnWelcome and OnPong replace the pair, and Timestamp adds the local time elapsed since.
 */
#include "engine/net/server_clock.h"

#include <algorithm>

#include "engine/net/server_time.h"

namespace engine {

namespace {
/// Milliseconds of `seconds` (clamped to what a double counts exactly) modulo 2^32.
uint32_t WrappedMs(double seconds) {
  const double ms = std::clamp(seconds * 1000.0, 0.0, 1e15);
  return static_cast<uint32_t>(static_cast<uint64_t>(ms) & 0xffffffffu);
}
}  // namespace

int32_t ServerClock::LocalMs(double now) { return static_cast<int32_t>(WrappedMs(now)); }

void ServerClock::OnWelcome(uint32_t serverStamp, double now) {
  stamp_ = serverStamp;
  local_ = now;
  synced_ = true;
  lastPing_ = -1e9;
}

void ServerClock::OnPong(int32_t sentLocalMs, uint32_t serverStamp, double now) {
  const int32_t rtt = std::max(0, ServerTime::Diff(LocalMs(now), sentLocalMs));
  ping_ = rtt;
  // A ping sent at 1000 and answered at 1080 took 80 ms, so the stamp is taken to be 40 ms old on
  // arrival.
  stamp_ = serverStamp + static_cast<uint32_t>(rtt / 2);
  local_ = now;
  synced_ = true;
}

bool ServerClock::TakePingDue(double now) {
  if (now - lastPing_ < kPingInterval) return false;
  lastPing_ = now;
  return true;
}

int32_t ServerClock::Timestamp(double now) const {
  if (!synced_) return 0;
  return static_cast<int32_t>(stamp_ + WrappedMs(now - local_));
}

double ServerClock::Seconds(double now) const { return static_cast<uint32_t>(Timestamp(now)) / 1000.0; }

}  // namespace engine
