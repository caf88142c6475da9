#pragma once
// The costume store of the multiplayer menu: the preview character, the item template,
// the store panel with its catchphrase editor and microphone face, and the prize chest.

namespace engine {
class Engine;
class GameObject;
}

namespace game {

class MPMenuUI;

/// The costume items ("GonkItem_<kind><n>") and the "GonkTemplate" holding them all.
void RegisterCostumeTemplates(engine::Engine& engine);
/// Builds the store for `menu`; `menuRoot` gets the button that opens it.
void BuildMultiplayerMenuStore(engine::GameObject& menuRoot, MPMenuUI& menu);

}  // namespace game
