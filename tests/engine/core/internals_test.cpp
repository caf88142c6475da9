// The engine's object hooks are out of reach of game code. Each check is a
// requires-expression: false when the call does not compile from outside the engine.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/core/core.h"
#include "engine/core/engine_internals.h"

namespace engine::testing {
namespace {

template <class E>
concept CanCreateObject = requires(E& e) { e.CreateObject(std::string(), static_cast<Transform*>(nullptr)); };
template <class E>
concept CanAttach = requires(E& e, Component& c) { e.OnComponentAttached(c); };
template <class E>
concept CanActivate = requires(E& e, Component& c) { e.ActivateComponent(c); };
template <class E>
concept CanDeactivate = requires(E& e, Component& c) { e.DeactivateComponent(c); };
template <class E>
concept CanQueueStart = requires(E& e, Component& c) { e.QueueStart(c); };
template <class E>
concept CanListAllScenes = requires(const E& e) { e.allScenes(); };
template <class E>
concept CanMoveToScene = requires(E& e, GameObject& o, Scene& s) { e.MoveToScene(o, s); };
template <class E>
concept CanAskBuilding = requires(const E& e) { e.building(); };
template <class E>
concept CanLoadScene = requires(E& e) { e.LoadScene(0); };
template <class I>
concept CanUseInternals = requires(Engine& e) { I::CreateObject(e, std::string(), nullptr); };
template <class I>
concept CanListThroughInternals = requires(const Engine& e) { I::AllScenes(e); };

TEST(EngineInternals, ObjectHooksAreNotPartOfThePublicEngine) {
  EXPECT_FALSE(CanCreateObject<Engine>);
  EXPECT_FALSE(CanAttach<Engine>);
  EXPECT_FALSE(CanActivate<Engine>);
  EXPECT_FALSE(CanDeactivate<Engine>);
  EXPECT_FALSE(CanQueueStart<Engine>);
  EXPECT_FALSE(CanListAllScenes<Engine>);
  EXPECT_FALSE(CanMoveToScene<Engine>);
  EXPECT_FALSE(CanAskBuilding<Engine>);
  EXPECT_FALSE(CanUseInternals<EngineInternals>);
  EXPECT_FALSE(CanListThroughInternals<EngineInternals>);
  // The checks can see a public member: the public scene load passes.
  EXPECT_TRUE(CanLoadScene<Engine>);
}

}  // namespace
}  // namespace engine::testing
