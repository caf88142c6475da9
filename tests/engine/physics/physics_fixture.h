/*
 * Builds complete game objects in one call and records physics callbacks as strings that a test
 * can count. StaticBox adds a collider and no Rigidbody. The dynamic builders add the collider,
 * then a Rigidbody with its mass, and return the body, through which a test reaches the object.
 * ContactLog appends to a list owned by the test, and CountOf looks for exact matches in it.
 */
#pragma once
// Small builders for physics tests: static floors and walls, dynamic boxes and spheres,
// and a component that records the physics calls it receives.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::testing {

inline GameObject* StaticBox(const std::string& name, Vector3 position, Vector3 size, bool trigger = false) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  auto* box = go->AddComponent<BoxCollider>();
  box->SetSize(size);
  box->SetIsTrigger(trigger);
  return go;
}

inline Rigidbody* DynamicSphere(const std::string& name, Vector3 position, float radius = 0.5f, float mass = 1.0f) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<SphereCollider>()->SetRadius(radius);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  return rb;
}

inline Rigidbody* DynamicBox(const std::string& name, Vector3 position, Vector3 size = Vector3::one(),
                             float mass = 1.0f) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPosition(position);
  go->AddComponent<BoxCollider>()->SetSize(size);
  auto* rb = go->AddComponent<Rigidbody>();
  rb->SetMass(mass);
  return rb;
}

/// Writes "<event> <other object>" for each physics call into a shared list.
class ContactLog : public Component {
 public:
  // The list is borrowed, so it must outlive this component.
  explicit ContactLog(std::vector<std::string>* out) : out_(out) {}
  void OnCollisionEnter(const Collision& c) override {
    Add("CollisionEnter", c.gameObject.get());
    // Keeps the whole Collision for checks that need more than the name; the next enter overwrites
    // it.
    lastEnter = c;
  }
  void OnCollisionStay(const Collision& c) override { Add("CollisionStay", c.gameObject.get()); }
  void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.gameObject.get()); }
  void OnTriggerEnter(Collider& c) override { Add("TriggerEnter", c.gameObject()); }
  void OnTriggerStay(Collider& c) override { Add("TriggerStay", c.gameObject()); }
  void OnTriggerExit(Collider& c) override { Add("TriggerExit", c.gameObject()); }
  Collision lastEnter;

 private:
  // A crate resting on a floor gives "Crate CollisionStay Floor". A null other object is written
  // as "?", so the call is still counted in the list.
  void Add(const char* what, const GameObject* other) {
    out_->push_back(gameObject()->name + " " + what + " " + (other != nullptr ? other->name : "?"));
  }
  std::vector<std::string>* out_;
};

/// Counts of entries equal to text.
inline int CountOf(const std::vector<std::string>& list, const std::string& text) {
  int n = 0;
  for (const auto& s : list) n += s == text ? 1 : 0;
  return n;
}

}  // namespace engine::testing
