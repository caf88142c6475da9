// Who hears a room callback when targets come, go or are destroyed meanwhile.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/room_callback_list.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

/// Notes its name when it hears a callback and runs `then` once, if set.
struct Listener : RoomCallbacks {
  Listener(std::string n, std::vector<std::string>& h) : name(std::move(n)), heard(&h) {}
  std::string name;
  std::vector<std::string>* heard;
  std::function<void()> then;
  void OnLeftRoom() override {
    heard->push_back(name);
    if (auto fn = std::exchange(then, nullptr)) fn();
  }
};

/// A component target, dropped once its object is destroyed.
struct ListeningComponent : Component, RoomCallbacks {
  std::vector<std::string>* heard = nullptr;
  void OnLeftRoom() override { heard->push_back("component"); }
};

TEST(RoomCallbackList, TargetsHearInOrderOnceAndChangesDuringACallbackCountAtOnce) {
  std::vector<std::string> heard;
  RoomCallbackList list;
  Listener a("a", heard), b("b", heard), c("c", heard), late("late", heard);
  list.Add(&a);
  list.Add(&b);
  list.Add(&a);  // already there
  list.Add(&c);
  list.Add(nullptr);
  // a takes b out and brings a new target in while the callback goes round.
  a.then = [&] {
    list.Remove(&b);
    list.Add(&late);
  };
  list.Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "c"}));
  heard.clear();
  list.Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "c", "late"}));
}

TEST(RoomCallbackList, DestroyedComponentIsDropped) {
  Harness h({.seed = 1, .echoLog = false});
  h.engine().RegisterScene(0, "Only", [](Scene&) {});
  h.engine().LoadSceneNow(0);
  std::vector<std::string> heard;
  GameObject* object = GameObject::Create("Listener");
  auto* component = object->AddComponent<ListeningComponent>();
  component->heard = &heard;
  RoomCallbackList list;
  list.Add(component);
  list.Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
  EXPECT_EQ(heard, (std::vector<std::string>{"component"}));
  Destroy(object);
  h.Step();
  heard.clear();
  list.Emit([](RoomCallbacks& t) { t.OnLeftRoom(); });
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace engine::testing
