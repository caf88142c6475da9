/*
 * Registers each light with the current render system on Awake.
 */
#include "engine/render/light.h"

#include "engine/render/render_system.h"

namespace engine {

void Light::Awake() { RenderSystem::Current().Register(*this); }

}  // namespace engine
