#pragma once
// A mixer with exposed float parameters by name; a parameter may be bound as the pitch
// or the volume (in dB) of every source routed to the mixer.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer {
 public:
  explicit AudioMixer(std::string mixerName = "Mixer") : name(std::move(mixerName)) {}

  std::string name;

  /// Makes a parameter settable by name, starting at `initial`.
  void ExposeParameter(std::string parameter, float initial);
  /// False for a name that is not exposed (or a value that is not finite).
  bool SetFloat(std::string_view parameter, float value);
  bool GetFloat(std::string_view parameter, float& value) const;
  /// Back to its initial value; false for an unknown name.
  bool ClearFloat(std::string_view parameter);

  /// The parameter that multiplies the pitch of routed sources.
  void BindPitch(std::string parameter) { pitchParameter_ = std::move(parameter); }
  /// The parameter that gives the volume of routed sources, in dB.
  void BindVolume(std::string parameter) { volumeParameter_ = std::move(parameter); }
  float pitch() const;
  /// Linear gain from the bound dB value (1 without one).
  float gain() const;

 private:
  struct Parameter {
    std::string name;
    float value;
    float initial;
  };
  const Parameter* Find(std::string_view parameter) const;

  std::vector<Parameter> parameters_;
  std::string pitchParameter_;
  std::string volumeParameter_;
};

using AudioMixerPtr = std::shared_ptr<AudioMixer>;

}  // namespace engine
