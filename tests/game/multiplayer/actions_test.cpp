// The avatar's actions on the match rig (what the other games see of shots, hits on
// scenery and blasts; dances and the dance grenade with a forged dance call; speech; the
// power-up look; portals and the trigger volumes only the local avatar may use; the map's
// car through the hand-off the city uses), and the match's sound and effects managers.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "engine/addons/camera_shake.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "game/core/progress_manager.h"
#include "game/multiplayer/avatar_weapon_fx.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/mp_shooter.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/multiplayer/match_protocol.h"
#include "game/vehicles/mobile_input_get.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

using engine::RpcTarget;
using engine::Vector3;

/// Map 0's car: the room's network car.
const std::string kRoomCar = std::string(MatchProtocol::kCar) + "(Clone)";

bool IntoPlay(MatchRig& rig, size_t games) {
  if (!IntoMatch(rig, games, 1, static_cast<int>(games))) return false;
  return rig.PumpUntil([&] {
    for (size_t i = 0; i < games; ++i) {
      if (!Playing(rig, i)) return false;
    }
    return true;
  }, 10 * kRoundsPerSecond);
}

/// Game i's scene object named `name` with a collider, or null.
engine::Collider* ColliderNamed(MatchRig& rig, size_t i, const std::string& name) {
  engine::Collider* found = nullptr;
  rig.With(i, [&] {
    if (engine::GameObject* o = engine::GameObject::Find(name)) found = o->GetComponent<engine::Collider>();
  });
  return found;
}

/// The live decal of game i lying at `at`, or null.
engine::GameObject* DecalAt(MatchRig& rig, size_t i, const Vector3& at) {
  for (const engine::Ref<engine::GameObject>& d : Match(rig, i).bulletDecals) {
    if (d && Vector3::Distance(d->transform()->position(), at) < 1e-3f) return d.get();
  }
  return nullptr;
}

const engine::RoomPlayer* PlayerOf(MatchRig& rig, size_t in, size_t owner) {
  for (const engine::RoomPlayer* p : rig[in].client().currentRoom()->players()) {
    if (p->actorNumber() == Own(rig, owner).OwnerActor()) return p;
  }
  return nullptr;
}

/// Game i logged a line starting with `start`.
bool LoggedPart(MatchRig& rig, size_t i, const std::string& start) {
  for (const engine::LogLine& line : rig[i].harness->logLines()) {
    if (line.text.rfind(start, 0) == 0) return true;
  }
  return false;
}

bool Dancing(MatchRig& rig, size_t i) { return Own(rig, i).danceCam && Own(rig, i).danceCam->activeSelf(); }

/// Counts the body's catchphrase requests (the body driver's own look is not built here).
class QuoteCounter : public engine::Component {
 public:
  int quotes = 0;
  void PlayQuote() { ++quotes; }
  const engine::MethodTable& Methods() const override {
    static const engine::MethodTable table =
        engine::MethodTable::Of<QuoteCounter>("QuoteCounter", {{"PlayQuote", &QuoteCounter::PlayQuote}});
    return table;
  }
};

TEST(MatchActions, OthersSeeShotsHitsOnSceneryAndBlasts) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  rig.Pump(kRoundsPerSecond);
  MPPlayerController* copy = CopyOf(rig, 1, 0);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->shownGunId(), Own(rig, 0).myPrimaryWeapon);

  // A shot: the shooter shows on the others' minimap.
  rig.With(1, [&] { copy->HideOnMap(); });
  rig.With(0, [&] { Own(rig, 0).SendShootRPC(); });
  rig.Pump(10);
  EXPECT_FALSE(copy->InvisibleOnMap);
  // ...and its shown gun flashes on the other game.
  rig.With(1, [&] {
    const engine::Transform* gun = copy->avatarGuns[static_cast<size_t>(copy->shownGunId())].get();
    const AvatarWeaponFx* gunFx = gun != nullptr ? gun->gameObject()->GetComponent<AvatarWeaponFx>() : nullptr;
    ASSERT_NE(gunFx, nullptr);
    ASSERT_TRUE(gunFx->muzzle);
    EXPECT_FALSE(gunFx->muzzle->isPlaying());
  });
  bool flashed = false;
  rig.With(0, [&] { Own(rig, 0).SendShootRPC(); });
  for (int round = 0; round < 10 && !flashed; ++round) {
    rig.Pump(1);
    rig.With(1, [&] {
      const engine::Transform* gun = copy->avatarGuns[static_cast<size_t>(copy->shownGunId())].get();
      flashed = gun->gameObject()->GetComponent<AvatarWeaponFx>()->muzzle->isPlaying();
    });
  }
  EXPECT_TRUE(flashed);

  // Hits on scenery: a decal scaled by this client's damage of that gun; a gun it does not
  // know scales nothing; nonsense points and angles are dropped.
  int32_t damage = 0;
  rig.With(1, [&] { damage = Match(rig, 1).shooter->Gun(1)->gunDamage; });
  const Vector3 known(1003.0f, 1.0f, 4.0f);
  const Vector3 unknown(1003.0f, 1.0f, 6.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  rig.With(0, [&] {
    Own(rig, 0).SendShootHitRPC(known, Vector3(0.0f, 90.0f, 0.0f), 1);
    Own(rig, 0).SendShootHitRPC(unknown, Vector3(), 99);
    Own(rig, 0).SendShootHitRPC(Vector3(nan, 0.0f, 0.0f), Vector3(), 1);
    Own(rig, 0).SendShootHitRPC(Vector3(1003.0f, 1.0f, 8.0f), Vector3(0.0f, std::numeric_limits<float>::infinity(), 0.0f), 1);
  });
  rig.Pump(10);
  engine::GameObject* scaled = DecalAt(rig, 1, known);
  engine::GameObject* plain = DecalAt(rig, 1, unknown);
  ASSERT_NE(scaled, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_NEAR(scaled->transform()->localScale().x, 1.0f + static_cast<float>(damage) / 50.0f, 1e-4f);
  EXPECT_NEAR(plain->transform()->localScale().x, 1.0f, 1e-4f);
  EXPECT_EQ(DecalAt(rig, 1, Vector3(1003.0f, 1.0f, 8.0f)), nullptr);
  size_t placed = 0;
  for (const engine::Ref<engine::GameObject>& d : Match(rig, 1).bulletDecals) placed += d ? 1 : 0;
  EXPECT_EQ(placed, 2u);
  EXPECT_TRUE(DecalAt(rig, 0, known) == nullptr) << "the shooter's own copy does not take its own call";

  // An explosion: its burst and sound on the other game; one far off shakes nothing.
  int shown = 0;
  rig.With(1, [&] { shown = MPFxManager::Instance()->explosionsShown; });
  rig.With(0, [&] {
    Own(rig, 0).ShowExplosionToOthers(Vector3(1000.0f, 1.0f, 0.0f), false);
    Own(rig, 0).ShowExplosionToOthers(Vector3(nan, 1.0f, 0.0f), false);
  });
  rig.Pump(10);
  rig.With(1, [&] { EXPECT_EQ(MPFxManager::Instance()->explosionsShown, shown + 1); });
}

TEST(MatchActions, ASecondDanceEndsAtTheFirstOnesDeadlineAndTheOthersSeeBoth) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  MPPlayerController* copy = CopyOf(rig, 1, 0);
  ASSERT_NE(copy, nullptr);
  rig.With(0, [&] { Own(rig, 0).Dance(1); });
  rig.Pump(5);
  EXPECT_TRUE(Dancing(rig, 0));
  EXPECT_TRUE(Own(rig, 0).emoji->activeSelf());
  EXPECT_FALSE(Own(rig, 0).fpsCam->enabled());
  EXPECT_TRUE(copy->emoji->activeSelf());
  EXPECT_TRUE(copy->IsInvoking("ResetLayerWeight"));

  rig.Pump(2 * kRoundsPerSecond);
  rig.With(0, [&] { Own(rig, 0).Dance(1); });
  // 3.5 s after the first dance both end.
  rig.Pump(kRoundsPerSecond + kRoundsPerSecond / 2 + 5);
  EXPECT_FALSE(Dancing(rig, 0));
  EXPECT_FALSE(Own(rig, 0).emoji->activeSelf());
  EXPECT_TRUE(Own(rig, 0).fpsCam->enabled());
  EXPECT_FALSE(Own(rig, 0).IsInvoking("StopDancing"));
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_FALSE(Dancing(rig, 0)) << "no second stop is left to come";
  EXPECT_FALSE(copy->emoji->activeSelf());
}

TEST(MatchActions, ADanceGrenadeMakesOnlyTheAvatarItReachedDanceAndForgedCallsAreIgnored) {
  MatchRig rig(3);
  ASSERT_TRUE(IntoPlay(rig, 3));
  // The third player stands well away from the second, the first away from both and from
  // the empty spot below.
  rig.With(0, [&] { Own(rig, 0).transform()->SetPosition({985.0f, 0.1f, 0.0f}); });
  rig.With(1, [&] { Own(rig, 1).transform()->SetPosition({990.0f, 0.1f, -15.0f}); });
  rig.With(2, [&] { Own(rig, 2).transform()->SetPosition({1015.0f, 0.1f, 15.0f}); });
  rig.Pump(kRoundsPerSecond);

  // The third client calls for the second one's dance: with no dance grenade of its own,
  // and then with one set off far from the second.
  rig.With(2, [&] { CopyOf(rig, 2, 1)->view()->RPC("DanceToBoogieNade", *PlayerOf(rig, 2, 1)); });
  rig.Pump(10);
  EXPECT_FALSE(Dancing(rig, 1));
  EXPECT_TRUE(LoggedPart(rig, 1, "Ignored a dance call from actor " + std::to_string(Own(rig, 2).OwnerActor())));

  rig.With(2, [&] {
    Own(rig, 2).ShowExplosionToOthers(Own(rig, 2).transform()->position(), true);
    CopyOf(rig, 2, 1)->view()->RPC("DanceToBoogieNade", *PlayerOf(rig, 2, 1));
  });
  rig.Pump(10);
  EXPECT_FALSE(Dancing(rig, 1));

  // The first player's grenade goes off at the second: only the second dances.
  rig.With(0, [&] {
    const Vector3 at = CopyOf(rig, 0, 1)->transform()->position();
    Own(rig, 0).ShowExplosionToOthers(at, true);
    Match(rig, 0).MakeExplosion(at, static_cast<float>(Match(rig, 0).grenadeRadius) * MPGameManager::kDanceReach, 1.0f,
                                true, 2);
  });
  rig.Pump(10);
  EXPECT_TRUE(Dancing(rig, 1));
  EXPECT_FALSE(Dancing(rig, 2));
  EXPECT_FALSE(Dancing(rig, 0));

  // A dance grenade that reaches nobody makes nobody dance.
  rig.Pump(5 * kRoundsPerSecond);
  rig.With(0, [&] {
    const Vector3 empty(1000.0f, 0.5f, 28.0f);
    Own(rig, 0).ShowExplosionToOthers(empty, true);
    Match(rig, 0).MakeExplosion(empty, 6.6f, 1.0f, true, 2);
  });
  rig.Pump(10);
  for (size_t i = 0; i < 3; ++i) EXPECT_FALSE(Dancing(rig, i)) << "game " << i;
}

TEST(MatchActions, TheCatchphraseGoesOutOnlyWhileTheOwnerIsNotAlreadySpeaking) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  QuoteCounter* heard = nullptr;
  rig.With(1, [&] { heard = CopyOf(rig, 1, 0)->avik->gameObject()->AddComponent<QuoteCounter>(); });
  QuoteCounter* own = nullptr;
  rig.With(0, [&] { own = Own(rig, 0).avik->gameObject()->AddComponent<QuoteCounter>(); });
  rig.With(0, [&] { Own(rig, 0).Speak(); });
  rig.Pump(10);
  EXPECT_EQ(heard->quotes, 1);
  EXPECT_EQ(own->quotes, 1);
  // While the voice still plays, a second press is heard only here.
  rig.With(0, [&] {
    engine::AudioSource* voice = Own(rig, 0).avik->voice.get();
    voice->clip = engine::AudioClip::Generate("quote", 2.0f, 300.0f);
    voice->Play();
    Own(rig, 0).Speak();
  });
  rig.Pump(10);
  EXPECT_EQ(heard->quotes, 1);
  EXPECT_EQ(own->quotes, 2);
}

TEST(MatchActions, PortalsMoveOnlyTheLocalAvatarAndNotTwiceWithinASecond) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  engine::Transform* one = Match(rig, 0).portal1.get();
  engine::Transform* two = Match(rig, 0).portal2.get();
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  MPPlayerController& me = Own(rig, 0);
  auto enter = [&](engine::Transform* portal) {
    rig.With(0, [&] { me.OnTriggerEnter(*portal->gameObject()->GetComponent<engine::Collider>()); });
  };
  rig.With(0, [&] { me.transform()->SetPosition(one->position() + Vector3(0.0f, 0.3f, 0.0f)); });
  const float height = me.transform()->position().y;
  enter(one);
  EXPECT_FLOAT_EQ(me.transform()->position().x, two->position().x);
  EXPECT_FLOAT_EQ(me.transform()->position().z, two->position().z);
  EXPECT_FLOAT_EQ(me.transform()->position().y, height);
  // Straight back: within a second the other portal keeps the avatar where it is.
  rig.Pump(kRoundsPerSecond / 2);
  enter(two);
  EXPECT_FLOAT_EQ(me.transform()->position().x, two->position().x);
  rig.Pump(kRoundsPerSecond / 2 + 5);
  enter(two);
  EXPECT_FLOAT_EQ(me.transform()->position().x, one->position().x);
  // Another player's copy walking into a portal here moves nothing.
  MPPlayerController* copy = CopyOf(rig, 0, 1);
  const Vector3 before = copy->transform()->position();
  rig.With(0, [&] { copy->OnTriggerEnter(*one->gameObject()->GetComponent<engine::Collider>()); });
  EXPECT_EQ(copy->transform()->position(), before);
}

TEST(MatchActions, VolumesReactToTheLocalAvatarAndOnlyThePopulationOnesToAnyCopy) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  MPPlayerController* other = CopyOf(rig, 0, 1);
  ASSERT_NE(other, nullptr);
  engine::GameObject* car = nullptr;
  rig.With(0, [&] { car = engine::GameObject::Find(kRoomCar); });
  ASSERT_NE(car, nullptr);
  engine::Collider* door = car->transform()->Find("Door")->gameObject()->GetComponent<engine::Collider>();
  MPUIManager* ui = nullptr;
  rig.With(0, [&] { ui = MPUIManager::Instance(); });

  // Another player at the car's door gives this one nothing to drive.
  rig.With(0, [&] { other->OnTriggerEnter(*door); });
  EXPECT_FALSE(match.carToDrive);
  EXPECT_FALSE(ui->driveButton->activeSelf());
  rig.With(0, [&] { me.OnTriggerEnter(*door); });
  EXPECT_EQ(match.carToDrive.get(), car->GetComponent<MobileInputGet>());
  EXPECT_EQ(ui->vType, VehicleType::Car);
  EXPECT_TRUE(ui->driveButton->activeSelf());
  rig.With(0, [&] { other->OnTriggerExit(*door); });
  EXPECT_TRUE(match.carToDrive) << "another player leaving the door changes nothing";
  rig.With(0, [&] { me.OnTriggerExit(*door); });
  EXPECT_FALSE(match.carToDrive);
  EXPECT_FALSE(ui->driveButton->activeSelf());

  // A spooky volume scares only the local avatar; the gang zone fires for any copy.
  engine::Collider* spooky = ColliderNamed(rig, 0, "Spooky");
  engine::Collider* gang = ColliderNamed(rig, 0, "GANG");
  ASSERT_NE(spooky, nullptr);
  ASSERT_NE(gang, nullptr);
  rig.With(0, [&] { other->OnTriggerEnter(*spooky); });
  EXPECT_FALSE(other->scared);
  rig.With(0, [&] { me.OnTriggerEnter(*spooky); });
  EXPECT_TRUE(me.scared);
  rig.Pump(3 * kRoundsPerSecond + 5);
  EXPECT_FALSE(me.scared);
  rig.With(0, [&] { other->OnTriggerEnter(*gang); });
  EXPECT_FALSE(gang->enabled());

  // A mission pick-up volume and a save point: another copy takes no pick-up; a save point
  // with no save owner that read the player's files writes nothing.
  engine::GameObject* clt = nullptr;
  engine::GameObject* save = nullptr;
  rig.With(0, [&] {
    clt = engine::GameObject::Create("CLT");
    clt->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    save = engine::GameObject::Create("SavePoint");
    save->tag = "Save";
    save->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    other->OnTriggerEnter(*clt->GetComponent<engine::Collider>());
  });
  EXPECT_TRUE(clt->activeSelf());
  rig.With(0, [&] { me.OnTriggerEnter(*clt->GetComponent<engine::Collider>()); });
  EXPECT_FALSE(clt->activeSelf());
  const std::string folder = rig[0].harness->dataFolder();
  rig.With(0, [&] { me.OnTriggerEnter(*save->GetComponent<engine::Collider>()); });
  for (const char* file : {"GunSave.quirn", "BankSave.quirn", "PDealer.quirn"}) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(folder) / file)) << file;
  }
}

TEST(MatchActions, TheMapsCarIsEnteredCarriedLeftAndBailedOutOfThroughTheCitysHandOff) {
  MatchRig rig(2);
  ASSERT_TRUE(IntoPlay(rig, 2));
  MPGameManager& match = Match(rig, 0);
  MPPlayerController& me = Own(rig, 0);
  engine::GameObject* car = nullptr;
  rig.With(0, [&] { car = engine::GameObject::Find(kRoomCar); });
  ASSERT_NE(car, nullptr);
  rig.With(0, [&] {
    me.OnTriggerEnter(*car->transform()->Find("Door")->gameObject()->GetComponent<engine::Collider>());
    match.EnterOrExitCar();
  });
  EXPECT_TRUE(match.InTheCar);
  EXPECT_FALSE(me.gameObject()->activeSelf());
  EXPECT_TRUE(match.carCam->gameObject()->activeSelf());
  EXPECT_TRUE(car->GetComponent<MobileInputGet>()->enabled());
  rig.Pump(kRoundsPerSecond);
  EXPECT_LT(Vector3::Distance(me.transform()->position(), car->transform()->position()), 0.01f) << "carried along";

  rig.With(0, [&] { match.EnterOrExitCar(); });
  EXPECT_FALSE(match.InTheCar);
  EXPECT_TRUE(me.gameObject()->activeSelf());
  EXPECT_FALSE(match.carCam->gameObject()->activeSelf());
  EXPECT_FALSE(match.carToDrive);

  // In again, and out with Left Shift + E's bail-out: thrown as a ragdoll, up again once
  // it rests.
  rig.With(0, [&] {
    match.carToDrive = engine::Ref<MobileInputGet>(car->GetComponent<MobileInputGet>());
    match.EnterOrExitCar();
    match.JumpFromVehicle();
  });
  EXPECT_FALSE(match.InTheCar);
  EXPECT_TRUE(LoggedPart(rig, 0, "Exit velocity: ("));
  EXPECT_TRUE(me.myRagdoll->activeSelf());
  EXPECT_FALSE(me.gameObject()->activeSelf());
  EXPECT_TRUE(match.IsInvoking("TryStandUp"));
  ASSERT_TRUE(rig.PumpUntil([&] { return me.gameObject()->activeSelf(); }, 10 * kRoundsPerSecond));
  EXPECT_FALSE(me.myRagdoll->activeSelf());
}

// --- The sound and effects managers on a bare engine ---

struct MatchFx : ::testing::Test {
  engine::testing::Harness h;
  ProgressManager* progress = nullptr;
  MPFxManager* fx = nullptr;
  MPAudioManager* audio = nullptr;
  engine::CameraShake* shake = nullptr;

  MatchFx() {
    progress = engine::GameObject::Create("ProgressManager")->AddComponent<ProgressManager>();
    engine::GameObject* managers = engine::GameObject::Create("Managers");
    managers->AddComponent<engine::AudioSource>();
    audio = managers->AddComponent<MPAudioManager>();
    shake = managers->AddComponent<engine::CameraShake>();
    engine::GameObject* eye = engine::GameObject::Create("Eye");
    eye->tag = "MainCamera";
    eye->AddComponent<engine::Camera>();
  }
  engine::ParticleSystem* System(const char* name) {
    auto* ps = engine::GameObject::Create(name)->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->Stop(true, engine::ParticleSystemStopBehavior::StopEmittingAndClear);
    return ps;
  }
  void AddFx() {
    fx = engine::GameObject::Find("Managers")->AddComponent<MPFxManager>();
    fx->bloodPs = engine::Ref<engine::ParticleSystem>(System("Blood"));
    fx->hitPs = engine::Ref<engine::ParticleSystem>(System("Hit"));
    fx->explosionPs = engine::Ref<engine::ParticleSystem>(System("Explosion"));
    h.Step();
  }
};

TEST_F(MatchFx, BloodFollowsTheSettingAndAHitIsOneParticle) {
  for (bool blood : {false, true}) {
    progress->enableBlood = blood;
    AddFx();
    fx->PlayBloodPs({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(fx->bloodPs->isPlaying(), blood);
    fx->PlayHit({4.0f, 0.0f, 0.0f});
    EXPECT_EQ(fx->hitPs->particleCount(), 1);
    EXPECT_EQ(fx->hitPs->transform()->position(), Vector3(4.0f, 0.0f, 0.0f));
    engine::Destroy(fx);
    h.Step();
  }
}

TEST_F(MatchFx, AnExplosionShakesTheCameraByDistanceUpToAHundredMetres) {
  AddFx();
  fx->PlayExplosionPs({0.0f, 0.0f, 50.0f});
  EXPECT_EQ(shake->activeShakeCount(), 1);
  fx->PlayExplosionPs({0.0f, 0.0f, 100.0f});
  EXPECT_EQ(shake->activeShakeCount(), 1);
  EXPECT_EQ(fx->explosionsShown, 2);
}

TEST_F(MatchFx, TheSkyTurnsRedForThePowerUpAndBackWhenTheMatchIsLeft) {
  AddFx();
  fx->skyMat = std::make_shared<engine::Material>(engine::Shader::Find("Mobile/Diffuse"));
  fx->MakeSkyRed();
  EXPECT_EQ(fx->skyMat->GetColor("_Tint"), engine::Color(0.49f, 0.137f, 0.137f, 1.0f));
  engine::MaterialPtr sky = fx->skyMat;
  engine::Destroy(fx);
  h.Step();
  EXPECT_EQ(sky->GetColor("_Tint"), engine::Color(0.4922f, 0.4922f, 0.4922f, 1.0f));
}

TEST_F(MatchFx, DuringAprilFoolsEveryScreamIsOof) {
  audio->manScream = {engine::AudioClip::Generate("a", 0.1f, 200.0f), engine::AudioClip::Generate("b", 0.1f, 300.0f)};
  audio->oof = engine::AudioClip::Generate("oof", 0.1f, 400.0f);
  for (int i = 0; i < 10; ++i) EXPECT_NE(audio->GetRandomScream(), audio->oof);
  progress->event_april_fools = true;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(audio->GetRandomScream(), audio->oof);
  // A thud is any hit but the last; fewer than two hits give none.
  audio->carManHits = audio->manScream;
  for (int i = 0; i < 10; ++i) EXPECT_EQ(audio->GetRandomThud(), audio->carManHits.front());
  audio->carManHits.pop_back();
  EXPECT_EQ(audio->GetRandomThud(), nullptr);
}

TEST(MatchCopies, TheCheatsTheMatchKeepsReportOnAndTheOthersOff) {
  engine::testing::Harness h;
  engine::GameObject* managers = engine::GameObject::Create("Managers");
  auto* match = managers->AddComponent<MPGameManager>();
  managers->AddComponent<MPUIManager>();
  struct Case {
    int id;
    bool on;
  };
  for (const Case& c : {Case{5, false}, Case{6, false}, Case{8, true}, Case{9, true}, Case{9, false}, Case{10, true},
                        Case{12, true}, Case{16, false}, Case{18, false}, Case{99, false}}) {
    h.ClearLog();
    match->ActivateCheat(c.id, 0);
    EXPECT_TRUE(h.Logged(c.on ? "Cheat Activated!" : "Cheat DeActivated!")) << "cheat " << c.id;
  }
  EXPECT_FALSE(match->UnlimitedNos) << "toggled twice";
  // Deliveries have no avatar to drop in front of here: nothing is made, nothing breaks.
  match->garageCars = {"A", "B"};
  EXPECT_FALSE(match->SpawnCar(2));
  EXPECT_FALSE(match->SpawnCar(-1));
  match->OrderTank();
  EXPECT_TRUE(match->CarToSpawn.empty());
}

}  // namespace
}  // namespace game::testing
