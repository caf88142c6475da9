#pragma once
// The city's world chunks: scenes of their own, loaded additively by name around the
// player. The layout table is shared by the chunk builders and the streamer; the ground
// plan of each chunk by the chunk builders and the maps of the display.

#include <array>
#include <string>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Engine;
}

namespace game {

struct CityChunk {
  const char* name;
  /// Centre on the ground.
  engine::Vector3 centre;
  /// The streamer keeps the chunk loaded within this many metres of the centre.
  int radius;
  /// Ground size along x and z.
  engine::Vector2 extent;
};

/// Slot 2 is the small town where an arrested player is released; slot 5 the military
/// base (the base's check point lies inside it).
inline constexpr std::array<CityChunk, 6> kCityChunks{{
    {"Chunk0", {0.0f, 0.0f, 0.0f}, 600, {400.0f, 400.0f}},        // downtown
    {"Chunk1", {400.0f, 0.0f, 0.0f}, 600, {400.0f, 400.0f}},      // docks
    {"Chunk2", {-400.0f, 0.0f, -800.0f}, 600, {400.0f, 400.0f}},  // small town
    {"Chunk3", {0.0f, 0.0f, -400.0f}, 600, {400.0f, 400.0f}},     // suburbs
    {"Chunk4", {40.0f, 0.0f, -1500.0f}, 900, {200.0f, 1400.0f}},  // highway
    {"Chunk5", {78.0f, 0.0f, -2500.0f}, 600, {500.0f, 500.0f}},   // military base
}};

/// What a piece of a chunk's ground plan is (the maps colour it by this).
enum class FootprintKind { Ground, Road, Building, Wall };

/// The paint a piece is built with.
enum class ChunkSurface { Ground, Road, Wall, Glass, Metal };

/// One solid box of a chunk's ground plan: where it stands in the world and how the chunk
/// builds it.
struct ChunkFootprint {
  /// The group under the chunk's root it is built in; empty: the root itself.
  std::string group;
  std::string name;
  FootprintKind kind = FootprintKind::Ground;
  /// World position of the box's centre and its size.
  engine::Vector3 centre;
  engine::Vector3 size;
  int layer = 0;
  ChunkSurface surface = ChunkSurface::Ground;

  /// Centre of the ground rectangle: world x, and world z as the second coordinate.
  engine::Vector2 groundCentre() const { return {centre.x, centre.z}; }
  /// Size of the ground rectangle along x and z.
  engine::Vector2 groundSize() const { return {size.x, size.z}; }
};

/// The ground, roads, buildings and walls of chunk `slot`, in the order they are built;
/// none for a slot out of range. Props (lamps, trees) are not part of the plan.
std::vector<ChunkFootprint> ChunkFootprints(int slot);

/// First build index of the chunk scenes (they are loaded by name).
inline constexpr int kFirstChunkSceneIndex = 20;

/// Registers every chunk scene with the engine.
void RegisterCityChunks(engine::Engine& engine);

}  // namespace game
