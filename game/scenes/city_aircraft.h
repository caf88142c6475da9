#pragma once
// The city's aircraft templates, which the match maps park as well: the helicopter (its
// door trigger "CDoor" on the pilot's side) and the planes (their boarding trigger "PDoor",
// tagged "CDoor").

namespace engine {
class Engine;
}

namespace game {

inline constexpr const char* kHelicopterTemplate = "Helicopter";
inline constexpr const char* kPlaneTemplate = "Plane";
inline constexpr const char* kUnarmedPlaneTemplate = "PlaneUnarmed";

/// Registers the helicopter template `kHelicopterTemplate`.
void RegisterHelicopterTemplate(engine::Engine& engine);
/// Registers the armed `kPlaneTemplate` and the unarmed `kUnarmedPlaneTemplate`.
void RegisterPlaneTemplates(engine::Engine& engine);

}  // namespace game
