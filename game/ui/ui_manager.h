#pragma once
// The city's heads-up display and in-game menus. Only the members the built systems
// use so far.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

/// The kind of vehicle whose door the player stands at.
enum class VehicleType { Car = 0, Helicopter = 1, Plane = 2 };

class UIManager : public engine::Component {
 public:
  static UIManager* Instance();

  // Labels, set in the scene.
  engine::Ref<engine::Text> moneyText;
  engine::Ref<engine::Text> bulletCountText;
  engine::Ref<engine::Text> actionText;
  engine::Ref<engine::Text> moneyAddedText;
  /// The two power buttons (slow motion, freeze) and the power bar's fill.
  engine::Ref<engine::Image> SlowMoBTN, freezeBtn;
  engine::Ref<engine::Image> slowMoSlider;
  /// Caption shown while a power button is highlighted.
  engine::Ref<engine::GameObject> slowMoTxt;

  void Awake() override;
  /// First frame: the money from its save file, shown (the bank may register after the
  /// inventory loaded).
  void Start() override;
  void OnDestroy() override;

  /// Shows the bank's balance ("1250$") and, with `showCLT`, the amount earned or spent.
  void UpdateMoneyText(int amount, bool showCLT);
  /// "+ 200" for a gain, "-50" or "0" otherwise; cleared a second later.
  void ShowEarnedText(int moneyEarned);
  void ResetRewardText();
  /// The ammunition counter; the caller formats it.
  void UpdateBulletCounterText(const std::string& s);
  /// The short action message, in a random bright colour.
  void ShowOtherMessage(const std::string& s);
  /// The power bar's fill is `t` / 100.
  void UpdatePowerBar(float t);
  /// A highlighted power button is yellow, else white; the caption shows while highlighted.
  void HighlightPowBtn(engine::Image* btn, bool hl);

  const engine::MethodTable& Methods() const override;

 private:
  engine::Ref<engine::Animator> anim;
};

}  // namespace game
