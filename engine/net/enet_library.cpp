#include "engine/net/enet_library.h"

#include <enet/enet.h>

#include <mutex>

#include "engine/net/enet_allocator.h"

namespace engine {

namespace {
// ENet's start-up is process-wide; the count is the only shared state of this module.
std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}
int users = 0;
bool started = false;
}  // namespace

EnetLibrary::EnetLibrary() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (users == 0) {
    // Every ENet host of the process goes through here, so ENet's memory is always the
    // pooled allocator's (a block it took from the C library would not come back).
    ENetCallbacks callbacks{};
    callbacks.malloc = &EnetAllocator::Allocate;
    callbacks.free = &EnetAllocator::Free;
    started = enet_initialize_with_callbacks(ENET_VERSION, &callbacks) == 0;
  }
  ++users;
  ok_ = started;
}

EnetLibrary::~EnetLibrary() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (--users == 0 && started) {
    enet_deinitialize();
    started = false;
  }
}

}  // namespace engine
