/*
 * Each frame, finds the avatar copy of the car's remote owner and hides its model while it stands
 * close enough. The one model hidden by this car is remembered, so that only that model is shown
 * again when the rider leaves, changes or the car is destroyed.
 */
#include "game/multiplayer/room_car.h"

#include "engine/core/game_object.h"
#include "engine/net/network_view.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"

namespace game {

namespace {

/// The avatar copy of `actor` among the match's avatars, or null.
MPPlayerController* AvatarOf(int32_t actor) {
  const MPGameManager* match = MPGameManager::Instance();
  if (match == nullptr || actor == 0) return nullptr;
  for (const engine::Ref<MPPlayerController>& a : match->avatars) {
    if (a && !a->IsMine() && a->OwnerActor() == actor) return a.get();
  }
  return nullptr;
}

}  // namespace

void RoomCar::Update() {
  const engine::NetworkView* v = view();
  MPPlayerController* rider = v != nullptr && !v->isMine() ? AvatarOf(v->ownerActor()) : nullptr;
  engine::Transform* model = rider != nullptr ? rider->avatar.get() : nullptr;
  bool inside = false;
  if (model != nullptr) {
    const engine::Vector3 gap = rider->transform()->position() - transform()->position();
    // Height is ignored: a gap of (0.6, 2, 0.6) measures about 0.85 and counts as inside.
    inside = engine::Vector3(gap.x, 0.0f, gap.z).magnitude() < kInsideReach;
  }
  if (!inside) {
    ShowRider();
    return;
  }
  if (hiddenModel_.get() == model && !model->gameObject()->activeSelf()) return;
  // Releases a previous rider first, because hiddenModel_ holds a single model and overwriting it
  // would leave the old one hidden.
  ShowRider();
  // Not recorded, so ShowRider will not reactivate it later.
  if (!model->gameObject()->activeSelf()) return;  // hidden for its own reason (dead)
  model->gameObject()->SetActive(false);
  hiddenModel_ = engine::Ref<engine::Transform>(model);
}

void RoomCar::OnDestroy() { ShowRider(); }

void RoomCar::ShowRider() {
  if (engine::Transform* model = hiddenModel_.get()) {
    if (!model->gameObject()->activeSelf()) model->gameObject()->SetActive(true);
  }
  hiddenModel_ = engine::Ref<engine::Transform>();
}

}  // namespace game
