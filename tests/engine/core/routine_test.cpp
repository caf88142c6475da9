// Routines: every wait kind, and when they stop.

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/testing/harness.h"
#include "probe.h"

namespace engine::testing {
namespace {

using Entries = std::vector<std::string>;

// Drives routines through a stepped harness and checks when each wait lets them go on. A started
// routine runs to its first wait inside the StartCoroutine call and is then resumed by the
// harness's steps. Routines write a line when they get past a wait, so the order and number of
// lines show when that happened. The fixture tests share one component and its journal, while the
// last test keeps two engine instances apart and switches the current one by scope.
class Runner : public Component {
 public:
  Journal journal;
  bool flag = false;

  // The note comes before the wait, so a count of 3 gives three frame notes, the first during the
  // start call, and the closing note on the third step.
  Routine Frames(int count) {
    for (int i = 0; i < count; ++i) {
      journal.Add("frame " + std::to_string(Time::frameCount()));
      co_await NextFrame();
    }
    journal.Add("frames done");
  }
  Routine Seconds(float s) {
    co_await WaitForSeconds(s);
    journal.Add("seconds at " + std::to_string(Time::time()));
  }
  Routine Realtime(float s) {
    co_await WaitForSecondsRealtime(s);
    journal.Add("realtime");
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate();
    // The clock is asked at the moment of resumption, which tells a resume from within a fixed
    // step from one later in the frame.
    journal.Add(Time::inFixedTimeStep() ? "fixed inside step" : "fixed outside step");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    journal.Add("end of frame " + std::to_string(Time::frameCount()));
  }
  Routine Until() {
    // The lambda captures the component, so the flag is read afresh at each check and a test can
    // flip it between steps.
    co_await WaitUntil([this] { return flag; });
    journal.Add("until");
    co_await WaitWhile([this] { return flag; });
    journal.Add("while");
  }
  Routine Child() {
    journal.Add("child begins");
    co_await WaitForSeconds(1.0f);
    journal.Add("child ends");
  }
  Routine Parent() {
    journal.Add("parent begins");
    // Awaiting starts the child on the spot, up to its own first wait; the parent goes on once the
    // child has run to its end.
    co_await Child();
    journal.Add("parent resumes");
  }
  Routine Faulty() {
    // The wait comes first so that the exception is thrown while a step resumes the routine, not
    // inside the StartCoroutine call.
    co_await NextFrame();
    throw std::runtime_error("boom");
  }
  // Has no end of its own: it runs until it is stopped by name or its owner goes away.
  Routine Named() {
    while (true) {
      journal.Add("named");
      co_await NextFrame();
    }
  }
  Routine WithArg(int n) {
    journal.Add("arg " + std::to_string(n));
    // There is no wait here, so co_return is what makes this function a coroutine; it finishes
    // within the call that starts it.
    co_return;
  }

  // Lists the routines that can be started by name. The table is a function static, built on the
  // first call and shared by later ones; a routine left out, such as Frames, cannot be found by
  // its name.
  const MethodTable& Methods() const override {
    static const MethodTable table =
        MethodTable::Of<Runner>("Runner", {{"Named", &Runner::Named}, {"WithArg", &Runner::WithArg}});
    return table;
  }
};

// Members are built in the order written: the harness must stand before an object is created, and
// the component before its journal is bound. The entries reference points into the component, so
// it must not be read once that is gone.
struct RoutineTest : ::testing::Test {
  Harness h;
  GameObject* go = GameObject::Create("Holder");
  Runner* r = go->AddComponent<Runner>();
  Entries& entries = r->journal.entries;
};

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOncePerFrame) {
  r->StartCoroutine(r->Frames(3));
  EXPECT_EQ(entries, (Entries{"frame 0"}));
  // Steps one and two add frames 1 and 2; the third resumes the loop for the last time and falls
  // through to the closing note.
  h.Step(3);
  EXPECT_EQ(entries, (Entries{"frame 0", "frame 1", "frame 2", "frames done"}));
}

TEST_F(RoutineTest, SecondsAreGameTimeAndRealtimeIsNot) {
  r->StartCoroutine(r->Seconds(1.0f));
  r->StartCoroutine(r->Realtime(1.0f));
  // Both clocks reach 0.5 s. At scale 0 the next eight frames add a real second, 1.5 s in all, and
  // no game time; the last four bring game time to 1.0 s. Frames of 0.125 s add up exactly in
  // binary, so the wait ends on that very frame.
  h.Step(4, 0.125);
  Time::SetTimeScale(0.0f);
  h.Step(8, 0.125);
  EXPECT_EQ(entries, (Entries{"realtime"})) << "game time stands still at scale 0";
  Time::SetTimeScale(1.0f);
  h.Step(4, 0.125);
  EXPECT_EQ(entries, (Entries{"realtime", "seconds at 1.000000"}));
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaits) {
  h.Step();
  r->StartCoroutine(r->Fixed());
  r->StartCoroutine(r->EndOfFrame());
  EXPECT_TRUE(entries.empty());
  // A frame as long as the default 0.02 s fixed step is sure to contain one, so both waits end in
  // this frame, the fixed one first.
  h.Step(1, 0.02);
  EXPECT_EQ(entries, (Entries{"fixed inside step", "end of frame 2"}));
}

TEST_F(RoutineTest, ConditionsAreCheckedFromTheNextFrame) {
  // The condition already holds at the start, yet the routine still waits for a step before it is
  // checked.
  r->flag = true;
  r->StartCoroutine(r->Until());
  EXPECT_TRUE(entries.empty());
  h.Step();
  EXPECT_EQ(entries, (Entries{"until"}));
  h.Step(3);
  EXPECT_EQ(entries, (Entries{"until"}));
  r->flag = false;
  h.Step();
  EXPECT_EQ(entries, (Entries{"until", "while"}));
}

TEST_F(RoutineTest, AwaitsAnotherRoutine) {
  r->StartCoroutine(r->Parent());
  EXPECT_EQ(entries, (Entries{"parent begins", "child begins"}));
  // Twelve frames, enough for the child's one-second wait and for the parent to resume after it.
  h.StepSeconds(1.5, 0.125);
  EXPECT_EQ(entries, (Entries{"parent begins", "child begins", "child ends", "parent resumes"}));
}

TEST_F(RoutineTest, StopsWhenObjectIsDeactivatedButNotWhenComponentIsDisabled) {
  RoutineHandle handle = r->StartCoroutine(r->Frames(100));
  // Disabling the component leaves its routines running: one note from the start and two from the
  // steps make three.
  r->SetEnabled(false);
  h.Step(2);
  EXPECT_EQ(entries.size(), 3u);
  EXPECT_TRUE(handle.running());
  // Deactivation stops the routine at once, without a step, and activating the object again does
  // not bring it back: the count stays at three.
  go->SetActive(false);
  EXPECT_FALSE(handle.running());
  go->SetActive(true);
  h.Step(2);
  EXPECT_EQ(entries.size(), 3u);
}

TEST_F(RoutineTest, StopsWithItsComponent) {
  RoutineHandle handle = r->StartCoroutine(r->Frames(100));
  h.Step(2);
  Destroy(r);
  h.Step();
  // The handle outlives the component it was started on and must still give an answer.
  EXPECT_FALSE(handle.running());
}

TEST_F(RoutineTest, RefusedOnInactiveObject) {
  go->SetActive(false);
  RoutineHandle handle = r->StartCoroutine(r->Frames(2));
  EXPECT_FALSE(handle.running());
  // The quotes are empty because a routine passed as an object carries no name. It is refused
  // before its body runs, so not even the first note appears.
  EXPECT_TRUE(h.Logged("Coroutine '' couldn't be started because the game object 'Holder' is inactive!"));
  EXPECT_TRUE(entries.empty());
}

TEST_F(RoutineTest, FaultEndsOnlyThatRoutine) {
  RoutineHandle faulty = r->StartCoroutine(r->Faulty());
  RoutineHandle frames = r->StartCoroutine(r->Frames(5));
  // The fault comes in the first of these steps; the second shows that the neighbour on the same
  // component goes on.
  h.Step(2);
  EXPECT_FALSE(faulty.running());
  EXPECT_TRUE(frames.running());
  EXPECT_TRUE(h.Logged("Routine Runner failed: boom"));
}

TEST_F(RoutineTest, StartAndStopByName) {
  // Two starts of one name make two separate routines. Each notes once at the start and once per
  // step, so two steps give 2 * (1 + 2) = 6.
  r->StartCoroutine("Named");
  r->StartCoroutine("Named");
  r->StartCoroutine("WithArg", 4);
  h.Step(2);
  EXPECT_EQ(r->journal.Count("named"), 6);
  EXPECT_EQ(r->journal.Count("arg 4"), 1);
  // One stop by name ends both routines, so three more steps leave the count at 6.
  r->StopCoroutine("Named");
  h.Step(3);
  EXPECT_EQ(r->journal.Count("named"), 6);

  // A name absent from the method table is reported in the log and does not throw.
  r->StartCoroutine("Missing");
  EXPECT_TRUE(h.Logged("Coroutine 'Missing' couldn't be started: Runner has no such routine."));
}

TEST_F(RoutineTest, StopFromInsideItselfEndsAtItsNextWait) {
  struct SelfStopper : Component {
    RoutineHandle self;
    int steps = 0;
    Routine Run() {
      // This wait must come before the stop: the test stores the handle only after StartCoroutine
      // has returned, and until then self refers to no routine.
      co_await NextFrame();
      ++steps;
      StopCoroutine(self);
      ++steps;  // runs: the stop takes effect at the next wait
      co_await NextFrame();
      ++steps;
    }
  };
  auto* s = go->AddComponent<SelfStopper>();
  s->self = s->StartCoroutine(s->Run());
  h.Step(3);
  // Three steps would be enough to reach the last increment, so 2 shows that the second wait did
  // not return.
  EXPECT_EQ(s->steps, 2);
  EXPECT_FALSE(s->self.running());
}

// Each wait notes when it ended; the note reads no instance's clock.
struct Waiter : Component {
  // Order matters here: the tests compare the whole list, which shows the sequence within a frame
  // as well as what ended.
  std::vector<std::string> ended;
  Routine Seconds() {
    co_await WaitForSeconds(1.0f);
    ended.push_back("seconds");
  }
  Routine Realtime() {
    co_await WaitForSecondsRealtime(1.0f);
    ended.push_back("realtime");
  }
  Routine Frame() {
    co_await NextFrame();
    ended.push_back("next frame");
  }
  Routine Until() {
    // True from the outset, so what is measured is when the first check happens.
    co_await WaitUntil([] { return true; });
    ended.push_back("until");
  }
  Routine Fixed() {
    co_await WaitForFixedUpdate();
    ended.push_back("fixed step");
  }
  Routine EndOfFrame() {
    co_await WaitForEndOfFrame();
    ended.push_back("end of frame");
  }
};

// Started while another instance is current, waits still run on their owner's clock.
// The owner is 10 s and 80 frames in; the current instance is behind it (a one-second
// wait read from it would end at once) or ahead of it (every wait would hang).
TEST(RoutineInstances, WaitsReadTheOwnersClockWhicheverInstanceIsCurrent) {
  // The owner will stand at 80 * 0.125 = 10 s. The first row puts the other instance at 10 * 0.01
  // = 0.1 s, the second at 200 * 0.1 = 20 s, so its time and frame count are both below or both
  // above the owner's.
  const struct {
    const char* current;
    int frames;
    double delta;
  } cases[] = {{"behind", 10, 0.01}, {"ahead", 200, 0.1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    // Neither harness makes itself current; the scopes below choose the instance for the static
    // calls made inside them.
    Harness owner({.echoLog = false, .makeCurrent = false});
    Harness other({.echoLog = false, .makeCurrent = false});
    for (Harness* h : {&owner, &other}) {
      h->engine().RegisterScene(0, "Only", [](Scene&) {});
      Engine::Scope scope(h->engine());
      h->engine().LoadSceneNow(0);
    }
    owner.Step(80, 0.125);
    other.Step(c.frames, c.delta);
    Waiter* w = nullptr;
    {
      // Create works on the current instance, so the owner has to be current for the object to
      // belong to it.
      Engine::Scope scope(owner.engine());
      w = GameObject::Create("Waiter")->AddComponent<Waiter>();
    }
    {
      Engine::Scope scope(other.engine());
      // The routines are both made and run to their first wait while the wrong instance is
      // current, which is where a deadline taken from the current clock would go wrong.
      for (Routine (Waiter::*start)() : {&Waiter::Seconds, &Waiter::Realtime, &Waiter::Frame, &Waiter::Until,
                                         &Waiter::Fixed, &Waiter::EndOfFrame}) {
        w->StartCoroutine((w->*start)());
      }
    }
    EXPECT_TRUE(w->ended.empty());
    // The 0.125 s frame is longer than a fixed step, so it holds every untimed wait. They end in
    // frame order, not in the order they were started.
    owner.Step(1, 0.125);
    EXPECT_EQ(w->ended, (Entries{"fixed step", "next frame", "until", "end of frame"}))
        << "one frame on: the timed waits go on, the others end";
    owner.Step(6, 0.125);  // 0.875 s
    EXPECT_EQ(w->ended.size(), 4u) << "a one-second wait lasts a second of its owner's time";
    // The eighth frame completes the second; the ninth leaves one to spare.
    owner.Step(2, 0.125);
    EXPECT_EQ(w->ended, (Entries{"fixed step", "next frame", "until", "end of frame", "seconds", "realtime"}));
  }
}

}  // namespace
}  // namespace engine::testing
