#pragma once
// The multiplayer menu's loadout (the four slots, the weapon lists by class, the details
// and the rental ribbons), its camera with the poses it moves between, and the name field.

namespace engine {
class GameObject;
}

namespace game {

class MPMenuUI;
class TreeOptimizer;

/// The slots and the name field on the basic menu `menuRoot`, the loadout panel on its
/// own canvas, the ribbon template, and `rentals`' items.
void BuildMultiplayerMenuLoadout(engine::GameObject& menuRoot, MPMenuUI& menu, TreeOptimizer& rentals);
/// The swaying menu camera, its poses and the spinning rays behind the preview.
void BuildMultiplayerMenuCamera(MPMenuUI& menu);

}  // namespace game
