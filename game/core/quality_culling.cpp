/*
 * Turns the game's quality level into cull distances per layer. Start reads the level from
 * ProgressManager, and Apply picks the matching set, writes it to the LayerCullDistances component
 * on the same object, then has that component apply it.
 */
#include "game/core/quality_culling.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/layer_cull_distances.h"
#include "game/core/progress_manager.h"

namespace game {

void QualityCulling::Start() {
  // With no manager the level counts as 0, which makes Apply return before it touches anything.
  const ProgressManager* progress = ProgressManager::Instance();
  Apply(progress != nullptr ? progress->qualityLevel : 0);
}

void QualityCulling::Apply(int qualityLevel) {
  // Never null after the switch, since level 0 and unknown levels return inside it.
  const CustomCulling* set = nullptr;
  switch (qualityLevel) {
    case 0: return;
    case 1: set = &low; break;
    case 2: set = &medium; break;
    case 3: set = &high; break;
    case 4: set = &Ultra; break;
    default: engine::Log::Warning("QualityCulling: no cull distances for quality " + std::to_string(qualityLevel)); return;
  }
  engine::LayerCullDistances* culling = GetComponent<engine::LayerCullDistances>();
  if (culling == nullptr) {
    engine::Log::Warning("QualityCulling: no cull-distance component on " + gameObject()->name);
    return;
  }
  const auto all = static_cast<float>(set->all);
  culling->defaultCullDistance = all;
  culling->SetDistance(0, all);
  // Layers 14 to 17 are filled in turn. Here `medium` and `high` are distances within the chosen
  // set, not the sets of the same names.
  culling->SetDistance(kFirstLayer, static_cast<float>(set->lowest));
  culling->SetDistance(kFirstLayer + 1, static_cast<float>(set->medium));
  culling->SetDistance(kFirstLayer + 2, static_cast<float>(set->high));
  culling->SetDistance(kFirstLayer + 3, static_cast<float>(set->highest));
  // The component may have handed its distances over already this frame.
  culling->Apply();
}

}  // namespace game
