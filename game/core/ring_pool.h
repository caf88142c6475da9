#pragma once
// The take of a ring pool of short-lived objects (decals, thrown balls, aircraft rounds),
// shared by the city's hub and the match manager.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace game {

/// The next member of a ring pool: created until the pool is full, then reused oldest
/// first; a member destroyed meanwhile is made anew in its place. Null when the pool
/// cannot hold anything or its template is missing.
engine::GameObject* TakeFromPool(std::vector<engine::Ref<engine::GameObject>>& pool, int32_t& cursor,
                                 int32_t capacity, const std::string& templateName);

}  // namespace game
