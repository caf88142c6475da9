#pragma once
// The engine's own hooks for the object classes: creating objects, waking and putting
// components to sleep, moving hierarchies between scenes. Only those classes reach
// them, so game code goes through GameObject::Create, SetActive and SetParent.

#include <string>
#include <vector>

namespace engine {

class Component;
class Engine;
class GameObject;
class Scene;
class Transform;

class EngineInternals {
 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  /// A new object in the scene being built, else the active scene, or under `parent`.
  static GameObject* CreateObject(Engine& engine, std::string name, Transform* parent);
  /// Gives a just-added component its creation order and queues it for the phases.
  static void OnComponentAttached(Engine& engine, Component& component);
  /// Awake (first time) and OnEnable when the component can run.
  static void ActivateComponent(Engine& engine, Component& component);
  /// OnDisable when the component was running.
  static void DeactivateComponent(Engine& engine, Component& component);
  /// Every loaded scene, the persistent one last (the finders search them all).
  static std::vector<Scene*> AllScenes(const Engine& engine);
  /// Moves a hierarchy, from `root` down, into `scene`.
  static void MoveToScene(Engine& engine, GameObject& root, Scene& scene);
};

}  // namespace engine
