#pragma once
// Several messages in one packet, so that a peer gets one datagram a send tick however
// many players spoke: the Bundle op, then each message as its length (7 bits a byte,
// low bits first) and its bytes. A packet of one message is sent as that message alone.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

class NetBundle {
 public:
  /// Appends one message, length first, to `framed` (the bundle less its op byte).
  static void AppendFramed(std::vector<uint8_t>& framed, std::span<const uint8_t> message);
  /// The packet for `framed` holding `count` messages: the message itself for one, the
  /// Bundle op and the framed bytes for more.
  static void Seal(std::span<const uint8_t> framed, size_t count, std::vector<uint8_t>& packet);
  /// True when `packet` starts with the Bundle op.
  static bool IsBundle(std::span<const uint8_t> packet);
  /// The messages of a bundle, in order, as views into `packet`. False (with `error`
  /// set, `messages` cleared) when a length runs past the end, is zero or padded, or is over the
  /// message cap.
  static bool Split(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& messages,
                    std::string* error = nullptr);
};

}  // namespace engine
