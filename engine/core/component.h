#pragma once
// Base of every behaviour attached to a game object: the lifecycle the frame loop
// calls, named calls on game time, and routines.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/method_table.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;
struct ControllerColliderHit;

class Component : public Object {
 public:
  /// Classes that must run earlier or later in each phase declare their own value;
  /// within one order, components run in creation order.
  static constexpr int kExecutionOrder = 0;

  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling calls OnEnable (and Start before the next update); disabling calls OnDisable.
  void SetEnabled(bool enabled);
  /// Enabled, on an object active in the hierarchy, and OnEnable has run.
  bool isActiveAndEnabled() const { return live_; }
  /// The class name used in log lines.
  std::string ClassName() const;

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics calls; they reach disabled components too.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  /// Whether the class overrides a collision call (trigger call): the physics world
  /// passes by the components that would ignore one.
  bool HearsCollisions() const { return (phases_ & kHearsCollisions) != 0; }
  bool HearsTriggers() const { return (phases_ & kHearsTriggers) != 0; }
  static constexpr uint8_t kHearsCollisions = 8;  // bits of the calls a class overrides
  static constexpr uint8_t kHearsTriggers = 16;

  // Animation and visibility calls.
  virtual void OnAnimatorIK(int /*layerIndex*/) {}
  virtual void OnAnimatorMove() {}
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

  // Application calls, sent to every component of every loaded scene.
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}

  /// The methods this class makes callable by name. The default has none.
  virtual const MethodTable& Methods() const;

  // Named calls on scaled game time.
  /// Calls `method` once after `delay` seconds, at once (in scheduling order) when the
  /// delay is negative; a NaN or +infinity delay or an unknown name is logged and ignored.
  void Invoke(std::string_view method, float delay);
  /// Calls `method` after `first` seconds (at once when negative) and then every
  /// `period` seconds; a period of 0 or less is logged and ignored.
  void InvokeRepeating(std::string_view method, float first, float period);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

  /// Calls a method by name now (messages and animation events). Returns false, with a
  /// log line, when the class has no such method or it takes another argument.
  bool CallMethod(std::string_view method, const MethodArg& arg = {});

  // Routines.
  /// Runs the routine up to its first wait. Refused (logged, empty handle) while the
  /// object is inactive.
  RoutineHandle StartCoroutine(Routine routine);
  /// Starts a routine method by name, optionally with its argument.
  RoutineHandle StartCoroutine(std::string_view method, const MethodArg& arg = {});
  void StopCoroutine(const RoutineHandle& routine);
  /// Stops every routine of this component started by that name.
  void StopCoroutine(std::string_view method);
  void StopAllCoroutines();

  // Component access on the same object (defined with GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  bool CompareTag(std::string_view tag) const;

 private:
  friend class GameObject;
  friend class Engine;
  friend class Scheduler;

  RoutineHandle Run(Routine routine, std::string name);
  void PruneRoutines();

  GameObject* gameObject_ = nullptr;
  uint64_t serial_ = 0;  // creation order within the instance
  int order_ = 0;
  uint8_t phases_ = 0;   // which per-frame and contact calls the class overrides
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;    // OnEnable has run and OnDisable has not since
  bool started_ = false;
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  std::vector<uint32_t> invokes_;  // scheduler slots of pending named calls
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

}  // namespace engine
