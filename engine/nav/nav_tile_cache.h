#pragma once
// The built tiles of the last mesh build, each kept with the exact input it was built
// from, so a rebuild after a chunk load voxelises again only the tiles whose input
// changed (the rest is copied, byte for byte what a new build would make).

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace engine {

class NavTileCache {
 public:
  /// Starts a build: tiles not asked for until the next EndBuild are dropped then.
  void BeginBuild();
  /// Drops the tiles this build did not ask for.
  void EndBuild();
  /// The tile data kept for tile (x, z) when it was built from exactly `input`; an empty
  /// vector when that input made no tile. Null when it has to be built.
  const std::vector<unsigned char>* Find(int x, int z, const std::vector<unsigned char>& input);
  /// Keeps what `input` made for tile (x, z) (no data: no floor there).
  void Store(int x, int z, std::vector<unsigned char> input, const unsigned char* data, int size);
  /// Forgets every tile.
  void Clear() { tiles_.clear(); }

  /// Tiles kept now.
  size_t size() const { return tiles_.size(); }
  /// Tiles found and tiles built by the last build.
  int reused() const { return reused_; }
  int built() const { return built_; }

 private:
  struct Tile {
    std::vector<unsigned char> input;
    std::vector<unsigned char> data;
    uint64_t build = 0;  // the last build that asked for it
  };
  std::map<std::pair<int, int>, Tile> tiles_;
  uint64_t build_ = 0;
  int reused_ = 0;
  int built_ = 0;
};

}  // namespace engine
