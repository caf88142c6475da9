#pragma once
// The records the game keeps in its data folder, in the .NET binary format the
// files have always had: the bought guns and ammunition, the money, the bought
// properties and the costume. Each has its file name, an encoder and a strict
// decoder.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/storage/nrbf.h"

namespace game {

// The files, in the data folder.
inline constexpr const char* kGunFile = "/GunSave.quirn";
inline constexpr const char* kMoneyFile = "/BankSave.quirn";
inline constexpr const char* kPropertyFile = "/PDealer.quirn";
inline constexpr const char* kCostumeFile = "/Animation.anm";

/// The library the game's classes live in, written when the caller names none.
/// It is never read back and the decoders accept any name.
inline constexpr std::string_view kSaveLibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// GunSave: the arrays are stored as they are; the loader bounds by both.
struct GunSaveRecord {
  std::vector<bool> boughtGuns;
  std::vector<int32_t> ammo;

  friend bool operator==(const GunSaveRecord&, const GunSaveRecord&) = default;
};

/// Money.
struct MoneyRecord {
  int32_t TotalMoney = 0;

  friend bool operator==(const MoneyRecord&, const MoneyRecord&) = default;
};

/// Property.
struct PropertyRecord {
  std::vector<bool> RealEstate;

  friend bool operator==(const PropertyRecord&, const PropertyRecord&) = default;
};

/// VuccoSave.myCostume: a Costume of eight ids in this order.
inline constexpr std::string_view kCostumeMemberNames[8] = {
    "hatId", "eyewearId", "facialHair", "beardId", "skinId", "shirtId", "pantId", "shoesId"};

struct CostumeRecord {
  int32_t ids[8] = {};

  friend bool operator==(const CostumeRecord&, const CostumeRecord&) = default;
};

// Encoders return an empty vector only when the record cannot be written (library
// name or an array over the codec's limits).
std::vector<uint8_t> EncodeGunSave(const GunSaveRecord& record, std::string_view libraryName = kSaveLibraryName);
std::vector<uint8_t> EncodeMoney(const MoneyRecord& record, std::string_view libraryName = kSaveLibraryName);
std::vector<uint8_t> EncodeProperty(const PropertyRecord& record, std::string_view libraryName = kSaveLibraryName);
std::vector<uint8_t> EncodeCostume(const CostumeRecord& record, std::string_view libraryName = kSaveLibraryName);

// Decoders refuse a stream the codec refuses, or whose root class name or member
// layout differs.
engine::NrbfResult<GunSaveRecord> DecodeGunSave(std::span<const uint8_t> bytes);
engine::NrbfResult<MoneyRecord> DecodeMoney(std::span<const uint8_t> bytes);
engine::NrbfResult<PropertyRecord> DecodeProperty(std::span<const uint8_t> bytes);
engine::NrbfResult<CostumeRecord> DecodeCostume(std::span<const uint8_t> bytes);

}  // namespace game
