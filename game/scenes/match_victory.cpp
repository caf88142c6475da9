// The looks of the match: the costume parts the avatars and the stands wear, the outline
// shader of the power-up, and the victory root: a stage with its own camera, four stands
// (a dancing body in the costume materials, the bones down to the head, a name tag), the
// points its explosions go off at, and the headline over it.

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/shader_library.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "game/customisation/gonk_template.h"
#include "game/multiplayer/avatar_ik.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/winner_manager.h"
#include "game/scenes/match_scene_parts.h"
#include "game/scenes/mp_menu_store.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using scene_kit::Paint;
using scene_kit::Shape;

constexpr const char* kSharedParts = "MatchGonkTemplate";
// Sizes both position tables and drives both loops in BuildVictoryScene. Raising it without
// extending the tables compiles, but the extra entries are zero, so the added stands and names
// would all land in the middle.
constexpr int kStands = 4;
// Where each stand's name shows on the screen, over its stand.
constexpr float kTagX[kStands] = {-165.0f, 165.0f, -495.0f, 495.0f};

// Runs once per stand, so each body has a controller of its own.
engine::AnimatorControllerPtr WinnerDanceController() {
  auto c = std::make_shared<engine::AnimatorController>("WinnerDance");
  c->AddInt("DanceId");
  c->AddLayer("Base Layer").AddState("Dance");
  return c;
}

// The scene's one set of costume parts: far off, its item holders hidden.
GonkTemplate* BuildSharedParts() {
  // Placed 500 below the stage, out of every camera's way. The result is null if the template
  // can't be instantiated or lacks its GonkTemplate component, and BuildVictoryScene passes that
  // null on to the winner manager.
  GameObject* all = engine::Instantiate("GonkTemplate", Vector3(0.0f, -500.0f, 0.0f), engine::Quaternion::identity());
  if (all == nullptr) return nullptr;
  all->name = kSharedParts;
  auto* parts = all->GetComponent<GonkTemplate>();
  if (parts == nullptr) return nullptr;
  // Only the holders are switched off; the parts object itself stays active. An unset holder is
  // skipped.
  for (const engine::Ref<engine::Transform>& holder :
       {parts->HeadWears, parts->Glasses, parts->Moustaches, parts->Beards}) {
    if (holder) holder->gameObject()->SetActive(false);
  }
  return parts;
}

// A stand: child 0 the body, child 1 the bones (the head at 1, 2, 0, 0, 1, 0, 1 from the
// stand), child 2 the name tag.
engine::Transform* BuildStand(engine::Transform& root, int i) {
  GameObject* stand = GameObject::Create("Stand" + std::to_string(i), &root);
  // The first winners stand in the middle.
  constexpr float kPlaces[kStands] = {-0.75f, 0.75f, -2.25f, 2.25f};
  // Height 1.0 is the podium's top, its centre at 0.5 plus half its height of 1.0. The outermost
  // stands at 2.25 stay inside the podium's half width of 3.
  stand->transform()->SetLocalPosition({kPlaces[i], 1.0f, 2.0f});
  // The half turn makes the stand face the victory camera, which looks along positive z from z
  // -4.5.
  stand->transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
  std::vector<engine::MaterialPtr> dress;
  // The order fixes the indices used below: 0 skin, 1 shirt, 2 pants, 3 shoes.
  for (const char* part : {"Skin", "Shirt", "Pants", "Shoes"}) {
    dress.push_back(Paint((std::string("Stand") + part).c_str(), engine::Color::white()));
  }
  GameObject* body = GameObject::Create("Body", stand->transform());
  body->AddComponent<engine::Animator>(WinnerDanceController());
  // The renderer holds the same material objects as the boxes below, so recolouring a material
  // through its list also recolours the matching boxes.
  body->AddComponent<engine::SkinnedMeshRenderer>()->SetSharedMaterials(dress);
  Shape("Legs", body->transform(), {0.0f, 0.5f, 0.0f}, {0.4f, 0.8f, 0.28f}, dress[2]);
  Shape("FootL", body->transform(), {-0.11f, 0.06f, 0.05f}, {0.16f, 0.12f, 0.3f}, dress[3]);
  Shape("FootR", body->transform(), {0.11f, 0.06f, 0.05f}, {0.16f, 0.12f, 0.3f}, dress[3]);
  Shape("Shirt", body->transform(), {0.0f, 1.2f, 0.0f}, {0.5f, 0.6f, 0.3f}, dress[1]);
  Shape("ArmL", body->transform(), {-0.33f, 1.25f, 0.0f}, {0.14f, 0.55f, 0.14f}, dress[1]);
  Shape("ArmR", body->transform(), {0.33f, 1.25f, 0.0f}, {0.14f, 0.55f, 0.14f}, dress[1]);

  GameObject* bones = GameObject::Create("Armature", stand->transform());
  auto bone = [](engine::Transform* parent, const char* name, Vector3 at) {
    GameObject* b = GameObject::Create(name, parent);
    b->transform()->SetLocalPosition(at);
    return b->transform();
  };
  // Root and IK are there to fill child slots 0 and 1, which makes the hips child 2 as the head's
  // path requires. Bones are found by creation order, so don't add or reorder any here.
  bone(bones->transform(), "Root", Vector3());
  bone(bones->transform(), "IK", Vector3());
  engine::Transform* hips = bone(bones->transform(), "Hips", {0.0f, 0.9f, 0.0f});
  engine::Transform* spine = bone(hips, "Spine", {0.0f, 0.2f, 0.0f});
  engine::Transform* chest = bone(spine, "Chest", {0.0f, 0.3f, 0.0f});
  // Takes slot 0 so that NeckBase becomes child 1 of the chest; the jaw does the same for the head
  // below.
  bone(chest, "Shoulder", Vector3());
  engine::Transform* neckBase = bone(chest, "NeckBase", {0.0f, 0.15f, 0.0f});
  engine::Transform* neck = bone(neckBase, "Neck", {0.0f, 0.05f, 0.0f});
  bone(neck, "Jaw", Vector3());
  // The offsets from the hips up add to 0.9 + 0.2 + 0.3 + 0.15 + 0.05 + 0.12 = 1.72, which puts
  // the 0.32 head just above the shirt's top at 1.5 and well under the name tag at 2.25.
  engine::Transform* head = bone(neck, "Head", {0.0f, 0.12f, 0.0f});
  // Costume items are shaped for a 0.5 m head; this one is 0.32 m.
  head->SetLocalScale({0.64f, 0.64f, 0.64f});
  Shape("HeadShape", head, Vector3(), {0.5f, 0.5f, 0.5f}, dress[0]);
  Shape("Eyes", head, {0.0f, 0.05f, 0.25f}, {0.35f, 0.07f, 0.02f}, Paint("StandEyes", {0.05f, 0.05f, 0.05f}));

  GameObject* tag = Shape("NameTag", stand->transform(), {0.0f, 2.25f, 0.0f}, {0.7f, 0.14f, 0.02f},
                          Paint("StandTag", {1.0f, 1.0f, 1.0f}));
  // The tag has its own switch, so showing a stand doesn't show its tag.
  tag->SetActive(false);
  stand->SetActive(false);
  return stand->transform();
}

}  // namespace

void RegisterMatchLookTemplates(engine::Engine& engine) {
  RegisterCostumeTemplates(engine);
  RegisterAvatarTemplates(engine);
}

void BuildVictoryScene(MPGameManager& match) {
  engine::Engine::Current().Module<engine::ShaderLibrary>().Register(AvatarIk::kOutlineShader,
                                                                     {"_Color", "_MainTex", "_OutlineColor"});
  GonkTemplate* parts = BuildSharedParts();

  GameObject* victory = GameObject::Create("VictoryRoot");
  GameObject* stage = GameObject::Create("Stage", victory->transform());
  Shape("Backdrop", stage->transform(), {0.0f, 3.0f, 6.0f}, {14.0f, 6.0f, 0.5f},
        Paint("VictoryBackdrop", {0.2f, 0.15f, 0.35f}));
  scene_kit::Box("Podium", victory->transform(), {0.0f, 0.5f, 2.0f}, {6.0f, 1.0f, 3.0f},
                 Paint("VictoryPodium", {0.85f, 0.7f, 0.2f}));
  GameObject* cam = GameObject::Create("VictoryCam", victory->transform());
  cam->transform()->SetLocalPosition({0.0f, 2.6f, -4.5f});
  cam->transform()->SetLocalRotation(engine::Quaternion::Euler(12.0f, 0.0f, 0.0f));
  // The highest depth of the match's cameras, so the stage covers the view once the root is
  // active.
  cam->AddComponent<engine::Camera>()->depth = 3.0f;

  auto* winners = victory->AddComponent<WinnerManager>();
  winners->gonkTemplate = parts;
  // Without the canvas the stage is still built, but standNames stays empty while players holds
  // four entries.
  if (GameObject* canvas = GameObject::Find("MatchCanvas")) {
    winners->winnerName = ui_kit::Label(*canvas, "VictoryHeadline", "", {0.0f, 380.0f}, {1400.0f, 90.0f}, 60);
    winners->score = ui_kit::Label(*canvas, "VictoryScore", "", {0.0f, 310.0f}, {600.0f, 50.0f}, 40);
    for (int i = 0; i < kStands; ++i) {
      // The tag positions follow the stands at 220 canvas units per metre: 0.75 gives 165 and 2.25
      // gives 495, with matching signs. Move a stand and its entry in kTagX has to move too.
      engine::Text* name =
          ui_kit::Label(*canvas, "StandName" + std::to_string(i), "", {kTagX[i], 170.0f}, {300.0f, 44.0f}, 32);
      name->gameObject()->SetActive(false);
      winners->standNames.emplace_back(name);
    }
  }
  // Filled in the same order as standNames, so one index picks a stand and its name.
  for (int i = 0; i < kStands; ++i) winners->players.emplace_back(BuildStand(*victory->transform(), i));
  GameObject* bombs = GameObject::Create("BombPoints", victory->transform());
  // Three mirrored pairs and one point high in the centre, local to the victory root.
  const Vector3 points[] = {{-5.0f, 1.0f, 5.0f}, {5.0f, 1.0f, 5.0f},  {-3.5f, 4.0f, 6.0f}, {3.5f, 4.0f, 6.0f},
                            {0.0f, 5.5f, 6.5f},  {-6.0f, 2.5f, 3.0f}, {6.0f, 2.5f, 3.0f}};
  for (size_t i = 0; i < std::size(points); ++i) {
    GameObject* point = GameObject::Create("Bomb" + std::to_string(i), bombs->transform());
    point->transform()->SetLocalPosition(points[i]);
    winners->bombPos.emplace_back(point->transform());
  }
  // Hides the stage, stands and camera together. The labels live on the canvas, outside this root,
  // so they aren't covered: the headline and score start as empty text and the stand names are
  // switched off one by one.
  victory->SetActive(false);
  match.victoryScene = engine::Ref<WinnerManager>(winners);
}

}  // namespace game
