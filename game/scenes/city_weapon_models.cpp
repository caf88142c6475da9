/*
 * Builds the first-person weapon models out of boxes, tubes and balls placed by hand-tuned
 * numbers. A model function receives a builder already started on the weapon's pivot, adds its
 * parts there, and fills a ModelPoints with what the weapon code reads afterwards: rest pose,
 * muzzle, ejection point and moving groups. Fields left alone keep the defaults declared with
 * ModelPoints, so a model sets just what differs. The revolvers, the pump guns and the throwables
 * share helpers, which run first so that the caller can add parts or override points. Sizes are in
 * model metres, before the pivot is scaled up for the view.
 */
#include "game/scenes/city_weapon_models.h"

#include <cmath>
#include <string>

#include "engine/math/mathf.h"

namespace game::city_weapons {

namespace {

using engine::Vector3;

// Shorthand over `WeaponModelBuilder::Part`. `at` is the part's centre and `size` its full
// extents, so an end lies half a size from the centre. With a `group`, both `at` and `angles` are
// relative to that group, not to the grip.
engine::GameObject* Box(WeaponModelBuilder& b, const char* name, Vector3 at, Vector3 size, Tone tone,
                        Vector3 angles = {}, engine::Transform* group = nullptr) {
  return b.Part(name, PartForm::Box, at, size, tone, angles, group);
}

// A tube's length runs along its own z, so `size` reads as diameter, diameter, length. Barrels
// need no turning; a tube that must stand up takes `kUpright`.
engine::GameObject* Tube(WeaponModelBuilder& b, const char* name, Vector3 at, Vector3 size, Tone tone,
                         Vector3 angles = {}, engine::Transform* group = nullptr) {
  return b.Part(name, PartForm::Tube, at, size, tone, angles, group);
}

// `size` holds three diameters, so unequal values give a flattened or stretched ball.
engine::GameObject* Ball(WeaponModelBuilder& b, const char* name, Vector3 at, Vector3 size, Tone tone,
                         Vector3 angles = {}, engine::Transform* group = nullptr) {
  return b.Part(name, PartForm::Ball, at, size, tone, angles, group);
}

/// A round tube standing upright (along y).
constexpr Vector3 kUpright{-90.0f, 0.0f, 0.0f};

/// Handguns are short: turned further in, their side shows.
constexpr anim_kit::Pose kHandgunRest{{0.31f, -0.28f, 1.3f}, {0.0f, -12.0f, 0.0f}};

/// A revolver's frame, cylinder, barrel and hammer; `barrel` is its length.
void Revolver(WeaponModelBuilder& b, ModelPoints& p, Tone frame, Tone grip, float barrel, float bore) {
  // The rest pose is what the idle, shoot and reload clips are keyed around, so changing it moves
  // the whole animation along with the still model.
  p.rest = kHandgunRest;
  // A positive x angle tips a part's top forward and its foot back, hence the positive lean of the
  // grips here and below. Box magazines that rake forward at the foot take a negative angle.
  Box(b, "Grip", {0, -0.012f, -0.012f}, {0.034f, 0.095f, 0.044f}, grip, {18, 0, 0});
  Box(b, "Frame", {0, 0.05f, 0.02f}, {0.036f, 0.048f, 0.085f}, frame);
  Tube(b, "Cylinder", {0, 0.056f, 0.035f}, {0.052f, 0.052f, 0.05f}, frame);
  // Keeps the barrel's rear end at z = 0.055 whatever its length, so a longer barrel grows only
  // forward. With 0.13 the centre is 0.12 and the barrel spans 0.055 to 0.185.
  const float barrelCentre = 0.055f + barrel / 2.0f;
  Tube(b, "Barrel", {0, 0.066f, barrelCentre}, {bore, bore, barrel}, frame);
  // Follows the bore so that the rib stays seated: for a bore of 0.021 the barrel's top is at
  // 0.0765 and the rib's underside at 0.076, half a millimetre inside it.
  Box(b, "Rib", {0, 0.066f + bore / 2.0f + 0.003f, barrelCentre}, {0.009f, 0.007f, barrel}, Tone::Steel);
  Box(b, "Hammer", {0, 0.083f, -0.022f}, {0.012f, 0.022f, 0.02f}, Tone::Steel, {-20, 0, 0});
  Box(b, "TriggerGuard", {0, 0.015f, 0.035f}, {0.01f, 0.025f, 0.04f}, frame);
  Box(b, "FrontSight", {0, 0.066f + bore / 2.0f + 0.01f, 0.05f + barrel}, {0.006f, 0.012f, 0.012f}, Tone::Dark);
  // Turns on the muzzle flash, shells and smoke: without it `BuildMuzzle` isn't called, and
  // `muzzle`, `flash` and `ejection` go unused.
  p.barrel = true;
  // 2 mm beyond the barrel's end at 0.055 + `barrel`, so the flash starts in front of the metal.
  // The two must change together.
  p.muzzle = {0, 0.066f, 0.057f + barrel};
  p.ejection = {0.03f, 0.056f, 0.035f};
}

/// A pump gun: stock, receiver, barrel over its magazine tube and the sliding fore-end.
void PumpGun(WeaponModelBuilder& b, ModelPoints& p, Tone body, Tone wood, float length) {
  Box(b, "Grip", {0, -0.005f, -0.025f}, {0.032f, 0.085f, 0.04f}, wood, {20, 0, 0});
  Box(b, "Stock", {0, 0.035f, -0.17f}, {0.036f, 0.065f, 0.21f}, wood, {-6, 0, 0});
  Box(b, "Receiver", {0, 0.058f, 0.055f}, {0.046f, 0.06f, 0.18f}, body);
  Box(b, "TriggerGuard", {0, 0.015f, 0.02f}, {0.01f, 0.025f, 0.05f}, body);
  // The z of the barrel's front end. The barrel starts at 0.14, 5 mm inside the receiver, whose
  // front face is at 0.145, so no gap shows between them.
  const float front = 0.14f + length;
  Tube(b, "Barrel", {0, 0.076f, 0.14f + length / 2.0f}, {0.027f, 0.027f, length}, body);
  // Centre at 0.42 and length of 0.84 of the barrel make the tube start level with the barrel at
  // 0.14 and stop short of its end: for a length of 0.4 it ends at 0.476, the barrel at 0.54.
  Tube(b, "MagazineTube", {0, 0.046f, 0.14f + length * 0.42f}, {0.025f, 0.025f, length * 0.84f}, body);
  // The shoot clip finds this group by the path of the pivot's name, a slash and the group's name,
  // so it must stay a direct child of the pivot. The clip also takes the group's z here as the
  // closed position and slides it 0.07 back from there.
  p.pump = b.Group("Pump", {0, 0.046f, 0.14f + length * 0.3f});
  // Sits at the group's origin, so sliding the group carries it along. A part that should move
  // with the pump has to be given `p.pump` as well.
  Box(b, "ForeEnd", {0, 0, 0}, {0.048f, 0.044f, 0.13f}, wood, {}, p.pump);
  Ball(b, "Bead", {0, 0.093f, front - 0.01f}, {0.009f, 0.009f, 0.009f}, Tone::Steel);
  p.barrel = true;
  p.muzzle = {0, 0.076f, front + 0.002f};
  p.flash = 1.5f;
  p.ejection = {0.03f, 0.065f, 0.06f};
}

/// A closed grip under the hand's throwable, whose holder keeps the throwable first.
engine::Transform* Holder(WeaponModelBuilder& b, ModelPoints& p, float height) {
  // Sets the rest pose for the throwables but leaves `p.barrel` false, so they get no muzzle
  // flash, shells or smoke.
  p.rest = {{0.3f, -0.27f, 1.3f}, {0.0f, -8.0f, 0.0f}};
  return b.Group("Hand", {0, height, 0.015f});
}

}  // namespace

// Leaves `p.barrel` false, since a slap needs no muzzle effects. The fire is built in its own
// group, so that one switch shows or hides all of it.
void HandsModel(WeaponModelBuilder& b, ModelPoints& p) {
  // An open right hand raised for the slap, palm to the left.
  p.rest = {{0.33f, -0.25f, 1.3f}, {0.0f, -10.0f, 6.0f}};
  Box(b, "Palm", {0, 0.02f, 0.02f}, {0.04f, 0.095f, 0.095f}, Tone::Skin);
  Box(b, "Fingers", {0, 0.11f, 0.028f}, {0.032f, 0.09f, 0.085f}, Tone::Skin);
  Box(b, "Thumb", {-0.024f, 0.03f, 0.075f}, {0.02f, 0.024f, 0.06f}, Tone::Skin, {-30, 0, 0});
  // The super slap's flames wrap the hand; the cheat shows them.
  b.SetDrawnInIcon(false);
  p.slapFire = b.Group("SlapFire", {0, 0.06f, 0.02f});
  // Positions from here to the last tongue are relative to the fire group, which sits at the
  // hand's middle. The tongues' centres, 0.1 to 0.11 up, thus stand at 0.16 to 0.17 in the model,
  // above the fingers' top at 0.155.
  Box(b, "Blaze", {0, 0, 0}, {0.055f, 0.17f, 0.13f}, Tone::Flame, {}, p.slapFire);
  Box(b, "TongueMiddle", {0, 0.11f, 0}, {0.02f, 0.08f, 0.02f}, Tone::Spark, {}, p.slapFire);
  Box(b, "TongueFront", {0, 0.1f, 0.045f}, {0.018f, 0.07f, 0.018f}, Tone::Spark, {25, 0, 0}, p.slapFire);
  Box(b, "TongueBack", {0, 0.1f, -0.045f}, {0.018f, 0.07f, 0.018f}, Tone::Spark, {-25, 0, 0}, p.slapFire);
  // Hidden from the start; `BuildCityWeapons` passes this object to the shooter as its `slapFire`.
  p.slapFire->gameObject()->SetActive(false);
  // Undoes the switch above, so that parts added after the flames would count for the icon again.
  b.SetDrawnInIcon(true);
}

void RevolverModel(WeaponModelBuilder& b, ModelPoints& p) {
  Revolver(b, p, Tone::Gunmetal, Tone::Wood, 0.13f, 0.021f);
}

void MagnumModel(WeaponModelBuilder& b, ModelPoints& p) {
  Revolver(b, p, Tone::Chrome, Tone::Polymer, 0.21f, 0.025f);
  // Its z of 0.16 is the barrel's centre for the length of 0.21 passed above (0.055 + 0.105). It
  // is written out here, so a new barrel length needs a new position and length for this part too.
  Box(b, "Underlug", {0, 0.049f, 0.16f}, {0.016f, 0.016f, 0.2f}, Tone::Chrome);
  // Must follow the `Revolver` call only in spirit: the helper leaves `flash` at its default of 1,
  // and this makes the Magnum's flash 1.3 times as large.
  p.flash = 1.3f;
}

void PistolModel(WeaponModelBuilder& b, ModelPoints& p) {
  p.rest = kHandgunRest;
  Box(b, "Grip", {0, -0.01f, -0.005f}, {0.033f, 0.09f, 0.042f}, Tone::Polymer, {15, 0, 0});
  Box(b, "Frame", {0, 0.035f, 0.05f}, {0.034f, 0.022f, 0.15f}, Tone::Polymer);
  Box(b, "Slide", {0, 0.062f, 0.045f}, {0.036f, 0.034f, 0.19f}, Tone::Gunmetal);
  Box(b, "TriggerGuard", {0, 0.013f, 0.045f}, {0.01f, 0.022f, 0.045f}, Tone::Polymer);
  Box(b, "RearSight", {0, 0.083f, -0.04f}, {0.02f, 0.01f, 0.008f}, Tone::Dark);
  Box(b, "FrontSight", {0, 0.083f, 0.13f}, {0.006f, 0.01f, 0.008f}, Tone::Dark);
  p.barrel = true;
  // The pistol has no barrel part: the slide ends at 0.045 + 0.095 = 0.14, and the flash sits 2 mm
  // ahead of that on the slide's centre line.
  p.muzzle = {0, 0.062f, 0.142f};
  p.ejection = {0.02f, 0.07f, 0.06f};
}

// Sets no rest pose, so it keeps the ModelPoints default rather than the handguns' pose, which is
// turned further in.
void SmgModel(WeaponModelBuilder& b, ModelPoints& p) {
  Box(b, "Receiver", {0, 0.06f, 0.06f}, {0.042f, 0.055f, 0.24f}, Tone::Polymer);
  Tube(b, "Barrel", {0, 0.062f, 0.21f}, {0.018f, 0.018f, 0.08f}, Tone::Gunmetal);
  Box(b, "Grip", {0, -0.005f, 0}, {0.032f, 0.085f, 0.038f}, Tone::Polymer, {12, 0, 0});
  Box(b, "Magazine", {0, -0.03f, 0.1f}, {0.026f, 0.12f, 0.034f}, Tone::Gunmetal, {-8, 0, 0});
  Box(b, "Stock", {0, 0.05f, -0.12f}, {0.028f, 0.035f, 0.14f}, Tone::Polymer);
  Box(b, "StockPad", {0, 0.035f, -0.19f}, {0.03f, 0.06f, 0.015f}, Tone::Polymer);
  Box(b, "RearSight", {0, 0.095f, 0.02f}, {0.012f, 0.015f, 0.025f}, Tone::Dark);
  Box(b, "FrontSight", {0, 0.093f, 0.17f}, {0.006f, 0.012f, 0.008f}, Tone::Dark);
  p.barrel = true;
  p.muzzle = {0, 0.062f, 0.252f};
  p.ejection = {0.025f, 0.07f, 0.07f};
}

void UziModel(WeaponModelBuilder& b, ModelPoints& p) {
  p.rest = kHandgunRest;
  Box(b, "Body", {0, 0.06f, 0.04f}, {0.044f, 0.058f, 0.18f}, Tone::Dark);
  // The magazine goes up through the grip.
  Box(b, "Grip", {0, -0.03f, 0.02f}, {0.034f, 0.13f, 0.04f}, Tone::Polymer, {6, 0, 0});
  // Caps the grip's foot: the grip reaches down to about -0.095, and this plate covers -0.103 to
  // -0.091.
  Box(b, "MagazineBase", {0, -0.097f, 0.026f}, {0.038f, 0.012f, 0.045f}, Tone::Dark);
  Tube(b, "Barrel", {0, 0.058f, 0.15f}, {0.02f, 0.02f, 0.05f}, Tone::Gunmetal);
  Box(b, "CockingKnob", {0, 0.093f, 0.07f}, {0.012f, 0.01f, 0.02f}, Tone::Steel);
  Box(b, "TriggerGuard", {0, 0.018f, 0.07f}, {0.01f, 0.02f, 0.04f}, Tone::Dark);
  // The two rods run along the outside of the body: its sides are at 0.022 and the rods' inner
  // faces at 0.023, so they don't sink into it.
  Box(b, "StockLeft", {-0.026f, 0.045f, -0.03f}, {0.006f, 0.006f, 0.14f}, Tone::Steel);
  Box(b, "StockRight", {0.026f, 0.045f, -0.03f}, {0.006f, 0.006f, 0.14f}, Tone::Steel);
  p.barrel = true;
  p.muzzle = {0, 0.058f, 0.177f};
  p.ejection = {0.025f, 0.07f, 0.05f};
}

// With a length of 0.4 the muzzle lands at z = 0.542.
void PumpShotgunModel(WeaponModelBuilder& b, ModelPoints& p) { PumpGun(b, p, Tone::Dark, Tone::Wood, 0.4f); }

void CombatShotgunModel(WeaponModelBuilder& b, ModelPoints& p) {
  // With a length of 0.44 the barrel ends at z = 0.58 and the helper's bead sits at 0.57. The
  // front sight's 0.56 below is fixed to suit that, just on the eye's side of the bead, and
  // doesn't follow the length.
  PumpGun(b, p, Tone::Dark, Tone::Polymer, 0.44f);
  Box(b, "Rail", {0, 0.094f, 0.06f}, {0.016f, 0.008f, 0.16f}, Tone::Gunmetal);
  Box(b, "GhostRing", {0, 0.104f, 0.0f}, {0.018f, 0.02f, 0.008f}, Tone::Gunmetal);
  // A bright fibre front sight.
  Box(b, "FrontSight", {0, 0.097f, 0.56f}, {0.008f, 0.016f, 0.01f}, Tone::Flame);
}

void AssaultRifleModel(WeaponModelBuilder& b, ModelPoints& p) {
  Box(b, "Receiver", {0, 0.06f, 0.05f}, {0.04f, 0.06f, 0.22f}, Tone::Polymer);
  Box(b, "Handguard", {0, 0.06f, 0.24f}, {0.042f, 0.048f, 0.16f}, Tone::Dark);
  Tube(b, "Barrel", {0, 0.062f, 0.38f}, {0.018f, 0.018f, 0.12f}, Tone::Gunmetal);
  Tube(b, "FlashHider", {0, 0.062f, 0.45f}, {0.024f, 0.024f, 0.03f}, Tone::Dark);
  Box(b, "FrontSight", {0, 0.1f, 0.31f}, {0.01f, 0.035f, 0.012f}, Tone::Dark);
  Box(b, "CarryHandle", {0, 0.1f, 0.04f}, {0.014f, 0.022f, 0.12f}, Tone::Dark);
  Box(b, "Magazine", {0, -0.025f, 0.09f}, {0.028f, 0.12f, 0.05f}, Tone::Gunmetal, {-14, 0, 0});
  Box(b, "Grip", {0, -0.005f, -0.015f}, {0.03f, 0.08f, 0.036f}, Tone::Polymer, {18, 0, 0});
  Box(b, "Stock", {0, 0.05f, -0.13f}, {0.032f, 0.055f, 0.12f}, Tone::Polymer);
  Box(b, "ButtPad", {0, 0.045f, -0.195f}, {0.034f, 0.07f, 0.015f}, Tone::Dark);
  p.barrel = true;
  // Measured from the flash hider, not the barrel: the hider ends at 0.45 + 0.015 = 0.465.
  p.muzzle = {0, 0.062f, 0.467f};
  p.ejection = {0.025f, 0.07f, 0.06f};
}

void SniperModel(WeaponModelBuilder& b, ModelPoints& p) {
  Box(b, "Stock", {0, 0.035f, -0.2f}, {0.034f, 0.075f, 0.24f}, Tone::Wood, {-5, 0, 0});
  Box(b, "Grip", {0, 0, -0.03f}, {0.03f, 0.075f, 0.038f}, Tone::Wood, {22, 0, 0});
  Box(b, "Receiver", {0, 0.06f, 0.06f}, {0.038f, 0.045f, 0.22f}, Tone::Dark);
  Box(b, "Forend", {0, 0.05f, 0.25f}, {0.04f, 0.04f, 0.18f}, Tone::Wood);
  Tube(b, "Barrel", {0, 0.065f, 0.45f}, {0.018f, 0.018f, 0.42f}, Tone::Dark);
  Tube(b, "MuzzleBrake", {0, 0.065f, 0.675f}, {0.026f, 0.026f, 0.035f}, Tone::Dark);
  // Scope, bell and eyepiece share the axis y = 0.112; move them together. The tube's underside is
  // at 0.095 and the receiver's top at 0.0825, a gap the two mounts bridge by reaching from 0.078
  // to 0.098.
  Tube(b, "Scope", {0, 0.112f, 0.07f}, {0.034f, 0.034f, 0.26f}, Tone::Dark);
  Tube(b, "ScopeBell", {0, 0.112f, 0.2f}, {0.046f, 0.046f, 0.045f}, Tone::Dark);
  Tube(b, "Eyepiece", {0, 0.112f, -0.06f}, {0.04f, 0.04f, 0.03f}, Tone::Dark);
  Box(b, "MountRear", {0, 0.088f, 0.0f}, {0.014f, 0.02f, 0.016f}, Tone::Gunmetal);
  Box(b, "MountFront", {0, 0.088f, 0.12f}, {0.014f, 0.02f, 0.016f}, Tone::Gunmetal);
  Box(b, "Bolt", {0.03f, 0.07f, 0.0f}, {0.04f, 0.01f, 0.01f}, Tone::Steel);
  Ball(b, "BoltKnob", {0.05f, 0.07f, 0.0f}, {0.018f, 0.018f, 0.018f}, Tone::Steel);
  Box(b, "Magazine", {0, 0.025f, 0.09f}, {0.026f, 0.04f, 0.06f}, Tone::Dark);
  p.barrel = true;
  // 2.5 mm ahead of the muzzle brake, which ends at 0.6925, rather than of the barrel.
  p.muzzle = {0, 0.065f, 0.695f};
  p.flash = 1.3f;
  p.ejection = {0.025f, 0.065f, 0.03f};
}

void MinigunModel(WeaponModelBuilder& b, ModelPoints& p) {
  p.rest = {{0.3f, -0.36f, 1.45f}, {0.0f, -10.0f, 0.0f}};
  Box(b, "Housing", {0, 0.06f, 0.0f}, {0.1f, 0.1f, 0.2f}, Tone::Dark);
  Tube(b, "Motor", {0, 0.06f, -0.12f}, {0.06f, 0.06f, 0.05f}, Tone::Gunmetal);
  Box(b, "Handle", {0, 0.135f, -0.02f}, {0.02f, 0.02f, 0.16f}, Tone::Dark);
  Box(b, "HandleFront", {0, 0.118f, 0.05f}, {0.02f, 0.02f, 0.02f}, Tone::Dark);
  Box(b, "HandleBack", {0, 0.118f, -0.09f}, {0.02f, 0.02f, 0.02f}, Tone::Dark);
  Box(b, "Grip", {0, -0.01f, -0.08f}, {0.03f, 0.08f, 0.036f}, Tone::Polymer, {10, 0, 0});
  Box(b, "AmmoBox", {0, -0.03f, 0.05f}, {0.08f, 0.07f, 0.1f}, Tone::Olive);
  Box(b, "Belt", {0.045f, 0.03f, 0.05f}, {0.015f, 0.05f, 0.05f}, Tone::Brass);
  // The spinning barrel cluster turns about its own z, the barrels' axis.
  p.rotator = b.Group("Barrels", {0, 0.06f, 0.1f});
  // The cluster's parts are centred on the group's own z axis; an x or y offset here would make
  // them wobble as the group turns. They run from the group's origin forward to 0.48, which is 0.1
  // to 0.58 in the model.
  Tube(b, "Hub", {0, 0, 0.24f}, {0.02f, 0.02f, 0.48f}, Tone::Dark, {}, p.rotator);
  for (int i = 0; i < 6; ++i) {
    // Six barrels, 60 degrees apart on a circle of radius 0.03. Barrel 1, for example, is at x =
    // 0.015, y = 0.026. Neighbouring centres are also 0.03 apart, so barrels 0.016 thick leave
    // 0.014 between them.
    const float angle = static_cast<float>(i) * engine::Mathf::PI / 3.0f;
    // The joined name is a temporary string that lives until this call returns, which is long
    // enough for the pointer handed over.
    Tube(b, ("Barrel" + std::to_string(i)).c_str(), {0.03f * std::cos(angle), 0.03f * std::sin(angle), 0.24f},
         {0.016f, 0.016f, 0.48f}, Tone::Gunmetal, {}, p.rotator);
  }
  // The rings' radius of 0.0425 reaches past the barrels' outer edge at 0.03 + 0.008 = 0.038, so
  // they enclose the whole cluster.
  Tube(b, "RingMiddle", {0, 0, 0.12f}, {0.085f, 0.085f, 0.015f}, Tone::Dark, {}, p.rotator);
  Tube(b, "RingFront", {0, 0, 0.44f}, {0.085f, 0.085f, 0.02f}, Tone::Dark, {}, p.rotator);
  p.barrel = true;
  // On the cluster's axis and outside the rotating group, so the flash's place doesn't depend on
  // how far the barrels have turned.
  p.muzzle = {0, 0.06f, 0.6f};
  p.flash = 1.4f;
  p.ejection = {0.05f, 0.04f, 0.02f};
}

void HeavyMachineGunModel(WeaponModelBuilder& b, ModelPoints& p) {
  p.rest = {{0.32f, -0.34f, 1.45f}, {0.0f, -2.0f, 0.0f}};
  Box(b, "Receiver", {0, 0.06f, 0.03f}, {0.06f, 0.085f, 0.3f}, Tone::Olive);
  Box(b, "FeedCover", {0, 0.108f, 0.03f}, {0.055f, 0.012f, 0.22f}, Tone::Dark);
  Tube(b, "Jacket", {0, 0.065f, 0.36f}, {0.05f, 0.05f, 0.36f}, Tone::Dark);
  for (int i = 0; i < 4; ++i) {
    // Rings at z = 0.24, 0.32, 0.40 and 0.48, all within the jacket's span of 0.18 to 0.54. They
    // are 6 mm wider than the jacket, so they stand out 3 mm all round.
    Tube(b, ("JacketRing" + std::to_string(i)).c_str(), {0, 0.065f, 0.24f + 0.08f * static_cast<float>(i)},
         {0.056f, 0.056f, 0.012f}, Tone::Gunmetal);
  }
  Tube(b, "Barrel", {0, 0.065f, 0.6f}, {0.024f, 0.024f, 0.12f}, Tone::Dark);
  Tube(b, "FlashHider", {0, 0.065f, 0.675f}, {0.034f, 0.034f, 0.04f}, Tone::Dark);
  Box(b, "CarryHandle", {0, 0.13f, 0.12f}, {0.016f, 0.02f, 0.1f}, Tone::Dark);
  Box(b, "BipodLeft", {-0.014f, 0.032f, 0.45f}, {0.008f, 0.008f, 0.18f}, Tone::Steel);
  Box(b, "BipodRight", {0.014f, 0.032f, 0.45f}, {0.008f, 0.008f, 0.18f}, Tone::Steel);
  Box(b, "Grip", {0, -0.01f, -0.02f}, {0.032f, 0.085f, 0.038f}, Tone::Polymer, {15, 0, 0});
  Box(b, "Stock", {0, 0.05f, -0.22f}, {0.04f, 0.07f, 0.2f}, Tone::Olive);
  Box(b, "AmmoBox", {0, -0.03f, 0.13f}, {0.07f, 0.09f, 0.12f}, Tone::Olive);
  Box(b, "Belt", {0.04f, 0.05f, 0.12f}, {0.015f, 0.05f, 0.06f}, Tone::Brass);
  p.barrel = true;
  p.muzzle = {0, 0.065f, 0.7f};
  p.flash = 1.5f;
  p.ejection = {0.035f, 0.07f, 0.04f};
}

void LauncherModel(WeaponModelBuilder& b, ModelPoints& p) {
  // Held forward of its middle, so that the rear end stays clear of the view.
  p.rest = {{0.38f, -0.36f, 1.45f}, {0.0f, -1.0f, 0.0f}};
  Tube(b, "Tube", {0, 0.085f, 0.27f}, {0.075f, 0.075f, 0.78f}, Tone::Olive);
  Tube(b, "RearFlare", {0, 0.085f, -0.13f}, {0.085f, 0.085f, 0.04f}, Tone::Dark);
  Tube(b, "FrontRing", {0, 0.085f, 0.64f}, {0.095f, 0.095f, 0.03f}, Tone::Dark);
  Box(b, "Grip", {0, 0, 0}, {0.032f, 0.08f, 0.04f}, Tone::Dark, {10, 0, 0});
  Box(b, "FrontGrip", {0, 0.005f, 0.3f}, {0.03f, 0.07f, 0.035f}, Tone::Dark);
  Box(b, "Sight", {-0.055f, 0.12f, 0.25f}, {0.02f, 0.05f, 0.05f}, Tone::Dark);
  // The loaded rocket's warhead stands out of the tube's mouth.
  p.fakeRocket = b.Group("FakeRocket", {0, 0.085f, 0.66f});
  // Spans 0.66 to 0.76 in the model, starting right at the tube's mouth. Its diameter of 0.07 is
  // just under the tube's 0.075. Being in the rocket's group, warhead and nose can be shown or
  // hidden together.
  Tube(b, "Warhead", {0, 0, 0.05f}, {0.07f, 0.07f, 0.1f}, Tone::Olive, {}, p.fakeRocket);
  Ball(b, "Nose", {0, 0, 0.11f}, {0.07f, 0.07f, 0.1f}, Tone::Red, {}, p.fakeRocket);
  p.barrel = true;
  p.muzzle = {0, 0.085f, 0.67f};
  p.flash = 1.8f;
  // The back blast leaves the tube's rear.
  p.ejection = {0, 0.085f, -0.16f};
  // A half turn about y sends the burst along -z, away from the muzzle; the default angles are
  // meant for shells thrown to the side.
  p.ejectionAngles = {0.0f, 180.0f, 0.0f};
}

void GrenadeModel(WeaponModelBuilder& b, ModelPoints& p) {
  engine::Transform* hand = Holder(b, p, 0.06f);
  // The group the weapon gets as its `fakeGrenade`. Whatever belongs to the throwable must hang
  // under it, or it would stay behind when the group is hidden or moved.
  p.fakeGrenade = b.Group("HandGrenade", {}, hand);
  Ball(b, "Body", {0, 0, 0}, {0.062f, 0.078f, 0.062f}, Tone::Olive, {}, p.fakeGrenade);
  // With `kUpright` the size's z becomes the height: 0.02 tall about y = 0.045, so the fuse's foot
  // at 0.035 is sunk in the body, whose top is at 0.039.
  Tube(b, "Fuse", {0, 0.045f, 0}, {0.022f, 0.022f, 0.02f}, Tone::Steel, kUpright, p.fakeGrenade);
  Box(b, "Lever", {0, 0.03f, -0.024f}, {0.014f, 0.05f, 0.01f}, Tone::Steel, {15, 0, 0}, p.fakeGrenade);
  Tube(b, "PinRing", {0.022f, 0.058f, 0}, {0.022f, 0.022f, 0.004f}, Tone::Steel, {0, 90, 0}, p.fakeGrenade);
}

void BoogieBombModel(WeaponModelBuilder& b, ModelPoints& p) {
  engine::Transform* hand = Holder(b, p, 0.065f);
  p.fakeGrenade = b.Group("HandGrenade", {}, hand);
  Ball(b, "DiscoBall", {0, 0, 0}, {0.075f, 0.075f, 0.075f}, Tone::Mirror, {}, p.fakeGrenade);
  for (int i = 0; i < 6; ++i) {
    // The same 60 degree step is used twice, in radians for the position and in degrees for the
    // turn. Sine on x and cosine on z match a turn about y, so each facet's thin z side faces
    // straight out of the ball. Facet 1 sits at x = 0.031, z = 0.018, is turned by 60 degrees,
    // lies low and is cyan.
    const float angle = static_cast<float>(i) * engine::Mathf::PI / 3.0f;
    const float y = i % 2 == 0 ? 0.012f : -0.012f;
    Box(b, ("Facet" + std::to_string(i)).c_str(), {0.036f * std::sin(angle), y, 0.036f * std::cos(angle)},
        {0.016f, 0.016f, 0.006f}, i % 2 == 0 ? Tone::Pink : Tone::Cyan,
        {0, static_cast<float>(i) * 60.0f, 0}, p.fakeGrenade);
  }
  Tube(b, "Fuse", {0, 0.046f, 0}, {0.022f, 0.022f, 0.02f}, Tone::Pink, kUpright, p.fakeGrenade);
  Box(b, "Lever", {0, 0.032f, -0.026f}, {0.014f, 0.05f, 0.01f}, Tone::Pink, {15, 0, 0}, p.fakeGrenade);
}

void MoneyModel(WeaponModelBuilder& b, ModelPoints& p) {
  engine::Transform* hand = Holder(b, p, 0.055f);
  // The throwable first, the bundle of notes second: the weapon finds the bundle so.
  p.fakeGrenade = b.Group("MoneyBall", {}, hand);
  Ball(b, "Notes", {0, 0, 0}, {0.07f, 0.06f, 0.07f}, Tone::Cash, {}, p.fakeGrenade);
  Box(b, "Band", {0, 0, 0}, {0.072f, 0.016f, 0.03f}, Tone::Paper, {0, 30, 0}, p.fakeGrenade);
  // No field of ModelPoints refers to the bundle; its place as second child of `hand` is what
  // identifies it, so new groups under `hand` belong after it.
  engine::Transform* bundle = b.Group("MoneyBundle", {-0.07f, -0.015f, 0.0f}, hand, {0, 12, 0});
  Box(b, "Notes", {0, 0, 0}, {0.065f, 0.03f, 0.13f}, Tone::Cash, {}, bundle);
  // 2 mm wider and taller than the notes, so that the band's faces lie outside theirs instead of
  // in the same plane, where they would flicker.
  Box(b, "Band", {0, 0, 0}, {0.067f, 0.032f, 0.02f}, Tone::Paper, {}, bundle);
}

void SnowballModel(WeaponModelBuilder& b, ModelPoints& p) {
  engine::Transform* hand = Holder(b, p, 0.058f);
  p.fakeGrenade = b.Group("Snowball", {}, hand);
  Ball(b, "Snow", {0, 0, 0}, {0.075f, 0.07f, 0.075f}, Tone::Snow, {}, p.fakeGrenade);
  // The lumps sit off centre and reach past the main ball's surface, which breaks up its smooth
  // outline.
  Ball(b, "Lump", {0.018f, 0.024f, 0.01f}, {0.032f, 0.03f, 0.032f}, Tone::Snow, {}, p.fakeGrenade);
  Ball(b, "LumpFront", {-0.01f, 0.012f, 0.03f}, {0.028f, 0.026f, 0.028f}, Tone::Snow, {}, p.fakeGrenade);
}

void BatModel(WeaponModelBuilder& b, ModelPoints& p) {
  // Held up and forward, ready to swing.
  p.rest = {{0.36f, -0.32f, 1.3f}, {25.0f, 0.0f, -15.0f}};
  // `BuildIcon` turns the part centres by this angle. At -65 degrees the upright bat lies over to
  // the right, rising 25 degrees above the horizontal, which suits an icon box much wider than
  // tall.
  p.iconTurn = -65.0f;
  Tube(b, "Knob", {0, -0.05f, 0}, {0.04f, 0.04f, 0.015f}, Tone::Wood, kUpright);
  // The hand's origin is at the middle of the tape, which runs from -0.05 to 0.05 along the bat.
  Tube(b, "Tape", {0, 0.0f, 0}, {0.031f, 0.031f, 0.1f}, Tone::Dark, kUpright);
  Tube(b, "Handle", {0, 0.11f, 0}, {0.028f, 0.028f, 0.18f}, Tone::Wood, kUpright);
  Tube(b, "Taper", {0, 0.25f, 0}, {0.045f, 0.045f, 0.1f}, Tone::Wood, kUpright);
  // Part of the bat in name only: `p.barrel` stays false, so no muzzle effects are built. It spans
  // 0.3 to 0.52, and the flattened ball below rounds off its end.
  Tube(b, "Barrel", {0, 0.41f, 0}, {0.06f, 0.06f, 0.22f}, Tone::Wood, kUpright);
  Ball(b, "End", {0, 0.52f, 0}, {0.06f, 0.03f, 0.06f}, Tone::Wood);
}

}  // namespace game::city_weapons
