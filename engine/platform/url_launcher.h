#pragma once
// Opens web addresses for the game's link buttons: http and https only, each one
// recorded; the system browser is started only when the settings ask for it.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class UrlLauncher : public EngineModule {
 public:
  /// Setting naming the mode: "launch" starts xdg-open; anything else only records.
  static constexpr std::string_view kModeSetting = "open_url_mode";
  static constexpr size_t kMaxUrlBytes = 2048;

  explicit UrlLauncher(Engine& engine) : engine_(engine) {}

  /// True for "http://" or "https://" (any case) with a host and no spaces or control
  /// characters.
  static bool IsAllowed(std::string_view url);

  /// Records and opens an allowed address; anything else is refused with a log line.
  bool Open(std::string_view url);
  /// Accepted addresses, in order.
  const std::vector<std::string>& opened() const { return opened_; }
  /// Refused addresses, in order.
  const std::vector<std::string>& refused() const { return refused_; }

  void OnFrameEnd() override { Reap(); }
  void OnShutdown() override { Reap(); }

 private:
  void Launch(const std::string& url);
  void Reap();

  Engine& engine_;
  std::vector<std::string> opened_;
  std::vector<std::string> refused_;
  std::vector<int> children_;
};

}  // namespace engine
