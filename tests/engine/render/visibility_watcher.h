#pragma once
// A component counting the visibility calls its object hears, as a person's culler would.

#include "engine/core/component.h"

namespace engine::testing {

class VisibilityWatcher : public Component {
 public:
  int visible = 0;
  int invisible = 0;
  void OnBecameVisible() override { ++visible; }
  void OnBecameInvisible() override { ++invisible; }
};

}  // namespace engine::testing
