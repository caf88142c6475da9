#include "game/ui/ui_manager.h"

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "game/save/bank.h"
#include "game/save/inventory.h"

namespace game {

UIManager* UIManager::Instance() { return engine::Singleton<UIManager>::Get(); }

void UIManager::Awake() {
  engine::Singleton<UIManager>::Set(this);
  anim = GetComponent<engine::Animator>();
}

void UIManager::Start() {
  if (Inventory* inventory = Inventory::Instance()) inventory->LoadMoney();
  if (const Bank* bank = Bank::Instance()) UpdateMoneyText(bank->MyMoney, false);
}

void UIManager::OnDestroy() { engine::Singleton<UIManager>::ClearIf(this); }

void UIManager::UpdateMoneyText(int amount, bool showCLT) {
  const Bank* bank = Bank::Instance();
  if (engine::Text* text = moneyText.get(); text != nullptr && bank != nullptr) {
    text->SetText(std::to_string(bank->MyMoney) + "$");
  }
  if (showCLT) ShowEarnedText(amount);
}

void UIManager::ShowEarnedText(int moneyEarned) {
  if (engine::Text* text = moneyAddedText.get()) {
    text->SetText(moneyEarned > 0 ? "+ " + std::to_string(moneyEarned) : std::to_string(moneyEarned));
  }
  Invoke("ResetRewardText", 1.0f);
}

void UIManager::ResetRewardText() {
  if (engine::Text* text = moneyAddedText.get()) text->SetText("");
}

void UIManager::UpdateBulletCounterText(const std::string& s) {
  if (engine::Text* text = bulletCountText.get()) text->SetText(s);
}

void UIManager::ShowOtherMessage(const std::string& s) {
  if (engine::Text* text = actionText.get()) {
    text->color = engine::Random::ColorHSV(0.5f, 1.0f, 0.5f, 1.0f, 0.5f, 1.0f);
    text->color.a = 1.0f;
    text->SetText(s);
  }
  if (engine::Animator* animator = anim.get()) animator->SetTrigger("AT");
}

void UIManager::UpdatePowerBar(float t) {
  if (engine::Image* fill = slowMoSlider.get()) fill->SetFillAmount(t / 100.0f);
}

void UIManager::HighlightPowBtn(engine::Image* btn, bool hl) {
  if (btn != nullptr) btn->color = hl ? engine::Color::yellow() : engine::Color::white();
  if (engine::GameObject* caption = slowMoTxt.get()) caption->SetActive(hl);
}

const engine::MethodTable& UIManager::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<UIManager>("UIManager", {{"ResetRewardText", &UIManager::ResetRewardText}});
  return table;
}

}  // namespace game
