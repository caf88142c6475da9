// Scenes by index and name, persistent objects and templates.

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

using Entries = std::vector<std::string>;

// Checks how scenes and templates are built, when their components wake and what a scene change
// leaves alive. The fixture registers builder functions, which create objects when a scene is
// loaded or a template is instantiated. LoadSceneNow acts within the call, while requests through
// SceneManager need harness steps to take effect. Probe components write their callbacks to a
// journal under a label, so the tests can count Awake and OnDestroy calls.
class Mover : public Component {
 public:
  Vector3 seenInAwake;
  void Awake() override { seenInAwake = transform()->position(); }
};

struct SceneTest : ::testing::Test {
  // Declared before the harness so that it is destroyed after it: probes hold a pointer to the
  // journal and may still write to it while the engine shuts down.
  Journal j;
  Harness h;
  SceneTest() {
    Engine& e = h.engine();
    // Builds a persistent object and asks for the next scene from within its own build. That
    // request waits, so Boot is finished and active before Menu replaces it.
    e.RegisterScene(0, "Boot", [this](Scene&) {
      GameObject* keeper = GameObject::Create("Keeper");
      keeper->AddComponent<Probe>(&j, "keeper");
      DontDestroyOnLoad(keeper);
      SceneManager::LoadScene(1);
    });
    e.RegisterScene(1, "Menu", [this](Scene&) { GameObject::Create("MenuRoot")->AddComponent<Probe>(&j, "menu"); });
    e.RegisterScene(2, "City", [this](Scene&) { GameObject::Create("CityRoot")->AddComponent<Probe>(&j, "city"); });
    e.RegisterScene(3, "Chunk", [](Scene&) { GameObject::Create("ChunkRoot"); });
    // A template is a function that builds a fresh object tree and returns its root. The lid sits
    // one unit above the root, which lets a test see that children follow the clone's pose.
    e.RegisterTemplate("Crate", [] {
      GameObject* root = GameObject::Create("Crate");
      root->AddComponent<Mover>();
      GameObject::Create("Lid", root->transform())->transform()->SetLocalPosition(Vector3(0, 1, 0));
      return root;
    });
  }
};

TEST_F(SceneTest, BootLoadsMenuAndPersistentObjectSurvives) {
  h.engine().LoadSceneNow(0);
  // The load requested during the build has not happened yet; it takes the step that follows.
  EXPECT_EQ(h.engine().activeScene()->buildIndex(), 0);
  h.Step();
  EXPECT_EQ(h.engine().activeScene()->name(), "Menu");
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);

  SceneManager::LoadScene(2);
  EXPECT_EQ(h.engine().activeScene()->name(), "Menu") << "a load takes effect at the end of the frame";
  h.Step();
  EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_EQ(j.Count("menu.OnDestroy"), 1);
  EXPECT_EQ(j.Count("keeper.OnDestroy"), 0);
  // One Awake across two scene changes: the object was carried over, not built again.
  EXPECT_EQ(j.Count("keeper.Awake"), 1);
}

TEST_F(SceneTest, AsyncLoadReportsProgressThenFinishes) {
  h.engine().LoadSceneNow(1);
  // The request needs two steps. After the first, progress stands at 0.9 with the old scene still
  // active; the second switches scenes and sets isDone.
  auto op = SceneManager::LoadSceneAsync(2);
  EXPECT_FALSE(op->isDone);
  h.Step();
  EXPECT_FALSE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(h.engine().activeScene()->name(), "Menu");
  h.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(h.engine().activeScene()->name(), "City");
}

TEST_F(SceneTest, AdditiveLoadAndUnloadByName) {
  h.engine().LoadSceneNow(2);
  // Adds a scene beside the active one. After the step two scenes are loaded, and City remains the
  // active one.
  SceneManager::LoadSceneAdditive("Chunk");
  EXPECT_FALSE(SceneManager::IsSceneLoaded("Chunk"));
  h.Step();
  EXPECT_TRUE(SceneManager::IsSceneLoaded("Chunk"));
  EXPECT_EQ(h.engine().activeScene()->name(), "City");
  EXPECT_EQ(SceneManager::sceneCount(), 2);

  // Unloading takes the named scene's objects with it and leaves those of the other scene alone.
  auto op = SceneManager::UnloadSceneAsync("Chunk");
  h.Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_FALSE(SceneManager::IsSceneLoaded("Chunk"));
  EXPECT_EQ(GameObject::Find("ChunkRoot"), nullptr);
  EXPECT_NE(GameObject::Find("CityRoot"), nullptr);
}

TEST_F(SceneTest, UnknownScenesAreLoggedAndIgnored) {
  h.engine().LoadSceneNow(1);
  SceneManager::LoadScene(9);
  // Requests for unknown scenes still return an operation, and it ends as done, so code that waits
  // for isDone does not hang.
  auto additive = SceneManager::LoadSceneAdditive("Nowhere");
  auto unload = SceneManager::UnloadSceneAsync("Nowhere");
  h.Step();
  EXPECT_TRUE(additive->isDone);
  EXPECT_TRUE(unload->isDone);
  EXPECT_EQ(h.engine().activeScene()->name(), "Menu");
  EXPECT_TRUE(h.Logged("Scene with build index: 9 couldn't be loaded because it has not been added to the build settings"));
  EXPECT_TRUE(h.Logged("Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings"));
}

TEST_F(SceneTest, TemplatesBuildPosedClonesThatWakeAtOnce) {
  h.engine().LoadSceneNow(2);
  // The pose is set before Awake runs. A turn about Y leaves the lid's offset (0, 1, 0) as it is,
  // so the lid lands at (5, 1, 0).
  GameObject* crate = Instantiate("Crate", Vector3(5, 0, 0), Quaternion::Euler(0, 90, 0));
  ASSERT_NE(crate, nullptr);
  EXPECT_EQ(crate->name, "Crate(Clone)");
  EXPECT_EQ(crate->scene(), h.engine().activeScene());
  Mover* mover = crate->GetComponent<Mover>();
  ASSERT_NE(mover, nullptr);
  EXPECT_EQ(mover->seenInAwake, Vector3(5, 0, 0)) << "Awake sees the final pose";
  EXPECT_EQ(crate->transform()->Find("Lid")->position(), Vector3(5, 1, 0));

  // Cloning a live object takes its present position, not the one it was first given, and adds
  // another suffix to its present name.
  crate->transform()->SetPosition(Vector3(1, 2, 3));
  GameObject* copy = Instantiate(crate);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name, "Crate(Clone)(Clone)");
  EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));

  EXPECT_EQ(Instantiate("Nothing"), nullptr);
  // The cast picks the overload that takes an object rather than a template name.
  EXPECT_EQ(Instantiate(static_cast<const GameObject*>(nullptr)), nullptr);
  // CityRoot was created by a scene builder and not from a template, so there is nothing to build
  // a copy from and the result is null.
  EXPECT_EQ(Instantiate(GameObject::Find("CityRoot")), nullptr);
  EXPECT_TRUE(h.Logged("No template named 'Nothing' to instantiate"));
}

TEST_F(SceneTest, ScenesBuildBeforeAnythingWakes) {
  // Components of a scene see each other in Awake, whatever the creation order.
  struct Seeker : Component {
    bool found = false;
    void Awake() override { found = GameObject::Find("Later") != nullptr; }
  };
  Seeker* seeker = nullptr;
  h.engine().RegisterScene(5, "Order", [&](Scene&) {
    // Early comes first on purpose: had its component woken as soon as it was added, the search
    // for Later would have found nothing.
    seeker = GameObject::Create("Early")->AddComponent<Seeker>();
    GameObject::Create("Later");
  });
  h.engine().LoadSceneNow(5);
  ASSERT_NE(seeker, nullptr);
  EXPECT_TRUE(seeker->found);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Tells apart two reasons for a late Awake: the object belongs to a scene still being built, or it
// hangs under an inactive parent.
TEST(SceneBuild, ObjectsOutsideTheBuildWakeAtOnceAndClonesUnderInactiveParentsWait) {
  Journal j;
  Harness h;
  // Created before a scene is loaded and marked persistent, so both objects outlive LoadSceneNow
  // and can be used from inside the builder.
  GameObject* keeper = GameObject::Create("Keeper");
  DontDestroyOnLoad(keeper);
  GameObject* shelf = GameObject::Create("Shelf");
  DontDestroyOnLoad(shelf);
  shelf->SetActive(false);
  h.engine().RegisterTemplate("Box", [&j] {
    GameObject* box = GameObject::Create("Box");
    box->AddComponent<Probe>(&j, "box");
    return box;
  });
  h.engine().RegisterScene(0, "Only", [&](Scene&) {
    keeper->AddComponent<Probe>(&j, "keeper");
    EXPECT_EQ(j.Count("keeper.Awake"), 1) << "an object outside the build wakes at once";
    Instantiate("Box", shelf->transform());
    // During the build this zero could have either cause; the same check after the load leaves the
    // inactive parent as the one reason.
    EXPECT_EQ(j.Count("box.Awake"), 0);
  });
  h.engine().LoadSceneNow(0);
  EXPECT_EQ(j.Count("box.Awake"), 0) << "its parent is inactive";
  // Activating the parent wakes the clone within the call, with no step needed.
  shelf->SetActive(true);
  EXPECT_EQ(j.Count("box.Awake"), 1);
}

}  // namespace
}  // namespace engine::testing
