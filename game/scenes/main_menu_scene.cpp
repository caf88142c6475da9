/*
 * Builds the main menu scene in code: a backdrop of boxes with sun and camera, then one canvas
 * whose root carries the animator, the music source and the MenuUI component. Each Build function
 * adds a screen under that root, wires its buttons to MenuUI methods and stores the objects MenuUI
 * must reach later in its fields, so MenuUI has to exist before they run. The settings panel and
 * the consent dialog are shown by animator bools, and their object names must equal the paths in
 * the clips. The other panels start inactive and have no animator layer; MenuUI gets pointers to
 * them.
 */
#include "game/scenes/main_menu_scene.h"

#include <memory>
#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/menu_ui.h"

namespace game {

namespace {

using engine::Vector2;
using engine::Vector3;
namespace kit = ui_kit;

// Length in seconds of both the showing and the hiding clip. Only the showing clip uses it as a
// fade; the hiding one switches the panel off from its first moment.
constexpr float kFade = 0.2f;
const engine::Color kDim{0.0f, 0.0f, 0.0f, 0.6f};

// A few streets of blocks for the menu camera to drift in front of.
engine::Transform* BuildBackdrop() {
  // The slab is 1 unit thick and centred at y -0.5, so its top lies at y 0, where the towers
  // stand.
  const engine::MaterialPtr ground = scene_kit::Paint("MenuGround", {0.32f, 0.34f, 0.3f});
  const engine::MaterialPtr towers[] = {scene_kit::Paint("MenuTowerA", {0.75f, 0.55f, 0.35f}),
                                        scene_kit::Paint("MenuTowerB", {0.45f, 0.55f, 0.7f}),
                                        scene_kit::Paint("MenuTowerC", {0.8f, 0.8f, 0.75f})};
  scene_kit::Box("Ground", nullptr, {0.0f, -0.5f, 40.0f}, {200.0f, 1.0f, 200.0f}, ground);
  for (int i = 0; i < 12; ++i) {
    // Twelve towers run from x -44 to x 44 in steps of 8; each is 6 wide, which leaves gaps of 2.
    const float x = -44.0f + 8.0f * static_cast<float>(i);
    // The remainders scatter the sizes without random numbers, so the skyline is the same on each
    // load. Heights fall between 8 and 32: tower 1 has 7 % 5 = 2 and is 20 high, tower 2 has 14 %
    // 5 = 4 and is 32 high.
    const float height = 8.0f + static_cast<float>((i * 7) % 5) * 6.0f;
    // Depth repeats every three towers, as the colour does, so each colour keeps its own row:
    // MenuTowerA at 30, MenuTowerC at 42 and MenuTowerB at 54.
    const float depth = 30.0f + static_cast<float>((i * 5) % 3) * 12.0f;
    scene_kit::Box("Tower", nullptr, {x, height / 2.0f, depth}, {6.0f, height, 6.0f}, towers[i % 3]);
  }

  engine::GameObject* sun = engine::GameObject::Create("Sun");
  sun->transform()->SetRotation(engine::Quaternion::Euler(50.0f, -30.0f, 0.0f));
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;
  light->intensity = 1.0f;

  // The camera hangs below a rig object, so its position and angles here are local to the rig. The
  // camera's transform, not the rig's, is what goes back to the caller and becomes menuCam.
  engine::GameObject* rig = engine::GameObject::Create("MenuCamRig");
  engine::GameObject* cam = engine::GameObject::Create("MenuCam", rig->transform());
  cam->tag = "MainCamera";
  cam->transform()->SetLocalPosition({0.0f, 6.0f, -14.0f});
  cam->transform()->SetLocalEulerAngles({8.0f, 0.0f, 0.0f});
  cam->AddComponent<engine::Camera>();
  cam->AddComponent<engine::AudioListener>();
  return cam->transform();
}

// Curves that show a child panel while their state plays, fading it in.
engine::AnimationClipPtr PanelClip(const std::string& name, const std::string& path, bool shown) {
  auto clip = std::make_shared<engine::AnimationClip>(name, kFade, false);
  // A curve carries floats, so the active flag is written as 1 or 0 and read back with a threshold
  // of 0.5.
  clip->SetCurve(path, "m_IsActive", engine::AnimationCurve::Constant(0.0f, kFade, shown ? 1.0f : 0.0f),
                 [](engine::GameObject& target, float value) { target.SetActive(value >= 0.5f); });
  // Only the showing clip writes alpha, from 0 at the start to 1 at kFade, so it is about 0.5
  // after 0.1 seconds. Hiding leaves alpha alone because the panel is inactive anyway, and the
  // next showing starts again from 0.
  if (shown) {
    clip->SetCurve(path, "alpha", engine::AnimationCurve::Linear(0.0f, 0.0f, kFade, 1.0f),
                   engine::FieldWriter(&engine::CanvasGroup::alpha));
  }
  return clip;
}

// Gives each panel a layer of its own, so that one can open or close without touching the other's
// state. The path serves as layer name, as prefix of the clip names and as the child the clips act
// on.
void PanelLayer(engine::AnimatorController& controller, const std::string& parameter, const std::string& path) {
  engine::AnimatorLayer& layer = controller.AddLayer(path);
  layer.AddState("Hidden", PanelClip(path + "Hidden", path, false));
  layer.AddState("Shown", PanelClip(path + "Shown", path, true));
  layer.AddTransition("Hidden", "Shown").When(parameter);
  layer.AddTransition("Shown", "Hidden").When(parameter, engine::AnimatorConditionMode::IfNot);
}

// The bool names are spelled with different first letters, and PanelLayer passes them on as they
// are. A name changed here must change in the matching condition too.
engine::AnimatorControllerPtr MenuController() {
  auto controller = std::make_shared<engine::AnimatorController>("MainMenu");
  controller->AddBool("showConsent").AddBool("ShowSettings");
  engine::AnimatorLayer& base = controller->AddLayer("Base Layer");
  // This clip has no curves, so the base layer moves nothing; the panels live in the layers added
  // after it.
  base.AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
  PanelLayer(*controller, "ShowSettings", "Settings");
  PanelLayer(*controller, "showConsent", "ConsentDialog");
  return controller;
}

// A full-screen panel of `color` that starts hidden, faded in through its canvas group.
engine::GameObject* Overlay(engine::GameObject& root, const std::string& name, engine::Color color) {
  // The canvas group is what the alpha curve of PanelClip writes to, so a panel that gets an
  // animator layer needs it. Starting inactive keeps the panel off the screen until something
  // shows it.
  engine::GameObject* overlay = kit::FullPanel(root, name, color)->gameObject();
  overlay->AddComponent<engine::CanvasGroup>();
  overlay->SetActive(false);
  return overlay;
}

// The anchors at opposite corners with a zero size delta stretch this container over the whole
// root.
void BuildMain(engine::GameObject& root, MenuUI& menu) {
  engine::GameObject* main = engine::GameObject::Create("Main", root.transform());
  engine::RectTransform* rect = engine::RectTransform::Of(main);
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
  // First child: the logo, which the seasonal event replaces.
  engine::Text* logo = kit::Label(*main, "Logo", "ZANTRIO", {0.0f, 330.0f}, {1200.0f, 200.0f}, 150);
  logo->color = kit::kButtonColor;
  // The callbacks capture the MenuUI object itself, not this function's parameter, so they stay
  // valid after the build for as long as that component lives.
  kit::TextButton(*main, "Play", "PLAY", {0.0f, 90.0f}, {560.0f, 120.0f}, [&menu] { menu.OpenCharSelectionMenu(); });
  kit::TextButton(*main, "Multiplayer", "MULTIPLAYER", {0.0f, -50.0f}, {560.0f, 120.0f},
                  [&menu] { menu.ConnectToPhoton(); });
  kit::TextButton(*main, "SettingsButton", "SETTINGS", {0.0f, -190.0f}, {560.0f, 120.0f},
                  [&menu] { menu.ShowSettings(true); }, kit::kQuietButtonColor);
  kit::TextButton(*main, "Exit", "QUIT", {0.0f, -320.0f}, {320.0f, 90.0f}, [&menu] { menu.Exit(); },
                  kit::kQuietButtonColor);
  kit::TextButton(*main, "AdChoices", "Ad choices", {780.0f, 470.0f}, {300.0f, 70.0f},
                  [&menu] { menu.Click_ShowConsent(); }, kit::kQuietButtonColor);

  struct Link {
    const char* name;
    const char* caption;
    // A pointer to a MenuUI method, which lets one loop build the buttons that differ only in
    // name, caption and action.
    void (MenuUI::*open)();
  };
  const Link links[] = {{"Twitter", "Twitter", &MenuUI::OpenTwitter},    {"YouTube", "YouTube", &MenuUI::OpenYT},
                        {"Instagram", "Instagram", &MenuUI::OpenInstagram}, {"Discord", "Discord", &MenuUI::OpenDiscord},
                        {"Privacy", "Privacy", &MenuUI::OpenPrivacy},      {"Rate", "Rate us", &MenuUI::OpenPlayStore},
                        {"MoreGames", "More games", &MenuUI::OpenMoreGames}};
  // Seven buttons 260 apart put the last at -780 + 6 * 260 = 780, so the row is symmetric about
  // the middle. At 240 wide they leave gaps of 20.
  float x = -780.0f;
  for (const Link& link : links) {
    // The method pointer is copied into the callback because the links array is gone once this
    // function returns.
    kit::TextButton(*main, link.name, link.caption, {x, -470.0f}, {240.0f, 70.0f},
                    [&menu, open = link.open] { (menu.*open)(); }, kit::kQuietButtonColor);
    x += 260.0f;
  }
}

// Builds the character choice with one panel for each of the two characters, and hands MenuUI the
// parts that change when the second is unlocked.
void BuildCharacterScreen(engine::GameObject& root, MenuUI& menu) {
  engine::GameObject* screen = kit::FullPanel(root, "CharacterScreen", kit::kPanelColor)->gameObject();
  kit::Label(*screen, "Title", "Choose your character", {0.0f, 420.0f}, {1200.0f, 100.0f}, 64);
  kit::TextButton(*screen, "Back", "BACK", {-760.0f, 440.0f}, {260.0f, 90.0f}, [&menu] { menu.CloseCharSelectionMenu(); },
                  kit::kQuietButtonColor);

  engine::Image* first = kit::Panel(*screen, "Character0", {-360.0f, 40.0f}, {520.0f, 600.0f}, {0.2f, 0.3f, 0.45f, 1.0f});
  kit::Label(*first->gameObject(), "Name", "Vinnie", {0.0f, 240.0f}, {480.0f, 80.0f}, 48);
  kit::TextButton(*first->gameObject(), "Play0", "PLAY", {0.0f, -230.0f}, {360.0f, 100.0f}, [&menu] { menu.Play(0); });

  engine::Image* second = kit::Panel(*screen, "Character1", {360.0f, 40.0f}, {520.0f, 600.0f}, {0.35f, 0.25f, 0.4f, 1.0f});
  kit::Label(*second->gameObject(), "Name", "Mike", {0.0f, 240.0f}, {480.0f, 80.0f}, 48);
  engine::Image* locked = kit::Panel(*second->gameObject(), "Locked", {0.0f, 20.0f}, {300.0f, 300.0f}, {0.1f, 0.1f, 0.1f, 1.0f});
  kit::Label(*locked->gameObject(), "Text", "Finish the story to unlock", {0.0f, 0.0f}, {300.0f, 300.0f}, 32);
  // Has the same place and size as the Locked panel, so that showing one and hiding the other
  // swaps the picture. The screen is built in the locked state: this panel is hidden and the
  // button below does not react.
  engine::Image* unlocked = kit::Panel(*second->gameObject(), "Unlocked", {0.0f, 20.0f}, {300.0f, 300.0f}, {0.8f, 0.6f, 0.3f, 1.0f});
  unlocked->gameObject()->SetActive(false);
  engine::Button* mike =
      kit::TextButton(*second->gameObject(), "Play1", "PLAY", {0.0f, -230.0f}, {360.0f, 100.0f}, [&menu] { menu.Play(1); });
  mike->SetInteractable(false);

  // Uses the same Play call as the characters, with 2 as the next number after their 0 and 1.
  kit::TextButton(*screen, "EasterEgg", "?", {0.0f, -330.0f}, {90.0f, 90.0f}, [&menu] { menu.Play(2); },
                  kit::kQuietButtonColor);
  // Reads the first of the easter egg words at build time, so the list in MenuUI must already hold
  // at least one entry.
  menu.easterEggText = kit::Label(*screen, "EasterEggText", menu.easterEggWords[0], {0.0f, -420.0f}, {600.0f, 60.0f}, 36);
  menu.lockedImg = locked->gameObject();
  menu.unLockedImg = unlocked->gameObject();
  menu.mikeButton = mike;
  menu.CharacterScreen = screen;
  screen->SetActive(false);
}

void BuildSettings(engine::GameObject& root, MenuUI& menu) {
  // The name is also the path that MenuController gives to PanelLayer; renaming only one of them
  // would cut the panel off from its bool.
  engine::GameObject* panel = Overlay(root, "Settings", kit::kPanelColor);
  kit::Label(*panel, "Title", "Settings", {0.0f, 440.0f}, {800.0f, 100.0f}, 64);

  kit::Label(*panel, "QualityLabel", "Graphics quality", {0.0f, 350.0f}, {800.0f, 60.0f}, 36);
  engine::GameObject* quality = engine::GameObject::Create("Quality", panel->transform());
  engine::RectTransform::Of(quality)->SetAnchoredPosition({0.0f, 260.0f});
  const char* names[] = {"LOW", "MEDIUM", "HIGH", "ULTRA"};
  // Quality ids count from 1 while the captions count from 0, so id 1 is LOW and id 4 is ULTRA.
  // The callback copies the id, since the loop variable does not outlive the loop.
  for (int id = 1; id <= 4; ++id) {
    kit::TextButton(*quality, names[id - 1], names[id - 1], {MenuUI::QualityMarkerX(id), 25.0f}, {140.0f, 60.0f},
                    [&menu, id] { menu.SetQuality(id); }, kit::kQuietButtonColor, 28);
  }
  // The marker takes its x from the same function as the buttons, which keeps it lined up with
  // them. It starts at id 2, MEDIUM.
  engine::Image* marker = kit::Panel(*quality, "QualitySelecter", {MenuUI::QualityMarkerX(2), -15.0f}, {140.0f, 8.0f},
                                     kit::kButtonColor);
  // Purely a marker, so it must not catch presses meant for the controls.
  marker->raycastTarget = false;
  menu.qualitySelecter = engine::RectTransform::Of(marker->gameObject());

  const float left = -380.0f;
  const float right = 340.0f;
  // The toggle callbacks pass no value; MenuUI keeps each control in a field, through which its
  // state can be read.
  menu.shadowTGL = kit::LabelledToggle(*panel, "Shadows", "Shadows", {left, 130.0f}, [&menu] { menu.SetShadows(); });
  menu.fpsToggle = kit::LabelledToggle(*panel, "FPS", "Frame counter", {left, 40.0f}, [&menu] { menu.SetFPS(); });
  menu.SMKToggle =
      kit::LabelledToggle(*panel, "SlowMo", "Slow motion on kills", {left, -50.0f}, [&menu] { menu.SetSlowMoKills(); });
  menu.soundToggle = kit::LabelledToggle(*panel, "Sound", "Sound", {right, 130.0f}, [&menu] { menu.SetSounds(); });
  menu.gyroToggle = kit::LabelledToggle(*panel, "Gyro", "Gyroscope look", {right, 40.0f}, [&menu] { menu.SetGyro(); });
  menu.bloodToggle = kit::LabelledToggle(*panel, "Blood", "Blood", {right, -50.0f}, [&menu] { menu.SetBlood(); });
  // The sliders are given no callback here, unlike the toggles, and are reached only through these
  // fields.
  menu.ResSlider = kit::LabelledSlider(*panel, "Resolution", "Resolution", {left, -200.0f}, 0.0f, 3.0f, true);
  menu.senSlider = kit::LabelledSlider(*panel, "Sensitivity", "Look sensitivity", {right, -200.0f}, 100.0f, 1500.0f, false);
  kit::TextButton(*panel, "Close", "DONE", {0.0f, -410.0f}, {360.0f, 100.0f}, [&menu] { menu.ShowSettings(false); });
}

void BuildConsent(engine::GameObject& root, MenuUI& menu) {
  engine::GameObject* dialog = Overlay(root, "ConsentDialog", kDim);
  engine::GameObject* box = kit::Panel(*dialog, "Box", {0.0f, 0.0f}, {1200.0f, 620.0f})->gameObject();
  kit::Label(*box, "Title", "Your privacy", {0.0f, 230.0f}, {1000.0f, 80.0f}, 56);
  kit::Label(*box, "Body",
             "We show ads to keep the game free. May our ad partners use your data to show ads that suit you?\n"
             "You can change your answer at any time from Ad choices in the menu.",
             {0.0f, 50.0f}, {1060.0f, 260.0f}, 34);
  // The answer goes to the same method as a number, 1 for yes and 0 for no.
  kit::TextButton(*box, "Accept", "YES", {-230.0f, -200.0f}, {380.0f, 110.0f}, [&menu] { menu.Click_GiveConsent(1); });
  kit::TextButton(*box, "Decline", "NO", {230.0f, -200.0f}, {380.0f, 110.0f}, [&menu] { menu.Click_GiveConsent(0); },
                  kit::kQuietButtonColor);
  kit::TextButton(*box, "Policy", "Privacy policy", {0.0f, -80.0f}, {360.0f, 60.0f}, [&menu] { menu.OpenPrivacy(); },
                  kit::kQuietButtonColor);
}

void BuildWindows(engine::GameObject& root, MenuUI& menu) {
  engine::GameObject* update = Overlay(root, "UpdateWindow", kDim);
  engine::GameObject* box = kit::Panel(*update, "Box", {0.0f, 0.0f}, {1300.0f, 520.0f})->gameObject();
  // Starts empty; the text is to be set through this field before the window means anything to the
  // player.
  menu.updateTxt = kit::Label(*box, "Text", "", {0.0f, 70.0f}, {1200.0f, 260.0f}, 36);
  kit::TextButton(*box, "Update", "UPDATE", {-220.0f, -170.0f}, {360.0f, 100.0f}, [&menu] { menu.OpenPlayStore(); });
  kit::TextButton(*box, "Close", "LATER", {220.0f, -170.0f}, {360.0f, 100.0f}, [&menu] { menu.CloseUpdateWindow(); },
                  kit::kQuietButtonColor);
  menu.updateWindow = update;

  engine::GameObject* connection = Overlay(root, "ConnectionWindow", kDim);
  kit::Panel(*connection, "Box", {0.0f, 0.0f}, {1100.0f, 320.0f});
  // A child of the overlay added after the box, so it is drawn on top of it.
  menu.connectingTxt = kit::Label(*connection, "Text", MenuUI::kConnectingText, {0.0f, 0.0f}, {1000.0f, 260.0f}, 44);
  menu.connectionWindow = connection;

  // Sits at the same height as the logo in BuildMain, so the two would overlap if both were
  // active. The banner therefore starts hidden.
  engine::GameObject* event = engine::GameObject::Create("EventBanner", root.transform());
  engine::RectTransform::Of(event)->SetAnchoredPosition({0.0f, 330.0f});
  kit::Label(*event, "Text", "ZANTRIO: EVENT WEEK", {0.0f, 0.0f}, {1400.0f, 200.0f}, 110)->color = {0.95f, 0.3f, 0.3f, 1.0f};
  event->SetActive(false);
  menu.eventObject = event;
}

}  // namespace

void BuildMainMenuScene(engine::Scene&) {
  engine::Transform* cam = BuildBackdrop();

  engine::GameObject* root = kit::ScreenCanvas("MainMenu");
  root->AddComponent<engine::Animator>(MenuController());
  auto* music = root->AddComponent<engine::AudioSource>();
  music->clip = engine::AudioClip::Generate("menuMusic", 4.0f, 220.0f);
  music->loop = true;
  music->volume = 0.15f;
  music->playOnAwake = true;
  // Must be added before the Build functions below, which capture it in their callbacks and fill
  // its fields.
  auto* menu = root->AddComponent<MenuUI>();
  menu->menuMusic = music;
  menu->menuCam = cam;
  menu->skyClr = {0.55f, 0.7f, 0.95f, 1.0f};
  menu->skyMat = std::make_shared<engine::Material>(engine::Shader::Find("Skybox/Procedural"));
  menu->skyMat->name = "MenuSky";
  // The render settings and MenuUI hold the same material, so a change made through skyMat shows
  // in the sky.
  engine::RenderSettings::Get().skybox = menu->skyMat;

  // Children in drawing order; "Main" stays first (the seasonal event hides its logo).
  BuildMain(*root, *menu);
  // Later children cover earlier ones, so the order here is a rule: settings over the screens, the
  // windows over settings, and the consent dialog over everything.
  BuildCharacterScreen(*root, *menu);
  BuildSettings(*root, *menu);
  BuildWindows(*root, *menu);
  BuildConsent(*root, *menu);
}

}  // namespace game
