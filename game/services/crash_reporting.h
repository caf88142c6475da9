#pragma once
// Starts crash reporting at launch once the service's dependencies are there.

#include "engine/core/component.h"
#include "engine/platform/analytics.h"

namespace game {

class CrashReporting : public engine::Component {
 public:
  /// The service's log level for errors only.
  static constexpr int kErrorsOnly = 4;

  void Start() override;

 private:
  void OnDependencies(engine::DependencyStatus status);
};

}  // namespace game
