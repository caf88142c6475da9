/*
 * Gives the game one access point for analytics events and for two remotely configured match
 * values. Awake publishes the instance and prepares the handles that Start passes to an
 * asynchronous dependency check. That check answers on a worker thread, and its result is posted
 * back to the main thread before any member is touched. Events and remote values go straight to
 * their services and do not wait for `app` to be set.
 */
#include "game/services/firebase_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/platform/push_messaging.h"
#include "engine/platform/remote_config.h"

namespace game {

FirebaseManager* FirebaseManager::Instance() { return engine::Singleton<FirebaseManager>::Get(); }

// Must run before Start, whose callback copies `queue_` and `self_`; without them the worker would
// have no way back to the main thread.
void FirebaseManager::Awake() {
  engine::Singleton<FirebaseManager>::Set(this);
  self_ = engine::Ref<FirebaseManager>(this);
  queue_ = engine::MainThreadDispatcher::Current().queue();
}

// Clears the singleton only if it still points at this object, so destroying a duplicate leaves
// the registered instance in place.
void FirebaseManager::OnDestroy() { engine::Singleton<FirebaseManager>::ClearIf(this); }

void FirebaseManager::Start() {
  engine::Analytics& analytics = engine::Analytics::Current();
  analytics.LogEvent(engine::Analytics::kEventLogin);
  engine::PushMessaging::Current().SetTokenRegistrationOnInitEnabled(true);
  // The check answers on a worker thread: there only the service itself is touched, and
  // the result comes back to the main thread.
  analytics.CheckDependencies(
      [service = &analytics, queue = queue_, self = self_](engine::DependencyStatus status) {
        service->SetCollectionEnabled(true);
        // The lambda holds its own share of the queue, so posting works even after the manager is
        // gone. The weak handle is resolved only inside the posted task, on the main thread.
        queue->Post([self, status] {
          if (FirebaseManager* manager = self.get()) manager->OnDependencies(status);
        });
      },
      engine::ContinuationThread::Worker);
}

// On any status but Available, `app` stays null and the reason is logged.
void FirebaseManager::OnDependencies(engine::DependencyStatus status) {
  if (status == engine::DependencyStatus::Available) {
    app = &engine::Analytics::Current();
  } else {
    engine::Log::Error("Could not resolve all analytics dependencies: " + std::string(engine::ToString(status)));
  }
}

// Spaces in the map name become underscores before it is logged and sent, so "Old Town" is
// reported as "Old_Town".
void FirebaseManager::LogLoadedLevel(int mapId, std::string_view mapName) {
  std::string name(mapName);
  std::replace(name.begin(), name.end(), ' ', '_');
  engine::Log::Info(name);
  engine::Analytics::Current().LogEvent(engine::Analytics::kEventLevelStart,
                                        {{std::string(engine::Analytics::kParameterLevel), int64_t{mapId}},
                                         {std::string(engine::Analytics::kParameterLevelName), name}});
}

void FirebaseManager::LogEvent(std::string_view eventName, std::string_view parameterName,
                               std::string_view parameterValue) {
  engine::Analytics::Current().LogEvent(eventName, parameterName, parameterValue);
}

int FirebaseManager::GetMaxPing() const {
  // For example, 3000000000 is held at 2147483647, where a bare cast to a 32-bit int would give
  // -1294967296.
  const int64_t value = engine::RemoteConfig::Current().GetValue(kMaxPingKey).LongValue();
  // Clamped first: a large remote value must not wrap into a negative limit.
  return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool FirebaseManager::GetLC() const { return engine::RemoteConfig::Current().GetValue(kLagCompKey).BooleanValue(); }

}  // namespace game
