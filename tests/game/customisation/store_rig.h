#pragma once
// The multiplayer menu on the booted game, with its costume store and catchphrase
// editor, and helpers to reach the store's parts.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "game/core/progress_manager.h"
#include "game/customisation/character_customiser.h"
#include "game/customisation/quote_list.h"
#include "game/customisation/quote_maker.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/scenes/mp_menu_scene.h"
#include "tests/game/core/boot.h"

namespace game::testing {

struct StoreRig {
  Booted b;

  StoreRig() { Enter(); }

  /// Loads the multiplayer menu (again) and runs its first frames.
  void Enter() {
    b.h.engine().LoadSceneNow(kMultiplayerMenuSceneIndex);
    b.h.Step(2, kFrame);
  }
  MPMenuUI& menu() { return *engine::GameObject::Find("MPMenu")->GetComponent<MPMenuUI>(); }
  CharacterCustomiser& store() { return *menu().playerMaker.get(); }
  Costume& costume() { return ProgressManager::Instance()->myCostume; }
  QuoteList& words() { return *ProgressManager::Instance()->GetComponent<QuoteList>(); }
  QuoteMaker& editor() { return *store().GetComponentInChildren<QuoteMaker>(true); }
  /// The store's sound source (on its parent object).
  engine::AudioSource& sound() { return *store().transform()->parent()->gameObject()->GetComponent<engine::AudioSource>(); }
  bool Plays(const engine::AudioClipPtr& clip) {
    for (const auto& v : sound().voices()) {
      if (v.clip == clip) return true;
    }
    return false;
  }
  const std::string& folder() { return b.h.engine().dataFolder(); }
  bool HasFile() { return engine::FileExists(folder(), CharacterCustomiser::FileName()); }
  /// The button of item n in a built panel.
  engine::Transform* Button(const engine::Ref<engine::Transform>& panel, int n) { return panel->GetChild(n); }
  static bool Locked(const engine::Transform* button) {
    return button->childCount() > 0 && button->GetChild(0)->gameObject()->name == CharacterCustomiser::kLockName;
  }
  /// The name of what an attachment point wears, empty when nothing.
  static std::string Worn(const engine::Ref<engine::Transform>& point) {
    return point->childCount() > 0 ? point->GetChild(0)->gameObject()->name : std::string();
  }
};

}  // namespace game::testing
