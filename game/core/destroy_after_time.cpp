/*
 * Polls the distance to the character on a repeating timer and destroys the surrounding object
 * once it is too far away.
 */
#include "game/core/destroy_after_time.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/core/game_manager.h"

namespace game {

void DestroyAfterTime::Start() { InvokeRepeating("DestroyME", kFirstCheck, kCheckPeriod); }

void DestroyAfterTime::DestroyME() {
  const GameManager* hub = GameManager::Instance();
  // DistanceFromPlayer answers infinity without a character, so without this test the object would
  // be removed at once.
  if (hub == nullptr || !hub->player) return;  // no character: nothing is far from it
  if (hub->DistanceFromPlayer(transform()->position()) <= kMaxDistance) return;
  engine::Transform* parent = transform()->parent();
  // Destroying the parent takes its other children along.
  engine::Destroy(parent != nullptr ? static_cast<engine::Object*>(parent->gameObject()) : gameObject());
}

const engine::MethodTable& DestroyAfterTime::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<DestroyAfterTime>("DestroyAfterTime", {{"DestroyME", &DestroyAfterTime::DestroyME}});
  return table;
}

}  // namespace game
