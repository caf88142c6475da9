// The avatar's looks on the rig: the costume and catchphrase reaching a late joiner, on
// body and ragdoll, what a bad value from a peer does, the words' timing, the power-up
// look, the April-fools outfit, and the victory stands of both modes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/net/network_view.h"
#include "engine/net/room.h"
#include "engine/net/room_teams.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"
#include "game/core/progress_manager.h"
#include "game/customisation/costume_parts.h"
#include "game/customisation/quote_list.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/avatar_weapon_fx.h"
#include "game/multiplayer/dance_cam.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/winner_manager.h"
#include "match_helpers.h"

namespace game::testing {
namespace {

// Eight different ids, so a field that lands in the wrong place cannot pass by accident. The
// checks below read them as hat 5, glasses 3, moustache 2, skin 4, and clothes 7, 8 and 9; the id
// 1 is compared only as part of the whole record.
constexpr Costume kChosen{5, 3, 2, 1, 4, 7, 8, 9};

/// The name of what a mount point wears, empty when nothing.
std::string Worn(const engine::Ref<engine::Transform>& point) {
  // An unset mount and a bare one both give the empty string, and only the first child is named,
  // so a second item on the same mount would go unnoticed.
  return point && point->childCount() > 0 ? point->GetChild(0)->gameObject()->name : std::string();
}

std::shared_ptr<engine::Texture> Texture(const engine::Ref<engine::SkinnedMeshRenderer>& body, size_t slot) {
  // Slot 0 holds the skin, and slots 1 to 3 the shirt, pants and shoes. A body with fewer
  // materials makes at() throw instead of reading past the end.
  return body->sharedMaterials().at(slot)->mainTexture();
}

/// Game i connects, takes `costume` and the catchphrase `words` at `pitch`, and quick-matches.
bool Join(MatchRig& rig, size_t i, const Costume& costume, std::array<int32_t, 3> words, float pitch, int mode,
          bool aprilFools = false) {
  if (!rig.Connect(i)) return false;
  // Runs as game i, so Instance() gives that game's own settings. They must be written before
  // QuickMatch, since the avatar takes its looks from them once it is in the match.
  rig.With(i, [&] {
    ProgressManager* settings = ProgressManager::Instance();
    settings->myCostume = costume;
    settings->event_april_fools = aprilFools;
    auto* quote = settings->GetComponent<QuoteList>();
    quote->myQuote = words;
    quote->myPitch = pitch;
    PhotonManager::Instance()->mapInfos.at(0).maxPlayers = 2;  // full with two: it starts at once
  });
  rig.QuickMatch(i, 0, mode);
  // Game i expects i + 1 players in the room, itself included, so the games have to join in index
  // order: game 0 waits for 1, game 1 for 2.
  return rig.PumpUntil([&] { return rig.InMatch(i, static_cast<int>(i + 1)) && Ready(rig, i); });
}

// True once every game counts all the players and holds a copy of each other player's avatar; a
// game's own avatar is skipped because it is no copy. Tests dereference CopyOf straight after
// this, so they must assert it first.
bool AllIn(MatchRig& rig, size_t games) {
  return rig.PumpUntil([&] {
    for (size_t i = 0; i < games; ++i) {
      if (!rig.InMatch(i, static_cast<int>(games))) return false;
      for (size_t owner = 0; owner < games; ++owner) {
        if (owner != i && CopyOf(rig, i, owner) == nullptr) return false;
      }
    }
    return true;
  });
}

AvatarIk& LooksOf(MPPlayerController& avatar) { return *avatar.avik.get(); }

// Game 0 sends its looks while it is alone in the room, so game 1 can only learn them from what
// the room replays on joining. All checks but the last are made on game 1's copy of game 0's
// avatar.
TEST(AvatarLooks, CostumeAndCatchphraseReachALateJoinerOnBodyAndRagdoll) {
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 1.5f, 1));
  rig.Pump(50);  // the first player is in long before the second
  ASSERT_TRUE(Join(rig, 1, Costume{}, {0, 5, 12}, 1.0f, 1));
  ASSERT_TRUE(AllIn(rig, 2));
  rig.Pump(10);
  AvatarIk& seen = LooksOf(*CopyOf(rig, 1, 0));
  EXPECT_EQ(seen.myCostume, kChosen);
  // The costume is worn twice, on the live body and on the ragdoll's own mounts, so that the
  // avatar does not change its looks when it falls. Instantiating a template adds "(Clone)" to its
  // name.
  for (const auto& mount : {seen.headwear, seen.rHead}) EXPECT_EQ(Worn(mount), "Hat 5(Clone)");
  for (const auto& mount : {seen.eyewear, seen.rEyeWear}) EXPECT_EQ(Worn(mount), "Glasses 3(Clone)");
  for (const auto& mount : {seen.moustaches, seen.rMoustache}) EXPECT_EQ(Worn(mount), "Moustache 2(Clone)");
  const GonkTemplate& parts = *seen.gonkTemplate.get();
  for (const auto& body : {seen.smr, seen.ragdollRend}) {
    EXPECT_EQ(Texture(body, 0), parts.skins[4]);
    EXPECT_EQ(Texture(body, 1), parts.clothes[7]);
    EXPECT_EQ(Texture(body, 2), parts.clothes[8]);
    EXPECT_EQ(Texture(body, 3), parts.clothes[9]);
  }
  EXPECT_EQ(seen.GetSkinTexture(), parts.skins[4]);
  EXPECT_EQ(seen.myQuote, (std::array<int32_t, 3>{1, 2, 3}));
  EXPECT_FLOAT_EQ(seen.myPitch, 1.5f);
  // The owner's own record is the same costume.
  EXPECT_EQ(LooksOf(Own(rig, 0)).myCostume, kChosen);
}

// The three words go one after another through the store's player; a press while they
// play is ignored.
TEST(AvatarLooks, TheCatchphrasePlaysItsWordsInTurnAndIsNotRestarted) {
  // Pitch 2 plays the clips at double speed, so a clip of 0.6 s sounds for 0.3 s. The timing
  // checks divide by that same 2.
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 2.0f, 1));
  ASSERT_TRUE(Join(rig, 1, Costume{}, {0, 5, 12}, 1.0f, 1));
  ASSERT_TRUE(AllIn(rig, 2));
  rig.Pump(10);
  AvatarIk& seen = LooksOf(*CopyOf(rig, 1, 0));
  std::vector<engine::AudioClipPtr> words;
  // The clips are fetched from game 1's word list because that is the game that plays them, and
  // the comparison below is by clip pointer, not by content.
  rig.With(1, [&] {
    const auto& all = ProgressManager::Instance()->GetComponent<QuoteList>()->allWords;
    for (int id : {1, 2, 3}) words.push_back(all.at(static_cast<size_t>(id)).clip);
  });
  struct Heard {
    engine::AudioClipPtr clip;
    double at;
  };
  std::vector<Heard> heard;
  std::vector<engine::AudioClipPtr> sounding;
  double t = 0.0;
  rig.With(1, [&] { seen.PlayQuote(); });
  // 150 rounds of 0.02 s make three seconds, the time the three words have to finish in. The
  // voices are sampled before the pump, so the word started just above is recorded at time 0.
  for (int round = 0; round < 150; ++round) {
    std::vector<engine::AudioClipPtr> now;
    for (const auto& v : seen.voice->voices()) now.push_back(v.clip);
    for (const auto& clip : now) {
      // A clip counts as heard when it sounds now but did not in the round before, so a word
      // lasting twenty rounds is recorded once.
      if (std::find(sounding.begin(), sounding.end(), clip) == sounding.end()) heard.push_back({clip, t});
    }
    sounding = now;
    // Round 3 is 0.06 s in. If this press started a second run, its words would show up as extra
    // entries or shift the start times checked below.
    if (round == 3) rig.With(1, [&] { seen.PlayQuote(); });  // during the first word
    rig.Pump(1);
    t += 0.02;
  }
  ASSERT_EQ(heard.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(heard[i].clip, words[i]) << i;
  EXPECT_NEAR(heard[0].at, 0.0, 1e-9);
  // Each word starts as the one before ends, at the avatar's pitch.
  EXPECT_NEAR(heard[1].at, words[0]->length() / 2.0, 0.05);
  // Measured from the second word's own start, so the sampling error of the first gap does not add
  // to this one. The tolerance of 0.05 s is two and a half rounds.
  EXPECT_NEAR(heard[2].at - heard[1].at, words[1]->length() / 2.0, 0.05);
  // Back at 0, the run is over and has not stopped part-way through the words.
  EXPECT_EQ(seen.currentWord, 0);
}

// Costume ids, word ids and the pitch come from peers in buffered calls that every later
// joiner replays.
TEST(AvatarLooks, BadValuesFromAPeerPutNothingOnAndAreClamped) {
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 1.0f, 1));
  ASSERT_TRUE(Join(rig, 1, Costume{}, {0, 5, 12}, 1.0f, 1));
  ASSERT_TRUE(AllIn(rig, 2));
  rig.With(0, [&] {
    engine::NetworkView& view = *Own(rig, 0).GetComponent<engine::NetworkView>();
    // In Costume's order this is hat 9999, glasses -1, moustache 500, then 3, skin 77, shirt -4,
    // pants 1000 and shoes 2. OthersBuffered leaves the sender's own avatar alone and keeps the
    // call in the room for later joiners.
    MatchProtocol::Send(view, "ShowMyCostume", engine::RpcTarget::OthersBuffered, 9999, -1, 500, 3, 77, -4, 1000, 2);
  });
  rig.Pump(20);
  AvatarIk& seen = LooksOf(*CopyOf(rig, 1, 0));
  // The avatar joined in a hat, glasses and a moustache, so bare mounts show that an id out of
  // range takes the old item off as well as putting nothing on.
  for (const auto& mount : {seen.headwear, seen.eyewear, seen.moustaches, seen.rHead, seen.rEyeWear, seen.rMoustache}) {
    EXPECT_EQ(Worn(mount), "");
  }
  const GonkTemplate& parts = *seen.gonkTemplate.get();
  // Textures differ from mounts: a body needs some skin and clothes, so an id out of range falls
  // back to the first entry. Shoes 2 is valid and still applied, so one bad id does not void the
  // whole call.
  EXPECT_EQ(Texture(seen.smr, 0), parts.skins.front());
  EXPECT_EQ(Texture(seen.smr, 1), parts.clothes.front());
  EXPECT_EQ(Texture(seen.smr, 3), parts.clothes[2]);
  EXPECT_EQ(seen.GetSkinTexture(), parts.skins.front());

  // NaN and infinity become the normal pitch 1, while finite values are held between 0.5 and 2: -3
  // gives 0.5, 100 gives 2, and 1.25 stays. NaN needs its own case because it compares false with
  // both bounds and would slip through a plain clamp.
  const struct {
    float sent, kept;
  } pitches[] = {{std::nanf(""), 1.0f}, {INFINITY, 1.0f}, {0.0f, 0.5f}, {-3.0f, 0.5f}, {100.0f, 2.0f}, {1.25f, 1.25f}};
  for (const auto& p : pitches) {
    rig.With(0, [&] {
      engine::NetworkView& view = *Own(rig, 0).GetComponent<engine::NetworkView>();
      MatchProtocol::Send(view, "SetMyQuote", engine::RpcTarget::AllBuffered, 1, 99999, -7, p.sent);
    });
    rig.Pump(10);
    // The record and the audio source are checked separately, since a pitch clamped in one alone
    // would still sound wrong or be kept wrong.
    EXPECT_FLOAT_EQ(seen.myPitch, p.kept) << p.sent;
    EXPECT_FLOAT_EQ(seen.voice->pitch, p.kept) << p.sent;
  }
  // Words that name no word are not said, and the others still are.
  rig.With(1, [&] { seen.PlayQuote(); });
  // The last pitch sent, 1.25, is in force. Two seconds let word 1 play and the run get past 99999
  // and -7.
  rig.Pump(100);
  EXPECT_EQ(seen.currentWord, 0);
}

TEST(AvatarLooks, ThePowerUpLookLastsTenSeconds) {
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 1.0f, 1));
  ASSERT_TRUE(Join(rig, 1, Costume{}, {0, 5, 12}, 1.0f, 1));
  ASSERT_TRUE(AllIn(rig, 2));
  AvatarIk& seen = LooksOf(*CopyOf(rig, 1, 0));
  // Called directly on the copy, with no pump before the first checks, so the look has to be
  // complete when the call returns.
  rig.With(1, [&] { seen.Nani(); });
  EXPECT_TRUE(seen.naniEyes->activeSelf());
  for (const engine::MaterialPtr& m : seen.smr->sharedMaterials()) {
    EXPECT_EQ(m->shader()->name, AvatarIk::kOutlineShader);
    ASSERT_NE(m->FindColor("_OutlineColor"), nullptr);
    EXPECT_EQ(*m->FindColor("_OutlineColor"), engine::Color::red());
  }
  // The checks at 9 s and at 11 s bracket the ten seconds without depending on the exact round in
  // which the look ends.
  rig.Pump(9 * kRoundsPerSecond);
  EXPECT_TRUE(seen.naniEyes->activeSelf());
  rig.Pump(2 * kRoundsPerSecond);
  EXPECT_FALSE(seen.naniEyes->activeSelf());
  for (const engine::MaterialPtr& m : seen.smr->sharedMaterials()) EXPECT_EQ(m->shader()->name, AvatarIk::kPlainShader);
}

/// The stands taken in game i, and what each one's head wears.
std::vector<std::string> StandHats(MatchRig& rig, size_t i) {
  std::vector<std::string> hats;
  rig.With(i, [&] {
    const WinnerManager& scene = *Match(rig, i).victoryScene.get();
    for (const auto& stand : scene.players) {
      // Inactive stands are untaken ones, so the length of the result is the number of stands
      // taken.
      if (!stand->gameObject()->activeSelf()) continue;
      engine::Transform* head = stand.get();
      for (int index : WinnerManager::kHeadBonePath) head = head->GetChild(index);
      // The hat is expected as the head's third child. A head without one still adds an empty
      // string, which keeps one entry per taken stand.
      hats.push_back(head->childCount() > 2 ? head->GetChild(2)->gameObject()->name : std::string());
    }
  });
  return hats;
}

TEST(Victory, FreeForAllPutsTheWinnerInItsAprilFoolsOutfitOnTheStandUnderTheExplosions) {
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 1.0f, 1, true));
  ASSERT_TRUE(Join(rig, 1, Costume{7, 1, 1, 0, 3, 3, 3, 3}, {0, 5, 12}, 1.0f, 1, true));
  ASSERT_TRUE(AllIn(rig, 2));
  rig.Pump(10);
  const Costume fooled = CostumeParts::AprilFools(kChosen);
  // The outfit replaces the hat, skin, shirt, pants and shoes (5, 4, 7, 8, 9 become 2, 0, 2, 5, 6)
  // and keeps the glasses, the moustache and the fourth id.
  EXPECT_EQ(fooled, (Costume{2, 3, 2, 1, 0, 2, 5, 6}));
  for (size_t i = 0; i < 2; ++i) {
    for (const engine::Ref<MPPlayerController>& a : Match(rig, i).avatars) {
      const Costume& c = a->avik->myCostume;
      // Both players chose different clothes, yet these five ids come out the same for both, in
      // both games. The ids the outfit leaves alone differ between them and are not compared.
      EXPECT_EQ((std::array<int32_t, 5>{c.skinId, c.hatId, c.shirtId, c.pantId, c.shoesId}),
                (std::array<int32_t, 5>{0, 2, 2, 5, 6}));
    }
  }
  ASSERT_TRUE(rig.PumpUntil([&] { return Playing(rig, 0) && Playing(rig, 1); }, 10 * kRoundsPerSecond));
  for (size_t i = 0; i < 2; ++i) {
    MPGameManager& m = Match(rig, i);
    // The round time less the time left is the time already played, so one more second ends the
    // round soon. With 300 set and 290 left it becomes 11, of which 10 are gone. Each game keeps
    // its own round time, so both are changed.
    m.roundTime = m.roundTime - m.PlayTimeLeft() + 1.0f;
  }
  ASSERT_TRUE(
      rig.PumpUntil([&] { return Match(rig, 0).victoryScene->gameObject()->activeSelf(); }, 20 * kRoundsPerSecond));
  rig.Pump(5);
  const std::vector<std::string> hats = StandHats(rig, 0);
  // One stand for two players: in this mode the winner stands alone. Either may have won, and the
  // hat check holds for both because the outfit gives both hat 2.
  ASSERT_EQ(hats.size(), 1u);
  EXPECT_EQ(hats[0], "Hat 2(Clone)");
  rig.With(0, [&] {
    const WinnerManager& scene = *Match(rig, 0).victoryScene.get();
    EXPECT_NE(scene.winnerName->text().find(" is the best gonk"), std::string::npos) << scene.winnerName->text();
    EXPECT_FALSE(scene.players[0]->GetChild(2)->gameObject()->activeSelf());  // no name tags in Free for All
  });
  // One explosion after a second, then the rest 0.5 to 1.5 s apart.
  const auto fired = [&] { return Match(rig, 0).victoryScene->explosionId; };
  EXPECT_LE(fired(), 1);
  // Twelve seconds are enough for up to eight explosions at the slowest pace: 1 + 7 * 1.5 = 11.5
  // s.
  rig.Pump(12 * kRoundsPerSecond);
  EXPECT_EQ(static_cast<size_t>(fired()), Match(rig, 0).victoryScene->bombPos.size());
}

TEST(Victory, ALevelTeamMatchShowsTeamTwoAndSkipsWhatItCannotStand) {
  MatchRig rig(2);
  ASSERT_TRUE(Join(rig, 0, kChosen, {1, 2, 3}, 1.0f, 2));
  ASSERT_TRUE(Join(rig, 1, Costume{7, 1, 1, 0, 3, 3, 3, 3}, {0, 5, 12}, 1.0f, 2));
  ASSERT_TRUE(AllIn(rig, 2));
  // Teams are read from the players' room data and may arrive some rounds after the avatars, with
  // 0 meaning none yet. The flag starts afresh in each round, so all players must have a team at
  // the same time.
  ASSERT_TRUE(rig.PumpUntil([&] {
    bool teamed = true;
    rig.With(0, [&] {
      for (const engine::RoomPlayer* p : rig[0].client().currentRoom()->players())
        teamed = teamed && engine::RoomTeams::GetTeamOf(*p) != 0;
    });
    return teamed;
  }));
  rig.With(0, [&] {
    MPGameManager& m = Match(rig, 0);
    // The end is staged by hand in place of playing a round out. Level scores of 3 to 3 put team
    // two on the stands, and the cleared win flag picks the losing line.
    m.score_team_1 = 3;
    m.score_team_2 = 3;
    m.we_won = false;
    WinnerManager& scene = *m.victoryScene.get();
    scene.gameObject()->SetActive(true);
    scene.ShowWinner(0);
    std::vector<const engine::RoomPlayer*> teamTwo;
    for (const engine::RoomPlayer* p : rig[0].client().currentRoom()->players()) {
      if (engine::RoomTeams::GetTeamOf(*p) == 2) teamTwo.push_back(p);
    }
    // playerC counts the stands taken. This has to be an assertion that leaves the lambda, because
    // the loop below indexes the stands by team member.
    ASSERT_EQ(static_cast<size_t>(scene.playerC), teamTwo.size());
    EXPECT_EQ(scene.winnerName->text(), "Mission Failed! We'll get'em next time!");
    for (size_t s = 0; s < teamTwo.size(); ++s) {
      EXPECT_TRUE(scene.players[s]->GetChild(2)->gameObject()->activeSelf());
      // Stands are filled in the room's player order, so stand s belongs to teamTwo[s]. Nicknames
      // come from peers and are shown filtered, hence the same filter on the expected text.
      EXPECT_EQ(scene.standNames[s]->text(), MatchProtocol::SafePeerText(teamTwo[s]->nickName()));
      EXPECT_EQ(scene.standNames[s]->color, engine::Color::red());
    }
    // Every stand taken, or an avatar that is gone: the winner is skipped.
    const int32_t actor = teamTwo.front()->actorNumber();
    const int32_t taken = scene.playerC;
    // The player is still in the room, but the link to its avatar is cleared, so there is nothing
    // to put on a stand and the count must stay as it was.
    rig[0].client().currentRoom()->GetPlayer(actor)->tagObject = {};
    scene.SetUpWinner(actor);
    EXPECT_EQ(scene.playerC, taken);
    // The count is also the index of the next free stand. Set to the number of stands it points
    // past the last one, so setting up another winner must neither use it nor raise it.
    scene.playerC = static_cast<int32_t>(scene.players.size());
    scene.SetUpWinner(Own(rig, 0).OwnerActor());
    EXPECT_EQ(scene.playerC, static_cast<int32_t>(scene.players.size()));
  });
}

TEST(DanceCamera, StaysBehindAndAboveAndIsPulledInFrontOfAWall) {
  engine::testing::Harness h;
  engine::GameObject* dancer = engine::GameObject::Create("Dancer");
  dancer->transform()->SetPosition({10.0f, 0.0f, 0.0f});
  engine::GameObject* cam = engine::GameObject::Create("DanceCam", dancer->transform());
  cam->AddComponent<DanceCam>();
  h.Step(1);
  // With the dancer at (10, 0, 0) and unturned, the camera belongs 2 up and 4 behind it.
  EXPECT_LT((cam->transform()->position() - engine::Vector3(10.0f, 2.0f, -4.0f)).magnitude(), 1e-3f);
  engine::GameObject* wall = engine::GameObject::Create("Wall");
  wall->transform()->SetPosition({10.0f, 2.0f, -2.0f});
  wall->AddComponent<engine::BoxCollider>()->SetSize({6.0f, 6.0f, 0.5f});
  h.Step(2);
  // The wall is centred at z = -2 and 0.5 deep, so its face towards the dancer is at -2 + 0.25 =
  // -1.75. The camera stops there from its usual -4 and keeps its height.
  EXPECT_NEAR(cam->transform()->position().z, -1.75f, 0.02f);
  EXPECT_NEAR(cam->transform()->position().y, 2.0f, 0.02f);
}

TEST(AvatarGun, AHiddenModelThrowsItsLooseCopyAndAShownOneTakesItBack) {
  engine::testing::Harness h;
  h.engine().RegisterTemplate("LooseGun", [] {
    engine::GameObject* loose = engine::GameObject::Create("LooseGun");
    loose->AddComponent<engine::BoxCollider>();
    loose->AddComponent<engine::Rigidbody>();
    return loose;
  });
  engine::GameObject* avatar = engine::GameObject::Create("Avatar");
  engine::GameObject* gun = engine::GameObject::Create("Gun", avatar->transform());
  gun->transform()->SetLocalPosition({0.3f, 1.2f, 0.4f});
  // The gun is off while the component is added and given its loose model, so that the switch-on
  // below finds gunToDrop already set.
  gun->SetActive(false);
  auto* fx = gun->AddComponent<AvatarWeaponFx>();
  engine::GameObject* original = engine::Instantiate("LooseGun", gun->transform());
  fx->gunToDrop = original;
  gun->SetActive(true);
  // Read again after the switch-on, because the component has replaced the model it was given with
  // a copy. The copy has no parent, so hiding the gun or the avatar does not hide it by itself.
  engine::GameObject* copy = fx->gunToDrop.get();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, original);
  EXPECT_EQ(copy->transform()->parent(), nullptr);
  EXPECT_FALSE(copy->activeSelf());

  gun->SetActive(false);
  ASSERT_TRUE(copy->activeSelf());
  // The avatar stands at the origin, so the gun's local offset is also its world position, and the
  // copy must start exactly there.
  EXPECT_LT((copy->transform()->position() - engine::Vector3(0.3f, 1.2f, 0.4f)).magnitude(), 1e-4f);
  // The throw is checked as ranges, forward 1 to 2 and up 5 to 7. No step has run since the gun
  // was hidden, so gravity has not yet changed the velocity.
  const engine::Vector3 v = copy->GetComponent<engine::Rigidbody>()->velocity();
  EXPECT_GE(v.z, 1.0f);
  EXPECT_LE(v.z, 2.0f);
  EXPECT_GE(v.y, 5.0f);
  EXPECT_LE(v.y, 7.0f);
  gun->SetActive(true);
  EXPECT_FALSE(copy->activeSelf());
  // The whole body going takes its gun along.
  avatar->SetActive(false);
  // The gun's own flag is still on here and only its parent went off. The component has to tell
  // this from a hidden gun, or every avatar switched off would leave a gun behind.
  EXPECT_FALSE(copy->activeSelf());
}

}  // namespace
}  // namespace game::testing
