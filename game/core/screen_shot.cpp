/*
 * Takes one screenshot per press of Space, since GetKeyDown holds only in the frame the key goes
 * down.
 */
#include "game/core/screen_shot.h"

#include <string>

#include "engine/input/input.h"
#include "engine/render/screen_capture.h"

namespace game {

void ScreenShot::Update() {
  if (!engine::Input::GetKeyDown(engine::KeyCode::Space)) return;
  engine::ScreenCapture::CaptureScreenshot("Map " + std::to_string(i), qualityFactor);
  ++i;
}

}  // namespace game
