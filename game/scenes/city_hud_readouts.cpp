// The read-outs of the display's main group, laid out from the screen's corners and edges
// so that wide phones and 4:3 tablets keep the middle of the view clear: status bars and
// the character buttons at the top left (beside the minimap), money, pause and the wanted
// stars at the top right, the clock and the mission lines at the top, the crosshair and
// the messages in the middle, the dialogue at the bottom, the power button on the left.

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/math/mathf.h"
#include "engine/render/sprite_textures.h"
#include "engine/render/texture2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/fx/fx_manager.h"
#include "game/scenes/city_hud_parts.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game::city_hud {

namespace {

using engine::TextAnchor;
using engine::Vector2;
namespace kit = ui_kit;

const engine::Color kMoney{0.55f, 1.0f, 0.45f, 1.0f};
const engine::Color kHealth{0.9f, 0.2f, 0.2f, 1.0f};
const engine::Color kPower{0.3f, 0.8f, 1.0f, 1.0f};
// The alpha of 0.55 makes the escape timer translucent, so it stays fainter than the lit stars
// above it, whose fill is opaque.
const engine::Color kStar{1.0f, 0.85f, 0.35f, 0.55f};
const engine::Color kLocked{0.45f, 0.45f, 0.45f, 1.0f};

/// The character buttons: caption and colour strip, by character id.
struct CharacterFace {
  const char* caption;
  engine::Color color;
};
// BuildTopLeft reads this table with ids 0 to 2, so a row's position is its character id.
// Reordering the rows would put a caption on a button that switches to a different character.
constexpr CharacterFace kCharacterFaces[] = {
    {"J", {0.95f, 0.55f, 0.15f, 1.0f}}, {"M", {0.6f, 0.35f, 0.8f, 1.0f}}, {"?", {0.3f, 0.6f, 0.7f, 1.0f}}};

// A five-pointed star of `fill` on a clear ground, edged in `edge`.
engine::Texture2DPtr StarTexture(const std::string& name, engine::Color fill, engine::Color edge) {
  constexpr int kSize = 64;
  // Five tips and the five notches between them, listed in turn around the outline.
  constexpr int kPoints = 10;
  Vector2 corners[kPoints];
  for (int i = 0; i < kPoints; ++i) {
    // Corner 0 points straight up at half of PI, and each step adds PI / 5, or 36 degrees, so ten
    // steps close the circle.
    const float angle = engine::Mathf::PI * (0.5f + static_cast<float>(i) / 5.0f);
    // Even corners are tips and odd ones notches. At 64 pixels the radii are 30.72 and 12.8, which
    // keeps the tips within the half width of 32.
    const float radius = (i % 2 == 0 ? 0.48f : 0.2f) * kSize;
    corners[i] = Vector2(kSize / 2.0f + radius * std::cos(angle), kSize / 2.0f + radius * std::sin(angle));
  }
  // An even-odd test: it counts the outline edges crossed by a line running from p towards larger
  // x, and an odd count means inside. Starting j at the last corner brings in the edge that closes
  // the outline.
  auto inside = [&corners](Vector2 p) {
    bool in = false;
    for (int i = 0, j = kPoints - 1; i < kPoints; j = i++) {
      const Vector2 a = corners[i], b = corners[j];
      // The first condition holds only when the edge spans p.y, so a.y and b.y differ and the
      // division behind the && is never by zero. Keep the two conditions in this order.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
  };
  auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
  texture->name = name;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Sampling pixel centres keeps the star symmetrical: columns 31 and 32 are tested at 31.5
      // and 32.5, equally far from the middle at 32.
      const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
      const bool core = inside(p);
      // A rim pixel lies outside the star but has the star two pixels to its left, right, above or
      // below, which gives an outline about two pixels wide. The extra tests run only for pixels
      // that failed the core test.
      const bool rim = !core && (inside(p + Vector2(2, 0)) || inside(p - Vector2(2, 0)) || inside(p + Vector2(0, 2)) ||
                                 inside(p - Vector2(0, 2)));
      texture->SetPixel(x, y, core ? fill : rim ? edge : engine::Color::clear());
    }
  }
  texture->Apply();
  return texture;
}

/// A zero-size group at a point of the screen; what it holds is placed from that point.
engine::GameObject* Edge(engine::GameObject& hud, const char* name, Vector2 anchor) {
  // Position and size are both zero, so the group is just its anchor. Under {1, 1}, the top right,
  // children need negative x and y to come into view; under {0.5, 0}, the bottom, they need
  // positive y.
  return kit::Group(hud, name, {0.0f, 0.0f}, {0.0f, 0.0f}, anchor);
}

engine::Text* Readout(engine::GameObject& parent, const std::string& name, Vector2 position, Vector2 size, int fontSize,
                      TextAnchor alignment = TextAnchor::MiddleCenter) {
  // The label starts with no text. The callers in this group of builders store the pointer in a
  // UIManager field, so the text can be set through it later.
  return kit::Label(parent, name, "", position, size, fontSize, alignment);
}

/// A dark plate under text that sits over the bright city.
void Backdrop(engine::GameObject& parent, const std::string& name, Vector2 position, Vector2 size) {
  // The plate is only decoration; as a raycast target it would catch presses meant for what lies
  // behind it.
  kit::Panel(parent, name, position, size, kBackdrop)->raycastTarget = false;
}

/// A plain shape that takes no presses.
engine::Image* Shape(engine::GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                     engine::Color color) {
  engine::Image* image = kit::Panel(parent, name, position, size, color);
  image->raycastTarget = false;
  return image;
}

/// A white button with a dark caption: code tints its face.
engine::Button* FaceButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           Vector2 position, Vector2 size, std::function<void()> onClick, int fontSize) {
  engine::Button* button = kit::TextButton(parent, name, caption, position, size, std::move(onClick), kFace, fontSize);
  // The caption is a child of the button, so it is looked up below it. If there is none, the
  // button is still returned, only without the dark text.
  if (auto* text = button->GetComponentInChildren<engine::Text>()) text->color = kDarkText;
  return button;
}

// Expects ui.charButtons to be empty on entry: the slots are appended, and the lines after the
// loop then pick them by index 1 and 2 as if the index were the character id.
void BuildTopLeft(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* corner = Edge(hud, "TopLeft", {0.0f, 1.0f});
  // Right of the minimap.
  kit::Label(*corner, "HealthCaption", "HP", {374.0f, -44.0f}, {52.0f, 34.0f}, 26);
  ui.healthBarImg = kit::Bar(*corner, "HealthBar", {560.0f, -44.0f}, {300.0f, 28.0f}, kHealth);
  ui.slowMoSlider = kit::Bar(*corner, "PowerBar", {560.0f, -80.0f}, {300.0f, 14.0f}, kPower);
  ui.policeStatusTxt = Readout(*corner, "PoliceStatus", {525.0f, -122.0f}, {230.0f, 44.0f}, 30, TextAnchor::MiddleLeft);

  // The current character's button rests at (50, 0); the other two fan out from it.
  engine::GameObject* fan = kit::Group(*corner, "CharacterButtons", {344.0f, -212.0f}, {0.0f, 0.0f});
  for (int id = 0; id < 3; ++id) {
    const CharacterFace& look = kCharacterFaces[id];
    engine::GameObject* slot = kit::Group(*fan, "Character" + std::to_string(id), {50.0f, 0.0f}, {96.0f, 96.0f});
    // The id is captured by value so that each button keeps its own number after the loop moves
    // on. The UIManager is captured by reference and must therefore outlive the buttons.
    engine::Button* face =
        FaceButton(*slot, "Face", look.caption, {0.0f, 0.0f}, {96.0f, 96.0f}, [&ui, id] { ui.SwitchGonk(id); }, 44);
    Shape(*face->gameObject(), "Strip", {0.0f, -36.0f}, {76.0f, 12.0f}, look.color);
    // The list holds the slot, not the face, so moving an entry carries the face and its strip
    // along. The face is the slot's first child, which the lookup after the loop relies on.
    ui.charButtons.emplace_back(slot->transform());
  }
  // The second character is locked until the story unlocks it; only one button shows.
  engine::GameObject* second = ui.charButtons[1]->GetChild(0)->gameObject();
  ui.RichieBtn = second->GetComponent<engine::Image>();
  ui.RichieBtn->color = kLocked;
  // The grey tint alone would leave the button pressable, so the component is disabled as well.
  // Unlocking has to undo both.
  second->GetComponent<engine::Button>()->SetEnabled(false);
  Hidden(ui.charButtons[1]->gameObject());
  Hidden(ui.charButtons[2]->gameObject());
}

void BuildPowerButtons(engine::GameObject& hud, UIManager& ui) {
  // Under the minimap, above the stick.
  engine::GameObject* power = kit::Group(hud, "PowerButtons", {110.0f, -420.0f}, {0.0f, 0.0f}, {0.0f, 1.0f});
  // Both handlers look the FxManager up at the moment of the press, so the display can be built
  // before it exists, and a press without one does nothing.
  auto slowMotion = [] {
    if (FxManager* fx = FxManager::Instance()) fx->SloMoButton();
  };
  auto freeze = [] {
    if (FxManager* fx = FxManager::Instance()) fx->FreezePowButton();
  };
  ui.SlowMoBTN = FaceButton(*power, "SlowMoBTN", "SLOW", {0.0f, 0.0f}, {124.0f, 124.0f}, slowMotion, 30)
                     ->GetComponent<engine::Image>();
  // Same place and size as the slow motion button, since the two replace each other. The Image is
  // what gets stored, and it leads back to the button through its game object.
  ui.freezeBtn = FaceButton(*power, "FreezeBTN", "FREEZE", {0.0f, 0.0f}, {124.0f, 124.0f}, freeze, 26)
                     ->GetComponent<engine::Image>();
  Hidden(ui.freezeBtn->gameObject());  // the second character's; the switch shows it
  engine::Text* caption = kit::Label(*power, "SlowMoTxt", "POWER ON!", {0.0f, -90.0f}, {220.0f, 44.0f}, 32);
  caption->color = kGold;
  ui.slowMoTxt = Hidden(caption->gameObject());
  ui.powBtns = {ui.SlowMoBTN->gameObject(), ui.freezeBtn->gameObject()};
}

void BuildTopRight(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* corner = Edge(hud, "TopRight", {1.0f, 1.0f});
  kit::TextButton(
      *corner, "PauseButton", "II", {-69.0f, -69.0f}, {90.0f, 90.0f}, [&ui] { ui.PauseGame(); }, kit::kQuietButtonColor,
      40);
  // Made before the two money texts so that it is the earlier sibling and they draw over it.
  Backdrop(*corner, "MoneyBackdrop", {-344.0f, -84.0f}, {440.0f, 120.0f});
  ui.moneyText = Readout(*corner, "MoneyText", {-344.0f, -58.0f}, {410.0f, 64.0f}, 54, TextAnchor::MiddleRight);
  ui.moneyText->color = kMoney;
  ui.moneyAddedText =
      Readout(*corner, "MoneyAddedText", {-344.0f, -114.0f}, {410.0f, 44.0f}, 34, TextAnchor::MiddleRight);
  ui.moneyAddedText->color = kMoney;

  engine::GameObject* wanted = kit::Group(*corner, "Wanted", {-268.0f, -172.0f}, {280.0f, 50.0f});
  // These references carry only a name and a size; the pixels come from the textures registered
  // under the same names just below. Index 0 is unlit and index 1 is lit.
  ui.starSprites = {{"StarUnlit", {64.0f, 64.0f}}, {"StarLit", {64.0f, 64.0f}}};
  engine::SpriteTextures& sprites = engine::SpriteTextures::Get();
  sprites.Set("StarUnlit", StarTexture("StarUnlit", {0.15f, 0.15f, 0.18f, 0.6f}, {0.9f, 0.9f, 0.9f, 0.7f}));
  sprites.Set("StarLit", StarTexture("StarLit", {1.0f, 0.82f, 0.2f, 1.0f}, {0.45f, 0.3f, 0.0f, 1.0f}));
  // The 54 unit step places the stars at -108, -54, 0, 54 and 108, centred on the group. Their
  // Image colour is white so that the texture's own fill and edge colours show unchanged.
  for (int i = 0; i < 5; ++i) {
    engine::Image* star =
        Shape(*wanted, "Star" + std::to_string(i), {-108.0f + 54.0f * i, 0.0f}, {46.0f, 46.0f}, engine::Color::white());
    star->sprite = ui.starSprites[0];
    ui.stars.emplace_back(star);
  }
  ui.starFill = kit::Bar(*corner, "EscapeTimer", {-268.0f, -210.0f}, {270.0f, 10.0f}, kStar);
  ui.starFill->SetFillAmount(0.0f);
}

void BuildTop(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* top = Edge(hud, "Top", {0.5f, 1.0f});
  Backdrop(*top, "ClockBackdrop", {0.0f, -46.0f}, {190.0f, 64.0f});
  ui.dateTxt = Readout(*top, "Clock", {0.0f, -46.0f}, {190.0f, 64.0f}, 44);
  // The two job timers stand side by side below the clock, each 220 wide and 115 from the middle,
  // which leaves a gap of 10. They stay active, and show nothing while their text is empty.
  ui.zombieTimerTxt = Readout(*top, "ZombieTimer", {-115.0f, -112.0f}, {220.0f, 52.0f}, 36);
  ui.zombieTimerTxt->color = kAlert;
  ui.riderTimerTxt = Readout(*top, "RiderTimer", {115.0f, -112.0f}, {220.0f, 52.0f}, 36);
  ui.riderTimerTxt->color = kGold;
  // The setting shows the counter; the animator fades its group for cut scenes.
  engine::GameObject* fps = kit::Group(*top, "FpsGroup", {165.0f, -46.0f}, {120.0f, 44.0f});
  // Fading and hiding are kept apart: the group on the parent takes the fade, while the text
  // object below it is switched on and off. Neither state overwrites the other.
  fps->AddComponent<engine::CanvasGroup>();
  ui.fps = Readout(*fps, "FpsText", {0.0f, 0.0f}, {120.0f, 44.0f}, 26, TextAnchor::MiddleLeft);
  Hidden(ui.fps->gameObject());

  engine::Image* status = kit::Panel(*top, "MissionStatus", {0.0f, -200.0f}, {600.0f, 110.0f});
  status->raycastTarget = false;
  status->gameObject()->AddComponent<engine::CanvasGroup>();
  ui.missionText =
      Readout(*status->gameObject(), "MissionText", {-70.0f, 0.0f}, {420.0f, 100.0f}, 30, TextAnchor::MiddleLeft);
  ui.timerTxt =
      Readout(*status->gameObject(), "TimerText", {215.0f, 0.0f}, {140.0f, 100.0f}, 38, TextAnchor::MiddleRight);
  ui.timerTxt->color = kGold;
  Hidden(status->gameObject());

  // The same slot: the notification follows a finished mission, whose status is gone.
  engine::Image* notification = kit::Panel(*top, "Notification", {0.0f, -200.0f}, {600.0f, 110.0f});
  // Neither this panel nor its Text and Timer is stored in the UIManager here, so their object
  // names are the only handle given to other code. Rename them with care.
  notification->raycastTarget = false;
  notification->gameObject()->AddComponent<engine::CanvasGroup>();
  kit::Label(*notification->gameObject(), "Text", "Mission passed!\nNew work waits around the city.", {0.0f, 10.0f},
             {570.0f, 80.0f}, 30);
  kit::Bar(*notification->gameObject(), "Timer", {0.0f, -40.0f}, {560.0f, 10.0f}, kGold);
  Hidden(notification->gameObject());
}

void BuildCentre(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* centre = Edge(hud, "Centre", {0.5f, 0.5f});
  engine::GameObject* hair = kit::Group(*centre, "Crosshair", {0.0f, 0.0f}, {80.0f, 80.0f});
  engine::Image* spread = Shape(*hair, "Spread", {0.0f, 0.0f}, {64.0f, 3.0f}, engine::Color::white());
  // The upright is a child of the level bar, so showing, hiding or scaling the stored ch_spread
  // object acts on the whole cross. The zoom cross below is built the same way.
  Shape(*spread->gameObject(), "Upright", {0.0f, 0.0f}, {3.0f, 64.0f}, engine::Color::white());
  engine::Image* zoom = Shape(*hair, "Zoom", {0.0f, 0.0f}, {200.0f, 2.0f}, engine::Color::white());
  Shape(*zoom->gameObject(), "Upright", {0.0f, 0.0f}, {2.0f, 200.0f}, engine::Color::white());
  engine::Image* dot = Shape(*hair, "Dot", {0.0f, 0.0f}, {9.0f, 9.0f}, engine::Color::white());
  ui.ch_spread = spread->gameObject();
  ui.ch_zoom = Hidden(zoom->gameObject());
  ui.ch_dot = dot->gameObject();
  // A ring the lock-on colours: white while searching, amber while locking, red when locked.
  engine::Image* lock = Shape(*centre, "RocketLock", {0.0f, 0.0f}, {110.0f, 110.0f}, engine::Color::white());
  lock->sprite = kit::RingSprite();
  ui.ch_rocket = Hidden(lock->gameObject());

  engine::GameObject* message = kit::Group(*centre, "Message", {0.0f, 160.0f}, {1220.0f, 130.0f});
  Backdrop(*message, "Backdrop", {0.0f, 0.0f}, {1000.0f, 120.0f});
  ui.taskCompleteTxt = Readout(*message, "Text", {0.0f, 0.0f}, {960.0f, 120.0f}, 70);
  ui.taskCompleteTxt->fontStyle = engine::FontStyle::Bold;
  ui.taskCompleteTxt->color = kGold;
  // At 560 out and 90 wide, a thumb's inner edge is at 515, clear of the backdrop that ends at
  // 500. The group's transform is stored, so one scale change turns both shapes of the hand
  // together.
  for (const float side : {-1.0f, 1.0f}) {
    // A thumb up; a scale of -1 turns it down.
    engine::GameObject* thumb =
        kit::Group(*message, side < 0 ? "ThumbLeft" : "ThumbRight", {side * 560.0f, 0.0f}, {90.0f, 90.0f});
    Shape(*thumb, "Hand", {0.0f, -12.0f}, {62.0f, 56.0f}, kGold);
    Shape(*thumb, "Thumb", {-18.0f, 34.0f}, {22.0f, 44.0f}, kGold);
    ui.thumbs.emplace_back(engine::RectTransform::Of(thumb));
  }
  Hidden(message);

  ui.actionText = Readout(*centre, "ActionText", {0.0f, 60.0f}, {1400.0f, 90.0f}, 58);
  ui.actionText->fontStyle = engine::FontStyle::Bold;
  Hidden(ui.actionText->gameObject());
  ui.actionMsgs = {"Nice!", "Awesome!", "Great Shot!", "Sweet!", "Brutal!", "Unstoppable!"};

  // The arrest panel: the filling bar and the emptying clock are its own children.
  engine::GameObject* arrest = kit::Group(*centre, "Arrest", {0.0f, -180.0f}, {560.0f, 110.0f});
  Backdrop(*arrest, "Backdrop", {0.0f, 0.0f}, {560.0f, 110.0f});
  kit::Label(*arrest, "Caption", "BEING ARRESTED", {40.0f, 24.0f}, {440.0f, 44.0f}, 32)->color = kAlert;
  ui.bustedFill = kit::Bar(*arrest, "BustedFill", {40.0f, -22.0f}, {440.0f, 22.0f}, kAlert);
  ui.bustedFill->SetFillAmount(0.0f);
  engine::Image* clock = Shape(*arrest, "BustedTimer", {-230.0f, 0.0f}, {70.0f, 70.0f}, kAlert);
  // Filled with a radial method, the square shrinks like a clock face as its fill amount drops,
  // whereas the bar above fills along its length from 0.
  clock->type = engine::Image::Type::Filled;
  clock->fillMethod = engine::Image::FillMethod::Radial360;
  ui.bustedTimer = clock;
  Hidden(arrest);

  // Unlike the action text, this one isn't hidden; it is invisible at first only because its text
  // is empty.
  ui.carOfferTxt = Readout(*centre, "CarOffer", {0.0f, -90.0f}, {900.0f, 60.0f}, 40);
  ui.carOfferTxt->color = kGold;
}

void BuildBottom(engine::GameObject& hud, UIManager& ui) {
  engine::GameObject* bottom = Edge(hud, "Bottom", {0.5f, 0.0f});
  engine::Image* dialogue = kit::Panel(*bottom, "Dialogue", {0.0f, 170.0f}, {1200.0f, 200.0f});
  // The group lets the text and the NEXT button fade as one with the panel, and hiding the panel
  // takes the button away too.
  dialogue->gameObject()->AddComponent<engine::CanvasGroup>();
  ui.dlgText = Readout(*dialogue->gameObject(), "Text", {-90.0f, 0.0f}, {960.0f, 176.0f}, 36, TextAnchor::MiddleLeft);
  kit::TextButton(
      *dialogue->gameObject(), "Next", "NEXT", {500.0f, -50.0f}, {170.0f, 80.0f}, [&ui] { ui.NextDialouge(); },
      kit::kButtonColor, 34);
  Hidden(dialogue->gameObject());
}

}  // namespace

// Each builder makes its own group under the hud and fills its own UIManager fields, and none
// reads what another stored. Run it once for a UIManager: the character buttons, stars and thumbs
// are appended, so a second run would double them.
void BuildReadouts(engine::GameObject& hud, UIManager& ui) {
  BuildTopLeft(hud, ui);
  BuildTopRight(hud, ui);
  BuildTop(hud, ui);
  BuildCentre(hud, ui);
  BuildBottom(hud, ui);
  BuildPowerButtons(hud, ui);
}

}  // namespace game::city_hud
