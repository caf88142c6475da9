/*
 * Builds the clips and state machine layers that show, hide, fade and flash parts of the display.
 * Small helpers each put one curve on a clip, bound to an object path and a property; the layer
 * functions combine those clips into states and link them with transitions driven by a trigger or
 * a bool parameter.
 */
#include "game/scenes/hud_animator_kit.h"

#include <memory>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/canvas_group.h"

namespace game::hud_anim {

namespace {

// A curve yields floats, so the on/off state is cut at one half: 0.5 shows the object, 0.49 hides
// it.
void WriteActive(engine::GameObject& target, float value) { target.SetActive(value >= 0.5f); }

void WriteScale(engine::GameObject& target, float value) {
  target.transform()->SetLocalScale(engine::Vector3(value, value, value));
}

}  // namespace

engine::AnimationClipPtr Clip(const std::string& name, float length, bool loop) {
  return std::make_shared<engine::AnimationClip>(name, length, loop);
}

void Active(engine::AnimationClip& clip, const std::string& path, bool shown) {
  // The curve spans the clip's own length, so that must be set before this call.
  clip.SetCurve(path, "m_IsActive", engine::AnimationCurve::Constant(0.0f, clip.length, shown ? 1.0f : 0.0f),
                WriteActive);
}

void Scale(engine::AnimationClip& clip, const std::string& path, engine::AnimationCurve curve) {
  clip.SetCurve(path, "m_LocalScale", std::move(curve), WriteScale);
}

void Alpha(engine::AnimationClip& clip, const std::string& path, engine::AnimationCurve curve) {
  clip.SetCurve(path, "alpha", std::move(curve), engine::FieldWriter(&engine::CanvasGroup::alpha));
}

engine::AnimationClipPtr HiddenClip(const std::string& name, const std::string& path) {
  engine::AnimationClipPtr clip = Clip(name, 1.0f, true);
  Active(*clip, path, false);
  return clip;
}

void TriggerLayer(engine::AnimatorLayer& layer, const std::string& trigger, engine::AnimationClipPtr rest,
                  engine::AnimationClipPtr shown) {
  // The names are copied first because the moves below leave both pointers null, and the
  // transitions still need them.
  const std::string restName = rest->name;
  const std::string shownName = shown->name;
  layer.AddState(restName, std::move(rest));
  layer.AddState(shownName, std::move(shown));
  // A trigger that fires while the shown clip is playing starts it again from the beginning.
  layer.AddTransition("", shownName).When(trigger).canTransitionToSelf = true;
  // No condition here: the clip plays out, then the layer goes back to rest by itself.
  layer.AddTransition(shownName, restName).hasExitTime = true;
}

void PanelLayer(engine::AnimatorController& controller, const std::string& layerName, const std::string& parameter,
                const std::string& path) {
  engine::AnimatorLayer& layer = controller.AddLayer(layerName);
  engine::AnimationClipPtr shown = Clip(layerName + "Shown", kFade);
  Active(*shown, path, true);
  // Only showing has a fade curve; the hidden clip just switches the object off.
  Alpha(*shown, path, engine::AnimationCurve::Linear(0.0f, 0.0f, kFade, 1.0f));
  layer.AddState("Hidden", HiddenClip(layerName + "Hidden", path));
  layer.AddState("Shown", shown);
  layer.AddTransition("Hidden", "Shown").When(parameter);
  layer.AddTransition("Shown", "Hidden").When(parameter, engine::AnimatorConditionMode::IfNot);
}

void FlashLayer(engine::AnimatorController& controller, const std::string& trigger, const std::string& path,
                float alpha, float seconds) {
  engine::AnimationClipPtr flash = Clip(trigger, seconds);
  Active(*flash, path, true);
  // With alpha 0.6 and 0.5 seconds, the flash stands at 0.3 after 0.25 seconds.
  Alpha(*flash, path, engine::AnimationCurve::Linear(0.0f, alpha, seconds, 0.0f));
  TriggerLayer(controller.AddLayer(trigger), trigger, HiddenClip(trigger + "Rest", path), flash);
}

// Hides by alpha alone, so this layer never deactivates the object at the path.
void FrameCounterLayer(engine::AnimatorController& controller, const std::string& path) {
  engine::AnimatorLayer& fps = controller.AddLayer("FrameCounter");
  engine::AnimationClipPtr hidden = Clip("FpsHidden", 1.0f, true);
  Alpha(*hidden, path, engine::AnimationCurve::Constant(0.0f, 1.0f, 0.0f));
  engine::AnimationClipPtr shown = Clip("FpsShown", 1.0f, true);
  Alpha(*shown, path, engine::AnimationCurve::Constant(0.0f, 1.0f, 1.0f));
  fps.AddState("Hidden", hidden);
  fps.AddState("Shown", shown);
  fps.defaultState = "Shown";
  fps.AddTransition("Hidden", "Shown").When("ShowFps");
  fps.AddTransition("Shown", "Hidden").When("ShowFps", engine::AnimatorConditionMode::IfNot);
}

}  // namespace game::hud_anim
