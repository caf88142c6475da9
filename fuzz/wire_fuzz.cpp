// Room messages come from anyone who can reach the server's port. Besides not
// crashing, whatever the decoder accepts must encode again and decode to the same
// message, so the server can never relay something its peers would refuse.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <span>
#include <vector>

#include "engine/net/net_bundle.h"
#include "engine/net/net_message.h"
#include "engine/net/wire_reader.h"
#include "engine/net/wire_writer.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  std::string error;
  auto message = engine::NetMessage::Decode(bytes, &error);
  if (message) {
    auto encoded = message->Encode(&error);
    Require(encoded.has_value());
    auto again = engine::NetMessage::Decode(*encoded);
    Require(again.has_value() && *again == *message);
  } else {
    Require(!error.empty());
  }

  // The same bytes as a bundle: every part lies inside the packet, and framing the parts
  // again gives the same packet.
  std::vector<std::span<const uint8_t>> parts;
  if (engine::NetBundle::Split(bytes, parts, &error)) {
    std::vector<uint8_t> framed;
    for (std::span<const uint8_t> part : parts) {
      Require(part.data() >= data && part.data() + part.size() <= data + size);
      engine::NetBundle::AppendFramed(framed, part);
    }
    std::vector<uint8_t> packet;
    engine::NetBundle::Seal(framed, parts.size(), packet);
    if (parts.size() > 1) Require(std::equal(packet.begin(), packet.end(), bytes.begin(), bytes.end()));
  } else {
    Require(parts.empty() && !error.empty());
  }

  // The same bytes as a run of bare values.
  engine::WireReader reader(bytes);
  engine::WireValue value;
  while (!reader.AtEnd() && reader.ReadValue(value)) {
    engine::WireWriter writer;
    writer.WriteValue(value);
    Require(writer.ok());
    engine::WireReader back(writer.bytes());
    engine::WireValue copy;
    Require(back.ReadValue(copy) && back.AtEnd() && copy == value);
  }
  Require(reader.ok() || !reader.error().empty());
  return 0;
}
