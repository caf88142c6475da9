// The population manager in the booted city: the distances, the pedestrian pool, the
// gangs, and the looks the cheats give.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/nav/nav_mesh_agent.h"
#include "game/city/chibi_maker.h"
#include "tests/game/city/people_city.h"

namespace game::testing {
namespace {

using engine::Vector3;

// Checks how the population manager fills, switches and restyles the city's people, mainly by
// reading its public lists after direct calls or simulated time. Pedestrians live in a pool that
// is switched on and off by distance and by a repeating count, so tests cancel those repeats when
// they need to see one of them alone. Gangs are held by index, and each member carries that index
// as its gangID, so the two must stay in step when a gang is removed. The cheats change scale,
// head and voice pitch, both for people already listed and for those who appear later.
TEST(Population, TheCityStartsWithItsPeopleAndGangsAndTheyWalkTheMesh) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  EXPECT_EQ(pop.alivePeople.size(), 25u);
  EXPECT_EQ(pop.alivePeople[7]->gameObject()->name, "man(Clone)7") << "named by the pool's size before it";
  ASSERT_EQ(pop.Gangs.size(), 2u);
  for (size_t g = 0; g < pop.Gangs.size(); ++g) {
    EXPECT_GE(pop.Gangs[g].members.size(), 4u);
    EXPECT_LE(pop.Gangs[g].members.size(), 10u);
    for (const auto& m : pop.Gangs[g].members) {
      EXPECT_EQ(m->gangID, static_cast<int32_t>(g));
      EXPECT_LE(Vector3::Distance(m->transform()->position(), pop.Gangs[g].point->position()), 10.0f);
    }
  }
  EXPECT_EQ(pop.gangPoints.size(), 2u) << "two of the four points are held";
  city.Wait(6.0);
  int moving = 0;
  for (const auto& p : pop.alivePeople) {
    const auto* agent = p->gameObject()->GetComponent<engine::NavMeshAgent>();
    if (p->gameObject()->activeSelf() && agent->isOnNavMesh() && agent->velocity().magnitude() > 0.5f) ++moving;
  }
  EXPECT_GT(moving, 5) << "pedestrians walk the streets";
  EXPECT_EQ(pop.idlePeople.size(), 6u);
  EXPECT_EQ(pop.shopPeople.size(), 1u);
  EXPECT_EQ(pop.renderDist, 1000.0f) << "the main camera's far plane";
}

TEST(Population, QualityOneShortensThePedestriansRangeUntilTheFirstReset) {
  // The manager is created here, after the build but before the first frame, so the quality level
  // is already set when the population starts up.
  PeopleCity city([] { engine::GameObject::Create("Progress")->AddComponent<ProgressManager>()->qualityLevel = 1; });
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  // Quality 1 lowers only the working range. The stored initial value stays at 150, and the reset
  // below returns to that and not to 50.
  EXPECT_EQ(pop.aiPeopleDist, 50);
  EXPECT_EQ(pop.ini_aiPeopleDist, 150);
  pop.MinimizeDist();
  EXPECT_EQ(pop.drivablesDist, 30);
  EXPECT_EQ(pop.aiPeopleDist, 10);
  pop.ResetDist();
  EXPECT_EQ(pop.drivablesDist, 100);
  EXPECT_EQ(pop.aiPeopleDist, 150);
}

TEST(Population, AnOffPedestrianStaysOffWhileThePoolIsFullAndComesBackOneEveryTwoSeconds) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  city.Wait(1.0);
  engine::GameObject* walker = pop.alivePeople[0]->gameObject();
  walker->transform()->SetPosition({0, 0.1f, 400});
  city.Wait(0.3);
  ASSERT_FALSE(walker->activeSelf()) << "out of range";

  // Without this repeat, only the distance pass could bring the walker back, and that is what the
  // next checks are about.
  pop.CancelInvoke("ManagePeopleCount");
  walker->transform()->SetPosition({3, 0.1f, 3});
  city.Wait(1.0);
  EXPECT_FALSE(walker->activeSelf()) << "25 in the pool against 15 wanted: never switched on by distance";
  // 25 in the pool is now below the target of 30, where before it was above 15.
  pop.maxManCount = 30;
  city.Wait(0.3);
  EXPECT_TRUE(walker->activeSelf()) << "a pool under the target switches it on";
  pop.maxManCount = 15;

  // Every active pedestrian on: nothing happens even with the count below the target.
  for (const auto& p : pop.alivePeople) p->gameObject()->SetActive(true);
  // Both repeats are now stopped, so only the direct call below could move anyone.
  pop.CancelInvoke("OptimizePeople");
  pop.ActivePeopleCount = 0;
  std::vector<Vector3> before;
  for (const auto& p : pop.alivePeople) before.push_back(p->position());
  pop.ManagePeopleCount();
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(pop.alivePeople[i]->position(), before[i]);

  // Three off: the repeat brings back the first of them every 2 s at the ring's first point.
  for (int i : {2, 5, 9}) pop.alivePeople[static_cast<size_t>(i)]->gameObject()->SetActive(false);
  pop.ActivePeopleCount = 0;
  pop.InvokeRepeating("ManagePeopleCount", 2.0f, 2.0f);
  // Just past the first run at 2 s, so exactly one pedestrian is back: index 2, the first that is
  // off. The run at 4 s takes index 5, and index 9 is still waiting.
  city.Wait(2.01);
  EXPECT_TRUE(pop.alivePeople[2]->gameObject()->activeSelf());
  EXPECT_FALSE(pop.alivePeople[5]->gameObject()->activeSelf());
  const float d = Vector3::Distance(pop.alivePeople[2]->position(), city.PlayerAt());
  EXPECT_GT(d, 112.5f);
  EXPECT_LT(d, 150.0f);
  city.Wait(2.0);
  EXPECT_TRUE(pop.alivePeople[5]->gameObject()->activeSelf());
  EXPECT_FALSE(pop.alivePeople[9]->gameObject()->activeSelf());
}

TEST(Population, TheReturnPointIsTheRingsFirstOrARandomOne) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  const engine::Transform* ring = pop.GetClosestAiPointTarget();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->position(), Vector3(120, 0.1f, 8)) << "first in array order inside (112.5, 150)";
  // So far out that no point lies within the ring, which forces the fallback.
  city.MovePlayer({0, 0.1f, -5000});
  std::set<const engine::Transform*> picks;
  for (int i = 0; i < 20; ++i) picks.insert(pop.GetClosestAiPointTarget());
  // A fixed fallback would give one single point in all twenty draws.
  EXPECT_GT(picks.size(), 3u) << "no point in the ring: a random one";
  EXPECT_EQ(picks.count(nullptr), 0u);
}

// Adds the tools for telling gangs apart. A name is given once and keeps the gang's index from
// that moment, so after a renumbering the log still shows which gang a member started in.
struct GangCity : PeopleCity {
  /// Names every member after its gang so log lines tell whose alert it was.
  void NameMembers() {
    for (size_t g = 0; g < population->Gangs.size(); ++g) {
      int i = 0;
      for (const auto& m : population->Gangs[g].members) {
        m->gameObject()->name = "G" + std::to_string(g) + "_" + std::to_string(i++) + "_" +
                                std::to_string(reinterpret_cast<uintptr_t>(m.get()) % 100000);
      }
    }
  }
  // Goes through an ordinary hit that is strong enough to kill, so the alert that comes with being
  // hit runs as well.
  void Kill(ManAI& m) { m.TakeDamage(500, Vector3::zero(), false); }
  /// Puts a member back to not hostile, as one that never heard of the gang's earlier deaths.
  static void Calm(ManAI& m) {
    // The pending calls go first; left scheduled, they could turn the member hostile again after
    // the flags are cleared.
    m.CancelInvoke("BecomePoliceNow");
    m.CancelInvoke("SetPoliceTarget");
    m.IsPolice = false;
    m.IsChasingPlayer = false;
  }
  int Alerted(const std::string& prefix) const {
    int n = 0;
    // Needs both the start of the line and the words about the alert. An empty prefix counts the
    // alerts of all members.
    for (const auto& line : h.logLines()) n += line.text.rfind("ManAI: " + prefix, 0) == 0 && line.text.find(" is alerted") != std::string::npos;
    return n;
  }
};

TEST(Population, AnEmptiedGangIsReplacedAtOnceAndTheGangsBehindRenumbered) {
  GangCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  // A third gang puts one behind the two that matter here and leaves one of the four points free.
  pop.SpawnGang();
  ASSERT_EQ(pop.Gangs.size(), 3u);
  ASSERT_EQ(pop.gangPoints.size(), 1u);
  const engine::Transform* firstPoint = pop.Gangs[0].point.get();
  // Both lists are copies, because the kills below shorten the manager's own lists and move the
  // gangs forward.
  std::vector<engine::Ref<ManAI>> second = pop.Gangs[1].members;
  std::vector<engine::Ref<ManAI>> victims = pop.Gangs[0].members;
  city.NameMembers();
  // Stops one short of the end, so the last member is left for a death of its own.
  for (size_t i = 0; i + 1 < victims.size(); ++i) city.Kill(*victims[i]);
  ASSERT_EQ(pop.Gangs[0].members.size(), 1u);
  // The earlier deaths turned the last member hostile; its own death is to raise the alert.
  ASSERT_TRUE(victims.back()->IsPolice);
  GangCity::Calm(*victims.back());
  city.h.ClearLog();
  city.Kill(*victims.back());
  EXPECT_EQ(city.h.LogCount("alertred"), 1) << "the killing hit alerts once, at the death";
  EXPECT_EQ(city.Alerted("G0_"), 0) << "its own gang, only itself, dead: nobody turns hostile";
  EXPECT_EQ(city.Alerted("G1_") + city.Alerted("G2_"), 0) << "the gang behind it, renumbered to 0, hears nothing";
  for (const auto& m : second) EXPECT_FALSE(m->IsPolice) << "the gang behind it stays calm";
  ASSERT_EQ(pop.Gangs.size(), 3u) << "replaced in the same call";
  // Their gang moved from index 1 to 0, and their ids have to follow.
  for (const auto& m : second) EXPECT_EQ(m->gangID, 0);
  EXPECT_EQ(pop.Gangs[0].members.front().get(), second.front().get());
  // The replacement joins at the end, so its members carry the last index.
  for (const auto& m : pop.Gangs[2].members) EXPECT_EQ(m->gangID, 2);
  EXPECT_EQ(pop.gangPoints.size(), 1u) << "the point went back and one was taken";
  // The freed point may be drawn again at once, so it is either the free one or the one the new
  // gang holds.
  const bool pointFree = !pop.gangPoints.empty() && pop.gangPoints[0].get() == firstPoint;
  EXPECT_TRUE(pointFree || pop.Gangs[2].point.get() == firstPoint);
}

TEST(Population, AGangOfOneIsReplacedTooAndAlertsReachOnlyRealGangs) {
  GangCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  // Equal limits make the size certain: one member, whose death empties the gang.
  pop.GangMin = pop.GangMax = 1;
  pop.SpawnGang();
  ASSERT_EQ(pop.Gangs.size(), 3u);
  ManAI* loner = pop.Gangs[2].members.front().get();
  city.Kill(*loner);
  ASSERT_EQ(pop.Gangs.size(), 3u);
  EXPECT_EQ(pop.Gangs[2].members.size(), 1u);
  EXPECT_NE(pop.Gangs[2].members.front().get(), loner);

  // Ids with no gang behind them: logged, nothing else.
  for (int id : {-1, 777, 3, 999}) {
    SCOPED_TRACE(id);
    city.h.ClearLog();
    pop.AlertGang(id);
    EXPECT_TRUE(city.h.Logged("AIManager: no gang " + std::to_string(id) + " to alert"));
    EXPECT_EQ(city.Alerted(""), 0);
  }
  // A body that left its gang (a stale id) alerts nobody when hit again.
  city.NameMembers();
  city.h.ClearLog();
  // The body is still in the scene and keeps its old gangID, although index 2 now belongs to the
  // replacement.
  loner->TakeDamage(10, Vector3::zero(), false);
  EXPECT_EQ(city.Alerted(""), 0);
}

TEST(Population, ANewPedestrianCopiesTheFirstOnesScale) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  pop.ScalePeople(2.0f);
  ManAI* late = pop.SpawnAIMan({5, 0.1f, 5});
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->transform()->localScale(), Vector3(2, 2, 2));
}

// This helper and the two after it follow the reference without checks, so they suit only live
// people who have these components.
ManAI* Brain(const engine::Ref<engine::Transform>& t) { return t->gameObject()->GetComponent<ManAI>(); }
float Pitch(const engine::Ref<engine::Transform>& t) { return t->gameObject()->GetComponent<engine::AudioSource>()->pitch; }
Vector3 Head(const engine::Ref<engine::Transform>& t) {
  return ChibiMaker::HeadBone(Brain(t)->rig->transform(), false)->localScale();
}

TEST(Population, TheSizeCheatSparesShopkeepersAndChibiTownReshapesEveryone) {
  PeopleCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  city.Wait(0.2);
  const auto& walker = pop.alivePeople[0];
  const auto& idle = pop.idlePeople[0];
  const auto& keeper = pop.shopPeople[0];
  struct Case {
    float scale, pitch;
  };
  // Bigger people get a lower voice and smaller ones a higher one. Scale 1 comes last, so everyone
  // is back to normal before the chibi part.
  for (const Case c : {Case{2.0f, 0.7f}, Case{0.5f, 1.5f}, Case{1.0f, 1.0f}}) {
    SCOPED_TRACE(c.scale);
    pop.ScalePeople(c.scale);
    for (const auto* p : {&walker, &idle}) {
      EXPECT_EQ((*p)->localScale(), Vector3(c.scale, c.scale, c.scale));
      EXPECT_FLOAT_EQ(Pitch(*p), c.pitch);
    }
    EXPECT_EQ(keeper->localScale(), Vector3::one());
  }

  engine::GameObject* driver = pop.GetTimothy();
  ASSERT_NE(driver, nullptr);
  // Gives the driver's own maker a frame to list it; it came from none of the people lists.
  city.h.Step(1, kPeopleFrame);
  pop.ActivateChibi();
  // The shopkeeper is included this time: the size cheat passes it over, this one does not.
  for (const auto* p : {&walker, &idle, &keeper}) {
    EXPECT_EQ((*p)->localScale(), Vector3(0.7f, 0.6f, 0.7f));
    EXPECT_EQ(Head(*p), Vector3(3, 3, 3));
    EXPECT_FLOAT_EQ(Pitch(*p), 1.2f);
  }
  EXPECT_EQ(driver->transform()->localScale(), Vector3(0.7f, 0.6f, 0.7f)) << "listed by its chibi maker";
  EXPECT_EQ(ChibiMaker::HeadBone(driver->transform(), true)->localScale(), Vector3(3, 3, 3));

  ManAI* late = city.Person({4, 0.1f, 4});
  EXPECT_EQ(late->transform()->localScale(), Vector3(0.7f, 0.6f, 0.7f)) << "the first frame's look";
  EXPECT_FLOAT_EQ(late->aud->pitch, 1.2f);
  // Switching a person off and on applies a second look, with a smaller scale and a lower pitch
  // than on the first frame.
  late->gameObject()->SetActive(false);
  late->gameObject()->SetActive(true);
  EXPECT_EQ(late->transform()->localScale(), Vector3(0.6f, 0.5f, 0.6f)) << "switched on again";
  EXPECT_FLOAT_EQ(late->aud->pitch, 0.7f);
  engine::GameObject* passenger = pop.GetDavid();
  city.h.Step(1, kPeopleFrame);
  // The scale is expected on the passenger's first child and not on its root.
  EXPECT_EQ(passenger->transform()->GetChild(0)->localScale(), Vector3(0.7f, 0.6f, 0.7f)) << "its maker takes the look";
}

TEST(Population, DestroyedPeopleAreDroppedFromEveryList) {
  GangCity city;
  ASSERT_TRUE(city.Ready());
  AIManager& pop = *city.population;
  city.Wait(0.2);
  // One loss from each kind of list, so that every pass below has to get past an empty reference.
  engine::Destroy(pop.alivePeople[3]->gameObject());
  engine::Destroy(pop.idlePeople[0]->gameObject());
  engine::Destroy(pop.shopPeople[0]->gameObject());
  ManAI* member = pop.Gangs[1].members[0].get();
  engine::Destroy(member->gameObject());
  city.h.Step(1, kPeopleFrame);
  pop.OptimizePeople();
  pop.ScalePeople(1.5f);
  pop.ActivateChibi();
  pop.AlertGang(1);
  // The counts fall by exactly one each: 25 to 24, 6 to 5 and 1 to 0.
  EXPECT_EQ(pop.alivePeople.size(), 24u);
  EXPECT_EQ(pop.idlePeople.size(), 5u);
  EXPECT_TRUE(pop.shopPeople.empty());
  // Copied because each kill changes the gang's own list. The destroyed member may still have an
  // entry, which the check in the loop skips.
  const std::vector<engine::Ref<ManAI>> rest = pop.Gangs[1].members;
  for (const auto& m : rest) {
    if (m) city.Kill(*m);
  }
  EXPECT_EQ(pop.Gangs.size(), 2u) << "the gang emptied of its destroyed and dead members was replaced";
}

}  // namespace
}  // namespace game::testing
