// The city's mini-games on the booted city: basketball's clock and payout, bowling's turn,
// football's kicks and goals, golf's stroke.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/testing/harness.h"
#include "game/city/basket_baller.h"
#include "game/city/bowling_mgr.h"
#include "game/city/foot_ball_manager.h"
#include "game/city/foot_baller_ai.h"
#include "game/city/golf_manager.h"
#include "game/city/golfer.h"
#include "game/core/game_manager.h"
#include "game/save/bank.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "tests/game/city/people_off.h"
#include "tests/game/city/traffic_off.h"

namespace game {
namespace {

// Twenty frames a second. Waits such as 3.05 s are a 3 s delay plus one frame, so that the delayed
// call has surely run.
constexpr double kFrame = 0.05;

// Boots the whole city anew for each test. The harness owns the scene, and the pointers beside it
// are borrowed from it or from the installed input.
struct MiniGames : ::testing::Test {
  engine::testing::Harness h;
  UIManager* ui = nullptr;
  Bank* bank = nullptr;
  engine::ScriptedInput* input = nullptr;

  MiniGames() {
    input = &engine::ScriptedInput::Install();
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kFrame);
    // Balances and ball speeds are compared closely below, so no passer-by or car should interfere
    // during the waits.
    testing::SwitchPeopleOff();
    testing::SwitchTrafficOff();
    // Looked up after the city is loaded and has run a frame, because these instances belong to
    // that scene.
    ui = UIManager::Instance();
    bank = Bank::Instance();
  }
  /// Starts the listed mini-game named `name` as the play button does.
  engine::GameObject* Start(const char* name) {
    for (const auto& game : ui->MiniGames) {
      // Matches the object's exact name and skips empty entries.
      if (game && game->name == name) {
        // Walked up to: the display offers it, the play button starts it.
        GameManager::Instance()->player->transform()->SetPosition(game->transform()->position() + engine::Vector3(0, 1, 0));
        h.StepSeconds(3.05, 0.1);  // the display looks for mini-games in reach every second from 3 s
        EXPECT_TRUE(ui->PlayMG_Btn->activeSelf());
        ui->StartMiniGame(true);
        h.Step(1, kFrame);
        EXPECT_TRUE(game->activeSelf()) << "the one in reach";
        return game.get();
      }
    }
    // An unknown name gives null. Several tests use the result without checking it, so renaming a
    // mini-game object must be matched in the calls here.
    return nullptr;
  }
};

TEST_F(MiniGames, FourAreListedInactiveAndNearTheStart) {
  ASSERT_EQ(ui->MiniGames.size(), 4u);
  for (const auto& game : ui->MiniGames) {
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->activeSelf()) << game->name;
    EXPECT_LT(game->transform()->position().magnitude(), 80.0f) << game->name;  // a short walk
    for (const auto& other : ui->MiniGames) {
      if (other == game) continue;
      // The distance keeps a player standing at one mini-game away from the others, which Start
      // relies on when it expects the one it walked to.
      EXPECT_GT(engine::Vector3::Distance(game->transform()->position(), other->transform()->position()), 16.0f);
    }
  }
}

TEST_F(MiniGames, BasketballPaysOnceWhenTheClockRunsOutThenCountsUpAndHandsBack) {
  engine::GameObject* court = Start("Basketball");
  ASSERT_NE(court, nullptr);
  BasketBaller* b = court->GetComponentInChildren<BasketBaller>();
  ASSERT_NE(b, nullptr);
  b->timer = 3;
  b->StartGame();
  // Two clocks would take the timer from 3 to 1 in the next second; one takes it to 2.
  b->StartGame();  // a second press starts no second clock
  h.StepSeconds(1.01, kFrame);
  EXPECT_EQ(b->timer, 2);
  // Four baskets add 4 x 3 s to the 2 s left, which gives 14.
  for (int i = 0; i < 4; ++i) b->Dunk();
  EXPECT_EQ(b->timer, 14) << "3 s a basket while the clock runs";
  EXPECT_EQ(b->scoreTxt->text(), "4");
  const int before = bank->MyMoney;
  h.StepSeconds(14.0, kFrame);
  EXPECT_FALSE(b->gameOn);
  // Four baskets at 15 each make 60, paid when the clock stops.
  EXPECT_EQ(bank->MyMoney, before + 60);
  // This fifth basket raises the score to 5, so the count-up climbs from 15 to 5 x 15 = 75 while
  // the bank stays at 60.
  b->Dunk();  // after the clock: counts, adds no time
  EXPECT_EQ(b->timer, 0);
  h.StepSeconds(3.05, kFrame);  // "GameEnd", then the count-up
  EXPECT_EQ(b->rewardTxt->text(), "15");
  h.StepSeconds(1.0, kFrame);
  EXPECT_EQ(b->rewardTxt->text(), "75");
  EXPECT_EQ(bank->MyMoney, before + 60) << "the count-up only shows";
  h.StepSeconds(2.5, kFrame);
  EXPECT_FALSE(court->activeSelf()) << "handed back";
  // Closing also restores the clock and the score, so the next game does not start from the values
  // this one ended with.
  EXPECT_EQ(b->timer, 50);
  EXPECT_EQ(b->score, 0);
}

TEST_F(MiniGames, BasketballWithoutABasketStillEnds) {
  engine::GameObject* court = Start("Basketball");
  BasketBaller* b = court->GetComponentInChildren<BasketBaller>();
  b->timer = 1;
  b->StartGame();
  const int before = bank->MyMoney;
  // Covers the 1 s clock, the 3 s before the count-up and the closing delay. A score of 0 must not
  // leave the count-up waiting for a basket.
  h.StepSeconds(6.5, kFrame);
  EXPECT_EQ(bank->MyMoney, before);
  EXPECT_FALSE(court->activeSelf());
}

TEST_F(MiniGames, BasketballSwipesNeverThrowWithAnEndlessForce) {
  engine::GameObject* court = Start("Basketball");
  BasketBaller* b = court->GetComponentInChildren<BasketBaller>();
  struct Swipe {
    engine::Vector2 from, to;
    int frames;
  };
  // The first swipe has no length and no frames between press and release, where a division by
  // either would give an endless or undefined force. The second goes 400 sideways with no upward
  // part, and the third is an ordinary upward throw.
  for (const Swipe& swipe : {Swipe{{900, 300}, {900, 300}, 0}, Swipe{{700, 300}, {1100, 300}, 3},
                             Swipe{{900, 200}, {920, 700}, 4}}) {
    // Set by hand because StartGame is not called here, and the flag does not come back by itself
    // after a throw.
    b->CanThrow = true;
    input->MoveMouse(swipe.from);
    input->PressMouse();
    h.Step(swipe.frames, kFrame);
    input->MoveMouse(swipe.to);
    input->ReleaseMouse();
    h.Step(2, kFrame);
    EXPECT_FALSE(b->CanThrow) << "the throw started";
    b->ShootBall();
    h.Step(2, kFrame);
    const engine::Vector3 v = b->ball->velocity();
    // isfinite rejects both infinity and NaN; a NaN would slip through a plain upper limit written
    // as a failure test.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << swipe.frames;
    EXPECT_TRUE(std::isfinite(b->currentForce.x)) << swipe.frames;
  }
  EXPECT_FALSE(b->CanThrow) << "no game on: one throw before the start";
}

TEST(BowlingTaunt, ByAimAndPower) {
  struct Case {
    float aim, power;
    // The roll is passed in, not drawn inside, so a given aim, power and roll lead to one fixed
    // text and no city is needed.
    int roll;
    const char* text;
  };
  // Several rows sit close to a limit, such as power 30 beside 31. Different cases may share a
  // text: aim 2 with power 5 and aim -1 with power 20 both end in "Eat Much Gonk?".
  for (const Case& c : {Case{6, 10, 5, "LOL Can You even see Gonk"}, Case{-6, 35, 6, "Lolololol"},
                        Case{3, 31, 1, "Goal..!!"}, Case{-3, 31, 9, "Easy there gonk!!"}, Case{3, 25, 9, "Noice"},
                        Case{5, 20, 5, "You weak bruh!"}, Case{2, 5, 6, "Eat Much Gonk?"},
                        Case{1, 31, 9, "That's the Power!"}, Case{0, 30, 1, "Nice Aiming!!!"},
                        Case{-1, 20, 9, "Eat Much Gonk?"}}) {
    EXPECT_EQ(BowlingMGR::Taunt(c.aim, c.power, c.roll), c.text) << c.aim << " " << c.power << " " << c.roll;
  }
}

TEST_F(MiniGames, BowlingPaysFivePerFallenPinAndQuitCancelsTheTurn) {
  engine::GameObject* alley = Start("Bowling");
  ASSERT_NE(alley, nullptr);
  BowlingMGR* m = alley->GetComponent<BowlingMGR>();
  ASSERT_EQ(m->pins.size(), 10u);
  ASSERT_EQ(m->pinPositions.size(), 10u);
  h.StepSeconds(3.05, kFrame);
  EXPECT_EQ(m->gameState, 1);
  EXPECT_EQ(m->scoreTxt->text(), "Tap to Aim");
  // The marker swings with a period of pi at difficulty 2.
  const float t0 = m->t;
  // At difficulty 2 the angle t grows by 2 a second, so pi seconds add a full 2 pi and the marker
  // is back where it was. One 0.01 s frame moves it by at most 100 x 0.02 = 2, which is the
  // tolerance below.
  h.StepSeconds(M_PI, 0.01);
  EXPECT_NEAR(m->xPos, 100.0f * std::sin(t0 + 2.0f * static_cast<float>(M_PI)), 2.0f);

  struct Turn {
    int fallen;
    int pay;
    int react;
  };
  // The reaction is 1 for nine or ten pins and 2 for none, and the pay is 5 a pin: 9 give 45.
  for (const Turn& turn : {Turn{9, 45, 1}, Turn{0, 0, 2}, Turn{10, 50, 1}}) {
    // Drops delayed calls left by the opening or the turn before, which could otherwise change the
    // state in the middle of this one.
    m->CancelInvoke();
    m->ResetPins();
    for (int i = 0; i < turn.fallen; ++i) m->pins[static_cast<size_t>(i)]->SetRotation(engine::Quaternion::Euler(90, 0, 0));
    const int before = bank->MyMoney;
    m->CheckScore();
    EXPECT_EQ(bank->MyMoney, before + turn.pay) << turn.fallen;
    EXPECT_EQ(m->player->GetInteger("React"), turn.react) << turn.fallen;
    EXPECT_EQ(m->scoreTxt->text(), "Pins: " + std::to_string(turn.fallen) + "\nReward : " + std::to_string(turn.pay) + " $");
  }
  EXPECT_EQ(h.LogCount("STRIKE!!!"), 0) << "a display message, not a log line";
  // Leaves ThrowCam pending, so quitting has a real call to cancel. If it stayed, it would fire on
  // a mini-game already closed.
  m->ThrowBall();
  EXPECT_TRUE(m->IsInvoking("ThrowCam"));
  m->QuitMiniGame();
  EXPECT_FALSE(m->IsInvoking());
  EXPECT_FALSE(alley->activeSelf());
}

TEST_F(MiniGames, BowlingPinsHitAndFallenByTheirThresholds) {
  engine::GameObject* alley = Start("Bowling");
  BowlingMGR* m = alley->GetComponent<BowlingMGR>();
  m->CancelInvoke();
  m->ResetPins();
  // The height of the pin's up axis is the cosine of its tilt, so a smaller value means a pin
  // leaning further.
  m->pins[0]->SetRotation(engine::Quaternion::Euler(20, 0, 0));  // up.y 0.94: hit, standing
  m->pins[1]->SetRotation(engine::Quaternion::Euler(60, 0, 0));  // 0.5: fallen
  m->CheckHits();
  EXPECT_EQ(h.LogCount("H2"), 1);
  const int before = bank->MyMoney;
  m->CheckScore();
  // Only the pin at 60 degrees pays. The one at 20 degrees was touched but still stands, so the
  // sum is 5 and not 10.
  EXPECT_EQ(bank->MyMoney, before + 5);
}

TEST_F(MiniGames, FootballKicksByCaseAndGoalsOnlyWhilePlaying) {
  engine::GameObject* pitch = Start("Football");
  ASSERT_NE(pitch, nullptr);
  FootBallManager* m = pitch->GetComponent<FootBallManager>();
  ASSERT_NE(m->player.get(), nullptr);
  engine::Rigidbody* ball = m->ball.get();
  FootBallerAI* keeper = pitch->transform()->Find("Keeper")->gameObject()->GetComponent<FootBallerAI>();
  ASSERT_NE(keeper, nullptr);

  // The player's kick has no goal to aim at and passes null. The log text shows which kind of kick
  // was chosen, here and in the two cases below.
  m->KickTheBall(m->player->transform(), nullptr);
  EXPECT_EQ(h.LogCount("Player"), 1);
  const float lift = ball->velocity().y;
  EXPECT_GE(lift, 4.0f);
  EXPECT_LE(lift, 10.0f);

  // Facing its goal: along the way to it; facing away: straight, lift 10, sometimes left.
  engine::Transform* k = keeper->transform();
  const engine::Vector3 goal = keeper->myGoal->position();
  // The target is taken at the keeper's own height, so it turns without tilting and its forward
  // stays level.
  k->LookAt(engine::Vector3(goal.x, k->position().y, goal.z));
  m->KickTheBall(k, keeper->myGoal.get());
  EXPECT_EQ(h.LogCount("samnay"), 1);
  int left = 0;
  // Mirrors the goal through the keeper: with the keeper at x 2 and the goal at 10, it looks at 2
  // x 2 - 10 = -6. The height cancels out to the keeper's own.
  k->LookAt(k->position() * 2.0f - engine::Vector3(goal.x, k->position().y, goal.z));
  for (int i = 0; i < 40; ++i) {
    m->KickTheBall(k, keeper->myGoal.get());
    EXPECT_FLOAT_EQ(ball->velocity().y, 10.0f);
    // A straight kick has exactly forward.x times kickForce along x. One sent to the left falls
    // more than 1 below that, so the margin separates the two kinds.
    left += ball->velocity().x < k->forward().x * m->kickForce - 1.0f ? 1 : 0;
  }
  EXPECT_EQ(h.LogCount("Peechay"), 40);
  // Wide limits for a random choice over 40 kicks: both directions must turn up often, but no
  // exact share is asked for.
  EXPECT_GT(left, 5);
  EXPECT_LT(left, 35);

  // A goal; another within the 3 s after it does not count.
  engine::Collider* ballCollider = ball->gameObject()->GetComponent<engine::Collider>();
  // Given in the pitch's own space, so the spot is right wherever the pitch stands. Positive z
  // scores for Red and negative z for Blue.
  ball->transform()->SetPosition(pitch->transform()->TransformPoint({0, 0.3f, 5.6f}));
  m->OnTriggerEnter(*ballCollider);
  m->OnTriggerEnter(*ballCollider);
  EXPECT_EQ(m->scoreTxt->text(), "Red 1  :  0 Blue");
  // Once the 3 s have passed play is on again, and the goal at the other end can count.
  h.StepSeconds(3.05, kFrame);
  EXPECT_TRUE(m->IsPlaying);
  ball->transform()->SetPosition(pitch->transform()->TransformPoint({0, 0.3f, -5.6f}));
  m->OnTriggerEnter(*ballCollider);
  EXPECT_EQ(m->scoreTxt->text(), "Red 1  :  1 Blue");
  // The second goal leaves a reset waiting, so the quit below is tested with a call still pending.
  EXPECT_TRUE(m->IsInvoking("ResetGame"));
  m->QuitMiniGame();
  EXPECT_FALSE(m->IsInvoking());
  EXPECT_FALSE(pitch->activeSelf());
}

TEST_F(MiniGames, AKickKnocksOverOnlyFootballersAndMovesTheBallOnlyWithin2m) {
  engine::GameObject* pitch = Start("Football");
  FootBallManager* m = pitch->GetComponent<FootBallManager>();
  FootBallerAI* striker = m->player.get();
  FootBallerAI* keeper = pitch->transform()->Find("Keeper")->gameObject()->GetComponent<FootBallerAI>();
  // The keeper by the striker's foot, the ball 3 m off.
  keeper->transform()->SetPosition(striker->foot->position() + engine::Vector3(0.3f, -0.15f, 0));
  m->ball->transform()->SetPosition(striker->transform()->position() + engine::Vector3(3, 0.3f, 0));
  m->ball->SetVelocity(engine::Vector3::zero());
  h.Step(1, kFrame);
  striker->ApplyForceToBall();
  EXPECT_LT(m->ball->velocity().magnitude(), 1.0f) << "out of reach";
  // Lying down means that both the animator and the agent are off, leaving the body to physics
  // until it stands up.
  EXPECT_FALSE(keeper->anim->enabled()) << "knocked over either way";
  EXPECT_FALSE(keeper->agent->enabled());
  h.StepSeconds(2.6, kFrame);
  EXPECT_TRUE(keeper->anim->enabled()) << "stood up";

  // A passer-by by the foot is no footballer: skipped.
  engine::GameObject* passerBy = engine::GameObject::Create("PasserBy");
  passerBy->tag = "PPL";
  // The collider lets the kick find the passer-by, but there is no FootBallerAI on it, so the kick
  // must check for that before knocking anyone over.
  passerBy->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
  passerBy->transform()->SetPosition(striker->foot->position());
  h.Step(1, kFrame);
  striker->ApplyForceToBall();
  EXPECT_EQ(passerBy->GetComponent<FootBallerAI>(), nullptr);

  // A short ragdoll stands up face-up instead of reading past its parts.
  keeper->bodies.resize(3);
  // With three bodies left, any fixed index beyond 2 would read past the end while the keeper
  // falls or gets up.
  keeper->BecomeRagdoll();
  h.StepSeconds(2.6, kFrame);
  EXPECT_TRUE(keeper->canKick);
}

TEST_F(MiniGames, FootballersAreNoPeopleToTheCitysBlastsScaresAndFreeze) {
  engine::GameObject* pitch = Start("Football");
  FootBallerAI* keeper = pitch->transform()->Find("Keeper")->gameObject()->GetComponent<FootBallerAI>();
  GameManager* hub = GameManager::Instance();
  // FreezeStuffAround takes no position, so the player is put where the keeper stands to bring the
  // keeper into its range.
  GameManager::Instance()->player->transform()->SetPosition(keeper->transform()->position());
  const engine::Vector3 at = keeper->transform()->position();
  // The two blasts differ in the last flag, so both ways through MakeExplosion meet a footballer.
  hub->MakeExplosion(at, 6.0f, 1.0f, false);
  hub->MakeExplosion(at, 6.0f, 1.0f, true);
  hub->ScarePeople(at, false);
  hub->FreezeStuffAround();
  h.Step(2, kFrame);
  EXPECT_TRUE(keeper->gameObject()->activeInHierarchy());
}

TEST_F(MiniGames, GolfTurnsStrikesAndTheCameraFollowsTheBall) {
  engine::GameObject* green = Start("Golf");
  ASSERT_NE(green, nullptr);
  GolfManager* m = green->GetComponent<GolfManager>();
  Golfer* golfer = m->golfer->gameObject()->GetComponent<Golfer>();
  ASSERT_EQ(golfer->golfMan.get(), m);
  const float yaw = m->golfer->eulerAngles().y;
  input->PressKey(engine::KeyCode::D);
  h.StepSeconds(1.0, kFrame);
  input->ReleaseKey(engine::KeyCode::D);
  // DeltaAngle handles the wrap at 360: a turn from 355 to 10 counts as 15, where plain
  // subtraction would give -345.
  EXPECT_GT(engine::Mathf::DeltaAngle(yaw, m->golfer->eulerAngles().y), 5.0f);
  // Called directly, so the strike does not wait for a swing to play.
  golfer->HitBall();
  h.StepSeconds(0.5, kFrame);
  EXPECT_TRUE(m->followBall);
  EXPECT_GT(m->golfBall->gameObject()->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 0.1f);
  // The camera must be placed from the ball's position in the same frame. One frame behind a ball
  // rolling at 1 m/s would be 0.05 off, more than the 0.01 allowed.
  EXPECT_NEAR(engine::Vector3::Distance(m->golfCam->position(), m->golfBall->position() - m->camOffset), 0.0f, 0.01f);
  m->QuitMiniGame();
  EXPECT_FALSE(green->activeSelf());
}

}  // namespace
}  // namespace game
