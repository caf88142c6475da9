// The match display on its own canvas with a fake clock (respawn countdown, health,
// result tables, layout editor, stances, sensitivities, pause and map, kill feed, badges,
// damage numbers, arrows, chat lines, the display animator's panels, the status and the
// clock), and on the match rig for what peers send (chat, forged chat names, the
// scoreboard's size and tap, the switch button).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animation_playback.h"
#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/input/scripted_input.h"
#include "engine/net/network_view.h"
#include "engine/render/camera.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rich_text.h"
#include "game/city/ai_manager.h"
#include "game/city/follow_ai.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/move_rect.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/ui_damage_indicator.h"
#include "game/multiplayer/ui_enemy_direction.h"
#include "game/scenes/match_canvas_parts.h"
#include "game/scenes/match_scene_parts.h"
#include "game/ui/controls_layout.h"
#include "match_canvas_fixture.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// A null parent and an index past the end both give null, so lookups can be nested, as in
// TextAt(Child(second, 4), 0), and a missing part ends in a failed comparison. The index must not
// be negative: only the upper end is checked.
engine::Transform* Child(engine::Transform* t, int i) {
  return t != nullptr && i < t->childCount() ? t->GetChild(i) : nullptr;
}

std::string TextAt(engine::Transform* t, int i) {
  engine::Transform* c = Child(t, i);
  const engine::Text* text = c != nullptr ? c->gameObject()->GetComponent<engine::Text>() : nullptr;
  return text != nullptr ? text->text() : std::string("<none>");
}

/// Peer text as the display shows it: literal, never markup.
std::string Peer(const std::string& s) { return engine::RichText::Escape(s); }

// The match canvas in a game of its own: the match manager (its clock stopped), the
// display, and a local avatar that is only a body.
class MatchDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    const MatchCanvas canvas = MakeMatchCanvas();
    match = canvas.match;
    ui = canvas.ui;
    harness.Step(2);
    // Cancelled after the two frames, so that timed calls scheduled while the manager starts up
    // are stopped too. From here the tests set the manager's fields by hand and call the display
    // themselves.
    match->CancelInvoke();
    match->gameStarted = true;
    match->MatchInProgress = true;
  }

  // The avatar is made on the first call, so a test that does not ask for it runs without one, and
  // later calls return the same object. It is entered as the match's local avatar before its first
  // frame. The first call also moves the fake clock on by one frame, so make it before timing
  // anything.
  MPPlayerController& Avatar() {
    if (!avatar) {
      engine::GameObject* root = engine::GameObject::Create("MP_Player_Controller");
      BuildAvatar(*root->transform());
      avatar = root->GetComponent<MPPlayerController>();
      match->playerAvatar = engine::Ref<MPPlayerController>(avatar);
      harness.Step(1);
    }
    return *avatar;
  }

  engine::RectTransform& Control(size_t i) { return *ui->movableControls.at(i); }
  Color Tint(size_t i) { return Control(i).gameObject()->GetComponent<engine::Image>()->color; }
  // The event goes straight to the control's handler, so the choice of control depends on the
  // index alone and not on what lies under the point 400, 300.
  void Press(size_t i) {
    engine::PointerEventData data;
    data.position = {400.0f, 300.0f};
    Control(i).gameObject()->GetComponent<MoveRect>()->OnPointerDown(data);
  }
  // The button's child 1 is the label that holds the number counted from 5 to 1.
  engine::Transform* RespawnButton() { return Child(ui->respawnMenu->transform(), 0); }
  // Names come out in the order of killFeedBlocks, and the feed tests read that order as oldest to
  // newest. Reusing a block therefore has to move it to its new place in the list, not just
  // rewrite its text.
  std::vector<std::string> ShownFeed() {
    std::vector<std::string> names;
    for (const auto& b : ui->killFeedBlocks) {
      if (b->gameObject()->activeSelf()) names.push_back(TextAt(b.get(), 0));
    }
    return names;
  }

  // Declared first and built with the fixture, so the engine is running before SetUp creates the
  // first object. The pointers below own nothing, and avatar stays null until Avatar() is called.
  engine::testing::Harness harness;
  MPGameManager* match = nullptr;
  MPUIManager* ui = nullptr;
  MPPlayerController* avatar = nullptr;
};

// --- Standing ---

TEST(MatchDisplayFps, TheCounterReadsFramesASecondAndStepsAsideForTheRespawnPanel) {
  // This test builds its own canvas because ShowFps has to be set before the display runs its
  // first frame.
  engine::testing::Harness harness;
  auto* progress = engine::GameObject::Create("Progress")->AddComponent<ProgressManager>();
  progress->ShowFps = true;
  engine::GameObject* managers = engine::GameObject::Create("MatchManagers");
  MPGameManager* match = managers->AddComponent<MPGameManager>();
  MPUIManager* ui = managers->AddComponent<MPUIManager>();
  BuildMatchCanvas(*ui, *match);
  harness.Step(1);
  match->CancelInvoke();
  EXPECT_TRUE(ui->fps->gameObject()->activeSelf());
  // Frames of 1/30 s make 30 the right reading. The tolerance of 2 allows for a frame more or less
  // falling into the measured stretch.
  harness.StepSeconds(2.05, 1.0 / 30.0);
  EXPECT_NEAR(std::stof(ui->fps->text()), 30.0f, 2.0f);
  ui->ShowRespawnMenu();
  EXPECT_FALSE(ui->fps->gameObject()->activeSelf());
  ui->HideRespawnMenu();
  EXPECT_TRUE(ui->fps->gameObject()->activeSelf());
}

TEST_F(MatchDisplay, TheCounterStaysOffUnlessSwitchedOn) {
  EXPECT_FALSE(ui->IsInvoking("UpdateFPS"));
  // With the setting on, this same call brings the counter back, as the test above shows. Here it
  // must leave it off.
  ui->HideRespawnMenu();
  EXPECT_FALSE(ui->fps->gameObject()->activeSelf());
}

TEST_F(MatchDisplay, HealthBarColoursByThreshold) {
  // The values sit on both sides of each change: 61 is green and 60 yellow, 36 is yellow and 35
  // red. The fill is the health divided by 100, so 61 fills 0.61 of the bar.
  const struct {
    float health;
    Color colour;
  } cases[] = {{100.0f, Color::green()}, {61.0f, Color::green()}, {60.0f, Color::yellow()},
               {36.0f, Color::yellow()}, {35.0f, Color::red()},  {0.0f, Color::red()}};
  for (const auto& c : cases) {
    ui->UpdateHealthBar(c.health, 0.0f);
    EXPECT_EQ(ui->healthBarImg->color, c.colour) << c.health;
    EXPECT_FLOAT_EQ(ui->healthBarImg->fillAmount(), c.health / 100.0f) << c.health;
  }
}

// "Respawn in 3, 2, 1", then the enabled button counts 5 to 1, and the avatar respawns
// 8 s after the death.
TEST_F(MatchDisplay, RespawnCountdownLocksThreeSecondsAndRespawnsAtEight) {
  MPPlayerController& me = Avatar();
  // The flag is cleared by hand, with no real death behind it, so the countdown started by the
  // next call is what has to bring the avatar back.
  me.IsAlive = false;
  ui->ShowRespawnMenu();
  const struct {
    const char* caption;
    const char* number;
    bool ready;
  } seconds[] = {{"Respawn in 3", "", false}, {"Respawn in 2", "", false}, {"Respawn in 1", "", false},
                 {"Respawn", "5", true},      {"Respawn", "4", true},      {"Respawn", "3", true},
                 {"Respawn", "2", true},      {"Respawn", "1", true}};
  harness.StepSeconds(0.5);  // checked between the ticks
  // Row s is read s + 0.5 seconds after the death. Row 3, at 3.5 s, is the first with a usable
  // button, and row 7, at 7.5 s, still finds the avatar dead with 1 on the button. The last step
  // ends at 8.5 s, past the respawn at 8.
  for (int s = 0; s < 8; ++s) {
    EXPECT_EQ(ui->respawnText->text(), seconds[s].caption) << s;
    EXPECT_EQ(TextAt(RespawnButton(), 1), seconds[s].number) << s;
    EXPECT_EQ(RespawnButton()->gameObject()->GetComponent<engine::Button>()->interactable(), seconds[s].ready) << s;
    EXPECT_FALSE(me.IsAlive) << s;
    harness.StepSeconds(1.0);
  }
  EXPECT_TRUE(me.IsAlive);
  EXPECT_FALSE(ui->respawnMenu->activeSelf());
  // The countdown has to stop itself with the respawn, or its next tick would run on a living
  // avatar.
  EXPECT_FALSE(ui->IsInvoking("RespawnCountdown"));
}

TEST_F(MatchDisplay, TheEnabledButtonRespawnsAtOnceAndAnEndedMatchRespawnsNobody) {
  MPPlayerController& me = Avatar();
  me.IsAlive = false;
  ui->ShowRespawnMenu();
  // 3.2 s is just past the three locked seconds, so the button is enabled and the automatic
  // respawn is still nearly five seconds away. Being alive after the next call can only come from
  // that call.
  harness.StepSeconds(3.2);
  ui->RespawnNow();
  EXPECT_TRUE(me.IsAlive);
  EXPECT_FALSE(ui->IsInvoking("RespawnCountdown"));

  me.IsAlive = false;
  // The match is marked as ended before the panel opens, so this covers a death after the end, not
  // an end that falls into a running countdown. The nine seconds below go one past the moment of
  // the normal respawn.
  match->gameEnded = true;
  ui->ShowRespawnMenu();
  harness.StepSeconds(9.0);
  EXPECT_FALSE(me.IsAlive);
}

// Dying with the layout editor open, and closing it mid-countdown, keep one countdown:
// the respawn comes 8 s after the death, not sooner.
TEST_F(MatchDisplay, TheEditorNeverStartsASecondCountdown) {
  MPPlayerController& me = Avatar();
  // The editor is open at the moment of death, and showing the respawn panel has to close it,
  // which the settingIsOpen check confirms.
  ui->EnableControlCustomisation(true);
  me.IsAlive = false;
  ui->ShowRespawnMenu();
  EXPECT_FALSE(ui->settingIsOpen);
  harness.StepSeconds(1.5);
  // Closing the editor while dead starts the respawn panel, as the next test shows, and here a
  // countdown is already 1.5 s old. A second one beside it would count twice a second and respawn
  // the avatar too early; a restarted one would not have reached "1" by 7.5 s.
  ui->EnableControlCustomisation(true);
  ui->EnableControlCustomisation(false);
  harness.StepSeconds(6.0);  // 7.5 s after the death
  EXPECT_FALSE(me.IsAlive);
  EXPECT_EQ(ui->respawnText->text(), "Respawn");
  EXPECT_EQ(TextAt(RespawnButton(), 1), "1");
  // This brings the total to 8.2 s after the death, just past the respawn.
  harness.StepSeconds(0.7);
  EXPECT_TRUE(me.IsAlive);
}

TEST_F(MatchDisplay, ClosingTheEditorWhileDeadShowsTheRespawnPanel) {
  MPPlayerController& me = Avatar();
  ui->EnableControlCustomisation(true);
  me.IsAlive = false;
  // ShowRespawnMenu has not been called in this test, so closing the editor has to notice the dead
  // avatar by itself. Otherwise a player who died while editing would be left without a way back.
  ui->EnableControlCustomisation(false);
  EXPECT_TRUE(ui->respawnMenu->activeSelf());
  EXPECT_TRUE(ui->IsInvoking("RespawnCountdown"));
}

TEST(KillsPerDeath, TwoDecimalsHalvesAwayFromZero) {
  // With no deaths the kills stand as the ratio, so 7 and 0 give 7.00 and nothing is divided by
  // zero. 1/8 is exactly 0.125, a tie that rounding to the even digit would show as 0.12; 0.13 is
  // wanted.
  const struct {
    int kills, deaths;
    const char* shown;
  } cases[] = {{5, 2, "2.50"}, {7, 0, "7.00"}, {1, 8, "0.13"}, {1, 40, "0.03"}, {2, 3, "0.67"}, {0, 4, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(MPUIManager::KillsPerDeath(c.kills, c.deaths), c.shown) << c.kills << "/" << c.deaths;
}

TEST_F(MatchDisplay, TeamResultListsOurTeamThenTheOpponents) {
  match->gameMode = 2;
  match->localTeam_Id = 2;
  match->score_team_1 = 12;
  match->score_team_2 = 30;
  // The last three values of an entry are kills, deaths and team. The local team is 2, so Ann, Cy
  // and Ed come first and Bo and Di follow, although the list itself mixes the sides by kills.
  const std::vector<PlayerScore> scores = {{1, 11, "Ann", 7, 0, 2}, {2, 12, "Bo", 6, 2, 1}, {3, 13, "Cy", 5, 2, 2},
                                           {4, 14, "Di", 3, 3, 1},  {5, 15, "Ed", 1, 8, 2}};
  ui->ShowMatchResult(scores);
  engine::Transform* rows = ui->matchResultContainer.get();
  const std::vector<std::string> expected = {"Our Team", "Ann", "Cy", "Ed", "Opponent Team", "Bo", "Di"};
  // Five players, two team headers and the column heading make 8 rows. Row 1 is "Our Team", rows 2
  // to 4 are its players, row 5 is "Opponent Team" and rows 6 and 7 are the other side.
  ASSERT_EQ(rows->childCount(), 8);  // the column heading first
  for (int k = 0; k < 7; ++k) {
    const std::string name = expected[static_cast<size_t>(k)];
    // A space marks an entry as a team header, which is compared as plain text, while player names
    // are expected in escaped form. Names added to this list must therefore have no space in them.
    EXPECT_EQ(TextAt(rows->GetChild(k + 1), 1), name.find(' ') != std::string::npos ? name : Peer(name)) << k;
  }
  // Ranks start again at 1 for the second team: Ann is 1 and Ed 3, then Bo is 1. Child 4 holds
  // kills per death, so Ann's 7 and 0 read 7.00 and Ed's 1 and 8 read 0.13.
  EXPECT_EQ(TextAt(rows->GetChild(2), 0), "1");
  EXPECT_EQ(TextAt(rows->GetChild(4), 0), "3");
  EXPECT_EQ(TextAt(rows->GetChild(6), 0), "1");
  EXPECT_EQ(TextAt(rows->GetChild(2), 4), "7.00");
  EXPECT_EQ(TextAt(rows->GetChild(4), 4), "0.13");
  EXPECT_EQ(rows->GetChild(2)->gameObject()->GetComponent<engine::Image>()->color, ui->blue);
  EXPECT_EQ(rows->GetChild(6)->gameObject()->GetComponent<engine::Image>()->color, ui->red);
  engine::Transform* titles = Child(rows->parent(), 1);
  // rfind with position 0 can only match at the start, so this checks the prefix and leaves the
  // rest of the title open.
  EXPECT_EQ(TextAt(titles, 0).rfind("Team DeathMatch - ", 0), 0u);
  // Our own score comes first whatever the team's number: the local team is 2, so its 30 stands
  // before team 1's 12.
  EXPECT_EQ(TextAt(titles, 1), "30");
  EXPECT_EQ(TextAt(titles, 2), "12");
  EXPECT_FALSE(ui->stats->activeSelf());
}

TEST_F(MatchDisplay, FreeForAllResultKeepsTheGivenOrderWithoutHeaders) {
  const std::vector<PlayerScore> scores = {{1, 11, "<b>Ann</b>", 9, 1, 0}, {2, 12, "Bo", 4, 4, 0}};
  ui->ShowMatchResult(scores);
  engine::Transform* rows = ui->matchResultContainer.get();
  // The column heading and the two players, with no team headers between them.
  ASSERT_EQ(rows->childCount(), 3);
  EXPECT_EQ(TextAt(rows->GetChild(1), 0), "1");
  EXPECT_EQ(TextAt(rows->GetChild(1), 1), "<noparse><b>Ann</b></noparse>");  // peer text, never markup
  EXPECT_EQ(TextAt(rows->GetChild(2), 1), Peer("Bo"));
  EXPECT_EQ(TextAt(Child(rows->parent(), 1), 0).rfind("Free for All - ", 0), 0u);
}

TEST_F(MatchDisplay, ASideKnownBeforeItsRowIsKeptForTheRow) {
  match->gameMode = 2;
  ui->SetBlockColor(42, true);  // no row yet: nothing to paint, nothing to crash
  EXPECT_TRUE(ui->playerColors.at(42));
  // The third argument is the player id that SetBlockColor and FindRow go by. The row has to pick
  // up the side stored under 42 when it is created, because nobody sets the colour again
  // afterwards.
  ui->AddPlayerRow("Mate", 3, 42);
  engine::Transform* row = ui->FindRow(42);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(Child(row, 0)->gameObject()->GetComponent<engine::Image>()->color, ui->myTeamColor);
  ui->RemovePlayerRow(42);
  // With the row gone, the id is back to being known without one. The new side is still recorded,
  // and recording it must not bring a row into being.
  ui->SetBlockColor(42, false);
  EXPECT_FALSE(ui->playerColors.at(42));
  EXPECT_EQ(ui->rowCount(), 0u);
}

TEST_F(MatchDisplay, ScoreboardRowsShowRankKillsAndStreakMarks) {
  ui->AddPlayerRow("Ann", 0, 1);
  ui->AddPlayerRow("Bo", 0, 2);
  // After the name come the kills; the fourth value is the player id and the last the streak. Bo
  // was added second, but his 9 kills move his row to the front, where it carries his id 2 as its
  // object name and 1 as its rank.
  ui->UpdateScoreboard("Bo", 9, 0, 2, 5);
  ui->UpdateScoreboard("Ann", 2, 1, 1, 3);
  engine::Transform* first = ui->scoreBlocks[0].get();
  engine::Transform* second = ui->scoreBlocks[1].get();
  EXPECT_EQ(first->gameObject()->name, "2");
  EXPECT_EQ(TextAt(first, 6), "1");
  EXPECT_EQ(TextAt(first, 3), "9");
  EXPECT_TRUE(Child(first, 4)->gameObject()->activeSelf());
  // The streak of five lights the mark inside child 0, and Ann's streak of three does not, though
  // both show the streak badge in child 4.
  EXPECT_TRUE(Child(Child(first, 0), 0)->gameObject()->activeSelf());  // five in a row: on fire
  EXPECT_TRUE(Child(second, 4)->gameObject()->activeSelf());
  EXPECT_FALSE(Child(Child(second, 0), 0)->gameObject()->activeSelf());
  EXPECT_EQ(TextAt(Child(second, 4), 0), "3");
  // Ann's kills stay at 2 against Bo's 9, so the order does not change and the pointer taken above
  // still means her row. A streak of 0 must take the badge away again.
  ui->UpdateScoreboard("Ann", 2, 1, 1, 0);
  EXPECT_FALSE(Child(second, 4)->gameObject()->activeSelf());
}

// --- Controls, layout editor, settings ---

TEST_F(MatchDisplay, LayoutIsStoredRestoredAndReset) {
  ASSERT_EQ(ui->movableControls.size(), 6u);
  EXPECT_FALSE(ControlsLayout::HasCustomLayout());
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(Control(i).anchoredPosition(), ui->controlsDefaultPositions[i]) << i;
    EXPECT_FLOAT_EQ(Control(i).transform()->localScale().x, 1.0f) << i;
  }
  ui->EnableControlCustomisation(true);
  // The press selects the control, and the size slider acts on the selected one. Without it the
  // SetValue below would have nothing to scale.
  Press(0);
  Control(0).SetAnchoredPosition({-500.0f, 400.0f});
  ui->buttonScaler->SetValue(0.85f);
  EXPECT_EQ(TextAt(ui->buttonScaler->transform()->parent(), 0), "Button Size: 85%");
  // The tint on screen is the selection's by now, so the control's own colour is read from the
  // value MoveRect keeps.
  const Color fireColour = Control(0).gameObject()->GetComponent<MoveRect>()->def_clr;
  // Saving writes the position and scale of control i under "b", the index and x, y or s, and sets
  // CustomLayout so that the stored values are used. It also ends the selection, which is why
  // buttonToScale is null afterwards.
  ui->SaveControlsLayout();
  EXPECT_EQ(Tint(0), fireColour);  // its own colour back, not the selection's
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CustomLayout"), 1);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("b0x"), -500.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("b0y"), 400.0f);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("b0s"), 0.85f);
  EXPECT_EQ(ui->buttonToScale.get(), nullptr);

  // Loading the defaults moves the controls but leaves the stored values alone. ResetControls goes
  // back to the saved layout, not to the defaults, and the two calls in this order show the
  // difference.
  ui->LoadDefaultLayout();
  EXPECT_EQ(Control(0).anchoredPosition(), ui->controlsDefaultPositions[0]);
  ui->ResetControls();
  EXPECT_EQ(Control(0).anchoredPosition(), Vector2(-500.0f, 400.0f));
  EXPECT_FLOAT_EQ(Control(0).transform()->localScale().x, 0.85f);
}

TEST_F(MatchDisplay, TheNextMatchStartsWithTheSavedLayout) {
  // The keys are written before the second display exists, because it takes up the layout when it
  // starts. Just control 3 has stored values; control 1 has none and must fall back to its default
  // position although CustomLayout is set.
  engine::PlayerPrefs::SetInt("CustomLayout", 1);
  engine::PlayerPrefs::SetFloat("b3x", -300.0f);
  engine::PlayerPrefs::SetFloat("b3y", 120.0f);
  engine::PlayerPrefs::SetFloat("b3s", 1.2f);
  engine::GameObject* managers = engine::GameObject::Create("Next");
  auto* next = managers->AddComponent<MPUIManager>();
  MPGameManager* nextMatch = managers->AddComponent<MPGameManager>();
  BuildMatchCanvas(*next, *nextMatch);
  harness.Step(1);
  EXPECT_EQ(next->movableControls[3]->anchoredPosition(), Vector2(-300.0f, 120.0f));
  EXPECT_FLOAT_EQ(next->sitScale, 1.2f);
  EXPECT_EQ(next->movableControls[1]->anchoredPosition(), next->controlsDefaultPositions[1]);  // none stored
  next->UpdateSitProneButtons(true, false);
  // The growth for the active stance multiplies the player's own size: 1.2 times 1.1 is 1.32.
  // Growing from 1 instead would undo the saved scale whenever the player crouches.
  EXPECT_NEAR(next->movableControls[3]->transform()->localScale().x, 1.32f, 1e-5f);
}

// A second press gives the first control back its own colour and moves the size slider
// to the second one's scale.
TEST_F(MatchDisplay, PressingASecondControlRestoresTheFirstOnesOwnTint) {
  // Read before the first press, which replaces the colour on screen with the selection's blue.
  const Color fireColour = Tint(0);
  Control(4).transform()->SetLocalScale({1.3f, 1.3f, 1.3f});
  ui->EnableControlCustomisation(true);
  Press(0);
  EXPECT_EQ(Tint(0), Color::blue());
  Press(4);
  EXPECT_EQ(Tint(4), Color::blue());
  EXPECT_EQ(Tint(0), fireColour);
  EXPECT_FLOAT_EQ(ui->buttonScaler->value(), 1.3f);
  EXPECT_EQ(ui->buttonToScale.get(), Control(4).transform());
}

TEST_F(MatchDisplay, TheTriangleControlsDoNothingWhileEditing) {
  MPPlayerController& me = Avatar();
  ui->EnableControlCustomisation(true);
  ui->Crouch();
  ui->GoProne();
  ui->Aim();
  ui->Dance();
  EXPECT_FALSE(me.IsCrouching);
  EXPECT_FALSE(me.IsProne);
  EXPECT_FALSE(me.IsAiming);
  // Dance is checked through the log, unlike the three stances above, which leave a flag on the
  // avatar.
  EXPECT_FALSE(harness.Logged("Dance"));
  ui->EnableControlCustomisation(false);
  // The same call works once the editor is closed. This shows that the editor was holding the
  // controls back; without it, the checks above would also pass with dead buttons.
  ui->Crouch();
  EXPECT_TRUE(me.IsCrouching);
}

TEST_F(MatchDisplay, StanceButtonsTintAndGrow) {
  ui->UpdateSitProneButtons(true, false);
  EXPECT_EQ(Tint(3), Color(0.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(Tint(4), Color(1.0f, 1.0f, 1.0f, 1.0f));
  EXPECT_NEAR(Control(3).transform()->localScale().x, 1.1f, 1e-5f);
  EXPECT_FLOAT_EQ(Control(4).transform()->localScale().x, 1.0f);
  // Swapping the stances has to bring control 3 back to exactly 1, not merely shrink it. The sizes
  // are worked out from the base scale, so they do not drift when the player changes stance again
  // and again.
  ui->UpdateSitProneButtons(false, true);
  EXPECT_FLOAT_EQ(Control(3).transform()->localScale().x, 1.0f);
  EXPECT_NEAR(Control(4).transform()->localScale().x, 1.1f, 1e-5f);
}

TEST_F(MatchDisplay, SensitivityLabelsMapOntoOneToHundred) {
  // The middle and both ends of the two sliders. For touch, 600 lies halfway between 200 and 1000;
  // for gyro, 1.25 lies halfway between 0.5 and 2. A straight line from 1 to 100 gives 50.5 there,
  // and the label must read 50. The lower end reads 1, not 0.
  const struct {
    float touch, gyro;
    const char *touchShown, *gyroShown;
  } cases[] = {{600.0f, 1.25f, "50", "50"}, {200.0f, 0.5f, "1", "1"}, {1000.0f, 2.0f, "100", "100"}};
  for (const auto& c : cases) {
    ui->touchS->SetValue(c.touch);
    ui->gyroS->SetValue(c.gyro);
    EXPECT_EQ(ui->touchSText->text(), c.touchShown) << c.touch;
    EXPECT_EQ(ui->GyroSText->text(), c.gyroShown) << c.gyro;
  }
}

TEST_F(MatchDisplay, PauseAndTheMapKeepTheMatchRunning) {
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  input.TapKey(engine::KeyCode::Escape);
  harness.Step(1);
  EXPECT_TRUE(ui->paused());
  EXPECT_TRUE(ui->pausePanel->activeSelf());
  EXPECT_TRUE(match->camsBlurred);
  // Pausing must leave the time scale at 1, because the match goes on for the other players while
  // this one has the panel open.
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  // A frame between the two taps lets the first one end, so that the second counts as a new key
  // press.
  harness.Step(1);
  input.TapKey(engine::KeyCode::Escape);
  harness.Step(1);
  EXPECT_FALSE(ui->paused());
  EXPECT_FALSE(match->camsBlurred);

  Avatar();
  ui->OpenMap(true);
  EXPECT_TRUE(ui->Map->activeSelf());
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
  ui->OpenMap(false);
  EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(MatchDisplay, TheMapMarksEveryPoliceCarAndOfficerUnturned) {
  Avatar();
  auto* population = engine::GameObject::Create("AIManager")->AddComponent<AIManager>();
  for (int k = 0; k < 2; ++k) {
    engine::GameObject* car = engine::GameObject::Create("PoliceCar");
    car->transform()->SetPosition({10.0f * static_cast<float>(k), 0.0f, 5.0f});
    // The cars are turned by 90 degrees on purpose. A marker that took over its car's rotation
    // would then differ from the identity expected below.
    car->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    population->popoCars.emplace_back(car->AddComponent<FollowAI>());
  }
  for (int k = 0; k < 3; ++k) {
    population->alivePolice.emplace_back(engine::GameObject::Create("Officer")->transform());
  }
  ui->OpenMap(true);
  // Two cars and three officers make five markers.
  ASSERT_EQ(ui->mapPoliceLocations.size(), 5u);
  for (const auto& m : ui->mapPoliceLocations) {
    EXPECT_EQ(m->localRotation(), engine::Quaternion::identity());
    EXPECT_FLOAT_EQ(m->localScale().x, 0.3f);
  }
  // The cars come first in the list, so marker 1 belongs to the second car at x = 10. The map
  // draws one world unit as 0.428 of its own, which puts the marker at 4.28.
  EXPECT_NEAR(ui->mapPoliceLocations[1]->localPosition().x, 10.0f * 0.428f, 1e-4f);
  ui->OpenMap(false);
  EXPECT_TRUE(ui->mapPoliceLocations.empty());
}

// --- Kill feed, badges, readouts ---

TEST_F(MatchDisplay, TheSeventhKillReusesTheOldestBlock) {
  ASSERT_EQ(ui->killFeedBlocks.size(), 6u);
  // Seven kills for six blocks: K0 has to give up its block to K6 while the others stay in order.
  for (int k = 0; k < 7; ++k) ui->ShowKillFeed("K" + std::to_string(k), "V", 1, false, false);
  EXPECT_EQ(ui->kfActiveBlocks, 6);
  EXPECT_EQ(ShownFeed(), (std::vector<std::string>{Peer("K1"), Peer("K2"), Peer("K3"), Peer("K4"), Peer("K5"), Peer("K6")}));
  EXPECT_EQ(ui->killFeed.size(), 6u);
  // killFeed is cut down to the six lines on show, while killFeedInfos keeps the seventh as well,
  // because the final feed lists the whole match.
  EXPECT_EQ(ui->killFeedInfos.size(), 7u);
}

// A block whose showing ended hands itself back in order: the next freed block is still
// the oldest shown, never the newest.
TEST_F(MatchDisplay, AnEndedBlockNeverMakesTheNewestTheOneFreed) {
  for (int k = 0; k < 6; ++k) ui->ShowKillFeed("K" + std::to_string(k), "V", 1, false, false);
  // The message stands in for the event at the end of the block's clip. Five blocks stay active,
  // K6 takes the freed one, and K7 then has to push out K1, which leaves K2 to K7. If the freed
  // block kept its place at the front, K7 would overwrite K6 instead.
  ui->killFeedBlocks.front()->gameObject()->SendMessage("HideMe");  // K0's showing ends
  EXPECT_EQ(ui->kfActiveBlocks, 5);
  ui->ShowKillFeed("K6", "V", 1, false, false);
  ui->ShowKillFeed("K7", "V", 1, false, false);
  EXPECT_EQ(ShownFeed(), (std::vector<std::string>{Peer("K2"), Peer("K3"), Peer("K4"), Peer("K5"), Peer("K6"), Peer("K7")}));
  EXPECT_EQ(ui->killFeed.back(), Peer("K7") + " > " + Peer("V"));
}

TEST_F(MatchDisplay, FeedBlocksEndByThemselves) {
  ui->ShowKillFeed("A", "B", 1, false, false);
  // A block shows for about 4 s: the clip test further down finds it still up at 3.8 s and gone at
  // 4.2.
  harness.StepSeconds(5.0);
  EXPECT_TRUE(ShownFeed().empty());
  EXPECT_EQ(ui->kfActiveBlocks, 0);
}

TEST_F(MatchDisplay, FeedColoursByTeamAndMode) {
  ui->myname = "Me";
  const Color green = Color::green();
  const struct {
    int mode;
    const char *killer, *target;
    bool killerMate;
    // The call carries the killer's side but not the victim's. In team mode the victim is taken to
    // be on the other side, except when both names are the same, as in the two rows of
    // self-inflicted kills. The player's own name is green in either role. In mode 1 the killer is
    // white and the victim red, even when the victim is the player.
    Color killerColour, victimColour;
  } cases[] = {
      {2, "Foe", "Mate", false, ui->red, ui->blue},   // a team-mate killed by an enemy
      {2, "Mate", "Foe", true, ui->blue, ui->red},
      {2, "Me", "Foe", true, green, ui->red},
      {2, "Foe", "Me", false, ui->red, green},
      {2, "Mate", "Mate", true, ui->blue, ui->blue},  // by its own grenade
      {2, "Foe", "Foe", false, ui->red, ui->red},
      {1, "Foe", "Me", false, Color::white(), ui->red},
  };
  for (const auto& c : cases) {
    match->gameMode = c.mode;
    ui->ShowKillFeed(c.killer, c.target, 1, c.killerMate, false);
    // The active blocks stand at the front of the list, so the newest is at kfActiveBlocks - 1.
    // Child 0 names the killer and child 2 the victim.
    engine::Transform* block = ui->killFeedBlocks[static_cast<size_t>(ui->kfActiveBlocks - 1)].get();
    EXPECT_EQ(Child(block, 0)->gameObject()->GetComponent<engine::Text>()->color, c.killerColour) << c.killer << c.target;
    EXPECT_EQ(Child(block, 2)->gameObject()->GetComponent<engine::Text>()->color, c.victimColour) << c.killer << c.target;
    // Frees the block again, so that each case starts with an empty feed and its block is the one
    // being read.
    ui->HideKillFeedBlock();
  }
}

TEST_F(MatchDisplay, PeerGunIdsOutOfRangeShowNoLogo) {
  // 99 is above the range of gun ids and -3 below is under it; both come from peers and must not
  // index the logos. The last argument lights child 3, which has to appear even when the logo
  // cannot.
  ui->ShowKillFeed("<i>A</i>", "B", 99, false, true);
  engine::Transform* block = ui->killFeedBlocks[0].get();
  EXPECT_FALSE(Child(block, 1)->gameObject()->GetComponent<engine::Image>()->enabled());
  EXPECT_TRUE(Child(block, 3)->gameObject()->activeSelf());
  EXPECT_EQ(TextAt(block, 0), "<noparse><i>A</i></noparse>");
  ui->ShowDeadUI("A", -3);
  EXPECT_TRUE(ui->killerGun->sprite.empty());
  // A valid id after a bad one brings the picture back, so the empty sprite above was the id's
  // doing.
  ui->ShowDeadUI("A", 2);
  EXPECT_FALSE(ui->killerGun->sprite.empty());
}

TEST_F(MatchDisplay, FinalFeedStacksEveryKillWithTheStanding) {
  match->gameMode = 2;
  match->localTeam_Id = 1;
  for (int k = 0; k < 10; ++k) {
    // The score is changed before each kill, so every feed entry keeps the standing of its own
    // moment. The third row belongs to k = 2 and must read 2 : 0, not the final 9 : 0.
    match->score_team_1 = k;
    ui->ShowKillFeed("A", "B", 1, true, false);
  }
  // The height is compared as a difference, so the test does not depend on the root's size before
  // the rows. Ten rows of 35 units add 350.
  const float before = engine::RectTransform::Of(ui->fullKillFeedRoot->gameObject())->sizeDelta().y;
  ui->CreateFullKillFeed();
  engine::Transform* root = ui->fullKillFeedRoot.get();
  ASSERT_EQ(root->childCount(), 11);  // the heading, then the rows
  for (int k = 1; k <= 10; ++k) {
    engine::RectTransform* rect = engine::RectTransform::Of(root->GetChild(k)->gameObject());
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -35.0f * static_cast<float>(k)) << k;
  }
  EXPECT_FLOAT_EQ(engine::RectTransform::Of(root->gameObject())->sizeDelta().y - before, 350.0f);
  engine::Transform* third = root->GetChild(3);
  // Our own score comes first, in our colour. 4CAFFF is the same blue as the 0.298, 0.686, 1
  // expected for the killer's name on the next line: 0x4C is 76, and 76 / 255 is 0.298.
  EXPECT_EQ(TextAt(third, third->childCount() - 1), "<color=#4CAFFF>2</color> : <color=#ED4444>0</color>");
  EXPECT_EQ(Child(third, 0)->gameObject()->GetComponent<engine::Text>()->color, Color(0.298f, 0.686f, 1.0f, 1.0f));
}

TEST_F(MatchDisplay, BadgesShowOneAfterAnotherOneAndAHalfSecondsApart) {
  ui->ShowKillBadge();  // nothing queued: nothing shown
  EXPECT_EQ(ui->currbadgeId, -1);
  EXPECT_TRUE(ui->badgesShown.empty());
  // The changes fall at 0, 1.5, 3.0 and 4.5 s, and the last badge goes at 6.0. The checks come at
  // 1.4, 1.6, 3.1, 4.6 and 6.2 s, so none of them sits on a change.
  ui->badgesToShow = {0, 1, 2};
  ui->currentStreak = 9;
  ui->ShowKillBadge();
  EXPECT_EQ(ui->badgesShown, (std::vector<int32_t>{0}));
  harness.StepSeconds(1.4);
  EXPECT_EQ(ui->badgesShown.size(), 1u);
  // Badge 7 joins the queue while badge 0 is showing. The extra call must neither replace badge 0
  // nor start a second timer beside the pending one; badge 7 appears after 1 and 2.
  ui->badgesToShow.push_back(7);
  ui->ShowKillBadge();  // while one is pending: waits its turn
  EXPECT_EQ(ui->badgesShown.size(), 1u);
  harness.StepSeconds(0.2);
  EXPECT_EQ(ui->badgesShown, (std::vector<int32_t>{0, 1}));
  harness.StepSeconds(1.5);
  EXPECT_EQ(ui->badgesShown, (std::vector<int32_t>{0, 1, 2}));
  harness.StepSeconds(1.5);
  EXPECT_EQ(ui->badgesShown, (std::vector<int32_t>{0, 1, 2, 7}));
  engine::Transform* streak = ui->KillBadges->GetChild(7);
  EXPECT_TRUE(streak->gameObject()->activeSelf());
  EXPECT_FALSE(ui->KillBadges->GetChild(2)->gameObject()->activeSelf());
  // Badge 7 shows the current streak in its label, hence the 9 set above.
  EXPECT_EQ(TextAt(streak, 1), "9");
  harness.StepSeconds(1.6);
  EXPECT_FALSE(streak->gameObject()->activeSelf());  // the last one goes after its turn
}

TEST_F(MatchDisplay, DamageNumbersAreDroppedWhileTheirEntryPlaysAndBehindTheCamera) {
  UI_DamageIndicator* numbers = ui->damageUI.get();
  ASSERT_GE(numbers->damageText.size(), 2u);
  const size_t n = numbers->damageText.size();
  // One hit for each entry, so the next hit comes round to entry 0 while that one is still
  // playing.
  for (size_t k = 0; k < n; ++k) ui->ShowDealtDamageInUI(10, {0.0f, 0.0f, 10.0f});
  EXPECT_EQ(numbers->i, 0);
  // The hit is dropped rather than written over a number still on its way; a 99 in any of the
  // entries would show that it had been.
  ui->ShowDealtDamageInUI(99, {0.0f, 0.0f, 10.0f});  // every entry still playing
  for (size_t k = 0; k < n; ++k) EXPECT_EQ(TextAt(Child(numbers->damageText[k]->transform(), 0), 0), "-10");
  harness.StepSeconds(1.0);
  EXPECT_FALSE(numbers->IsPlaying(0));
  ui->ShowDealtDamageInUI(20, {0.0f, 0.0f, -10.0f});  // behind the camera
  EXPECT_FALSE(numbers->damageText[0]->activeSelf());
  ui->ShowDealtDamageInUI(20, {0.0f, 0.0f, 10.0f});
  // The -20 lands in entry 0, so neither dropped hit, the one during play and the one behind the
  // camera, used up a turn.
  EXPECT_EQ(TextAt(Child(numbers->damageText[0]->transform(), 0), 0), "-20");
}

// A hit straight ahead lands at the middle of the canvas: the screen point is taken into
// the canvas's frame, not used as canvas units.
TEST_F(MatchDisplay, DamageNumbersSitAtTheHitInTheCanvasFrame) {
  ui->ShowDealtDamageInUI(5, {0.0f, 0.0f, 10.0f});
  UI_DamageIndicator* numbers = ui->damageUI.get();
  engine::GameObject* entry = numbers->damageText[0].get();
  ASSERT_TRUE(entry->activeSelf());
  const Vector3 at = entry->transform()->localPosition();
  const Vector3 screen = engine::Camera::main()->WorldToScreenPoint({0.0f, 0.0f, 10.0f});
  // Makes the check below mean something. With the screen's centre well away from 0, screen pixels
  // used directly as canvas units would miss the expected 0 by far more than the tolerance of 1.
  ASSERT_GT(screen.x, 10.0f);
  EXPECT_NEAR(at.x, 0.0f, 1.0f);
  EXPECT_NEAR(at.y, 0.0f, 1.0f);
}

TEST_F(MatchDisplay, HitArrowsPointAtTheAttackerAndGoAfterThreeSeconds) {
  const struct {
    Vector3 target;
    float angle;
  } cases[] = {{{5.0f, 0.0f, 0.0f}, -90.0f}, {{-5.0f, 0.0f, 0.0f}, 90.0f}, {{0.0f, 0.0f, 5.0f}, 0.0f}, {{0.0f, 0.0f, -5.0f}, 180.0f}};
  for (const auto& c : cases) {
    // The arguments are the attacker's position, our own position and the way we face, here along
    // +z. An attacker on the right gives -90 and one on the left 90, because a positive turn about
    // z runs anticlockwise on the canvas.
    const float angle = UI_EnemyDirection::AngleTo(c.target, Vector3(), {0.0f, 0.0f, 1.0f});
    // Straight behind is half a turn either way.
    EXPECT_NEAR(c.angle == 180.0f ? std::abs(angle) : angle, c.angle, 1e-3f) << c.target.x << "," << c.target.z;
  }
  std::vector<UI_EnemyDirection*> taken;
  while (UI_EnemyDirection* arrow = ui->GetEnemyDirectionMarker()) {
    // Activating the marker is what marks it as taken. The loop ends when all of them are in use
    // and the getter returns null, so leaving this line out could hand out the same marker for
    // good.
    arrow->gameObject()->SetActive(true);
    taken.push_back(arrow);
  }
  EXPECT_EQ(taken.size(), ui->enemyDirMarkers.size());
  harness.StepSeconds(3.1);
  EXPECT_NE(ui->GetEnemyDirectionMarker(), nullptr);
  for (UI_EnemyDirection* arrow : taken) EXPECT_FALSE(arrow->gameObject()->activeSelf());
}

// --- Chat ---

TEST_F(MatchDisplay, ChatLinesOwnAndOthersWithTheUnreadMark) {
  ui->myname = "Me";
  ui->chatInput->SetText("hello <b>you</b>");
  ui->SendChatMessage();
  EXPECT_EQ(ui->chatInput->text(), "");
  ASSERT_EQ(ui->ChatLines().size(), 1u);
  // Own lines are cyan with no space after the colon; other players' lines are lime and have one.
  // The text is put in capitals when it is sent, which is why "hi", added directly below, stays in
  // small letters.
  EXPECT_EQ(ui->ChatLines()[0], "<color=cyan>" + Peer("Me") + "</color> :" + Peer("HELLO <B>YOU</B>"));
  EXPECT_TRUE(ui->unreadMsg->activeSelf());  // the panel is closed
  ui->SendChatMessage();                      // nothing typed: nothing sent
  EXPECT_EQ(ui->ChatLines().size(), 1u);
  ui->ShowChat();
  EXPECT_FALSE(ui->unreadMsg->activeSelf());
  ui->AddChatMessage("Bo", "hi", false);
  EXPECT_EQ(ui->ChatLines()[1], "<color=lime>" + Peer("Bo") + "</color> : " + Peer("hi"));
  EXPECT_FALSE(ui->unreadMsg->activeSelf());  // read as it came
  // With the two lines before, 122 have been added. The newest 100 stay, from "20" to "119", so
  // the oldest are dropped from the front.
  for (int k = 0; k < 120; ++k) ui->AddChatMessage("Bo", std::to_string(k), false);
  harness.Step(1);
  const std::vector<std::string> lines = ui->ChatLines();
  EXPECT_EQ(lines.size(), MPUIManager::kMaxChatLines);
  EXPECT_EQ(lines.back(), "<color=lime>" + Peer("Bo") + "</color> : " + Peer("119"));
  EXPECT_EQ(lines.front(), "<color=lime>" + Peer("Bo") + "</color> : " + Peer("20"));
}

// --- On the rig: what peers send ---

std::vector<std::string> Chat(MatchRig& rig, size_t i) {
  std::vector<std::string> lines;
  // Instance() has to be asked inside With, where client i is the current one; outside it, the
  // lines could be another client's.
  rig.With(i, [&] { lines = MPUIManager::Instance()->ChatLines(); });
  return lines;
}

TEST(MatchHud, ChatReachesTheOthersOnceUnderTheRealSendersName) {
  MatchRig rig(3);
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(rig.Connect(i));
    // Gives the names Ann, Bnn and Cnn, which the expected lines below rely on.
    rig.With(i, [&] { rig[i].client().SetNickName(std::string(1, static_cast<char>('A' + i)) + "nn"); });
  }
  ASSERT_TRUE(IntoMatch(rig, 3, 1));
  rig.Pump(kRoundsPerSecond);
  rig.With(0, [&] {
    MPUIManager::Instance()->chatInput->SetText("gg");
    MPUIManager::Instance()->SendChatMessage();
  });
  // The third client puts the first one's name on its own line, and sends a line on the
  // first one's avatar.
  rig.With(2, [&] {
    // The first string is the name the sender claims. The receivers must take it from the
    // connection instead and show Cnn.
    Own(rig, 2).view()->RPC("RecieveChatMessage", engine::RpcTarget::Others, std::string("Ann"), std::string("i am ann"));
    // Sent through the third client's copy of an avatar it does not own. "me too" is in none of
    // the three lists below, so the receivers have to drop the line altogether, not just correct
    // its name.
    CopyOf(rig, 2, 0)->view()->RPC("RecieveChatMessage", engine::RpcTarget::Others, std::string("Ann"), std::string("me too"));
  });
  rig.Pump(kRoundsPerSecond);
  auto own = [](const char* who, const char* what) { return "<color=cyan>" + Peer(who) + "</color> :" + Peer(what); };
  auto other = [](const char* who, const char* what) { return "<color=lime>" + Peer(who) + "</color> : " + Peer(what); };
  // The first client has its own line once, so it did not come back to it over the network. The
  // third client lacks its two lines because RpcTarget::Others leaves out the sender.
  EXPECT_EQ(Chat(rig, 0), (std::vector<std::string>{own("Ann", "GG"), other("Cnn", "i am ann")}));
  EXPECT_EQ(Chat(rig, 1), (std::vector<std::string>{other("Ann", "GG"), other("Cnn", "i am ann")}));
  EXPECT_EQ(Chat(rig, 2), (std::vector<std::string>{other("Ann", "GG")}));
}

TEST(MatchHud, ScoreboardSizeFollowsTheRowsShownAndATapShowsAll) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoMatch(rig, 3, 1));
  auto height = [&] {
    float h = 0.0f;
    rig.With(0, [&] { h = MPUIManager::Instance()->scoreboard->sizeDelta().y; });
    return h;
  };
  // The limit of 8 is above the three rows there are, so the rows decide. Three rows give 80 and
  // two give 60: 20 for each row on top of a fixed 20.
  rig.With(0, [&] { MPUIManager::Instance()->scoresToShow = 8; });
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_NEAR(height(), 80.0f, 0.5f);  // three rows
  rig.With(0, [&] {
    MPUIManager::Instance()->ShowAllScoreBoard();  // all rows already shown: nothing
    EXPECT_FALSE(MPUIManager::Instance()->showFullScores);
    MPUIManager::Instance()->scoresToShow = 2;
  });
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_NEAR(height(), 60.0f, 0.5f);
  // The tap shows the full list for 3 s. It is checked after 2 s, when the height should have
  // grown to 80, and again after 4 s, when it should be back at 60.
  rig.With(0, [&] { MPUIManager::Instance()->ShowAllScoreBoard(); });
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_NEAR(height(), 80.0f, 0.5f);
  rig.Pump(2 * kRoundsPerSecond);  // past the 3 s
  EXPECT_NEAR(height(), 60.0f, 0.5f);
}

TEST(MatchHud, ThePrivateTeamRoomsSwitchButtonGoesAfterFiftySeconds) {
  MatchRig rig(1);
  ASSERT_TRUE(rig.Connect(0));
  rig.With(0, [&] {
    rig[0].menu()->SelectGameMode(2);
    rig[0].menu()->CreatePrivateRoom();
  });
  ASSERT_TRUE(rig.PumpUntil([&] { return rig.InMatch(0, 1) && Ready(rig, 0); }));
  rig.Pump(kRoundsPerSecond);
  bool shown = false;
  rig.With(0, [&] { shown = MPUIManager::Instance()->switchBtn->activeInHierarchy(); });
  EXPECT_TRUE(shown);
  // Together with the second above, this is 51 s in the match, just past the button's time.
  rig.Pump(50 * kRoundsPerSecond);
  // activeSelf, unlike activeInHierarchy above, is false only if the button itself was switched
  // off, so a hidden parent cannot make the test pass.
  rig.With(0, [&] { shown = MPUIManager::Instance()->switchBtn->activeSelf(); });
  EXPECT_FALSE(shown);
}

TEST(MatchHud, TheSwitchButtonIsNeverShownInAPublicTeamRoom) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoMatch(rig, 2, 2));
  for (size_t i = 0; i < 2; ++i) {
    rig.With(i, [&] {
      EXPECT_FALSE(MPUIManager::Instance()->switchBtn->activeSelf());
      // The timer that takes the button away belongs to rooms that show it, so none may be pending
      // here either.
      EXPECT_FALSE(MPUIManager::Instance()->IsInvoking("DisableSwitchButton"));
    });
  }
}

// --- The display animator ---

engine::GameObject* Part(const MPUIManager& ui, const char* path) {
  // Paths are resolved from the display animator's own object, as its clips resolve theirs. No
  // animator or an unknown path gives null.
  engine::Transform* t = ui.anim ? ui.anim->transform()->Find(path) : nullptr;
  return t != nullptr ? t->gameObject() : nullptr;
}

/// Drawn: active in the hierarchy and not faded out by a canvas group.
bool Shows(const engine::GameObject* object) {
  // Null counts as not drawn, so a check that a part is hidden also passes for a wrong path. The
  // tests pair it with a check that the same part is shown, which a wrong path fails. A group in
  // the middle of a fade counts as drawn once it is past half.
  return object != nullptr && object->activeInHierarchy() && engine::CanvasGroup::Alpha(object) > 0.5f;
}

TEST_F(MatchDisplay, TheAnimatorHasEveryParameterTheDisplaySetsAndTheTimerOnLayerEleven) {
  using Type = engine::AnimatorParameterType;
  // The display sets these by name, which the compiler cannot check, so a renamed parameter or one
  // of the wrong type is caught here.
  const struct {
    const char* name;
    Type type;
  } parameters[] = {{"ShowMsg", Type::Trigger}, {"AT", Type::Trigger},       {"Flash", Type::Trigger},
                    {"Notif", Type::Trigger},   {"CrossHit", Type::Trigger}, {"Hurt", Type::Trigger},
                    {"Kill", Type::Trigger},    {"ShowBadge", Type::Trigger}, {"Dead", Type::Trigger},
                    {"ShowNtf", Type::Trigger}, {"Pause", Type::Bool},       {"GameOver", Type::Bool},
                    {"MS", Type::Bool},         {"ShowFps", Type::Bool},     {"ShowMob", Type::Bool},
                    {"MatchOver", Type::Bool}};
  ASSERT_TRUE(ui->anim);
  const engine::AnimatorControllerPtr& controller = ui->anim->runtimeAnimatorController();
  ASSERT_NE(controller, nullptr);
  for (const auto& p : parameters) {
    const int index = controller->FindParameter(p.name);
    ASSERT_GE(index, 0) << p.name;
    EXPECT_EQ(controller->parameters[static_cast<size_t>(index)].type, p.type) << p.name;
  }
  ASSERT_TRUE(ui->chatBoxAnim);
  EXPECT_TRUE(ui->chatBoxAnim->HasParameter("ShowChat"));

  // "Notif" runs the timer state on layer 11; jumping to its end closes the notification.
  const engine::GameObject* notification = Part(*ui, match_canvas::kNotificationPath);
  ui->anim->SetTrigger("Notif");
  harness.StepSeconds(1.0);
  EXPECT_TRUE(ui->anim->GetCurrentAnimatorStateInfo(match_canvas::kNotificationLayer).IsName("NTimer"));
  EXPECT_TRUE(Shows(notification));
  // Jumps to 99 % of the state. The notification runs for about 6 s, so some 0.06 s remain and the
  // 0.2 s below are enough to finish it.
  ui->anim->Play("NTimer", match_canvas::kNotificationLayer, 0.99f);
  harness.StepSeconds(0.2);
  EXPECT_FALSE(notification->activeInHierarchy());
}

TEST_F(MatchDisplay, EveryClipOfTheDisplayMovesAPartOfTheCanvas) {
  int curves = 0;
  for (const engine::Animator* animator : {ui->anim.get(), ui->chatBoxAnim.get()}) {
    ASSERT_NE(animator, nullptr);
    for (const engine::AnimatorLayer& layer : animator->runtimeAnimatorController()->layers) {
      for (const engine::AnimatorState& state : layer.states) {
        ASSERT_NE(state.clip, nullptr) << layer.name << "." << state.name;
        for (const engine::AnimationCurveBinding& binding : state.clip->curves) {
          ++curves;
          // Curves find their part by a text path, so renaming or moving an object in the canvas
          // leaves a clip with nothing to move. The message names the layer, state and path
          // concerned.
          EXPECT_NE(engine::AnimationPlayback::ResolveTarget(*animator->gameObject(), binding.path), nullptr)
              << layer.name << "." << state.name << " animates a missing '" << binding.path << "'";
        }
      }
    }
  }
  // Without this the test would pass on controllers that hold no curves, since the loops would
  // check nothing.
  EXPECT_GT(curves, 0);
}

// Each trigger reaches its panel only through the animator: the code shows nothing
// itself, the clip shows the panel at once and the rest state hides it again.
TEST_F(MatchDisplay, TriggersShowTheirPanelsThroughTheAnimatorAndSettle) {
  const struct {
    const char* what;
    std::function<void(MPUIManager&)> fire;
    const char* path;
    // The length of the showing. The flash, at 0.45 s, is checked after two frames, then 0.225 s
    // later, and last 0.2 s past its end.
    double seconds;
  } cases[] = {
      {"message", [](MPUIManager& u) { u.ShowMessage("Victory!"); }, match_canvas::kMessagePath, 3.0},
      {"action text", [](MPUIManager& u) { u.anim->SetTrigger("AT"); }, match_canvas::kActionTextPath, 1.6},
      {"flash", [](MPUIManager& u) { u.anim->SetTrigger("Flash"); }, match_canvas::kFlashPath, 0.45},
      {"hurt", [](MPUIManager& u) { u.UpdateHealthBar(50.0f, 10.0f); }, match_canvas::kHurtPath, 0.6},
      {"notification", [](MPUIManager& u) { u.anim->SetTrigger("Notif"); }, match_canvas::kNotificationPath, 6.0},
      {"notice", [](MPUIManager& u) { u.ShowNotification("Ann joined"); }, match_canvas::kNoticePath, 4.0},
      {"kill banner", [](MPUIManager& u) { u.ShowKillUI("Bo"); }, match_canvas::kKillBannerPath, 2.0},
      {"badge", [](MPUIManager& u) { u.badgesToShow = {0}; u.ShowKillBadge(); }, match_canvas::kBadgesPath, 1.5},
      {"death screen", [](MPUIManager& u) { u.ShowDeadUI("Bo", 1); }, match_canvas::kDeathPath, 3.0},
  };
  for (const auto& c : cases) {
    const engine::GameObject* panel = Part(*ui, c.path);
    ASSERT_NE(panel, nullptr) << c.what;
    // The cases share one display, so this also checks that the ones before have not left the
    // panel open.
    EXPECT_FALSE(panel->activeInHierarchy()) << c.what;
    c.fire(*ui);
    EXPECT_FALSE(panel->activeInHierarchy()) << c.what << ": shown by the code, not the animator";
    // The trigger takes effect when the animator next runs, so the panel is checked after two
    // frames rather than straight after the call.
    harness.Step(2);
    EXPECT_TRUE(panel->activeInHierarchy()) << c.what;
    harness.StepSeconds(c.seconds * 0.5);
    EXPECT_TRUE(panel->activeInHierarchy()) << c.what << " halfway";
    harness.StepSeconds(c.seconds * 0.5 + 0.2);
    EXPECT_FALSE(panel->activeInHierarchy()) << c.what << " after its clip";
  }
  // The kill banner escapes the name it is given, while the notice writes its text unchanged.
  EXPECT_EQ(ui->eliminatedTxt->text(), Peer("Bo"));
  EXPECT_EQ(ui->notifText->text(), "Ann joined");

  // A hit swells the crosshair for a moment and leaves it as it was.
  const engine::Transform* hair = Part(*ui, match_canvas::kCrosshairPath)->transform();
  ui->BlinkCrossHair(Color::red());
  harness.Step(2);
  EXPECT_GT(hair->localScale().x, 1.1f);
  harness.StepSeconds(0.5);
  EXPECT_FLOAT_EQ(hair->localScale().x, 1.0f);
}

TEST_F(MatchDisplay, BoolsShowTheirPanelsWhileTheyHold) {
  const struct {
    const char* what;
    std::function<void(MPUIManager&, bool)> set;
    std::vector<const char*> paths;
  } cases[] = {
      {"pause", [](MPUIManager& u, bool on) { on ? u.PauseGame() : u.ResumeGame(); }, {match_canvas::kPausePath}},
      {"game over", [](MPUIManager& u, bool on) { u.GameOver(on); }, {match_canvas::kGameOverPath}},
      {"mission status", [](MPUIManager& u, bool on) { u.anim->SetBool("MS", on); }, {match_canvas::kMissionStatusPath}},
      {"phone", [](MPUIManager& u, bool on) { u.anim->SetBool("ShowMob", on); }, {match_canvas::kPhonePath}},
      {"match over",
       [](MPUIManager& u, bool on) { on ? u.ShowFinalScoreBoard() : u.anim->SetBool("MatchOver", false); },
       {match_canvas::kResultPath, match_canvas::kFinalFeedPath}},
  };
  for (const auto& c : cases) {
    for (const char* path : c.paths) EXPECT_FALSE(Shows(Part(*ui, path))) << c.what << " " << path;
    c.set(*ui, true);
    // A full second gives panels that fade in time to pass the half that Shows asks for. Hiding is
    // given two frames.
    harness.StepSeconds(1.0);
    for (const char* path : c.paths) EXPECT_TRUE(Shows(Part(*ui, path))) << c.what << " " << path;
    c.set(*ui, false);
    harness.Step(2);
    for (const char* path : c.paths) EXPECT_FALSE(Shows(Part(*ui, path))) << c.what << " " << path;
  }
  // The frame counter only fades: whether it exists is the setting's.
  const engine::GameObject* counter = Part(*ui, match_canvas::kFpsGroupPath);
  ui->ShowFpsUI(false);
  harness.Step(2);
  // The alpha is read directly because Shows also needs the object to be active, which would mix
  // the setting with the fade.
  EXPECT_FLOAT_EQ(engine::CanvasGroup::Alpha(counter), 0.0f);
  ui->ShowFpsUI(true);
  harness.Step(2);
  EXPECT_FLOAT_EQ(engine::CanvasGroup::Alpha(counter), 1.0f);
}

// A block's clip frees it by calling HideMe at its end; a block taken back for a newer
// kill plays its clip again from the start.
TEST_F(MatchDisplay, AFeedBlocksClipEndsInHideMeAndStartsOverWhenReused) {
  const engine::Animator* clip = ui->killFeedBlocks.front()->gameObject()->GetComponent<engine::Animator>();
  ASSERT_NE(clip, nullptr);
  const engine::AnimationClipPtr& show = clip->runtimeAnimatorController()->layers.at(0).states.at(0).clip;
  ASSERT_FALSE(show->events.empty());
  // The event calls HideMe by name, and it sits at the very end of the clip, so the block is freed
  // neither while still on show nor left taken afterwards.
  EXPECT_EQ(show->events.back().functionName, "HideMe");
  EXPECT_FLOAT_EQ(show->events.back().time, show->length);

  for (int k = 0; k < 6; ++k) ui->ShowKillFeed("K" + std::to_string(k), "V", 1, false, false);
  harness.StepSeconds(2.0);
  ui->ShowKillFeed("K6", "V", 1, false, false);  // takes K0's block, two seconds into its clip
  // 3.8 s after the first six kills, K1 to K5 are near the end of their clips and K6 is 1.8 s into
  // its own. At 4.2 s the five are gone and K6 is at 2.2 s; had the clip run on from K0's start,
  // K6 would have gone with them. At 6.2 s its own 4 s are over.
  harness.StepSeconds(1.8);
  EXPECT_EQ(ShownFeed().size(), 6u);
  harness.StepSeconds(0.4);  // 4.2 s after the first six
  EXPECT_EQ(ShownFeed(), std::vector<std::string>{Peer("K6")});
  EXPECT_EQ(ui->kfActiveBlocks, 1);
  harness.StepSeconds(2.0);
  EXPECT_TRUE(ShownFeed().empty());
  EXPECT_EQ(ui->kfActiveBlocks, 0);
}

// The final feed's rows are copies of the live block without its clip: they stay drawn.
TEST_F(MatchDisplay, TheFinalFeedShowsWithTheResultAndItsRowsStayDrawn) {
  for (int k = 0; k < 3; ++k) ui->ShowKillFeed("A", "B", 1, false, false);
  ui->ShowMatchResult({{1, 11, "Ann", 3, 0, 0}});
  // The feed is still hidden 5.5 s after the result and drawn at 7.0 s. The live blocks have ended
  // by then, so the rows have to stay up without them.
  harness.StepSeconds(5.5);
  EXPECT_FALSE(Shows(ui->fullKillFeedRoot->gameObject())) << "the winner's moment comes first";
  harness.StepSeconds(1.5);
  ASSERT_TRUE(Shows(ui->fullKillFeedRoot->gameObject()));
  EXPECT_TRUE(Shows(ui->matchResultContainer->parent()->gameObject()));
  engine::Transform* root = ui->fullKillFeedRoot.get();
  ASSERT_EQ(root->childCount(), 4);  // the heading, then the rows
  for (int k = 1; k < root->childCount(); ++k) {
    EXPECT_TRUE(Shows(root->GetChild(k)->gameObject())) << k;
    // A copied animator would fade the row and call HideMe on it about 4 s in, as it does for a
    // live block.
    EXPECT_EQ(root->GetChild(k)->gameObject()->GetComponent<engine::Animator>(), nullptr) << k;
  }
}

// --- Status and clock ---

TEST_F(MatchDisplay, TheStatusWaitsAndCountsDownTheClockShowsPlay) {
  const struct {
    bool waiting, inProgress, started;
    double timeLeft;
    const char *status, *clock;
  } cases[] = {{true, false, false, 42.9, "Waiting for players\n42", ""},
               {false, true, false, 3.2, "Starting in\n3", ""},
               {false, true, true, 65.4, "", "1:05"},
               {false, true, true, 125.7, "", "2:05"},
               {false, false, false, 30.0, "", ""}};
  for (const auto& c : cases) {
    // Both labels are emptied first, so text left over from the case before cannot pass for this
    // one's.
    ui->matchStatusTxt->SetText("");
    ui->timerTxt->SetText("");
    match->waitingForPlayers = c.waiting;
    match->MatchInProgress = c.inProgress;
    match->gameStarted = c.started;
    // Seconds are cut off, not rounded: 42.9 shows 42 and 125.7 shows 2:05. Below ten they keep
    // two digits, as in 1:05. In the last case none of the flags is set and neither label is
    // written.
    ui->DisplayRoundTime(c.timeLeft);
    EXPECT_EQ(ui->matchStatusTxt->text(), c.status) << c.timeLeft;
    EXPECT_EQ(ui->timerTxt->text(), c.clock) << c.timeLeft;
  }
  ui->SetTimeRed(true);
  // Red is for the clock alone; the status keeps its white.
  EXPECT_EQ(ui->timerTxt->color, Color::red());
  EXPECT_EQ(ui->matchStatusTxt->color, Color::white());

  // The result takes the status away for good; the clock stays.
  engine::GameObject* status = ui->matchStatusTxt->gameObject();
  // The Ref turns false when the object is destroyed, which the plain pointer cannot show, so
  // status must not be used after the step. An empty result list is enough to take the status
  // away.
  const engine::Ref<engine::GameObject> statusObject(status);
  ui->ShowMatchResult({});
  harness.Step(1);
  EXPECT_FALSE(statusObject);
  EXPECT_FALSE(ui->matchStatusTxt);
  ui->SetStatus("Starting in\n2");  // nothing left to write
  EXPECT_TRUE(ui->timerTxt);
}

}  // namespace
}  // namespace game::testing
