// The display's minimap against the streamed world: its rectangles are the chunks' own
// ground, roads and buildings at the minimap's scale, they are cut to the minimap's frame,
// and the player stays at the frame's centre.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_chunks.h"
#include "tests/game/scenes/city_display.h"

namespace game {
namespace {

using testing::CityDisplay;
using testing::kDisplayFrame;

// Checks the minimap in two spaces. In the map's own units, a rectangle's position and size must
// equal those of the streamed world object times kMiniMapScale; in screen pixels, the map must be
// centred on the player and cut to its mask. World waits for a streamed object and MapRect finds
// its rectangle, so a test can set the two side by side. Screen positions come from world corners,
// taking the midpoint or the difference of corners 0 and 2, which are diagonal opposites.
engine::Vector2 ScreenCentre(engine::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
}

// The width in pixels after the scale of the parents, unlike rect().width, which is in the rect's
// own units. It holds for a rect that is not rotated.
float ScreenWidth(engine::RectTransform& rect) {
  const auto corners = rect.GetWorldCorners();
  return corners[2].x - corners[0].x;
}

// One piece has two names: the path "Chunk0/Buildings/Building3" in the world and the flat
// "Chunk0.Building3" on the map, where the middle folder is left out.
struct Minimap : CityDisplay {
  /// The streamed chunk object at `path` ("Chunk0/Buildings/Building3"), once loaded.
  engine::GameObject* World(const std::string& path) {
    // Steps frames only while the object is missing and gives up after 200, so a chunk that never
    // loads yields null instead of a hang. Callers must check the result.
    for (int frame = 0; frame < 200 && engine::GameObject::Find(path) == nullptr; ++frame) h.Step(1, kDisplayFrame);
    return engine::GameObject::Find(path);
  }
  // Null stands for a piece that is not on the map, which lets the tests use this as an existence
  // check.
  engine::RectTransform* MapRect(const std::string& name) {
    engine::Transform* t = ui->miniMap->transform()->Find(name);
    return t != nullptr ? t->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
  }
  engine::RectMask2D* Mask() { return ui->miniMap->gameObject()->GetComponentInParent<engine::RectMask2D>(); }
};

TEST_F(Minimap, BuildingsAreTheStreamedChunksAtItsScale) {
  const float scale = UIManager::kMiniMapScale;
  for (const char* path : {"Chunk0/Buildings/Building3", "Chunk1/Buildings/Building12", "Chunk0/Roads/RoadZ"}) {
    const engine::GameObject* piece = World(path);
    ASSERT_NE(piece, nullptr) << path;
    std::string name = path;
    // Keeps what comes before the first slash and after the last: "Chunk0/Roads/RoadZ" becomes
    // "Chunk0.RoadZ".
    name = name.substr(0, name.find('/')) + "." + name.substr(name.rfind('/') + 1);
    engine::RectTransform* rect = MapRect(name);
    ASSERT_NE(rect, nullptr) << name;
    const engine::Vector3 at = piece->transform()->position();
    // The object's scale is taken as its size in metres, which holds for a piece built from a unit
    // shape and not rotated.
    const engine::Vector3 size = piece->transform()->localScale();
    EXPECT_NEAR(rect->anchoredPosition().x, at.x * scale, 1e-3f) << name;
    EXPECT_NEAR(rect->anchoredPosition().y, at.z * scale, 1e-3f) << name << ": world z is up the map";
    EXPECT_NEAR(rect->rect().width, size.x * scale, 1e-3f) << name;
    EXPECT_NEAR(rect->rect().height, size.z * scale, 1e-3f) << name;
  }
  // Every piece of every chunk's plan is on the map.
  for (size_t slot = 0; slot < kCityChunks.size(); ++slot) {
    // The slot number indexes both kCityChunks and the footprints, so the two must keep the same
    // order. Nothing is waited for here: pieces of chunks that have not been streamed in must be
    // on the map too.
    for (const ChunkFootprint& piece : ChunkFootprints(static_cast<int>(slot))) {
      EXPECT_NE(MapRect(std::string(kCityChunks[slot].name) + "." + piece.name), nullptr) << piece.name;
    }
  }
}

TEST_F(Minimap, PlayerStaysAtTheFrameCentreWithTheWorldAroundAtScale) {
  CloseTutorial();
  // Comes before the player's position is read, because waiting for the chunk may run many frames.
  engine::GameObject* building = World("Chunk0/Buildings/Building3");
  ASSERT_NE(building, nullptr);
  PlayerController* player = GameManager::Instance()->player.get();
  ASSERT_NE(player, nullptr);
  // The expected point is worked out without any turn, so the player is set to face along world z
  // first; the step after it lets the map catch up.
  player->transform()->SetRotation(engine::Quaternion::identity());
  h.Step(1, kDisplayFrame);

  engine::RectMask2D* mask = Mask();
  ASSERT_NE(mask, nullptr) << "the map is under a clipping frame";
  engine::RectTransform* frame = mask->gameObject()->GetComponent<engine::RectTransform>();
  // Pixels for one UI unit: a frame 200 units wide drawn 300 pixels wide would give 1.5.
  const float pixelsPerUnit = ScreenWidth(*frame) / frame->rect().width;
  ASSERT_GT(pixelsPerUnit, 0.0f);
  const engine::Vector3 me = player->transform()->position();
  const engine::Vector3 there = building->transform()->position();
  const engine::Vector2 expected = ScreenCentre(*frame) + engine::Vector2(there.x - me.x, there.z - me.z) *
                                                              (UIManager::kMiniMapScale * pixelsPerUnit);
  // A building near the centre would hide a wrong scale. Beyond 20 pixels one component is at
  // least 14, so a scale 4% out misses by 0.56 and fails the 0.5 tolerance.
  ASSERT_GT((expected - ScreenCentre(*frame)).magnitude(), 20.0f) << "the building is off the centre";
  const engine::Vector2 drawn = ScreenCentre(*MapRect("Chunk0.Building3"));
  EXPECT_NEAR(drawn.x, expected.x, 0.5f);
  EXPECT_NEAR(drawn.y, expected.y, 0.5f);
}

TEST_F(Minimap, MapIsCutToItsFrame) {
  engine::RectMask2D* mask = Mask();
  ASSERT_NE(mask, nullptr);
  const engine::Rect frame = mask->screenRect();
  ASSERT_GT(frame.width, 0.0f);
  int pieces = 0;
  // The argument true takes in inactive images as well, so a hidden piece must obey the same clip.
  for (engine::Image* piece : ui->miniMap->gameObject()->GetComponentsInChildren<engine::Image>(true)) {
    ++pieces;
    const std::optional<engine::Rect> clip = piece->ClipRect();
    // No value would mean that the image is not clipped at all.
    ASSERT_TRUE(clip.has_value()) << piece->gameObject()->name;
    EXPECT_EQ(*clip, frame) << piece->gameObject()->name;
    EXPECT_FALSE(piece->raycastTarget) << "a tap on the map goes to the frame";
  }
  // Keeps the loop above from passing on an empty or nearly empty map.
  EXPECT_GT(pieces, 50);
  // Far pieces lie wholly outside the frame, so nothing of them is drawn.
  engine::RectTransform* base = MapRect("Chunk5.Hangar0");
  ASSERT_NE(base, nullptr);
  const auto corners = base->GetWorldCorners();
  EXPECT_FALSE(engine::Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y).Overlaps(frame));
}

}  // namespace
}  // namespace game
