/*
 * Ties one engine to a GL context, draws its frames and passes input and sound between the engine
 * and the desktop. Open creates the context, the frame target and the renderers, then hooks itself
 * into the engine's modules. After that PumpEvents brings window events in, and OnRender draws the
 * scene and UI into the target, copies it to the window and feeds the audio. A non-null target_ is
 * what counts as open, and most other methods do nothing without it. OnShutdown takes the hooks
 * out of the modules again.
 */
#include "engine/frontend/frontend.h"

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/frontend/audio_output.h"
#include "engine/frontend/desktop_input.h"
#include "engine/frontend/desktop_window.h"
#include "engine/frontend/frame_target.h"
#include "engine/frontend/gl.h"
#include "engine/frontend/offscreen_context.h"
#include "engine/frontend/ui_renderer.h"
#include "engine/input/input_module.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_screen.h"

namespace engine {

namespace {

constexpr int kCollectEveryFrames = 120;

}  // namespace

Frontend::Frontend(Engine& engine) : engine_(&engine) {}

// Another context may be current by now, so this one is selected before the renderers and target
// delete their GL objects. The context itself goes afterwards, with the members.
Frontend::~Frontend() {
  if (!isOpen()) return;
  MakeCurrent();
  ui_.reset();
  scene_.reset();
  target_.reset();
}

// Open creates one of the two contexts, so one call at most takes effect.
void Frontend::MakeCurrent() {
  if (offscreen_) offscreen_->MakeCurrent();
  if (window_) window_->MakeCurrent();
}

bool Frontend::Open(const FrontendOptions& options) {
  Engine::Scope scope(*engine_);
  if (isOpen()) {
    Log::Warning("Frontend: already open");
    return true;
  }
  options_ = options;
  if (options.offscreen) {
    offscreen_ = OffscreenContext::Create(&error_);
    if (offscreen_) description_ = offscreen_->description();
  } else {
    window_ = DesktopWindow::Create(options.title, options.width, options.height, &error_);
    if (window_) description_ = window_->description();
  }
  if (!offscreen_ && !window_) {
    Log::Error("Frontend: " + error_);
    return false;
  }
  auto target = std::make_unique<FrameTarget>();
  // The window's drawable size can differ from the size asked for, for example on a high-density
  // display, so its own figures are used.
  const int w = window_ ? window_->width() : options.width;
  const int h = window_ ? window_->height() : options.height;
  if (!target->Resize(w, h)) {
    error_ = "no framebuffer of " + std::to_string(w) + "x" + std::to_string(h);
    Log::Error("Frontend: " + error_);
    offscreen_.reset();
    window_.reset();
    return false;
  }
  scene_ = std::make_unique<SceneRenderer>();
  ui_ = std::make_unique<UiRenderer>(options.fontPath);
  if (!scene_->ok() || !ui_->ok()) {
    error_ = "the shaders did not build";
    Log::Error("Frontend: " + error_);
    ui_.reset();
    scene_.reset();
    offscreen_.reset();
    window_.reset();
    return false;
  }
  // isOpen() is true from here on; the renderers are known to have built.
  target_ = std::move(target);
  SizeScreen(w, h);
  if (window_) {
    input_ = std::make_shared<DesktopInput>();
    engine_->Module<InputModule>().SetSource(input_);
    engine_->Module<InputModule>().SetTouchSupported(true);
    if (options.audio) {
      std::string why;
      audio_ = AudioOutput::Open(&why);
      // Missing sound does not fail Open: audio_ stays null and OnRender skips the feed.
      if (!audio_) Log::Warning("Frontend: no sound (" + why + ")");
    }
  }
  // The callback captures this, so it must not outlive the front-end; OnShutdown clears it. It
  // selects the context itself because a screenshot may be asked for outside OnRender.
  engine_->Module<RenderSystem>().SetPixelSource([this](Texture2D& image) {
    if (!target_) return false;
    MakeCurrent();
    return target_->ReadInto(image);
  });
  Log::Info("Frontend: " + description_ + ", " + std::to_string(w) + "x" + std::to_string(h) +
            (offscreen_ ? " offscreen" : ""));
  return true;
}

// Sets Screen and UiScreen together so that layout and rendering start from the same size.
void Frontend::SizeScreen(int width, int height) {
  Engine::Scope scope(*engine_);
  Screen::SetNativeResolution(width, height);
  engine_->Module<UiScreen>().SetSize(width, height);
}

bool Frontend::PumpEvents() {
  if (!window_ || !input_) return true;
  int renderWidth = 0;
  int renderHeight = 0;
  {
    Engine::Scope scope(*engine_);
    renderWidth = Screen::width();
    renderHeight = Screen::height();
  }
  const DesktopWindow::Pumped pumped = window_->PumpEvents(*input_, renderWidth, renderHeight);
  // This changes just the reported size. The target is reallocated in OnRender, when Screen's size
  // no longer matches it.
  if (pumped.resized) SizeScreen(window_->width(), window_->height());
  if (pumped.focusChanged) engine_->SetApplicationFocus(pumped.focused);
  if (pumped.quit) engine_->Quit();
  return !pumped.quit;
}

void Frontend::Resize(int width, int height) {
  if (!isOpen()) return;
  MakeCurrent();
  // The screen size follows only if the target could be allocated, so a refused size is not
  // announced to the game.
  if (target_->Resize(width, height)) SizeScreen(width, height);
}

void Frontend::Finish() {
  if (!isOpen()) return;
  MakeCurrent();
  glFinish();
}

std::vector<uint8_t> Frontend::ReadPixels() {
  if (!isOpen()) return {};
  MakeCurrent();
  return target_->ReadPixels();
}

int Frontend::width() const { return target_ ? target_->width() : 0; }
int Frontend::height() const { return target_ ? target_->height() : 0; }

const SceneRenderer::Stats& Frontend::stats() const {
  // Gives the returned reference something lasting to point at while there is no scene renderer.
  static const SceneRenderer::Stats none;
  return scene_ ? scene_->stats() : none;
}

void Frontend::OnRender() {
  if (!isOpen()) return;
  MakeCurrent();
  // The game may set a render size of its own; the window shows it scaled.
  const int w = Screen::width();
  const int h = Screen::height();
  // If the target cannot take the new size, the whole frame is skipped, including presenting and
  // the audio feed. A game size of 1280x720 in a 1920x1080 window draws at 1280x720 and is
  // stretched 1.5 times by the blit.
  if ((w != target_->width() || h != target_->height()) && !target_->Resize(w, h)) return;
  if (engine_->Module<UiScreen>().width() != w || engine_->Module<UiScreen>().height() != h) {
    engine_->Module<UiScreen>().SetSize(w, h);
  }

  // Gathered afresh each frame, so no pointer is kept to a component that may be destroyed later.
  std::vector<ParticleSystem*> particles;
  std::vector<Canvas*> canvases;
  engine_->ForEachComponent([&](Component& c) {
    if (auto* p = dynamic_cast<ParticleSystem*>(&c)) particles.push_back(p);
    if (auto* canvas = dynamic_cast<Canvas*>(&c)) canvases.push_back(canvas);
  });

  // The order matters: the UI is drawn over the finished scene and shares its textures, and the
  // blit has to come before Present.
  target_->Bind();
  scene_->Render(*engine_, particles);
  ui_->Render(canvases, w, h, scene_->textures());

  if (window_) {
    target_->BlitToWindow(window_->width(), window_->height());
    window_->Present();
    window_->ApplyCursor(engine_->Module<InputModule>());
  }
  if (audio_) {
    AudioSystem& audio = engine_->Module<AudioSystem>();
    // Unscaled time is used so that slowing the game's clock does not change how much sound is
    // fed.
    audio_->Feed(audio, engine_->time().unscaledDeltaTime);
  }
  // Incremented before the test, so the first collection comes at frame 120 and the next at 240.
  if (++frames_ % kCollectEveryFrames == 0) scene_->Collect();
}

void Frontend::OnShutdown() {
  if (RenderSystem* system = engine_->FindModule<RenderSystem>()) system->SetPixelSource(nullptr);
  // The source is cleared only if it is still the one set in Open; another source installed since
  // then is left in place.
  if (InputModule* input = engine_->FindModule<InputModule>(); input != nullptr && input_ != nullptr &&
                                                                input->source() == input_.get()) {
    input->SetSource(nullptr);
  }
  audio_.reset();
}

}  // namespace engine
