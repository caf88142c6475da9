// PhysicsWorld: the Bullet objects behind colliders and bodies. Shapes from collider
// settings, placement of a collider alone or in its body's compound, and a body's
// compound, mass properties and flags.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

// --- attachment --------------------------------------------------------------

int PhysicsWorld::Impl::FindBodyFor(const Collider& c, int excluded) const {
  // A character controller stays on its own, even below a Rigidbody.
  if (dynamic_cast<const CharacterController*>(&c) != nullptr) return -1;
  // The walk starts at the collider's own object and goes up, so the nearest usable body wins. A
  // dead, unregistered or excluded one is passed over and the search goes on above it.
  for (const Transform* t = c.transform(); t != nullptr; t = t->parent()) {
    for (const auto& component : t->gameObject()->components()) {
      auto* rb = dynamic_cast<Rigidbody*>(component.get());
      if (rb == nullptr || !rb->alive() || rb->slot_ < 0 || rb->slot_ == excluded) continue;
      return rb->slot_;
    }
  }
  return -1;
}

// --- shapes ------------------------------------------------------------------

void PhysicsWorld::Impl::BuildShape(ColliderSlot& s, bool onBody) {
  // The shape goes first because a triangle mesh shape points into the mesh interface, which in
  // turn points into the two arrays.
  s.btShape.reset();
  s.meshInterface.reset();
  s.meshVertices.clear();
  s.meshIndices.clear();
  const Vector3 scale = s.scale;
  const ColliderShape& shape = s.shape;
  switch (shape.kind) {
    case ColliderShape::Kind::None: break;
    case ColliderShape::Kind::Box: {
      // Bullet's box takes half extents. A size of 2 under a scale of -3 gives 3, and a flat side
      // is raised to 1e-4 so that no extent is zero.
      Vector3 half = Abs(Vector3::Scale(shape.size, scale)) * 0.5f;
      half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
      s.btShape = std::make_unique<btBoxShape>(ToBt(half));
      break;
    }
    case ColliderShape::Kind::Sphere:
      s.btShape = std::make_unique<btSphereShape>(std::max(shape.radius * MaxAbs(scale), 1e-4f));
      break;
    case ColliderShape::Kind::Capsule: {
      const int axis = static_cast<int>(shape.direction);
      const Vector3 a = Abs(scale);
      // The radius grows with the larger of the two scales across the capsule's axis, while the
      // height follows the scale along it.
      const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
      const float r = std::max(shape.radius * across, 1e-4f);
      // Bullet counts only the part between the two cap centres: height 2 with radius 0.5 leaves
      // 1. A capsule shorter than its own diameter gets 0 and is a sphere.
      const float cylinder = std::max(shape.height * a.Get(axis) - 2.0f * r, 0.0f);
      if (axis == 0) {
        s.btShape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      } else if (axis == 2) {
        s.btShape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      } else {
        s.btShape = std::make_unique<btCapsuleShape>(r, cylinder);
      }
      break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!shape.mesh || shape.mesh->vertices.empty()) break;
      // Real triangles are used only for a collider without a body. On a body, or with an empty
      // triangle list, the vertices become a convex hull.
      const bool exact = shape.kind == ColliderShape::Kind::TriangleMesh && !onBody && !shape.mesh->triangles.empty();
      if (shape.kind == ColliderShape::Kind::TriangleMesh && onBody) {
        Log::Warning("MeshCollider on '" + s.ref->gameObject()->name +
                     "' moves with a body: it collides as its convex hull");
      }
      if (!exact) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounding box until every point is in; recalcLocalAabb then
        // works it out once.
        for (const Vector3& v : shape.mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
        hull->recalcLocalAabb();
        s.btShape = std::move(hull);
        break;
      }
      for (const Vector3& v : shape.mesh->vertices) {
        const Vector3 p = Vector3::Scale(v, scale);
        // Bullet reads vertices and indices in place and copies neither, so the scaled vertices
        // and the index list stay in the slot for as long as the shape does.
        s.meshVertices.insert(s.meshVertices.end(), {p.x, p.y, p.z});
      }
      s.meshIndices = shape.mesh->triangles;
      btIndexedMesh part;
      part.m_numTriangles = static_cast<int>(s.meshIndices.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s.meshIndices.data());
      part.m_triangleIndexStride = 3 * static_cast<int>(sizeof(int));
      part.m_numVertices = static_cast<int>(shape.mesh->vertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s.meshVertices.data());
      part.m_vertexStride = 3 * static_cast<int>(sizeof(btScalar));
      s.meshInterface = std::make_unique<btTriangleIndexVertexArray>();
      s.meshInterface->addIndexedMesh(part, PHY_INTEGER);
      s.btShape = std::make_unique<btBvhTriangleMeshShape>(s.meshInterface.get(), true);
      break;
    }
  }
}

// --- colliders ---------------------------------------------------------------

bool PhysicsWorld::Impl::FitsInWorld(const Collider& c, const ColliderShape& shape) {
  // The scale is tested as well as the pose, since BuildShape multiplies the shape's sizes by it.
  return Finite(c.transform()->lossyScale()) && FinitePose(ColliderPose(c, shape));
}

void PhysicsWorld::Impl::RefusePose(const GameObject& go) {
  Log::Error("Physics kept '" + go.name + "' where it was: its pose or size in the world is not finite");
}

void PhysicsWorld::Impl::RemoveStandalone(ColliderSlot& s) {
  if (s.inWorld) {
    // The box is noted before the removal because the broadphase handle goes away with it.
    if (StaticSolid(s)) {
      const btBroadphaseProxy* h = s.object->getBroadphaseHandle();
      if (h != nullptr) NoteStaticChange(*s.object, h->m_aabbMin, h->m_aabbMax);
    }
    world.removeCollisionObject(s.object.get());
  }
  s.inWorld = false;
}

void PhysicsWorld::Impl::DetachFromBody(int slotIndex) {
  ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
  if (s.body < 0) return;
  // The body is marked while s.body still names it, so its compound is remade without this
  // collider.
  MarkBodyDirty(s.body);
  s.body = -1;
}

// Takes the collider out of the world, finds its body again and rebuilds its shape. A solid
// collider on a body ends there, as its shape joins the compound in RebuildBody; a trigger or a
// collider without a body gets a collision object of its own.
void PhysicsWorld::Impl::PlaceCollider(int slotIndex) {
  ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
  Collider* c = s.ref.get();
  // A collider that is gone gets an empty shape and skips the pose check, so its object is still
  // removed before the return below.
  ColliderShape shape = c != nullptr ? c->Shape() : ColliderShape{};
  if (c != nullptr && !FitsInWorld(*c, shape)) {
    // What is in the world stays, shape and all, until the transform changes again.
    RefusePose(*c->gameObject());
    s.refused = true;
    s.dirty = false;
    // The layer is taken even on refusal; otherwise ReplaceChangedColliders would see a difference
    // and try, and log, again at later syncs.
    s.layer = c->gameObject()->layer();
    return;
  }
  s.refused = false;
  // Both cached poses are forgotten, so the next pass places a rider afresh instead of skipping it
  // as unmoved.
  s.ridePlaced = false;
  s.localPoseKnown = false;
  // The object has to leave the world before BuildShape frees the shape it points to.
  RemoveStandalone(s);
  if (c == nullptr) return;
  s.dirty = false;
  s.shape = std::move(shape);
  s.scale = c->transform()->lossyScale();
  s.layer = c->gameObject()->layer();
  const int newBody = FindBodyFor(*c, -1);
  if (s.body != newBody) {
    // A change of body affects two compounds: the old one loses the shape here, the new one is
    // marked after the shape is built.
    if (s.body >= 0) MarkBodyDirty(s.body);
    s.body = newBody;
  }
  const bool ownObject = s.body < 0 || c->isTrigger();
  BuildShape(s, s.body >= 0);
  // Marked even when the body is the same, because its compound still points to the shape just
  // replaced.
  if (s.body >= 0) MarkBodyDirty(s.body);
  if (!ownObject || !s.btShape) return;

  if (!s.object) s.object = std::make_unique<btCollisionObject>();
  btCollisionObject& o = *s.object;
  o.setCollisionShape(s.btShape.get());
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  s.info = ObjInfo{};
  s.info.colliderSlot = slotIndex;
  s.info.layer = s.layer;
  s.info.trigger = c->isTrigger();
  s.info.controller = s.controller;
  if (c->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (s.body >= 0) {
    const BodySlot& b = *bodies[static_cast<size_t>(s.body)];
    const Rigidbody* rb = b.ref.get();
    s.info.ownerBody = s.body;
    s.info.hasBody = true;
    s.info.dynamic = rb != nullptr && !rb->isKinematic();
    s.info.detect = rb == nullptr || rb->detectCollisions();
    // An object riding on a body is moved by code and not by the solver, hence kinematic.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    StoreLocalPose(s, *c, b);
  } else if (s.controller) {
    s.info.hasBody = true;
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  o.setCollisionFlags(flags);
  o.setFriction(c->material().dynamicFriction);
  o.setRestitution(c->material().bounciness);
  // Bullet keeps only the address, so the info must live in the slot as long as the object does.
  o.setUserPointer(&s.info);
  o.setWorldTransform(ColliderPose(*c, s.shape));
  o.setInterpolationWorldTransform(o.getWorldTransform());
  world.addCollisionObject(&o, 1, -1);
  // Static objects are put to sleep, while moving ones must stay active to keep being tested
  // against sleeping bodies.
  o.forceActivationState((flags & btCollisionObject::CF_STATIC_OBJECT) != 0 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  s.inWorld = true;
  // Being listed makes FindCollidersToSync place this trigger from its body at each sync.
  if (s.body >= 0) ListRider(slotIndex);
  if (StaticSolid(s)) {
    if (const btBroadphaseProxy* h = o.getBroadphaseHandle()) NoteStaticChange(o, h->m_aabbMin, h->m_aabbMax);
  }
  // Bullet skips a pair when both objects sleep, so a body resting inside a new static trigger
  // would go unnoticed unless woken.
  if (c->isTrigger() && s.body < 0) WakeBodiesIn(o);
}

void PhysicsWorld::Impl::NoteStaticChange(const btCollisionObject& o, const btVector3& fromMin,
                                          const btVector3& fromMax) {
  // Enough for many steps of a busy city; a stamp older than what is kept counts as changed.
  constexpr size_t kKept = 1024;
  StaticChange change{++staticStamp, fromMin, fromMax};
  if (const btBroadphaseProxy* h = o.getBroadphaseHandle()) {
    // The recorded box covers both the old place and the present one: a move from x 0..1 to 5..6
    // is kept as 0..6.
    change.min.setMin(h->m_aabbMin);
    change.max.setMax(h->m_aabbMax);
  }
  staticChanges.push_back(change);
  // With stamps 1 to 1024 held, change 1025 pushes out the oldest and staticChangesDropped becomes
  // 1.
  if (staticChanges.size() > kKept) {
    staticChangesDropped = staticChanges.front().stamp;
    staticChanges.pop_front();
  }
}

void PhysicsWorld::Impl::WakeBodiesIn(btCollisionObject& o) {
  btVector3 mn, mx;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
  for (auto& b : bodies) {
    if (!b || !b->used || !b->inWorld) continue;
    btVector3 bmn, bmx;
    b->body->getAabb(bmn, bmx);
    if (TestAabbAgainstAabb2(mn, mx, bmn, bmx)) b->body->activate(true);
  }
}

namespace {

// The newest local change stamp from `t` up to, not including, `top`.
uint64_t NewestLocalChange(const Transform& t, const Transform& top) {
  uint64_t newest = 0;
  // The top is left out because moving it, or anything above it, keeps the pose in its frame. A
  // collider on the body's own transform therefore gets 0.
  for (const Transform* at = &t; at != nullptr && at != &top; at = at->parent()) {
    newest = std::max(newest, at->localChangeStamp());
  }
  return newest;
}

}  // namespace

void PhysicsWorld::Impl::StoreLocalPose(ColliderSlot& s, const Collider& c, const BodySlot& b) {
  const Rigidbody* rb = b.ref.get();
  if (rb == nullptr) return;
  const btTransform world0 = ColliderPose(c, s.shape);
  const Transform* bt = rb->transform();
  const Quaternion inv = Quaternion::Inverse(bt->rotation());
  // The offset is turned into the body's axes but measured from its transform, not its centre of
  // mass. With the body at (10, 0, 0) turned 90 degrees about y, a collider at (10, 0, -1) is
  // stored as (1, 0, 0).
  const Vector3 position = inv * (FromBt(world0.getOrigin()) - bt->position());
  if (!FinitePose(world0) || !Finite(position)) {
    RefusePose(*c.gameObject());
    // On refusal the earlier local pose and its stamp stay as they were.
    return;
  }
  s.localPosition = position;
  s.localRotation = Quaternion::Normalize(inv * FromBt(world0.getRotation()));
  s.localPoseStamp = NewestLocalChange(*c.transform(), *bt);
  s.localPoseKnown = true;
}

bool PhysicsWorld::Impl::LocalPoseMoved(const ColliderSlot& s, const Transform& t, const Transform& body) {
  // Any difference counts, a smaller stamp too, since the newest one may have left the chain along
  // with a former parent.
  return !s.localPoseKnown || NewestLocalChange(t, body) != s.localPoseStamp;
}

// --- bodies ------------------------------------------------------------------

float PhysicsWorld::Impl::Volume(const ColliderSlot& s) {
  if (!s.btShape) return 0.0f;
  btVector3 mn, mx;
  // Volume is taken from the bounding box in the shape's own axes, so capsules and hulls count as
  // boxes: a capsule of radius 0.5 and height 2 counts about 2. Only spheres use their true
  // volume.
  s.btShape->getAabb(btTransform::getIdentity(), mn, mx);
  const btVector3 d = mx - mn;
  switch (s.shape.kind) {
    case ColliderShape::Kind::Sphere: {
      const float r = 0.5f * d.x();
      return 4.18879f * r * r * r;
    }
    default: return std::max(d.x() * d.y() * d.z(), 1e-9f);
  }
}

std::vector<std::vector<int>> PhysicsWorld::Impl::CollidersByBody() const {
  std::vector<std::vector<int>> byBody(bodies.size());
  for (size_t i = 0; i < colliders.size(); ++i) {
    const ColliderSlot* s = colliders[i].get();
    if (s == nullptr || !s->used || s->body < 0 || static_cast<size_t>(s->body) >= byBody.size()) continue;
    // Slots are added in ascending order, triggers and empty shapes included; RebuildBody does
    // that sorting out.
    byBody[static_cast<size_t>(s->body)].push_back(static_cast<int>(i));
  }
  return byBody;
}

std::vector<std::vector<int>> PhysicsWorld::Impl::IndexForDirtyBodies(const std::vector<int>& among) const {
  int dirty = 0;
  for (const int i : among) {
    const BodySlot* b = bodies[static_cast<size_t>(i)].get();
    // One shared index pays off from the second dirty body on. With fewer the result is empty,
    // which callers turn into a null index, and RebuildBody scans the colliders itself.
    if (b != nullptr && b->used && b->dirty && ++dirty > 1) return CollidersByBody();
  }
  return {};
}

// Takes the body out of the world, gathers its solid colliders, works out mass properties, builds
// a compound around the centre of mass and puts the body back with its velocity. A null byBody
// gives the same result through a full scan.
void PhysicsWorld::Impl::RebuildBody(int slotIndex, const std::vector<std::vector<int>>* byBody) {
  BodySlot& b = *bodies[static_cast<size_t>(slotIndex)];
  Rigidbody* rb = b.ref.get();
  b.dirty = false;
  if (rb == nullptr) return;
  ++bodyRebuilds;
  poseOrderStale = true;
  const bool wasInWorld = b.inWorld;
  btVector3 keepV(0, 0, 0), keepW(0, 0, 0);
  // Bullet holds the current velocity only while the body is in the world; otherwise the values
  // kept on the Rigidbody count.
  if (b.inWorld) {
    keepV = b.body->getLinearVelocity();
    keepW = b.body->getAngularVelocity();
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
  } else {
    keepV = ToBt(rb->velocity_);
    keepW = ToBt(rb->angularVelocity_);
  }
  // Children: solid colliders attached to this body, in the order they joined.
  b.children.clear();
  auto consider = [&](size_t i) {
    ColliderSlot* s = colliders[i].get();
    if (s == nullptr || !s->used || s->body != slotIndex || !s->btShape) return;
    Collider* c = s->ref.get();
    // Triggers have their own object and add neither shape nor mass to the body.
    if (c == nullptr || c->isTrigger()) return;
    StoreLocalPose(*s, *c, b);
    b.children.push_back(static_cast<int>(i));
  };
  if (byBody != nullptr && static_cast<size_t>(slotIndex) < byBody->size()) {
    for (int i : (*byBody)[static_cast<size_t>(slotIndex)]) consider(static_cast<size_t>(i));
  } else {
    for (size_t i = 0; i < colliders.size(); ++i) consider(i);
  }
  // Slot order need not be the order of joining, and it matters which child comes first: that one
  // gives the whole body its friction and bounce below.
  std::sort(b.children.begin(), b.children.end(), [&](int x, int y) {
    return colliders[static_cast<size_t>(x)]->serial < colliders[static_cast<size_t>(y)]->serial;
  });
  // Mass properties: by volume over the children unless written.
  const float mass = rb->mass_;
  float total = 0.0f;
  Vector3 com;
  for (int ci : b.children) {
    const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
    // Centres are weighted by volume: volumes 1 at x = 0 and 3 at x = 4 put the centre of mass at
    // x = 3.
    const float v = Volume(s);
    total += v;
    com += s.localPosition * v;
  }
  com = total > 0.0f ? com / total : Vector3::zero();
  b.com = rb->centerOfMassSet_ ? rb->centerOfMass_ : com;
  Vector3 inertia;
  for (int ci : b.children) {
    const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
    // Mass is shared out in the same proportion, so a mass of 8 over volumes 1 and 3 splits into 2
    // and 6.
    const float m = total > 0.0f ? mass * Volume(s) / total : 0.0f;
    btVector3 local;
    s.btShape->calculateLocalInertia(m, local);
    const btMatrix3x3 r(ToBt(s.localRotation));
    // Turns the child's own inertia into the body's axes; only the diagonal is used from here on.
    const btMatrix3x3 rotated = r.scaled(local) * r.transpose();
    const Vector3 d = s.localPosition - b.com;
    // The parallel axis term adds mass times squared distance from each axis: a mass of 2 offset
    // by (3, 0, 0) adds 0, 18 and 18.
    inertia += Vector3(rotated[0][0] + m * (d.y * d.y + d.z * d.z), rotated[1][1] + m * (d.x * d.x + d.z * d.z),
                       rotated[2][2] + m * (d.x * d.x + d.y * d.y));
  }
  // Bullet treats zero inertia as unable to turn, so a body without usable shapes gets its mass on
  // each axis instead.
  if (b.children.empty() || !Finite(inertia) || inertia.sqrMagnitude() <= 0.0f) inertia = Vector3::one() * mass;
  b.inertia = rb->inertiaSet_ ? rb->inertia_ : inertia;

  b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
  for (int ci : b.children) {
    const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
    // A Bullet body's origin is its centre of mass, so children shift by it: with the centre at
    // (0, 1, 0), a child at the origin goes to (0, -1, 0).
    b.compound->addChildShape(Pose(s.localPosition - b.com, s.localRotation), s.btShape.get());
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.compound.get(), ToBt(b.inertia));
    b.body = std::make_unique<btRigidBody>(info);
  } else {
    b.body->setCollisionShape(b.compound.get());
  }
  btRigidBody& body = *b.body;
  const Collider* first = b.children.empty() ? nullptr : colliders[static_cast<size_t>(b.children[0])]->ref.get();
  body.setFriction(first != nullptr ? first->material().dynamicFriction : 0.6f);
  body.setRestitution(first != nullptr ? first->material().bounciness : 0.0f);
  body.setDamping(0.0f, 0.0f);
  // Without this flag addRigidBody would give the body the world's gravity again, over the zero
  // set on the next line.
  body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(btVector3(0, 0, 0));
  body.setSleepingThresholds(0.1f, 0.1f);
  const uint32_t k = rb->constraints_;
  body.setLinearFactor(btVector3((k & kFreezePositionX) ? 0 : 1, (k & kFreezePositionY) ? 0 : 1,
                                 (k & kFreezePositionZ) ? 0 : 1));
  body.setAngularFactor(btVector3((k & kFreezeRotationX) ? 0 : 1, (k & kFreezeRotationY) ? 0 : 1,
                                  (k & kFreezeRotationZ) ? 0 : 1));
  int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (rb->isKinematic_) {
    // Zero mass makes Bullet mark the body static; setCollisionFlags below overwrites that with
    // the flags gathered here.
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  } else {
    body.setMassProps(mass, ToBt(b.inertia));
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  }
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  // A body put back after a step that went non-finite starts again at rest.
  if (!Finite(keepV) || !Finite(keepW)) keepV = keepW = btVector3(0, 0, 0);
  const btTransform pose = BodyComPose(b, *rb);
  b.info = ObjInfo{};
  b.info.bodySlot = slotIndex;
  b.info.ownerBody = slotIndex;
  b.info.layer = rb->gameObject()->layer();
  b.info.hasBody = true;
  b.info.dynamic = !rb->isKinematic_;
  b.info.detect = rb->detectCollisions_;
  body.setUserPointer(&b.info);
  // The pose comes straight from the transform, so nothing is left waiting for PlacePendingPose.
  b.posePending = false;
  b.refused = !FinitePose(pose);
  if (b.refused) {
    // Out of the world, keeping its speed, until its transform changes to a finite pose.
    Log::Error("Physics took '" + rb->gameObject()->name + "' out of the world: its pose is not finite");
    // The speed is parked on the Rigidbody, where the next rebuild looks for a body that is not in
    // the world.
    rb->velocity_ = FromBt(keepV);
    rb->angularVelocity_ = FromBt(keepW);
  } else {
    body.setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms, so
    // both are set to keep a jump from counting as motion.
    body.setInterpolationWorldTransform(pose);
    body.setCenterOfMassTransform(pose);
    if (rb->isKinematic_) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      body.setLinearVelocity(keepV);
      body.setAngularVelocity(keepW);
    }
    world.addRigidBody(&body, 1, -1);
    // Forced, because the ordinary setter cannot leave DISABLE_DEACTIVATION, which a body that was
    // kinematic still carries.
    body.forceActivationState(rb->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.inWorld = true;
  }
  // The number of ancestors, 0 for a root object; SyncPosesOut sorts by it to write parents before
  // children.
  b.depth = 0;
  for (const Transform* t = rb->transform()->parent(); t != nullptr; t = t->parent()) ++b.depth;
  // Triggers riding on this body take its flags.
  auto takeFlags = [&](size_t i) {
    ColliderSlot* s = colliders[i].get();
    if (s != nullptr && s->used && s->body == slotIndex && s->inWorld) {
      s->info.dynamic = b.info.dynamic;
      s->info.detect = b.info.detect;
    }
  };
  if (byBody != nullptr && static_cast<size_t>(slotIndex) < byBody->size()) {
    for (int i : (*byBody)[static_cast<size_t>(slotIndex)]) takeFlags(static_cast<size_t>(i));
  } else {
    for (size_t i = 0; i < colliders.size(); ++i) takeFlags(i);
  }
  // Joints hold raw Bullet bodies; they are remade around the new shape.
  if (wasInWorld) {
    for (auto& j : joints) {
      // DropConstraint also marks the joint dirty. The anchor's -1 matches no slot here.
      if (j && j->used && (j->bodyA == slotIndex || j->bodyB == slotIndex)) DropConstraint(*j);
    }
  }
}

// Changes the body between kinematic and dynamic in place, keeping its compound and joints.
// Returns false when there is no body yet or the flag already agrees.
bool PhysicsWorld::Impl::SwitchKinematic(BodySlot& b) {
  Rigidbody* rb = b.ref.get();
  if (rb == nullptr || !b.body) return false;
  btRigidBody& body = *b.body;
  int flags = body.getCollisionFlags();
  if (((flags & btCollisionObject::CF_KINEMATIC_OBJECT) != 0) == rb->isKinematic_) return false;
  // A pose still waiting is placed first; otherwise a body turning dynamic would start from where
  // Bullet last had it, not from its transform.
  PlacePendingPose(b);
  if (rb->isKinematic_) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    flags &= ~btCollisionObject::CF_STATIC_OBJECT;
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
  } else {
    // The inertia kept by the last RebuildBody is used again, so the children need no second pass.
    body.setMassProps(rb->mass_, ToBt(b.inertia));
    flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  }
  // setMassProps marks a massless body static; the flags above say what it is.
  body.setCollisionFlags(flags);
  body.updateInertiaTensor();
  // Kinematic bodies are kept from sleeping; dynamic ones start awake and may fall asleep later.
  body.forceActivationState(rb->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
  body.activate(true);
  b.info.dynamic = !rb->isKinematic_;
  return true;
}

void PhysicsWorld::Impl::PassBodyFlagsToTriggers() {
  for (const auto& s : colliders) {
    if (s == nullptr || !s->used || !s->inWorld || s->body < 0 || static_cast<size_t>(s->body) >= bodies.size()) continue;
    const BodySlot* b = bodies[static_cast<size_t>(s->body)].get();
    // Only the dynamic flag is copied, the one SwitchKinematic changes on the body; RebuildBody
    // passes on detect as well.
    if (b != nullptr && b->used && b->inWorld) s->info.dynamic = b->info.dynamic;
  }
}

}  // namespace engine
