#pragma once
// The lines of one conversation of the mission giver.

#include <string>
#include <vector>

namespace game {

struct Dialogue {
  /// The lines, shown one per tap.
  std::vector<std::string> dialogue;
};

}  // namespace game
