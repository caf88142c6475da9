#pragma once
// A byte budget for one image decode on the calling thread. The image decoder takes all
// its memory through it, so a damaged header, chunk or compressed stream cannot make it
// take more than the budget the codec worked out from the image's declared size.

#include <cstddef>

namespace engine {

class DecodeBudget {
 public:
  /// Room for the decoder's own state besides the image (a JPEG decoder is about 18 KiB).
  static constexpr size_t kSlackBytes = size_t{64} << 10;

  /// Opens a budget of `limit` bytes on this thread for its lifetime. Scopes do not nest:
  /// while a second one is open on the same thread, every allocation is refused.
  class Scope {
   public:
    explicit Scope(size_t limit);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  /// Like malloc, within the open budget; null when it would pass it or none is open.
  static void* Allocate(size_t size);
  /// Like realloc, within the open budget; on refusal the old block stays as it was.
  static void* Reallocate(void* block, size_t size);
  /// Like free, for blocks from Allocate or Reallocate (at any time).
  static void Free(void* block);

  /// Most bytes held at once during the last (or current) budget on this thread.
  static size_t peak();
  /// True when the last (or current) budget refused a request for going past it.
  static bool exceeded();
};

}  // namespace engine
