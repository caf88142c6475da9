#pragma once
// The loading screen and the switch between scenes behind it. Lives on the bootstrap
// object and is reached from every scene through Instance().

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

class Loader : public engine::Component {
 public:
  static Loader* Instance();

  /// The screen's canvas group (found among the children when the object is created).
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::Image> bg;
  engine::Ref<engine::Image> gonkImg;
  /// Holder whose first three children carry the character pictures.
  engine::Ref<engine::Transform> gonks;
  /// Holder whose children carry the background pictures.
  engine::Ref<engine::Transform> bgs;
  engine::Ref<engine::Transform> loadingIcon;
  /// Slide of the character picture, units per second.
  float slideSpeed = 0.1f;
  /// Spin of the background, degrees per second about each axis.
  engine::Vector3 backR;
  engine::Ref<engine::Transform> backG;
  engine::Ref<engine::RectTransform> gonk;
  /// From the start of a load until the arriving scene clears it.
  bool IsLoading = false;
  /// The jingle (taken from this object when it is created).
  engine::Ref<engine::AudioSource> aud;
  engine::Ref<engine::Text> tipTxt;
  std::vector<std::string> tips;
  std::vector<std::string> restartTips;

  void Awake() override;
  void Start() override;
  /// Animates the screen while it is shown.
  void Update() override;
  void OnDestroy() override;

  /// Switches to scene `index` after `delay` seconds of game time behind the screen.
  void StartLoading(int index, int delay);
  /// Picks the screen's art and shows the screen.
  void SelectScene();

  /// The screen object (the first child); null when the loader has no child.
  engine::GameObject* screen() const;

 private:
  engine::Routine LoadAsync(int index, int delay);
  void ShowTip(int index);
};

}  // namespace game
