// Save and costume files come from the device's storage and may be damaged or
// edited. Besides not crashing, whatever the reader accepts must write back and
// read again unchanged, so a load-save cycle cannot drift.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/nrbf.h"

namespace {

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

template <typename Record, typename Decode, typename Encode>
void CheckTyped(std::span<const uint8_t> bytes, Decode decode, Encode encode) {
  auto decoded = decode(bytes);
  if (!decoded.ok()) {
    Require(!decoded.error().empty());
    return;
  }
  const Record& record = decoded.value();
  auto again = decode(encode(record, engine::kDefaultNrbfLibraryName));
  Require(again.ok() && again.value() == record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  auto stream = engine::ReadNrbf(bytes);
  if (stream.ok()) {
    auto written = engine::WriteNrbf(stream.value());
    Require(written.ok());
    auto reread = engine::ReadNrbf(written.value());
    Require(reread.ok() && reread.value() == stream.value());
  } else {
    Require(!stream.error().empty());
  }

  CheckTyped<engine::GunSaveRecord>(bytes, engine::DecodeGunSave, engine::EncodeGunSave);
  CheckTyped<engine::MoneyRecord>(bytes, engine::DecodeMoney, engine::EncodeMoney);
  CheckTyped<engine::PropertyRecord>(bytes, engine::DecodeProperty, engine::EncodeProperty);
  CheckTyped<engine::CostumeRecord>(bytes, engine::DecodeCostume, engine::EncodeCostume);
  return 0;
}
