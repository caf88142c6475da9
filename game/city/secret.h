#pragma once
// The hiding place of the city's cassettes: a cassette ("Tv") brought into its trigger
// lights up and is reported as found.

#include "engine/core/component.h"

namespace game {

class Secret : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
