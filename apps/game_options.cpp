/*
 * Turns argv into the fields of GameOptions and holds the help text. Parse tries the plain flags
 * first, then the options that take the following argument, with ParseInt checking the numeric
 * ones. Settings that depend on several options are filled in after the loop, so the order of the
 * arguments does not matter to them.
 */
#include "apps/game_options.h"

#include <cstdlib>
#include <cstring>

namespace apps {

namespace {

// Accepts only a decimal number in [min, max] that runs to the end of the text, and otherwise
// leaves out untouched, so a default survives. "60" passes, while "", "60x" and "ten" fail.
bool ParseInt(const char* text, long min, long max, long& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < min || value > max) return false;
  out = value;
  return true;
}

}  // namespace

// The defaults quoted here are plain text, so change them together with the field initialisers and
// the 600 in Parse.
const char* GameOptions::Usage() {
  return "usage: zantrio [--headless] [--offscreen] [--frames N] [--screenshot FILE] [--fps F]\n"
         "               [--seed S] [--data-folder PATH] [--width W] [--height H] [--scene N]\n"
         "               [--dev-tools]\n"
         "  --headless         no window: the game runs on a simulated clock\n"
         "  --offscreen        draw without a window (EGL surfaceless, no display needed)\n"
         "  --frames N         frames to run (default: until the window closes; 600 headless)\n"
         "  --screenshot FILE  after the last frame, write what is shown as a PNG\n"
         "                     (with --headless it is drawn offscreen)\n"
         "  --fps F            simulated frames per second headless; frame cap in a window (60)\n"
         "  --seed S           random seed (default 1)\n"
         "  --data-folder P    where preferences, saves and the log go (default:\n"
         "                     $ZANTRIO_DATA_DIR, else $XDG_DATA_HOME/zantrio,\n"
         "                     else ~/.local/share/zantrio)\n"
         "  --width W, --height H  window or image size (default 1280 x 720)\n"
         "  --scene N          go to build index N after start-up (2: the city)\n"
         "  --dev-tools        the city gets a free camera (W S A D Q E, mouse) over the\n"
         "                     player's view and a console showing the latest log line\n";
}

bool GameOptions::Parse(int argc, char** argv, std::string& error, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Stops at once: later arguments go unchecked and the derived settings below are not
      // applied.
      help = true;
      return true;
    }
    if (std::strcmp(arg, "--headless") == 0) {
      headless = true;
      continue;
    }
    if (std::strcmp(arg, "--offscreen") == 0) {
      offscreen = true;
      continue;
    }
    if (std::strcmp(arg, "--dev-tools") == 0) {
      devTools = true;
      continue;
    }
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    // The empty branch keeps a missing value, as in a trailing --fps, away from strtol, and ok
    // stays false.
    if (!ok) {
    } else if (std::strcmp(arg, "--frames") == 0) {
      ok = ParseInt(value, 0, 100000000, frames);
    } else if (std::strcmp(arg, "--fps") == 0) {
      ok = ParseInt(value, 1, 1000, fps);
    } else if (std::strcmp(arg, "--seed") == 0) {
      ok = ParseInt(value, 0, 0x7fffffff, seed);
    } else if (std::strcmp(arg, "--width") == 0) {
      ok = ParseInt(value, 1, 16384, width);
    } else if (std::strcmp(arg, "--height") == 0) {
      ok = ParseInt(value, 1, 16384, height);
    } else if (std::strcmp(arg, "--screenshot") == 0) {
      screenshot = value;
      ok = !screenshot.empty();
    } else if (std::strcmp(arg, "--scene") == 0) {
      // The minimum of 0 keeps -1 free to mean that no scene was asked for.
      ok = ParseInt(value, 0, 1000, scene);
    } else if (std::strcmp(arg, "--data-folder") == 0) {
      dataFolder = value;
    } else {
      ok = false;
    }
    if (!ok) {
      error = std::string("bad argument '") + arg + "'";
      return false;
    }
    ++i;
  }
  if (headless && !screenshot.empty()) offscreen = true;
  // A negative count can only be the default, as --frames refuses one. So --frames 0 stays 0,
  // --headless alone becomes 600, and a window keeps -1.
  if (frames < 0 && (headless || offscreen)) frames = 600;
  return true;
}

}  // namespace apps
