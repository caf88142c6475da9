// The wire format: values round-trip exactly, and the decoder refuses every kind of
// damaged or oversized input with its reason.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/net_message.h"
#include "engine/net/region_list.h"
#include "engine/net/server_time.h"
#include "engine/net/wire_reader.h"
#include "engine/net/wire_writer.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

// Decodes a single value and also demands that no byte is left over. On failure it returns a
// string that none of the tests expects, so a comparison cannot pass by accident. The reason goes
// to error, which stays untouched on success.
WireValue Decoded(const Bytes& bytes, std::string* error = nullptr) {
  WireReader r(bytes);
  WireValue v;
  if (!r.ReadValue(v) || !r.AtEnd()) {
    if (error != nullptr) *error = r.ok() ? "trailing bytes" : r.error();
    return WireValue::OfString("<failed>");
  }
  return v;
}

TEST(WireFormat, EveryValueTypeRoundTripsExactly) {
  WireTable inner;
  inner.Set("deep", WireValue::OfBytes({0, 255, 7}));
  WireTable table;
  table.Set("mp", WireValue::OfInt(2));
  table.Set("_pt", WireValue::OfByte(1));
  table.Set("nested", WireValue::OfTable(inner));
  const WireValue cases[] = {
      WireValue::Null(),
      WireValue::OfBool(true),
      WireValue::OfByte(200),
      WireValue::OfInt(std::numeric_limits<int32_t>::min()),
      WireValue::OfFloat(-0.0f),
      WireValue::OfFloat(std::numeric_limits<float>::quiet_NaN()),
      WireValue::OfString(""),
      WireValue::OfString(std::string(256, 'x')),
      WireValue::OfVector3(Vector3(1004.0f, 6.0f, -1.6f)),
      WireValue::OfBytes({}),
      WireValue::OfTable(table),
  };
  // Equality here has to hold for NaN too, which plain float comparison would deny. The string of
  // 256 characters is the longest allowed.
  for (const WireValue& v : cases) {
    WireWriter w;
    w.WriteValue(v);
    ASSERT_TRUE(w.ok()) << v.Describe();
    std::string error;
    EXPECT_TRUE(Decoded(w.bytes(), &error) == v) << v.Describe() << ": " << error;
  }
}

struct BadInput {
  const char* name;
  Bytes bytes;
  const char* reason;
};

// Builds the table byte by byte, since the writer would refuse too many keys. Each entry is a key
// length of 2, two letters and a null value. The letters count in base 26, so entry 0 is "aa" and
// entry 64 is "cm"; with no key repeated, the count is the only thing to refuse.
Bytes TableOfKeys(int keys) {
  Bytes b = {static_cast<uint8_t>(WireType::Table), static_cast<uint8_t>(keys)};
  for (int i = 0; i < keys; ++i) {
    b.push_back(2);
    b.push_back(static_cast<uint8_t>('a' + i / 26));
    b.push_back(static_cast<uint8_t>('a' + i % 26));
    b.push_back(static_cast<uint8_t>(WireType::Null));
  }
  return b;
}

// Each level is a table with one entry under key "k", whose value is the next level; the null
// closes the innermost. Depth 5 gives five tables in 21 bytes.
Bytes Nested(int depth) {
  Bytes b;
  for (int i = 0; i < depth; ++i) {
    for (uint8_t byte : {static_cast<uint8_t>(WireType::Table), uint8_t{1}, uint8_t{1}, uint8_t{'k'}}) b.push_back(byte);
  }
  b.push_back(static_cast<uint8_t>(WireType::Null));
  return b;
}

// The length is two bytes, low byte first: 257 becomes 1, 1. The characters are really there, so
// the length cap is what refuses it, not missing data.
Bytes LongString(size_t n) {
  Bytes b = {static_cast<uint8_t>(WireType::String), static_cast<uint8_t>(n & 0xff), static_cast<uint8_t>(n >> 8)};
  b.resize(b.size() + n, 'x');
  return b;
}

TEST(WireFormat, DecoderRefusesDamagedInput) {
  // Each input breaks one rule, and the reasons are compared word for word. An entry takes at
  // least 3 bytes (key length, one character, type tag), so a count of 20 needs 60 and is refused
  // before any entry is read. The empty key case is 3 bytes long for the same reason: it gets past
  // that check and reaches the one for the key.
  const BadInput cases[] = {
      {"empty", {}, "type tag needs 1 bytes, 0 remain"},
      {"unknown tag", {42}, "unknown type tag 42"},
      {"short int", {static_cast<uint8_t>(WireType::Int32), 1, 2}, "int needs 4 bytes, 2 remain"},
      {"bool of 2", {static_cast<uint8_t>(WireType::Bool), 2}, "bool of value 2"},
      {"string past the end", {static_cast<uint8_t>(WireType::String), 0x10, 0, 'a'}, "string needs 16 bytes, 1 remain"},
      {"string over the cap", LongString(257), "string of 257 bytes is longer than 256"},
      {"bytes past the end", {static_cast<uint8_t>(WireType::Bytes), 0xff, 0xff, 0xff, 0xff}, "byte array needs 4294967295 bytes, 0 remain"},
      {"65 keys", TableOfKeys(65), "table of 65 keys has too many"},
      {"count past the end", {static_cast<uint8_t>(WireType::Table), 20, 1, 'k', 0}, "table entries needs 60 bytes, 3 remain"},
      {"duplicate key", {static_cast<uint8_t>(WireType::Table), 2, 1, 'k', 0, 1, 'k', 0}, "table key \"k\" twice"},
      {"empty key", {static_cast<uint8_t>(WireType::Table), 1, 0, 0, 0}, "empty table key"},
      {"too deep", Nested(5), "tables nested too deep"},
  };
  for (const BadInput& c : cases) {
    std::string error;
    Decoded(c.bytes, &error);
    EXPECT_EQ(error, c.reason) << c.name;
  }
  // Four levels are allowed.
  std::string error;
  // One level and one key below the refused cases, so these pin both limits from the allowed side.
  EXPECT_EQ(Decoded(Nested(4), &error).type(), WireType::Table) << error;
  EXPECT_EQ(Decoded(TableOfKeys(64), &error).type(), WireType::Table) << error;
}

TEST(WireFormat, WriterRefusesWhatTheReaderWould) {
  WireWriter longString;
  longString.WriteString(std::string(257, 'x'));
  EXPECT_EQ(longString.error(), "string of 257 bytes is longer than 256");
  WireTable many;
  // The keys run from k0 to k64, all different, so the table really holds 65.
  for (int i = 0; i < 65; ++i) many.Set(std::string(1, 'k').append(std::to_string(i)), WireValue::Null());
  WireWriter manyKeys;
  manyKeys.WriteTable(many);
  EXPECT_EQ(manyKeys.error(), "table of 65 keys has too many");
  WireWriter big;
  // The content alone fills the whole message allowance, leaving no room for the array's length.
  big.WriteBytes(Bytes(kWireMaxMessage, 0));
  EXPECT_FALSE(big.ok());
}

TEST(NetMessages, DecodeChecksTheFieldsOfEachOp) {
  const NetMessage rpc = NetMessage::Make(
      NetOp::Rpc, {WireValue::OfInt(1001), WireValue::OfString("TakeDmgMP"), WireValue::OfByte(0), WireValue::OfInt(0),
                   WireValue::OfInt(25), WireValue::OfInt(2001), WireValue::OfVector3({1, 2, 3}), WireValue::OfInt(4),
                   WireValue::OfBool(true)});
  auto bytes = rpc.Encode();
  ASSERT_TRUE(bytes);
  auto back = NetMessage::Decode(*bytes);
  ASSERT_TRUE(back);
  EXPECT_TRUE(*back == rpc);
  // Nine fields went in. The first four are the fixed ones of the op, ending with the int 0, and
  // the other five form the tail.
  EXPECT_EQ(back->Tail().size(), 5u);

  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  };
  // A valid ping with one byte too many: the message itself decodes, and the leftover is what must
  // be refused.
  Bytes trailing = *NetMessage::Make(NetOp::Ping, {WireValue::OfInt(1)}).Encode();
  trailing.push_back(0);
  // A stream for view 1 whose tail claims 50 values with nothing behind it. The count has to be
  // checked against the bytes left before it is used.
  Bytes hugeTail = {static_cast<uint8_t>(NetOp::Stream), static_cast<uint8_t>(WireType::Int32), 1, 0, 0, 0,
                    static_cast<uint8_t>(WireType::Int32), 50, 0, 0, 0};
  const Case cases[] = {
      {"unknown op", {200}, "unknown op 200"},
      {"wrong field type", {static_cast<uint8_t>(NetOp::Ping), static_cast<uint8_t>(WireType::Float), 0, 0, 0, 0}, "field 0 of op 2 is float 0.000000"},
      {"missing field", {static_cast<uint8_t>(NetOp::Ping)}, "type tag needs 1 bytes, 0 remain"},
      {"trailing byte", trailing, "1 bytes after the message"},
      {"tail count past the end", hugeTail, "count 50 exceeds what remains"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(NetMessage::Decode(c.bytes, &error)) << c.name;
    EXPECT_EQ(error, c.reason) << c.name;
  }
  // A message must match its op to be sent at all.
  std::string error;
  // Encoding applies the same field check as decoding and gives the same wording, so a wrong
  // message fails at the sender.
  EXPECT_FALSE(NetMessage::Make(NetOp::Ping, {WireValue::OfString("1")}).Encode(&error));
  EXPECT_EQ(error, "field 0 of op 2 is string \"1\"");
}

TEST(ServerStamps, DifferencesAreRightAcrossTheWrap) {
  struct Case {
    uint32_t later, earlier;
    int32_t diff;
  };
  // The difference is taken modulo 2^32 and read as signed: 0x10 minus 0xFFFFFFF0 is 0x20, or 32.
  // In the last case the two stamps are the lowest and highest values as signed ints, yet lie 1
  // apart.
  const Case cases[] = {
      {1000, 0, 1000},
      {0x00000010u, 0xFFFFFFF0u, 32},   // across the wrap
      {0xFFFFFFF0u, 0x00000010u, -32},  // and back
      {0x80000000u, 0x7FFFFFFFu, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ServerTime::Diff(c.later, c.earlier), c.diff) << c.later << " - " << c.earlier;
    EXPECT_EQ(ServerTime::IsAfter(c.later, c.earlier), c.diff > 0);
  }
  // Adding wraps as well, from the largest int to the smallest. The next line crosses zero, from
  // -5 to 29995, and must still differ by 30000.
  EXPECT_EQ(ServerTime::Add(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(ServerTime::Diff(ServerTime::Add(-5, 30000), -5), 30000);
}

TEST(Regions, SettingsFileLinesAreCodeAndAddress) {
  // The text mixes in a comment line, an empty line, a double space and a trailing comment; just
  // the two real entries may come out.
  auto list = RegionList::Parse("# servers\neu 127.0.0.1:5055\n\nus  127.0.0.2:6000  # west\n");
  ASSERT_TRUE(list);
  ASSERT_EQ(list->entries().size(), 2u);
  EXPECT_EQ(*list->Find("us"), (RegionEntry{"us", "127.0.0.2", 6000}));
  // Going through a table and back must keep the entries and their order.
  EXPECT_EQ(RegionList::FromTable(list->ToTable()).entries(), list->entries());
  // In turn: no address, no port, port 0, a port above 65535, and a port with a letter after its
  // digits.
  for (const char* bad : {"eu", "eu 127.0.0.1", "eu 127.0.0.1:0", "eu host:70000", "eu host:12x"}) {
    std::string error;
    EXPECT_FALSE(RegionList::Parse(bad, &error)) << bad;
    EXPECT_EQ(error, "line 1 is not \"code host:port\"") << bad;
  }
}

}  // namespace
}  // namespace engine
