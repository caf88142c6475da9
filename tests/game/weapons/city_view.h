#pragma once
// The city on the harness with the character at its start, looking down +z, and small
// props placed on its line of sight for the probe and the grab to find.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/player_controller.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "game/weapons/grabber.h"
#include "game/weapons/shooter.h"
#include "tests/game/city/traffic_off.h"

namespace game::testing {

inline constexpr double kViewFrame = 0.02;

// Gun ids of the city's shooter.
inline constexpr int kHands = 0;
inline constexpr int kRevolver = 1;
inline constexpr int kPistol = 3;
inline constexpr int kShotgun = 4;
inline constexpr int kGrenade = 6;
inline constexpr int kLauncher = 8;
inline constexpr int kMoneyGrenade = 9;

struct CityView {
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  PlayerController* player = nullptr;
  Shooter* shooter = nullptr;
  UIManager* ui = nullptr;
  Grabber* grabber = nullptr;
  AudioManager* audio = nullptr;

  CityView() {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kViewFrame);
    hub = GameManager::Instance();
    player = hub != nullptr ? hub->player.get() : nullptr;
    shooter = hub != nullptr ? hub->shooter.get() : nullptr;
    ui = UIManager::Instance();
    grabber = player != nullptr ? player->gb.get() : nullptr;
    audio = AudioManager::Instance();
    ClearPeople();
    SwitchTrafficOff();  // the cars the tests place drive on empty roads
  }

  /// The city's people switched off and kept off: the tests here aim at what they place
  /// in front of the character, where people walking by would catch the rays.
  void ClearPeople() {
    if (AIManager* population = AIManager::Instance()) population->CancelInvoke();
    for (engine::GameObject* person : engine::GameObject::FindGameObjectsWithTag("PPL")) person->SetActive(false);
  }

  /// True when the city came up with everything the tests use.
  bool Ready() const {
    return hub != nullptr && player != nullptr && shooter != nullptr && ui != nullptr && grabber != nullptr &&
           audio != nullptr;
  }

  /// The camera's position and its forward direction.
  engine::Vector3 Eye() const { return grabber->transform()->position(); }
  engine::Vector3 Ahead() const { return grabber->transform()->forward(); }

  /// A box with a collider `distance` metres along the view, tagged `tag`.
  engine::GameObject* Prop(const std::string& name, const std::string& tag, float distance,
                           engine::Vector3 size = engine::Vector3(0.6f, 0.6f, 0.6f)) {
    engine::GameObject* prop = engine::GameObject::Create(name);
    prop->tag = tag;
    prop->transform()->SetPosition(Eye() + Ahead() * distance);
    prop->AddComponent<engine::BoxCollider>()->SetSize(size);
    return prop;
  }

  /// Runs the game on for `seconds`.
  void Wait(double seconds) { h.StepSeconds(seconds, kViewFrame); }

  /// How many sounds of `clip` the city's global player is sounding.
  int Sounding(const AudioManager::Clip& clip) const {
    const auto* source = audio->GetComponent<engine::AudioSource>();
    int n = 0;
    if (source == nullptr || !clip) return 0;
    for (const engine::AudioSource::Voice& voice : source->voices()) n += voice.clip == clip ? 1 : 0;
    return n;
  }
};

}  // namespace game::testing
