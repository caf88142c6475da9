// Animator: state machines, events by name on game time, curves into fields, IK pass.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Receives animation events the way weapons and people do.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;
  float myTime = 0.0f;
  bool isDay = true;
  Color tint;
  void Hit() { calls.push_back("Hit"); }
  // The argument goes into the recorded text, so a test sees both the order of the calls and the
  // value each one was given.
  void Damage(int sound) { calls.push_back("Damage " + std::to_string(sound)); }
  const MethodTable& Methods() const override {
    static const MethodTable t =
        MethodTable::Of<Receiver>("Receiver", {{"Hit", &Receiver::Hit}, {"Damage", &Receiver::Damage}});
    return t;
  }
};

AnimationClipPtr Clip(std::string name, float length, bool loop) {
  return std::make_shared<AnimationClip>(std::move(name), length, loop);
}

// One layer: Idle, and a 1 s clip "Act" with an event at 0.6 s.
AnimatorControllerPtr EventController(bool loop) {
  auto c = std::make_shared<AnimatorController>("Events");
  auto act = Clip("Act", 1.0f, loop);
  act->AddEvent(0.6f, "Hit");
  // "Act" is the layer's only state, so the clip runs from the first step without a trigger.
  c->AddLayer("Base Layer").AddState("Act", act);
  return c;
}

struct Rig {
  GameObject* object;
  Receiver* receiver;
  Animator* animator;
};

// The name "Man" is part of the log lines that several tests look for. The receiver and the
// animator must share one object, as events go to the components beside the animator.
Rig MakeRig(AnimatorControllerPtr controller) {
  GameObject* o = GameObject::Create("Man");
  Receiver* r = o->AddComponent<Receiver>();
  Animator* a = o->AddComponent<Animator>(std::move(controller));
  return {o, r, a};
}

// One layer, "Base Layer", with the states A, B and C, and a trigger "t".
std::shared_ptr<AnimatorController> ThreeStates() {
  // The states have no clips, and no default is named, so the machine starts in A, the first one
  // added. Tests add their own transitions to layers.front().
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("t");
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("A");
  base.AddState("B");
  base.AddState("C");
  return c;
}

int Count(const std::vector<std::string>& calls, const std::string& what) {
  int n = 0;
  for (const auto& c : calls) n += c == what ? 1 : 0;
  return n;
}

TEST(AnimatorEvents, FireAfterTheirTimeAndNotBefore) {
  Harness h;
  Rig rig = MakeRig(EventController(false));
  h.Step(35);  // 0.583 s
  EXPECT_TRUE(rig.receiver->calls.empty());
  h.Step(2);  // 0.617 s
  EXPECT_EQ(rig.receiver->calls, std::vector<std::string>{"Hit"});
}

struct CycleCase {
  bool loop;
  double seconds;
  int expected;
};
// GoogleTest finds this function by its name and uses it to print the case when a test fails.
void PrintTo(const CycleCase& c, std::ostream* os) { *os << (c.loop ? "looping " : "once ") << c.seconds << " s"; }

class AnimatorEventCycles : public ::testing::TestWithParam<CycleCase> {};

TEST_P(AnimatorEventCycles, OncePerCyclePlayed) {
  Harness h;
  Rig rig = MakeRig(EventController(GetParam().loop));
  h.StepSeconds(GetParam().seconds);
  EXPECT_EQ(Count(rig.receiver->calls, "Hit"), GetParam().expected);
}

// The event sits at 0.6 s of a 1 s clip. Looping for 2.7 s passes it at 0.6, 1.6 and 2.6, giving
// 3, and 2.0 s gives 2. Played once it fires a single time however long the wait, and 0.5 s ends
// before it.
INSTANTIATE_TEST_SUITE_P(Clips, AnimatorEventCycles,
                         ::testing::Values(CycleCase{true, 2.0, 2}, CycleCase{true, 2.7, 3},
                                           CycleCase{false, 2.7, 1}, CycleCase{true, 0.5, 0}));

TEST(AnimatorEvents, HaltAtTimeScaleZeroAndStretchInSlowMotion) {
  Harness h;
  Rig rig = MakeRig(EventController(false));
  Time::SetTimeScale(0.0f);
  h.StepSeconds(5.0);
  EXPECT_TRUE(rig.receiver->calls.empty());
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
  Time::SetTimeScale(0.5f);
  // At half speed 1.1 s moves the clip to 0.55, just before the event at 0.6. The next 0.2 s
  // brings it to 0.65, past the event.
  h.StepSeconds(1.1);
  EXPECT_TRUE(rig.receiver->calls.empty());
  h.StepSeconds(0.2);
  EXPECT_EQ(rig.receiver->calls.size(), 1u);
}

TEST(AnimatorEvents, ArgumentsReachEveryComponentThatHasTheMethod) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  auto swing = Clip("Swing", 0.5f, false);
  // Covers the ways an argument can meet a method: an int given, an int left out, an int sent to a
  // method that takes none, and a name that no component has.
  swing->AddEvent(0.1f, "Damage", 2).AddEvent(0.2f, "Damage").AddEvent(0.3f, "Hit", 7).AddEvent(0.4f, "Nobody");
  c->AddLayer("Base Layer").AddState("Swing", swing);
  Rig rig = MakeRig(c);
  // Added after the animator, so receivers cannot be limited to those present when the animator
  // was created.
  Receiver* second = rig.object->AddComponent<Receiver>();
  h.StepSeconds(0.5);
  // A receiver of an int gets 0 from an event without one; a receiver of nothing ignores the argument.
  const std::vector<std::string> expected{"Damage 2", "Damage 0", "Hit"};
  EXPECT_EQ(rig.receiver->calls, expected);
  EXPECT_EQ(second->calls, expected);
  // One warning for the event, although two components were asked.
  EXPECT_EQ(h.LogCount("AnimationEvent 'Nobody' on 'Man' has no receiver"), 1);
}

TEST(AnimatorEvents, SilentOnLayerWithZeroWeightAndOnDisabledAnimator) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Idle");
  auto act = Clip("Act", 1.0f, true);
  act->AddEvent(0.5f, "Hit");
  c->AddLayer("Upper", 0.0f).AddState("Act", act);
  Rig rig = MakeRig(c);
  // The looping clip passes its event time at 0.5 s, but at weight 0 the event is not delivered.
  h.StepSeconds(1.2);
  EXPECT_TRUE(rig.receiver->calls.empty());
  rig.animator->SetLayerWeight(1, 1.0f);
  // Any stretch of one second of this 1 s loop holds the event once, so the count is 1 wherever
  // the clip stood when the weight was raised.
  h.StepSeconds(1.0);
  EXPECT_EQ(rig.receiver->calls.size(), 1u);
  rig.animator->SetEnabled(false);
  // Three lengths of the clip pass, and the count must not move while the animator is disabled.
  h.StepSeconds(3.0);
  EXPECT_EQ(rig.receiver->calls.size(), 1u);
}

// Idle -> Reload on trigger "Reload"; Reload's event completes the reload, then Idle again.
class Gun : public Component {
 public:
  bool canShoot = false;
  void LoadMagazine() { canShoot = true; }
  const MethodTable& Methods() const override {
    static const MethodTable t = MethodTable::Of<Gun>("Gun", {{"LoadMagazine", &Gun::LoadMagazine}});
    return t;
  }
};

TEST(AnimatorStateMachine, ReloadCompletesThroughItsEvent) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddTrigger("Reload");
  auto reload = Clip("Reload", 1.0f, false);
  // Placed before the exit at the end of the clip, so the magazine is loaded before the machine
  // goes back to "Idle".
  reload->AddEvent(0.95f, "LoadMagazine");
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Idle", Clip("Idle", 1.0f, true));
  base.AddState("Reload", reload);
  base.AddTransition("Idle", "Reload").When("Reload").duration = 0.1f;
  AnimatorTransition& back = base.AddTransition("Reload", "Idle");
  back.hasExitTime = true;
  // An exit time of 1.0 is the end of the clip: "Reload" is played through once and then left
  // without any trigger.
  back.exitTime = 1.0f;
  GameObject* o = GameObject::Create("Gun");
  Gun* gun = o->AddComponent<Gun>();
  Animator* a = o->AddComponent<Animator>(c);
  h.Step(3);
  a->SetTrigger("Reload");
  h.Step(1);
  EXPECT_TRUE(a->IsInTransition(0));
  // During a blend the state being entered is read as the next one; it becomes the current one
  // when the blend is over.
  EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("Reload"));
  // Long enough for the 0.1 blend to finish but far short of the event at 0.95 s, so the gun must
  // still be unable to shoot.
  h.StepSeconds(0.2);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Reload"));
  EXPECT_FALSE(gun->canShoot);
  // About 1.1 s after the trigger: both the event and the exit time have passed.
  h.StepSeconds(0.9);
  EXPECT_TRUE(gun->canShoot);
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorStateMachine, TriggerIsConsumedByOneTransition) {
  Harness h;
  auto c = ThreeStates();
  AnimatorLayer& base = c->layers.front();
  base.AddTransition("A", "B").When("t");
  // Waits for the same trigger as the transition before it. If the first one did not use the
  // trigger up, the five steps below would carry the machine on to C.
  base.AddTransition("B", "C").When("t");
  Rig rig = MakeRig(c);
  h.Step(1);
  rig.animator->SetTrigger("t");
  h.Step(5);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
  rig.animator->SetTrigger("t");
  // A trigger withdrawn before the next step must leave no trace, so the machine stays in B.
  rig.animator->ResetTrigger("t");
  h.Step(5);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
  rig.animator->SetTrigger("t");
  h.Step(1);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("C"));
}

TEST(AnimatorStateMachine, ATransitionLeavesTheStateItsSourceNamesInShortOrFullForm) {
  struct Case {
    const char* from;
    bool taken;
  };
  // The machine stands in A on "Base Layer". Only the bare state name and the layer, a dot and the
  // state match. Another layer, an empty state name, another state and a missing dot must not.
  const Case cases[] = {{"A", true}, {"Base Layer.A", true}, {"Upper.A", false}, {"Base Layer.", false},
                        {"B", false}, {"Base LayerA", false}};
  for (const Case& k : cases) {
    // Adds the source name to a failure message, as the cases share the same expectations.
    SCOPED_TRACE(k.from);
    Harness h;
    auto c = ThreeStates();
    AnimatorLayer& base = c->layers.front();
    base.AddTransition(k.from, "C").When("t");
    Rig rig = MakeRig(c);
    h.Step(1);
    rig.animator->SetTrigger("t");
    h.Step(2);
    EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("C"), k.taken);
    // Checked as well, so that a refused transition is known to have left the machine in A and not
    // in some third state.
    EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("A"), !k.taken);
  }
}

// One comparison of an integer parameter with a threshold, and whether it lets the transition
// through. The name becomes part of the test's name, so it must be unique and made of letters and
// digits.
struct ConditionCase {
  const char* name;
  AnimatorConditionMode mode;
  float threshold;
  int value;
  bool taken;
};
void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

TEST_P(AnimatorConditions, IntegerConditionDecidesTheTransition) {
  Harness h;
  const ConditionCase& k = GetParam();
  auto c = std::make_shared<AnimatorController>();
  c->AddInt("Dance");
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Walk");
  base.AddState("Dance");
  // An empty source name lets the transition start from whichever state is current, here "Walk".
  base.AddTransition("", "Dance").When("Dance", k.mode, k.threshold);
  Rig rig = MakeRig(c);
  rig.animator->SetInteger("Dance", k.value);
  h.Step(2);
  EXPECT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Dance"), k.taken);
}

// The pairs lie close to the threshold: 3 against 3 shows that Greater is strict, and 4 against 5
// must fail Equals but pass NotEqual.
INSTANTIATE_TEST_SUITE_P(Modes, AnimatorConditions,
                         ::testing::Values(ConditionCase{"Greater", AnimatorConditionMode::Greater, 2, 3, true},
                                           ConditionCase{"NotGreater", AnimatorConditionMode::Greater, 3, 3, false},
                                           ConditionCase{"Less", AnimatorConditionMode::Less, 3, 2, true},
                                           ConditionCase{"Equals", AnimatorConditionMode::Equals, 4, 4, true},
                                           ConditionCase{"NotEquals", AnimatorConditionMode::Equals, 4, 5, false},
                                           ConditionCase{"NotEqual", AnimatorConditionMode::NotEqual, 4, 5, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(AnimatorStateMachine, ExitTimeBelowOneOnALoopIsTestedEachCycle) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Go");
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Loop", Clip("Loop", 1.0f, true));
  base.AddState("Out");
  AnimatorTransition& t = base.AddTransition("Loop", "Out").When("Go");
  t.hasExitTime = true;
  // On the 1 s loop this point is crossed at 0.5 s, 1.5 s and so on. The first crossing comes
  // while "Go" is still false and is lost.
  t.exitTime = 0.5f;
  Rig rig = MakeRig(c);
  h.StepSeconds(0.7);
  rig.animator->SetBool("Go", true);
  h.StepSeconds(0.6);  // 1.3 s: the next crossing (1.5) has not come
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
  // Now at 1.6 s: the crossing at 1.5 s found "Go" true, and the transition was taken.
  h.StepSeconds(0.3);
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Out"));
}

TEST(AnimatorPlay, NormalizedTimeKeepsGrowingOnALoop) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("Other");
  base.AddState("DayNight", Clip("DayNight", 240.0f, true));
  Rig rig = MakeRig(c);
  // "Other" is the state the layer starts in, so "DayNight" runs only because of this call. The
  // state and its time can be read at once, without a step.
  rig.animator->Play("DayNight", 0, 0.875f);
  EXPECT_FLOAT_EQ(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.875f);
  const float n = rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Moves the clock on by a quarter of the cycle, to 0.875 + 0.25 = 1.125.
  rig.animator->Play("DayNight", 0, n + 6.0f / 24.0f);
  h.StepSeconds(24.0, 0.1);  // a tenth of the cycle
  const AnimatorStateInfo info = rig.animator->GetCurrentAnimatorStateInfo(0);
  // The 24 s add 24 / 240 = 0.1 to the 1.125. The whole part is kept: a time wrapped to 0.225
  // would fail.
  EXPECT_NEAR(info.normalizedTime, 1.225f, 1e-3f);
  EXPECT_FLOAT_EQ(info.length, 240.0f);
  // Playing the same state with the default time keeps its place.
  rig.animator->Play("DayNight");
  EXPECT_NEAR(rig.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.225f, 1e-3f);
}

TEST(AnimatorPlay, CrossFadeBlendsThenSettles) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  AnimatorLayer& base = c->AddLayer("Base Layer");
  base.AddState("A", Clip("A", 2.0f, true));
  base.AddState("B", Clip("B", 1.0f, true));
  Rig rig = MakeRig(c);
  rig.animator->CrossFade("B", 0.25f);  // a quarter of A's 2 s
  // The blend lasts 0.25 * 2 s = 0.5 s, so it is still running at 0.3 s and over at 0.6 s.
  // Measured on B's 1 s clip it would have ended by 0.25 s, and the first check would fail.
  h.StepSeconds(0.3, 0.05);
  EXPECT_TRUE(rig.animator->IsInTransition(0));
  h.StepSeconds(0.3, 0.05);
  EXPECT_FALSE(rig.animator->IsInTransition(0));
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("B"));
}

TEST(AnimatorNames, UnknownNamesWarnAndChangeNothing) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddBool("Aim");
  c->AddLayer("Base Layer").AddState("Idle");
  Rig rig = MakeRig(c);
  rig.animator->SetBool("Aimm", true);
  // "Aim" exists but is a bool, so this tests the type check and not the lookup of the name.
  rig.animator->SetFloat("Aim", 1.0f);
  rig.animator->Play("Fly");
  // The state exists, so the layer index alone is wrong. The machine has one layer, and only index
  // 0 is valid.
  rig.animator->Play("Idle", 4);
  EXPECT_TRUE(h.Logged("Animator on 'Man': parameter 'Aimm' does not exist"));
  EXPECT_TRUE(h.Logged("Animator on 'Man': parameter 'Aim' is not a float"));
  EXPECT_TRUE(h.Logged("Animator on 'Man': state 'Fly' could not be found"));
  EXPECT_TRUE(h.Logged("Animator on 'Man': layer index 4 is out of range"));
  EXPECT_FALSE(rig.animator->GetBool("Aim"));
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST(AnimatorParameters, DampedFloatApproachesWithoutJumping) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddFloat("walkSpeed");
  c->AddLayer("Base Layer").AddState("Idle");
  Rig rig = MakeRig(c);
  // The value is approached by the damping time and the time step given here, so the test needs no
  // steps of the harness.
  rig.animator->SetFloat("walkSpeed", 1.0f, 0.2f, 0.2f);
  const float first = rig.animator->GetFloat("walkSpeed");
  EXPECT_GT(first, 0.0f);
  EXPECT_LT(first, 1.0f);
  // Thirty more calls stand for 6 s, many times the damping of 0.2 s, so the value must have
  // practically arrived.
  for (int i = 0; i < 30; ++i) rig.animator->SetFloat("walkSpeed", 1.0f, 0.2f, 0.2f);
  EXPECT_NEAR(rig.animator->GetFloat("walkSpeed"), 1.0f, 1e-3f);
}

TEST(AnimatorController, SwapStartsFromTheNewDefaults) {
  Harness h;
  auto civil = std::make_shared<AnimatorController>();
  civil->AddBool("Stand", true);
  civil->AddLayer("Base Layer").AddState("Walk");
  auto police = std::make_shared<AnimatorController>();
  police->AddBool("Stand", false);
  AnimatorLayer& l = police->AddLayer("Base Layer");
  l.AddState("Aim");
  l.AddState("Chase");
  // Chosen over "Aim", which was added first, so that the check below proves the named default is
  // used and not the order of adding.
  l.defaultState = "Chase";
  Rig rig = MakeRig(civil);
  EXPECT_TRUE(rig.animator->GetBool("Stand"));
  rig.animator->SetRuntimeAnimatorController(police);
  // Both controllers have "Stand" with different defaults. The value must come from the new one
  // and not be carried over from the old.
  EXPECT_FALSE(rig.animator->GetBool("Stand"));
  EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Chase"));
  rig.animator->SetRuntimeAnimatorController(nullptr);
  rig.animator->SetBool("Stand", true);
  // Repeated on purpose: without a controller the warning is logged once, not at each call.
  rig.animator->SetBool("Stand", true);
  EXPECT_EQ(h.LogCount("Animator on 'Man' has no controller"), 1);
  h.Step(2);
}

// Shown again, an animator that restarts plays its clip from the start (its event
// fires once more); one that keeps its state goes on where it was hidden.
TEST(AnimatorEnable, RestartOnEnableStartsTheMachineOver) {
  Harness h;
  for (const bool restart : {true, false}) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Lit", false);
    AnimatorLayer& layer = c->AddLayer("Base Layer");
    layer.AddState("Idle");
    layer.AddState("Act", Clip("Act", 1.0f, false)).clip->AddEvent(0.6f, "Hit");
    layer.defaultState = "Act";
    Rig rig = MakeRig(c);
    rig.animator->restartOnEnable = restart;
    // Past the event at 0.6 s and short of the clip's end at 1 s, so there is one hit and the clip
    // is hidden halfway through.
    h.StepSeconds(0.8);
    ASSERT_EQ(Count(rig.receiver->calls, "Hit"), 1) << restart;
    // Differs from the default, which makes it visible whether the parameters were reset along
    // with the state.
    rig.animator->SetBool("Lit", true);
    rig.object->SetActive(false);
    rig.object->SetActive(true);
    EXPECT_EQ(rig.animator->GetBool("Lit"), !restart) << restart;
    h.StepSeconds(0.8);
    // Restarted, the clip runs from 0 to 0.8 s and meets its event again. Continued, it goes on
    // from 0.8 s, with the event behind it and no loop to bring it back.
    EXPECT_EQ(Count(rig.receiver->calls, "Hit"), restart ? 2 : 1) << restart;
    EXPECT_TRUE(rig.animator->GetCurrentAnimatorStateInfo(0).IsName("Act")) << restart;
  }
}

// The clip drives a float, a bool and a colour, as the time of day does.
class Sky : public Component {
 public:
  float myTime = 0.0f;
  bool isDay = true;
  Color tint;
};

TEST(AnimatorCurves, WriteFieldsOfTheAnimatedObjectAndItsChildren) {
  Harness h;
  auto day = Clip("DayNight", 24.0f, true);
  // The empty path is the animator's own object. The curve rises by 1 per second, so the field
  // reads as the time in the clip.
  day->SetCurve("", "MyTime", AnimationCurve::Linear(0, 0, 24, 24), FieldWriter(&Sky::myTime));
  // Two keys 0.01 apart make the flag drop almost at once at 18, so it reads as true at 12 and
  // false at 21.
  AnimationCurve dayFlag({Keyframe(0, 1, 0, 0), Keyframe(18, 1, 0, 0), Keyframe(18.01f, 0, 0, 0)});
  day->SetCurve("", "IsDay", dayFlag, FieldWriter(&Sky::isDay));
  // The path names a child, so this value must arrive in the Sky of "Sun" and not in the one
  // beside the animator: 12 of 24 s gives 0.5.
  day->SetCurve("Sun", "tint.r", AnimationCurve::Linear(0, 0, 24, 1), ColorChannelWriter(&Sky::tint, 0));
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("DayNight", day);
  GameObject* o = GameObject::Create("Fx");
  Sky* sky = o->AddComponent<Sky>();
  GameObject* sun = GameObject::Create("Sun", o->transform());
  Sky* sunSky = sun->AddComponent<Sky>();
  Animator* a = o->AddComponent<Animator>(c);
  h.StepSeconds(12.0, 0.1);
  EXPECT_NEAR(sky->myTime, 12.0f, 0.05f);
  EXPECT_TRUE(sky->isDay);
  EXPECT_NEAR(sunSky->tint.r, 0.5f, 0.01f);
  a->Play("DayNight", 0, 0.875f);  // 21:00
  h.Step(1, 0.1);
  // The start at 0.875 * 24 = 21 plus the one step of 0.1.
  EXPECT_NEAR(sky->myTime, 21.1f, 0.05f);
  EXPECT_FALSE(sky->isDay);
}

// Curves find their targets by path every step: a target renamed, replaced or destroyed
// is followed at once, also when several curves share its path.
TEST(AnimatorCurves, FollowTargetsRenamedReplacedOrDestroyedBetweenSteps) {
  Harness h;
  auto clip = Clip("Pose", 10.0f, true);
  clip->SetCurve("Arm/Hand", "MyTime", AnimationCurve::Linear(0, 0, 10, 10), FieldWriter(&Sky::myTime));
  clip->SetCurve("Arm/Hand", "tint.r", AnimationCurve::Linear(0, 0, 10, 1), ColorChannelWriter(&Sky::tint, 0));
  clip->SetCurve("Leg", "MyTime", AnimationCurve::Linear(0, 0, 10, 20), FieldWriter(&Sky::myTime));
  // Set after the "Leg" curve on purpose: curves that share a path are then not all next to each
  // other, and this last one must still find the hand.
  clip->SetCurve("Arm/Hand", "tint.g", AnimationCurve::Linear(0, 0, 10, 1), ColorChannelWriter(&Sky::tint, 1));
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Pose", clip);
  GameObject* o = GameObject::Create("Man");
  GameObject* arm = GameObject::Create("Arm", o->transform());
  GameObject* hand = GameObject::Create("Hand", arm->transform());
  GameObject* leg = GameObject::Create("Leg", o->transform());
  Sky* handSky = hand->AddComponent<Sky>();
  Sky* legSky = leg->AddComponent<Sky>();
  o->AddComponent<Animator>(c);
  h.StepSeconds(2.0, 0.1);
  // The tolerances are just over one step of 0.1 s: 0.11 for the time, 0.011 for a colour that
  // rises by 0.1 per second, and 0.21 for the leg, which runs at double rate.
  EXPECT_NEAR(handSky->myTime, 2.0f, 0.11f);
  EXPECT_NEAR(handSky->tint.r, 0.2f, 0.011f);
  EXPECT_NEAR(handSky->tint.g, 0.2f, 0.011f);
  EXPECT_NEAR(legSky->myTime, 4.0f, 0.21f);

  hand->name = "Palm";  // no longer on the path
  h.StepSeconds(1.0, 0.1);
  // The renamed hand keeps the values it last received, while the leg, whose path still holds,
  // goes on to 3 * 2 = 6.
  EXPECT_NEAR(handSky->myTime, 2.0f, 0.11f);
  EXPECT_NEAR(handSky->tint.g, 0.2f, 0.011f);
  EXPECT_NEAR(legSky->myTime, 6.0f, 0.21f);

  GameObject* other = GameObject::Create("Hand", arm->transform());
  Sky* otherSky = other->AddComponent<Sky>();
  // The "Leg" curve stays in the clip without a target. Its Sky goes with the object, so legSky
  // must not be read after this step.
  Destroy(leg);
  h.StepSeconds(1.0, 0.1);
  // The new hand gets the value of the clip's present time, 4 s, and does not start from 0. The
  // old one still holds 2.
  EXPECT_NEAR(otherSky->myTime, 4.0f, 0.11f);
  EXPECT_NEAR(otherSky->tint.r, 0.4f, 0.011f);
  EXPECT_NEAR(otherSky->tint.g, 0.4f, 0.011f);
  EXPECT_NEAR(handSky->myTime, 2.0f, 0.11f);
}

// Records what an IK pass hands it and aims the head.
class LookAtTarget : public Component {
 public:
  std::vector<int> layers;
  void OnAnimatorIK(int layer) override {
    layers.push_back(layer);
    Animator* a = GetComponent<Animator>();
    a->SetLookAtWeight(1.0f);
    a->SetLookAtPosition({1, 2, 3});
    a->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.0f);
    a->SetIKPosition(AvatarIKGoal::RightHand, {4, 5, 6});
  }
};

TEST(AnimatorIK, PassCallsComponentsPerIKLayerAndRecordsGoals) {
  Harness h;
  auto c = std::make_shared<AnimatorController>();
  c->AddLayer("Base Layer").AddState("Idle");
  // With its IK pass switched off this layer must not show up in the record, so two steps give {0,
  // 0} and no 1.
  c->AddLayer("Arms").ikPass = false;
  GameObject* o = GameObject::Create("Driver");
  auto* look = o->AddComponent<LookAtTarget>();
  Animator* a = o->AddComponent<Animator>(c);
  h.Step(2);
  EXPECT_EQ(look->layers, (std::vector<int>{0, 0}));
  EXPECT_FLOAT_EQ(a->lookAtWeight(), 1.0f);
  EXPECT_EQ(a->lookAtPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(a->GetIKPosition(AvatarIKGoal::RightHand), Vector3(4, 5, 6));
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  // The callback never sets the left hand, so its weight must stay 0: goals are kept apart.
  EXPECT_FLOAT_EQ(a->GetIKPositionWeight(AvatarIKGoal::LeftHand), 0.0f);
}

// Counts its IK and root-motion calls; may step its animator again from inside the pass,
// or destroy it (with itself and everything after it on the object).
class PassProbe : public Component {
 public:
  int ik = 0;
  int moves = 0;
  int nestOnce = 0;           // steps the animator again from this many passes
  bool destroyAnimator = false;
  void OnAnimatorIK(int /*layer*/) override { ++ik; }
  void OnAnimatorMove() override {
    ++moves;
    Animator* a = GetComponent<Animator>();
    if (a == nullptr) return;
    if (nestOnce > 0) {
      // Counted down before the animator is stepped, because the inner pass calls this method
      // again. Done afterwards, the count would still be positive there and the nesting would not
      // end.
      --nestOnce;
      // Zero seconds: a whole pass runs, and no animation time goes by.
      a->Advance(0.0);
    }
    // Kept as the last statement, since the animator pointer is no longer valid after it.
    if (destroyAnimator) DestroyImmediate(a);
  }
};

// An object holding {first probe, an idle animator, last probe}.
struct Rider {
  GameObject* object = nullptr;
  PassProbe* first = nullptr;
  PassProbe* last = nullptr;
};

// The order of adding matters: one probe comes before the animator and one after it, so a pass
// that stops early or skips a component shows up as a difference between the two.
Rider MakeRider() {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddLayer("Base Layer").AddState("Idle");
  Rider r;
  r.object = GameObject::Create("Rider");
  r.first = r.object->AddComponent<PassProbe>();
  r.object->AddComponent<Animator>(controller);
  r.last = r.object->AddComponent<PassProbe>();
  return r;
}

TEST(AnimatorIK, PassStartedInsideAPassReachesEveryComponentOfBoth) {
  Harness h;
  auto [o, first, last] = MakeRider();
  first->nestOnce = 1;
  h.Step(1);
  // The outer pass and the one inside it each reach both probes once.
  EXPECT_EQ(first->ik, 2);
  EXPECT_EQ(last->ik, 2);
  EXPECT_EQ(first->moves, 2);
  EXPECT_EQ(last->moves, 2);
  h.Step(1);  // the pass after is whole again
  EXPECT_EQ(first->ik, 3);
  EXPECT_EQ(last->ik, 3);
  EXPECT_EQ(last->moves, 3);
}

TEST(AnimatorIK, AnimatorDestroyedDuringThePassStopsItSafely) {
  Harness h;
  auto [o, first, last] = MakeRider();
  first->destroyAnimator = true;
  // The first probe destroys the animator during this step, before the last one has had its
  // root-motion call.
  h.Step(1);
  EXPECT_EQ(first->moves, 1);
  EXPECT_EQ(last->moves, 0);  // the pass ends with its animator
  EXPECT_EQ(o->GetComponent<Animator>(), nullptr);
  // Two more steps must bring no further calls, because there is no animator left to make them.
  h.Step(2);
  EXPECT_EQ(first->moves, 1);
}

// The pass keeps its list of components between frames; each change to the object's
// components shows in the very next pass.
TEST(AnimatorIK, ComponentsComingAndGoingAreReachedFromTheNextPass) {
  struct Case {
    const char* what;
    // Changes the object holding {first, animator, last}; returns the live probes, all
    // of which the next pass must reach once.
    std::function<std::vector<PassProbe*>(GameObject&, PassProbe*, PassProbe*)> change;
  };
  const Case cases[] = {
      {"one added", [](GameObject& o, PassProbe* first, PassProbe* last) {
         PassProbe* added = o.AddComponent<PassProbe>();
         return std::vector<PassProbe*>{first, last, added};
       }},
      {"one destroyed", [](GameObject&, PassProbe* first, PassProbe* last) {
         DestroyImmediate(first);
         return std::vector<PassProbe*>{last};
       }},
      {"one replaced", [](GameObject& o, PassProbe* first, PassProbe* last) {
         DestroyImmediate(last);
         PassProbe* added = o.AddComponent<PassProbe>();  // may take the old one's place
         return std::vector<PassProbe*>{first, added};
       }},
      {"one disabled", [](GameObject&, PassProbe* first, PassProbe* last) {
         first->SetEnabled(false);  // disabled components are called all the same
         return std::vector<PassProbe*>{first, last};
       }},
  };
  for (const Case& c : cases) {
    Harness h;
    auto [o, first, last] = MakeRider();
    // Several passes run first, so that the change below meets a component list that has already
    // been used.
    h.Step(3);
    ASSERT_EQ(first->ik, 3) << c.what;
    const std::vector<PassProbe*> reached = c.change(*o, first, last);
    std::vector<int> before;
    // The counts are taken after the change and compared by their increase, since an added probe
    // starts at 0 while the others are at 3.
    for (PassProbe* p : reached) before.push_back(p->ik);
    h.Step(1);
    for (size_t i = 0; i < reached.size(); ++i) {
      EXPECT_EQ(reached[i]->ik, before[i] + 1) << c.what << ", probe " << i;
      EXPECT_EQ(reached[i]->moves, before[i] + 1) << c.what << ", probe " << i;
    }
  }
}

}  // namespace
}  // namespace engine::testing
