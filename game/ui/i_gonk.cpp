/*
 * The phone's handlers look up the game's shared managers when they are called, and do without a
 * manager that is absent. Typed cheats are put in lower case, matched as a keyword, a spawn name
 * or a listed code, and passed on to the hub or the bank. A car order waits in the hub until the
 * rewarded video calls back, while shop purchases check the balance first and deduct after a
 * successful spawn. The selfie camera's own yaw records which way it faces. A photo runs as a
 * chain of delayed calls, found by name in the method table.
 */
#include "game/ui/i_gonk.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/core.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/city/mission.h"
#include "game/city/mission_control.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/time_control.h"
#include "game/save/bank.h"
#include "game/services/ad_manager.h"
#include "game/services/reward_gift.h"
#include "game/services/selfie.h"
#include "game/services/share_image.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

constexpr float kSelfieFov = 60.0f;
constexpr float kWideFov = 70.0f;
constexpr float kZoomRange = 45.0f;

void Button() { AudioManager::Play(&AudioManager::DigiButton); }

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.get()) o->SetActive(active);
}

engine::Camera* SelfieCam() {
  GameManager* hub = GameManager::Instance();
  PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  return character != nullptr ? character->selfieCam.get() : nullptr;
}

/// The camera's local yaw is within 0.01 degrees of `yaw` (read back from a rotation).
bool YawIs(const engine::Camera& cam, float yaw) {
  const float y = cam.transform()->localEulerAngles().y;
  // The remainder wraps the difference into -180 to 180, so a yaw of 0 that reads back as 359.995
  // gives -0.005 and still counts as 0. A plain subtraction would miss it.
  const float off = std::fabs(std::remainder(y - yaw, 360.0f));
  return off < 0.01f;
}

Look* MainLook() {
  FxManager* fx = FxManager::Instance();
  return fx != nullptr ? fx->look.get() : nullptr;
}

bool Contains(std::string_view text, const std::string& word) {
  // An empty word is found in every text, so without this check a keyword left blank in the
  // settings would match all input.
  return !word.empty() && text.find(word) != std::string_view::npos;
}

}  // namespace

void IGonk::Awake() { shareImg = GetComponent<ShareImage>(); }

void IGonk::OnDestroy() {
  if (previewPause_) ShowShareScreen(false);
}

void IGonk::Click_OpenCarApp(bool open) {
  SetActive(carApp, open);
  Button();
}

void IGonk::Click_OpenCheatsApp(bool open) {
  SetActive(cheatApp, open);
  Button();
}

void IGonk::Click_OpenCoinApp(bool open) {
  SetActive(coinApp, open);
  Button();
}

std::string IGonk::Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Everything before the first digit is skipped, a minus sign included, so "crowd-5" yields 5. The
// value is written only on success.
bool IGonk::FirstNumber(std::string_view text, int& value) {
  size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  if (i == text.size()) return false;
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = n * 10 + (text[i] - '0');
    // Checking after each digit stops the sum just past 2147483647, long before the 64-bit total
    // could overflow. A smaller number later in the text is not tried.
    if (n > std::numeric_limits<int32_t>::max()) return false;
  }
  value = static_cast<int>(n);
  return true;
}

// A keyword with a number in range comes first, then a spawn cheat whose whole name matches, then
// a listed code. The code is looked up early but used last, so a text that fits several kinds runs
// just the first of them.
void IGonk::ProcessEnteredCheat() {
  Button();
  GameManager* hub = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (hub == nullptr || ui == nullptr || !ui->cheatInput) {
    engine::Log::Warning("IGonk: no hub or cheat field for a cheat");
    return;
  }
  const std::string text = Lower(ui->cheatInput->text());
  int id = -1;
  // The position in the list is the id given to ActivateCheat, so reordering the codes changes
  // what they do. With duplicates the first entry is used.
  for (size_t i = 0; i < hub->cheatCodes.size(); ++i) {
    if (Lower(hub->cheatCodes[i]) == text) {
      id = static_cast<int>(i);
      break;
    }
  }
  int number = 0;
  const bool hasNumber = FirstNumber(text, number);
  Keyword keyword = Keyword::None;
  bool keywordTyped = true;
  // The text is in lower case but the keywords are compared as set, so one with a capital A to Z
  // cannot match. The first keyword found decides alone, even if its number is rejected. "crowd
  // 150" is over 100, so the keyword stays None while keywordTyped stays true: the spawn cheats
  // are skipped, and the text must be a listed code or it ends in the wrong-cheat message.
  if (Contains(text, densityKeyword)) {
    if (hasNumber && number >= 0 && number <= 100) keyword = Keyword::Density;
  } else if (Contains(text, moneyKeyword)) {
    if (hasNumber && number > 0) keyword = Keyword::Money;
  } else if (Contains(text, garageKeyword)) {
    // The number is a zero-based index, so with 57 garage cars 56 is the last one accepted.
    if (hasNumber && number >= 0 && static_cast<size_t>(number) < hub->garageCars.size()) keyword = Keyword::Garage;
  } else {
    keywordTyped = false;
  }
  if (keyword != Keyword::None) {
    RunKeyword(keyword, number);
    return;
  }
  if (!keywordTyped) {
    // Looping over a copy keeps the iteration and the cheat passed by reference valid even if
    // spawning changes the hub's list.
    const std::vector<SpawnCheat> cheats = hub->spawnCheats;
    for (const SpawnCheat& cheat : cheats) {
      engine::Log::Info("IGonk: " + cheat.cheatName + " / " + text);
      if (Lower(cheat.cheatName) == text) {
        hub->SpawnCheatObject(cheat);
        return;
      }
    }
  }
  if (id < 0) {
    ui->ShowOtherMessage(kWrongCheat);
    return;
  }
  hub->ActivateCheat(id, 0);
}

void IGonk::RunKeyword(Keyword keyword, int value) {
  GameManager* hub = GameManager::Instance();
  UIManager* ui = UIManager::Instance();
  if (hub == nullptr) return;
  switch (keyword) {
    case Keyword::Density: hub->ActivateCheat(GameManager::kDensityCheat, value); return;
    case Keyword::Money:
      if (Bank* bank = Bank::Instance()) {
        bank->CollectMoney(value);
        if (ui != nullptr) ui->ShowOtherMessage(GameManager::kCheatOn);
      } else {
        engine::Log::Warning("IGonk: no bank for the money cheat");
      }
      return;
    case Keyword::Garage:
      // The message depends on SpawnCar succeeding, so a car that could not be made is not
      // announced.
      if (hub->SpawnCar(value) && ui != nullptr) ui->ShowOtherMessage(GameManager::kCheatOn);
      return;
    case Keyword::None: return;
  }
}

void IGonk::Order(GameManager::CarOrder order) {
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr) {
    engine::Log::Warning("IGonk: no hub to take a car order");
    return;
  }
  // The order must be stored before the video is requested: the reward callback carries no order
  // of its own and just calls GrantCarOrder. A later tap replaces the stored order.
  hub->currentOrder = order;
  Button();
  AdManager* ads = AdManager::Instance();
  if (ads == nullptr) {
    engine::Log::Warning("IGonk: no advertising for the car order");
    return;
  }
  // The callback can run long after this method returns, so it holds a Ref and tests it instead of
  // keeping the raw hub pointer.
  engine::Ref<GameManager> target(hub);
  ads->ShowRewardedVideo(RewardGift::Ryvo, RewardRequester{engine::Ref<engine::Component>(hub), [target](int) {
                                                              if (GameManager* h = target.get()) h->GrantCarOrder();
                                                            }});
}

// The order buttons differ only in the GameManager member they hand to Order; a new vehicle needs
// such a member and a one-line handler here.
void IGonk::Click_OrderLambo() { Order(&GameManager::OrderLambo); }
void IGonk::Click_OrderRampy() { Order(&GameManager::OrderRampy); }
void IGonk::Click_OrderBuggati() { Order(&GameManager::OrderBuggati); }
void IGonk::Click_OrderKart() { Order(&GameManager::OrderKart); }
void IGonk::Click_OrderQuad() { Order(&GameManager::OrderQuad); }
void IGonk::Click_OrderSkateBoard() { Order(&GameManager::OrderSkate); }
void IGonk::Click_OrderDelorean() { Order(&GameManager::OrderDelorean); }
void IGonk::Click_OrderSanchez() { Order(&GameManager::OrderSanchez); }
void IGonk::Click_OrderCycle() { Order(&GameManager::OrderCycle); }
void IGonk::Click_OrderThanos() { Order(&GameManager::OrderThanos); }
void IGonk::Click_OrderSanta() { Order(&GameManager::OrderSanta); }
void IGonk::Click_OrderDaig() { Order(&GameManager::OrderDaig); }
void IGonk::Click_OrderSegway() { Order(&GameManager::OrderSegway); }
void IGonk::Click_OrderTukTuk() { Order(&GameManager::OrderTukTuk); }
void IGonk::Click_OrderCyberTruck() { Order(&GameManager::OrderCyberTruck); }
void IGonk::Click_OrderPlane() { Order(&GameManager::OrderPlane); }
void IGonk::Click_OrderTank() { Order(&GameManager::OrderTank); }
void IGonk::Click_OrderMicroVan() { Order(&GameManager::OrderMicroVan); }
void IGonk::Click_OrderBuggyChiron() { Order(&GameManager::OrderBuggyChiron); }
void IGonk::Click_OrderClassicVroom() { Order(&GameManager::OrderClassicVroom); }
void IGonk::Click_OrderGonkMustang() { Order(&GameManager::OrderGonkMustang); }
void IGonk::Click_OrderSheepbotghiniGT2() { Order(&GameManager::OrderSheepbotghiniGT2); }
void IGonk::Click_OrderPorshay() { Order(&GameManager::OrderPorshay); }

void IGonk::GetBMW() {
  const Bank* bank = Bank::Instance();
  // A balance equal to the price is refused: 1200 does nothing, while 1201 goes on to the spawn.
  // The chair and the formula car compare in the same way.
  if (bank == nullptr || bank->MyMoney <= kSportsCarPrice) return;
  Button();
  SpawnBMW();
}

void IGonk::GetChair_Coins() {
  const Bank* bank = Bank::Instance();
  if (bank == nullptr || bank->MyMoney <= kChairPrice) return;
  Button();
  SpawnChair();
}

void IGonk::GetFormulaCar_Coins() {
  const Bank* bank = Bank::Instance();
  if (bank == nullptr || bank->MyMoney <= kFormulaPrice) return;
  Button();
  SpawnFormula();
}

// Each charges only for a vehicle that was created.
void IGonk::SpawnBMW() {
  GameManager* hub = GameManager::Instance();
  Bank* bank = Bank::Instance();
  // The order of the tests matters: the bank is checked before SpawnCar runs, so no car appears
  // without a bank to charge, and the deduction waits for the spawn's result.
  if (hub != nullptr && bank != nullptr && hub->SpawnCar(kSportsCarGarageId)) bank->DeductMoney(kSportsCarPrice);
}

void IGonk::SpawnChair() {
  GameManager* hub = GameManager::Instance();
  Bank* bank = Bank::Instance();
  if (hub != nullptr && bank != nullptr && hub->SpawnChair()) bank->DeductMoney(kChairPrice);
}

void IGonk::SpawnFormula() {
  GameManager* hub = GameManager::Instance();
  Bank* bank = Bank::Instance();
  if (hub != nullptr && bank != nullptr && hub->SpawnFormula()) bank->DeductMoney(kFormulaPrice);
}

void IGonk::Click_GetFreeCoins() {
  Button();
  if (AdManager* ads = AdManager::Instance()) ads->ShowRewardedVideo(RewardGift::Cash);
}

void IGonk::OpenSelfieCamera(bool open) {
  // A camera at yaw 0 is turned to 180 on opening and on closing alike. This has to precede the
  // pitch assignment below, because SwitchCameraMode writes invertPitch too and the last write
  // stands.
  if (engine::Camera* cam = SelfieCam(); cam != nullptr && YawIs(*cam, 0.0f)) SwitchCameraMode();
  GameManager* hub = GameManager::Instance();
  if (PlayerController* character = hub != nullptr ? hub->player.get() : nullptr) character->EnableSelfieMode(open);
  if (UIManager* ui = UIManager::Instance()) ui->EnableSelfieUI(open);
  if (Look* look = MainLook()) look->invertPitch = open ? -1.0f : 1.0f;
}

void IGonk::SwitchCameraMode() {
  engine::Camera* cam = SelfieCam();
  if (cam == nullptr) {
    engine::Log::Warning("IGonk: no selfie camera");
    return;
  }
  // The direction is read from the camera, so there is no separate flag to keep in step. From 0 it
  // turns to 180 with sign -1, and from 180 back to 0 with sign 1; any other yaw also goes to 180.
  const bool faceCharacter = !YawIs(*cam, 180.0f);
  cam->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, faceCharacter ? 180.0f : 0.0f, 0.0f));
  const float sign = faceCharacter ? -1.0f : 1.0f;
  GameManager* hub = GameManager::Instance();
  PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  if (engine::FirstPersonController* walker = character != nullptr ? character->controller.get() : nullptr) {
    walker->inverseDirection = sign;
  }
  if (Look* look = MainLook()) look->invertPitch = sign;
  cam->fieldOfView = kSelfieFov;
  UIManager* ui = UIManager::Instance();
  // Resetting the slider silently keeps the 60 degrees just set. Were SetCamZoom to run for this
  // change, it would compute 70 from the zero and play its tick.
  if (engine::Slider* zoom = ui != nullptr ? ui->camSLider.get() : nullptr) zoom->SetValueWithoutNotify(0.0f);
}

void IGonk::SetCamZoom() {
  UIManager* ui = UIManager::Instance();
  const engine::Slider* zoom = ui != nullptr ? ui->camSLider.get() : nullptr;
  if (engine::Camera* cam = SelfieCam(); cam != nullptr && zoom != nullptr) {
    // A higher slider value narrows the view: 0 gives 70 degrees, 0.5 gives 47.5 and 1 gives 25.
    cam->fieldOfView = kWideFov - kZoomRange * zoom->value();
  }
  AudioManager::Play(&AudioManager::tick);
}

void IGonk::SwitchAperture() {
  Selfie* selfie = selfieApp.get();
  if (selfie == nullptr) {
    engine::Log::Warning("IGonk: no selfie model for the aperture");
    return;
  }
  const bool narrow = selfie->SwitchAperture();
  // The size checks let the list hold fewer than two buttons; those present still follow the new
  // aperture.
  if (!apertureBtns.empty()) SetActive(apertureBtns[0], !narrow);
  if (apertureBtns.size() > 1) SetActive(apertureBtns[1], narrow);
}

void IGonk::CapturePhoto() {
  if (UIManager* ui = UIManager::Instance()) {
    SetActive(ui->selfieUi, false);
    SetActive(ui->logo, true);
  }
  // The wait leaves time for a frame with the controls hidden and the logo shown, which is what
  // the capture should contain.
  Invoke("TakePhotoNow", 0.05f);
}

// Without a share component only the capture is dropped. The controls still come back, and the
// flash, the sound and the story check still happen, so the player is not left without an
// interface.
void IGonk::TakePhotoNow() {
  if (ShareImage* share = shareImg.get()) {
    share->CaptureScreenShot();
  } else {
    engine::Log::Warning("IGonk: no share component for the photo");
  }
  Invoke("ShowSelfieUI", 0.1f);
  // The flash comes a frame later, after the capture at the end of this one.
  Invoke("FlashNow", 0.01f);
  AudioManager::Play(&AudioManager::shutter);
  // The story's photo objective: its target seen by a camera as the picture is taken.
  if (MissionControl* story = MissionControl::Control()) story->CheckPhoto();
}

void IGonk::FlashNow() {
  if (UIManager* ui = UIManager::Instance()) ui->Flash();
}

void IGonk::ShowSelfieUI() {
  if (UIManager* ui = UIManager::Instance()) {
    SetActive(ui->selfieUi, true);
    SetActive(ui->logo, false);
  }
}

void IGonk::SharePhoto() {
  if (ShareImage* share = shareImg.get()) share->onClickShareSSBtn();
}

void IGonk::ShowShareScreen(bool show) {
  SetActive(viewPic, show);
  // Repeated calls with the same state stop here, so two shows take one pause and a hide without a
  // show resumes nothing. OnDestroy relies on this flag as well.
  if (previewPause_ == show) return;
  previewPause_ = show;
  if (TimeControl* keeper = TimeControl::Instance()) {
    if (show) {
      keeper->Pause();
    } else {
      keeper->Resume();
    }
    return;
  }
  // With no TimeControl to count pauses, the time scale is set directly, and hiding the preview
  // restores the normal scale.
  engine::Time::SetTimeScale(show ? 0.0f : TimeControl::kNormalScale);
}

const engine::MethodTable& IGonk::Methods() const {
  // Invoke finds its targets by these strings, so a delayed method must be listed here under
  // exactly the name used in the Invoke call. The table is built once, on first use.
  static const engine::MethodTable table = engine::MethodTable::Of<IGonk>(
      "IGonk", {{"TakePhotoNow", &IGonk::TakePhotoNow}, {"ShowSelfieUI", &IGonk::ShowSelfieUI},
                {"FlashNow", &IGonk::FlashNow}});
  return table;
}

}  // namespace game
