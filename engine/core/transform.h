#pragma once
// Position, rotation and scale of a game object in its parent's frame, with the
// hierarchy of children. World values are cached and refreshed when anything above
// them moves.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/transform_changes.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class GameObject;

enum class Space { World, Self };

class Transform final : public Object {
 public:
  explicit Transform(GameObject& owner);
  ~Transform() override;
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return gameObject_; }

  // Local pose. Every setter refuses a non-finite value (NaN or infinite) with a log line
  // and keeps the pose it had.
  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vector3& position);
  Quaternion localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quaternion& rotation);
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void SetLocalEulerAngles(const Vector3& euler);
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(const Vector3& scale);

  // World pose.
  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(const Vector3& euler);
  /// Both or, when either is refused, neither.
  void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);
  /// World scale, exact without skew.
  Vector3 lossyScale() const;
  const Matrix4x4& localToWorldMatrix() const;
  Matrix4x4 worldToLocalMatrix() const;

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }
  /// Turns the object so that its forward axis is `direction`.
  void SetForward(const Vector3& direction);

  // Hierarchy.
  Transform* parent() const { return parent_; }
  /// Re-parents (null: to the scene root). Keeps the world pose unless told not to; a
  /// local value the new parent cannot hold in float range stays as it was.
  /// A parent inside this object's own subtree is refused.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* root();
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at `index`, or null (with a log line) when out of range.
  Transform* GetChild(int index) const;
  /// A descendant by name or by a path of names ("Body/Head").
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;
  int GetSiblingIndex() const;
  /// Moves among its siblings; the index is clamped.
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  void DetachChildren();
  const std::vector<Transform*>& children() const { return children_; }

  // Movement.
  void Translate(const Vector3& translation, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
  void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
  void RotateAround(const Vector3& point, const Vector3& axis, float angle);
  void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());
  void LookAt(const Transform& target, const Vector3& worldUp = Vector3::up());

  // Conversions.
  Vector3 TransformPoint(const Vector3& point) const;
  Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
  Vector3 TransformVector(const Vector3& vector) const;
  Vector3 InverseTransformPoint(const Vector3& point) const;
  Vector3 InverseTransformDirection(const Vector3& direction) const;
  Vector3 InverseTransformVector(const Vector3& vector) const;

  /// Set when this transform or one above it changes; whoever watches (physics) clears it.
  bool hasChanged = false;
  /// A stamp taken anew whenever this transform's world pose may have changed (it or one
  /// above it moved, or it was re-parented). Stamps only grow and a new transform takes one
  /// above every stamp before it, so a cache keyed on (transform, stamp) never mistakes a
  /// new transform for an old one. A move stamps the whole subtree alike.
  uint64_t changeStamp() const { return changeStamp_; }
  /// The stamp of the last change to this transform's own local pose or parent (0 for
  /// none): a move from above leaves it, so the pose relative to an ancestor held while
  /// no transform on the way took a new one.
  uint64_t localChangeStamp() const { return localChangeStamp_; }
  /// The number the watcher on `channel` gave this transform (-1: not watched there).
  int32_t watchSlot(ChangeChannel channel) const { return watchSlot_[static_cast<size_t>(channel)]; }

 private:
  friend class GameObject;
  friend class Engine;
  friend class TransformChanges;

  /// Destroyed: out of every queue, and no watcher hears of it again.
  void StopWatching();
  /// Queues this transform for whoever watches it and has not been told yet.
  void NoteChanged() {
    if ((watched_ & ~queued_) != 0) changes_->Queue(*this);
  }

  void MarkDirty();
  void MarkDirtyWith(uint64_t stamp);
  static uint64_t NextChangeStamp();
  void Refresh() const;
  void RefreshRotation() const;
  // False, with a log line naming `what`, when the value is not finite.
  bool Accepts(const Vector3& value, const char* what) const;
  bool Accepts(const Quaternion& value, const char* what) const;
  bool Accepts(float value, const char* what) const;
  void DetachFromParent();

  GameObject* gameObject_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_;
  Quaternion localRotation_ = Quaternion::identity();
  Vector3 localScale_ = Vector3::one();

  uint64_t changeStamp_ = NextChangeStamp();
  uint64_t localChangeStamp_ = 0;
  // Change queues: per channel, the watcher's number and the place in its queue.
  TransformChanges* changes_;
  std::array<int32_t, TransformChanges::kChannels> watchSlot_{-1, -1};
  std::array<uint32_t, TransformChanges::kChannels> queuePos_{};
  uint8_t watched_ = 0;  // a bit per channel
  uint8_t queued_ = 0;
  uint8_t inDrain_ = 0;  // queued in the list being drained, not the queue
  // World values, each made again on first use after a move; the local matrix only after
  // a local change.
  mutable bool dirty_ = false;
  mutable bool rotationDirty_ = false;
  mutable bool localDirty_ = true;
  mutable Vector3 worldPosition_;
  mutable Quaternion worldRotation_ = Quaternion::identity();
  mutable Matrix4x4 worldMatrix_ = Matrix4x4::identity();
  mutable Matrix4x4 localMatrix_ = Matrix4x4::identity();
};

}  // namespace engine
