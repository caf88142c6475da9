/*
 * Holds an object's local pose and derives its world pose lazily through the parent chain. The
 * pose setters check their input, write local values and mark the whole subtree dirty; the getters
 * rebuild the matrix or the rotation when asked, parents first. World-space setters convert into
 * the parent's space before they store, so the local values are the source and the world values a
 * cache. SetParent keeps parent_, the parent's children_ and the scene's root list in step, and a
 * transform must not stay in two of those lists.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/engine_internals.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace engine {

namespace {

// A zero parent scale cannot be divided out, so the caller's fallback stands in for an infinity or
// NaN.
float SafeDivide(float value, float by, float fallback) { return by != 0.0f ? value / by : fallback; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

Transform::Transform(GameObject& owner) : gameObject_(&owner), changes_(&owner.engine().transformChanges()) {}

Transform::~Transform() { StopWatching(); }

// While queued_ is nonzero the change list still refers to this object, so the entry has to go
// before the memory does.
void Transform::StopWatching() {
  if (queued_ != 0) changes_->Drop(*this);
  watched_ = 0;
}

// A NaN or infinity would spread to every child and into the physics world (where one bad
// box loses the whole broad phase), so it never gets into a pose.
bool Transform::Accepts(const Vector3& value, const char* what) const {
  if (Finite(value)) return true;
  Log::Error("Transform on '" + gameObject_->name + "' refused " + what + ": " + value.ToString());
  return false;
}

bool Transform::Accepts(const Quaternion& value, const char* what) const {
  if (Finite(value)) return true;
  Log::Error("Transform on '" + gameObject_->name + "' refused " + what + ": " + value.ToString());
  return false;
}

bool Transform::Accepts(float value, const char* what) const {
  if (std::isfinite(value)) return true;
  Log::Error("Transform on '" + gameObject_->name + "' refused " + what + ": " + std::to_string(value));
  return false;
}

// The counter is shared by all transforms, so stamps can be compared between objects, and it
// starts at 1, which leaves 0 older than any stamp. Relaxed order is enough because the stamp
// guards no other data.
uint64_t Transform::NextChangeStamp() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Called wherever the local pose (or the parent) changed: the local matrix is made anew.
void Transform::MarkDirty() {
  localDirty_ = true;
  // Descendants receive only changeStamp_, so this second stamp tells a local edit from a move
  // inherited from a parent.
  localChangeStamp_ = NextChangeStamp();
  MarkDirtyWith(localChangeStamp_);
}

// One stamp for the whole subtree: a child's stamp still only grows, and taking a stamp
// per node cost an atomic add for every bone of a moved person.
void Transform::MarkDirtyWith(uint64_t stamp) {
  dirty_ = true;
  rotationDirty_ = true;
  hasChanged = true;
  changeStamp_ = stamp;
  NoteChanged();
  // The walk does not stop at nodes that are already dirty, because their stamp and hasChanged
  // must be renewed too.
  for (Transform* child : children_) child->MarkDirtyWith(stamp);
}

// A child whose parent moved keeps its local matrix; the world rotation waits for someone
// to ask (drawing needs only the matrix).
void Transform::Refresh() const {
  // Returning early is sound because marking reaches the whole subtree: a clean node cannot sit
  // below a dirty ancestor.
  if (!dirty_) return;
  if (localDirty_) {
    localMatrix_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    localDirty_ = false;
  }
  if (parent_ != nullptr) {
    // The parent's cached matrix is read directly below, so it must be brought up to date first.
    parent_->Refresh();
    worldMatrix_ = Matrix4x4::MultiplyAffine(parent_->worldMatrix_, localMatrix_);
    worldPosition_ = parent_->worldMatrix_.MultiplyPoint3x4(localPosition_);
  } else {
    worldMatrix_ = localMatrix_;
    worldPosition_ = localPosition_;
  }
  dirty_ = false;
}

void Transform::RefreshRotation() const {
  if (!rotationDirty_) return;
  if (parent_ != nullptr) {
    parent_->RefreshRotation();
    // Normalizing at each level keeps rounding error from building up down a deep chain.
    worldRotation_ = Quaternion::Normalize(parent_->worldRotation_ * localRotation_);
  } else {
    worldRotation_ = localRotation_;
  }
  rotationDirty_ = false;
}

void Transform::SetLocalPosition(const Vector3& position) {
  if (!Accepts(position, "a non-finite position")) return;
  localPosition_ = position;
  MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
  if (!Accepts(rotation, "a non-finite rotation")) return;
  localRotation_ = Quaternion::Normalize(rotation);
  MarkDirty();
}

void Transform::SetLocalEulerAngles(const Vector3& euler) {
  if (!Accepts(euler, "non-finite euler angles")) return;
  SetLocalRotation(Quaternion::Euler(euler));
}

void Transform::SetLocalScale(const Vector3& scale) {
  if (!Accepts(scale, "a non-finite scale")) return;
  localScale_ = scale;
  MarkDirty();
}

Vector3 Transform::position() const {
  Refresh();
  return worldPosition_;
}

void Transform::SetPosition(const Vector3& position) {
  if (!Accepts(position, "a non-finite position")) return;
  // Under an unrotated, unscaled parent at (10, 0, 0), a world position of (12, 0, 0) is stored as
  // (2, 0, 0). A parent with a tiny scale can push a finite point beyond float range, so the
  // converted value is checked again.
  const Vector3 local = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
  if (!Accepts(local, "a position its parent cannot hold")) return;
  localPosition_ = local;
  MarkDirty();
}

Quaternion Transform::rotation() const {
  RefreshRotation();
  return worldRotation_;
}

void Transform::SetRotation(const Quaternion& rotation) {
  if (!Accepts(rotation, "a non-finite rotation")) return;
  const Quaternion world = Quaternion::Normalize(rotation);
  // Solves parent * local = world for local: with the parent turned 30 degrees about an axis and a
  // wanted world turn of 90 about the same axis, 60 is stored.
  localRotation_ = parent_ != nullptr ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * world) : world;
  MarkDirty();
}

void Transform::SetEulerAngles(const Vector3& euler) {
  if (!Accepts(euler, "non-finite euler angles")) return;
  SetRotation(Quaternion::Euler(euler));
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
  if (!Accepts(position, "a non-finite position") || !Accepts(rotation, "a non-finite rotation")) return;
  // Both halves read only the parent's pose, so the subtree is marked once, not twice.
  const Vector3 local = parent_ != nullptr ? parent_->InverseTransformPoint(position) : position;
  // A refused position keeps the old one, while the rotation below is still applied.
  if (Accepts(local, "a position its parent cannot hold")) localPosition_ = local;
  const Quaternion world = Quaternion::Normalize(rotation);
  localRotation_ = parent_ != nullptr ? Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * world) : world;
  MarkDirty();
}

Vector3 Transform::lossyScale() const {
  // Multiplies the scales axis by axis up the chain, so 2 above 3 gives 6. Rotations are ignored,
  // so the shear that a turned child gets under an unevenly scaled parent does not show here.
  return parent_ != nullptr ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
  Refresh();
  return worldMatrix_;
}

Matrix4x4 Transform::worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

void Transform::SetForward(const Vector3& direction) {
  if (!Accepts(direction, "a non-finite forward direction")) return;
  // Compares squared length, so a direction shorter than about 1e-6 has no usable heading and the
  // rotation stays as it was.
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, Vector3::up()));
}

// Leaves the transform in neither a child list nor the root list; SetParent must add it to one of
// them afterwards.
void Transform::DetachFromParent() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  } else if (gameObject_->scene_ != nullptr) {
    gameObject_->scene_->RemoveRoot(gameObject_);
  }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the transform itself, so this also catches parenting to itself. A cycle would
  // make root() loop forever and Refresh recurse without end.
  if (parent != nullptr && parent->IsChildOf(this)) {
    Log::Error("Cannot make '" + gameObject_->name + "' a child of itself or of its own child");
    return;
  }
  // The world pose is read before relinking, since these getters go through parent_ and would
  // otherwise answer for the new parent.
  const Vector3 worldPosition = position();
  const Quaternion worldRotation = rotation();
  const Vector3 worldScale = lossyScale();

  DetachFromParent();
  parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(this);
    Scene* target = parent->gameObject_->scene_;
    if (target != nullptr && target != gameObject_->scene_) EngineInternals::MoveToScene(*gameObject_->engine_, *gameObject_, *target);
  } else if (gameObject_->scene_ != nullptr) {
    gameObject_->scene_->AddRoot(gameObject_);
  }

  if (worldPositionStays) {
    if (parent != nullptr) {
      const Vector3 keptPosition = parent->InverseTransformPoint(worldPosition);
      if (Accepts(keptPosition, "a local position beyond float range")) localPosition_ = keptPosition;
      localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent->rotation()) * worldRotation);
      // Divides the new parent's scale out per axis: a world scale of 6 under a parent scale of 2
      // becomes a local 3. On an axis where the parent's scale is zero, the old local scale stays.
      const Vector3 parentScale = parent->lossyScale();
      const Vector3 keptScale(SafeDivide(worldScale.x, parentScale.x, localScale_.x),
                              SafeDivide(worldScale.y, parentScale.y, localScale_.y),
                              SafeDivide(worldScale.z, parentScale.z, localScale_.z));
      if (Accepts(keptScale, "a local scale beyond float range")) localScale_ = keptScale;
    } else {
      localPosition_ = worldPosition;
      localRotation_ = worldRotation;
      localScale_ = worldScale;
    }
  }
  // Needed even when the local values were left alone, because the same local pose under another
  // parent is a new world pose.
  MarkDirty();
  gameObject_->RefreshActiveInHierarchy();
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_ != nullptr) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    Log::Error("Transform child out of bounds: " + std::to_string(index) + " of " + std::to_string(childCount()) +
               " under '" + gameObject_->name + "'");
    return nullptr;
  }
  return children_[static_cast<size_t>(index)];
}

// Takes one name per level, so "a/b" looks for a child "a" and then for "b" below it. The first
// child with a matching name wins and its later namesakes are not tried. An empty path gives null,
// and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    const Transform* next = nullptr;
    for (const Transform* child : current->children_) {
      if (child->gameObject_->name == part) {
        next = child;
        break;
      }
    }
    if (next == nullptr) return nullptr;
    current = next;
  }
  return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t != nullptr; t = t->parent_) {
    if (t == ancestor) return true;
  }
  return false;
}

// Counts among the parent's children, or among the scene's roots when there is no parent. An
// object with neither reports 0.
int Transform::GetSiblingIndex() const {
  const std::vector<Transform*>* siblings = parent_ != nullptr ? &parent_->children_ : nullptr;
  if (siblings != nullptr) {
    return static_cast<int>(std::find(siblings->begin(), siblings->end(), this) - siblings->begin());
  }
  if (gameObject_->scene_ == nullptr) return 0;
  const auto& roots = gameObject_->scene_->roots_;
  return static_cast<int>(std::find(roots.begin(), roots.end(), gameObject_) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    // Clamped after the removal, so the index means the final position: of three children, index 2
    // or more puts this one last.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
  } else if (gameObject_->scene_ != nullptr) {
    gameObject_->scene_->RemoveRoot(gameObject_);
    // Negative values are raised to 0 because AddRoot takes them to mean append, which would send
    // the object to the end instead of the front.
    gameObject_->scene_->AddRoot(gameObject_, std::max(index, 0));
  }
}

void Transform::SetAsLastSibling() {
  // The count still includes this transform, so it is one past the last valid index, and
  // SetSiblingIndex turns that into the end.
  const int count = parent_ != nullptr ? parent_->childCount()
                    : gameObject_->scene_ != nullptr ? gameObject_->scene_->rootCount()
                                                     : 0;
  SetSiblingIndex(count);
}

// Each SetParent call takes the child out of children_, which is what ends the loop; the children
// keep their world pose.
void Transform::DetachChildren() {
  while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
  if (!Accepts(translation, "a non-finite translation")) return;
  // Going through SetPosition means a sum that overflows is refused as well.
  SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
  if (!Accepts(eulers, "non-finite euler angles")) return;
  const Quaternion delta = Quaternion::Euler(eulers);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the object's own axes; the world case puts the delta on
    // the left to turn about world axes.
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
  if (!Accepts(axis, "a non-finite axis") || !Accepts(angle, "a non-finite angle")) return;
  const Quaternion delta = Quaternion::AngleAxis(angle, axis);
  if (relativeTo == Space::Self) {
    SetLocalRotation(localRotation_ * delta);
  } else {
    SetRotation(delta * rotation());
  }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
  if (!Accepts(point, "a non-finite point") || !Accepts(axis, "a non-finite axis") ||
      !Accepts(angle, "a non-finite angle")) {
    return;
  }
  const Quaternion delta = Quaternion::AngleAxis(angle, axis);
  // Turns the offset from the pivot and adds the pivot back: with the pivot at (2, 0, 0), the
  // object at (3, 0, 0) and 180 degrees about y, the offset (1, 0, 0) becomes (-1, 0, 0) and the
  // object lands at (1, 0, 0).
  SetPosition(point + delta * (position() - point));
  SetRotation(delta * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
  if (!Accepts(worldPosition, "a non-finite target") || !Accepts(worldUp, "a non-finite up direction")) return;
  const Vector3 direction = worldPosition - position();
  // Two finite positions can still differ by more than a float holds, for example 3e38 and -3e38
  // on one axis.
  if (!Accepts(direction, "a target beyond float range")) return;
  if (direction.sqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, const Vector3& worldUp) { LookAt(target.position(), worldUp); }

Vector3 Transform::TransformPoint(const Vector3& point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }

Vector3 Transform::TransformVector(const Vector3& vector) const { return localToWorldMatrix().MultiplyVector(vector); }

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
  return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformDirection(const Vector3& direction) const {
  // Uses the rotation alone, so the scale of the hierarchy does not change the direction's length,
  // unlike InverseTransformVector, which goes through the matrix.
  return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::InverseTransformVector(const Vector3& vector) const {
  return worldToLocalMatrix().MultiplyVector(vector);
}

}  // namespace engine
