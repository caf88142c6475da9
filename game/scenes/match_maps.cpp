// The three match maps as box arenas with cover, each with its free-for-all points and
// the two team bases, and the camera shown after the connection is lost.

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/multiplayer/disconnection_ui.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using scene_kit::Box;
using scene_kit::Paint;

// Builds a walled square arena for each of three map ids, and a camera with a lost-connection
// notice. Both are registered with the engine as templates, so nothing is built until one is asked
// for. BuildMap takes the id's row of centre and colours and places floor, walls, cover,
// breakables and spawn points as offsets from that centre, whose height is the floor's top. The
// layout is shared, with the cover mirrored by id.
struct MapLook {
  engine::Vector3 centre;  // the floor's top
  engine::Color floor;
  engine::Color wall;
  engine::Color cover;
};
// The row number is the map id, so the rows must keep step with the ids registered below. The
// centres lie at least 700 apart while a floor is 62 wide, so the maps cannot overlap.
const MapLook kMaps[] = {
    {{1000.0f, 0.0f, 0.0f}, {0.42f, 0.5f, 0.36f}, {0.55f, 0.5f, 0.45f}, {0.6f, 0.45f, 0.3f}},
    {{0.0f, 0.0f, 0.0f}, {0.4f, 0.4f, 0.42f}, {0.5f, 0.35f, 0.3f}, {0.35f, 0.4f, 0.5f}},
    {{374.0f, 12.0f, 592.0f}, {0.5f, 0.45f, 0.35f}, {0.4f, 0.5f, 0.55f}, {0.7f, 0.6f, 0.25f}},
};
// Distance from the centre to the middle of a wall. Walls are 1 thick, so the inner face is at
// 29.5 and the outer at 30.5; the floor reaches 31 and so runs under them.
constexpr float kHalf = 30.0f;

// Sets a place and a facing and nothing else: the object is an empty marker.
engine::GameObject* Point(engine::Transform* group, const std::string& name, engine::Vector3 at, float yaw) {
  engine::GameObject* p = engine::GameObject::Create(name, group);
  p->transform()->SetPosition(at);
  p->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
  return p;
}

engine::GameObject* BuildMap(int id) {
  const MapLook& look = kMaps[id];
  const engine::Vector3 c = look.centre;
  // The root is not moved to the centre. The boxes below add c themselves, so moving the root as
  // well would count the centre twice.
  engine::GameObject* root = engine::GameObject::Create("Map" + std::to_string(id));
  engine::Transform* r = root->transform();
  // These names carry the id because the colours differ per map. The wood, leaves and crate paints
  // further down are the same on all maps and share one name.
  const engine::MaterialPtr floor = Paint(("MatchFloor" + std::to_string(id)).c_str(), look.floor);
  const engine::MaterialPtr wall = Paint(("MatchWall" + std::to_string(id)).c_str(), look.wall);
  const engine::MaterialPtr cover = Paint(("MatchCover" + std::to_string(id)).c_str(), look.cover);
  // The planes roll, land and crash on what is tagged "Ground".
  Box("Ground", r, c + engine::Vector3(0.0f, -0.5f, 0.0f), {2 * kHalf + 2, 1.0f, 2 * kHalf + 2}, floor)->tag = "Ground";
  Box("WallN", r, c + engine::Vector3(0.0f, 2.0f, kHalf), {2 * kHalf, 4.0f, 1.0f}, wall);
  Box("WallS", r, c + engine::Vector3(0.0f, 2.0f, -kHalf), {2 * kHalf, 4.0f, 1.0f}, wall);
  Box("WallE", r, c + engine::Vector3(kHalf, 2.0f, 0.0f), {1.0f, 4.0f, 2 * kHalf}, wall);
  Box("WallW", r, c + engine::Vector3(-kHalf, 2.0f, 0.0f), {1.0f, 4.0f, 2 * kHalf}, wall);
  // Cover: a ring of crates and low walls, a different turn per map.
  const engine::Vector3 covers[] = {{-12, 1, 8}, {12, 1, -8}, {-4, 0.75f, -14}, {4, 0.75f, 14},
                                    {-18, 1.5f, -4}, {18, 1.5f, 4}, {0, 1, -6}, {-8, 0.75f, 0}, {9, 0.75f, 1}};
  // Runs parallel to the covers, entry for entry. Each cover's height above the floor is half its
  // size here, 1.5 for a box 3 high, so the box stands on the floor; change the two together.
  const engine::Vector3 sizes[] = {{2, 2, 6}, {2, 2, 6}, {6, 1.5f, 1}, {6, 1.5f, 1}, {2, 3, 2},
                                   {2, 3, 2}, {3, 2, 3}, {1.5f, 1.5f, 1.5f}, {1.5f, 1.5f, 1.5f}};
  for (size_t i = 0; i < std::size(covers); ++i) {
    engine::Vector3 at = covers[i];
    // Cover 0 at x -12, z 8 stays there on map 0, moves to x 12 on map 1 and to z -8 on map 2.
    if (id == 1) at.x = -at.x;
    if (id == 2) at.z = -at.z;
    Box("Cover" + std::to_string(i), r, c + at, sizes[i], cover);
  }
  // Breakables and loose props: fence panels grouped under their fence, trees (the
  // trunk's parent carries the tag) and crates that fly.
  const engine::MaterialPtr wood = Paint("MatchFenceWood", {0.55f, 0.4f, 0.25f});
  const engine::MaterialPtr leaves = Paint("MatchLeaves", {0.2f, 0.5f, 0.2f});
  const engine::MaterialPtr crate = Paint("MatchProp", {0.7f, 0.55f, 0.3f});
  for (int f = 0; f < 2; ++f) {
    engine::GameObject* fence = engine::GameObject::Create("Fences" + std::to_string(f), r);
    const float z = f == 0 ? -24.0f : 24.0f;
    // Panels are 2 wide with centres at -6, -4, -2 and 0, so they join into one fence from -7 to
    // 1.
    for (int i = 0; i < 4; ++i) {
      Box("Fence", fence->transform(), c + engine::Vector3(-6.0f + 2.0f * static_cast<float>(i), 0.6f, z), {2.0f, 1.2f, 0.12f}, wood)
          ->tag = "Fence";
    }
  }
  const engine::Vector3 trees[] = {{-24, 0, 0}, {24, 0, 0}, {0, 0, 10}};
  for (const engine::Vector3& at : trees) {
    engine::GameObject* tree = engine::GameObject::Create("Tree", r);
    tree->tag = "Tree";
    // The tree itself is moved into place, so the trunk and crown take plain offsets from its
    // foot.
    tree->transform()->SetPosition(c + at);
    Box("Trunk", tree->transform(), {0.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 0.4f}, wood);
    scene_kit::Shape("Crown", tree->transform(), {0.0f, 3.6f, 0.0f}, {2.2f, 1.8f, 2.2f}, leaves);
  }
  // Loose props stand on their own (no parent), so blasts push them.
  const engine::Vector3 props[] = {{-6, 0.4f, 6}, {6, 0.4f, -6}, {2, 0.4f, 8}};
  for (const engine::Vector3& at : props) {
    // Without a parent, a prop does not move or go away with the map's root. Half its size of 0.8
    // is the 0.4 in its position, so it starts resting on the floor.
    engine::GameObject* prop = Box("Phzx", nullptr, c + at, {0.8f, 0.8f, 0.8f}, crate);
    prop->tag = "Phzx";
    prop->AddComponent<engine::Rigidbody>()->SetMass(8.0f);
  }
  engine::GameObject* points = engine::GameObject::Create("SpawnPoints", r);
  engine::Transform* random = engine::GameObject::Create("Random", points->transform())->transform();
  engine::Transform* one = engine::GameObject::Create("TeamOne", points->transform())->transform();
  engine::Transform* two = engine::GameObject::Create("TeamTwo", points->transform())->transform();
  const engine::Vector3 randomAt[] = {{-20, 0, 20}, {20, 0, -20}, {-20, 0, -20}, {20, 0, 20}, {0, 0, 22}, {0, 0, -22}};
  for (size_t i = 0; i < std::size(randomAt); ++i) {
    // Raised 0.05 so the point is just above the floor. Each point is turned 45 degrees further
    // than the last, from 0 for R0 to 225 for R5.
    Point(random, "R" + std::to_string(i), c + randomAt[i] + engine::Vector3(0, 0.05f, 0), 45.0f * static_cast<float>(i));
  }
  for (int i = 0; i < 4; ++i) {
    // Gives -9, -3, 3 and 9, a row centred on the map's middle. The teams stand at x -25 and 25,
    // 4.5 inside the walls, turned opposite ways.
    const float z = -9.0f + 6.0f * static_cast<float>(i);
    Point(one, "T1_" + std::to_string(i), c + engine::Vector3(-25.0f, 0.05f, z), 90.0f);
    Point(two, "T2_" + std::to_string(i), c + engine::Vector3(25.0f, 0.05f, z), -90.0f);
  }
  return root;
}

}  // namespace

void RegisterMatchMapTemplates(engine::Engine& engine) {
  // The id is copied into the builder because it runs later, when the loop is over. The template
  // names must be in the same order as the rows of kMaps.
  for (int id = 0; id < 3; ++id) engine.RegisterTemplate(kMatchMapTemplates[id], [id] { return BuildMap(id); });
  engine.RegisterTemplate(kDisconnectionCameraTemplate, [] {
    engine::GameObject* cam = engine::GameObject::Create("DisconnectionCamera");
    cam->AddComponent<engine::Camera>()->depth = 5.0f;
    auto* ui = cam->AddComponent<DisconnectionUI>();
    engine::GameObject* canvas = ui_kit::ScreenCanvas("DisconnectionCanvas", 20);
    // Hung under the camera so that the notice goes when the camera's object goes.
    canvas->transform()->SetParent(cam->transform(), false);
    ui_kit::Label(*canvas, "Lost", "Connection lost", {0.0f, 80.0f}, {600.0f, 80.0f}, 44);
    // The handler keeps a Ref and tests it at the click, as the component may be gone by then.
    engine::Ref<DisconnectionUI> back(ui);
    ui_kit::TextButton(*canvas, "MenuButton", "Main Menu", {0.0f, -40.0f}, {320.0f, 90.0f}, [back] {
      if (back) back->GotoMenu();
    });
    return cam;
  });
}

}  // namespace game
