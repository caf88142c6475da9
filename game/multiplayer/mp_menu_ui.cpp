/*
 * Runs the multiplayer menu: player name, map and mode, joining rooms, the connection window, the
 * weapon loadout, the costume store and the camera that moves between them. Awake finds components
 * and registers for room callbacks, then Start restores the saved choices; after that, button
 * handlers pass requests to PhotonManager and the callbacks open or close windows. The loadout
 * code shares gunToSelect and gunClass, which must be set before EquipHat stores the choice in the
 * preferences and in ProgressManager. Panels go through SetPanel and PanelOn, which use the
 * animator's flags where it has them. Camera changes just pick a target, and LateUpdate glides
 * towards it.
 */
#include "game/multiplayer/mp_menu_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/input/input.h"
#include "engine/net/room_client.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/canvas.h"
#include "game/core/loader.h"
#include "game/core/progress_manager.h"
#include "game/customisation/character_customiser.h"
#include "game/multiplayer/dev_tools.h"
#include "game/multiplayer/mp_weapon.h"
#include "game/multiplayer/photon_manager.h"
#include "game/multiplayer/region_manager.h"
#include "game/multiplayer/tree_optimizer.h"
#include "game/save/player_prefs_keys.h"
#include "game/services/ad_manager.h"
#include "game/services/bad_word_filter.h"

namespace game {

namespace {
// Delays and periods here are in seconds; the reaches are ray lengths in world units.
constexpr float kCheckDelay = 0.75f;
constexpr float kDotsPeriod = 0.3f;
constexpr float kRingY = 132.0f;
constexpr float kCamPeriod = 1.0f;
constexpr float kChestReach = 100.0f;
constexpr float kGonkReach = 200.0f;
constexpr float kRaysSpeed = 10.0f;
// Indices into camtargets; index 0 is the menu's normal view.
constexpr int kChestPose = 5;
constexpr int kStorePose = 1;

// Scene references may be left empty, so a missing object is skipped and callers need no check of
// their own.
void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
  if (engine::GameObject* o = object.get()) o->SetActive(shown);
}

const char* TypeName(WeaponType type) {
  switch (type) {
    case WeaponType::Rifle: return "Rifle";
    case WeaponType::ShotGun: return "ShotGun";
    case WeaponType::Hand: return "Hand";
    case WeaponType::Pistol: return "Pistol";
    case WeaponType::Grenade: return "Grenade";
    case WeaponType::launcher: return "launcher";
  }
  // Reached for a value outside the enumeration; the details then show an empty type.
  return "";
}

// A number as the details show it: no trailing zeros ("0.12", "1.2", "30").
std::string Number(double value) {
  if (!std::isfinite(value)) return "0";
  char text[32];
  // Three decimals, then trimming: 0.12 becomes "0.120" and then "0.12". For 30 the zeros of
  // "30.000" go as far as the point, which protects the zero of 30 itself.
  std::snprintf(text, sizeof text, "%.3f", value);
  std::string s = text;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  // A tiny negative such as -0.0001 prints as "-0.000" and trims to "-0", so the sign is dropped.
  return s == "-0" ? "0" : s;
}

// One ring object is moved from item to item. Parenting without keeping the world position and
// zeroing the local one centres it on its new parent; with either side missing it stays where it
// was.
void Place(engine::Transform* ring, engine::Transform* under) {
  if (ring == nullptr || under == nullptr) return;
  ring->SetParent(under, false);
  ring->SetLocalPosition(engine::Vector3::zero());
  ring->gameObject()->SetActive(true);
}
}  // namespace

// --- Creation and first frame ---

void MPMenuUI::Awake() {
  if (PhotonManager* network = PhotonManager::Instance()) {
    engine::Log::Info("version : " + network->GetPhotonAppVersion());
    network->mpMenu = engine::Ref<MPMenuUI>(this);
  }
  // A reference set in the scene wins; the component on this object is only the fallback.
  if (!anim) anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  if (!aud) aud = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
  if (!camtargets.empty()) camTarget = camtargets.front();
  ProgressManager* settings = ProgressManager::Instance();
  if (settings != nullptr) settings->multiplayerMenuLoaded += 1;
  if (!to) to = engine::Ref<TreeOptimizer>(GetComponent<TreeOptimizer>());
  if (AdManager* ads = AdManager::Instance()) {
    // The ad manager gets its menu before an interstitial may start, so it already knows whom to
    // report to.
    ads->SetMpMenu(this);
    // The developer panel may wake after the menu: its object is what counts.
    const bool devPanel = DevTools::Instance() != nullptr || engine::GameObject::Find("DevTools") != nullptr;
    if (settings != nullptr && settings->show_menu_ad && !devPanel) {
      ads->ShowInterstitial(kMenuPlacement);
    }
  }
  // Must be paired with the removal in OnDestroy, or the room client would keep calling a
  // destroyed menu.
  gameObject()->engine().Module<engine::RoomClient>().AddCallbackTarget(this);
}

void MPMenuUI::OnDestroy() {
  // FindModule may return null here, which covers the client being gone before the menu.
  if (auto* client = gameObject()->engine().FindModule<engine::RoomClient>()) client->RemoveCallbackTarget(this);
}

void MPMenuUI::Start() {
  // Undoes whatever time scale was in force before this menu opened.
  engine::Time::SetTimeScale(1.0f);
  if (engine::InputField* field = namefield.get()) {
    std::string name = engine::PlayerPrefs::GetString(MyPlayerPrefs::myName);
    // The made-up name is shown and sent to the network but not saved; SetPhotonName is what
    // writes it to the preferences.
    if (name.empty()) name = "Gonk" + std::to_string(engine::Random::Range(0, 999));
    field->SetTextWithoutNotify(name);
  }
  if (engine::Transform* cam = myCamera.get(); cam != nullptr && cam->childCount() > 0) {
    // The sway is applied to the camera's first child, so it adds to the glide of the parent
    // without disturbing it.
    camRoot = engine::Ref<engine::Transform>(cam->GetChild(0));
  }
  InvokeRepeating("HandCam", kCamPeriod, kCamPeriod);
  // Starting from the figure's present angle keeps RotateGonk from turning it before anyone drags
  // it.
  if (const engine::Transform* gonk = leGonk.get()) yRot = gonk->eulerAngles().y;

  PhotonManager* network = PhotonManager::Instance();
  if (network != nullptr) SelectMap(network->selectedMapId);
  engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
  if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  if (network != nullptr && namefield) network->SetNickName(namefield->text());
  Invoke("CheckConnection", kCheckDelay);

  // Running each stored weapon through EquipHat repairs unknown ids and refreshes the slot
  // pictures and ProgressManager. It leaves the last slot selected, with the ring on its weapon.
  for (int slot = 0; slot < kSlots; ++slot) {
    gunClass = slot;
    gunToSelect = EquippedId(slot);
    EquipHat();
  }
  Show(gunDetails, false);
  // Clears a flag that an earlier join by code may have left set.
  if (network != nullptr) network->Join_Private_Room = false;
  MakeStore();
  if (network != nullptr) {
    SelectGameMode(network->selected_game_mode);
    network->SetPingText(pingTxt.get());
  }
  if (AdManager* ads = AdManager::Instance()) ads->HideBannerTop();
}

// --- Name, map and mode ---

void MPMenuUI::SetPhotonName() {
  engine::InputField* field = namefield.get();
  // Filtering comes before the blank test, so a name that the filter leaves empty or as spaces
  // also gets the default.
  std::string name = BadWordFilter::ReplaceBadWords(field != nullptr ? field->text() : std::string());
  const bool blank =
      std::all_of(name.begin(), name.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  // An empty name counts as blank too, because all_of is true for an empty range.
  if (blank) name = "Lazy Gonk";
  if (field != nullptr) field->SetTextWithoutNotify(name);
  if (PhotonManager* network = PhotonManager::Instance()) network->SetNickName(name);
  engine::PlayerPrefs::SetString(MyPlayerPrefs::myName, name);
}

// Horizontal place of the ring for each map; an id other than 0 or 1 gets the third position.
float MPMenuUI::MapRingX(int mapId) {
  if (mapId == 0) return 23.0f;
  if (mapId == 1) return 252.0f;
  return 485.0f;
}

void MPMenuUI::SelectMap(int mapId) {
  if (engine::RectTransform* ring = mapRing.get()) ring->SetAnchoredPosition({MapRingX(mapId), kRingY});
  // The choice lives in PhotonManager, from which Start restores it.
  if (PhotonManager* network = PhotonManager::Instance()) network->selectedMapId = mapId;
}

void MPMenuUI::SelectGameMode(int mode_id) {
  game_mode = mode_id;
  if (PhotonManager* network = PhotonManager::Instance()) network->selected_game_mode = mode_id;
  if (engine::RectTransform* frame = mode_selection_frame.get()) {
    // The modes are stacked 125 units apart: mode 0 puts the frame at y 250, mode 1 at 125 and
    // mode 2 at 0.
    frame->SetAnchoredPosition({15.0f, 250.0f - 125.0f * static_cast<float>(mode_id)});
  }
}

// --- Playing ---

void MPMenuUI::ShowProgress(const std::string& text) {
  engine::GameObject* window = joinProg.get();
  if (window == nullptr) return;
  // The label is expected on the window's first child; without it the window still opens with its
  // old text.
  if (window->transform()->childCount() > 0) {
    if (auto* label = window->transform()->GetChild(0)->gameObject()->GetComponent<engine::Text>())
      label->SetText(text);
  }
  window->SetActive(true);
}

// The play button serves two purposes: with Create_Private set it opens a private room instead of
// searching on the selected map.
void MPMenuUI::JoinRoomRandom() {
  if (Create_Private) {
    CreatePrivateRoom();
    return;
  }
  ShowProgress("Finding Match...");
  if (PhotonManager* network = PhotonManager::Instance()) network->JoinRandomSelectedMap();
}

void MPMenuUI::CreatePrivateRoom() {
  ShowProgress("Creating Private Room...");
  if (PhotonManager* network = PhotonManager::Instance()) network->CreatePrivateRoom();
}

void MPMenuUI::JoinRandomMap() {
  ShowProgress("Finding Match...");
  if (PhotonManager* network = PhotonManager::Instance()) network->JoinRandomMap();
}

void MPMenuUI::JoinPrivateRoom() {
  const engine::InputField* field = privateRoomName.get();
  // An empty code is ignored before the progress window opens, since no join would follow to close
  // it.
  if (field == nullptr || field->text().empty()) return;
  std::string code = field->text();
  // Codes are sent in capitals, so "ab3k" goes out as "AB3K". The cast to unsigned char is needed
  // because toupper is undefined for negative values.
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  ShowProgress("Joining Private Room...");
  if (PhotonManager* network = PhotonManager::Instance()) {
    // Raised before the request goes out; OnJoinRoomFailed and Start lower it again.
    network->Join_Private_Room = true;
    network->JoinPrivateRoom(code);
  }
}

void MPMenuUI::SetPrivateRoomFlag(bool b) { Create_Private = b; }

void MPMenuUI::ShowPrivateMatchOptions() {
  // The present state is read first and inverted, so one button both opens and closes the options.
  // The button shrinks to 0.95 while they are open.
  const bool open = !PanelOn(kShowPM);
  SetPanel(kShowPM, open);
  if (engine::GameObject* button = privateMatch.get()) {
    const float s = open ? 0.95f : 1.0f;
    button->transform()->SetLocalScale({s, s, s});
  }
  PlaySwoosh();
}

void MPMenuUI::OnJoinRoomFailed(int32_t /*code*/, const std::string& /*message*/) {
  engine::Log::Info("Join room fail");
  PhotonManager* network = PhotonManager::Instance();
  // The join that was sent decides, whichever handler ran first.
  if (network != nullptr && network->LastJoinWasByCode()) {
    engine::Log::Info("Could not join private room");
    Show(errorWindow, true);
    network->Join_Private_Room = false;
  }
  // The progress window closes for a failed random join as well; the error window is reserved for
  // joins by code.
  Show(joinProg, false);
}

// --- Connection window ---

void MPMenuUI::CheckConnection() {
  const PhotonManager* network = PhotonManager::Instance();
  // This late check can only hide the window. Showing it is left to OnDisconnected and
  // TryReconnecting.
  if (network != nullptr && network->IsConnected()) Show(disconnectWIndow, false);
}

void MPMenuUI::OnDisconnected(engine::DisconnectCause /*cause*/) {
  const PhotonManager* network = PhotonManager::Instance();
  // Changing region drops the connection on purpose, so that disconnect must not raise the window.
  if (network != nullptr && network->changingServer) {
    engine::Log::Info("Changing server");
    return;
  }
  // A missing network manager counts as disconnected.
  if (network == nullptr || !network->IsConnected()) {
    Show(disconnectWIndow, true);
    // A region change that failed: the bar has nothing left to wait for.
    Show(serverLoadingBar, false);
    CancelInvoke("AnimateConnectingText");
    Show(joinProg, false);
  }
}

void MPMenuUI::TryReconnecting() {
  PhotonManager* network = PhotonManager::Instance();
  // One set of dots, however often the button is pressed.
  CancelInvoke("AnimateConnectingText");
  if (network == nullptr) return;
  // Does nothing while a connection is already on its way.
  network->ConnectToPhoton();
  if (network->IsConnected()) {
    // With the connection already up, the handler is called directly so that the window and the
    // dots are cleared at once.
    OnConnectedToMaster();
    return;
  }
  // A connection that could not even start has failed already: no dots for it.
  if (!network->IsConnecting()) {
    Show(disconnectWIndow, true);
    return;
  }
  // Runs until OnConnectedToMaster or OnDisconnected cancels it by the same name.
  InvokeRepeating("AnimateConnectingText", kDotsPeriod, kDotsPeriod);
}

void MPMenuUI::AnimateConnectingText() {
  // Cycles through one, two and three dots; after three it returns to one, so the text does not
  // lose its dots.
  dots = dots >= 3 ? 1 : dots + 1;
  if (engine::Text* text = connectingTxt.get())
    text->SetText(kConnectingText + std::string(static_cast<size_t>(dots), '.'));
}

void MPMenuUI::OnConnectedToMaster() {
  Show(disconnectWIndow, false);
  CancelInvoke("AnimateConnectingText");
  if (auto* regions = GetComponent<RegionManager>()) regions->SetLabel();
  Show(serverLoadingBar, false);
}

void MPMenuUI::GoToMainMenu() {
  // The connection is closed before loading starts, and also when there is no loader to leave
  // with.
  if (PhotonManager* network = PhotonManager::Instance()) network->DisconnectFromPhoton();
  if (Loader* loader = Loader::Instance()) {
    loader->StartLoading(1, 0);
  } else {
    engine::Log::Warning("MPMenuUI: no loader to go back to the main menu");
  }
}

// --- Loadout ---

const char* MPMenuUI::SlotKey(int slot) {
  // Slots are 0 primary, 1 secondary, 2 grenade and 3 melee. SlotDefault, SlotImage and the field
  // arrays in ResetSlotsHolding and EquipHat rely on this same order, so they have to change
  // together.
  switch (slot) {
    case 0: return MyPlayerPrefs::primaryGun;
    case 1: return MyPlayerPrefs::secondaryGun;
    case 2: return MyPlayerPrefs::grenadesMP;
    default: return MyPlayerPrefs::meleeGun;
  }
}

int32_t MPMenuUI::SlotDefault(int slot) {
  switch (slot) {
    case 0: return MyPlayerPrefs::primaryGunDefault;
    case 1: return MyPlayerPrefs::secondaryGunDefault;
    case 2: return MyPlayerPrefs::grenadesMPDefault;
    default: return MyPlayerPrefs::meleeGunDefault;
  }
}

// The preferences decide what is equipped; the fields in ProgressManager are copies written
// alongside them.
int32_t MPMenuUI::EquippedId(int slot) { return engine::PlayerPrefs::GetInt(SlotKey(slot), SlotDefault(slot)); }

// Puts slots holding this weapon back to their defaults in the preferences and ProgressManager,
// leaving the menu's pictures and rings alone. TakeOffExpired does the same job with the display
// updated.
void MPMenuUI::ResetSlotsHolding(int32_t id) {
  ProgressManager* settings = ProgressManager::Instance();
  for (int slot = 0; slot < kSlots; ++slot) {
    // The search goes on after a match, because the same id may be stored in more than one slot.
    if (EquippedId(slot) != id) continue;
    const int32_t fallback = SlotDefault(slot);
    engine::PlayerPrefs::SetInt(SlotKey(slot), fallback);
    if (settings == nullptr) continue;
    int* field[] = {&settings->primaryWeapon, &settings->secondaryWeapon, &settings->grenadeWeapon,
                    &settings->meleeWeapon};
    *field[slot] = fallback;
  }
}

// Works through EquipHat, so it overwrites the player's current selection: gunClass and
// gunToSelect end on the last slot that was reset.
void MPMenuUI::TakeOffExpired(int32_t id) {
  for (int slot = 0; slot < kSlots; ++slot) {
    if (EquippedId(slot) != id) continue;
    gunClass = slot;
    gunToSelect = SlotDefault(slot);
    EquipHat();
    ShowGunDetails(gunToSelect);
  }
}

// Looks up a weapon's menu entry by id. Null covers a missing table, an id out of range and an
// empty entry, so callers test just the pointer.
engine::Transform* MPMenuUI::Item(int id) const {
  const TreeOptimizer* rentals = to.get();
  if (rentals == nullptr || id < 0 || static_cast<size_t>(id) >= rentals->trees.size()) return nullptr;
  return rentals->trees[static_cast<size_t>(id)].get();
}

engine::Image* MPMenuUI::SlotImage(int slot) const {
  switch (slot) {
    case 0: return primaryGunImg.get();
    case 1: return secondaryGunImg.get();
    case 2: return grenadeImg.get();
    case 3: return meleeImg.get();
    default: return nullptr;
  }
}

void MPMenuUI::OpenLoadout(bool open) {
  SetPanel(kShowLD, open);
  SetPanel(kShowBasic, !open);
  PlaySwoosh();
}

// Previews only: it records the choice, fills the details and moves the view ring. Nothing is
// stored until EquipHat runs.
void MPMenuUI::SelectWeapon(int id, int slot) {
  gunToSelect = id;
  gunClass = slot;
  ShowGunDetails(id);
  Place(viewRing.get(), Item(id));
}

void MPMenuUI::SelectPrimaryWeapon(int id) { SelectWeapon(id, 0); }
void MPMenuUI::SelectSecondaryWeapon(int id) { SelectWeapon(id, 1); }
void MPMenuUI::SelectGrenadeWeapon(int id) { SelectWeapon(id, 2); }

void MPMenuUI::SelectMeleeWeapon(int id) {
  SelectWeapon(id, 3);
  if (const engine::Transform* item = Item(id)) engine::Log::Info(item->gameObject()->name);
}

// Stores gunToSelect in the slot gunClass, then updates the slot picture, the ring and the label.
// It does not check whether the weapon is unlocked; UpdateUI does that first, and GetNewHat marks
// the rental beforehand.
void MPMenuUI::EquipHat() {
  // The slot indexes a four-entry array below, so an invalid one must stop here.
  if (gunClass < 0 || gunClass >= kSlots) return;
  // A stored id the table does not hold is the slot's default.
  if (to && Item(gunToSelect) == nullptr) gunToSelect = SlotDefault(gunClass);
  const int32_t id = gunToSelect;
  if (ProgressManager* settings = ProgressManager::Instance()) {
    int* field[] = {&settings->primaryWeapon, &settings->secondaryWeapon, &settings->grenadeWeapon,
                    &settings->meleeWeapon};
    *field[gunClass] = id;
  }
  engine::PlayerPrefs::SetInt(SlotKey(gunClass), id);
  if (gunClass == 3) engine::Log::Info("melee selected: " + std::to_string(id));
  engine::Transform* item = Item(id);
  engine::Image* slotImage = SlotImage(gunClass);
  // The picture comes from the first child of the weapon's entry; without one the slot keeps its
  // previous picture.
  if (item != nullptr && slotImage != nullptr && item->childCount() > 0) {
    if (const auto* picture = item->GetChild(0)->gameObject()->GetComponent<engine::Image>())
      slotImage->sprite = picture->sprite;
  }
  Place(gunRing.get(), item);
  if (engine::Text* label = gunSelect.get()) label->SetText("Selected");
}

std::string MPMenuUI::GetAnimationLength(const engine::Animator* animator) {
  if (animator == nullptr) return "clip not found";
  engine::Log::Info(animator->gameObject()->name);
  const engine::AnimatorControllerPtr& controller = animator->runtimeAnimatorController();
  // A negative length marks that nothing was found. If several clips have "Reload" in their names,
  // the last one visited counts; a length of 2.5 is returned as "2.5 s".
  float length = -1.0f;
  if (controller != nullptr) {
    for (const engine::AnimatorLayer& layer : controller->layers) {
      for (const engine::AnimatorState& state : layer.states) {
        if (state.clip != nullptr && state.clip->name.find("Reload") != std::string::npos) length = state.clip->length;
      }
    }
  }
  if (length < 0.0f) return "clip not found";
  return Number(length) + " s";
}

void MPMenuUI::ShowGunDetails(int id) {
  const TreeOptimizer* rentals = to.get();
  const MPWeapon* gun = rentals != nullptr ? rentals->Gun(id) : nullptr;
  if (gun == nullptr) {
    engine::Log::Warning("MPMenuUI: no weapon " + std::to_string(id) + " to show");
    return;
  }
  Show(gunDetails, true);
  // The reload time is the weapon's own clip.
  const engine::Animator* gunAnim = gun->anim ? gun->anim.get() : gun->GetComponent<engine::Animator>();
  // The order must match the text fields in gunTexts, which may hold at most six. Damage is per
  // shot: 12 per ray with 8 rays shows 96, multiplied in 64 bits so that large values do not
  // overflow.
  const std::string values[6] = {gun->gameObject()->name,
                                 TypeName(gun->type),
                                 std::to_string(static_cast<int64_t>(gun->gunDamage) * gun->raysPerBullet),
                                 Number(gun->timeGap),
                                 std::to_string(gun->magSize),
                                 GetAnimationLength(gunAnim)};
  for (size_t i = 0; i < gunTexts.size(); ++i) {
    if (engine::Text* text = gunTexts[i].get()) text->SetText(values[i]);
  }
  if (engine::Text* label = gunSelect.get()) {
    if (id == EquippedId(0)) {
      label->SetText("Selected primary");
    } else if (id == EquippedId(1)) {
      label->SetText("Selected secondary");
    } else {
      // rentals cannot be null here, because a gun was found through it.
      label->SetText(rentals->IsAvailable(id) ? "Select" : "Unlock");
    }
  }
}

// Acts on the previewed weapon: one already held as primary or secondary needs nothing, a locked
// one starts a rewarded video, and an available one is equipped.
void MPMenuUI::UpdateUI() {
  if (gunToSelect == EquippedId(0) || gunToSelect == EquippedId(1)) return;
  const TreeOptimizer* rentals = to.get();
  if (rentals == nullptr || !rentals->IsAvailable(gunToSelect)) {
    AdManager* ads = AdManager::Instance();
    if (ads == nullptr) {
      engine::Log::Warning("MPMenuUI: no advertising here; no rental video");
      return;
    }
    // This starts the video and equips nothing; the rental itself is carried out by GetNewHat.
    ads->ShowRewardedVideo(RewardGift::MPGun);
    return;
  }
  engine::Log::Info("tru");
  EquipHat();
}

// Rents the previewed weapon: it works out the expiry, records it, equips the weapon and starts
// its timer display.
void MPMenuUI::GetNewHat() {
  TreeOptimizer* rentals = to.get();
  const MPWeapon* gun = rentals != nullptr ? rentals->Gun(gunToSelect) : nullptr;
  // Item also rejects negative ids, so the cast to an unsigned index is reached with a valid
  // number.
  if (gun == nullptr || Item(gunToSelect) == nullptr ||
      static_cast<size_t>(gunToSelect) >= rentals->treeStates.size()) {
    engine::Log::Warning("MPMenuUI: no weapon " + std::to_string(gunToSelect) + " to rent");
    return;
  }
  const int id = gunToSelect;
  // Minutes from the weapon table: anything not a sane length rents for nothing.
  const float minutes = std::isfinite(gun->unlockTime) ? std::clamp(gun->unlockTime, 0.0f, 5.0e5f) : 0.0f;
  // Minutes become seconds: 30 adds 1800 to the current time. The upper limit of 500,000 minutes
  // is 30 million seconds, which fits even a 32-bit long.
  const int64_t expiry = engine::WallClock::NowUtc() + static_cast<int64_t>(std::lround(minutes * 60.0f));
  // The flag and expiry are saved for later sessions, and the two arrays below are updated so that
  // the weapon counts as available at once.
  engine::PlayerPrefs::SetInt(TreeOptimizer::FlagKey(id), 1);
  engine::PlayerPrefs::SetString(TreeOptimizer::ExpiryKey(id), engine::WallClock::FormatUtc(expiry));
  rentals->treeStates[static_cast<size_t>(id)] = true;
  rentals->timeStamps[static_cast<size_t>(id)] = expiry;
  EquipHat();
  rentals->SpawnTimer(id);
}

// Highlights one slot: the ring moves to the weapon equipped there, and that slot's frame grows to
// 1.2 while the others return to 1.
void MPMenuUI::UpdateRIng(int class_) {
  if (class_ < 0 || class_ >= kSlots) return;
  Place(gunRing.get(), Item(EquippedId(class_)));
  for (int slot = 0; slot < kSlots; ++slot) {
    const engine::Image* image = SlotImage(slot);
    engine::Transform* parent = image != nullptr ? image->transform()->parent() : nullptr;
    if (parent == nullptr) continue;
    parent->SetLocalScale(slot == class_ ? engine::Vector3(1.2f, 1.2f, 1.0f) : engine::Vector3(1.0f, 1.0f, 1.0f));
  }
}

// --- Panels ---

void MPMenuUI::SetPanel(std::string_view flag, bool on) {
  // The flag is set only if the animator has such a parameter; the matching object is switched in
  // either case, so panels also work without an animator.
  if (engine::Animator* a = anim.get(); a != nullptr && a->HasParameter(flag)) a->SetBool(flag, on);
  if (flag == kShowBasic) {
    // The basic menu is hidden by disabling its canvas rather than its object, so this component
    // keeps updating and receiving callbacks.
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(on);
  } else if (flag == kShowCC) {
    Show(vuccoPanel, on);
  } else if (flag == kShowLD) {
    Show(loadoutPanel, on);
  } else if (flag == kShowChest) {
    Show(chestPanel, on);
  } else if (flag == kShowPM) {
    Show(privateOptions, on);
  }
}

bool MPMenuUI::PanelOn(std::string_view flag) const {
  // The animator's flag takes precedence over the object's own state. Without it the canvas or
  // panel is asked, and an unknown flag is answered for the private options.
  if (const engine::Animator* a = anim.get(); a != nullptr && a->HasParameter(flag)) return a->GetBool(flag);
  if (flag == kShowBasic) {
    const auto* canvas = GetComponent<engine::Canvas>();
    return canvas != nullptr && canvas->enabled();
  }
  const engine::Ref<engine::GameObject>* panel = flag == kShowCC      ? &vuccoPanel
                                                 : flag == kShowLD    ? &loadoutPanel
                                                 : flag == kShowChest ? &chestPanel
                                                                      : &privateOptions;
  return panel->get() != nullptr && panel->get()->activeSelf();
}

void MPMenuUI::PlaySwoosh() {
  // Stays silent when either the source or the clip is missing.
  if (engine::AudioSource* source = aud.get(); source != nullptr && swoosh != nullptr) source->PlayOneShot(swoosh);
}

void MPMenuUI::ShowBasicMenu(bool show) { SetPanel(kShowBasic, show); }

// --- Costume store and chest ---

void MPMenuUI::MakeStore() {
  CharacterCustomiser* store = playerMaker.get();
  if (store == nullptr) return;
  store->MakeVuccoStore();
  store->GetAnimations();
  store->LoadCostume();
}

// Swaps the costume store with the basic menu and moves the camera to match. MakeAnimations runs
// on closing only.
void MPMenuUI::OpenVucco(bool open) {
  SetPanel(kShowCC, open);
  SetPanel(kShowBasic, !open);
  PlaySwoosh();
  SetCamtarget(open ? kStorePose : 0);
  if (!open) {
    if (CharacterCustomiser* store = playerMaker.get()) store->MakeAnimations();
  }
}

void MPMenuUI::ShowChestView() {
  SetCamtarget(kChestPose);
  SetPanel(kShowChest, true);
  // Closes whichever view the chest was opened from, the basic menu or the costume store.
  if (PanelOn(kShowBasic)) {
    SetPanel(kShowBasic, false);
  } else if (PanelOn(kShowCC)) {
    SetPanel(kShowCC, false);
  }
}

void MPMenuUI::CloseVuccoChest() {
  SetCamtarget(0);
  SetPanel(kShowChest, false);
  // Leaving the chest leads to the basic menu, even when it was entered from the store.
  SetPanel(kShowBasic, true);
}

void MPMenuUI::OpenChest() {
  AdManager* ads = AdManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("MPMenuUI: no advertising here; no chest video");
    return;
  }
  // The video is only requested here; GiveVuccoItem hands out the item.
  ads->ShowRewardedVideo(RewardGift::Vucco);
}

void MPMenuUI::GiveVuccoItem() {
  engine::Log::Info("giving item");
  if (CharacterCustomiser* store = playerMaker.get()) store->UnlockVuccoItem();
}

// --- Camera and preview ---

void MPMenuUI::SetCamtarget(int camId) {
  // An index without a usable target leaves the current one in place, so the camera keeps a valid
  // goal.
  if (camId < 0 || static_cast<size_t>(camId) >= camtargets.size() || !camtargets[static_cast<size_t>(camId)]) return;
  camTarget = camtargets[static_cast<size_t>(camId)];
}

void MPMenuUI::HandCam() {
  const engine::Vector3 pick(static_cast<float>(engine::Random::Range(-1, 1)),
                             static_cast<float>(engine::Random::Range(-1, 1)),
                             static_cast<float>(engine::Random::Range(-1, 1)));
  // Normalising makes each offset camdist long whatever its direction: (-1, -1, 0) becomes about
  // (-0.71, -0.71, 0) times camdist. A pick of all zeros is left as it is and brings the sway back
  // to the centre.
  camMotionPos = (pick.magnitude() > 0.0f ? pick.normalized() : pick) * camdist;
}

void MPMenuUI::PressChest() {
  // Clicks count only while the menu's first child is visible.
  if (transform()->childCount() == 0 || !transform()->GetChild(0)->gameObject()->activeInHierarchy()) return;
  if (!engine::Input::GetMouseButtonDown(0)) return;
  const engine::Camera* cam = engine::Camera::main();
  if (cam == nullptr) return;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(cam->ScreenPointToRay(engine::Input::mousePosition()), hit, kChestReach)) return;
  // The chest is recognised by its object's exact name, so renaming it in the scene stops it from
  // opening.
  if (hit.collider && hit.collider->gameObject()->name == "Chest") ShowChestView();
}

void MPMenuUI::RotateGonk() {
  engine::Transform* gonk = leGonk.get();
  if (gonk == nullptr) return;
  const float x = engine::Input::mousePosition().x;
  if (engine::Input::GetMouseButtonDown(0)) {
    const engine::Camera* cam = engine::Camera::main();
    engine::RaycastHit hit;
    if (cam != nullptr &&
        engine::Physics::Raycast(cam->ScreenPointToRay(engine::Input::mousePosition()), hit, kGonkReach, gonkmask) &&
        hit.collider && hit.collider->transform()->IsChildOf(gonk)) {
      gonkTouched = true;
      // Taking the press position as the start keeps the figure from jumping by the distance to
      // the previous drag.
      lastXPos = x;
    }
  }
  // Letting go ends the drag wherever the pointer is, even off the figure.
  if (engine::Input::GetMouseButtonUp(0)) gonkTouched = false;
  const float dt = engine::Time::deltaTime();
  if (gonkTouched) {
    // Dragging right lowers the angle. Moving from 400 to 380 with a frame of 0.02 s and
    // rotatespeed 50 adds 0.02 * 50 * 20 = 20 degrees.
    yRot += dt * rotatespeed * (lastXPos - x);
    lastXPos = x;
  }
  // Runs on frames without a drag too, so the figure eases into the last angle after release. At
  // 0.02 s it covers 0.24 of the remaining turn.
  gonk->SetRotation(engine::Quaternion::Slerp(gonk->rotation(), engine::Quaternion::Euler(0.0f, yRot, 0.0f),
                                              std::clamp(12.0f * dt, 0.0f, 1.0f)));
}

void MPMenuUI::Update() {
  PressChest();
  RotateGonk();
  // The rays turn only while they are visible.
  if (engine::Transform* light = rays.get(); light != nullptr && light->gameObject()->activeInHierarchy()) {
    light->Rotate(engine::Vector3::forward(), kRaysSpeed * engine::Time::deltaTime());
  }
}

void MPMenuUI::LateUpdate() {
  const float dt = engine::Time::deltaTime();
  engine::Transform* cam = myCamera.get();
  const engine::Transform* target = camTarget.get();
  if (cam != nullptr && target != nullptr) {
    // Clamped so that a long frame lands on the target instead of passing it: 0.25 s would give
    // 1.25.
    const float t = std::clamp(5.0f * dt, 0.0f, 1.0f);
    cam->SetPositionAndRotation(engine::Vector3::Lerp(cam->position(), target->position(), t),
                                engine::Quaternion::Slerp(cam->rotation(), target->rotation(), t));
  }
  if (engine::Transform* sway = camRoot.get()) {
    // Local position, so the sway towards the point chosen by HandCam rides on top of the parent's
    // glide.
    sway->SetLocalPosition(
        engine::Vector3::Lerp(sway->localPosition(), camMotionPos, std::clamp(camSpeed * dt, 0.0f, 1.0f)));
  }
}

// Invoke, InvokeRepeating and CancelInvoke name their methods as strings, and this table links
// those names to code. A new delayed call in this class needs an entry here with exactly the same
// spelling.
const engine::MethodTable& MPMenuUI::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<MPMenuUI>("MPMenuUI", {{"CheckConnection", &MPMenuUI::CheckConnection},
                                                     {"AnimateConnectingText", &MPMenuUI::AnimateConnectingText},
                                                     {"HandCam", &MPMenuUI::HandCam}});
  return table;
}

}  // namespace game
