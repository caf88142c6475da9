// The phone's cheats and car orders on the booted city: numbered and keyword cheats, the
// spawn cheats, paid and rewarded deliveries, the coin shop and zombie mode.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/core.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/physics.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/ai_manager.h"
#include "game/city/man_ai.h"
#include "game/city/people_off.h"
#include "game/city/traffic_off.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/interactable.h"
#include "game/fx/time_control.h"
#include "game/save/bank.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/services/ad_manager.h"
#include "game/ui/i_gonk.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

// Drives the phone's handlers and the hub's own methods on a booted city and checks what comes
// out: spawned objects, bank balance, gravity, action text, log lines and timers. The fixture
// loads the scene anew for each test, stills people and traffic, and keeps pointers to the hub,
// the UI, the player and the phone that the test bodies use directly. Typed cheats go through
// Type, and delivered objects are looked up by name through Clone. Deliveries, zombie spawns and
// the countdown depend on game time, so those tests step the clock by hand before they look at the
// result.
constexpr double kStep = 0.02;

class Cheats : public ::testing::Test {
 protected:
  engine::testing::Harness h;
  GameManager* hub = nullptr;
  UIManager* ui = nullptr;
  IGonk* phone = nullptr;
  PlayerController* player = nullptr;

  // The order matters. The build is registered before a scene is loaded by index, the services
  // object is marked to survive that load, and the hero count is stored before the city starts up.
  // One step then runs before the instances are fetched. A failed ASSERT here makes gtest skip the
  // test body, so the tests may use phone without a check of their own.
  void SetUp() override {
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("Services");
    keep->AddComponent<ProgressManager>();
    keep->AddComponent<AdManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, 1);
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kStep);
    testing::SwitchPeopleOff();
    testing::SwitchTrafficOff();
    hub = GameManager::Instance();
    ui = UIManager::Instance();
    player = hub->player.get();
    engine::GameObject* apps = engine::GameObject::Find("PhoneApps");
    ASSERT_NE(apps, nullptr);
    phone = apps->GetComponent<IGonk>();
    ASSERT_NE(phone, nullptr);
  }

  std::string Shown() const { return ui->actionText->text(); }
  // The action text is emptied first because consecutive entries often expect the same words.
  // Without that, "Cheat Activated!" left from one entry would satisfy the check of the next one
  // even if it did nothing.
  void Type(const std::string& text) {
    ui->actionText->SetText("");
    ui->cheatInput->SetText(text);
    phone->ProcessEnteredCheat();
  }
  void Run(double seconds) { h.StepSeconds(seconds, kStep); }
  // Measured from where the player stands at the moment of the call, forward along its facing and
  // up along the world's axis. Take the value before stepping if the player may move.
  engine::Vector3 Ahead(float forward, float up) const {
    const engine::Transform* body = player->transform();
    return body->position() + body->forward() * forward + engine::Vector3::up() * up;
  }
  // Spawned copies carry the template's name with a "(Clone)" suffix, so "O_Kart" is searched as
  // "O_Kart(Clone)". The result is null when there is no such object, which tests use to show that
  // nothing was delivered.
  static engine::GameObject* Clone(const std::string& name) { return engine::GameObject::Find(name + "(Clone)"); }
  /// The clip last started on the sound player's own source.
  static AudioManager::Clip LastSound() {
    const AudioManager* audio = AudioManager::Instance();
    const engine::AudioSource* source = audio != nullptr ? audio->GetComponent<engine::AudioSource>() : nullptr;
    // The last voice may be read only from a non-empty list, so a silent source gives null, as
    // does a missing one.
    if (source == nullptr || source->voices().empty()) return nullptr;
    return source->voices().back().clip;
  }
};

TEST_F(Cheats, LowGravityTurnsOnThenBackOff) {
  hub->ActivateCheat(0, 0);
  EXPECT_EQ(engine::Physics::gravity().y, -2.0f);
  EXPECT_EQ(Shown(), "Cheat Activated!");
  // The second identical call is the way back: there is no separate off cheat, and the message
  // tells which way the toggle went.
  hub->ActivateCheat(0, 0);
  EXPECT_EQ(engine::Physics::gravity().y, -9.81f);
  EXPECT_EQ(Shown(), "Cheat DeActivated!");
}

TEST_F(Cheats, TheEntryReadsCodesKeywordsAndTheirNumbers) {
  Bank* bank = Bank::Instance();
  struct Case {
    const char* typed;
    int maxMen;  // AIManager.maxManCount afterwards
    int money;   // added to the bank
    const char* message;
  };
  AIManager* population = AIManager::Instance();
  const int men = population->maxManCount;
  // The rows share one city and run in order, so both numbers are running states and not changes
  // per row. "crowd 40" gives 20 men and "crowd 100" gives 50, half the typed number; the rejected
  // "crowd150" between them must leave 20. The 500 paid by "richness 500" stays in the expected
  // sum of the rows after it.
  const Case cases[] = {
      {"crowd 40", 20, 0, "Cheat Activated!"},
      {"crowd150", 20, 0, IGonk::kWrongCheat},  // out of range: not listed, so wrong
      {"CROWD 100", 50, 0, "Cheat Activated!"},
      {"richness 500", 50, 500, "Cheat Activated!"},
      {"richness 99999999999", 50, 500, IGonk::kWrongCheat},  // past 32 bits
      {"richness", 50, 500, IGonk::kWrongCheat},
      {"MoonWalk", 50, 500, "Cheat Activated!"},
  };
  // If the city already began with 20 men, the first row would pass without the cheat having done
  // anything.
  ASSERT_NE(men, 20);
  // Money is compared as a difference from this balance, so the test does not depend on what the
  // bank holds at the start.
  const int startMoney = bank->MyMoney;
  const int health = player->health;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(c.typed);
    EXPECT_EQ(population->maxManCount, c.maxMen);
    EXPECT_EQ(bank->MyMoney - startMoney, c.money);
    EXPECT_EQ(Shown(), c.message);
  }
  // The money keyword pays; it never lands on the damage row.
  EXPECT_EQ(player->health, health);
  EXPECT_EQ(engine::Physics::gravity().y, -2.0f) << "the listed code in mixed case";
}

TEST_F(Cheats, AGarageKeywordDeliversThatCarWithItsIndex) {
  Type("garage 21");
  engine::GameObject* car = Clone("GarageCar21");
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->GetComponent<VehicleParent>()->id, 21);
  EXPECT_EQ(Shown(), "Cheat Activated!");
  // The car from the first entry still stands in the city, so looking for a clone would prove
  // little here; the message is what shows the refusal.
  Type("garage 83");  // one past the list
  EXPECT_EQ(Shown(), IGonk::kWrongCheat);
}

TEST_F(Cheats, ASpawnCheatNameCreatesItsObjectAheadAndUp) {
  // With a yaw of 90 degrees forward is +X, so 7 ahead and 7 up is the offset (7, 7, 0). A spawn
  // that ignored the facing would land at (0, 7, 7) and fail.
  player->transform()->SetRotation(engine::Quaternion::Euler(0, 90, 0));
  const engine::Vector3 expected = player->transform()->position() + engine::Vector3(7, 7, 0);
  Type("Crate");
  engine::GameObject* crate = Clone("CheatCrate");
  ASSERT_NE(crate, nullptr);
  // Checked before any step runs, so the crate has had no time to fall and the tolerance can be
  // tight.
  EXPECT_LT(engine::Vector3::Distance(crate->transform()->position(), expected), 0.01f);
  EXPECT_EQ(crate->transform()->rotation(), engine::Quaternion::identity()) << "facePlayer is off";
  EXPECT_EQ(Shown(), "CheatCrate Spawned");
  EXPECT_EQ(engine::Physics::gravity().y, -9.81f) << "no numbered cheat ran";
}

TEST_F(Cheats, AnOrderIsDeliveredAfterThePayOutAndASecondReplacesTheFirst) {
  phone->Click_OrderLambo();
  phone->Click_OrderKart();
  // Noted before the pay-out: the delivery point is 7 ahead of the player and 8 up.
  const engine::Vector3 expected = Ahead(7.0f, 8.0f);
  AdManager::Instance()->TestReward();
  h.Step(4, kStep);  // 0.08 s
  EXPECT_EQ(Clone("O_Kart"), nullptr) << "delivered 0.1 s after the pay-out";
  // Two more steps bring the total to 0.12 s, just past the 0.1 s delay.
  h.Step(2, kStep);
  engine::GameObject* kart = Clone("O_Kart");
  ASSERT_NE(kart, nullptr);
  EXPECT_EQ(Clone("O_Lambo"), nullptr);
  // It has begun to drop in the one frame since.
  EXPECT_LT(engine::Vector2::Distance({kart->transform()->position().x, kart->transform()->position().z},
                                      {expected.x, expected.z}),
            0.05f);
  EXPECT_NEAR(kart->transform()->position().y, expected.y, 0.1f);
}

TEST_F(Cheats, NoPendingOrderOrTemplateCreatesNothing) {
  EXPECT_FALSE(hub->GrantCarOrder());
  EXPECT_TRUE(h.Logged("GameManager: a car order paid out with no order pending"));
  // The unknown name is accepted when the order is placed and when it is paid for. The lookup
  // fails at delivery, so the clock has to run past the 0.1 s delay before the log line can be
  // expected.
  hub->O_Lambo = "NoSuchCar";
  phone->Click_OrderLambo();
  AdManager::Instance()->TestReward();
  Run(0.2);
  EXPECT_TRUE(h.Logged("GameManager: no vehicle template 'NoSuchCar'; nothing delivered"));
  // One index below the list and one far beyond it: both must be refused with false rather than
  // read out of range.
  EXPECT_FALSE(hub->SpawnCar(-1));
  EXPECT_FALSE(hub->SpawnCar(1000));
  hub->CarToSpawn.clear();
  hub->SpawnOrderedCar();
  EXPECT_TRUE(h.Logged("GameManager: no ordered car to deliver"));
}

TEST_F(Cheats, TheCoinShopChargesOnlyForAVehicleCreated) {
  Bank* bank = Bank::Instance();
  struct Case {
    const char* what;
    int money;
    std::function<void()> buy;
    bool breakTemplate;
    int left;
    const char* made;
  };
  // A purchase needs more than the price. 1200 buys no sports car and stays 1200, while 1201
  // leaves 1; in the same way 399 buys no chair and 400 leaves 1. The last row has enough money
  // but a template name that does not exist, so the full 400 must remain.
  const Case cases[] = {
      {"sports car at exactly its price", 1200, [this] { phone->GetBMW(); }, false, 1200, nullptr},
      {"sports car", 1201, [this] { phone->GetBMW(); }, false, 1, "GarageCar56"},
      {"chair with 400", 400, [this] { phone->GetChair_Coins(); }, false, 1, "O_Chair"},
      {"chair with 399", 399, [this] { phone->GetChair_Coins(); }, false, 399, nullptr},
      {"formula", 1001, [this] { phone->GetFormulaCar_Coins(); }, false, 1, "O_Formula"},
      {"chair that cannot be delivered", 400, [this] { phone->GetChair_Coins(); }, true, 400, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bank->MyMoney = c.money;
    // Set on each row, so the broken name of one row cannot carry over into another.
    hub->O_Chair = c.breakTemplate ? "Missing" : "O_Chair";
    for (const char* name : {"GarageCar56", "O_Chair", "O_Formula"}) {
      if (engine::GameObject* old = Clone(name)) engine::Destroy(old);
    }
    // Lets the destruction of the old vehicles take effect, so that a clone found after the
    // purchase belongs to this row.
    h.Step(1, kStep);
    c.buy();
    EXPECT_EQ(bank->MyMoney, c.left);
    if (c.made != nullptr) {
      EXPECT_NE(Clone(c.made), nullptr);
    }
  }
}

TEST_F(Cheats, ZombieModeCountsDownAHundredSecondsAndHoldsAtTwenty) {
  engine::GameObject* leverBox = engine::GameObject::Find("ZombieLever");
  ASSERT_NE(leverBox, nullptr);
  Interactable* lever = leverBox->GetComponent<Interactable>();
  engine::Transform* handle = lever->thingToSwitch->transform();
  engine::Text* timer = ui->zombieTimerTxt.get();
  hub->aliveZombies = GameManager::kMaxZombies;  // full: no zombie is made
  // The countdown follows game time, not physics: coarse steps and frames keep 101 s cheap.
  engine::Time::SetFixedDeltaTime(0.25f);
  lever->Interact(engine::Vector3::zero());
  EXPECT_TRUE(hub->zombieMode);
  EXPECT_TRUE(timer->gameObject()->activeSelf());
  EXPECT_EQ(handle->localPosition(), Interactable::kLeverThrown);
  Run(1.01);
  EXPECT_EQ(timer->text(), "100");
  // 50 is a marker value: a second press that restarted the mode would overwrite it.
  hub->zTimer = 50;
  lever->Interact(engine::Vector3::zero());  // a second press does nothing
  EXPECT_EQ(hub->zTimer, 50);
  // Puts back the count that belongs to a text of "100", one less than what is shown. After 99
  // more seconds the text has come down to "1", and one second later the mode ends.
  hub->zTimer = 99;
  h.StepSeconds(99.0, 0.25);  // 100 s after the press
  EXPECT_EQ(timer->text(), "1");
  EXPECT_TRUE(hub->zombieMode);
  EXPECT_EQ(hub->aliveZombies, GameManager::kMaxZombies) << "none while twenty are alive";
  h.StepSeconds(1.0, 0.25);
  EXPECT_FALSE(hub->zombieMode);
  // The text is already reset for the next round although it is hidden, and the lever's handle is
  // back at its resting place.
  EXPECT_EQ(timer->text(), "100");
  EXPECT_FALSE(timer->gameObject()->activeSelf());
  EXPECT_EQ(handle->localPosition(), engine::Vector3(0.286f, -0.09f, -0.184f));
  EXPECT_EQ(LastSound(), AudioManager::Instance()->jingle);
}

TEST_F(Cheats, AZombieComesWhenOneOfTwentyDies) {
  hub->aliveZombies = GameManager::kMaxZombies;
  hub->StartZombieMode(nullptr);
  Run(4.0);
  EXPECT_EQ(hub->aliveZombies, GameManager::kMaxZombies);
  // Frees one of the twenty places. The four seconds before it showed that a full count makes no
  // zombie, so the rise that follows comes from this gap.
  hub->aliveZombies -= 1;
  Run(3.1);
  EXPECT_EQ(hub->aliveZombies, GameManager::kMaxZombies);
  int zombies = 0;
  // The count was set by hand, so a matching number alone would not prove that a zombie exists.
  // The scene's root objects are searched for one, and exactly one must be there.
  for (engine::GameObject* root : h.engine().activeScene()->GetRootGameObjects()) {
    const ManAI* brain = root->GetComponent<ManAI>();
    if (brain != nullptr && brain->gangID == 999 && brain->IsPolice) ++zombies;
  }
  EXPECT_EQ(zombies, 1) << "a hostile zombie";
}

TEST_F(Cheats, ARestartWhileTheLastSpawnIsPendingKeepsOneChain) {
  hub->aliveZombies = 0;
  hub->StartZombieMode(nullptr);
  Run(0.5);
  hub->StopZombieMode();  // its first spawn is still pending
  // Restarted while the first run's spawn still waits. If the old chain lived on beside the new
  // one, each would make its last zombie after the stop and the count would end at 2 instead of 1.
  hub->StartZombieMode(nullptr);
  Run(0.1);
  hub->StopZombieMode();
  Run(5.0);
  // Each chain left makes one last zombie after its mode stopped.
  EXPECT_EQ(hub->aliveZombies, 1);
}

TEST_F(Cheats, ThePhotoPreviewGivesBackTheSlowMotionInForce) {
  TimeControl* keeper = TimeControl::Instance();
  ASSERT_NE(keeper, nullptr);
  // A scale of 0.5 is in force before the preview opens, so giving back the normal 1 would be
  // caught.
  keeper->Multiply(0.5f);
  phone->ShowShareScreen(true);
  // Shown twice but closed once below. If the pauses added up, that single close would leave the
  // game at a standstill.
  phone->ShowShareScreen(true);  // one pause at most
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  EXPECT_TRUE(phone->viewPic->activeSelf());
  phone->ShowShareScreen(false);
  EXPECT_FALSE(keeper->paused());
  EXPECT_EQ(engine::Time::timeScale(), 0.5f);
  EXPECT_FALSE(phone->viewPic->activeSelf());
}

}  // namespace
}  // namespace game
