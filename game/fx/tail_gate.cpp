/*
 * Decides once a second whether the barrier should be open, and eases its scale toward that state
 * every frame. CheckPlayer makes the decision and Update reads it through tailGateOpen. Opening
 * and closing share the one counter, beeps, which goes back to 0 after each switch.
 */
#include "game/fx/tail_gate.h"

#include "engine/core/transform.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/vector3.h"
#include "game/core/game_manager.h"
#include "game/player/player_controller.h"

namespace game {

namespace {
// Lifting is shown by shrinking the local height to a tenth, not by turning or moving the arm.
constexpr engine::Vector3 kLifted{1.0f, 0.1f, 1.0f};
constexpr float kEase = 3.0f;
constexpr float kCheckPeriod = 1.0f;
}  // namespace

void TailGate::Start() { InvokeRepeating("CheckPlayer", kCheckPeriod, kCheckPeriod); }

void TailGate::Update() {
  const engine::Vector3 goal = tailGateOpen ? kLifted : engine::Vector3::one();
  transform()->SetLocalScale(engine::Vector3::Lerp(transform()->localScale(), goal, engine::Time::deltaTime() * kEase));
}

void TailGate::CheckPlayer() {
  const GameManager* hub = GameManager::Instance();
  const PlayerController* player = hub != nullptr ? hub->player.get() : nullptr;
  if (player == nullptr) return;
  const engine::Vector3 at = player->transform()->position();
  const engine::Vector3 here = transform()->position();
  const engine::Vector3 forward = transform()->forward();
  if (engine::Vector3::Distance(at, here - forward) < d) {
    const float a = engine::Vector3::SignedAngle(forward, at - (here - engine::Vector3::forward()), engine::Vector3::up());
    // Within reach but off to the side, the count starts over and the barrier keeps its present
    // state.
    if (engine::Mathf::Abs(a) >= kFrontAngle) {
      beeps = 0;
      return;
    }
    if (tailGateOpen) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayGlobalAudio(opensound);
    // Beep returns the count before its own step: from 0, three checks give 0, 1 and 2, so the
    // third opens, two seconds after the first.
    if (Beep() == 2) {
      tailGateOpen = true;
      beeps = 0;
    }
  } else if (tailGateOpen) {
    // From 0 the first check out of reach gives 0 and the second gives 1, which closes.
    if (Beep() == 1) {
      tailGateOpen = false;
      beeps = 0;
    }
  }
}

int32_t TailGate::Beep() {
  const int32_t before = beeps;
  // The count stops at the maximum because signed overflow is undefined.
  if (before < INT32_MAX) beeps = before + 1;
  return before;
}

const engine::MethodTable& TailGate::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<TailGate>("TailGate", {{"CheckPlayer", &TailGate::CheckPlayer}});
  return table;
}

}  // namespace game
