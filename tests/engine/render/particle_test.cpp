// Particle systems on the CPU, trails, lines, meshes and quality levels.

#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/render/depth_of_field.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// The object is inactive while the fields are set, so the system starts with these values once it
// is activated, without a call to Play. Zero angle and radius send the particles straight ahead
// from one point, which makes their positions predictable.
ParticleSystem* MakeSystem(bool loop) {
  GameObject* o = GameObject::Create("Ps");
  o->SetActive(false);
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->loop = loop;
  ps->duration = 1.0f;
  ps->startLifetime = 0.5f;
  ps->startSpeed = 2.0f;
  ps->emissionRate = 20.0f;
  ps->shapeAngle = 0.0f;
  ps->shapeRadius = 0.0f;
  ps->startColor = Color::yellow();
  o->SetActive(true);
  return ps;
}

TEST(Particles, EmitAtTheRateAndAgeAlongTheirPath) {
  Harness h;
  ParticleSystem* ps = MakeSystem(true);
  EXPECT_TRUE(ps->isPlaying());
  h.StepSeconds(0.25, 0.05);
  // At 20 per second, a step of 0.05 s emits one particle, so five steps give five.
  EXPECT_EQ(ps->particleCount(), 5);
  const Particle& oldest = ps->particles().front();
  // The oldest particle appeared in the first step and has aged through the four after it: 4 x
  // 0.05 = 0.2 s.
  EXPECT_NEAR(oldest.age(), 0.2f, 1e-4f);
  EXPECT_NEAR(oldest.position.z, 0.4f, 1e-4f);  // 2 m/s along the system's forward
  EXPECT_EQ(oldest.startColor, Color::yellow());
  // Lifetime 0.5 s at 20 per second: about ten alive once it settles.
  h.StepSeconds(2.0, 0.05);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
}

TEST(Particles, OneShotEndsAfterItsParticlesDie) {
  Harness h;
  ParticleSystem* ps = MakeSystem(false);
  // Emission ends at 1.0 s, but particles born after 0.7 s are still within their 0.5 s lifetime
  // at 1.2 s. isEmitting and isPlaying therefore differ here.
  h.StepSeconds(1.2, 0.05);
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->isPlaying());  // particles still alive
  const int alive = ps->particleCount();
  EXPECT_GT(alive, 0);
  // Another 0.6 s is longer than a lifetime, so the last particles die and the system counts as
  // stopped.
  h.StepSeconds(0.6, 0.05);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->isStopped());
}

TEST(Particles, EmitWorksStoppedAndRespectsTheCap) {
  Harness h;
  ParticleSystem* ps = MakeSystem(true);
  ps->Stop();
  ps->maxParticles = 3;
  // Five are asked for with a cap of three, so two are dropped.
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 3);
  // One second is twice the lifetime. The count falls to zero because Emit does not restart the
  // stopped system's own emission.
  h.StepSeconds(1.0, 0.05);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST(Particles, TimeScaleZeroFreezesAndSimulationSpeedStretches) {
  Harness h;
  ParticleSystem* ps = MakeSystem(true);
  Time::SetTimeScale(0.0f);
  h.StepSeconds(1.0, 0.05);
  EXPECT_EQ(ps->particleCount(), 0);
  Time::SetTimeScale(1.0f);
  ps->simulationSpeed = 2.0f;
  h.StepSeconds(0.25, 0.05);
  // At double speed 0.25 s counts as 0.5 s, which at 20 per second makes ten particles, none of
  // them old enough to have died.
  EXPECT_EQ(ps->particleCount(), 10);
}

TEST(Particles, PlayWithChildrenStartsThem) {
  Harness h;
  ParticleSystem* parent = MakeSystem(true);
  parent->Stop();
  auto* child = GameObject::Create("Sparks", parent->transform())->AddComponent<ParticleSystem>();
  // Stopped by hand so that the check after Play can only succeed through the parent.
  child->Stop();
  parent->Play();
  EXPECT_TRUE(child->isPlaying());
  parent->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(child->isPlaying());
}

TEST(Trails, PointsAreLaidAsItMovesAndExpire) {
  Harness h;
  GameObject* o = GameObject::Create("Rocket");
  auto* trail = o->AddComponent<TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  // The object moves 0.25 a frame and a point needs 0.5 of movement, so ten frames lay five
  // points.
  for (int i = 0; i < 10; ++i) {
    o->transform()->Translate({0, 0, 0.25f});
    h.Step(1, 0.05);
  }
  EXPECT_EQ(trail->positionCount(), 5);  // every other frame
  // The object now stands still for longer than the trail's 0.5 s, so old points expire and no new
  // ones replace them.
  h.StepSeconds(0.6, 0.05);
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST(Lines, PositionsAreBoundsChecked) {
  Harness h;
  auto* line = GameObject::Create("Beam")->AddComponent<LineRenderer>();
  // Two positions make 0 and 1 the valid indices; setting index 2 logs a line and does not
  // lengthen the line.
  line->SetPositionCount(2);
  line->SetPosition(1, {0, -50, 0});
  line->SetPosition(2, {1, 1, 1});
  EXPECT_TRUE(h.Logged("LineRenderer.SetPosition index 2 out of bounds"));
  EXPECT_EQ(line->GetPosition(1), Vector3(0, -50, 0));
  // The bounds reach 0.5 below the lowest point, at y = -50, so they cover more than the bare
  // positions.
  EXPECT_NEAR(line->bounds().min().y, -50.5f, 1e-4f);
}

struct PrimitiveCase {
  PrimitiveType type;
  Vector3 size;
};
// GoogleTest calls this to describe a failing case. The suite gives no name generator, so the test
// names themselves carry only an index.
void PrintTo(const PrimitiveCase& c, std::ostream* os) {
  switch (c.type) {
    case PrimitiveType::Sphere: *os << "Sphere"; break;
    case PrimitiveType::Capsule: *os << "Capsule"; break;
    case PrimitiveType::Cylinder: *os << "Cylinder"; break;
    case PrimitiveType::Cube: *os << "Cube"; break;
    case PrimitiveType::Plane: *os << "Plane"; break;
    case PrimitiveType::Quad: *os << "Quad"; break;
  }
}

class Primitives : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(Primitives, HaveTheUsualSizeAndValidTriangles) {
  Harness h;
  MeshPtr m = Mesh::CreatePrimitive(GetParam().type);
  EXPECT_TRUE(m->Validate());
  // Normals and texture coordinates run parallel to the vertices, one of each per vertex.
  EXPECT_EQ(m->vertices.size(), m->normals.size());
  EXPECT_EQ(m->vertices.size(), m->uv.size());
  const Vector3 size = m->bounds().size();
  EXPECT_NEAR(size.x, GetParam().size.x, 1e-4f);
  EXPECT_NEAR(size.y, GetParam().size.y, 1e-4f);
  EXPECT_NEAR(size.z, GetParam().size.z, 1e-4f);
}

// Capsule and cylinder are two units tall. The plane lies flat with no height, while the quad
// stands upright with no depth.
INSTANTIATE_TEST_SUITE_P(All, Primitives,
                         ::testing::Values(PrimitiveCase{PrimitiveType::Cube, {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Sphere, {1, 1, 1}},
                                           PrimitiveCase{PrimitiveType::Capsule, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Cylinder, {1, 2, 1}},
                                           PrimitiveCase{PrimitiveType::Plane, {10, 0, 10}},
                                           PrimitiveCase{PrimitiveType::Quad, {1, 1, 0}}));

TEST(Quality, LevelsChangeLodBiasAndShadows) {
  Harness h;
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 9);
  const float high = QualitySettings::lodBias();
  QualitySettings::SetQualityLevel(5);
  EXPECT_LT(QualitySettings::lodBias(), high);
  // Ten levels are numbered 0 to 9, so 10 is the first one out of range. It is refused with a log
  // line and level 5 stays in force.
  QualitySettings::SetQualityLevel(10);
  EXPECT_TRUE(h.Logged("QualitySettings.SetQualityLevel: level 10 does not exist"));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
  EXPECT_EQ(QualitySettings::names().size(), 10u);
}

TEST(DepthOfFieldEffect, FocusesOnTheFocalTransform) {
  Harness h;
  GameObject* cam = GameObject::Create("Selfie");
  auto* dof = cam->AddComponent<DepthOfField>();
  // With no focal transform set, the effect falls back to its own distance of 10.
  EXPECT_FLOAT_EQ(dof->EffectiveFocusDistance(), 10.0f);
  GameObject* head = GameObject::Create("Head");
  head->transform()->SetPosition({1, 0, 3});
  dof->focalTransform = head->transform();
  // The distance is measured along the camera's forward axis: 3 for a head at (1, 0, 3), where the
  // straight line would be about 3.16.
  EXPECT_FLOAT_EQ(dof->EffectiveFocusDistance(), 3.0f);
  Destroy(head);
  // focalTransform is not reset by the test, so after the step the effect itself has to notice
  // that its target is gone and fall back.
  h.Step(1);
  EXPECT_FLOAT_EQ(dof->EffectiveFocusDistance(), 10.0f);
}

TEST(RenderSettingsState, IsPerEngineInstance) {
  Harness a;
  RenderSettings::Get().fog = true;
  RenderSettings::Get().ambientLight = Color::red();
  // Creating a second harness makes its engine the current one, so Get() now returns that engine's
  // untouched settings. Making the first engine current again brings its fog back.
  Harness b;
  EXPECT_FALSE(RenderSettings::Get().fog);
  a.engine().MakeCurrent();
  EXPECT_TRUE(RenderSettings::Get().fog);
}

}  // namespace
}  // namespace engine::testing
