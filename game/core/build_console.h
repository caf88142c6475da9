#pragma once
// An on-screen log console: while enabled, every log line shows in its text with its stack
// trace (empty in this build).

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace game {

class BuildConsole : public engine::Component {
 public:
  /// The latest message and its stack trace.
  std::string output;
  std::string stack;
  /// Where they are shown.
  engine::Ref<engine::Text> errotxt;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleLog(const std::string& message, const std::string& trace);

  int listener_ = 0;
};

}  // namespace game
