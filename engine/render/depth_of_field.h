#pragma once
// A depth-of-field camera effect: focus on a transform when one is set, otherwise at a
// distance. The front-end blurs with it; headless keeps the settings.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace engine {

class DepthOfField : public Component {
 public:
  Ref<Transform> focalTransform;
  /// Metres in front of the camera, used without a focal transform.
  float focusDistance = 10.0f;
  float aperture = 5.6f;
  float focalLength = 50.0f;

  /// Distance along the camera's forward axis to what is in focus.
  float EffectiveFocusDistance() const;
};

}  // namespace engine
