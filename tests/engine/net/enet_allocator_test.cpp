// ENet's pooled memory: blocks of every size keep what is written in them, a freed block
// is handed out again for its size, what a thread keeps is bounded and given back, and
// ENet really takes its memory from it.

#include <gtest/gtest.h>

#include <enet/enet.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <sanitizer/asan_interface.h>

#include "engine/net/enet_allocator.h"
#include "engine/net/enet_library.h"

namespace engine {
namespace {

class EnetAllocatorTest : public ::testing::Test {
 protected:
  void SetUp() override { EnetAllocator::Trim(); }
  void TearDown() override { EnetAllocator::Trim(); }
};

#if defined(__SANITIZE_ADDRESS__)
TEST_F(EnetAllocatorTest, AKeptBlockIsPoisonedUntilHandedOutAgain) {
  auto* p = static_cast<unsigned char*>(EnetAllocator::Allocate(100));
  ASSERT_NE(p, nullptr);
  EnetAllocator::Free(p);
  EXPECT_TRUE(__asan_address_is_poisoned(p));
  EXPECT_TRUE(__asan_address_is_poisoned(p + 99));
  auto* again = static_cast<unsigned char*>(EnetAllocator::Allocate(100));
  ASSERT_EQ(again, p);
  EXPECT_FALSE(__asan_address_is_poisoned(again));
  EXPECT_FALSE(__asan_address_is_poisoned(again + 99));
  EnetAllocator::Free(again);
}
#endif

TEST_F(EnetAllocatorTest, BlocksOfEverySizeAreAlignedAndKeepTheirBytes) {
  const size_t sizes[] = {0, 1, 47, 48, 49, 100, 112, 113, 500, 1400, 4080, 4081, 16 * 1024, 70000};
  std::vector<void*> blocks;
  for (size_t size : sizes) {
    void* p = EnetAllocator::Allocate(size);
    ASSERT_NE(p, nullptr) << size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    std::memset(p, static_cast<int>(size & 0xff), size);
    blocks.push_back(p);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    for (size_t b = 0; b < sizes[i]; ++b) ASSERT_EQ(bytes[b], sizes[i] & 0xff) << "block of " << sizes[i];
  }
  for (void* p : blocks) EnetAllocator::Free(p);
  EnetAllocator::Free(nullptr);
  // Every size up to the largest block is kept; beyond it goes back at once.
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 11u);
  EXPECT_EQ(EnetAllocator::Allocate(SIZE_MAX), nullptr);
}

TEST_F(EnetAllocatorTest, AFreedBlockIsHandedOutAgainForItsSizeOnly) {
  void* packet = EnetAllocator::Allocate(40);
  void* data = EnetAllocator::Allocate(300);
  EnetAllocator::Free(packet);
  EnetAllocator::Free(data);
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 2u);
  EXPECT_EQ(EnetAllocator::Allocate(20), packet) << "same size class";
  void* other = EnetAllocator::Allocate(1000);
  EXPECT_NE(other, data) << "a bigger class has its own list";
  EXPECT_EQ(EnetAllocator::Allocate(400), data);
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 0u);
  EnetAllocator::Free(packet);
  EnetAllocator::Free(data);
  EnetAllocator::Free(other);
}

TEST_F(EnetAllocatorTest, WhatAThreadKeepsIsBoundedAndGivenBackWhenItEnds) {
  std::vector<void*> blocks;
  for (size_t i = 0; i < EnetAllocator::kMaxCachedPerSize + 100; ++i) blocks.push_back(EnetAllocator::Allocate(64));
  size_t keptByOther = 0;
  // Freed on another thread: that thread keeps them, to its bound, and gives them back
  // as it ends (the leak checker would see them otherwise).
  std::thread other([&] {
    for (void* p : blocks) EnetAllocator::Free(p);
    keptByOther = EnetAllocator::CachedBlocks();
  });
  other.join();
  EXPECT_EQ(keptByOther, EnetAllocator::kMaxCachedPerSize);
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 0u);
  void* p = EnetAllocator::Allocate(64);
  EnetAllocator::Free(p);
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 1u);
  EnetAllocator::Trim();
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 0u);
}

TEST_F(EnetAllocatorTest, EnetTakesItsPacketsFromThePool) {
  EnetLibrary library;
  ASSERT_TRUE(library.ok());
  const uint8_t bytes[200] = {1, 2, 3};
  ENetPacket* packet = enet_packet_create(bytes, sizeof bytes, ENET_PACKET_FLAG_RELIABLE);
  ASSERT_NE(packet, nullptr);
  EXPECT_EQ(packet->data[2], 3);
  enet_packet_destroy(packet);
  EXPECT_EQ(EnetAllocator::CachedBlocks(), 2u) << "the packet and its bytes came back to the pool";
}

}  // namespace
}  // namespace engine
