/*
 * Fetches the animator once and logs each inverse-kinematics callback, leaving the pose alone.
 */
#include "game/player/ik_handler.h"

#include "engine/core/log.h"

namespace game {

void IKHandler::Start() { animator_ = GetComponent<engine::Animator>(); }

void IKHandler::OnAnimatorIK(int /*layerIndex*/) { engine::Log::Info("ik"); }

}  // namespace game
