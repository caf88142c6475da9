/*
 * Turns game events into JSON lines and an in-memory list, and answers dependency checks with a
 * stored status. LogEvent builds its line before taking the mutex, then records the event and
 * writes the file under it. The same mutex guards the worker threads that CheckDependencies starts
 * and JoinWorkers collects. The collection switch and the status are atomics, read without it.
 */
#include "engine/platform/analytics.h"

#include <nlohmann/json.hpp>

#include "engine/platform/main_thread_dispatcher.h"

namespace engine {

std::string_view ToString(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

Analytics::Analytics(Engine& engine) : engine_(engine) { engine.Module<MainThreadDispatcher>(); }

// Destroying a std::thread that is still joinable ends the process, so the workers are joined
// before the vector goes.
Analytics::~Analytics() { JoinWorkers(); }

void Analytics::CheckDependencies(std::function<void(DependencyStatus)> continuation, ContinuationThread thread) {
  if (!continuation) return;
  // Read once per call: a later SetDependencyStatus does not change what this continuation gets,
  // even if it runs a frame later.
  const DependencyStatus status = status_.load();
  if (thread == ContinuationThread::Main) {
    engine_.Module<MainThreadDispatcher>().Post([continuation = std::move(continuation), status] { continuation(status); });
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  workers_.emplace_back([continuation = std::move(continuation), status] { continuation(status); });
}

void Analytics::JoinWorkers() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out under the lock and joined without it. A continuation may itself call LogEvent or
    // CheckDependencies, which need the mutex, so joining while holding it would deadlock.
    workers.swap(workers_);
  }
  for (auto& worker : workers) {
    if (worker.joinable()) worker.join();
  }
}

void Analytics::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
  LogEvent(name, {AnalyticsParameter{std::string(parameter), std::string(value)}});
}

void Analytics::LogEvent(std::string_view name, std::vector<AnalyticsParameter> parameters) {
  if (!collection_.load()) return;
  AnalyticsEvent event{std::string(name), std::move(parameters), engine_.RealtimeSinceStartup()};

  nlohmann::ordered_json line;
  line["event"] = event.name;
  line["params"] = nlohmann::ordered_json::object();
  for (const auto& p : event.parameters) {
    // Numbers stay JSON numbers and strings stay strings. When a name repeats, the last value wins
    // in the line, while the recorded event keeps both.
    std::visit([&](const auto& v) { line["params"][p.name] = v; }, p.value);
  }
  line["time"] = event.time;
  // Names come from game code and players: bad UTF-8 is replaced, never thrown.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";

  std::lock_guard<std::mutex> lock(mutex_);
  // Recorded before the folder check, so events() lists it even when there is no file to write.
  events_.push_back(std::move(event));
  const std::string& folder = engine_.dataFolder();
  if (folder.empty()) return;
  if (!file_.isOpen()) file_.Open(folder + "/" + std::string(kFileName));
  const bool ok = file_.Write(text);
  // Logged once per instance; otherwise a file that cannot be written would add an error for each
  // event.
  if (!ok && !reportedFailure_) {
    reportedFailure_ = true;
    engine_.log().Append(LogLevel::Error, "Analytics: cannot append to " + std::string(kFileName));
  }
}

void Analytics::SetFileSizeCap(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(mutex_);
  file_.SetSizeCap(bytes);
}

std::vector<AnalyticsEvent> Analytics::events() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

}  // namespace engine
