/*
 * Each function passes its arguments straight to the private Engine member of the same name.
 * EngineInternals is the friend that Engine admits, and it admits GameObject, Component and
 * Transform in turn, so those classes reach the hooks without being friends of Engine.
 */
#include "engine/core/engine_internals.h"

#include <utility>

#include "engine/core/engine.h"

namespace engine {

GameObject* EngineInternals::CreateObject(Engine& engine, std::string name, Transform* parent) {
  return engine.CreateObject(std::move(name), parent);
}

void EngineInternals::OnComponentAttached(Engine& engine, Component& component) {
  engine.OnComponentAttached(component);
}

void EngineInternals::ActivateComponent(Engine& engine, Component& component) { engine.ActivateComponent(component); }

void EngineInternals::DeactivateComponent(Engine& engine, Component& component) {
  engine.DeactivateComponent(component);
}

std::vector<Scene*> EngineInternals::AllScenes(const Engine& engine) { return engine.allScenes(); }

void EngineInternals::MoveToScene(Engine& engine, GameObject& root, Scene& scene) { engine.MoveToScene(root, scene); }

}  // namespace engine
