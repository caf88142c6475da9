// The match display's controls: six movable controls (fire, jump, joystick, crouch,
// prone, aim) with their default places, the other buttons, the layout editor with the
// size and sensitivity sliders, the pause menu and the full map.

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/move_rect.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/place_marker.h"
#include "game/ui/touch_controls.h"

namespace game {

namespace {

using engine::Vector2;

// Anchors are fractions of the parent, so offsets from a right-hand corner have a negative x to
// point into the screen.
constexpr Vector2 kBottomLeft{0.0f, 0.0f};
constexpr Vector2 kBottomRight{1.0f, 0.0f};
constexpr Vector2 kTopRight{1.0f, 1.0f};
const engine::Color kControl(1.0f, 1.0f, 1.0f, 0.8f);

// Looked up anew at each press instead of being captured, so a callback holds no pointer that
// could go stale; each caller checks for null.
MPUIManager* Ui() { return MPUIManager::Instance(); }

// Ties an object to one point of its parent, so its size does not stretch with the screen. The
// centred pivot makes the anchored position that of the object's middle. The position itself is
// left to the caller.
void Pin(engine::GameObject& o, Vector2 anchor) {
  engine::RectTransform* rect = engine::RectTransform::Of(&o);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot({0.5f, 0.5f});
}

/// A round movable control with a caption; `onClick` runs on its press when given.
engine::GameObject* RoundControl(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                 Vector2 anchor, Vector2 at, float size, std::function<void()> onClick) {
  engine::Image* face = ui_kit::Panel(parent, name, at, {size, size}, kControl);
  face->sprite = ui_kit::DiscSprite();
  Pin(*face->gameObject(), anchor);
  // Written again after pinning, so that `at` counts from the chosen corner. The fire button at
  // (-260, 260) with size 170 has its middle 260 in from the right edge and covers 175 to 345 from
  // it.
  engine::RectTransform::Of(face->gameObject())->SetAnchoredPosition(at);
  engine::Text* label = ui_kit::Label(*face->gameObject(), "Text", caption, {0.0f, 0.0f}, {size, size}, 26);
  label->color = engine::Color(0.1f, 0.1f, 0.12f, 1.0f);
  // An empty function leaves the control without a Button. The fire control uses this, since it
  // gets a TouchControls component instead.
  if (onClick) {
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    button->onClick.AddListener(std::move(onClick));
  }
  return face->gameObject();
}

// Builds a captioned slider with an optional readout: `valueLabel` receives a reference to an
// empty text, and null leaves the text out. No listener is attached; that is the caller's part.
engine::Slider* SliderRow(engine::GameObject& parent, const std::string& name, const std::string& caption, Vector2 at,
                          float min, float max, engine::Ref<engine::Text>* valueLabel) {
  engine::GameObject* row = ui_kit::Group(parent, name, at, {560.0f, 70.0f});
  ui_kit::Label(*row, "Label", caption, {-150.0f, 0.0f}, {260.0f, 40.0f}, 24, engine::TextAnchor::MiddleLeft);
  engine::Slider* slider = ui_kit::PlainSlider(*row, "Slider", {90.0f, 0.0f}, {300.0f, 24.0f}, min, max);
  if (valueLabel != nullptr) {
    *valueLabel = engine::Ref<engine::Text>(ui_kit::Label(*row, "Value", "", {250.0f, 0.0f}, {60.0f, 40.0f}, 24));
  }
  return slider;
}

// The editor panel: the selected control's size, the two sensitivities, and save,
// reset, default and close.
void BuildEditor(engine::GameObject& settings, MPUIManager& ui) {
  engine::Image* panel = ui_kit::Panel(settings, "Editor", {0.0f, 250.0f}, {640.0f, 380.0f}, {0.05f, 0.06f, 0.1f, 0.85f});
  ui_kit::Label(*panel->gameObject(), "Title", "Drag a control to move it", {0.0f, 160.0f}, {600.0f, 40.0f}, 26);
  engine::GameObject* size = ui_kit::Group(*panel->gameObject(), "Size", {0.0f, 100.0f}, {560.0f, 70.0f});
  ui_kit::Label(*size, "Label", "Button Size: 100%", {-150.0f, 0.0f}, {260.0f, 40.0f}, 24, engine::TextAnchor::MiddleLeft);
  engine::Slider* scaler = ui_kit::PlainSlider(*size, "Slider", {130.0f, 0.0f}, {280.0f, 24.0f}, 0.5f, 1.5f);
  // The factor runs from 0.5 to 1.5 and starts at 1, which matches the "100%" caption. It is set
  // without notifying, so building the editor does not rescale anything.
  scaler->SetValueWithoutNotify(1.0f);
  scaler->onValueChanged.AddListener([](float) {
    if (MPUIManager* u = Ui()) u->ScaleButton();
  });
  ui.buttonScaler = engine::Ref<engine::Slider>(scaler);
  // The size row starts hidden, as no control is selected yet.
  size->SetActive(false);
  engine::Slider* touch = SliderRow(*panel->gameObject(), "TouchSensitivity", "Touch look", {0.0f, 30.0f}, 200.0f, 1000.0f, &ui.touchSText);
  engine::Slider* gyro = SliderRow(*panel->gameObject(), "GyroSensitivity", "Gyro look", {0.0f, -40.0f}, 0.5f, 2.0f, &ui.GyroSText);
  // Both sliders share one handler that ignores the value passed in; UpdateSensitivityValues takes
  // no argument, so it has to find the values by itself. The ranges differ widely, 200 to 1000 for
  // touch and 0.5 to 2 for gyro, so the values are not interchangeable.
  for (engine::Slider* s : {touch, gyro}) {
    s->onValueChanged.AddListener([](float) {
      if (MPUIManager* u = Ui()) u->UpdateSensitivityValues();
    });
  }
  ui.touchS = engine::Ref<engine::Slider>(touch);
  ui.gyroS = engine::Ref<engine::Slider>(gyro);
  // Each name serves as both object name and caption. The loop below counts to 4, so a new row
  // needs that limit and the spacing changed too.
  const struct {
    const char* name;
    void (MPUIManager::*action)();
  } buttons[] = {{"Save", &MPUIManager::SaveControlsLayout}, {"Reset", &MPUIManager::ResetControls},
                 {"Default", &MPUIManager::LoadDefaultLayout}, {"Apply", &MPUIManager::ApplySensitivity}};
  for (int k = 0; k < 4; ++k) {
    // Copied out of the table because the table is local and gone by the time the button is
    // pressed. The buttons stand at x = -225, -75, 75 and 225.
    auto action = buttons[k].action;
    ui_kit::TextButton(*panel->gameObject(), buttons[k].name, buttons[k].name, {-225.0f + 150.0f * static_cast<float>(k), -115.0f},
                       {140.0f, 52.0f}, [action] {
                         if (MPUIManager* u = Ui()) (u->*action)();
                       }, k == 0 ? ui_kit::kButtonColor : ui_kit::kQuietButtonColor, 22);
  }
  ui_kit::TextButton(*panel->gameObject(), "Close", "Close", {0.0f, -170.0f}, {200.0f, 48.0f}, [] {
    // Goes through the same call that opens the editor from the pause menu, with false, so opening
    // and closing stay paired in the display.
    if (MPUIManager* u = Ui()) u->EnableControlCustomisation(false);
  }, ui_kit::kQuietButtonColor, 22);
  panel->gameObject()->SetActive(false);
}

void BuildPause(engine::GameObject& canvas, MPUIManager& ui) {
  ui_kit::TextButton(canvas, "PauseButton", "II", {-470.0f, -60.0f}, {70.0f, 60.0f}, [] {
    if (MPUIManager* u = Ui()) u->PauseGame();
  }, ui_kit::kQuietButtonColor, 26);
  // The button is found again by its name, which must match the one given above and be unique in
  // the scene, or another object would be pinned. The map button is handled in the same way.
  engine::RectTransform* pauseRect = engine::RectTransform::Of(engine::GameObject::Find("PauseButton"));
  if (pauseRect != nullptr) Pin(*pauseRect->gameObject(), kTopRight);
  ui_kit::TextButton(canvas, "MapButton", "Map", {-570.0f, -60.0f}, {90.0f, 60.0f}, [] {
    if (MPUIManager* u = Ui()) u->OpenMap(true);
  }, ui_kit::kQuietButtonColor, 24);
  if (engine::RectTransform* r = engine::RectTransform::Of(engine::GameObject::Find("MapButton"))) Pin(*r->gameObject(), kTopRight);

  engine::Image* pause = ui_kit::FullPanel(canvas, "PauseMenu", {0.0f, 0.0f, 0.0f, 0.55f});
  ui_kit::Label(*pause->gameObject(), "Title", "PAUSED", {0.0f, 250.0f}, {600.0f, 90.0f}, 64);
  ui_kit::Label(*pause->gameObject(), "Note", "The match goes on", {0.0f, 185.0f}, {600.0f, 40.0f}, 26);
  // Captions are object names as well. The rows run down from y = 80 in steps of 90, ending at
  // -190, and the first one gets the accent colour.
  const struct {
    const char* caption;
    std::function<void()> run;
  } rows[] = {{"Resume", [] { if (MPUIManager* u = Ui()) u->ResumeGame(); }},
              {"Controls", [] { if (MPUIManager* u = Ui()) u->EnableControlCustomisation(true); }},
              {"Leave Match", [] { if (MPUIManager* u = Ui()) u->GoToMenu(); }},
              {"Main Menu", [] { if (MPUIManager* u = Ui()) u->GoToMainMenu(); }}};
  for (int k = 0; k < 4; ++k) {
    ui_kit::TextButton(*pause->gameObject(), rows[k].caption, rows[k].caption, {0.0f, 80.0f - 90.0f * static_cast<float>(k)},
                       {360.0f, 74.0f}, rows[k].run, k == 0 ? ui_kit::kButtonColor : ui_kit::kQuietButtonColor, 30);
  }
  ui.pausePanel = engine::Ref<engine::GameObject>(pause->gameObject());
  // Switched off only once its children are in place; the display keeps the reference to show it
  // later.
  pause->gameObject()->SetActive(false);
}

// The full map: a masked window, the image (child 1 a layer of its own the closing
// removes), the player arrow on its marker layer, the waypoint and the zoom.
void BuildFullMap(engine::GameObject& canvas, MPUIManager& ui) {
  engine::Image* map = ui_kit::FullPanel(canvas, "Map", {0.02f, 0.03f, 0.05f, 0.92f});
  engine::Image* window = ui_kit::Panel(*map->gameObject(), "Window", {0.0f, 0.0f}, {1500.0f, 900.0f}, {0.1f, 0.14f, 0.1f, 1.0f});
  // Clips whatever reaches past the window, which matters once the image is enlarged or dragged.
  window->gameObject()->AddComponent<engine::RectMask2D>();
  engine::GameObject* image = ui_kit::Group(*window->gameObject(), "MapImage", {0.0f, 0.0f}, {1.0f, 1.0f});
  // A clear surface that takes the taps (a waypoint) and drags, as the city's map image does.
  engine::Image* taps = image->AddComponent<engine::Image>();
  taps->color = engine::Color(0.0f, 0.0f, 0.0f, 0.0f);
  // Half the window in each direction, so a scale of 2 gives 1500 by 900 and just fills it; the
  // zoom slider's range also starts at 2.
  engine::RectTransform::Of(image)->SetSizeDelta({750.0f, 450.0f});
  image->AddComponent<PlaceMarker>();
  engine::Image* ground = ui_kit::Panel(*image, "Ground", {0.0f, 0.0f}, {260.0f, 260.0f}, {0.32f, 0.42f, 0.3f, 1.0f});
  // Leaves taps to the clear image behind it, which holds the PlaceMarker.
  ground->raycastTarget = false;
  // Must stay the second child: the ground is child 0 and this is child 1, the one that closing
  // the map removes. Anything added before it would be removed in its place.
  ui_kit::Group(*image, "Overlay", {0.0f, 0.0f}, {1.0f, 1.0f});
  // Comes after the ground and the overlay so that the markers draw over both. Marker sizes are in
  // the image's units and grow with its scale, hence the small numbers.
  engine::GameObject* markers = ui_kit::Group(*image, "Markers", {0.0f, 0.0f}, {1.0f, 1.0f});
  engine::Image* arrow = ui_kit::Panel(*markers, "Player", {0.0f, 0.0f}, {6.0f, 10.0f}, engine::Color::white());
  arrow->raycastTarget = false;
  // Only a template for a police dot; the display receives it as `enemyLocater`.
  engine::GameObject* police = UiTemplate(*markers, "MatchPoliceMarker", [](engine::GameObject& m) {
    engine::RectTransform::Of(&m)->SetSizeDelta({20.0f, 20.0f});
    auto* dot = m.AddComponent<engine::Image>();
    dot->color = engine::Color(0.2f, 0.4f, 1.0f, 1.0f);
    dot->sprite = ui_kit::DiscSprite();
    dot->raycastTarget = false;
  });
  engine::Image* waypoint = ui_kit::Panel(*markers, "Waypoint", {0.0f, 0.0f}, {8.0f, 8.0f}, {1.0f, 0.85f, 0.2f, 1.0f});
  // Hidden until there is a waypoint to show.
  waypoint->gameObject()->SetActive(false);
  ui.Map = engine::Ref<engine::GameObject>(map->gameObject());
  ui.mapImage = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(image));
  ui.mapPlayerPos = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(arrow->gameObject()));
  ui.marker = engine::Ref<engine::RectTransform>(engine::RectTransform::Of(waypoint->gameObject()));
  ui.enemyLocater = engine::Ref<engine::GameObject>(police);
  engine::Slider* zoom = ui_kit::PlainSlider(*map->gameObject(), "Zoom", {820.0f, 0.0f}, {30.0f, 500.0f}, 2.0f, 16.0f,
                                             engine::Slider::Direction::BottomToTop);
  ui.mapZSlider = engine::Ref<engine::Slider>(zoom);
  ui_kit::TextButton(*map->gameObject(), "Close", "Close", {800.0f, 470.0f}, {160.0f, 60.0f}, [] {
    if (MPUIManager* u = Ui()) u->OpenMap(false);
  }, ui_kit::kQuietButtonColor, 26);
  map->gameObject()->SetActive(false);
}

}  // namespace

// Builds the controls first and the pause menu and map after them, so that those full-screen
// panels draw over the controls. It appends to the display's lists without clearing them, so
// running it twice on one display would enter the controls twice.
void BuildMatchControls(engine::GameObject& canvas, MPUIManager& ui) {
  // FPSControls: child 0 the controls, child 1 the editor's holder.
  engine::GameObject* fps = ui_kit::FullGroup(canvas, "FPSControls");
  engine::GameObject* controls = ui_kit::FullGroup(*fps, "Controls");
  engine::GameObject* settings = ui_kit::FullGroup(*fps, "Settings");
  ui.FPSControls = engine::Ref<engine::GameObject>(fps);

  engine::GameObject* fire = RoundControl(*controls, "FireButton", "FIRE", kBottomRight, {-260.0f, 260.0f}, 170.0f, {});
  engine::Image* fireFace = fire->GetComponent<engine::Image>();
  fireFace->color = engine::Color(0.88f, 0.24f, 0.14f, 0.85f);
  // Handles the touches on the fire control in place of a click handler.
  ui.fireButton = engine::Ref<TouchControls>(fire->AddComponent<TouchControls>());
  engine::TouchButton* jump = ui_kit::HoldButton(*controls, "JumpButton", "JUMP", {-110.0f, 110.0f}, {130.0f, 130.0f}, "Jump");
  Pin(*jump->gameObject(), kBottomRight);
  engine::RectTransform::Of(jump->gameObject())->SetAnchoredPosition({-110.0f, 110.0f});
  engine::Joystick* stick = ui_kit::Stick(*controls, "Joystick", {230.0f, 230.0f}, 300.0f, 130.0f);
  // The joystick component sits on a child of the base. The base is what gets pinned and made
  // movable, so the whole stick travels as one.
  engine::GameObject* base = stick->transform()->parent()->gameObject();
  Pin(*base, kBottomLeft);
  engine::RectTransform::Of(base)->SetAnchoredPosition({230.0f, 230.0f});
  engine::GameObject* crouch = RoundControl(*controls, "CrouchButton", "CROUCH", kBottomRight, {-450.0f, 110.0f}, 110.0f,
                                            [] { if (MPUIManager* u = Ui()) u->Crouch(); });
  engine::GameObject* prone = RoundControl(*controls, "ProneButton", "PRONE", kBottomRight, {-110.0f, 290.0f}, 110.0f,
                                           [] { if (MPUIManager* u = Ui()) u->GoProne(); });
  engine::GameObject* aim = RoundControl(*controls, "AimButton", "AIM", kBottomRight, {-470.0f, 300.0f}, 110.0f,
                                         [] { if (MPUIManager* u = Ui()) u->Aim(); });
  // The order sets each control's index in the display's lists: fire is 0, jump 1, joystick 2,
  // crouch 3, prone 4 and aim 5.
  engine::GameObject* movable[] = {fire, jump->gameObject(), base, crouch, prone, aim};
  for (engine::GameObject* c : movable) {
    auto* mover = c->AddComponent<MoveRect>();
    // Off during play, so that pressing a control does not drag it.
    mover->SetEnabled(false);
    engine::RectTransform* rect = engine::RectTransform::Of(c);
    ui.movableControls.emplace_back(rect);
    // Pushed in step with the line above, so one index finds a control and its default place. It
    // must run after the pinning and positioning, as it reads the position that a return to the
    // defaults relies on.
    ui.controlsDefaultPositions.push_back(rect->anchoredPosition());
  }

  // Buttons that stay where they are: reload, weapon switch, speech, dance, controls.
  const struct {
    const char* name;
    const char* caption;
    Vector2 at;
    std::function<void()> run;
  } fixed[] = {
      {"ReloadButton", "Reload", {-640.0f, 200.0f}, [] { if (MPUIManager* u = Ui()) u->ReloadGun(); }},
      {"NextWeapon", "Next", {-640.0f, 280.0f}, [] { if (MPUIManager* u = Ui()) u->ChangeWeapon(true); }},
      {"SpeakButton", "Speak", {-640.0f, 360.0f}, [] { if (MPUIManager* u = Ui()) u->SpeakMyQuote(); }},
      {"DanceButton", "Dance", {-640.0f, 440.0f}, [] { if (MPUIManager* u = Ui()) u->Dance(); }},
  };
  // These are not added to the movable list, so the editor has no hold on them. They form a column
  // at x = -640, 80 apart and 62 high, which leaves gaps of 18.
  for (const auto& f : fixed) {
    engine::Button* b = ui_kit::TextButton(*controls, f.name, f.caption, f.at, {130.0f, 62.0f}, f.run, ui_kit::kQuietButtonColor, 22);
    Pin(*b->gameObject(), kBottomRight);
    engine::RectTransform::Of(b->gameObject())->SetAnchoredPosition(f.at);
  }
  // The editor goes under the settings holder, while the pause menu and the map hang on the canvas
  // itself and do not depend on the controls being shown.
  BuildEditor(*settings, ui);
  BuildPause(canvas, ui);
  BuildFullMap(canvas, ui);
}

}  // namespace game
