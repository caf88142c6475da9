// Bundles of messages: framing survives the round trip, and a packet from outside
// that lies about a length is refused whole.

#include <gtest/gtest.h>

#include "engine/net/net_bundle.h"
#include "engine/net/net_message.h"
#include "engine/net/wire_limits.h"

namespace engine {
namespace {

TEST(NetBundle, MessagesComeBackInOrderAndOneIsSentBare) {
  const std::vector<uint8_t> small = {static_cast<uint8_t>(NetOp::JoinDone)};
  const std::vector<uint8_t> large(300, 7);  // a length of two bytes
  std::vector<uint8_t> framed;
  NetBundle::AppendFramed(framed, small);
  std::vector<uint8_t> packet;
  NetBundle::Seal(framed, 1, packet);
  EXPECT_EQ(packet, small);
  NetBundle::AppendFramed(framed, large);
  NetBundle::AppendFramed(framed, small);
  NetBundle::Seal(framed, 3, packet);
  ASSERT_TRUE(NetBundle::IsBundle(packet));
  std::vector<std::span<const uint8_t>> parts;
  ASSERT_TRUE(NetBundle::Split(packet, parts));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_TRUE(std::equal(parts[0].begin(), parts[0].end(), small.begin(), small.end()));
  EXPECT_TRUE(std::equal(parts[1].begin(), parts[1].end(), large.begin(), large.end()));
  EXPECT_TRUE(std::equal(parts[2].begin(), parts[2].end(), small.begin(), small.end()));
}

TEST(NetBundle, LyingLengthsAreRefusedWhole) {
  const uint8_t op = static_cast<uint8_t>(NetOp::Bundle);
  const uint32_t overCap = static_cast<uint32_t>(kWireMaxMessage) + 1;
  const std::vector<std::vector<uint8_t>> cases = {
      {op},                                    // nothing in it
      {op, 1, 69, 0},                          // a zero length
      {op, 1, 69, 5, 1, 2},                    // runs past the end
      {op, 1, 69, 0x80},                       // length cut short
      {op, 0x80, 0x80, 0x80, 0x01},            // a length of four bytes
      {op, 0x81, 0x00, 69, 1, 69},             // a padded length
      {op, static_cast<uint8_t>(0x80 | (overCap & 0x7f)), static_cast<uint8_t>(0x80 | ((overCap >> 7) & 0x7f)),
       static_cast<uint8_t>(overCap >> 14)},  // over the message cap
      {69},                                    // not a bundle
  };
  for (const auto& packet : cases) {
    std::vector<std::span<const uint8_t>> parts;
    std::string error;
    EXPECT_FALSE(NetBundle::Split(packet, parts, &error)) << packet.size();
    EXPECT_TRUE(parts.empty());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace engine
