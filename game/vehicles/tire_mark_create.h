#pragma once
// On each wheel: the tyre's target for the shooters (a trigger sphere on the "Wheel"
// layer), skid smoke on the rear wheels, tyre marks laid while the tyre slides, and the
// debris or rim sparks thrown by sliding.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/particle_system.h"

namespace game {

class Wheel;

class TireMarkCreate : public engine::Component {
 public:
  engine::Ref<Wheel> w;
  /// Sliding above this marks and throws debris.
  float slipThreshold = 0.5f;
  /// Mark materials by surface type, for a tyre and for a bare rim.
  std::vector<engine::MaterialPtr> tireMarkMaterials, rimMarkMaterials;
  /// One debris system per surface type.
  std::vector<engine::Ref<engine::ParticleSystem>> debrisParticles;
  /// Thrown by a bare rim on a surface that sparks.
  engine::Ref<engine::ParticleSystem> sparks;
  /// Scrape value on an always-scraping surface, else 0.
  float alwaysScrape = 0.0f;

  /// The mark being laid, if any.
  engine::Ref<engine::GameObject> currentMark;

  void Start() override;
  void Update() override;

 private:
  void StartMark();
  void EndMark();
  void AddSegment();
  void Emit(float slide);

  std::vector<float> initialEmissionRates_;
  float initialSparkRate_ = 0.0f;
  engine::MeshPtr markMesh_;
  int segments_ = 0;
  int markSurface_ = -1;
  bool markPopped_ = false;
  engine::Vector3 lastPoint_;
};

}  // namespace game
