#include "game/city/mission_control.h"

#include "engine/core/engine.h"

namespace game {

MissionControl* MissionControl::Control() { return engine::Singleton<MissionControl>::Get(); }
void MissionControl::Awake() { engine::Singleton<MissionControl>::Set(this); }
void MissionControl::OnDestroy() { engine::Singleton<MissionControl>::ClearIf(this); }

}  // namespace game
