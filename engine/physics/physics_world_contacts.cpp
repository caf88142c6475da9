// PhysicsWorld: contacts and triggers. After the step, Bullet's manifolds become this
// step's touching pairs; against the last step's pairs they give enter, stay and exit,
// sent to the colliders' objects and to the objects of the bodies they ride on.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/physics_world_impl.h"

namespace engine {

using namespace physics_detail;

namespace {

// Contacts closer than this count as touching (Bullet keeps points a little apart).
constexpr float kContactOffset = 0.01f;

// Calls `call` on every component of the receiver's object and, when it rides on a body
// elsewhere, of the body's object: those whose class overrides a call of the kind (the
// rest would do nothing with it).
template <class Call>
void SendTo(const PhysicsWorld& world, Collider& receiver, bool trigger, Call&& call) {
  auto hears = [trigger](const Component& c) { return trigger ? c.HearsTriggers() : c.HearsCollisions(); };
  GameObject* own = receiver.gameObject();
  Rigidbody* rb = world.AttachedBody(receiver);
  std::vector<Ref<Component>> targets;
  for (const auto& c : own->components()) {
    if (hears(*c)) targets.emplace_back(c.get());
  }
  if (rb != nullptr && rb->gameObject() != own) {
    for (const auto& c : rb->gameObject()->components()) {
      if (hears(*c)) targets.emplace_back(c.get());
    }
  }
  for (const Ref<Component>& target : targets) {
    if (Component* c = target.get()) call(*c);
  }
}

// Whether anything on the receiver's side would hear a call of the kind.
bool AnyoneHears(const PhysicsWorld& world, const Collider& receiver, bool trigger) {
  auto any = [trigger](const GameObject& o) {
    for (const auto& c : o.components()) {
      if (trigger ? c->HearsTriggers() : c->HearsCollisions()) return true;
    }
    return false;
  };
  const GameObject* own = receiver.gameObject();
  if (any(*own)) return true;
  const Rigidbody* rb = world.AttachedBody(receiver);
  return rb != nullptr && rb->gameObject() != own && any(*rb->gameObject());
}

// One contact point of the step, in manifold order, before the points are grouped by pair.
struct PointRecord {
  PhysicsWorld::Impl::PairKey key;
  int slotA = -1;
  int slotB = -1;
  bool trigger = false;
  bool quietA = false;
  bool quietB = false;
  ContactPoint point;
  Vector3 impulse;
};

}  // namespace

std::vector<PhysicsWorld::Impl::GatheredPair> PhysicsWorld::Impl::GatherContacts() {
  std::vector<PointRecord> records;
  records.reserve(static_cast<size_t>(std::max(0, dispatcher.getNumManifolds())) * 2);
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
      PointRecord& r = records.emplace_back();
      r.key = {ca->serial, cb->serial};
      r.slotA = sa;
      r.slotB = sb;
      r.trigger = trigger;
      r.quietA = quiet0;
      r.quietB = quiet1;
      r.point.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      r.point.normal = normal;
      r.point.separation = pt.getDistance();
      r.impulse = impulse;
    }
  }
  // Grouped by pair in key order; within a pair the points (and the sum of their
  // impulses) keep the manifolds' order. A manifold's points come in a run of one pair,
  // so the runs are sorted, not the points.
  struct Run {
    PairKey key;
    size_t begin;
    size_t end;
  };
  std::vector<Run> runs;
  for (size_t i = 0; i < records.size(); ++i) {
    if (runs.empty() || runs.back().key != records[i].key) runs.push_back({records[i].key, i, i});
    runs.back().end = i + 1;
  }
  std::stable_sort(runs.begin(), runs.end(), [](const Run& x, const Run& y) { return x.key < y.key; });
  std::vector<GatheredPair> now;
  now.reserve(runs.size());
  for (size_t first = 0; first < runs.size();) {
    size_t last = first;
    size_t count = 0;
    for (; last < runs.size() && runs[last].key == runs[first].key; ++last) count += runs[last].end - runs[last].begin;
    GatheredPair& g = now.emplace_back();
    g.key = runs[first].key;
    g.points.reserve(count);
    for (; first < last; ++first) {
      for (size_t i = runs[first].begin; i < runs[first].end; ++i) {
        const PointRecord& r = records[i];
        g.slotA = r.slotA;
        g.slotB = r.slotB;
        g.trigger = r.trigger;
        g.quietA = r.quietA;
        g.quietB = r.quietB;
        g.points.push_back(r.point);
        g.impulse += r.impulse;
      }
    }
  }
  return now;
}

std::vector<PhysicsWorld::Impl::ContactEvent> PhysicsWorld::Impl::PairEvents(std::vector<GatheredPair>& now) {
  std::vector<ContactEvent> events;
  events.reserve(now.size());
  for (GatheredPair& g : now) {
    Collider* a = colliders[static_cast<size_t>(g.slotA)]->ref.get();
    Collider* b = colliders[static_cast<size_t>(g.slotB)]->ref.get();
    auto it = pairs.lower_bound(g.key);
    const bool fresh = it == pairs.end() || it->first != g.key;
    if (fresh) pairs.emplace_hint(it, g.key, PairRecord{a, b, g.trigger, g.quietA, g.quietB});
    const bool quietA = g.quietA;
    const bool quietB = g.quietB;
    events.push_back({fresh ? ContactEvent::Enter : ContactEvent::Stay, g.trigger, a, b, std::move(g), quietA, quietB});
  }
  // Both in key order: one walk finds the pairs that touch no more.
  size_t next = 0;
  for (auto it = pairs.begin(); it != pairs.end();) {
    while (next < now.size() && now[next].key < it->first) ++next;
    if (next < now.size() && now[next].key == it->first) {
      ++it;
      continue;
    }
    const PairRecord& r = it->second;
    events.push_back({ContactEvent::Exit, r.trigger, r.a, r.b, {}, r.quietA, r.quietB});
    it = pairs.erase(it);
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
          SendTo(owner, *a, true, [&](Component& c) { c.OnTriggerEnter(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, true, [&](Component& c) { c.OnTriggerEnter(*a); });
          break;
        case ContactEvent::Stay:
          SendTo(owner, *a, true, [&](Component& c) { c.OnTriggerStay(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, true, [&](Component& c) { c.OnTriggerStay(*a); });
          break;
        case ContactEvent::Exit:
          SendTo(owner, *a, true, [&](Component& c) { c.OnTriggerExit(*b); });
          if (b->slot_ >= 0 && a->slot_ >= 0) SendTo(owner, *b, true, [&](Component& c) { c.OnTriggerExit(*a); });
          break;
      }
      continue;
    }
    // A side with nobody to hear it gets no collision built. Each side's collision is
    // made before A hears of it, as it always was; one that gains a listener during A's
    // calls gets its own then.
    const bool toA = !e.quietA && AnyoneHears(owner, *a, false);
    const bool toB = !e.quietB && AnyoneHears(owner, *b, false);
    if (!toA && !toB) continue;
    const Collision forA = toA ? CollisionFor(*a, *b, e.data, true) : Collision{};
    Collision forB = toB ? CollisionFor(*b, *a, e.data, false) : Collision{};
    auto toSideB = [&]() {
      if (e.quietB || b->slot_ < 0 || a->slot_ < 0) return false;
      if (!toB) {
        if (!AnyoneHears(owner, *b, false)) return false;
        forB = CollisionFor(*b, *a, e.data, false);
      }
      return true;
    };
    switch (e.kind) {
      case ContactEvent::Enter:
        if (toA) SendTo(owner, *a, false, [&](Component& c) { c.OnCollisionEnter(forA); });
        if (toSideB()) SendTo(owner, *b, false, [&](Component& c) { c.OnCollisionEnter(forB); });
        break;
      case ContactEvent::Stay:
        if (toA) SendTo(owner, *a, false, [&](Component& c) { c.OnCollisionStay(forA); });
        if (toSideB()) SendTo(owner, *b, false, [&](Component& c) { c.OnCollisionStay(forB); });
        break;
      case ContactEvent::Exit:
        if (toA) SendTo(owner, *a, false, [&](Component& c) { c.OnCollisionExit(forA); });
        if (toSideB()) SendTo(owner, *b, false, [&](Component& c) { c.OnCollisionExit(forB); });
        break;
    }
  }
}

}  // namespace engine
