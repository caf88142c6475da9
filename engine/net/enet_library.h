#pragma once
// Keeps the ENet library initialised while any host of this process exists, its memory
// taken from EnetAllocator. Every ENet user of the process starts ENet through it.

#include <cstdint>

namespace engine {

/// How often both ends of a room connection keep it alive with an ENet ping when no
/// acknowledgement came (ENet's default is 500 ms). The keep-alives were a seventh of
/// a loaded server's datagrams; a peer that went silent is still noticed by ENet's
/// timeout, a few seconds on.
inline constexpr uint32_t kEnetKeepAliveMs = 2000;

class EnetLibrary {
 public:
  EnetLibrary();
  ~EnetLibrary();
  EnetLibrary(const EnetLibrary&) = delete;
  EnetLibrary& operator=(const EnetLibrary&) = delete;
  /// False when ENet could not start (then no host may be created).
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

}  // namespace engine
