/*
 * Turns the scene's static colliders into a tiled Detour navigation mesh. Collect gathers
 * world-space triangles with an area each, BuildMesh sorts them into square tiles, BuildTile runs
 * one tile through Recast, and Build hands the result to NavWorld. Triangles that cannot be walked
 * on stay in the input, since they are what blocks agents. With a tile cache, the bytes from
 * TileInput decide whether a tile is built or copied. Area numbers are shifted up by one on the
 * way in, because Recast uses 0 for unwalkable.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/math/mathf.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/nav/nav_tile_cache.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

void AddVertex(NavGeometry& g, const Vector3& p) { g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z}); }

// A box of the given centre and half size in the collider's frame, as 12 triangles.
void AddBox(NavGeometry& g, const Transform& t, const Vector3& center, const Vector3& half, int area) {
  // Taken before the corners are added: the face indices below count from the first new vertex.
  const int base = static_cast<int>(g.vertices.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the sign on each axis: i = 5 (binary 101) gives +x, -y, +z.
    const Vector3 corner(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z);
    AddVertex(g, t.TransformPoint(center + corner));
  }
  // Two rows make one side, with the corner numbers of the loop above. 2, 3, 6 and 7 have the y
  // bit set, so {2, 6, 7} and {2, 7, 3} are the top.
  static const int faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                   {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  for (const auto& f : faces) {
    g.triangles.insert(g.triangles.end(), {base + f[0], base + f[1], base + f[2]});
    g.areas.push_back(area);
  }
}

// Appends the collider's shape in world space. Spheres and capsules go in as the boxes around
// them, which block slightly more than the round shape at the corners. A shape without a kind or a
// mesh adds nothing.
void AddCollider(NavGeometry& g, const Collider& c, int area) {
  const ColliderShape shape = c.Shape();
  const Transform& t = *c.transform();
  switch (shape.kind) {
    case ColliderShape::Kind::None: break;
    case ColliderShape::Kind::Box: AddBox(g, t, shape.center, shape.size * 0.5f, area); break;
    case ColliderShape::Kind::Sphere:
      AddBox(g, t, shape.center, Vector3::one() * shape.radius, area);
      break;
    case ColliderShape::Kind::Capsule: {
      Vector3 half = Vector3::one() * shape.radius;
      // The height includes the round ends, so a capsule of height 2 and radius 0.5 along y gives
      // half sizes 0.5, 1, 0.5. The radius is the lower limit: height 0.6 with radius 0.5 still
      // gives 0.5, not 0.3.
      half[static_cast<int>(shape.direction)] = std::max(shape.height * 0.5f, shape.radius);
      AddBox(g, t, shape.center, half, area);
      break;
    }
    case ColliderShape::Kind::ConvexMesh:
    case ColliderShape::Kind::TriangleMesh: {
      if (!shape.mesh) break;
      const int base = static_cast<int>(g.vertices.size() / 3);
      for (const Vector3& v : shape.mesh->vertices) AddVertex(g, t.TransformPoint(v));
      const auto& tris = shape.mesh->triangles;
      // Stops at the last whole triple, so leftover indices add no triangle and areas keeps one
      // entry per triangle.
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        g.triangles.insert(g.triangles.end(), {base + tris[i], base + tris[i + 1], base + tris[i + 2]});
        g.areas.push_back(area);
      }
      break;
    }
  }
}

// Smallest power of two not below v: 5 gives 8, and 1 or less gives 1. The limit keeps the shift
// from overflowing.
int NextPow2(int v) {
  int p = 1;
  while (p < v && p < (1 << 30)) p <<= 1;
  return p;
}

// Rounds down: 8 gives 3, 9 also 3. BuildMesh passes at most 2^20, so the shift stays in range.
int Log2(int v) {
  int r = 0;
  while ((1 << (r + 1)) <= v) ++r;
  return r;
}

// One overload per Recast type, so the early returns in BuildTile free whatever was allocated up
// to that point.
struct RecastDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// One tile through the Recast pipeline into Detour tile data; false when it has no floor.
bool BuildTile(rcContext& ctx, const rcConfig& base, const NavGeometry& g, const std::vector<int>& tris,
               const std::vector<unsigned char>& areas, int tx, int ty, const NavMeshBuildSettings& s,
               unsigned char** data, int* size) {
  // Only x and z are narrowed to the tile; y keeps the height range of the whole mesh. With 64
  // voxels of 0.25 a tile is 16 wide, so tile 2 of a mesh that starts at 0 covers 32 to 48.
  rcConfig cfg = base;
  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * tileWorld;
  cfg.bmin[2] = base.bmin[2] + static_cast<float>(ty) * tileWorld;
  cfg.bmax[0] = cfg.bmin[0] + tileWorld;
  cfg.bmax[2] = cfg.bmin[2] + tileWorld;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The border lets erosion and regions see the neighbours' geometry, so the edges of adjoining
  // tiles fit together. A border of 5 voxels of 0.25 widens 32..48 to 30.75..49.25, which is the
  // 74 voxels in cfg.width.
  cfg.bmin[0] -= border;
  cfg.bmin[2] -= border;
  cfg.bmax[0] += border;
  cfg.bmax[2] += border;

  RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    return false;
  }
  const int nverts = static_cast<int>(g.vertices.size() / 3);
  if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nverts, tris.data(), areas.data(),
                            static_cast<int>(tris.size() / 3), *solid, cfg.walkableClimb)) {
    return false;
  }
  // Runs ahead of the other two filters: it makes low obstacles within the climb height walkable,
  // while the next two take walkability away at ledges and under low ceilings.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) return false;
  // The compact field holds what the later steps need, so the larger one is freed now to keep the
  // peak memory down.
  solid.reset();
  // Pulls the floor back from walls and edges by the agent radius, so that the agent's centre may
  // stand anywhere on what is left. Regions and contours have to be built from the shrunken floor.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return false;
  // rcBuildRegions grows its regions from this field and needs it first.
  if (!rcBuildDistanceField(&ctx, *chf)) return false;
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return false;
  if (cset->nconts == 0) return false;
  RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return false;
  RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    return false;
  }
  if (pmesh->npolys == 0) return false;
  // Area a of the engine is Recast area a + 1 and Detour flag bit a.
  for (int i = 0; i < pmesh->npolys; ++i) {
    const int area = pmesh->areas[i];
    // Engine area 2 arrives as Recast area 3 and gets flag 1 << 2 = 4, the bit an area mask tests.
    // A polygon with no flag passes no filter.
    pmesh->flags[i] = area > 0 && area <= NavWorld::kAreaCount ? static_cast<unsigned short>(1u << (area - 1)) : 0;
  }
  dtNavMeshCreateParams params{};
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  // These three are in world units, unlike the voxel counts of the same name in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  params.tileX = tx;
  params.tileY = ty;
  params.tileLayer = 0;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  // On success the data comes from Detour's allocator and belongs to the caller until a mesh takes
  // it.
  return dtCreateNavMeshData(&params, data, size);
}

// Copies the raw bytes of a value. It is given int and float here, which have no padding; a struct
// with padding could make equal inputs compare unequal.
template <class T>
void Append(std::vector<unsigned char>& out, const T& value) {
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Everything BuildTile reads for one tile, in order: the tile is a function of this alone.
std::vector<unsigned char> TileInput(const rcConfig& c, const NavGeometry& g, const std::vector<int>& tris,
                                     const std::vector<unsigned char>& areas, const NavMeshBuildSettings& s) {
  std::vector<unsigned char> out;
  // The settings take 11 ints and 15 floats, 104 bytes, so 160 leaves room. Each index turns into
  // three floats, hence the 12.
  out.reserve(160 + tris.size() * 12 + areas.size());
  // Whatever else BuildTile comes to read from the settings must be added to these lists, or the
  // cache would return a tile built with the old value. The tile's x and z are left out because
  // the cache uses them as its key.
  for (const int v : {c.width, c.height, c.tileSize, c.borderSize, c.walkableHeight, c.walkableClimb,
                      c.walkableRadius, c.maxEdgeLen, c.minRegionArea, c.mergeRegionArea, c.maxVertsPerPoly}) {
    Append(out, v);
  }
  for (const float v : {c.cs, c.ch, c.walkableSlopeAngle, c.maxSimplificationError, c.detailSampleDist,
                        c.detailSampleMaxError, c.bmin[0], c.bmin[1], c.bmin[2], c.bmax[0], c.bmax[1], c.bmax[2],
                        s.agentHeight, s.agentRadius, s.agentClimb}) {
    Append(out, v);
  }
  // Positions are written rather than indices: a collider added elsewhere can renumber the
  // vertices without changing this tile.
  for (const int index : tris) {
    const float* v = &g.vertices[static_cast<size_t>(index) * 3];
    Append(out, v[0]);
    Append(out, v[1]);
    Append(out, v[2]);
  }
  out.insert(out.end(), areas.begin(), areas.end());
  return out;
}

// A copy Detour may own and free, as it does the data of a new build.
unsigned char* DetourCopy(const std::vector<unsigned char>& data) {
  // The mesh frees tile data through dtFree, so the copy has to come from dtAlloc.
  auto* copy = static_cast<unsigned char*>(dtAlloc(data.size(), DT_ALLOC_PERM));
  if (copy != nullptr) std::memcpy(copy, data.data(), data.size());
  return copy;
}

}  // namespace

// Reads the physics world of the current instance, so the right engine must be current. Without
// physics the geometry stays empty, which BuildMesh answers with null.
NavGeometry NavMeshBuilder::Collect() {
  NavGeometry g;
  Engine& engine = Engine::Current();
  PhysicsWorld* physics = engine.FindModule<PhysicsWorld>();
  if (physics == nullptr) return g;
  for (Collider* c : physics->colliders()) {
    // Triggers block nobody, and bodies and character controllers can move, so none of them belong
    // in a mesh that stays put.
    if (c->isTrigger() || c->attachedRigidbody() != nullptr || dynamic_cast<CharacterController*>(c) != nullptr) {
      continue;
    }
    // The nearest enabled surface up the chain decides the area; none: an obstacle.
    int area = -1;
    for (const Transform* t = c->transform(); t != nullptr; t = t->parent()) {
      const NavMeshSurface* s = t->gameObject()->GetComponent<NavMeshSurface>();
      if (s == nullptr || !s->isActiveAndEnabled()) continue;
      // A surface that leaves out its children still ends the search. A collider below it is then
      // an obstacle, even when a surface further up includes children.
      if (t == c->transform() || s->includeChildren()) area = s->area();
      break;
    }
    // Area 1 is "Not Walkable" and goes in as an obstacle, so it does not widen the extent of the
    // mesh either.
    AddCollider(g, *c, area == 1 ? -1 : area);
  }
  return g;
}

// Checks the geometry, settles the extent and the voxel settings, spreads the triangles over the
// tiles, then builds or copies each tile. A failure in one tile leaves that tile out and goes on
// with the rest.
dtNavMesh* NavMeshBuilder::BuildMesh(const NavGeometry& g, const NavMeshBuildSettings& s, NavTileCache* cache) {
  if (g.triangles.empty()) return nullptr;
  const int nverts = static_cast<int>(g.vertices.size() / 3);
  for (int index : g.triangles) {
    // Recast and the loops below index the vertices unchecked, so a bad index has to be caught
    // here.
    if (index < 0 || index >= nverts) {
      Log::Error("Navigation geometry names a missing vertex; nothing is built");
      return nullptr;
    }
  }
  float bmin[3], bmax[3];
  rcCalcBounds(g.vertices.data(), nverts, bmin, bmax);
  for (float v : bmin) {
    if (!std::isfinite(v)) return nullptr;
  }
  for (float v : bmax) {
    if (!std::isfinite(v)) return nullptr;
  }
  // Only walkable geometry decides the extent of the mesh.
  float wmin[3] = {std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()};
  float wmax[3] = {std::numeric_limits<float>::lowest(), 0, std::numeric_limits<float>::lowest()};
  bool anyWalkable = false;
  for (size_t t = 0; t < g.areas.size(); ++t) {
    if (g.areas[t] < 0) continue;
    anyWalkable = true;
    for (int k = 0; k < 3; ++k) {
      const float* v = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + static_cast<size_t>(k)]) * 3];
      wmin[0] = std::min(wmin[0], v[0]);
      wmin[2] = std::min(wmin[2], v[2]);
      wmax[0] = std::max(wmax[0], v[0]);
      wmax[2] = std::max(wmax[2], v[2]);
    }
  }
  if (!anyWalkable) return nullptr;
  // x and z shrink to the walkable part, so a distant obstacle costs no tiles. y keeps the range
  // of all geometry, so obstacles above the floor remain inside the voxel volume.
  bmin[0] = wmin[0];
  bmin[2] = wmin[2];
  bmax[0] = wmax[0];
  bmax[2] = wmax[2];

  rcConfig cfg{};
  // The lower limits keep the divisions by cs and ch below away from zero.
  cfg.cs = std::max(s.cellSize, 0.01f);
  cfg.ch = std::max(s.cellHeight, 0.01f);
  cfg.walkableSlopeAngle = Mathf::Clamp(s.agentSlope, 0.0f, 89.0f);
  // Height and radius round up and climb rounds down, so the voxel agent errs on the strict side.
  // The default settings give 10 voxels of height, 2 of climb and 2 of radius.
  cfg.walkableHeight = std::max(3, Mathf::CeilToInt(s.agentHeight / cfg.ch));
  cfg.walkableClimb = std::max(0, Mathf::FloorToInt(s.agentClimb / cfg.ch));
  cfg.walkableRadius = std::max(0, Mathf::CeilToInt(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = Mathf::TruncToInt(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = std::max(0, s.minRegionArea);
  cfg.mergeRegionArea = 400;
  cfg.maxVertsPerPoly = 6;
  cfg.tileSize = Mathf::Clamp(s.tileSize, 16, 256);
  // The border holds the erosion radius plus 3 voxels: radius 2 gives 5, and a tile of 64 is
  // voxelised at 64 + 2 * 5 = 74.
  cfg.borderSize = cfg.walkableRadius + 3;
  cfg.width = cfg.tileSize + cfg.borderSize * 2;
  cfg.height = cfg.tileSize + cfg.borderSize * 2;
  cfg.detailSampleDist = cfg.cs * 6.0f;
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, bmin);
  rcVcopy(cfg.bmax, bmax);
  // Room above and below, so a perfectly flat scene still has a volume to voxelise.
  cfg.bmin[1] -= 1.0f;
  cfg.bmax[1] += 1.0f;

  const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
  // Rounded up, so the last tile may reach past the geometry: an extent of 40 with tiles of 16
  // takes 3. A zero extent still gets one.
  const int tilesX = std::max(1, Mathf::CeilToInt((bmax[0] - bmin[0]) / tileWorld));
  const int tilesZ = std::max(1, Mathf::CeilToInt((bmax[2] - bmin[2]) / tileWorld));
  if (tilesX > 4096 || tilesZ > 4096 || static_cast<int64_t>(tilesX) * tilesZ > (1 << 20)) {
    Log::Error("Navigation area too large for the cell size; nothing is built");
    return nullptr;
  }
  // Tile and polygon numbers share 22 bits, which leaves 10 of a 32-bit polygon reference for
  // Detour's salt. Six tiles round up to 8, so 3 bits go to tiles and 19 to polygons. The limit of
  // 14 keeps at least 8 bits for polygons.
  const int tileBits = std::min(Log2(NextPow2(tilesX * tilesZ)), 14);
  const int polyBits = 22 - tileBits;

  dtNavMeshParams params{};
  rcVcopy(params.orig, cfg.bmin);
  params.orig[1] = bmin[1];
  params.tileWidth = tileWorld;
  params.tileHeight = tileWorld;
  params.maxTiles = 1 << tileBits;
  params.maxPolys = 1 << polyBits;
  dtNavMesh* mesh = dtAllocNavMesh();
  if (mesh == nullptr || dtStatusFailed(mesh->init(&params))) {
    dtFreeNavMesh(mesh);
    return nullptr;
  }

  // Triangles to the tiles they touch (with the border around each tile).
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // The y part of a unit normal is the cosine of the slope, so 45 degrees becomes a threshold of
  // about 0.707.
  const float cosSlope = std::cos(cfg.walkableSlopeAngle * Mathf::Deg2Rad);
  std::vector<std::vector<int>> tileTris(static_cast<size_t>(tilesX * tilesZ));
  std::vector<std::vector<unsigned char>> tileAreas(tileTris.size());
  for (size_t t = 0; t < g.areas.size(); ++t) {
    const float* a = &g.vertices[static_cast<size_t>(g.triangles[t * 3]) * 3];
    const float* b = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + 1]) * 3];
    const float* c = &g.vertices[static_cast<size_t>(g.triangles[t * 3 + 2]) * 3];
    // Obstacles and slopes that are too steep keep this value. They are still rasterised, and so
    // block the space they fill.
    unsigned char area = RC_NULL_AREA;
    if (g.areas[t] >= 0 && g.areas[t] < NavWorld::kAreaCount) {
      float e0[3], e1[3], n[3];
      rcVsub(e0, b, a);
      rcVsub(e1, c, a);
      rcVcross(n, e0, e1);
      // Zero for a degenerate triangle, which then keeps the null area instead of dividing by
      // zero.
      const float len = std::sqrt(rcVdot(n, n));
      // Either winding: a floor is a floor seen from above.
      if (len > 0.0f && std::fabs(n[1]) / len >= cosSlope) area = static_cast<unsigned char>(g.areas[t] + 1);
    }
    const float minX = std::min({a[0], b[0], c[0]}) - border, maxX = std::max({a[0], b[0], c[0]}) + border;
    const float minZ = std::min({a[2], b[2], c[2]}) - border, maxZ = std::max({a[2], b[2], c[2]}) + border;
    // With tiles of 16 and a border of 1.25, a triangle from x = 15 to 15.5 reaches 13.75 to 16.75
    // and goes into tiles 0 and 1. For a triangle beyond the mesh the clamped range comes out
    // empty, so it is dropped.
    const int x0 = std::max(0, Mathf::FloorToInt((minX - bmin[0]) / tileWorld));
    const int x1 = std::min(tilesX - 1, Mathf::FloorToInt((maxX - bmin[0]) / tileWorld));
    const int z0 = std::max(0, Mathf::FloorToInt((minZ - bmin[2]) / tileWorld));
    const int z1 = std::min(tilesZ - 1, Mathf::FloorToInt((maxZ - bmin[2]) / tileWorld));
    for (int z = z0; z <= z1; ++z) {
      for (int x = x0; x <= x1; ++x) {
        const auto index = static_cast<size_t>(z * tilesX + x);
        tileTris[index].insert(tileTris[index].end(), {g.triangles[t * 3], g.triangles[t * 3 + 1], g.triangles[t * 3 + 2]});
        tileAreas[index].push_back(area);
      }
    }
  }

  rcContext ctx(false);
  int tiles = 0;
  // The earlier returns come before this line, so a build refused for its input leaves the cached
  // tiles as they were.
  if (cache != nullptr) cache->BeginBuild();
  for (int z = 0; z < tilesZ; ++z) {
    for (int x = 0; x < tilesX; ++x) {
      const auto index = static_cast<size_t>(z * tilesX + x);
      // The cache is not asked for such a tile, so EndBuild drops what it held there.
      if (tileTris[index].empty()) continue;
      unsigned char* data = nullptr;
      int size = 0;
      if (cache == nullptr) {
        if (!BuildTile(ctx, cfg, g, tileTris[index], tileAreas[index], x, z, s, &data, &size)) continue;
      } else {
        std::vector<unsigned char> input = TileInput(cfg, g, tileTris[index], tileAreas[index], s);
        if (const std::vector<unsigned char>* kept = cache->Find(x, z, input)) {
          if (kept->empty()) continue;  // no floor there last time either
          data = DetourCopy(*kept);
          size = static_cast<int>(kept->size());
          if (data == nullptr) continue;
        } else {
          const bool made = BuildTile(ctx, cfg, g, tileTris[index], tileAreas[index], x, z, s, &data, &size);
          // Stored before addTile, because Detour writes its links into the data it is given. A
          // tile without floor is stored empty, which saves building it again next time.
          cache->Store(x, z, std::move(input), made ? data : nullptr, made ? size : 0);
          if (!made) continue;
        }
      }
      // The flag makes the mesh the owner of the data, but only once the tile is accepted; after a
      // failure it is still ours to free.
      if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
        dtFree(data);
        continue;
      }
      ++tiles;
    }
  }
  if (cache != nullptr) cache->EndBuild();
  if (tiles == 0) {
    dtFreeNavMesh(mesh);
    return nullptr;
  }
  return mesh;
}

bool NavMeshBuilder::Build() {
  Engine& engine = Engine::Current();
  NavWorld& nav = engine.Module<NavWorld>();
  // NavWorld takes over the mesh and frees it later. A null mesh is handed over as well, so the
  // old one goes away when nothing walkable is left.
  dtNavMesh* mesh = BuildMesh(Collect(), nav.settings, &nav.tileCache());
  nav.SetMesh(mesh);
  return mesh != nullptr;
}

}  // namespace engine
