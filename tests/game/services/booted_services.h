#pragma once
// The bootstrap scene on the harness, with settings and a remote file written before
// its first frame, as a launch would find them.

#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/remote_config.h"
#include "engine/testing/harness.h"
#include "game/scenes/build_scenes.h"

namespace game::testing {

inline constexpr double kServiceFrame = 0.05;

struct BootedServices {
  engine::testing::Harness h;

  /// Points the remote source at "remote.json" in the data folder.
  void UseRemoteFile(std::string_view json) {
    std::ofstream(h.dataFolder() + "/remote.json") << json;
    engine::AppSettings::Current().Set(engine::RemoteConfig::kSourceSetting, "remote.json");
  }
  void Boot() {
    RegisterBuild(h.engine());
    for (int index : {3, 9, 10}) h.engine().RegisterScene(index, "Spare" + std::to_string(index), [](engine::Scene&) {});
    h.engine().LoadSceneNow(0);
    h.Step(3, kServiceFrame);
  }
  std::string AnalyticsFile() const {
    std::ifstream in(h.dataFolder() + "/analytics.jsonl");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

}  // namespace game::testing
