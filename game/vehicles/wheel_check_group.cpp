/*
 * Switches the ground-probe flag of a whole set of wheels and hover points in one pass, skipping
 * refs that give null, so a group may still list members that are gone.
 */
#include "game/vehicles/wheel_check_group.h"

#include "game/vehicles/hover_wheel.h"
#include "game/vehicles/wheel.h"

namespace game {

namespace {
void SetContact(const WheelCheckGroup& group, bool on) {
  for (const engine::Ref<Wheel>& w : group.wheels) {
    if (Wheel* wheel = w.get()) wheel->getContact = on;
  }
  for (const engine::Ref<HoverWheel>& h : group.hoverWheels) {
    if (HoverWheel* point = h.get()) point->getContact = on;
  }
}
}  // namespace

void WheelCheckGroup::Activate() const { SetContact(*this, true); }

void WheelCheckGroup::Deactivate() const { SetContact(*this, false); }

}  // namespace game
