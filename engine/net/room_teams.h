#pragma once
// The teams add-on: each player's team is the player property "_pt" (a byte, teams 1
// and 2); this keeps the member lists per team and rebuilds them on room events or at
// once with My_UpdateTeams().

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/net/room_callbacks.h"
#include "engine/net/room_player.h"

namespace engine {

struct RoomTeam {
  uint8_t code = 0;
  std::string name;
};

class RoomTeams final : public EngineModule, public RoomCallbacks {
 public:
  static constexpr const char* kTeamKey = "_pt";

  explicit RoomTeams(Engine& engine);

  /// The configured teams; index = code - 1.
  const std::vector<RoomTeam>& teams() const { return teams_; }
  /// The local player joins a team; false (logged) when already in one or the code is unknown.
  bool JoinTeam(uint8_t code);
  /// The local player moves to another team; false when in none, already there or unknown.
  bool SwitchTeam(uint8_t code);
  /// The team code of a player from its "_pt" property; 0 for none.
  static uint8_t GetTeamOf(const RoomPlayer& player);
  int GetTeamMembersCount(uint8_t code) const;
  /// The members of a team in list order; false for an unknown code.
  bool TryGetTeamMembers(uint8_t code, std::vector<RoomPlayer*>& members) const;
  /// Rebuilds every team's list now from the current players' "_pt" (actor order).
  void My_UpdateTeams();

  void OnJoinedRoom() override { My_UpdateTeams(); }
  void OnLeftRoom() override;
  void OnPlayerEnteredRoom(RoomPlayer& player) override;
  void OnPlayerLeftRoom(RoomPlayer& player) override;
  void OnPlayerPropertiesUpdate(RoomPlayer& player, const WireTable& changed) override;
  void OnShutdown() override;

 private:
  bool Known(uint8_t code) const { return code >= 1 && code <= teams_.size(); }
  void Remove(const RoomPlayer& player);

  Engine& engine_;
  std::vector<RoomTeam> teams_;
  std::vector<std::vector<Ref<RoomPlayer>>> members_;  // by code - 1
};

}  // namespace engine
