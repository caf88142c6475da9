/*
 * Keeps a scene's root objects in sibling order and frees its objects once they are no longer
 * alive.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace engine {

Scene::Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() = default;

void Scene::AddRoot(GameObject* object, int index) {
  // An index below 0 or at or past the end appends, so the default of -1 means last.
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(object);
  } else {
    roots_.insert(roots_.begin() + index, object);
  }
}

void Scene::RemoveRoot(GameObject* object) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), object), roots_.end());
}

void Scene::FreeDestroyed() {
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& object) { return !object->alive(); });
}

}  // namespace engine
