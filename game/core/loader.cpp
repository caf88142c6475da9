/*
 * Runs the loading screen as two phases told apart by IsLoading. StartLoading checks the request,
 * has SelectScene set up fresh art, raises the flag and leaves the scene change to a coroutine.
 * While the flag is up, Update fades the screen and jingle in and animates the art. Once the
 * arriving scene clears the flag, Update fades both out and hides the screen when the jingle is
 * silent.
 */
#include "game/core/loader.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/core/progress_manager.h"
#include "game/scenes/city_scene.h"

namespace game {

namespace {

// Per second, so a full fade takes a tenth of a second, while the volume needs a whole second.
constexpr float kAlphaRate = 10.0f;
constexpr float kVolumeRate = 1.0f;
constexpr float kScaleTarget = 0.8f;
// Per second; shrinking from 1 to 0.8 takes 20 seconds, so the background is still moving during a
// long load.
constexpr float kScaleRate = 0.01f;
constexpr float kIconSpin = 200.0f;
constexpr int kCharacterChoices = 3;
constexpr int kSameSceneIndex = 10;
constexpr int kFirstGuardedIndex = 3;
constexpr int kLastGuardedIndex = 8;
const engine::Vector2 kPictureAnchor{125.0f, 0.0f};

// The sprite a holder's child carries, empty when it carries none.
engine::UiSprite SpriteOfChild(const engine::Transform* holder, int index) {
  if (holder == nullptr || index < 0 || index >= holder->childCount()) return {};
  const engine::Image* image = holder->GetChild(index)->gameObject()->GetComponent<engine::Image>();
  return image != nullptr ? image->sprite : engine::UiSprite{};
}

void SetShown(engine::Component* component, bool shown) {
  if (component != nullptr) component->gameObject()->SetActive(shown);
}

}  // namespace

Loader* Loader::Instance() { return engine::Singleton<Loader>::Get(); }

void Loader::Awake() {
  engine::Singleton<Loader>::Set(this);
  // The search includes inactive children, as the screen may be hidden at this point.
  group = GetComponentInChildren<engine::CanvasGroup>(true);
  aud = GetComponent<engine::AudioSource>();
}

// Shows the screen with no load running; unless one starts, Update fades it out again.
void Loader::Start() { SelectScene(); }

void Loader::OnDestroy() { engine::Singleton<Loader>::ClearIf(this); }

engine::GameObject* Loader::screen() const {
  const engine::Transform* own = transform();
  return own->childCount() > 0 ? own->GetChild(0)->gameObject() : nullptr;
}

// Refuses a request when the active scene is asked for again and is number 10 or one of 3 to 8,
// when a load is already running, or when the build has no such scene. Other active scenes may be
// reloaded: index 2 passes the first test.
void Loader::StartLoading(int index, int delay) {
  const engine::Scene* active = engine::SceneManager::GetActiveScene();
  const int activeIndex = active != nullptr ? active->buildIndex() : -1;
  if (index == activeIndex) {
    if (index == kSameSceneIndex) {
      engine::Log::Info("same scene");
      return;
    }
    if (index >= kFirstGuardedIndex && index <= kLastGuardedIndex) {
      engine::Log::Info("scene already Loaded scene" + std::to_string(index));
      return;
    }
  }
  if (IsLoading) return;
  // A scene the build lacks would leave the screen up for good and every menu refused.
  if (!gameObject()->engine().HasScene(index)) {
    engine::Log::Warning("Loader: no scene with build index " + std::to_string(index) + "; not loading");
    return;
  }
  SelectScene();
  IsLoading = true;
  if (engine::AudioSource* jingle = aud.get()) {
    // Stopped first so that the jingle begins from its start even if it is still fading out from
    // the last load.
    jingle->Stop();
    jingle->Play();
  }
  StartCoroutine(LoadAsync(index, delay));
  ShowTip(index);
}

void Loader::ShowTip(int index) {
  const ProgressManager* progress = ProgressManager::Instance();
  // The restart tips are used only when the city is loaded after at least one death.
  const bool restart = index == kCitySceneIndex && progress != nullptr && progress->deaths > 0;
  const std::vector<std::string>& pool = restart ? restartTips : tips;
  engine::Text* line = tipTxt.get();
  if (line == nullptr || pool.empty()) return;
  // The upper bound is exclusive, so the pick is a valid index into the pool, which is known not
  // to be empty here.
  const int pick = engine::Random::Range(0, static_cast<int>(pool.size()));
  line->SetText(pool[static_cast<size_t>(pick)]);
}

engine::Routine Loader::LoadAsync(int index, int delay) {
  co_await engine::WaitForSeconds(static_cast<float>(delay));
  co_await engine::SceneManager::LoadSceneAsync(index);
  // IsLoading stays set: the arriving scene clears it.
}

// Hides the previous art, picks new pictures at random and undoes what the last load's animation
// did to them. If a holder is missing or has too few pictures, a warning is logged and the image
// keeps the sprite it has.
void Loader::SelectScene() {
  if (backG) {
    backG->gameObject()->SetActive(false);
    SetShown(gonk.get(), false);
  }
  if (engine::Image* back = bg.get()) {
    backG = back->transform();
    const int count = bgs ? bgs->childCount() : 0;
    if (count > 0) {
      back->sprite = SpriteOfChild(bgs.get(), engine::Random::Range(0, count));
    } else {
      engine::Log::Warning("Loader: no background pictures to choose from");
    }
  }
  if (engine::Image* picture = gonkImg.get()) {
    gonk = engine::RectTransform::Of(picture->gameObject());
    // Drawn from a fixed three, whatever the holder contains, hence the check against its child
    // count.
    const int pick = engine::Random::Range(0, kCharacterChoices);
    if (gonks && pick < gonks->childCount()) {
      picture->sprite = SpriteOfChild(gonks.get(), pick);
    } else {
      engine::Log::Warning("Loader: no character picture " + std::to_string(pick) + " to choose");
    }
  }
  if (engine::Transform* back = backG.get()) {
    // Update shrinks and spins the background and slides the character picture, so each showing
    // has to begin from the same pose.
    back->SetLocalScale(engine::Vector3::one());
    back->SetLocalRotation(engine::Quaternion::identity());
    back->gameObject()->SetActive(true);
  }
  if (engine::RectTransform* picture = gonk.get()) {
    picture->SetAnchoredPosition(kPictureAnchor);
    picture->gameObject()->SetActive(true);
  }
  if (engine::GameObject* shown = screen()) shown->SetActive(true);
}

// Does nothing while the screen is hidden. Otherwise it runs the phase that IsLoading selects.
void Loader::Update() {
  engine::GameObject* shown = screen();
  if (shown == nullptr || !shown->activeSelf()) return;
  const float dt = engine::Time::deltaTime();
  engine::CanvasGroup* fade = group.get();
  engine::AudioSource* jingle = aud.get();
  if (IsLoading) {
    if (fade != nullptr) fade->alpha = engine::Mathf::MoveTowards(fade->alpha, 1.0f, kAlphaRate * dt);
    if (jingle != nullptr) jingle->volume = engine::Mathf::MoveTowards(jingle->volume, 1.0f, kVolumeRate * dt);
    if (engine::RectTransform* picture = gonk.get()) {
      picture->SetAnchoredPosition(picture->anchoredPosition() + engine::Vector2(slideSpeed * dt, 0.0f));
    }
    if (engine::Transform* back = backG.get()) {
      const engine::Vector3 s = back->localScale();
      const float step = kScaleRate * dt;
      back->SetLocalScale({engine::Mathf::MoveTowards(s.x, kScaleTarget, step),
                           engine::Mathf::MoveTowards(s.y, kScaleTarget, step),
                           engine::Mathf::MoveTowards(s.z, kScaleTarget, step)});
      back->Rotate(backR * dt);
    }
    if (engine::Transform* icon = loadingIcon.get()) icon->Rotate(engine::Vector3::forward(), kIconSpin * dt);
    return;
  }
  if (fade != nullptr) fade->alpha = engine::Mathf::MoveTowards(fade->alpha, 0.0f, kAlphaRate * dt);
  // Stays zero without a jingle, so the screen then hides on the first frame after loading.
  float volume = 0.0f;
  if (jingle != nullptr) volume = jingle->volume = engine::Mathf::MoveTowards(jingle->volume, 0.0f, kVolumeRate * dt);
  // An exact comparison works because MoveTowards stops on its target. Volume falls more slowly
  // than alpha, so the screen may stay active for a while after it has become invisible.
  if (volume == 0.0f) {
    // The hidden screen keeps no pictures; SelectScene chooses them again.
    if (engine::Image* back = bg.get()) back->sprite = {};
    if (engine::Image* picture = gonkImg.get()) picture->sprite = {};
    shown->SetActive(false);
  }
}

}  // namespace game
