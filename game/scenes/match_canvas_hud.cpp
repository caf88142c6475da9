// The match display's fight readouts and chat: crosshairs with the hit dot, the
// inventory bar, the kill feed block, the kill banner and badges, damage numbers, hit
// arrows, the power-up mark, the death screen and respawn panel, and the chat box.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "game/multiplayer/hide_feed_block.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/ui_damage_indicator.h"
#include "game/multiplayer/ui_enemy_direction.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::Vector2;

// Builds the fight display and the chat as children of one canvas, and records the parts that
// change later in fields of the MPUIManager it is given. The fight display comes from five
// builders run in turn, while the chat is built by a separate call. Parts that answer to an event
// are built in full and then switched off, so later code has to activate and fill them, not create
// them. Control comes back through the buttons, whose handlers look the manager up at the click.
// Child order and object names are part of the contract, so take care when adding, moving or
// renaming a child.
constexpr int kGunIds = 18;

// With raycasts off, a tap on the middle of the screen passes through the crosshair to whatever
// lies beneath. The image starts plain white; callers that want a ring, a disc or another colour
// set it on the result.
engine::Image* Hair(engine::GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
  engine::Image* i = ui_kit::Panel(parent, name, at, size, engine::Color::white());
  i->raycastTarget = false;
  return i;
}

// Puts both anchors and the pivot on one point, so a position is the offset from that point of the
// parent to the same point of the object. {1, 1} joins the two top right corners, {0, 0} the two
// bottom left ones. Equal anchors also keep the size fixed when the parent is resized.
void Pin(engine::GameObject& o, Vector2 anchor) {
  engine::RectTransform* rect = engine::RectTransform::Of(&o);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(anchor);
}

// Handlers call this at the click instead of capturing the manager the builders were given, and
// they test for null, so a click with no manager does nothing.
MPUIManager* Ui() { return MPUIManager::Instance(); }

// The dot is the one style left on. The others are switched off as they are built, so the display
// starts with a single crosshair.
void BuildCrosshairs(engine::GameObject& canvas, MPUIManager& ui) {
  // "Crosshair", like "KillBanner", "KillBadges" and "DeathScreen" below, is also a path constant
  // in match_canvas for parts the display animator shows, hides or moves. Such a part must keep
  // its name and stay directly below the canvas, or the path no longer leads to it.
  engine::GameObject* hair = ui_kit::Group(canvas, "Crosshair", {0.0f, 0.0f}, {200.0f, 200.0f});
  ui.ch_dot = engine::Ref<engine::GameObject>(Hair(*hair, "Dot", {0.0f, 0.0f}, {8.0f, 8.0f})->gameObject());
  engine::GameObject* spread = ui_kit::Group(*hair, "Spread", {0.0f, 0.0f}, {200.0f, 200.0f});
  // The order is above, below, right, left, and the loop relies on it: the first two bars are
  // upright, 3 by 16, the last two lie flat, 16 by 3. With a centre at 22.5 and half a length of
  // 8, each bar covers 14.5 to 30.5 from the middle.
  const Vector2 bars[] = {{0.0f, 22.5f}, {0.0f, -22.5f}, {22.5f, 0.0f}, {-22.5f, 0.0f}};
  for (int i = 0; i < 4; ++i) {
    const bool upright = i < 2;
    ui.crosshairBars.emplace_back(Hair(*spread, "Bar" + std::to_string(i), bars[i], upright ? Vector2(3.0f, 16.0f) : Vector2(16.0f, 3.0f)));
  }
  ui.ch_spread = engine::Ref<engine::GameObject>(spread);
  spread->SetActive(false);
  // The upright line is a child of the level one, so switching this one object shows or hides the
  // whole cross.
  engine::Image* zoom = Hair(*hair, "Zoom", {0.0f, 0.0f}, {400.0f, 2.0f});
  Hair(*zoom->gameObject(), "Upright", {0.0f, 0.0f}, {2.0f, 400.0f});
  ui.ch_zoom = engine::Ref<engine::GameObject>(zoom->gameObject());
  zoom->gameObject()->SetActive(false);
  engine::Image* lock = Hair(*hair, "RocketLock", {0.0f, 0.0f}, {110.0f, 110.0f});
  lock->sprite = ui_kit::RingSprite();
  ui.ch_rocket = engine::Ref<engine::GameObject>(lock->gameObject());
  lock->gameObject()->SetActive(false);
  // The field keeps the image while the object is what gets switched off, so showing the red dot
  // means activating its object; enabling the image is not enough.
  engine::Image* red = Hair(*hair, "RedDot", {0.0f, 0.0f}, {16.0f, 16.0f});
  red->sprite = ui_kit::DiscSprite();
  red->color = engine::Color::red();
  red->gameObject()->SetActive(false);
  ui.redDOtCross = engine::Ref<engine::Image>(red);
}

// Four slots (melee, primary, secondary, grenade): each a mark, a logo and a label.
void BuildInventoryBar(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* bar = ui_kit::Group(canvas, "InventoryBar", {0.0f, 80.0f}, {700.0f, 80.0f}, {0.5f, 0.0f});
  const char* const slots[] = {"Melee", "Primary", "Secondary", "Grenade"};
  for (int i = 0; i < 4; ++i) {
    // Centres are 170 apart: -255, -85, 85 and 255. At 160 wide the slots leave gaps of 10 and
    // cover -335 to 335 of the 700-wide bar. The handler copies i, so each button keeps its own
    // slot number after the loop ends.
    engine::Button* b = ui_kit::TextButton(*bar, slots[i], "", {-255.0f + 170.0f * static_cast<float>(i), 0.0f},
                                           {160.0f, 76.0f}, [i] {
                                             if (MPUIManager* u = Ui()) u->SelectWeapon(i);
                                           }, engine::Color(0.1f, 0.12f, 0.16f, 0.75f), 22);
    engine::GameObject* slot = b->gameObject();
    // The caption the button came with goes: the slot's children are mark, logo, label.
    if (slot->transform()->childCount() > 0) {
      // Detached before it is destroyed, so it stops counting as a child at once, whenever the
      // destruction itself takes effect. Otherwise the mark could land at index 1 and the logo at
      // 2.
      engine::GameObject* caption = slot->transform()->GetChild(0)->gameObject();
      caption->transform()->SetParent(nullptr, false);
      engine::Destroy(caption);
    }
    engine::Image* mark = ui_kit::Panel(*slot, "Mark", {0.0f, -36.0f}, {150.0f, 4.0f}, {1.0f, 0.62f, 0.1f, 1.0f});
    mark->raycastTarget = false;
    // Slot 1, the primary weapon, is the one marked at the start.
    mark->gameObject()->SetActive(i == 1);
    engine::Image* logo = ui_kit::Panel(*slot, "Logo", {-40.0f, 6.0f}, {44.0f, 44.0f}, engine::Color::white());
    logo->raycastTarget = false;
    // Slot 0 has a fixed text under the name "Name". The other three have an "Ammo" label that
    // stays empty until it is written, so a lookup by name must treat slot 0 apart.
    ui_kit::Label(*slot, i == 0 ? "Name" : "Ammo", i == 0 ? "Melee" : "", {26.0f, 6.0f}, {100.0f, 40.0f}, 24);
  }
  ui.InventoryBar = engine::Ref<engine::Transform>(bar->transform());
  // One sprite for each id from 0 to 17, the position in the list being the id. Even ids get a
  // disc and odd ones a ring, so neighbouring ids can be told apart.
  for (int id = 0; id < kGunIds; ++id) ui.gunLogos.push_back(id % 2 == 0 ? ui_kit::DiscSprite() : ui_kit::RingSprite());
}

// The feed block: 0 killer, 1 logo, 2 victim, 3 head-shot mark.
void FeedBlock(engine::GameObject& block) {
  engine::RectTransform::Of(&block)->SetSizeDelta({400.0f, 26.0f});
  // Hung by its top right corner, so a block's position counts from the top right of its
  // container, whose width of 400 it shares.
  Pin(block, {1.0f, 1.0f});
  auto* bg = block.AddComponent<engine::Image>();
  bg->color = engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
  bg->raycastTarget = false;
  // The killer from the left edge, so that a label made beside it sits left of the block.
  ui_kit::Label(block, "Killer", "", {10.0f, 0.0f}, {150.0f, 24.0f}, 18, engine::TextAnchor::MiddleRight, {0.0f, 0.5f});
  // The logo and the head-shot mark are placed from the block's centre, 200 from its left edge.
  // The logo covers 174 to 196 and the mark 209 to 221, which fits the gap between the killer's
  // label, ending at 160, and the victim's, starting at 230.
  engine::Image* logo = ui_kit::Panel(block, "Logo", {-15.0f, 0.0f}, {22.0f, 22.0f}, engine::Color::white());
  logo->raycastTarget = false;
  ui_kit::Label(block, "Victim", "", {230.0f, 0.0f}, {160.0f, 24.0f}, 18, engine::TextAnchor::MiddleLeft, {0.0f, 0.5f});
  engine::Image* head = ui_kit::Panel(block, "HeadShot", {15.0f, 0.0f}, {12.0f, 12.0f}, {1.0f, 0.2f, 0.2f, 1.0f});
  head->sprite = ui_kit::DiscSprite();
  head->raycastTarget = false;
  // One group over the whole block gives the fade a single alpha to drive, and keeps the labels as
  // well as the images from catching taps.
  block.AddComponent<engine::CanvasGroup>()->blocksRaycasts = false;
  block.AddComponent<HideFeedBlock>();
  // Each showing plays from the start, however the block was hidden.
  block.AddComponent<engine::Animator>(match_canvas::FeedBlockController())->restartOnEnable = true;
}

void BuildFeedAndBadges(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* feed = ui_kit::Group(canvas, "KillFeed", {-20.0f, -240.0f}, {400.0f, 210.0f}, {1.0f, 1.0f});
  ui.killFeedContainer = engine::Ref<engine::Transform>(feed->transform());
  // The template is kept under the canvas and not in the container, so the hidden copy is never
  // counted among the feed's own children.
  ui.killFeedBlock = engine::Ref<engine::GameObject>(UiTemplate(canvas, "KillFeedBlock", FeedBlock));

  engine::Image* banner = ui_kit::Panel(canvas, "KillBanner", {0.0f, 110.0f}, {520.0f, 54.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
  banner->raycastTarget = false;
  ui_kit::Label(*banner->gameObject(), "Caption", "ELIMINATED", {0.0f, 40.0f}, {520.0f, 26.0f}, 20)->color =
      engine::Color(1.0f, 0.85f, 0.2f);
  engine::Text* name = ui_kit::Label(*banner->gameObject(), "Name", "", {0.0f, 0.0f}, {520.0f, 50.0f}, 32);
  name->color = engine::Color(1.0f, 0.3f, 0.3f);
  ui.eliminatedTxt = engine::Ref<engine::Text>(name);
  banner->gameObject()->SetActive(false);

  // Badges by id: first blood, head shot, revenge, four streaks, the streak counter.
  engine::GameObject* badges = ui_kit::Group(canvas, "KillBadges", {0.0f, 250.0f}, {200.0f, 100.0f});
  const char* const names[] = {"FIRST BLOOD", "HEADSHOT", "REVENGE", "DOUBLE KILL", "TRIPLE KILL", "RAMPAGE", "UNSTOPPABLE", "STREAK"};
  // A badge's place among its siblings is its id, so a new one belongs at the end of the names and
  // the loop's bound must grow with it. All of them share one spot and start hidden.
  for (int id = 0; id < 8; ++id) {
    engine::Image* badge = ui_kit::Panel(*badges, names[id], {0.0f, 0.0f}, {90.0f, 90.0f}, {0.95f, 0.62f, 0.1f, 0.95f});
    badge->sprite = ui_kit::DiscSprite();
    badge->raycastTarget = false;
    ui_kit::Label(*badge->gameObject(), "Caption", names[id], {0.0f, -62.0f}, {300.0f, 32.0f}, 24);
    ui_kit::Label(*badge->gameObject(), "Count", "", {0.0f, 0.0f}, {90.0f, 60.0f}, 40)->color = engine::Color::black();
    badge->gameObject()->SetActive(false);
  }
  ui.KillBadges = engine::Ref<engine::Transform>(badges->transform());
}

void BuildReadouts(engine::GameObject& canvas, MPUIManager& ui) {
  engine::GameObject* numbers = ui_kit::FullGroup(canvas, "DamageNumbers");
  auto* indicator = numbers->AddComponent<UI_DamageIndicator>();
  for (int k = 0; k < 4; ++k) {
    // Anchored at the bottom left of a group that fills the canvas, so an entry's position counts
    // from that corner and not from the centre.
    engine::GameObject* entry = ui_kit::Group(*numbers, "Number" + std::to_string(k), {0.0f, 0.0f}, {120.0f, 40.0f}, {0.0f, 0.0f});
    engine::GameObject* frame = ui_kit::Group(*entry, "Frame", {0.0f, 0.0f}, {120.0f, 40.0f});
    ui_kit::Label(*frame, "Text", "", {0.0f, 0.0f}, {120.0f, 40.0f}, 30)->color = engine::Color(1.0f, 0.9f, 0.3f);
    entry->SetActive(false);
    indicator->damageText.emplace_back(entry);
  }
  ui.damageUI = engine::Ref<UI_DamageIndicator>(indicator);
  // Hit arrows: a bar off the centre, on a pivot that turns it round the screen's centre.
  for (int k = 0; k < 3; ++k) {
    engine::GameObject* pivot = ui_kit::Group(canvas, "HitArrow" + std::to_string(k), {0.0f, 0.0f}, {10.0f, 10.0f});
    // Unturned, the bar stands above the centre, covering 122 to 178 from it. A quarter turn of
    // the pivot carries it to the side at the same distance.
    engine::Image* arrow = ui_kit::Panel(*pivot, "Arrow", {0.0f, 150.0f}, {18.0f, 56.0f}, {1.0f, 0.2f, 0.2f, 0.85f});
    arrow->raycastTarget = false;
    pivot->SetActive(false);
    ui.enemyDirMarkers.emplace_back(pivot->AddComponent<UI_EnemyDirection>());
  }
  engine::Text* pow = ui_kit::Label(canvas, "PowerUp", "POWER UP!", {0.0f, 330.0f}, {400.0f, 50.0f}, 34);
  pow->color = engine::Color(1.0f, 0.25f, 0.25f);
  ui.powUI = engine::Ref<engine::GameObject>(pow->gameObject());
  pow->gameObject()->SetActive(false);
}

// The death screen (killer and gun) and the respawn panel: child 0 the button (its
// child 1 the number), child 1 the "Spectating" line, then the caption.
void BuildDeath(engine::GameObject& canvas, MPUIManager& ui) {
  // The three parts share the 560-wide bar without touching the wrong neighbour: caption -230 to
  // -70, killer's name -70 to 150, gun 197 to 243.
  engine::Image* dead = ui_kit::Panel(canvas, "DeathScreen", {0.0f, 60.0f}, {560.0f, 70.0f}, {0.3f, 0.0f, 0.0f, 0.55f});
  dead->raycastTarget = false;
  ui_kit::Label(*dead->gameObject(), "Caption", "KILLED BY", {-150.0f, 0.0f}, {160.0f, 40.0f}, 22);
  ui.killerText = engine::Ref<engine::Text>(ui_kit::Label(*dead->gameObject(), "Killer", "", {40.0f, 0.0f}, {220.0f, 40.0f}, 30));
  engine::Image* gun = ui_kit::Panel(*dead->gameObject(), "Gun", {220.0f, 0.0f}, {46.0f, 46.0f}, engine::Color::white());
  gun->raycastTarget = false;
  ui.killerGun = engine::Ref<engine::Image>(gun);
  dead->gameObject()->SetActive(false);

  engine::Image* menu = ui_kit::Panel(canvas, "RespawnMenu", {0.0f, -140.0f}, {520.0f, 220.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
  // Made before the two labels so that it becomes child 0 of the panel.
  engine::Button* button = ui_kit::TextButton(*menu->gameObject(), "RespawnButton", "Respawn", {0.0f, -50.0f}, {260.0f, 70.0f}, [] {
    if (MPUIManager* u = Ui()) u->RespawnNow();
  }, ui_kit::kButtonColor, 30);
  // The button already holds its caption as child 0, so this label lands at 1. It covers 75 to 125
  // from the centre, just inside the button's right edge at 130.
  ui_kit::Label(*button->gameObject(), "Number", "", {100.0f, 0.0f}, {50.0f, 60.0f}, 30);
  ui.spectatingTxt = engine::Ref<engine::Text>(ui_kit::Label(*menu->gameObject(), "Spectating", "", {0.0f, 80.0f}, {500.0f, 36.0f}, 24));
  ui.respawnText = engine::Ref<engine::Text>(ui_kit::Label(*menu->gameObject(), "Caption", "", {0.0f, 30.0f}, {500.0f, 40.0f}, 30));
  ui.respawnMenu = engine::Ref<engine::GameObject>(menu->gameObject());
  menu->gameObject()->SetActive(false);
}

}  // namespace

// The call order is also the sibling order, and later siblings draw over earlier ones, so the
// respawn panel ends up above the damage numbers. Run it once per manager: the bars, logos, damage
// entries and arrows are appended to lists, and a second run would double them.
void BuildMatchFightDisplay(engine::GameObject& canvas, MPUIManager& ui) {
  BuildCrosshairs(canvas, ui);
  BuildInventoryBar(canvas, ui);
  BuildFeedAndBadges(canvas, ui);
  BuildReadouts(canvas, ui);
  BuildDeath(canvas, ui);
}

// The chat: a button with its unread mark opens the panel; the panel holds a masked
// list (the lines' parent three levels below it), the entry and the send button.
void BuildMatchChat(engine::GameObject& canvas, MPUIManager& ui) {
  engine::Button* open = ui_kit::TextButton(canvas, "ChatButton", "Chat", {20.0f, 380.0f}, {120.0f, 56.0f}, [] {
    if (MPUIManager* u = Ui()) u->ShowChat();
  }, ui_kit::kQuietButtonColor, 24);
  Pin(*open->gameObject(), {0.0f, 0.0f});
  // Centred at {55, 24} on a button reaching 60 by 28 from its middle, so the mark juts 4 past the
  // right edge and 5 past the top.
  engine::Image* unread = ui_kit::Panel(*open->gameObject(), "Unread", {55.0f, 24.0f}, {18.0f, 18.0f}, engine::Color::red());
  unread->sprite = ui_kit::DiscSprite();
  unread->raycastTarget = false;
  // The unread mark is the button's first child.
  unread->transform()->SetSiblingIndex(0);
  unread->gameObject()->SetActive(false);
  ui.unreadMsg = engine::Ref<engine::GameObject>(unread->gameObject());

  // Once pinned, its left edge is at 150, 10 to the right of the chat button, which ends at 140.
  // Both share the same bottom edge.
  engine::Image* panel = ui_kit::Panel(canvas, "ChatPanel", {150.0f, 380.0f}, {560.0f, 330.0f}, {0.0f, 0.0f, 0.0f, 0.6f});
  Pin(*panel->gameObject(), {0.0f, 0.0f});
  // Fully transparent, but it is the rectangle that clips the lines, and its name is the path the
  // chat animator wobbles. It ends at -95, which leaves the strip below for the entry and the send
  // button.
  engine::Image* view = ui_kit::Panel(*panel->gameObject(), "View", {0.0f, 30.0f}, {540.0f, 250.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
  view->gameObject()->AddComponent<engine::RectMask2D>();
  view->raycastTarget = false;
  engine::GameObject* viewport = ui_kit::Group(*view->gameObject(), "Viewport", {0.0f, 0.0f}, {540.0f, 250.0f});
  // Starts at the viewport's bottom left, one line high. The line template is pinned to the same
  // corner, so a line at height 28 sits right on top of one at 0.
  engine::GameObject* lines = ui_kit::Group(*viewport, "Lines", {10.0f, 4.0f}, {520.0f, 28.0f}, {0.0f, 0.0f});
  ui.chatContainer = engine::Ref<engine::Transform>(lines->transform());
  // Kept under the panel and not under the lines' parent, so the list starts with no children.
  engine::GameObject* line = UiTemplate(*panel->gameObject(), "ChatLine", [](engine::GameObject& l) {
    engine::RectTransform::Of(&l)->SetSizeDelta({520.0f, 28.0f});
    Pin(l, {0.0f, 0.0f});
    ui_kit::Label(l, "Text", "", {0.0f, 0.0f}, {520.0f, 28.0f}, 22, engine::TextAnchor::MiddleLeft, {0.0f, 0.0f});
  });
  ui.msgBlock = engine::Ref<engine::GameObject>(line);
  engine::InputField* entry = ui_kit::TextEntry(*panel->gameObject(), "ChatInput", "Say something...", {-60.0f, -135.0f}, {420.0f, 48.0f}, 24);
  // Takes the limit from the manager's own constant, so the entry and the manager cannot drift
  // apart.
  entry->SetCharacterLimit(static_cast<int>(MPUIManager::kMaxChatText));
  ui.chatInput = engine::Ref<engine::InputField>(entry);
  // Covers 160 to 270, leaving 10 after the entry, which ends at 150.
  ui_kit::TextButton(*panel->gameObject(), "Send", "Send", {215.0f, -135.0f}, {110.0f, 48.0f}, [] {
    if (MPUIManager* u = Ui()) u->SendChatMessage();
  }, ui_kit::kButtonColor, 24);
  ui.chatPanel = engine::Ref<engine::GameObject>(panel->gameObject());
  // A line that came while the panel was closed leaves no wobble for its opening.
  panel->gameObject()->AddComponent<engine::Animator>(match_canvas::ChatController())->restartOnEnable = true;
  panel->gameObject()->SetActive(false);
}

}  // namespace game
