/*
 * Controls one footballer, steered by input or chasing the ball with a navigation agent, through
 * kicking, falling and getting up. A kick runs in stages: KickBall plays the animation and blocks
 * the next chase kick, ApplyForceToBall strikes the ball through the manager and fells nearby
 * footballers, and ResetKick allows kicking again. A fall goes from BecomeRagdoll to StandUp by
 * timer, and CanWalkNow gives movement back. Several of these steps are called by name, so the
 * table in Methods has to list them.
 */
#include "game/city/foot_baller_ai.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "game/city/foot_ball_manager.h"
#include "game/core/game_manager.h"
#include "game/fx/audio_manager.h"
#include "game/player/look.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kKickReach = 2.0f;
constexpr float kChaseKickReach = 3.0f;
constexpr float kFootReach = 1.0f;
constexpr float kHighHit = 1.5f;
// An index into bodies, which Awake fills in hierarchy order; adding or moving a rigidbody in the
// model can change which part it means.
constexpr size_t kFacingBody = 5;

/// The look sensitivity of the city's shooter, 0 without one.
float LookSensitivity() {
  const GameManager* hub = GameManager::Instance();
  const Shooter* shooter = hub != nullptr ? hub->shooter.get() : nullptr;
  const Look* look = shooter != nullptr ? shooter->look.get() : nullptr;
  // A sensitivity of 0 means that dragging does not turn the player.
  return look != nullptr ? look->sensitivity : 0.0f;
}

}  // namespace

void FootBallerAI::Awake() {
  engine::Transform* parent = transform()->parent();
  if (parent != nullptr) manager = parent->gameObject()->GetComponent<FootBallManager>();
  // The ball is taken from the manager once, so it must be assigned there before this runs.
  if (const FootBallManager* m = manager.get(); m != nullptr && m->ball) ball = m->ball->transform();
  anim = gameObject()->GetComponent<engine::Animator>();
  bodies.clear();
  for (engine::Rigidbody* body : gameObject()->GetComponentsInChildren<engine::Rigidbody>(true)) {
    bodies.emplace_back(body);
  }
  // Starts in the animated state, with the body parts kinematic and their colliders off.
  SetParts(false);
  if (IsPlayer) {
    playerBody = gameObject()->GetComponent<engine::Rigidbody>();
    // The manager recognises the player's kicks by comparing the kicker with this reference.
    if (FootBallManager* m = manager.get()) m->player = this;
  } else {
    agent = gameObject()->GetComponent<engine::NavMeshAgent>();
  }
}

void FootBallerAI::Start() {
  if (engine::NavMeshAgent* a = agent.get()) a->SetSpeed(speed);
  // Starting from the present heading keeps the first rotation update from turning the player
  // away.
  yaw = fYaw = transform()->eulerAngles().y;
}

void FootBallerAI::SetParts(bool ragdoll) {
  for (const auto& ref : bodies) {
    engine::Rigidbody* body = ref.get();
    // The footballer's own body is left out because it carries the whole figure; BecomeRagdoll and
    // CanWalkNow switch it separately.
    if (body == nullptr || body->gameObject() == gameObject()) continue;
    body->SetIsKinematic(!ragdoll);
    if (auto* collider = body->gameObject()->GetComponent<engine::Collider>()) collider->SetEnabled(ragdoll);
  }
}

void FootBallerAI::Update() {
  if (IsPlayer) {
    if (canRun) ControlPlayer();
    return;
  }
  engine::NavMeshAgent* a = agent.get();
  const engine::Transform* b = ball.get();
  // A fallen footballer has its agent disabled and must not be given a destination.
  if (a == nullptr || !a->enabled() || b == nullptr) return;
  a->SetDestination(b->position());
  // The swing starts within 3, but the ball is struck only if it is within 2 when the force is
  // applied; the chase closes the gap meanwhile.
  if (canKick && Vector3::Distance(transform()->position(), b->position()) < kChaseKickReach) KickBall();
}

void FootBallerAI::ControlPlayer() {
  const float h = engine::Input::GetAxis("Horizontal");
  const float v = engine::Input::GetAxis("Vertical");
  const float dt = engine::Time::deltaTime();
  if (engine::Animator* a = anim.get()) {
    a->SetFloat("fwd", 3.0f * v, 0.9f, dt);
    a->SetFloat("turn", 3.0f * h, 0.9f, dt);
  }
  engine::Transform* t = transform();
  // Sideways input counts for two thirds. The parts are added without normalising, so full forward
  // and full sideways together give about 1.2 times the speed.
  const Vector3 step = (t->forward() * v + t->right() * (h / 1.5f)) * (speed * dt);
  if (engine::Rigidbody* body = playerBody.get()) {
    body->transform()->SetPosition(body->transform()->position() + step);
    // The position is set directly, so velocity picked up from collisions would otherwise push the
    // player on top of it.
    body->SetVelocity(Vector3::zero());
  } else {
    t->SetPosition(t->position() + step);
  }
  const float width = static_cast<float>(engine::Screen::currentResolution().width);
  if (width > 0.0f) {
    for (const engine::Touch& touch : engine::Input::touches()) {
      // Drags in the left third of the screen do not turn the player.
      if (touch.position.x > width / 3.0f && touch.phase == engine::TouchPhase::Moved) {
        // Dividing by the width makes the turn independent of resolution: at sensitivity 200,
        // dragging 108 of 1080 pixels turns 20 degrees.
        yaw += touch.deltaPosition.x * LookSensitivity() / width;
      }
    }
  }
  ApplyBodyRotation();
}

void FootBallerAI::ApplyBodyRotation() {
  fYaw = yaw;
  engine::Transform* t = transform();
  // Closes a share of the remaining angle each frame, 0.4 of it at 0.02 s.
  t->SetRotation(engine::Quaternion::Slerp(t->rotation(), engine::Quaternion::Euler(0.0f, fYaw, 0.0f),
                                          engine::Time::deltaTime() * 20.0f));
}

void FootBallerAI::KickBall() {
  if (engine::Animator* a = anim.get()) a->SetTrigger("Kick");
  // Only the chase in Update checks this flag; a direct call to KickBall starts the animation
  // regardless.
  canKick = false;
}

void FootBallerAI::ApplyForceToBall() {
  const engine::Transform* b = ball.get();
  // -1 marks a missing ball. It would pass the reach test below, which is why that test checks the
  // pointer too.
  const float distance = b != nullptr ? Vector3::Distance(transform()->position(), b->position()) : -1.0f;
  engine::Log::Info(std::to_string(distance));
  FootBallManager* m = manager.get();
  if (b != nullptr && distance < kKickReach && m != nullptr) {
    AudioManager::Play(&AudioManager::golfHit);
    m->KickTheBall(transform(), myGoal.get());
  }
  if (const engine::Transform* f = foot.get()) {
    for (engine::Collider* hit : engine::Physics::OverlapSphere(f->position(), kFootReach)) {
      if (hit == nullptr || !hit->gameObject()->CompareTag("PPL")) continue;
      // Only footballers fall: a passer-by by the pitch is no part of the game.
      FootBallerAI* other = hit->gameObject()->GetComponentInParent<FootBallerAI>();
      // The search goes up to the parents because a hit collider may sit on a body part; the
      // kicker's own parts are excluded.
      if (other != nullptr && other != this) other->BecomeRagdoll();
    }
  }
  // The pause runs from the strike, not from the start of the swing.
  Invoke("ResetKick", 1.0f);
}

void FootBallerAI::ResetKick() { canKick = true; }

void FootBallerAI::OnCollisionEnter(const engine::Collision& collision) {
  const engine::GameObject* other = collision.gameObject.get();
  // The height is the ball's world y, so a ball at 1.5 or lower knocks nobody down.
  if (other != nullptr && other->CompareTag("Phzx") && other->transform()->position().y > kHighHit) BecomeRagdoll();
}

void FootBallerAI::BecomeRagdoll() {
  // A running animator would keep posing the bones against the physics.
  if (engine::Animator* a = anim.get()) a->SetEnabled(false);
  SetParts(true);
  if (IsPlayer) {
    // SetParts skipped this body, so it is stopped here while the limbs fall.
    if (engine::Rigidbody* body = playerBody.get()) body->SetIsKinematic(true);
    canRun = false;
  } else if (engine::NavMeshAgent* a = agent.get()) {
    a->SetEnabled(false);
  }
  AudioManager::Play(&AudioManager::punch);
  Invoke("StandUp", 2.5f);
}

void FootBallerAI::StandUp() {
  engine::Animator* a = anim.get();
  if (a != nullptr) a->SetEnabled(true);
  SetParts(false);
  // Face up or face down picks the stand-up; a short ragdoll has no facing body.
  const engine::Rigidbody* facing = kFacingBody < bodies.size() ? bodies[kFacingBody].get() : nullptr;
  // The part's forward axis pointing above the horizon counts as face up, and so does a missing
  // part.
  const bool faceUp = facing == nullptr || Vector3::Dot(facing->transform()->forward(), Vector3::up()) > 0.0f;
  if (a != nullptr) a->SetTrigger(faceUp ? "Stand1" : "Stand2");
  // A fall can cut off a kick before ApplyForceToBall schedules ResetKick; without this line the
  // footballer might never kick again.
  canKick = true;
}

// Kept apart from StandUp, which restores only the pose and kicking, so the figure does not slide
// along while it is still getting up.
void FootBallerAI::CanWalkNow() {
  if (IsPlayer) {
    canRun = true;
    if (engine::Rigidbody* body = playerBody.get()) body->SetIsKinematic(false);
  } else if (engine::NavMeshAgent* a = agent.get()) {
    a->SetEnabled(true);
  }
}

const engine::MethodTable& FootBallerAI::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<FootBallerAI>(
      "FootBallerAI", {{"KickBall", &FootBallerAI::KickBall},
                       {"ApplyForceToBall", &FootBallerAI::ApplyForceToBall},
                       {"CanWalkNow", &FootBallerAI::CanWalkNow},
                       {"BecomeRagdoll", &FootBallerAI::BecomeRagdoll},
                       {"StandUp", &FootBallerAI::StandUp},
                       {"ResetKick", &FootBallerAI::ResetKick}});
  return table;
}

}  // namespace game
