#pragma once
// Size caps of the room service's wire format, shared by the writer and the reader.

#include <cstddef>

namespace engine {

inline constexpr size_t kWireMaxMessage = 64 * 1024;
/// Strings unless a field allows more.
inline constexpr size_t kWireMaxString = 256;
/// The longest string any field allows (chat lines).
inline constexpr size_t kWireMaxLongString = 1024;
inline constexpr size_t kWireMaxTableKeys = 64;
/// Tables inside tables, the outermost at depth 0.
inline constexpr int kWireMaxDepth = 4;

}  // namespace engine
