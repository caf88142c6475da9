#pragma once
// Merges the meshes below its object into one mesh of its own (fewer draws for a static
// group), hiding the objects that held them.

#include "engine/core/component.h"

namespace game {

class MeshCombineTester : public engine::Component {
 public:
  /// Each shown child mesh goes in where it stands in the world; the new mesh sits on this object's
  /// mesh filter (added when missing), and this object is shown.
  void CombineMeshes();
};

}  // namespace game
