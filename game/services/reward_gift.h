#pragma once
// The codes of the rewarded-video gifts, passed around as plain integers.

namespace game {

struct RewardGift {
  static constexpr int Cash = 1;
  static constexpr int Ryvo = 2;
  static constexpr int TryingWeapons = 3;
  static constexpr int Revive = 4;
  static constexpr int MPGun = 5;
  static constexpr int Vucco = 6;

  /// The rewarded-video placement of a gift; empty for an unknown code.
  static const char* Placement(int gift) {
    switch (gift) {
      case Cash: return "RV_Cash";
      case Ryvo: return "RV_Ryvo";
      case TryingWeapons: return "RV_Trying_Weapons";
      case Revive: return "RV_Revive";
      case MPGun: return "RV_MPGun";
      case Vucco: return "RV_Vucco";
      default: return "";
    }
  }
};

}  // namespace game
