// Placeholder: replaced by the main menu's own scene.

#include "game/scenes/menu_placeholder.h"

#include "engine/core/game_object.h"
#include "game/core/loader.h"

namespace game {

namespace {

// Clears the loading screen on the menu's first frame.
class MenuArrival : public engine::Component {
 public:
  void Start() override {
    if (Loader* loader = Loader::Instance()) loader->IsLoading = false;
  }
};

}  // namespace

void BuildMenuPlaceholder(engine::Scene&) { engine::GameObject::Create("MainMenu")->AddComponent<MenuArrival>(); }

}  // namespace game
