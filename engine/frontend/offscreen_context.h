#pragma once
// An OpenGL context with no window and no display: EGL on Mesa's surfaceless platform.
// Drawing goes into a frame target; used for tests, benchmarks and screenshots.

#include <memory>
#include <string>

namespace engine {

class OffscreenContext {
 public:
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  /// A current 3.3 core context, or null with the reason in `error`.
  static std::unique_ptr<OffscreenContext> Create(std::string* error);

  /// Makes this context current on the calling thread.
  bool MakeCurrent();
  /// "GL <version> / <renderer>", for logs.
  const std::string& description() const { return description_; }

 private:
  OffscreenContext() = default;

  void* display_ = nullptr;
  void* context_ = nullptr;
  std::string description_;
};

}  // namespace engine
