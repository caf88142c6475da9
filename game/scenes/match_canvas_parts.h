#pragma once
// The parts of the match canvas built in their own files.

#include <functional>
#include <string>

#include "engine/anim/animator_controller.h"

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

namespace match_canvas {

// Parts the display animator shows, hides and moves (paths below the canvas).
inline constexpr const char* kActionTextPath = "ActionText";
inline constexpr const char* kMessagePath = "MessageText";
inline constexpr const char* kNoticePath = "NotifText";
inline constexpr const char* kCrosshairPath = "Crosshair";
inline constexpr const char* kMissionStatusPath = "MissionStatus";
inline constexpr const char* kNotificationPath = "Notification";
inline constexpr const char* kNotificationTimerPath = "Notification/Timer/Fill";
inline constexpr const char* kFpsGroupPath = "FpsGroup";
inline constexpr const char* kFlashPath = "Flash";
inline constexpr const char* kHurtPath = "Hurt";
inline constexpr const char* kPhonePath = "Phone";
inline constexpr const char* kGameOverPath = "GameOver";
inline constexpr const char* kPausePath = "PauseMenu";
inline constexpr const char* kKillBannerPath = "KillBanner";
inline constexpr const char* kBadgesPath = "KillBadges";
inline constexpr const char* kDeathPath = "DeathScreen";
inline constexpr const char* kResultPath = "MatchResult";
inline constexpr const char* kFinalFeedPath = "FinalFeed";
/// Below the chat panel: the part the chat animator wobbles.
inline constexpr const char* kChatViewPath = "View";
/// The display animator's layer of the notification's timer state "NTimer".
inline constexpr int kNotificationLayer = 11;
/// Seconds a live kill-feed block shows before its clip hands it back.
inline constexpr float kFeedBlockSeconds = 4.0f;

/// The display animator: every trigger and bool the display sets, one layer per effect.
engine::AnimatorControllerPtr DisplayController();
/// The chat panel's animator: "ShowChat" wobbles its view.
engine::AnimatorControllerPtr ChatController();
/// A live kill-feed block's animator: fades the block in and out and calls HideMe.
engine::AnimatorControllerPtr FeedBlockController();
/// The panels only the animator shows: action text, mission status, notification,
/// phone, the white and red flashes, game over.
void BuildAnimatedPanels(engine::GameObject& canvas);

}  // namespace match_canvas

}  // namespace game
