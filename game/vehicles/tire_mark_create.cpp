/*
 * Draws a wheel's skid marks and drives its debris and spark particles. Start records the
 * particles' authored emission rates and then silences them. Each frame Update works out how hard
 * the tyre slides, ends, starts or extends the current mark, and passes the slide to Emit, which
 * scales the recorded rates. A mark is a strip mesh parented to the ground it lies on, growing by
 * a pair of vertices each time the contact point has moved far enough.
 */
#include "game/vehicles/tire_mark_create.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/fx/fx_manager.h"
#include "game/vehicles/f.h"
#include "game/vehicles/global_control.h"
#include "game/vehicles/ground_surface_master.h"
#include "game/vehicles/suspension.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {

using engine::Mathf;
using engine::Vector3;

constexpr float kTargetRadius = 0.4f;

}  // namespace

void TireMarkCreate::Start() {
  if (!w) w = GetComponent<Wheel>();
  const engine::Transform* suspension = transform()->parent();
  const FxManager* fx = FxManager::Instance();
  const engine::GameObject* skid = fx != nullptr ? fx->skidPs.get() : nullptr;
  // Only wheels whose suspension sits behind its parent's origin get the smoke, turned to opposite
  // sides for left and right.
  if (suspension != nullptr && suspension->localPosition().z < 0.0f && skid != nullptr) {
    if (engine::GameObject* smoke = engine::Instantiate(skid)) {
      smoke->SetActive(true);
      smoke->transform()->SetParent(transform(), false);
      smoke->transform()->SetLocalPosition(Vector3(0.0f, -0.5f, 0.0f));
      smoke->transform()->SetLocalEulerAngles(Vector3(0.0f, suspension->localPosition().x > 0.0f ? 90.0f : -90.0f, 0.0f));
      // The smoke replaces the assigned debris and becomes entry 0. Emit matches entries to
      // surface types by index, so it shows on surface type 0.
      debrisParticles.clear();
      if (auto* ps = smoke->GetComponent<engine::ParticleSystem>()) debrisParticles.emplace_back(ps);
    }
  }
  // Runs after the smoke swap, so rates and particle systems share indices, and before Emit(0)
  // below, which overwrites the live rates with 0.
  for (const engine::Ref<engine::ParticleSystem>& ref : debrisParticles) {
    initialEmissionRates_.push_back(ref ? ref->emissionRate : 0.0f);
  }
  if (const engine::ParticleSystem* ps = sparks.get()) initialSparkRate_ = ps->emissionRate;
  Emit(0.0f);

  // The shooters' target for deflating this tyre.
  gameObject()->tag = "Wheel";
  const int layer = engine::LayerMask::NameToLayer("Wheel");
  // A negative layer means the name is unknown, and the object keeps its layer.
  if (layer >= 0) gameObject()->SetLayer(layer);
  auto* target = gameObject()->AddComponent<engine::SphereCollider>();
  // As a trigger it can be detected without pushing anything away.
  target->SetIsTrigger(true);
  target->SetRadius(kTargetRadius);
  target->SetCenter(Vector3(0.0f, -0.2f, 0.0f));
}

void TireMarkCreate::Update() {
  const Wheel* wheel = w.get();
  if (wheel == nullptr) return;
  const int type = wheel->contactPoint.surfaceType;
  const GroundSurface* surface = GroundSurfaceMaster::Surface(type);
  // Starts from slipThreshold because Emit subtracts it again: 300 RPM adds 0.3 and so emits 0.3
  // of the full rate. The extra stops growing at 500 RPM.
  alwaysScrape = wheel->grounded && surface != nullptr && surface->alwaysScrape
                     ? slipThreshold + Mathf::Min(0.5f, std::fabs(wheel->rawRPM * 0.001f))
                     : 0.0f;
  const float slips[] = {wheel->sidewaysSlip, wheel->forwardSlip};
  const float slide = std::fabs(F::MaxAbs(slips));
  // A surface that always scrapes leaves a mark even when the tyre is not slipping.
  const bool marking = wheel->grounded && wheel->connected && (slide > slipThreshold || alwaysScrape > 0.0f);

  // A mark ends when the sliding stops, the tyre pops or is restored, the surface
  // changes or the mark is full.
  if (currentMark && (!marking || wheel->popped != markPopped_ || type != markSurface_ ||
                      segments_ >= GlobalControl::TireMarkLength() || !wheel->contactPoint.col)) {
    EndMark();
  }
  // Comes after the ending check, so a full mark or a change of surface goes on as a new mark in
  // the same frame.
  if (marking && !currentMark) StartMark();
  // Spacing by distance rather than time keeps a slow slide from piling up vertices.
  if (currentMark && Vector3::Distance(lastPoint_, wheel->contactPoint.point) >= GlobalControl::TireMarkGap()) {
    AddSegment();
  }

  const float all[] = {wheel->sidewaysSlip, wheel->forwardSlip, alwaysScrape};
  Emit(std::fabs(F::MaxAbs(all)));
}

void TireMarkCreate::StartMark() {
  const Wheel& wheel = *w.get();
  // A popped tyre marks with the rim's materials.
  const auto& list = wheel.popped ? rimMarkMaterials : tireMarkMaterials;
  engine::Collider* ground = wheel.contactPoint.col.get();
  // Nothing to draw a mark with, or nothing to lay it on.
  if (list.empty() || ground == nullptr) return;
  const int type = wheel.contactPoint.surfaceType;
  // Surface types outside the list use its nearest end: with 3 materials, type 5 takes the last
  // and -1 the first.
  const size_t index = static_cast<size_t>(Mathf::Clamp(type, 0, static_cast<int>(list.size()) - 1));

  engine::GameObject* mark = engine::GameObject::Create("Tire Mark");
  // As a child of the ground collider, the mark moves along with a moving surface.
  mark->transform()->SetParent(ground->transform(), true);
  markMesh_ = std::make_shared<engine::Mesh>();
  markMesh_->name = "Tire Mark";
  const int length = Mathf::Max(1, GlobalControl::TireMarkLength());
  // Each segment needs one vertex pair beyond the first: 10 segments take 22 vertices and 60
  // indices, reserved now to avoid regrowth while sliding.
  markMesh_->vertices.reserve(static_cast<size_t>(length + 1) * 2);
  markMesh_->uv.reserve(static_cast<size_t>(length + 1) * 2);
  markMesh_->triangles.reserve(static_cast<size_t>(length) * 6);
  mark->AddComponent<engine::MeshFilter>(markMesh_);
  auto* renderer = mark->AddComponent<engine::MeshRenderer>();
  renderer->castShadows = false;
  renderer->SetSharedMaterial(list[index]);
  currentMark = mark;
  segments_ = 0;
  markSurface_ = type;
  markPopped_ = wheel.popped;
  lastPoint_ = wheel.contactPoint.point;
  // Lays only the opening pair of vertices; the first quad appears with the next call.
  AddSegment();
}

void TireMarkCreate::AddSegment() {
  const Wheel& wheel = *w.get();
  engine::GameObject* mark = currentMark.get();
  if (mark == nullptr || !markMesh_) return;
  // A contact without a normal falls back to world up, as the lift and the width both need a
  // direction.
  const Vector3 up = wheel.contactPoint.normal.sqrMagnitude() > 0.0f ? wheel.contactPoint.normal : Vector3::up();
  const Vector3 centre = wheel.contactPoint.point + up * GlobalControl::TireMarkHeight();
  // The wheel's forward axis runs across the tread here. Flattened onto the ground, it gives half
  // the width to each side: 0.1 m each for a 0.2 m tyre.
  const Vector3 across = Vector3::ProjectOnPlane(wheel.transform()->forward(), up).normalized() * (wheel.tireWidth * 0.5f);
  const engine::Transform* t = mark->transform();
  // Appended in place: the drawing side sees the vertex count change.
  engine::Mesh& mesh = *markMesh_;
  // Stored in the mark's local space, so the points stay put on the ground object if it moves.
  mesh.vertices.push_back(t->InverseTransformPoint(centre - across));
  mesh.vertices.push_back(t->InverseTransformPoint(centre + across));
  const float v = static_cast<float>(segments_);
  mesh.uv.emplace_back(0.0f, v);
  mesh.uv.emplace_back(1.0f, v);
  const int n = static_cast<int>(mesh.vertices.size());
  if (n >= 4) {
    // Two triangles join the previous pair to the new one. With 4 vertices they are 0, 2, 1 and 1,
    // 2, 3, sharing the edge from 1 to 2.
    mesh.triangles.insert(mesh.triangles.end(), {n - 4, n - 2, n - 3, n - 3, n - 2, n - 1});
    ++segments_;
  }
  markMesh_->RecalculateBounds();
  lastPoint_ = wheel.contactPoint.point;
}

void TireMarkCreate::EndMark() {
  if (engine::GameObject* mark = currentMark.get()) {
    const float fade = GlobalControl::TireFadeTime();
    // The finished mark is destroyed after the fade time; a time of 0 or less leaves it in the
    // scene.
    if (fade > 0.0f) engine::Destroy(mark, fade);
  }
  currentMark = nullptr;
  // Lets go of the mesh, so later vertices cannot land in the finished mark.
  markMesh_.reset();
  segments_ = 0;
}

void TireMarkCreate::Emit(float slide) {
  const Wheel* wheel = w.get();
  const bool onGround = wheel != nullptr && wheel->connected && wheel->grounded;
  // Off the ground the type is -1, which matches no debris entry, so all debris rates drop to 0.
  const int type = onGround ? wheel->contactPoint.surfaceType : -1;
  // Slip up to the threshold emits nothing, and 1 above it reaches the full recorded rate.
  const float amount = Mathf::Clamp01(slide - slipThreshold);
  const GroundSurface* surface = GroundSurfaceMaster::Surface(type);
  const bool rimSparks = onGround && wheel->popped && surface != nullptr && surface->leaveSparks;
  for (size_t i = 0; i < debrisParticles.size(); ++i) {
    engine::ParticleSystem* ps = debrisParticles[i].get();
    if (ps == nullptr) continue;
    // Rim sparks take the place of the surface's debris; the two do not emit together.
    const bool here = onGround && !rimSparks && static_cast<int>(i) == type;
    ps->emissionRate = here ? initialEmissionRates_[i] * amount : 0.0f;
    // The system keeps playing at rate 0, so particles already in the air can finish.
    if (!ps->isPlaying()) ps->Play();
  }
  if (engine::ParticleSystem* ps = sparks.get()) {
    ps->emissionRate = rimSparks ? initialSparkRate_ * amount : 0.0f;
    if (!ps->isPlaying()) ps->Play();
  }
}

}  // namespace game
