#pragma once
// The costume store of the multiplayer menu: the preview character, the item template,
// the store panel with its catchphrase editor and microphone face, and the prize chest.

namespace engine {
class GameObject;
}

namespace game {

class MPMenuUI;

/// Builds the store for `menu`; `menuRoot` gets the button that opens it.
void BuildMultiplayerMenuStore(engine::GameObject& menuRoot, MPMenuUI& menu);

}  // namespace game
