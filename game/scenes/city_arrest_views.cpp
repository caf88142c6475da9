#include "game/scenes/city_arrest_views.h"

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/render/camera.h"
#include "game/scenes/scene_kit.h"

namespace game {

namespace {

using engine::Vector3;

// Drawn over any camera left on behind it.
constexpr float kViewDepth = 5.0f;

// A camera under `parent` at `at` (local), looking at `focus` (local).
void View(const std::string& name, engine::GameObject& parent, Vector3 at, Vector3 focus) {
  engine::GameObject* eye = engine::GameObject::Create(name, parent.transform());
  eye->transform()->SetLocalPosition(at);
  eye->transform()->SetLocalRotation(engine::Quaternion::LookRotation(focus - at));
  eye->AddComponent<engine::Camera>()->depth = kViewDepth;
  eye->AddComponent<engine::AudioListener>();
}

}  // namespace

void BuildArrestViews(engine::GameObject& arrestProp, engine::GameObject& jail) {
  // Over the shoulder of the officers, with the suspect in the middle.
  View("ArrestCam", arrestProp, {2.5f, 2.6f, 5.0f}, {0.0f, 1.0f, 0.0f});
  // In front of the bars; the hidden character is stood in for by a prisoner.
  scene_kit::Shape("Prisoner", jail.transform(), {0.0f, 0.9f, -1.0f}, {0.5f, 1.8f, 0.4f},
                   scene_kit::Paint("Prisoner", {0.95f, 0.55f, 0.1f}));
  View("JailCam", jail, {1.5f, 2.0f, 8.0f}, {0.0f, 1.2f, -1.0f});
}

}  // namespace game
