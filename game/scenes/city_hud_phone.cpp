// The phone on the city display: the button that brings it up, its home screen with
// the four apps (ride orders, cheats, the coin shop and the camera), the camera app's
// controls over the selfie view and the photo preview with its close and share.

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/core/game_manager.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/services/share_image.h"
#include "game/ui/i_gonk.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::Vector2;
namespace kit = ui_kit;

// BuildPhone makes the visible phone and, on a separate object, the IGonk component that runs its
// apps; BuildCameraApp later connects that component to the selfie view and the photo preview.
// Button presses travel as pointers to IGonk methods, called through a Ref that is checked at each
// press, so a press after the component is gone does nothing. The app screens are stacked over the
// home screen and hidden, and are handed to IGonk, which gets a call with true to open one and
// false to close it. Text entry, the selfie view and the zoom slider are shared through UIManager.
const engine::Color kScreen{0.16f, 0.22f, 0.32f, 1.0f};
const engine::Color kAppColor{0.22f, 0.5f, 0.85f, 1.0f};

/// A button that calls `action` on the phone.
void PhoneButton(engine::GameObject& parent, IGonk& phone, const std::string& name, const std::string& caption,
                 Vector2 position, Vector2 size, void (IGonk::*action)(), int fontSize = 30,
                 engine::Color color = kit::kQuietButtonColor) {
  engine::Ref<IGonk> target(&phone);
  kit::TextButton(
      parent, name, caption, position, size,
      [target, action] {
        if (IGonk* p = target.get()) (p->*action)();
      },
      color, fontSize);
}

/// An app screen over the home screen, hidden, with its title and back button.
engine::GameObject* AppScreen(engine::GameObject& screen, IGonk& phone, const std::string& name,
                              const std::string& title, void (IGonk::*close)(bool)) {
  engine::GameObject* app = kit::Panel(screen, name, {0.0f, 0.0f}, {400.0f, 700.0f}, kScreen)->gameObject();
  kit::Label(*app, "Title", title, {0.0f, 310.0f}, {360.0f, 60.0f}, 38)->color = kGold;
  engine::Ref<IGonk> target(&phone);
  kit::TextButton(
      *app, "Back", "<", {-150.0f, 310.0f}, {80.0f, 60.0f},
      [target, close] {
        if (IGonk* p = target.get()) (p->*close)(false);
      },
      kit::kQuietButtonColor, 30);
  return Hidden(app);
}

// One ride in the order list: `name` is appended to "Order" for the object's name, `caption` is
// the text on the button and `click` is the phone method it calls.
struct OrderButton {
  const char* name;
  const char* caption;
  void (IGonk::*click)();
};

// The position in this table decides the place on screen: the first 12 fill the left column from
// the top, the rest the right. There are 23 entries, so one place is left.
constexpr OrderButton kOrders[] = {
    {"Lambo", "LAMBO", &IGonk::Click_OrderLambo},
    {"Rampy", "RAMPY", &IGonk::Click_OrderRampy},
    {"Buggati", "BUGGATI", &IGonk::Click_OrderBuggati},
    {"Kart", "KART", &IGonk::Click_OrderKart},
    {"Quad", "QUAD", &IGonk::Click_OrderQuad},
    {"SkateBoard", "SKATEBOARD", &IGonk::Click_OrderSkateBoard},
    {"Delorean", "DELOREAN", &IGonk::Click_OrderDelorean},
    {"Sanchez", "SANCHEZ", &IGonk::Click_OrderSanchez},
    {"Cycle", "CYCLE", &IGonk::Click_OrderCycle},
    {"Thanos", "THANOS", &IGonk::Click_OrderThanos},
    {"Santa", "SANTA", &IGonk::Click_OrderSanta},
    {"Daig", "DAIG", &IGonk::Click_OrderDaig},
    {"Segway", "SEGWAY", &IGonk::Click_OrderSegway},
    {"TukTuk", "TUKTUK", &IGonk::Click_OrderTukTuk},
    {"CyberTruck", "CYBERTRUCK", &IGonk::Click_OrderCyberTruck},
    {"Plane", "PLANE", &IGonk::Click_OrderPlane},
    {"Tank", "TANK", &IGonk::Click_OrderTank},
    {"MicroVan", "MICROVAN", &IGonk::Click_OrderMicroVan},
    {"BuggyChiron", "BUGGY CHIRON", &IGonk::Click_OrderBuggyChiron},
    {"ClassicVroom", "CLASSIC VROOM", &IGonk::Click_OrderClassicVroom},
    {"GonkMustang", "GONK MUSTANG", &IGonk::Click_OrderGonkMustang},
    {"SheepbotghiniGT2", "SHEEPBOTGHINI", &IGonk::Click_OrderSheepbotghiniGT2},
    {"Porshay", "PORSHAY", &IGonk::Click_OrderPorshay},
};

// Lays the orders out in two columns. The buttons are 186 wide at x -97 and 97, which leaves 8
// units between the columns.
void BuildCarApp(engine::GameObject& screen, IGonk& phone) {
  engine::GameObject* app = AppScreen(screen, phone, "CarApp", "RYVO", &IGonk::Click_OpenCarApp);
  kit::Label(*app, "Hint", "Watch a video, get a ride", {0.0f, 265.0f}, {380.0f, 36.0f}, 22);
  // The last row is at 220 - 40 * 11 = -220 and ends at -238, just above the phone's CLOSE button,
  // whose top is at -265. A thirteenth row would reach -278 and run under it.
  constexpr int kRows = 12;
  for (int i = 0; i < static_cast<int>(std::size(kOrders)); ++i) {
    const OrderButton& order = kOrders[i];
    // For i = 13, TukTuk, the column is the right one and the row is 13 % 12 = 1, giving (97,
    // 180). From i = 24 on, the row starts again at 0 while the column stays right, so buttons
    // would land on top of earlier ones.
    const Vector2 at{i < kRows ? -97.0f : 97.0f, 220.0f - 40.0f * static_cast<float>(i % kRows)};
    PhoneButton(*app, phone, std::string("Order") + order.name, order.caption, at, {186.0f, 36.0f}, order.click, 20,
                kAppColor);
  }
  phone.carApp = app;
}

void BuildCheatApp(engine::GameObject& screen, IGonk& phone, UIManager& ui) {
  engine::GameObject* app = AppScreen(screen, phone, "CheatApp", "CHEATS", &IGonk::Click_OpenCheatsApp);
  // The field is kept by the display, not the phone; the ENTER button below passes no text with
  // its call.
  ui.cheatInput = kit::TextEntry(*app, "CheatInput", "Type a cheat...", {0.0f, 160.0f}, {360.0f, 80.0f}, 32);
  PhoneButton(*app, phone, "Enter", "ENTER", {0.0f, 40.0f}, {240.0f, 90.0f}, &IGonk::ProcessEnteredCheat, 36,
              kit::kButtonColor);
  phone.cheatApp = app;
}

// Prices in the captions come from IGonk's constants, so a changed price shows here without
// editing the text.
void BuildCoinApp(engine::GameObject& screen, IGonk& phone) {
  engine::GameObject* app = AppScreen(screen, phone, "CoinApp", "COIN SHOP", &IGonk::Click_OpenCoinApp);
  struct Item {
    const char* name;
    // Owned text, because the caption is put together at run time; this is why the list cannot be
    // a constexpr table like kOrders.
    std::string caption;
    void (IGonk::*buy)();
  };
  const Item items[] = {
      {"SportsCar", "SPORTS CAR  " + std::to_string(IGonk::kSportsCarPrice) + "$", &IGonk::GetBMW},
      {"Chair", "CHAIR  " + std::to_string(IGonk::kChairPrice) + "$", &IGonk::GetChair_Coins},
      {"Formula", "FORMULA  " + std::to_string(IGonk::kFormulaPrice) + "$", &IGonk::GetFormulaCar_Coins},
  };
  // The three items land at y 200, 90 and -20. A fourth would be at -130 and overlap the
  // free-coins button, which covers -200 to -120.
  float y = 200.0f;
  for (const Item& item : items) {
    PhoneButton(*app, phone, item.name, item.caption, {0.0f, y}, {340.0f, 80.0f}, item.buy, 28, kAppColor);
    y -= 110.0f;
  }
  PhoneButton(*app, phone, "FreeCoins", "FREE COINS (VIDEO)", {0.0f, -160.0f}, {340.0f, 80.0f},
              &IGonk::Click_GetFreeCoins, 28, kit::kButtonColor);
  phone.coinApp = app;
}

}  // namespace

// Returns the phone component for BuildCameraApp to finish connecting. The home-screen buttons are
// made before the app screens so that an opened app is drawn over them.
IGonk* BuildPhone(engine::GameObject& root, UIManager& ui) {
  // Without the main group only the button that opens the phone is left out; the phone itself is
  // still built.
  if (engine::GameObject* hud = ui.Hud.get()) {
    engine::GameObject* corner = kit::Group(*hud, "PhoneCorner", {0.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 1.0f});
    kit::TextButton(
        *corner, "PhoneButton", "PHONE", {-80.0f, -285.0f}, {130.0f, 80.0f}, [&ui] { ui.ShowMobile(true); },
        kit::kQuietButtonColor, 28);
  }
  engine::Image* phoneImage =
      kit::Panel(root, "Phone", {-260.0f, 0.0f}, {440.0f, 800.0f}, {0.05f, 0.05f, 0.07f, 1.0f});
  engine::GameObject* phoneObject = phoneImage->gameObject();
  engine::RectTransform* rect = engine::RectTransform::Of(phoneObject);
  // Both anchors move to the middle of the right edge, so the x of -260 counts from there: a phone
  // 440 wide ends 40 units short of the screen's edge.
  rect->SetAnchorMin({1.0f, 0.5f});
  rect->SetAnchorMax({1.0f, 0.5f});
  phoneObject->AddComponent<engine::CanvasGroup>();
  // The apps run on an object of their own that stays active: the camera app takes its
  // photos with the phone put away.
  engine::GameObject* apps = engine::GameObject::Create("PhoneApps", root.transform());
  // Must sit on the same object as IGonk: BuildCameraApp finds it with GetComponent on the phone.
  apps->AddComponent<ShareImage>();
  auto* phone = apps->AddComponent<IGonk>();

  engine::GameObject* screen = kit::Panel(*phoneObject, "Screen", {0.0f, 0.0f}, {400.0f, 700.0f}, kScreen)->gameObject();
  kit::Label(*screen, "Title", "PHONE", {0.0f, 300.0f}, {360.0f, 60.0f}, 40);
  engine::Ref<IGonk> target(phone);
  // Turns an app's open-or-close method into a click action that passes true, the counterpart of
  // the back button in AppScreen.
  auto open = [target](void (IGonk::*app)(bool)) {
    return [target, app] {
      if (IGonk* p = target.get()) (p->*app)(true);
    };
  };
  kit::TextButton(*screen, "Ryvo", "RYVO", {-95.0f, 180.0f}, {170.0f, 130.0f}, open(&IGonk::Click_OpenCarApp),
                  kAppColor, 32);
  kit::TextButton(*screen, "Cheats", "CHEATS", {95.0f, 180.0f}, {170.0f, 130.0f}, open(&IGonk::Click_OpenCheatsApp),
                  kAppColor, 32);
  kit::TextButton(*screen, "Coins", "COINS", {-95.0f, 20.0f}, {170.0f, 130.0f}, open(&IGonk::Click_OpenCoinApp),
                  kAppColor, 32);
  kit::TextButton(
      *screen, "Camera", "CAMERA", {95.0f, 20.0f}, {170.0f, 130.0f},
      [target, &ui] {
        // The phone is put away before the selfie camera opens, so it does not stay over the view.
        ui.ShowMobile(false);
        if (IGonk* p = target.get()) p->OpenSelfieCamera(true);
      },
      kAppColor, 32);
  kit::TextButton(
      *screen, "Save", "SAVE", {0.0f, -140.0f}, {300.0f, 80.0f}, [&ui] { ui.SaveGame(); }, kit::kQuietButtonColor);
  BuildCarApp(*screen, *phone);
  BuildCheatApp(*screen, *phone, ui);
  BuildCoinApp(*screen, *phone);
  // A child of the phone and not of its screen, added last, so it lies above every app and can be
  // pressed from any of them.
  kit::TextButton(
      *phoneObject, "Close", "CLOSE", {0.0f, -300.0f}, {300.0f, 70.0f}, [&ui] { ui.ShowMobile(false); },
      kit::kQuietButtonColor);
  // Hides only the visible phone. The component returned below is on PhoneApps, which stays
  // active.
  Hidden(phoneObject);
  return phone;
}

// Finishes what BuildSelfie and BuildPhone began. Each part of the selfie view is looked up and
// checked first, so a missing one leaves its control without an action but does not stop the rest.
void BuildCameraApp(engine::GameObject& root, UIManager& ui, IGonk& phone) {
  engine::Ref<IGonk> target(&phone);
  auto call = [target](void (IGonk::*action)()) {
    return [target, action] {
      if (IGonk* p = target.get()) (p->*action)();
    };
  };
  if (engine::GameObject* selfie = ui.selfieUi.get()) {
    // The shutter and back buttons of the selfie view.
    if (engine::Transform* snap = selfie->transform()->Find("Shutter/Snap")) {
      if (auto* button = snap->gameObject()->GetComponent<engine::Button>()) button->onClick.AddListener(call(&IGonk::CapturePhoto));
    }
    if (engine::Transform* back = selfie->transform()->Find("Back/Back")) {
      if (auto* button = back->gameObject()->GetComponent<engine::Button>()) {
        // Written out by hand because OpenSelfieCamera takes a bool, which `call` cannot pass.
        button->onClick.AddListener([target] {
          if (IGonk* p = target.get()) p->OpenSelfieCamera(false);
        });
      }
    }
    if (engine::Slider* zoom = ui.camSLider.get()) {
      // The new value is dropped, since SetCamZoom takes no argument; the slider serves only as
      // the signal that the zoom changed.
      zoom->onValueChanged.AddListener([target](float) {
        if (IGonk* p = target.get()) p->SetCamZoom();
      });
    }
    engine::GameObject* left = kit::Group(*selfie, "Lens", {120.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.5f});
    kit::TextButton(*left, "Switch", "FLIP", {0.0f, 160.0f}, {180.0f, 90.0f}, call(&IGonk::SwitchCameraMode),
                    kit::kQuietButtonColor, 32);
    // The two aperture buttons share one spot and one action, and only one is active at a time, so
    // together they look like a single button that changes its caption and colour.
    engine::Button* wide = kit::TextButton(*left, "ApertureWide", "F 16", {0.0f, 40.0f}, {180.0f, 90.0f},
                                           call(&IGonk::SwitchAperture), kit::kQuietButtonColor, 32);
    engine::Button* narrow = kit::TextButton(*left, "ApertureNarrow", "F 1.8", {0.0f, 40.0f}, {180.0f, 90.0f},
                                             call(&IGonk::SwitchAperture), kGold, 32);
    narrow->gameObject()->SetActive(false);
    // The order matters to whoever indexes the list: first the F 16 button, which starts visible,
    // then the F 1.8 one, which starts hidden.
    phone.apertureBtns = {engine::Ref<engine::GameObject>(wide->gameObject()),
                          engine::Ref<engine::GameObject>(narrow->gameObject())};
    kit::TextButton(*left, "Share", "SHARE", {0.0f, -80.0f}, {180.0f, 90.0f}, call(&IGonk::SharePhoto),
                    kit::kQuietButtonColor, 32);
  }

  // The photo preview, over everything; game time stops while it is shown.
  engine::GameObject* preview = kit::FullPanel(root, "ViewPic", {0.0f, 0.0f, 0.0f, 0.85f})->gameObject();
  engine::Image* picture = kit::Panel(*preview, "Picture", {0.0f, 40.0f}, {1280.0f, 720.0f}, engine::Color::white());
  picture->raycastTarget = false;
  kit::TextButton(
      *preview, "Close", "CLOSE", {-220.0f, -440.0f}, {300.0f, 100.0f},
      [target] {
        if (IGonk* p = target.get()) p->ShowShareScreen(false);
      },
      kit::kQuietButtonColor);
  // Sharing from the preview goes straight to ShareImage, while the SHARE button beside the selfie
  // view goes through IGonk::SharePhoto.
  engine::Ref<ShareImage> sharer(phone.GetComponent<ShareImage>());
  kit::TextButton(*preview, "Share", "SHARE", {220.0f, -440.0f}, {300.0f, 100.0f}, [sharer] {
    if (ShareImage* s = sharer.get()) s->ShareScreenShot();
  });
  phone.viewPic = Hidden(preview);
  // Gives the sharing component the preview's picture to work with; without that component the
  // picture stays plain white.
  if (ShareImage* share = phone.GetComponent<ShareImage>()) share->image = picture;

  // Zombie mode shows its countdown here.
  if (engine::Text* timer = ui.zombieTimerTxt.get()) {
    timer->SetText("100");
    Hidden(timer->gameObject());
  }
}

}  // namespace game::city_hud
