#pragma once
// Named axes and buttons written by on-screen controls; the input module combines them
// with the real keyboard and mouse axes of the same names.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Engine;

class VirtualInput {
 public:
  explicit VirtualInput(Engine& engine) : engine_(&engine) {}

  /// The virtual input of the current instance.
  static VirtualInput& Current();

  // Axes. Setting an axis that is not registered registers it.
  void RegisterAxis(std::string_view name);
  void UnregisterAxis(std::string_view name);
  bool AxisExists(std::string_view name) const;
  /// Non-finite values are refused with a log line.
  void SetAxis(std::string_view name, float value);
  void SetAxisPositive(std::string_view name) { SetAxis(name, 1.0f); }
  void SetAxisNegative(std::string_view name) { SetAxis(name, -1.0f); }
  void SetAxisZero(std::string_view name) { SetAxis(name, 0.0f); }
  /// 0 for an axis that is not registered.
  float GetAxis(std::string_view name) const;

  // Buttons. Pressing one that is not registered registers it.
  void RegisterButton(std::string_view name);
  void UnregisterButton(std::string_view name);
  bool ButtonExists(std::string_view name) const;
  void SetButtonDown(std::string_view name);
  void SetButtonUp(std::string_view name);
  bool GetButton(std::string_view name) const;
  /// True for the frame of the press: a press made before or during this frame's input
  /// pass counts for this frame, a later one for the next frame.
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;

  /// Releases every button and zeroes every axis (controls that vanish with a scene).
  void ResetAll();

  /// Called by the input module once this frame's input pass is over.
  void MarkInputPassOver(int64_t frame) { passOverFrame_ = frame; }

 private:
  struct Button {
    bool pressed = false;
    int64_t downFrame = -1;
    int64_t upFrame = -1;
  };
  int64_t EdgeFrame() const;
  int64_t Frame() const;

  Engine* engine_;
  int64_t passOverFrame_ = -1;
  std::unordered_map<std::string, float> axes_;
  std::unordered_map<std::string, Button> buttons_;
};

}  // namespace engine
