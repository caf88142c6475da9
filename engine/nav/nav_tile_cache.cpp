/*
 * Keeps each tile's result beside the input bytes that made it and ages entries by build number:
 * BeginBuild raises the number, Find and Store stamp what they touch, and EndBuild erases entries
 * with an older stamp.
 */
#include "engine/nav/nav_tile_cache.h"

namespace engine {

void NavTileCache::BeginBuild() {
  ++build_;
  reused_ = 0;
  built_ = 0;
}

void NavTileCache::EndBuild() {
  std::erase_if(tiles_, [this](const auto& entry) { return entry.second.build != build_; });
}

const std::vector<unsigned char>* NavTileCache::Find(int x, int z, const std::vector<unsigned char>& input) {
  const auto it = tiles_.find({x, z});
  // The whole input is compared, so a match is exact.
  if (it == tiles_.end() || it->second.input != input) return nullptr;
  it->second.build = build_;
  ++reused_;
  return &it->second.data;
}

void NavTileCache::Store(int x, int z, std::vector<unsigned char> input, const unsigned char* data, int size) {
  Tile& tile = tiles_[{x, z}];
  tile.input = std::move(input);
  tile.data.clear();
  if (data != nullptr && size > 0) tile.data.assign(data, data + size);
  tile.build = build_;
  ++built_;
}

}  // namespace engine
