#pragma once
// The character's first-person weapon models, one function per model, each building its
// parts on the pivot the builder was started on. A model's space has its origin where
// the hand grips it, x to the right, y up and the barrel along +z, in metres.

#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/scenes/anim_kit.h"
#include "game/scenes/weapon_model_builder.h"

namespace game::city_weapons {

/// What a model leaves for its weapon: its rest pose under the camera, where its effects
/// sit, and its moving parts (null where it has none).
struct ModelPoints {
  /// The pivot's rest pose in the camera's space: at the first-person hand, lower right.
  anim_kit::Pose rest{{0.33f, -0.32f, 1.42f}, {0.0f, -2.0f, 0.0f}};
  /// A barrel: a muzzle flash at `muzzle` (its end), sized by `flash`.
  bool barrel = false;
  engine::Vector3 muzzle;
  float flash = 1.0f;
  /// Where shells (or the launcher's back blast) leave, and the way they go.
  engine::Vector3 ejection;
  engine::Vector3 ejectionAngles{-35.0f, 80.0f, 0.0f};
  engine::Transform* fakeGrenade = nullptr;
  engine::Transform* fakeRocket = nullptr;
  engine::Transform* rotator = nullptr;
  /// Slides back and forth in the shoot clip (a pump action).
  engine::Transform* pump = nullptr;
  engine::Transform* slapFire = nullptr;
  /// Degrees the display icon is turned by (a model standing upright lies down in it).
  float iconTurn = 0.0f;
};

using ModelFn = void (*)(WeaponModelBuilder&, ModelPoints&);

void HandsModel(WeaponModelBuilder& b, ModelPoints& p);
void RevolverModel(WeaponModelBuilder& b, ModelPoints& p);
void SmgModel(WeaponModelBuilder& b, ModelPoints& p);
void PistolModel(WeaponModelBuilder& b, ModelPoints& p);
void PumpShotgunModel(WeaponModelBuilder& b, ModelPoints& p);
void AssaultRifleModel(WeaponModelBuilder& b, ModelPoints& p);
void GrenadeModel(WeaponModelBuilder& b, ModelPoints& p);
void BoogieBombModel(WeaponModelBuilder& b, ModelPoints& p);
void LauncherModel(WeaponModelBuilder& b, ModelPoints& p);
void MoneyModel(WeaponModelBuilder& b, ModelPoints& p);
void SniperModel(WeaponModelBuilder& b, ModelPoints& p);
void MinigunModel(WeaponModelBuilder& b, ModelPoints& p);
void SnowballModel(WeaponModelBuilder& b, ModelPoints& p);
void MagnumModel(WeaponModelBuilder& b, ModelPoints& p);
void UziModel(WeaponModelBuilder& b, ModelPoints& p);
void CombatShotgunModel(WeaponModelBuilder& b, ModelPoints& p);
void BatModel(WeaponModelBuilder& b, ModelPoints& p);
void HeavyMachineGunModel(WeaponModelBuilder& b, ModelPoints& p);

}  // namespace game::city_weapons
