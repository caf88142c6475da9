#include "game/city/taxi_fx.h"

#include <string>

#include "engine/core/log.h"

namespace game {

void TaxiFx::PlayGettingOutAnimation(bool success) {
  // The drop-off comes with the taxi job.
  engine::Log::Info(std::string("TaxiFx: the passenger gets out ") + (success ? "paid" : "unpaid") +
                    "; the drop-off is not in this build yet");
}

}  // namespace game
