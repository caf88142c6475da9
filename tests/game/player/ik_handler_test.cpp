// The inverse-kinematics hook on an animated model.

#include "game/player/ik_handler.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/testing/harness.h"

namespace game {
namespace {

// Steps an animated model that carries the handler and counts its log lines, which must match the
// inverse-kinematics passes its layer runs.
TEST(IKHandler, LogsEveryInverseKinematicsPass) {
  engine::testing::Harness h;
  auto controller = std::make_shared<engine::AnimatorController>("Model");
  controller->AddLayer("Base Layer").AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
  engine::GameObject* model = engine::GameObject::Create("Model");
  auto* animator = model->AddComponent<engine::Animator>(controller);
  auto* handler = model->AddComponent<IKHandler>();
  // One pass a step: five steps, five lines.
  h.Step(5, 0.02);
  EXPECT_EQ(handler->animator(), animator);
  EXPECT_EQ(h.LogCount("ik"), 5);

  // No pass, no line.
  controller->layers[0].ikPass = false;
  h.Step(3, 0.02);
  EXPECT_EQ(h.LogCount("ik"), 5);
}

}  // namespace
}  // namespace game
