// The costume store: a box figure to dress (its body carries the skin, shirt, pants and
// shoes materials, its head the four attachment points), the item template of coloured
// shapes with colour pictures, the store panel whose children keep the positions the
// store's ring looks for, the catchphrase editor, the microphone face and the chest.

#include "game/scenes/mp_menu_store.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/box_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite_textures.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/customisation/character_customiser.h"
#include "game/customisation/gonk_template.h"
#include "game/customisation/mic_input.h"
#include "game/customisation/quote_maker.h"
#include "game/customisation/vucco_item.h"
#include "game/multiplayer/mp_menu_ui.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace kit = ui_kit;

// The counts include item 0, the empty one, so 43 hats are 42 visible ones and "none". A count can
// be raised without new art, because pictures, colours and shapes are worked out from the item's
// number.
constexpr int kHats = 43;
constexpr int kGlasses = 8;
constexpr int kMoustaches = 8;
constexpr int kBeards = 4;
// SkinColour has one tone for each of these, so raising this number needs another tone there.
constexpr int kSkins = 6;
// Also the divisor of the hue in ClothColour, so changing it recolours the clothes as well as
// adding some.
constexpr int kClothes = 10;
constexpr int kSpriteSize = 64;
constexpr const char* kTemplateName = "GonkTemplate";
constexpr const char* kLockTemplate = "VuccoLock";
constexpr const char* kWordTemplate = "QuoteWordButton";

// The numeric value shifts the hue in ItemColour, so changing the order recolours the items.
enum class Kind { Hat, Glasses, Moustache, Beard };

// The tag goes into template and picture names, as in GonkItem_hw3 and vucco_hw3; the label goes
// into object names, as in "Hat 3".
struct KindInfo {
  const char* label;
  const char* tag;
  int count;
};

KindInfo Info(Kind kind) {
  switch (kind) {
    case Kind::Hat: return {"Hat", "hw", kHats};
    case Kind::Glasses: return {"Glasses", "ew", kGlasses};
    case Kind::Moustache: return {"Moustache", "fh", kMoustaches};
    case Kind::Beard: return {"Beard", "bd", kBeards};
  }
  // Reached only by a value outside the enum. The count of 0 means that nothing would be
  // registered for it.
  return {"Item", "it", 0};
}

// Each item moves the hue by 0.07 and each kind by a further 0.13, wrapped into 0..1. Glasses 3
// get 0.21 + 0.13 = 0.34; hat 20 gets 1.4, which wraps to 0.4.
Color ItemColour(Kind kind, int n) {
  const float hue = std::fmod(0.07f * static_cast<float>(n) + 0.13f * static_cast<float>(static_cast<int>(kind)), 1.0f);
  return Color::HSVToRGB(hue, 0.75f, 0.95f);
}

// The item's silhouette on its picture, in 0..1 picture coordinates (y up).
bool Inside(Kind kind, float x, float y) {
  switch (kind) {
    // A brim nearly the width of the picture, with a crown half as wide standing on it up to y =
    // 0.78.
    case Kind::Hat: return (y > 0.2f && y < 0.32f && x > 0.08f && x < 0.92f) || (y >= 0.32f && y < 0.78f && x > 0.25f && x < 0.75f);
    case Kind::Glasses: {
      // The lenses span 0.13 to 0.47 and 0.53 to 0.87, which leaves a gap of 0.06 in the middle;
      // the bar in the last condition closes it.
      const float l = std::hypot(x - 0.3f, y - 0.5f), r = std::hypot(x - 0.7f, y - 0.5f);
      return l < 0.17f || r < 0.17f || (y > 0.48f && y < 0.54f && x > 0.4f && x < 0.6f);
    }
    // The upper edge slopes down from 0.6 in the middle to 0.6 - 0.25 * 0.38 = 0.505 at the ends.
    case Kind::Moustache: return y > 0.4f && y < 0.6f - 0.25f * std::abs(x - 0.5f) && x > 0.12f && x < 0.88f;
    // The lower half of an ellipse centred at y = 0.7. It reaches 0.42 to each side, but the
    // factor 1.2 limits it to 0.42 / 1.2 = 0.35 downwards.
    case Kind::Beard: return y < 0.7f && std::hypot(x - 0.5f, (y - 0.7f) * 1.2f) < 0.42f;
  }
  return false;
}

// Paints a square picture by asking `paint` for the colour at each pixel centre, and keeps it
// under `name`. If the name is already there, `paint` is not called at all, so a name has to stand
// for one picture only. `paint` is used only during the call.
engine::UiSprite Picture(const std::string& name, const std::function<Color(float, float)>& paint) {
  engine::SpriteTextures& sprites = engine::SpriteTextures::Get();
  if (sprites.Find(name) == nullptr) {
    auto texture = std::make_shared<engine::Texture2D>(kSpriteSize, kSpriteSize);
    texture->name = name;
    for (int y = 0; y < kSpriteSize; ++y) {
      for (int x = 0; x < kSpriteSize; ++x) {
        // Half a pixel is added so the coordinates are centres: they run from 0.0078 to 0.992 and
        // do not touch 0 or 1.
        texture->SetPixel(x, y, paint((static_cast<float>(x) + 0.5f) / kSpriteSize, (static_cast<float>(y) + 0.5f) / kSpriteSize));
      }
    }
    texture->Apply();
    sprites.Set(name, texture);
  }
  return {name, {static_cast<float>(kSpriteSize), static_cast<float>(kSpriteSize)}};
}

engine::UiSprite ItemPicture(Kind kind, int n) {
  const Color colour = ItemColour(kind, n);
  const Color ground{0.16f, 0.18f, 0.23f, 1.0f};
  return Picture(std::string("vucco_") + Info(kind).tag + std::to_string(n), [kind, n, colour, ground](float x, float y) {
    // Item 0 of each kind is "none": an empty ground.
    return n > 0 && Inside(kind, x, y) ? colour : ground;
  });
}

// How an item sits on the head, from the head's centre.
void ItemShape(Kind kind, int n, GameObject& item) {
  // The sizes cycle with the item number, by five steps for v and by three for n % 3. Hat 7 has v
  // = 2 and n % 3 = 1, so it is 0.5 wide, 0.24 high and sits 0.36 above the head's centre.
  const float v = static_cast<float>(n % 5);
  Vector3 position, size;
  switch (kind) {
    case Kind::Hat:
      position = {0.0f, 0.32f + 0.02f * v, 0.0f};
      size = {0.45f + 0.05f * static_cast<float>(n % 3), 0.12f + 0.06f * v, 0.45f + 0.05f * static_cast<float>(n % 3)};
      break;
    case Kind::Glasses:
      // The head is 0.5 deep, so its front is at z = 0.25. Centred at 0.27 and 0.04 thick, the
      // glasses start exactly on that surface; the moustache uses the same depth.
      position = {0.0f, 0.06f, 0.27f};
      size = {0.42f, 0.08f + 0.02f * static_cast<float>(n % 3), 0.04f};
      break;
    case Kind::Moustache:
      position = {0.0f, -0.07f, 0.27f};
      size = {0.16f + 0.03f * v, 0.05f, 0.04f};
      break;
    case Kind::Beard:
      position = {0.0f, -0.22f, 0.2f};
      size = {0.4f, 0.18f + 0.04f * v, 0.12f};
      break;
  }
  item.transform()->SetLocalPosition(position);
  // The object and its position remain, only without a visible shape, so number 0 can be picked
  // like the others.
  if (n == 0) return;  // "none"
  scene_kit::Shape("Shape", item.transform(), Vector3(), size,
                   scene_kit::Paint(Info(kind).label, ItemColour(kind, n)));
}

// Registers one factory per item. The object, its picture and its shape are made when the template
// is instantiated. BuildPreview asks for "GonkItem_bd0" by its full name, so a change to the
// naming here has to be made there too.
void RegisterItems(engine::Engine& engine, Kind kind) {
  const KindInfo info = Info(kind);
  for (int n = 0; n < info.count; ++n) {
    engine.RegisterTemplate(std::string("GonkItem_") + info.tag + std::to_string(n), [kind, n] {
      GameObject* item = GameObject::Create(std::string(Info(kind).label) + " " + std::to_string(n));
      item->AddComponent<VuccoItem>()->uiSprite = ItemPicture(kind, n);
      ItemShape(kind, n, *item);
      return item;
    });
  }
}

// There is no range check: i has to be from 0 to kSkins - 1.
Color SkinColour(int i) {
  const Color tones[kSkins] = {{0.96f, 0.8f, 0.69f, 1.0f}, {0.89f, 0.67f, 0.5f, 1.0f}, {0.76f, 0.53f, 0.36f, 1.0f},
                               {0.55f, 0.36f, 0.22f, 1.0f}, {0.36f, 0.23f, 0.14f, 1.0f}, {0.55f, 0.85f, 0.45f, 1.0f}};
  return tones[i];
}

// Spreads the clothes evenly round the colour circle: cloth 5 of 10 has hue 0.5. The cast has to
// come before the division, or whole-number division would give 0 for every cloth.
Color ClothColour(int i) { return Color::HSVToRGB(static_cast<float>(i) / kClothes, 0.65f, 0.85f); }

// Readable textures: pixel (0, 0) is the tone (the face takes it).
engine::Texture2DPtr SkinTexture(int i) {
  const std::string name = "skin_" + std::to_string(i);
  // The returned sprite is not needed: Picture is called for its effect of registering the
  // texture, which is then fetched by name.
  Picture(name, [i](float, float) { return SkinColour(i); });
  return engine::SpriteTextures::Get().Find(name);
}

engine::Texture2DPtr ClothTexture(int i) {
  const std::string name = "cloth_" + std::to_string(i);
  Picture(name, [i](float, float y) {
    // Every other cloth has stripes.
    const bool stripe = i % 2 == 1 && static_cast<int>(y * 8.0f) % 2 == 1;
    // The height is cut into eight bands and the odd ones are mixed half with white. Band 0, at
    // the bottom, stays plain, so pixel (0, 0) has the pure tone on striped cloths too.
    return stripe ? Color::Lerp(ClothColour(i), Color::white(), 0.5f) : ClothColour(i);
  });
  return engine::SpriteTextures::Get().Find(name);
}

// The items are registered ahead of the GonkTemplate, whose factory instantiates them by name.
// Both RegisterCostumeTemplates and BuildMultiplayerMenuStore come through here, so it can run
// more than once.
void RegisterTemplates(engine::Engine& engine) {
  for (Kind kind : {Kind::Hat, Kind::Glasses, Kind::Moustache, Kind::Beard}) RegisterItems(engine, kind);
  engine.RegisterTemplate(kTemplateName, [] {
    GameObject* root = GameObject::Create(kTemplateName);
    auto* all = root->AddComponent<GonkTemplate>();
    // Makes the parent object for one kind and adds its items in number order, so child n is item
    // n and child 0 is "none".
    auto holder = [root](Kind kind) {
      const KindInfo info = Info(kind);
      GameObject* h = GameObject::Create(std::string(info.label) + "s", root->transform());
      for (int n = 0; n < info.count; ++n) {
        GameObject* item = engine::Instantiate(std::string("GonkItem_") + info.tag + std::to_string(n), h->transform());
        if (item != nullptr) item->name = std::string(info.label) + " " + std::to_string(n);
      }
      return h->transform();
    };
    all->HeadWears = holder(Kind::Hat);
    all->Glasses = holder(Kind::Glasses);
    all->Moustaches = holder(Kind::Moustache);
    all->Beards = holder(Kind::Beard);
    // The textures are added in the order in which TextureButtons numbers its buttons, so both use
    // the same index.
    for (int i = 0; i < kSkins; ++i) all->skins.push_back(SkinTexture(i));
    for (int i = 0; i < kClothes; ++i) all->clothes.push_back(ClothTexture(i));
    return root;
  });
  engine.RegisterTemplate(kLockTemplate, [] {
    GameObject* lock = GameObject::Create("Lock");
    engine::RectTransform::Of(lock)->SetSizeDelta({56.0f, 56.0f});
    auto* image = lock->AddComponent<engine::Image>();
    image->raycastTarget = false;
    image->sprite = Picture("vucco_lock", [](float x, float y) {
      const bool body = x > 0.2f && x < 0.8f && y > 0.1f && y < 0.55f;
      const float r = std::hypot(x - 0.5f, y - 0.55f);
      const bool shackle = y >= 0.55f && r > 0.17f && r < 0.27f;
      const bool hole = std::hypot(x - 0.5f, y - 0.33f) < 0.07f;
      // && binds before ||, so the keyhole is cut from the body only and the shackle is added
      // whole. The rest is black at alpha 0.45, which dims whatever picture lies under the lock.
      return (body && !hole) || shackle ? Color(0.92f, 0.92f, 0.95f, 1.0f) : Color(0.0f, 0.0f, 0.0f, 0.45f);
    });
    return lock;
  });
  engine.RegisterTemplate(kWordTemplate, [] {
    GameObject* button = GameObject::Create("Word");
    engine::RectTransform::Of(button)->SetSizeDelta({190.0f, 60.0f});
    auto* face = button->AddComponent<engine::Image>();
    face->color = kit::kQuietButtonColor;
    // This button is put together by hand, so its target graphic has to be set here. The label
    // added next is its first child.
    button->AddComponent<engine::Button>()->targetGraphic = face;
    kit::Label(*button, "Text", "", {0.0f, 0.0f}, {180.0f, 60.0f}, 30);
    return button;
  });
}

// What BuildPreview hands to BuildMultiplayerMenuStore: the root to turn, the renderer with the
// four materials and the four points on the head. These are plain pointers to scene objects, and
// the struct owns none of them.
struct Preview {
  engine::Transform* root = nullptr;
  engine::SkinnedMeshRenderer* mesh = nullptr;
  engine::Transform *hat = nullptr, *glasses = nullptr, *moustache = nullptr, *beard = nullptr;
};

// The figure faces the menu camera; the parts share the body's four materials.
Preview BuildPreview() {
  GameObject* sun = GameObject::Create("StoreLight");
  sun->transform()->SetRotation(engine::Quaternion::Euler(35.0f, 160.0f, 0.0f));
  auto* light = sun->AddComponent<engine::Light>();
  light->type = engine::LightType::Directional;

  GameObject* gonk = GameObject::Create("LeGonk");
  // The figure is about 2.03 tall, the head's centre at 1.78 plus 0.25, so lowering it by 1.05
  // puts its middle close to the camera's height of 0.
  gonk->transform()->SetPosition({0.0f, -1.05f, 4.2f});
  // The parts are built to face +z, as the feet and the glasses show, and the camera looks from a
  // smaller z; without the half turn it would see the figure's back.
  gonk->transform()->SetRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
  // What a drag that turns the preview starts on.
  auto* grab = gonk->AddComponent<engine::BoxCollider>();
  grab->SetCenter({0.0f, 1.0f, 0.0f});
  // From -0.05 to 2.05 in height, so the box runs from just under the soles to just above the
  // head.
  grab->SetSize({0.9f, 2.1f, 0.6f});
  GameObject* body = GameObject::Create("Body", gonk->transform());
  auto* mesh = body->AddComponent<engine::SkinnedMeshRenderer>();
  std::vector<engine::MaterialPtr> materials;
  // The order is fixed: 0 skin, 1 shirt, 2 pants, 3 shoes. The last argument of part() is an index
  // into it. White leaves the colours of a texture put on later unchanged.
  for (const char* name : {"Skin", "Shirt", "Pants", "Shoes"}) materials.push_back(scene_kit::Paint(name, Color::white()));
  mesh->SetSharedMaterials(materials);
  auto part = [&](const char* name, Vector3 at, Vector3 size, int material) {
    scene_kit::Shape(name, body->transform(), at, size, materials[static_cast<size_t>(material)]);
  };
  part("Torso", {0.0f, 1.2f, 0.0f}, {0.6f, 0.6f, 0.32f}, 1);
  part("ArmL", {-0.42f, 1.2f, 0.0f}, {0.2f, 0.6f, 0.22f}, 1);
  part("ArmR", {0.42f, 1.2f, 0.0f}, {0.2f, 0.6f, 0.22f}, 1);
  part("HandL", {-0.42f, 0.82f, 0.0f}, {0.16f, 0.16f, 0.16f}, 0);
  part("HandR", {0.42f, 0.82f, 0.0f}, {0.16f, 0.16f, 0.16f}, 0);
  part("Legs", {0.0f, 0.55f, 0.0f}, {0.5f, 0.7f, 0.28f}, 2);
  part("FootL", {-0.14f, 0.1f, 0.05f}, {0.2f, 0.2f, 0.36f}, 3);
  part("FootR", {0.14f, 0.1f, 0.05f}, {0.2f, 0.2f, 0.36f}, 3);
  GameObject* head = GameObject::Create("Head", gonk->transform());
  head->transform()->SetLocalPosition({0.0f, 1.78f, 0.0f});
  scene_kit::Shape("HeadShape", head->transform(), Vector3(), {0.5f, 0.5f, 0.5f}, materials[0]);
  // All four points sit at the head's centre, because each item brings its own offset from
  // ItemShape.
  auto point = [head](const char* name) { return GameObject::Create(name, head->transform())->transform(); };
  Preview p;
  p.root = gonk->transform();
  p.mesh = mesh;
  p.hat = point("HatPoint");
  p.glasses = point("GlassesPoint");
  p.moustache = point("MoustachePoint");
  p.beard = point("BeardPoint");
  // Every costume starts with the first beard on.
  if (GameObject* beard = engine::Instantiate("GonkItem_bd0", p.beard)) beard->transform()->SetLocalPosition(Vector3());

  // What a press on the chest hits.
  scene_kit::Box("Chest", nullptr, {1.25f, -0.8f, 4.6f}, {0.8f, 0.5f, 0.55f},
                 scene_kit::Paint("Chest", {0.55f, 0.35f, 0.15f}));
  return p;
}

// A category tab: its buttons live three first children down (scroll, viewport, content).
engine::Transform* Tab(GameObject& panel, const std::string& name, const std::string& title) {
  // All tabs are placed on the same spot, so one at a time should be active. What is returned is
  // the content transform, three levels below the tab itself.
  GameObject* tab = kit::Panel(panel, name, {-640.0f, -40.0f}, {620.0f, 800.0f}, kit::kPanelColor)->gameObject();
  GameObject* scroll = kit::FullGroup(*tab, "Scroll");
  GameObject* viewport = kit::FullGroup(*scroll, "Viewport");
  GameObject* content = kit::Group(*viewport, "Content", {0.0f, 330.0f}, {600.0f, 10.0f});
  // Added after the scroll group so that the group stays the tab's first child; a title made first
  // would break the path down to the content.
  kit::Label(*tab, "Title", title, {0.0f, 365.0f}, {600.0f, 60.0f}, 40);
  return content->transform();
}

// Texture buttons for skins or clothes, laid out like the built item buttons.
std::vector<engine::Ref<engine::Image>> TextureButtons(engine::Transform& content, const std::string& prefix,
                                                       int count, const std::function<void(int)>& wear) {
  std::vector<engine::Ref<engine::Image>> out;
  constexpr int kColumns = 5;
  constexpr float kCell = 110.0f;
  for (int i = 0; i < count; ++i) {
    GameObject* object = GameObject::Create(prefix + std::to_string(i), &content);
    engine::RectTransform* rect = engine::RectTransform::Of(object);
    rect->SetSizeDelta({kCell * 0.85f, kCell * 0.85f});
    // Button 7 is in column 2, row 1: x = 110 * (2 + 0.5 - 2.5) = 0 and y = -110 * 1.5 = -165.
    // Buttons are 93.5 wide, which leaves 16.5 between them.
    rect->SetAnchoredPosition({kCell * (static_cast<float>(i % kColumns) + 0.5f - kColumns * 0.5f),
                               -kCell * (static_cast<float>(i / kColumns) + 0.5f)});
    auto* image = object->AddComponent<engine::Image>();
    // Only the name ties the button to its texture, so the prefix has to be the one SkinTexture or
    // ClothTexture uses, and the caller has to have the textures painted.
    image->sprite = {prefix + std::to_string(i), {static_cast<float>(kSpriteSize), static_cast<float>(kSpriteSize)}};
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // `wear` is copied into the listener, because the reference passed in need not outlast this
    // call.
    button->onClick.AddListener([wear, i] { wear(i); });
    out.emplace_back(image);
  }
  return out;
}

// Editor: its first child holds the hidden word list (a title, then the words) and the
// three slots, the pitch slider and the preview button.
void BuildCatchphrase(GameObject& panel) {
  GameObject* editor = kit::Panel(panel, "Catchphrase", {640.0f, 220.0f}, {620.0f, 400.0f}, kit::kPanelColor)->gameObject();
  auto* voice = editor->AddComponent<engine::AudioSource>();
  voice->playOnAwake = false;
  auto* maker = editor->AddComponent<QuoteMaker>();
  GameObject* inner = kit::FullGroup(*editor, "Editor");
  GameObject* list = kit::Panel(*inner, "WordList", {-640.0f, -10.0f}, {640.0f, 620.0f}, {0.05f, 0.06f, 0.09f, 0.96f})->gameObject();
  kit::Label(*list, "Title", "PICK A WORD", {0.0f, 280.0f}, {600.0f, 50.0f}, 36);
  kit::Group(*list, "Words", {0.0f, 220.0f}, {620.0f, 10.0f});
  list->SetActive(false);
  kit::Label(*inner, "Title", "CATCHPHRASE", {0.0f, 160.0f}, {600.0f, 60.0f}, 40);
  // The callbacks keep a Ref and ask it each time, so they do nothing when get() returns null.
  engine::Ref<QuoteMaker> self(maker);
  for (int slot = 0; slot < 3; ++slot) {
    engine::Button* button = kit::TextButton(*inner, "Slot" + std::to_string(slot), "",
                                             {-200.0f + 200.0f * static_cast<float>(slot), 70.0f}, {185.0f, 80.0f},
                                             [self, list, slot] {
                                               // One word list serves all three slots; the slot
                                               // number tells QuoteMaker which word is being
                                               // picked.
                                               list->SetActive(true);
                                               if (QuoteMaker* m = self.get()) m->OpenWordList(slot);
                                             },
                                             Color(1.0f, 1.0f, 1.0f, 0.392f), 32);
    // Keeps the caption, not the button, in slot order: entry i is the text of slot i.
    maker->wordButtons.emplace_back(button->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>());
  }
  engine::Slider* pitch = kit::LabelledSlider(*inner, "Pitch", "Pitch", {0.0f, -40.0f}, 0.5f, 2.0f, false);
  // The start value is set before the listener is added, so it does not trigger SetPitch while
  // pitchSlider is still unassigned.
  pitch->SetValue(1.0f);
  pitch->onValueChanged.AddListener([self](float) {
    if (QuoteMaker* m = self.get()) m->SetPitch();
  });
  maker->pitchSlider = pitch;
  kit::TextButton(*inner, "Preview", "SAY IT", {0.0f, -140.0f}, {260.0f, 80.0f}, [self] {
    if (QuoteMaker* m = self.get()) m->PlayMyQuote();
  });
  // A single copy kept as the model for the word buttons and switched off so that it does not
  // show. It is added after the Editor group, which has to stay the first child.
  GameObject* word = engine::Instantiate(kWordTemplate, editor->transform());
  if (word != nullptr) word->SetActive(false);
  maker->wordButton = word;
}

// A disc stretched to `size`, so unequal sides give an ellipse. It takes no presses.
engine::Image* Blob(GameObject& parent, const std::string& name, Vector2 at, Vector2 size, Color colour) {
  engine::Image* image = kit::Panel(parent, name, at, size, colour);
  image->sprite = kit::DiscSprite();
  image->raycastTarget = false;
  return image;
}

// The face: four mouth shapes (the first has four looks), eyebrows, beard, moustache,
// two eyes, and the button that starts listening. Returns the face disc.
engine::Image* BuildFace(GameObject& panel) {
  // MicInput sits on the holder and is given the transforms of the parts it works with. The
  // features are children of the face disc, so they follow it, and they are made in drawing order:
  // the moustache comes last and lies over the mouths.
  GameObject* holder = kit::Panel(panel, "Face", {640.0f, -250.0f}, {620.0f, 500.0f}, kit::kPanelColor)->gameObject();
  auto* mic = holder->AddComponent<MicInput>();
  // Starts in the first skin tone. The store keeps this disc as its `face`.
  engine::Image* face = Blob(*holder, "Head", {0.0f, 30.0f}, {330.0f, 330.0f}, SkinColour(0));
  GameObject& f = *face->gameObject();
  const Color dark{0.12f, 0.08f, 0.08f, 1.0f};
  for (int i = 0; i < 2; ++i) {
    engine::Image* eye = Blob(f, i == 0 ? "EyeL" : "EyeR", {i == 0 ? -60.0f : 60.0f, 40.0f}, {56.0f, 56.0f}, Color::white());
    Blob(*eye->gameObject(), "Pupil", {0.0f, 0.0f}, {26.0f, 26.0f}, dark);
    // The pupil is a child of the eye, so this one transform carries both.
    mic->Eyes.emplace_back(eye->transform());
  }
  // The group has the size and place of the face, so both brows can be moved through one
  // transform; the beard and the moustache are grouped the same way.
  GameObject* brows = kit::Group(f, "Eyebrows", {0.0f, 0.0f}, {330.0f, 330.0f});
  kit::Panel(*brows, "BrowL", {-60.0f, 90.0f}, {70.0f, 14.0f}, dark)->raycastTarget = false;
  kit::Panel(*brows, "BrowR", {60.0f, 90.0f}, {70.0f, 14.0f}, dark)->raycastTarget = false;
  mic->eyebrows = brows->transform();
  GameObject* beard = kit::Group(f, "Beard", {0.0f, 0.0f}, {330.0f, 330.0f});
  Blob(*beard, "Shape", {0.0f, -120.0f}, {230.0f, 90.0f}, {0.3f, 0.2f, 0.1f, 1.0f});
  mic->beard = beard->transform();
  const Vector2 mouthAt{0.0f, -60.0f};
  GameObject* closed = kit::Group(f, "Mouth0", mouthAt, {120.0f, 60.0f});
  const Vector2 looks[4] = {{110.0f, 10.0f}, {90.0f, 14.0f}, {70.0f, 10.0f}, {100.0f, 6.0f}};
  for (int i = 0; i < 4; ++i) {
    kit::Panel(*closed, "Look" + std::to_string(i), {0.0f, 0.0f}, looks[i], dark)->raycastTarget = false;
  }
  // The order matters: entry 0 is the closed mouth, and entries 1 to 3 open wider and wider. Only
  // the closed one is left active.
  mic->mouthSprites.emplace_back(closed->transform());
  for (int i = 1; i < 4; ++i) {
    GameObject* open = kit::Group(f, "Mouth" + std::to_string(i), mouthAt, {120.0f, 100.0f});
    // The sizes grow with i: 75 by 40, then 100 by 62, then 125 by 84.
    Blob(*open, "Shape", {0.0f, 0.0f}, {50.0f + 25.0f * static_cast<float>(i), 18.0f + 22.0f * static_cast<float>(i)}, dark);
    open->SetActive(false);
    mic->mouthSprites.emplace_back(open->transform());
  }
  GameObject* moustache = kit::Group(f, "Moustache", {0.0f, 0.0f}, {330.0f, 330.0f});
  kit::Panel(*moustache, "Shape", {0.0f, -25.0f}, {120.0f, 22.0f}, {0.3f, 0.2f, 0.1f, 1.0f})->raycastTarget = false;
  mic->moustache = moustache->transform();
  engine::Ref<MicInput> self(mic);
  kit::TextButton(*holder, "Mic", "MIC", {220.0f, -200.0f}, {150.0f, 70.0f}, [self] {
    if (MicInput* m = self.get()) m->StartMic();
  }, kit::kButtonColor, 34);
  return face;
}

// Returns the view for the menu and also fills the store's prize fields, so the store has to exist
// before this is called.
GameObject* BuildChest(GameObject& canvas, MPMenuUI& menu, CharacterCustomiser& store) {
  GameObject* chest = kit::FullGroup(canvas, "ChestView");
  kit::Label(*chest, "Title", "COSTUME CHEST", {0.0f, 420.0f}, {1000.0f, 100.0f}, 70)->color = kit::kButtonColor;
  kit::TextButton(*chest, "Open", "OPEN CHEST (WATCH A VIDEO)", {0.0f, -380.0f}, {700.0f, 100.0f}, [&menu] { menu.OpenChest(); });
  kit::TextButton(*chest, "Back", "BACK", {-800.0f, 450.0f}, {220.0f, 90.0f}, [&menu] { menu.CloseVuccoChest(); },
                  kit::kQuietButtonColor);
  // The prize panel is the prize picture's grandparent.
  GameObject* prize = kit::Panel(*chest, "PrizePanel", {0.0f, 60.0f}, {560.0f, 520.0f}, kit::kPanelColor)->gameObject();
  kit::Label(*prize, "Won", "YOU GOT", {0.0f, 210.0f}, {500.0f, 70.0f}, 48);
  GameObject* frame = kit::Panel(*prize, "Frame", {0.0f, 10.0f}, {260.0f, 260.0f}, kit::kQuietButtonColor)->gameObject();
  engine::Image* picture = kit::Panel(*frame, "PrizeImage", {0.0f, 0.0f}, {220.0f, 220.0f}, Color::white());
  picture->raycastTarget = false;
  store.prizeImage = picture;
  store.prizePos = frame->transform();
  store.prizeName = kit::Label(*prize, "PrizeName", "", {0.0f, -180.0f}, {500.0f, 70.0f}, 44);
  // Switched off separately from the view around it, so that opening the chest view does not show
  // the prize panel as well.
  prize->SetActive(false);
  chest->SetActive(false);
  return chest;
}

}  // namespace

// Makes the templates available to code that needs the costumes without the store;
// RegisterTemplates itself is visible only in this file.
void RegisterCostumeTemplates(engine::Engine& engine) { RegisterTemplates(engine); }

// The templates come first, because the preview, the catalogue, the word button and the lock are
// all instantiated by name. Then the preview is built and its pointers are passed to the store.
// The children of StorePanel are a contract: their numbers, 0 to 10, are used as indexes, so
// anything new has to be added after them. The menu receives the finished panels at the end.
void BuildMultiplayerMenuStore(GameObject& menuRoot, MPMenuUI& menu) {
  engine::Engine& engine = engine::Engine::Current();
  RegisterTemplates(engine);
  const Preview preview = BuildPreview();

  GameObject* canvas = kit::ScreenCanvas("VuccoStore", 1);
  auto* sound = canvas->AddComponent<engine::AudioSource>();
  sound->playOnAwake = false;
  GameObject* storeObject = kit::FullGroup(*canvas, "Store");
  auto* store = storeObject->AddComponent<CharacterCustomiser>();
  store->mpm = &menu;
  // Seven columns of 85 make 595, which fits the 600 wide content of a tab.
  store->gridColumns = 7;
  store->cellSize = 85.0f;
  store->error = engine::AudioClip::Generate("error", 0.25f, 140.0f);
  store->omg = engine::AudioClip::Generate("omg", 0.8f, 880.0f);
  store->playerMesh = preview.mesh;
  store->gonkHead = preview.hat;
  store->gonkGlasses = preview.glasses;
  store->gonkMoustaches = preview.moustache;
  store->gonkBeards = preview.beard;
  if (GameObject* all = engine::Instantiate(kTemplateName, Vector3(), engine::Quaternion::identity())) {
    // This copy is a catalogue and not something to look at: switched off, its 63 items do not
    // appear in the scene.
    all->SetActive(false);
    store->gonkTemplate = all->GetComponent<GonkTemplate>();
  }

  // The store panel's children, in the order the ring looks them up.
  GameObject* panel = kit::FullGroup(*storeObject, "StorePanel");
  engine::Ref<CharacterCustomiser> self(store);
  // Turns a store method that takes an index into a callback for TextureButtons, so skins, shirts,
  // pants and shoes share one helper. The callback does nothing when get() returns null.
  auto wear = [self](void (CharacterCustomiser::*op)(int)) {
    return [self, op](int i) {
      if (CharacterCustomiser* s = self.get()) (s->*op)(i);
    };
  };
  kit::Label(*panel, "Title", "COSTUME STORE", {0.0f, 470.0f}, {900.0f, 100.0f}, 64)->color = kit::kButtonColor;  // 0
  engine::Transform* skins = Tab(*panel, "SkinsTab", "SKIN");                                                        // 1
  // Makes sure the textures that the buttons name are there; for one that is painted already this
  // only looks it up.
  for (int i = 0; i < kSkins; ++i) SkinTexture(i);
  store->Skins = TextureButtons(*skins, "skin_", kSkins, wear(&CharacterCustomiser::ChangeSkin));
  engine::Transform* shirts = Tab(*panel, "ShirtsTab", "SHIRT");  // 2
  // Painted once for three tabs: shirts, pants and shoes all show the same ten cloth pictures.
  for (int i = 0; i < kClothes; ++i) ClothTexture(i);
  store->Tops = TextureButtons(*shirts, "cloth_", kClothes, wear(&CharacterCustomiser::WearShirt));
  BuildCatchphrase(*panel);                                                                                      // 3
  TextureButtons(*Tab(*panel, "PantsTab", "PANTS"), "cloth_", kClothes, wear(&CharacterCustomiser::WearPant));  // 4
  TextureButtons(*Tab(*panel, "ShoesTab", "SHOES"), "cloth_", kClothes, wear(&CharacterCustomiser::WearShoes)); // 5
  store->face = BuildFace(*panel);                                                                               // 6
  // This tab and the next two get no buttons here; the store is handed their content transforms
  // together with the column count and cell size set above.
  store->GlassesPanel = Tab(*panel, "GlassesTab", "GLASSES");                                                    // 7
  store->HatsPanel = Tab(*panel, "HatsTab", "HATS");                                                             // 8
  store->FacialHairPanel = Tab(*panel, "FacialHairTab", "FACIAL HAIR");                                          // 9

  // 10: the buttons: one per tab (showing only that tab), random, the chest and back.
  GameObject* buttons = kit::Group(*panel, "Buttons", {-640.0f, 420.0f}, {640.0f, 60.0f});
  // `child` is the number of the tab among the panel's children, so the buttons can stand in a
  // different order from the tabs.
  struct TabButton {
    const char* caption;
    int child;
  };
  const TabButton tabs[] = {{"HAT", 8}, {"GLASS", 7}, {"FACE", 9}, {"SKIN", 1}, {"SHIRT", 2}, {"PANTS", 4}, {"SHOES", 5}};
  // The children that share the tab area. The catchphrase (3) and the face (6) are not among them,
  // so they stay visible whichever tab is chosen.
  const int tabChildren[] = {1, 2, 4, 5, 7, 8, 9};
  for (size_t i = 0; i < std::size(tabs); ++i) {
    const int shown = tabs[i].child;
    // Seven buttons of 86, set 90 apart from x = -270 to 270. The callback holds its own copy of
    // tabChildren, so it still works after this function has returned.
    kit::TextButton(*buttons, tabs[i].caption, tabs[i].caption, {-270.0f + 90.0f * static_cast<float>(i), 0.0f}, {86.0f, 56.0f},
                    [panel, shown, tabChildren] {
                      for (int child : tabChildren) {
                        if (engine::Transform* t = panel->transform()->GetChild(child)) t->gameObject()->SetActive(child == shown);
                      }
                    },
                    kit::kQuietButtonColor, 20);
  }
  // This button and what follows come after child 10, so they do not shift the numbers the tabs
  // rely on.
  kit::TextButton(*panel, "Random", "RANDOM", {-130.0f, -470.0f}, {240.0f, 80.0f}, [self] {
    if (CharacterCustomiser* s = self.get()) s->RandomiseMe();
  });
  kit::TextButton(*panel, "ChestButton", "CHEST", {130.0f, -470.0f}, {240.0f, 80.0f}, [&menu] { menu.ShowChestView(); });
  kit::TextButton(*panel, "Back", "BACK", {-800.0f, 470.0f}, {220.0f, 80.0f}, [&menu] { menu.OpenVucco(false); },
                  kit::kQuietButtonColor);
  for (int child : tabChildren) {
    // The hats stay on, matching the first tab button. This has to wait until all the tabs exist,
    // because they are fetched by number.
    if (child != 8) panel->transform()->GetChild(child)->gameObject()->SetActive(false);
  }

  // At 100 square it is a little larger than both a texture button (93.5) and a grid cell (85), so
  // it shows around either.
  engine::Image* ring = kit::Panel(*panel, "SelectedRing", {0.0f, 0.0f}, {100.0f, 100.0f}, {1.0f, 0.85f, 0.2f, 1.0f});
  ring->sprite = kit::RingSprite();
  ring->raycastTarget = false;
  store->SelectedRing = ring->transform();
  GameObject* spare = kit::Group(*panel, "Templates", {0.0f, 0.0f}, {10.0f, 10.0f});
  // The parent is switched off, not the lock, so the model is hidden while its own active flag
  // stays on for copies made from it.
  spare->SetActive(false);
  store->lockSprite = engine::Instantiate(kLockTemplate, spare->transform());

  menu.playerMaker = store;
  menu.leGonk = preview.root;
  menu.vuccoPanel = storeObject;
  // The chest view goes on the canvas beside the store and not inside it, so it can be shown while
  // the store is off.
  menu.chestPanel = BuildChest(*canvas, menu, *store);
  // Hidden only after everything is built and linked. The CharacterCustomiser sits on this object,
  // so it is inactive along with it until the store is opened.
  storeObject->SetActive(false);
  kit::TextButton(menuRoot, "CostumeStore", "COSTUME", {760.0f, 300.0f}, {300.0f, 90.0f}, [&menu] { menu.OpenVucco(true); });
}

}  // namespace game
