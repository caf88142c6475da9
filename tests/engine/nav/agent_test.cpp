// Navigation agents on a mesh built from the scene's walkable surfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Builds scenes of box colliders under a Harness, lets the boxes that carry a NavMeshSurface
// supply the walkable mesh, then places agents and steps frames of 1/60 s to see where they go.
// The fixture tests share one yard, while the last two make their own harness because they control
// when the floor appears or goes. An agent is positioned before its component is added, since
// tests read its mesh state at once, without a step. A destination is accepted or refused
// immediately, but movement shows only after stepping.
GameObject* Box(const std::string& name, Vector3 position, Vector3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<BoxCollider>()->SetSize(size);
  return go;
}

// A 30 x 30 floor with a wall across the middle that leaves a gap at x > 10.
class Yard : public ::testing::Test {
 protected:
  void SetUp() override {
    // The box is 1 m thick and centred at y = -0.5, so its top lies at y = 0, the height the tests
    // expect agents to stand at.
    GameObject* floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(30, 1, 30));
    floor->AddComponent<NavMeshSurface>();
    // Centred at x = -2.5 and 25 m long, the wall runs from x = -15, the floor's edge, to x = 10.
    // Across z it fills -0.5 to 0.5.
    Box("Wall", Vector3(-2.5f, 1.5f, 0), Vector3(25, 3, 1));
  }
  NavMeshAgent* Agent(Vector3 at) {
    GameObject* go = GameObject::Create("Walker");
    go->transform()->SetPosition(at);
    // Added last, so the agent looks for the mesh around `at` and not around the origin.
    return go->AddComponent<NavMeshAgent>();
  }
  Harness h;
};

TEST_F(Yard, AgentWalksAroundTheWallToItsDestination) {
  NavMeshAgent* agent = Agent(Vector3(-8, 0, -6));
  ASSERT_TRUE(agent->isOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(Vector3(-8, 0, 6)));
  const float start = agent->remainingDistance();
  EXPECT_GT(start, 12.0f);  // the straight line through the wall would be 12 m
  float maxX = -100.0f;
  // Gives up after 1200 frames, which is 20 s of walking. The first frames never end the loop,
  // whatever distance they report.
  for (int frame = 0; frame < 60 * 20 && !(agent->remainingDistance() < 0.1f && frame > 10); ++frame) {
    h.Step(1, 1.0 / 60.0);
    maxX = std::max(maxX, agent->transform()->position().x);
    // The wall fills this band of z up to x = 10. The half metre taken off allows for an agent
    // cutting close round the corner.
    ASSERT_FALSE(std::fabs(agent->transform()->position().z) < 0.5f && agent->transform()->position().x < 9.5f)
        << "walked through the wall at frame " << frame;
  }
  EXPECT_GT(maxX, 10.0f);  // it went round by the gap
  const Vector3 end = agent->transform()->position();
  EXPECT_NEAR(end.x, -8.0f, 0.3f);
  EXPECT_NEAR(end.z, 6.0f, 0.3f);
  EXPECT_LT(agent->remainingDistance(), 0.3f);
}

TEST_F(Yard, RemainingDistanceFollowsThePathNotTheLine) {
  NavMeshAgent* agent = Agent(Vector3(-8, 0, -6));
  ASSERT_TRUE(agent->SetDestination(Vector3(-8, 0, 6)));
  // One frame moves the agent very little, so nearly the whole path is still ahead.
  h.Step(1, 1.0 / 60.0);
  // Around the gap at x = 10: about 2 * sqrt(18.5^2 + 6^2) = 38.9 m.
  EXPECT_GT(agent->remainingDistance(), 36.0f);
  EXPECT_LT(agent->remainingDistance(), 42.0f);
}

// The quick test against a distance answers as the path's length does, all the way
// round the wall (where the straight line is far shorter than the path) and on arrival.
TEST_F(Yard, RemainingDistanceBelowAnswersAsThePathLength) {
  NavMeshAgent* agent = Agent(Vector3(-8, 0, -6));
  // 13 m is the telling limit: it is above the 12 m straight line but far below the path of about
  // 39 m, so an answer based on the line would be wrong at the start. 45 m exceeds the whole path.
  const float limits[] = {0.3f, 1.0f, 5.0f, 13.0f, 30.0f, 45.0f};
  // With no destination set yet, the answer is true for each limit, even the smallest.
  for (float limit : limits) EXPECT_TRUE(agent->RemainingDistanceBelow(limit)) << "no path: " << limit;
  ASSERT_TRUE(agent->SetDestination(Vector3(-8, 0, 6)));
  int seen = 0;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    // Read once before the limits are tried, with no step in between, so both answers describe the
    // same moment.
    const float remaining = agent->remainingDistance();
    for (float limit : limits) {
      ASSERT_EQ(agent->RemainingDistanceBelow(limit), remaining < limit)
          << "frame " << frame << ", " << remaining << " left, limit " << limit;
    }
    // Bit 1 records a frame with more than 30 m left and bit 2 one with less than 0.3 m. Reaching
    // 3 proves the comparison ran both far out and on arrival, not just on an agent that stood
    // still.
    seen |= remaining > 30.0f ? 1 : remaining < 0.3f ? 2 : 0;
    if (seen == 3 && frame > 10) break;
    h.Step(1, 1.0 / 60.0);
  }
  EXPECT_EQ(seen, 3) << "the walk covered both ends";
}

TEST_F(Yard, TheCrowdMarksMovedOnlyTheAgentsItMoves) {
  NavMeshAgent* still = Agent(Vector3(-8, 0, -6));
  NavMeshAgent* walker = Agent(Vector3(8, 0, -6));
  GameObject* head = GameObject::Create("Head");
  // The child is there because moving a parent moves its children too, so a needless write to the
  // standing agent could show up here as well.
  head->transform()->SetParent(still->transform(), false);
  ASSERT_TRUE(walker->SetDestination(Vector3(8, 0, 6)));
  // Placement and the first frames may still touch the transforms, so they run before the flags
  // are cleared.
  h.Step(5, 1.0 / 60.0);
  const Vector3 stood = still->transform()->position();
  // The flags are cleared by hand, so one found set after the next step was set by that step.
  still->transform()->hasChanged = head->transform()->hasChanged = walker->transform()->hasChanged = false;
  h.Step(1, 1.0 / 60.0);
  EXPECT_FALSE(still->transform()->hasChanged) << "standing with nowhere to go";
  EXPECT_FALSE(head->transform()->hasChanged);
  // Compared exactly, without a tolerance: the standing agent's position must not be rewritten
  // even slightly.
  EXPECT_EQ(still->transform()->position(), stood);
  EXPECT_TRUE(walker->transform()->hasChanged);
}

TEST_F(Yard, AgentSnapsToTheMeshWhenEnabledAndWhenMovedByCode) {
  NavMeshAgent* agent = Agent(Vector3(3, 1.2f, 3));
  EXPECT_TRUE(agent->isOnNavMesh());
  // No step has run: being added was enough to bring the agent down from 1.2 m to the floor.
  EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.25f);
  agent->SetEnabled(false);
  // Moved while disabled, so it is enabling that has to find the mesh again from the new place.
  agent->transform()->SetPosition(Vector3(5, 2, 5));
  EXPECT_FALSE(agent->isOnNavMesh());
  agent->SetEnabled(true);
  EXPECT_TRUE(agent->isOnNavMesh());
  EXPECT_NEAR(agent->transform()->position().y, 0.0f, 0.25f);
  // The snap is downwards; x stays near the 5 m that was set.
  EXPECT_NEAR(agent->transform()->position().x, 5.0f, 0.3f);
}

TEST_F(Yard, AgentFarFromTheMeshReportsOffAndRefusesDestinations) {
  // The floor ends at 15 m, so this is 85 m outside it on both axes.
  NavMeshAgent* agent = Agent(Vector3(100, 0, 100));
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_TRUE(h.Logged("Failed to create agent because it is not close enough to the NavMesh"));
  EXPECT_FALSE(agent->SetDestination(Vector3(0, 0, 5)));
  EXPECT_TRUE(
      h.Logged("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
  // Moved next to the mesh while off it: placed at the next update.
  agent->transform()->SetPosition(Vector3(5, 0.5f, -5));
  h.Step(1, 1.0 / 60.0);
  EXPECT_TRUE(agent->isOnNavMesh());
}

TEST_F(Yard, DestinationsAreProjectedWithAGenerousHeight) {
  NavMeshAgent* agent = Agent(Vector3(-8, 0, -6));
  EXPECT_TRUE(agent->SetDestination(Vector3(-5, 12, -5)));  // far above the floor
  // The agent reports the projected point on the floor, not the point 12 m up that was passed in.
  EXPECT_NEAR(agent->destination().y, 0.0f, 0.25f);
  EXPECT_FALSE(agent->SetDestination(Vector3(200, 0, 0)));  // nowhere near
}

TEST_F(Yard, SpeedStoppingAndStoppedState) {
  NavMeshAgent* agent = Agent(Vector3(-8, 0, -6));
  agent->SetEnabled(false);
  agent->SetSpeed(2.0f);  // written while disabled, used once enabled
  agent->SetEnabled(true);
  // High enough to reach 2 m/s almost at once, so the speed check after one second sees steady
  // walking.
  agent->SetAcceleration(100.0f);
  agent->SetStoppingDistance(2.0f);
  ASSERT_TRUE(agent->SetDestination(Vector3(-8, 0, -12)));
  // The goal is 6 m away and the agent halts 2 m short of it, which takes about 2 s at 2 m/s.
  // After 1 s it is still in mid-walk.
  h.StepSeconds(1.0, 1.0 / 60.0);
  EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 0.15f);
  h.StepSeconds(4.0, 1.0 / 60.0);
  const float gap = Vector3::Distance(agent->transform()->position(), Vector3(-8, 0, -12));
  EXPECT_GT(gap, 1.5f);
  EXPECT_LT(gap, 2.5f);

  // Without this the agent would halt 2 m short again and miss the 0.3 m check at the end.
  agent->SetStoppingDistance(0.0f);
  ASSERT_TRUE(agent->SetDestination(Vector3(-8, 0, -6)));
  // Stopped after the destination is set: the path has to survive the stop, so that clearing the
  // flag alone resumes the walk.
  agent->SetIsStopped(true);
  h.StepSeconds(1.0, 1.0 / 60.0);
  // Taken after a second of being stopped, so any slowing down is over before drift is measured.
  const Vector3 held = agent->transform()->position();
  h.StepSeconds(1.0, 1.0 / 60.0);
  EXPECT_LT(Vector3::Distance(held, agent->transform()->position()), 0.05f);
  EXPECT_TRUE(agent->hasPath());
  agent->SetIsStopped(false);
  // About 4 m back at 2 m/s needs 2 s; the third leaves room for speeding up and braking.
  h.StepSeconds(3.0, 1.0 / 60.0);
  EXPECT_LT(Vector3::Distance(agent->transform()->position(), Vector3(-8, 0, -6)), 0.3f);
}

TEST_F(Yard, AreaMaskKeepsAgentsOffOtherAreas) {
  // A strip of "Jump" area across the far half blocks agents that may not use it.
  GameObject* strip = Box("Strip", Vector3(0, -0.45f, 10), Vector3(30, 1.1f, 4));
  // The strip spans the floor's full width from z = 8 to 12, so there is no way round. Its top is
  // at y = 0.1, just above the floor, which makes it the surface agents meet there.
  strip->AddComponent<NavMeshSurface>()->SetArea(2);
  NavMeshAgent* walker = Agent(Vector3(-8, 0, 6));
  // The mask holds one bit per area, and this leaves the strip's bit out. The jumper keeps its
  // default mask.
  walker->SetAreaMask(1 << NavMesh::GetAreaFromName("Walkable"));
  NavMeshAgent* jumper = Agent(Vector3(-6, 0, 6));
  // Accepted although the far side cannot be reached: the walker goes as far as its areas allow.
  ASSERT_TRUE(walker->SetDestination(Vector3(-8, 0, 14)));
  ASSERT_TRUE(jumper->SetDestination(Vector3(-6, 0, 14)));
  h.StepSeconds(6.0, 1.0 / 60.0);
  EXPECT_LT(walker->transform()->position().z, 8.3f);  // stops at the strip's edge
  EXPECT_NEAR(jumper->transform()->position().z, 14.0f, 0.3f);
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition(Vector3(0, 1, 10), hit, 2.0f, NavMesh::AllAreas));
  EXPECT_EQ(hit.area, NavMesh::GetAreaFromName("Jump"));
  // Passes whether the search finds nothing or finds ground of another area nearby; only a hit on
  // area 2 fails.
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 1, 10), hit, 2.0f, 1 << 0) && hit.area == 2);
}

TEST(NavBuild, RebuiltWhenSurfacesComeAndGo) {
  Harness h;
  // With no surface in the scene there is nothing to build from, and that is reported as false.
  EXPECT_FALSE(NavMeshBuilder::Build());
  GameObject* floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
  auto* surface = floor->AddComponent<NavMeshSurface>();
  NavMeshHit hit;
  // Neither a build nor a step is asked for here, so the query itself must see the surface just
  // added. The same holds after it is disabled below.
  EXPECT_TRUE(NavMesh::SamplePosition(Vector3(0, 1, 0), hit, 2.0f, NavMesh::AllAreas));
  surface->SetEnabled(false);
  EXPECT_FALSE(NavMesh::SamplePosition(Vector3(0, 1, 0), hit, 2.0f, NavMesh::AllAreas));
}

TEST(NavBuild, SceneAgentsWaitForTheSceneSurfaces) {
  Harness h;
  NavMeshAgent* agent = nullptr;
  // Registering only stores the function; `agent` stays null until the load below runs it, hence
  // the check that follows.
  h.engine().RegisterScene(0, "Town", [&](Scene&) {
    GameObject* walker = GameObject::Create("Walker");  // made before the floor
    walker->transform()->SetPosition(Vector3(1, 0, 1));
    agent = walker->AddComponent<NavMeshAgent>();
    GameObject* floor = Box("Floor", Vector3(0, -0.5f, 0), Vector3(10, 1, 10));
    floor->AddComponent<NavMeshSurface>();
  });
  h.engine().LoadSceneNow(0);
  ASSERT_NE(agent, nullptr);
  EXPECT_TRUE(agent->isOnNavMesh());
  // Being on the mesh at the end is not enough: the agent must not have tried and failed before
  // the floor existed.
  EXPECT_FALSE(h.Logged("Failed to create agent because it is not close enough to the NavMesh"));
}

}  // namespace
}  // namespace engine::testing
