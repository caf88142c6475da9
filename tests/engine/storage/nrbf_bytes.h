#pragma once
// Test-side encoder for the bytes an MS-NRBF stream should have, kept apart from the
// writer under test. Used by the codec's tests and the game's save-record tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::testing {

class NrbfBytes {
 public:
  using Bytes = std::vector<uint8_t>;

  NrbfBytes& U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
  }
  NrbfBytes& I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    bytes_.insert(bytes_.end(), {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                                 static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)});
    return *this;
  }
  NrbfBytes& Raw(const Bytes& raw) {
    bytes_.insert(bytes_.end(), raw.begin(), raw.end());
    return *this;
  }
  /// Only names below 128 bytes (a one-byte length prefix).
  NrbfBytes& Str(std::string_view s) {
    EXPECT_LT(s.size(), 128u);
    U8(static_cast<uint8_t>(s.size()));
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    return *this;
  }
  /// Serialization header: root 1, header -1, version 1.0.
  NrbfBytes& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0); }
  NrbfBytes& Library(int32_t id, std::string_view name) { return U8(12).I32(id).Str(name); }
  Bytes Done() const { return bytes_; }

 private:
  Bytes bytes_;
};

}  // namespace engine::testing
