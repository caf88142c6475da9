// The display's two maps, both drawn from the chunks' own ground plan so that they always
// match the streamed world: world x to the right, world z up, the world origin at the map
// object's own origin. The minimap sits in a clipping frame at the top left and is moved
// under its centre by the display every frame; the full-screen map opens over everything
// else and stops time.

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::Vector2;
namespace kit = ui_kit;

/// Full-map units per metre on the unscaled map image.
constexpr float kFullMapScale = 0.428f;
/// The full map opens at this scale, centred on the world origin.
constexpr float kFullMapOpenScale = 8.0f;
/// Where the world origin lies on the full map image (its own frame, before scaling).
constexpr Vector2 kFullMapOrigin{-2425.0f / kFullMapOpenScale, 1500.0f / kFullMapOpenScale};
constexpr float kMinimapSize = 300.0f;

const engine::Color kSea{0.12f, 0.2f, 0.3f, 0.92f};
const engine::Color kMapPanel{0.08f, 0.09f, 0.12f, 1.0f};
const engine::Color kArrow{1.0f, 0.85f, 0.2f, 1.0f};
const engine::Color kPolice{0.25f, 0.45f, 1.0f, 1.0f};

engine::Color ColourOf(FootprintKind kind) {
  switch (kind) {
    case FootprintKind::Ground:
      return {0.3f, 0.45f, 0.26f, 1.0f};
    case FootprintKind::Road:
      return {0.16f, 0.16f, 0.18f, 1.0f};
    case FootprintKind::Building:
      return {0.82f, 0.78f, 0.68f, 1.0f};
    case FootprintKind::Wall:
      return {0.55f, 0.57f, 0.55f, 1.0f};
  }
  return engine::Color::white();
}

/// A shape that takes no presses.
engine::Image* Shape(engine::GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                     engine::Color color) {
  engine::Image* image = kit::Panel(parent, name, position, size, color);
  image->raycastTarget = false;
  return image;
}

/// A rectangle per piece of every chunk's ground plan, "Chunk0.Building3", at
/// `unitsPerMetre`: grounds first, then roads, then walls and buildings on top.
void DrawGroundPlan(engine::GameObject& map, float unitsPerMetre) {
  std::vector<std::pair<const char*, ChunkFootprint>> pieces;
  for (size_t slot = 0; slot < kCityChunks.size(); ++slot) {
    for (ChunkFootprint& piece : ChunkFootprints(static_cast<int>(slot))) {
      pieces.emplace_back(kCityChunks[slot].name, std::move(piece));
    }
  }
  for (const FootprintKind kind :
       {FootprintKind::Ground, FootprintKind::Road, FootprintKind::Wall, FootprintKind::Building}) {
    for (const auto& [chunk, piece] : pieces) {
      if (piece.kind != kind) continue;
      Shape(map, std::string(chunk) + "." + piece.name, piece.groundCentre() * unitsPerMetre,
            piece.groundSize() * unitsPerMetre, ColourOf(kind));
    }
  }
}

/// An arrow pointing up the map.
engine::GameObject* Arrow(engine::GameObject& parent, const std::string& name, float size) {
  engine::GameObject* arrow = Shape(parent, name, {0.0f, 0.0f}, {size, size}, kArrow)->gameObject();
  Shape(*arrow, "Tip", {0.0f, size * 0.75f}, {size * 0.45f, size * 0.6f}, kArrow);
  return arrow;
}

void BuildMinimap(engine::GameObject& maps, UIManager& ui) {
  engine::GameObject* minimap =
      kit::Group(maps, "Minimap", {24.0f, -24.0f}, {kMinimapSize, kMinimapSize}, {0.0f, 1.0f});
  Shape(*minimap, "Border", {0.0f, 0.0f}, {kMinimapSize + 10.0f, kMinimapSize + 10.0f}, {1.0f, 1.0f, 1.0f, 0.5f});
  engine::Image* frame = kit::Panel(*minimap, "Frame", {0.0f, 0.0f}, {kMinimapSize, kMinimapSize}, kSea);
  frame->gameObject()->AddComponent<engine::RectMask2D>();
  auto* open = frame->gameObject()->AddComponent<engine::Button>();
  open->targetGraphic = frame;
  open->onClick.AddListener([&ui] { ui.OpenMap(true); });
  // The display turns the anchor with the player's heading and slides the map under it.
  engine::GameObject* anchor = kit::Group(*frame->gameObject(), "RotationAnchor", {0.0f, 0.0f}, {0.0f, 0.0f});
  engine::GameObject* map = kit::Group(*anchor, "MiniMap", {0.0f, 0.0f}, {0.0f, 0.0f});
  DrawGroundPlan(*map, UIManager::kMiniMapScale);
  ui.miniMapRotAnchor = engine::RectTransform::Of(anchor);
  ui.miniMap = engine::RectTransform::Of(map);
  Arrow(*minimap, "PlayerArrow", 18.0f);
}

void BuildFullMap(engine::GameObject& maps, UIManager& ui) {
  engine::GameObject* panel = kit::FullPanel(maps, "Map", kMapPanel)->gameObject();
  ui.Map = panel;

  // The whole panel but a column on the right for the map's buttons.
  engine::Image* view = kit::FullPanel(*panel, "View", kSea);
  engine::RectTransform* viewRect = engine::RectTransform::Of(view->gameObject());
  viewRect->SetSizeDelta({-300.0f, -80.0f});
  viewRect->SetAnchoredPosition({-130.0f, 0.0f});
  view->gameObject()->AddComponent<engine::RectMask2D>();

  engine::GameObject* image =
      kit::Group(*view->gameObject(), "MapImage", -kFullMapOrigin * kFullMapOpenScale, {0.0f, 0.0f});
  image->transform()->SetLocalScale(engine::Vector3::one() * kFullMapOpenScale);
  ui.mapImage = engine::RectTransform::Of(image);
  engine::GameObject* frame = kit::Group(*image, "MapFrame", kFullMapOrigin, {0.0f, 0.0f});
  DrawGroundPlan(*frame, kFullMapScale);
  // Copied for each police car and officer when the map opens.
  ui.popoCarLocator = Hidden(Shape(*frame, "PoliceCarLocator", {0.0f, 0.0f}, {24.0f, 36.0f}, kPolice)->gameObject());
  ui.policeLocater = Hidden(Shape(*frame, "PoliceLocator", {0.0f, 0.0f}, {20.0f, 20.0f}, kPolice)->gameObject());
  ui.marker = engine::RectTransform::Of(
      Hidden(Shape(*frame, "Marker", {0.0f, 0.0f}, {8.0f, 8.0f}, {1.0f, 0.2f, 0.3f, 1.0f})->gameObject()));
  ui.mapPlayerPos = engine::RectTransform::Of(Arrow(*frame, "PlayerPosition", 6.0f));

  engine::GameObject* side = kit::Group(*panel, "Buttons", {-20.0f, 0.0f}, {240.0f, 900.0f}, {1.0f, 0.5f});
  kit::TextButton(*side, "Close", "CLOSE", {0.0f, 360.0f}, {200.0f, 90.0f}, [&ui] { ui.OpenMap(false); });
  kit::TextButton(*side, "Recentre", "CENTRE", {0.0f, 250.0f}, {200.0f, 80.0f}, nullptr, kit::kQuietButtonColor, 32);
  kit::Label(*side, "ZoomCaption", "ZOOM", {0.0f, 160.0f}, {200.0f, 44.0f}, 30);
  ui.mapZSlider = kit::PlainSlider(*side, "ZoomSlider", {0.0f, -100.0f}, {44.0f, 440.0f}, 0.5f, 16.0f,
                                   engine::Slider::Direction::BottomToTop);
  ui.mapZSlider->SetValue(kFullMapOpenScale);
  Hidden(panel);
}

}  // namespace

void BuildMaps(engine::GameObject& maps, UIManager& ui) {
  BuildMinimap(maps, ui);
  BuildFullMap(maps, ui);
}

}  // namespace game::city_hud
