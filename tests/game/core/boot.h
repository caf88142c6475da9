#pragma once
// A booted game on the harness: the bootstrap scene built, the first frame run (which
// lands in the menu), and helpers to step until something holds.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "game/core/loader.h"
#include "game/scenes/build_scenes.h"

namespace game::testing {

inline constexpr double kFrame = 0.01;

struct Booted {
  engine::testing::Harness h;

  Booted() {
    RegisterBuild(h.engine());
    // Spare scenes for the loader's guards.
    for (int index : {3, 9, 10}) h.engine().RegisterScene(index, "Spare" + std::to_string(index), [](engine::Scene&) {});
    h.engine().LoadSceneNow(0);
    h.Step(1, kFrame);
  }

  int ActiveIndex() {
    const engine::Scene* scene = h.engine().activeScene();
    return scene != nullptr ? scene->buildIndex() : -1;
  }
  /// Steps frames until `done` holds or `limit` seconds pass; the seconds it took.
  double StepUntil(const std::function<bool()>& done, double limit = 10.0) {
    double spent = 0.0;
    while (!done() && spent < limit) {
      h.Step(1, kFrame);
      spent += kFrame;
    }
    return spent;
  }
  bool Loaded(std::string_view name) { return h.engine().IsSceneLoaded(name); }
  Loader& loader() { return *Loader::Instance(); }
};

}  // namespace game::testing
