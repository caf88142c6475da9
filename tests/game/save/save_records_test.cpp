// The save records: their exact bytes, their round trips and what the decoders refuse.

#include "game/save/save_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/storage/nrbf_bytes.h"

namespace game {
namespace {

using engine::NrbfArray;
using engine::NrbfClass;
using engine::NrbfMember;
using engine::NrbfStream;
using engine::NrbfValue;
using engine::ReadNrbf;
using engine::WriteNrbf;

using Bytes = std::vector<uint8_t>;

using Builder = engine::testing::NrbfBytes;

// A short library name keeps the tables readable. The encoders take the name as an argument, and
// the round trips below leave it to the default.
constexpr std::string_view kLib = "Lib";

// ---------------------------------------------------------------------------
// Byte-exact output

struct ByteCase {
  // One encoder call and the bytes it must give. The call is wrapped in a function so that it runs
  // inside the test and not while the cases are being listed.
  const char* name;
  std::function<Bytes()> encode;
  Bytes expected;
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const ByteCase& c, std::ostream* os) { *os << c.name; }

// Written out byte by byte, without the builder, so one table does not depend on any helper.
// Strings have their length in front (0x05 for Money, 0x0A for TotalMoney) and integers start with
// the low byte: 1234567 is 0x12D687, hence 87 D6 12 00.
Bytes ExpectedMoney() {
  return {
      0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,  // header: root 1, header -1
      0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,        // version 1.0
      0x0C, 0x02, 0x00, 0x00, 0x00, 0x03, 'L', 'i', 'b',     // library 2 "Lib"
      0x05, 0x01, 0x00, 0x00, 0x00,                          // class record, object 1
      0x05, 'M', 'o', 'n', 'e', 'y',                         //
      0x01, 0x00, 0x00, 0x00,                                // one member
      0x0A, 'T', 'o', 't', 'a', 'l', 'M', 'o', 'n', 'e', 'y',  //
      0x00, 0x08,                                            // primitive Int32
      0x02, 0x00, 0x00, 0x00,                                // library 2
      0x87, 0xD6, 0x12, 0x00,                                // 1234567
      0x0B,                                                  // message end
  };
}

// The same layout through the builder, with record types in decimal: 5 class, 9 reference, 15
// array, 11 end. The ammo values include -1 and INT32_MAX, so a sign or width error in the encoder
// would show in the bytes.
Bytes ExpectedGunSave() {
  return Builder()
      .Header()
      .Library(2, kLib)
      .U8(5).I32(1).Str("GunSave").I32(2).Str("boughtGuns").Str("ammo")
      .U8(7).U8(7)   // both primitive arrays
      .U8(1).U8(8)   // of Boolean, of Int32
      .I32(2)
      .U8(9).I32(3)  // boughtGuns -> 3
      .U8(9).I32(4)  // ammo -> 4
      .U8(15).I32(3).I32(3).U8(1).U8(1).U8(0).U8(1)
      .U8(15).I32(4).I32(3).U8(8).I32(30).I32(-1).I32(INT32_MAX)
      .U8(11)
      .Done();
}

// The array record reads: id 3, length 2, element type 1, then 0 and 1. This is the false and true
// of kProperty.
Bytes ExpectedProperty() {
  return Builder()
      .Header()
      .Library(2, kLib)
      .U8(5).I32(1).Str("Property").I32(1).Str("RealEstate").U8(7).U8(1).I32(2)
      .U8(9).I32(3)
      .U8(15).I32(3).I32(2).U8(1).U8(0).U8(1)
      .U8(11)
      .Done();
}

// The only record with a nested object. The root's member has binary type 4, a class, which is
// followed by that class's name and library id; its value is a reference to object 3, the Costume
// record that comes next.
Bytes ExpectedCostume() {
  Builder b;
  b.Header().Library(2, kLib);
  b.U8(5).I32(1).Str("VuccoSave").I32(1).Str("myCostume").U8(4).Str("Costume").I32(2).I32(2);
  b.U8(9).I32(3);
  b.U8(5).I32(3).Str("Costume").I32(8);
  // The names are spelled out here instead of taken from kCostumeMemberNames, so a renamed or
  // reordered entry in that constant makes the byte comparison fail.
  for (const char* n : {"hatId", "eyewearId", "facialHair", "beardId", "skinId", "shirtId", "pantId", "shoesId"}) {
    b.Str(n);
  }
  // Two loops, because the format lists the kind of all members first (0, primitive) and then
  // their types (8, Int32). A single loop would mix the two columns.
  for (int i = 0; i < 8; ++i) b.U8(0);
  for (int i = 0; i < 8; ++i) b.U8(8);
  b.I32(2);
  for (int32_t v : {42, 1, 2, 0, 3, -4, 5, 6}) b.I32(v);
  return b.U8(11).Done();
}

// The inputs for the tables above: a changed value here needs the same change in the matching
// Expected function.
const GunSaveRecord kGuns{{true, false, true}, {30, -1, INT32_MAX}};
const PropertyRecord kProperty{{false, true}};
const CostumeRecord kCostume{{42, 1, 2, 0, 3, -4, 5, 6}};

class SaveRecordBytes : public ::testing::TestWithParam<ByteCase> {};

// EXPECT_EQ on whole vectors checks the length too, so stray bytes at the end also fail.
TEST_P(SaveRecordBytes, MatchesTheTable) { EXPECT_EQ(GetParam().encode(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Records, SaveRecordBytes,
    ::testing::Values(ByteCase{"Money", [] { return EncodeMoney({1234567}, kLib); }, ExpectedMoney()},
                      ByteCase{"GunSave", [] { return EncodeGunSave(kGuns, kLib); }, ExpectedGunSave()},
                      ByteCase{"Property", [] { return EncodeProperty(kProperty, kLib); }, ExpectedProperty()},
                      ByteCase{"Costume", [] { return EncodeCostume(kCostume, kLib); }, ExpectedCostume()}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SaveRecordStrings, NameOverTheReadLimitIsNotWritten) {
  // An encoder reports failure with an empty result. One byte above the limit is enough, since the
  // reader would refuse such a name and the file could not be loaded again.
  EXPECT_TRUE(EncodeMoney({7}, std::string(engine::kNrbfMaxStringBytes + 1, 'n')).empty());
  // 0xC3 opens a two-byte character, but 0x28 is not a valid second byte.
  EXPECT_TRUE(EncodeMoney({7}, "\xC3\x28").empty());  // not UTF-8
}

// ---------------------------------------------------------------------------
// Round trips

TEST(SaveRecordRoundTrip, TypedRecordsReadBackEqual) {
  // Three sizes matter: the sample, empty arrays, and 20 entries, which is more than the sample by
  // far. INT32_MIN fills the long one to cover the lowest value.
  for (const GunSaveRecord& r : {kGuns, GunSaveRecord{}, GunSaveRecord{std::vector<bool>(20, true),
                                                                       std::vector<int32_t>(20, INT32_MIN)}}) {
    auto back = DecodeGunSave(EncodeGunSave(r));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), r);
  }
  // Zero, the starting amount, a debt and both ends of the range: the decoder hands back any int32
  // and does not judge whether the amount makes sense.
  for (int32_t money : {0, 100, -5, INT32_MIN, INT32_MAX}) {
    auto back = DecodeMoney(EncodeMoney({money}));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value().TotalMoney, money);
  }
  for (const PropertyRecord& r : {kProperty, PropertyRecord{}, PropertyRecord{std::vector<bool>(10, false)}}) {
    auto back = DecodeProperty(EncodeProperty(r));
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), r);
  }
  auto back = DecodeCostume(EncodeCostume(kCostume));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), kCostume);
}

// Reading and writing again must give the same bytes, or a load-save cycle would
// slowly change files.
TEST(SaveRecordRoundTrip, ReadThenWriteGivesTheSameBytes) {
  // This goes through the generic reader and writer only, without the typed records, so ids,
  // record order and library names must all survive in the stream object itself.
  for (const Bytes& bytes : {ExpectedMoney(), ExpectedGunSave(), ExpectedProperty(), ExpectedCostume()}) {
    auto read = ReadNrbf(bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    auto written = WriteNrbf(read.value());
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(written.value(), bytes);
  }
}

// The decoder checks the class and its members but not the library, so a file written under
// another assembly name still loads.
TEST(SaveRecordRoundTrip, AnyLibraryNameIsAccepted) {
  auto back = DecodeMoney(EncodeMoney({9}, "Game, Version=4.2.0.0, Culture=neutral, PublicKeyToken=null"));
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value().TotalMoney, 9);
}

// A Costume written as a struct (class record inline, no reference) holds the same data.
TEST(SaveRecordRoundTrip, CostumeHeldInlineDecodes) {
  Builder b;
  b.Header().Library(2, kLib);
  b.U8(5).I32(1).Str("VuccoSave").I32(1).Str("myCostume").U8(4).Str("Costume").I32(2).I32(2);
  // The class record stands where the reference (9, then id 3) would be. It is read as the value
  // of myCostume, and the root is complete only after it.
  b.U8(5).I32(3).Str("Costume").I32(8);
  for (const auto n : kCostumeMemberNames) b.Str(n);
  for (int i = 0; i < 8; ++i) b.U8(0);
  for (int i = 0; i < 8; ++i) b.U8(8);
  b.I32(2);
  for (int32_t v : kCostume.ids) b.I32(v);
  const Bytes bytes = b.U8(11).Done();

  auto back = DecodeCostume(bytes);
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back.value(), kCostume);
  auto read = ReadNrbf(bytes);
  ASSERT_TRUE(read.ok());
  // The writer must keep the inline form. If it turned the object into a reference and a separate
  // record, the bytes would differ.
  EXPECT_EQ(WriteNrbf(read.value()).value(), bytes);
}

// ---------------------------------------------------------------------------
// Strict reader

Bytes Prefix(const Bytes& bytes, std::size_t length) {
  // The length must not exceed the size of the input, as nothing checks it here; the only caller
  // counts up to the size.
  return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

// The end mark is the last byte of each file, so even a cut of a single byte removes something the
// reader requires.
TEST(SaveRecordReader, EveryTruncationIsAnError) {
  const struct {
    const char* name;
    Bytes bytes;
    std::function<bool(const Bytes&)> decodes;
  } files[] = {
      {"Money", ExpectedMoney(), [](const Bytes& b) { return DecodeMoney(b).ok(); }},
      {"GunSave", ExpectedGunSave(), [](const Bytes& b) { return DecodeGunSave(b).ok(); }},
      {"Property", ExpectedProperty(), [](const Bytes& b) { return DecodeProperty(b).ok(); }},
      {"Costume", ExpectedCostume(), [](const Bytes& b) { return DecodeCostume(b).ok(); }},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    // The full file has to decode first. Otherwise a decoder that refuses everything would pass
    // the loop below.
    ASSERT_TRUE(file.decodes(file.bytes));
    // Starts at 0, the empty file, and stops one short of the full size, where decoding must
    // succeed.
    for (std::size_t length = 0; length < file.bytes.size(); ++length) {
      // An exact-size copy, so the sanitizer sees any read past the end.
      const Bytes cut = Prefix(file.bytes, length);
      auto read = ReadNrbf(cut);
      EXPECT_FALSE(read.ok()) << "prefix of " << length << " bytes";
      // A refusal without a message would leave nothing to log, so the text is required as well.
      EXPECT_FALSE(read.error().empty());
      EXPECT_FALSE(file.decodes(cut)) << "prefix of " << length << " bytes";
    }
  }
}

// The Property file with every field adjustable, to damage one at a time.
struct PropertyFile : engine::testing::NrbfBoolArrayFile {
  // Sets only the three names; the other fields keep the values of the base struct. Built without
  // damage, the file decodes to kProperty, which is why a single changed field is the sole reason
  // for a refusal.
  PropertyFile() {
    library = std::string(kLib);
    className = "Property";
    memberName = "RealEstate";
  }
};

// One way to spoil the Property file. The damage function changes fields before the bytes are
// built, so a length or count can be made to disagree with what follows it.
struct DamageCase {
  const char* name;
  std::function<void(PropertyFile&)> damage;
  bool readerAccepts;    // the generic reader takes it (only the typed layout is wrong)
  const char* errorHas;  // part of DecodeProperty's error; empty: no message expected
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SaveRecordDamage : public ::testing::TestWithParam<DamageCase> {};

// Checks two layers: whether the generic reader already refuses the bytes, and that the typed
// decoder refuses them in either case. An empty errorHas is found in any text, so such a case asks
// only for the refusal.
TEST_P(SaveRecordDamage, IsRefusedWithAReason) {
  PropertyFile file;
  GetParam().damage(file);
  const Bytes bytes = file.Build();
  EXPECT_EQ(ReadNrbf(bytes).ok(), GetParam().readerAccepts);
  auto decoded = DecodeProperty(bytes);
  ASSERT_FALSE(decoded.ok());
  EXPECT_NE(decoded.error().find(GetParam().errorHas), std::string::npos) << decoded.error();
}

// Length prefixes hold 7 bits per byte, low group first, and a set top bit means that more
// follows. So 81 80 40 is 1 + 64 * 16384 = 1048577, one over the limit, while 80 80 40 is 1048576,
// which passes the limit and then fails for lack of bytes. FF FF FF FF 07 is INT32_MAX. 88 00 is
// 8, the right length for Property, yet refused because 08 alone would do.
INSTANTIATE_TEST_SUITE_P(
    Refusals, SaveRecordDamage,
    ::testing::Values(
        DamageCase{"NoHeader", [](PropertyFile& f) { f.headerType = 5; }, false, "serialization header"},
        DamageCase{"Version2", [](PropertyFile& f) { f.major = 2; }, false, "version 2.0"},
        DamageCase{"UnknownRecordType", [](PropertyFile& f) { f.end = {0x11}; }, false, "unknown record type 17"},
        DamageCase{"NoMessageEnd", [](PropertyFile& f) { f.end = {}; }, false, "truncated"},
        DamageCase{"WrongClassName", [](PropertyFile& f) { f.className = "Proper7y"; }, true, "expected \"Property\""},
        DamageCase{"ClassNameNotUtf8", [](PropertyFile& f) { f.className = "Prop\xC3\x28"; }, false, "UTF-8"},
        DamageCase{"StringLengthHuge", [](PropertyFile& f) { f.classNamePrefix = {0xFF, 0xFF, 0xFF, 0xFF, 0x07}; },
                   false, "over the limit"},
        DamageCase{"StringLengthJustOverLimit", [](PropertyFile& f) { f.classNamePrefix = {0x81, 0x80, 0x40}; },
                   false, "over the limit"},
        DamageCase{"StringLengthAtLimitButShort", [](PropertyFile& f) { f.classNamePrefix = {0x80, 0x80, 0x40}; },
                   false, "truncated"},
        DamageCase{"StringPrefixSixBytes", [](PropertyFile& f) { f.classNamePrefix = {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}; },
                   false, "length prefix too long"},
        DamageCase{"StringPrefixPadded", [](PropertyFile& f) { f.classNamePrefix = {0x88, 0x00}; }, false, "padded"},
        DamageCase{"MemberCountTwo", [](PropertyFile& f) { f.memberCount = 2; }, false, ""},
        DamageCase{"MemberCountNegative", [](PropertyFile& f) { f.memberCount = -1; }, false, "negative member count"},
        DamageCase{"MemberCountHuge", [](PropertyFile& f) { f.memberCount = INT32_MAX; }, false, "over the limit"},
        DamageCase{"MemberCountPastEnd", [](PropertyFile& f) { f.memberCount = 1000; }, false, "truncated"},
        DamageCase{"UnknownBinaryType", [](PropertyFile& f) { f.binaryType = 2; }, false, "unsupported binary type 2"},
        DamageCase{"UnknownPrimitiveType", [](PropertyFile& f) { f.primitive = 9; }, false, "unsupported primitive type 9"},
        DamageCase{"UnknownLibrary", [](PropertyFile& f) { f.classLibrary = 7; }, false, "unknown library id 7"},
        DamageCase{"ArrayNotReferenced", [](PropertyFile& f) { f.valueRecord = 15; }, false, "unexpected record type 15"},
        DamageCase{"UnresolvedReference", [](PropertyFile& f) { f.referenceId = 5; }, false, "unresolved id 5"},
        DamageCase{"ArrayIdOfRoot", [](PropertyFile& f) { f.arrayId = 1; }, false, "duplicate id 1"},
        DamageCase{"ArrayIdOfLibrary", [](PropertyFile& f) { f.arrayId = 2; }, false, "duplicate id 2"},
        DamageCase{"ArrayLengthNegative", [](PropertyFile& f) { f.arrayLength = -1; }, false, "negative array length"},
        DamageCase{"ArrayLengthHuge", [](PropertyFile& f) { f.arrayLength = INT32_MAX; }, false, "over the limit"},
        DamageCase{"ArrayLengthPastEnd", [](PropertyFile& f) { f.arrayLength = 1000; }, false, "truncated"},
        DamageCase{"ArrayOfOtherType",
                   [](PropertyFile& f) {
                     // Int32 elements need four bytes each, so the element bytes change along with
                     // the type: 0 and 1 as two Int32. The array record is then valid by itself,
                     // and only the Boolean declared in the class record contradicts it.
                     f.arrayPrimitive = 8;
                     f.elements = {0, 0, 0, 0, 1, 0, 0, 0};
                   },
                   false, "another element type"},
        DamageCase{"BooleanByteTwo", [](PropertyFile& f) { f.elements = {0, 2}; }, false, "boolean byte 2"},
        DamageCase{"ReferenceAtTopLevel", [](PropertyFile& f) { f.beforeArray = {9, 3, 0, 0, 0}; }, false,
                   "member reference outside"},
        DamageCase{"SecondHeader", [](PropertyFile& f) { f.beforeArray = {0}; }, false, "unknown record type 0"},
        DamageCase{"UnreachableArray", [](PropertyFile& f) { f.end = {15, 9, 0, 0, 0, 0, 0, 0, 0, 1, 11}; }, false,
                   "not reachable"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(SaveRecordReader, BytesAfterMessageEndAreIgnored) {
  for (const Bytes& tail : {Bytes{0}, Bytes{0xFF, 0xFF, 0xFF}, ExpectedMoney()}) {
    PropertyFile file;
    // The tail is added behind the end mark that the field already holds. The last tail is a whole
    // second file, which must not be read as a continuation.
    for (uint8_t byte : tail) file.end.push_back(byte);
    auto decoded = DecodeProperty(file.Build());
    ASSERT_TRUE(decoded.ok()) << decoded.error();
    EXPECT_EQ(decoded.value(), kProperty);
  }
}

// ---------------------------------------------------------------------------
// Typed layouts

NrbfStream MoneyStream(std::vector<NrbfMember> members) {
  // Builds the stream object directly, so members of a wrong name, type or number can be written
  // as well-formed bytes. The typed encoder could not produce them.
  NrbfStream s;
  s.libraries.push_back({2, std::string(kLib)});
  s.objects.emplace_back(NrbfClass{1, "Money", 2, std::move(members)});
  return s;
}

NrbfStream CostumeStream(std::function<void(NrbfClass& costume)> change) {
  NrbfStream s;
  s.libraries.push_back({2, std::string(kLib)});
  s.objects.emplace_back(NrbfClass{1, "VuccoSave", 2, {{"myCostume", NrbfValue::ReferenceTo(3)}}});
  // Id 3 is the one the root's member refers to; another number would leave the reference
  // unresolved, and the generic layer would complain before the layout is looked at.
  NrbfClass costume{3, "Costume", 2, {}};
  for (const auto n : kCostumeMemberNames) costume.members.push_back({std::string(n), NrbfValue::OfInt32(1)});
  // The change runs before the object is copied into the stream; after that it would no longer
  // reach the stream.
  change(costume);
  s.objects.emplace_back(costume);
  return s;
}

// Each stream differs from the right layout in one point. Member count, order, exact spelling and
// type all matter: totalMoney is not TotalMoney, and swapping two costume members fails although
// both names are present.
TEST(SaveRecordLayout, OtherLayoutsAreRefused) {
  const struct {
    const char* name;
    NrbfStream stream;
    std::function<std::string(const Bytes&)> decodeError;
    const char* errorHas;
  } cases[] = {
      {"GunSave decoder given Money", MoneyStream({{"TotalMoney", NrbfValue::OfInt32(1)}}),
       [](const Bytes& b) { return DecodeGunSave(b).error(); }, "expected \"GunSave\""},
      {"Money with an extra member",
       MoneyStream({{"TotalMoney", NrbfValue::OfInt32(1)}, {"Extra", NrbfValue::OfInt32(2)}}),
       [](const Bytes& b) { return DecodeMoney(b).error(); }, "has 2 members, expected 1"},
      {"Money as boolean", MoneyStream({{"TotalMoney", NrbfValue::OfBoolean(true)}}),
       [](const Bytes& b) { return DecodeMoney(b).error(); }, "(int32)"},
      {"Money member renamed", MoneyStream({{"totalMoney", NrbfValue::OfInt32(1)}}),
       [](const Bytes& b) { return DecodeMoney(b).error(); }, "expected \"TotalMoney\""},
      {"Costume with seven members", CostumeStream([](NrbfClass& c) { c.members.pop_back(); }),
       [](const Bytes& b) { return DecodeCostume(b).error(); }, "has 7 members, expected 8"},
      {"Costume members reordered",
       CostumeStream([](NrbfClass& c) { std::swap(c.members[0], c.members[1]); }),
       [](const Bytes& b) { return DecodeCostume(b).error(); }, "expected \"hatId\""},
      {"Costume of another class", CostumeStream([](NrbfClass& c) { c.name = "Hat"; }),
       [](const Bytes& b) { return DecodeCostume(b).error(); }, "expected \"Costume\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = WriteNrbf(c.stream);
    // The writer accepts these streams, so the error below concerns the layout and not a failure
    // to write the file.
    ASSERT_TRUE(bytes.ok()) << bytes.error();
    const std::string error = c.decodeError(bytes.value());
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
  }

  // A gun file whose arrays swapped element types.
  NrbfStream swapped;
  swapped.libraries.push_back({2, std::string(kLib)});
  swapped.objects.emplace_back(NrbfClass{
      1, "GunSave", 2, {{"boughtGuns", NrbfValue::ReferenceTo(3)}, {"ammo", NrbfValue::ReferenceTo(4)}}});
  // Names, ids and references are right; only the contents are exchanged, so boughtGuns leads to
  // integers and ammo to booleans. The message expected is about boughtGuns, the first of the two.
  swapped.objects.emplace_back(NrbfArray{3, std::vector<int32_t>{1}});
  swapped.objects.emplace_back(NrbfArray{4, std::vector<bool>{true}});
  EXPECT_NE(DecodeGunSave(WriteNrbf(swapped).value()).error().find("(bool array)"), std::string::npos);
}

// A costume file whose member is declared as another class than the object it
// points at is broken, even though each record parses on its own.
TEST(SaveRecordLayout, DeclaredClassMustMatchTheObject) {
  Bytes bytes = ExpectedCostume();
  // The literal is split because C is a hex digit: in one piece, the escape would run on and
  // swallow it. The length byte 7 in front also keeps the search from stopping inside myCostume,
  // where a y comes before the C.
  const std::string declared = "\x07" "Costume";
  // Finds the first match, which is the type of the root's member, as the root record comes before
  // the object's own record.
  auto at = std::search(bytes.begin(), bytes.end(), declared.begin(), declared.end());
  ASSERT_NE(at, bytes.end());
  // at[0] is the length and at[1] to at[7] are the letters, so this replaces the final e. The
  // length stays 7, and all the bytes after it keep their meaning.
  at[7] = 'X';  // "CostumX" in the root's member type, the object stays "Costume"
  auto read = ReadNrbf(bytes);
  ASSERT_FALSE(read.ok());
  EXPECT_NE(read.error().find("is declared \"CostumX\""), std::string::npos) << read.error();
  auto decoded = DecodeCostume(bytes);
  ASSERT_FALSE(decoded.ok());
  // The typed decoder passes the reader's message on unchanged, so the log shows the real reason.
  EXPECT_EQ(decoded.error(), read.error());
}

}  // namespace
}  // namespace game
