#pragma once
// The table of preference keys every part of the game reads and writes, and the keys
// built from text and numbers. Defaults "as read" sit beside the keys that have one.

#include <string>

namespace game {

struct MyPlayerPrefs {
  static constexpr const char* Quality = "QT";
  static constexpr const char* Resolution = "RES";
  static constexpr int ResolutionDefault = 2;
  static constexpr const char* Sensitivity = "SNS";  // float
  static constexpr float SensitivityDefault = 500.0f;
  static constexpr const char* Gyro_Sensitivity = "G_SNS";  // float
  static constexpr float Gyro_SensitivityDefault = 1.0f;
  static constexpr const char* Shadow = "SHD";
  static constexpr const char* FPS = "FPS";
  static constexpr int FPSDefault = 0;
  static constexpr const char* SMK = "SMK";
  static constexpr int SMKDefault = 1;
  static constexpr const char* GYRO = "GYRO";
  static constexpr int GYRODefault = 0;
  static constexpr const char* Blood = "BLD";
  static constexpr int BloodDefault = 1;
  /// Stored as the count plus one.
  static constexpr const char* grenades = "NADE";
  static constexpr int grenadesDefault = 6;
  static constexpr const char* boogieNade = "BNADE";
  static constexpr int boogieNadeDefault = 6;
  static constexpr const char* GarageCar = "GC";
  static constexpr int GarageCarEmpty = 399;
  static constexpr const char* SessionCount = "SC";
  static constexpr int SessionCountDefault = 0;
  static constexpr const char* FirstStunt = "FSTUNT";
  static constexpr int FirstStuntDefault = 1;
  static constexpr const char* Heros = "HEROS";
  static constexpr int HerosDefault = 0;
  static constexpr const char* Story = "STRY";
  static constexpr int StoryDefault = 0;
  /// 2 not asked yet, 1 given, 0 refused.
  static constexpr const char* Consent = "CNST";
  static constexpr int ConsentDefault = 2;
  static constexpr const char* myName = "NAME";  // text
  static constexpr const char* primaryGun = "PGUN";
  static constexpr int primaryGunDefault = 1;
  static constexpr const char* secondaryGun = "SGUN";
  static constexpr int secondaryGunDefault = 6;
  static constexpr const char* meleeGun = "MELEE";
  static constexpr int meleeGunDefault = 0;
  static constexpr const char* grenadesMP = "MPNADE";
  static constexpr int grenadesMPDefault = 2;
  // Defined and neither read nor written.
  static constexpr const char* SniperSensitivity = "SN_SNS";
  static constexpr const char* Country = "CNT";

  /// The quality default as read: 1 below 2100 MB of memory, 2 below 4200 MB, else 3.
  static constexpr int QualityDefault(int systemMemoryMb) {
    return systemMemoryMb < 2100 ? 1 : systemMemoryMb < 4200 ? 2 : 3;
  }
  /// The shadow default in the settings loader: on only above 62999 MB of memory.
  static constexpr int ShadowDefault(int systemMemoryMb) { return systemMemoryMb > 62999 ? 1 : 0; }

  /// "GC" for garage 0, "GC" + id above 0.
  static std::string GarageKey(int garageId) {
    return garageId > 0 ? std::string(GarageCar) + std::to_string(garageId) : std::string(GarageCar);
  }
  /// Catchphrase word of a slot: "W0".."W2".
  static std::string WordKey(int slot) { return std::string("W").append(std::to_string(slot)); }
  /// Match gun rentals: "g" + id (1 = rented) and "g" + id + "t" (expiry text).
  static std::string RentalKey(int gunId) { return "g" + std::to_string(gunId); }
  static std::string RentalTimeKey(int gunId) { return "g" + std::to_string(gunId) + "t"; }
  /// Unlocked costume items: hats "hw", eyewear "ew", facial hair "fh", + item number.
  static std::string HatKey(int item) { return "hw" + std::to_string(item); }
  static std::string EyewearKey(int item) { return "ew" + std::to_string(item); }
  static std::string FacialHairKey(int item) { return "fh" + std::to_string(item); }
  /// The match control layout.
  static constexpr const char* CustomLayout = "CustomLayout";
  static std::string LayoutXKey(int control) { return "b" + std::to_string(control) + "x"; }
  static std::string LayoutYKey(int control) { return "b" + std::to_string(control) + "y"; }
  static std::string LayoutScaleKey(int control) { return "b" + std::to_string(control) + "s"; }
};

}  // namespace game
