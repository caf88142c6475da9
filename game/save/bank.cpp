/*
 * Holds the player's balance and offers it through a singleton set in Awake. Both money methods
 * change the balance first and then hand the signed change to the UI.
 */
#include "game/save/bank.h"

#include "engine/core/engine.h"
#include "engine/math/mathf.h"
#include "game/fx/audio_manager.h"
#include "game/ui/ui_manager.h"

namespace game {

Bank* Bank::Instance() { return engine::Singleton<Bank>::Get(); }

void Bank::Awake() { engine::Singleton<Bank>::Set(this); }

void Bank::OnDestroy() { engine::Singleton<Bank>::ClearIf(this); }

void Bank::CollectMoney(int amount) {
  MyMoney = engine::Mathf::SaturatingAdd(MyMoney, amount);
  if (UIManager* ui = UIManager::Instance()) ui->UpdateMoneyText(amount, true);
  AudioManager::Play(&AudioManager::cash);
}

void Bank::DeductMoney(int amount) {
  // The balance may go below zero: taking 150 from 100 leaves -50.
  MyMoney = engine::Mathf::SaturatingSub(MyMoney, amount);
  // Negating the smallest int would overflow: the shown amount saturates too.
  if (UIManager* ui = UIManager::Instance()) ui->UpdateMoneyText(engine::Mathf::SaturatingSub(0, amount), true);
}

}  // namespace game
