#pragma once
// Pieces both displays build their animators from: short clips that show, hide, fade and
// scale a part of the display (named by its path below the animator's object), and the
// layers that play them on a trigger or while a bool holds.

#include <string>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/math/animation_curve.h"

namespace game::hud_anim {

/// Seconds a panel takes to fade in.
inline constexpr float kFade = 0.25f;

engine::AnimationClipPtr Clip(const std::string& name, float length, bool loop = false);
/// The part at `path` shown (or hidden) for the whole clip.
void Active(engine::AnimationClip& clip, const std::string& path, bool shown);
/// The part's uniform scale.
void Scale(engine::AnimationClip& clip, const std::string& path, engine::AnimationCurve curve);
/// The alpha of the part's canvas group.
void Alpha(engine::AnimationClip& clip, const std::string& path, engine::AnimationCurve curve);
/// A looping rest state that hides `path`.
engine::AnimationClipPtr HiddenClip(const std::string& name, const std::string& path);
/// A trigger plays `shown` from any state (again from its start when it comes again) and
/// the layer goes back to `rest` at the clip's end.
void TriggerLayer(engine::AnimatorLayer& layer, const std::string& trigger, engine::AnimationClipPtr rest,
                  engine::AnimationClipPtr shown);
/// A layer of its own: the panel at `path` shown, fading in through its canvas group,
/// while the bool holds.
void PanelLayer(engine::AnimatorController& controller, const std::string& layerName, const std::string& parameter,
                const std::string& path);
/// A layer of its own: a full-screen colour at `path` that fades out from `alpha` over
/// `seconds` each time the trigger comes.
void FlashLayer(engine::AnimatorController& controller, const std::string& trigger, const std::string& path,
                float alpha, float seconds);

/// A layer of its own that fades the frame counter at `path` in while the bool "ShowFps"
/// holds and out when it drops (whether the counter exists at all is the setting's).
void FrameCounterLayer(engine::AnimatorController& controller, const std::string& path);

}  // namespace game::hud_anim
