#pragma once
// The single-player city (build index 2), built from one part per system.

namespace engine {
class Scene;
}

namespace game {

class GameManager;
class UIManager;

inline constexpr int kCitySceneIndex = 2;
inline constexpr const char* kCitySceneName = "City";

/// Builds the whole city scene.
void BuildCityScene(engine::Scene& scene);

/// The hub and the display of the city being built (their Instance is set only when the
/// build ends); null before their part is built.
GameManager* BuildingHub();
UIManager* BuildingDisplay();

// The parts, each in its own file.
void BuildCityHub();
void BuildCityAudio();
void BuildCityHud();
void BuildCitySave();
void BuildCityPlayer();
void BuildCityShop();
void BuildCityFx();
void BuildCityStreaming();
void BuildCityYard();
void BuildCityVehicles();
void BuildCityPeople();
void BuildCityPolice();
void BuildCityTraffic();
void BuildCityHeli();
/// Cheats, spawn cheats, car-order templates, zombie points and the zombie lever.
void BuildCityCheats();
void BuildCityStory();
void BuildCityPlanes();
/// The garages' pads and triggers and the car dealer.
void BuildCityGarages();
void BuildCityJobs();
/// Doors, barrier, Ferris wheel, culled props, billboards, clone machine; the developer tools when asked for.
void BuildCityProps();

}  // namespace game
