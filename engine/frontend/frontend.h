#pragma once
// The desktop front-end of one engine instance: a window (or an offscreen context) that
// shows what the cameras see with the UI on top, feeds the window's keys and mouse to the
// input module, plays the audio mix, and gives screenshots the drawn pixels. The game
// runs the same without it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/frontend/scene_renderer.h"

namespace engine {

class AudioOutput;
class DesktopInput;
class DesktopWindow;
class FrameTarget;
class OffscreenContext;
class UiRenderer;

struct FrontendOptions {
  /// True: no window, an EGL surfaceless context (tests, screenshots, benchmarks).
  bool offscreen = false;
  int width = 1280;
  int height = 720;
  std::string title = "Zantrio";
  /// Sound through SDL (windows only).
  bool audio = true;
  /// The UI font; empty: DejaVu Sans from the system's fonts.
  std::string fontPath;
};

class Frontend : public EngineModule {
 public:
  explicit Frontend(Engine& engine);
  ~Frontend() override;

  /// Opens the window or the offscreen context and sizes the screen to it; false (with
  /// the reason logged and kept in lastError()) when it cannot.
  bool Open(const FrontendOptions& options);
  bool isOpen() const { return target_ != nullptr; }
  const std::string& lastError() const { return error_; }
  /// "GL <version> / <renderer>".
  const std::string& description() const { return description_; }

  /// Handles the window's events; false once the player closed it. Offscreen: true.
  bool PumpEvents();
  /// Changes the drawing size (the window does this itself when resized).
  void Resize(int width, int height);

  /// Waits until everything asked of the GPU is drawn (for timing).
  void Finish();
  /// The last frame's pixels, RGBA, bottom row first.
  std::vector<uint8_t> ReadPixels();
  int width() const;
  int height() const;
  const SceneRenderer::Stats& stats() const;

  void OnRender() override;
  void OnShutdown() override;

 private:
  void MakeCurrent();
  void SizeScreen(int width, int height);

  Engine* engine_;
  FrontendOptions options_;
  std::string error_;
  std::string description_;
  // Declared first so they go last: every GL object is freed while its context lives.
  std::unique_ptr<OffscreenContext> offscreen_;
  std::unique_ptr<DesktopWindow> window_;
  std::unique_ptr<AudioOutput> audio_;
  std::shared_ptr<DesktopInput> input_;
  std::unique_ptr<FrameTarget> target_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  int frames_ = 0;
};

}  // namespace engine
