/*
 * Packs framed messages into one packet and takes such a packet apart again. A sender appends each
 * message with AppendFramed, counts them itself and passes both to Seal; a receiver asks IsBundle
 * first and then calls Split. No state is kept between calls, so the count given to Seal has to
 * match what was appended.
 */
#include "engine/net/net_bundle.h"

#include <utility>

#include "engine/net/net_message.h"
#include "engine/net/wire_limits.h"

namespace engine {

namespace {
constexpr uint8_t kBundleOp = static_cast<uint8_t>(NetOp::Bundle);
constexpr int kMaxLengthBytes = 3;  // 21 bits hold the message cap

void SetError(std::string* error, std::string text) {
  if (error != nullptr) *error = std::move(text);
}
}  // namespace

// The top bit of a length byte says another follows. A length of 300 gives 0xAC (low bits 44 plus
// the top bit), then 0x02; a length of 0 still writes one byte.
void NetBundle::AppendFramed(std::vector<uint8_t>& framed, std::span<const uint8_t> message) {
  size_t length = message.size();
  do {
    uint8_t b = static_cast<uint8_t>(length & 0x7f);
    length >>= 7;
    if (length != 0) b |= 0x80;
    framed.push_back(b);
  } while (length != 0);
  framed.insert(framed.end(), message.begin(), message.end());
}

void NetBundle::Seal(std::span<const uint8_t> framed, size_t count, std::vector<uint8_t>& packet) {
  packet.clear();
  // A lone message goes out without op or length: the loop stops on the last length byte, the
  // first with its top bit clear, and the copy starts one past it.
  if (count == 1) {
    size_t skip = 0;
    while (skip < framed.size() && (framed[skip] & 0x80) != 0) ++skip;
    if (skip < framed.size()) packet.assign(framed.begin() + static_cast<std::ptrdiff_t>(skip + 1), framed.end());
    return;
  }
  packet.reserve(framed.size() + 1);
  packet.push_back(kBundleOp);
  packet.insert(packet.end(), framed.begin(), framed.end());
}

bool NetBundle::IsBundle(std::span<const uint8_t> packet) { return !packet.empty() && packet[0] == kBundleOp; }

bool NetBundle::Split(std::span<const uint8_t> packet, std::vector<std::span<const uint8_t>>& messages,
                      std::string* error) {
  messages.clear();
  if (!IsBundle(packet)) {
    SetError(error, "not a bundle");
    return false;
  }
  size_t at = 1;
  while (at < packet.size()) {
    size_t length = 0;
    int shift = 0;
    bool more = true;
    for (int i = 0; more; ++i) {
      // Reached with i at 3 when the third byte still asked for a fourth, which also keeps the
      // shift at 14 or less.
      if (i == kMaxLengthBytes || at >= packet.size()) {
        messages.clear();
        SetError(error, "bundle length cut short");
        return false;
      }
      const uint8_t b = packet[at++];
      // A padded length (a last byte of zero) would frame again shorter, so a relay
      // would not pass on the bytes it was given.
      if (i > 0 && b == 0) {
        messages.clear();
        SetError(error, "bundle length padded");
        return false;
      }
      length |= static_cast<size_t>(b & 0x7f) << shift;
      shift += 7;
      more = (b & 0x80) != 0;
    }
    // A single zero byte passes the padding check above and is refused here. Since at never
    // exceeds the packet size, the subtraction cannot wrap, whereas at + length is not needed at
    // all.
    if (length == 0 || length > kWireMaxMessage || length > packet.size() - at) {
      messages.clear();
      SetError(error, "bundle message length " + std::to_string(length) + " does not fit");
      return false;
    }
    messages.push_back(packet.subspan(at, length));
    at += length;
  }
  if (messages.empty()) {
    SetError(error, "empty bundle");
    return false;
  }
  return true;
}

}  // namespace engine
