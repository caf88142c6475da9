/*
 * Counts the memory one thread's decoder takes against a limit. The outermost Scope resets the
 * thread-local counters; Allocate and Reallocate ask Fits before touching the heap and call
 * Account only once the heap call has succeeded. Sizes are counted as requested, without the
 * header in front of each block.
 */
#include "engine/render/decode_budget.h"

#include <algorithm>
#include <cstdlib>

namespace engine {

namespace {

// Each block starts with its size so that free and realloc can account for it.
struct alignas(std::max_align_t) BlockHeader {
  size_t size;
};

struct BudgetState {
  int scopes = 0;
  size_t limit = 0;
  size_t live = 0;
  size_t peak = 0;
  bool exceeded = false;
};

thread_local BudgetState state;

BlockHeader* HeaderOf(void* block) { return static_cast<BlockHeader*>(block) - 1; }

// True when `live - released + wanted` fits the open budget; records a refusal otherwise.
bool Fits(size_t released, size_t wanted) {
  // Refusals for a missing or nested scope leave `exceeded` alone, so it marks only requests past
  // the limit.
  if (state.scopes != 1) return false;
  // A block can outlive the budget it came from, so `released` may be larger than `live`; the
  // clamp stops the unsigned subtraction from wrapping.
  const size_t base = state.live - std::min(released, state.live);
  // Testing `wanted` first keeps `limit - wanted` from wrapping. With limit 100 and live 60,
  // growing a 40-byte block to 90 leaves base 20 against 10, so it is refused.
  if (wanted > state.limit || base > state.limit - wanted) {
    state.exceeded = true;
    return false;
  }
  return true;
}

void Account(size_t released, size_t wanted) {
  state.live = state.live - std::min(released, state.live) + wanted;
  if (state.live > state.peak) state.peak = state.live;
}

}  // namespace

DecodeBudget::Scope::Scope(size_t limit) {
  // The counters are reset on opening, not on closing, so peak and exceeded can still be read
  // after the scope ends.
  if (++state.scopes == 1) state = {1, limit, 0, 0, false};
}

DecodeBudget::Scope::~Scope() { --state.scopes; }

void* DecodeBudget::Allocate(size_t size) {
  if (!Fits(0, size)) return nullptr;
  void* raw = std::malloc(sizeof(BlockHeader) + size);
  if (raw == nullptr) return nullptr;
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = size;
  Account(0, size);
  return header + 1;
}

void* DecodeBudget::Reallocate(void* block, size_t size) {
  if (block == nullptr) return Allocate(size);
  BlockHeader* header = HeaderOf(block);
  const size_t old = header->size;
  if (!Fits(old, size)) return nullptr;
  void* raw = std::realloc(header, sizeof(BlockHeader) + size);
  if (raw == nullptr) return nullptr;
  header = static_cast<BlockHeader*>(raw);
  header->size = size;
  Account(old, size);
  return header + 1;
}

void DecodeBudget::Free(void* block) {
  if (block == nullptr) return;
  BlockHeader* header = HeaderOf(block);
  if (state.scopes == 1) Account(header->size, 0);
  std::free(header);
}

size_t DecodeBudget::peak() { return state.peak; }

bool DecodeBudget::exceeded() { return state.exceeded; }

}  // namespace engine
