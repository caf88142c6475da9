// The world chunks: ground, roads, blocks of buildings as boxes (the ground plan, which
// the display's maps draw too), lamp posts, trees and bushes, all placed from fixed
// numbers. Props sit on cull layer 14, houses on 15, mid-rise blocks on 16 and towers and
// landmarks on 17.

#include "game/scenes/city_chunks.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "game/core/first_load.h"
#include "game/core/military_scene.h"
#include "game/core/progress_manager.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/ground_surface_instance.h"

namespace game {

namespace {

// Ground and road pieces use none of these four layers; the plan puts them on layer 0.
constexpr int kPropLayer = 14;
constexpr int kHouseLayer = 15;
constexpr int kBlockLayer = 16;
constexpr int kTowerLayer = 17;
// More than the roads hang on this: the highway is twice as wide, the base's gate is as wide, and
// the lamp posts and billboard are placed from it.
constexpr float kRoadWidth = 12.0f;

enum class District { Downtown, Docks, Town, Suburbs, Highway, Base };

// Indexed by chunk slot alongside kCityChunks, so the two lists must keep the same order and
// length. The slot takes its place and size from that list and its kind of plan from this one.
constexpr District kDistricts[] = {District::Downtown, District::Docks,   District::Town,
                                   District::Suburbs,  District::Highway, District::Base};

// What one chunk build shares: the box mesh and the materials.
struct Kit {
  // One unit cube serves all the boxes of a chunk; each object's scale gives it its size.
  engine::MeshPtr cube = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
  engine::MaterialPtr ground = scene_kit::Paint("Ground", {0.33f, 0.45f, 0.27f});
  engine::MaterialPtr road = scene_kit::Paint("Road", {0.2f, 0.2f, 0.22f});
  engine::MaterialPtr wall = scene_kit::Paint("Wall", {0.72f, 0.68f, 0.6f});
  engine::MaterialPtr glass = scene_kit::Paint("Glass", {0.45f, 0.6f, 0.72f});
  engine::MaterialPtr metal = scene_kit::Paint("Metal", {0.5f, 0.52f, 0.5f});
  engine::MaterialPtr trunk = scene_kit::Paint("Trunk", {0.4f, 0.27f, 0.15f});
  engine::MaterialPtr leaves;
  engine::MaterialPtr bush;

  Kit() {
    // Vegetation shares the settings holder's materials, so the quality's shader swap
    // reaches it.
    const ProgressManager* progress = ProgressManager::Instance();
    // Without a settings holder, or with an empty list, the chunk paints its own leaves and
    // bushes. Otherwise trees take the first tree material and bushes the last grass material.
    leaves = progress != nullptr && !progress->treeMats.empty() ? progress->treeMats.front() : scene_kit::Paint("Leaves", {0.2f, 0.5f, 0.2f});
    bush = progress != nullptr && !progress->grassMats.empty() ? progress->grassMats.back() : scene_kit::Paint("Bush", {0.25f, 0.55f, 0.2f});
  }

  // The reference points into this Kit, so it must not be kept longer than the Kit lives. The
  // return after the switch covers a value outside the enum.
  const engine::MaterialPtr& Paint(ChunkSurface surface) const {
    switch (surface) {
      case ChunkSurface::Ground: return ground;
      case ChunkSurface::Road: return road;
      case ChunkSurface::Wall: return wall;
      case ChunkSurface::Glass: return glass;
      case ChunkSurface::Metal: return metal;
    }
    return wall;
  }

  // `centre` is a world position even when there is a parent, while `size` is a local scale. The
  // size comes out right because the chunk root and its groups are left unscaled; scaling a parent
  // would stretch every box below it.
  engine::GameObject* Box(engine::Transform* parent, const std::string& name, engine::Vector3 centre,
                          engine::Vector3 size, const engine::MaterialPtr& material, int layer) const {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    object->transform()->SetPosition(centre);
    object->transform()->SetLocalScale(size);
    object->SetLayer(layer);
    object->AddComponent<engine::MeshFilter>(cube);
    object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    object->AddComponent<engine::BoxCollider>();  // the unit box, scaled with the object
    return object;
  }
};

// A fixed spread of numbers for heights and offsets.
int Spread(int a, int b, int lo, int hi) {
  // The same pair gives the same number on each run, so a chunk looks alike every time and the
  // maps match it. Both products must fit an int before the cast, which holds for the small slot
  // and building numbers passed in. Both ends of the range can come up, and `hi` must not be below
  // `lo`.
  const uint32_t mixed = static_cast<uint32_t>(a * 73856093) ^ static_cast<uint32_t>(b * 19349663);
  return lo + static_cast<int>((mixed >> 4) % static_cast<uint32_t>(hi - lo + 1));
}

// The group only sorts the hierarchy. Boxes are placed in world space, so where the group itself
// sits makes no difference to them.
engine::Transform* Group(engine::GameObject& root, const std::string& name) {
  return engine::GameObject::Create(name, root.transform())->transform();
}

// The ground plan, as the builders below and the maps read it.

void AddGroundAndCross(std::vector<ChunkFootprint>& plan, const CityChunk& chunk) {
  const engine::Vector3 c = chunk.centre;
  // The slab is 1 thick and centred at -0.5, which puts its top at the chunk centre's height.
  // `extent.y` is the chunk's depth along z.
  plan.push_back({"", "Ground", FootprintKind::Ground, c + engine::Vector3(0, -0.5f, 0),
                  {chunk.extent.x, 1.0f, chunk.extent.y}, 0, ChunkSurface::Ground});
  // The roads are 0.1 thick and centred at 0.05, so they lie on the ground slab and their surface
  // is 0.1 above it.
  plan.push_back({"Roads", "RoadX", FootprintKind::Road, c + engine::Vector3(0, 0.05f, 0),
                  {chunk.extent.x, 0.1f, kRoadWidth}, 0, ChunkSurface::Road});
  plan.push_back({"Roads", "RoadZ", FootprintKind::Road, c + engine::Vector3(0, 0.05f, 0),
                  {kRoadWidth, 0.1f, chunk.extent.y}, 0, ChunkSurface::Road});
}

// Heights are whole numbers with both ends included. `footprint` is a building's offset from its
// block's centre on each axis, and 1.5 times it is the building's side: 18 gives centres 36 apart,
// sides of 27 and gaps of 9.
struct BlockStyle {
  int minHeight;
  int maxHeight;
  float footprint;
};

// Four blocks, one per quarter between the roads, of 2 x 2 buildings each.
void AddBlocks(std::vector<ChunkFootprint>& plan, const CityChunk& chunk, int slot, BlockStyle style) {
  const float quarter = chunk.extent.x / 4.0f;
  const float footprint = style.footprint;
  // Runs on through all four blocks, 0 to 15, and feeds both the name and the height. Reordering
  // the loops would therefore move heights and names to other buildings.
  int n = 0;
  for (int bx = -1; bx <= 1; bx += 2) {
    for (int bz = -1; bz <= 1; bz += 2) {
      const engine::Vector3 block = chunk.centre + engine::Vector3(bx * quarter, 0, bz * quarter);
      for (int i = 0; i < 4; ++i, ++n) {
        // In slot 0 the first building calls Spread(1, 1, 20, 90): the mixed value shifted right
        // is 5512012, its remainder by 71 is 69, and the height is 20 + 69 = 89, a glass tower.
        const float h = static_cast<float>(Spread(slot + 1, n + 1, style.minHeight, style.maxHeight));
        // `i % 2` picks the side in x and `i < 2` the side in z, so the four corners come as
        // (-,-), (+,-), (-,+), (+,+). Half the height as y stands the building on the ground.
        const engine::Vector3 at = block + engine::Vector3((i % 2 == 0 ? -1.0f : 1.0f) * footprint,
                                                           h / 2.0f, (i < 2 ? -1.0f : 1.0f) * footprint);
        // A height of exactly 15 already counts as a block and one of 45 as a tower. The layer
        // also decides the surface, so only towers are glass.
        const int layer = h < 15.0f ? kHouseLayer : h < 45.0f ? kBlockLayer : kTowerLayer;
        plan.push_back({"Buildings", "Building" + std::to_string(n), FootprintKind::Building, at,
                        {footprint * 1.5f, h, footprint * 1.5f}, layer,
                        layer == kTowerLayer ? ChunkSurface::Glass : ChunkSurface::Wall});
      }
    }
  }
}

void AddHighway(std::vector<ChunkFootprint>& plan, const CityChunk& chunk) {
  const engine::Vector3 c = chunk.centre;
  plan.push_back({"", "Ground", FootprintKind::Ground, c + engine::Vector3(0, -0.5f, 0),
                  {chunk.extent.x, 1.0f, chunk.extent.y}, 0, ChunkSurface::Ground});
  // A single road along z, 24 wide, with no crossing road and no buildings.
  plan.push_back({"Roads", "Highway", FootprintKind::Road, c + engine::Vector3(0, 0.05f, 0),
                  {2.0f * kRoadWidth, 0.1f, chunk.extent.y}, 0, ChunkSurface::Road});
}

void AddMilitaryBase(std::vector<ChunkFootprint>& plan, const CityChunk& chunk) {
  const engine::Vector3 c = chunk.centre;
  plan.push_back({"", "Ground", FootprintKind::Ground, c + engine::Vector3(0, -0.5f, 0),
                  {chunk.extent.x, 1.0f, chunk.extent.y}, 0, ChunkSurface::Ground});
  // The fence stands 20 inside the chunk's edge. Fence, towers and gate are all placed from this
  // number and move together.
  const float half = chunk.extent.x / 2.0f - 20.0f;
  auto fence = [&](const char* name, engine::Vector3 offset, engine::Vector3 size) {
    plan.push_back({"Fence", name, FootprintKind::Wall, c + offset, size, kBlockLayer, ChunkSurface::Metal});
  };
  fence("FenceNorth", {0, 2.0f, half}, {2.0f * half, 4.0f, 0.5f});
  fence("FenceSouth", {0, 2.0f, -half}, {2.0f * half, 4.0f, 0.5f});
  fence("FenceEast", {half, 2.0f, 0}, {0.5f, 4.0f, 2.0f * half});
  fence("FenceWest", {-half, 2.0f, 0}, {0.5f, 4.0f, 2.0f * half});
  // Hangars stand at x offsets -120, 0 and 120, each 60 wide, so they reach 150 from the centre
  // and the fence must lie beyond that. Their layer is set by hand: at 18 high, AddBlocks would
  // have put them on the block layer.
  for (int i = 0; i < 3; ++i) {
    plan.push_back({"Buildings", "Hangar" + std::to_string(i), FootprintKind::Building,
                    c + engine::Vector3(-120.0f + 120.0f * i, 9.0f, 100.0f), {60.0f, 18.0f, 80.0f}, kTowerLayer,
                    ChunkSurface::Metal});
  }
  plan.push_back({"Buildings", "WatchtowerEast", FootprintKind::Building,
                  c + engine::Vector3(half - 10.0f, 7.5f, -half + 10.0f), {4.0f, 15.0f, 4.0f}, kHouseLayer,
                  ChunkSurface::Wall});
  plan.push_back({"Buildings", "WatchtowerWest", FootprintKind::Building,
                  c + engine::Vector3(-half + 10.0f, 7.5f, -half + 10.0f), {4.0f, 15.0f, 4.0f}, kHouseLayer,
                  ChunkSurface::Wall});
  // Centred on the south fence, which runs on unbroken through it; the gate is taller and thicker
  // and so encloses that stretch.
  plan.push_back({"Buildings", "Gate", FootprintKind::Wall, c + engine::Vector3(0, 3.0f, -half),
                  {kRoadWidth, 6.0f, 1.0f}, kBlockLayer, ChunkSurface::Metal});
}

// Builds the plan's boxes, each group made where its first piece comes.
void BuildPlan(const Kit& kit, engine::GameObject& root, int slot) {
  // Remembers the groups made so far, so pieces with the same group name share one parent. A piece
  // with an empty group name hangs directly on the root.
  std::vector<std::pair<std::string, engine::Transform*>> groups;
  for (const ChunkFootprint& piece : ChunkFootprints(slot)) {
    engine::Transform* parent = root.transform();
    if (!piece.group.empty()) {
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == piece.group; });
      // The iterator must be taken from insert: growing the vector can invalidate the old one, and
      // the parent is read through it next.
      if (it == groups.end()) it = groups.insert(groups.end(), {piece.group, Group(root, piece.group)});
      parent = it->second;
    }
    engine::GameObject* box = kit.Box(parent, piece.name, piece.centre, piece.size, kit.Paint(piece.surface), piece.layer);
    // What the vehicles' wheels find under them: road (0) or grass (1).
    if (piece.kind == FootprintKind::Road || piece.kind == FootprintKind::Ground) {
      box->tag = "Ground";  // what the planes roll, land and crash on
      auto* surface = box->AddComponent<GroundSurfaceInstance>();
      surface->surfaceType = piece.kind == FootprintKind::Road ? 0 : 1;
      surface->friction = piece.kind == FootprintKind::Road ? 1.0f : 0.8f;
      box->AddComponent<engine::NavMeshSurface>();  // people walk the ground and the roads
    }
  }
}

// Lamp posts at the crossing's corners, with a tree and a bush beside each.
void Greenery(const Kit& kit, engine::GameObject& root, const CityChunk& chunk) {
  engine::Transform* props = Group(root, "Props");
  // Lamps stand 12 from the centre on both axes, 6 clear of the road's edge. Trees are 8 further
  // out, at 20, and each bush 3 beyond its tree in x, at 23, outside the crown.
  const float offset = kRoadWidth;
  int n = 0;
  for (int sx = -1; sx <= 1; sx += 2) {
    for (int sz = -1; sz <= 1; sz += 2, ++n) {
      const engine::Vector3 corner = chunk.centre + engine::Vector3(sx * offset, 0, sz * offset);
      const std::string id = std::to_string(n);
      kit.Box(props, "Lamp" + id, corner + engine::Vector3(0, 3.0f, 0), {0.3f, 6.0f, 0.3f}, kit.metal, kPropLayer);
      const engine::Vector3 tree = corner + engine::Vector3(sx * 8.0f, 0, sz * 8.0f);
      kit.Box(props, "Trunk" + id, tree + engine::Vector3(0, 1.5f, 0), {0.5f, 3.0f, 0.5f}, kit.trunk, kPropLayer);
      // The crown spans 3 to 6 in height and so starts where the trunk ends.
      kit.Box(props, "Tree" + id, tree + engine::Vector3(0, 4.5f, 0), {3.0f, 3.0f, 3.0f}, kit.leaves, kPropLayer);
      kit.Box(props, "Bush" + id, tree + engine::Vector3(sx * 3.0f, 0.5f, 0), {1.5f, 1.0f, 1.5f}, kit.bush, kPropLayer);
    }
  }
}

void HighwayProps(const Kit& kit, engine::GameObject& root, const CityChunk& chunk) {
  const engine::Vector3 c = chunk.centre;
  engine::Transform* props = Group(root, "Props");
  const int lamps = 7;
  for (int i = 0; i < lamps; ++i) {
    // Splits the length into seven equal stretches with a lamp in the middle of each. With a
    // length of 700 they stand at z -300, -200 and so on to 300, leaving half a step free at both
    // ends.
    const float z = -chunk.extent.y / 2.0f + (static_cast<float>(i) + 0.5f) * chunk.extent.y / lamps;
    kit.Box(props, "Lamp" + std::to_string(i), c + engine::Vector3(kRoadWidth + 2.0f, 3.0f, z), {0.3f, 6.0f, 0.3f},
            kit.metal, kPropLayer);
  }
  // The board hangs between 5 and 11 above the ground. Its centre is 10 from the road's edge, and
  // being 12 wide it comes within 4 of it.
  kit.Box(props, "Billboard", c + engine::Vector3(-kRoadWidth - 10.0f, 8.0f, 0), {12.0f, 6.0f, 0.5f}, kit.wall,
          kTowerLayer);
}

// The slot isn't checked here, so it must be a valid index into both lists; RegisterCityChunks
// passes no other. The root is moved to the centre before anything is attached, because moving it
// later would carry the placed boxes along.
void BuildChunk(int slot) {
  const CityChunk& chunk = kCityChunks[static_cast<size_t>(slot)];
  engine::GameObject* root = engine::GameObject::Create(chunk.name);
  root->transform()->SetPosition(chunk.centre);
  // Made anew for each chunk, so it takes up the vegetation materials the settings holder has at
  // the time the chunk is built.
  const Kit kit;
  BuildPlan(kit, *root, slot);
  switch (kDistricts[slot]) {
    case District::Downtown:
    case District::Docks:
    case District::Town:
    case District::Suburbs: Greenery(kit, *root, chunk); break;
    case District::Highway: HighwayProps(kit, *root, chunk); break;
    case District::Base: root->AddComponent<MilitaryScene>(); break;
  }
  // Added last, when all the chunk's objects are in place below the root.
  root->AddComponent<FirstLoad>();
}

}  // namespace

// Only computes; it creates no objects, so a chunk's plan can be read without building the chunk.
// A slot out of range gives an empty plan. BuildPlan makes its boxes from the same list, so a
// change here reaches the world and the maps together.
std::vector<ChunkFootprint> ChunkFootprints(int slot) {
  std::vector<ChunkFootprint> plan;
  if (slot < 0 || static_cast<size_t>(slot) >= kCityChunks.size()) return plan;
  const CityChunk& chunk = kCityChunks[static_cast<size_t>(slot)];
  switch (kDistricts[slot]) {
    case District::Downtown:
      AddGroundAndCross(plan, chunk);
      // The range 20 to 90 spreads downtown over all three building layers. The docks' 8 to 16
      // just reaches the block layer, and the 5 to 12 of town and suburbs stays on the house
      // layer.
      AddBlocks(plan, chunk, slot, {20, 90, 18.0f});
      break;
    case District::Docks:
      AddGroundAndCross(plan, chunk);
      AddBlocks(plan, chunk, slot, {8, 16, 22.0f});
      break;
    case District::Town:
    case District::Suburbs:
      AddGroundAndCross(plan, chunk);
      AddBlocks(plan, chunk, slot, {5, 12, 12.0f});
      break;
    case District::Highway: AddHighway(plan, chunk); break;
    case District::Base: AddMilitaryBase(plan, chunk); break;
  }
  return plan;
}

void RegisterCityChunks(engine::Engine& engine) {
  for (size_t i = 0; i < kCityChunks.size(); ++i) {
    const int slot = static_cast<int>(i);
    // Chunk scenes take consecutive indices from kFirstChunkSceneIndex, in slot order. The slot is
    // captured by value because the function runs when the scene is built, after this loop has
    // ended.
    engine.RegisterScene(kFirstChunkSceneIndex + slot, kCityChunks[i].name, [slot](engine::Scene&) { BuildChunk(slot); });
  }
}

}  // namespace game
