#pragma once
// The city on the harness with its people: the population manager, and helpers to make
// a person at a chosen place, to move the player and to count log lines.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_people.h"
#include "game/scenes/city_scene.h"

namespace game::testing {

inline constexpr double kPeopleFrame = 0.02;
inline constexpr const char* kStrike = "GameManager: a crime of 1 strikes";

struct PeopleCity {
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  AIManager* population = nullptr;

  /// `beforeStart` runs after the build, before the first frame.
  explicit PeopleCity(const std::function<void()>& beforeStart = {}) {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    if (beforeStart) beforeStart();
    h.Step(1, kPeopleFrame);
    hub = GameManager::Instance();
    population = AIManager::Instance();
  }

  bool Ready() const { return hub != nullptr && hub->player && population != nullptr; }
  void Wait(double seconds) { h.StepSeconds(seconds, kPeopleFrame); }
  engine::Vector3 PlayerAt() const { return hub->player->transform()->position(); }
  void MovePlayer(const engine::Vector3& to) {
    engine::Transform* t = hub->player->transform();
    t->SetPosition(to);
  }
  /// A fresh pedestrian (not pooled) at `at`, past its first frame.
  ManAI* Person(const engine::Vector3& at, const char* templ = kManTemplate) {
    engine::GameObject* object = engine::Instantiate(templ, at, engine::Quaternion::identity());
    h.Step(1, kPeopleFrame);
    return object != nullptr ? object->GetComponent<ManAI>() : nullptr;
  }
  /// Log lines that start with `prefix`.
  /// Cash pick-ups lying in the city (dropped notes are tagged "Money").
  static int CashNotes() { return static_cast<int>(engine::GameObject::FindGameObjectsWithTag("Money").size()); }
  int Lines(const std::string& prefix) const {
    int n = 0;
    for (const engine::LogLine& line : h.logLines()) n += line.text.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  int Active(const std::vector<engine::Ref<engine::Transform>>& list) const {
    int n = 0;
    for (const auto& p : list) n += p && p->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace game::testing
