// The city's effects: the day-night controller on the effects manager, its particle
// systems, materials and textures, the ambient helicopter, the clock tower, spinning
// props, and the fireworks with their sound pools.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/addons/camera_shake.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "engine/render/texture2d.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/fx/particle_end_sound.h"
#include "game/scenes/city_scene.h"
#include "game/scenes/scene_kit.h"
#include "game/vehicles/time_master.h"

namespace game {

namespace {

/// Real seconds of one game day: a game hour per real minute.
constexpr float kDaySeconds = 24.0f * 60.0f;
// Day is the half-open span from 6 up to but not including 19. Both the IsDay curve and the
// SwitchDay events use these two constants, so the flag and the events move together if one is
// changed. The colour keys carry hours of their own and have to be shifted by hand.
constexpr float kDawn = 6.0f;
constexpr float kDusk = 19.0f;

// Maps an hour to seconds within the day clip, where one hour is 60 seconds: 19 gives 1140, and 24
// gives 1440, the clip's very end.
float AtHour(float hour) { return hour / 24.0f * kDaySeconds; }

/// A colour at an hour of the day.
struct ColorKey {
  float hour;
  engine::Color color;
};

// Night, dawn, noon, late afternoon, dusk, night again; 0 and 24 match so the loop is seamless.
const std::vector<ColorKey> kAmbient = {{0, {0.10f, 0.12f, 0.22f}}, {5, {0.12f, 0.14f, 0.25f}},
                                        {7, {0.60f, 0.52f, 0.45f}}, {12, {0.85f, 0.85f, 0.85f}},
                                        {17, {0.80f, 0.70f, 0.58f}}, {19.5f, {0.40f, 0.32f, 0.40f}},
                                        {21, {0.10f, 0.12f, 0.22f}}, {24, {0.10f, 0.12f, 0.22f}}};
const std::vector<ColorKey> kTree = {{0, {0.25f, 0.30f, 0.45f}}, {5, {0.25f, 0.30f, 0.45f}},
                                     {7, {0.85f, 0.80f, 0.70f}}, {12, {1.0f, 1.0f, 1.0f}},
                                     {17, {1.0f, 0.85f, 0.70f}}, {19.5f, {0.55f, 0.45f, 0.55f}},
                                     {21, {0.25f, 0.30f, 0.45f}}, {24, {0.25f, 0.30f, 0.45f}}};
// The eyes of the spooky props glow at night only.
const std::vector<ColorKey> kEye = {{0, {1.0f, 0.15f, 0.05f}}, {5, {1.0f, 0.15f, 0.05f}},
                                    {7, {0.0f, 0.0f, 0.0f}},   {19.5f, {0.0f, 0.0f, 0.0f}},
                                    {21, {1.0f, 0.15f, 0.05f}}, {24, {1.0f, 0.15f, 0.05f}}};
// The warm sunrise and sunset colours sit on single keys at 7 and 19.5, so the sky blends into and
// out of them. The sunset is strongest half an hour after kDusk, when IsDay is already false.
const std::vector<ColorKey> kSky = {{0, {0.05f, 0.07f, 0.18f}}, {5, {0.08f, 0.10f, 0.22f}},
                                    {7, {0.95f, 0.65f, 0.45f}}, {12, {0.50f, 0.70f, 1.0f}},
                                    {17, {0.65f, 0.70f, 0.90f}}, {19.5f, {0.90f, 0.45f, 0.35f}},
                                    {21, {0.05f, 0.07f, 0.18f}}, {24, {0.05f, 0.07f, 0.18f}}};

// A curve holds one float per key, so a colour is split into four curves over the same hours. The
// member pointer says which FxManager colour they drive, which lets one routine serve the ambient,
// tree, eye and sky tables.
void AddColorCurves(engine::AnimationClip& clip, const std::string& property, engine::Color FxManager::*field,
                    const std::vector<ColorKey>& keys) {
  for (int channel = 0; channel < 4; ++channel) {
    engine::AnimationCurve curve;
    for (const ColorKey& key : keys) {
      const engine::Color& c = key.color;
      // The tables give only red, green and blue, so the alpha curve carries whatever Color
      // defaults to.
      const float value = channel == 0 ? c.r : channel == 1 ? c.g : channel == 2 ? c.b : c.a;
      curve.AddKey(AtHour(key.hour), value);
    }
    // The curve names end in the channel letter, for example "skyTint.g" for channel 1. Adding "."
    // first makes a std::string, so the letter is appended as a character. The curve is built
    // afresh on each pass and can be moved away.
    clip.SetCurve("", property + "." + "rgba"[channel], std::move(curve),
                  engine::ColorChannelWriter<FxManager>(field, channel));
  }
}

// Builds the looping day: one linear clock curve feeds both MyTime and IsDay, four tables feed the
// tints, and named events mark the moments when something has to switch at once instead of
// blending.
engine::AnimationClipPtr DayNightClip() {
  auto clip = std::make_shared<engine::AnimationClip>("DayNight", kDaySeconds, true);
  // Turns clip seconds back into hours, the inverse of AtHour: 720 seconds reads as 12.
  const engine::AnimationCurve hours = engine::AnimationCurve::Linear(0.0f, 0.0f, kDaySeconds, 24.0f);
  clip->SetCurve("", "MyTime", hours, engine::FieldWriter(&FxManager::MyTime));
  // Written only when dawn or dusk is crossed (or the day jumps across one), so a value
  // set from outside holds until the next change.
  auto lastDay = std::make_shared<int>(-1);
  // The flag starts at -1, which equals neither 0 nor 1, so the first sample always writes IsDay.
  // It lives behind a shared pointer so that copies of this callback agree on the last value
  // written.
  clip->SetCurve("", "IsDay", hours, [lastDay](engine::GameObject& target, float hour) {
    // Hour 6.0 already counts as day and 19.0 already as night, matching the times of the two
    // SwitchDay events.
    const int day = hour >= kDawn && hour < kDusk ? 1 : 0;
    if (day == *lastDay) return;
    *lastDay = day;
    if (FxManager* fx = target.GetComponent<FxManager>()) fx->IsDay = day == 1;
  });
  AddColorCurves(*clip, "ambientColor", &FxManager::ambientColor, kAmbient);
  AddColorCurves(*clip, "treeTint", &FxManager::treeTint, kTree);
  AddColorCurves(*clip, "eyeTint", &FxManager::eyeTint, kEye);
  AddColorCurves(*clip, "skyTint", &FxManager::skyTint, kSky);
  // SwitchDay is sent at both dawn and dusk, so its name alone does not tell which one has come.
  // The tree events have their own hours: evening at 17, on the tint table's late afternoon key,
  // and night at 20, an hour after dusk.
  clip->AddEvent(AtHour(kDawn), "SwitchDay");
  clip->AddEvent(AtHour(kDawn), "SetTrees_Day");
  clip->AddEvent(AtHour(17.0f), "SetTrees_Evening");
  clip->AddEvent(AtHour(kDusk), "SwitchDay");
  clip->AddEvent(AtHour(20.0f), "SetTrees_Night");
  return clip;
}

// The controller sits on the same object as FxManager. The base layer has a single state, so the
// day runs without any transitions; only the lightning layer listens to the trigger "t".
engine::AnimatorControllerPtr FxController() {
  auto controller = std::make_shared<engine::AnimatorController>("FxManager");
  controller->AddTrigger("t");
  controller->AddLayer("Base Layer").AddState("DayNight", DayNightClip());
  // Lightning flashes on a layer of their own so the day keeps running under them.
  engine::AnimatorLayer& flash = controller->AddLayer("Lightning");
  // The resting state has no clip, so this layer changes nothing between strikes.
  flash.AddState("Calm");
  // The clip has no curves; it serves as a timer that holds the Lightning state for 0.4 seconds.
  flash.AddState("Lightning", std::make_shared<engine::AnimationClip>("Lightning", 0.4f));
  engine::AnimatorTransition& strike = flash.AddTransition("", "Lightning").When("t");
  // A trigger that arrives during a flash restarts it; without this a second strike within the 0.4
  // seconds would not show as a new one.
  strike.canTransitionToSelf = true;
  // No condition is set here: the flash ends by itself once its clip has played through.
  flash.AddTransition("Lightning", "Calm").hasExitTime = true;
  return controller;
}

std::shared_ptr<engine::Texture2D> Plain(const std::string& name, const engine::Color& color) {
  return scene_kit::PlainTexture(name, color);
}

// Every call makes a separate material, even for the same shader, so changing the water does not
// change the lake or the buildings, which also use "Mobile/Diffuse".
engine::MaterialPtr NewMaterial(const std::string& name, const std::string& shader) {
  auto material = std::make_shared<engine::Material>(engine::Shader::Find(shader));
  material->name = name;
  return material;
}

/// A one-shot burst at wherever it is moved to.
engine::ParticleSystem* Burst(engine::GameObject& parent, const std::string& name, const engine::Color& color,
                              float lifetime, float speed, int count) {
  engine::GameObject* object = engine::GameObject::Create(name, parent.transform());
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  ps->playOnAwake = false;
  ps->loop = false;
  // The emission rate is derived from this cycle: a burst of 12 is emitted at 12 / 0.1 = 120 per
  // second for 0.1 seconds. Change the length here and the rate below follows, keeping the count.
  ps->duration = 0.1f;
  ps->startLifetime = lifetime;
  ps->startSpeed = speed;
  ps->startColor = color;
  // Particles already in the air stay where they were thrown when the shared system is moved to
  // its next place.
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // The whole burst leaves in the system's short cycle.
  ps->emissionRate = static_cast<float>(count) / ps->duration;
  ps->shapeAngle = 60.0f;
  return ps;
}

engine::AudioClipPtr Tone(const std::string& name, float seconds, float hz) {
  return engine::AudioClip::Generate(name, seconds, hz);
}

// Registers factories by name. BuildCityFx calls this first because it instantiates three of these
// templates itself, and the firework pools refer to the other two by name.
void RegisterTemplates() {
  engine::Engine& engine = engine::Engine::Current();
  engine.RegisterTemplate("ExplosionPs", [] {
    engine::GameObject* object = engine::GameObject::Create("ExplosionPs");
    auto* ps = object->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->loop = false;
    // At 200 particles per second, the 0.2 second cycle throws out about 40.
    ps->duration = 0.2f;
    ps->startLifetime = 1.5f;
    ps->startSpeed = 12.0f;
    ps->startSize = 3.0f;
    ps->startColor = engine::Color(1.0f, 0.55f, 0.1f);
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->shapeAngle = 90.0f;
    ps->emissionRate = 200.0f;
    return object;
  });
  // The tyre smoke each rear wheel takes a copy of; its rate follows the wheel's sliding.
  engine.RegisterTemplate("SkidSmoke", [] {
    engine::GameObject* object = engine::GameObject::Create("SkidSmoke");
    auto* ps = object->AddComponent<engine::ParticleSystem>();
    ps->playOnAwake = false;
    ps->startLifetime = 1.5f;
    ps->startSpeed = 1.0f;
    ps->startSize = 0.8f;
    ps->startColor = engine::Color(0.85f, 0.85f, 0.85f, 0.6f);
    ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
    ps->emissionRate = 30.0f;
    ps->shapeAngle = 30.0f;
    ps->shapeRadius = 0.2f;
    return object;
  });
  // A damaged car's smoke; its first child is the flames it bursts into at 0 health.
  engine.RegisterTemplate("SmokeFirePs", [] {
    // Shared setup for smoke and flames. It returns the system so the caller can adjust it, as the
    // flames do by cutting the lifetime from 2 seconds to 0.6.
    auto loop = [](engine::GameObject* object, engine::Color color, float size, float rate) {
      auto* ps = object->AddComponent<engine::ParticleSystem>();
      // Starts by itself, so activating a copy, or its flames child, is enough to make it burn.
      ps->playOnAwake = true;
      ps->startLifetime = 2.0f;
      ps->startSpeed = 2.0f;
      ps->startSize = size;
      ps->startColor = color;
      ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
      ps->emissionRate = rate;
      ps->shapeAngle = 15.0f;
      ps->shapeRadius = 0.3f;
      return ps;
    };
    engine::GameObject* object = engine::GameObject::Create("SmokeFirePs");
    loop(object, engine::Color(0.3f, 0.3f, 0.3f, 0.7f), 1.2f, 20.0f);
    engine::GameObject* flames = engine::GameObject::Create("Flames", object->transform());
    loop(flames, engine::Color(1.0f, 0.45f, 0.05f), 0.9f, 40.0f)->startLifetime = 0.6f;
    // The flames wait switched off, so a fresh copy shows smoke only.
    flames->SetActive(false);
    return object;
  });
  // The pooled sound objects: a spatial source that plays its clip when activated.
  for (const char* name : {"FireworkExplosionSound", "FireworkShotSound"}) {
    // The name is captured by value: the pointer refers to a string literal and stays valid after
    // the loop, while the loop variable itself does not.
    engine.RegisterTemplate(name, [name] {
      engine::GameObject* object = engine::GameObject::Create(name);
      auto* source = object->AddComponent<engine::AudioSource>();
      // No clip is set on the template, so one has to be assigned before the object is activated,
      // or there is nothing to play.
      source->playOnAwake = true;
      source->spatialBlend = 1.0f;
      source->minDistance = 20.0f;
      source->maxDistance = 600.0f;
      return object;
    });
  }
}

// Sets up one launcher that is running from the start but silent and empty, together with the
// sounds for its shots and explosions.
void BuildFireworks() {
  engine::GameObject* object = engine::GameObject::Create("Fireworks");
  object->transform()->SetPosition(engine::Vector3(60.0f, 0.0f, 120.0f));
  object->transform()->SetEulerAngles(engine::Vector3(-90.0f, 0.0f, 0.0f));  // shoots up
  auto* ps = object->AddComponent<engine::ParticleSystem>();
  // The system loops and plays although its rate is 0, so raising the rate is all it takes to
  // launch fireworks.
  ps->loop = true;
  ps->playOnAwake = true;
  ps->startLifetime = 2.5f;
  ps->startSpeed = 28.0f;
  ps->gravityModifier = 0.4f;
  ps->shapeAngle = 12.0f;
  ps->shapeRadius = 3.0f;
  ps->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  // Quiet until the first burst.
  ps->emissionRate = 0.0f;

  auto* sounds = object->AddComponent<ParticleEndSound>();
  // Three variants of each sound, told apart by pitch: booms at 80, 100 and 120 Hz, whistles at
  // 900, 1050 and 1200 Hz.
  for (int i = 0; i < 3; ++i) {
    sounds->audioExplosion.push_back(Tone("firework boom " + std::to_string(i), 1.2f, 80.0f + 20.0f * i));
    sounds->audioShot.push_back(Tone("firework whistle " + std::to_string(i), 0.8f, 900.0f + 150.0f * i));
  }
  // The second value of each pool must match a template name from RegisterTemplates.
  sounds->pools = {{"AudioExplosion", "FireworkExplosionSound", 12}, {"AudioShot", "FireworkShotSound", 12}};
}

}  // namespace

// Fills in the FxManager and builds what it refers to. Templates come first, then the mixer,
// particles, materials and props. Apart from the manager itself nothing is looked up before it is
// created, so a second run in the same scene would double the props.
void BuildCityFx() {
  RegisterTemplates();

  // An FxManager that the scene already holds is reused, so references to it stay valid.
  engine::GameObject* root = engine::GameObject::Find("FxManager");
  if (root == nullptr) root = engine::GameObject::Create("FxManager");
  FxManager* fx = root->GetComponent<FxManager>();
  if (fx == nullptr) fx = root->AddComponent<FxManager>();
  // The animator must be on the manager's own object: the day clip's curves use an empty path, and
  // the IsDay callback looks for FxManager on the object it is given.
  root->AddComponent<engine::Animator>(FxController());
  root->AddComponent<engine::CameraShake>();

  // Slow motion lowers the pitch of the shared sounds.
  fx->myMixer = std::make_shared<engine::AudioMixer>("Master");
  fx->myMixer->ExposeParameter("MyPitch", 1.0f);
  fx->myMixer->BindPitch("MyPitch");
  // The character switch mutes the city under the fly-over.
  fx->myMixer->ExposeParameter("Vol", 0.0f);
  // Pitch and volume are exposed under separate names, so slow motion and the character switch can
  // each change one without disturbing the other.
  fx->myMixer->BindVolume("Vol");
  auto* timeMaster = root->AddComponent<TimeMaster>();
  timeMaster->masterMixer = fx->myMixer;
  // Without a hub the time master still exists on the manager's object; it is just not linked to
  // the game.
  if (GameManager* hub = BuildingHub()) hub->vehicleTimeMaster = timeMaster;
  if (engine::GameObject* audio = engine::GameObject::Find("AudioManager")) {
    // Only sources already under AudioManager are routed to the mixer, so it has to be built
    // before this runs. Sources added later need their output set where they are made.
    for (engine::AudioSource* source : audio->GetComponentsInChildren<engine::AudioSource>(true)) {
      source->outputAudioMixer = fx->myMixer;
    }
  }

  engine::GameObject* particles = engine::GameObject::Create("Particles", root->transform());
  fx->hitPs = Burst(*particles, "HitPs", engine::Color(1.0f, 0.9f, 0.6f), 0.3f, 4.0f, 12);
  fx->bloodPs = Burst(*particles, "BloodPs", engine::Color(0.6f, 0.0f, 0.0f), 0.6f, 3.0f, 20);
  fx->fencePs = Burst(*particles, "FencePs", engine::Color(0.55f, 0.4f, 0.25f), 1.2f, 5.0f, 25);
  fx->clapPs = Burst(*particles, "ClapPs", engine::Color::white(), 0.4f, 6.0f, 15);
  fx->carSpawnPs = Burst(*particles, "CarSpawnPs", engine::Color(0.8f, 0.8f, 1.0f), 1.0f, 3.0f, 40);
  fx->musicPs = Burst(*particles, "MusicPs", engine::Color(0.3f, 0.6f, 1.0f), 2.0f, 1.0f, 6);
  fx->treePs = Burst(*particles, "TreePs", engine::Color(0.2f, 0.6f, 0.2f), 1.5f, 4.0f, 30);
  fx->dustPs = Burst(*particles, "DustPs", engine::Color(0.7f, 0.65f, 0.55f), 1.0f, 2.0f, 20);
  // The original stays off: damaged cars take copies.
  if (engine::GameObject* smokeFire = engine::Instantiate("SmokeFirePs", particles->transform())) {
    smokeFire->SetActive(false);
    // The smoke system is on the copy's root; the flames are reached through its first child.
    fx->smokeFirePs = smokeFire->GetComponent<engine::ParticleSystem>();
  }
  fx->rainbowXplosion = Burst(*particles, "RainbowXplosion", engine::Color::magenta(), 1.5f, 8.0f, 60);
  fx->sparksPs = Burst(*particles, "SparksPs", engine::Color::yellow(), 0.4f, 9.0f, 20);
  fx->starPs = Burst(*particles, "StarPs", engine::Color::yellow(), 1.0f, 2.0f, 8);
  // This one can stay active, since its system does not play on awake.
  engine::GameObject* explosion = engine::Instantiate("ExplosionPs", particles->transform());
  explosion->name = "ExplosionPs";
  fx->explosionPs = explosion->GetComponent<engine::ParticleSystem>();

  engine::GameObject* snow = engine::GameObject::Create("SnowPs", root->transform());
  auto* snowPs = snow->AddComponent<engine::ParticleSystem>();
  snowPs->startLifetime = 8.0f;
  // Flakes get no launch speed and fall by the weak gravity alone. At 60 per second, each living 8
  // seconds, about 480 are in the air once the snowfall is steady.
  snowPs->startSpeed = 0.0f;
  snowPs->gravityModifier = 0.05f;
  snowPs->shapeRadius = 40.0f;
  snowPs->emissionRate = 60.0f;
  snowPs->simulationSpace = engine::ParticleSystemSimulationSpace::World;
  fx->snowPs = snowPs;

  engine::GameObject* skid = engine::Instantiate("SkidSmoke", root->transform());
  skid->name = "SkidSmoke";
  skid->SetActive(false);
  // The whole object is kept, not just its particle system, because the wheels copy the object.
  fx->skidPs = skid;

  // Materials and textures.
  fx->treeMat = NewMaterial("Trees", "MyShaders/Unlit GRASS");
  fx->skyMat = NewMaterial("Sky", "Skybox/Procedural");
  fx->spriteMat = NewMaterial("Sprites", "Sprites/Default");
  fx->eyeMat = NewMaterial("SpookyEyes", "Unlit/Color");
  fx->water = NewMaterial("Water", "Mobile/Diffuse");
  fx->lakeWater = NewMaterial("LakeWater", "Mobile/Diffuse");
  fx->waterSpeed = 0.02f;
  // The skybox and skyMat are the same material, so a change made through the manager shows in the
  // sky.
  engine::RenderSettings::Get().skybox = fx->skyMat;
  fx->UltraMats = {NewMaterial("Buildings", "Mobile/Diffuse"), NewMaterial("Roads", "Mobile/Diffuse")};
  // Holds the same treeMat as above with its day, evening and night textures, the three looks
  // named by the clip's SetTrees events.
  fx->treeInfos = {{fx->treeMat, Plain("TreeDay", engine::Color(0.25f, 0.6f, 0.2f)),
                    Plain("TreeEvening", engine::Color(0.45f, 0.45f, 0.2f)),
                    Plain("TreeNight", engine::Color(0.08f, 0.15f, 0.12f))}};
  fx->clotheTextures = {Plain("SuitBlack", engine::Color(0.1f, 0.1f, 0.1f)),
                        Plain("SuitBlue", engine::Color(0.15f, 0.2f, 0.5f)),
                        Plain("SuitGrey", engine::Color(0.5f, 0.5f, 0.5f))};
  fx->zombieClothes = {Plain("ZombieRags", engine::Color(0.3f, 0.35f, 0.2f)),
                       Plain("ZombieShirt", engine::Color(0.4f, 0.25f, 0.2f))};
  fx->black2x2 = Plain("black2x2", engine::Color(0.05f, 0.05f, 0.05f));

  // World props.
  engine::GameObject* spooky = engine::GameObject::Create("SpookyStuff");
  for (const char* name : {"Gravestone", "Scarecrow", "GlowingEyes"}) {
    engine::GameObject::Create(name, spooky->transform());
  }
  // Switching the parent hides or shows all the props under it at once.
  spooky->SetActive(false);
  fx->spookyStuff = spooky;

  engine::GameObject* heli = engine::GameObject::Create("AmbientHelicopter");
  engine::GameObject::Create("Body", heli->transform());
  engine::GameObject* rotor = engine::GameObject::Create("Rotor", heli->transform());
  rotor->transform()->SetLocalPosition(engine::Vector3(0.0f, 1.6f, 0.0f));
  heli->SetActive(false);
  fx->helicopter = heli->transform();
  // The rotor turns about its up axis and so sweeps a flat disc; the windmill's blades below turn
  // about forward and sweep an upright one.
  fx->spinners.push_back({rotor->transform(), engine::Vector3::up(), 720.0f});

  engine::GameObject* windmill = engine::GameObject::Create("Windmill");
  windmill->transform()->SetPosition(engine::Vector3(-80.0f, 0.0f, 40.0f));
  engine::GameObject* blades = engine::GameObject::Create("Blades", windmill->transform());
  blades->transform()->SetLocalPosition(engine::Vector3(0.0f, 18.0f, -1.5f));
  fx->spinners.push_back({blades->transform(), engine::Vector3::forward(), 40.0f});

  engine::GameObject* clock = engine::GameObject::Create("ClockTower");
  clock->transform()->SetPosition(engine::Vector3(0.0f, 0.0f, 60.0f));
  engine::GameObject* face = engine::GameObject::Create("Face", clock->transform());
  face->transform()->SetLocalPosition(engine::Vector3(0.0f, 25.0f, -2.0f));
  // The arms sit at the face's origin, so rotating them turns them about the centre of the clock.
  // Hour and minute arms go into parallel lists, one entry in each per clock.
  fx->HourArms.push_back(engine::GameObject::Create("HourArm", face->transform())->transform());
  fx->MinuteArms.push_back(engine::GameObject::Create("MinuteArm", face->transform())->transform());

  engine::GameObject* houseLight = engine::GameObject::Create("HouseLight");
  houseLight->transform()->SetPosition(engine::Vector3(20.0f, 3.0f, 30.0f));
  auto* light = houseLight->AddComponent<engine::Light>();
  light->type = engine::LightType::Point;
  light->shadows = engine::LightShadows::Hard;
  // The manager is given the object, not the Light, so the lamp can be switched as a whole.
  fx->houseLight = houseLight;

  engine::GameObject* grass = engine::GameObject::Create("GrassUltra");
  // Built switched off; the manager holds the reference needed to turn it on.
  grass->SetActive(false);
  fx->grassUltra = grass;

  BuildFireworks();
}

}  // namespace game
