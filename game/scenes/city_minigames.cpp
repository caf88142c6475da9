// Each mini-game is a root on free ground south of the east-west road, round the
// helicopter pad (clear of the traffic's turning pad and of the empty lot north-east of
// the start), fenced off from the
// pavements, holding its own camera (drawn over the city's while it runs) and canvas.
// Everything is boxes, spheres and capsules; animations are short keyed poses whose
// events call the games (the throw, the kick, the swing).

#include "game/scenes/city_minigames.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/city/basket_baller.h"
#include "game/city/bowling_mgr.h"
#include "game/city/foot_ball_manager.h"
#include "game/city/foot_baller_ai.h"
#include "game/city/golf_manager.h"
#include "game/city/golfer.h"
#include "game/city/slapper.h"
#include "game/fx/audio_manager.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/scenes/ui_kit.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
using scene_kit::Box;
using scene_kit::Paint;
using scene_kit::Shape;
namespace kit = ui_kit;

constexpr float kGameCameraDepth = 5.0f;
// The display offers the first game within 15 m, so no two stand closer than 20 m.
constexpr int kGameCanvasOrder = 20;

// Distances are between roots on the ground plane. The closest pair is the alley and the pitch: 18
// m apart in x and 12 m in z, so about 21.6 m, just over the 20 m limit. Check each pair again
// after moving a root, and check that the fenced rectangles still do not overlap.
const Vector3 kCourtAt{44.0f, 0.0f, -26.0f};
const Vector3 kAlleyAt{68.0f, 0.0f, -36.0f};
const Vector3 kPitchAt{50.0f, 0.0f, -48.0f};
const Vector3 kGreenAt{28.0f, 0.0f, -58.0f};

// One set is made per BuildCityMiniGames call and passed by reference to the four builders. The
// games therefore share materials, and changing one at run time shows on everything painted with
// it.
struct Paints {
  engine::MaterialPtr floor = Paint("MiniFloor", {0.62f, 0.42f, 0.25f});
  engine::MaterialPtr lane = Paint("MiniLane", {0.85f, 0.7f, 0.45f});
  engine::MaterialPtr grass = Paint("MiniGrass", {0.2f, 0.6f, 0.25f});
  engine::MaterialPtr fence = Paint("MiniFence", {0.9f, 0.9f, 0.9f});
  engine::MaterialPtr orange = Paint("MiniBall", {0.95f, 0.5f, 0.1f});
  engine::MaterialPtr white = Paint("MiniWhite", {0.97f, 0.97f, 0.97f});
  engine::MaterialPtr red = Paint("MiniRed", {0.8f, 0.15f, 0.15f});
  engine::MaterialPtr blue = Paint("MiniBlue", {0.15f, 0.3f, 0.8f});
  engine::MaterialPtr skin = Paint("MiniSkin", {0.87f, 0.68f, 0.52f});
  engine::MaterialPtr dark = Paint("MiniDark", {0.1f, 0.1f, 0.12f});
};

/// A drawn primitive of `type` with its collider, or none.
GameObject* Solid(const std::string& name, Transform* parent, engine::PrimitiveType type, Vector3 local, Vector3 size,
                  const engine::MaterialPtr& paint, bool collider = true) {
  // The size goes into the transform's scale, not into the mesh, so anything parented to a Solid
  // inherits that scale and must give its own position and size in scaled units. The flag on the
  // golf hole is an example.
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(local);
  object->transform()->SetLocalScale(size);
  object->AddComponent<engine::MeshFilter>(engine::Mesh::CreatePrimitive(type));
  object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
  if (collider) {
    // Cubes and cylinders both end in the box branch, so a solid cylinder would collide as a box.
    // The one cylinder here, the golf hole, asks for no collider.
    if (type == engine::PrimitiveType::Sphere) {
      object->AddComponent<engine::SphereCollider>();
    } else if (type == engine::PrimitiveType::Capsule) {
      object->AddComponent<engine::CapsuleCollider>();
    } else {
      object->AddComponent<engine::BoxCollider>();
    }
  }
  return object;
}

GameObject* Ball(const std::string& name, Transform* parent, Vector3 local, float diameter,
                 const engine::MaterialPtr& paint, bool kinematic) {
  GameObject* ball = Solid(name, parent, engine::PrimitiveType::Sphere, local, Vector3::one() * diameter, paint);
  // Tag and mass are defaults that suit the basketball and football. The bowling and golf balls
  // replace both after the call.
  ball->tag = "Phzx";
  auto* body = ball->AddComponent<engine::Rigidbody>();
  body->SetMass(0.6f);
  // A kinematic ball stays where its parent carries it, as the basketball does in the hand. A
  // non-kinematic one falls and rolls as soon as its game is active.
  body->SetIsKinematic(kinematic);
  return ball;
}

/// A low white fence round a `size` rectangle centred on the root. It stands while the
/// game is off too: its colliders keep people and their paths out, making the inside an
/// island of the walking mesh.
Transform* Fence(Transform* root, Vector2 size, const Paints& paints) {
  // The fence has no parent, so switching the root off leaves it standing. The price is that the
  // root's position is copied once: set the root's position before calling this, and move the
  // fence as well if the root moves later. Rotation is not copied.
  Transform* fence = GameObject::Create(root->gameObject()->name + "Fence")->transform();
  fence->SetPosition(root->position());
  // Centres sit at half the height, 0.3 m, so the rails stand on the ground. BuildAlley finds the
  // four pieces by these names and writes the same 0.3 and 0.6 again, so change them together.
  const float h = 0.6f;
  Box("FenceN", fence, Vector3(0, h * 0.5f, size.y * 0.5f), {size.x, h, 0.1f}, paints.fence);
  Box("FenceS", fence, Vector3(0, h * 0.5f, -size.y * 0.5f), {size.x, h, 0.1f}, paints.fence);
  Box("FenceE", fence, Vector3(size.x * 0.5f, h * 0.5f, 0), {0.1f, h, size.y}, paints.fence);
  Box("FenceW", fence, Vector3(-size.x * 0.5f, h * 0.5f, 0), {0.1f, h, size.y}, paints.fence);
  return fence;
}

/// A capsule figure with a head; returns the body.
GameObject* Figure(const std::string& name, Transform* parent, Vector3 local, const engine::MaterialPtr& shirt,
                   const Paints& paints) {
  // The body is an unscaled empty object at foot level, so arms, clubs and feet can be attached in
  // plain metres. Torso and head have no colliders; a figure that must be hit gets its own from
  // the caller.
  GameObject* body = GameObject::Create(name, parent);
  body->transform()->SetLocalPosition(local);
  Solid("Torso", body->transform(), engine::PrimitiveType::Capsule, {0, 0.9f, 0}, {0.5f, 0.9f, 0.4f}, shirt, false);
  Solid("Head", body->transform(), engine::PrimitiveType::Sphere, {0, 1.75f, 0}, {0.35f, 0.35f, 0.35f}, paints.skin, false);
  return body;
}

/// The mini-game's camera, drawn over the city's while the game runs.
engine::Camera* GameCamera(Transform* root, Vector3 local, Vector3 lookAt) {
  GameObject* eye = GameObject::Create("Camera", root);
  eye->transform()->SetLocalPosition(local);
  // Both points are given in the root's space, but LookAt needs a world point, hence
  // TransformPoint. The root must already be in place, or the camera is aimed as if the game stood
  // somewhere else.
  eye->transform()->LookAt(root->TransformPoint(lookAt));
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->depth = kGameCameraDepth;
  return camera;
}

GameObject* GameCanvas(GameObject& root, const std::string& name) {
  GameObject* canvas = kit::ScreenCanvas(name, kGameCanvasOrder);
  // Parenting the canvas to the root makes it appear and vanish with the game, with no separate
  // switching.
  canvas->transform()->SetParent(root.transform(), false);
  return canvas;
}

/// A button pinned to a corner of the canvas (`corner` 0..1 on each axis).
GameObject* CornerButton(GameObject& canvas, const std::string& name, const std::string& caption, Vector2 offset,
                         Vector2 size, Vector2 corner, std::function<void()> onClick) {
  GameObject* button = kit::TextButton(canvas, name, caption, offset, size, std::move(onClick))->gameObject();
  engine::RectTransform* rect = engine::RectTransform::Of(button);
  // With both anchors on one point the button keeps its size on any canvas, and the offset runs
  // from that corner. Offsets must point inwards: QUIT sits at corner 1,1 and so uses -120, -70.
  rect->SetAnchorMin(corner);
  rect->SetAnchorMax(corner);
  return button;
}

/// The QUIT button in the top right corner, calling `QuitMiniGame` on the game.
template <class Game>
GameObject* QuitButton(GameObject& canvas, Game* game) {
  // The button holds a Ref, not a bare pointer, and tests it on each press, so a press after the
  // game has been destroyed does nothing. Any Game used here must have a QuitMiniGame method.
  engine::Ref<Game> ref(game);
  return CornerButton(canvas, "Quit", "QUIT", {-120.0f, -70.0f}, {200.0f, 90.0f}, {1.0f, 1.0f}, [ref] {
    if (Game* g = ref.get()) g->QuitMiniGame();
  });
}

engine::ParticleSystem* Effect(Transform* parent, const std::string& name, Vector3 local) {
  GameObject* object = GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(local);
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  // Defaults for a single burst started by the game: 0.4 s at 60 particles a second gives about
  // 24, and with a lifetime of 1 s the last are gone roughly 1.4 s after the start.
  ps->playOnAwake = false;
  ps->loop = false;
  ps->startLifetime = 1.0f;
  ps->startSpeed = 3.0f;
  ps->duration = 0.4f;
  ps->emissionRate = 60.0f;
  ps->startSize = 0.15f;
  return ps;
}

/// A clip swinging the child at `path` forward and back, with `event` at `at`.
engine::AnimationClipPtr Swing(const std::string& name, const std::string& path, float length, float at,
                               const std::string& event) {
  engine::AnimationClipPtr clip = anim_kit::Clip(name, length);
  // The swing reaches its full -70 degrees at the same moment the event fires, so the ball leaves
  // at the peak. The basketball throw, for example, runs 0.8 s and raises ShootBall at 0.4 s. Keep
  // `at` strictly between 0 and `length`, so that the three keys stay in order.
  anim_kit::AddPoseCurves(*clip, path, {{0, 0.9f, 0}, {}},
                          {{0.0f, {}, {}}, {at, {}, {-70.0f, 0, 0}}, {length, {}, {}}});
  if (!event.empty()) clip->AddEvent(at, event);
  return clip;
}

engine::Animator* Animate(GameObject& object, engine::AnimatorControllerPtr controller) {
  // Clips name their targets by child name, such as Arm, Torso or Club, looked up from this
  // object. Renaming such a child means renaming it in the clip too.
  auto* animator = object.AddComponent<engine::Animator>();
  animator->SetRuntimeAnimatorController(std::move(controller));
  return animator;
}

/// A writer showing `target` while the value is above 0.5.
engine::AnimatedValueWriter Showing(GameObject* target) {
  // The writer ignores the object it is handed and acts on the captured target instead, held by
  // Ref because the clip may outlive it. Curves made for it use 1 to show and 0 to hide, with 0.5
  // as the dividing line.
  engine::Ref<GameObject> ref(target);
  return [ref](GameObject&, float value) {
    if (GameObject* t = ref.get()) t->SetActive(value > 0.5f);
  };
}

// ---------------------------------------------------------------------------

GameObject* BuildCourt(const Paints& paints) {
  GameObject* root = GameObject::Create("Basketball");
  root->SetActive(false);  // nothing of it runs before the play button
  Transform* r = root->transform();
  // The position comes first because both Fence and GameCamera read it while they build.
  r->SetPosition(kCourtAt);
  Box("Floor", r, Vector3(0, 0.02f, 0), {10.0f, 0.04f, 12.0f}, paints.floor);
  Fence(r, {10.0f, 12.0f}, paints);
  // The hoop 6 m ahead of the baller: board, ring and the scoring volume inside the ring.
  Solid("Pole", r, engine::PrimitiveType::Cube, {0, 1.6f, 4.4f}, {0.15f, 3.2f, 0.15f}, paints.dark);
  Solid("Board", r, engine::PrimitiveType::Cube, {0, 3.4f, 4.2f}, {1.8f, 1.1f, 0.08f}, paints.white);
  // The side bars run from z 3.6 to 4.1, the front bar closes the near end at 3.6 and the board's
  // face at 4.16 closes the far end. That leaves a gap 0.46 m wide between the bars. All of them
  // are solid, so the ball can bounce off the rim.
  for (int side = -1; side <= 1; side += 2) {
    Solid("Ring", r, engine::PrimitiveType::Cube, {0.25f * side, 3.05f, 3.85f}, {0.04f, 0.04f, 0.5f}, paints.orange);
  }
  Solid("RingFront", r, engine::PrimitiveType::Cube, {0, 3.05f, 3.6f}, {0.54f, 0.04f, 0.04f}, paints.orange);
  GameObject* volume = GameObject::Create("Hoop", r);
  // The volume spans heights 2.8 to 3.0, just under the bars, whose lower edge is at 3.03, so a
  // ball dropping in has already passed the rim. It is a trigger so that the ball goes through it
  // and does not land on it.
  volume->transform()->SetLocalPosition({0, 2.9f, 3.85f});
  volume->AddComponent<engine::BoxCollider>()->SetSize({0.4f, 0.2f, 0.4f});
  volume->GetComponent<engine::BoxCollider>()->SetIsTrigger(true);

  GameObject* baller = Figure("Baller", r, {0, 0, -1.5f}, paints.red, paints);
  GameObject* arm = Solid("Arm", baller->transform(), engine::PrimitiveType::Cube, {0.3f, 1.3f, 0.1f}, {0.12f, 0.5f, 0.12f},
                          paints.skin, false);
  // The hand is a child of the arm, so the Throw clip carries hand and ball along with the swing.
  GameObject* hand = GameObject::Create("Hand", arm->transform());
  hand->transform()->SetLocalPosition({0, 0.6f, 0.3f});
  GameObject* ball = Ball("BasketBall", hand->transform(), Vector3::zero(), 0.24f, paints.orange, true);
  // The root is still inactive, so the fields can be filled in after the component is added; they
  // are all set before the game first runs.
  auto* shooter = baller->AddComponent<BasketBaller>();
  engine::AnimationClipPtr idle = anim_kit::Clip("Idle", 1.0f, true);
  engine::AnimationClipPtr end = anim_kit::Clip("GameEnd", 1.0f);
  // The strings are the contract with the game: Throw and GameEnd are the triggers it sets, and
  // ShootBall is the event the throw raises. The GameEnd clip has no curves and serves as a one
  // second state.
  Animate(*baller, anim_kit::TriggeredController("Baller", idle,
                                                 {{"Throw", Swing("Throw", "Arm", 0.8f, 0.4f, "ShootBall")},
                                                  {"GameEnd", end}}));
  shooter->ball = ball->GetComponent<engine::Rigidbody>();
  shooter->Arm = hand->transform();
  shooter->dir = baller->transform();
  shooter->power = 330.0f;
  shooter->powX = 40.0f;
  shooter->wind = 0.2f;
  volume->AddComponent<BasketHoop>()->baller = shooter;

  GameObject* fan = Figure("Spectator", r, {-3.8f, 0, 1.0f}, paints.blue, paints);
  fan->transform()->SetLocalRotation(engine::Quaternion::Euler(0, 90.0f, 0));
  engine::AnimationClipPtr cheer = anim_kit::Clip("Cheer", 0.6f);
  // The clip writes the spectator's whole local pose, so it repeats the place and facing given
  // above; change both together or the figure jumps aside when it cheers. The keys are offsets
  // from that pose: up 0.5 m at 0.3 s and down again at 0.6 s.
  anim_kit::AddPoseCurves(*cheer, "", {{-3.8f, 0, 1.0f}, {0, 90.0f, 0}},
                          {{0.0f, {}, {}}, {0.3f, {0, 0.5f, 0}, {}}, {0.6f, {}, {}}});
  shooter->cheerGuy = Animate(*fan, anim_kit::TriggeredController("Spectator", anim_kit::Clip("Idle", 1.0f, true),
                                                                  {{"Cheer", cheer}}));

  engine::Camera* cam = GameCamera(r, {0, 2.6f, -4.5f}, {0, 2.6f, 4.0f});
  shooter->cam = cam;
  // The trail hangs under the camera and starts switched off, so no stroke is drawn until the game
  // turns it on.
  GameObject* trail = GameObject::Create("FingerTrail", cam->transform());
  auto* line = trail->AddComponent<engine::TrailRenderer>();
  line->time = 0.3f;
  line->startWidth = 0.02f;
  trail->SetActive(false);
  shooter->line = line;

  shooter->dunkPs = Effect(r, "DunkFx", {0, 3.0f, 3.85f});
  shooter->cashPs = Effect(r, "CashFx", {0, 1.0f, 0});
  shooter->gameOverPs = Effect(r, "GameOverFx", {0, 2.0f, 2.0f});

  GameObject* canvas = GameCanvas(*root, "CourtCanvas");
  shooter->myCanvas = engine::RectTransform::Of(canvas);
  GameObject* clock = kit::Group(*canvas, "Clock", {0, -60.0f}, {240.0f, 90.0f}, {0.5f, 1.0f});
  shooter->countTxt = kit::Label(*clock, "Time", "50s", {0, 0}, {240.0f, 90.0f}, 64);
  shooter->scoreTxt = kit::Label(*canvas, "Score", "0", {-120.0f, -60.0f}, {200.0f, 90.0f}, 64,
                                 engine::TextAnchor::MiddleCenter, {1.0f, 1.0f});
  shooter->rewardTxt = kit::Label(*canvas, "Reward", "", {0, 120.0f}, {400.0f, 90.0f}, 64);
  engine::Ref<BasketBaller> game(shooter);
  CornerButton(*canvas, "Start", "START", {-180.0f, 120.0f}, {260.0f, 110.0f}, {1.0f, 0.0f}, [game] {
    if (BasketBaller* b = game.get()) b->StartGame();
  });
  return root;
}

// ---------------------------------------------------------------------------

GameObject* BuildAlley(const Paints& paints, GameObject*& outside) {
  GameObject* root = GameObject::Create("Bowling");
  root->SetActive(false);  // nothing of it runs before the play button
  Transform* r = root->transform();
  r->SetPosition(kAlleyAt);
  root->AddComponent<engine::AudioSource>();
  Box("Lane", r, Vector3(0, 0.02f, 6.0f), {2.2f, 0.04f, 20.0f}, paints.lane);
  Transform* fence = Fence(r, {4.0f, 26.0f}, paints);
  // The alley's fence runs the lane's length.
  if (Transform* f = fence->Find("FenceN")) f->SetLocalPosition({0, 0.3f, 16.5f});
  // Fence centres its rectangle on the root, but the lane reaches from z -4 to 16. The ends are
  // therefore moved to -4.5 and 16.5, and the sides become 21 m long round z 6, which meets both
  // ends exactly.
  if (Transform* f = fence->Find("FenceS")) f->SetLocalPosition({0, 0.3f, -4.5f});
  for (const char* side : {"FenceE", "FenceW"}) {
    if (Transform* f = fence->Find(side)) {
      // Only x is kept, which is 2 m to either side, so one loop body serves both the east and the
      // west rail.
      f->SetLocalPosition({f->localPosition().x, 0.3f, 6.0f});
      f->SetLocalScale({0.1f, 0.6f, 21.0f});
    }
  }
  auto* alley = root->AddComponent<BowlingMGR>();
  // Ten pins in a triangle 14 m down the lane.
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i <= row; ++i) {
      // Row n holds n + 1 pins, centred on the lane and 0.3 m apart, giving 1 + 2 + 3 + 4 = 10. In
      // the last row, i from 0 to 3 gives x of -0.45, -0.15, 0.15 and 0.45, at z 14.81.
      const float x = (static_cast<float>(i) - static_cast<float>(row) * 0.5f) * 0.3f;
      GameObject* pin = Solid("Pin", r, engine::PrimitiveType::Capsule, {x, 0.2f, 14.0f + 0.27f * static_cast<float>(row)},
                              {0.12f, 0.2f, 0.12f}, paints.white);
      pin->AddComponent<engine::Rigidbody>()->SetMass(1.5f);
      alley->pins.emplace_back(pin->transform());
    }
  }
  GameObject* bowler = Figure("Bowler", r, {0.4f, 0, 0}, paints.blue, paints);
  Solid("Arm", bowler->transform(), engine::PrimitiveType::Cube, {0.3f, 0.9f, 0}, {0.12f, 0.6f, 0.12f}, paints.skin, false);
  // This ball is only for show, with no collider or rigidbody. The one that rolls is built
  // separately below with the same 0.22 m diameter, so the two look alike when one replaces the
  // other.
  GameObject* held = Solid("HeldBall", bowler->transform(), engine::PrimitiveType::Sphere, {0.3f, 0.45f, 0.2f},
                           Vector3::one() * 0.22f, paints.dark, false);
  // The component sits beside the bowler's Animator because the SpawnBall event is raised from
  // this object, not from the alley's root.
  bowler->AddComponent<BowlingGonk>();
  engine::AnimatorControllerPtr bowling = anim_kit::TriggeredController(
      "Bowler", anim_kit::Clip("Idle", 1.0f, true), {{"Throw", Swing("BowlThrow", "Arm", 1.2f, 0.7f, "SpawnBall")}});
  // This only declares the parameter, so that setting it by name is valid; no transition on it is
  // added here.
  bowling->AddInt("React");
  alley->player = Animate(*bowler, bowling);
  GameObject* ball = Ball("BowlingBall", r, {0.3f, 0.2f, 0.8f}, 0.22f, paints.dark, false);
  ball->tag = "Untagged";
  ball->GetComponent<engine::Rigidbody>()->SetMass(6.0f);
  ball->AddComponent<BowlingGonk>();
  alley->ball = ball->GetComponent<engine::Rigidbody>();
  alley->fakeBall = held->transform();

  // The camera stands behind the bowler; "throw" runs it down the lane, "Cheer" lifts it.
  engine::Camera* cam = GameCamera(r, {0, 2.0f, -3.0f}, {0, 0.5f, 10.0f});
  // The angles are read after GameCamera has aimed the camera, so the clips below keep that view.
  // Reading them earlier would record an unaimed camera.
  const anim_kit::Pose camRest{{0, 2.0f, -3.0f}, cam->transform()->localEulerAngles()};
  engine::AnimationClipPtr camIdle = anim_kit::Clip("Idle", 1.0f, true);
  // Idle has keys although nothing moves: they hold the camera at its rest pose, so it is put back
  // there whenever the controller returns to Idle.
  anim_kit::AddPoseCurves(*camIdle, "", camRest, {{0.0f, {}, {}}, {1.0f, {}, {}}});
  engine::AnimationClipPtr run = anim_kit::Clip("throw", 3.0f);
  // Offsets are added to the rest pose, so the camera travels from z -3 to 9 and sinks from 2 m to
  // 1.2 m in 1.5 s, then waits until 3 s, 5 m short of the first pin. Cheer starts from that same
  // offset, so the two clips join without a jump.
  anim_kit::AddPoseCurves(*run, "", camRest, {{0.0f, {}, {}}, {1.5f, {0, -0.8f, 12.0f}, {}}, {3.0f, {0, -0.8f, 12.0f}, {}}});
  engine::AnimationClipPtr cheer = anim_kit::Clip("Cheer", 2.0f);
  anim_kit::AddPoseCurves(*cheer, "", camRest, {{0.0f, {0, -0.8f, 12.0f}, {}}, {2.0f, {}, {}}});
  // The camera's trigger is lower-case "throw" while the bowler's is "Throw". They belong to
  // separate controllers, and each must be set with its own spelling.
  alley->cam = Animate(*cam->gameObject(), anim_kit::TriggeredController("AlleyCamera", camIdle,
                                                                         {{"throw", run}, {"Cheer", cheer}}));

  GameObject* canvas = GameCanvas(*root, "AlleyCanvas");
  alley->scoreTxt = kit::Label(*canvas, "Prompt", "", {0, -90.0f}, {900.0f, 140.0f}, 52,
                               engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
  GameObject* aim = kit::Group(*canvas, "Aim", {0, 180.0f}, {240.0f, 40.0f}, {0.5f, 0.0f});
  kit::Panel(*aim, "Track", {0, 0}, {220.0f, 6.0f});
  alley->angleSelector = engine::RectTransform::Of(kit::Panel(*aim, "Marker", {0, 0}, {14.0f, 36.0f}, engine::Color::yellow())->gameObject());
  GameObject* powerBox = kit::Group(*canvas, "Power", {-200.0f, 0}, {40.0f, 220.0f}, {1.0f, 0.5f});
  kit::Panel(*powerBox, "Track", {0, 0}, {14.0f, 210.0f});
  engine::Image* bar = kit::Panel(*powerBox, "Bar", {0, -100.0f}, {10.0f, 0.0f}, engine::Color::red());
  engine::RectTransform* barRect = engine::RectTransform::Of(bar->gameObject());
  // With the pivot on the bottom edge and a starting height of 0, raising the height makes the bar
  // grow upwards only. It starts at -100 on a track that spans -105 to 105, so a height of 200
  // ends at +100.
  barRect->SetPivot({0.5f, 0.0f});
  alley->powSelector = barRect;
  alley->spinTxts = kit::Label(*canvas, "SpinHint", "TAP LEFT / RIGHT TO SPIN", {0, 260.0f}, {700.0f, 60.0f}, 36,
                               engine::TextAnchor::MiddleCenter, {0.5f, 0.0f})->gameObject();
  alley->spinTxts->SetActive(false);
  alley->quitBtn = QuitButton(*canvas, alley);
  // The display's "state": 0 neither, 1 the aim marker, 2 the power bar.
  auto display = std::make_shared<engine::AnimatorController>("AlleyDisplay");
  display->AddInt("state");
  engine::AnimatorLayer& layer = display->AddLayer("Base Layer");
  // Each clip drives both groups, not just the one it shows, so entering a state also hides what
  // the previous one left on. State 1 writes aim 1 and power 0, state 2 the reverse, and state 0
  // writes 0 to both.
  for (int state = 0; state <= 2; ++state) {
    engine::AnimationClipPtr clip = anim_kit::Clip("State" + std::to_string(state), 0.1f, true);
    engine::AnimationCurve aimOn, powerOn;
    aimOn.AddKey(0.0f, state == 1 ? 1.0f : 0.0f);
    powerOn.AddKey(0.0f, state == 2 ? 1.0f : 0.0f);
    clip->SetCurve("", "Aim.active", std::move(aimOn), Showing(aim));
    clip->SetCurve("", "Power.active", std::move(powerOn), Showing(powerBox));
    layer.AddState(clip->name, clip);
  }
  for (int state = 0; state <= 2; ++state) {
    // The target names must match the clip names built in the loop above. The integer is compared
    // with a float, which is exact for 0, 1 and 2.
    layer.AddTransition("", "State" + std::to_string(state))
        .When("state", engine::AnimatorConditionMode::Equals, static_cast<float>(state));
  }
  alley->uiAnim = Animate(*canvas, display);

  for (int i = 0; i < 2; ++i) {
    GameObject* light = GameObject::Create("AlleyLight" + std::to_string(i), r);
    // The lamps hang at z 4 and 12, so with a range of 12 m the first reaches the bowler at z 0
    // and the second the back row of pins near z 15. They stay off until the game switches them
    // on.
    light->transform()->SetLocalPosition({0, 4.0f, 4.0f + 8.0f * static_cast<float>(i)});
    light->AddComponent<engine::Light>()->range = 12.0f;
    light->SetActive(false);
    alley->lights[static_cast<size_t>(i)] = light;
  }
  // The sign and the lane's cover shown while nobody bowls.
  outside = Box("BowlingSign", nullptr, kAlleyAt + Vector3(0, 1.5f, -4.6f), {3.0f, 1.0f, 0.1f}, paints.red);
  alley->showStuff = outside;
  // The sounds are copied once, here. If no AudioManager exists yet, the alley is still built but
  // its two clips stay unset, so create the manager first.
  if (const AudioManager* audio = AudioManager::Instance()) {
    alley->bowlThrow = audio->throwSound;
    alley->strikeSound = audio->punch;
  }
  return root;
}

// ---------------------------------------------------------------------------

GameObject* Footballer(Transform* pitch, const std::string& name, Vector3 local, bool steered, Transform* goal,
                       const engine::MaterialPtr& shirt, const Paints& paints) {
  GameObject* body = Figure(name, pitch, local, shirt, paints);
  body->tag = "PPL";
  body->AddComponent<engine::CapsuleCollider>()->SetCenter({0, 0.9f, 0});
  auto* ai = body->AddComponent<FootBallerAI>();
  // One flag picks the whole setup: the steered player gets speed 4 and a rigidbody, the others
  // speed 2.5 and a navigation agent. No footballer gets both on its body, so physics and
  // navigation do not compete to move it.
  ai->IsPlayer = steered;
  ai->speed = steered ? 4.0f : 2.5f;
  ai->myGoal = goal;
  GameObject* foot = GameObject::Create("Foot", body->transform());
  foot->transform()->SetLocalPosition({0.15f, 0.15f, 0.35f});
  ai->foot = foot->transform();
  // Ragdoll parts: kinematic and without collisions until the knock-down.
  for (int i = 0; i < 6; ++i) {
    // The six boxes are stacked from 0.3 m to 1.55 m up the body. Their renderers are switched off
    // below, so only the plain figure is seen, and they carry the body's own tag so that a hit on
    // a part reads like a hit on the player.
    GameObject* part = Solid("Part" + std::to_string(i), body->transform(), engine::PrimitiveType::Cube,
                             {0, 0.3f + 0.25f * static_cast<float>(i), 0}, {0.3f, 0.2f, 0.2f}, shirt, true);
    part->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
    part->tag = "PPL";
    part->AddComponent<engine::Rigidbody>();
  }
  engine::AnimationClipPtr kick = Swing("Kick", "Torso", 0.6f, 0.3f, "ApplyForceToBall");
  engine::AnimationClipPtr stand1 = anim_kit::Clip("Stand1", 1.0f);
  // The event sits on the last instant of each stand-up clip, 1.0 s here and 1.2 s for the other.
  // If a length changes, its event time must change with it.
  stand1->AddEvent(1.0f, "CanWalkNow");
  engine::AnimationClipPtr stand2 = anim_kit::Clip("Stand2", 1.2f);
  stand2->AddEvent(1.2f, "CanWalkNow");
  engine::AnimatorControllerPtr controller = anim_kit::TriggeredController(
      "Footballer", anim_kit::Clip("Run", 1.0f, true), {{"Kick", kick}, {"Stand1", stand1}, {"Stand2", stand2}});
  controller->AddFloat("fwd").AddFloat("turn");
  Animate(*body, controller);
  if (steered) {
    auto* rb = body->AddComponent<engine::Rigidbody>();
    // With rotation frozen, bumps against players, the ball or the fence cannot tip the capsule
    // over.
    rb->SetConstraints(engine::kFreezeRotation);
  } else {
    body->AddComponent<engine::NavMeshAgent>()->SetRadius(0.3f);
  }
  return body;
}

GameObject* BuildPitch(const Paints& paints) {
  GameObject* root = GameObject::Create("Football");
  root->SetActive(false);  // nothing of it runs before the play button
  Transform* r = root->transform();
  r->SetPosition(kPitchAt);
  Box("Grass", r, Vector3(0, 0.02f, 0), {18.0f, 0.04f, 12.0f}, paints.grass);
  Fence(r, {18.0f, 12.0f}, paints);
  // The goals at the pitch's two ends; its local +z half is Red's.
  GameObject* redGoal = Solid("RedGoal", r, engine::PrimitiveType::Cube, {0, 0.6f, 5.6f}, {3.0f, 1.2f, 0.3f}, paints.red, false);
  GameObject* blueGoal = Solid("BlueGoal", r, engine::PrimitiveType::Cube, {0, 0.6f, -5.6f}, {3.0f, 1.2f, 0.3f}, paints.blue, false);
  auto* manager = root->AddComponent<FootBallManager>();
  // The drawn goals have no colliders; these triggers do the detecting. They are on the root
  // beside the manager, at the same places but 0.1 m deeper than the drawn boxes, and they end at
  // 5.8, inside the fence at 6.
  for (float z : {5.6f, -5.6f}) {
    auto* goal = root->AddComponent<engine::BoxCollider>();
    goal->SetCenter({0, 0.6f, z});
    goal->SetSize({3.0f, 1.2f, 0.4f});
    goal->SetIsTrigger(true);
  }
  GameObject* ball = Ball("Football", r, {0, 0.3f, 0}, 0.3f, paints.white, false);
  manager->ball = ball->GetComponent<engine::Rigidbody>();
  // The ball goes in first, at index 0, followed by the striker, keeper and defender. Keep this
  // order unless the manager's use of the list has been checked.
  manager->stuff.emplace_back(ball->transform());
  manager->stuff.emplace_back(Footballer(r, "Striker", {0, 0, -2.0f}, true, redGoal->transform(), paints.red, paints)->transform());
  manager->stuff.emplace_back(Footballer(r, "Keeper", {1.5f, 0, 3.0f}, false, blueGoal->transform(), paints.blue, paints)->transform());
  manager->stuff.emplace_back(Footballer(r, "Defender", {-2.0f, 0, 2.0f}, false, blueGoal->transform(), paints.blue, paints)->transform());

  GameCamera(r, {0, 9.0f, -11.0f}, {0, 0, 0});
  GameObject* canvas = GameCanvas(*root, "PitchCanvas");
  manager->scoreTxt = kit::Label(*canvas, "Score", "Red 0  :  0 Blue", {0, -60.0f}, {700.0f, 90.0f}, 56,
                                 engine::TextAnchor::MiddleCenter, {0.5f, 1.0f});
  engine::Ref<FootBallManager> game(manager);
  CornerButton(*canvas, "Kick", "KICK", {-160.0f, 140.0f}, {220.0f, 130.0f}, {1.0f, 0.0f}, [game] {
    if (FootBallManager* m = game.get()) m->PlayerKick();
  });
  QuitButton(*canvas, manager);
  return root;
}

// ---------------------------------------------------------------------------

GameObject* BuildGreen(const Paints& paints) {
  GameObject* root = GameObject::Create("Golf");
  root->SetActive(false);  // nothing of it runs before the play button
  Transform* r = root->transform();
  r->SetPosition(kGreenAt);
  Box("Green", r, Vector3(0, 0.02f, 0), {12.0f, 0.04f, 14.0f}, paints.grass);
  Fence(r, {12.0f, 14.0f}, paints);
  auto* manager = root->AddComponent<GolfManager>();
  GameObject* hole = Solid("Hole", r, engine::PrimitiveType::Cylinder, {0, 0.03f, 5.0f}, {0.3f, 0.02f, 0.3f}, paints.dark, false);
  // The flag inherits the hole's flattened scale, so its numbers look huge: 40 x 0.02 puts its
  // centre 0.8 m above the hole, 80 x 0.02 makes it 1.6 m tall and 0.1 x 0.3 makes it 3 cm wide.
  // Rescaling the hole rescales the flag.
  Solid("Flag", hole->transform(), engine::PrimitiveType::Cube, {0, 40.0f, 0}, {0.1f, 80.0f, 0.1f}, paints.red, false);
  GameObject* ball = Ball("GolfBall", r, {0, 0.1f, -4.0f}, 0.1f, paints.white, false);
  ball->tag = "Untagged";
  ball->GetComponent<engine::Rigidbody>()->SetMass(0.05f);
  GameObject* tee = GameObject::Create("Tee", r);
  // The tee is level with the ball but half a metre to its left, so the golfer, at the tee's
  // origin, stands beside the ball and not on it.
  tee->transform()->SetLocalPosition({-0.5f, 0, -4.0f});
  GameObject* golfer = Figure("Golfer", tee->transform(), Vector3::zero(), paints.blue, paints);
  Solid("Club", golfer->transform(), engine::PrimitiveType::Cube, {0.3f, 0.6f, 0.2f}, {0.05f, 1.0f, 0.05f}, paints.dark, false);
  auto* player = golfer->AddComponent<Golfer>();
  player->force = 0.25f;
  player->ballrb = ball->GetComponent<engine::Rigidbody>();
  player->anim = Animate(*golfer, anim_kit::TriggeredController("Golfer", anim_kit::Clip("Idle", 1.0f, true),
                                                                {{"Chip", Swing("Chip", "Club", 0.8f, 0.4f, "HitBall")}}));
  // Half a metre right of the golfer and 0.1 m up is exactly where the ball starts. As a child of
  // the golfer, the effect swings round with him when he turns.
  engine::ParticleSystem* aim = Effect(golfer->transform(), "Aim", {0.5f, 0.1f, 0});
  // These two lines turn Effect's single burst into a steady stream that starts by itself once the
  // game is active.
  aim->loop = true;
  aim->playOnAwake = true;
  aim->startSpeed = 2.0f;
  player->aimPs = aim;
  // A fixed marker with the camera's starting position and view. The manager receives both, so it
  // still has the resting place after the camera has moved away; keep the numbers here and in the
  // GameCamera call the same.
  GameObject* rest = GameObject::Create("CameraRest", r);
  rest->transform()->SetLocalPosition({0, 2.5f, -8.0f});
  rest->transform()->LookAt(r->TransformPoint({0, 0, -3.0f}));
  engine::Camera* cam = GameCamera(r, {0, 2.5f, -8.0f}, {0, 0, -3.0f});
  manager->golfCam = cam->transform();
  manager->golfer = golfer->transform();
  manager->golfBall = ball->transform();
  manager->targetHole = hole->transform();
  manager->camTargetPos = rest->transform();
  GameObject* canvas = GameCanvas(*root, "GolfCanvas");
  kit::Label(*canvas, "Help", "A / D AIM   SPACE SWING", {0, 80.0f}, {800.0f, 60.0f}, 40, engine::TextAnchor::MiddleCenter,
             {0.5f, 0.0f});
  QuitButton(*canvas, manager);
  return root;
}

}  // namespace

void BuildCityMiniGames() {
  const Paints paints;
  GameObject* outside = nullptr;
  // Braced lists are evaluated left to right, so the games are built, and later listed on the
  // display, in the order court, alley, pitch, green.
  std::vector<GameObject*> games = {BuildCourt(paints), BuildAlley(paints, outside), BuildPitch(paints), BuildGreen(paints)};
  UIManager* ui = BuildingDisplay();
  for (GameObject* game : games) {
    game->SetActive(false);
    // Without a display the games are still built, but they stay inactive and are not listed
    // anywhere by this function.
    if (ui != nullptr) ui->MiniGames.emplace_back(game);
  }
  // The slap game gets no ground, camera or canvas here, and it is not added to MiniGames, so the
  // loop above does not offer it on the display.
  GameObject* slap = GameObject::Create("SlapGame");
  slap->AddComponent<Slapper>();
  slap->AddComponent<SlappyHands>();
  slap->SetActive(false);
}

}  // namespace game
