#pragma once
// The costume store of the multiplayer menu: builds the hat, glasses and facial-hair
// buttons from the item template, dresses the preview character, keeps items locked
// until won, hands out a random item as a video prize, and keeps the costume in its
// file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/customisation/costume.h"
#include "game/customisation/gonk_template.h"

namespace game {

class MPMenuUI;

class CharacterCustomiser : public engine::Component {
 public:
  /// The hat that is always available.
  static constexpr int kFreeHat = 42;
  // Children of the store panel (this object's first child) holding each category's
  // buttons, three first children further down.
  static constexpr int kPantsPanel = 4;
  static constexpr int kShoesPanel = 5;
  static constexpr int kGlassesPanel = 7;
  static constexpr int kHatsPanel = 8;
  static constexpr int kFacialHairPanel = 9;
  /// The name the lock icon copies carry.
  static constexpr const char* kLockName = "Lock";

  /// All items; replaced by a private copy when the store is built.
  engine::Ref<GonkTemplate> gonkTemplate;
  /// Attachment points on the preview character.
  engine::Ref<engine::Transform> gonkHead, gonkGlasses, gonkMoustaches, gonkBeards;
  /// The marker put on the selected button.
  engine::Ref<engine::Transform> SelectedRing;
  /// Button containers of the built categories.
  engine::Ref<engine::Transform> HatsPanel, GlassesPanel, FacialHairPanel;
  /// Buttons of the clothing textures and the skins; their pictures are the textures applied.
  std::vector<engine::Ref<engine::Image>> Tops, Skins;
  /// Tinted with the skin colour.
  engine::Ref<engine::Image> face;
  /// The preview's mesh: materials 0 skin, 1 shirt, 2 pants, 3 shoes.
  engine::Ref<engine::SkinnedMeshRenderer> playerMesh;
  /// The lock icon, copied onto locked buttons.
  engine::Ref<engine::GameObject> lockSprite;
  engine::AudioClipPtr omg, error;
  engine::Ref<MPMenuUI> mpm;
  /// Button counter while building.
  int32_t loopC = 0;
  /// The prize panel.
  engine::Ref<engine::Transform> prizePos;
  engine::Ref<engine::Image> prizeImage;
  engine::Ref<engine::Text> prizeName;
  /// Where built buttons go in their panel: columns and cell size.
  int32_t gridColumns = 5;
  float cellSize = 110.0f;

  /// Builds the store's item buttons from a private copy of the template.
  void MakeVuccoStore();
  void WearHat(int id);
  void WearGlasses(int id);
  void WearFacialHear(int id);
  void ChangeSkin(int id);
  void WearShirt(int id);
  void WearPant(int id);
  void WearShoes(int id);
  /// Wears a random pick of everything (locked picks are refused).
  void RandomiseMe();
  /// Puts the stored costume on the preview.
  void LoadCostume();
  /// The video prize: a random locked hat, glasses or facial hair, never item 0.
  void UnlockVuccoItem();
  /// Writes the costume file.
  void MakeAnimations();
  /// Reads the costume file into the settings.
  void GetAnimations();

  /// The costume file's path relative to the data folder.
  static const char* FileName();
  /// Whether item n of a category ("hw", "ew", "fh") is still locked.
  static bool IsLocked(const std::string& prefix, int n);

 private:
  struct Category;
  static const Category& Hats();
  static const Category& Eyewear();
  static const Category& FacialHairs();
  /// The worn costume (the settings object's), or null (logged) without one.
  Costume* Worn() const;
  void BuildCategory(const Category& category, engine::Transform* panel);
  void WearItem(const Category& category, int id);
  /// A texture from a list of buttons onto material `slot`; the id kept in range.
  int ApplyTexture(const std::vector<engine::Ref<engine::Image>>& list, int id, int slot, const char* what);
  /// Item panel `child` of the store (nullptr, logged, when the hierarchy lacks it).
  engine::Transform* StorePanel(int child) const;
  void MoveRing(engine::Transform* onto, const std::string& what);
  void PlayOnParent(const engine::AudioClipPtr& clip) const;
};

}  // namespace game
