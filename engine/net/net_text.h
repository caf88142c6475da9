#pragma once
// Small text helpers shared by the room server's and the client's log lines.

#include <string>
#include <string_view>

namespace engine::net_text {

/// The text in double quotes, as names appear in log lines.
inline std::string Quote(std::string_view s) {
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted.push_back('"');
  quoted.append(s);
  quoted.push_back('"');
  return quoted;
}

}  // namespace engine::net_text
