#pragma once
// A named thing in a scene: a transform, a tag, a layer, an active flag and the
// components that give it behaviour.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;
class Engine;

class GameObject final : public Object {
 public:
  /// Creates an object in the current instance: in the scene being built, else in the
  /// active scene, or under `parent` (and in its scene) when one is given.
  static GameObject* Create(std::string name = "New Game Object", Transform* parent = nullptr);

  ~GameObject() override;

  std::string name;
  std::string tag = "Untagged";

  int layer() const { return layer_; }
  /// Layers are 0..31; anything else is refused with a log line.
  void SetLayer(int layer);
  bool CompareTag(std::string_view other) const { return tag == other; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Activation runs Awake (first time) and OnEnable down the hierarchy; deactivation
  /// runs OnDisable and stops the routines of every component that goes inactive.
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }
  /// The engine instance that owns this object.
  Engine& engine() const { return *engine_; }
  /// The template this object was built from, empty when none.
  const std::string& templateName() const { return templateName_; }

  /// Adds a component; it wakes at once when the object is active (and not being built).
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Depth-first, this object first, parents before their children.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// This object, then up the parent chain.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Calls the method on every component of this object that has it; logs when none
  /// does and a receiver was required.
  void SendMessage(std::string_view method, const MethodArg& arg = {}, bool requireReceiver = true);

  // Finders over every loaded scene of the current instance (active objects only).
  /// By name, or by a path of names from a root ("Canvas/Map").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  /// Depth-first walk of this object and its descendants, parents first.
  template <class Fn>
  void ForEachInHierarchy(Fn&& fn);

 private:
  friend class Engine;
  friend class Transform;
  friend class Scene;

  GameObject(Engine& engine, std::string objectName);
  void Attach(std::unique_ptr<Component> component, int order, uint8_t phases);
  void RefreshActiveInHierarchy();
  /// Drops the remembered typed lookups; any change to the component list calls it.
  void ForgetLookups() const { lookupCount_ = 0; }

  // A typed lookup answered before: the type's key, the component found (null: none of
  // that type) and the same pointer as that type. An answer stands until the list changes
  // or its component is destroyed (a destroyed one never comes back), so the scan with a
  // dynamic_cast per component runs once per type, not once per call.
  struct Lookup {
    const void* type;
    Component* component;
    void* typed;
  };
  static constexpr size_t kMaxLookups = 6;

  Engine* engine_;
  Scene* scene_ = nullptr;
  Transform transform_;
  // In place, beside the component list: a lookup reads no extra block of memory.
  mutable std::array<Lookup, kMaxLookups> lookups_{};
  mutable uint8_t lookupCount_ = 0;
  std::vector<std::unique_ptr<Component>> components_;
  std::string templateName_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyQueued_ = false;
  bool inBuild_ = false;  // created by the template or scene build under way
};

namespace detail {
enum Phase : uint8_t {
  kFixedUpdate = 1,
  kUpdate = 2,
  kLateUpdate = 4,
  kCollisionCalls = Component::kHearsCollisions,
  kTriggerCalls = Component::kHearsTriggers,
};
// A class takes part in a per-frame phase only if it overrides that call, and hears the
// physics world's contact calls only if it overrides one of them.
template <class T>
constexpr uint8_t PhasesOf() {
  using CollisionCall = void (Component::*)(const Collision&);
  using TriggerCall = void (Component::*)(Collider&);
  uint8_t phases = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) phases |= kFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) phases |= kUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) phases |= kLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), CollisionCall> ||
                !std::is_same_v<decltype(&T::OnCollisionStay), CollisionCall> ||
                !std::is_same_v<decltype(&T::OnCollisionExit), CollisionCall>) {
    phases |= kCollisionCalls;
  }
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), TriggerCall> ||
                !std::is_same_v<decltype(&T::OnTriggerStay), TriggerCall> ||
                !std::is_same_v<decltype(&T::OnTriggerExit), TriggerCall>) {
    phases |= kTriggerCalls;
  }
  return phases;
}
// One address per component type, the key of the typed lookups.
template <class T>
const void* TypeKey() {
  static const char key = 0;
  return &key;
}
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  Attach(std::move(component), T::kExecutionOrder, detail::PhasesOf<T>());
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  const void* type = detail::TypeKey<T>();
  Lookup* remembered = nullptr;
  for (size_t i = 0; i < lookupCount_; ++i) {
    Lookup& l = lookups_[i];
    if (l.type != type) continue;
    if (l.component == nullptr || l.component->alive()) return static_cast<T*>(l.typed);
    remembered = &l;  // destroyed since: look again
    break;
  }
  // The type first: the liveness flag lives in a block of its own, read only for a match.
  T* found = nullptr;
  Component* owner = nullptr;
  for (const auto& c : components_) {
    if (T* item = dynamic_cast<T*>(c.get()); item != nullptr && c->alive()) {
      found = item;
      owner = c.get();
      break;
    }
  }
  if (remembered != nullptr) {
    *remembered = {type, owner, found};
  } else if (lookupCount_ < kMaxLookups) {
    lookups_[lookupCount_++] = {type, owner, found};
  }
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (!c->alive()) continue;
    if (T* item = dynamic_cast<T*>(c.get())) found.push_back(item);
  }
  return found;
}

template <class Fn>
void GameObject::ForEachInHierarchy(Fn&& fn) {
  fn(*this);
  for (size_t i = 0; i < transform_.children_.size(); ++i) {
    transform_.children_[i]->gameObject()->ForEachInHierarchy(fn);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* own = GetComponent<T>()) return own;
  for (const Transform* child : transform_.children_) {
    if (T* found = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  auto visit = [&](const GameObject& object, auto&& self) -> void {
    if (!includeInactive && !object.activeInHierarchy_) return;
    for (T* item : object.GetComponents<T>()) found.push_back(item);
    for (const Transform* child : object.transform_.children_) self(*child->gameObject(), self);
  };
  visit(*this, visit);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    const GameObject* object = t->gameObject();
    if (!includeInactive && !object->activeInHierarchy_) continue;
    if (T* found = object->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
