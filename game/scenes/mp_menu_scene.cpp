// The multiplayer menu scene: the region drop-down and the ping, the map and mode
// choice, the play buttons and the private code, the progress, error and disconnection
// windows, the connecting bar and a developer panel.

#include "game/scenes/mp_menu_scene.h"

#include <iterator>
#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/dev_tools.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/region_manager.h"
#include "game/multiplayer/tree_optimizer.h"
#include "game/scenes/mp_menu_loadout.h"
#include "game/scenes/mp_menu_store.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Vector2;
namespace kit = ui_kit;

const engine::Color kRowColor{0.2f, 0.22f, 0.28f, 1.0f};
const engine::Color kRingColor{1.0f, 0.85f, 0.2f, 1.0f};
const engine::Color kBarColor{0.3f, 0.75f, 1.0f, 1.0f};

// A hidden window over the menu with a message as its first child.
engine::GameObject* Window(engine::GameObject& root, const std::string& name, const std::string& message,
                           Vector2 size) {
  // Callers get the window switched off; one that should be up from the start has to be switched
  // on again, as the disconnection window is.
  engine::GameObject* window = kit::Panel(root, name, {0.0f, 0.0f}, size, kit::kPanelColor)->gameObject();
  // Added before anything else so that it is child 0. It takes the upper half: in a window of 900
  // by 360 it is 860 by 180 at y = 90, which leaves the lower half for buttons.
  kit::Label(*window, "Message", message, {0.0f, size.y / 4.0f}, {size.x - 40.0f, size.y / 2.0f}, 44);
  window->SetActive(false);
  return window;
}

// Row i, the argument of ConnectToRegion and entry i of regions.regions all follow
// RegionManager::kRegions, so reordering that table moves the three together. The row captions are
// left empty here.
void BuildRegions(engine::GameObject& root, MPMenuUI& menu, RegionManager& regions) {
  // The drop-down: child 0 the label, child 1 the rows (hidden until opened).
  engine::Button* header = kit::TextButton(root, "RegionDropDown", "", {-760.0f, 470.0f}, {300.0f, 70.0f},
                                           [&regions] { regions.ToggleRegions(); }, kit::kQuietButtonColor);
  engine::GameObject* drop = header->gameObject();
  drop->transform()->GetChild(0)->gameObject()->name = "Label";
  engine::GameObject* rows = kit::Group(*drop, "Rows", {0.0f, -230.0f}, {300.0f, 380.0f});
  // Rows are 75 apart and 70 high: row 0 is at y = 150, row 4 at -150. Five of them take up 375 of
  // the group's 380.
  for (int i = 0; i < static_cast<int>(std::size(RegionManager::kRegions)); ++i) {
    kit::TextButton(*rows, "Region" + std::to_string(i), "", {0.0f, 150.0f - 75.0f * static_cast<float>(i)},
                    {300.0f, 70.0f}, [&regions, i] { regions.ConnectToRegion(i); }, kRowColor, 34);
  }
  rows->SetActive(false);
  regions.dropDown = drop->transform();
  // Appended in the same order as the buttons above, so an index means the same region in both.
  for (const RegionManager::Region& region : RegionManager::kRegions) regions.regions.emplace_back(region.label);

  // The ping: the icon is its display's first child.
  engine::GameObject* ping = kit::Group(root, "PingDisplay", {-420.0f, 470.0f}, {340.0f, 70.0f});
  engine::Image* icon = kit::Panel(*ping, "PingIcon", {-140.0f, 0.0f}, {40.0f, 40.0f}, engine::Color::green());
  icon->sprite = kit::DiscSprite();
  menu.pingTxt = kit::Label(*ping, "PingText", "", {30.0f, 0.0f}, {280.0f, 70.0f}, 36, engine::TextAnchor::MiddleLeft);
}

// The maps are numbered from 0 and the modes from 1, and the buttons pass those numbers straight
// to the menu. The ring and the frame are handed over as rect transforms, so the menu can move one
// marker instead of keeping one per button.
void BuildChoices(engine::GameObject& root, MPMenuUI& menu) {
  engine::GameObject* maps = kit::Group(root, "Maps", {-560.0f, -20.0f}, {720.0f, 300.0f});
  const char* names[] = {"Noob Town", "Jack's Street", "Parkour Playground"};
  engine::Image* ring = kit::Panel(*maps, "MapRing", {23.0f, 132.0f}, {230.0f, 230.0f}, kRingColor);
  ring->sprite = kit::RingSprite();
  ring->raycastTarget = false;
  // The pivot is the middle of the left edge, so the ring's x is its left side. The map buttons
  // get the same pivot; without it MapRingX would not line the two up.
  engine::RectTransform::Of(ring->gameObject())->SetPivot({0.0f, 0.5f});
  for (int i = 0; i < 3; ++i) {
    // The button starts 15 to the right of MapRingX(i). With the 230 wide ring at MapRingX(i), the
    // 200 wide button has a border of (230 - 200) / 2 = 15 on both sides.
    engine::Button* map = kit::TextButton(*maps, "Map" + std::to_string(i), names[i],
                                          {MPMenuUI::MapRingX(i) + 15.0f, 132.0f}, {200.0f, 200.0f},
                                          [&menu, i] { menu.SelectMap(i); }, kit::kQuietButtonColor, 30);
    engine::RectTransform::Of(map->gameObject())->SetPivot({0.0f, 0.5f});
  }
  menu.mapRing = engine::RectTransform::Of(ring->gameObject());

  engine::GameObject* modes = kit::Group(root, "Modes", {520.0f, 40.0f}, {460.0f, 300.0f});
  // Made before the mode buttons so that they are drawn over it. It is 20 larger than a button
  // each way, which leaves a border of 10, and it starts on FREE FOR ALL.
  engine::Image* frame = kit::Panel(*modes, "ModeFrame", {15.0f, 125.0f}, {440.0f, 110.0f}, kRingColor);
  frame->raycastTarget = false;
  kit::TextButton(*modes, "FreeForAll", "FREE FOR ALL", {15.0f, 125.0f}, {420.0f, 90.0f}, [&menu] { menu.SelectGameMode(1); },
                  kit::kQuietButtonColor, 36);
  kit::TextButton(*modes, "TeamDeathMatch", "TEAM DEATHMATCH", {15.0f, 0.0f}, {420.0f, 90.0f},
                  [&menu] { menu.SelectGameMode(2); }, kit::kQuietButtonColor, 36);
  menu.mode_selection_frame = engine::RectTransform::Of(frame->gameObject());
}

// Two groups are built: the row that is visible from the start, and the private options under it.
// The menu keeps the private match button as well as the options, so it can switch either.
void BuildPlay(engine::GameObject& root, MPMenuUI& menu) {
  engine::GameObject* play = kit::Group(root, "PlayButtons", {0.0f, -260.0f}, {1600.0f, 360.0f});
  kit::TextButton(*play, "Play", "PLAY", {-420.0f, 60.0f}, {420.0f, 120.0f}, [&menu] { menu.JoinRoomRandom(); });
  kit::TextButton(*play, "RandomMap", "ANY MAP", {60.0f, 60.0f}, {420.0f, 120.0f}, [&menu] { menu.JoinRandomMap(); });
  menu.privateMatch = kit::TextButton(*play, "PrivateMatch", "PRIVATE MATCH", {560.0f, 60.0f}, {380.0f, 120.0f},
                                      [&menu] { menu.ShowPrivateMatchOptions(); }, kit::kQuietButtonColor, 36)
                          ->gameObject();
  // The private match options, shown by the button above.
  engine::GameObject* options = kit::Group(*play, "PrivateOptions", {0.0f, -20.0f}, {1600.0f, 120.0f});
  options->SetActive(false);
  menu.privateOptions = options;
  // From here on `play` is the options group, so the controls below are hidden and shown with it.
  // A control for the row that is visible from the start has to be added above this line.
  play = options;
  engine::Toggle* makePrivate = kit::LabelledToggle(*play, "CreatePrivate", "Private room", {-420.0f, -50.0f}, nullptr);
  // The start value is set without notifying and the listener is added after it, so building the
  // scene does not call SetPrivateRoomFlag.
  makePrivate->SetIsOnWithoutNotify(false);
  makePrivate->onValueChanged.AddListener([&menu](bool on) { menu.SetPrivateRoomFlag(on); });
  kit::TextButton(*play, "CreatePrivateRoom", "CREATE PRIVATE", {60.0f, -50.0f}, {420.0f, 90.0f},
                  [&menu] { menu.CreatePrivateRoom(); }, kit::kQuietButtonColor, 34);
  menu.privateRoomName = kit::TextEntry(*play, "RoomCode", "Room code", {560.0f, -50.0f}, {380.0f, 90.0f});
  kit::TextButton(*play, "JoinPrivate", "JOIN CODE", {560.0f, -160.0f}, {380.0f, 90.0f},
                  [&menu] { menu.JoinPrivateRoom(); }, kit::kQuietButtonColor, 34);
}

// Has to run after the other builders on the same root: later children are drawn over earlier
// ones, and these windows must cover the menu.
void BuildWindows(engine::GameObject& root, MPMenuUI& menu) {
  menu.joinProg = Window(root, "JoinProgress", "Finding Match...", {900.0f, 300.0f});

  engine::GameObject* error = Window(root, "ErrorWindow", "No room with that code was found", {900.0f, 320.0f});
  // The button is a child of the window it closes, so the captured pointer is used only while the
  // window exists.
  kit::TextButton(*error, "Close", "OK", {0.0f, -90.0f}, {240.0f, 90.0f}, [error] { error->SetActive(false); });
  menu.errorWindow = error;

  engine::GameObject* lost = Window(root, "DisconnectWindow", "Connection lost", {900.0f, 360.0f});
  menu.connectingTxt = kit::Label(*lost, "ConnectingText", "", {0.0f, -10.0f}, {800.0f, 60.0f}, 36);
  kit::TextButton(*lost, "Reconnect", "RECONNECT", {-200.0f, -110.0f}, {360.0f, 90.0f}, [&menu] { menu.TryReconnecting(); });
  kit::TextButton(*lost, "BackToMenu", "MAIN MENU", {200.0f, -110.0f}, {360.0f, 90.0f}, [&menu] { menu.GoToMainMenu(); },
                  kit::kQuietButtonColor);
  // Up until the menu finds the connection there.
  lost->SetActive(true);
  menu.disconnectWIndow = lost;

  engine::GameObject* bar = kit::Group(root, "ServerLoadingBar", {0.0f, -500.0f}, {1920.0f, 30.0f});
  kit::Bar(*bar, "Bar", {0.0f, 0.0f}, {1920.0f, 20.0f}, kBarColor);
  bar->SetActive(false);
  // The menu holds the group and not the bar inside it, so one switch shows or hides the whole
  // strip.
  menu.serverLoadingBar = bar;
}

}  // namespace

// Needs nothing but a canvas. The DevTools component sits on the panel and the two buttons are
// children of that panel, so the `tools` pointer they captured lasts as long as they do.
void BuildDevToolsPanel(engine::GameObject& root) {
  engine::GameObject* panel = kit::Panel(root, "DevTools", {760.0f, 420.0f}, {380.0f, 190.0f}, kit::kPanelColor)->gameObject();
  auto* tools = panel->AddComponent<DevTools>();
  tools->infoTxt = kit::Label(*panel, "Info", "", {0.0f, 50.0f}, {360.0f, 60.0f}, 26);
  kit::TextButton(*panel, "ForceLoad", "Force load", {-90.0f, -40.0f}, {170.0f, 70.0f}, [tools] { tools->ForceLoad(); },
                  kit::kQuietButtonColor, 24);
  kit::TextButton(*panel, "CloseRoom", "Close room", {90.0f, -40.0f}, {170.0f, 70.0f}, [tools] { tools->CloseRoom(); },
                  kit::kQuietButtonColor, 24);
}


// Provides the flags the menu's views go by; the single Idle state has no transitions here. Only
// kShowBasic is given a true start value, so the basic view comes first. The names are MPMenuUI's
// constants, so the flags set there and the flags declared here cannot drift apart.
engine::AnimatorControllerPtr MenuController() {
  auto c = std::make_shared<engine::AnimatorController>("MPMenu");
  c->AddBool(MPMenuUI::kShowBasic, true).AddBool(MPMenuUI::kShowCC).AddBool(MPMenuUI::kShowLD);
  c->AddBool(MPMenuUI::kShowChest).AddBool(MPMenuUI::kShowPM);
  c->AddLayer("Base Layer").AddState("Idle");
  return c;
}

// Puts the components on one root object and then runs the builders, which fill the components'
// fields with the objects they make. All of it happens within this call, so the references are in
// place before the menu's first frame. BuildWindows comes last to stay on top.
void BuildMultiplayerMenuScene(engine::Scene&) {
  engine::GameObject* root = kit::ScreenCanvas("MPMenu");
  // See-through, so the preview and its rays show behind the menu.
  kit::FullPanel(*root, "Backdrop", {0.1f, 0.12f, 0.17f, 0.55f})->raycastTarget = false;
  // The animator, the audio source and the rentals go on the root ahead of MPMenuUI, so they are
  // already there when it is added.
  root->AddComponent<engine::Animator>(MenuController());
  auto* sound = root->AddComponent<engine::AudioSource>();
  sound->playOnAwake = false;
  auto* rentals = root->AddComponent<TreeOptimizer>();
  auto* menu = root->AddComponent<MPMenuUI>();
  // The sound is generated in code, so the scene needs no audio file for it.
  menu->swoosh = engine::AudioClip::Generate("swoosh", 0.2f, 520.0f);
  BuildMultiplayerMenuCamera(*menu);
  auto* regions = root->AddComponent<RegionManager>();
  kit::Label(*root, "Title", "MULTIPLAYER", {0.0f, 360.0f}, {1000.0f, 120.0f}, 90)->color = kit::kButtonColor;
  BuildRegions(*root, *menu, *regions);
  BuildChoices(*root, *menu);
  BuildPlay(*root, *menu);
  BuildMultiplayerMenuStore(*root, *menu);
  BuildMultiplayerMenuLoadout(*root, *menu, *rentals);
  BuildDevToolsPanel(*root);
  BuildWindows(*root, *menu);
}

}  // namespace game
