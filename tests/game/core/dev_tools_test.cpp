// The developer tools: the free camera, the log console, the ragdoll stripper, the naming
// and list helpers and the mesh combiner.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/input/scripted_input.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/testing/harness.h"
#include "engine/ui/text.h"
#include "game/core/build_console.h"
#include "game/core/check_distance.h"
#include "game/core/flip_list.h"
#include "game/core/free_cam.h"
#include "game/core/mesh_combine_tester.h"
#include "game/core/name_cars.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vector3;

// Tries each developer tool on a handful of objects built in the test itself, without loading a
// game scene. Every test creates its harness before its objects, then either steps frames, for
// tools that work on their own such as the camera and the distance log, or calls the tool's method
// and looks at the result at once. Results are read from transforms, components, names, materials,
// mesh bounds and the harness's log. Some tools report through the log alone, so their tests
// compare its lines.
constexpr double kFrame = 1.0 / 60.0;

TEST(FreeCamTest, KeysAccelerateUpToTheLimitAndLetGoTheSpeedDecelerates) {
  engine::testing::Harness h;
  engine::ScriptedInput& input = engine::ScriptedInput::Install();
  GameObject* eye = GameObject::Create("FreeCam");
  auto* cam = eye->AddComponent<FreeCam>();
  cam->AccelerationMod = 0.3f;
  cam->DecelerationMod = 0.25f;
  cam->MaximumMovementSpeed = 1.0f;
  h.Step(1, kFrame);

  // Forward and right together: a diagonal, limited to the maximum length.
  input.PressKey(engine::KeyCode::W);
  input.PressKey(engine::KeyCode::D);
  h.Step(10, kFrame);
  // The limit applies to the length of the whole vector. Both axes are held equally, so each ends
  // near 0.707; a limit per axis would let the diagonal reach about 1.41.
  EXPECT_NEAR(cam->moveSpeed().magnitude(), 1.0f, 1e-4f);
  EXPECT_NEAR(cam->moveSpeed().x, cam->moveSpeed().z, 1e-4f);
  EXPECT_GT(eye->transform()->position().z, 0.0f);
  EXPECT_LT(cam->smoothedSpeed().magnitude(), 1.0f) << "the glide lags the keys";

  // Right let go: x loses at least 0.25 a frame (the limit takes more as z grows) down
  // to 0; z is held and keeps the limit.
  input.ReleaseKey(engine::KeyCode::D);
  // x starts near 0.707, so one frame leaves at most about 0.457 and the three frames after it
  // have more than enough to finish. It must stop at exactly 0 and not swing to the negative side.
  const float x = cam->moveSpeed().x;
  h.Step(1, kFrame);
  EXPECT_LE(cam->moveSpeed().x, x - 0.25f + 1e-4f);
  EXPECT_GT(cam->moveSpeed().x, 0.0f);
  EXPECT_NEAR(cam->moveSpeed().magnitude(), 1.0f, 1e-4f);
  h.Step(3, kFrame);
  EXPECT_EQ(cam->moveSpeed().x, 0.0f);
  EXPECT_NEAR(cam->moveSpeed().z, 1.0f, 1e-4f);

  // All keys up: the camera comes to rest.
  input.ReleaseKey(engine::KeyCode::W);
  // At 0.25 a frame, z needs four frames to fall from 1 to 0; the fifth shows that it stays there.
  h.Step(5, kFrame);
  EXPECT_EQ(cam->moveSpeed(), Vector3::zero());
  // The speed asked for is already zero, but the smoothed speed still carries the camera on. Five
  // seconds of frames let that glide die out before the resting place is noted.
  h.Step(300, kFrame);
  const Vector3 rest = eye->transform()->position();
  h.Step(10, kFrame);
  EXPECT_LT(Vector3::Distance(eye->transform()->position(), rest), 1e-3f);

  // Q rises, E sinks: opposite keys cancel.
  input.PressKey(engine::KeyCode::Q);
  input.PressKey(engine::KeyCode::E);
  h.Step(5, kFrame);
  EXPECT_EQ(cam->moveSpeed(), Vector3::zero());
}

TEST(BuildConsoleTest, ShowsTheLatestLogLineWhileEnabled) {
  engine::testing::Harness h;
  GameObject* panel = GameObject::Create("Console");
  auto* text = panel->AddComponent<engine::Text>();
  auto* console = panel->AddComponent<BuildConsole>();
  console->errotxt = text;
  engine::Log::Info("first");
  engine::Log::Warning("second");
  EXPECT_EQ(console->output, "second");
  EXPECT_EQ(console->stack, "");
  EXPECT_EQ(text->text(), "second/n");
  // Disabling takes the console off the log's listener list, so "third" never reaches the text.
  // Enabling it again must put it back, which "fourth" shows.
  console->SetEnabled(false);
  engine::Log::Info("third");
  EXPECT_EQ(text->text(), "second/n");
  EXPECT_EQ(h.engine().log().listenerCount(), 0u);
  console->SetEnabled(true);
  engine::Log::Info("fourth");
  EXPECT_EQ(text->text(), "fourth/n");
  // Destroyed while still enabled, so the listener has to be removed by the destruction itself.
  // One left behind would be called on a dead object by the next log line.
  engine::Destroy(panel);
  h.Step(1, kFrame);
  EXPECT_EQ(h.engine().log().listenerCount(), 0u);
  engine::Log::Info("after");  // nothing listens to a destroyed console
}

TEST(CheckDistanceTest, LogsTheDistanceAndStripsARagdollAtOnce) {
  engine::testing::Harness h;
  GameObject* rag = GameObject::Create("Ragdoll");
  // Without gravity the root stays at the origin, and the logged distance does not drift while the
  // frames run.
  rag->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  rag->AddComponent<engine::BoxCollider>();
  GameObject* arm = GameObject::Create("Arm", rag->transform());
  arm->transform()->SetLocalPosition(Vector3(0.5f, 0, 0));
  arm->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
  arm->AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
  arm->AddComponent<engine::CharacterJoint>()->SetConnectedBody(rag->GetComponent<engine::Rigidbody>());
  auto* tool = rag->AddComponent<CheckDistance>();
  GameObject* enemy = GameObject::Create("Enemy");
  // Sides of 3 and 4 give a distance of exactly 5, so the log can be searched for the text that
  // std::to_string makes of it.
  enemy->transform()->SetPosition(Vector3(3, 4, 0));
  tool->player = rag->transform();
  tool->enemy = enemy->transform();
  h.Step(2, 0.02);
  EXPECT_TRUE(h.Logged(std::to_string(5.0f)));

  // The three searches below run with no step in between, so the components must be gone when the
  // call returns and not at the end of a frame. They include inactive children and cover the root
  // as well as the arm.
  tool->removeFromGo();
  EXPECT_TRUE(rag->GetComponentsInChildren<engine::Joint>(true).empty());
  EXPECT_TRUE(rag->GetComponentsInChildren<engine::Rigidbody>(true).empty());
  EXPECT_TRUE(rag->GetComponentsInChildren<engine::Collider>(true).empty());
  // Physics steps over the stripped model. The arm must keep its offset, and no error may be
  // logged about a joint, body or collider that is gone.
  h.Step(3, 0.02);
  EXPECT_EQ(arm->transform()->localPosition(), Vector3(0.5f, 0, 0)) << "a plain model now";
  for (const engine::LogLine& line : h.logLines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST(NameCarsTest, ReportsSuffixesNumbersIdsAndRenamesBones) {
  engine::testing::Harness h;
  GameObject* tool = GameObject::Create("Rig_Root");
  GameObject* bone = GameObject::Create("mixamorig_Left_Arm", tool->transform());
  auto* names = tool->AddComponent<NameCars>();
  for (const char* name : {"Car_Sedan", "Truck", "Bike_Dirt_2"}) {
    GameObject* car = GameObject::Create(name);
    // 99 is none of the expected ids, so finding 0, 1 and 2 later proves that SetID wrote them.
    car->AddComponent<VehicleParent>()->id = 99;
    names->cars.emplace_back(car);
  }
  names->cars.emplace_back(nullptr);  // a car gone from the scene
  h.ClearLog();
  names->SetNamesandIds();
  std::vector<std::string> lines;
  for (const engine::LogLine& line : h.logLines()) lines.push_back(line.text);
  // The report takes what follows the first underscore: "Car_Sedan" gives "Sedan" and
  // "Bike_Dirt_2" gives "Dirt_2". "Truck" has no underscore and gets no line, and it uses up no
  // number either, as 3 and 4 follow each other. The empty entry must be passed over.
  EXPECT_EQ(lines, (std::vector<std::string>{"Sedan index: 3", "Dirt_2 index: 4"}));
  EXPECT_EQ(names->cars[0]->name, "Car_Sedan") << "nothing renamed";

  names->SetID();
  // Covers the three real cars; the fourth entry is null and has no id to read.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(names->cars[static_cast<size_t>(i)]->GetComponent<VehicleParent>()->id, i);

  names->RenameRagdoll();
  EXPECT_EQ(tool->name, "Rig:Root");
  // Each underscore becomes a colon, not just the first one, and the object that holds the tool is
  // renamed along with its children.
  EXPECT_EQ(bone->name, "mixamorig:Left:Arm");
  EXPECT_TRUE(h.Logged("mixamorig:Left:Arm"));
}

TEST(FlipListTest, ReversesThePositionsAndDressesTheFirstChild) {
  engine::testing::Harness h;
  GameObject* root = GameObject::Create("Points");
  auto* flip = root->AddComponent<FlipList>();
  // Created before the points so that it is the root's first child, which is where SetSkin looks
  // for the skinned renderer.
  GameObject* model = GameObject::Create("Model", root->transform());
  auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
  for (int i = 0; i < 3; ++i) {
    GameObject* point = GameObject::Create("P" + std::to_string(i), root->transform());
    point->transform()->SetLocalPosition(Vector3(static_cast<float>(i), 0, 0));
    flip->list.emplace_back(point->transform());
  }
  flip->Flip();
  // Positions 0, 1, 2 read back along the list as 2, 1, 0; with an odd count the middle point
  // keeps its place.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(flip->list[static_cast<size_t>(i)]->localPosition().x, static_cast<float>(2 - i));

  // Called first with no clothes set: it must log the problem and return, not read the first entry
  // of an empty list.
  flip->SetSkin();
  EXPECT_TRUE(h.Logged("FlipList: Points has no skinned first child or no clothes"));
  engine::MaterialPtr cloth = scene_kit::Paint("Denim", {0.2f, 0.3f, 0.6f});
  flip->timothyClothes = {cloth};
  flip->SetSkin();
  EXPECT_EQ(flip->smr.get(), skin);
  EXPECT_EQ(skin->sharedMaterial(), cloth);
  EXPECT_EQ(flip->mat0, cloth);
  EXPECT_TRUE(h.Logged("Denim"));
}

TEST(MeshCombineTesterTest, MergesTheChildMeshesWhereTheyStandAndHidesThem) {
  engine::testing::Harness h;
  GameObject* group = GameObject::Create("Group");
  // Away from the origin on purpose. Vertices left in world space would reach x = 10.5, while the
  // group's own space ends at 0.5.
  group->transform()->SetPosition(Vector3(10, 0, 0));
  auto* tool = group->AddComponent<MeshCombineTester>();
  std::vector<GameObject*> parts;
  for (int i = 0; i < 2; ++i) {
    GameObject* part = GameObject::Create("Part" + std::to_string(i), group->transform());
    part->transform()->SetLocalPosition(Vector3(0, static_cast<float>(2 * i), 0));
    part->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube));
    part->AddComponent<engine::MeshRenderer>();
    parts.push_back(part);
  }
  // Taken from a fresh cube, so the expected total follows the primitive. The merge must keep both
  // sets of vertices and join none of them.
  const size_t cubeVertices = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube)->vertices.size();
  tool->CombineMeshes();
  auto* filter = group->GetComponent<engine::MeshFilter>();
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(filter->sharedMesh);
  const engine::Mesh& merged = *filter->sharedMesh;
  EXPECT_EQ(merged.vertices.size(), 2 * cubeVertices);
  EXPECT_TRUE(merged.Validate());
  // In the group's own space: the second cube sits 2 m up.
  EXPECT_NEAR(merged.bounds().min().y, -0.5f, 1e-4f);
  // The unit cube raised by 2 spans 1.5 to 2.5, and the one at 0 spans -0.5 to 0.5, so the merged
  // box runs from -0.5 to 2.5.
  EXPECT_NEAR(merged.bounds().max().y, 2.5f, 1e-4f);
  EXPECT_NEAR(merged.bounds().max().x, 0.5f, 1e-4f);
  // The parts are switched off because the merged mesh now shows the same shapes. The group itself
  // has to stay active, since it carries that mesh.
  for (GameObject* part : parts) EXPECT_FALSE(part->activeSelf());
  EXPECT_TRUE(group->activeSelf());
}

}  // namespace
}  // namespace game
