#pragma once
// Listeners for any pointer event on an object, for handlers wired in scene data (the
// press and release of a slider, a hold on an image).

#include <array>

#include "engine/core/component.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, BeginDrag, Drag, EndDrag };

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
 public:
  /// The listeners of one kind of event.
  UiEvent<PointerEventData&>& On(EventTriggerType type) { return triggers_[static_cast<size_t>(type)]; }

  void OnPointerEnter(PointerEventData& data) override { Fire(EventTriggerType::PointerEnter, data); }
  void OnPointerExit(PointerEventData& data) override { Fire(EventTriggerType::PointerExit, data); }
  void OnPointerDown(PointerEventData& data) override { Fire(EventTriggerType::PointerDown, data); }
  void OnPointerUp(PointerEventData& data) override { Fire(EventTriggerType::PointerUp, data); }
  void OnPointerClick(PointerEventData& data) override { Fire(EventTriggerType::PointerClick, data); }
  void OnBeginDrag(PointerEventData& data) override { Fire(EventTriggerType::BeginDrag, data); }
  void OnDrag(PointerEventData& data) override { Fire(EventTriggerType::Drag, data); }
  void OnEndDrag(PointerEventData& data) override { Fire(EventTriggerType::EndDrag, data); }

 private:
  void Fire(EventTriggerType type, PointerEventData& data) { triggers_[static_cast<size_t>(type)].Invoke(data); }

  std::array<UiEvent<PointerEventData&>, 8> triggers_;
};

}  // namespace engine
