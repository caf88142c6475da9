#pragma once
// The rental keeper of the multiplayer menu: which match weapons are available and until
// when, the countdown ribbons on their loadout items, and the weapon table the menu's
// details read (a hidden copy of the avatar's gun controller).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"

namespace game {

class MPMenuUI;
class MPShooter;
class MPWeapon;

class TreeOptimizer : public engine::Component {
 public:
  /// The weapons every menu start grants for three days and never counts down.
  static constexpr int32_t kFreeIds[] = {1, 6};
  static constexpr int64_t kFreeSeconds = 3 * 24 * 3600;
  static constexpr const char* kAvailable = "Available";

  /// The loadout store items, one per weapon id; each item's first child carries the
  /// weapon's picture.
  std::vector<engine::Ref<engine::Transform>> trees;
  /// Weapon available (free, or rented and not expired), and its expiry (UTC seconds).
  std::vector<bool> treeStates;
  std::vector<int64_t> timeStamps;
  /// Template of the hidden weapon table: its shooter's guns, by weapon id.
  std::string temp;
  /// Template of the ribbon on a rented item; its first child is a text.
  std::string Laalpatti;
  engine::Ref<MPShooter> trunk;
  engine::Ref<MPMenuUI> mpm;
  /// Countdown texts of the ribbons, by weapon id.
  std::vector<engine::Ref<engine::Text>> texts;

  void Awake() override;
  void OnDestroy() override;

  /// Reads every rental: the valid ones get their ribbon; the expired ones are cleared
  /// and, where still equipped, put back to their slot's default.
  void InitTrees();
  /// The ribbon of a rental just granted, counting down from its stored expiry.
  void SpawnTimer(int id);
  /// Every second: ribbons count down; an expired rental is taken off its slot.
  void UpdateTimers();

  /// Weapon `id` of the table, or null.
  MPWeapon* Gun(int id) const;
  /// Whether weapon `id` may be equipped now.
  bool IsAvailable(int id) const;
  /// The rental keys of weapon `id`: "g" id and "g" id "t".
  static std::string FlagKey(int id);
  static std::string ExpiryKey(int id);
  /// The stored expiry of weapon `id`; nothing when missing or unreadable.
  static std::optional<int64_t> StoredExpiry(int id);
  /// Time left as "hh:mm:ss", whole days dropped; 00:00:00 once past.
  static std::string TimeLeftText(int64_t secondsLeft);
  static bool IsFree(int id);

  const engine::MethodTable& Methods() const override;

 private:
  void PutRibbon(size_t id, bool counting);
  void DropRibbon(size_t id);
  void Resize();
  std::vector<engine::Ref<engine::GameObject>> ribbons_;
  engine::Ref<engine::GameObject> table_;
};

}  // namespace game
