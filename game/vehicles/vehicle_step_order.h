#pragma once
// Where each part of the vehicle physics runs within a physics step. Forces only act at
// the next physics step, so running every vehicle's part of one kind before the next
// kind gives each vehicle this order: the root's summary, then the ground probes with
// the springs, the engine, the gearbox, the wheels' drive and grip, and the assists.

namespace game::vehicle_order {

/// Scene-wide values the layer reads (the world's up, the time factors).
inline constexpr int kWorld = -300;
/// VehicleParent: inputs, summary, staggered probes.
inline constexpr int kRoot = -200;
/// SteeringControl.
inline constexpr int kSteering = -190;
/// Suspension, with its wheel's ground probe first.
inline constexpr int kSuspension = -180;
/// Motor and GasMotor: boost, then the engine.
inline constexpr int kMotor = -170;
/// GearboxTransmission.
inline constexpr int kTransmission = -160;
/// Wheel: drive, grip, tyre state.
inline constexpr int kWheel = -150;
/// VehicleAssist.
inline constexpr int kAssist = -140;

}  // namespace game::vehicle_order
