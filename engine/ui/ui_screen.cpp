/*
 * Finds the running engine's screen module and replaces its size as a pair, so a refused size
 * leaves both sides unchanged.
 */
#include "engine/ui/ui_screen.h"

#include <string>

#include "engine/core/log.h"

namespace engine {

UiScreen& UiScreen::Current() { return Engine::Current().Module<UiScreen>(); }

void UiScreen::SetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Log::Warning("UiScreen: refused size " + std::to_string(width) + "x" + std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
}

}  // namespace engine
