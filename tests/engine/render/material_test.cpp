// Materials, shaders by name, and renderers' own material copies.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "engine/render/shader_library.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

TEST(Shaders, KnownNamesResolveAndUnknownReadNullWithALine) {
  Harness h;
  EXPECT_NE(Shader::Find("Mobile/Diffuse"), nullptr);
  EXPECT_NE(Shader::Find("MyShaders/Unlit GRASS_No Wind"), nullptr);
  // One letter is missing from the name: the lookup gives null and a log line, not a substitute
  // shader.
  EXPECT_EQ(Shader::Find("Mobile/Difuse"), nullptr);
  EXPECT_TRUE(h.Logged("Shader 'Mobile/Difuse' not found"));
  Engine::Current().Module<ShaderLibrary>().Register("Custom/Water", {"_MainTex"});
  EXPECT_NE(Shader::Find("Custom/Water"), nullptr);
}

TEST(Materials, PropertiesByNameWithDefaults) {
  Harness h;
  Material m(Shader::Find("Mobile/Diffuse"));
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_FALSE(m.HasProperty("_Tint"));
  EXPECT_EQ(m.mainTextureScale(), Vector2(1, 1));
  m.SetMainTextureOffset({0.25f, 0});
  EXPECT_EQ(m.GetTextureOffset("_MainTex"), Vector2(0.25f, 0));
  // The shader does not declare _Tint, yet setting it adds the property to this material.
  m.SetColor("_Tint", Color::red());
  EXPECT_TRUE(m.HasProperty("_Tint"));
  EXPECT_EQ(m.GetColor("_Tint"), Color::red());
  // Reading a colour that was never set gives a default Color and a log line, so the caller still
  // gets a usable value.
  EXPECT_EQ(m.GetColor("_Glow"), Color());
  EXPECT_TRUE(h.Logged("Material 'Mobile/Diffuse' doesn't have a color property '_Glow'"));
  m.SetShader(Shader::Find("Mobile/Bumped Specular"));
  EXPECT_EQ(m.shader()->name, "Mobile/Bumped Specular");
  // The colour is stored in the material, not the shader, so it outlives the change of shader.
  EXPECT_EQ(m.GetColor("_Tint"), Color::red());
}

TEST(Materials, RendererCopyLeavesTheSharedOneAlone) {
  Harness h;
  auto shared = std::make_shared<Material>(Shader::Find("Standard"));
  shared->name = "Body";
  auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
  auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first call to material() copies the shared one and the renderer keeps that copy. From here
  // on a draws with its own material while b still uses the shared one.
  MaterialPtr own = a->material();
  EXPECT_EQ(own->name, "Body (Instance)");
  EXPECT_EQ(a->material(), own);  // one copy, made once
  own->SetColor(Color::green());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::white());
  // Changes to the shared material reach b but no longer a, whose copy stays green.
  shared->SetColor(Color::blue());
  EXPECT_EQ(b->sharedMaterial()->color(), Color::blue());
  EXPECT_EQ(a->material()->color(), Color::green());
}

}  // namespace
}  // namespace engine::testing
