#include "engine/net/enet_allocator.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#include <sanitizer/asan_interface.h>

namespace engine {

namespace {

constexpr size_t kHeader = 16;  // keeps the block aligned as malloc's
constexpr size_t kClasses = 7;  // 64, 128, ... 4096 bytes with the header
constexpr uint32_t kUnpooled = 0xffffffffu;
static_assert(EnetAllocator::kSmallestBlock << (kClasses - 1) == EnetAllocator::kLargestBlock);

struct Header {
  uint32_t sizeClass;
  uint32_t unused;
  uint64_t padding;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
  FreeBlock* next;
};

// A kept block is poisoned past its list link, so the address sanitizer still reports
// ENet touching memory it gave back (no-ops in other builds).
void Poison(void* block, uint32_t sizeClass) {
  ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(block) + sizeof(FreeBlock),
                            (EnetAllocator::kSmallestBlock << sizeClass) - sizeof(FreeBlock));
}
void Unpoison(void* block, uint32_t sizeClass) {
  ASAN_UNPOISON_MEMORY_REGION(block, EnetAllocator::kSmallestBlock << sizeClass);
}

/// The blocks one thread keeps, by size class.
struct ThreadCache {
  std::array<FreeBlock*, kClasses> heads{};
  std::array<size_t, kClasses> counts{};
  ~ThreadCache();
  void Release() {
    for (size_t c = 0; c < kClasses; ++c) {
      while (heads[c] != nullptr) {
        FreeBlock* block = heads[c];
        heads[c] = block->next;
        Unpoison(block, static_cast<uint32_t>(c));
        std::free(block);
      }
      counts[c] = 0;
    }
  }
};

// Set when the thread's cache is gone (the thread is ending): blocks then go straight
// back to the C library. Trivially destructible, so it can be read at any point.
thread_local bool cacheGone = false;
thread_local ThreadCache cache;

ThreadCache::~ThreadCache() {
  cacheGone = true;
  Release();
}

/// The class whose blocks hold `total` bytes (header included), or kUnpooled.
uint32_t ClassFor(size_t total) {
  size_t block = EnetAllocator::kSmallestBlock;
  for (uint32_t c = 0; c < kClasses; ++c, block <<= 1) {
    if (total <= block) return c;
  }
  return kUnpooled;
}

void* Payload(void* block) { return static_cast<unsigned char*>(block) + kHeader; }


}  // namespace

void* EnetAllocator::Allocate(size_t size) {
  if (size > SIZE_MAX - kHeader) return nullptr;
  const uint32_t sizeClass = ClassFor(size + kHeader);
  void* block = nullptr;
  if (sizeClass == kUnpooled) {
    block = std::malloc(size + kHeader);
  } else if (!cacheGone && cache.heads[sizeClass] != nullptr) {
    FreeBlock* top = cache.heads[sizeClass];
    cache.heads[sizeClass] = top->next;
    --cache.counts[sizeClass];
    // The next block of the list is read at the next call: fetched now, not then.
    if (top->next != nullptr) __builtin_prefetch(top->next);
    block = top;
    Unpoison(block, sizeClass);
  } else {
    block = std::malloc(kSmallestBlock << sizeClass);
  }
  if (block == nullptr) return nullptr;
  static_cast<Header*>(block)->sizeClass = sizeClass;
  return Payload(block);
}

void EnetAllocator::Free(void* memory) {
  if (memory == nullptr) return;
  void* block = static_cast<unsigned char*>(memory) - kHeader;
  const uint32_t sizeClass = static_cast<Header*>(block)->sizeClass;
  if (sizeClass >= kClasses || cacheGone || cache.counts[sizeClass] >= kMaxCachedPerSize) {
    std::free(block);
    return;
  }
  auto* freed = static_cast<FreeBlock*>(block);
  freed->next = cache.heads[sizeClass];
  cache.heads[sizeClass] = freed;
  ++cache.counts[sizeClass];
  Poison(block, sizeClass);
}

size_t EnetAllocator::CachedBlocks() {
  if (cacheGone) return 0;
  size_t total = 0;
  for (size_t count : cache.counts) total += count;
  return total;
}

void EnetAllocator::Trim() {
  if (!cacheGone) cache.Release();
}

}  // namespace engine
