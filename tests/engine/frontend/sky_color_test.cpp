// The colour the sky is cleared to, chosen without drawing anything.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/frontend/scene_renderer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// A procedural sky declares both tints; only one the game set colours the sky.
TEST(SkyClearColor, TheTintTheGameSetElseTheSkyColour) {
  Harness h;
  RenderSettings settings;
  settings.skyColor = Color(0.2f, 0.4f, 0.8f, 1.0f);
  Camera* camera = GameObject::Create("Cam")->AddComponent<Camera>();
  camera->clearFlags = CameraClearFlags::Skybox;
  EXPECT_EQ(SceneRenderer::ClearColor(*camera, settings), settings.skyColor) << "no sky material";

  settings.skybox = std::make_shared<Material>(Shader::Find("Skybox/Procedural"));
  EXPECT_EQ(SceneRenderer::ClearColor(*camera, settings), settings.skyColor) << "nothing set on it";
  settings.skybox->SetColor("_Tint", Color(0.5f, 0.6f, 0.7f, 0.2f));
  EXPECT_EQ(SceneRenderer::ClearColor(*camera, settings), Color(0.5f, 0.6f, 0.7f, 1.0f));
  settings.skybox->SetColor("_SkyTint", Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_EQ(SceneRenderer::ClearColor(*camera, settings), Color(0.1f, 0.2f, 0.3f, 1.0f));
}

}  // namespace
}  // namespace engine::testing
