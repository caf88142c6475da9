// The steps the city's hub and the match's manager share, on a bare engine: broken fences
// and trees back first in, first out after a minute, and the match's side of it (the whole
// fence group goes), the ragdoll's resting test before a stand-up, the explosion's shake
// by distance and its short-lived copy.

#include <gtest/gtest.h>

#include <string>

#include "engine/addons/camera_shake.h"
#include "engine/core/core.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/testing/harness.h"
#include "game/core/game_manager.h"
#include "game/core/hub_steps.h"
#include "game/fx/effect_player.h"
#include "game/multiplayer/mp_game_manager.h"

namespace game {
namespace {

using engine::Vector3;

// Runs steps shared by the city and the match on hand-built objects instead of loaded scenes.
// Breakables and explosion copies are started through a manager or EffectPlayer and then stepped
// to just before and just after their time is up. The ragdoll test and the shake strength answer
// at once, so those tests need no stepping. Results are read from active flags, the fences queue,
// the shake count and Ref handles.
engine::GameObject* Thing(const std::string& name, engine::Transform* parent = nullptr) {
  return engine::GameObject::Create(name, parent);
}

TEST(SharedBreakables, FencesAndTreesComeBackFirstInFirstOutAMinuteAfterEachBreak) {
  engine::testing::Harness h;
  // The city hub and the match manager queue in the same way; the match hides a hit
  // fence's whole group.
  auto* hub = Thing("Hub")->AddComponent<GameManager>();
  auto* match = Thing("Match")->AddComponent<MPGameManager>();
  engine::GameObject* group = Thing("Fences0");
  engine::GameObject* panel = Thing("Fence", group->transform());
  Thing("Fence", group->transform());
  engine::GameObject* tree = Thing("Tree");
  engine::GameObject* cityFence = Thing("Fence");
  engine::GameObject* cityTree = Thing("Tree");

  // The fences break at 0 s and the trees at 10 s, so the two returns can be told apart.
  match->BreakFence(panel->transform());
  hub->BreakFence(cityFence->transform());
  h.StepSeconds(10.0, 0.05);
  match->BreakTree(tree->transform());
  hub->BreakTree(cityTree->transform());
  // One already lying broken waits for its own return.
  match->BreakFence(panel->transform());
  EXPECT_FALSE(group->activeSelf());
  EXPECT_TRUE(panel->activeSelf()) << "the group goes, the panel stays as it was in it";
  EXPECT_FALSE(tree->activeSelf());
  EXPECT_FALSE(cityFence->activeSelf());
  // Fences and trees wait in the same queue. It holds the group and the tree, and the second hit
  // on the panel added no third entry.
  EXPECT_EQ(match->fences.size(), 2u);

  h.StepSeconds(50.5, 0.05);  // 60.5 s after the fence
  EXPECT_TRUE(group->activeSelf());
  EXPECT_TRUE(cityFence->activeSelf());
  // The trees have been down for only 50.5 s here. The next ten seconds bring them to 60.5 s.
  EXPECT_FALSE(tree->activeSelf());
  EXPECT_FALSE(cityTree->activeSelf());
  h.StepSeconds(10.0, 0.05);
  EXPECT_TRUE(tree->activeSelf());
  EXPECT_TRUE(cityTree->activeSelf());
  EXPECT_TRUE(match->fences.empty());
  EXPECT_TRUE(hub->fences.empty());
}

TEST(SharedBreakables, AFenceGoneMeanwhileIsPassedOver) {
  engine::testing::Harness h;
  auto* match = Thing("Match")->AddComponent<MPGameManager>();
  engine::GameObject* gone = Thing("Fence");
  engine::GameObject* kept = Thing("Fence");
  match->BreakFence(gone->transform());
  match->BreakFence(kept->transform());
  // The destroyed fence is at the front of the queue. Its entry must be dropped without touching
  // the object, and must not hold up the fence behind it.
  engine::Destroy(gone);
  h.StepSeconds(61.0, 0.05);
  EXPECT_TRUE(kept->activeSelf());
  EXPECT_TRUE(match->fences.empty());
}

TEST(RagdollRest, APartSlowerThanATenthOfAMetreASecondRests) {
  engine::testing::Harness h;
  engine::GameObject* ragdoll = Thing("Ragdoll");
  engine::GameObject* first = Thing("Hips", ragdoll->transform());
  engine::GameObject* second = Thing("Spine", ragdoll->transform());
  auto* firstBody = first->AddComponent<engine::Rigidbody>();
  auto* secondBody = second->AddComponent<engine::Rigidbody>();
  firstBody->SetUseGravity(false);
  secondBody->SetUseGravity(false);
  struct Case {
    float speed;
    HubSteps::Rest expected;
  };
  // The limit itself counts as moving: 0.09 rests and 0.1 does not.
  for (const Case& c : {Case{0.0f, HubSteps::Rest::Resting}, Case{0.09f, HubSteps::Rest::Resting},
                        Case{0.1f, HubSteps::Rest::Moving}, Case{3.0f, HubSteps::Rest::Moving}}) {
    // The match reads the first part, the city the second: each reads only its own.
    firstBody->SetVelocity({c.speed, 0.0f, 0.0f});
    // The other part moves at 5 m/s, so reading the wrong index would report Moving in the cases
    // that expect Resting.
    secondBody->SetVelocity({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(HubSteps::RagdollRest(ragdoll->transform(), 0), c.expected) << c.speed << " m/s";
    secondBody->SetVelocity({c.speed, 0.0f, 0.0f});
    firstBody->SetVelocity({5.0f, 0.0f, 0.0f});
    EXPECT_EQ(HubSteps::RagdollRest(ragdoll->transform(), 1), c.expected) << c.speed << " m/s";
  }
  // The ragdoll has two parts, so 2 is just past the end and -1 just before the start. Both give
  // NoRagdoll, as a null transform does, instead of reading a missing child.
  EXPECT_EQ(HubSteps::RagdollRest(ragdoll->transform(), 2), HubSteps::Rest::NoRagdoll);
  EXPECT_EQ(HubSteps::RagdollRest(ragdoll->transform(), -1), HubSteps::Rest::NoRagdoll);
  EXPECT_EQ(HubSteps::RagdollRest(nullptr, 0), HubSteps::Rest::NoRagdoll);
  ragdoll->SetActive(false);
  EXPECT_EQ(HubSteps::RagdollRest(ragdoll->transform(), 0), HubSteps::Rest::NoRagdoll) << "standing already";
}

// A scene with a shaker, a main camera and one explosion effect built from a template.
struct Blast : ::testing::Test {
  engine::testing::Harness h;
  engine::CameraShake* shake = nullptr;
  engine::Camera* camera = nullptr;
  engine::ParticleSystem* ps = nullptr;

  Blast() {
    shake = Thing("Shake")->AddComponent<engine::CameraShake>();
    engine::GameObject* eye = Thing("Eye");
    eye->tag = "MainCamera";
    camera = eye->AddComponent<engine::Camera>();
    // Only what a template built can be copied.
    h.engine().RegisterTemplate("Explosion", [] {
      engine::GameObject* effect = Thing("Explosion");
      auto* system = effect->AddComponent<engine::ParticleSystem>();
      // The effect must be idle at first, or the first blast would already find it playing and
      // take a copy.
      system->playOnAwake = false;
      system->loop = false;
      system->duration = 1.0f;
      return effect;
    });
    ps = engine::Instantiate("Explosion")->GetComponent<engine::ParticleSystem>();
    h.Step();
  }
};

TEST_F(Blast, TheShakeFadesWithDistanceAndStopsAtAHundredMetres) {
  struct Case {
    float dist;
    float magnitude;
    int shakes;
  };
  // The strength falls in a straight line from 4 at 0 m to 0 at 100 m: at 50 m it is 4 x 0.5 = 2,
  // at 99 m 4 x 0.01 = 0.04. From 100 m on no shake is started at all.
  for (const Case& c : {Case{0.0f, 4.0f, 1}, Case{50.0f, 2.0f, 1}, Case{99.0f, 0.04f, 1}, Case{100.0f, 0.0f, 0},
                        Case{250.0f, 0.0f, 0}}) {
    EXPECT_NEAR(EffectPlayer::ShakeMagnitude(c.dist), c.magnitude, 1e-4f) << c.dist << " m";
    // No frames are stepped between the cases, so shakes from earlier ones may still be counted.
    // Only the difference belongs to this call.
    const int before = shake->activeShakeCount();
    EffectPlayer::ShakeCam(camera->transform(), c.dist, std::nullopt);
    EXPECT_EQ(shake->activeShakeCount() - before, c.shakes) << c.dist << " m";
  }
  // NaN fails every comparison, so a distance limit alone can let it through. The strength must
  // still come out as 0.
  EXPECT_EQ(EffectPlayer::ShakeMagnitude(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST_F(Blast, TheFirstPersonCameraShakesThroughItsRigAtTheRestEachSideGives) {
  engine::GameObject* rig = Thing("FirstPersonCharacter");
  rig->transform()->SetLocalPosition({0.0f, 1.6f, 0.0f});
  engine::GameObject* fp = Thing("FirstPersonCharacter_Cam", rig->transform());
  // The match's avatar rests where its rig stands; the city's at eye height.
  EffectPlayer::ShakeCam(fp->transform(), 10.0f, std::nullopt);
  // The shake moves the rig, which is the camera's parent, and not the camera itself.
  EXPECT_EQ(shake->camToShake.get(), rig->transform());
  // Without a given rest the rig's own local position is used, here 1.6 up. The second call passes
  // 1.8, which must win over the rig's position.
  EXPECT_EQ(shake->restPositionOffset, Vector3(0.0f, 1.6f, 0.0f));
  EffectPlayer::ShakeCam(fp->transform(), 10.0f, Vector3(0.0f, 1.8f, 0.0f));
  EXPECT_EQ(shake->restPositionOffset, Vector3(0.0f, 1.8f, 0.0f));
  EXPECT_EQ(shake->restRotationOffset, Vector3::zero());
}

TEST_F(Blast, ASecondBlastWhileTheFirstPlaysTakesACopyForFiveSeconds) {
  // An idle effect is moved to the blast and played in place, and null says that no copy was made.
  EXPECT_EQ(EffectPlayer::PlayOrCopy(ps, {1.0f, 0.0f, 0.0f}), nullptr);
  EXPECT_TRUE(ps->isPlaying());
  // No time has passed since the first call, so the effect is still playing. Moving it would cut
  // the first blast short, so it stays at 1 while the copy plays at 9.
  engine::GameObject* copy = EffectPlayer::PlayOrCopy(ps, {9.0f, 0.0f, 0.0f});
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform()->position(), Vector3(9.0f, 0.0f, 0.0f));
  EXPECT_EQ(ps->transform()->position(), Vector3(1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(copy->GetComponent<engine::ParticleSystem>()->isPlaying());
  const engine::Ref<engine::GameObject> kept(copy);
  // The checks fall at 4.9 s and 5.2 s, either side of the copy's five seconds. The effect itself
  // lasts one second, so the copy outlives its play.
  h.StepSeconds(4.9, 0.05);
  EXPECT_TRUE(kept);
  h.StepSeconds(0.3, 0.05);
  EXPECT_FALSE(kept) << "the copy is gone after five seconds";
}

}  // namespace
}  // namespace game
