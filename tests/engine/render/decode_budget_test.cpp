// The decoder's per-decode byte budget: what is granted, what is refused, and what a
// refusal leaves behind.

#include "engine/render/decode_budget.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

TEST(DecodeBudget, GrantsUpToTheLimitAndCountsWhatIsHeld) {
  DecodeBudget::Scope scope(1000);
  void* a = DecodeBudget::Allocate(600);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(DecodeBudget::Allocate(401), nullptr);
  EXPECT_TRUE(DecodeBudget::exceeded());
  void* b = DecodeBudget::Allocate(400);
  ASSERT_NE(b, nullptr);
  DecodeBudget::Free(a);
  void* c = DecodeBudget::Allocate(600);  // freed bytes can be taken again
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(DecodeBudget::peak(), 1000u);
  DecodeBudget::Free(b);
  DecodeBudget::Free(c);
}

TEST(DecodeBudget, AGrowthPastTheLimitIsRefusedAndKeepsTheBlock) {
  DecodeBudget::Scope scope(4096);
  auto* block = static_cast<char*>(DecodeBudget::Allocate(16));
  ASSERT_NE(block, nullptr);
  std::memcpy(block, "fifteen letters", 16);
  auto* grown = static_cast<char*>(DecodeBudget::Reallocate(block, 2048));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "fifteen letters");
  EXPECT_FALSE(DecodeBudget::exceeded());
  EXPECT_EQ(DecodeBudget::Reallocate(grown, size_t{1} << 31), nullptr);
  EXPECT_TRUE(DecodeBudget::exceeded());
  EXPECT_STREQ(grown, "fifteen letters");
  // Growing counts only the difference: 2048 held, 4096 fits in place of it.
  void* again = DecodeBudget::Reallocate(grown, 4096);
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(DecodeBudget::peak(), 4096u);
  DecodeBudget::Free(again);
}

TEST(DecodeBudget, NothingIsGrantedOutsideOneOpenBudget) {
  EXPECT_EQ(DecodeBudget::Allocate(1), nullptr);
  DecodeBudget::Scope outer(100);
  {
    DecodeBudget::Scope inner(100);
    EXPECT_EQ(DecodeBudget::Allocate(1), nullptr);
  }
  void* block = DecodeBudget::Allocate(1);
  EXPECT_NE(block, nullptr);
  DecodeBudget::Free(block);
  EXPECT_EQ(DecodeBudget::Allocate(size_t(-1)), nullptr);  // no overflow of the count
}

}  // namespace
}  // namespace engine
