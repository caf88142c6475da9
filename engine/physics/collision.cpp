/*
 * Hands out a collision's contact points as copies.
 */
#include "engine/physics/collision.h"

namespace engine {

ContactPoint Collision::GetContact(int index) const {
  // Negatives must be caught before the size_t cast wraps them.
  if (index < 0 || index >= contactCount()) return {};
  return contacts[static_cast<size_t>(index)];
}

}  // namespace engine
