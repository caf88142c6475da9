#pragma once
// Whether any captured log line contains a piece of text.

#include <string_view>

#include "engine/testing/harness.h"

namespace game::testing {

inline bool LogHas(const engine::testing::Harness& h, std::string_view part) {
  for (const auto& line : h.logLines()) {
    if (line.text.find(part) != std::string::npos) return true;
  }
  return false;
}

}  // namespace game::testing
