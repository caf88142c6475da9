#pragma once
// The city's mini-games east of the start: a basketball court, a bowling alley, a football
// pitch and a golf green, each inactive until the display's play button starts it; and the
// slap game's unfinished pieces.

namespace game {

/// Builds the four mini-games, lists them on the display and puts down the slap stubs.
void BuildCityMiniGames();

}  // namespace game
