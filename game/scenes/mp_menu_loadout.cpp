// The loadout of the multiplayer menu: one item per match weapon (its picture as the
// first child) in the list of its class, the rings on the equipped and the viewed item,
// the details with their six values and the select button, the ribbon that counts a
// rental down, and the four slot pictures on the basic menu.

#include "game/scenes/mp_menu_loadout.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/multiplayer/tree_optimizer.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace kit = ui_kit;

// One constant serves both the registration and rentals.Laalpatti, so the name asked for is the
// name registered.
constexpr const char* kRibbonTemplate = "Laalpatti";
constexpr int kPictureSize = 64;
constexpr int kColumns = 4;
// One step of the item grid. An item button is 170 wide (190 - 20), the equipped ring 184 and the
// viewed ring 164, so around one centre the first ring runs outside the button's edge and the
// second inside it.
constexpr float kCell = 190.0f;
// Indexed by the slot number ClassOf returns. The same words start the object names, as in
// PRIMARYList, PRIMARYTab and PRIMARYSlot.
const char* const kClassNames[MPMenuUI::kSlots] = {"PRIMARY", "SECONDARY", "GRENADE", "MELEE"};

// The slot (0 primary, 1 secondary, 2 grenade, 3 melee) a kind of weapon is listed under.
int ClassOf(WeaponType type) {
  // A type without a case of its own lands in slot 0, so a new WeaponType is listed as a primary
  // until it gets a case here.
  switch (type) {
    case WeaponType::Pistol: return 1;
    case WeaponType::Grenade: return 2;
    case WeaponType::Hand: return 3;
    default: return 0;
  }
}

// Goes by slot, not by type, so the weapons of one list share a colour. The default branch is the
// melee slot.
Color KindColour(WeaponType type) {
  switch (ClassOf(type)) {
    case 0: return {0.95f, 0.62f, 0.2f, 1.0f};
    case 1: return {0.35f, 0.75f, 1.0f, 1.0f};
    case 2: return {0.45f, 0.85f, 0.35f, 1.0f};
    default: return {0.9f, 0.4f, 0.75f, 1.0f};
  }
}

// The weapon's side view: its length across the picture, its height up it.
engine::UiSprite WeaponPicture(int id, const MatchGunEntry& gun) {
  // The id is part of the name, so each weapon is painted once and later calls find the finished
  // texture. A weapon whose size changes under the same id keeps its old picture as long as that
  // name is registered.
  const std::string name = "mp_weapon_" + std::to_string(id);
  engine::SpriteTextures& sprites = engine::SpriteTextures::Get();
  if (sprites.Find(name) == nullptr) {
    auto texture = std::make_shared<engine::Texture2D>(kPictureSize, kPictureSize);
    texture->name = name;
    // Both are fractions of the picture. A size.z of 0.5 gives 0.25 + 0.3 = 0.55, about 35 of the
    // 64 pixels; a size.y of 0.1 gives 0.08 + 0.16 = 0.24. The caps of 0.9 and 0.5 keep long or
    // tall weapons inside the picture.
    const float length = std::fmin(0.9f, 0.25f + gun.size.z * 0.6f);
    const float height = std::fmin(0.5f, 0.08f + gun.size.y * 1.6f);
    const bool round = gun.type == WeaponType::Grenade;
    const Color colour = KindColour(gun.type);
    for (int y = 0; y < kPictureSize; ++y) {
      for (int x = 0; x < kPictureSize; ++x) {
        // Measured at pixel centres from the middle of the picture: x = 0 gives -0.492 and x = 63
        // gives 0.492, so the shape comes out symmetric.
        const float u = (static_cast<float>(x) + 0.5f) / kPictureSize - 0.5f;
        const float v = (static_cast<float>(y) + 0.5f) / kPictureSize - 0.5f;
        // A grenade is a disc of radius 0.22 and ignores length and height; the other types are a
        // centred box of that length and height.
        bool inside = round ? std::hypot(u, v) < 0.22f : std::fabs(u) < length / 2 && std::fabs(v) < height / 2;
        // A grip under the back of every gun.
        if (!round && gun.type != WeaponType::Hand && u > -length / 2 && u < -length / 2 + 0.12f && v < 0 &&
            v > -height / 2 - 0.18f) {
          // The grip is 0.12 wide and ends 0.18 below the body. Even at the largest height, 0.5,
          // that is v = -0.43, still inside the picture.
          inside = true;
        }
        texture->SetPixel(x, y, inside ? colour : Color(0.0f, 0.0f, 0.0f, 0.0f));
      }
    }
    texture->Apply();
    // Registered only after the pixels are written and applied, so Find does not return a
    // half-painted texture.
    sprites.Set(name, texture);
  }
  return {name, {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)}};
}

// Only stores a factory: the ribbon is built when the template is instantiated. The factory
// captures nothing, so it does not depend on this call's locals.
void RegisterRibbon(engine::Engine& engine) {
  engine.RegisterTemplate(kRibbonTemplate, [] {
    GameObject* ribbon = GameObject::Create("Ribbon");
    engine::RectTransform* rect = engine::RectTransform::Of(ribbon);
    rect->SetSizeDelta({170.0f, 38.0f});
    rect->SetAnchoredPosition({0.0f, 62.0f});
    auto* band = ribbon->AddComponent<engine::Image>();
    band->color = {0.85f, 0.1f, 0.12f, 1.0f};
    band->raycastTarget = false;
    kit::Label(*ribbon, "Time", "", {0.0f, 0.0f}, {166.0f, 36.0f}, 26);
    return ribbon;
  });
}

// Makes a ring that lets presses through to the item it surrounds. It starts at the parent's
// centre; whoever keeps the returned image's transform has to place it.
engine::Image* Ring(GameObject& parent, const std::string& name, Color colour, float size) {
  engine::Image* ring = kit::Panel(parent, name, {0.0f, 0.0f}, {size, size}, colour);
  ring->sprite = kit::RingSprite();
  ring->raycastTarget = false;
  return ring;
}

}  // namespace

// Works in order of need: the lists first, because the tabs, the items and the slots on the basic
// menu all refer to them, then the items, the rings, the details and the slots. The button
// callbacks hold `menu` by reference, so it has to outlive the buttons.
void BuildMultiplayerMenuLoadout(GameObject& menuRoot, MPMenuUI& menu, TreeOptimizer& rentals) {
  engine::Engine& engine = engine::Engine::Current();
  RegisterRibbon(engine);
  rentals.temp = kMatchGunTableTemplate;
  rentals.Laalpatti = kRibbonTemplate;

  // The name, top left of the basic menu.
  engine::InputField* name = kit::TextEntry(menuRoot, "NameField", "Nickname", {-560.0f, 360.0f}, {420.0f, 80.0f});
  name->SetCharacterLimit(20);
  menu.namefield = name;
  kit::TextButton(
      menuRoot, "SetName", "OK", {-290.0f, 360.0f}, {100.0f, 80.0f}, [&menu] { menu.SetPhotonName(); },
      kit::kQuietButtonColor, 34);

  // The loadout panel, on its own canvas: the basic menu's is off while it is open.
  GameObject* canvas = kit::ScreenCanvas("LoadoutCanvas", 1);
  GameObject* panel = kit::FullPanel(*canvas, "Loadout", {0.08f, 0.09f, 0.13f, 0.97f})->gameObject();
  kit::Label(*panel, "Title", "LOADOUT", {0.0f, 470.0f}, {900.0f, 100.0f}, 64)->color = kit::kButtonColor;
  kit::TextButton(
      *panel, "Back", "BACK", {-800.0f, 470.0f}, {220.0f, 80.0f}, [&menu] { menu.OpenLoadout(false); },
      kit::kQuietButtonColor);
  // Indexed by slot. Each tab and slot callback copies this vector, so it has to be full before
  // those buttons are made.
  std::vector<GameObject*> lists;
  for (int slot = 0; slot < MPMenuUI::kSlots; ++slot) {
    // The four lists lie on the same spot, each 190 * 4 + 40 = 800 wide, so one at a time may be
    // active.
    GameObject* list = kit::Panel(*panel, std::string(kClassNames[slot]) + "List", {-330.0f, -60.0f},
                                  {kCell * kColumns + 40.0f, 760.0f}, kit::kPanelColor)
                           ->gameObject();
    lists.push_back(list);
  }
  for (int slot = 0; slot < MPMenuUI::kSlots; ++slot) {
    kit::TextButton(
        *panel, std::string(kClassNames[slot]) + "Tab", kClassNames[slot],
        {-660.0f + 220.0f * static_cast<float>(slot), 360.0f}, {210.0f, 70.0f},
        [&menu, lists, slot] {
          for (size_t i = 0; i < lists.size(); ++i) lists[i]->SetActive(static_cast<int>(i) == slot);
          menu.UpdateRIng(slot);
        },
        kit::kQuietButtonColor, 30);
  }

  // The position in this list is the weapon's id: it goes to the select calls, into the picture's
  // name and sets the order of rentals.trees.
  const std::vector<MatchGunEntry> guns = MatchGunList();
  // Items placed so far in each list. This numbers an item within its class, while the id runs on
  // across all classes.
  int placed[MPMenuUI::kSlots] = {0, 0, 0, 0};
  for (size_t i = 0; i < guns.size(); ++i) {
    const int id = static_cast<int>(i);
    const int slot = ClassOf(guns[i].type);
    const int n = placed[slot]++;
    GameObject& list = *lists[static_cast<size_t>(slot)];
    // With n = 5 the item is in column 1, row 1: x = 190 * (1 + 0.5 - 2) = -95 and y = 225 - 190 =
    // 35. The row relies on whole-number division.
    engine::Button* item = kit::TextButton(
        list, std::string("Item") + std::to_string(id), "",
        {kCell * (static_cast<float>(n % kColumns) + 0.5f - kColumns * 0.5f),
         225.0f - kCell * static_cast<float>(n / kColumns)},
        {kCell - 20.0f, kCell - 20.0f}, [] {}, kit::kQuietButtonColor, 24);
    GameObject* object = item->gameObject();
    object->name = guns[i].name;
    // The caption goes; the picture is the first child, the name under it.
    engine::Transform* caption = object->transform()->GetChild(0);
    engine::Image* picture = kit::Panel(*object, "Picture", {0.0f, 12.0f}, {140.0f, 140.0f}, Color::white());
    picture->sprite = WeaponPicture(id, guns[i]);
    picture->raycastTarget = false;
    // From here on GetChild(0) is the picture, which is why the caption was fetched before this.
    picture->transform()->SetSiblingIndex(0);
    caption->gameObject()->SetActive(false);
    kit::Label(*object, "Name", guns[i].name, {0.0f, -62.0f}, {kCell - 30.0f, 36.0f}, 24);
    item->onClick.AddListener([&menu, id, slot] {
      switch (slot) {
        case 0: menu.SelectPrimaryWeapon(id); break;
        case 1: menu.SelectSecondaryWeapon(id); break;
        case 2: menu.SelectGrenadeWeapon(id); break;
        default: menu.SelectMeleeWeapon(id); break;
      }
    });
    // Added once per gun and in id order, so entry i is the item of weapon i. Skipping a gun would
    // shift all the later ones.
    rentals.trees.emplace_back(object->transform());
  }
  // The rings belong to the panel and not to a list, so hiding a list does not hide them.
  menu.gunRing = Ring(*panel, "EquippedRing", {0.3f, 1.0f, 0.4f, 1.0f}, kCell - 6.0f)->transform();
  menu.viewRing = Ring(*panel, "ViewRing", {1.0f, 0.85f, 0.2f, 1.0f}, kCell - 26.0f)->transform();
  // List 0 stays on, so the primaries show until a tab or a slot button picks another class.
  for (size_t i = 1; i < lists.size(); ++i) lists[i]->SetActive(false);

  // The details: six values and the select or unlock button.
  GameObject* details =
      kit::Panel(*panel, "Details", {600.0f, -60.0f}, {620.0f, 760.0f}, kit::kPanelColor)->gameObject();
  // The order of these rows is the order of menu.gunTexts: 0 is the name, 5 the reload. Code that
  // fills the values has to keep to it.
  const char* rows[6] = {"NAME", "TYPE", "DAMAGE", "FIRE INTERVAL", "MAGAZINE", "RELOAD"};
  for (int r = 0; r < 6; ++r) {
    const float y = 300.0f - 85.0f * static_cast<float>(r);
    kit::Label(*details, std::string("Row") + std::to_string(r), rows[r], {-150.0f, y}, {280.0f, 60.0f}, 30,
               engine::TextAnchor::MiddleLeft);
    menu.gunTexts[static_cast<size_t>(r)] =
        kit::Label(*details, std::string("Value") + std::to_string(r), "", {150.0f, y}, {300.0f, 60.0f}, 34,
                   engine::TextAnchor::MiddleRight);
  }
  engine::Button* select =
      kit::TextButton(*details, "Select", "Select", {0.0f, -290.0f}, {420.0f, 100.0f}, [&menu] { menu.UpdateUI(); });
  // A text button's caption is its first child. The menu keeps that text so it can change the
  // wording without touching the button.
  menu.gunSelect = select->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>();
  menu.gunDetails = details;
  // The canvas stays active; switching this panel on is enough to show the loadout.
  panel->SetActive(false);
  menu.loadoutPanel = panel;

  // The four slots on the basic menu: each opens the loadout on its class.
  GameObject* slots = kit::Group(menuRoot, "LoadoutSlots", {-480.0f, -470.0f}, {800.0f, 120.0f});
  kit::Label(*slots, "Caption", "LOADOUT", {-330.0f, 0.0f}, {200.0f, 60.0f}, 32);
  // The menu's own fields in slot order, so the loop can fill them by index. The order has to
  // match kClassNames and ClassOf.
  engine::Ref<engine::Image>* images[MPMenuUI::kSlots] = {&menu.primaryGunImg, &menu.secondaryGunImg, &menu.grenadeImg,
                                                          &menu.meleeImg};
  for (int slot = 0; slot < MPMenuUI::kSlots; ++slot) {
    engine::Button* frame = kit::TextButton(
        *slots, std::string(kClassNames[slot]) + "Slot", "", {-140.0f + 150.0f * static_cast<float>(slot), 0.0f},
        {130.0f, 110.0f},
        [&menu, lists, slot] {
          // Opens the panel first, then does the same as this slot's tab.
          menu.OpenLoadout(true);
          for (size_t i = 0; i < lists.size(); ++i) lists[i]->SetActive(static_cast<int>(i) == slot);
          menu.UpdateRIng(slot);
        },
        kit::kQuietButtonColor, 20);
    // The empty caption is hidden, not removed, so here the picture is child 1, while in a list
    // item it is child 0.
    frame->transform()->GetChild(0)->gameObject()->SetActive(false);
    engine::Image* image = kit::Panel(*frame->gameObject(), "Picture", {0.0f, 0.0f}, {100.0f, 100.0f}, Color::white());
    image->raycastTarget = false;
    *images[slot] = image;
  }
}

// The camera is two objects: the menu receives the outer one, and the Camera, the listener and the
// tag sit on its child. Moving the outer one carries the view along and leaves the child free to
// have an offset of its own.
void BuildMultiplayerMenuCamera(MPMenuUI& menu) {
  GameObject* cam = GameObject::Create("MenuCam");
  GameObject* sway = GameObject::Create("CamRoot", cam->transform());
  sway->tag = "MainCamera";
  sway->AddComponent<engine::Camera>();
  sway->AddComponent<engine::AudioListener>();
  menu.myCamera = cam->transform();
  menu.camSpeed = 0.6f;
  menu.camdist = 0.08f;

  // Poses: 0 the menu, 1 the store (closer to the preview), 5 the chest; the others as 0.
  GameObject* poses = GameObject::Create("CamPoses");
  // The same point at which the store's preview places the chest box, so the two have to move
  // together. The view then looks along (0.55, -0.7, 1.6).
  const Vector3 chest(1.25f, -0.8f, 4.6f);
  const Vector3 chestView(0.7f, -0.1f, 3.0f);
  // The loop index is the pose number in camtargets, so a pose that stays at the origin still has
  // to be added.
  for (int i = 0; i < 6; ++i) {
    GameObject* pose = GameObject::Create("Pose" + std::to_string(i), poses->transform());
    // The preview stands at z = 4.2, so this shortens the distance to it from 4.2 to 2.7.
    if (i == 1) pose->transform()->SetPosition({0.0f, -0.05f, 1.5f});
    if (i == 5)
      pose->transform()->SetPositionAndRotation(chestView, engine::Quaternion::LookRotation(chest - chestView));
    menu.camtargets.emplace_back(pose->transform());
  }

  // The rays: a fan of thin bars behind the preview.
  GameObject* rays = GameObject::Create("Rays");
  rays->transform()->SetPosition({0.0f, -0.2f, 6.5f});
  const engine::MaterialPtr glow = scene_kit::Paint("MenuRays", {1.0f, 0.85f, 0.35f});
  for (int i = 0; i < 8; ++i) {
    GameObject* bar = scene_kit::Shape("Ray", rays->transform(), Vector3(), {0.12f, 6.0f, 0.02f}, glow);
    // A bar runs through the centre and shows on both sides, so eight steps of 22.5 degrees, 0 to
    // 157.5, already fill the circle with 16 rays.
    bar->transform()->SetLocalEulerAngles({0.0f, 0.0f, 22.5f * static_cast<float>(i)});
  }
  menu.rays = rays->transform();
}

}  // namespace game
