#pragma once
// A log helper that deliberately does nothing (debug lines left in shipped code).

#include <string_view>

namespace game {

struct My {
  static void Log(std::string_view) {}
};

}  // namespace game
