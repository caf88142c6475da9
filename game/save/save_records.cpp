/*
 * Turns each save record into a .NET binary stream and back. An encoder starts from RootStream,
 * fills the root's members, appends the objects those members refer to and hands the stream to
 * Encode. A decoder parses the bytes, lets ReadRoot check the class name and layout, then picks
 * members by position, so its indexes follow the order of its layout table. Nothing is kept
 * between calls; decoding errors are passed up as NrbfError values.
 */
#include "game/save/save_records.h"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace game {

namespace {

using engine::NrbfArray;
using engine::NrbfClass;
using engine::NrbfError;
using engine::NrbfMember;
using engine::NrbfMemberLayout;
using engine::NrbfResult;
using engine::NrbfShape;
using engine::NrbfStream;
using engine::NrbfValue;

constexpr int32_t kRootId = 1;
// Ids as .NET hands them out: root 1, its library 2, then referenced objects.
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstReferencedId = 3;

// The root goes in as the first object with no members yet; the caller fills them in through
// RootOf.
NrbfStream RootStream(std::string_view className, std::string_view libraryName) {
  NrbfStream stream;
  stream.rootId = kRootId;
  stream.libraries.push_back({kLibraryId, std::string(libraryName)});
  stream.objects.emplace_back(NrbfClass{kRootId, std::string(className), kLibraryId, {}});
  return stream;
}

// Relies on RootStream having put the root at the front. Callers finish with the reference before
// they append further objects, since appending may move the ones already there.
NrbfClass& RootOf(NrbfStream& stream) { return std::get<NrbfClass>(stream.objects.front()); }

// The codec's error is dropped here, so callers learn of a failure only from the empty result.
std::vector<uint8_t> Encode(const NrbfStream& stream) {
  auto written = engine::WriteNrbf(stream);
  if (!written) return {};
  return std::move(written).value();
}

// The checked root class of a stream, or why there is none.
NrbfResult<const NrbfClass*> ReadRoot(const NrbfResult<NrbfStream>& read, std::string_view className,
                                      std::span<const NrbfMemberLayout> layout) {
  // A failed read has no value to look into, so its error is passed on first. On success the
  // pointer leads into the parsed stream, which is why each decoder holds `read` in a local until
  // it has copied its values out.
  if (!read) return NrbfError{read.error()};
  return engine::ExpectNrbfClass(read.value(), read.value().rootId, className, layout);
}

// The entries of the array a member refers to; empty if the layout was not checked.
template <typename T>
std::vector<T> ArrayValues(const NrbfStream& stream, const NrbfMember& member) {
  // The member holds only an id, so the array is looked up by it. get_if gives null when the
  // elements are of another type than T, and the values are returned as a copy that outlives the
  // stream.
  const NrbfArray* array = stream.FindArray(member.value.id);
  const auto* values = array != nullptr ? std::get_if<std::vector<T>>(&array->values) : nullptr;
  return values != nullptr ? *values : std::vector<T>{};
}

}  // namespace

std::vector<uint8_t> EncodeGunSave(const GunSaveRecord& record, std::string_view libraryName) {
  NrbfStream stream = RootStream("GunSave", libraryName);
  // The root stores ids, not the arrays: boughtGuns refers to object 3 and ammo to object 4. The
  // two arrays appended below must carry these same ids, or the references lead nowhere.
  RootOf(stream).members = {{"boughtGuns", NrbfValue::ReferenceTo(kFirstReferencedId)},
                            {"ammo", NrbfValue::ReferenceTo(kFirstReferencedId + 1)}};
  stream.objects.emplace_back(NrbfArray{kFirstReferencedId, record.boughtGuns});
  stream.objects.emplace_back(NrbfArray{kFirstReferencedId + 1, record.ammo});
  return Encode(stream);
}

std::vector<uint8_t> EncodeMoney(const MoneyRecord& record, std::string_view libraryName) {
  NrbfStream stream = RootStream("Money", libraryName);
  // An int is stored inside the root itself, so no further object follows.
  RootOf(stream).members = {{"TotalMoney", NrbfValue::OfInt32(record.TotalMoney)}};
  return Encode(stream);
}

std::vector<uint8_t> EncodeProperty(const PropertyRecord& record, std::string_view libraryName) {
  NrbfStream stream = RootStream("Property", libraryName);
  RootOf(stream).members = {{"RealEstate", NrbfValue::ReferenceTo(kFirstReferencedId)}};
  stream.objects.emplace_back(NrbfArray{kFirstReferencedId, record.RealEstate});
  return Encode(stream);
}

std::vector<uint8_t> EncodeCostume(const CostumeRecord& record, std::string_view libraryName) {
  // Costume is a class in the game, so it is referenced and written after the root.
  NrbfStream stream = RootStream("VuccoSave", libraryName);
  RootOf(stream).members = {{"myCostume", NrbfValue::ReferenceTo(kFirstReferencedId)}};
  NrbfClass costume{kFirstReferencedId, "Costume", kLibraryId, {}};
  // The position in ids decides the name: ids[0] is written as hatId and ids[7] as shoesId.
  // DecodeCostume builds its layout from the same name table, so reordering the table changes both
  // directions.
  for (std::size_t i = 0; i < 8; ++i) {
    costume.members.push_back({std::string(kCostumeMemberNames[i]), NrbfValue::OfInt32(record.ids[i])});
  }
  stream.objects.emplace_back(std::move(costume));
  return Encode(stream);
}

NrbfResult<GunSaveRecord> DecodeGunSave(std::span<const uint8_t> bytes) {
  static constexpr NrbfMemberLayout kLayout[] = {{"boughtGuns", NrbfShape::BooleanArray},
                                                 {"ammo", NrbfShape::Int32Array}};
  const auto read = engine::ReadNrbf(bytes);
  const auto root = ReadRoot(read, "GunSave", kLayout);
  if (!root) return NrbfError{root.error()};
  GunSaveRecord record;
  // Index 0 is boughtGuns and 1 is ammo, as in kLayout. The lengths are not compared, so the two
  // arrays may come back with different sizes.
  record.boughtGuns = ArrayValues<bool>(read.value(), root.value()->members[0]);
  record.ammo = ArrayValues<int32_t>(read.value(), root.value()->members[1]);
  return record;
}

NrbfResult<MoneyRecord> DecodeMoney(std::span<const uint8_t> bytes) {
  static constexpr NrbfMemberLayout kLayout[] = {{"TotalMoney", NrbfShape::Int32}};
  const auto read = engine::ReadNrbf(bytes);
  const auto root = ReadRoot(read, "Money", kLayout);
  if (!root) return NrbfError{root.error()};
  return MoneyRecord{root.value()->members[0].value.int32};
}

NrbfResult<PropertyRecord> DecodeProperty(std::span<const uint8_t> bytes) {
  static constexpr NrbfMemberLayout kLayout[] = {{"RealEstate", NrbfShape::BooleanArray}};
  const auto read = engine::ReadNrbf(bytes);
  const auto root = ReadRoot(read, "Property", kLayout);
  if (!root) return NrbfError{root.error()};
  return PropertyRecord{ArrayValues<bool>(read.value(), root.value()->members[0])};
}

NrbfResult<CostumeRecord> DecodeCostume(std::span<const uint8_t> bytes) {
  static constexpr NrbfMemberLayout kRootLayout[] = {{"myCostume", NrbfShape::Object}};
  static constexpr NrbfMemberLayout kCostumeLayout[] = {
      {kCostumeMemberNames[0], NrbfShape::Int32}, {kCostumeMemberNames[1], NrbfShape::Int32},
      {kCostumeMemberNames[2], NrbfShape::Int32}, {kCostumeMemberNames[3], NrbfShape::Int32},
      {kCostumeMemberNames[4], NrbfShape::Int32}, {kCostumeMemberNames[5], NrbfShape::Int32},
      {kCostumeMemberNames[6], NrbfShape::Int32}, {kCostumeMemberNames[7], NrbfShape::Int32}};
  const auto read = engine::ReadNrbf(bytes);
  const auto root = ReadRoot(read, "VuccoSave", kRootLayout);
  if (!root) return NrbfError{root.error()};
  // The costume is a separate object, so it is found through the id in the root's member and gets
  // its own check of class name and layout before any id is read.
  const auto costume =
      engine::ExpectNrbfClass(read.value(), root.value()->members[0].value.id, "Costume", kCostumeLayout);
  if (!costume) return NrbfError{costume.error()};
  CostumeRecord record;
  for (std::size_t i = 0; i < 8; ++i) record.ids[i] = costume.value()->members[i].value.int32;
  return record;
}

}  // namespace game
