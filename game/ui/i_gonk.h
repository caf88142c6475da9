#pragma once
// The character's phone on the city display: the ride app (a car order paid by a
// rewarded video), the cheat app, the coin shop and the camera app with its photo
// preview and sharing.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "game/core/game_manager.h"

namespace game {

class Selfie;
class ShareImage;

class IGonk : public engine::Component {
 public:
  /// Coin-shop prices; the sports car and the formula car need more than their price,
  /// the chair at least one more than its price.
  static constexpr int kSportsCarPrice = 1200;
  static constexpr int kChairPrice = 399;
  static constexpr int kFormulaPrice = 1000;
  /// The garage entry the coin shop sells.
  static constexpr int kSportsCarGarageId = 56;
  static constexpr const char* kWrongCheat = "Wrong Cheat!";

  /// The app screens and the photo preview.
  engine::Ref<engine::GameObject> carApp, coinApp, cheatApp, viewPic;
  /// [0] shown while the aperture is wide, [1] while it is narrow.
  std::vector<engine::Ref<engine::GameObject>> apertureBtns;
  /// The selfie model's look and focus.
  engine::Ref<Selfie> selfieApp;
  /// The three keyword cheats (settings): people density, money and a garage car by index.
  std::string densityKeyword = "crowd";
  std::string moneyKeyword = "richness";
  std::string garageKeyword = "garage";

  /// Takes the share component on the phone's own object.
  void Awake() override;
  /// Gives back the preview's pause if the phone goes while it is shown.
  void OnDestroy() override;

  void Click_OpenCarApp(bool open);
  void Click_OpenCheatsApp(bool open);
  void Click_OpenCoinApp(bool open);
  /// Reads the cheat field: a listed code, a keyword with its number, or a spawn cheat.
  void ProcessEnteredCheat();

  // The ride app's order buttons.
  void Click_OrderLambo();
  void Click_OrderRampy();
  void Click_OrderBuggati();
  void Click_OrderKart();
  void Click_OrderQuad();
  void Click_OrderSkateBoard();
  void Click_OrderDelorean();
  void Click_OrderSanchez();
  void Click_OrderCycle();
  void Click_OrderThanos();
  void Click_OrderSanta();
  void Click_OrderDaig();
  void Click_OrderSegway();
  void Click_OrderTukTuk();
  void Click_OrderCyberTruck();
  void Click_OrderPlane();
  void Click_OrderTank();
  void Click_OrderMicroVan();
  void Click_OrderBuggyChiron();
  void Click_OrderClassicVroom();
  void Click_OrderGonkMustang();
  void Click_OrderSheepbotghiniGT2();
  void Click_OrderPorshay();

  // The coin shop; with too little money nothing happens.
  void GetBMW();
  void GetChair_Coins();
  void GetFormulaCar_Coins();
  /// A rewarded video for money.
  void Click_GetFreeCoins();

  // The camera app.
  void OpenSelfieCamera(bool open);
  /// Turns the selfie camera to face the character, or back to face ahead.
  void SwitchCameraMode();
  void SwitchAperture();
  /// Hides the controls, shows the watermark and takes the photo a moment later.
  void CapturePhoto();
  void SharePhoto();
  /// The photo preview; game time stops while it is shown.
  void ShowShareScreen(bool show);
  /// The zoom slider moved.
  void SetCamZoom();

  /// The text of the cheat field in ASCII lower case (other bytes are kept).
  static std::string Lower(std::string_view text);
  /// The first run of decimal digits in `text`; false with none or one past 32 bits.
  static bool FirstNumber(std::string_view text, int& value);

  const engine::MethodTable& Methods() const override;

 private:
  void TakePhotoNow();
  void ShowSelfieUI();
  void FlashNow();
  void SpawnBMW();
  void SpawnChair();
  void SpawnFormula();
  /// Sets the pending order and asks for the car-order video.
  void Order(GameManager::CarOrder order);
  /// Carries out a keyword cheat; false when the text has none.
  enum class Keyword { None, Density, Money, Garage };
  void RunKeyword(Keyword keyword, int value);

  engine::Ref<ShareImage> shareImg;
  /// The preview holds one pause of game time.
  bool previewPause_ = false;
};

}  // namespace game
