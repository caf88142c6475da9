// The city hub on the booted city: which character starts where, the character switch
// with its fly-over, the guide arrow and marker, the cut-scene camera and the stand-up.

#include "game/core/game_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/quality_settings.h"
#include "engine/storage/player_prefs.h"
#include "engine/testing/harness.h"
#include "game/city/man_ai.h"
#include "game/city/mission_control.h"
#include "game/core/progress_manager.h"
#include "game/save/player_prefs_keys.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/time_master.h"

namespace game {
namespace {

// Boots the city with a chosen hero count and stored selection, then checks the hub's work on the
// player: the starting character, switching, the guide arrow, cut scenes, standing up after a
// fall, the decal pool and frightened people. A switch hides the player, flies a camera rig over
// the city and shows the player again at the new place, so those tests step frames until
// IsSwitching drops. The hub keeps gun, health and standing point per character, and the tests
// change these before a switch and read them after it. Boot has to run before the shared pointers
// are used.
constexpr double kStep = 0.02;

// Kept apart from the gtest fixture so that a plain TEST can build several cities in one loop. Hub
// joins the two for tests that need a single city.
struct City {
  engine::testing::Harness h;
  ProgressManager* settings = nullptr;
  GameManager* hub = nullptr;
  PlayerController* player = nullptr;
  Shooter* shooter = nullptr;

  /// The city with "HEROS" = `heroes` and a selected character from an earlier run.
  void Boot(int heroes, int selected) {
    // The hero count and the selection must be in place before the scene loads, because the hub
    // picks its character from them while the city starts up. The settings object has to survive
    // that load. The pointers are taken after one step, once the hub exists.
    RegisterBuild(h.engine());
    engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
    settings = keep->AddComponent<ProgressManager>();
    engine::DontDestroyOnLoad(keep);
    engine::PlayerPrefs::SetInt(MyPlayerPrefs::Heros, heroes);
    settings->selectedCharacter = selected;
    h.engine().LoadSceneNow(kCitySceneIndex);
    h.Step(1, kStep);
    hub = GameManager::Instance();
    player = hub->player.get();
    shooter = hub->shooter.get();
  }

  /// Steps until `done` holds; false after `limit` seconds.
  bool StepUntil(const std::function<bool()>& done, double limit = 20.0) {
    // The condition is tested before each step, so one that already holds costs no frame, and once
    // more after the last step. The limit counts game time, not real time.
    for (double t = 0.0; t < limit; t += kStep) {
      if (done()) return true;
      h.Step(1, kStep);
    }
    return done();
  }
  // Returns false if the switch has not ended within the default 20 seconds, so callers can stop
  // there instead of checking a player who is still hidden.
  bool FinishSwitch() { return StepUntil([this] { return !hub->IsSwitching; }); }

  engine::Vector3 Position() const { return player->transform()->position(); }
  // The id indexes the list directly and must be in range. The hub moves a character's point to
  // where that character was left, so the value can differ before and after a switch.
  engine::Vector3 StandingPoint(int id) const { return hub->gonkPositions[static_cast<size_t>(id)]->position(); }
  // Ignores height, because the player settles on the ground and its y seldom matches a marker's
  // exactly.
  static float Flat(engine::Vector3 a, engine::Vector3 b) {
    return engine::Vector2::Distance(engine::Vector2(a.x, a.z), engine::Vector2(b.x, b.z));
  }
};

class Hub : public ::testing::Test, public City {};

TEST(HubStart, PlaysTheCharacterTheStoryHasUnlocked) {
  struct Case {
    int heroes;
    int selected;
    int played;
  };
  // With 0 heroes the stored choice of 1 is overruled and character 0 plays. With 1 hero either
  // choice stands, so 1 gives 1 and 0 gives 0.
  for (const Case c : {Case{0, 1, 0}, Case{0, 0, 0}, Case{1, 1, 1}, Case{1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "HEROS " << c.heroes << ", selected " << c.selected);
    // Built inside the loop, so each row gets its own harness and a newly loaded city.
    City city;
    city.Boot(c.heroes, c.selected);
    const GameManager& hub = *city.hub;
    const PlayerController& player = *city.player;
    EXPECT_EQ(hub.selectedGonk, c.played);
    EXPECT_EQ(city.settings->selectedCharacter, c.played) << "a stale selection is reset";
    EXPECT_LT(City::Flat(city.Position(), city.StandingPoint(c.played)), 0.01f);
    EXPECT_EQ(hub.heroes, c.heroes);
    EXPECT_EQ(player.transform()->rotation(), hub.gonkPositions[static_cast<size_t>(c.played)]->rotation());
    // Each character carries its own gun and skin.
    EXPECT_EQ(city.shooter->Gun(PlayerController::kJackGun)->IsLocked, c.played == 1);
    EXPECT_EQ(city.shooter->Gun(PlayerController::kMikeGun)->IsLocked, c.played == 0);
    EXPECT_EQ(player.playerMat->mainTexture(), c.played == 1 ? player.mikeTex : player.jackTex);
    const UIManager* ui = UIManager::Instance();
    ASSERT_EQ(ui->powBtns.size(), 2u);
    EXPECT_EQ(ui->powBtns[0]->activeSelf(), c.played == 0);
    EXPECT_EQ(ui->powBtns[1]->activeSelf(), c.played == 1);
    // At the start no character has a remembered gun, and the first two have full health. The
    // lists have three slots although two characters are played here.
    EXPECT_EQ(hub.gonkGunIds, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(hub.gonkHealths, (std::vector<int32_t>{100, 100, 0}));
    EXPECT_EQ(hub.policeTarget.get(), player.transform());
  }
}

TEST_F(Hub, AnUnknownCharacterSpawnsTheFirstWithALogLine) {
  // Character 2 has no standing point. The hub must fall back to 0 and also correct the stored
  // selection, or the next start would meet the same bad value.
  Boot(1, 2);
  EXPECT_EQ(hub->selectedGonk, 0);
  EXPECT_EQ(settings->selectedCharacter, 0);
  EXPECT_LT(Flat(Position(), StandingPoint(0)), 0.01f);
  EXPECT_TRUE(h.Logged("GameManager: character 2 has no standing point; spawning 0"));
}

TEST_F(Hub, RefusesSwitchesToTheSameOrAnUnknownCharacterAndDuringASwitch) {
  Boot(1, 0);
  // 0 is the character already in play, 2 has no standing point, and -1 and 99 lie outside the
  // list. None of them may hide the player or begin a flight.
  for (int id : {0, 2, -1, 99}) {
    hub->SwitchGonk(id);
    EXPECT_FALSE(hub->IsSwitching) << id;
    EXPECT_TRUE(player->gameObject()->activeSelf()) << id;
  }
  EXPECT_TRUE(h.Logged("GameManager: no standing point for a switch to character 2"));
  hub->SwitchGonk(1);
  ASSERT_TRUE(hub->IsSwitching);
  h.Step(10, kStep);
  hub->SwitchGonk(0);  // during the switch
  // The running switch has already selected 1, so an accepted request for 0 would show in both the
  // hub and the settings.
  EXPECT_EQ(hub->selectedGonk, 1);
  EXPECT_EQ(settings->selectedCharacter, 1);
}

TEST_F(Hub, AwayAndBackRestoresEachCharactersGunHealthAndPlace) {
  Boot(1, 0);
  player->CancelInvoke("Heal");  // the slow healing would add to the restored health
  const engine::Vector3 left(5.0f, 0.05f, 7.0f);
  player->transform()->SetPosition(left);
  player->health = 70;
  shooter->SwitchWeaponDirectly(PlayerController::kJackGun);
  h.Step(1, kStep);
  // Read after a step rather than taken from the value set above, because the player may settle a
  // little once physics runs.
  const engine::Vector3 where = Position();

  hub->SwitchGonk(1);
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(hub->selectedGonk, 1);
  EXPECT_LT(Flat(Position(), StandingPoint(1)), 0.1f);
  // 100 is the second character's own health; 70 here would mean that the first one's value had
  // been carried over.
  EXPECT_EQ(player->health, 100);
  EXPECT_EQ(shooter->currGunId, 0) << "the second character starts bare-handed";
  EXPECT_LT(Flat(StandingPoint(0), where), 0.01f) << "the first character waits where it was left";
  EXPECT_FALSE(shooter->Gun(PlayerController::kMikeGun)->IsLocked);
  EXPECT_TRUE(shooter->Gun(PlayerController::kJackGun)->IsLocked);

  // Health and gun now differ from those the first character left with, so a mix-up of the two
  // slots would show after the way back.
  player->health = 50;
  shooter->SwitchWeaponDirectly(PlayerController::kMikeGun);
  h.Step(1, kStep);
  hub->SwitchGonk(0);
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(player->health, 70);
  EXPECT_EQ(shooter->currGunId, PlayerController::kJackGun);
  EXPECT_LT(Flat(Position(), where), 0.1f);
  EXPECT_EQ(hub->gonkHealths[1], 50);
  EXPECT_EQ(hub->gonkGunIds[1], PlayerController::kMikeGun);
  // The bar has to follow the restored health: 70 of 100 fills 0.7 of it.
  EXPECT_EQ(UIManager::Instance()->healthBarImg->fillAmount(), 0.7f);
}

TEST_F(Hub, TheFlyOverClimbsCrossesAndComesDown) {
  Boot(1, 0);
  engine::Transform* rig = hub->switchCamAnchor.get();
  engine::AudioListener* ears = hub->switchCam->gameObject()->GetComponent<engine::AudioListener>();
  // Changed after the city has started, so the 1.5 expected at the end has to come from the
  // settings object.
  settings->lodBias = 1.5f;
  const engine::Vector3 start = Position();
  hub->SwitchGonk(1);
  // Nothing is stepped between the call and these checks: the rig, the hidden player, the
  // controls, the listener, the detail level and the sound must all have changed when SwitchGonk
  // returns.
  EXPECT_TRUE(rig->gameObject()->activeSelf());
  EXPECT_FALSE(player->gameObject()->activeSelf());
  EXPECT_FALSE(UIManager::Instance()->FPSControls->activeSelf());
  EXPECT_TRUE(ears->enabled());
  EXPECT_EQ(engine::QualitySettings::lodBias(), 10.0f);
  float vol = 0.0f;
  ASSERT_TRUE(hub->vehicleTimeMaster->masterMixer->GetFloat("Vol", vol));
  // The mixer is turned down to -80 dB for the flight, which is practically silence, and must be
  // back at 0 dB after landing.
  EXPECT_EQ(vol, -80.0f);

  // At 2.9 s the rig is still on leg 0, the climb. 3.5 s later, 6.4 s into the flight, it is on
  // leg 1 and over the new place, but the player must stay hidden until the last leg is done.
  h.StepSeconds(2.9, kStep);
  EXPECT_EQ(hub->currCamPoint, 0);
  EXPECT_NEAR(rig->position().y, start.y + GameManager::kSwitchHeight, 1.0f) << "straight up above the old place";
  EXPECT_LT(Flat(rig->position(), start), 1.0f);
  h.StepSeconds(3.5, kStep);
  EXPECT_EQ(hub->currCamPoint, 1);
  EXPECT_LT(Flat(rig->position(), StandingPoint(1)), 1.0f) << "across to above the new place";
  EXPECT_TRUE(hub->IsSwitching);
  EXPECT_FALSE(player->gameObject()->activeSelf());

  ASSERT_TRUE(FinishSwitch());
  EXPECT_FALSE(rig->gameObject()->activeSelf());
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_TRUE(UIManager::Instance()->FPSControls->activeSelf());
  EXPECT_FALSE(ears->enabled());
  EXPECT_EQ(engine::QualitySettings::lodBias(), 1.5f) << "back to the setting";
  ASSERT_TRUE(hub->vehicleTimeMaster->masterMixer->GetFloat("Vol", vol));
  EXPECT_EQ(vol, 0.0f);
  EXPECT_LT(engine::Vector3::Distance(rig->position(), hub->sCamPositions[2]), 0.01f) << "down at the view";
}

TEST_F(Hub, ASwitchBackWithoutMovingFliesTheWholeWay) {
  Boot(1, 0);
  hub->SwitchGonk(1);
  ASSERT_TRUE(FinishSwitch());
  h.Step(1, kStep);
  // The rig now starts where the last switch ended: only the last leg may arrive.
  hub->SwitchGonk(0);
  h.Step(5, kStep);
  EXPECT_TRUE(hub->IsSwitching);
  hub->SwitchGonk(1);
  EXPECT_EQ(hub->selectedGonk, 0) << "a second switch during the flight is refused";
  // With the five steps before it this makes 6.1 s in the air. Ending the flight as soon as the
  // rig is at the final view would have finished it in the first frames.
  h.StepSeconds(6.0, kStep);
  EXPECT_TRUE(hub->IsSwitching);
  EXPECT_FALSE(player->gameObject()->activeSelf());
  ASSERT_TRUE(FinishSwitch());
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_LT(Flat(Position(), StandingPoint(0)), 0.1f);
}

TEST_F(Hub, ASwitchEndingAtGoalNineStartsTheEscape) {
  Boot(1, 0);
  MissionControl* story = MissionControl::Control();
  ASSERT_NE(story, nullptr);
  // With the second hero unlocked the story is over and its giver gone; one stands in.
  ASSERT_FALSE(story->missions.empty());
  // The arrival at goal 9 switches this object off, so there has to be a live mission in the first
  // slot for the step to act on.
  story->missions[0] = engine::GameObject::Create("MissionGiver")->AddComponent<Mission>();
  story->currGoal = 9;
  hub->SwitchGonk(1);
  // Seven seconds is still short of the landing. The goal must not move on when the switch starts
  // or while the rig is flying.
  h.StepSeconds(7.0, kStep);
  EXPECT_EQ(story->currGoal, 9) << "only the arrival moves the story";
  ASSERT_TRUE(FinishSwitch());
  EXPECT_EQ(story->currGoal, 10);
  EXPECT_EQ(UIManager::Instance()->missionText->text(), story->missionGoals[10]);
  EXPECT_FALSE(story->missions[0]->gameObject()->activeSelf());
  EXPECT_TRUE(h.Logged("YESSS "));
  EXPECT_TRUE(h.Logged("MAX WANTED LVL"));
}

TEST_F(Hub, TheGuideArrowFloatsAheadAndRisesAsThePlayerLooksUp) {
  Boot(0, 0);
  hub->ActivateMarker(true);
  EXPECT_TRUE(hub->worldMarker->gameObject()->activeSelf());
  Look* look = player->look();
  // The expected height is (70 - pitch) / 140 * 5 - 0.75. Looking level gives 2.5 - 0.75 = 1.75,
  // looking up 30 degrees gives about 2.82, and looking down 70 degrees gives the lowest value,
  // -0.75.
  struct Case {
    float pitch;
    float height;
  };
  // Positive pitch looks down.
  for (const Case c : {Case{0.0f, 1.75f}, Case{-30.0f, 100.0f / 140.0f * 5.0f - 0.75f}, Case{70.0f, -0.75f}}) {
    look->SetPitchYaw(c.pitch, 0.0f);
    h.Step(2, kStep);
    const engine::Transform* body = player->transform();
    // The arrow stands ahead of the body by the z part of its offset, while its height comes from
    // the table above.
    const engine::Vector3 expected =
        body->position() + engine::Vector3(0, c.height, 0) + body->forward() * hub->playerArrowOffset.z;
    EXPECT_LT(engine::Vector3::Distance(hub->worldArrow->position(), expected), 0.001f) << c.pitch;
  }
  const engine::Vector3 toMarker = hub->worldMarker->position() - hub->worldArrow->position();
  // A dot product above 0.999 allows an error of less than 3 degrees between the arrow's direction
  // and the line to the marker.
  EXPECT_GT(engine::Vector3::Dot(hub->worldArrow->forward(), toMarker.normalized()), 0.999f) << "it points at the marker";

  hub->ActivateMarker(false);
  EXPECT_FALSE(hub->worldArrow->gameObject()->activeSelf());
  EXPECT_FALSE(hub->worldMarker->gameObject()->activeSelf());
}

TEST_F(Hub, TheCutSceneCameraFliesToItsTargetAndBack) {
  Boot(0, 0);
  engine::GameObject* target = engine::GameObject::Create("CutSceneTarget");
  target->transform()->SetPositionAndRotation(engine::Vector3(20, 15, 30), engine::Quaternion::Euler(20, 90, 0));
  // The lines go to the UI together with the camera's target, and the player's view and controls
  // are off when the call returns.
  hub->StartCutSceneCam(true, target->transform(), {"Hello.", "Bye."});
  UIManager* ui = UIManager::Instance();
  EXPECT_TRUE(hub->PlayingCutScene);
  EXPECT_FALSE(shooter->gameObject()->activeSelf());
  EXPECT_TRUE(hub->switchCamAnchor->gameObject()->activeSelf());
  EXPECT_FALSE(ui->FPSControls->activeSelf());
  EXPECT_EQ(ui->dialogues, (std::vector<std::string>{"Hello.", "Bye."}));
  // The camera glides to its target, so time has to pass before its position is compared.
  h.StepSeconds(3.0, kStep);
  EXPECT_LT(engine::Vector3::Distance(hub->switchCam->position(), target->transform()->position()), 0.05f);

  // Ending needs neither target nor lines, so null and an empty list are passed. The way back is
  // not a glide: the checks follow without a step, and the camera must already sit at its anchor
  // again.
  hub->StartCutSceneCam(false, nullptr, {});
  EXPECT_FALSE(hub->PlayingCutScene);
  EXPECT_TRUE(shooter->gameObject()->activeSelf());
  EXPECT_FALSE(hub->switchCamAnchor->gameObject()->activeSelf());
  EXPECT_TRUE(ui->FPSControls->activeSelf());
  EXPECT_EQ(hub->switchCam->localPosition(), engine::Vector3::zero());
}

class StandUp : public Hub {
 protected:
  engine::Transform* ragdoll = nullptr;
  engine::Rigidbody* body = nullptr;

  // Puts the player into the fallen state by hand: ragdoll shown, walking character hidden, body
  // laid at the given point. Boot must have run first, as the ragdoll is reached through the
  // player. The ragdoll's child 1 is the body whose rest and position decide the stand-up.
  void Fall(engine::Vector3 at) {
    ragdoll = player->PlayerRagdoll.get();
    ragdoll->gameObject()->SetActive(true);
    player->gameObject()->SetActive(false);
    body = ragdoll->GetChild(1)->gameObject()->GetComponent<engine::Rigidbody>();
    body->SetIsKinematic(true);  // lies where the test puts it
    ragdoll->GetChild(1)->SetPosition(at);
  }
};

TEST_F(StandUp, WaitsForTheBodyToRestThenStandsThere) {
  Boot(0, 0);
  Fall(engine::Vector3(12, 0.5f, -4));
  engine::GameObject* shock = ragdoll->GetChild(1)->GetChild(3)->gameObject();
  shock->SetActive(true);
  // Made movable again so that it can hold a velocity. With gravity off, the 3 m/s set here is the
  // motion that TryStandUp has to notice.
  body->SetIsKinematic(false);
  body->SetVelocity(engine::Vector3(0, 0, 3));
  body->SetUseGravity(false);
  hub->TryStandUp();
  EXPECT_FALSE(player->gameObject()->activeSelf()) << "still moving";
  EXPECT_FALSE(shock->activeSelf()) << "the shock ends either way";
  // A refused attempt schedules the next one itself, so the caller need not ask again.
  EXPECT_TRUE(hub->IsInvoking("TryStandUp"));
  body->SetVelocity(engine::Vector3::zero());
  body->SetIsKinematic(true);
  const engine::Vector3 rest = ragdoll->GetChild(1)->position();
  // Long enough for the scheduled retry to come round, now that the body lies still.
  h.StepSeconds(1.1, kStep);
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(ragdoll->gameObject()->activeSelf());
  EXPECT_LT(engine::Vector3::Distance(Position(), rest), 0.2f);
  EXPECT_TRUE(UIManager::Instance()->ch_dot->transform()->parent()->gameObject()->activeSelf());
}

TEST_F(StandUp, AForcedStandUpCancelsThePendingRetry) {
  Boot(0, 0);
  Fall(engine::Vector3(12, 0.5f, -4));
  // Stands for a retry still waiting at the moment the player is made to stand up.
  hub->Invoke("TryStandUp", 2.0f);
  hub->StandUp();  // the ragdoll's forced stand-up
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(hub->IsInvoking("TryStandUp"));
  player->transform()->SetPosition(engine::Vector3(35, 0.05f, -50));
  // Runs past the 2 s at which the retry was due. Had it survived, it could have pulled the player
  // back to the ragdoll's place.
  h.StepSeconds(3.0, kStep);
  EXPECT_LT(Flat(Position(), engine::Vector3(35, 0, -50)), 0.1f) << "the walking character stays where it walked";
  // With the ragdoll hidden neither does anything.
  hub->TryStandUp();
  hub->StandUp();
  EXPECT_TRUE(player->gameObject()->activeSelf());
  EXPECT_FALSE(hub->IsInvoking("TryStandUp"));
}

TEST_F(Hub, TheDecalPoolHandsOutTenThenReusesThemOldestFirst) {
  Boot(0, 0);
  // A bare object is enough as a template, since the test follows which object is handed out and
  // not how it looks.
  h.engine().RegisterTemplate("TestDecal", [] { return engine::GameObject::Create("Decal"); });
  hub->bulletMark = "TestDecal";
  engine::GameObject* holder = engine::GameObject::Create("Wall");
  std::vector<engine::GameObject*> first;
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* decal = hub->GetBulletDecal();
    ASSERT_NE(decal, nullptr);
    // Attached as if stuck to a wall, so that the reuse below has a parent to remove.
    decal->transform()->SetParent(holder->transform());
    first.push_back(decal);
  }
  EXPECT_EQ(hub->GetBulletDecal(), first[0]) << "the eleventh is the first again";
  EXPECT_EQ(first[0]->transform()->parent(), nullptr) << "taken off what it was stuck to";
  // Destroys the decal that is next in line, as happens when the thing it was stuck to goes away.
  // The pool must refill that slot and not hand out a dead pointer, and the turn then passes on to
  // the third as usual.
  engine::Destroy(first[1]);
  h.Step(1, kStep);
  engine::GameObject* remade = hub->GetBulletDecal();
  ASSERT_NE(remade, nullptr);
  EXPECT_NE(remade, first[1]);
  EXPECT_EQ(hub->bulletDecals[1].get(), remade) << "made anew in its place";
  EXPECT_EQ(hub->GetBulletDecal(), first[2]);

  // With a size of zero there is no slot to take, so the call must return null before it works out
  // an index.
  hub->totalBulletMarks = 0;
  EXPECT_EQ(hub->GetBulletDecal(), nullptr) << "a pool of nothing hands out nothing";
}

TEST_F(Hub, AShotScaresThePeopleWithinTenMetresWhoAreNotFrozen) {
  Boot(0, 0);
  const engine::Vector3 shot(300, 0, 300);
  // Builds a bystander at an offset along x from the shot. The tag and the capsule are set because
  // a person in this test is a bare object and has nothing else to be found by.
  auto person = [&](const char* name, float x, bool frozen) {
    engine::GameObject* body = engine::GameObject::Create(name);
    body->tag = "PPL";
    body->transform()->SetPosition(shot + engine::Vector3(x, 1, 0));
    body->AddComponent<engine::CapsuleCollider>();
    ManAI* brain = body->AddComponent<ManAI>();
    brain->IsFrozen = frozen;
    return brain;
  };
  // Near and Frozen stand equally far from the shot, 4 m to either side, so the frozen flag is
  // what separates them. Far is 12 m away, outside the ten.
  const ManAI* near = person("Near", 4, false);
  const ManAI* frozen = person("Frozen", -4, true);
  const ManAI* far = person("Far", 12, false);
  // The bodies were placed without a step in between, so physics is told of their positions before
  // the hub searches around the shot.
  engine::Physics::SyncTransforms();
  h.ClearLog();
  hub->ScarePeople(shot, true);
  EXPECT_TRUE(near->RunningForLife) << "scared into running";
  EXPECT_FALSE(frozen->RunningForLife);
  EXPECT_FALSE(far->RunningForLife);
}

}  // namespace
}  // namespace game
