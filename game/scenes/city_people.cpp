// The city's people: the one population manager with its spawn and gang points, the
// templates of the pedestrian, the gang member, the traffic driver and passenger, and the
// people placed around the spawn (idle poses, the gun shop's keeper, two walkers).
//
// A person is simple shapes. Its children: 0 the body (a capsule on a skinned mesh, with
// the culler), 1 the rig. The rig's children: 0 and 1 empty helpers, 2 the pelvis, whose
// chain pelvis > spine > chest > (arm, neck) > head leads to the head bone the chibi look
// scales. Pelvis and chest carry the ragdoll bodies; their parts are tagged "NPC".

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/city/ai_manager.h"
#include "game/city/chibi_maker.h"
#include "game/city/culler.h"
#include "game/city/man_ai.h"
#include "game/city/npc_walk.h"
#include "game/city/police_trigger.h"
#include "game/scenes/city_people.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"

namespace game {

namespace {

using engine::GameObject;
using engine::Vector3;
using scene_kit::Paint;

// What every person shares: meshes, paints, sprites and the animator controller.
struct PeopleKit {
  // These default initialisers run before the constructor body, which then adds the sprites and
  // the controller. People built from one kit are handed the same meshes, paints and controller,
  // so changing one of those objects in place shows on all of them.
  engine::MeshPtr capsule = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Capsule);
  engine::MeshPtr sphere = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Sphere);
  engine::MeshPtr cube = engine::Mesh::CreatePrimitive(engine::PrimitiveType::Cube);
  engine::MaterialPtr skin = Paint("PersonSkin", {0.87f, 0.68f, 0.52f});
  engine::MaterialPtr zombieSkin = Paint("ZombieSkin", {0.55f, 0.7f, 0.45f});
  engine::MaterialPtr shirt = Paint("PersonShirt", {0.35f, 0.45f, 0.7f});
  engine::MaterialPtr hat = Paint("PersonHat", {0.6f, 0.15f, 0.15f});
  engine::MaterialPtr dark = Paint("PersonDark", {0.08f, 0.08f, 0.08f});
  engine::MaterialPtr hair = Paint("PersonHair", {0.35f, 0.22f, 0.1f});
  engine::MaterialPtr costume = Paint("PersonCostume", {0.9f, 0.8f, 0.2f});
  engine::MaterialPtr gun = Paint("PersonGun", {0.2f, 0.2f, 0.22f});
  engine::MaterialPtr flash = Paint("PersonFlash", {1.0f, 0.85f, 0.3f});
  // BuildPerson starts both eyes on the plain sprite; BuildCityPeople hands the angry one to the
  // population manager instead.
  engine::SpritePtr eye, angryEye;
  std::vector<engine::SpritePtr> mouths;
  engine::AnimatorControllerPtr controller;

  // The mouth list must keep at least one entry, because BuildPerson takes its front as the
  // starting mouth without checking for an empty list.
  PeopleKit() {
    eye = Sprite("Eye", {0.05f, 0.05f, 0.05f});
    angryEye = Sprite("AngryEye", {0.8f, 0.05f, 0.05f});
    mouths = {Sprite("MouthSmile", {0.6f, 0.1f, 0.1f}), Sprite("MouthFlat", {0.3f, 0.05f, 0.05f}),
              Sprite("MouthOpen", {0.15f, 0.0f, 0.0f})};
    controller = BuildController();
  }

  // The square is 8 pixels wide at 80 pixels per unit, so a sprite is 0.1 units across. The pivot
  // is its centre, so the position given to Face is the middle of the feature. If creation fails,
  // the null is returned unnamed.
  static engine::SpritePtr Sprite(const std::string& name, engine::Color color) {
    engine::SpritePtr sprite =
        engine::Sprite::Create(scene_kit::PlainTexture(name, color, 8), engine::Rect(0, 0, 8, 8), {0.5f, 0.5f}, 80.0f);
    if (sprite) sprite->name = name;
    return sprite;
  }

  // Every parameter the people's brains set, and the attack clips whose events land
  // the hits and shots of hostile people.
  static engine::AnimatorControllerPtr BuildController() {
    auto c = std::make_shared<engine::AnimatorController>("Person");
    // Parameters are matched by name, so the spelling here must stay the same as the strings used
    // by whoever sets them.
    for (const char* t : {"UseMobile", "SitNAim", "Angry", "Fight", "Run3", "Tumble", "Talk", "Duck", "Run1", "Run2",
                          "Dance1", "Dance2", "Hi_0", "Hi_1", "Hi_2", "Hi_3", "Hi_4", "Hi_5", "Attack", "Idle",
                          "ShootR"}) {
      c->AddTrigger(t);
    }
    c->AddInt("Dance").AddInt("Walk").AddBool("Stand").AddBool("Hit_1").AddBool("Hit_2").AddBool("Shoot").AddFloat("fwd");
    engine::AnimatorLayer& layer = c->AddLayer("Base Layer");
    layer.AddState("Idle", std::make_shared<engine::AnimationClip>("Idle", 1.0f, true));
    layer.AddState("Walk", std::make_shared<engine::AnimationClip>("Walk", 1.0f, true));
    layer.AddState("Run", std::make_shared<engine::AnimationClip>("Run", 0.7f, true));
    layer.AddState("Dance", std::make_shared<engine::AnimationClip>("Dance", 2.0f, true));
    auto hit = std::make_shared<engine::AnimationClip>("Hit", 1.0f, true);
    // The clip loops once a second, so both events come round again for as long as the state
    // plays: the damage at 0.4 s and the hit on the player 0.1 s later.
    hit->AddEvent(0.4f, "ApplyDamage", 1).AddEvent(0.5f, "HitPlayer");
    layer.AddState("Hit", hit);
    auto shoot = std::make_shared<engine::AnimationClip>("Shoot", 1.0f, true);
    // One shot per loop, 0.2 s in, so this clip's length of 1 s sets the rate of fire at normal
    // playback speed.
    shoot->AddEvent(0.2f, "Shoot");
    layer.AddState("Shoot", shoot);
    // Unlike the hit and shoot clips this one does not loop, so one play throws one grenade, at
    // 0.8 s of 1.5 s.
    auto toss = std::make_shared<engine::AnimationClip>("Throw", 1.5f, false);
    toss->AddEvent(0.8f, "ThrowGrenade");
    layer.AddState("Throw", toss);
    return c;
  }
};

// Children take their index from the order of these calls. The layout at the top of the file is
// given by index, so a new part must go after its existing siblings or the numbers shift.
GameObject* Part(const std::string& name, engine::Transform* parent, Vector3 at) {
  GameObject* part = GameObject::Create(name, parent);
  part->transform()->SetLocalPosition(at);
  return part;
}

// A drawn shape without a collider, scaled on its own object so children of the bone
// are not stretched.
GameObject* Look(const std::string& name, engine::Transform* parent, Vector3 at, Vector3 size,
                 const engine::MeshPtr& mesh, const engine::MaterialPtr& paint) {
  // Returns the shape so that the caller can hide it or hand it to the brain. The size is put on
  // this object alone, which means anything later parented to the shape itself does inherit the
  // scale, as the muzzle flash does.
  GameObject* shape = Part(name, parent, at);
  shape->transform()->SetLocalScale(size);
  shape->AddComponent<engine::MeshFilter>(mesh);
  shape->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(paint);
  return shape;
}

// The body starts kinematic with collisions off, so it follows its bone and pushes nothing; a
// ragdoll needs both switched. The joint comes after the rigidbody because it joins this object's
// own body to connectTo. A null connectTo marks the root of the chain, which gets no joint.
engine::Rigidbody* Bone(GameObject& bone, float mass, engine::Rigidbody* connectTo) {
  bone.tag = "NPC";
  auto* body = bone.AddComponent<engine::Rigidbody>();
  body->SetMass(mass);
  body->SetIsKinematic(true);
  body->SetDetectCollisions(false);
  if (connectTo != nullptr) bone.AddComponent<engine::CharacterJoint>()->SetConnectedBody(connectTo);
  return body;
}

// The callers place features at z 0.205 or so, just beyond the skull's radius of 0.2 (a unit
// sphere scaled by 0.4), so the sprites are not buried in the head.
engine::SpriteRenderer* Face(const std::string& name, engine::Transform* head, Vector3 at, const engine::SpritePtr& sprite) {
  GameObject* part = Part(name, head, at);
  auto* renderer = part->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = sprite;
  return renderer;
}

// Callers fill this by position, as in {name, true, roll} for name, zombie and shooter, so new
// fields belong at the end. A zombie or a uniform brings the armed kit; if both are set, the
// zombie branch wins and the brain is marked as gang, not police.
struct PersonSpec {
  std::string name;
  bool zombie = false;
  // Read in the armed branch of BuildPerson alone; on a plain pedestrian it has no effect.
  bool shooter = false;
  // An officer: armed kit and melee volume, its shirt in the uniform's colour.
  engine::MaterialPtr uniform = nullptr;
  // Where there is no walkable mesh a person has no agent: it stands where it is put.
  bool walks = true;
};

// Returns the person still inactive. The caller must place it, set the brain's flags and then
// activate it, so that the brain first runs with its final position and pose.
GameObject* BuildPerson(const PeopleKit& kit, const PersonSpec& spec) {
  GameObject* root = GameObject::Create(spec.name);
  root->SetActive(false);  // wakes once wired
  root->tag = "PPL";
  const engine::MaterialPtr& skin = spec.zombie ? kit.zombieSkin : kit.skin;

  GameObject* body = Part("Body", root->transform(), {0, 1.0f, 0});
  // The capsule primitive is 2 units tall, so a scale of 0.5 makes a body 1 unit tall, from 0.5 to
  // 1.5 above the feet.
  body->transform()->SetLocalScale({0.55f, 0.5f, 0.4f});
  auto* mesh = body->AddComponent<engine::SkinnedMeshRenderer>();
  mesh->sharedMesh = kit.capsule;
  mesh->SetSharedMaterial(spec.uniform ? spec.uniform : kit.shirt);

  GameObject* rig = Part("Rig", root->transform(), Vector3::zero());
  Part("IKRoot", rig->transform(), Vector3::zero());
  Part("FootGrounder", rig->transform(), Vector3::zero());
  // Offsets add up along the chain: pelvis 0.9, spine 1.15, chest 1.4, neck 1.7 and head 1.92
  // above the feet. Raising one bone lifts everything after it.
  GameObject* pelvis = Part("Pelvis", rig->transform(), {0, 0.9f, 0});
  pelvis->AddComponent<engine::BoxCollider>()->SetSize({0.45f, 0.35f, 0.3f});
  engine::Rigidbody* pelvisBody = Bone(*pelvis, 15.0f, nullptr);
  GameObject* spine = Part("Spine", pelvis->transform(), {0, 0.25f, 0});
  GameObject* chest = Part("Chest", spine->transform(), {0, 0.25f, 0});
  chest->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.45f, 0.3f});
  // The spine between the two has no body, so the joint links chest straight to pelvis.
  Bone(*chest, 20.0f, pelvisBody);
  GameObject* arm = Part("ArmR", chest->transform(), {0.35f, 0, 0});
  GameObject* neck = Part("Neck", chest->transform(), {0, 0.3f, 0});
  GameObject* head = Part("Head", neck->transform(), {0, 0.22f, 0});
  // The head rides on the chest's body: two bodies a person keep the crowd cheap.
  head->tag = "NPC";
  head->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
  Look("Skull", head->transform(), Vector3::zero(), {0.4f, 0.4f, 0.4f}, kit.sphere, skin);

  // The brain is added while the root sleeps, which leaves time to fill in all the references
  // below before it starts.
  auto* brain = root->AddComponent<ManAI>();
  brain->rig = rig;
  brain->Eyes = {Face("EyeL", head->transform(), {-0.08f, 0.05f, 0.205f}, kit.eye),
                 Face("EyeR", head->transform(), {0.08f, 0.05f, 0.205f}, kit.eye)};
  brain->mouth = Face("Mouth", head->transform(), {0, -0.08f, 0.205f}, kit.mouths.front());
  brain->mouths = kit.mouths;
  // Items are built hidden and returned as references for the brain's lists, so a person wears
  // none of them until one is switched on. They hang from the head bone, so they grow with the
  // head when that bone is scaled.
  auto accessory = [&](const std::string& name, Vector3 at, Vector3 size, const engine::MaterialPtr& paint) {
    GameObject* item = Look(name, head->transform(), at, size, kit.cube, paint);
    item->SetActive(false);
    return engine::Ref<GameObject>(item);
  };
  brain->Headwear = {accessory("Cap", {0, 0.2f, 0}, {0.42f, 0.1f, 0.42f}, kit.hat),
                     accessory("TopHat", {0, 0.28f, 0}, {0.3f, 0.3f, 0.3f}, kit.dark)};
  brain->Eyewear = {accessory("Shades", {0, 0.05f, 0.21f}, {0.34f, 0.07f, 0.03f}, kit.dark)};
  brain->Moustaches = {accessory("Moustache", {0, -0.03f, 0.2f}, {0.16f, 0.04f, 0.04f}, kit.hair)};
  brain->Beards = {accessory("Beard", {0, -0.14f, 0.16f}, {0.26f, 0.12f, 0.1f}, kit.hair)};
  // Slightly wider and deeper than the body (0.6 by 0.42 against 0.55 by 0.4), so the costume
  // encloses the torso instead of cutting through it.
  GameObject* suit = Look("Costume", chest->transform(), {0, -0.2f, 0}, {0.6f, 0.8f, 0.42f}, kit.cube, kit.costume);
  suit->SetActive(false);
  brain->Costumes = {suit};

  // Sits half a unit in front of the chest and moves with it. It is inactive when built, so it
  // touches nothing until it is switched on.
  GameObject* hit = Part("HitTrigger", chest->transform(), {0, 0, 0.5f});
  hit->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
  hit->SetActive(false);
  brain->hitTrigger = hit;

  if (spec.zombie || spec.uniform) {
    if (spec.zombie) {
      // Gang members stand at their point in zombie clothes until they are alerted.
      brain->IsGangsta = true;
      brain->IsIdle = true;
    } else {
      brain->IsPolice = true;
    }
    // Gang members and officers must not end up in a costume. The object stays, hidden, but with
    // the list emptied the brain has no reference to it here.
    brain->Costumes.clear();
    suit->SetActive(false);
    brain->IsShooter = spec.shooter;
    // The pistol is built for non-shooters too; IsShooter alone tells them apart. At 0.55 below
    // the arm bone it hangs about 0.85 above the feet, where a hand would be.
    GameObject* pistol = Look("Pistol", arm->transform(), {0, -0.55f, 0.12f}, {0.06f, 0.12f, 0.25f}, kit.cube, kit.gun);
    pistol->SetActive(false);
    // The pistol is itself scaled, so these numbers are multiples of its size. The offset of 0.6
    // becomes 0.6 x 0.25 = 0.15 forward, just past the barrel's end at 0.125, and the flash
    // measures about 0.07 by 0.14 by 0.13.
    GameObject* muzzle = Look("Muzzle", pistol->transform(), {0, 0, 0.6f}, {1.2f, 1.2f, 0.5f}, kit.sphere, kit.flash);
    muzzle->SetActive(false);
    brain->pistol = pistol;
    brain->muzzle = muzzle;
    // Parented to the root, not the chest, so it keeps its place in front of the person whatever
    // the bones do. Unlike the hit trigger, no reference to it is stored in the brain here.
    GameObject* melee = Part("PoliceTrigger", root->transform(), {0, 1.0f, 0.6f});
    melee->AddComponent<engine::SphereCollider>()->SetIsTrigger(true);
    melee->AddComponent<PoliceTrigger>();
    melee->SetActive(false);
  }

  // Spans 0.05 to 1.95 above the feet. As a trigger it reports overlaps without blocking anything,
  // so it cannot fight the agent for control of the person.
  auto* capsule = root->AddComponent<engine::CapsuleCollider>();
  capsule->SetCenter({0, 1.0f, 0});
  capsule->SetHeight(1.9f);
  capsule->SetRadius(0.35f);
  capsule->SetIsTrigger(true);
  if (spec.walks) {
    auto* agent = root->AddComponent<engine::NavMeshAgent>();
    // The radius matches the agentRadius that BuildCityPeople gives the walkable mesh; change the
    // two together, or people will clip corners or avoid gaps they could pass.
    agent->SetRadius(0.4f);
    agent->SetHeight(1.9f);
    agent->SetAngularSpeed(360.0f);
    agent->SetEnabled(false);  // the brain enables it 0.2 s after its first frame
  }
  auto* voice = root->AddComponent<engine::AudioSource>();
  voice->spatialBlend = 1.0f;
  root->AddComponent<engine::Animator>(kit.controller);
  body->AddComponent<Culler>()->root = pelvis->transform();
  return root;
}

// Wires a built person up and wakes it.
GameObject* Wake(GameObject* person) {
  person->SetActive(true);
  return person;
}

// A car's driver or passenger: a person's body and rig, centred on the seat, no brain.
GameObject* BuildCarPerson(const PeopleKit& kit, const char* name, engine::Color shirt) {
  // Created active, unlike BuildPerson's people, and without tag, colliders, bodies or animator.
  // Body and rig keep the same child order, so code that finds the head by index works on both
  // kinds.
  GameObject* root = GameObject::Create(name);
  GameObject* body = Part("Body", root->transform(), Vector3::zero());
  body->transform()->SetLocalScale({0.4f, 0.45f, 0.3f});
  auto* mesh = body->AddComponent<engine::SkinnedMeshRenderer>();
  mesh->sharedMesh = kit.capsule;
  mesh->SetSharedMaterial(Paint(name, shirt));
  GameObject* rig = Part("Rig", root->transform(), Vector3::zero());
  Part("IKRoot", rig->transform(), Vector3::zero());
  Part("FootGrounder", rig->transform(), Vector3::zero());
  // The origin is the seat's centre, not the feet, so the pelvis is below it: the chest comes to
  // 0.15 and the head to 0.55 above the origin.
  GameObject* pelvis = Part("Pelvis", rig->transform(), {0, -0.35f, 0});
  GameObject* chest = Part("Chest", Part("Spine", pelvis->transform(), {0, 0.25f, 0})->transform(), {0, 0.25f, 0});
  Part("ArmR", chest->transform(), {0.3f, 0, 0});
  GameObject* head = Part("Head", Part("Neck", chest->transform(), {0, 0.2f, 0})->transform(), {0, 0.2f, 0});
  Look("Skull", head->transform(), Vector3::zero(), {0.35f, 0.35f, 0.35f}, kit.sphere, kit.skin);
  // Comes last because the object is already active and the rig beside it should be complete
  // before the component can run.
  body->AddComponent<ChibiMaker>();
  return root;
}

// The pose is a plain function pointer, so the lambdas in the table cannot capture anything. The
// yaw is in degrees.
struct Placed {
  const char* name;
  Vector3 at;
  float yaw;
  void (*pose)(ManAI&);
};

// Idle people near the spawn, one per pose.
const std::array<Placed, 6> kIdle{{
    {"PhoneGuy", {-7.0f, 0.1f, 18.0f}, 90.0f, [](ManAI& m) { m.UseMobile = true; }},
    {"SitterAim", {7.0f, 0.1f, 22.0f}, -90.0f, [](ManAI& m) { m.SitNAim = true; }},
    {"AngryGuy", {-8.0f, 0.1f, 28.0f}, 120.0f, [](ManAI& m) { m.Angry = true; }},
    {"Dancer", {9.0f, 0.1f, 30.0f}, -120.0f, [](ManAI& m) { m.danceId = 3; }},
    {"RandomDancer", {-9.0f, 0.1f, 36.0f}, 90.0f, [](ManAI& m) { m.danceId = -1; }},
    {"RunnerDancer", {8.0f, 0.1f, 40.0f}, -90.0f, [](ManAI& m) { m.danceId = 12; }},
}};

// Spawn points on the pavements of the two roads through the spawn: near ones, a ring
// 112.5-150 m out (where people reappear) and some beyond 150 m.
std::vector<Vector3> ManTargets() {
  std::vector<Vector3> points;
  // Each distance gives four points, one along each arm of the crossing: 20 gives (20, 8), (-20,
  // -8), (8, 20) and (-8, -20). Eight distances make 32 points: 16 near, 8 in the ring (120 and
  // 140) and 8 beyond it.
  for (float d : {20.0f, 40.0f, 65.0f, 90.0f, 120.0f, 140.0f, 170.0f, 190.0f}) {
    points.push_back({d, 0.1f, 8.0f});
    points.push_back({-d, 0.1f, -8.0f});
    points.push_back({8.0f, 0.1f, d});
    points.push_back({-8.0f, 0.1f, -d});
  }
  return points;
}

// All four lie on the +z side, between about 48 and 90 units from the origin.
constexpr std::array<Vector3, 4> kGangPoints{{{20.0f, 0.1f, 48.0f}, {-24.0f, 0.1f, 42.0f}, {40.0f, 0.1f, 75.0f},
                                              {-42.0f, 0.1f, 80.0f}}};

// Sets a world position, unlike Part, so the coordinates hold wherever the parent is; a null
// parent leaves the point at the top level.
engine::Transform* Point(const std::string& name, engine::Transform* parent, Vector3 at) {
  GameObject* point = GameObject::Create(name, parent);
  point->transform()->SetPosition(at);
  return point->transform();
}

// Walkers are simpler than BuildPerson's people: two shapes and NPCWalk, with no rig, brain or
// agent. The position is set before LookAt, because the facing is worked out from it.
void PlaceWalker(const PeopleKit& kit, const std::string& name, Vector3 from, Vector3 to) {
  GameObject* walker = GameObject::Create(name);
  walker->transform()->SetPosition(from);
  walker->transform()->LookAt(to);
  Look("Body", walker->transform(), {0, 1.0f, 0}, {0.55f, 0.5f, 0.4f}, kit.capsule, kit.costume);
  Look("Head", walker->transform(), {0, 1.75f, 0}, {0.4f, 0.4f, 0.4f}, kit.sphere, kit.skin);
  auto* walk = walker->AddComponent<NPCWalk>();
  walk->speed = 1.6f;
  walk->layerMask = 1;  // the ground and what stands on it
  // Destination and current target start at the same spot but are separate objects, so one can be
  // moved without dragging the other along.
  walk->destination = Point(name + "Destination", nullptr, to);
  walk->currTarget = Point(name + "Target", nullptr, to);
  walk->box = GameObject::Create(name + "Heading");
}

}  // namespace

// The lambdas share one kit and keep it alive through the shared pointer for as long as a template
// is registered. People from these templates come back awake, except that car persons were never
// asleep.
void RegisterPeopleTemplates(engine::Engine& engine) {
  auto kit = std::make_shared<const PeopleKit>();
  engine.RegisterTemplate(kManTemplate, [kit] { return Wake(BuildPerson(*kit, {kManTemplate})); });
  // The roll is inside the lambda, so it is made each time a gang member is built and not once at
  // registration.
  engine.RegisterTemplate(kZombieTemplate, [kit] {
    // About a third of a gang carries a pistol.
    return Wake(BuildPerson(*kit, {kZombieTemplate, true, engine::Random::Range(0, 100) < 35}));
  });
  engine.RegisterTemplate(kTimothyTemplate, [kit] { return BuildCarPerson(*kit, kTimothyTemplate, {0.3f, 0.35f, 0.6f}); });
  engine.RegisterTemplate(kDavidTemplate, [kit] { return BuildCarPerson(*kit, kDavidTemplate, {0.6f, 0.3f, 0.3f}); });
}

void RegisterOfficerTemplate(engine::Engine& engine, const char* name, engine::Color uniform) {
  auto kit = std::make_shared<const PeopleKit>();
  const std::string paintName = std::string(name) + "Uniform";
  engine::MaterialPtr paint = Paint(paintName.c_str(), uniform);
  // The lambda outlives this call, so it keeps its own copy of the name; the caller's pointer may
  // be gone by then.
  const std::string templateName = name;
  engine.RegisterTemplate(templateName, [kit, paint, templateName] {
    // The uniform is what selects the officer branch in BuildPerson. With a null paint the result
    // would be an unarmed pedestrian in the common shirt.
    PersonSpec spec{templateName};
    spec.uniform = paint;
    return Wake(BuildPerson(*kit, spec));
  });
}

// The result is in the order of the names, so callers can match people by index. No names give an
// empty list, and a repeated name gives two separate people.
std::vector<GameObject*> BuildStandingPeople(const std::vector<std::string>& names) {
  const PeopleKit kit;
  std::vector<GameObject*> people;
  people.reserve(names.size());
  for (const std::string& name : names) {
    PersonSpec spec{name};
    spec.walks = false;
    GameObject* person = BuildPerson(kit, spec);
    person->GetComponent<ManAI>()->IsIdle = true;
    people.push_back(person);
  }
  return people;
}

// Templates come first, since the population manager refers to them by name, then the walkable
// mesh settings, the manager's data and the people placed by hand.
void BuildCityPeople() {
  engine::Engine& engine = engine::Engine::Current();
  RegisterPeopleTemplates(engine);
  // Coarse voxels keep a chunk load's rebuild of the walkable mesh short; the city's
  // ground is flat boxes, so nothing finer is needed.
  engine::NavMeshBuildSettings& nav = engine.Module<engine::NavWorld>().settings;
  nav.agentRadius = 0.4f;
  nav.cellSize = kNavCellSize;
  nav.cellHeight = 0.2f;
  // With voxels of 1 unit, a tile is 64 units along its edge.
  nav.tileSize = kNavTileSize;
  // The one population manager: a manager placed earlier is taken over.
  GameObject* object = GameObject::Find("AIManager");
  if (object == nullptr) object = GameObject::Create("AIManager");
  AIManager* population = object->GetComponent<AIManager>();
  if (population == nullptr) population = object->AddComponent<AIManager>();
  population->man = kManTemplate;
  population->zombie = kZombieTemplate;
  population->timothy = kTimothyTemplate;
  population->david = kDavidTemplate;
  population->timothyClothes = {scene_kit::PlainTexture("DriverShirtBlue", {0.2f, 0.3f, 0.7f}),
                                scene_kit::PlainTexture("DriverShirtGreen", {0.2f, 0.55f, 0.25f}),
                                scene_kit::PlainTexture("DriverShirtGrey", {0.5f, 0.5f, 0.5f})};
  const PeopleKit kit;
  population->angryEyes = kit.angryEye;

  engine::Transform* targets = GameObject::Create("ManTargets")->transform();
  // A manager that was taken over may already hold points, so both lists are emptied first;
  // otherwise the new points would be added to the old ones.
  population->manTargets.clear();
  int n = 0;
  for (const Vector3& at : ManTargets()) population->manTargets.emplace_back(Point("ManTarget" + std::to_string(n++), targets, at));
  engine::Transform* gangs = GameObject::Create("GangPoints")->transform();
  population->gangPoints.clear();
  n = 0;
  for (const Vector3& at : kGangPoints) population->gangPoints.emplace_back(Point("GangPoint" + std::to_string(n++), gangs, at));

  // People are built asleep, placed, posed and woken in that order. Waking earlier would let the
  // brain start at the origin with its pose flags unset.
  for (const Placed& p : kIdle) {
    GameObject* person = BuildPerson(kit, {p.name});
    person->transform()->SetPositionAndRotation(p.at, engine::Quaternion::Euler(0, p.yaw, 0));
    ManAI* brain = person->GetComponent<ManAI>();
    brain->IsIdle = true;
    p.pose(*brain);
    person->SetActive(true);
  }
  GameObject* keeper = BuildPerson(kit, {"GunShopKeeper"});
  keeper->transform()->SetPositionAndRotation({0, 0.1f, 14.5f}, engine::Quaternion::Euler(0, 180, 0));
  // The keeper gets this flag in place of IsIdle. A yaw of 180 turns him to face -z, toward the
  // origin.
  keeper->GetComponent<ManAI>()->IsShopkeeper = true;
  keeper->SetActive(true);

  // The two walk opposite ways on either side of the road: 58 units at 1.6 a second takes about 36
  // s, and 50 units about 31 s.
  PlaceWalker(kit, "Walker0", {-14.0f, 0.1f, 12.0f}, {-14.0f, 0.1f, 70.0f});
  PlaceWalker(kit, "Walker1", {14.0f, 0.1f, 60.0f}, {14.0f, 0.1f, 10.0f});
}

}  // namespace game
