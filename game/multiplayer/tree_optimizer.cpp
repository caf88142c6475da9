/*
 * Keeps weapon rentals in step between PlayerPrefs, vectors indexed by weapon id and the ribbons
 * on the store items. Awake renews the free weapons, InitTrees loads the stored rentals, and a
 * repeating timer then compares the cached expiries with the clock. PlayerPrefs is the source at
 * load time, while the timer works from treeStates and timeStamps. Resize must run before those
 * vectors are indexed, because they follow the size of trees.
 */
#include "game/multiplayer/tree_optimizer.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/wall_clock.h"
#include "engine/storage/player_prefs.h"
#include "game/core/extension_methods.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_weapon.h"

namespace game {

namespace {
constexpr float kTick = 1.0f;
}  // namespace

bool TreeOptimizer::IsFree(int id) {
  for (int32_t free : kFreeIds) {
    if (free == id) return true;
  }
  return false;
}

std::string TreeOptimizer::FlagKey(int id) { return "g" + std::to_string(id); }
std::string TreeOptimizer::ExpiryKey(int id) { return "g" + std::to_string(id) + "t"; }

std::optional<int64_t> TreeOptimizer::StoredExpiry(int id) {
  if (!engine::PlayerPrefs::HasKey(ExpiryKey(id))) return std::nullopt;
  return engine::WallClock::ParseUtc(engine::PlayerPrefs::GetString(ExpiryKey(id)));
}

// A shown span of 3725 seconds prints as 01:02:05.
std::string TreeOptimizer::TimeLeftText(int64_t secondsLeft) {
  if (secondsLeft < 0) secondsLeft = 0;
  const TimeSpan shown = ExtensionMethods::RemoveMilliSeconds(std::chrono::seconds(secondsLeft));
  const auto total = std::chrono::duration_cast<std::chrono::seconds>(shown).count();
  char text[48];
  std::snprintf(text, sizeof text, "%02lld:%02d:%02d", static_cast<long long>(total / 3600), static_cast<int>(total / 60 % 60),
                static_cast<int>(total % 60));
  return text;
}

void TreeOptimizer::Awake() {
  // A menu already assigned wins; otherwise it is looked up on the same object.
  if (!mpm) mpm = engine::Ref<MPMenuUI>(GetComponent<MPMenuUI>());
  if (!temp.empty()) {
    // Built hidden: its guns are read, never run.
    engine::GameObject* table = engine::Instantiate(temp);
    if (table != nullptr) {
      table->SetActive(false);
      table_ = engine::Ref<engine::GameObject>(table);
      trunk = engine::Ref<MPShooter>(table->GetComponentInChildren<MPShooter>(true));
    }
  }
  const int64_t now = engine::WallClock::NowUtc();
  // Must come before InitTrees: a free weapon with an old or missing expiry would otherwise be
  // locked and taken out of its slots. The new expiry is now plus 259200 seconds.
  for (int32_t id : kFreeIds) {
    engine::PlayerPrefs::SetInt(FlagKey(id), 1);
    engine::PlayerPrefs::SetString(ExpiryKey(id), engine::WallClock::FormatUtc(now + kFreeSeconds));
  }
  InitTrees();
  InvokeRepeating("UpdateTimers", kTick, kTick);
}

void TreeOptimizer::OnDestroy() {
  // The hidden table was instantiated without a parent, so it is destroyed explicitly.
  if (engine::GameObject* table = table_.get()) engine::Destroy(table);
}

// Keeps the vectors parallel to trees. Existing entries survive; added ones start unavailable,
// with expiry 0 and no ribbon or text.
void TreeOptimizer::Resize() {
  treeStates.resize(trees.size(), false);
  timeStamps.resize(trees.size(), 0);
  texts.resize(trees.size());
  ribbons_.resize(trees.size());
}

// Null also when the table was never built or holds no shooter.
MPWeapon* TreeOptimizer::Gun(int id) const {
  const MPShooter* shooter = trunk.get();
  return shooter != nullptr ? shooter->Gun(id) : nullptr;
}

bool TreeOptimizer::IsAvailable(int id) const {
  return id >= 0 && static_cast<size_t>(id) < treeStates.size() && treeStates[static_cast<size_t>(id)];
}

void TreeOptimizer::InitTrees() {
  Resize();
  const int64_t now = engine::WallClock::NowUtc();
  for (size_t i = 0; i < trees.size(); ++i) {
    const int id = static_cast<int>(i);
    if (engine::PlayerPrefs::GetInt(FlagKey(id), 0) != 1) {
      treeStates[i] = false;
      continue;
    }
    // A missing or unreadable expiry counts as past.
    const std::optional<int64_t> expiry = StoredExpiry(id);
    // The expiry second itself already counts as expired, the same test as in UpdateTimers.
    if (!expiry || now >= *expiry) {
      treeStates[i] = false;
      // Clearing the flag means the next load stops at the check above and does not reset the
      // slots again.
      engine::PlayerPrefs::SetInt(FlagKey(id), 0);
      MPMenuUI::ResetSlotsHolding(id);
      const MPWeapon* gun = Gun(id);
      engine::Log::Info(std::to_string(id) + " " + (gun != nullptr ? gun->gameObject()->name : std::string()) +
                        "is locked again");
      continue;
    }
    treeStates[i] = true;
    // Set before PutRibbon, which computes its first countdown text from this value.
    timeStamps[i] = *expiry;
    PutRibbon(i, !IsFree(id));
  }
}

void TreeOptimizer::PutRibbon(size_t id, bool counting) {
  // Removes an earlier ribbon first, so repeated calls for one weapon never stack two on its item.
  DropRibbon(id);
  engine::Transform* item = id < trees.size() ? trees[id].get() : nullptr;
  if (item == nullptr || Laalpatti.empty()) return;
  engine::GameObject* ribbon = engine::Instantiate(Laalpatti, item);
  if (ribbon == nullptr) return;
  ribbon->SetActive(true);
  ribbons_[id] = engine::Ref<engine::GameObject>(ribbon);
  engine::Text* text = ribbon->transform()->childCount() > 0
                           ? ribbon->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>()
                           : nullptr;
  if (text == nullptr) return;
  // A ribbon that does not count is not entered in texts, so the timer has no label to overwrite.
  if (!counting) {
    text->SetText(kAvailable);
    return;
  }
  texts[id] = engine::Ref<engine::Text>(text);
  text->SetText(TimeLeftText(timeStamps[id] - engine::WallClock::NowUtc()));
}

void TreeOptimizer::DropRibbon(size_t id) {
  if (id >= ribbons_.size()) return;
  if (engine::GameObject* old = ribbons_[id].get()) engine::Destroy(old);
  ribbons_[id] = {};
  texts[id] = {};
}

// The expiry must already be stored under the weapon's key, since it is read back here; without
// one the current ribbon stays untouched.
void TreeOptimizer::SpawnTimer(int id) {
  Resize();
  if (id < 0 || static_cast<size_t>(id) >= trees.size()) return;
  const std::optional<int64_t> expiry = StoredExpiry(id);
  if (!expiry) {
    engine::Log::Warning("TreeOptimizer: weapon " + std::to_string(id) + " has no readable expiry");
    return;
  }
  timeStamps[static_cast<size_t>(id)] = *expiry;
  PutRibbon(static_cast<size_t>(id), true);
}

void TreeOptimizer::UpdateTimers() {
  Resize();
  const int64_t now = engine::WallClock::NowUtc();
  for (size_t i = 0; i < trees.size(); ++i) {
    const int id = static_cast<int>(i);
    // Free weapons are skipped even past their stored expiry, so a long session does not lock
    // them.
    if (IsFree(id) || !treeStates[i]) continue;
    if (now >= timeStamps[i]) {
      // With the state cleared, later ticks skip this weapon and the slot is emptied once.
      treeStates[i] = false;
      DropRibbon(i);
      // Off whichever slot holds it; the stored flag waits for the next menu start.
      if (MPMenuUI* menu = mpm.get()) menu->TakeOffExpired(id);
      continue;
    }
    if (engine::Text* text = texts[i].get()) text->SetText(TimeLeftText(timeStamps[i] - now));
  }
}

// InvokeRepeating in Awake names its method by string, so the name here must match that one
// exactly.
const engine::MethodTable& TreeOptimizer::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<TreeOptimizer>("TreeOptimizer", {{"UpdateTimers", &TreeOptimizer::UpdateTimers}});
  return table;
}

}  // namespace game
