// Rebuilding the walkable mesh through the tile cache: only tiles whose input changed are
// voxelised again, and the mesh is the one a build from nothing makes.

#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_tile_cache.h"

namespace engine {
namespace {

struct MeshFree {
  void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using Mesh = std::unique_ptr<dtNavMesh, MeshFree>;

// A level quad from (x0, z0) to (x1, z1) at height y, as two triangles of `area`.
void Quad(NavGeometry& g, float x0, float z0, float x1, float z1, float y, int area) {
  const int base = static_cast<int>(g.vertices.size() / 3);
  g.vertices.insert(g.vertices.end(), {x0, y, z0, x1, y, z0, x1, y, z1, x0, y, z1});
  g.triangles.insert(g.triangles.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  g.areas.insert(g.areas.end(), {area, area});
}

// A 64 x 64 yard of four grounds, a raised deck and a low roof the agents cannot pass under.
NavGeometry Yard() {
  NavGeometry g;
  for (float x : {-32.0f, 0.0f}) {
    for (float z : {-32.0f, 0.0f}) Quad(g, x, z, x + 32.0f, z + 32.0f, 0.0f, 0);
  }
  Quad(g, -6.0f, -6.0f, 6.0f, 6.0f, 0.3f, 0);
  Quad(g, 10.0f, 10.0f, 14.0f, 14.0f, 1.0f, -1);
  return g;
}

NavMeshBuildSettings Coarse() {
  NavMeshBuildSettings s;
  s.cellSize = 0.5f;
  s.cellHeight = 0.2f;
  s.tileSize = 16;  // 8 m tiles: the yard is 8 x 8 of them
  return s;
}

// What agents would walk on: every tile's place, vertices and polygons.
std::vector<float> Shape(const dtNavMesh* mesh) {
  std::vector<float> out;
  if (mesh == nullptr) return out;
  for (int i = 0; i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    if (tile == nullptr || tile->header == nullptr) continue;
    const dtMeshHeader& h = *tile->header;
    out.insert(out.end(), {static_cast<float>(h.x), static_cast<float>(h.y), static_cast<float>(h.vertCount),
                           static_cast<float>(h.polyCount), static_cast<float>(h.detailTriCount)});
    out.insert(out.end(), tile->verts, tile->verts + h.vertCount * 3);
    for (int p = 0; p < h.polyCount; ++p) {
      const dtPoly& poly = tile->polys[p];
      out.insert(out.end(), {static_cast<float>(poly.vertCount), static_cast<float>(poly.flags),
                             static_cast<float>(poly.getArea())});
      for (int v = 0; v < poly.vertCount; ++v) out.insert(out.end(), {static_cast<float>(poly.verts[v]),
                                                                     static_cast<float>(poly.neis[v])});
    }
  }
  return out;
}

int TileCount(const dtNavMesh* mesh) {
  int count = 0;
  for (int i = 0; mesh != nullptr && i < mesh->getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh->getTile(i);
    count += tile != nullptr && tile->header != nullptr ? 1 : 0;
  }
  return count;
}

TEST(NavTileCache, RebuildsOnlyWhatChangedAndMatchesABuildFromNothing) {
  struct Case {
    const char* what;
    std::function<void(NavGeometry&, NavMeshBuildSettings&)> change;
    int mostBuilt;   // tiles voxelised again at most
    int leastBuilt;  // and at least
  };
  const Case cases[] = {
      {"nothing", [](NavGeometry&, NavMeshBuildSettings&) {}, 0, 0},
      // The deck sits on four tiles; raised, those and their neighbours' borders change.
      {"deck raised", [](NavGeometry& g, NavMeshBuildSettings&) { g.vertices[16 * 3 + 1] = 0.35f; }, 16, 1},
      {"roof taken away",
       [](NavGeometry& g, NavMeshBuildSettings&) {
         g.triangles.resize(g.triangles.size() - 6);
         g.areas.resize(g.areas.size() - 2);
       },
       16, 1},
      {"wider agents", [](NavGeometry&, NavMeshBuildSettings& s) { s.agentRadius = 1.0f; }, 64, 64},
  };
  for (const Case& c : cases) {
    NavGeometry g = Yard();
    NavMeshBuildSettings s = Coarse();
    NavTileCache cache;
    const Mesh first(NavMeshBuilder::BuildMesh(g, s, &cache));
    ASSERT_NE(first, nullptr) << c.what;
    ASSERT_EQ(cache.built(), 64) << c.what;
    ASSERT_EQ(Shape(first.get()), Shape(Mesh(NavMeshBuilder::BuildMesh(g, s)).get())) << c.what;

    c.change(g, s);
    const Mesh again(NavMeshBuilder::BuildMesh(g, s, &cache));
    const Mesh fresh(NavMeshBuilder::BuildMesh(g, s));
    ASSERT_NE(again, nullptr) << c.what;
    EXPECT_EQ(Shape(again.get()), Shape(fresh.get())) << c.what;
    EXPECT_EQ(TileCount(again.get()), TileCount(fresh.get())) << c.what;
    EXPECT_LE(cache.built(), c.mostBuilt) << c.what;
    EXPECT_GE(cache.built(), c.leastBuilt) << c.what;
    EXPECT_EQ(cache.built() + cache.reused(), 64) << c.what;
  }
}

TEST(NavTileCache, KeepsOnlyTheTilesOfTheLastBuild) {
  NavGeometry g = Yard();
  const NavMeshBuildSettings s = Coarse();
  NavTileCache cache;
  Mesh(NavMeshBuilder::BuildMesh(g, s, &cache));
  EXPECT_EQ(cache.size(), 64u);
  // Only the south-west ground stays: the mesh shrinks to its 4 x 4 tiles (built again,
  // the bounds of the whole changed) and the tiles of the others are let go.
  g.triangles.resize(6);
  g.areas.resize(2);
  const Mesh small(NavMeshBuilder::BuildMesh(g, s, &cache));
  EXPECT_EQ(Shape(small.get()), Shape(Mesh(NavMeshBuilder::BuildMesh(g, s)).get()));
  EXPECT_EQ(cache.size(), 16u);
  cache.Clear();
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace engine
