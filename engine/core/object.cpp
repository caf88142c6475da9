#include "engine/core/object.h"

#include <atomic>

namespace engine {

namespace {
// Ids only need to be unique; one counter for all engine instances keeps them so.
std::atomic<int64_t> nextId{1};
}  // namespace

Object::Object() : id_(nextId.fetch_add(1, std::memory_order_relaxed)), handle_(std::make_shared<HandleBlock>()) {
  handle_->object = this;
}

Object::~Object() { handle_->object = nullptr; }

}  // namespace engine
