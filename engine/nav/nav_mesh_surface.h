#pragma once
// Marks the static colliders of this object (and, by default, of its children) as ground
// agents walk on, with an area type. Static colliders without it still block agents.
// The mesh is rebuilt from the surfaces present once they change (at scene load).

#include "engine/core/component.h"

namespace engine {

class NavMeshSurface : public Component {
 public:
  /// Area type 0..15 (0 "Walkable", 1 "Not Walkable", 2 "Jump"); others are refused.
  int area() const { return area_; }
  void SetArea(int area);
  bool includeChildren() const { return includeChildren_; }
  void SetIncludeChildren(bool include);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Changed();
  int area_ = 0;
  bool includeChildren_ = true;
};

}  // namespace engine
