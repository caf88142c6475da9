// PhysicsWorld: contacts and triggers. After the step, Bullet's manifolds become this
// step's touching pairs; against the last step's pairs they give enter, stay and exit,
// sent to the colliders' objects and to the objects of the bodies they ride on.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactOffset = 0.01f;

// Calls `call` on every component of the receiver's object and, when it rides on a body
// elsewhere, of the body's object.
template <class Call>
void SendTo(const PhysicsWorld& world, Collider& receiver, Call&& call) {
  GameObject* own = receiver.gameObject();
  Rigidbody* rb = world.AttachedBody(receiver);
  std::vector<Ref<Component>> targets;
  for (const auto& c : own->components()) targets.emplace_back(c.get());
  if (rb != nullptr && rb->gameObject() != own) {
    for (const auto& c : rb->gameObject()->components()) targets.emplace_back(c.get());
  }
  for (const Ref<Component>& target : targets) {
    if (Component* c = target.get()) call(*c);
  }
}

}  // namespace

std::map<PhysicsWorld::Impl::PairKey, PhysicsWorld::Impl::GatheredPair> PhysicsWorld::Impl::GatherContacts() {
  std::map<PairKey, GatheredPair> now;
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    for (int p = 0; p < manifold->getNumContacts(); ++p) {
      const btManifoldPoint& pt = manifold->getContactPoint(p);
      int sa = ColliderOf(o0, pt.m_index0);
      int sb = ColliderOf(o1, pt.m_index1);
      if (sa < 0 || sb < 0 || sa == sb) continue;
      const ColliderSlot* ca = colliders[static_cast<size_t>(sa)].get();
      const ColliderSlot* cb = colliders[static_cast<size_t>(sb)].get();
      if (ca == nullptr || cb == nullptr) continue;
      const Collider* a = ca->ref.get();
      const Collider* b = cb->ref.get();
      if (a == nullptr || b == nullptr) continue;
      const bool trigger = a->isTrigger() || b->isTrigger();
      if (pt.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
      bool quiet0 = false;
      bool quiet1 = false;
      if (!trigger) {
        // Messages need a simulated body on one side. A controller reports its own hits
        // as it moves; a body running into one hears of it, the controller does not.
        const ObjInfo* ia = Impl::InfoOf(o0);
        const ObjInfo* ib = Impl::InfoOf(o1);
        if (ia == nullptr || ib == nullptr || (!ia->dynamic && !ib->dynamic)) continue;
        if (ia->controller && ib->controller) continue;
        if ((ia->controller && !ib->dynamic) || (ib->controller && !ia->dynamic)) continue;
        quiet0 = ia->controller;
        quiet1 = ib->controller;
      }
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      Vector3 impulse = normal * pt.getAppliedImpulse();
      if (ca->serial > cb->serial) {
        std::swap(sa, sb);
        std::swap(ca, cb);
        std::swap(quiet0, quiet1);
        normal = -normal;
        impulse = -impulse;
      }
      GatheredPair& g = now[{ca->serial, cb->serial}];
      g.slotA = sa;
      g.slotB = sb;
      g.trigger = trigger;
      g.quietA = quiet0;
      g.quietB = quiet1;
      ContactPoint cp;
      cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      cp.normal = normal;
      cp.separation = pt.getDistance();
      g.points.push_back(cp);
      g.impulse += impulse;
    }
  }
  return now;
}

std::vector<PhysicsWorld::Impl::ContactEvent> PhysicsWorld::Impl::PairEvents(std::map<PairKey, GatheredPair>& now) {
  std::vector<ContactEvent> events;
  for (auto& [key, g] : now) {
    Collider* a = colliders[static_cast<size_t>(g.slotA)]->ref.get();
    Collider* b = colliders[static_cast<size_t>(g.slotB)]->ref.get();
    auto it = pairs.find(key);
    const bool fresh = it == pairs.end();
    if (fresh) pairs[key] = PairRecord{a, b, g.trigger, g.quietA, g.quietB};
    const bool quietA = g.quietA;
    const bool quietB = g.quietB;
    events.push_back({fresh ? ContactEvent::Enter : ContactEvent::Stay, g.trigger, a, b, std::move(g), quietA, quietB});
  }
  for (auto it = pairs.begin(); it != pairs.end();) {
    if (now.count(it->first) == 0) {
      const PairRecord& r = it->second;
      events.push_back({ContactEvent::Exit, r.trigger, r.a, r.b, {}, r.quietA, r.quietB});
      it = pairs.erase(it);
    } else {
      ++it;
    }
  }
  return events;
}

Collision PhysicsWorld::Impl::CollisionFor(Collider& self, Collider& other, const GatheredPair& g, bool selfIsA) {
  Collision col;
  col.collider = &other;
  Rigidbody* otherBody = owner.AttachedBody(other);
  Rigidbody* selfBody = owner.AttachedBody(self);
  col.rigidbody = otherBody;
  col.gameObject = other.gameObject();
  col.transform = other.transform();
  auto pre = [&](Rigidbody* rb) {
    BodySlot* s = rb != nullptr ? SlotOf(*rb) : nullptr;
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
}

void PhysicsWorld::Impl::DispatchContacts(std::vector<ContactEvent>& events) {
  for (ContactEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // Something that left the world during an earlier callback hears nothing more.
    if (a == nullptr || b == nullptr || a->slot_ < 0 || b->slot_ < 0) continue;
    if (e.trigger) {
      switch (e.kind) {
        case ContactEvent::Enter:
          SendTo(owner, *a, [&](Component& c) { c.OnTriggerEnter(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnTriggerEnter(*a); });
          break;
        case ContactEvent::Stay:
          SendTo(owner, *a, [&](Component& c) { c.OnTriggerStay(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnTriggerStay(*a); });
          break;
        case ContactEvent::Exit:
          SendTo(owner, *a, [&](Component& c) { c.OnTriggerExit(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnTriggerExit(*a); });
          break;
      }
      continue;
    }
    const Collision forA = CollisionFor(*a, *b, e.data, true);
    const Collision forB = CollisionFor(*b, *a, e.data, false);
    const bool toA = !e.quietA;
    const bool toB = !e.quietB;
    switch (e.kind) {
      case ContactEvent::Enter:
        if (toA) SendTo(owner, *a, [&](Component& c) { c.OnCollisionEnter(forA); });
        if (toB && b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnCollisionEnter(forB); });
        break;
      case ContactEvent::Stay:
        if (toA) SendTo(owner, *a, [&](Component& c) { c.OnCollisionStay(forA); });
        if (toB && b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnCollisionStay(forB); });
        break;
      case ContactEvent::Exit:
        if (toA) SendTo(owner, *a, [&](Component& c) { c.OnCollisionExit(forA); });
        if (toB && b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, [&](Component& c) { c.OnCollisionExit(forB); });
        break;
    }
  }
}

}  // namespace engine
