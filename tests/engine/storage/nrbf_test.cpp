// The MS-NRBF codec on streams of each shape it handles: exact bytes both ways, the
// strict reader, the writer's refusals and the expected-layout check.
#include "engine/storage/nrbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "nrbf_bytes.h"

namespace engine {
namespace {

using Bytes = std::vector<uint8_t>;

using Builder = engine::testing::NrbfBytes;

constexpr std::string_view kLib = "Lib";

// Builds the frame the models share: a library with id 2 and a root class with id 1 that belongs
// to it. Objects appended by callers take ids from 3, because libraries and objects draw on one
// set of ids and a repeat is refused. They must follow the root, which the writer wants first.
NrbfStream RootedStream(std::string className, std::vector<NrbfMember> members,
                        std::string_view library = kLib) {
  NrbfStream s;
  s.libraries.push_back({2, std::string(library)});
  s.objects.emplace_back(NrbfClass{1, std::move(className), 2, std::move(members)});
  return s;
}

// ---------------------------------------------------------------------------
// Samples: one stream of each shape, as a model and as the bytes .NET writes for it.

// A class with one Int32 member.
NrbfStream CounterStream(int32_t value, std::string_view library = kLib) {
  return RootedStream("Counter", {{"value", NrbfValue::OfInt32(value)}}, library);
}

// Written out by hand rather than through Builder, so that one sample doesn't depend on the test
// encoder. Integers are little-endian: 1234567 is 0x0012D687 and is stored as 87 D6 12 00.
Bytes CounterBytes() {
  return {
      0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // header: root 1, header -1
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // version 1.0
      0x0C, 0x02, 0x00, 0x00, 0x00, 0x03, 'L', 'i', 'b',     // library 2 "Lib"
      0x05, 0x01, 0x00, 0x00, 0x00,                          // class record, object 1
      0x07, 'C', 'o', 'u', 'n', 't', 'e', 'r',               //
      0x01, 0x00, 0x00, 0x00,                                // one member
      0x05, 'v', 'a', 'l', 'u', 'e',                         //
      0x00, 0x08,                                            // primitive Int32
      0x02, 0x00, 0x00, 0x00,                                // library 2
      0x87, 0xD6, 0x12, 0x00,                                // 1234567
      0x0B,                                                  // message end
  };
}

// A class referring to a Boolean and an Int32 array, written after it.
NrbfStream ListsStream() {
  NrbfStream s = RootedStream("Lists", {{"flags", NrbfValue::ReferenceTo(3)}, {"counts", NrbfValue::ReferenceTo(4)}});
  s.objects.emplace_back(NrbfArray{3, std::vector<bool>{true, false, true}});
  s.objects.emplace_back(NrbfArray{4, std::vector<int32_t>{30, -1, INT32_MAX}});
  return s;
}

// A class record is laid out by column, not by member: both names, then both binary types, then
// both element types, then the class's library id, and only then the values. With a single member,
// as in FlagsBytes, the two orders could not be told apart.
Bytes ListsBytes() {
  return Builder()
      .Header()
      .Library(2, kLib)
      .U8(5).I32(1).Str("Lists").I32(2).Str("flags").Str("counts")
      .U8(7).U8(7)   // both primitive arrays
      .U8(1).U8(8)   // of Boolean, of Int32
      .I32(2)
      .U8(9).I32(3)  // flags -> 3
      .U8(9).I32(4)  // counts -> 4
      .U8(15).I32(3).I32(3).U8(1).U8(1).U8(0).U8(1)
      .U8(15).I32(4).I32(3).U8(8).I32(30).I32(-1).I32(INT32_MAX)
      .U8(11)
      .Done();
}

// A class referring to one Boolean array.
NrbfStream FlagsStream() {
  // Keep this in step with the defaults of FlagsFile. The reader tests compare what they read with
  // this model, and the writer refusals start from it.
  NrbfStream s = RootedStream("Flags", {{"set", NrbfValue::ReferenceTo(3)}});
  s.objects.emplace_back(NrbfArray{3, std::vector<bool>{false, true}});
  return s;
}

Bytes FlagsBytes() {
  return Builder()
      .Header()
      .Library(2, kLib)
      .U8(5).I32(1).Str("Flags").I32(1).Str("set").U8(7).U8(1).I32(2)
      .U8(9).I32(3)
      .U8(15).I32(3).I32(2).U8(1).U8(0).U8(1)
      .U8(11)
      .Done();
}

// A class referring to another class object, which is written after it.
NrbfStream OuterStream() {
  NrbfStream s = RootedStream("Outer", {{"inner", NrbfValue::ReferenceTo(3)}});
  s.objects.emplace_back(NrbfClass{
      3, "Inner", 2, {{"a", NrbfValue::OfInt32(42)}, {"b", NrbfValue::OfInt32(-4)}, {"on", NrbfValue::OfBoolean(true)}}});
  return s;
}

// A member of class type carries its declared class name and library id after the binary types. Of
// the two 2s behind the first "Inner", one belongs to that declaration and the other is the
// library of Outer itself. The object's own record names its class again, and the reader compares
// the two.
Bytes OuterBytes() {
  return Builder()
      .Header()
      .Library(2, kLib)
      .U8(5).I32(1).Str("Outer").I32(1).Str("inner").U8(4).Str("Inner").I32(2).I32(2)
      .U8(9).I32(3)
      .U8(5).I32(3).Str("Inner").I32(3).Str("a").Str("b").Str("on")
      .U8(0).U8(0).U8(0)  // primitives
      .U8(8).U8(8).U8(1)  // Int32, Int32, Boolean
      .I32(2)
      .I32(42).I32(-4).U8(1)
      .U8(11)
      .Done();
}

struct Sample {
  const char* name;
  NrbfStream stream;
  Bytes bytes;
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const Sample& c, std::ostream* os) { *os << c.name; }

// EveryTruncationIsAnError walks these too, so a sample must end with its message-end byte: bytes
// behind that are ignored, and cutting only those would still read.
std::vector<Sample> Samples() {
  return {{"Counter", CounterStream(1234567), CounterBytes()},
          {"Lists", ListsStream(), ListsBytes()},
          {"Flags", FlagsStream(), FlagsBytes()},
          {"Outer", OuterStream(), OuterBytes()}};
}

// ---------------------------------------------------------------------------
// Byte-exact output and round trips

class NrbfBytes : public ::testing::TestWithParam<Sample> {};

// Each direction is held against the table: the model is written and compared with the bytes, then
// the table's bytes, not the written ones, are read. A mistake made alike in writer and reader
// would pass a plain round trip but not this.
TEST_P(NrbfBytes, WritesAndReadsTheTable) {
  auto written = WriteNrbf(GetParam().stream);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written.value(), GetParam().bytes);
  auto read = ReadNrbf(GetParam().bytes);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), GetParam().stream);
}

// Reading and writing again must give the same bytes, or a load-save cycle would
// slowly change files.
TEST_P(NrbfBytes, ReadThenWriteGivesTheSameBytes) {
  auto read = ReadNrbf(GetParam().bytes);
  ASSERT_TRUE(read.ok()) << read.error();
  auto written = WriteNrbf(read.value());
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written.value(), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Samples, NrbfBytes, ::testing::ValuesIn(Samples()),
                         [](const auto& test) { return std::string(test.param.name); });

// Length prefixes in 7-bit groups, checked where the library name starts.
TEST(NrbfStrings, LengthPrefixUsesSevenBitGroups) {
  // Each prefix byte holds seven bits of the length, lowest group first, and its high bit says
  // that another byte follows. 200 is 1 * 128 + 72, so it becomes 72 | 0x80 = 0xC8 and then 0x01.
  // The lengths lie on both sides of the points where the prefix grows, 127 to 128 and 16383 to
  // 16384.
  const struct {
    std::size_t length;
    Bytes prefix;
  } cases[] = {
      {0, {0x00}},           {127, {0x7F}},        {128, {0x80, 0x01}},
      {200, {0xC8, 0x01}},   {16383, {0xFF, 0x7F}}, {16384, {0x80, 0x80, 0x01}},
      {1u << 20, {0x80, 0x80, 0x40}},
  };
  // This is 22, where the name's length prefix begins. The header takes 17 bytes: one for its
  // record type and four for each of its four integers.
  constexpr std::size_t kNameAt = 17 + 1 + 4;  // header, record type, library id
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const std::string name(c.length, 'n');
    auto written = WriteNrbf(CounterStream(7, name));
    ASSERT_TRUE(written.ok()) << written.error();
    const Bytes& bytes = written.value();
    // Stops the test before the iterators below could run past the end of a short result.
    ASSERT_GT(bytes.size(), kNameAt + c.prefix.size());
    EXPECT_EQ(Bytes(bytes.begin() + kNameAt, bytes.begin() + kNameAt + c.prefix.size()), c.prefix);
    auto read = ReadNrbf(bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().libraries.at(0).name, name);
  }
}

// ---------------------------------------------------------------------------
// Strict reader

Bytes Prefix(const Bytes& bytes, std::size_t length) {
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

TEST(NrbfReader, EveryTruncationIsAnError) {
  for (const Sample& sample : Samples()) {
    SCOPED_TRACE(sample.name);
    // The whole sample has to read first, so that the failures below are due to the cut alone.
    ASSERT_TRUE(ReadNrbf(sample.bytes).ok());
    // Runs from no bytes at all to one byte short, where only the message end is missing.
    for (std::size_t length = 0; length < sample.bytes.size(); ++length) {
      // An exact-size copy, so the sanitizer sees any read past the end.
      auto read = ReadNrbf(Prefix(sample.bytes, length));
      EXPECT_FALSE(read.ok()) << "prefix of " << length << " bytes";
      EXPECT_FALSE(read.error().empty());
    }
  }
}

// The Flags sample with every field adjustable, to damage one at a time.
struct FlagsFile : engine::testing::NrbfBoolArrayFile {
  // Only the names are set; the inherited defaults already describe object 1 in library 2,
  // referring to Boolean array 3 with the elements 0 and 1.
  FlagsFile() {
    library = std::string(kLib);
    className = "Flags";
    memberName = "set";
  }
};

TEST(NrbfReader, TheUndamagedFileReads) {
  // The baseline for the damage cases: if the untouched file were refused, they could pass for the
  // wrong reason.
  auto read = ReadNrbf(FlagsFile().Build());
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), FlagsStream());
}

struct DamageCase {
  const char* name;
  std::function<void(FlagsFile&)> damage;
  const char* errorHas;  // part of the reader's error; empty: no message expected
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class NrbfDamage : public ::testing::TestWithParam<DamageCase> {};

// Each case damages a fresh FlagsFile and looks for its own message, since a file refused for some
// other reason would otherwise pass.
TEST_P(NrbfDamage, IsRefusedWithAReason) {
  FlagsFile file;
  GetParam().damage(file);
  auto read = ReadNrbf(file.Build());
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find(GetParam().errorHas), std::string::npos) << read.error();
}

// The string cases replace the class name's length prefix. FF FF FF FF 07 is 2147483647 and 81 80
// 40 is 1048577, both over the limit; 80 80 40 is 1048576, which the limit allows, so that file
// fails only when the bytes run out. 88 00 is 8 spread over two bytes where one would do. Counts
// follow the same pattern: INT32_MAX meets the limit, 1000 passes it and meets the end of the
// data. UnreachableArray adds an empty array with id 9 that no member refers to.
INSTANTIATE_TEST_SUITE_P(
    Refusals, NrbfDamage,
    ::testing::Values(
        DamageCase{"NoHeader", [](FlagsFile& f) { f.headerType = 5; }, "serialization header"},
        DamageCase{"Version2", [](FlagsFile& f) { f.major = 2; }, "version 2.0"},
        DamageCase{"UnknownRecordType", [](FlagsFile& f) { f.end = {0x11}; }, "unknown record type 17"},
        DamageCase{"NoMessageEnd", [](FlagsFile& f) { f.end = {}; }, "truncated"},
        DamageCase{"ClassNameNotUtf8", [](FlagsFile& f) { f.className = "Fla\xC3\x28"; }, "UTF-8"},
        DamageCase{"StringLengthHuge", [](FlagsFile& f) { f.classNamePrefix = {0xFF, 0xFF, 0xFF, 0xFF, 0x07}; },
                   "over the limit"},
        DamageCase{"StringLengthJustOverLimit", [](FlagsFile& f) { f.classNamePrefix = {0x81, 0x80, 0x40}; },
                   "over the limit"},
        DamageCase{"StringLengthAtLimitButShort", [](FlagsFile& f) { f.classNamePrefix = {0x80, 0x80, 0x40}; },
                   "truncated"},
        DamageCase{"StringPrefixSixBytes", [](FlagsFile& f) { f.classNamePrefix = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}; },
                   "length prefix too long"},
        DamageCase{"StringPrefixPadded", [](FlagsFile& f) { f.classNamePrefix = {0x88, 0x00}; }, "padded"},
        DamageCase{"MemberCountTwo", [](FlagsFile& f) { f.memberCount = 2; }, ""},
        DamageCase{"MemberCountNegative", [](FlagsFile& f) { f.memberCount = -1; }, "negative member count"},
        DamageCase{"MemberCountHuge", [](FlagsFile& f) { f.memberCount = INT32_MAX; }, "over the limit"},
        DamageCase{"MemberCountPastEnd", [](FlagsFile& f) { f.memberCount = 1000; }, "truncated"},
        DamageCase{"UnknownBinaryType", [](FlagsFile& f) { f.binaryType = 2; }, "unsupported binary type 2"},
        DamageCase{"UnknownPrimitiveType", [](FlagsFile& f) { f.primitive = 9; }, "unsupported primitive type 9"},
        DamageCase{"UnknownLibrary", [](FlagsFile& f) { f.classLibrary = 7; }, "unknown library id 7"},
        DamageCase{"ArrayNotReferenced", [](FlagsFile& f) { f.valueRecord = 15; }, "unexpected record type 15"},
        DamageCase{"UnresolvedReference", [](FlagsFile& f) { f.referenceId = 5; }, "unresolved id 5"},
        DamageCase{"ArrayIdOfRoot", [](FlagsFile& f) { f.arrayId = 1; }, "duplicate id 1"},
        DamageCase{"ArrayIdOfLibrary", [](FlagsFile& f) { f.arrayId = 2; }, "duplicate id 2"},
        DamageCase{"ArrayLengthNegative", [](FlagsFile& f) { f.arrayLength = -1; }, "negative array length"},
        DamageCase{"ArrayLengthHuge", [](FlagsFile& f) { f.arrayLength = INT32_MAX; }, "over the limit"},
        DamageCase{"ArrayLengthPastEnd", [](FlagsFile& f) { f.arrayLength = 1000; }, "truncated"},
        DamageCase{"ArrayOfOtherType",
                   [](FlagsFile& f) {
                     // Type and elements change together, giving the two Int32 values 0 and 1 in
                     // eight bytes. The array record is then well formed by itself, and only the
                     // member's declaration as a Boolean array contradicts it.
                     f.arrayPrimitive = 8;
                     f.elements = {0, 0, 0, 0, 1, 0, 0, 0};
                   },
                   "another element type"},
        DamageCase{"BooleanByteTwo", [](FlagsFile& f) { f.elements = {0, 2}; }, "boolean byte 2"},
        DamageCase{"ReferenceAtTopLevel", [](FlagsFile& f) { f.beforeArray = {9, 3, 0, 0, 0}; },
                   "member reference outside"},
        DamageCase{"SecondHeader", [](FlagsFile& f) { f.beforeArray = {0}; }, "unknown record type 0"},
        DamageCase{"UnreachableArray", [](FlagsFile& f) { f.end = {15, 9, 0, 0, 0, 0, 0, 0, 0, 1, 11}; },
                   "not reachable"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(NrbfReader, BytesAfterMessageEndAreIgnored) {
  for (const Bytes& tail : {Bytes{0}, Bytes{0xFF, 0xFF, 0xFF}, CounterBytes()}) {
    FlagsFile file;
    // `end` already holds the message-end byte, so the tail lands behind it; the last tail is a
    // complete second stream.
    for (uint8_t byte : tail) file.end.push_back(byte);
    auto read = ReadNrbf(file.Build());
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), FlagsStream());
  }
}

// A chain of class records each holding the next inline; `levels` records deep.
Bytes NestedBytes(int levels) {
  Builder b;
  b.Header().Library(2, kLib);
  for (int level = 0; level < levels; ++level) {
    const bool last = level == levels - 1;
    // Ids run 1, 3, 4 and so on, since level + 2 steps over id 2, which the library holds. The
    // innermost node has no members, which ends the chain.
    b.U8(5).I32(level == 0 ? 1 : level + 2).Str("Node").I32(last ? 0 : 1);
    if (!last) b.Str("next").U8(4).Str("Node").I32(2);
    // The node's own library id comes last before its values, so the record written in the next
    // round stands exactly where the value of `next` is due.
    b.I32(2);
  }
  return b.U8(11).Done();
}

// The model of NestedBytes. The records are nested in the bytes, but the objects stand side by
// side in `objects`, outermost first, linked by id.
NrbfStream NestedStream(int levels) {
  NrbfStream s;
  s.libraries.push_back({2, std::string(kLib)});
  for (int level = 0; level < levels; ++level) {
    NrbfClass node{level == 0 ? 1 : level + 2, "Node", 2, {}};
    // The child is made in the next round with id (level + 1) + 2, hence level + 3: the root at
    // level 0 points at id 3.
    if (level < levels - 1) node.members.push_back({"next", NrbfValue::InlineObject(level + 3)});
    s.objects.emplace_back(node);
  }
  return s;
}

TEST(NrbfReader, NestingIsLimited) {
  const int allowed = kNrbfMaxNesting + 1;  // the root and kNrbfMaxNesting levels inside it
  // At the limit both reader and writer must succeed, and one level deeper both must refuse, so
  // the writer can't produce nesting that the reader rejects.
  auto read = ReadNrbf(NestedBytes(allowed));
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), NestedStream(allowed));
  EXPECT_EQ(WriteNrbf(NestedStream(allowed)).value(), NestedBytes(allowed));

  EXPECT_NE(ReadNrbf(NestedBytes(allowed + 1)).error().find("nested deeper"), std::string::npos);
  EXPECT_NE(WriteNrbf(NestedStream(allowed + 1)).error().find("nested deeper"), std::string::npos);
  // Deep input stops at the limit instead of recursing through it.
  EXPECT_FALSE(ReadNrbf(NestedBytes(5000)).ok());
}

// A member declared as one class that points at another is a broken file, even
// though each record parses on its own.
TEST(NrbfReader, DeclaredClassMustMatchTheObject) {
  Bytes bytes = OuterBytes();
  const std::string declared = "\x05" "Inner";
  // Finds the first match, which is the declaration in the root record. The member name "inner"
  // has a small i and doesn't match, and the object's own "Inner" comes later.
  auto at = std::search(bytes.begin(), bytes.end(), declared.begin(), declared.end());
  ASSERT_NE(at, bytes.end());
  // Index 0 is the length byte, so index 5 is the last letter. The length stays the same and
  // nothing behind it moves.
  at[5] = 'X';  // "InneX" in the root's member type, the object stays "Inner"
  auto read = ReadNrbf(bytes);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("is declared \"InneX\""), std::string::npos) << read.error();
}

// ---------------------------------------------------------------------------
// Writer refusals: anything the reader would refuse is not written.

TEST(NrbfWriter, RefusesStreamsThatWouldNotReadBack) {
  // Each change breaks one rule of the valid Flags model, in which objects[0] is the root class,
  // objects[1] is array 3 and the only library has id 2. Giving the array id 2 therefore collides
  // with the library, not with another object.
  const struct {
    const char* name;
    std::function<void(NrbfStream&)> change;
    const char* errorHas;
  } cases[] = {
      {"unresolved reference", [](NrbfStream& s) { std::get<NrbfClass>(s.objects[0]).members[0].value.id = 9; },
       "unresolved id 9"},
      {"duplicate id", [](NrbfStream& s) { std::get<NrbfArray>(s.objects[1]).id = 2; }, "duplicate id 2"},
      {"root not first", [](NrbfStream& s) { std::swap(s.objects[0], s.objects[1]); }, "must come first"},
      {"unknown library", [](NrbfStream& s) { std::get<NrbfClass>(s.objects[0]).libraryId = 8; },
       "unknown library 8"},
      {"unused library", [](NrbfStream& s) { s.libraries.push_back({8, "Other"}); }, "library 8 is not used"},
      {"unreachable object", [](NrbfStream& s) { s.objects.emplace_back(NrbfArray{7, std::vector<bool>{}}); },
       "object 7 is not reachable"},
      {"array held inline",
       [](NrbfStream& s) { std::get<NrbfClass>(s.objects[0]).members[0].value = NrbfValue::InlineObject(3); },
       "holds an array inline"},
      {"array over the limit",
       [](NrbfStream& s) { std::get<NrbfArray>(s.objects[1]).values = std::vector<bool>(kNrbfMaxArrayLength + 1); },
       "over the limit"},
      {"library name over the limit",
       [](NrbfStream& s) { s.libraries[0].name = std::string(kNrbfMaxStringBytes + 1, 'n'); }, "over the limit"},
      {"library name not UTF-8", [](NrbfStream& s) { s.libraries[0].name = "\xC3\x28"; }, "not valid UTF-8"},
      {"empty class name", [](NrbfStream& s) { std::get<NrbfClass>(s.objects[0]).name.clear(); },
       "class name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, shown to be writable before the change, ties the refusal to that
    // change.
    NrbfStream stream = FlagsStream();
    ASSERT_TRUE(WriteNrbf(stream).ok());
    c.change(stream);
    auto written = WriteNrbf(stream);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(c.errorHas), std::string::npos) << written.error();
  }
}

// ---------------------------------------------------------------------------
// Expected layouts

// A root with one member of each shape: an int, two arrays and a class object.
NrbfStream HolderStream(NrbfValue child) {
  // The child value is a parameter so that object 5 can be referred to or held inline with the
  // rest unchanged. The tests reach it through its id, not its place in `objects`.
  NrbfStream s = RootedStream("Holder", {{"count", NrbfValue::OfInt32(1)},
                                         {"flags", NrbfValue::ReferenceTo(3)},
                                         {"counts", NrbfValue::ReferenceTo(4)},
                                         {"child", child}});
  s.objects.emplace_back(NrbfArray{3, std::vector<bool>{true}});
  s.objects.emplace_back(NrbfArray{4, std::vector<int32_t>{5}});
  s.objects.emplace_back(NrbfClass{5, "Child", 2, {{"x", NrbfValue::OfInt32(2)}}});
  return s;
}

// Matches HolderStream member by member, in order. NrbfShape::Object doesn't say which class the
// member leads to, so the child needs a check of its own.
const std::vector<NrbfMemberLayout> kHolder = {{"count", NrbfShape::Int32},
                                               {"flags", NrbfShape::BooleanArray},
                                               {"counts", NrbfShape::Int32Array},
                                               {"child", NrbfShape::Object}};

TEST(NrbfLayout, TheMatchingClassIsReturned) {
  // A class member may be referenced or held inline.
  for (const NrbfValue child : {NrbfValue::ReferenceTo(5), NrbfValue::InlineObject(5)}) {
    auto written = WriteNrbf(HolderStream(child));
    ASSERT_TRUE(written.ok()) << written.error();
    auto read = ReadNrbf(written.value());
    ASSERT_TRUE(read.ok()) << read.error();
    const NrbfStream& stream = read.value();
    // The result points into `stream`, as the comparison with Root() shows, so `read` has to
    // outlive it.
    auto holder = ExpectNrbfClass(stream, stream.rootId, "Holder", kHolder);
    ASSERT_TRUE(holder.ok()) << holder.error();
    EXPECT_EQ(holder.value(), stream.Root());
    const std::vector<NrbfMemberLayout> childLayout = {{"x", NrbfShape::Int32}};
    // Index 3 is known to exist and to be `child`, because the layout check above has just passed.
    auto found = ExpectNrbfClass(stream, holder.value()->members[3].value.id, "Child", childLayout);
    ASSERT_TRUE(found.ok()) << found.error();
    EXPECT_EQ(found.value()->members[0].value.int32, 2);
  }
}

TEST(NrbfLayout, AnyDifferenceIsRefused) {
  auto layoutWith = [](std::size_t index, NrbfMemberLayout member) {
    std::vector<NrbfMemberLayout> layout = kHolder;
    layout[index] = member;
    return layout;
  };
  // Id 3 exists but is an array and id 99 doesn't exist; both give the same message. Names are
  // compared with case, so "Count" doesn't match "count". The shape cases keep the name and change
  // only the expected shape, which the message must then state, as in "(bool array)".
  const struct {
    const char* name;
    int32_t id;
    std::string_view className;
    std::vector<NrbfMemberLayout> layout;
    const char* errorHas;
  } cases[] = {
      {"an array id", 3, "Holder", kHolder, "no Holder object"},
      {"an unknown id", 99, "Holder", kHolder, "no Holder object"},
      {"another class name", 1, "Other", kHolder, "class is \"Holder\", expected \"Other\""},
      {"one member fewer", 1, "Holder", {kHolder.begin(), kHolder.end() - 1}, "Holder has 4 members, expected 3"},
      {"member renamed", 1, "Holder", layoutWith(0, {"Count", NrbfShape::Int32}),
       "Holder member 0 is \"count\", expected \"Count\" (int32)"},
      {"int as bool array", 1, "Holder", layoutWith(0, {"count", NrbfShape::BooleanArray}), "(bool array)"},
      {"bool array as int array", 1, "Holder", layoutWith(1, {"flags", NrbfShape::Int32Array}), "(int32 array)"},
      {"int array as bool array", 1, "Holder", layoutWith(2, {"counts", NrbfShape::BooleanArray}), "(bool array)"},
      {"array as class object", 1, "Holder", layoutWith(1, {"flags", NrbfShape::Object}), "(class object)"},
      {"int as class object", 1, "Holder", layoutWith(0, {"count", NrbfShape::Object}), "(class object)"},
      {"class object as int", 1, "Holder", layoutWith(3, {"child", NrbfShape::Int32}), "(int32)"},
  };
  // One constant model serves all the cases, as only the expectation varies. It goes to the check
  // directly, without passing through writer and reader.
  const NrbfStream stream = HolderStream(NrbfValue::ReferenceTo(5));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto result = ExpectNrbfClass(stream, c.id, c.className, c.layout);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().find(c.errorHas), std::string::npos) << result.error();
  }
}

}  // namespace
}  // namespace engine
