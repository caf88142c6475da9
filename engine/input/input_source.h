#pragma once
// Where raw input comes from (the desktop window, a test script); polled once a frame.

namespace engine {

class InputModule;

class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Feeds everything that happened since the last poll into the module, in order.
  virtual void Poll(InputModule& input) = 0;
};

}  // namespace engine
