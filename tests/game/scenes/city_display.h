#pragma once
// The city scene on the harness with its display's first frame run, a scripted finger and
// mouse for the display's controls, and lookups into the display.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/input/scripted_input.h"
#include "engine/testing/harness.h"
#include "engine/ui/ui_driver.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace game::testing {

inline constexpr double kDisplayFrame = 0.02;

struct CityDisplay : ::testing::Test {
  engine::testing::Harness h;
  engine::ScriptedInput* input = nullptr;
  std::unique_ptr<engine::UiDriver> driver;
  UIManager* ui = nullptr;

  CityDisplay() {
    input = &engine::ScriptedInput::Install();
    driver = std::make_unique<engine::UiDriver>(*input, [this] { h.Step(1, kDisplayFrame); });
    RegisterBuild(h.engine());
  }
  void SetUp() override {
    Load();
    ASSERT_NE(ui, nullptr);
  }
  /// Builds the city (again: a later visit on the same device) and runs its first frame.
  void Load() {
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kDisplayFrame);
    ui = UIManager::Instance();
  }
  /// An object of the display by its path below the display's root; null when missing.
  engine::GameObject* Part(const char* path) const {
    engine::Transform* t = ui->transform()->Find(path);
    return t != nullptr ? t->gameObject() : nullptr;
  }
  /// The display with the first visit's tutorial closed, as a player has it in play.
  void CloseTutorial() {
    ui->ShowTutorial(false);
    h.Step(1, kDisplayFrame);
  }
};

}  // namespace game::testing
