#pragma once
// The multiplayer menu (scene 7): the nickname, map and mode choice, the play buttons
// (quick match, random map, private room by code), the four-slot loadout with its
// weapon details and timed rentals, the costume store and its prize chest, the turnable
// preview character under a swaying camera, and the disconnection window.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/net/room_callbacks.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class CharacterCustomiser;
class TreeOptimizer;

class MPMenuUI : public engine::Component, public engine::RoomCallbacks {
 public:
  static constexpr const char* kConnectingText = "Connecting To Server";
  /// The menu animator's panels.
  static constexpr const char* kShowBasic = "ShowBasic";
  static constexpr const char* kShowCC = "ShowCC";
  static constexpr const char* kShowLD = "ShowLD";
  static constexpr const char* kShowChest = "ShowChest";
  static constexpr const char* kShowPM = "ShowPM";
  /// The interstitial shown on arrival.
  static constexpr const char* kMenuPlacement = "mp_menu";
  /// Loadout slots: 0 primary, 1 secondary, 2 grenade, 3 melee.
  static constexpr int kSlots = 4;

  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::InputField> namefield;
  /// The code typed to join a private room.
  engine::Ref<engine::InputField> privateRoomName;
  /// The play button creates a private room instead of joining a match.
  bool Create_Private = false;
  /// Shown until the menu finds the connection, and whenever it is lost.
  engine::Ref<engine::GameObject> disconnectWIndow;
  /// Tells that no private room of the typed code was found.
  engine::Ref<engine::GameObject> errorWindow;
  /// The private match button.
  engine::Ref<engine::GameObject> privateMatch;
  engine::Ref<engine::Text> connectingTxt;
  /// The four loadout slots on the main panel.
  engine::Ref<engine::Image> primaryGunImg, secondaryGunImg, grenadeImg, meleeImg;
  /// The highlight under the chosen map, and the frame of the chosen mode.
  engine::Ref<engine::RectTransform> mapRing;
  engine::Ref<engine::RectTransform> mode_selection_frame;
  /// The preview character.
  engine::Ref<engine::Transform> leGonk;
  /// The menu camera; its first child (`camRoot`) sways.
  engine::Ref<engine::Transform> myCamera, camRoot;
  /// Camera poses: 0 main menu, 1 costume store, 5 prize chest.
  std::vector<engine::Ref<engine::Transform>> camtargets;
  engine::Ref<engine::Transform> camTarget;
  engine::Vector3 camMotionPos;
  engine::Ref<engine::AudioSource> aud;
  engine::AudioClipPtr swoosh;
  /// A decorative light that spins while shown.
  engine::Ref<engine::Transform> rays;
  /// The ping display handed to the connection manager.
  engine::Ref<engine::Text> pingTxt;
  float camdist = 1.0f;
  float camSpeed = 1.0f;
  float rotatespeed = 10.0f;
  float yRot = 0.0f;
  float lastXPos = 0.0f;
  bool gonkTouched = false;
  /// Layers the preview drag ray hits.
  int gonkmask = ~0;
  int32_t dots = 0;
  /// The weapon detail panel, its select/unlock label and its six texts (name, kind,
  /// damage, fire interval, magazine, reload time).
  engine::Ref<engine::GameObject> gunDetails;
  engine::Ref<engine::Text> gunSelect;
  std::array<engine::Ref<engine::Text>, 6> gunTexts;
  /// The rental keeper on the same object.
  engine::Ref<TreeOptimizer> to;
  /// Weapon being viewed or equipped, and the slot being edited.
  int32_t gunToSelect = 0;
  int32_t gunClass = 0;
  /// Highlights of the equipped and of the viewed weapon item.
  engine::Ref<engine::Transform> gunRing, viewRing;
  /// 1 Free for All, 2 Team DeathMatch.
  int32_t game_mode = 1;
  /// The connecting bar of a region change.
  engine::Ref<engine::GameObject> serverLoadingBar;
  /// The progress window; its first child's text tells what is happening.
  engine::Ref<engine::GameObject> joinProg;
  /// What the animator's panels show here: the loadout and the private match options
  /// (the basic menu is this object's canvas, the store and chest below).
  engine::Ref<engine::GameObject> loadoutPanel, privateOptions;

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Name, map and mode.
  /// Filters the typed name and makes it the nickname ("Lazy Gonk" when nothing is left).
  void SetPhotonName();
  void SelectMap(int mapId);
  void SelectGameMode(int mode_id);

  // Playing.
  void JoinRoomRandom();
  void JoinRandomMap();
  void CreatePrivateRoom();
  void JoinPrivateRoom();
  void SetPrivateRoomFlag(bool b);
  void ShowPrivateMatchOptions();

  // The connection window.
  void CheckConnection();
  /// Reconnects (unless a connection is already on its way) with the dots running.
  void TryReconnecting();
  void AnimateConnectingText();
  void GoToMainMenu();

  void OnDisconnected(engine::DisconnectCause cause) override;
  void OnConnectedToMaster() override;
  void OnJoinRoomFailed(int32_t code, const std::string& message) override;

  // The loadout.
  void OpenLoadout(bool open);
  void SelectPrimaryWeapon(int id);
  void SelectSecondaryWeapon(int id);
  void SelectGrenadeWeapon(int id);
  void SelectMeleeWeapon(int id);
  /// Equips `gunToSelect` into slot `gunClass`.
  void EquipHat();
  void ShowGunDetails(int id);
  /// The select/unlock button.
  void UpdateUI();
  /// The gun-rental video's reward: `gunToSelect` rented for its unlock time and equipped.
  void GetNewHat();
  /// Highlights slot `class_` and its equipped item.
  void UpdateRIng(int class_);
  /// Length of the animator's last clip named like "Reload", as "<seconds> s".
  static std::string GetAnimationLength(const engine::Animator* animator);

  /// The preference, default and equipped id of a slot (0 primary .. 3 melee).
  static const char* SlotKey(int slot);
  static int32_t SlotDefault(int slot);
  static int32_t EquippedId(int slot);
  /// Every slot holding weapon `id` goes back to its default, stored and in the settings.
  static void ResetSlotsHolding(int32_t id);
  /// An expired rental off every slot that holds it, re-equipping that slot's default.
  void TakeOffExpired(int32_t id);

  // The costume store and its prize chest.
  /// The store on the preview character.
  engine::Ref<CharacterCustomiser> playerMaker;
  /// Shown for the store and for the chest; the menu's own canvas is the basic menu.
  engine::Ref<engine::GameObject> vuccoPanel, chestPanel;
  /// Builds the store's buttons, reads the costume file and dresses the preview.
  void MakeStore();
  /// Opens or closes the store; closing writes the costume file.
  void OpenVucco(bool open);
  /// The chest view, from the store or the basic menu.
  void ShowChestView();
  void CloseVuccoChest();
  /// Asks for the costume-chest video; its reward is GiveVuccoItem.
  void OpenChest();
  void GiveVuccoItem();
  void ShowBasicMenu(bool show);

  // Camera and preview.
  void SetCamtarget(int camId);
  /// A new random sway target.
  void HandCam();
  void RotateGonk();

  /// The ring's x under map `mapId`.
  static float MapRingX(int mapId);

  const engine::MethodTable& Methods() const override;

 private:
  void ShowProgress(const std::string& text);
  /// Sets one of the animator's panel bools and shows what it stands for.
  void SetPanel(std::string_view flag, bool on);
  bool PanelOn(std::string_view flag) const;
  void PlaySwoosh();
  void SelectWeapon(int id, int slot);
  engine::Image* SlotImage(int slot) const;
  engine::Transform* Item(int id) const;
  void PressChest();
};

}  // namespace game
