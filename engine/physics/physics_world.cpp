#include "engine/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactOffset = 0.01f;
// Queries without a limit stop here: Bullet needs finite ends.
constexpr float kMaxQueryDistance = 1e4f;

btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.x(), q.y(), q.z(), q.w()); }
btTransform Pose(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

Vector3 Abs(const Vector3& v) { return Vector3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }
float MaxAbs(const Vector3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Bullet multiplies the two sides' materials; the engine averages them.
bool AverageMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int, const btCollisionObjectWrapper* b,
                      int, int) {
  const btCollisionObject* oa = a->getCollisionObject();
  const btCollisionObject* ob = b->getCollisionObject();
  cp.m_combinedFriction = 0.5f * (oa->getFriction() + ob->getFriction());
  cp.m_combinedRestitution = 0.5f * (oa->getRestitution() + ob->getRestitution());
  return true;
}

// What the pair filter and the queries know of a Bullet object.
struct ObjInfo {
  int colliderSlot = -1;  // a collider with its own object
  int bodySlot = -1;      // a body's compound object
  int ownerBody = -1;     // the body the object moves with
  int layer = 0;
  bool trigger = false;
  bool hasBody = false;   // a body, a collider moving with one, or a controller
  bool dynamic = false;
  bool detect = true;
  bool controller = false;
};

}  // namespace

namespace {

struct ColliderSlot {
  Ref<Collider> ref;
  uint64_t serial = 0;
  bool used = false;
  bool controller = false;
  bool dirty = true;  // shape or placement must be rebuilt
  int body = -1;      // attached body slot
  int layer = 0;
  Vector3 scale = Vector3::one();
  ColliderShape shape;
  std::unique_ptr<btCollisionShape> btShape;
  std::vector<btScalar> meshVertices;
  std::vector<int> meshIndices;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::unique_ptr<btCollisionObject> object;  // static colliders, triggers, controllers
  bool inWorld = false;
  ObjInfo info;
  // Pose in the body's frame (body position and rotation, not the centre of mass).
  Vector3 localPosition;
  Quaternion localRotation;
};

struct BodySlot {
  Ref<Rigidbody> ref;
  uint64_t serial = 0;
  bool used = false;
  bool dirty = true;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<int> children;  // collider slots in compound order
  bool inWorld = false;
  ObjInfo info;
  Vector3 com;
  Vector3 inertia = Vector3::one();
  Vector3 preVelocity;
  int depth = 0;
};

struct JointSlot {
  Ref<Joint> ref;
  bool used = false;
  bool dirty = true;
  std::unique_ptr<btTypedConstraint> constraint;
  int bodyA = -1;
  int bodyB = -1;
  bool warned = false;
};

struct PairRecord {
  Ref<Collider> a;
  Ref<Collider> b;
  bool trigger = false;
};

struct GatheredPair {
  int slotA = -1;
  int slotB = -1;
  bool trigger = false;
  std::vector<ContactPoint> points;  // normals from b towards a
  Vector3 impulse;                   // on a
};

}  // namespace

struct PhysicsWorld::Impl {
  class Dispatcher : public btCollisionDispatcher {
   public:
    Dispatcher(btCollisionConfiguration* config, Impl* impl) : btCollisionDispatcher(config), impl_(impl) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
      return btCollisionDispatcher::needsCollision(a, b) && impl_->PairAllowed(a, b);
    }

   private:
    Impl* impl_;
  };

  struct Filter : btOverlapFilterCallback {
    explicit Filter(Impl* impl0) : impl(impl0) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return impl->PairAllowed(static_cast<const btCollisionObject*>(p0->m_clientObject),
                               static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    Impl* impl;
  };

  explicit Impl(PhysicsWorld& owner0)
      : owner(owner0),
        dispatcher(&config, this),
        world(&dispatcher, &broadphase, &solver, &config),
        filter(this),
        anchor(0.0f, nullptr, nullptr) {
    world.setGravity(btVector3(0, 0, 0));  // gravity is applied by the engine, per body
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getSolverInfo().m_numIterations = 10;
    gContactAddedCallback = &AverageMaterials;
  }

  ~Impl() {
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

  // --- lookups ---------------------------------------------------------------

  static const ObjInfo* InfoOf(const btCollisionObject* o) {
    return o != nullptr ? static_cast<const ObjInfo*>(o->getUserPointer()) : nullptr;
  }

  bool LayersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return true;
    return (owner.ignored_[a] & (1u << b)) == 0;
  }

  bool PairAllowed(const btCollisionObject* oa, const btCollisionObject* ob) const {
    const ObjInfo* a = InfoOf(oa);
    const ObjInfo* b = InfoOf(ob);
    if (a == nullptr || b == nullptr) return true;
    if (!a->detect || !b->detect) return false;
    if (a->ownerBody >= 0 && a->ownerBody == b->ownerBody) return false;
    if (!a->hasBody && !b->hasBody) return false;
    if (!LayersCollide(a->layer, b->layer)) return false;
    if (a->trigger || b->trigger) return !(a->controller && b->controller);
    return a->dynamic || b->dynamic;
  }

  // The collider a Bullet object and child index stand for, or -1.
  int ColliderOf(const btCollisionObject* o, int index) const {
    const ObjInfo* info = InfoOf(o);
    if (info == nullptr) return -1;
    if (info->colliderSlot >= 0) return info->colliderSlot;
    if (info->bodySlot < 0) return -1;
    const BodySlot& b = *bodies[static_cast<size_t>(info->bodySlot)];
    if (index >= 0 && index < static_cast<int>(b.children.size())) return b.children[static_cast<size_t>(index)];
    return b.children.size() == 1 ? b.children[0] : -1;
  }

  ColliderSlot* SlotOf(const Collider& c) {
    if (c.slot_ < 0 || c.slot_ >= static_cast<int>(colliders.size())) return nullptr;
    ColliderSlot* s = colliders[static_cast<size_t>(c.slot_)].get();
    return s != nullptr && s->used && s->ref.get() == &c ? s : nullptr;
  }

  BodySlot* SlotOf(const Rigidbody& r) {
    if (r.slot_ < 0 || r.slot_ >= static_cast<int>(bodies.size())) return nullptr;
    BodySlot* s = bodies[static_cast<size_t>(r.slot_)].get();
    return s != nullptr && s->used && s->ref.get() == &r ? s : nullptr;
  }

  // The nearest body up the parent chain that is in the world, or -1.
  int FindBodyFor(const Collider& c, int excluded) const {
    if (dynamic_cast<const CharacterController*>(&c) != nullptr) return -1;
    for (const Transform* t = c.transform(); t != nullptr; t = t->parent()) {
      for (const auto& component : t->gameObject()->components()) {
        auto* rb = dynamic_cast<Rigidbody*>(component.get());
        if (rb == nullptr || !rb->alive() || rb->slot_ < 0 || rb->slot_ == excluded) continue;
        return rb->slot_;
      }
    }
    return -1;
  }

  // World pose of a collider's shape: its transform moved by the scaled centre.
  static btTransform ColliderPose(const Collider& c, const ColliderShape& shape) {
    const Transform* t = c.transform();
    const Vector3 offset = Vector3::Scale(shape.center, t->lossyScale());
    return Pose(t->position() + t->rotation() * offset, t->rotation());
  }

  static btTransform BodyComPose(const BodySlot& b, const Rigidbody& rb) {
    const Transform* t = rb.transform();
    return Pose(t->position() + t->rotation() * b.com, t->rotation());
  }

  // --- shapes ----------------------------------------------------------------

  void BuildShape(ColliderSlot& s, bool onBody) {
    s.btShape.reset();
    s.meshInterface.reset();
    s.meshVertices.clear();
    s.meshIndices.clear();
    const Vector3 scale = s.scale;
    const ColliderShape& shape = s.shape;
    switch (shape.kind) {
      case ColliderShape::Kind::None: break;
      case ColliderShape::Kind::Box: {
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
        const float across = axis == 0 ? std::max(a.y, a.z) : axis == 1 ? std::max(a.x, a.z) : std::max(a.x, a.y);
        const float r = std::max(shape.radius * across, 1e-4f);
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
        const bool exact = shape.kind == ColliderShape::Kind::TriangleMesh && !onBody && !shape.mesh->triangles.empty();
        if (shape.kind == ColliderShape::Kind::TriangleMesh && onBody) {
          Log::Warning("MeshCollider on '" + s.ref->gameObject()->name +
                       "' moves with a body: it collides as its convex hull");
        }
        if (!exact) {
          auto hull = std::make_unique<btConvexHullShape>();
          for (const Vector3& v : shape.mesh->vertices) hull->addPoint(ToBt(Vector3::Scale(v, scale)), false);
          hull->recalcLocalAabb();
          s.btShape = std::move(hull);
          break;
        }
        for (const Vector3& v : shape.mesh->vertices) {
          const Vector3 p = Vector3::Scale(v, scale);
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

  void RemoveStandalone(ColliderSlot& s) {
    if (s.inWorld) world.removeCollisionObject(s.object.get());
    s.inWorld = false;
  }

  void DetachFromBody(int slotIndex) {
    ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
    if (s.body < 0) return;
    BodySlot& b = *bodies[static_cast<size_t>(s.body)];
    b.dirty = true;
    s.body = -1;
  }

  // Puts a collider into the world as it now is: alone, or as part of its body.
  void PlaceCollider(int slotIndex) {
    ColliderSlot& s = *colliders[static_cast<size_t>(slotIndex)];
    Collider* c = s.ref.get();
    RemoveStandalone(s);
    if (c == nullptr) return;
    s.dirty = false;
    s.shape = c->Shape();
    s.scale = c->transform()->lossyScale();
    s.layer = c->gameObject()->layer();
    const int newBody = FindBodyFor(*c, -1);
    if (s.body != newBody) {
      if (s.body >= 0) bodies[static_cast<size_t>(s.body)]->dirty = true;
      s.body = newBody;
    }
    const bool ownObject = s.body < 0 || c->isTrigger();
    BuildShape(s, s.body >= 0);
    if (s.body >= 0) bodies[static_cast<size_t>(s.body)]->dirty = true;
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
    o.setUserPointer(&s.info);
    o.setWorldTransform(ColliderPose(*c, s.shape));
    o.setInterpolationWorldTransform(o.getWorldTransform());
    world.addCollisionObject(&o, 1, -1);
    o.forceActivationState((flags & btCollisionObject::CF_STATIC_OBJECT) != 0 ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    s.inWorld = true;
    if (c->isTrigger() && s.body < 0) WakeBodiesIn(o);
  }

  // A trigger made around resting bodies still sees them at the next step.
  void WakeBodiesIn(btCollisionObject& o) {
    btVector3 mn, mx;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), mn, mx);
    for (auto& b : bodies) {
      if (!b || !b->used || !b->inWorld) continue;
      btVector3 bmn, bmx;
      b->body->getAabb(bmn, bmx);
      if (TestAabbAgainstAabb2(mn, mx, bmn, bmx)) b->body->activate(true);
    }
  }

  void StoreLocalPose(ColliderSlot& s, const Collider& c, const BodySlot& b) {
    const Rigidbody* rb = b.ref.get();
    if (rb == nullptr) return;
    const btTransform world0 = ColliderPose(c, s.shape);
    const Transform* bt = rb->transform();
    const Quaternion inv = Quaternion::Inverse(bt->rotation());
    s.localPosition = inv * (FromBt(world0.getOrigin()) - bt->position());
    s.localRotation = Quaternion::Normalize(inv * FromBt(world0.getRotation()));
  }

  // --- bodies ------------------------------------------------------------------

  static float Volume(const ColliderSlot& s) {
    if (!s.btShape) return 0.0f;
    btVector3 mn, mx;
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

  void RebuildBody(int slotIndex) {
    BodySlot& b = *bodies[static_cast<size_t>(slotIndex)];
    Rigidbody* rb = b.ref.get();
    b.dirty = false;
    if (rb == nullptr) return;
    const bool wasInWorld = b.inWorld;
    btVector3 keepV(0, 0, 0), keepW(0, 0, 0);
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
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderSlot* s = colliders[i].get();
      if (s == nullptr || !s->used || s->body != slotIndex || !s->btShape) continue;
      Collider* c = s->ref.get();
      if (c == nullptr || c->isTrigger()) continue;
      StoreLocalPose(*s, *c, b);
      b.children.push_back(static_cast<int>(i));
    }
    std::sort(b.children.begin(), b.children.end(), [&](int x, int y) {
      return colliders[static_cast<size_t>(x)]->serial < colliders[static_cast<size_t>(y)]->serial;
    });
    // Mass properties: by volume over the children unless written.
    const float mass = rb->mass_;
    float total = 0.0f;
    Vector3 com;
    for (int ci : b.children) {
      const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
      const float v = Volume(s);
      total += v;
      com += s.localPosition * v;
    }
    com = total > 0.0f ? com / total : Vector3::zero();
    b.com = rb->centerOfMassSet_ ? rb->centerOfMass_ : com;
    Vector3 inertia;
    for (int ci : b.children) {
      const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
      const float m = total > 0.0f ? mass * Volume(s) / total : 0.0f;
      btVector3 local;
      s.btShape->calculateLocalInertia(m, local);
      const btMatrix3x3 r(ToBt(s.localRotation));
      const btMatrix3x3 rotated = r.scaled(local) * r.transpose();
      const Vector3 d = s.localPosition - b.com;
      inertia += Vector3(rotated[0][0] + m * (d.y * d.y + d.z * d.z), rotated[1][1] + m * (d.x * d.x + d.z * d.z),
                         rotated[2][2] + m * (d.x * d.x + d.y * d.y));
    }
    if (b.children.empty() || !Finite(inertia) || inertia.sqrMagnitude() <= 0.0f) inertia = Vector3::one() * mass;
    b.inertia = rb->inertiaSet_ ? rb->inertia_ : inertia;

    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    for (int ci : b.children) {
      const ColliderSlot& s = *colliders[static_cast<size_t>(ci)];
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
      body.setMassProps(0.0f, btVector3(0, 0, 0));
      flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
      body.setMassProps(mass, ToBt(b.inertia));
      flags &= ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    }
    body.setCollisionFlags(flags);
    body.updateInertiaTensor();
    const btTransform pose = BodyComPose(b, *rb);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    body.setCenterOfMassTransform(pose);
    if (rb->isKinematic_) {
      body.setLinearVelocity(btVector3(0, 0, 0));
      body.setAngularVelocity(btVector3(0, 0, 0));
    } else {
      body.setLinearVelocity(keepV);
      body.setAngularVelocity(keepW);
    }
    b.info = ObjInfo{};
    b.info.bodySlot = slotIndex;
    b.info.ownerBody = slotIndex;
    b.info.layer = rb->gameObject()->layer();
    b.info.hasBody = true;
    b.info.dynamic = !rb->isKinematic_;
    b.info.detect = rb->detectCollisions_;
    body.setUserPointer(&b.info);
    world.addRigidBody(&body, 1, -1);
    body.forceActivationState(rb->isKinematic_ ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.activate(true);
    b.inWorld = true;
    b.depth = 0;
    for (const Transform* t = rb->transform()->parent(); t != nullptr; t = t->parent()) ++b.depth;
    // Triggers riding on this body take its flags.
    for (size_t i = 0; i < colliders.size(); ++i) {
      ColliderSlot* s = colliders[i].get();
      if (s != nullptr && s->used && s->body == slotIndex && s->inWorld) {
        s->info.dynamic = b.info.dynamic;
        s->info.detect = b.info.detect;
      }
    }
    // Joints hold raw Bullet bodies; they are remade around the new shape.
    if (wasInWorld) {
      for (auto& j : joints) {
        if (j && j->used && (j->bodyA == slotIndex || j->bodyB == slotIndex)) DropConstraint(*j);
      }
    }
  }

  // --- joints ------------------------------------------------------------------

  void DropConstraint(JointSlot& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.bodyA = j.bodyB = -1;
    j.dirty = true;
  }

  void BuildJoint(JointSlot& j, float dt) {
    j.dirty = false;
    Joint* joint = j.ref.get();
    if (joint == nullptr) return;
    Rigidbody* own = joint->GetComponent<Rigidbody>();
    BodySlot* a = own != nullptr ? SlotOf(*own) : nullptr;
    if (a == nullptr || !a->inWorld) {
      if (!j.warned) Log::Warning("Joint on '" + joint->gameObject()->name + "' needs a Rigidbody on its object");
      j.warned = true;
      return;
    }
    Rigidbody* other = joint->connectedBody();
    BodySlot* b = other != nullptr ? SlotOf(*other) : nullptr;
    if (other != nullptr && (b == nullptr || !b->inWorld)) return;  // waits for the connected body
    const JointDesc d = joint->BuildDesc();
    if (d.kind == JointDesc::Kind::None) return;
    btRigidBody& ra = *a->body;
    btRigidBody& rbB = b != nullptr ? *b->body : anchor;
    const btTransform comB = b != nullptr ? rbB.getCenterOfMassTransform() : btTransform::getIdentity();
    btTransform frameA = ra.getCenterOfMassTransform().inverse() * Pose(d.anchor, d.frame);
    btTransform frameB = comB.inverse() * Pose(d.connectedAnchor, d.connectedFrame);
    std::unique_ptr<btTypedConstraint> c;
    switch (d.kind) {
      case JointDesc::Kind::None: return;
      case JointDesc::Kind::Fixed: c = std::make_unique<btFixedConstraint>(ra, rbB, frameA, frameB); break;
      case JointDesc::Kind::Hinge: {
        // Bullet hinges turn about z; the joint frame's axis is x.
        const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
        auto hinge = std::make_unique<btHingeConstraint>(ra, rbB, frameA * toZ, frameB * toZ, false);
        if (d.useLimits) hinge->setLimit(d.minAngle * Mathf::Deg2Rad, d.maxAngle * Mathf::Deg2Rad);
        if (d.useMotor) hinge->enableAngularMotor(true, d.motorTargetVelocity * Mathf::Deg2Rad, d.motorForce * dt);
        c = std::move(hinge);
        break;
      }
      case JointDesc::Kind::SixAxis: {
        auto six = std::make_unique<btGeneric6DofSpring2Constraint>(ra, rbB, frameA, frameB, RO_XYZ);
        for (int i = 0; i < 3; ++i) {
          switch (d.linear[i]) {
            case JointMotion::Locked: six->setLimit(i, 0, 0); break;
            case JointMotion::Limited: six->setLimit(i, -d.linearLimit, d.linearLimit); break;
            case JointMotion::Free: six->setLimit(i, 1, -1); break;
          }
          // Bullet's middle angle must stay inside +-90 degrees.
          const float cap = i == 1 ? 89.0f : 180.0f;
          switch (d.angular[i]) {
            case JointMotion::Locked: six->setLimit(3 + i, 0, 0); break;
            case JointMotion::Limited:
              six->setLimit(3 + i, std::max(d.angularLow[i], -cap) * Mathf::Deg2Rad,
                            std::min(d.angularHigh[i], cap) * Mathf::Deg2Rad);
              break;
            case JointMotion::Free: six->setLimit(3 + i, 1, -1); break;
          }
        }
        c = std::move(six);
        break;
      }
    }
    if (std::isfinite(d.breakForce)) c->setBreakingImpulseThreshold(d.breakForce * dt);
    world.addConstraint(c.get(), !d.enableCollision);
    j.constraint = std::move(c);
    j.bodyA = own->slot_;
    j.bodyB = b != nullptr ? other->slot_ : -1;
  }

  // --- members -----------------------------------------------------------------

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  Filter filter;
  btRigidBody anchor;  // the world side of joints without a connected body

  std::vector<std::unique_ptr<ColliderSlot>> colliders;
  std::vector<int> freeColliders;
  std::vector<std::unique_ptr<BodySlot>> bodies;
  std::vector<int> freeBodies;
  std::vector<std::unique_ptr<JointSlot>> joints;
  std::vector<int> freeJoints;
  uint64_t nextSerial = 1;
  bool structureChanged = true;
  std::map<std::pair<uint64_t, uint64_t>, PairRecord> pairs;
};

// -----------------------------------------------------------------------------
// Life and settings

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(*this)), engine_(&engine) {}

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

// -----------------------------------------------------------------------------
// Registration

namespace {

// A fresh slot, reusing a freed index first so indices stay small.
template <class Slot>
int TakeSlot(std::vector<std::unique_ptr<Slot>>& slots, std::vector<int>& freeIndices) {
  int index;
  if (!freeIndices.empty()) {
    index = freeIndices.back();
    freeIndices.pop_back();
  } else {
    index = static_cast<int>(slots.size());
    slots.push_back(nullptr);
  }
  slots[static_cast<size_t>(index)] = std::make_unique<Slot>();
  return index;
}

}  // namespace

void PhysicsWorld::AddCollider(Collider& collider) {
  Impl& m = *impl_;
  if (m.SlotOf(collider) != nullptr) return;
  const int index = TakeSlot(m.colliders, m.freeColliders);
  ColliderSlot& s = *m.colliders[static_cast<size_t>(index)];
  s.used = true;
  s.ref = &collider;
  s.serial = m.nextSerial++;
  s.controller = dynamic_cast<CharacterController*>(&collider) != nullptr;
  collider.slot_ = index;
  m.PlaceCollider(index);
  m.structureChanged = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
  Impl& m = *impl_;
  ColliderSlot* s = m.SlotOf(collider);
  if (s == nullptr) return;
  const int index = collider.slot_;
  // Leaving the world ends its contacts without an exit.
  std::erase_if(m.pairs, [&](const auto& p) { return p.first.first == s->serial || p.first.second == s->serial; });
  m.RemoveStandalone(*s);
  m.DetachFromBody(index);
  m.colliders[static_cast<size_t>(index)].reset();
  m.freeColliders.push_back(index);
  collider.slot_ = -1;
  m.structureChanged = true;
}

void PhysicsWorld::MarkColliderDirty(Collider& collider) {
  if (ColliderSlot* s = impl_->SlotOf(collider)) {
    s->dirty = true;
    impl_->structureChanged = true;
  }
}

Rigidbody* PhysicsWorld::AttachedBody(const Collider& collider) const {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr || s->body < 0) return nullptr;
  return impl_->bodies[static_cast<size_t>(s->body)]->ref.get();
}

void PhysicsWorld::AddBody(Rigidbody& body) {
  Impl& m = *impl_;
  if (m.SlotOf(body) != nullptr) return;
  const int index = TakeSlot(m.bodies, m.freeBodies);
  BodySlot& b = *m.bodies[static_cast<size_t>(index)];
  b.used = true;
  b.ref = &body;
  b.serial = m.nextSerial++;
  body.slot_ = index;
  // Colliders below now move with this body unless a nearer body holds them.
  for (Collider* c : body.gameObject()->GetComponentsInChildren<Collider>(true)) {
    if (m.SlotOf(*c) != nullptr && m.FindBodyFor(*c, -1) == index) m.PlaceCollider(c->slot_);
  }
  m.RebuildBody(index);
  for (auto& j : m.joints) {
    if (j && j->used && !j->constraint) j->dirty = true;
  }
  m.structureChanged = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  Impl& m = *impl_;
  BodySlot* b = m.SlotOf(body);
  if (b == nullptr) return;
  const int index = body.slot_;
  for (auto& j : m.joints) {
    if (j && j->used && (j->bodyA == index || j->bodyB == index)) m.DropConstraint(*j);
  }
  if (b->inWorld) {
    body.velocity_ = FromBt(b->body->getLinearVelocity());
    body.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    m.world.removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  body.slot_ = -1;
  std::vector<int> riders;
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot* s = m.colliders[i].get();
    if (s != nullptr && s->used && s->body == index) riders.push_back(static_cast<int>(i));
  }
  for (int i : riders) {
    ColliderSlot& s = *m.colliders[static_cast<size_t>(i)];
    s.body = -1;
    // Their pairs belong to the body that goes: no exits.
    std::erase_if(m.pairs, [&](const auto& p) { return p.first.first == s.serial || p.first.second == s.serial; });
    m.PlaceCollider(i);
  }
  m.bodies[static_cast<size_t>(index)].reset();
  m.freeBodies.push_back(index);
  m.structureChanged = true;
}

void PhysicsWorld::MarkBodyDirty(Rigidbody& body) {
  if (BodySlot* b = impl_->SlotOf(body)) {
    b->dirty = true;
    impl_->structureChanged = true;
  }
}

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld ? FromBt(b->body->getLinearVelocity()) : body.velocity_;
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld ? FromBt(b->body->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, const Vector3& velocity) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  b->body->setLinearVelocity(ToBt(velocity));
  if (velocity.sqrMagnitude() > 0.0f) b->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& body, const Vector3& velocity) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  Vector3 w = velocity;
  const float limit = body.maxAngularVelocity();
  if (w.magnitude() > limit) w = w.normalized() * limit;
  b->body->setAngularVelocity(ToBt(w));
  if (w.sqrMagnitude() > 0.0f) b->body->activate(true);
}

Vector3 PhysicsWorld::BodyCenterOfMass(const Rigidbody& body) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr) return body.centerOfMass_;
  if (b->dirty) SyncTransforms();
  return b->com;
}

Vector3 PhysicsWorld::BodyInertia(const Rigidbody& body) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr) return body.inertia_;
  if (b->dirty) SyncTransforms();
  return b->inertia;
}

void PhysicsWorld::SetBodySleeping(Rigidbody& body, bool sleeping) {
  BodySlot* b = impl_->SlotOf(body);
  if (b == nullptr || !b->inWorld || body.isKinematic()) return;
  if (sleeping) {
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->setActivationState(ISLAND_SLEEPING);
  } else {
    b->body->activate(true);
  }
}

bool PhysicsWorld::BodySleeping(const Rigidbody& body) const {
  BodySlot* b = impl_->SlotOf(body);
  return b != nullptr && b->inWorld && b->body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::AddJoint(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ >= 0) return;
  int index;
  if (!m.freeJoints.empty()) {
    index = m.freeJoints.back();
    m.freeJoints.pop_back();
  } else {
    index = static_cast<int>(m.joints.size());
    m.joints.push_back(nullptr);
  }
  m.joints[static_cast<size_t>(index)] = std::make_unique<JointSlot>();
  JointSlot& j = *m.joints[static_cast<size_t>(index)];
  j.used = true;
  j.ref = &joint;
  joint.slot_ = index;
}

void PhysicsWorld::RemoveJoint(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ < 0 || joint.slot_ >= static_cast<int>(m.joints.size())) return;
  JointSlot* j = m.joints[static_cast<size_t>(joint.slot_)].get();
  if (j == nullptr || j->ref.get() != &joint) return;
  m.DropConstraint(*j);
  m.joints[static_cast<size_t>(joint.slot_)].reset();
  m.freeJoints.push_back(joint.slot_);
  joint.slot_ = -1;
}

void PhysicsWorld::MarkJointDirty(Joint& joint) {
  Impl& m = *impl_;
  if (joint.slot_ < 0 || joint.slot_ >= static_cast<int>(m.joints.size())) return;
  if (JointSlot* j = m.joints[static_cast<size_t>(joint.slot_)].get()) {
    m.DropConstraint(*j);
    j->warned = false;
  }
}

// -----------------------------------------------------------------------------
// Transforms in

namespace {
void ClearChanged(Transform* t) {
  t->hasChanged = false;
  for (Transform* child : t->children()) ClearChanged(child);
}
}  // namespace

void PhysicsWorld::SyncTransforms() {
  Impl& m = *impl_;
  syncedGeneration_ = generation_;
  m.structureChanged = false;
  // Colliders whose geometry, layer or attachment changed are placed again.
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot* s = m.colliders[i].get();
    if (s == nullptr || !s->used) continue;
    Collider* c = s->ref.get();
    if (c == nullptr) continue;
    if (s->dirty || c->gameObject()->layer() != s->layer) {
      m.PlaceCollider(static_cast<int>(i));
      continue;
    }
    const Transform* t = c->transform();
    if (t->hasChanged && !(t->lossyScale() == s->scale)) m.PlaceCollider(static_cast<int>(i));
  }
  // Bodies moved by code jump to their transforms.
  for (size_t i = 0; i < m.bodies.size(); ++i) {
    BodySlot* b = m.bodies[i].get();
    if (b == nullptr || !b->used) continue;
    Rigidbody* rb = b->ref.get();
    if (rb == nullptr) continue;
    if (b->dirty) {
      m.RebuildBody(static_cast<int>(i));
      continue;
    }
    Transform* t = rb->transform();
    if (!t->hasChanged) continue;
    if (b->info.layer != rb->gameObject()->layer()) {
      m.RebuildBody(static_cast<int>(i));
      continue;
    }
    const btTransform pose = Impl::BodyComPose(*b, *rb);
    b->body->setWorldTransform(pose);
    b->body->setInterpolationWorldTransform(pose);
    b->body->setCenterOfMassTransform(pose);
    b->body->activate(true);
    m.world.updateSingleAabb(b->body.get());
  }
  // Colliders: children of bodies that moved on their own re-form the body; the rest
  // follow their transforms.
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    ColliderSlot* s = m.colliders[i].get();
    if (s == nullptr || !s->used) continue;
    Collider* c = s->ref.get();
    if (c == nullptr) continue;
    Transform* t = c->transform();
    if (s->body >= 0) {
      BodySlot& b = *m.bodies[static_cast<size_t>(s->body)];
      Rigidbody* rb = b.ref.get();
      if (t->hasChanged && rb != nullptr && t != rb->transform() && !s->inWorld) {
        const Vector3 oldPos = s->localPosition;
        const Quaternion oldRot = s->localRotation;
        m.StoreLocalPose(*s, *c, b);
        if (!(oldPos == s->localPosition) || !(oldRot == s->localRotation)) b.dirty = true;
      }
      if (s->inWorld && rb != nullptr && b.inWorld) {
        // A trigger riding on the body: placed from the body's simulated pose.
        const btTransform& com = b.body->getWorldTransform();
        const btTransform bodyPose = com * btTransform(btQuaternion::getIdentity(), ToBt(-b.com));
        if (t->hasChanged) m.StoreLocalPose(*s, *c, b);
        s->object->setWorldTransform(bodyPose * Pose(s->localPosition, s->localRotation));
      }
    } else if (s->inWorld && t->hasChanged) {
      s->object->setWorldTransform(Impl::ColliderPose(*c, s->shape));
      m.world.updateSingleAabb(s->object.get());
    }
  }
  for (size_t i = 0; i < m.bodies.size(); ++i) {
    BodySlot* b = m.bodies[i].get();
    if (b != nullptr && b->used && b->dirty) m.RebuildBody(static_cast<int>(i));
  }
  // Every change is now in the world.
  for (const auto& s : m.colliders) {
    if (s && s->used) {
      if (Collider* c = s->ref.get()) c->transform()->hasChanged = false;
    }
  }
  for (const auto& b : m.bodies) {
    if (b && b->used) {
      if (Rigidbody* rb = b->ref.get()) rb->transform()->hasChanged = false;
    }
  }
}

// -----------------------------------------------------------------------------
// The step

void PhysicsWorld::OnFixedStep() {
  Simulate(Time::fixedDeltaTime());
  ++generation_;
}

void PhysicsWorld::Simulate(float dt) {
  if (!(dt > 0.0f) || !std::isfinite(dt)) return;
  Impl& m = *impl_;
  SyncTransforms();

  // Joints first: springs add forces for this step.
  for (size_t i = 0; i < m.joints.size(); ++i) {
    JointSlot* j = m.joints[i].get();
    if (j == nullptr || !j->used) continue;
    if (j->dirty) m.BuildJoint(*j, dt);
  }
  for (size_t i = 0; i < m.joints.size(); ++i) {
    JointSlot* j = m.joints[i].get();
    if (j == nullptr || !j->used) continue;
    if (Joint* joint = j->ref.get()) joint->PreStep(dt);
  }

  // Forces, gravity and drag become velocities here so that every mode is exact.
  for (auto& slot : m.bodies) {
    if (!slot || !slot->used || !slot->inWorld) continue;
    Rigidbody* rb = slot->ref.get();
    if (rb == nullptr) continue;
    btRigidBody& body = *slot->body;
    Rigidbody::Pending& p = rb->pending_;
    if (rb->isKinematic_) {
      p = {};
      if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        const Vector3 pos = rb->hasMovePosition_ ? rb->movePosition_ : rb->transform()->position();
        const Quaternion rot = rb->hasMoveRotation_ ? rb->moveRotation_ : rb->transform()->rotation();
        // Only the current pose moves, so Bullet sees the sweep as the body's velocity.
        body.setWorldTransform(Pose(pos + rot * slot->com, rot));
        slot->preVelocity = (pos - rb->transform()->position()) / dt;
      } else {
        slot->preVelocity = Vector3::zero();
      }
      continue;
    }
    if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
      const Vector3 pos = rb->hasMovePosition_ ? rb->movePosition_ : rb->transform()->position();
      const Quaternion rot = rb->hasMoveRotation_ ? rb->moveRotation_ : rb->transform()->rotation();
      const btTransform pose = Pose(pos + rot * slot->com, rot);
      body.setWorldTransform(pose);
      body.setInterpolationWorldTransform(pose);
      body.activate(true);
      rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    }
    if (p.any) body.activate(true);
    const bool sleeping = body.getActivationState() == ISLAND_SLEEPING;
    Vector3 v = FromBt(body.getLinearVelocity());
    Vector3 w = FromBt(body.getAngularVelocity());
    if (p.any) {
      const float invMass = 1.0f / rb->mass_;
      v += (p.force * invMass + p.acceleration) * dt + p.impulse * invMass + p.velocityChange;
      const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
      w += FromBt(invI * ToBt(p.torque * dt + p.angularImpulse)) + p.angularAcceleration * dt +
           p.angularVelocityChange;
      p = {};
    }
    if (rb->useGravity_ && !sleeping) v += gravity_ * dt;
    v *= std::max(0.0f, 1.0f - rb->drag_ * dt);
    w *= std::max(0.0f, 1.0f - rb->angularDrag_ * dt);
    const uint32_t k = rb->constraints_;
    if (k & kFreezePositionX) v.x = 0;
    if (k & kFreezePositionY) v.y = 0;
    if (k & kFreezePositionZ) v.z = 0;
    if (k & kFreezeRotationX) w.x = 0;
    if (k & kFreezeRotationY) w.y = 0;
    if (k & kFreezeRotationZ) w.z = 0;
    const float wMax = rb->maxAngularVelocity_;
    if (w.magnitude() > wMax) w = w.normalized() * wMax;
    if (!Finite(v) || !Finite(w)) {
      Log::Error("Rigidbody on '" + rb->gameObject()->name + "' reached a non-finite velocity; it is stopped");
      v = w = Vector3::zero();
    }
    if (!sleeping) {
      body.setLinearVelocity(ToBt(v));
      body.setAngularVelocity(ToBt(w));
    }
    slot->preVelocity = v;
  }

  m.world.stepSimulation(dt, 0, dt);

  // Poses out, parents before children so nested bodies land where they were simulated.
  std::vector<BodySlot*> order;
  for (auto& slot : m.bodies) {
    if (slot && slot->used && slot->inWorld) order.push_back(slot.get());
  }
  std::stable_sort(order.begin(), order.end(), [](const BodySlot* a, const BodySlot* b) { return a->depth < b->depth; });
  std::vector<Transform*> written;
  for (BodySlot* slot : order) {
    Rigidbody* rb = slot->ref.get();
    if (rb == nullptr) continue;
    btRigidBody& body = *slot->body;
    if (rb->isKinematic_) {
      if (rb->hasMovePosition_ || rb->hasMoveRotation_) {
        const Vector3 pos = rb->hasMovePosition_ ? rb->movePosition_ : rb->transform()->position();
        const Quaternion rot = rb->hasMoveRotation_ ? rb->moveRotation_ : rb->transform()->rotation();
        rb->transform()->SetPositionAndRotation(pos, rot);
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        written.push_back(rb->transform());
      }
      continue;
    }
    btVector3 w = body.getAngularVelocity();
    const float wMax = rb->maxAngularVelocity_;
    if (w.length() > wMax) body.setAngularVelocity(w.normalized() * wMax);
    if (body.getActivationState() == ISLAND_SLEEPING) continue;
    const btTransform& com = body.getWorldTransform();
    const Quaternion rot = Quaternion::Normalize(FromBt(com.getRotation()));
    const Vector3 pos = FromBt(com.getOrigin()) - rot * slot->com;
    if (!Finite(pos)) {
      Log::Error("Rigidbody on '" + rb->gameObject()->name + "' reached a non-finite pose; it is put back");
      m.RebuildBody(rb->slot_);
      continue;
    }
    rb->transform()->SetPositionAndRotation(pos, rot);
    written.push_back(rb->transform());
  }
  for (Transform* t : written) ClearChanged(t);

  // Joints that broke go, with a message to their object.
  for (size_t i = 0; i < m.joints.size(); ++i) {
    JointSlot* j = m.joints[i].get();
    if (j == nullptr || !j->used || !j->constraint || j->constraint->isEnabled()) continue;
    Joint* joint = j->ref.get();
    const float force = j->constraint->getBreakingImpulseThreshold() / dt;
    m.DropConstraint(*j);
    j->dirty = false;
    if (joint != nullptr) {
      joint->gameObject()->SendMessage("OnJointBreak", MethodArg(force), false);
      engine_->Destroy(joint);
    }
  }

  // Contacts and triggers.
  std::map<std::pair<uint64_t, uint64_t>, GatheredPair> now;
  const int manifolds = m.dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = m.dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      int sa = m.ColliderOf(o0, pt.m_index0);
      int sb = m.ColliderOf(o1, pt.m_index1);
      if (sa < 0 || sb < 0 || sa == sb) continue;
      const ColliderSlot* ca = m.colliders[static_cast<size_t>(sa)].get();
      const ColliderSlot* cb = m.colliders[static_cast<size_t>(sb)].get();
      if (ca == nullptr || cb == nullptr) continue;
      const Collider* a = ca->ref.get();
      const Collider* b = cb->ref.get();
      if (a == nullptr || b == nullptr) continue;
      const bool trigger = a->isTrigger() || b->isTrigger();
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      if (!trigger) {
        // Messages need a simulated body on one side; controllers only report their own hits.
        const ObjInfo* ia = Impl::InfoOf(o0);
        const ObjInfo* ib = Impl::InfoOf(o1);
        if (ia == nullptr || ib == nullptr || (!ia->dynamic && !ib->dynamic) || ia->controller || ib->controller) {
          continue;
        }
      }
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      Vector3 impulse = normal * pt.getAppliedImpulse();
      if (ca->serial > cb->serial) {
        std::swap(sa, sb);
        std::swap(ca, cb);
        normal = -normal;
        impulse = -impulse;
      }
      GatheredPair& g = now[{ca->serial, cb->serial}];
      g.slotA = sa;
      g.slotB = sb;
      g.trigger = trigger;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = pt.getDistance();
      g.points.push_back(cp);
      g.impulse += impulse;
    }
  }

  struct Event {
    enum Kind { Enter, Stay, Exit } kind;
    bool trigger;
    Ref<Collider> a;
    Ref<Collider> b;
    GatheredPair data;
  };
  std::vector<Event> events;
  for (auto& [key, g] : now) {
    Collider* a = m.colliders[static_cast<size_t>(g.slotA)]->ref.get();
    Collider* b = m.colliders[static_cast<size_t>(g.slotB)]->ref.get();
    auto it = m.pairs.find(key);
    const bool fresh = it == m.pairs.end();
    if (fresh) m.pairs[key] = PairRecord{a, b, g.trigger};
    events.push_back({fresh ? Event::Enter : Event::Stay, g.trigger, a, b, std::move(g)});
  }
  for (auto it = m.pairs.begin(); it != m.pairs.end();) {
    if (now.count(it->first) == 0) {
      events.push_back({Event::Exit, it->second.trigger, it->second.a, it->second.b, {}});
      it = m.pairs.erase(it);
    } else {
      ++it;
    }
  }

  auto bodyOf = [&](const Collider& c) -> Rigidbody* { return AttachedBody(c); };
  auto send = [&](Collider& receiver, auto&& call) {
    GameObject* own = receiver.gameObject();
    Rigidbody* rb = bodyOf(receiver);
    std::vector<Ref<Component>> targets;
    for (const auto& c : own->components()) targets.emplace_back(c.get());
    if (rb != nullptr && rb->gameObject() != own) {
      for (const auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
    }
    for (const Ref<Component>& target : targets) {
      if (Component* c = target.get()) call(*c);
    }
  };
  auto collisionFor = [&](Collider& self, Collider& other, const GatheredPair& g, bool selfIsA) {
    Collision col;
    col.collider = &other;
    Rigidbody* otherBody = bodyOf(other);
    Rigidbody* selfBody = bodyOf(self);
    col.rigidbody = otherBody;
    col.gameObject = other.gameObject();
    col.transform = other.transform();
    auto pre = [&](Rigidbody* rb) {
      BodySlot* s = rb != nullptr ? m.SlotOf(*rb) : nullptr;
      return s != nullptr ? s->preVelocity : Vector3::zero();
    };
    col.relativeVelocity = pre(otherBody) - pre(selfBody);
    col.impulse = selfIsA ? g.impulse : -g.impulse;
    for (const ContactPoint& p : g.points) {
      ContactPoint cp = p;
      if (!selfIsA) cp.normal = -cp.normal;
      cp.thisCollider = &self;
      cp.otherCollider = &other;
      col.contacts.push_back(cp);
    }
    return col;
  };
  for (Event& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // Something that left the world during an earlier callback hears nothing more.
    if (a == nullptr || b == nullptr || a->slot_ < 0 || b->slot_ < 0) continue;
    if (e.trigger) {
      switch (e.kind) {
        case Event::Enter:
          send(*a, [&](Component& c) { c.OnTriggerEnter(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnTriggerEnter(*a); });
          break;
        case Event::Stay:
          send(*a, [&](Component& c) { c.OnTriggerStay(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnTriggerStay(*a); });
          break;
        case Event::Exit:
          send(*a, [&](Component& c) { c.OnTriggerExit(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnTriggerExit(*a); });
          break;
      }
      continue;
    }
    const Collision forA = collisionFor(*a, *b, e.data, true);
    const Collision forB = collisionFor(*b, *a, e.data, false);
    switch (e.kind) {
      case Event::Enter:
        send(*a, [&](Component& c) { c.OnCollisionEnter(forA); });
        if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnCollisionEnter(forB); });
        break;
      case Event::Stay:
        send(*a, [&](Component& c) { c.OnCollisionStay(forA); });
        if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnCollisionStay(forB); });
        break;
      case Event::Exit:
        send(*a, [&](Component& c) { c.OnCollisionExit(forA); });
        if (b->slot_ >= 0 && a->slot_ >= 0) send(*b, [&](Component& c) { c.OnCollisionExit(forB); });
        break;
    }
  }
}

// -----------------------------------------------------------------------------
// Queries

namespace {

bool WantTriggers(QueryTriggerInteraction q, bool global) {
  return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

}  // namespace

// Query helpers that need the private parts.
namespace physics_detail {

struct Access {
  using Impl = PhysicsWorld::Impl;

  static bool ColliderPasses(const Impl& m, int slot, int mask, bool triggers) {
    if (slot < 0 || slot >= static_cast<int>(m.colliders.size())) return false;
    const ColliderSlot* s = m.colliders[static_cast<size_t>(slot)].get();
    if (s == nullptr || !s->used) return false;
    const Collider* c = s->ref.get();
    if (c == nullptr) return false;
    if ((mask & (1 << (s->layer & 31))) == 0) return false;
    if (c->isTrigger() && !triggers) return false;
    if (s->body >= 0) {
      const Rigidbody* rb = m.bodies[static_cast<size_t>(s->body)]->ref.get();
      if (rb != nullptr && !rb->detectCollisions()) return false;
    }
    return true;
  }

  static bool ObjectPasses(const Impl& m, const btCollisionObject* o, int mask, bool triggers) {
    const ObjInfo* info = Impl::InfoOf(o);
    if (info == nullptr) return false;
    if (!info->detect) return false;
    if (info->colliderSlot >= 0) return ColliderPasses(m, info->colliderSlot, mask, triggers);
    return info->bodySlot >= 0;
  }

  // Whether a point lies strictly inside a convex collider (rays from inside miss it).
  static bool Contains(const Impl& m, int slot, const Vector3& point) {
    const ColliderSlot& s = *m.colliders[static_cast<size_t>(slot)];
    const Collider* c = s.ref.get();
    if (c == nullptr) return false;
    const btTransform pose = Impl::ColliderPose(*c, s.shape);
    const Vector3 local = FromBt(pose.invXform(ToBt(point)));
    const Vector3 scale = Abs(s.scale);
    switch (s.shape.kind) {
      case ColliderShape::Kind::Box: {
        const Vector3 half = Abs(Vector3::Scale(s.shape.size, scale)) * 0.5f;
        return std::fabs(local.x) < half.x && std::fabs(local.y) < half.y && std::fabs(local.z) < half.z;
      }
      case ColliderShape::Kind::Sphere: {
        const float r = s.shape.radius * MaxAbs(scale);
        return local.sqrMagnitude() < r * r;
      }
      case ColliderShape::Kind::Capsule: {
        const int axis = static_cast<int>(s.shape.direction);
        const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                                 : std::max(scale.x, scale.y);
        const float r = s.shape.radius * across;
        const float half = std::max(s.shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
        Vector3 onAxis;
        onAxis[axis] = Mathf::Clamp(local.Get(axis), -half, half);
        return (local - onAxis).sqrMagnitude() < r * r;
      }
      default: return false;
    }
  }

  static RaycastHit MakeHit(const Impl& m, int slot, const Vector3& point, const Vector3& normal, float distance,
                            int triangle) {
    const ColliderSlot& s = *m.colliders[static_cast<size_t>(slot)];
    RaycastHit hit;
    hit.point = point;
    hit.normal = normal.normalized();
    hit.distance = distance;
    hit.collider = s.ref;
    hit.transform = s.ref ? s.ref->transform() : nullptr;
    if (s.body >= 0) hit.rigidbody = m.bodies[static_cast<size_t>(s.body)]->ref;
    if (s.shape.kind == ColliderShape::Kind::TriangleMesh && s.body < 0 && s.shape.mesh && triangle >= 0) {
      const CollisionMesh& mesh = *s.shape.mesh;
      const size_t t = static_cast<size_t>(triangle) * 3;
      if (t + 2 < mesh.triangles.size()) {
        hit.triangleIndex = triangle;
        const auto ia = static_cast<size_t>(mesh.triangles[t]);
        const auto ib = static_cast<size_t>(mesh.triangles[t + 1]);
        const auto ic = static_cast<size_t>(mesh.triangles[t + 2]);
        if (ia < mesh.uv.size() && ib < mesh.uv.size() && ic < mesh.uv.size() && s.ref) {
          // Barycentric weights of the hit in the triangle, in world space.
          const Transform* tr = s.ref->transform();
          const Vector3 a = tr->TransformPoint(mesh.vertices[ia]);
          const Vector3 b = tr->TransformPoint(mesh.vertices[ib]);
          const Vector3 c = tr->TransformPoint(mesh.vertices[ic]);
          const Vector3 e0 = b - a, e1 = c - a, ep = point - a;
          const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
          const float d20 = Vector3::Dot(ep, e0), d21 = Vector3::Dot(ep, e1);
          const float den = d00 * d11 - d01 * d01;
          if (std::fabs(den) > 1e-12f) {
            const float v = (d11 * d20 - d01 * d21) / den;
            const float w = (d00 * d21 - d01 * d20) / den;
            const float u = 1.0f - v - w;
            hit.textureCoord = mesh.uv[ia] * u + mesh.uv[ib] * v + mesh.uv[ic] * w;
          }
        }
      }
    }
    return hit;
  }

  struct Ray : btCollisionWorld::RayResultCallback {
    Ray(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0, bool all0)
        : m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0), all(all0) {
      m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return ObjectPasses(m, static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
      const int slot = m.ColliderOf(r.m_collisionObject, index);
      if (!ColliderPasses(m, slot, mask, triggers)) return m_closestHitFraction;
      // A collider around the origin is not hit.
      if (r.m_hitFraction <= 1e-7f || Contains(m, slot, from)) return m_closestHitFraction;
      const Vector3 normal = normalInWorldSpace
                                 ? FromBt(r.m_hitNormalLocal)
                                 : FromBt(r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      const float distance = r.m_hitFraction * length;
      const int triangle = m.InfoOf(r.m_collisionObject)->colliderSlot >= 0 ? index : -1;
      RaycastHit hit = MakeHit(m, slot, from + dir * distance, normal, distance, triangle);
      if (all) {
        hits.push_back(hit);
        return m_closestHitFraction;
      }
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      best = hit;
      return r.m_hitFraction;
    }
    const Impl& m;
    Vector3 from, dir;
    float length;
    int mask;
    bool triggers, all;
    RaycastHit best;
    std::vector<RaycastHit> hits;
  };

  struct Sweep : btCollisionWorld::ConvexResultCallback {
    Sweep(const Impl& m0, const Vector3& from0, const Vector3& dir0, float length0, int mask0, bool triggers0, bool all0,
          int skip0)
        : m(m0), from(from0), dir(dir0), length(length0), mask(mask0), triggers(triggers0), all(all0), skip(skip0) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      const ObjInfo* info = Impl::InfoOf(o);
      if (info != nullptr && skip >= 0 && info->colliderSlot == skip) return false;
      return ObjectPasses(m, o, mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      const int index = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
      const int slot = m.ColliderOf(r.m_hitCollisionObject, index);
      if (slot == skip || !ColliderPasses(m, slot, mask, triggers)) return m_closestHitFraction;
      if (r.m_hitFraction <= 1e-7f) {
        overlappedAtStart = true;
        return m_closestHitFraction;  // already touching at the start: not a hit
      }
      const Vector3 normal = normalInWorldSpace
                                 ? FromBt(r.m_hitNormalLocal)
                                 : FromBt(r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal);
      const float distance = r.m_hitFraction * length;
      const int triangle = m.InfoOf(r.m_hitCollisionObject)->colliderSlot >= 0 ? index : -1;
      RaycastHit hit = MakeHit(m, slot, FromBt(r.m_hitPointLocal), normal, distance, triangle);
      if (all) {
        hits.push_back(hit);
        return m_closestHitFraction;
      }
      m_closestHitFraction = r.m_hitFraction;
      best = hit;
      hasBest = true;
      return r.m_hitFraction;
    }
    const Impl& m;
    Vector3 from, dir;
    float length;
    int mask;
    bool triggers, all;
    int skip;
    bool hasBest = false;
    bool overlappedAtStart = false;
    RaycastHit best;
    std::vector<RaycastHit> hits;
  };

  struct Overlap : btCollisionWorld::ContactResultCallback {
    Overlap(const Impl& m0, const btCollisionObject* query0, int mask0, bool triggers0, int skip0)
        : m(m0), query(query0), mask(mask0), triggers(triggers0), skip(skip0) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (o == query) return false;
      const ObjInfo* info = Impl::InfoOf(o);
      if (info != nullptr && skip >= 0 && info->colliderSlot == skip) return false;
      return ObjectPasses(m, o, mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      const bool queryFirst = w0->getCollisionObject() == query;
      const btCollisionObject* other = queryFirst ? w1->getCollisionObject() : w0->getCollisionObject();
      const int slot = m.ColliderOf(other, queryFirst ? index1 : index0);
      if (slot == skip || !ColliderPasses(m, slot, mask, triggers)) return 0;
      if (cp.getDistance() > 1e-4f) return 0;
      found.push_back(slot);
      // Push-out direction for the query shape.
      const Vector3 n = FromBt(cp.m_normalWorldOnB) * (queryFirst ? 1.0f : -1.0f);
      push += n * (-cp.getDistance());
      ++points;
      return 0;
    }
    const Impl& m;
    const btCollisionObject* query;
    int mask;
    bool triggers;
    int skip;
    std::vector<int> found;
    Vector3 push;
    int points = 0;
  };
};

}  // namespace physics_detail

using physics_detail::Access;

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit* hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> none;
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  Access::Ray cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), false);
  impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  if (!cb.hasHit()) return false;
  if (hit != nullptr) *hit = cb.best;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return {};
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  Access::Ray cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), true);
  impl_->world.rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(cb.hits);
}

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit* hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || !std::isfinite(radius) || radius < 0.0f || std::isnan(maxDistance) ||
      !(maxDistance > 0.0f)) {
    return false;
  }
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btSphereShape sphere(std::max(radius, 1e-4f));
  Access::Sweep cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), false, -1);
  impl_->world.convexSweepTest(&sphere, Pose(origin, Quaternion::identity()),
                               Pose(origin + dir * length, Quaternion::identity()), cb);
  if (!cb.hasBest) return false;
  if (hit != nullptr) *hit = cb.best;
  return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const Vector3& origin, float radius, const Vector3& direction,
                                                    float maxDistance, int layerMask,
                                                    QueryTriggerInteraction triggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3::zero() || !Finite(origin) || !std::isfinite(radius) || radius < 0.0f || std::isnan(maxDistance) ||
      !(maxDistance > 0.0f)) {
    return {};
  }
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btSphereShape sphere(std::max(radius, 1e-4f));
  Access::Sweep cb(*impl_, origin, dir, length, layerMask, WantTriggers(triggers, queriesHitTriggers), true, -1);
  impl_->world.convexSweepTest(&sphere, Pose(origin, Quaternion::identity()),
                               Pose(origin + dir * length, Quaternion::identity()), cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  return std::move(cb.hits);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  if (!Finite(center) || !std::isfinite(radius) || radius < 0.0f) return {};
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  Impl& m = *impl_;
  btSphereShape sphere(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(Pose(center, Quaternion::identity()));
  Access::Overlap cb(m, &probe, layerMask, WantTriggers(triggers, queriesHitTriggers), -1);
  m.world.contactTest(&probe, cb);
  std::vector<int> slots = cb.found;
  std::sort(slots.begin(), slots.end(), [&](int a, int b) {
    return m.colliders[static_cast<size_t>(a)]->serial < m.colliders[static_cast<size_t>(b)]->serial;
  });
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  std::vector<Collider*> result;
  for (int s : slots) {
    if (Collider* c = m.colliders[static_cast<size_t>(s)]->ref.get()) result.push_back(c);
  }
  return result;
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return !OverlapSphere(center, radius, layerMask, triggers).empty();
}

Bounds PhysicsWorld::ColliderBounds(const Collider& collider) {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr) return Bounds(collider.transform()->position(), Vector3::zero());
  if (s->dirty) SyncTransforms();
  if (!s->btShape) return Bounds(collider.transform()->position(), Vector3::zero());
  btVector3 mn, mx;
  s->btShape->getAabb(Impl::ColliderPose(collider, s->shape), mn, mx);
  Bounds b;
  b.SetMinMax(FromBt(mn), FromBt(mx));
  return b;
}

bool PhysicsWorld::RaycastCollider(const Collider& collider, const Ray& ray, RaycastHit& hit, float maxDistance) {
  ColliderSlot* s = impl_->SlotOf(collider);
  const Vector3 dir = ray.direction.normalized();
  if (s == nullptr || dir == Vector3::zero() || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  if (s->dirty) SyncTransforms();
  if (!s->btShape) return false;
  const float length = std::min(maxDistance, kMaxQueryDistance);
  btCollisionObject probe;
  probe.setCollisionShape(s->btShape.get());
  const btTransform pose = Impl::ColliderPose(collider, s->shape);
  probe.setWorldTransform(pose);
  ObjInfo info;
  info.colliderSlot = collider.slot_;
  probe.setUserPointer(&info);
  Access::Ray cb(*impl_, ray.origin, dir, length, kAllLayers, true, false);
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), ToBt(ray.origin)),
                                  btTransform(btQuaternion::getIdentity(), ToBt(ray.origin + dir * length)), &probe,
                                  s->btShape.get(), pose, cb);
  if (!cb.hasHit()) return false;
  hit = cb.best;
  return true;
}

Vector3 PhysicsWorld::ClosestPoint(const Collider& collider, const Vector3& position) {
  ColliderSlot* s = impl_->SlotOf(collider);
  if (s == nullptr) return position;
  if (s->dirty) SyncTransforms();
  if (Access::Contains(*impl_, collider.slot_, position)) return position;
  const btTransform pose = Impl::ColliderPose(collider, s->shape);
  const Vector3 local = FromBt(pose.invXform(ToBt(position)));
  const Vector3 scale = Abs(s->scale);
  Vector3 closest;
  switch (s->shape.kind) {
    case ColliderShape::Kind::Box: {
      const Vector3 half = Abs(Vector3::Scale(s->shape.size, scale)) * 0.5f;
      closest = Vector3::Min(Vector3::Max(local, -half), half);
      break;
    }
    case ColliderShape::Kind::Sphere: closest = local.normalized() * (s->shape.radius * MaxAbs(scale)); break;
    case ColliderShape::Kind::Capsule: {
      const int axis = static_cast<int>(s->shape.direction);
      const float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                               : std::max(scale.x, scale.y);
      const float r = s->shape.radius * across;
      const float half = std::max(s->shape.height * scale.Get(axis) * 0.5f - r, 0.0f);
      Vector3 onAxis;
      onAxis[axis] = Mathf::Clamp(local.Get(axis), -half, half);
      closest = onAxis + (local - onAxis).normalized() * r;
      break;
    }
    default: return ColliderBounds(collider).ClosestPoint(position);
  }
  return FromBt(pose * ToBt(closest));
}

// -----------------------------------------------------------------------------
// Character controller support

namespace {

// The controller's capsule in world size (a non-uniform scale widens it by the larger
// horizontal axis).
btCapsuleShape ControllerCapsule(const CharacterController& controller) {
  const Vector3 scale = Abs(controller.transform()->lossyScale());
  const float r = std::max(controller.radius() * std::max(scale.x, scale.z), 1e-3f);
  const float cylinder = std::max(controller.height() * scale.y - 2.0f * r, 0.0f);
  return btCapsuleShape(r, cylinder);
}

}  // namespace

int PhysicsWorld::CollidingLayers(int layer) const {
  int mask = 0;
  for (int l = 0; l < 32; ++l) {
    if (!GetIgnoreLayerCollision(layer, l)) mask |= 1 << l;
  }
  return mask;
}

PhysicsWorld::SweepHit PhysicsWorld::SweepController(const CharacterController& controller, const Vector3& from,
                                                     const Vector3& delta) {
  SweepHit result;
  ColliderSlot* s = impl_->SlotOf(controller);
  const float length = delta.magnitude();
  if (s == nullptr || length < 1e-6f || !Finite(from) || !Finite(delta)) return result;
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  btCapsuleShape capsule = ControllerCapsule(controller);
  const int mask = CollidingLayers(controller.gameObject()->layer());
  Access::Sweep cb(*impl_, from, delta / length, length, mask, false, false, controller.slot_);
  impl_->world.convexSweepTest(&capsule, Pose(from, Quaternion::identity()), Pose(from + delta, Quaternion::identity()),
                               cb);
  if (!cb.hasBest) return result;
  result.hit = true;
  result.fraction = cb.best.distance / length;
  result.point = cb.best.point;
  result.normal = cb.best.normal;
  result.collider = cb.best.collider;
  return result;
}

Vector3 PhysicsWorld::DepenetrateController(const CharacterController& controller, const Vector3& center) {
  ColliderSlot* s = impl_->SlotOf(controller);
  if (s == nullptr || !Finite(center)) return Vector3::zero();
  if (syncedGeneration_ != generation_ || impl_->structureChanged) SyncTransforms();
  btCapsuleShape capsule = ControllerCapsule(controller);
  const int mask = CollidingLayers(controller.gameObject()->layer());
  Vector3 total;
  for (int round = 0; round < 4; ++round) {
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(Pose(center + total, Quaternion::identity()));
    Access::Overlap cb(*impl_, &probe, mask, false, controller.slot_);
    impl_->world.contactTest(&probe, cb);
    if (cb.points == 0 || cb.push.sqrMagnitude() < 1e-10f) break;
    total += cb.push / static_cast<float>(cb.points);
  }
  return total;
}

}  // namespace engine
