// The display's two maps, both drawn from the chunks' own ground plan so that they always
// match the streamed world: world x to the right, world z up, the world origin at the map
// object's own origin. The minimap sits in a clipping frame at the top left and is moved
// under its centre by the display every frame; the full-screen map opens over everything
// else and stops time.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/city_chunks.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/blinker.h"
#include "game/ui/place_marker.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::Vector2;
namespace kit = ui_kit;

/// Full-map units per metre on the unscaled map image.
constexpr float kFullMapScale = UIManager::kMapUnitsPerMetre;
/// The full map opens at this scale.
constexpr float kFullMapOpenScale = UIManager::kMapOpenScale;
/// Where the world origin lies on the full map image (its own frame, before scaling):
/// there the display's centring formula puts a player at the screen's centre.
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

/// The smallest rectangle (centre, size) in metres holding every chunk's ground plan.
std::pair<Vector2, Vector2> GroundPlanBounds() {
  Vector2 low{0.0f, 0.0f}, high{0.0f, 0.0f};
  for (size_t slot = 0; slot < kCityChunks.size(); ++slot) {
    for (const ChunkFootprint& piece : ChunkFootprints(static_cast<int>(slot))) {
      const Vector2 half = piece.groundSize() * 0.5f;
      low = Vector2::Min(low, piece.groundCentre() - half);
      high = Vector2::Max(high, piece.groundCentre() + half);
    }
  }
  return {(low + high) * 0.5f, high - low};
}

/// A police icon template: copies are made for the minimap and for the open map, and
/// each copy blinks red and blue.
engine::GameObject* PoliceIcon(engine::GameObject& frame, const char* name, Vector2 size) {
  engine::Engine& engine = engine::Engine::Current();
  engine.RegisterTemplate(name, [name, size] {
    engine::GameObject* icon = engine::GameObject::Create(name);
    engine::RectTransform::Of(icon)->SetSizeDelta(size);
    auto* image = icon->AddComponent<engine::Image>();
    image->color = kPolice;
    image->raycastTarget = false;
    icon->AddComponent<Blinker>();
    return icon;
  });
  engine::GameObject* original = engine.Instantiate(name, frame.transform());
  if (original == nullptr) return nullptr;
  original->name = name;
  return Hidden(original);
}

void BuildFullMap(engine::GameObject& maps, UIManager& ui) {
  engine::GameObject* panel = kit::FullPanel(maps, "Map", kMapPanel)->gameObject();
  ui.Map = panel;

  // The whole screen, so that the map's centring puts the player at the screen's centre;
  // the buttons sit over its right edge.
  engine::Image* view = kit::FullPanel(*panel, "View", kSea);
  view->gameObject()->AddComponent<engine::RectMask2D>();

  // The image takes the taps and drags; the ground plan is drawn on its frame, whose
  // origin is the world origin.
  const auto [centre, extent] = GroundPlanBounds();
  const Vector2 frameAt = kFullMapOrigin;
  auto reach = [](Vector2 v) { return Vector2(std::abs(v.x), std::abs(v.y)); };
  const Vector2 far = Vector2::Max(reach(frameAt + (centre - extent * 0.5f) * kFullMapScale),
                                   reach(frameAt + (centre + extent * 0.5f) * kFullMapScale));
  engine::Image* image = kit::Panel(*view->gameObject(), "MapImage", UIManager::MapCentring(0.0f, 0.0f),
                                    (far + Vector2(40.0f, 40.0f)) * 2.0f, kSea);
  image->gameObject()->transform()->SetLocalScale(engine::Vector3::one() * kFullMapOpenScale);
  image->gameObject()->AddComponent<PlaceMarker>();
  ui.mapImage = engine::RectTransform::Of(image->gameObject());
  engine::GameObject* frame = kit::Group(*image->gameObject(), "MapFrame", frameAt, {0.0f, 0.0f});
  DrawGroundPlan(*frame, kFullMapScale);
  // Copied for each police car and officer when the map opens.
  ui.popoCarLocator = PoliceIcon(*frame, "PoliceCarLocator", {24.0f, 36.0f});
  ui.policeLocater = PoliceIcon(*frame, "PoliceLocator", {20.0f, 20.0f});
  ui.marker = engine::RectTransform::Of(
      Hidden(Shape(*frame, "Marker", {0.0f, 0.0f}, {8.0f, 8.0f}, {1.0f, 0.2f, 0.3f, 1.0f})->gameObject()));
  ui.mapPlayerPos = engine::RectTransform::Of(Arrow(*frame, "PlayerPosition", 6.0f));

  engine::GameObject* side = kit::Group(*panel, "Buttons", {-20.0f, 0.0f}, {240.0f, 900.0f}, {1.0f, 0.5f});
  kit::Panel(*side, "Backdrop", {0.0f, 0.0f}, {240.0f, 900.0f}, kBackdrop);
  kit::TextButton(*side, "Close", "CLOSE", {0.0f, 360.0f}, {200.0f, 90.0f}, [&ui] { ui.OpenMap(false); });
  kit::TextButton(
      *side, "Recentre", "CENTRE", {0.0f, 250.0f}, {200.0f, 80.0f}, [&ui] { ui.LocatePlayerOnMap(); },
      kit::kQuietButtonColor, 32);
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
