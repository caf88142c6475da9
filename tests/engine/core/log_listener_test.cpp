// Listeners on the log, and destroying at once.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

// A line logged from inside a listener is written to the log but handed to no listener, so neither
// list holds an echo. The first listener hears two lines before it is removed, the second just one
// because it removes itself.
TEST(LogListener, HearsEveryLineUntilRemovedAndALineItWritesReachesNoListener) {
  Harness h;
  Log& log = h.engine().log();
  std::vector<std::string> heard;
  std::vector<std::string> second;
  const int id = log.AddListener([&](LogLevel level, std::string_view text) {
    heard.push_back((level == LogLevel::Warning ? "w:" : "") + std::string(text));
    Log::Info("echo of " + std::string(text));  // would loop without the guard
  });
  // Declared ahead of the lambda, which captures it by reference; AddListener has filled in the id
  // by the time the first line is logged.
  int other = 0;
  other = log.AddListener([&](LogLevel, std::string_view text) {
    second.push_back(std::string(text));
    log.RemoveListener(other);  // from inside a listener
  });
  Log::Info("one");
  Log::Warning("two");
  log.RemoveListener(id);
  Log::Info("three");
  log.RemoveListener(12345);  // unknown: nothing
  EXPECT_EQ(heard, (std::vector<std::string>{"one", "w:two"}));
  EXPECT_EQ(second, (std::vector<std::string>{"one"}));
  EXPECT_EQ(log.listenerCount(), 0u);
  EXPECT_TRUE(h.Logged("echo of one")) << "the listener's own line is still written";
  EXPECT_TRUE(h.Logged("three"));
}

// Unlike Destroy, the hooks have run and the references read false as soon as the call returns,
// with no step between.
TEST(DestroyImmediate, ComponentsAndObjectsGoInsideTheCall) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  GameObject* child = GameObject::Create("B", go->transform());
  // References rather than raw pointers, since both are tested after their components are gone.
  Ref<Probe> probe = go->AddComponent<Probe>(&j, "a");
  Ref<Probe> childProbe = child->AddComponent<Probe>(&j, "b");
  h.Step(1, 0.02);
  j.entries.clear();
  DestroyImmediate(probe.get());
  EXPECT_FALSE(probe);
  EXPECT_EQ(j.entries, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  Ref<GameObject> parent = go;
  // Takes the child object with it, which is why childProbe also reads false.
  DestroyImmediate(go);
  EXPECT_FALSE(parent);
  EXPECT_FALSE(childProbe);
  h.Step(2, 0.02);
  DestroyImmediate(nullptr);
  EXPECT_TRUE(h.Logged("DestroyImmediate called on a null or destroyed object"));
}

}  // namespace
}  // namespace engine::testing
