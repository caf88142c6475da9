#pragma once
// The parts of the match canvas built in their own files.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class MPUIManager;

/// A display template: `build` fills a fresh object named `name`; the copy kept under
/// `parent` is hidden and is what the display copies from.
engine::GameObject* UiTemplate(engine::GameObject& parent, const std::string& name,
                               std::function<void(engine::GameObject&)> build);

/// The context buttons, the car, helicopter and plane panels and the readouts the city
/// display's operations write.
void BuildMatchContext(engine::GameObject& canvas, MPUIManager& ui);
/// Crosshairs, inventory bar, kill feed, banner, badges, damage numbers, hit arrows,
/// death screen and respawn panel, power-up mark.
void BuildMatchFightDisplay(engine::GameObject& canvas, MPUIManager& ui);
/// The chat box with its button and unread mark.
void BuildMatchChat(engine::GameObject& canvas, MPUIManager& ui);
/// The movable controls, the layout editor, sensitivities, pause menu and full map.
void BuildMatchControls(engine::GameObject& canvas, MPUIManager& ui);

}  // namespace game
