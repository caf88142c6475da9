// PhysicsWorld: the world's life and settings. The rest of the class is split by concern
// over physics_world_*.cpp, around the Bullet side in physics_world_impl.h:
//   registration  colliders and bodies joining and leaving, body state
//   objects       shapes, placement, compound bodies and mass properties
//   joints        joint registration and constraints
//   poses         transforms into Bullet (poses in) and simulated poses out
//   step          the fixed step, phase by phase
//   contacts      collision and trigger messages
//   queries       rays, sweeps and overlaps
//   controller    the character controller's sweeps

#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Bullet multiplies the two sides' materials; the engine averages them.
bool AverageMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                      int, int) {
  const btCollisionObject* oa = a->getCollisionObject();
  const btCollisionObject* ob = b->getCollisionObject();
  cp.m_combinedFriction = 0.5f * (oa->getFriction() + ob->getFriction());
  cp.m_combinedRestitution = 0.5f * (oa->getRestitution() + ob->getRestitution());
  return true;
}

}  // namespace

PhysicsWorld::Impl::Impl(PhysicsWorld& owner0, Engine& engine)
    : watched(engine.transformChanges(), ChangeChannel::Physics),
      owner(owner0),
      dispatcher(&config, this),
      world(&dispatcher, &broadphase, &solver, &config),
      filter(this),
      anchor(0.0f, nullptr, nullptr) {
  world.setGravity(btVector3(0, 0, 0));  // gravity is applied by the engine, per body
  world.setForceUpdateAllAabbs(false);
  // Bullet drops the pairs whose boxes have parted a tenth at a time, and a deep contact's
  // point can outlive the parting (a move along its normal only deepens it): checking
  // every pair each step makes a parting heard at the next step, whatever the world holds.
  broadphase.m_cupdates = 100;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.getSolverInfo().m_numIterations = 10;
  gContactAddedCallback = &AverageMaterials;
}

PhysicsWorld::Impl::~Impl() {
  for (auto& j : joints) {
    if (j && j->constraint) world.removeConstraint(j->constraint.get());
  }
  for (auto& b : bodies) {
    if (b && b->inWorld) world.removeRigidBody(b->body.get());
  }
  for (auto& c : colliders) {
    if (c && c->inWorld) world.removeCollisionObject(c->object.get());
  }
}


PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this, engine)), engine_(&engine) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  if (!Finite(gravity)) {
    Log::Error("Physics gravity refused: " + gravity.ToString());
    return;
  }
  gravity_ = gravity;
  for (auto& b : impl_->bodies) {
    if (b && b->used && b->inWorld) b->body->activate(true);
  }
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
    return;
  }
  const auto a = static_cast<size_t>(layer1);
  const auto b = static_cast<size_t>(layer2);
  if (ignore) {
    ignored_[a] |= 1u << layer2;
    ignored_[b] |= 1u << layer1;
  } else {
    ignored_[a] &= ~(1u << layer2);
    ignored_[b] &= ~(1u << layer1);
  }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
  return (ignored_[static_cast<size_t>(layer1)] & (1u << layer2)) != 0;
}

std::vector<Collider*> PhysicsWorld::colliders() const {
  std::vector<std::pair<uint64_t, Collider*>> list;
  for (const auto& s : impl_->colliders) {
    if (s && s->used) {
      if (Collider* c = s->ref.get()) list.emplace_back(s->serial, c);
    }
  }
  std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Collider*> result;
  result.reserve(list.size());
  for (const auto& item : list) result.push_back(item.second);
  return result;
}

int PhysicsWorld::CollidingLayers(int layer) const {
  int mask = 0;
  for (int l = 0; l < 32; ++l) {
    if (!GetIgnoreLayerCollision(layer, l)) mask |= 1 << l;
  }
  return mask;
}

}  // namespace engine
