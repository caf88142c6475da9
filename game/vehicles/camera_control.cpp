/*
 * Places the car camera in two layers: the physics step moves the rig behind the car, and
 * `LateUpdate` then works on the camera and its anchor inside that rig. `SetTargets` and
 * `Initialize` supply the car, body, motor and stunt detector that both layers read. A touch or
 * the R key sets `rotateCam`, which hands the camera to the orbit pivot until `EndTouchRotate`
 * starts the swing back and `ResetCamRotater` ends it. In first person the follow step is skipped
 * and the rig is put on the car's own camera point. An arrest replaces all the per-frame effects.
 */
#include "game/vehicles/camera_control.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/ui/ui_manager.h"
#include "game/vehicles/gearbox_transmission.h"
#include "game/vehicles/motor.h"
#include "game/vehicles/stunt_detect.h"
#include "game/vehicles/time_master.h"
#include "game/vehicles/vehicle_assist.h"
#include "game/vehicles/vehicle_parent.h"

namespace game {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kRestFov = 60.0f;
constexpr float kDriftFov = 45.0f;
/// Pitch of the orbit pivot at rest.
constexpr float kPivotPitch = 9.0f;
/// Body speed above which the speed lines show while boosting.
constexpr float kSpeedLinesSpeed = 30.0f;

/// The nearest hit on the line from `from` to `to` that is not part of `own`.
bool LineClear(const Vector3& from, const Vector3& to, int mask, const engine::Transform* own, engine::RaycastHit& out) {
  const Vector3 line = to - from;
  const float length = line.magnitude();
  // A zero length would make the division below fail; the negated test also rejects NaN.
  if (!(length > 0.0f)) return false;
  for (const engine::RaycastHit& hit :
       engine::Physics::RaycastAll(from, line / length, length, mask, engine::QueryTriggerInteraction::Ignore)) {
    const engine::Transform* t = hit.transform.get();
    if (t == nullptr || (own != nullptr && t->IsChildOf(own))) continue;
    out = hit;
    return true;
  }
  return false;
}

bool IsEnded(engine::TouchPhase phase) {
  return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
}

}  // namespace

void CameraControl::Start() {
  tr = transform();
  if (!cam) cam = gameObject()->GetComponentInChildren<engine::Camera>(true);
  Initialize();
  // Gives a new shake target 20 times a second. `Effects` eases towards it while boosting, and in
  // a long drift uses its roll alone.
  InvokeRepeating("SetBumpRotation", 1.0f, 0.05f);
}

void CameraControl::SetTargets(engine::Transform* car, engine::Transform* fpv) {
  if (engine::Transform* anchor = camAnchor.get()) {
    // Tilts the view as a car is taken. Nothing here undoes it: `DriftRoll` eases the anchor back
    // to level over the following frames.
    anchor->SetLocalEulerAngles(Vector3(-10.0f, 0.0f, static_cast<float>(engine::Random::Range(-10, 10))));
  }
  target = car;
  FPVTarget = fpv;
  // Without a motor `Effects` returns at once, so the orbit, the field of view and the drift roll
  // all stand still.
  motor = car != nullptr ? car->gameObject()->GetComponentInChildren<Motor>() : nullptr;
  assist = car != nullptr ? car->gameObject()->GetComponent<VehicleAssist>() : nullptr;
  stunt = car != nullptr ? car->gameObject()->GetComponent<StuntDetect>() : nullptr;
  Initialize();
}

// Runs from `Start` and again for each new car. The look frame and the pivot are made only when
// missing, while the values read from the car are replaced each time.
void CameraControl::Initialize() {
  if (!lookObj) lookObj = engine::GameObject::Create("Camera Looker")->transform();
  if (!camRotAnchor) {
    engine::Transform* pivot = engine::GameObject::Create("Car Camera Rotater")->transform();
    engine::GameObject::Create("Rotater target", pivot);
    camRotAnchor = pivot;
  }
  engine::Transform* car = target.get();
  if (car != nullptr) {
    vp = car->gameObject()->GetComponent<VehicleParent>();
    gearBox = car->gameObject()->GetComponentInChildren<GearboxTransmission>();
    if (const VehicleParent* v = vp.get()) {
      distance = v->cameraDistanceChange;
      height = v->cameraHeightChange;
      xRotation = v->cameraXRotation;
    }
    // Starts the smoothed axes on the car's own, so the camera does not swing round from the
    // previous car's heading.
    forwardLook = car->forward();
    upLook = car->up();
    targetForward = forwardLook;
    targetUp = upLook;
    targetBody = car->gameObject()->GetComponent<engine::Rigidbody>();
    engine::Transform* pivot = camRotAnchor.get();
    // As a child of the car the pivot turns with it, so orbit angles are relative to the car.
    // `ResetCamRotater` must follow, since it sets the pivot's local pose, and it needs `vp` to be
    // set already.
    pivot->SetParent(car, false);
    ResetCamRotater();
    if (engine::Text* name = carNameTxt.get(); name != nullptr && vp) name->SetText(vp->carName);
  }
  ShowCamButton(true);
}

engine::Transform* CameraControl::RotaterTarget() const {
  engine::Transform* pivot = camRotAnchor.get();
  return pivot != nullptr && pivot->childCount() > 0 ? pivot->GetChild(0) : nullptr;
}

void CameraControl::SetInput(float x, float y) {
  xInput = x;
  yInput = y;
}

void CameraControl::SetNearClipping(float clip) {
  if (engine::Camera* camera = cam.get()) camera->nearClipPlane = clip;
}

void CameraControl::SetBumpRotation() {
  tarZRot = static_cast<float>(engine::Random::Range(-1, 1));
  // Keeps the shake offset within 1/20 = 0.05 units of the centre.
  const engine::Vector2 p = engine::Random::insideUnitCircle() / 20.0f;
  tarPos = Vector3(p.x, p.y, 0.0f);
}

void CameraControl::ShowCamButton(bool show) {
  if (engine::GameObject* button = camBtn.get()) button->SetActive(show);
}

// ---------------------------------------------------------------------------
// The follow step

void CameraControl::FixedUpdate() {
  if (angle != CameraAngle::FirstPerson) Follow();
  if (!vp) return;
  if (UIManager* ui = UIManager::Instance()) {
    ui->UpdateSpeedometer(vp.get(), gearBox.get());
  } else if (MPUIManager* match = MPUIManager::Instance()) {
    // The match's dial reads kilometres an hour.
    match->UpdateSpeedometer(vp->velMag * 3.6f);
  }
}

// Smooths a look frame placed at the car, then sets the rig behind it along the look direction.
// Without a car, a body or a look frame the rig stays where it is.
void CameraControl::Follow() {
  engine::Transform* car = target.get();
  const engine::Rigidbody* body = targetBody.get();
  engine::Transform* frame = lookObj.get();
  if (car == nullptr || body == nullptr || frame == nullptr) return;
  // Scales each smoothing step below; at a rate of 1, `lookDir` covers a tenth of its remaining
  // way per step.
  const float rate = TimeMaster::inverseFixedTimeFactor();
  const VehicleParent* v = vp.get();
  // `norm` is read with its up axis as the way ahead and its forward axis as up. With no wheel on
  // the ground the last targets stay, so the camera does not tumble with a car in the air.
  if (v != nullptr && v->groundedWheels > 0 && v->norm) {
    Vector3 ahead = v->norm->up();
    if (stayFlat) ahead = Vector3(ahead.x, 0.0f, ahead.z).normalized();
    targetForward = ahead;
    targetUp = stayFlat ? Vector3::up() : v->norm->forward();
  }
  // No look input means straight ahead. Looking back gives (0, 0, -1), which puts the camera in
  // front of the car, facing backwards.
  const Vector3 wanted = xInput != 0.0f || yInput != 0.0f ? Vector3(xInput, 0.0f, yInput).normalized() : Vector3(0, 0, 1);
  lookDir = Vector3::Slerp(lookDir, wanted, 0.1f * rate);
  smoothYRot = Mathf::Lerp(smoothYRot, body->angularVelocity().y, 0.02f * rate);

  Vector3 up = targetUp;
  engine::RaycastHit ground;
  if (!stayFlat && engine::Physics::Raycast(car->position(), -targetUp, ground, 1.0f, castMask,
                                            engine::QueryTriggerInteraction::Ignore)) {
    // Takes the ground's normal only within 60 degrees of the current up (cosine above 0.5), so a
    // steep face does not tip the camera over.
    if (Vector3::Dot(ground.normal, targetUp) > 0.5f) up = ground.normal;
  }
  upLook = Vector3::Lerp(upLook, up, 0.05f * rate);
  forwardLook = Vector3::Lerp(forwardLook, targetForward, 0.05f * rate);
  // Blending between nearly opposite directions can pass close to zero length, which gives no
  // usable rotation; the car's own is taken then.
  const bool usable = forwardLook.sqrMagnitude() > 1e-6f && upLook.sqrMagnitude() > 1e-6f;
  frame->SetPositionAndRotation(car->position(), usable ? Quaternion::LookRotation(forwardLook, upLook) : car->rotation());

  // Swings the camera outward in turns.
  const Vector3 swing =
      Vector3(std::sin(smoothYRot), 0.0f, std::cos(smoothYRot)) * std::fabs(smoothYRot) * 0.2f;
  // At a yaw rate of 1 rad/s the swing is about (0.17, 0, 0.11), so from straight ahead the
  // direction leans to -x and the camera, which sits against it, moves to +x.
  Vector3 d = (lookDir - swing).normalized();
  if (d.sqrMagnitude() < 0.5f) d = Vector3(0, 0, 1);
  const Vector3 dir = frame->TransformDirection(d);
  // The camera falls further back with speed: 1 unit at 20 m/s, and no more than 2 from 40 m/s on.
  const float trail = Mathf::Min(0.05f * body->velocity().magnitude(), 2.0f);
  const Vector3 desired = frame->position() - dir * distance - dir * trail + Vector3(0.0f, height, 0.0f);
  engine::Transform* rig = transform();
  engine::RaycastHit hit;
  if (LineClear(car->position(), desired, castMask, car, hit)) {
    const float near = cam ? cam->nearClipPlane : 0.3f;
    // Stops short of the obstacle, on the car's side, by more than the near clip distance; right
    // at the surface the near plane would cut into it. With a clip of 0.3 the gap is 0.6.
    rig->SetPosition(hit.point + (car->position() - hit.point).normalized() * (near + 0.3f));
  } else {
    rig->SetPosition(desired);
  }
  rig->SetRotation(Quaternion::LookRotation(dir, frame->up()));
}

// ---------------------------------------------------------------------------
// The effects

void CameraControl::Update() {
  // The second press does not end the orbit at once: it starts the same `kOrbitHold` wait as
  // lifting a finger.
  if (engine::Input::GetKeyDown(engine::KeyCode::R)) {
    if (rotateCam) {
      DisableCamRotation();
    } else {
      rotateSpeed = 99.0f;
      EnableCamRotation();
    }
  }
}

void CameraControl::LateUpdate() {
  const GameManager* hub = GameManager::Instance();
  // Leaving early matters, because `Effects` would pull the camera back to its rest pose against
  // the slow creep.
  if (hub != nullptr && hub->busted) {
    BustedZoom();
    return;
  }
  const engine::Vector2 drag = angle == CameraAngle::Far ? ScanTouches() : engine::Vector2();
  Effects(drag);
  if (angle == CameraAngle::FirstPerson) {
    // Comes after the effects and moves only the rig, so shake and roll inside it still show in
    // first person.
    if (const engine::Transform* point = FPVTarget.get()) {
      transform()->SetPositionAndRotation(point->position(), point->rotation());
    }
  }
}

// Handles starts and ends first, then looks up the orbiting finger's movement. On a 1920 x 1080
// screen a touch must begin strictly between 480 and 1440 across and between 270 and 810 up.
engine::Vector2 CameraControl::ScanTouches() {
  const std::vector<engine::Touch>& touches = engine::Input::touches();
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  for (const engine::Touch& touch : touches) {
    if (touch.phase == engine::TouchPhase::Began) {
      // An unknown screen size gives -1, which lies outside the orbit area.
      const float x = w > 0.0f ? touch.position.x / w : -1.0f;
      const float y = h > 0.0f ? touch.position.y / h : -1.0f;
      if (x > kOrbitAreaMin && x < kOrbitAreaMax && y > kOrbitAreaMin && y < kOrbitAreaMax) {
        rotationID = touch.fingerId;
        EnableCamRotation();
        break;
      }
    } else if (IsEnded(touch.phase) && touch.fingerId == rotationID) {
      // The orbiting touch is known by its finger id, whatever the other fingers do.
      rotationID = -1;
      // The finger is forgotten now, but `rotateCam` stays set through the hold, so the camera
      // keeps its orbit with no drag.
      DisableCamRotation();
    }
  }
  if (rotationID < 0) return {};
  for (const engine::Touch& touch : touches) {
    if (touch.fingerId != rotationID || IsEnded(touch.phase)) continue;
    // Whole-number division: a width of 1920 gives 19, so a 10 pixel drag becomes 190.
    const int wide = engine::Screen::width() / 100;
    const int high = engine::Screen::height() / 100;
    return {touch.deltaPosition.x * static_cast<float>(wide), touch.deltaPosition.y * static_cast<float>(high)};
  }
  return {};
}

// Chooses one state per frame, with the orbit ahead of boosting and boosting ahead of drifting, so
// that two states do not pull the camera's pose different ways.
void CameraControl::Effects(engine::Vector2 drag) {
  const Motor* engineOf = motor.get();
  engine::Camera* camera = cam.get();
  if (engineOf == nullptr || camera == nullptr) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform* view = camera->transform();
  const bool boosting = engineOf->boosting;
  if (rotateCam) {
    Orbit(drag, dt);
    camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, boosting ? maxFOV : kRestFov, 2.0f * dt);
  } else if (boosting) {
    camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, maxFOV, 2.0f * dt);
    // The top-down pose is set once by `ChangeCameraAngle`; easing the camera here would pull it
    // away, so only the field of view changes in that angle.
    if (angle != CameraAngle::TopDown) {
      view->SetLocalPosition(Vector3::Lerp(view->localPosition(), tarPos, 20.0f * dt));
      view->SetLocalRotation(
          Quaternion::Slerp(view->localRotation(), Quaternion::Euler(xRotation / 2.0f, 0.0f, tarZRot), 10.0f * dt));
    }
    const engine::Rigidbody* body = targetBody.get();
    SpeedLines(body != nullptr && body->velocity().magnitude() > kSpeedLinesSpeed);
  } else {
    const StuntDetect* detector = stunt.get();
    const bool longDrift = detector != nullptr && detector->dejaVu;
    if (longDrift) {
      camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, kDriftFov, 12.0f * dt);
      if (angle != CameraAngle::TopDown) {
        view->SetLocalRotation(Quaternion::Slerp(view->localRotation(), Quaternion::Euler(0.0f, 0.0f, tarZRot), 30.0f * dt));
      }
    } else {
      camera->fieldOfView = Mathf::Lerp(camera->fieldOfView, kRestFov, 2.0f * dt);
      if (angle != CameraAngle::TopDown) {
        const float steer = vp ? vp->steerInput : 0.0f;
        view->SetLocalRotation(Quaternion::Slerp(view->localRotation(),
                                                 Quaternion::Euler(xRotation, 0.0f, -1.5f * steer), 5.0f * dt));
        // Back in place after an orbit or a shake.
        view->SetLocalPosition(Vector3::Lerp(view->localPosition(), Vector3::zero(), 20.0f * dt));
      }
      SpeedLines(false);
    }
    if (VehicleParent* v = vp.get(); v != nullptr && v->crazyTaxi) {
      if (engine::GameObject* rider = v->passenger.get()) {
        if (auto* anim = rider->GetComponentInChildren<engine::Animator>()) anim->SetBool("Dance", longDrift);
      }
    }
  }
  // Runs in every state and turns the anchor above the camera, so its roll adds to the camera's
  // own rotation.
  DriftRoll(dt);
}

void CameraControl::Orbit(engine::Vector2 drag, float dt) {
  engine::Transform* pivot = camRotAnchor.get();
  const engine::Transform* aim = RotaterTarget();
  engine::Camera* camera = cam.get();
  if (pivot == nullptr || aim == nullptr || camera == nullptr) return;
  engine::Transform* view = camera->transform();
  // On the way back the camera is fixed to the aim point and the pivot does the easing. During the
  // drag the pivot jumps with the finger and the camera eases after it.
  if (exitRotation) {
    pivot->SetLocalRotation(
        Quaternion::Slerp(pivot->localRotation(), Quaternion::Euler(kPivotPitch, 0.0f, 0.0f), 8.0f * dt));
    view->SetPositionAndRotation(aim->position(), aim->rotation());
    // Only the yaw decides the end, and `ResetCamRotater` snaps what remains. `DeltaAngle` takes
    // the short way round, so 359 degrees counts as 1 away and ends the swing.
    if (std::fabs(Mathf::DeltaAngle(pivot->localEulerAngles().y, 0.0f)) < 2.0f) {
      ResetCamRotater();
      ShowCamButton(true);
    }
  } else {
    // Drag becomes degrees through the frame time: 190 at 0.02 s turns the pivot 3.8 degrees.
    pivot->SetLocalEulerAngles(pivot->localEulerAngles() + Vector3(-drag.y * dt, drag.x * dt, 0.0f));
    view->SetPosition(Vector3::Lerp(view->position(), aim->position(), 15.0f * dt));
    view->SetRotation(Quaternion::Slerp(view->rotation(), aim->rotation(), 15.0f * dt));
  }
  KeepCameraClear();
}

// The orbit needs its own check, since it places the camera directly while `Follow` tests only the
// rig's position.
void CameraControl::KeepCameraClear() {
  const engine::Transform* car = target.get();
  engine::Camera* camera = cam.get();
  if (car == nullptr || camera == nullptr) return;
  engine::RaycastHit hit;
  if (LineClear(car->position(), camera->transform()->position(), castMask, car, hit)) {
    camera->transform()->SetPosition(hit.point);
  }
}

void CameraControl::DriftRoll(float dt) {
  engine::Transform* anchor = camAnchor.get();
  const StuntDetect* detector = stunt.get();
  AudioManager* audio = AudioManager::Instance();
  engine::AudioSource* music = audio != nullptr ? audio->driftMusic.get() : nullptr;
  if (detector != nullptr && detector->drifting) {
    const float yawRate = targetBody ? targetBody->angularVelocity().y : 0.0f;
    if (anchor != nullptr) {
      // Leans against the turn: a yaw rate of 2 rad/s aims for a roll of -10 degrees.
      anchor->SetLocalRotation(
          Quaternion::Slerp(anchor->localRotation(), Quaternion::Euler(0.0f, 0.0f, -5.0f * yawRate), 2.0f * dt));
    }
    if (detector->dejaVu) {
      if (music != nullptr && !music->isPlaying()) music->Play();
      SpeedLines(true);
    }
  } else {
    if (anchor != nullptr) {
      anchor->SetLocalRotation(Quaternion::Slerp(anchor->localRotation(), Quaternion::identity(), 3.0f * dt));
    }
    // Stopping only what is playing makes this happen once, at the end of the drift, and leaves
    // the speed lines to `Effects` afterwards.
    if (music != nullptr && music->isPlaying()) {
      music->Stop();
      SpeedLines(false);
    }
  }
}

void CameraControl::SpeedLines(bool on) {
  if (engine::GameObject* lines = speedAirPs.get(); lines != nullptr && lines->activeSelf() != on) lines->SetActive(on);
}

void CameraControl::BustedZoom() {
  engine::Camera* camera = cam.get();
  if (camera == nullptr) return;
  const float dt = engine::Time::deltaTime();
  engine::Transform* view = camera->transform();
  view->SetLocalPosition(Vector3::Lerp(view->localPosition(), Vector3(0.0f, 0.0f, 1.0f), 0.2f * dt));
  view->SetLocalRotation(Quaternion::Slerp(view->localRotation(), Quaternion::Euler(0.0f, 0.0f, 10.0f), 0.6f * dt));
}

// ---------------------------------------------------------------------------
// Orbit control

void CameraControl::EnableCamRotation() {
  rotateCam = true;
  exitRotation = false;
  ShowCamButton(false);
  // A touch during the hold keeps the orbit going; without this the earlier release would still
  // end it under the new finger.
  CancelInvoke("EndTouchRotate");
}

void CameraControl::DisableCamRotation() { Invoke("EndTouchRotate", kOrbitHold); }

void CameraControl::EndTouchRotate() {
  // The orbit may already have been reset during the hold, for instance by a change of car; then
  // there is nothing to swing back.
  if (rotateCam) exitRotation = true;
}

// Ends the orbit at once and puts the pivot and its aim point in the rest pose, ready for the next
// one. The aim point sits a quarter further back than the car's camera distance: 6 becomes 7.5.
void CameraControl::ResetCamRotater() {
  rotateCam = false;
  exitRotation = false;
  engine::Transform* pivot = camRotAnchor.get();
  if (pivot == nullptr) return;
  pivot->SetLocalEulerAngles(Vector3(kPivotPitch, 0.0f, 0.0f));
  pivot->SetLocalPosition(Vector3(0.0f, -1.0f, 0.0f));
  if (engine::Transform* aim = RotaterTarget()) {
    const VehicleParent* v = vp.get();
    const float up = v != nullptr ? v->cameraHeightChange : height;
    const float back = v != nullptr ? v->cameraDistanceChange : distance;
    aim->SetLocalPosition(Vector3(0.0f, up, -1.25f * back));
    aim->SetLocalRotation(Quaternion::identity());
  }
}

// Drops the orbit, its pending end and its finger together, so that none of them carries over to
// when the camera is enabled again.
void CameraControl::OnDisable() {
  ResetCamRotater();
  CancelInvoke("EndTouchRotate");
  rotationID = -1;
}

void CameraControl::OnDestroy() {
  if (engine::Transform* frame = lookObj.get()) engine::Destroy(frame->gameObject());
}

// Links the names given to `Invoke` and `InvokeRepeating` with their methods; a renamed method
// needs its string changed here and at the call.
const engine::MethodTable& CameraControl::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<CameraControl>(
      "CameraControl", {{"SetBumpRotation", &CameraControl::SetBumpRotation},
                        {"EndTouchRotate", &CameraControl::EndTouchRotate},
                        {"BustedZoom", &CameraControl::BustedZoom}});
  return table;
}

}  // namespace game
