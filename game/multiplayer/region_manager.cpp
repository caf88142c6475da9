/*
 * Matches the region reported by the network manager against a fixed table to fill and colour a
 * drop-down, and asks the manager to switch when a row is picked. The drop-down is reached by
 * child position, so the scene must keep its label first and its rows second. The selection is not
 * stored here: it is read from the manager each time it is needed.
 */
#include "game/multiplayer/region_manager.h"

#include <iterator>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
constexpr int kRegionCount = static_cast<int>(std::size(RegionManager::kRegions));
constexpr int kEurope = 1;

engine::Text* TextOf(engine::Transform* t) {
  if (t == nullptr || t->childCount() == 0) return nullptr;
  return t->GetChild(0)->gameObject()->GetComponent<engine::Text>();
}
}  // namespace

int RegionManager::RowOf(std::string_view regionCode) {
  for (int i = 0; i < kRegionCount; ++i) {
    if (regionCode.find(kRegions[i].code) != std::string_view::npos) return i;
  }
  return -1;
}

const char* RegionManager::CodeOf(int index) {
  return index >= 0 && index < kRegionCount ? kRegions[index].code : kRegions[kEurope].code;
}

engine::Transform* RegionManager::Rows() const {
  engine::Transform* drop = dropDown.get();
  return drop != nullptr && drop->childCount() > 1 ? drop->GetChild(1) : nullptr;
}

void RegionManager::Start() {
  engine::Transform* rows = Rows();
  if (rows == nullptr) return;
  // Taken before SetLabel runs below, which may paint row 0 red; sampled later, red could become
  // the idle colour.
  if (rows->childCount() > 0) {
    if (const auto* first = rows->GetChild(0)->gameObject()->GetComponent<engine::Image>()) unSelectedColor = first->color;
  }
  for (size_t i = 0; i < regions.size() && static_cast<int>(i) < rows->childCount(); ++i) {
    if (engine::Text* text = TextOf(rows->GetChild(static_cast<int>(i)))) text->SetText(regions[i]);
  }
  SetLabel();
}

void RegionManager::SetLabel() {
  const PhotonManager* network = PhotonManager::Instance();
  const int row = RowOf(network != nullptr ? network->GetRegion() : std::string());
  engine::Transform* drop = dropDown.get();
  if (drop == nullptr) return;
  if (drop->childCount() > 0) {
    if (auto* label = drop->GetChild(0)->gameObject()->GetComponent<engine::Text>()) {
      label->SetText(row >= 0 ? kRegions[row].label : "");
    }
  }
  engine::Transform* rows = Rows();
  if (rows == nullptr) return;
  // A region outside the table blanks the label, while the highlight falls back to row 0.
  const int selected = row >= 0 ? row : 0;
  for (int i = 0; i < rows->childCount(); ++i) {
    if (auto* image = rows->GetChild(i)->gameObject()->GetComponent<engine::Image>()) {
      image->color = i == selected ? engine::Color::red() : unSelectedColor;
    }
  }
}

void RegionManager::ConnectToRegion(int region) {
  PhotonManager* network = PhotonManager::Instance();
  if (network == nullptr) return;
  const std::string code = CodeOf(region);
  // Containment, as in RowOf, keeps a suffixed current region from causing a needless reconnect.
  if (network->GetRegion().find(code) != std::string::npos) return;
  if (!network->ChangeRegion(code)) return;
  if (MPMenuUI* menu = network->mpMenu.get()) {
    if (engine::GameObject* bar = menu->serverLoadingBar.get()) bar->SetActive(true);
  }
}

void RegionManager::ToggleRegions() {
  if (engine::Transform* rows = Rows()) rows->gameObject()->SetActive(!rows->gameObject()->activeSelf());
}

}  // namespace game
