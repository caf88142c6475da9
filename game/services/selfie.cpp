#include "game/services/selfie.h"

#include "engine/core/random.h"
#include "game/core/progress_manager.h"

namespace game {

namespace {

using Items = std::vector<engine::Ref<engine::GameObject>>;

void Show(const Items& items, int32_t index, bool show) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
  if (engine::GameObject* item = items[static_cast<size_t>(index)].get()) item->SetActive(show);
}

int32_t RandomIndex(const Items& items) {
  return items.empty() ? 0 : engine::Random::Range(0, static_cast<int>(items.size()));
}

}  // namespace

void Selfie::RondomiseLook() {
  const Items* kinds[] = {&headwear, &moustache, &beard, &eyewear, &costumes};
  for (size_t i = 0; i < wearIds.size(); ++i) Show(*kinds[i], wearIds[i], false);
  const ProgressManager* progress = ProgressManager::Instance();
  wearIds[0] = progress != nullptr ? progress->selectedCharacter : 0;
  wearIds[1] = RandomIndex(moustache);
  wearIds[2] = RandomIndex(beard);
  wearIds[3] = RandomIndex(eyewear);
  for (size_t i = 0; i < 4; ++i) Show(*kinds[i], wearIds[i], true);
}

}  // namespace game
