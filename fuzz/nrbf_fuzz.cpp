// Save and costume files come from the device's storage and may be damaged or
// edited. The bytes go through the codec and through each of the game's record
// decoders. Besides not crashing, whatever either accepts must write back and read
// again unchanged, so a load-save cycle cannot drift.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/storage/nrbf.h"
#include "game/save/save_records.h"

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
  auto again = decode(encode(record, game::kSaveLibraryName));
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

  CheckTyped<game::GunSaveRecord>(bytes, game::DecodeGunSave, game::EncodeGunSave);
  CheckTyped<game::MoneyRecord>(bytes, game::DecodeMoney, game::EncodeMoney);
  CheckTyped<game::PropertyRecord>(bytes, game::DecodeProperty, game::EncodeProperty);
  CheckTyped<game::CostumeRecord>(bytes, game::DecodeCostume, game::EncodeCostume);
  return 0;
}
