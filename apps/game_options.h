#pragma once
// The game program's command line: what to run (window, offscreen, headless), for how
// long, and where its data lives.

#include <string>

namespace apps {

struct GameOptions {
  bool headless = false;   // no window
  bool offscreen = false;  // draw without a window (EGL); implied by --headless --screenshot
  long frames = -1;        // -1: until the window closes (600 headless)
  long fps = 60;           // simulated frames per second headless; frame cap in a window
  long seed = 1;
  long width = 1280;
  long height = 720;
  std::string screenshot;  // PNG written after the last frame
  std::string dataFolder;  // as given; resolved by DataFolder::Resolve
  long scene = -1;         // build index to go to after the bootstrap; -1: the menu
  bool devTools = false;   // the city gets the free camera and the log console

  /// Parses argv; false with a message in `error` for a bad or unknown argument.
  /// `help` is set for --help / -h.
  bool Parse(int argc, char** argv, std::string& error, bool& help);
  static const char* Usage();
};

}  // namespace apps
