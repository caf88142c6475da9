#pragma once
// Fades, disables or lets pointers through a whole branch of the UI at once.

#include "engine/core/component.h"

namespace engine {

class GameObject;

class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;            // multiplies the alpha of everything below (clamped 0..1)
  bool interactable = true;      // false: controls below ignore pointers
  bool blocksRaycasts = true;    // false: pointers pass through the branch
  bool ignoreParentGroups = false;

  // What the enabled groups on an object and above it allow; a group that ignores its
  // parents stops the walk.
  static bool AllowsInteraction(const GameObject* object);
  static bool BlocksRaycasts(const GameObject* object);
  static float Alpha(const GameObject* object);

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
