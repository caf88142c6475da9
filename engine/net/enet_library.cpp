#include "engine/net/enet_library.h"

#include <enet/enet.h>

#include <mutex>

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
  if (users == 0) started = enet_initialize() == 0;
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
