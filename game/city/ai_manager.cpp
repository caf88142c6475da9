/*
 * Keeps the city populated by creating people once and then switching them on and off by their
 * distance from the player. Start fills the pedestrian pool, creates the gangs and sets timers by
 * method name, using names listed in the table of Methods. CountPeople does the switching for the
 * three lists of people, while ManagePeopleCount moves a switched-off pedestrian to a spawn point
 * and wakes it. A gang takes its point out of gangPoints, and its index in Gangs is its members'
 * gangID, so removing a gang renumbers those behind it. The lists hold references that can die,
 * hence the pruning or null checks around their use.
 */
#include "game/city/ai_manager.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/camera.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/city/chibi_maker.h"
#include "game/city/man_ai.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"

namespace game {

namespace {

// Local scales multiply down the hierarchy: with unscaled bones in between, a head scaled by 3
// under this body ends up about 3 x 0.7 = 2.1 wide and 3 x 0.6 = 1.8 high.
const engine::Vector3 kChibiBody(0.7f, 0.6f, 0.7f);
const engine::Vector3 kChibiHead(3.0f, 3.0f, 3.0f);

// Without a game manager the distance is infinite, so CountPeople treats everyone as out of range
// and switches them off.
float PlayerDistance(const engine::Vector3& pos) {
  const GameManager* hub = GameManager::Instance();
  return hub != nullptr ? hub->DistanceFromPlayer(pos) : engine::Mathf::Infinity;
}

// Uniform index into a list of `size` entries; size must be above 0.
size_t RandomIndex(size_t size) {
  // The integer Range leaves out its upper bound, so a size of 3 gives 0, 1 or 2.
  return static_cast<size_t>(engine::Random::Range(0, static_cast<int>(size)));
}

}  // namespace

AIManager* AIManager::Instance() { return engine::Singleton<AIManager>::Get(); }

void AIManager::Awake() {
  engine::Singleton<AIManager>::Set(this);
  popoTarTr = engine::GameObject::Create("POPO_TARGET_TRANSFORM")->transform();
}

void AIManager::Start() {
  // ResetDist copies these back; before this point both are 0, so an earlier reset would shrink
  // both ranges to nothing.
  ini_drivablesDist = drivablesDist;
  ini_aiPeopleDist = aiPeopleDist;
  const engine::Camera* view = engine::Camera::main();
  // Tying the police range to the far clip plane keeps their unseen moves beyond what the main
  // camera draws.
  renderDist = view != nullptr ? view->farClipPlane : 200.0f;
  for (int32_t i = 0; i < manCountAtStart; ++i) SpawnAIManRandomPos();
  InvokeRepeating("OptimizePeople", 0.1f, 0.1f);
  InvokeRepeating("ManagePeopleCount", 2.0f, 2.0f);
  // The count is cleared at 0.5 s, ahead of the first ManagePeopleCount at 2 s, which compares it
  // with maxManCount.
  Invoke("PeopleZero", 0.5f);
  escapeTimer = totalEscapeTime;
  InvokeRepeating("OptimizePolice", 5.0f, 0.3f);
  for (int32_t i = 0; i < gangCount; ++i) SpawnGang();
  const ProgressManager* progress = ProgressManager::Instance();
  if (progress != nullptr && progress->qualityLevel == 1) aiPeopleDist = 50;
}

void AIManager::OnDestroy() { engine::Singleton<AIManager>::ClearIf(this); }

void AIManager::MinimizeDist() {
  drivablesDist = 30;
  aiPeopleDist = 10;
}

void AIManager::ResetDist() {
  drivablesDist = ini_drivablesDist;
  aiPeopleDist = ini_aiPeopleDist;
}

engine::GameObject* AIManager::GetTimothy() {
  if (timothy.empty()) return nullptr;
  engine::GameObject* model = engine::Instantiate(timothy);
  if (model == nullptr || timothyClothes.empty()) return model;
  // The clothes go on the skinned mesh of the model's first child; a model without that child,
  // renderer or material is returned as the template made it.
  engine::Transform* skin = model->transform()->childCount() > 0 ? model->transform()->GetChild(0) : nullptr;
  auto* renderer = skin != nullptr ? skin->gameObject()->GetComponent<engine::SkinnedMeshRenderer>() : nullptr;
  if (renderer != nullptr) {
    if (engine::MaterialPtr material = renderer->material()) {
      material->SetMainTexture(timothyClothes[RandomIndex(timothyClothes.size())]);
    }
  }
  return model;
}

engine::GameObject* AIManager::GetDavid() { return david.empty() ? nullptr : engine::Instantiate(david); }

ManAI* AIManager::SpawnAIMan(const engine::Vector3& pos) {
  engine::GameObject* person = engine::Instantiate(man, pos, engine::Quaternion::identity());
  if (person == nullptr) return nullptr;
  // Pruning first makes the size a count of living people and lets front() below be dereferenced.
  engine::PruneDead(alivePeople);
  person->name += std::to_string(alivePeople.size());
  // Copying the first person's scale carries a size set by ScalePeople over to later arrivals:
  // after a scale of 2, a new pedestrian is also 2.
  if (!alivePeople.empty()) person->transform()->SetLocalScale(alivePeople.front()->localScale());
  alivePeople.emplace_back(person->transform());
  // The result is null when the template has no ManAI, yet the person is already in the pool by
  // then.
  return person->GetComponent<ManAI>();
}

void AIManager::SpawnAIManRandomPos() {
  if (engine::Transform* target = GetRandomTarget()) SpawnAIMan(target->position());
}

void AIManager::SpawnAIManClosestPos() {
  engine::Transform* target = GetClosestAiPointTarget();
  if (target == nullptr) return;
  engine::GameObject* person = GetDeActivatedMan();
  if (person == nullptr) return;
  // The move comes before the switch-on, so the person never appears at the old place.
  person->transform()->SetPosition(target->position());
  person->SetActive(true);
}

engine::Transform* AIManager::GetRandomTarget() {
  engine::PruneDead(manTargets);
  if (manTargets.empty()) return nullptr;
  return manTargets[RandomIndex(manTargets.size())].get();
}

// Takes the first match in list order, not the nearest: with aiPeopleDist at 150 a point must be
// more than 112.5 and less than 150 away. The random fallback may lie beyond the range, and then
// the next OptimizePeople switches the person off again.
engine::Transform* AIManager::GetClosestAiPointTarget() {
  const float outer = static_cast<float>(aiPeopleDist);
  for (const engine::Ref<engine::Transform>& point : manTargets) {
    if (!point) continue;
    const float d = PlayerDistance(point->position());
    if (d > 0.75f * outer && d < outer) return point.get();
  }
  return GetRandomTarget();
}

engine::GameObject* AIManager::GetDeActivatedMan() {
  engine::PruneDead(alivePeople);
  for (const engine::Ref<engine::Transform>& person : alivePeople) {
    if (!person->gameObject()->activeSelf()) return person->gameObject();
  }
  return nullptr;
}

void AIManager::MakePeople() {
  for (int32_t i = 0; i < manCountAtStart; ++i) SpawnAIManRandomPos();
}

engine::Transform* AIManager::GetNextCarTarget(int currentTar) {
  if (currentTar < 0 || static_cast<size_t>(currentTar) >= carTargets.size()) return nullptr;
  return carTargets[static_cast<size_t>(currentTar)].get();
}

void AIManager::CountPeople(std::vector<engine::Ref<engine::Transform>>& list, int32_t dist, bool limitByPool) {
  engine::PruneDead(list);
  // Room is judged once per call by the size of the list, not by how many are active. With 25
  // pooled and maxManCount at 15 this pass only switches pedestrians off, and ManagePeopleCount
  // brings them back.
  const bool roomInPool = !limitByPool || list.size() < static_cast<size_t>(std::max(maxManCount, 0));
  // Switching a person can reach back into the lists (a death, a registration), so walk a copy.
  const std::vector<engine::Ref<engine::Transform>> people = list;
  for (const engine::Ref<engine::Transform>& person : people) {
    if (!person) continue;
    engine::GameObject* object = person->gameObject();
    // A person exactly at `dist` counts as inside. The activeSelf tests below limit SetActive to
    // real changes.
    if (PlayerDistance(person->position()) > static_cast<float>(dist)) {
      if (object->activeSelf()) object->SetActive(false);
    } else if (roomInPool && !object->activeSelf()) {
      object->SetActive(true);
    }
  }
}

void AIManager::OptimizePeople() {
  CountPeople(alivePeople, aiPeopleDist, true);
  CountPeople(idlePeople, idleDist, false);
  CountPeople(shopPeople, shopDist, false);
}

// Wakes at most one person per call, so five missing pedestrians need about 10 s to return.
void AIManager::ManagePeopleCount() {
  if (ActivePeopleCount < maxManCount) SpawnAIManClosestPos();
}

void AIManager::PeopleZero() { ActivePeopleCount = 0; }

void AIManager::SpawnGang() {
  engine::PruneDead(gangPoints);
  if (gangPoints.empty()) {
    engine::Log::Warning("AIManager: no free gang point for a new gang");
    return;
  }
  const size_t r = RandomIndex(gangPoints.size());
  Gang gang;
  gang.point = gangPoints[r];
  // The point leaves the free list so that no second gang can draw it; UpdateGang puts it back
  // when the gang is empty.
  gangPoints.erase(gangPoints.begin() + static_cast<std::ptrdiff_t>(r));
  // This is the index the gang gets from the push_back at the end, so nothing may add or remove a
  // gang in between.
  const int32_t id = static_cast<int32_t>(Gangs.size());
  const int count = engine::Random::Range(GangMin, GangMax + 1);
  const engine::Vector3 centre = gang.point->position();
  for (int i = 0; i < count; ++i) {
    // Whole steps from -7 to 6 on each axis scatter the members around the point.
    const engine::Vector3 at = centre + engine::Vector3(static_cast<float>(engine::Random::Range(-7, 7)), 0.0f,
                                                        static_cast<float>(engine::Random::Range(-7, 7)));
    const auto yaw = static_cast<float>(engine::Random::Range(0, 360));
    engine::GameObject* member = engine::Instantiate(zombie, at, engine::Quaternion::Euler(0, yaw, 0));
    if (member == nullptr) continue;
    // One factor sets both size and speed: at 1.5 a member is half again as large and runs half
    // again as fast.
    const float k = engine::Random::Range(0.7f, 1.5f);
    member->transform()->SetLocalScale(engine::Vector3(k, k, k));
    if (ManAI* m = member->GetComponent<ManAI>()) {
      m->gangID = id;
      m->runSpeed *= k;
      gang.members.emplace_back(m);
    }
  }
  Gangs.push_back(std::move(gang));
}

void AIManager::AlertGang(int gangId) {
  if (gangId < 0 || static_cast<size_t>(gangId) >= Gangs.size()) {
    engine::Log::Info("AIManager: no gang " + std::to_string(gangId) + " to alert");
    return;
  }
  // A member turning hostile may die and leave the list, so walk a copy.
  const std::vector<engine::Ref<ManAI>> members = Gangs[static_cast<size_t>(gangId)].members;
  for (const engine::Ref<ManAI>& member : members) {
    if (member) member->BecomePolice();
  }
}

void AIManager::UpdateGang(ManAI* m) {
  if (m == nullptr) return;
  const int32_t id = m->gangID;
  if (id < 0 || static_cast<size_t>(id) >= Gangs.size()) {
    engine::Log::Info("AIManager: no gang " + std::to_string(id) + " to leave");
    return;
  }
  // This reference points into Gangs and must not be used after the erase below.
  std::vector<engine::Ref<ManAI>>& members = Gangs[static_cast<size_t>(id)].members;
  std::erase_if(members, [m](const engine::Ref<ManAI>& r) { return !r || r.get() == m; });
  if (!members.empty()) return;
  // The point goes back before SpawnGang runs, so the replacement has at least this one to draw.
  if (Gangs[static_cast<size_t>(id)].point) gangPoints.push_back(Gangs[static_cast<size_t>(id)].point);
  Gangs.erase(Gangs.begin() + id);
  // Later gangs moved down one index, so their members must follow. If gang 1 of 0, 1 and 2
  // empties, old gang 2 becomes 1 and the replacement gets id 2; without this, AlertGang would
  // reach the wrong members.
  for (size_t g = static_cast<size_t>(id); g < Gangs.size(); ++g) {
    engine::PruneDead(Gangs[g].members);
    for (const engine::Ref<ManAI>& member : Gangs[g].members) member->gangID = static_cast<int32_t>(g);
  }
  SpawnGang();
}

void AIManager::ActivateChibi() {
  chibiTown = true;
  for (auto* list : {&alivePeople, &idlePeople, &shopPeople}) {
    for (engine::Transform* person : engine::LiveObjects(*list)) {
      person->SetLocalScale(kChibiBody);
      const ManAI* brain = person->gameObject()->GetComponent<ManAI>();
      engine::GameObject* rig = brain != nullptr ? brain->rig.get() : nullptr;
      if (engine::Transform* head = ChibiMaker::HeadBone(rig != nullptr ? rig->transform() : nullptr, false)) {
        head->SetLocalScale(kChibiHead);
      }
      if (auto* voice = person->gameObject()->GetComponent<engine::AudioSource>()) voice->pitch = 1.2f;
    }
  }
  for (engine::Transform* model : engine::LiveObjects(otherSMRs)) {
    model->SetLocalScale(kChibiBody);
    engine::Log::Info(model->gameObject()->name);
    if (engine::Transform* head = ChibiMaker::HeadBone(model, true)) head->SetLocalScale(kChibiHead);
  }
}

void AIManager::ScalePeople(float scale) {
  // Only an exact 1 restores the normal voice; larger people sound deeper and smaller ones higher.
  // The scale is set, not multiplied, so repeating a call changes nothing.
  const float pitch = scale == 1.0f ? 1.0f : (scale > 1.0f ? 0.7f : 1.5f);
  for (auto* list : {&alivePeople, &idlePeople}) {
    for (engine::Transform* person : engine::LiveObjects(*list)) {
      person->SetLocalScale(engine::Vector3(scale, scale, scale));
      if (auto* voice = person->gameObject()->GetComponent<engine::AudioSource>()) voice->pitch = pitch;
    }
  }
}

// Names given to Invoke and InvokeRepeating must match these keys, including those scheduled by
// the police code. The table is built once, on the first call.
const engine::MethodTable& AIManager::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<AIManager>(
      "AIManager", {{"OptimizePeople", &AIManager::OptimizePeople},
                    {"ManagePeopleCount", &AIManager::ManagePeopleCount},
                    {"PeopleZero", &AIManager::PeopleZero},
                    {"SpawnGang", &AIManager::SpawnGang},
                    {"SpawnAIManRandomPos", &AIManager::SpawnAIManRandomPos},
                    {"SpawnAIManClosestPos", &AIManager::SpawnAIManClosestPos},
                    {"MakePeople", &AIManager::MakePeople},
                    {"ActivateChibi", &AIManager::ActivateChibi},
                    {"MinimizeDist", &AIManager::MinimizeDist},
                    {"ResetDist", &AIManager::ResetDist},
                    {"OptimizePolice", &AIManager::OptimizePolice},
                    {"SpawnOneHeli", &AIManager::SpawnOneHeli},
                    {"SpawnIdleHeli", &AIManager::SpawnIdleHeli},
                    {"RandomisePopoTarget", &AIManager::RandomisePopoTarget},
                    {"EnableEscapeCheck", &AIManager::EnableEscapeCheck}});
  return table;
}

}  // namespace game
