#pragma once
// Shortcuts of the match tests on the rig: each game's match singleton and avatar, the
// way into one match of a mode, and whether a game is playing.

#include <cstddef>
#include <cstdint>

#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/photon_player_manager.h"
#include "match_rig.h"

namespace game::testing {

inline constexpr int kRoundsPerSecond = 50;  // the rig steps 0.02 s a round

inline MPGameManager& Match(MatchRig& rig, size_t i) {
  MPGameManager* m = nullptr;
  rig.With(i, [&] { m = MPGameManager::Instance(); });
  return *m;
}

inline bool Ready(MatchRig& rig, size_t i) {
  bool ok = false;
  rig.With(i, [&] {
    const MPGameManager* m = MPGameManager::Instance();
    ok = m != nullptr && m->playerManager;
  });
  return ok;
}

/// Every game into one room of map 0 and that mode, joining one after another.
inline bool IntoMatch(MatchRig& rig, size_t games, int mode, int capacity = 0) {
  for (size_t i = 0; i < games; ++i) {
    if (!rig.Connect(i)) return false;
    if (capacity > 0) rig.With(i, [&] { PhotonManager::Instance()->mapInfos.at(0).maxPlayers = static_cast<uint8_t>(capacity); });
  }
  for (size_t i = 0; i < games; ++i) {
    rig.QuickMatch(i, 0, mode);
    if (!rig.PumpUntil([&] { return rig.InMatch(i, static_cast<int>(i + 1)) && Ready(rig, i); })) return false;
  }
  return rig.PumpUntil([&] {
    for (size_t i = 0; i < games; ++i) {
      if (!rig.InMatch(i, static_cast<int>(games))) return false;
    }
    return true;
  });
}

inline bool Playing(MatchRig& rig, size_t i) { return Match(rig, i).gameStarted && !Match(rig, i).gameEnded; }

/// Game i's own avatar.
inline MPPlayerController& Own(MatchRig& rig, size_t i) { return *Match(rig, i).playerAvatar; }

/// Game i's copy of the avatar owned by game `owner`, or null.
inline MPPlayerController* CopyOf(MatchRig& rig, size_t i, size_t owner) {
  const int32_t actor = Own(rig, owner).OwnerActor();
  for (const engine::Ref<MPPlayerController>& a : Match(rig, i).avatars) {
    if (a && a->OwnerActor() == actor) return a.get();
  }
  return nullptr;
}

}  // namespace game::testing
