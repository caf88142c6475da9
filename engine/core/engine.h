#pragma once
// One engine instance: its time, scenes, scheduler, routines, log, random generator,
// templates, modules (physics, input, storage...) and scene singletons. Several can
// live in one process and be stepped in turn; static accessors read the current one.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/core/transform_changes.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Component;
class GameObject;
class Scene;
class Transform;

struct EngineConfig {
  std::shared_ptr<Clock> clock;  // null: the system clock
  std::string dataFolder;        // where the log file goes; empty: no file
  uint64_t seed = 0x5eed;
};

/// A per-instance service with hooks into the frame (physics, input, audio...).
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnFixedStep() {}  // after every component's FixedUpdate
  virtual void OnInput() {}
  virtual void OnDispatch() {}   // callbacks queued from services
  virtual void OnAnimation() {}
  virtual void OnVisibility() {}
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}   // after destroys and scene loads
  virtual void OnShutdown() {}   // before the scenes go
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
};

/// Progress of an asynchronous scene load or unload.
struct AsyncOperation {
  float progress = 0.0f;
  bool isDone = false;
};

using SceneBuilder = std::function<void(Scene&)>;
/// Builds a template's hierarchy and returns its root.
using TemplateFactory = std::function<GameObject*()>;

namespace detail {
size_t NextTypeSlot();
template <class T>
size_t TypeSlot() {
  static const size_t slot = NextTypeSlot();
  return slot;
}
}  // namespace detail

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current instance; aborts with a message when there is none (a programming error).
  static Engine& Current();
  static Engine* CurrentOrNull();
  /// Makes an instance current for a scope and restores the previous one after.
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* previous_;
  };
  void MakeCurrent();

  /// Runs one frame, reading the clock for its length. Makes this instance current
  /// while it runs.
  void Step();

  TimeState& time() { return time_; }
  Log& log() { return log_; }
  RandomGenerator& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }
  RoutineRunner& routines() { return routines_; }
  /// The queues through which systems learn which of their transforms changed.
  TransformChanges& transformChanges() { return transformChanges_; }
  Clock& clock() { return *clock_; }
  double RealtimeSinceStartup() const;
  const std::string& dataFolder() const { return config_.dataFolder; }

  // Modules: one per type, created on first use.
  template <class T>
  T& Module();
  template <class T>
  T* FindModule() const;

  // Scene singletons (GameManager::Instance and friends). They read null once the
  // object is destroyed.
  template <class T>
  void SetSingleton(T* instance);
  template <class T>
  T* GetSingleton() const;

  // Scenes.
  void RegisterScene(int buildIndex, std::string name, SceneBuilder builder);
  /// Single load at the end of this frame: every scene but the persistent one goes.
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  /// Single load finished at the end of the next frame, with progress on the way.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  /// Additive load at the end of this frame, ready before the next one.
  std::shared_ptr<AsyncOperation> LoadSceneAdditive(std::string_view name);
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
  /// Loads a scene at once (start-up, before the first frame).
  void LoadSceneNow(int buildIndex);
  Scene* activeScene() const { return activeScene_; }
  Scene* GetSceneByName(std::string_view name) const;
  bool IsSceneLoaded(std::string_view name) const { return GetSceneByName(name) != nullptr; }
  int sceneCount() const;
  /// Loaded scenes in load order, the persistent scene excluded.
  std::vector<Scene*> loadedScenes() const;
  bool HasScene(int buildIndex) const;
  /// True when a scene of that name is registered in the build.
  bool HasScene(std::string_view name) const;
  void DontDestroyOnLoad(GameObject* object);

  // Templates.
  void RegisterTemplate(std::string name, TemplateFactory factory);
  bool HasTemplate(std::string_view name) const;
  /// Builds a template: named "<name>(Clone)", awake at once when active.
  GameObject* Instantiate(std::string_view name, Transform* parent = nullptr);
  GameObject* Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  /// Rebuilds an object from the template it came from, with its pose.
  GameObject* Instantiate(const GameObject* original);

  /// Destroys at the end of the frame, or after `delay` seconds of game time.
  void Destroy(Object* object, float delay = 0.0f);
  /// Destroys now, inside the call (editor-style tools): OnDisable and OnDestroy run at
  /// once and handles read null on return; the memory goes at the end of the frame.
  void DestroyImmediate(Object* object);

  // Application state. Each change is sent to every module and then to every component.
  void SetApplicationPaused(bool paused);
  void SetApplicationFocus(bool focused);
  bool applicationPaused() const { return paused_; }
  bool applicationFocused() const { return focused_; }
  /// Asks the main loop to end; sends OnApplicationQuit once.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  /// Calls `fn` on every live component of every loaded scene, in hierarchy order.
  void ForEachComponent(const std::function<void(Component&)>& fn);

  // Layers: 0..31 with names.
  int NameToLayer(std::string_view name) const;
  const std::string& LayerToName(int layer) const;
  void SetLayerName(int layer, std::string name);

 private:
  // The object classes reach these through EngineInternals.
  friend class EngineInternals;
  GameObject* CreateObject(std::string name, Transform* parent);
  void OnComponentAttached(Component& component);
  void ActivateComponent(Component& component);
  void DeactivateComponent(Component& component);
  void QueueStart(Component& component);
  /// Every loaded scene, the persistent one last.
  std::vector<Scene*> allScenes() const;
  void MoveToScene(GameObject& root, Scene& scene);

  struct SceneEntry {
    int buildIndex;
    std::string name;
    SceneBuilder builder;
  };
  struct SceneRequest {
    enum Kind { Single, Additive, Unload } kind;
    int buildIndex;
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
    int64_t dueFrame;  // the request runs at the end of this frame
  };
  struct DelayedDestroy {
    double due;
    Ref<Object> target;
  };

  void AdvanceTime();
  /// The frame whose end a request made now belongs to.
  int64_t RequestFrame() const { return inFrame_ ? time_.frameCount : time_.frameCount + 1; }
  void RunFixedSteps();
  void RunStarts();
  template <class Fn>
  void RunPhase(std::vector<Component*>& list, Fn&& call);
  void MergeNewComponents();
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyNow(Component& component);
  void ProcessSceneRequests();
  void UnloadScene(Scene& scene);
  Scene& BuildScene(const SceneEntry& entry);
  void BeginBuild(Scene* target);
  void EndBuild();
  const SceneEntry* FindScene(int buildIndex) const;
  const SceneEntry* FindScene(std::string_view name) const;
  Scene& PersistentScene();
  void ForEachModule(void (EngineModule::*hook)());

  EngineConfig config_;
  std::shared_ptr<Clock> clock_;
  double clockStart_ = 0.0;
  double lastClock_ = 0.0;
  TimeState time_;
  Log log_;
  RandomGenerator random_;
  Scheduler scheduler_;
  RoutineRunner routines_;
  TransformChanges transformChanges_;  // outlives every object

  std::vector<std::unique_ptr<EngineModule>> modules_;  // by type slot
  std::vector<EngineModule*> moduleOrder_;
  std::vector<std::shared_ptr<HandleBlock>> singletons_;  // by type slot

  std::vector<SceneEntry> sceneEntries_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  std::vector<SceneRequest> sceneRequests_;

  std::unordered_map<std::string, TemplateFactory> templates_;
  std::array<std::string, 32> layerNames_;

  // Components in execution order per phase; null entries are gaps left by destroys.
  std::vector<Component*> fixedUpdates_;
  std::vector<Component*> updates_;
  std::vector<Component*> lateUpdates_;
  std::vector<Component*> newComponents_;
  std::vector<Component*> pendingStarts_;
  uint64_t nextSerial_ = 0;

  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<DelayedDestroy> delayedDestroys_;
  bool freeNeeded_ = false;

  bool inFrame_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool quitRequested_ = false;
  int buildDepth_ = 0;
  Scene* buildTarget_ = nullptr;
  std::vector<GameObject*> built_;
};

template <class T>
T& Engine::Module() {
  static_assert(std::is_base_of_v<EngineModule, T>, "modules derive from EngineModule");
  const size_t slot = detail::TypeSlot<T>();
  if (slot >= modules_.size()) modules_.resize(slot + 1);
  if (!modules_[slot]) {
    if constexpr (std::is_constructible_v<T, Engine&>) {
      modules_[slot] = std::make_unique<T>(*this);
    } else {
      modules_[slot] = std::make_unique<T>();
    }
    moduleOrder_.push_back(modules_[slot].get());
  }
  return static_cast<T&>(*modules_[slot]);
}

template <class T>
T* Engine::FindModule() const {
  const size_t slot = detail::TypeSlot<T>();
  return slot < modules_.size() ? static_cast<T*>(modules_[slot].get()) : nullptr;
}

template <class T>
void Engine::SetSingleton(T* instance) {
  const size_t slot = detail::TypeSlot<T>();
  if (slot >= singletons_.size()) singletons_.resize(slot + 1);
  singletons_[slot] = instance != nullptr ? instance->handle() : nullptr;
}

template <class T>
T* Engine::GetSingleton() const {
  const size_t slot = detail::TypeSlot<T>();
  if (slot >= singletons_.size() || !singletons_[slot]) return nullptr;
  Object* object = singletons_[slot]->object;
  return object != nullptr ? static_cast<T*>(object) : nullptr;
}

/// The scene singleton of T in the current instance: set it in Awake, read it through
/// the class's static Instance(); it reads null once its object is destroyed.
template <class T>
struct Singleton {
  static T* Get() {
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->GetSingleton<T>() : nullptr;
  }
  static void Set(T* instance) { Engine::Current().SetSingleton<T>(instance); }
  /// Clears the slot only when it still holds `instance`.
  static void ClearIf(const T* instance) {
    if (Get() == instance) Engine::Current().SetSingleton<T>(nullptr);
  }
};

// Game-facing helpers on the current instance.
GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);
GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(const GameObject* original);
void Destroy(Object* object, float delay = 0.0f);
void DestroyImmediate(Object* object);
void DontDestroyOnLoad(GameObject* object);

struct SceneManager {
  static void LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }
  static void LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex) {
    return Engine::Current().LoadSceneAsync(buildIndex);
  }
  static std::shared_ptr<AsyncOperation> LoadSceneAdditive(std::string_view name) {
    return Engine::Current().LoadSceneAdditive(name);
  }
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name) {
    return Engine::Current().UnloadSceneAsync(name);
  }
  static Scene* GetActiveScene() { return Engine::Current().activeScene(); }
  static Scene* GetSceneByName(std::string_view name) { return Engine::Current().GetSceneByName(name); }
  static bool IsSceneLoaded(std::string_view name) { return Engine::Current().IsSceneLoaded(name); }
  static int sceneCount() { return Engine::Current().sceneCount(); }
};

struct LayerMask {
  static int NameToLayer(std::string_view name) { return Engine::Current().NameToLayer(name); }
  static const std::string& LayerToName(int layer) { return Engine::Current().LayerToName(layer); }
  /// The mask of the named layers; unknown names add nothing.
  static int GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
