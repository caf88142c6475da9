#pragma once
// The city scene with a player's camera rig (the on-foot camera with its look) and the
// settings object, as the effects see them in play.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/time_control.h"
#include "game/player/look.h"
#include "game/player/player_controller.h"
#include "game/scenes/build_scenes.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {

struct CityFx {
  engine::testing::Harness h;
  ProgressManager* settings = nullptr;
  FxManager* fx = nullptr;
  engine::Camera* cam = nullptr;
  engine::Transform* rig = nullptr;
  Look* look = nullptr;
  PlayerController* player = nullptr;

  /// `character` is the selected character; the settings outlive the city, as in play.
  explicit CityFx(int character = 0, uint64_t seed = 1) : h(engine::testing::HarnessOptions{seed}) {
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    settings = keep->AddComponent<ProgressManager>();
    settings->selectedCharacter = character;
    settings->sensitivity = 400.0f;
    engine::DontDestroyOnLoad(keep);
    // The hub plays the second character only once it is unlocked.
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, character == 1 ? 1 : 0);
    h.engine().LoadSceneNow(kCitySceneIndex);
    fx = FxManager::Instance();
    player = GameManager::Instance()->player.get();
    cam = engine::Camera::main();
    rig = cam->transform()->parent();
    // The look arrives with the character's own work; until then the test gives it one.
    look = cam->GetComponent<Look>();
    if (look == nullptr) look = cam->gameObject()->AddComponent<Look>();
    h.Step(1, 0.01);  // first frame: the effects take the look, the look its sensitivity
    SwitchPeopleOff();  // the effects need no crowd
    SwitchTrafficOff();
    // A selection the hub has no character for still reaches the effects as it is.
    settings->selectedCharacter = character;
  }
};

}  // namespace game::testing
