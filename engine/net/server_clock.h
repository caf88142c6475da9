#pragma once
// The room server's millisecond stamp as this client estimates it: taken from the
// welcome, corrected by every time-sync pong (half the round trip added) and read
// against the instance's real time in between.

#include <cstdint>

namespace engine {

class ServerClock {
 public:
  /// Seconds between time-sync pings while connected.
  static constexpr double kPingInterval = 1.0;

  /// Local real time in seconds as the wrapping millisecond stamp a ping carries.
  static int32_t LocalMs(double now);

  /// The welcome: the server's stamp as of `now`; the next ping is due at once.
  void OnWelcome(uint32_t serverStamp, double now);
  /// The answer to the ping sent at `sentLocalMs`: measures the round trip and resyncs.
  void OnPong(int32_t sentLocalMs, uint32_t serverStamp, double now);
  /// True, and the ping counted as sent, when a time-sync ping is due at `now`.
  bool TakePingDue(double now);

  /// The server stamp at `now` (wraps at 2^32); 0 before the first sync.
  int32_t Timestamp(double now) const;
  /// The same stamp in seconds, read unsigned.
  double Seconds(double now) const;
  /// Round trip in ms of the last sync.
  int ping() const { return ping_; }

 private:
  bool synced_ = false;
  uint32_t stamp_ = 0;  // the server stamp at local time `local_`
  double local_ = 0.0;
  int ping_ = 0;
  double lastPing_ = -1e9;
};

}  // namespace engine
