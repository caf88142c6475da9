#pragma once
// A loaded scene: it owns its game objects and knows its roots in order.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
 public:
  Scene(int buildIndex, std::string name);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  int buildIndex() const { return buildIndex_; }
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  /// Root objects in sibling order.
  const std::vector<GameObject*>& GetRootGameObjects() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  size_t objectCount() const { return objects_.size(); }

 private:
  friend class Engine;
  friend class Transform;
  friend class GameObject;

  void AddRoot(GameObject* object, int index = -1);
  void RemoveRoot(GameObject* object);
  /// Frees objects the engine has destroyed.
  void FreeDestroyed();

  int buildIndex_;
  std::string name_;
  bool loaded_ = true;
  bool persistent_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<GameObject*> roots_;
};

}  // namespace engine
