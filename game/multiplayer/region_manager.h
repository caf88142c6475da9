#pragma once
// The region picker of the multiplayer menu: a drop-down whose label names the current
// region and whose rows connect to another one.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"

namespace game {

class RegionManager : public engine::Component {
 public:
  struct Region {
    const char* code;
    const char* label;
  };
  /// The fixed table, by row index.
  static constexpr Region kRegions[] = {{"us", "USA"}, {"eu", "Europe"}, {"asia", "ASIA"}, {"ru", "Russia"}, {"in", "India"}};

  /// Row labels (scene data).
  std::vector<std::string> regions;
  /// Child 0: the label text; child 1: the list of rows, each an image whose child 0 is a text.
  engine::Ref<engine::Transform> dropDown;
  /// The rows' colour when not selected (taken on the first frame).
  engine::Color unSelectedColor = engine::Color::white();

  void Start() override;

  /// Labels the drop-down with the current region and highlights its row.
  void SetLabel();
  /// Connects to the region of row `region` (any index past the table: Europe).
  void ConnectToRegion(int region);
  void ConnectToEurope() { ConnectToRegion(1); }
  /// Shows the rows if hidden, hides them if shown.
  void ToggleRegions();

  /// The row of a region code: the first table code it contains; -1 for none.
  static int RowOf(std::string_view regionCode);
  /// The code row `index` connects to.
  static const char* CodeOf(int index);

 private:
  engine::Transform* Rows() const;
};

}  // namespace game
