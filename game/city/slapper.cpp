#include "game/city/slapper.h"

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace game {

void SlappyHands::OnTapPlayerA() { engine::Log::Info("Player A Tap"); }
void SlappyHands::OnTapPlayerB() { engine::Log::Info("Player B Tap"); }

void SlappyHands::Update() {
  if (!engine::Input::GetMouseButtonDown(0)) return;
  // Screen y grows upward: the lower half is player A's.
  if (engine::Input::mousePosition().y < static_cast<float>(engine::Screen::height()) * 0.5f) {
    OnTapPlayerA();
  } else {
    OnTapPlayerB();
  }
}

}  // namespace game
