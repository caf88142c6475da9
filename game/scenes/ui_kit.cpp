#include "game/scenes/ui_kit.h"

#include <utility>

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace game::ui_kit {

namespace {

constexpr float kToggleBox = 64.0f;
constexpr float kSliderWidth = 560.0f;
constexpr float kSliderHeight = 28.0f;
constexpr float kHandleSize = 56.0f;

engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
  return engine::GameObject::Create(name, parent.transform());
}

engine::RectTransform* Place(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size,
                             engine::Vector2 anchor = {0.5f, 0.5f}) {
  engine::RectTransform* rect = engine::RectTransform::Of(&object);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(anchor);
  rect->SetAnchoredPosition(position);
  rect->SetSizeDelta(size);
  return rect;
}

void Stretch(engine::GameObject& object) {
  engine::RectTransform* rect = engine::RectTransform::Of(&object);
  rect->SetAnchorMin({0.0f, 0.0f});
  rect->SetAnchorMax({1.0f, 1.0f});
  rect->SetAnchoredPosition({0.0f, 0.0f});
  rect->SetSizeDelta({0.0f, 0.0f});
}

}  // namespace

engine::GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
  engine::GameObject* canvas = engine::GameObject::Create(name);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = engine::Vector2(1920, 1080);
  scaler->matchWidthOrHeight = 0.5f;
  return canvas;
}

engine::Image* Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                     engine::Vector2 size, engine::Color color) {
  engine::GameObject* object = Child(parent, name);
  Place(*object, position, size);
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Image* FullPanel(engine::GameObject& parent, const std::string& name, engine::Color color) {
  engine::GameObject* object = Child(parent, name);
  Stretch(*object);
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

engine::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, int fontSize, engine::TextAnchor alignment,
                    engine::Vector2 anchor) {
  engine::GameObject* object = Child(parent, name);
  Place(*object, position, size, anchor);
  auto* label = object->AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->alignment = alignment;
  label->color = kTextColor;
  label->raycastTarget = false;
  return label;
}

engine::Button* TextButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick,
                           engine::Color color, int fontSize) {
  engine::Image* face = Panel(parent, name, position, size, color);
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  if (onClick) button->onClick.AddListener(std::move(onClick));
  engine::Text* text = Label(*face->gameObject(), "Text", caption, {0.0f, 0.0f}, size, fontSize);
  Stretch(*text->gameObject());
  return button;
}

engine::Toggle* LabelledToggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, std::function<void()> onChanged) {
  // The whole row takes the press, not only the box.
  engine::GameObject* row = Panel(parent, name, position, {560.0f, kToggleBox}, engine::Color(0, 0, 0, 0))->gameObject();
  engine::Image* box = Panel(*row, "Background", {-248.0f, 0.0f}, {kToggleBox, kToggleBox}, kQuietButtonColor);
  engine::Image* check = Panel(*box->gameObject(), "Checkmark", {0.0f, 0.0f}, {40.0f, 40.0f}, kButtonColor);
  check->raycastTarget = false;
  auto* toggle = row->AddComponent<engine::Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = check;
  if (onChanged) toggle->onValueChanged.AddListener([call = std::move(onChanged)](bool) { call(); });
  Label(*row, "Label", caption, {48.0f, 0.0f}, {460.0f, kToggleBox}, 36, engine::TextAnchor::MiddleLeft);
  return toggle;
}

engine::Slider* LabelledSlider(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, float min, float max, bool wholeNumbers) {
  engine::GameObject* row = Child(parent, name);
  Place(*row, position, {kSliderWidth, kHandleSize + 52.0f});
  Label(*row, "Label", caption, {0.0f, 40.0f}, {kSliderWidth, 44.0f}, 34, engine::TextAnchor::MiddleLeft);
  Panel(*row, "Background", {0.0f, -14.0f}, {kSliderWidth, kSliderHeight}, kQuietButtonColor);

  engine::GameObject* fillArea = Child(*row, "Fill Area");
  Place(*fillArea, {0.0f, -14.0f}, {kSliderWidth, kSliderHeight});
  engine::Image* fill = Panel(*fillArea, "Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, kButtonColor);
  fill->raycastTarget = false;

  engine::GameObject* handleArea = Child(*row, "Handle Slide Area");
  Place(*handleArea, {0.0f, -14.0f}, {kSliderWidth, kSliderHeight});
  engine::Image* handle = Panel(*handleArea, "Handle", {0.0f, 0.0f}, {kHandleSize, kHandleSize}, kTextColor);

  auto* slider = row->AddComponent<engine::Slider>();
  slider->targetGraphic = handle;
  slider->fillRect = engine::RectTransform::Of(fill->gameObject());
  slider->handleRect = engine::RectTransform::Of(handle->gameObject());
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetWholeNumbers(wholeNumbers);
  return slider;
}

}  // namespace game::ui_kit
