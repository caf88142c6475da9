#pragma once
// The memory ENet takes for its packets and commands: a few allocations a datagram, each
// freed a moment later. Kept per thread in lists by size, so that a loaded server does
// not go to the C library's allocator for every one of them.

#include <cstddef>

namespace engine {

class EnetAllocator {
 public:
  /// Smallest and largest block sizes the lists keep; larger requests go straight to
  /// the C library (still with the block's header, so Free tells them apart).
  static constexpr size_t kSmallestBlock = 64;
  static constexpr size_t kLargestBlock = 4096;
  /// Blocks a thread keeps of one size at most; the rest are given back.
  static constexpr size_t kMaxCachedPerSize = 4096;

  /// `size` bytes aligned for any type, or null when memory ran out. Never null for 0.
  static void* Allocate(size_t size);
  /// Takes back a block from Allocate (from any thread); null is ignored.
  static void Free(void* memory);
  /// Blocks the calling thread keeps for reuse, over all sizes.
  static size_t CachedBlocks();
  /// Gives the calling thread's kept blocks back to the C library.
  static void Trim();
};

}  // namespace engine
