// The preferences file reader on arbitrary bytes: it must refuse or accept without
// crashing, and whatever it accepts must encode back to a file that reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/storage/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto entries = engine::Preferences::Decode(bytes);
  if (!entries) return 0;
  const std::string again = engine::Preferences::Encode(*entries);
  const auto reread = engine::Preferences::Decode(again);
  if (!reread || reread->size() != entries->size()) std::abort();
  if (engine::Preferences::Encode(*reread) != again) std::abort();
  return 0;
}
