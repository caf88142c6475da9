/*
 * Runs the game world: one call to Step advances the clocks, runs the fixed steps, then starts,
 * updates, named calls, routines and late updates, and ends by destroying queued objects and
 * loading or unloading requested scenes. Object creation inside BeginBuild and EndBuild is
 * collected first and woken afterwards, so Awake sees finished hierarchies. Destroying has two
 * stages: DestroyNow runs the callbacks and releases handles, while ProcessDestroys later purges
 * the raw pointer lists and has the scenes free memory. Free helper functions reach the instance
 * through a current pointer, which Step and the application calls set for their duration.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The instance the static accessors read. Set by Scope, MakeCurrent and Step.
Engine* current = nullptr;

// Fixed steps that land within this of the frame time still run this frame; sums of
// float steps drift by far less.
constexpr double kStepTolerance = 1e-7;


}  // namespace

// Each call hands out the next number, starting at 0. Relaxed ordering is enough because callers
// need only distinct values, not ordering against other memory.
size_t detail::NextTypeSlot() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// Both clock marks take the same reading, so the first frame's delta counts from construction. The
// "Untitled" scene gives CreateObject a place for objects made before any scene is loaded.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  clock_ = config_.clock ? config_.clock : std::make_shared<SystemClock>();
  clockStart_ = lastClock_ = clock_->Now();
  layerNames_[0] = "Default";
  layerNames_[1] = "TransparentFX";
  layerNames_[2] = "Ignore Raycast";
  layerNames_[4] = "Water";
  layerNames_[5] = "UI";
  if (!config_.dataFolder.empty()) log_.SetFile(config_.dataFolder + "/engine.log");
  scenes_.push_back(std::make_unique<Scene>(-1, "Untitled"));
  activeScene_ = scenes_.back().get();
}

// Modules shut down while the scenes still exist. This instance is made current first, because
// OnDisable and OnDestroy may use the free helpers, which read that pointer.
Engine::~Engine() {
  Engine* previous = current;
  current = this;
  ForEachModule(&EngineModule::OnShutdown);
  sceneRequests_.clear();
  // Everything gets its OnDisable and OnDestroy, the persistent scene last.
  for (int guard = 0; !scenes_.empty() && guard < 64; ++guard) {
    // The front is read again each round because unloading can add a scene: when an OnDestroy in
    // the persistent scene creates an object and no scene is active, CreateObject makes a new one.
    // The cap of 64 rounds ends a chain of such creations.
    Scene* scene = scenes_.front().get();
    if (scene == persistentScene_ && scenes_.size() > 1) scene = scenes_[1].get();
    UnloadScene(*scene);
  }
  routines_.StopAll();
  // If this instance was already current, restoring it would leave the pointer aimed at a
  // destroyed engine, so it becomes null instead.
  current = previous == this ? nullptr : previous;
}

// Aborts when no instance is current, so callers may use the reference unchecked. Code that can
// run without an engine uses CurrentOrNull.
Engine& Engine::Current() {
  if (current == nullptr) {
    std::fprintf(stderr, "engine: no current engine instance\n");
    std::abort();
  }
  return *current;
}

Engine* Engine::CurrentOrNull() { return current; }

// Remembers the previous instance, so scopes nest: when an inner one ends, the outer engine is
// current again.
Engine::Scope::Scope(Engine& engine) : previous_(current) { current = &engine; }
Engine::Scope::~Scope() { current = previous_; }

void Engine::MakeCurrent() { current = this; }

double Engine::RealtimeSinceStartup() const { return clock_->Now() - clockStart_; }

// The size is read again on each round, so a module appended by a hook is visited in the same
// pass.
void Engine::ForEachModule(void (EngineModule::*hook)()) {
  for (size_t i = 0; i < moduleOrder_.size(); ++i) (moduleOrder_[i]->*hook)();
}

// ---------------------------------------------------------------------------
// The frame

void Engine::Step() {
  // Makes this engine current for the whole frame and puts back the earlier one on return, so
  // several instances can be stepped in turn.
  Scope scope(*this);
  inFrame_ = true;
  log_.HoldInfoLines(true);  // one file write a frame, not one a line
  AdvanceTime();
  RunFixedSteps();
  ForEachModule(&EngineModule::OnInput);
  ForEachModule(&EngineModule::OnDispatch);
  MergeNewComponents();
  // Starts come before the update phase, because RunPhase passes over components that have not
  // started. A component enabled during Update therefore gets Start next frame, and its first
  // Update right after.
  RunStarts();
  RunPhase(updates_, [](Component& c) { c.Update(); });
  scheduler_.RunDue(time_.time);
  routines_.RunFramePass(time_.frameCount, time_.time, time_.realtimeSinceStartup);
  RunPhase(lateUpdates_, [](Component& c) { c.LateUpdate(); });
  ForEachModule(&EngineModule::OnAnimation);
  ForEachModule(&EngineModule::OnVisibility);
  ForEachModule(&EngineModule::OnRender);
  routines_.RunEndOfFramePass();
  // Queued destroys wait until the end-of-frame routines have run, so an object passed to Destroy
  // during the frame stays usable until here. Scene changes follow, when no component phase is
  // iterating.
  ProcessDestroys();
  ProcessSceneRequests();
  ForEachModule(&EngineModule::OnFrameEnd);
  log_.Flush();
  log_.HoldInfoLines(false);
  inFrame_ = false;
}

void Engine::AdvanceTime() {
  const double now = clock_->Now();
  double real = now - lastClock_;
  if (!(real > 0.0)) real = 0.0;  // a clock that stands still or goes back
  // Stored even when the clock went back, so the next delta is measured from the new reading.
  // Readings of 10, 8 and 8.5 give deltas of 0 and then 0.5.
  lastClock_ = now;
  ++time_.frameCount;
  time_.unscaledDeltaTime = real;
  time_.unscaledTime += real;
  time_.deltaTime = std::min(real * time_.timeScale, time_.maximumDeltaTime);
  time_.time += time_.deltaTime;
  time_.realtimeSinceStartup = now - clockStart_;
}

// Fixed time catches up with scaled time in whole steps, and the remainder stays for later frames.
// From a fixed time of 0.10 with a step of 0.02 and a frame time of 0.145, steps run at 0.12 and
// 0.14; 0.16 would pass the frame time.
void Engine::RunFixedSteps() {
  // The step is re-read every round: code may change it from inside a step.
  while (time_.fixedTime + time_.fixedDeltaTime <= time_.time + kStepTolerance) {
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedTimeStep = true;
    RunPhase(fixedUpdates_, [](Component& c) { c.FixedUpdate(); });
    ForEachModule(&EngineModule::OnFixedStep);
    routines_.RunFixedStepPass();
    time_.inFixedTimeStep = false;
  }
}

// Calls one lifecycle method on a sorted phase list. Entries are raw pointers that may belong to
// components destroyed earlier in the frame; these stay in the list until ProcessDestroys purges
// it.
template <class Fn>
void Engine::RunPhase(std::vector<Component*>& list, Fn&& call) {
  MergeNewComponents();
  // Components added while this runs wait in newComponents_, so the list holds still.
  const size_t count = list.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = list[i];
    // Checked just before the call, because an earlier component in this same pass may have
    // disabled or destroyed this one. DeactivateComponent clears live_ in both cases.
    if (c->live_ && c->started_) call(*c);
  }
}

// Moves newly attached components into the phase lists their class overrides, keeping each list
// sorted by execution order and then by serial.
void Engine::MergeNewComponents() {
  if (newComponents_.empty()) return;
  auto key = [](const Component* c) { return std::pair(c->order_, c->serial_); };
  auto insert = [&](std::vector<Component*>& list, Component* c) {
    // Most additions have the highest key and are appended. With keys (0,1), (0,5), (10,2) in the
    // list, a new (0,7) is not above the last one, so the search places it before (10,2).
    if (list.empty() || key(list.back()) < key(c)) {
      list.push_back(c);
    } else {
      list.insert(std::upper_bound(list.begin(), list.end(), c,
                                   [&](const Component* a, const Component* b) { return key(a) < key(b); }),
                  c);
    }
  };
  for (Component* c : newComponents_) {
    // A component can be destroyed before it was ever merged; it must not enter lists that hold
    // only raw pointers.
    if (!c->alive()) continue;
    if (c->phases_ & detail::kFixedUpdate) insert(fixedUpdates_, c);
    if (c->phases_ & detail::kUpdate) insert(updates_, c);
    if (c->phases_ & detail::kLateUpdate) insert(lateUpdates_, c);
  }
  newComponents_.clear();
}

void Engine::RunStarts() {
  // Start may add components that start in the same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    // Cleared before the checks, so a component skipped here because it is disabled can be queued
    // again by its next activation.
    c->startQueued_ = false;
    if (!c->alive() || c->started_ || !c->live_) continue;
    // Set before the call: if Start disables and re-enables its own component, QueueStart sees the
    // flag and does not queue a second Start.
    c->started_ = true;
    c->Start();
  }
  pendingStarts_.clear();
}

// ---------------------------------------------------------------------------
// Lifecycle

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  // A parent decides the scene first, then the target of the outermost build, then the active
  // scene. A child thus lands in its parent's scene even while another scene is being built.
  Scene* scene = parent != nullptr ? parent->gameObject()->scene_ : buildTarget_ != nullptr ? buildTarget_ : activeScene_;
  if (scene == nullptr) {
    // Only while scenes are being torn down: give the object somewhere to live.
    scenes_.push_back(std::make_unique<Scene>(-1, "Untitled"));
    scene = activeScene_ = scenes_.back().get();
  }
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* raw = object.get();
  raw->scene_ = scene;
  scene->objects_.push_back(std::move(object));
  if (parent != nullptr) {
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject()->activeInHierarchy_;
    raw->transform_.MarkDirty();
  } else {
    scene->AddRoot(raw);
  }
  // Objects made during a build are only recorded here. EndBuild uses the flag to find the top of
  // each new hierarchy and wakes it from there.
  if (buildDepth_ > 0) {
    raw->inBuild_ = true;
    built_.push_back(raw);
  }
  return raw;
}

// The serial breaks ties between components of equal execution order, so it must keep rising. The
// component joins the phase lists at the next merge.
void Engine::OnComponentAttached(Component& component) {
  component.serial_ = nextSerial_++;
  newComponents_.push_back(&component);
}

// Brings a component to life as far as its state allows. Awake runs once and needs only an active
// object, so a disabled component is awoken too; OnEnable also needs enabled_. Calling it again on
// a live component does nothing.
void Engine::ActivateComponent(Component& c) {
  if (!c.alive() || !c.gameObject_->activeInHierarchy_) return;
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    // Awake may have destroyed the component or deactivated its object, in which case OnEnable
    // must not follow.
    if (!c.alive() || !c.gameObject_->activeInHierarchy_) return;
  }
  if (c.enabled_ && !c.live_) {
    // Set before OnEnable, so that disabling the component from inside that callback finds it live
    // and delivers OnDisable. Start is queued first, which puts it ahead of components newly
    // activated by this OnEnable.
    c.live_ = true;
    QueueStart(c);
    c.OnEnable();
  }
}

// Clearing live_ before the callback makes a nested call return at once, so each OnEnable is
// matched by at most one OnDisable.
void Engine::DeactivateComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  c.OnDisable();
}

void Engine::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

// Builds nest and only the outermost target counts. When a scene builder instantiates a template,
// the depth goes from 1 to 2, the null target is ignored, and the objects still land in the scene
// being built.
void Engine::BeginBuild(Scene* target) {
  if (buildDepth_++ == 0) buildTarget_ = target;
}

// Only the outermost call wakes anything. By then the depth is 0 and the list has been moved out,
// so an Awake that instantiates a template runs a complete build of its own.
void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  buildTarget_ = nullptr;
  std::vector<GameObject*> built = std::move(built_);
  built_.clear();
  // Wake each built hierarchy from its top, parents before children.
  std::vector<Ref<GameObject>> tops;
  for (GameObject* object : built) {
    const Transform* parent = object->transform_.parent_;
    if (parent == nullptr || !parent->gameObject_->inBuild_) tops.emplace_back(object);
  }
  // The flags are cleared only after every top is found, because the test above reads the flag of
  // the parent, which may come earlier in the same list.
  for (GameObject* object : built) object->inBuild_ = false;
  for (const Ref<GameObject>& top : tops) {
    GameObject* root = top.get();
    if (root == nullptr || !root->activeInHierarchy_) continue;
    // The order is fixed as a list of Refs before the first Awake, since callbacks can reparent or
    // destroy objects. The checks in the loop then pass over whatever was destroyed or deactivated
    // meanwhile.
    std::vector<Ref<GameObject>> order;
    root->ForEachInHierarchy([&](GameObject& o) { order.emplace_back(&o); });
    for (const Ref<GameObject>& ref : order) {
      GameObject* o = ref.get();
      if (o == nullptr || !o->activeInHierarchy_) continue;
      for (size_t i = 0; i < o->components_.size(); ++i) ActivateComponent(*o->components_[i]);
    }
  }
}

// ---------------------------------------------------------------------------
// Destroy

void Engine::Destroy(Object* object, float delay) {
  if (object == nullptr || !object->alive()) {
    log_.Append(LogLevel::Warning, "Destroy called on a null or destroyed object");
    return;
  }
  // The delay counts on scaled time, so it stands still while timeScale is 0. A zero, negative or
  // non-finite delay goes straight to the queue handled at the end of the frame.
  if (std::isfinite(delay) && delay > 0.0f) {
    delayedDestroys_.push_back({time_.time + delay, Ref<Object>(object)});
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    // The flag keeps an object out of the queue a second time, however often Destroy is called on
    // it.
    if (!g->destroyQueued_) {
      g->destroyQueued_ = true;
      destroyObjects_.push_back(g);
    }
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (!c->destroyQueued_) {
      c->destroyQueued_ = true;
      destroyComponents_.push_back(c);
    }
  } else {
    log_.Append(LogLevel::Error,
                "Destroying the transform component is not permitted. Destroy the game object instead.");
  }
}

// Runs the callbacks and releases the handles before returning. The memory itself stays until a
// later ProcessDestroys, so phase lists being iterated keep valid pointers.
void Engine::DestroyImmediate(Object* object) {
  if (object == nullptr || !object->alive()) {
    log_.Append(LogLevel::Warning, "DestroyImmediate called on a null or destroyed object");
    return;
  }
  if (auto* g = dynamic_cast<GameObject*>(object)) {
    DestroyNow(*g);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    DestroyNow(*c);
  } else {
    log_.Append(LogLevel::Error,
                "Destroying the transform component is not permitted. Destroy the game object instead.");
  }
}

// Takes down a whole subtree in passes: OnDisable everywhere, then OnDestroy everywhere, then the
// release of handles. During the callbacks, components can therefore still reach others in the
// subtree that were alive at the start.
void Engine::DestroyNow(GameObject& root) {
  if (!root.alive()) return;
  std::vector<GameObject*> subtree;
  root.ForEachInHierarchy([&](GameObject& o) { subtree.push_back(&o); });
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) DeactivateComponent(*o->components_[i]);
  }
  for (GameObject* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (!c.alive()) continue;
      // Keeps a Destroy call made on this component from inside OnDestroy from queueing it again.
      // A component that was never awoken gets no OnDestroy.
      c.destroyQueued_ = true;
      if (c.awoken_) c.OnDestroy();
      scheduler_.Cancel(c, nullptr);
      c.StopAllCoroutines();
    }
  }
  root.transform_.DetachFromParent();
  // Children made during OnDestroy go down with the rest.
  subtree.clear();
  root.ForEachInHierarchy([&](GameObject& o) { subtree.push_back(&o); });
  for (GameObject* o : subtree) {
    for (const auto& c : o->components_) {
      if (!c->alive()) continue;
      // Repeated because a later OnDestroy in the subtree may have scheduled a call or started a
      // routine on a component already handled above.
      scheduler_.Cancel(*c, nullptr);
      c->StopAllCoroutines();
      c->ReleaseHandle();
    }
    o->transform_.ReleaseHandle();
    o->transform_.StopWatching();
    o->ReleaseHandle();
  }
  freeNeeded_ = true;
}

// The same order as for an object, for one component. Its owner keeps the dead entry until
// ProcessDestroys removes it.
void Engine::DestroyNow(Component& c) {
  if (!c.alive()) return;
  DeactivateComponent(c);
  if (c.awoken_) c.OnDestroy();
  scheduler_.Cancel(c, nullptr);
  c.StopAllCoroutines();
  c.ReleaseHandle();
  freeNeeded_ = true;
}

// Performs the queued destroys and then frees memory, in that order. Delayed targets that are due
// pass through the ordinary queue, so one that was also destroyed directly this frame is still
// handled once.
void Engine::ProcessDestroys() {
  if (!delayedDestroys_.empty()) {
    std::vector<Object*> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (!d.target) return true;
      if (d.due > time_.time) return false;
      due.push_back(d.target.get());
      return true;
    });
    for (Object* object : due) Destroy(object, 0.0f);
  }
  std::vector<GameObject*> componentOwners;
  // Callbacks may queue more destroys, so the loop runs until both queues stay empty. Each batch
  // is moved out first, because those callbacks push into the member vectors.
  while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
    std::vector<GameObject*> objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    for (GameObject* g : objects) DestroyNow(*g);
    std::vector<Component*> components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : components) {
      componentOwners.push_back(c->gameObject_);
      DestroyNow(*c);
    }
  }
  if (!freeNeeded_) return;
  freeNeeded_ = false;
  // Drop every pointer to a destroyed component before the memory goes.
  auto dead = [](const Component* c) { return !c->alive(); };
  std::erase_if(fixedUpdates_, dead);
  std::erase_if(updates_, dead);
  std::erase_if(lateUpdates_, dead);
  std::erase_if(newComponents_, dead);
  std::erase_if(pendingStarts_, dead);
  for (GameObject* owner : componentOwners) {
    // The owner may have been destroyed in the same pass. Reading it here is valid only because
    // the scenes free their objects after this loop.
    if (owner->alive()) {
      std::erase_if(owner->components_, [](const auto& c) { return !c->alive(); });
      owner->ForgetLookups();
    }
  }
  for (const auto& scene : scenes_) scene->FreeDestroyed();
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::RegisterScene(int buildIndex, std::string name, SceneBuilder builder) {
  // Removes entries that share either key, so both lookups find at most one. With (0, "Menu") and
  // (1, "Level") registered, adding (1, "Menu") drops both. This must precede the push, which
  // moves the name away.
  std::erase_if(sceneEntries_, [&](const SceneEntry& e) { return e.buildIndex == buildIndex || e.name == name; });
  sceneEntries_.push_back({buildIndex, std::move(name), std::move(builder)});
}

const Engine::SceneEntry* Engine::FindScene(int buildIndex) const {
  for (const SceneEntry& e : sceneEntries_) {
    if (e.buildIndex == buildIndex) return &e;
  }
  return nullptr;
}

const Engine::SceneEntry* Engine::FindScene(std::string_view name) const {
  for (const SceneEntry& e : sceneEntries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

bool Engine::HasScene(int buildIndex) const { return FindScene(buildIndex) != nullptr; }

bool Engine::HasScene(std::string_view name) const { return FindScene(name) != nullptr; }

namespace {
// Refused requests return an operation that is already complete, so a caller waiting on isDone
// does not wait forever.
std::shared_ptr<AsyncOperation> DoneOperation() {
  auto op = std::make_shared<AsyncOperation>();
  op->progress = 1.0f;
  op->isDone = true;
  return op;
}
}  // namespace

// Only queues the request; the switch happens in ProcessSceneRequests, so the calling component
// can finish its frame in the old scene.
void Engine::LoadScene(int buildIndex) {
  if (!HasScene(buildIndex)) {
    log_.Append(LogLevel::Error, "Scene with build index: " + std::to_string(buildIndex) +
                                     " couldn't be loaded because it has not been added to the build settings");
    return;
  }
  sceneRequests_.push_back({SceneRequest::Single, buildIndex, {}, nullptr, RequestFrame()});
}

void Engine::LoadScene(std::string_view name) {
  const SceneEntry* entry = FindScene(name);
  if (entry == nullptr) {
    log_.Append(LogLevel::Error, "Scene '" + std::string(name) +
                                     "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  LoadScene(entry->buildIndex);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
  if (!HasScene(buildIndex)) {
    LoadScene(buildIndex);  // logs the refusal
    return DoneOperation();
  }
  auto op = std::make_shared<AsyncOperation>();
  // Due one frame later than a plain load. If RequestFrame() gives 10, the pass in frame 10 sets
  // progress to 0.9 and keeps the request, and the pass in frame 11 loads the scene.
  sceneRequests_.push_back({SceneRequest::Single, buildIndex, {}, op, RequestFrame() + 1});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAdditive(std::string_view name) {
  if (FindScene(name) == nullptr) {
    log_.Append(LogLevel::Error, "Scene '" + std::string(name) +
                                     "' couldn't be loaded because it has not been added to the build settings");
    return DoneOperation();
  }
  auto op = std::make_shared<AsyncOperation>();
  sceneRequests_.push_back({SceneRequest::Additive, -1, std::string(name), op, RequestFrame()});
  return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(std::string_view name) {
  if (GetSceneByName(name) == nullptr) {
    log_.Append(LogLevel::Error, "Scene to unload is invalid: " + std::string(name));
    return DoneOperation();
  }
  auto op = std::make_shared<AsyncOperation>();
  sceneRequests_.push_back({SceneRequest::Unload, -1, std::string(name), op, RequestFrame()});
  return op;
}

void Engine::LoadSceneNow(int buildIndex) {
  const SceneEntry* entry = FindScene(buildIndex);
  if (entry == nullptr) {
    LoadScene(buildIndex);  // logs the refusal
    return;
  }
  const SceneEntry copy = *entry;  // a builder may register scenes
  std::vector<Scene*> old;
  // The scenes are collected first, because UnloadScene erases from scenes_ and would invalidate
  // this loop. The persistent scene is left out and survives the switch.
  for (const auto& scene : scenes_) {
    if (!scene->persistent_) old.push_back(scene.get());
  }
  for (Scene* scene : old) UnloadScene(*scene);
  activeScene_ = &BuildScene(copy);
}

void Engine::ProcessSceneRequests() {
  if (sceneRequests_.empty()) return;
  // The queue is moved out, so a load requested by an Awake or OnDestroy during this pass waits
  // for the next one.
  std::vector<SceneRequest> requests = std::move(sceneRequests_);
  sceneRequests_.clear();
  for (SceneRequest& request : requests) {
    if (request.dueFrame > time_.frameCount) {
      if (request.operation) request.operation->progress = 0.9f;
      sceneRequests_.push_back(std::move(request));
      continue;
    }
    switch (request.kind) {
      case SceneRequest::Single: LoadSceneNow(request.buildIndex); break;
      case SceneRequest::Additive:
        // Looked up again because the entry may have been replaced since the request. If the name
        // is gone nothing is built, yet the operation below is still marked done.
        if (const SceneEntry* entry = FindScene(request.name)) {
          const SceneEntry copy = *entry;
          BuildScene(copy);
        }
        break;
      case SceneRequest::Unload:
        if (Scene* scene = GetSceneByName(request.name)) UnloadScene(*scene);
        break;
    }
    if (request.operation) {
      request.operation->progress = 1.0f;
      request.operation->isDone = true;
    }
  }
}

// The builder runs inside a build, so the objects it creates exist in full before the first of
// them wakes. The returned reference survives growth of scenes_, which holds owning pointers.
Scene& Engine::BuildScene(const SceneEntry& entry) {
  scenes_.push_back(std::make_unique<Scene>(entry.buildIndex, entry.name));
  Scene& scene = *scenes_.back();
  if (activeScene_ == nullptr) activeScene_ = &scene;
  BeginBuild(&scene);
  if (entry.builder) entry.builder(scene);
  EndBuild();
  return scene;
}

void Engine::UnloadScene(Scene& scene) {
  // Cleared first, so that callbacks run by the teardown no longer find this scene by name or in
  // loadedScenes.
  scene.loaded_ = false;
  // OnDestroy may create objects in this very scene; they go too.
  for (int pass = 0; pass < 16 && !scene.roots_.empty(); ++pass) {
    const std::vector<GameObject*> roots = scene.roots_;
    for (GameObject* root : roots) DestroyNow(*root);
    ProcessDestroys();
  }
  // After 16 passes the remaining roots are destroyed once more without looking for new ones, so
  // an OnDestroy that keeps creating objects cannot hold up the unload.
  for (GameObject* root : std::vector<GameObject*>(scene.roots_)) DestroyNow(*root);
  freeNeeded_ = true;
  ProcessDestroys();
  if (persistentScene_ == &scene) persistentScene_ = nullptr;
  const bool wasActive = activeScene_ == &scene;
  // This frees the scene, and the reference must not be used afterwards; that is why wasActive was
  // taken before. The first remaining scene that is not persistent becomes active.
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (wasActive) {
    activeScene_ = nullptr;
    for (const auto& s : scenes_) {
      if (!s->persistent_) {
        activeScene_ = s.get();
        break;
      }
    }
  }
}

Scene* Engine::GetSceneByName(std::string_view name) const {
  for (const auto& scene : scenes_) {
    if (!scene->persistent_ && scene->loaded_ && scene->name() == name) return scene.get();
  }
  return nullptr;
}

int Engine::sceneCount() const { return static_cast<int>(loadedScenes().size()); }

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> result;
  for (const auto& scene : scenes_) {
    if (!scene->persistent_ && scene->loaded_) result.push_back(scene.get());
  }
  return result;
}

std::vector<Scene*> Engine::allScenes() const {
  std::vector<Scene*> result = loadedScenes();
  if (persistentScene_ != nullptr) result.push_back(persistentScene_);
  return result;
}

// Created on first use. The persistent_ flag keeps it out of name lookups, loadedScenes and scene
// switches.
Scene& Engine::PersistentScene() {
  if (persistentScene_ == nullptr) {
    scenes_.push_back(std::make_unique<Scene>(-1, "DontDestroyOnLoad"));
    persistentScene_ = scenes_.back().get();
    persistentScene_->persistent_ = true;
  }
  return *persistentScene_;
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr || !object->alive()) {
    log_.Append(LogLevel::Warning, "DontDestroyOnLoad called on a null object");
    return;
  }
  if (object->transform_.parent_ != nullptr) {
    log_.Append(LogLevel::Warning, "DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
    return;
  }
  MoveToScene(*object, PersistentScene());
}

// Hands ownership of a whole hierarchy to another scene. The owning pointers move but the objects
// stay at their addresses, so raw pointers and child links remain valid.
void Engine::MoveToScene(GameObject& root, Scene& scene) {
  Scene* from = root.scene_;
  if (from == &scene) return;
  const bool isRoot = root.transform_.parent_ == nullptr;
  if (isRoot && from != nullptr) from->RemoveRoot(&root);
  root.ForEachInHierarchy([&](GameObject& o) {
    if (o.scene_ != nullptr) {
      auto& owned = o.scene_->objects_;
      auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& p) { return p.get() == &o; });
      if (it != owned.end()) {
        scene.objects_.push_back(std::move(*it));
        owned.erase(it);
      }
    }
    o.scene_ = &scene;
  });
  // Only a root is listed among its scene's roots; a child is reached through its parent.
  if (isRoot) scene.AddRoot(&root);
}

// ---------------------------------------------------------------------------
// Templates

void Engine::RegisterTemplate(std::string name, TemplateFactory factory) {
  templates_[std::move(name)] = std::move(factory);
}

bool Engine::HasTemplate(std::string_view name) const { return templates_.count(std::string(name)) > 0; }

GameObject* Engine::Instantiate(std::string_view name, Transform* parent) {
  const auto it = templates_.find(std::string(name));
  if (it == templates_.end()) {
    log_.Append(LogLevel::Error, "No template named '" + std::string(name) + "' to instantiate");
    return nullptr;
  }
  const TemplateFactory factory = it->second;  // a factory may register templates
  // With a null target the objects go to the active scene, unless an outer build has already set
  // one. Name and parent are applied before EndBuild, so Awake sees them.
  BeginBuild(nullptr);
  GameObject* root = factory();
  if (root != nullptr) {
    root->name = std::string(name) + "(Clone)";
    root->templateName_ = std::string(name);
    if (parent != nullptr) root->transform_.SetParent(parent, false);
  } else {
    log_.Append(LogLevel::Error, "Template '" + std::string(name) + "' built nothing");
  }
  EndBuild();
  // An Awake run by EndBuild may have destroyed the new object, so callers get null rather than a
  // dead one.
  return root != nullptr && root->alive() ? root : nullptr;
}

GameObject* Engine::Instantiate(std::string_view name, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  // Place before waking so Awake sees the final pose.
  const auto it = templates_.find(std::string(name));
  if (it == templates_.end()) return Instantiate(name, parent);
  // This outer build keeps the depth above 0 when the inner Instantiate ends its own, which delays
  // waking until the pose is set.
  BeginBuild(nullptr);
  GameObject* root = Instantiate(name, parent);
  if (root != nullptr) root->transform_.SetPositionAndRotation(position, rotation);
  EndBuild();
  return root != nullptr && root->alive() ? root : nullptr;
}

// Rebuilds the object from its template and carries over only name, position, rotation and scale,
// not changes made to its components. Copying "Crate(Clone)" gives "Crate(Clone)(Clone)", and the
// stored template name lets the copy be copied too.
GameObject* Engine::Instantiate(const GameObject* original) {
  if (original == nullptr || !original->alive()) {
    log_.Append(LogLevel::Error, "The object you want to instantiate is null.");
    return nullptr;
  }
  if (original->templateName_.empty()) {
    log_.Append(LogLevel::Error, "'" + original->name + "' was not built from a template and cannot be copied");
    return nullptr;
  }
  const Transform& t = original->transform_;
  BeginBuild(nullptr);
  GameObject* copy = Instantiate(original->templateName_, t.position(), t.rotation(), nullptr);
  if (copy != nullptr) {
    copy->name = original->name + "(Clone)";
    // The copy has no parent, so the original's overall scale is set as its local one.
    copy->transform_.SetLocalScale(t.lossyScale());
  }
  EndBuild();
  return copy != nullptr && copy->alive() ? copy : nullptr;
}

// ---------------------------------------------------------------------------
// Application state

void Engine::ForEachComponent(const std::function<void(Component&)>& fn) {
  // Refs, because a callback may destroy or create objects.
  std::vector<Ref<Component>> all;
  // Collects first and calls afterwards: components created by a callback miss this round, and
  // destroyed ones are skipped. Disabled components are included.
  for (Scene* scene : allScenes()) {
    for (GameObject* root : scene->GetRootGameObjects()) {
      root->ForEachInHierarchy([&](GameObject& o) {
        for (const auto& c : o.components_) {
          if (c->alive()) all.emplace_back(c.get());
        }
      });
    }
  }
  for (const Ref<Component>& ref : all) {
    if (Component* c = ref.get()) fn(*c);
  }
}

// Acts only on a change of state, so repeated reports from the platform cause one round of calls.
// Modules hear it before components.
void Engine::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  Scope scope(*this);
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnApplicationPause(paused);
  ForEachComponent([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::SetApplicationFocus(bool focused) {
  if (focused_ == focused) return;
  focused_ = focused;
  Scope scope(*this);
  for (size_t i = 0; i < moduleOrder_.size(); ++i) moduleOrder_[i]->OnApplicationFocus(focused);
  ForEachComponent([focused](Component& c) { c.OnApplicationFocus(focused); });
}

// The flag is set before the callbacks, so calling Quit from OnApplicationQuit returns at once.
// Components go first here, while the modules they may use have not yet been told to quit.
void Engine::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  Scope scope(*this);
  ForEachComponent([](Component& c) { c.OnApplicationQuit(); });
  ForEachModule(&EngineModule::OnApplicationQuit);
}

// ---------------------------------------------------------------------------
// Layers

int Engine::NameToLayer(std::string_view name) const {
  for (size_t i = 0; i < layerNames_.size(); ++i) {
    // Unnamed slots are skipped, so an empty name gives -1 rather than the first free layer. If
    // two layers share a name, the lower index wins.
    if (!layerNames_[i].empty() && layerNames_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

const std::string& Engine::LayerToName(int layer) const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  return layer >= 0 && layer < 32 ? layerNames_[static_cast<size_t>(layer)] : none;
}

void Engine::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer > 31) {
    log_.Append(LogLevel::Error, "Layer index out of range: " + std::to_string(layer));
    return;
  }
  layerNames_[static_cast<size_t>(layer)] = std::move(name);
}

// Sets one bit per known layer and ignores unknown names. With the default names, "Water" and "UI"
// are layers 4 and 5, giving 16 + 32 = 48.
int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) {
    const int layer = NameToLayer(name);
    if (layer >= 0) mask |= 1 << layer;
  }
  return mask;
}

// ---------------------------------------------------------------------------
// Game-facing helpers

GameObject* Instantiate(std::string_view templateName, Transform* parent) {
  // These helpers act on the current engine and abort when there is none, so they belong in code
  // run from a frame, a Scope or after MakeCurrent.
  return Engine::Current().Instantiate(templateName, parent);
}
GameObject* Instantiate(std::string_view templateName, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return Engine::Current().Instantiate(templateName, position, rotation, parent);
}
GameObject* Instantiate(const GameObject* original) { return Engine::Current().Instantiate(original); }
void Destroy(Object* object, float delay) { Engine::Current().Destroy(object, delay); }
void DestroyImmediate(Object* object) { Engine::Current().DestroyImmediate(object); }
void DontDestroyOnLoad(GameObject* object) { Engine::Current().DontDestroyOnLoad(object); }

}  // namespace engine
