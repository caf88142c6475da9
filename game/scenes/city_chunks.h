#pragma once
// The city's world chunks: scenes of their own, loaded additively by name around the
// player. The layout table is shared by the chunk builders and the streamer.

#include <array>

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

/// First build index of the chunk scenes (they are loaded by name).
inline constexpr int kFirstChunkSceneIndex = 20;

/// Registers every chunk scene with the engine.
void RegisterCityChunks(engine::Engine& engine);

}  // namespace game
