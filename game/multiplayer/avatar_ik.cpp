/*
 * Dresses a match avatar, speaks its quote and aims its gaze, gun and left hand. Each frame Update
 * eases LookTarget toward lookAtPos, and the gun, the animator's look and the head all follow that
 * one target. The gun and animator steps wait for applyIK, which is set kIkDelay seconds after
 * Start; the head does not wait. SetMyCostume and SetMyQuote store choices that GetSkinTexture and
 * PlayQuote use later. Timed steps run by name through Invoke, with the same names listed in
 * Methods.
 */
#include "game/multiplayer/avatar_ik.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "game/core/progress_manager.h"
#include "game/customisation/costume_parts.h"
#include "game/customisation/quote_list.h"
#include "game/customisation/quote_player.h"
#include "game/multiplayer/mp_audio_manager.h"
#include "game/multiplayer/mp_fx_manager.h"
#include "game/multiplayer/photon_manager.h"

namespace game {

namespace {
constexpr float kIkDelay = 4.0f;
constexpr float kShotHold = 0.3f;
constexpr float kMinPitch = 0.5f;
constexpr float kMaxPitch = 2.0f;
// The match scene's one set of costume parts.
constexpr const char* kSharedParts = "MatchGonkTemplate";

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The share is clamped so a long frame cannot overshoot: a rate of 10 over 0.2 s gives 2, which is
// cut to 1 and lands on the goal.
float Towards(float from, float to, float t) { return from + (to - from) * std::clamp(t, 0.0f, 1.0f); }
}  // namespace

void AvatarIk::Awake() {
  // A renderer already assigned is kept; otherwise the first child is taken to carry the body
  // mesh.
  if (!smr && transform()->childCount() > 0) {
    smr = engine::Ref<engine::SkinnedMeshRenderer>(
        transform()->GetChild(0)->gameObject()->GetComponent<engine::SkinnedMeshRenderer>());
  }
}

void AvatarIk::OnEnable() {
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) {
    capsule->SetDirection(engine::CapsuleDirection::Y);
    // Centre 0.95 and height 1.88 stand the capsule from 0.01 to 1.89 above the avatar's origin,
    // just clear of the ground.
    capsule->SetCenter({0.0f, 0.95f, 0.0f});
    capsule->SetHeight(1.88f);
  }
}

void AvatarIk::Start() {
  if (!anim) anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  if (!LookTarget) {
    const engine::Transform* parent = transform()->parent();
    // The grandparent, if there is one, serves only to name the target; the target is not parented
    // to it.
    const engine::Transform* root = parent != nullptr && parent->parent() != nullptr ? parent->parent() : transform();
    engine::GameObject* target = engine::GameObject::Create(root->gameObject()->name + "'s lookTarget");
    // Starting at a usable lookAtPos spares the gaze a sweep from the avatar's own position.
    target->transform()->SetPosition(Finite(lookAtPos) ? lookAtPos : transform()->position());
    LookTarget = engine::Ref<engine::Transform>(target->transform());
  }
  if (!voice) voice = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
  if (engine::AudioSource* source = voice.get()) {
    // Scales the source's present value in place, so running this twice on one source would apply
    // the factor twice.
    if (const PhotonManager* network = PhotonManager::Instance()) source->maxDistance *= network->GetGunDistanceX();
  }
  Invoke("EnableIK", kIkDelay);
}

void AvatarIk::OnDestroy() {
  // The target is a separate object that would otherwise outlive the avatar. One assigned before
  // Start is destroyed too.
  if (engine::Transform* target = LookTarget.get()) engine::Destroy(target->gameObject());
}

void AvatarIk::EnableIK() { applyIK = true; }

GonkTemplate* AvatarIk::Parts() {
  // The parts are searched for by name on first need and then kept; while none are found, each
  // call searches again.
  if (!gonkTemplate) {
    if (engine::GameObject* shared = engine::GameObject::Find(kSharedParts)) {
      gonkTemplate = engine::Ref<GonkTemplate>(shared->GetComponent<GonkTemplate>());
    }
  }
  return gonkTemplate.get();
}

void AvatarIk::SetMyCostume(int32_t h, int32_t eye, int32_t m, int32_t b, int32_t skin, int32_t shirt, int32_t pant,
                            int32_t shoes) {
  Costume worn{h, eye, m, b, skin, shirt, pant, shoes};
  const ProgressManager* settings = ProgressManager::Instance();
  if (settings != nullptr && settings->event_april_fools) worn = CostumeParts::AprilFools(worn);
  // Stored after the April Fools swap, so GetSkinTexture looks up the id actually worn. It is also
  // stored before the parts check, so it is set even when nothing can be put on.
  myCostume = worn;
  // A costume sent again replaces the one on.
  for (const engine::Ref<engine::GameObject>& part : worn_) {
    if (engine::GameObject* o = part.get()) engine::Destroy(o);
  }
  // Cleared before the early return below, so without parts the list does not keep references to
  // destroyed copies.
  worn_.clear();
  GonkTemplate* parts = Parts();
  if (parts == nullptr) {
    engine::Log::Warning("AvatarIk: no costume parts in this scene");
    return;
  }
  // Pairs each item's holder and id with its two mounts, one on the living body and one on the
  // ragdoll, so both look the same. Three items on two mounts make at most six copies.
  const struct {
    const engine::Transform* holder;
    int32_t id;
    engine::Transform* body;
    engine::Transform* ragdoll;
  } items[] = {{parts->HeadWears.get(), worn.hatId, headwear.get(), rHead.get()},
               {parts->Glasses.get(), worn.eyewearId, eyewear.get(), rEyeWear.get()},
               {parts->Moustaches.get(), worn.facialHair, moustaches.get(), rMoustache.get()}};
  for (const auto& item : items) {
    for (engine::Transform* mount : {item.body, item.ragdoll}) {
      // Only copies really made are recorded, for the next costume change to destroy.
      if (engine::GameObject* copy = CostumeParts::CopyItem(item.holder, item.id, mount)) worn_.emplace_back(copy);
    }
  }
  const std::string owner = transform()->root()->gameObject()->name;
  CostumeParts::PaintBody(*parts, worn, smr.get(), owner);
  CostumeParts::PaintBody(*parts, worn, ragdollRend.get(), owner);
}

float AvatarIk::ClampPitch(float p) {
  // NaN would pass through the clamp unchanged, so any non-finite pitch becomes normal speed.
  // Finite ones are limited: 5 becomes 2 and 0.1 becomes 0.5.
  if (!std::isfinite(p)) return 1.0f;
  return std::clamp(p, kMinPitch, kMaxPitch);
}

void AvatarIk::SetMyQuote(int32_t w1, int32_t w2, int32_t w3, float p) {
  // Word ids outside the list are not said (QuoteList::ClipOf has no clip for them).
  myQuote = {w1, w2, w3};
  myPitch = ClampPitch(p);
  if (voice) voice->pitch = myPitch;
}

void AvatarIk::PlayQuote() {
  // A pending call means a quote is still being said, so a new request is dropped and the words do
  // not overlap.
  if (IsInvoking("PlayQuote")) return;
  const ProgressManager* settings = ProgressManager::Instance();
  const QuoteList* words = settings != nullptr ? settings->GetComponent<QuoteList>() : nullptr;
  if (words == nullptr) {
    engine::Log::Warning("AvatarIk: no word list on the settings object");
    return;
  }
  PlayMouth();
  // Each call handles one step of the quote and returns the delay before the next; an empty result
  // ends the chain. currentWord keeps the place between calls.
  if (const std::optional<float> next = QuotePlayer::SayNext(currentWord, myQuote, *words, voice.get(), myPitch)) {
    Invoke("PlayQuote", *next);
  }
}

void AvatarIk::PlayMouth() {
  if (engine::Animator* face = faceAnim.get()) face->SetTrigger("Speak");
}

void AvatarIk::PlayAudio(const engine::AudioClipPtr& clip) {
  if (engine::AudioSource* source = voice.get(); source != nullptr && clip != nullptr) source->PlayOneShot(clip);
}

void AvatarIk::SetShootingTrue() {
  IsShooting = true;
  // Each shot restarts the hold: shots at 0 and 0.2 s keep the flag set until 0.5 s.
  CancelInvoke("UnShoot");
  Invoke("UnShoot", kShotHold);
}

void AvatarIk::UnShoot() { IsShooting = false; }

void AvatarIk::Update() {
  const float dt = engine::Time::deltaTime();
  // A non-finite goal is skipped, because each step starts from the target's last position and one
  // NaN would stay there for good.
  if (engine::Transform* target = LookTarget.get(); target != nullptr && Finite(lookAtPos)) {
    target->SetPosition(engine::Vector3::Lerp(target->position(), lookAtPos, 20.0f * dt));
  }
  engine::Transform* gun = myGun.get();
  if (!applyIK || gun == nullptr) return;
  const engine::Transform* target = LookTarget.get();
  if (IsAiming && target != nullptr) {
    const engine::Vector3 to = target->position() - gun->position();
    // With the target almost on the gun there is no usable direction, so the gun keeps its
    // rotation for that frame.
    if (Finite(to) && to.magnitude() > 1e-3f) gun->SetRotation(engine::Quaternion::LookRotation(to));
  } else {
    // When not aiming, the gun eases back to its resting rotation relative to its parent, by a
    // share of 0.16 in a 0.02 s frame.
    gun->SetLocalRotation(
        engine::Quaternion::Slerp(gun->localRotation(), gunRotation, std::clamp(8.0f * dt, 0.0f, 1.0f)));
  }
}

void AvatarIk::OnAnimatorIK(int /*layerIndex*/) {
  engine::Animator* body = anim.get();
  if (!applyIK || body == nullptr) return;
  if (const engine::Transform* target = LookTarget.get()) body->SetLookAtPosition(target->position());
  body->SetLookAtWeight(1.0f, 0.25f, 1.0f, 0.0f, 0.0f);
  const engine::Transform* grip = leftHandTarget.get();
  // Without a grip the hand's goal and weights are left untouched; the look settings above still
  // apply.
  if (grip == nullptr) return;
  const float dt = engine::Time::deltaTime();
  if (IsAiming || IsShooting) {
    // The hand takes hold gently and lets go faster: in a 0.02 s frame it covers 6% of the
    // remaining weight here and 20% on release.
    ikWeight = Towards(ikWeight, 1.0f, 3.0f * dt);
    body->SetIKPosition(engine::AvatarIKGoal::LeftHand, grip->position());
    body->SetIKRotation(engine::AvatarIKGoal::LeftHand, grip->rotation());
  } else {
    // No new goal is set on release; only the weight fades, handing the hand back to the
    // animation.
    ikWeight = Towards(ikWeight, 0.0f, 10.0f * dt);
  }
  body->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, ikWeight);
  body->SetIKRotationWeight(engine::AvatarIKGoal::LeftHand, ikWeight);
}

void AvatarIk::LateUpdate() {
  engine::Transform* h = head.get();
  const engine::Transform* target = LookTarget.get();
  if (h == nullptr) return;
  // LateUpdate follows Update, so this reads the target as already eased this frame. Without a
  // target the head turns straight to lookAtPos.
  const engine::Vector3 at = target != nullptr ? target->position() : lookAtPos;
  const engine::Vector3 to = at - h->position();
  if (!Finite(to) || to.magnitude() < 1e-3f) return;
  h->LookAt(at);
}

void AvatarIk::Nani() {
  if (engine::GameObject* eyes = naniEyes.get()) eyes->SetActive(true);
  if (MPAudioManager* audio = MPAudioManager::Instance()) PlayAudio(audio->nani);
  // Calling again during the effect replaces the old end timer, so the first call's timer cannot
  // cut the second short.
  CancelInvoke("NoNani");
  Invoke("NoNani", kNaniSeconds);
  // Two timed triggers move the mouth twice, 0.35 s apart, while the clip plays.
  Invoke("PlayMouth", 0.9f);
  Invoke("PlayMouth", 1.25f);
  EnableOutline(engine::Color::red());
  if (MPFxManager* fx = MPFxManager::Instance()) fx->MakeSkyRed();
}

void AvatarIk::NoNani() {
  if (MPFxManager* fx = MPFxManager::Instance()) fx->MakeSkyBlue();
  if (engine::GameObject* eyes = naniEyes.get()) eyes->SetActive(false);
  DisableOutline();
  // When called directly rather than by the timer, this drops the pending call, which could
  // otherwise end a later effect early.
  CancelInvoke("NoNani");
}

void AvatarIk::SetShaderOnBody(const char* shaderName, const engine::Color* outline) {
  const engine::ShaderPtr shader = engine::Shader::Find(shaderName);
  // An unknown shader leaves the materials as they are.
  if (shader == nullptr) return;
  const engine::SkinnedMeshRenderer* body = smr.get();
  if (body == nullptr) return;
  // These are the renderer's shared materials, so the change shows on whatever else uses the same
  // ones. The ragdoll's renderer is not visited.
  for (const engine::MaterialPtr& material : body->sharedMaterials()) {
    if (material == nullptr) continue;
    material->SetShader(shader);
    // A null outline means the shader has no outline colour to set, as when DisableOutline
    // restores the plain one.
    if (outline != nullptr) material->SetColor("_OutlineColor", *outline);
  }
}

void AvatarIk::EnableOutline(const engine::Color& colour) { SetShaderOnBody(kOutlineShader, &colour); }

void AvatarIk::DisableOutline() { SetShaderOnBody(kPlainShader, nullptr); }

engine::Texture2DPtr AvatarIk::GetSkinTexture() const {
  // Reads the field without the search in Parts, so the result is null until the parts have been
  // assigned or found.
  const GonkTemplate* parts = gonkTemplate.get();
  return parts != nullptr ? CostumeParts::TextureOf(parts->skins, myCostume.skinId) : nullptr;
}

const engine::MethodTable& AvatarIk::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<AvatarIk>("AvatarIk", {{"PlayQuote", &AvatarIk::PlayQuote},
                                                     {"PlayMouth", &AvatarIk::PlayMouth},
                                                     {"UnShoot", &AvatarIk::UnShoot},
                                                     {"EnableIK", &AvatarIk::EnableIK},
                                                     {"NoNani", &AvatarIk::NoNani}});
  return table;
}

}  // namespace game
