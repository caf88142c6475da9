#pragma once
// Stand-in for remote configuration: defaults, a fetch that reads a local JSON file or
// folder named by a setting, activation, typed reads and the last fetch's status.
// Completions run at the next dispatch point, as the service's would.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

enum class FetchStatus { NoFetchYet, Success, Failure, Pending };
/// How an asynchronous operation ended.
enum class TaskOutcome { Completed, Canceled, Faulted };
/// Where a value came from.
enum class ValueSource { Static, Default, Remote };

/// One configuration value; every reader converts from its text.
struct RemoteValue {
  std::string text;
  ValueSource source = ValueSource::Static;

  /// "1", "true", "t", "yes", "y", "on" (any case) are true; anything else false.
  bool BooleanValue() const;
  /// The whole text as a decimal integer, else 0.
  int64_t LongValue() const;
  /// The whole text as a finite number, else 0.
  double DoubleValue() const;
  const std::string& StringValue() const { return text; }
};

struct ConfigInfo {
  FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
  /// Real seconds since start of the last successful fetch; negative before one.
  double fetchTime = -1.0;
  /// Why the last fetch failed, empty otherwise.
  std::string failureReason;
};

class RemoteConfig : public EngineModule {
 public:
  /// Setting naming the local JSON file, or a folder of *.json files merged in name
  /// order; a relative path is inside the data folder.
  static constexpr std::string_view kSourceSetting = "remote_config_source";
  /// ConfigInfo::failureReason of a fetch with no source setting at all.
  static constexpr std::string_view kNoSourceReason = "no source set";

  explicit RemoteConfig(Engine& engine);

  static RemoteConfig& Current() { return Engine::Current().Module<RemoteConfig>(); }

  /// Replaces the defaults.
  void SetDefaults(std::map<std::string, std::string> defaults, std::function<void(TaskOutcome)> done = {});
  /// Reads the source unless a successful fetch is younger than `cacheExpirationSeconds`
  /// (0: always read); `done` runs at the next dispatch point.
  void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskOutcome)> done = {});
  /// Fetched values become the active ones; `done` gets whether anything new was activated.
  void ActivateAsync(std::function<void(bool)> done = {});
  /// Ends fetches not yet completed; their callbacks see Canceled.
  void CancelPendingFetches();

  /// The active value, else the default, else an empty static value.
  RemoteValue GetValue(std::string_view key) const;
  const ConfigInfo& info() const { return info_; }
  /// Active keys, in order.
  std::vector<std::string> Keys() const;

 private:
  struct Fetched {
    bool ok = false;
    bool cached = false;  // served from the last fetch: nothing new
    std::string reason;
    std::map<std::string, std::string, std::less<>> values;
  };
  Fetched ReadSource() const;
  void Complete(uint64_t id);

  struct PendingFetch {
    uint64_t id;
    Fetched result;
    std::function<void(TaskOutcome)> done;
  };

  Engine& engine_;
  std::map<std::string, std::string, std::less<>> defaults_;
  std::map<std::string, std::string, std::less<>> active_;
  std::optional<std::map<std::string, std::string, std::less<>>> fetched_;  // not yet activated
  std::vector<PendingFetch> pending_;
  uint64_t nextId_ = 1;
  ConfigInfo info_;
};

}  // namespace engine
