#pragma once
// The city's world props and, on request, the developer tools placed in it.

namespace game {

/// The persistent object whose presence asks the city to place the developer tools.
inline constexpr const char* kDevToolsMarker = "DevTools";
/// From now on every city load places the free camera (drawn over the player's view) and
/// the log console.
void EnableDevTools();

}  // namespace game
