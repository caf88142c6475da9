#pragma once
// On the full map's image: a plain tap sets the waypoint where the finger or the mouse
// lifted; a drag pans the map instead, and nothing is set while driving a taxi fare.

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"

namespace game {

class PlaceMarker : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IDragHandler,
                    public engine::IPointerUpHandler {
 public:
  /// The press in progress may still become a waypoint tap.
  bool placeMarker = false;

  void OnPointerDown(engine::PointerEventData& data) override;
  /// Pans the map by the pointer's movement; the press is no tap any more.
  void OnDrag(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
};

}  // namespace game
