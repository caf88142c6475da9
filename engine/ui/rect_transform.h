#pragma once
// The layout of a UI object inside its parent's rectangle: anchors, pivot, anchored
// position and size. Position, rotation and scale live on the object's Transform, so
// world space under a screen canvas is screen pixels.

#include <array>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal, Vertical };

  /// The object's rect transform, added when it has none; null for a null object.
  static RectTransform* Of(GameObject* object);

  Vector2 anchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 anchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  /// The pivot's offset from the anchor point. Moving the Transform directly moves it too.
  Vector2 anchoredPosition();
  void SetAnchoredPosition(Vector2 position);
  /// The size beyond the anchors' span (the plain size when both anchors meet).
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 size);
  /// Sets the size along one axis keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rectangle in the object's own frame, its origin at the pivot.
  Rect rect() const;
  /// Corners in world space (screen pixels under a screen canvas): bottom left, top left,
  /// top right, bottom right.
  std::array<Vector3, 4> GetWorldCorners();

  /// Writes the layout into the Transform's local position (after the Transform was
  /// moved directly, the anchored position follows it instead).
  void Sync();
  /// As rect() and Sync(), with the parent's rect already known (a walk from the root
  /// down works each parent's out once, not once per descendant).
  Rect RectWithin(const Rect& parentRect) const;
  void SyncWithin(const Rect& parentRect);
  /// Syncs the chain from the root canvas down to this object, so that world positions
  /// are current.
  void SyncUpward();

  /// Counts layout changes (anchors, pivot, size) of every rect transform: a cache of
  /// the layout is current while this stays the same. An anchored position only moves
  /// its rect within the parent, which the transform's local position shows.
  static uint64_t LayoutVersion();

 private:
  Rect ParentRect() const;
  Vector2 AnchorReference() const;
  Vector2 AnchorReferenceWithin(const Rect& parentRect) const;
  /// Any non-finite component is refused with a log line.
  static bool Finite(Vector2 v, const char* what);
  /// Stores `value` into `field` (synced before and after); counts a real change of a
  /// field that `resizes` rects (not one that only places this one).
  void SetLayout(Vector2& field, Vector2 value, bool resizes = true);

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 lastLocal_;  // the local x, y this component last wrote
  bool synced_ = false;
};

}  // namespace engine
