#pragma once
// Stand-in for the analytics and crash-report service: events with parameters are
// appended as JSON lines to a file in the data folder (kept under a size cap, with one
// previous file); the dependency check reports a
// chosen status, on a worker thread or on the main thread as the caller asks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/rotating_file.h"

namespace engine {

/// What the dependency check finds.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing,
                              UnavailablePermission, UnavailableUpdating, UnavailableUpdateRequired,
                              UnavailableOther };
std::string_view ToString(DependencyStatus status);

/// Where a continuation runs.
enum class ContinuationThread { Worker, Main };

struct AnalyticsParameter {
  std::string name;
  std::variant<int64_t, double, std::string> value;
};

struct AnalyticsEvent {
  std::string name;
  std::vector<AnalyticsParameter> parameters;
  double time = 0.0;  ///< real seconds since the instance started
};

class Analytics : public EngineModule {
 public:
  static constexpr std::string_view kFileName = "analytics.jsonl";
  /// Bytes the file holds before it is moved to "analytics.jsonl.1" and a new one started.
  static constexpr uint64_t kFileSizeCap = uint64_t{1} << 20;
  // The service's predefined event and parameter names.
  static constexpr std::string_view kEventLogin = "login";
  static constexpr std::string_view kEventLevelStart = "level_start";
  static constexpr std::string_view kParameterLevel = "level";
  static constexpr std::string_view kParameterLevelName = "level_name";

  explicit Analytics(Engine& engine);
  ~Analytics() override;

  /// The analytics service of the current instance.
  static Analytics& Current() { return Engine::Current().Module<Analytics>(); }

  /// Runs `continuation` with the dependency status: on a worker thread of its own
  /// (Worker) or at the next dispatch point (Main).
  void CheckDependencies(std::function<void(DependencyStatus)> continuation, ContinuationThread thread);
  /// The status later checks report (Available unless a test says otherwise).
  void SetDependencyStatus(DependencyStatus status) { status_.store(status); }
  /// Waits for every worker continuation started so far.
  void JoinWorkers();

  /// Starts the default app (which turns crash reports on). Any thread.
  void StartDefaultApp() { appStarted_.store(true); }
  bool appStarted() const { return appStarted_.load(); }
  /// Collection is on by default; events sent while it is off are dropped. Any thread.
  void SetCollectionEnabled(bool enabled) { collection_.store(enabled); }
  bool collectionEnabled() const { return collection_.load(); }
  /// The crash reporter's log level (the service's scale; 4 = errors only).
  void SetCrashReportLogLevel(int level) { crashLogLevel_.store(level); }
  int crashReportLogLevel() const { return crashLogLevel_.load(); }

  /// Records the event and appends it to the file (main thread).
  void LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters = {});
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value);
  /// Events recorded so far, in order.
  std::vector<AnalyticsEvent> events() const;
  /// Changes the file's size cap (tests use a small one).
  void SetFileSizeCap(uint64_t bytes);

  void OnShutdown() override { JoinWorkers(); }

 private:
  Engine& engine_;
  std::atomic<DependencyStatus> status_{DependencyStatus::Available};
  std::atomic<bool> appStarted_{false};
  std::atomic<bool> collection_{true};
  std::atomic<int> crashLogLevel_{0};
  mutable std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
  RotatingFile file_{kFileSizeCap};
  bool reportedFailure_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
