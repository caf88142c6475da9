/*
 * Copies each log line into the text through a listener held while enabled. A non-zero `listener_`
 * marks a live registration, so a repeated enable adds no second one and a disable without one
 * does nothing.
 */
#include "game/core/build_console.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace game {

void BuildConsole::OnEnable() {
  if (listener_ != 0) return;
  listener_ = gameObject()->engine().log().AddListener(
      [this](engine::LogLevel, std::string_view text) { HandleLog(std::string(text), std::string()); });
}

void BuildConsole::OnDisable() {
  if (listener_ == 0) return;
  gameObject()->engine().log().RemoveListener(listener_);
  listener_ = 0;
}

void BuildConsole::HandleLog(const std::string& message, const std::string& trace) {
  output = message;
  stack = trace;
  if (engine::Text* text = errotxt.get()) text->SetText(output + "/n" + stack);
}

}  // namespace game
