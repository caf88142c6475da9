#pragma once
// Test-side encoder for the bytes an MS-NRBF stream should have, kept apart from the
// writer under test. Used by the codec's tests and the game's save-record tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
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

/// A class of one boolean-array member (its library id 2, the array id 3), every field
/// adjustable so that tests can damage one at a time.
struct NrbfBoolArrayFile {
  using Bytes = NrbfBytes::Bytes;

  std::string library = "Lib";
  uint8_t headerType = 0;
  int32_t major = 1;
  Bytes classNamePrefix;  // replaces the one-byte prefix when set
  std::string className;
  std::string memberName;
  int32_t memberCount = 1;
  uint8_t binaryType = 7;
  uint8_t primitive = 1;
  int32_t classLibrary = 2;
  uint8_t valueRecord = 9;
  int32_t referenceId = 3;
  Bytes beforeArray;
  int32_t arrayId = 3;
  int32_t arrayLength = 2;
  uint8_t arrayPrimitive = 1;
  Bytes elements = {0, 1};
  Bytes end = {11};

  Bytes Build() const {
    NrbfBytes b;
    b.U8(headerType).I32(1).I32(-1).I32(major).I32(0).Library(2, library);
    b.U8(5).I32(1);
    if (classNamePrefix.empty()) {
      b.Str(className);
    } else {
      b.Raw(classNamePrefix).Raw(Bytes(className.begin(), className.end()));
    }
    b.I32(memberCount).Str(memberName).U8(binaryType).U8(primitive).I32(classLibrary);
    b.U8(valueRecord).I32(referenceId);
    b.Raw(beforeArray);
    b.U8(15).I32(arrayId).I32(arrayLength).U8(arrayPrimitive).Raw(elements);
    return b.Raw(end).Done();
  }
};

}  // namespace engine::testing
