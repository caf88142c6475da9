/*
 * Looks up the current engine's PhysicsWorld afresh on each call.
 */
#include "engine/physics/physics.h"

namespace engine {

PhysicsWorld& Physics::world() { return Engine::Current().Module<PhysicsWorld>(); }

}  // namespace engine
