// Several engine instances in one process, stepped in turn.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Awake stores the component in the singleton slot of whichever engine is current, so the same
// static Instance() gives a different Hub under each engine's scope. Tick is listed in Methods
// because InvokeRepeating finds it by name.
struct Hub : Component {
  static Hub* Instance() { return Singleton<Hub>::Get(); }
  void Awake() override { Singleton<Hub>::Set(this); }
  int ticks = 0;
  void Tick() { ++ticks; }
  const MethodTable& Methods() const override {
    static const MethodTable table = MethodTable::Of<Hub>("Hub", {{"Tick", &Hub::Tick}});
    return table;
  }
};

TEST(Instances, KeepTimeScenesAndSingletonsApart) {
  // Neither harness makes itself current, so the test has to open an Engine::Scope before it uses
  // static calls such as GameObject::Create or Time.
  Harness a({.seed = 1, .echoLog = false, .makeCurrent = false});
  Harness b({.seed = 1, .echoLog = false, .makeCurrent = false});
  for (Harness* h : {&a, &b}) {
    h->engine().RegisterScene(0, "Only", [](Scene&) {});
    Engine::Scope scope(h->engine());
    h->engine().LoadSceneNow(0);
  }

  Hub* hubA = nullptr;
  {
    Engine::Scope scope(a.engine());
    hubA = GameObject::Create("HubA")->AddComponent<Hub>();
    hubA->InvokeRepeating("Tick", 0.5f, 0.5f);
    // Only the first engine is slowed; the second must keep its own scale.
    Time::SetTimeScale(0.5f);
  }
  Hub* hubB = nullptr;
  {
    Engine::Scope scope(b.engine());
    hubB = GameObject::Create("HubB")->AddComponent<Hub>();
    hubB->InvokeRepeating("Tick", 0.5f, 0.5f);
  }
  // Eight steps of 0.25 s are 2 s for each engine. At half speed the first reaches 1 s and ticks
  // at 0.5 and 1.0, while the second ticks at 0.5, 1.0, 1.5 and 2.0. Stepping them in turn would
  // expose any shared clock.
  for (int i = 0; i < 8; ++i) {
    a.Step(1, 0.25);
    b.Step(1, 0.25);
  }
  EXPECT_EQ(hubA->ticks, 2);  // 1 s of game time
  EXPECT_EQ(hubB->ticks, 4);  // 2 s
  {
    Engine::Scope scope(a.engine());
    EXPECT_EQ(Hub::Instance(), hubA);
    EXPECT_EQ(GameObject::Find("HubB"), nullptr);
    EXPECT_FLOAT_EQ(Time::time(), 1.0f);
    Random::InitState(9);
  }
  {
    Engine::Scope scope(b.engine());
    EXPECT_EQ(Hub::Instance(), hubB);
    EXPECT_FLOAT_EQ(Time::time(), 2.0f);
  }
  EXPECT_EQ(Engine::CurrentOrNull(), nullptr) << "stepping and scopes leave no instance current";
}

}  // namespace
}  // namespace engine::testing
