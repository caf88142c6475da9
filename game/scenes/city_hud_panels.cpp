// The screen-wide panels over the display, in drawing order: the white and red flashes,
// the phone, the first-stunt help, the tutorial (shown on the first visit), the selfie
// controls and watermark, the game-over and the pause panels. All start hidden; the
// display animator or the display's code shows them.

#include <string>

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::TextAnchor;
using engine::Vector2;
namespace kit = ui_kit;

// Each builder makes its panel as a child of the display root, hides it and stores the pieces that
// change later in UIManager. Buttons call back into UIManager through lambdas holding a plain
// reference, so the manager must outlive them. Flash, Hurt, GameOver and Pause go through one
// helper that adds a canvas group, and the animator finds them by object name. BuildPanels fixes
// the order, which is both the drawing order and an order of dependencies, since the camera app
// adds to what the phone and selfie builders leave behind.
const engine::Color kDim{0.0f, 0.0f, 0.0f, 0.6f};

/// A full-screen panel the animator fades through its canvas group.
engine::GameObject* Overlay(engine::GameObject& root, const std::string& name, engine::Color color, bool takesPresses) {
  engine::Image* overlay = kit::FullPanel(root, name, color);
  // The image and its group get the same setting: the flashes let presses through to the controls
  // below, while the game-over and pause panels stop them.
  overlay->raycastTarget = takesPresses;
  auto* group = overlay->gameObject()->AddComponent<engine::CanvasGroup>();
  group->blocksRaycasts = takesPresses;
  return Hidden(overlay->gameObject());
}

/// A button whose action comes with the menus behind it.
void Unbound(engine::GameObject& parent, const std::string& name, const std::string& caption, Vector2 position,
             Vector2 size, engine::Color color = kit::kQuietButtonColor) {
  kit::TextButton(parent, name, caption, position, size, nullptr, color);
}

// The dimmed full-screen panel is the parent of the box, so hiding that one object through
// ui.stuntHelp takes the text and the button with it.
void BuildStuntHelp(engine::GameObject& root, UIManager& ui) {
  engine::GameObject* help = kit::FullPanel(root, "StuntHelp", kDim)->gameObject();
  engine::GameObject* box = kit::Panel(*help, "Box", {0.0f, 0.0f}, {1100.0f, 560.0f})->gameObject();
  kit::Label(*box, "Title", "STUNT MODE", {0.0f, 200.0f}, {1000.0f, 80.0f}, 56)->color = kGold;
  kit::Label(*box, "Body",
             "Tilt your phone to spin the car in the air.\nLand flips, rolls and long jumps to earn money.",
             {0.0f, 40.0f}, {1000.0f, 200.0f}, 36);
  kit::TextButton(*box, "Ok", "OK", {0.0f, -190.0f}, {300.0f, 100.0f}, [&ui] { ui.HideStuntHelp(); });
  ui.stuntHelp = Hidden(help);
}

/// The picture of a tutorial page: a few plain shapes.
void PagePicture(engine::GameObject& page, int index) {
  const engine::Color light{1.0f, 1.0f, 1.0f, 0.35f};
  switch (index) {
    case 0:  // the stick and the look finger
      kit::Panel(page, "StickBase", {-300.0f, -60.0f}, {200.0f, 200.0f}, light)->raycastTarget = false;
      // Set 30 units right and up from the base's centre, so the stick looks pushed.
      kit::Panel(page, "StickKnob", {-270.0f, -30.0f}, {90.0f, 90.0f}, engine::Color::white())->raycastTarget = false;
      kit::Panel(page, "LookArea", {220.0f, -60.0f}, {420.0f, 200.0f}, {1.0f, 1.0f, 1.0f, 0.12f})->raycastTarget =
          false;
      kit::Label(page, "LookCaption", "drag to look", {220.0f, -60.0f}, {420.0f, 60.0f}, 32);
      break;
    case 1:  // a car and money
      kit::Panel(page, "Car", {-200.0f, -60.0f}, {260.0f, 110.0f}, {0.8f, 0.25f, 0.2f, 1.0f})->raycastTarget = false;
      kit::Panel(page, "Money", {200.0f, -60.0f}, {140.0f, 90.0f}, {0.45f, 0.85f, 0.35f, 1.0f})->raycastTarget = false;
      kit::Label(page, "MoneyCaption", "$", {200.0f, -60.0f}, {140.0f, 90.0f}, 60);
      break;
    default:  // the wanted stars
      // Five stars 120 apart, centred on the page: i = 0 gives x = -240, i = 2 gives 0 and i = 4
      // gives 240. The first two are bright and the other three faint, as at a wanted level of
      // two.
      for (int i = 0; i < 5; ++i) {
        kit::Panel(page, "Star" + std::to_string(i), {-240.0f + 120.0f * i, -60.0f}, {80.0f, 80.0f},
                   {1.0f, 0.85f, 0.35f, i < 2 ? 1.0f : 0.3f})
            ->raycastTarget = false;
      }
      break;
  }
}

// Stacks all the pages at one place in the box and leaves only the first active; the arrows ask
// NavTutorial to step by -1 or 1.
void BuildTutorial(engine::GameObject& root, UIManager& ui) {
  // One text per page. The loop below counts to a literal 3 and PagePicture chooses by the same
  // index, so a new page means changing all three places.
  constexpr const char* kPages[] = {
      "Move with the stick at the bottom left.\nDrag anywhere on the right to look around.",
      "Walk up to a car and press ENTER to drive it.\nPick up money to buy guns at the shop.",
      "Trouble brings the police: the stars show how hard they look.\nLose them and the stars go out."};
  engine::GameObject* tutorial = kit::FullPanel(root, "Tutorial", kDim)->gameObject();
  engine::GameObject* box = kit::Panel(*tutorial, "Box", {0.0f, 0.0f}, {1300.0f, 740.0f})->gameObject();
  kit::Label(*box, "Title", "HOW TO PLAY", {0.0f, 300.0f}, {1000.0f, 80.0f}, 56)->color = kGold;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* page = kit::Group(*box, "Page" + std::to_string(i), {0.0f, 20.0f}, {1200.0f, 480.0f});
    kit::Label(*page, "Text", kPages[i], {0.0f, 150.0f}, {1160.0f, 140.0f}, 36);
    PagePicture(*page, i);
    page->SetActive(i == 0);
    // Appended in page order, so an index into tutPages is the page number. Running this builder
    // twice on one manager would append a second set.
    ui.tutPages.emplace_back(page);
  }
  kit::TextButton(
      *box, "Previous", "<", {-520.0f, -290.0f}, {140.0f, 100.0f}, [&ui] { ui.NavTutorial(-1); },
      kit::kQuietButtonColor, 56);
  kit::TextButton(
      *box, "Next", ">", {520.0f, -290.0f}, {140.0f, 100.0f}, [&ui] { ui.NavTutorial(1); }, kit::kQuietButtonColor, 56);
  // PLAY and the X in the corner do the same thing: both close the tutorial through
  // ShowTutorial(false).
  kit::TextButton(*box, "Play", "PLAY", {0.0f, -290.0f}, {320.0f, 100.0f}, [&ui] { ui.ShowTutorial(false); });
  kit::TextButton(
      *box, "Close", "X", {600.0f, 320.0f}, {80.0f, 80.0f}, [&ui] { ui.ShowTutorial(false); }, kit::kQuietButtonColor,
      40);
  ui.Tutorial = Hidden(tutorial);
}

// The controls hang from groups of zero size pinned to a screen edge, so the children's positions
// are offsets from that point and keep their distance from the edge on any screen shape. Must run
// before BuildCameraApp, which uses ui.selfieUi and ui.camSLider.
void BuildSelfie(engine::GameObject& root, UIManager& ui) {
  engine::GameObject* selfie = kit::FullGroup(root, "SelfieUI");
  engine::GameObject* right = kit::Group(*selfie, "Zoom", {-100.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 0.5f});
  kit::Label(*right, "Caption", "ZOOM", {0.0f, 260.0f}, {160.0f, 44.0f}, 30);
  // Runs from 0 to 1, bottom to top. Its listener is added in BuildCameraApp, once the phone
  // exists.
  ui.camSLider = kit::PlainSlider(*right, "CamSlider", {0.0f, 0.0f}, {44.0f, 440.0f}, 0.0f, 1.0f,
                                  engine::Slider::Direction::BottomToTop);
  engine::GameObject* bottom = kit::Group(*selfie, "Shutter", {0.0f, 110.0f}, {0.0f, 0.0f}, {0.5f, 0.0f});
  Unbound(*bottom, "Snap", "SNAP", {0.0f, 0.0f}, {180.0f, 140.0f}, kit::kButtonColor);
  engine::GameObject* corner = kit::Group(*selfie, "Back", {110.0f, -80.0f}, {0.0f, 0.0f}, {0.0f, 1.0f});
  Unbound(*corner, "Back", "BACK", {0.0f, 0.0f}, {180.0f, 90.0f});
  ui.selfieUi = Hidden(selfie);

  // The watermark on photos.
  engine::Text* logo =
      kit::Label(root, "Logo", "ZANTRIO", {-40.0f, 30.0f}, {420.0f, 90.0f}, 64, TextAnchor::LowerRight, {1.0f, 0.0f});
  logo->color = {1.0f, 0.62f, 0.1f, 0.85f};
  logo->fontStyle = engine::FontStyle::Bold;
  ui.logo = Hidden(logo->gameObject());
}

void BuildGameOver(engine::GameObject& root, UIManager& ui) {
  engine::GameObject* panel = Overlay(root, "GameOver", {0.25f, 0.0f, 0.0f, 0.75f}, true);
  engine::Text* title = kit::Label(*panel, "Title", "WASTED", {0.0f, 220.0f}, {1200.0f, 160.0f}, 130);
  title->color = kAlert;
  title->fontStyle = engine::FontStyle::Bold;
  // Starts empty; the lines it can show are handed over separately in gameOverMsgs.
  ui.gameOverTxt = kit::Label(*panel, "Line", "", {0.0f, 60.0f}, {1200.0f, 80.0f}, 44);
  ui.gameOverMsgs = {"You got wasted.", "That did not go well.", "The city wins this round.", "Better luck next time."};
  kit::TextButton(*panel, "Revive", "REVIVE", {-360.0f, -150.0f}, {300.0f, 110.0f}, [&ui] { ui.TryRevive(); });
  kit::TextButton(
      *panel, "Restart", "RESTART", {0.0f, -150.0f}, {300.0f, 110.0f}, [&ui] { ui.Restart(); },
      kit::kQuietButtonColor);
  kit::TextButton(
      *panel, "Menu", "MENU", {360.0f, -150.0f}, {300.0f, 110.0f}, [&ui] { ui.GoToMenu(); }, kit::kQuietButtonColor);
}

// Saving and restarting share a row: 460 wide at x -250 and 250, they span -480 to -20 and 20 to
// 480, leaving a gap of 40.
void BuildPause(engine::GameObject& root, UIManager& ui) {
  engine::GameObject* panel = Overlay(root, "Pause", kit::kPanelColor, true);
  kit::Label(*panel, "Title", "PAUSED", {0.0f, 330.0f}, {1000.0f, 120.0f}, 90);
  kit::TextButton(*panel, "Resume", "RESUME", {0.0f, 160.0f}, {460.0f, 110.0f}, [&ui] { ui.ResumeGame(); });
  kit::TextButton(
      *panel, "Save", "SAVE GAME", {-250.0f, 30.0f}, {460.0f, 100.0f}, [&ui] { ui.SaveGame(); },
      kit::kQuietButtonColor);
  kit::TextButton(
      *panel, "Restart", "RESTART", {250.0f, 30.0f}, {460.0f, 100.0f}, [&ui] { ui.Restart(); },
      kit::kQuietButtonColor);
  kit::TextButton(
      *panel, "Menu", "MAIN MENU", {0.0f, -90.0f}, {460.0f, 100.0f}, [&ui] { ui.GoToMenu(); },
      kit::kQuietButtonColor);
  // The studio's other games, in the corners.
  kit::TextButton(
      *panel, "MoreGameA", "MORE GAMES", {-700.0f, -480.0f}, {360.0f, 90.0f}, [&ui] { ui.OpenMoreGameA(); },
      kit::kQuietButtonColor, 30);
  kit::TextButton(
      *panel, "MoreGameB", "MORE GAMES", {700.0f, -480.0f}, {360.0f, 90.0f}, [&ui] { ui.OpenMoreGameB(); },
      kit::kQuietButtonColor, 30);
  kit::Label(*panel, "NewsCaption", "NEWS", {0.0f, -210.0f}, {1000.0f, 50.0f}, 32)->color = kGold;
  // Aligned to the top, so a short text stays close under the caption and a longer one grows
  // downwards.
  ui.newsText = kit::Label(*panel, "News", "", {0.0f, -320.0f}, {1200.0f, 160.0f}, 30, TextAnchor::UpperCenter);
}

}  // namespace

// Later panels cover earlier ones, so game over and pause lie above everything else built here.
// BuildPhone also needs ui.Hud to be set already, or the button that opens the phone is left out.
void BuildPanels(engine::GameObject& root, UIManager& ui) {
  Overlay(root, "Flash", engine::Color::white(), false);
  Overlay(root, "Hurt", {0.85f, 0.0f, 0.0f, 1.0f}, false);
  IGonk* phone = BuildPhone(root, ui);
  BuildStuntHelp(root, ui);
  BuildTutorial(root, ui);
  BuildSelfie(root, ui);
  // Needs the phone returned by BuildPhone and the selfie view from BuildSelfie, so it has to
  // follow both.
  BuildCameraApp(root, ui, *phone);
  BuildGameOver(root, ui);
  BuildPause(root, ui);
}

}  // namespace game::city_hud
