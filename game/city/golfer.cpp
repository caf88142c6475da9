/*
 * Turns the golfer and carries a stroke from the key to the ball. Space only sets the animation
 * trigger; the swing then calls HitBall, which pushes the ball along the aim and sets followBall,
 * the flag by which the manager's camera leaves its resting pose.
 */
#include "game/city/golfer.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/vector3.h"
#include "game/city/golf_manager.h"
#include "game/fx/audio_manager.h"

namespace game {

void Golfer::Start() {
  // The manager sits two levels up.
  const engine::Transform* parent = transform()->parent();
  const engine::Transform* grand = parent != nullptr ? parent->parent() : nullptr;
  if (!golfMan && grand != nullptr) golfMan = grand->gameObject()->GetComponent<GolfManager>();
  if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
}

void Golfer::Update() {
  const GolfManager* manager = golfMan.get();
  // Without a manager the speed is 0: the golfer cannot turn but can still swing. At 20 degrees
  // per second and full axis, a 0.02 s frame turns 0.4 degrees.
  const float speed = manager != nullptr ? manager->golfAimSpeed : 0.0f;
  engine::Transform* t = transform();
  t->Rotate(engine::Vector3::up(), engine::Input::GetAxis("Horizontal") * engine::Time::deltaTime() * speed);
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) PlayStroke();
}

void Golfer::PlayStroke() {
  if (engine::Animator* a = anim.get()) a->SetTrigger("Chip");
}

void Golfer::HitBall() {
  const engine::ParticleSystem* aim = aimPs.get();
  if (engine::Rigidbody* ball = ballrb.get(); ball != nullptr && aim != nullptr) {
    ball->AddForce(aim->transform()->forward() * force, engine::ForceMode::Impulse);
  }
  if (GolfManager* manager = golfMan.get()) manager->followBall = true;
  AudioManager::Play(&AudioManager::golfHit);
}

const engine::MethodTable& Golfer::Methods() const {
  static const engine::MethodTable table = engine::MethodTable::Of<Golfer>(
      "Golfer", {{"PlayStroke", &Golfer::PlayStroke}, {"HitBall", &Golfer::HitBall}});
  return table;
}

}  // namespace game
