/*
 * Runs the city's shared effects from one registered instance. Awake finds the animator and the
 * speed keeper, and Start books the timed calls and applies the settings. Update then handles what
 * must move each frame: the power bar, spinners, door, helicopter and water. The slower
 * UpdateEnvironment copies the colours and time held in the fields to materials, snow and clock
 * hands. Both kinds of slow motion share IsSlowMo and the enter and leave steps, but only the
 * power version sets powerActive and so drains the bar. Timed calls go by name, and those names
 * are listed in Methods.
 */
#include "game/fx/fx_manager.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader.h"
#include "game/core/game_manager.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/effect_player.h"
#include "game/fx/time_control.h"
#include "game/ui/ui_manager.h"

namespace game {

namespace {

// A door within this many degrees of 0 counts as closed, and within this many of doorOpenAngle as
// open.
constexpr float kDoorTolerance = 1.0f;
constexpr float kDoorSpeed = 9.0f;
constexpr float kHelicopterSpeed = 25.0f;
constexpr int kTopQuality = 4;

std::string FormatNumber(float value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

void PlayAt(engine::ParticleSystem* ps, const engine::Vector3& pos) { EffectPlayer::PlayAt(ps, pos); }

const ProgressManager* Settings() { return ProgressManager::Instance(); }

}  // namespace

FxManager* FxManager::Instance() { return engine::Singleton<FxManager>::Get(); }

void FxManager::Awake() {
  engine::Singleton<FxManager>::Set(this);
  anim = GetComponent<engine::Animator>();
  // The speed keeper lives with the effects so that fixtures and the city agree.
  TimeControl* keeper = GetComponent<TimeControl>();
  // A keeper already on the object is reused, so a second one is not added beside it.
  clock_ = keeper != nullptr ? keeper : gameObject()->AddComponent<TimeControl>();
}

void FxManager::OnDestroy() { engine::Singleton<FxManager>::ClearIf(this); }

TimeControl* FxManager::Clock() { return clock_.get(); }

void FxManager::Start() {
  Invoke("StartHelicopter", static_cast<float>(engine::Random::Range(10, 60)));
  InvokeRepeating("UpdateEnvironment", 0.1f, 0.1f);
  Invoke("SpookySounds", static_cast<float>(engine::Random::Range(60, 120)));

  // Sets the day textures directly, so the trees have a matching set before anything else switches
  // them.
  SetTrees_Day();
  engine::Camera* cam = engine::Camera::main();
  look = cam != nullptr ? cam->GetComponent<Look>() : nullptr;
  SetTimeOfDay(0.375f);

  if (const engine::ParticleSystem* hit = hitPs.get()) defaultHitColor = hit->startColor;

  const ProgressManager* settings = Settings();
  // With no settings in the scene, shadows count as on, while blood and the top quality count as
  // off.
  const bool shadows = settings == nullptr || settings->shadowStatus;
  if (engine::GameObject* light = houseLight.get(); light != nullptr && !shadows) light->SetActive(false);
  showblood = settings != nullptr && settings->enableBlood;

  const bool top = settings != nullptr && settings->qualityLevel == kTopQuality;
  EffectPlayer::ApplyQualityShaders(UltraMats, top);
  if (engine::GameObject* grass = grassUltra.get()) grass->SetActive(top);
}

void FxManager::Update() {
  const float dt = engine::Time::deltaTime();

  if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) {
    // Without settings the character counts as 0, so Tab gives slow motion. A character other than
    // 0 or 1 has no power on this key.
    const int character = Settings() != nullptr ? Settings()->selectedCharacter : 0;
    if (character == 1) {
      FreezePowButton();
    } else if (character == 0) {
      SloMoButton();
    }
  }

  if (powerActive) {
    // The drain runs on game time: a full bar of 100 at 2 units per second lasts 50 seconds of it.
    // Draining stops once the bar is below zero, so it overshoots by one frame's step at most.
    if (powerTimer >= 0.0f) powerTimer -= dt * (IsSlowMo ? slowMoDrainTime : freezePowDrainTime);
    if (powerTimer < 0.0f) {
      if (IsSlowMo) {
        NormalMo();
      } else if (IsUsingFreezePow) {
        // Freezing ends through the hub, which also has the objects to release; the flags are not
        // cleared here.
        if (GameManager* hub = GameManager::Instance()) hub->UnFreezeRBs();
      }
    }
    UpdatePowerBar();
  } else if (powerTimer <= 100.0f) {
    // Refilling goes on while the bar is at or below 100, so its last step lands slightly above.
    // Only then can a later frame reach the branch that whitens the freeze button.
    powerTimer += dt * powRefillTime;
    UpdatePowerBar();
  } else if (UIManager* ui = UIManager::Instance()) {
    if (engine::Image* button = ui->freezeBtn.get()) button->color = engine::Color::white();
  }

  // Spinners stand still while the freeze power is in use, though the door, helicopter and water
  // below go on.
  if (!IsUsingFreezePow) {
    for (const Spinner& spinner : spinners) {
      if (engine::Transform* obj = spinner.obj.get()) obj->Rotate(spinner.axis * (spinner.speed * dt));
    }
  }

  if (engine::Transform* door = doorToOpen.get()) {
    // Each frame covers a share of the angle that is left, so the door starts fast and settles
    // gently. At 60 frames per second the share is 9 / 60 = 0.15, or about 19 of the first 130
    // degrees.
    door->SetLocalRotation(engine::Quaternion::Lerp(door->localRotation(),
                                                    engine::Quaternion::Euler(0.0f, doorTargetRot, 0.0f),
                                                    dt * kDoorSpeed));
  }

  if (engine::Transform* heli = helicopter.get(); heli != nullptr && heli->gameObject()->activeInHierarchy()) {
    // The forward vector is already in world space, so the move must be too; in local space the
    // heading would be applied twice.
    heli->Translate(heli->forward() * (dt * kHelicopterSpeed), engine::Space::World);
  }

  // The offset comes from total time and not from a running sum, so changing waterSpeed during
  // play makes the texture jump.
  const engine::Vector2 flow(engine::Time::time() * waterSpeed, 0.0f);
  if (water) water->SetMainTextureOffset(flow);
  if (lakeWater) lakeWater->SetMainTextureOffset(flow);
}

void FxManager::UpdatePowerBar() {
  if (UIManager* ui = UIManager::Instance()) ui->UpdatePowerBar(powerTimer);
}

// ---------------------------------------------------------------------------
// Environment

void FxManager::UpdateEnvironment() {
  // The fields are copied out here and not where they change, so a new colour shows at the next
  // tick, up to a tenth of a second later.
  engine::RenderSettings::Get().ambientLight = ambientColor;
  if (treeMat) treeMat->SetColor("_Color", treeTint);
  if (eyeMat) eyeMat->SetColor("_Color", eyeTint);
  if (skyMat) skyMat->SetColor("_Tint", skyTint);

  UpdateSnow();

  // Hands are matched by index; a spare one in the longer list is left alone.
  const size_t hands = std::min(HourArms.size(), MinuteArms.size());
  for (size_t i = 0; i < hands; ++i) {
    if (engine::Transform* minute = MinuteArms[i].get()) {
      // MyTime is in hours, so the minute hand makes a full turn per unit and the hour hand 30
      // degrees. At 9.5 the minute hand is at -3600, the same as 0, half a turn from its place at
      // the full hour, -180.
      minute->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -360.0f * MyTime - 180.0f));
    }
    if (engine::Transform* hour = HourArms[i].get()) {
      hour->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, -30.0f * MyTime - 180.0f));
    }
  }
}

void FxManager::UpdateSnow() {
  engine::ParticleSystem* snow = snowPs.get();
  const GameManager* hub = GameManager::Instance();
  const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr;
  // Leaves the snow where it was when there is no player to follow.
  if (snow == nullptr || character == nullptr) return;
  const engine::Transform* body = character->transform();
  const engine::Vector3 at = body->position();
  float speed = 0.0f;
  float height = 100.0f;
  // On foot and in a car the snow stays at a fixed world height of 100. Being in a vehicle with no
  // carToDrive is taken to mean an aircraft, the one case that follows the player's height.
  if (hub->InTheCar) {
    if (const MobileInputGet* car = hub->carToDrive.get()) {
      // A car runs into the snow ahead of it at its own speed.
      if (const VehicleParent* vehicle = car->vp.get()) speed = vehicle->velMag;
    } else {
      height = at.y + 70.0f;  // an aircraft keeps the snow above it
    }
  }
  const engine::Vector3 forward = body->forward();
  // The lead is 40 units at rest and grows with speed: at 30 it is 70 units, and the particles run
  // at 30 / 15 + 1 = 3 times their speed. The flattened forward is not normalised again, so a
  // steep pitch shortens the lead.
  const engine::Vector3 ahead = engine::Vector3(forward.x, 0.0f, forward.z) * (speed + 40.0f);
  snow->transform()->SetPosition(engine::Vector3(at.x, height, at.z) + ahead);
  snow->simulationSpeed = speed / 15.0f + 1.0f;
}

// ---------------------------------------------------------------------------
// Time of day

void FxManager::SetTimeOfDay(float t) {
  if (engine::Animator* animator = anim.get()) animator->Play("DayNight", 0, t);
}

void FxManager::SkipTime(float hours) {
  engine::Animator* animator = anim.get();
  if (animator == nullptr) return;
  const float now = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // The animation's normalised time counts days, so skipping 6 hours adds 0.25, for example from
  // 0.375 to 0.625. The sum is not wrapped at 1.
  const float later = now + hours / 24.0f;
  engine::Log::Info(FormatNumber(now));
  engine::Log::Info(FormatNumber(later));
  animator->Play("DayNight", 0, later);
}

// The member pointer picks which of a tree's textures is used, so day, evening and night share
// this one loop.
void FxManager::SetTrees(Texture TreeInfo::*texture) {
  for (const TreeInfo& info : treeInfos) {
    if (info.material) info.material->SetTexture("_Texture0", info.*texture);
  }
}

void FxManager::SetTrees_Day() { SetTrees(&TreeInfo::dayTexture); }
void FxManager::SetTrees_Evening() { SetTrees(&TreeInfo::EveTexture); }
void FxManager::SetTrees_Night() { SetTrees(&TreeInfo::nightTexture); }

void FxManager::SwitchDay() {
  engine::GameObject* props = spookyStuff.get();
  if (props == nullptr) return;
  if (IsDay) {
    // Day hides the props without a roll. By night a call has a small chance to show them, and a
    // failed roll leaves them as they are.
    props->SetActive(false);
  } else if (engine::Random::Range(0, 100) < 5) {
    props->SetActive(true);
  }
}

void FxManager::SpookySounds() {
  if (!IsDay) {
    AudioManager* audio = AudioManager::Instance();
    // About seven night calls in ten play a random spooky sound; the rest pair thunder with the
    // animator's trigger.
    if (engine::Random::Range(0, 100) >= 30) {
      if (audio != nullptr) audio->PlayRandomSpooky();
    } else {
      if (engine::Animator* animator = anim.get()) animator->SetTrigger("t");
      if (audio != nullptr) audio->PlayGlobalAudio(audio->thunder);
    }
  }
  // Books the next call by day as well, since otherwise the first daytime call would end the
  // chain.
  Invoke("SpookySounds", static_cast<float>(engine::Random::Range(25, 75)));
}

// ---------------------------------------------------------------------------
// Ambient helicopter

void FxManager::StartHelicopter() {
  // Only x and z of this point are used, so the start lies up to 100 units sideways from the
  // world's origin, not from the player.
  const engine::Vector3 around = engine::Random::onUnitSphere() * 100.0f;
  const int height = engine::Random::Range(35, 60);
  if (engine::Transform* heli = helicopter.get()) {
    heli->SetPosition(engine::Vector3(around.x, static_cast<float>(height), around.z));
    const GameManager* hub = GameManager::Instance();
    if (const PlayerController* character = hub != nullptr ? hub->player.get() : nullptr) {
      heli->LookAt(character->transform()->position());
    }
    const engine::Vector3 euler = heli->eulerAngles();
    // Looking at a player below pitches the nose down. Clearing x after LookAt keeps the heading
    // but makes the flight in Update level.
    heli->SetEulerAngles(engine::Vector3(0.0f, euler.y, euler.z));
    heli->gameObject()->SetActive(true);
  }
  // Start and stop book each other, so the cycle goes on even without a helicopter. At 25 units
  // per second a 60-second flight covers about 1500 units.
  Invoke("StopHelicopter", 60.0f);
}

void FxManager::StopHelicopter() {
  if (engine::Transform* heli = helicopter.get()) heli->gameObject()->SetActive(false);
  Invoke("StartHelicopter", static_cast<float>(engine::Random::Range(30, 120)));
}

// ---------------------------------------------------------------------------
// Powers

void FxManager::EnterSlowMotion(float scale) {
  if (TimeControl* keeper = Clock()) keeper->Multiply(scale);
  // With a scale of 0.2 the factor is 0.5 / 0.2 = 2.5, which makes up for part of the slowdown.
  // The value is changed in place, so LeaveSlowMotion restores iniSensitivity instead of dividing
  // back. The scale must not be zero.
  if (Look* view = look.get()) view->sensitivity = 0.5f / scale * view->sensitivity;
  if (myMixer) myMixer->SetFloat("MyPitch", 0.7f);
}

void FxManager::LeaveSlowMotion() {
  if (TimeControl* keeper = Clock()) keeper->SetNormal();
  if (Look* view = look.get()) view->sensitivity = view->iniSensitivity;
  if (myMixer) myMixer->SetFloat("MyPitch", 1.0f);
}

namespace {
// Refuses zero, negative, infinite and NaN scales before any state changes, because
// EnterSlowMotion divides by the scale.
bool GoodScale(float scale) {
  if (std::isfinite(scale) && scale > 0.0f) return true;
  engine::Log::Warning("FxManager: slow-motion scale refused: " + std::to_string(scale));
  return false;
}
}  // namespace

void FxManager::SLowMo(float scale) {
  if (!GoodScale(scale)) return;
  // A pending end of a short slow motion must not cut this one short.
  CancelInvoke("NormalMoShort");
  IsSlowMo = true;
  powerActive = true;
  EnterSlowMotion(scale);
  if (UIManager* ui = UIManager::Instance()) ui->HighlightPowBtn(ui->SlowMoBTN.get(), true);
  // The bar will refill at the rate it drained, so an emptied one needs about 50 seconds of game
  // time at the default 2.
  powRefillTime = slowMoDrainTime;
}

void FxManager::NormalMo() {
  // Without this, a pending NormalMoShort could fire later and end a slow motion started in the
  // meantime.
  CancelInvoke("NormalMoShort");
  IsSlowMo = false;
  powerActive = false;
  LeaveSlowMotion();
  if (UIManager* ui = UIManager::Instance()) ui->HighlightPowBtn(ui->SlowMoBTN.get(), false);
}

void FxManager::SloMoButton() {
  if (IsSlowMo) {
    NormalMo();
  } else {
    SLowMo(slowMoScale);
  }
}

void FxManager::FreezePowButton() {
  GameManager* hub = GameManager::Instance();
  if (hub == nullptr) return;
  if (IsUsingFreezePow) {
    hub->UnFreezeRBs();
  } else if (powerTimer > 99.0f) {
    hub->FreezeStuffAround();
  }
}

void FxManager::SloMoShort(float scale, float delay) {
  // A slow motion already running wins: a second one would multiply the speed and the sensitivity
  // again, and its timer would end the first early.
  if (IsSlowMo || !GoodScale(scale)) return;
  IsSlowMo = true;
  EnterSlowMotion(scale);
  Invoke("NormalMoShort", delay);
}

void FxManager::NormalMoShort() {
  // Leaves powerActive and the button highlight alone, since SloMoShort does not set them.
  IsSlowMo = false;
  LeaveSlowMotion();
}

// ---------------------------------------------------------------------------
// Particles

void FxManager::PlayHit(engine::Vector3 pos) { PlayAt(hitPs.get(), pos); }

void FxManager::PlayBloodPs(engine::Vector3 pos) {
  if (showblood) PlayAt(bloodPs.get(), pos);
}

void FxManager::PlayGloabalPs(engine::ParticleSystem* ps, engine::Vector3 pos) { PlayAt(ps, pos); }

void FxManager::PlayFencePs(engine::Vector3 pos, engine::Vector3 eulerRot) {
  EffectPlayer::PlayAtPose(fencePs.get(), pos, eulerRot);
}

void FxManager::PlayExplposionPs(engine::Vector3 pos) {
  // The returned copy can be ignored because PlayOrCopy has already booked its removal.
  EffectPlayer::PlayOrCopy(explosionPs.get(), pos);
  if (engine::Camera* cam = engine::Camera::main()) {
    ShakeCam(cam->transform(), engine::Vector3::Distance(cam->transform()->position(), pos));
  }
}

void FxManager::ShakeCam(engine::Transform* t, float dist) {
  // The city's rig rests at eye height.
  EffectPlayer::ShakeCam(t, dist, engine::Vector3(0.0f, 1.8f, 0.0f));
}

// ---------------------------------------------------------------------------
// Others

void FxManager::OpenDoor(engine::Transform* door) {
  if (door == nullptr) return;
  doorToOpen = door;
  const float yaw = door->localEulerAngles().y;
  // DeltaAngle takes the short way round, so a yaw of 359.5 is half a degree from 0 and counts as
  // closed. A yaw near neither end keeps the current target, so using the door in mid-swing does
  // not turn it back.
  if (engine::Mathf::Abs(engine::Mathf::DeltaAngle(0.0f, yaw)) <= kDoorTolerance) {
    doorTargetRot = doorOpenAngle;
  } else if (engine::Mathf::Abs(engine::Mathf::DeltaAngle(doorOpenAngle, yaw)) <= kDoorTolerance) {
    doorTargetRot = 0.0f;
  }
  AudioManager::Play(&AudioManager::door);
}

FxManager::Texture FxManager::GetRandomSuit() const {
  if (clotheTextures.empty()) {
    engine::Log::Warning("FxManager: no suits to choose from");
    return nullptr;
  }
  // The empty case has to be handled first, as an empty list has no valid index to draw.
  const int index = engine::Random::Range(0, static_cast<int>(clotheTextures.size()));
  return clotheTextures[static_cast<size_t>(index)];
}

const engine::MethodTable& FxManager::Methods() const {
  // Built once, on the first call, and shared by all instances. A method that is to be called by
  // name needs its entry here, spelled as in the Invoke calls.
  static const engine::MethodTable table = engine::MethodTable::Of<FxManager>(
      "FxManager", {{"UpdateEnvironment", &FxManager::UpdateEnvironment},
                    {"SwitchDay", &FxManager::SwitchDay},
                    {"SpookySounds", &FxManager::SpookySounds},
                    {"NormalMoShort", &FxManager::NormalMoShort},
                    {"StartHelicopter", &FxManager::StartHelicopter},
                    {"StopHelicopter", &FxManager::StopHelicopter},
                    {"SetTrees_Day", &FxManager::SetTrees_Day},
                    {"SetTrees_Evening", &FxManager::SetTrees_Evening},
                    {"SetTrees_Night", &FxManager::SetTrees_Night},
                    {"NormalMo", &FxManager::NormalMo},
                    {"SloMoButton", &FxManager::SloMoButton},
                    {"FreezePowButton", &FxManager::FreezePowButton}});
  return table;
}

}  // namespace game
