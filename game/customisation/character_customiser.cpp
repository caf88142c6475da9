/*
 * Builds item buttons, dresses a preview character and records the chosen ids in the Costume held
 * by ProgressManager. Hats, glasses and facial hair share one path described by Category tables: a
 * click calls a Wear method, and WearItem checks range and lock, swaps the attached model, stores
 * the id and moves the ring. Skin and clothes go through ApplyTexture, which sets a material's
 * texture and checks no lock. Lock state lives in PlayerPrefs, the costume in its own file.
 * GetAnimations changes only the stored ids, so LoadCostume has to run afterwards for the preview
 * to show them.
 */
#include "game/customisation/character_customiser.h"

#include <algorithm>
#include <span>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite_textures.h"
#include "engine/storage/atomic_file.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "game/core/progress_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/save/save_records.h"

namespace game {

// What differs between the three model categories, held as member pointers so that BuildCategory,
// WearItem and UnlockVuccoItem can each serve all of them. The tables below fill it by position,
// so a new or moved field means changing all three.
struct CharacterCustomiser::Category {
  const char* label;
  // Start of the PlayerPrefs key; the item index follows it, so hat 3 is stored under "hw3".
  const char* prefix;
  engine::Ref<engine::Transform> CharacterCustomiser::*panel;
  engine::Ref<engine::Transform> CharacterCustomiser::*attachment;
  int32_t Costume::*worn;
  // Index given to StorePanel to find the buttons when the ring moves. Building uses the panel
  // reference instead, so both must lead to the same container for the ring to land on a built
  // button.
  int storeChild;
  std::vector<engine::Ref<VuccoItem>> (GonkTemplate::*items)() const;
  void (CharacterCustomiser::*wear)(int);
};

namespace {

constexpr float kTemplateLift = 100.0f;
constexpr float kFirstButtonScale = 0.75f;

// Gives null for a null parent or an index outside the children, so calls can be nested and the
// result tested once at the end.
engine::Transform* ChildAt(engine::Transform* t, int index) {
  return t != nullptr && index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
}

// The sprite carries no texture itself here; its name is the key into the shared SpriteTextures
// table.
engine::Texture2DPtr TextureOf(const engine::Image* image) {
  if (image == nullptr || image->sprite.empty()) return nullptr;
  return engine::SpriteTextures::Get().Find(image->sprite.name);
}

// The position in the record is the only thing that tells the ids apart, so this order and the one
// in FromRecord must change together. Skin, for example, is ids[4] in both.
CostumeRecord ToRecord(const Costume& c) {
  return CostumeRecord{{c.hatId, c.eyewearId, c.facialHair, c.beardId, c.skinId, c.shirtId, c.pantId, c.shoesId}};
}

Costume FromRecord(const CostumeRecord& r) {
  return Costume{r.ids[0], r.ids[1], r.ids[2], r.ids[3], r.ids[4], r.ids[5], r.ids[6], r.ids[7]};
}

}  // namespace

const CharacterCustomiser::Category& CharacterCustomiser::Hats() {
  static const Category c{"hat",          "hw",        &CharacterCustomiser::HatsPanel,
                          &CharacterCustomiser::gonkHead, &Costume::hatId, kHatsPanel,
                          &GonkTemplate::GetHats,   &CharacterCustomiser::WearHat};
  return c;
}

const CharacterCustomiser::Category& CharacterCustomiser::Eyewear() {
  static const Category c{"glasses",          "ew",            &CharacterCustomiser::GlassesPanel,
                          &CharacterCustomiser::gonkGlasses, &Costume::eyewearId, kGlassesPanel,
                          &GonkTemplate::GetGlasses,     &CharacterCustomiser::WearGlasses};
  return c;
}

const CharacterCustomiser::Category& CharacterCustomiser::FacialHairs() {
  static const Category c{"facial hair",         "fh",             &CharacterCustomiser::FacialHairPanel,
                          &CharacterCustomiser::gonkMoustaches, &Costume::facialHair, kFacialHairPanel,
                          &GonkTemplate::GetMoustaches,     &CharacterCustomiser::WearFacialHear};
  return c;
}

const char* CharacterCustomiser::FileName() { return kCostumeFile; }

// A missing key reads as 0 and so counts as locked; only a stored 1 unlocks. Item 0 is never
// locked, which lets WearItem fall back to it for a bad id.
bool CharacterCustomiser::IsLocked(const std::string& prefix, int n) {
  return n > 0 && engine::PlayerPrefs::GetInt(prefix + std::to_string(n), 0) != 1;
}

// Returns a pointer into the settings object rather than a copy, so writing through it changes the
// costume at once. Callers must handle null.
Costume* CharacterCustomiser::Worn() const {
  ProgressManager* settings = ProgressManager::Instance();
  if (settings == nullptr) {
    engine::Log::Warning("CharacterCustomiser: no settings object holds the costume");
    return nullptr;
  }
  return &settings->myCostume;
}

// ---------------------------------------------------------------------------
// Building

void CharacterCustomiser::MakeVuccoStore() {
  // Lock state is read while the buttons are being created, so this has to be stored before
  // BuildCategory runs.
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::HatKey(kFreeHat), 1);
  if (GonkTemplate* original = gonkTemplate.get()) {
    engine::GameObject* copy = engine::Instantiate(original->gameObject());
    GonkTemplate* own = copy != nullptr ? copy->GetComponent<GonkTemplate>() : nullptr;
    if (own != nullptr) {
      // The copy is moved 100 units up from the original so that the two do not overlap.
      copy->transform()->SetPosition(original->transform()->position() + engine::Vector3(0.0f, kTemplateLift, 0.0f));
      // From here on, both the buttons and the Wear methods take their items from the copy. If
      // copying failed, the reference stays on the original and the store is still built.
      gonkTemplate = own;
    } else {
      engine::Log::Warning("CharacterCustomiser: the item template could not be copied; using it as it is");
    }
  }
  engine::Log::Info("Making Le Vucco");
  for (const Category* c : {&Hats(), &Eyewear(), &FacialHairs()}) BuildCategory(*c, (this->*(c->panel)).get());
}

// Adds one button per template item, in list order, so a button's child index equals its item id.
// WearItem and UnlockVuccoItem depend on that match. Existing children are not cleared, so a
// second call on the same panel adds a second set.
void CharacterCustomiser::BuildCategory(const Category& category, engine::Transform* panel) {
  const GonkTemplate* items = gonkTemplate.get();
  if (panel == nullptr || items == nullptr) {
    engine::Log::Warning(std::string("CharacterCustomiser: no panel or template for the ") + category.label + " buttons");
    return;
  }
  const auto all = (items->*(category.items))();
  // At least one column, because the count is used as a divisor below.
  const int columns = std::max(1, gridColumns);
  engine::Ref<CharacterCustomiser> self(this);
  for (loopC = 0; loopC < static_cast<int32_t>(all.size()); ++loopC) {
    // The click handler needs its own copy of the index, since loopC is a member that keeps
    // changing after this pass.
    const int n = loopC;
    const VuccoItem* item = all[static_cast<size_t>(n)].get();
    // The object's name is also the text UnlockVuccoItem shows for a prize. An empty slot gets a
    // name made from the label and index, such as "hat3".
    const std::string name = item != nullptr ? item->gameObject()->name : category.label + std::to_string(n);
    engine::GameObject* object = engine::GameObject::Create(name, panel);
    engine::RectTransform* rect = engine::RectTransform::Of(object);
    // The button fills nine tenths of its cell: 99 units of 110 at the default size, leaving a gap
    // of 11.
    rect->SetSizeDelta({cellSize * 0.9f, cellSize * 0.9f});
    // The panel has no layout of its own: a grid from the top left.
    rect->SetAnchoredPosition({cellSize * (static_cast<float>(n % columns) + 0.5f) - cellSize * columns * 0.5f,
                               -cellSize * (static_cast<float>(n / columns) + 0.5f)});
    object->transform()->SetLocalRotation(engine::Quaternion::identity());
    const float scale = n == 0 ? kFirstButtonScale : 1.0f;
    object->transform()->SetLocalScale(engine::Vector3(scale, scale, scale));
    auto* image = object->AddComponent<engine::Image>();
    if (item != nullptr) image->sprite = item->uiSprite;
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = image;
    // The lock becomes the new button's first child and gets a fixed name; UnlockVuccoItem looks
    // for exactly that position and name when it removes the lock.
    if (IsLocked(category.prefix, n)) {
      if (engine::GameObject* lock = engine::Instantiate(lockSprite.get())) {
        lock->name = kLockName;
        lock->transform()->SetParent(object->transform(), false);
        lock->transform()->SetLocalPosition(engine::Vector3());
        lock->transform()->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
        lock->SetActive(true);
      }
    }
    const auto wear = category.wear;
    // The handler holds a reference and tests it at click time instead of capturing a bare this
    // pointer.
    button->onClick.AddListener([self, wear, n] {
      if (CharacterCustomiser* store = self.get()) (store->*wear)(n);
    });
  }
}

// ---------------------------------------------------------------------------
// Wearing

void CharacterCustomiser::WearHat(int id) {
  engine::Log::Info(std::to_string(id) + gameObject()->name);
  WearItem(Hats(), id);
}

void CharacterCustomiser::WearGlasses(int id) { WearItem(Eyewear(), id); }

void CharacterCustomiser::WearFacialHear(int id) { WearItem(FacialHairs(), id); }

// Puts on one model item. An empty list or a locked item returns before the preview, the costume
// or the ring changes. A missing attachment point or a failed copy is only logged, and the id is
// still stored.
void CharacterCustomiser::WearItem(const Category& category, int id) {
  Costume* costume = Worn();
  const GonkTemplate* items = gonkTemplate.get();
  const auto all = items != nullptr ? (items->*(category.items))() : std::vector<engine::Ref<VuccoItem>>{};
  if (all.empty()) {
    engine::Log::Warning(std::string("CharacterCustomiser: no ") + category.label + " items to wear");
    return;
  }
  // The range is settled before the lock test, so a bad id becomes item 0 and can't be refused as
  // locked.
  if (id < 0 || static_cast<size_t>(id) >= all.size()) {
    engine::Log::Warning(std::string("CharacterCustomiser: ") + category.label + " " + std::to_string(id) +
                         " is not in the list; wearing item 0");
    id = 0;
  }
  if (IsLocked(category.prefix, id)) {
    engine::Log::Info("item is locked");
    // The refusal sound is skipped while the store is hidden, for example when a costume is loaded
    // in the background.
    if (gameObject()->activeInHierarchy()) PlayOnParent(error);
    return;
  }
  engine::Transform* point = (this->*(category.attachment)).get();
  const VuccoItem* item = all[static_cast<size_t>(id)].get();
  if (point == nullptr) {
    engine::Log::Warning(std::string("CharacterCustomiser: no attachment point for the ") + category.label);
  } else {
    // The first child of the attachment point is taken to be the worn piece, so each point should
    // hold nothing else.
    if (engine::Transform* old = ChildAt(point, 0)) {
      // Off the point at once, so a second wear in the same frame replaces the new piece.
      old->SetParent(nullptr, false);
      old->gameObject()->SetActive(false);
      engine::Destroy(old->gameObject());
    }
    engine::GameObject* piece = item != nullptr ? engine::Instantiate(item->gameObject()) : nullptr;
    if (piece != nullptr) {
      piece->transform()->SetParent(point, false);
      // The item's local pose in the template is reused as its pose under the attachment point, so
      // fitting an item is done on the template.
      piece->transform()->SetLocalPosition(item->transform()->localPosition());
      piece->transform()->SetLocalRotation(item->transform()->localRotation());
      piece->transform()->SetLocalScale(item->transform()->localScale());
      piece->SetActive(true);
    } else {
      engine::Log::Warning(std::string("CharacterCustomiser: ") + category.label + " " + std::to_string(id) +
                           " could not be copied");
    }
  }
  // Stores the id after the fallback, so an out-of-range request is remembered as 0.
  if (costume != nullptr) costume->*(category.worn) = id;
  engine::Transform* panel = StorePanel(category.storeChild);
  MoveRing(ChildAt(panel, id), std::string(category.label) + " " + std::to_string(id));
}

// Returns the id actually used, or -1 for an empty list, and callers must use this result for
// indexing and storing. A missing mesh or material is logged but still returns a valid id, so the
// choice is kept even when the preview can't show it.
int CharacterCustomiser::ApplyTexture(const std::vector<engine::Ref<engine::Image>>& list, int id, int slot,
                                      const char* what) {
  if (list.empty()) {
    engine::Log::Warning(std::string("CharacterCustomiser: no ") + what + " buttons");
    return -1;
  }
  if (id < 0 || static_cast<size_t>(id) >= list.size()) {
    engine::Log::Warning(std::string("CharacterCustomiser: ") + what + " " + std::to_string(id) +
                         " is not in the list; wearing item 0");
    id = 0;
  }
  const engine::Texture2DPtr texture = TextureOf(list[static_cast<size_t>(id)].get());
  const engine::SkinnedMeshRenderer* mesh = playerMesh.get();
  // The cast turns a negative slot into a huge number, so this one comparison rejects both ends of
  // the range.
  if (mesh != nullptr && static_cast<size_t>(slot) < mesh->sharedMaterials().size() &&
      mesh->sharedMaterials()[static_cast<size_t>(slot)] != nullptr) {
    mesh->sharedMaterials()[static_cast<size_t>(slot)]->SetTexture("_MainTex", texture);
  } else {
    engine::Log::Warning(std::string("CharacterCustomiser: the preview has no material for the ") + what);
  }
  return id;
}

void CharacterCustomiser::ChangeSkin(int id) {
  id = ApplyTexture(Skins, id, 0, "skin");
  if (id < 0) return;
  const engine::Texture2DPtr texture = TextureOf(Skins[static_cast<size_t>(id)].get());
  // The face takes the colour of the skin texture's pixel at (0, 0). Pixels can only be fetched
  // from a readable texture; otherwise the old tint stays.
  if (engine::Image* tint = face.get(); tint != nullptr && texture != nullptr && texture->isReadable()) {
    tint->color = texture->GetPixel(0, 0);
  }
  if (Costume* costume = Worn()) costume->skinId = id;
  MoveRing(Skins[static_cast<size_t>(id)] ? Skins[static_cast<size_t>(id)]->transform() : nullptr, "skin");
}

void CharacterCustomiser::WearShirt(int id) {
  id = ApplyTexture(Tops, id, 1, "shirt");
  if (id < 0) return;
  if (Costume* costume = Worn()) costume->shirtId = id;
  MoveRing(Tops[static_cast<size_t>(id)] ? Tops[static_cast<size_t>(id)]->transform() : nullptr, "shirt");
}

// Shirts, pants and shoes all draw their textures from Tops and differ in material slot. The ring
// for pants and shoes goes on their own store panels, where the child index must match the index
// in Tops.
void CharacterCustomiser::WearPant(int id) {
  id = ApplyTexture(Tops, id, 2, "pants");
  if (id < 0) return;
  if (Costume* costume = Worn()) costume->pantId = id;
  MoveRing(ChildAt(StorePanel(kPantsPanel), id), "pants");
}

void CharacterCustomiser::WearShoes(int id) {
  id = ApplyTexture(Tops, id, 3, "shoes");
  if (id < 0) return;
  if (Costume* costume = Worn()) costume->shoesId = id;
  MoveRing(ChildAt(StorePanel(kShoesPanel), id), "shoes");
}

// Walks from the first child to the chosen panel, then down three first children. Pants, for
// example, follow the child indices 0, 4, 0, 0, 0. A missing level gives null, which MoveRing
// reports.
engine::Transform* CharacterCustomiser::StorePanel(int child) const {
  engine::Transform* t = ChildAt(ChildAt(transform(), 0), child);
  for (int i = 0; i < 3 && t != nullptr; ++i) t = ChildAt(t, 0);
  return t;
}

void CharacterCustomiser::MoveRing(engine::Transform* onto, const std::string& what) {
  engine::Transform* ring = SelectedRing.get();
  if (onto == nullptr || ring == nullptr) {
    engine::Log::Warning("CharacterCustomiser: no button or ring to mark the " + what);
    return;
  }
  // The ring is a single object moved between buttons, so one choice is marked at a time across
  // all categories.
  ring->SetParent(onto, false);
  if (engine::RectTransform* rect = engine::RectTransform::Of(ring->gameObject())) {
    rect->SetAnchoredPosition({0.0f, 0.0f});
  }
  ring->SetLocalPosition(engine::Vector3());
}

void CharacterCustomiser::PlayOnParent(const engine::AudioClipPtr& clip) const {
  engine::Transform* parent = transform()->parent();
  auto* source = parent != nullptr ? parent->gameObject()->GetComponent<engine::AudioSource>() : nullptr;
  if (source == nullptr || clip == nullptr) {
    engine::Log::Warning("CharacterCustomiser: no audio source on the parent object");
    return;
  }
  source->PlayOneShot(clip);
}

void CharacterCustomiser::LoadCostume() {
  const Costume* costume = Worn();
  if (costume == nullptr) return;
  // Works from a copy because each call below writes its id back into the same settings object. A
  // stored item that is locked is refused, leaving its id and the preview piece as they were. The
  // beard id is not applied here.
  const Costume c = *costume;
  ChangeSkin(c.skinId);
  WearShirt(c.shirtId);
  WearPant(c.pantId);
  WearShoes(c.shoesId);
  WearHat(c.hatId);
  WearGlasses(c.eyewearId);
  WearFacialHear(c.facialHair);
}

void CharacterCustomiser::RandomiseMe() {
  const engine::Transform* hats = HatsPanel.get();
  // Builds only when the hat panel is empty, since building again would add duplicate buttons.
  if (hats == nullptr || hats->childCount() == 0) MakeVuccoStore();
  // The upper bound is exclusive, so a count of 5 gives 0 to 4. An empty list gives 0, which the
  // Wear methods then handle.
  auto pick = [](int count) { return count > 0 ? engine::Random::Range(0, count) : 0; };
  const auto count = [](const engine::Ref<engine::Transform>& panel) {
    return panel ? panel->childCount() : 0;
  };
  WearHat(pick(count(HatsPanel)));
  WearGlasses(pick(count(GlassesPanel)));
  const GonkTemplate* items = gonkTemplate.get();
  WearFacialHear(pick(items != nullptr ? static_cast<int>(items->GetMoustaches().size()) : 0));
  ChangeSkin(pick(static_cast<int>(Skins.size())));
  WearShirt(pick(static_cast<int>(Tops.size())));
  WearPant(pick(static_cast<int>(Tops.size())));
  WearShoes(pick(static_cast<int>(Tops.size())));
}

// ---------------------------------------------------------------------------
// The prize

void CharacterCustomiser::UnlockVuccoItem() {
  // The object switched on is two levels above the prize picture. This happens before the draw, so
  // the panel opens even when there is nothing to give.
  if (engine::Transform* frame = prizeImage ? prizeImage->transform()->parent() : nullptr) {
    if (engine::Transform* panel = frame->parent()) panel->gameObject()->SetActive(true);
  }
  const Category* categories[] = {&Hats(), &Eyewear(), &FacialHairs()};
  const Category& category = *categories[engine::Random::Range(0, 3)];
  engine::Transform* panel = (this->*(category.panel)).get();
  const int buttons = panel != nullptr ? panel->childCount() : 0;
  // Item 0 is always available and can't be a prize, so at least two buttons are needed. The store
  // must therefore have been built first.
  if (buttons <= 1) {
    engine::Log::Warning(std::string("CharacterCustomiser: no ") + category.label + " beyond item 0 to give");
    return;
  }
  // With 12 buttons this draws 1 to 11. An item that is already unlocked can be drawn too; it
  // skips the unlocking below and is still shown as the prize.
  const int n = engine::Random::Range(1, buttons);
  engine::Transform* button = panel->GetChild(n);
  if (IsLocked(category.prefix, n)) {
    engine::Transform* lock = ChildAt(button, 0);
    if (lock != nullptr && lock->gameObject()->name == kLockName) {
      // Detached first so that the button loses its lock icon at once, whenever the destruction
      // itself takes place.
      lock->SetParent(nullptr, false);
      engine::Destroy(lock->gameObject());
    }
    engine::PlayerPrefs::SetInt(category.prefix + std::to_string(n), 1);
  }
  engine::Log::Info(button->gameObject()->name);
  const auto* picture = button->gameObject()->GetComponent<engine::Image>();
  if (engine::Image* shown = prizeImage.get(); shown != nullptr && picture != nullptr) shown->sprite = picture->sprite;
  if (engine::Text* label = prizeName.get()) label->SetText(button->gameObject()->name);
  PlayOnParent(omg);
}

// ---------------------------------------------------------------------------
// The costume file

void CharacterCustomiser::MakeAnimations() {
  const std::string& folder = gameObject()->engine().dataFolder();
  engine::Log::Info(engine::FileExists(folder, kCostumeFile) ? "Exists" : "made a new one");
  const Costume* costume = Worn();
  // Without a settings object a default costume is written, with all eight ids at 0.
  const std::vector<uint8_t> bytes = EncodeCostume(ToRecord(costume != nullptr ? *costume : Costume{}));
  std::string why;
  // Written beside and renamed over, so a cut write leaves the last file whole.
  if (bytes.empty() || !engine::WriteFileAtomic(folder, kCostumeFile, bytes, &why)) {
    engine::Log::Error(std::string("The costume file could not be written: ") + why);
  }
}

void CharacterCustomiser::GetAnimations() {
  const std::string& folder = gameObject()->engine().dataFolder();
  if (!engine::FileExists(folder, kCostumeFile)) {
    engine::Log::Info("No animations found");
    return;
  }
  std::string why;
  const auto bytes = engine::ReadFile(folder, kCostumeFile, &why);
  if (!bytes) {
    engine::Log::Warning("The costume file could not be read: " + why + "; keeping the costume");
    return;
  }
  const auto record = DecodeCostume(std::span<const uint8_t>(bytes->data(), bytes->size()));
  if (!record.ok()) {
    engine::Log::Warning("The costume file is damaged (" + record.error() + "); keeping the costume");
    return;
  }
  // Reached only after the file was found, read and decoded, so the costume is replaced as a whole
  // or not at all.
  if (Costume* costume = Worn()) *costume = FromRecord(record.value());
}

}  // namespace game
