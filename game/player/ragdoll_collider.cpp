/*
 * Turns impacts of a ragdoll part into money, a popup and effects. The flag calculateHit is the
 * gate: OnEnable closes it, EnableHit opens it after a delay, and an accepted impact closes it
 * again and schedules the next opening. Popups are remembered in popups_ so that OnDisable can
 * remove them.
 */
#include "game/player/ragdoll_collider.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/math/mathf.h"
#include "engine/physics/collision.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "game/core/progress_manager.h"
#include "game/fx/audio_manager.h"
#include "game/fx/fx_manager.h"
#include "game/save/bank.h"

namespace game {

namespace {
constexpr float kArmDelay = 0.5f;
constexpr float kRearmDelay = 0.2f;
constexpr int32_t kPlainImpact = 10;
constexpr int32_t kPayDivisor = 7;
constexpr float kSlowMoScale = 0.25f;
constexpr float kSlowMoSeconds = 0.25f;
}  // namespace

int32_t RagdollCollider::ImpactPay(int32_t impulse) {
  // Integer division drops the remainder: 11 pays 1, 70 pays 10, and from 700 up the cap of 100
  // holds.
  const int32_t amount = impulse > kPlainImpact ? impulse / kPayDivisor : engine::Random::Range(1, 4);
  return std::min(amount, kMaxPay);
}

void RagdollCollider::OnEnable() {
  calculateHit = false;
  // A re-arm left from the last fall must not cut the half second short.
  CancelInvoke("EnableHit");
  Invoke("EnableHit", kArmDelay);
}

void RagdollCollider::OnDisable() {
  // Only what this part put up: the canvas may carry other labels.
  for (const engine::Ref<engine::GameObject>& popup : popups_) {
    // A popup that is already gone reads as null and is skipped.
    if (engine::GameObject* alive = popup.get()) engine::Destroy(alive);
  }
  popups_.clear();
}

void RagdollCollider::EnableHit() { calculateHit = true; }

void RagdollCollider::OnCollisionEnter(const engine::Collision& collision) {
  // The fraction is cut off before the comparison, so an impulse of 2.9 counts as 2 and is
  // ignored.
  const int32_t impulse = engine::Mathf::TruncToInt(collision.impulse.magnitude());
  if (impulse < kMinImpact || !calculateHit) return;
  const engine::Vector3 point =
      collision.contacts.empty() ? transform()->position() : collision.contacts.front().point;
  // Closed before any payment, so further contacts in the same tumble earn nothing until EnableHit
  // runs.
  calculateHit = false;
  if (ragdollCanvas) {
    const int32_t amount = ImpactPay(impulse);
    ShowPopup(point, amount);
    if (Bank* bank = Bank::Instance()) bank->CollectMoney(amount);
    const ProgressManager* settings = ProgressManager::Instance();
    if (settings != nullptr && settings->SMKs) {
      if (FxManager* fx = FxManager::Instance()) fx->SloMoShort(kSlowMoScale, kSlowMoSeconds);
    }
  }
  // Dust and thud sit outside the canvas test, so they also accompany an impact that pays nothing.
  if (FxManager* fx = FxManager::Instance()) fx->PlayGloabalPs(fx->dustPs.get(), point);
  if (engine::AudioSource* source = aud.get()) {
    if (const AudioManager* audio = AudioManager::Instance()) {
      if (AudioManager::Clip thud = audio->GetRandomThud()) source->PlayOneShot(thud);
    }
  }
  Invoke("EnableHit", kRearmDelay);
}

void RagdollCollider::ShowPopup(const engine::Vector3& at, int32_t amount) {
  engine::GameObject* popup = engine::Instantiate(ragdollText, ragdollCanvas.get());
  if (popup == nullptr) return;
  popups_.emplace_back(popup);
  // Under a screen canvas world space is screen pixels.
  if (const engine::Camera* view = engine::Camera::main()) {
    // The depth in z is dropped because only x and y place the popup on the canvas.
    const engine::Vector3 screen = view->WorldToScreenPoint(at);
    popup->transform()->SetPosition(engine::Vector3(screen.x, screen.y, 0.0f));
  }
  engine::Transform* panel = popup->transform();
  // Each level is checked on the way down, so a template of another shape still appears, with its
  // text unchanged.
  engine::Transform* holder = panel->childCount() > 0 ? panel->GetChild(0) : nullptr;
  engine::Transform* label = holder != nullptr && holder->childCount() > 0 ? holder->GetChild(0) : nullptr;
  if (engine::Text* text = label != nullptr ? label->gameObject()->GetComponent<engine::Text>() : nullptr) {
    text->SetText("+$" + std::to_string(amount));
  }
}

const engine::MethodTable& RagdollCollider::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<RagdollCollider>("RagdollCollider", {{"EnableHit", &RagdollCollider::EnableHit}});
  return table;
}

}  // namespace game
