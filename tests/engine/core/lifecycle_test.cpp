// Lifecycle, execution order, activation and destroy.

#include <gtest/gtest.h>

#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

using Entries = std::vector<std::string>;

// The order of -100 puts its Update ahead of components that declare none, even ones created
// earlier.
class First : public Component {
 public:
  static constexpr int kExecutionOrder = -100;
  explicit First(Journal* j) : journal(j) {}
  Journal* journal;
  void Update() override { journal->Add("First.Update"); }
};

// Declares no execution order, so instances of it run in the order they were created; the name
// tells them apart in the journal.
class Plain : public Component {
 public:
  Plain(Journal* j, std::string n) : journal(j), name(std::move(n)) {}
  Journal* journal;
  std::string name;
  void Update() override { journal->Add(name + ".Update"); }
};

TEST(Lifecycle, AwakeEnableAtOnceStartBeforeFirstUpdate) {
  // The journal is declared before the harness and so destroyed after it: a hook that runs while
  // the harness shuts down still has a live journal to write to.
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  Probe* p = go->AddComponent<Probe>(&j, "a");
  p->recordFrames = true;
  EXPECT_EQ(j.entries, (Entries{"a.Awake", "a.OnEnable"}));
  h.Step(2, 0.02);
  // The first frame's physics step comes before Start, so it has no FixedUpdate.
  EXPECT_EQ(j.entries, (Entries{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.FixedUpdate",
                                "a.Update", "a.LateUpdate"}));
}

// A component added under an inactive parent gets no call at all, not even Awake. Activating the
// parent runs Awake and OnEnable inside SetActive, while Start waits for the next step. Switching
// off and on again repeats OnDisable and OnEnable but not Awake.
TEST(Lifecycle, InactiveObjectWakesOnlyWhenActivated) {
  Journal j;
  Harness h;
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent->transform());
  child->AddComponent<Probe>(&j, "c");
  h.Step();
  EXPECT_TRUE(j.entries.empty());
  EXPECT_FALSE(child->activeInHierarchy());

  parent->SetActive(true);
  EXPECT_EQ(j.entries, (Entries{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  h.Step();
  EXPECT_EQ(j.entries, (Entries{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start"}));
}

// AddComponent has already run Awake and OnEnable by the time SetEnabled(false) is called, hence
// the OnDisable entry. Start stays owed through the three frames and comes in the first frame
// after enabling.
TEST(Lifecycle, DisabledComponentNeitherStartsNorUpdatesUntilEnabled) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  Probe* p = go->AddComponent<Probe>(&j, "a");
  p->recordFrames = true;
  p->SetEnabled(false);
  h.Step(3);
  EXPECT_EQ(j.entries, (Entries{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  p->SetEnabled(true);
  // Cleared after enabling, so that the list below holds only what the frame itself calls.
  j.entries.clear();
  h.Step(1, 0.01);  // shorter than a physics step: no FixedUpdate
  EXPECT_EQ(j.entries, (Entries{"a.Start", "a.Update", "a.LateUpdate"}));
}

// First is created third, on another object, and still updates first because of its order of -100.
// The three Plain components share one order and keep their creation order.
TEST(Lifecycle, ExecutionOrderThenCreationOrder) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Plain>(&j, "one");
  go->AddComponent<Plain>(&j, "two");
  GameObject::Create("B")->AddComponent<First>(&j);
  go->AddComponent<Plain>(&j, "three");
  h.Step();
  EXPECT_EQ(j.entries, (Entries{"First.Update", "one.Update", "two.Update", "three.Update"}));
}

TEST(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    explicit Spawner(Journal* j) : journal(j) {}
    Journal* journal;
    bool done = false;
    void Update() override {
      // Without this guard each later frame would add another Probe and the second expected list
      // would not hold.
      if (done) return;
      done = true;
      // The flag is set straight after the add, before a frame call could reach the Probe, so the
      // missing Update and LateUpdate entries in the first frame mean the calls were not made.
      gameObject()->AddComponent<Probe>(journal, "late")->recordFrames = true;
    }
  };
  Journal j;
  Harness h;
  GameObject::Create("A")->AddComponent<Spawner>(&j);
  h.Step(1, 0.01);
  EXPECT_EQ(j.entries, (Entries{"late.Awake", "late.OnEnable"}));
  // The two steps add up to 0.015 s, still short of a physics step, so no FixedUpdate is expected.
  h.Step(1, 0.005);
  EXPECT_EQ(j.entries, (Entries{"late.Awake", "late.OnEnable", "late.Start", "late.Update", "late.LateUpdate"}));
}

// Destroying the parent takes the child and its transform too, and all three references then read
// false. The hooks run in two passes, parent before child in each: every OnDisable comes before
// the first OnDestroy.
TEST(Destroy, TakesEffectAtEndOfFrameWithChildren) {
  Journal j;
  Harness h;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent->transform());
  parent->AddComponent<Probe>(&j, "parent");
  child->AddComponent<Probe>(&j, "child");
  Ref<GameObject> parentRef(parent);
  Ref<GameObject> childRef(child);
  Ref<Transform> childTransform(child->transform());
  h.Step();
  j.entries.clear();

  Destroy(parent);
  EXPECT_TRUE(parentRef) << "still there until the frame ends";
  h.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(j.entries, (Entries{"parent.OnDisable", "child.OnDisable", "parent.OnDestroy", "child.OnDestroy"}));
  EXPECT_EQ(GameObject::Find("Child"), nullptr);
}

// The delay runs on scaled time: 30 frames give 0.5 s, 120 frames at scale zero add nothing, and
// 31 more reach 61/60 s, just past the 1 s asked for. The one frame over 60 leaves room for
// rounding. Only the component goes; its object stays usable.
TEST(Destroy, DelayedOnGameTimeAndComponentAlone) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  Probe* p = go->AddComponent<Probe>(&j, "a");
  Ref<Probe> probe(p);
  Ref<GameObject> object(go);
  Destroy(p, 1.0f);
  h.Step(30, 1.0 / 60);
  EXPECT_TRUE(probe);
  Time::SetTimeScale(0.0f);
  h.Step(120, 1.0 / 60);
  EXPECT_TRUE(probe) << "a delay counts game time";
  Time::SetTimeScale(1.0f);
  h.Step(31, 1.0 / 60);
  EXPECT_FALSE(probe);
  EXPECT_TRUE(object);
  EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(j.Count("a.OnDestroy"), 1);
}

// Both calls are refused with a log line of their own. A transform cannot be removed on its own,
// so the object must still be found after the frame.
TEST(Destroy, BadInputIsLoggedAndHarmless) {
  Harness h;
  Destroy(nullptr);
  GameObject* go = GameObject::Create("A");
  Destroy(go->transform());
  h.Step();
  EXPECT_TRUE(h.Logged("Destroy called on a null or destroyed object"));
  EXPECT_TRUE(h.Logged("Destroying the transform component is not permitted. Destroy the game object instead."));
  EXPECT_NE(GameObject::Find("A"), nullptr);
}

// Awake fills the slot and OnDestroy gives it up. As the destroy takes effect at the end of the
// frame, the null is looked for only after the step.
TEST(Destroy, SingletonReadsNullAfterItsObjectGoes) {
  struct Manager : Component {
    static Manager* Instance() { return Singleton<Manager>::Get(); }
    void Awake() override { Singleton<Manager>::Set(this); }
    void OnDestroy() override { Singleton<Manager>::ClearIf(this); }
  };
  Harness h;
  GameObject* go = GameObject::Create("Manager");
  Manager* m = go->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), m);
  Destroy(go);
  h.Step();
  EXPECT_EQ(Manager::Instance(), nullptr);
}

// The probes are added in the order b, a1, a, but the results come parent first and branch by
// branch: A, A1, B. The order of adding therefore plays no part in lookups across objects.
TEST(Components, LookupsFollowHierarchyOrder) {
  Journal j;
  Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* a = GameObject::Create("A", root->transform());
  GameObject* a1 = GameObject::Create("A1", a->transform());
  GameObject* b = GameObject::Create("B", root->transform());
  Probe* pb = b->AddComponent<Probe>(&j, "b");
  Probe* pa1 = a1->AddComponent<Probe>(&j, "a1");
  Probe* pa = a->AddComponent<Probe>(&j, "a");
  // Leaves A1 out of the default child lookup; passing true brings it back between A and B.
  a1->SetActive(false);

  EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{pa, pb}));
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{pa, pa1, pb}));
  EXPECT_EQ(root->GetComponentInChildren<Probe>(), pa);
  EXPECT_EQ(a1->GetComponentInParent<Probe>(), pa) << "an inactive object is skipped";
  // A path lookup from a transform does reach the inactive A1, unlike GameObject::Find below.
  EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform());
  EXPECT_EQ(GameObject::Find("Root/A"), a);
  EXPECT_EQ(GameObject::Find("A1"), nullptr) << "inactive objects are not found";
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Two listeners hear four changes, which makes eight entries. The repeated pause and the repeated
// quit change nothing and so add none; without that check the list would hold twelve.
TEST(Application, PauseFocusAndQuitReachEveryComponentOnce) {
  struct Listener : Component {
    // Starts null and is dereferenced unchecked, so it must be set before the first application
    // event is sent.
    std::vector<std::string>* seen = nullptr;
    void OnApplicationPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { seen->push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { seen->push_back("quit"); }
  };
  std::vector<std::string> seen;
  Harness h;
  GameObject* parent = GameObject::Create("P");
  GameObject* child = GameObject::Create("C", parent->transform());
  child->SetActive(false);  // inactive objects hear it too
  parent->AddComponent<Listener>()->seen = &seen;
  child->AddComponent<Listener>()->seen = &seen;
  h.engine().SetApplicationPaused(true);
  h.engine().SetApplicationPaused(true);
  h.engine().SetApplicationFocus(false);
  h.engine().SetApplicationPaused(false);
  h.engine().Quit();
  h.engine().Quit();
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "pause", "blur", "blur", "resume", "resume", "quit", "quit"}));
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// A reference may name a class that is only declared here.
class DeclaredLater;
// DeclaredLater is still incomplete here, so Ref must compile without knowing its size or its base
// class.
struct HoldsForward {
  Ref<DeclaredLater> later;
};
// Has to stay below HoldsForward: defined above it, the class would be complete there and the test
// would prove nothing.
class DeclaredLater : public Component {};

TEST(Refs, MayBeDeclaredBeforeTheirClassIsComplete) {
  Harness h;
  HoldsForward holder;
  EXPECT_FALSE(holder.later);
  holder.later = GameObject::Create("A")->AddComponent<DeclaredLater>();
  EXPECT_TRUE(holder.later);
}

// LiveObjects both returns the live pointers and shrinks the list it is given. With b destroyed,
// {c, null, b, a, null} becomes {c, a}, in the original order and not sorted by creation.
TEST(Refs, PruningDropsUnsetAndDestroyedEntriesAndKeepsTheOrder) {
  Harness h;
  Probe* a = GameObject::Create("A")->AddComponent<Probe>();
  Probe* b = GameObject::Create("B")->AddComponent<Probe>();
  Probe* c = GameObject::Create("C")->AddComponent<Probe>();
  std::vector<Ref<Probe>> list = {c, nullptr, b, a, nullptr};
  Destroy(b);
  h.Step();
  EXPECT_EQ(LiveObjects(list), (std::vector<Probe*>{c, a}));
  EXPECT_EQ(list.size(), 2u) << "the dead entries are gone from the list itself";
  Destroy(c);
  h.Step();
  // Does the same trimming without returning pointers: c is gone, so only a remains.
  PruneDead(list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front(), a);
}

// GetComponent remembers its answers: each must follow components added and destroyed.
class Shape : public Component {};
// Being a Shape as well, a Round can answer both lookups, so adding or destroying one must refresh
// the answers remembered for both types.
class Round : public Shape {};

TEST(Lookup, AnswersFollowAddedAndDestroyedComponents) {
  Harness h;
  GameObject* go = GameObject::Create("A");
  EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
  Round* first = go->AddComponent<Round>();
  EXPECT_EQ(go->GetComponent<Shape>(), first) << "an added component ends a remembered none";
  EXPECT_EQ(go->GetComponent<Round>(), first);
  // Joins the list behind first, so the remembered answer for Shape must not move to the newer
  // component.
  Shape* second = go->AddComponent<Shape>();
  EXPECT_EQ(go->GetComponent<Shape>(), first) << "the first in the list still answers";
  Destroy(first);
  h.Step();
  EXPECT_EQ(go->GetComponent<Shape>(), second);
  EXPECT_EQ(go->GetComponent<Round>(), nullptr);
  Round* third = go->AddComponent<Round>();
  EXPECT_EQ(go->GetComponent<Round>(), third);
  // Only marks the component: lookups go on returning it until the step below ends the frame.
  Destroy(second);
  EXPECT_EQ(go->GetComponent<Shape>(), second) << "destroyed at the end of the frame";
  h.Step();
  EXPECT_EQ(go->GetComponent<Shape>(), third) << "a destroyed answer is looked up again";
  Destroy(third);
  h.Step();
  EXPECT_EQ(go->GetComponent<Shape>(), nullptr);
  EXPECT_EQ(go->GetComponent<Round>(), nullptr);
}

}  // namespace
}  // namespace engine::testing
