#pragma once
// A screen, a canvas and a scripted pointer, with helpers to lay out controls by
// anchored position and size and to record the events an object receives.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/ui_screen.h"

namespace engine::testing {

/// Writes every pointer event it receives as "<label>.<event>".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  void OnDrag(PointerEventData&) override { Add("drag"); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }

 private:
  void Add(const char* what) { log_->push_back(label_ + "." + what); }
  std::vector<std::string>* log_;
  std::string label_;
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    UiScreen::Current().SetSize(1600, 900);
    canvasObject = GameObject::Create("Canvas");
    canvas = canvasObject->AddComponent<Canvas>();
    input = &ScriptedInput::Install();
    driver = std::make_unique<UiDriver>(*input, [this] { h.Step(1, 1.0 / 60.0); });
  }

  /// An image of `size` at `position` from its parent's centre.
  GameObject* Panel(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* go = GameObject::Create(name, parent != nullptr ? parent : canvasObject->transform());
    go->AddComponent<Image>();
    RectTransform* rt = RectTransform::Of(go);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return go;
  }

  Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size, int* counter) {
    GameObject* go = Panel(name, parent, position, size);
    Button* button = go->AddComponent<Button>();
    button->onClick.AddListener([counter] { ++*counter; });
    return button;
  }

  /// Screen point of the canvas centre plus an offset in canvas units.
  Vector2 Screen(Vector2 canvasOffset) const {
    return Vector2(800.0f, 450.0f) + canvasOffset * canvas->scaleFactor();
  }

  // Members written by components come before the harness, so they outlive it.
  std::vector<std::string> events;
  int clicks = 0;
  int otherClicks = 0;
  Harness h;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  ScriptedInput* input = nullptr;
  std::unique_ptr<UiDriver> driver;
};

}  // namespace engine::testing
