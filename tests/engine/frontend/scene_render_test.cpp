// What the cameras show: meshes with their materials, the sky, culling, fog, and the
// screenshot files the game writes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture2d.h"
#include "offscreen_fixture.h"

namespace engine::testing {
namespace {

using SceneRenderTest = OffscreenTest;

TEST_F(SceneRenderTest, RedCubeInFrontOfTheCameraOverTheSky) {
  // The corners below expect this colour in bytes: 0.2 * 255 = 51, 0.4 * 255 = 102 and 0.8 * 255 =
  // 204.
  RenderSettings::Get().skyColor = Color(0.2f, 0.4f, 0.8f, 1.0f);
  AddCamera();
  AddLight();
  AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, NewMaterial("Standard", Color::red()));

  const auto shot = Frame();
  ASSERT_EQ(shot->width(), kWidth);
  ASSERT_EQ(shot->height(), kHeight);
  const Color32 centre = At(*shot, kWidth / 2, kHeight / 2);
  EXPECT_GE(centre.r, 250) << centre;
  EXPECT_LE(centre.g, 5) << centre;
  EXPECT_LE(centre.b, 5) << centre;
  for (const auto& [x, y] : {std::pair{0, 0}, std::pair{kWidth - 1, kHeight - 1}}) {
    EXPECT_TRUE(Near(At(*shot, x, y), Color32(51, 102, 204, 255))) << At(*shot, x, y);
  }
}


TEST_F(SceneRenderTest, FarPlaneLayerDistanceAndMaskHideWhatIsBeyond) {
  struct Case {
    const char* name;
    float farPlane;
    float layerDistance;
    int mask;
    bool seen;
  };
  // The cube's centre is 30 m from the camera (25 + 5), beyond both limits of 20. A layer distance
  // of 0 means no limit of its own, and one past the far plane cannot extend it. Mask -1 has every
  // layer's bit set; ~(1 << 8) clears just the cube's.
  const Case cases[] = {
      {"in range", 1000, 0, -1, true},
      {"beyond the far plane", 20, 0, -1, false},
      {"beyond its layer's distance", 1000, 20, -1, false},
      {"a layer distance past the far plane changes nothing", 1000, 2000, -1, true},
      {"its layer masked out", 1000, 0, ~(1 << 8), false},
  };
  Camera* camera = AddCamera();
  // Layer 8 must match the index into layerCullDistances and the bit cleared in the last mask.
  AddPrimitive(PrimitiveType::Cube, {0, 0, 25}, NewMaterial("Unlit/Color", Color::red()))->SetLayer(8);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three settings are written for each case, so nothing carries over from the one before.
    camera->farClipPlane = c.farPlane;
    camera->layerCullDistances[8] = c.layerDistance;
    camera->cullingMask = c.mask;
    const Color32 centre = At(*Frame(), kWidth / 2, kHeight / 2);
    // Comparing the two booleans checks both directions: the cube must show when expected and be
    // absent otherwise.
    EXPECT_EQ(Near(centre, Color32(255, 0, 0, 255)), c.seen) << centre;
  }
}

TEST_F(SceneRenderTest, DenseFogTakesOverDistantShapes) {
  AddCamera();
  AddPrimitive(PrimitiveType::Cube, {0, 0, 40}, NewMaterial("Unlit/Color", Color::red()));
  RenderSettings& settings = RenderSettings::Get();
  settings.fogColor = Color(0.0f, 1.0f, 0.0f, 1.0f);
  settings.fog = true;
  struct Case {
    FogMode mode;
    float density;
    bool fogged;
  };
  // At 44.5 m, density 0.5 leaves practically nothing of the cube in either exponential mode:
  // exp(-22.25) is about 2e-10, and the squared form is smaller still. Linear fog ignores the
  // density. With density 0 the squared form gives exp(0) = 1, so the cube stays red even past the
  // linear end distance.
  for (const Case& c : {Case{FogMode::ExponentialSquared, 0.5f, true}, Case{FogMode::Exponential, 0.5f, true},
                        Case{FogMode::Linear, 0.0f, true}, Case{FogMode::ExponentialSquared, 0.0f, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    settings.fogMode = c.mode;
    settings.fogDensity = c.density;
    settings.fogStartDistance = 0.0f;
    settings.fogEndDistance = 30.0f;  // the cube is 44.5 m away: past the linear end
    const Color32 centre = At(*Frame(), kWidth / 2, kHeight / 2);
    EXPECT_TRUE(Near(centre, c.fogged ? Color32(0, 255, 0, 255) : Color32(255, 0, 0, 255))) << centre;
  }
}

TEST_F(SceneRenderTest, TextureIsDrawnTheRightWayRound) {
  AddCamera();
  auto texture = std::make_shared<Texture2D>(2, 2);
  // Point filtering keeps each texel one flat colour; blending between neighbours would mix the
  // four colours being compared.
  texture->filterMode = FilterMode::Point;
  texture->SetPixel(0, 0, Color::green());  // bottom left
  texture->SetPixel(1, 0, Color::blue());
  texture->SetPixel(0, 1, Color::yellow());
  texture->SetPixel(1, 1, Color::magenta());
  texture->Apply();
  auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
  material->SetMainTexture(texture);
  GameObject* quad = AddPrimitive(PrimitiveType::Quad, {0, 0, 0}, material);
  // At 4 m tall in a view about 5.77 m high, the quad covers some 62 of the 90 rows, or 31 pixels
  // per texel. Samples 10 pixels from the centre therefore fall well inside their own texel.
  quad->transform()->SetLocalScale({4, 4, 1});

  const auto shot = Frame();
  const int cx = kWidth / 2;
  const int cy = kHeight / 2;
  // Screenshot rows count from the bottom, like texture rows, so cy - 10 lies below the centre and
  // must show the texture's row 0.
  EXPECT_TRUE(Near(At(*shot, cx - 10, cy - 10), Color32(0, 255, 0, 255))) << At(*shot, cx - 10, cy - 10);
  EXPECT_TRUE(Near(At(*shot, cx + 10, cy - 10), Color32(0, 0, 255, 255))) << At(*shot, cx + 10, cy - 10);
  EXPECT_TRUE(Near(At(*shot, cx - 10, cy + 10), Color32(255, 255, 0, 255))) << At(*shot, cx - 10, cy + 10);
  EXPECT_TRUE(Near(At(*shot, cx + 10, cy + 10), Color32(255, 0, 255, 255))) << At(*shot, cx + 10, cy + 10);

  // New pixels show once applied.
  texture->SetPixel(0, 0, Color::red());
  texture->Apply();
  EXPECT_TRUE(Near(At(*Frame(), cx - 10, cy - 10), Color32(255, 0, 0, 255)));
}

TEST_F(SceneRenderTest, LightFacesAndAmbientShade) {
  RenderSettings::Get().ambientLight = Color(0.2f, 0.2f, 0.2f, 1.0f);
  AddCamera();
  Light* light = AddLight();
  AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, NewMaterial("Standard", Color::white()));
  EXPECT_GE(At(*Frame(), kWidth / 2, kHeight / 2).r, 250);
  // Lit from behind, the face the camera sees gets only the ambient light.
  light->transform()->SetRotation(Quaternion::Euler(0, 180, 0));
  // The visible face points along -z and the light now shines that way too, so its direct share is
  // zero. White times 0.2 ambient leaves 0.2 * 255 = 51.
  const Color32 back = At(*Frame(), kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Near(back, Color32(51, 51, 51, 255))) << back;
}

TEST_F(SceneRenderTest, DestroyedShapeIsGoneNextFrame) {
  AddCamera();
  GameObject* cube = AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, NewMaterial("Unlit/Color", Color::red()));
  // The cube has to be drawn once before it is destroyed; otherwise the renderer would have
  // nothing of it to forget.
  ASSERT_TRUE(Near(At(*Frame(), kWidth / 2, kHeight / 2), Color32(255, 0, 0, 255)));
  Destroy(cube);
  h.Step();
  // A new shape may reuse the freed mesh's memory; it must not inherit its look.
  AddPrimitive(PrimitiveType::Sphere, {3, 0, 0}, NewMaterial("Unlit/Color", Color::blue()));
  // The sphere is 3 m to the side with a radius of half a metre, so it stays clear of the centre.
  // Red here could only come from the destroyed cube.
  const Color32 centre = At(*Frame(), kWidth / 2, kHeight / 2);
  EXPECT_FALSE(Near(centre, Color32(255, 0, 0, 255))) << centre;
}

TEST_F(SceneRenderTest, ScreenshotFileHoldsTheDrawnFrame) {
  AddCamera();
  AddPrimitive(PrimitiveType::Cube, {0, 0, 0}, NewMaterial("Unlit/Color", Color::red()));
  // The request is made before the step, and the file must be complete once that one frame has
  // run. The factor 2 doubles both sides, giving 320 by 180.
  ScreenCapture::CaptureScreenshot("shot.png", 2);
  h.Step();
  const std::filesystem::path path = std::filesystem::path(h.dataFolder()) / "shot.png";
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The starting size does not matter, as LoadImage replaces it with the size in the file.
  Texture2D image(1, 1);
  ASSERT_TRUE(image.LoadImage(bytes));
  ASSERT_EQ(image.width(), kWidth * 2);
  ASSERT_EQ(image.height(), kHeight * 2);
  // In the doubled image, (kWidth, kHeight) is the centre, not a corner.
  EXPECT_TRUE(Near(At(image, kWidth, kHeight), Color32(255, 0, 0, 255))) << At(image, kWidth, kHeight);
}

TEST_F(SceneRenderTest, LinesAndParticlesShowInFrontOfTheSky) {
  // On a black sky, any green or red at the sampled points comes from the line or the particle.
  RenderSettings::Get().skyColor = Color::black();
  AddCamera();
  GameObject* lineObject = GameObject::Create("Line");
  auto* line = lineObject->AddComponent<LineRenderer>();
  line->SetPositions({{-3, 1, 0}, {3, 1, 0}});
  line->startWidth = line->endWidth = 0.5f;
  line->startColor = line->endColor = Color::green();
  line->SetSharedMaterial(NewMaterial("Unlit/Color", Color::white()));

  GameObject* sparks = GameObject::Create("Sparks");
  sparks->transform()->SetPosition({0, -1, 0});
  auto* particles = sparks->AddComponent<ParticleSystem>();
  // With no emission, speed or spawn radius, the single particle from Emit stays exactly at the
  // object's position, 1 m below the centre.
  particles->emissionRate = 0;
  particles->startSpeed = 0;
  particles->shapeRadius = 0;
  particles->startSize = 1.5f;
  particles->startColor = Color::red();
  particles->Emit(1);

  const auto shot = Frame();
  // One metre is 9 pixels at this distance (90 pixels cover 2 * 5 * tan 30 = 5.77 m).
  const Color32 onLine = At(*shot, kWidth / 2, kHeight / 2 + 16);
  const Color32 onSpark = At(*shot, kWidth / 2, kHeight / 2 - 16);
  EXPECT_GE(onLine.g, 250) << onLine;
  EXPECT_GE(onSpark.r, 150) << onSpark;
  EXPECT_LE(onSpark.g, 5) << onSpark;
  EXPECT_TRUE(Near(At(*shot, 2, 2), Color32(0, 0, 0, 255)));
}

TEST_F(SceneRenderTest, CamerasDrawInDepthOrderIntoTheirViewports) {
  Camera* back = AddCamera();
  back->clearFlags = CameraClearFlags::SolidColor;
  back->backgroundColor = Color::blue();
  GameObject* second = GameObject::Create("Mirror Camera");
  auto* front = second->AddComponent<Camera>();
  // The second camera draws first, into the right half (columns 80 to 159). The main camera
  // follows into the left quarter (columns 0 to 39), and its clear must stay inside that
  // rectangle, or the yellow would be lost.
  front->depth = 1;
  front->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
  front->clearFlags = CameraClearFlags::SolidColor;
  front->backgroundColor = Color::yellow();
  back->depth = 2;  // drawn last, over everything
  back->rect = Rect(0.0f, 0.0f, 0.25f, 1.0f);

  const auto shot = Frame();
  EXPECT_TRUE(Near(At(*shot, 5, kHeight / 2), Color32(0, 0, 255, 255)));
  EXPECT_TRUE(Near(At(*shot, kWidth - 5, kHeight / 2), Color32(255, 255, 0, 255)));
  // Column 160 * 3 / 8 = 60 lies in the gap between the viewports, which no camera clears, so it
  // must come out black rather than hold leftover pixels.
  EXPECT_TRUE(Near(At(*shot, kWidth * 3 / 8, kHeight / 2), Color32(0, 0, 0, 255)));
}

}  // namespace
}  // namespace engine::testing
