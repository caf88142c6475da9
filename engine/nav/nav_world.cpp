/*
 * Runs the crowd of one engine instance and answers queries on its mesh. Impl owns the Detour
 * mesh, query and crowd; SetMesh replaces all three together and places the registered agents
 * again. A changed scene sets dirty_, and EnsureBuilt turns that into a build when the mesh is
 * next needed. Update first snaps new or moved agents to the mesh, then steps the crowd, then
 * writes the results to the transforms. An agent's crowdIndex_ is its link to the crowd and is
 * valid only for the crowd that gave it out.
 */
#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"

namespace engine {

namespace {

// Agents snap to the mesh from this far; destinations are searched much higher and lower.
const float kPlaceExtents[3] = {2.0f, 4.0f, 2.0f};
const float kDestinationExtents[3] = {5.0f, 20.0f, 5.0f};
// Bounds both the corners of a straight path and the polygons of a path planned here.
constexpr int kMaxStraight = 256;
constexpr int kFilterCount = DT_CROWD_MAX_QUERY_FILTER_TYPE;

void Copy(const Vector3& v, float* out) {
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}
Vector3 ToVector(const float* p) { return Vector3(p[0], p[1], p[2]); }

// Detour polygon flags are 16 bits wide, so only the low 16 bits of a mask count: -1 gives all of
// them, 5 gives areas 0 and 2.
unsigned short FlagsOf(int areaMask) { return static_cast<unsigned short>(static_cast<unsigned int>(areaMask) & 0xffffu); }

// What the crowd steers an agent by, all from the agent's own settings.
dtCrowdAgentParams CrowdParams(const NavMeshAgent& agent, unsigned char filter) {
  dtCrowdAgentParams params{};
  params.radius = agent.radius();
  params.height = agent.height();
  params.maxAcceleration = agent.acceleration();
  params.maxSpeed = agent.speed();
  // Both ranges grow with the agent: radius 0.5 looks 6 units around for neighbours and 15 ahead
  // for shortcuts.
  params.collisionQueryRange = agent.radius() * 12.0f;
  params.pathOptimizationRange = agent.radius() * 30.0f;
  params.separationWeight = 2.0f;
  params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                       DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  // Index of the avoidance settings that SetMesh adjusts.
  params.obstacleAvoidanceType = 0;
  params.queryFilterType = filter;
  return params;
}

}  // namespace

// The Detour objects behind one mesh. Position i in filterMasks is filter slot i of the crowd, so
// the list is cleared together with the crowd. The agent list outlives a change of mesh.
struct NavWorld::Impl {
  ~Impl() { Clear(); }

  void Clear() {
    // The crowd and the query point into the mesh, so the mesh is freed last.
    if (crowd != nullptr) dtFreeCrowd(crowd);
    if (query != nullptr) dtFreeNavMeshQuery(query);
    if (mesh != nullptr) dtFreeNavMesh(mesh);
    crowd = nullptr;
    query = nullptr;
    mesh = nullptr;
    filterMasks.clear();
  }

  // The crowd filter slot for an area mask; the first slot when all are taken.
  int FilterFor(int areaMask, const std::array<float, kAreaCount>& costs) {
    // Agents with the same mask share a slot, and a slot is not given back before Clear.
    for (size_t i = 0; i < filterMasks.size(); ++i) {
      if (filterMasks[i] == areaMask) return static_cast<int>(i);
    }
    // Without a crowd there is no filter to fill, and recording the mask would claim a slot that
    // was not set up.
    if (crowd == nullptr) return 0;
    if (static_cast<int>(filterMasks.size()) >= kFilterCount) {
      Log::Warning("Too many distinct navigation area masks; the agent uses the first one");
      return 0;
    }
    const int index = static_cast<int>(filterMasks.size());
    filterMasks.push_back(areaMask);
    dtQueryFilter* f = crowd->getEditableFilter(index);
    f->setIncludeFlags(FlagsOf(areaMask));
    f->setExcludeFlags(0);
    for (int a = 0; a < kAreaCount; ++a) f->setAreaCost(a + 1, costs[static_cast<size_t>(a)]);
    return index;
  }

  // For queries not tied to an agent: the filter is made on the spot, so game code can ask with
  // many different masks without using up the crowd's slots.
  dtQueryFilter MakeFilter(int areaMask, const std::array<float, kAreaCount>& costs) const {
    dtQueryFilter f;
    f.setIncludeFlags(FlagsOf(areaMask));
    f.setExcludeFlags(0);
    for (int a = 0; a < kAreaCount; ++a) f.setAreaCost(a + 1, costs[static_cast<size_t>(a)]);
    return f;
  }

  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtCrowd* crowd = nullptr;
  std::vector<int> filterMasks;
  std::vector<Ref<NavMeshAgent>> agents;  // in the order they were enabled
};

NavWorld::NavWorld(Engine& engine) : impl_(std::make_unique<Impl>()), engine_(&engine) { costs_.fill(1.0f); }

// Defined here because Impl is an incomplete type outside this source.
NavWorld::~NavWorld() = default;

bool NavWorld::hasMesh() const { return impl_->mesh != nullptr; }

void NavWorld::EnsureBuilt() {
  if (!dirty_) return;
  dirty_ = false;
  // The builder works on the current engine, so this instance has to be made current for the
  // build.
  Engine::Scope scope(*engine_);
  NavMeshBuilder::Build();
}

// Takes ownership of the mesh, and frees it again when the query or the crowd cannot be set up.
void NavWorld::SetMesh(dtNavMesh* mesh) {
  Impl& m = *impl_;
  // Agents leave the old crowd first; they are placed again on the new mesh.
  for (const Ref<NavMeshAgent>& ref : m.agents) {
    if (NavMeshAgent* a = ref.get()) {
      // The index belongs to the old crowd. Left in place, it would make PlaceAgent remove some
      // other agent from the new one.
      a->crowdIndex_ = -1;
      a->needsPlacing_ = true;
    }
  }
  m.Clear();
  // Set before agents are placed below, since placing calls EnsureBuilt and must not start another
  // build. They are set for a null mesh too, so an empty scene is not built again each frame.
  built_ = true;
  dirty_ = false;
  if (mesh == nullptr) return;
  m.mesh = mesh;
  m.query = dtAllocNavMeshQuery();
  m.crowd = dtAllocCrowd();
  if (m.query == nullptr || m.crowd == nullptr || dtStatusFailed(m.query->init(mesh, 4096)) ||
      !m.crowd->init(std::max(settings.maxAgents, 1), std::max(settings.agentRadius * 2.0f, 0.1f), mesh)) {
    Log::Error("Navigation: could not set up the mesh queries");
    m.Clear();
    return;
  }
  // Avoidance quality: the crowd's usual medium setting.
  dtObstacleAvoidanceParams params = *m.crowd->getObstacleAvoidanceParams(0);
  params.adaptiveDivs = 5;
  params.adaptiveRings = 2;
  params.adaptiveDepth = 1;
  m.crowd->setObstacleAvoidanceParams(0, &params);
  // Takes slot 0 for the mask of all areas, which is also the fallback when the slots run out.
  m.FilterFor(-1, costs_);
  for (const Ref<NavMeshAgent>& ref : std::vector<Ref<NavMeshAgent>>(m.agents)) {
    NavMeshAgent* a = ref.get();
    if (a == nullptr) continue;
    const bool had = a->hasDestination_;
    const Vector3 target = a->destination_;
    PlaceAgent(*a, a->transform()->position());
    if (had && a->crowdIndex_ >= 0) RequestDestination(*a, target);
  }
}

float NavWorld::GetAreaCost(int area) const {
  if (area < 0 || area >= kAreaCount) return 1.0f;
  return costs_[static_cast<size_t>(area)];
}

void NavWorld::SetAreaCost(int area, float cost) {
  // Detour estimates the rest of a path by its straight length, so a cost below 1 could make it
  // miss the cheapest route.
  if (area < 0 || area >= kAreaCount || !std::isfinite(cost) || cost < 1.0f) {
    Log::Error("NavMesh.SetAreaCost refused: area " + std::to_string(area) + ", cost " + std::to_string(cost));
    return;
  }
  costs_[static_cast<size_t>(area)] = cost;
  Impl& m = *impl_;
  if (m.crowd == nullptr) return;
  // Each crowd filter has its own copy of the costs, so all slots in use are updated; later
  // filters read costs_.
  for (size_t i = 0; i < m.filterMasks.size(); ++i) m.crowd->getEditableFilter(static_cast<int>(i))->setAreaCost(area + 1, cost);
}

bool NavWorld::FindNearest(const Vector3& source, const Vector3& halfExtents, int areaMask, Vector3& position) {
  EnsureBuilt();
  Impl& m = *impl_;
  if (m.query == nullptr) return false;
  const dtQueryFilter filter = m.MakeFilter(areaMask, costs_);
  float center[3], extents[3], nearest[3];
  Copy(source, center);
  Copy(halfExtents, extents);
  dtPolyRef ref = 0;
  // Detour reports success with a zero reference when no polygon lies in the box, so both are
  // tested. position is left as it was on failure.
  if (dtStatusFailed(m.query->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0) return false;
  position = ToVector(nearest);
  return true;
}

bool NavWorld::SamplePosition(const Vector3& source, Vector3& position, int& area, float maxDistance, int areaMask) {
  // An infinite or unusable distance becomes a wide finite search.
  if (!std::isfinite(maxDistance) || maxDistance <= 0.0f) maxDistance = 1000.0f;
  EnsureBuilt();
  Impl& m = *impl_;
  if (m.query == nullptr) return false;
  const dtQueryFilter filter = m.MakeFilter(areaMask, costs_);
  float center[3], nearest[3];
  Copy(source, center);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  if (dtStatusFailed(m.query->findNearestPoly(center, extents, &filter, &ref, nearest)) || ref == 0) return false;
  const Vector3 found = ToVector(nearest);
  // The search covers a box, whose corners lie beyond maxDistance. With a limit of 2, a point 1.9
  // away on each axis is inside the box but about 3.29 from the source, so it is refused.
  if (Vector3::Distance(found, source) > maxDistance) return false;
  unsigned char polyArea = 0;
  m.mesh->getPolyArea(ref, &polyArea);
  position = found;
  // Undoes the shift made when the mesh was built: Detour area 1 is engine area 0.
  area = static_cast<int>(polyArea) - 1;
  return true;
}

void NavWorld::AddAgent(NavMeshAgent& agent) {
  Impl& m = *impl_;
  // A second call changes nothing, so the list holds an agent only once.
  if (agent.registered_) return;
  agent.registered_ = true;
  agent.crowdIndex_ = -1;
  agent.needsPlacing_ = true;
  m.agents.emplace_back(&agent);
  // While surfaces are still arriving (a scene being built) the agent waits for the mesh.
  if (!dirty_ && built_) PlaceAgent(agent, agent.transform()->position());
}

// The destination stays on the agent, so PlaceAgent takes it up again if the agent is enabled
// later.
void NavWorld::RemoveAgent(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (!agent.registered_) return;
  if (agent.crowdIndex_ >= 0 && m.crowd != nullptr) m.crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.registered_ = false;
  // Also clears out references whose agent is gone.
  std::erase_if(m.agents, [&](const Ref<NavMeshAgent>& r) { return r.get() == &agent || r.get() == nullptr; });
}

// Puts the agent into the crowd at the mesh point nearest to position and moves its transform
// there. Any earlier crowd entry is removed first, so after a failure the agent is off the mesh.
bool NavWorld::PlaceAgent(NavMeshAgent& agent, const Vector3& position) {
  Impl& m = *impl_;
  // Cleared even if placing fails below; Update then tries again once the transform has moved.
  agent.needsPlacing_ = false;
  if (agent.crowdIndex_ >= 0 && m.crowd != nullptr) m.crowd->removeAgent(agent.crowdIndex_);
  agent.crowdIndex_ = -1;
  agent.arrived_ = false;
  if (m.crowd == nullptr) {
    Log::Warning("Failed to create agent because there is no valid NavMesh");
    return false;
  }
  Vector3 nearest;
  // FindNearest would start a build if dirty_ were set. Callers come here with it clear, because
  // such a build would place this agent too and the entry it made would be lost below.
  if (!FindNearest(position, ToVector(kPlaceExtents), agent.areaMask_, nearest)) {
    Log::Warning("Failed to create agent because it is not close enough to the NavMesh");
    return false;
  }
  const dtCrowdAgentParams params =
      CrowdParams(agent, static_cast<unsigned char>(m.FilterFor(agent.areaMask_, costs_)));
  float at[3];
  Copy(nearest, at);
  const int index = m.crowd->addAgent(at, &params);
  if (index < 0) {
    Log::Warning("Failed to create agent: the crowd is full");
    return false;
  }
  agent.crowdIndex_ = index;
  agent.transform()->SetPosition(nearest);
  // Update compares the transform with this to tell moves made by other code from its own.
  agent.lastPosition_ = nearest;
  // A new crowd entry starts without a target, so a destination set earlier has to be requested
  // again.
  if (agent.hasDestination_) RequestDestination(agent, agent.destination_);
  return true;
}

// Projects target onto the mesh and steers the agent there. When no polygon is near enough it
// returns false and the earlier destination stays in force.
bool NavWorld::RequestDestination(NavMeshAgent& agent, const Vector3& target) {
  Impl& m = *impl_;
  if (m.crowd == nullptr || agent.crowdIndex_ < 0) return false;
  // The agent's own filter, so the target lands on an area the agent may walk.
  const dtQueryFilter* filter = m.crowd->getFilter(m.crowd->getAgent(agent.crowdIndex_)->params.queryFilterType);
  float center[3], nearest[3];
  Copy(target, center);
  dtPolyRef ref = 0;
  if (dtStatusFailed(m.query->findNearestPoly(center, kDestinationExtents, filter, &ref, nearest)) || ref == 0) {
    return false;
  }
  agent.destination_ = ToVector(nearest);
  agent.hasDestination_ = true;
  agent.arrived_ = false;
  // A stopped agent only remembers the new destination and is told to stand still; ApplyStopped
  // comes back here when it resumes.
  if (agent.stopped_) {
    const float zero[3] = {0, 0, 0};
    m.crowd->requestMoveVelocity(agent.crowdIndex_, zero);
    return true;
  }
  // This only files the request. The crowd plans the path in its next update, which is why
  // RemainingDistance has a branch of its own for the time between.
  return m.crowd->requestMoveTarget(agent.crowdIndex_, ref, nearest);
}

void NavWorld::ApplyStopped(NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (m.crowd == nullptr || agent.crowdIndex_ < 0) return;
  if (agent.stopped_) {
    const float zero[3] = {0, 0, 0};
    m.crowd->requestMoveVelocity(agent.crowdIndex_, zero);
  } else if (agent.hasDestination_) {
    // Stopping replaced the crowd's target with a velocity, so the path has to be requested again
    // from the saved destination.
    RequestDestination(agent, agent.destination_);
  } else {
    m.crowd->resetMoveTarget(agent.crowdIndex_);
  }
}

void NavWorld::ApplyParameters(NavMeshAgent& agent) {
  Impl& m = *impl_;
  // An agent outside the crowd needs nothing now: PlaceAgent reads all its settings afresh.
  if (m.crowd == nullptr || agent.crowdIndex_ < 0) return;
  const unsigned char filter = static_cast<unsigned char>(m.FilterFor(agent.areaMask_, costs_));
  // Compared before updateAgentParameters overwrites the old slot.
  const bool refilter = filter != m.crowd->getAgent(agent.crowdIndex_)->params.queryFilterType;
  const dtCrowdAgentParams params = CrowdParams(agent, filter);
  m.crowd->updateAgentParameters(agent.crowdIndex_, &params);
  // The current path may cross areas the new mask forbids, so it is planned again. A stopped agent
  // gets its new path on resuming.
  if (refilter && agent.hasDestination_ && !agent.stopped_) RequestDestination(agent, agent.destination_);
}

void NavWorld::ClearPath(NavMeshAgent& agent) {
  Impl& m = *impl_;
  agent.hasDestination_ = false;
  if (m.crowd != nullptr && agent.crowdIndex_ >= 0) m.crowd->resetMoveTarget(agent.crowdIndex_);
}

// Measures along the crowd's path when it has one, along a path planned here when it does not yet,
// and along the straight line when neither works.
float NavWorld::RemainingDistance(const NavMeshAgent& agent) {
  Impl& m = *impl_;
  if (m.crowd == nullptr || agent.crowdIndex_ < 0 || !agent.hasDestination_) return 0.0f;
  const dtCrowdAgent* a = m.crowd->getAgent(agent.crowdIndex_);
  const Vector3 here = ToVector(a->npos);
  float straight[kMaxStraight * 3];
  unsigned char flags[kMaxStraight];
  dtPolyRef refs[kMaxStraight];
  int count = 0;
  dtStatus status = DT_FAILURE;
  if (a->targetState == DT_CROWDAGENT_TARGET_VALID && a->corridor.getPathCount() > 0) {
    status = m.query->findStraightPath(a->npos, a->corridor.getTarget(), a->corridor.getPath(),
                                       a->corridor.getPathCount(), straight, flags, refs, &count, kMaxStraight);
  } else {
    // The crowd plans at its next update; plan here so the distance is right at once.
    const dtQueryFilter* filter = m.crowd->getFilter(a->params.queryFilterType);
    float target[3];
    Copy(agent.destination_, target);
    dtPolyRef endRef = 0;
    float endPos[3];
    dtPolyRef path[kMaxStraight];
    int pathCount = 0;
    const dtPolyRef startRef = a->corridor.getFirstPoly();
    // destination_ is already a point on the mesh, so the small search box is enough to find its
    // polygon.
    if (startRef != 0 && dtStatusSucceed(m.query->findNearestPoly(target, kPlaceExtents, filter, &endRef, endPos)) &&
        endRef != 0 &&
        dtStatusSucceed(m.query->findPath(startRef, endRef, a->npos, endPos, filter, path, &pathCount, kMaxStraight)) &&
        pathCount > 0) {
      float end[3];
      dtVcopy(end, endPos);
      // The last polygon differs when the goal cannot be reached or the path was cut at
      // kMaxStraight. The distance is then measured to the nearest point of the last polygon.
      if (path[pathCount - 1] != endRef) {
        m.query->closestPointOnPoly(path[pathCount - 1], endPos, end, nullptr);
      }
      status = m.query->findStraightPath(a->npos, end, path, pathCount, straight, flags, refs, &count, kMaxStraight);
    }
  }
  if (dtStatusFailed(status) || count == 0) return Vector3::Distance(here, agent.destination_);
  float total = 0.0f;
  Vector3 previous = here;
  // The first corner is the agent's own place and adds nothing. From (0,0,0) by way of (3,0,0) to
  // (3,0,4) the sum is 0 + 3 + 4 = 7.
  for (int i = 0; i < count; ++i) {
    const Vector3 p = ToVector(&straight[i * 3]);
    total += Vector3::Distance(previous, p);
    previous = p;
  }
  return total;
}

bool NavWorld::RemainingDistanceBelow(const NavMeshAgent& agent, float distance) {
  Impl& m = *impl_;
  if (m.crowd != nullptr && agent.crowdIndex_ >= 0 && agent.hasDestination_ && std::isfinite(distance)) {
    const dtCrowdAgent* a = m.crowd->getAgent(agent.crowdIndex_);
    // A straight path has at most one corner per crossing between polygons plus its two ends. The
    // test on count + 2 therefore rules out a path cut off at kMaxStraight, which could be shorter
    // than the line.
    const int count = a->corridor.getPathCount();
    // A whole straight path is never shorter than the line from here to its end (the
    // corridor's target), nor is the fallback, the line to the destination. The margin
    // covers rounding over the path's segments.
    if (a->targetState == DT_CROWDAGENT_TARGET_VALID && count > 0 && count + 2 < kMaxStraight) {
      const Vector3 here = ToVector(a->npos);
      // For a distance of 2 the bound is 2.502: an agent 10 away in a straight line is answered
      // without a path query, while one 2.3 away goes on to the exact measure.
      const float bound = distance + 0.5f + 1e-3f * std::fabs(distance);
      if (Vector3::Distance(here, ToVector(a->corridor.getTarget())) >= bound &&
          Vector3::Distance(here, agent.destination_) >= bound) {
        return false;
      }
    }
  }
  return RemainingDistance(agent) < distance;
}

Vector3 NavWorld::AgentVelocity(const NavMeshAgent& agent) const {
  const Impl& m = *impl_;
  if (m.crowd == nullptr || agent.crowdIndex_ < 0) return Vector3::zero();
  return ToVector(m.crowd->getAgent(agent.crowdIndex_)->vel);
}

void NavWorld::OnAnimation() { Update(Time::deltaTime()); }

void NavWorld::Update(float dt) {
  Impl& m = *impl_;
  if (m.agents.empty()) return;
  EnsureBuilt();
  // Reached when nothing has marked the mesh dirty yet. It runs once, since SetMesh sets built_
  // even without a mesh.
  if (!built_) {
    Engine::Scope scope(*engine_);
    NavMeshBuilder::Build();
  }
  // By index, not a copy of the list: placing and steering call no one, so the list
  // stays as it is (the size is read again all the same).
  for (size_t i = 0; i < m.agents.size(); ++i) {
    NavMeshAgent* a = m.agents[i].get();
    if (a == nullptr) continue;
    const Vector3 here = a->transform()->position();
    // Placed on enable, or moved by code: snap again (and retry when off the mesh).
    if (a->needsPlacing_ || (a->crowdIndex_ >= 0 && !(here == a->lastPosition_)) ||
        (a->crowdIndex_ < 0 && !(here == a->lastPosition_))) {
      // Recorded before placing, so an agent that cannot be placed is tried again when it moves
      // and does not log a warning each frame.
      a->lastPosition_ = here;
      PlaceAgent(*a, here);
    }
  }
  // With time standing still, agents are still snapped above but not steered. The negated test
  // also turns away a NaN.
  if (m.crowd == nullptr || !(dt > 0.0f)) return;
  m.crowd->update(dt, nullptr);
  for (size_t i = 0; i < m.agents.size(); ++i) {
    NavMeshAgent* a = m.agents[i].get();
    if (a == nullptr || a->crowdIndex_ < 0) continue;
    const dtCrowdAgent* ca = m.crowd->getAgent(a->crowdIndex_);
    if (!ca->active) continue;
    const Vector3 pos = ToVector(ca->npos);
    Transform* t = a->transform();
    // The transform stands at lastPosition_ (checked above): an agent the crowd left
    // exactly where it was keeps its place untouched. Position and turn are written
    // together, so a moving person's hierarchy is marked once a frame.
    const bool moved = pos.x != a->lastPosition_.x || pos.y != a->lastPosition_.y || pos.z != a->lastPosition_.z;
    const Vector3 vel = ToVector(ca->vel);
    // Height is left out so that a slope does not tilt the character.
    const Vector3 flat(vel.x, 0.0f, vel.z);
    // The limit is on the squared speed: 1e-4 means 0.01 units per second, below which the
    // direction is too unsteady to face.
    const bool turns = a->updateRotation && flat.sqrMagnitude() > 1e-4f;
    if (turns) {
      const Quaternion want = Quaternion::LookRotation(flat, Vector3::up());
      // Limits the turn for this frame: 120 degrees per second over 0.02 seconds allows 2.4
      // degrees.
      const Quaternion turned = Quaternion::RotateTowards(t->rotation(), want, a->angularSpeed_ * dt);
      if (moved) {
        t->SetPositionAndRotation(pos, turned);
      } else {
        t->SetRotation(turned);
      }
    } else if (moved) {
      t->SetPosition(pos);
    }
    // Keeps the crowd's own move from looking like one made by other code in the next frame.
    if (moved) a->lastPosition_ = pos;
    // Stop short of the destination by the stopping distance.
    if (a->hasDestination_ && !a->stopped_ && !a->arrived_ && a->stoppingDistance_ > 0.0f &&
        ca->targetState == DT_CROWDAGENT_TARGET_VALID && RemainingDistance(*a) <= a->stoppingDistance_) {
      const float zero[3] = {0, 0, 0};
      // Zero velocity takes the place of the crowd's target, while hasDestination_ stays set and
      // the agent goes on reporting its destination.
      m.crowd->requestMoveVelocity(a->crowdIndex_, zero);
      // Spares a resting agent the path measurement each frame; placing it or requesting a
      // destination clears the flag.
      a->arrived_ = true;
    }
  }
}

}  // namespace engine
