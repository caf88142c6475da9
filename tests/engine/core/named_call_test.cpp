// Named calls: the rules game code leans on.

#include <gtest/gtest.h>

#include <limits>

#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

using Entries = std::vector<std::string>;

// Records whether it was still pending inside its own call and may reschedule itself.
class SelfScheduler : public Component {
 public:
  // One entry for each run of Tick.
  std::vector<bool> pendingInside;
  // Runs still to be rescheduled. Starting from 2, Tick runs three times: the first two runs
  // schedule another and the third does not.
  int again = 0;
  void Tick() {
    // Must come before the Invoke below, which would make the name pending again and hide whether
    // the current call had left the set.
    pendingInside.push_back(IsInvoking("Tick"));
    if (again-- > 0) Invoke("Tick", 0.5f);
  }
  const MethodTable& Methods() const override {
    // The text key is the name that Invoke and IsInvoking use. The table is static, so it is built
    // on the first call and shared by all instances.
    static const MethodTable table = MethodTable::Of<SelfScheduler>("SelfScheduler", {{"Tick", &SelfScheduler::Tick}});
    return table;
  }
};

// Takes a flag, as animation events hand one over.
class Flag : public Component {
 public:
  std::vector<bool> seen;
  void Set(bool on) { seen.push_back(on); }
  const MethodTable& Methods() const override {
    static const MethodTable table = MethodTable::Of<Flag>("Flag", {{"Set", &Flag::Set}});
    return table;
  }
};

// Calls with the same name are kept side by side, not merged, so two requests give two runs.
// Cancelling by name drops both Pings but leaves Pong, so IsInvoking without a name is still true.
TEST(NamedCalls, DuplicatesAllRunAndCancelRemovesThemAll) {
  Journal j;
  Harness h;
  Probe* p = GameObject::Create("A")->AddComponent<Probe>(&j, "a");
  j.entries.clear();
  p->Invoke("Ping", 0.1f);
  p->Invoke("Ping", 0.1f);
  h.Step(10);
  EXPECT_EQ(j.Count("a.Ping"), 2);

  p->Invoke("Ping", 0.1f);
  p->Invoke("Ping", 0.2f);
  p->Invoke("Pong", 0.2f);
  EXPECT_TRUE(p->IsInvoking("Ping"));
  p->CancelInvoke("Ping");
  EXPECT_FALSE(p->IsInvoking("Ping"));
  EXPECT_TRUE(p->IsInvoking());
  h.Step(30);
  EXPECT_EQ(j.Count("a.Ping"), 2);
  EXPECT_EQ(j.Count("a.Pong"), 1);
}

TEST(NamedCalls, OneShotLeavesPendingSetBeforeItRuns) {
  Harness h;
  auto* s = GameObject::Create("A")->AddComponent<SelfScheduler>();
  s->again = 2;
  s->Invoke("Tick", 0.5f);
  // Leaves time for the runs at about 0.5, 1.0 and 1.5 s, each scheduled by the one before.
  h.StepSeconds(2.0, 0.05);
  EXPECT_EQ(s->pendingInside, (std::vector<bool>{false, false, false}));
  EXPECT_FALSE(s->IsInvoking("Tick"));
}

// Five frames give exactly five runs. If a zero delay could run again in the same frame, the first
// frame would never finish.
TEST(NamedCalls, ZeroDelayFromInsideItselfWaitsForNextFrame) {
  struct Loop : Component {
    int runs = 0;
    void Again() {
      ++runs;
      Invoke("Again", 0.0f);
    }
    const MethodTable& Methods() const override {
      static const MethodTable table = MethodTable::Of<Loop>("Loop", {{"Again", &Loop::Again}});
      return table;
    }
  };
  Harness h;
  auto* loop = GameObject::Create("A")->AddComponent<Loop>();
  loop->Invoke("Again", 0.0f);
  h.Step(5);
  EXPECT_EQ(loop->runs, 5);
}

// Calls due in one frame are sorted by due time: b.Pong at 0.1 comes first and a.Pong at 0.3 last,
// though it was scheduled first. The two Pings tie at 0.2 and keep scheduling order, so b precedes
// a. Both Starts come before any named call.
TEST(NamedCalls, DueOrderThenSchedulingOrder) {
  Journal j;
  Harness h;
  Probe* a = GameObject::Create("A")->AddComponent<Probe>(&j, "a");
  Probe* b = GameObject::Create("B")->AddComponent<Probe>(&j, "b");
  j.entries.clear();
  a->Invoke("Pong", 0.3f);
  b->Invoke("Ping", 0.2f);
  a->Invoke("Ping", 0.2f);
  b->Invoke("Pong", 0.1f);
  h.Step(1, 0.5);  // all due in one frame
  EXPECT_EQ(j.entries, (Entries{"a.Start", "b.Start", "b.Pong", "b.Ping", "a.Ping", "a.Pong"}));
}

TEST(NamedCalls, RepeatingKeepsItsRhythmAndHaltsAtTimeScaleZero) {
  Journal j;
  Harness h;
  Probe* p = GameObject::Create("A")->AddComponent<Probe>(&j, "a");
  p->InvokeRepeating("Ping", 1.0f, 0.5f);
  h.StepSeconds(2.0, 0.125);  // runs at 1.0, 1.5, 2.0
  EXPECT_EQ(j.Count("a.Ping"), 3);
  Time::SetTimeScale(0.0f);
  h.StepSeconds(5.0, 0.125);
  EXPECT_EQ(j.Count("a.Ping"), 3);
  // Two real seconds at half speed are one second of game time, which holds two periods of 0.5 s
  // and takes the count from 3 to 5.
  Time::SetTimeScale(0.5f);  // slow motion stretches it: one call per real second
  h.StepSeconds(2.0, 0.125);
  EXPECT_EQ(j.Count("a.Ping"), 5);
  EXPECT_TRUE(p->IsInvoking("Ping"));
}

// Disabling the component or its object does not hold back a pending call. Destroying the
// component does end it: Pong is due after 0.1 s, but its owner goes at the end of the first
// frame.
TEST(NamedCalls, SurviveDisabledAndInactiveButEndWithTheComponent) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  Probe* p = go->AddComponent<Probe>(&j, "a");
  p->Invoke("Ping", 0.1f);
  p->SetEnabled(false);
  go->SetActive(false);
  h.Step(10);
  EXPECT_EQ(j.Count("a.Ping"), 1);

  p->InvokeRepeating("Pong", 0.1f, 0.1f);
  Destroy(p);
  h.Step(30);
  EXPECT_EQ(j.Count("a.Pong"), 0);
}

TEST(NamedCalls, BadRequestsAreLoggedAndIgnored) {
  Journal j;
  Harness h;
  Probe* p = GameObject::Create("A")->AddComponent<Probe>(&j, "a");
  p->Invoke("Missing", 1.0f);
  p->Invoke("SetValue", 1.0f);  // takes an argument: not callable by Invoke
  p->Invoke("Ping", std::numeric_limits<float>::infinity());
  p->Invoke("Ping", std::numeric_limits<float>::quiet_NaN());
  // A repeating call needs a period above zero, so both this one and the negative one below are
  // refused.
  p->InvokeRepeating("Ping", 0.0f, 0.0f);
  p->InvokeRepeating("Ping", 0.0f, -2.0f);
  h.Step(10);
  EXPECT_FALSE(p->IsInvoking());
  EXPECT_EQ(j.Count("a.Ping"), 0);
  EXPECT_TRUE(h.Logged("Trying to Invoke method: Probe.Missing couldn't be called."));
  EXPECT_TRUE(h.Logged("Trying to Invoke method: Probe.SetValue couldn't be called."));
  // One line for each of the six refused requests.
  EXPECT_EQ(h.logLines().size(), 6u);
}

// "After x seconds, at once when x is negative": a negative delay is a zero one, so it
// keeps its place among calls due now and a repeating call does not catch up.
TEST(NamedCalls, NegativeDelayRunsAsZero) {
  const float kMinusInfinity = -std::numeric_limits<float>::infinity();
  // A small, a huge and an infinite negative delay must behave alike. Were -1e9 taken as a real
  // due time, a period of 0.5 s would leave two billion runs to catch up on.
  for (float negative : {-0.5f, -1e9f, kMinusInfinity}) {
    SCOPED_TRACE(negative);
    Journal j;
    Harness h;
    Probe* a = GameObject::Create("A")->AddComponent<Probe>(&j, "a");
    Probe* b = GameObject::Create("B")->AddComponent<Probe>(&j, "b");
    // Gets Start out of the way, so the list below holds named calls only.
    h.Step();
    j.entries.clear();
    a->Invoke("Ping", 0.0f);
    b->Invoke("Ping", negative);
    b->InvokeRepeating("Pong", negative, 0.5f);
    a->Invoke("Pong", 0.0f);
    h.Step(1, 0.01);
    EXPECT_EQ(j.entries, (Entries{"a.Ping", "b.Ping", "b.Pong", "a.Pong"}));
    // Brings the time since scheduling to 0.46 s, short of the 0.5 s period. The next 0.1 s makes
    // it 0.56 s, past one period but not two, hence exactly two runs.
    h.StepSeconds(0.45, 0.01);
    EXPECT_EQ(j.Count("b.Pong"), 1) << "the next run is a period after now";
    h.StepSeconds(0.1, 0.01);
    EXPECT_EQ(j.Count("b.Pong"), 2);
    EXPECT_TRUE(h.logLines().empty());
  }
}

// The argument's type must match the method's. The string is refused and logged, so SetValue runs
// once, and a name that no component knows gets a different message.
TEST(NamedCalls, MessagesCarryTheirArgument) {
  Journal j;
  Harness h;
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Probe>(&j, "a");
  go->SendMessage("SetValue", 7);
  go->SendMessage("SetValue", std::string("seven"));  // wrong type: refused
  go->SendMessage("Nobody");
  EXPECT_EQ(j.Count("a.SetValue 7"), 1);
  EXPECT_TRUE(h.Logged("Method Probe.SetValue couldn't be called."));
  EXPECT_TRUE(h.Logged("SendMessage Nobody has no receiver on 'A'!"));
}

// Any nonzero int arrives as true, so 1, 0 and -3 give true, false, true. The float is refused and
// leaves no fourth entry.
TEST(NamedCalls, AFlagTravelsAsAnInt) {
  Harness h;
  GameObject* go = GameObject::Create("A");
  auto* flag = go->AddComponent<Flag>();
  go->SendMessage("Set", 1);
  go->SendMessage("Set", 0);
  go->SendMessage("Set", -3);
  go->SendMessage("Set", 1.0f);  // not an int: refused
  EXPECT_EQ(flag->seen, (std::vector<bool>{true, false, true}));
  EXPECT_TRUE(h.Logged("Method Flag.Set couldn't be called."));
}

}  // namespace
}  // namespace engine::testing
