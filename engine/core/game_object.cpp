/*
 * Keeps an object's active flags and component list in step with the engine, delivers messages by
 * method name and searches the loaded scenes. Attaching and activation both end in
 * EngineInternals, which runs the component callbacks; while inBuild_ is set, these are held back.
 * The finders share one walk that goes scene by scene, parents before children.
 */
#include "engine/core/game_object.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/engine_internals.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName)
    : name(std::move(objectName)), engine_(&engine), transform_(*this) {}

// Members go in reverse order of declaration, so the components are destroyed while transform_
// still exists.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return EngineInternals::CreateObject(Engine::Current(), std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("A game object can only be in one layer. The layer needs to be in the range [0...31]: " +
               std::to_string(layer));
    return;
  }
  if (layer == layer_) return;
  layer_ = layer;
  // A layer change is announced through the transform, so systems following its changes learn of
  // it too; setting the same layer again announces nothing.
  transform_.NoteChanged();
}

void GameObject::Attach(std::unique_ptr<Component> component, int order, uint8_t phases) {
  Component& c = *component;
  c.gameObject_ = this;
  c.order_ = order;
  c.phases_ = phases;
  components_.push_back(std::move(component));
  // A remembered "none of that type" would hide the new component, so the lookups are dropped
  // before any callback can ask for it.
  ForgetLookups();
  EngineInternals::OnComponentAttached(*engine_, c);
  // Objects of a build under way wake together when it ends; others wake now.
  if (activeInHierarchy_ && !inBuild_) EngineInternals::ActivateComponent(*engine_, c);
}

// Under an inactive parent only activeSelf_ changes: the object stays inactive in the hierarchy
// and no callback runs.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
  // First settle the flags of the whole subtree, then run the callbacks, each of which
  // re-checks the state it acts on (a callback may change the hierarchy again).
  std::vector<Ref<GameObject>> woke;
  // Refs, not raw pointers, because a callback may destroy an object still waiting in either list;
  // its ref then reads null.
  std::vector<Ref<GameObject>> slept;
  // Parents settle before children, since a child reads its parent's fresh flag. Switching a
  // parent off puts a child with activeSelf_ true in slept; a child with activeSelf_ false was
  // already inactive and gets no callback.
  auto settle = [&](GameObject& object, auto&& self) -> void {
    const Transform* parent = object.transform_.parent();
    const bool now = object.activeSelf_ && (parent == nullptr || parent->gameObject()->activeInHierarchy_);
    if (now != object.activeInHierarchy_) {
      object.activeInHierarchy_ = now;
      (now ? woke : slept).emplace_back(&object);
    }
    for (Transform* child : object.transform_.children_) self(*child->gameObject(), self);
  };
  settle(*this, settle);

  // Objects of a build under way get their callbacks when the build ends.
  for (const Ref<GameObject>& ref : slept) {
    GameObject* object = ref.get();
    if (object == nullptr || object->inBuild_ || object->activeInHierarchy_) continue;
    // Indexed, with the size read again each round, because a callback may add components and
    // reallocate the list.
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component& c = *object->components_[i];
      EngineInternals::DeactivateComponent(*engine_, c);
      // Comes after OnDisable, so routines started there are stopped as well.
      c.StopAllCoroutines();
    }
  }
  for (const Ref<GameObject>& ref : woke) {
    GameObject* object = ref.get();
    if (object == nullptr || object->inBuild_ || !object->activeInHierarchy_) continue;
    for (size_t i = 0; i < object->components_.size(); ++i) EngineInternals::ActivateComponent(*engine_, *object->components_[i]);
  }
}

// Activity is not checked, so inactive objects receive messages too. Destroyed components are
// skipped and do not count as receivers.
void GameObject::SendMessage(std::string_view method, const MethodArg& arg, bool requireReceiver) {
  bool received = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (!c.alive()) continue;
    const MethodEntry* entry = c.Methods().Find(method);
    if (entry == nullptr) continue;
    received = true;
    c.CallMethod(method, arg);
  }
  if (!received && requireReceiver) {
    Log::Error("SendMessage " + std::string(method) + " has no receiver on '" + name + "'!");
  }
}

namespace {

// For "Canvas/Map", first is "Canvas" and "Map" is looked up below that root. Roots may share a
// name, so a missing or inactive match moves on to the next one.
GameObject* FindByPath(const std::vector<Scene*>& scenes, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (Scene* scene : scenes) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      if (root->name != first) continue;
      if (slash == std::string_view::npos) {
        if (root->activeInHierarchy()) return root;
        continue;
      }
      Transform* found = root->transform()->Find(path.substr(slash + 1));
      if (found != nullptr && found->gameObject()->activeInHierarchy()) return found->gameObject();
    }
  }
  return nullptr;
}

template <class Fn>
void ForEachActiveObject(const std::vector<Scene*>& scenes, Fn&& fn) {
  for (Scene* scene : scenes) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      bool stop = false;
      auto visit = [&](GameObject& object, auto&& self) -> void {
        // An inactive object ends its whole branch, as its descendants are inactive too. The stop
        // test lets the enclosing sibling loops unwind without calling fn again.
        if (stop || !object.activeInHierarchy()) return;
        if (fn(object)) {
          stop = true;
          return;
        }
        for (Transform* child : object.transform()->children()) self(*child->gameObject(), self);
      };
      visit(*root, visit);
      if (stop) return;
    }
  }
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  const std::vector<Scene*> scenes = EngineInternals::AllScenes(Engine::Current());
  // front() below needs at least one character.
  if (nameOrPath.empty()) return nullptr;
  // A leading slash restricts the search to paths from a root: "/Map" finds only a root called
  // Map.
  if (nameOrPath.front() == '/') return FindByPath(scenes, nameOrPath.substr(1));
  // When the path leads nowhere, the walk below still tries the whole text as one name, since a
  // name may itself contain a slash.
  if (nameOrPath.find('/') != std::string_view::npos) {
    if (GameObject* found = FindByPath(scenes, nameOrPath)) return found;
  }
  GameObject* found = nullptr;
  ForEachActiveObject(scenes, [&](GameObject& object) {
    if (object.name != nameOrPath) return false;
    found = &object;
    return true;
  });
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  ForEachActiveObject(EngineInternals::AllScenes(Engine::Current()), [&](GameObject& object) {
    if (object.tag != tag) return false;
    found = &object;
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> found;
  ForEachActiveObject(EngineInternals::AllScenes(Engine::Current()), [&](GameObject& object) {
    if (object.tag == tag) found.push_back(&object);
    // Returning false keeps the walk going, so every active match is collected.
    return false;
  });
  return found;
}

}  // namespace engine
