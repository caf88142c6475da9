/*
 * Builds UI widgets from code: the builders create objects under a given parent, add and wire
 * their components, and return the part the caller goes on to use. Child makes the object and
 * Place or Stretch sets its rectangle; Panel and Label sit on top of those and are the pieces the
 * larger widgets are composed of. Positions and sizes are meant for the 1920 by 1080 reference
 * that ScreenCanvas sets. The disc and ring sprites are drawn pixel by pixel on first use and then
 * found again by name.
 */
#include "game/scenes/ui_kit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "engine/render/sprite_textures.h"
#include "engine/render/texture2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"

namespace game::ui_kit {

namespace {

// Also the height of a toggle's row, so the box fills the row from top to bottom.
constexpr float kToggleBox = 64.0f;
constexpr float kSliderWidth = 560.0f;
constexpr float kSliderHeight = 28.0f;
constexpr float kHandleSize = 56.0f;
// Used behind bars and text entries; slider tracks take kQuietButtonColor, so a change here does
// not reach them.
const engine::Color kTrackColor{0.0f, 0.0f, 0.0f, 0.55f};
const engine::Color kStickColor{1.0f, 1.0f, 1.0f, 0.18f};
const engine::Color kKnobColor{1.0f, 1.0f, 1.0f, 0.6f};

engine::GameObject* Child(engine::GameObject& parent, const std::string& name) {
  return engine::GameObject::Create(name, parent.transform());
}

engine::RectTransform* Place(engine::GameObject& object, engine::Vector2 position, engine::Vector2 size,
                             engine::Vector2 anchor = {0.5f, 0.5f}) {
  engine::RectTransform* rect = engine::RectTransform::Of(&object);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  // The pivot equals the anchor, so the position is measured between matching points of parent and
  // element. With anchor (0, 0) and position (20, 20), the element's corner lies 20 units inside
  // the parent's same corner, whatever the element's size.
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
  // With the anchors on the parent's opposite corners, a zero size delta means exactly the
  // parent's size, and the element follows when the parent is resized.
  rect->SetSizeDelta({0.0f, 0.0f});
}

// A slider's parts on `row`: the track, its fill and the handle, centred at `centre`.
engine::Slider* Track(engine::GameObject& row, engine::Vector2 centre, engine::Vector2 size, float handleSize) {
  // Created first so that the fill, and then the handle, are drawn over it as later siblings.
  Panel(row, "Background", centre, size, kQuietButtonColor);

  // The fill and the handle each get an area of the track's size as parent, because the slider
  // moves them by anchors, which are fractions of the parent's rectangle.
  engine::GameObject* fillArea = Child(row, "Fill Area");
  Place(*fillArea, centre, size);
  engine::Image* fill = Panel(*fillArea, "Fill", {0.0f, 0.0f}, {0.0f, 0.0f}, kButtonColor);
  fill->raycastTarget = false;

  engine::GameObject* handleArea = Child(row, "Handle Slide Area");
  Place(*handleArea, centre, size);
  engine::Image* handle = Panel(*handleArea, "Handle", {0.0f, 0.0f}, {handleSize, handleSize}, kTextColor);

  auto* slider = row.AddComponent<engine::Slider>();
  slider->targetGraphic = handle;
  slider->fillRect = engine::RectTransform::Of(fill->gameObject());
  slider->handleRect = engine::RectTransform::Of(handle->gameObject());
  return slider;
}

}  // namespace

engine::GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
  engine::GameObject* canvas = engine::GameObject::Create(name);
  canvas->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  auto* scaler = canvas->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = engine::Vector2(1920, 1080);
  // Width and height weigh equally in the scale. A 3840 by 2160 screen is twice the reference both
  // ways, so everything doubles; on other shapes the scale lies between the two ratios.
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
  // Captions lie on top of buttons and rows, so a label that took presses would stand between the
  // pointer and the control beneath.
  label->raycastTarget = false;
  return label;
}

engine::Button* TextButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick,
                           engine::Color color, int fontSize) {
  engine::Image* face = Panel(parent, name, position, size, color);
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  // An empty function is not registered, since calling an empty std::function throws. The caller
  // may add listeners to the returned button instead.
  if (onClick) button->onClick.AddListener(std::move(onClick));
  engine::Text* text = Label(*face->gameObject(), "Text", caption, {0.0f, 0.0f}, size, fontSize);
  // Replaces the placement Label has just made, so the caption keeps covering the face if the
  // button is resized later.
  Stretch(*text->gameObject());
  return button;
}

engine::Toggle* LabelledToggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, std::function<void()> onChanged) {
  // The whole row takes the press, not only the box.
  engine::GameObject* row = Panel(parent, name, position, {560.0f, kToggleBox}, engine::Color(0, 0, 0, 0))->gameObject();
  // The row is 560 wide, so its left edge is at -280; a 64 wide box centred at -248 starts exactly
  // there and ends at -216. The caption, 460 wide around 48, runs from -182 to 278 and stays
  // inside the row.
  engine::Image* box = Panel(*row, "Background", {-248.0f, 0.0f}, {kToggleBox, kToggleBox}, kQuietButtonColor);
  engine::Image* check = Panel(*box->gameObject(), "Checkmark", {0.0f, 0.0f}, {40.0f, 40.0f}, kButtonColor);
  check->raycastTarget = false;
  auto* toggle = row->AddComponent<engine::Toggle>();
  toggle->targetGraphic = box;
  toggle->graphic = check;
  // The new state is dropped here, so the callback runs for both on and off and has to read the
  // toggle itself.
  if (onChanged) toggle->onValueChanged.AddListener([call = std::move(onChanged)](bool) { call(); });
  Label(*row, "Label", caption, {48.0f, 0.0f}, {460.0f, kToggleBox}, 36, engine::TextAnchor::MiddleLeft);
  return toggle;
}

engine::Slider* LabelledSlider(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, float min, float max, bool wholeNumbers) {
  engine::GameObject* row = Child(parent, name);
  Place(*row, position, {kSliderWidth, kHandleSize + 52.0f});
  Label(*row, "Label", caption, {0.0f, 40.0f}, {kSliderWidth, 44.0f}, 34, engine::TextAnchor::MiddleLeft);
  // The handle is placed 56 high around -14, reaching from -42 to 14, which keeps it clear of the
  // caption, whose near edge is at 40 - 22 = 18.
  engine::Slider* slider = Track(*row, {0.0f, -14.0f}, {kSliderWidth, kSliderHeight}, kHandleSize);
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  slider->SetWholeNumbers(wholeNumbers);
  return slider;
}

engine::GameObject* Group(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size, engine::Vector2 anchor) {
  engine::GameObject* group = Child(parent, name);
  Place(*group, position, size, anchor);
  return group;
}

engine::GameObject* FullGroup(engine::GameObject& parent, const std::string& name) {
  engine::GameObject* group = Child(parent, name);
  Stretch(*group);
  return group;
}

engine::Image* Bar(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                   engine::Vector2 size, engine::Color fill, engine::Image::FillMethod method) {
  engine::Image* track = Panel(parent, name, position, size, kTrackColor);
  track->raycastTarget = false;
  engine::Image* bar = FullPanel(*track->gameObject(), "Fill", fill);
  bar->raycastTarget = false;
  bar->type = engine::Image::Type::Filled;
  bar->fillMethod = method;
  // The caller gets the fill, not the track, and shows progress through its fill amount. To move
  // or hide the whole bar, use the parent object.
  return bar;
}

engine::Slider* PlainSlider(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                            engine::Vector2 size, float min, float max, engine::Slider::Direction direction) {
  const bool vertical =
      direction == engine::Slider::Direction::BottomToTop || direction == engine::Slider::Direction::TopToBottom;
  engine::GameObject* row = Child(parent, name);
  const float across = vertical ? size.x : size.y;
  const float handle = across * 2.0f;
  // Only the cross axis grows, to make room for a handle twice as thick as the track. A horizontal
  // 400 by 20 slider gets a 400 by 40 row, a vertical 20 by 400 one a 40 by 400 row.
  Place(*row, position, {size.x + (vertical ? handle - across : 0.0f), size.y + (vertical ? 0.0f : handle - across)});
  engine::Slider* slider = Track(*row, {0.0f, 0.0f}, size, handle);
  // The fill covers the track across; the slider sets its extent along.
  engine::RectTransform* fill = slider->fillRect.get();
  // Index of the cross axis: x (0) for a vertical slider, y (1) for a horizontal one.
  const int a = vertical ? 0 : 1;
  engine::Vector2 lo = fill->anchorMin();
  engine::Vector2 hi = fill->anchorMax();
  // The fill has a zero size delta, so anchors at 0 and 1 on this axis make it as thick as the
  // track. The other axis is left alone for the slider.
  lo[a] = 0.0f;
  hi[a] = 1.0f;
  fill->SetAnchorMin(lo);
  fill->SetAnchorMax(hi);
  slider->SetDirection(direction);
  slider->SetMinValue(min);
  slider->SetMaxValue(max);
  return slider;
}

engine::TouchButton* HoldButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                engine::Vector2 position, engine::Vector2 size, const std::string& buttonName,
                                engine::Color color, int fontSize) {
  engine::Image* face = Panel(parent, name, position, size, color);
  auto* button = face->gameObject()->AddComponent<engine::TouchButton>();
  // Unlike TextButton there is no callback: the control is identified by this name, which is
  // independent of the visible caption.
  button->buttonName = buttonName;
  engine::Text* text = Label(*face->gameObject(), "Text", caption, {0.0f, 0.0f}, size, fontSize);
  Stretch(*text->gameObject());
  return button;
}

engine::Joystick* Stick(engine::GameObject& parent, const std::string& name, engine::Vector2 position, float baseSize,
                        float knobSize, engine::Joystick::AxisOption axes, const std::string& horizontalAxis,
                        const std::string& verticalAxis) {
  engine::Image* base = Panel(parent, name, position, {baseSize, baseSize}, kStickColor);
  engine::Image* knob = Panel(*base->gameObject(), "Knob", {0.0f, 0.0f}, {knobSize, knobSize}, kKnobColor);
  // The joystick sits on the knob rather than the base, so the returned component's object is the
  // moving part.
  auto* stick = knob->gameObject()->AddComponent<engine::Joystick>();
  // Lets the knob travel until its edge meets the base's edge: a base of 300 and a knob of 120
  // give 90. The knob must be smaller than the base, or the range is zero or negative.
  stick->movementRange = (baseSize - knobSize) / 2.0f;
  stick->axesToUse = axes;
  stick->horizontalAxisName = horizontalAxis;
  stick->verticalAxisName = verticalAxis;
  return stick;
}

engine::InputField* TextEntry(engine::GameObject& parent, const std::string& name, const std::string& hint,
                              engine::Vector2 position, engine::Vector2 size, int fontSize) {
  engine::Image* box = Panel(parent, name, position, size, kTrackColor);
  // Leaves 16 units free at each side, as the text is centred in the box: a 300 wide entry has 268
  // for text. Hint and typed text share this rectangle, so they start at the same place.
  const engine::Vector2 inner{size.x - 32.0f, size.y};
  engine::Text* placeholder = Label(*box->gameObject(), "Placeholder", hint, {0.0f, 0.0f}, inner, fontSize,
                                    engine::TextAnchor::MiddleLeft);
  // Overrides the colour Label set, so the hint looks fainter than typed text.
  placeholder->color = engine::Color(1.0f, 1.0f, 1.0f, 0.45f);
  engine::Text* text =
      Label(*box->gameObject(), "Text", "", {0.0f, 0.0f}, inner, fontSize, engine::TextAnchor::MiddleLeft);
  auto* field = box->gameObject()->AddComponent<engine::InputField>();
  field->targetGraphic = box;
  field->textComponent = text;
  field->placeholder = placeholder;
  return field;
}

namespace {

/// A white circle of the sprite's size with a soft rim, hollow inside `hole` pixels of
/// radius (0: a full disc).
engine::UiSprite RoundSprite(const char* name, float hole) {
  constexpr int kSize = 64;
  engine::SpriteTextures& sprites = engine::SpriteTextures::Get();
  // The name is the only key. A second call with the same name and another `hole` would get the
  // first texture back, so each radius needs its own name.
  if (sprites.Find(name) == nullptr) {
    auto texture = std::make_shared<engine::Texture2D>(kSize, kSize);
    texture->name = name;
    const float centre = kSize / 2.0f;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Distance is taken from the pixel's middle, hence the 0.5: columns 31 and 32 are then
        // equally far from the centre at 32, and the circle is symmetric.
        const float d = std::hypot(static_cast<float>(x) + 0.5f - centre, static_cast<float>(y) + 0.5f - centre);
        // A pixel of soft edge keeps the rims smooth.
        const float outer = std::clamp(centre - d, 0.0f, 1.0f);
        // For a hole of 26, alpha rises from 0 to 1 between distances 26 and 27, stays full up to
        // 31 and falls to 0 at 32. Without a hole the factor is 1, leaving the outer rim alone to
        // shape the disc.
        const float inner = hole > 0.0f ? std::clamp(d - hole, 0.0f, 1.0f) : 1.0f;
        // Colour stays white throughout and only alpha varies, so a tint shows unchanged and the
        // soft rim does not darken.
        texture->SetPixel(x, y, engine::Color(1.0f, 1.0f, 1.0f, outer * inner));
      }
    }
    texture->Apply();
    sprites.Set(name, texture);
  }
  return {name, {static_cast<float>(kSize), static_cast<float>(kSize)}};
}

}  // namespace

engine::UiSprite DiscSprite() { return RoundSprite("Disc", 0.0f); }

engine::UiSprite RingSprite() { return RoundSprite("Ring", 26.0f); }

}  // namespace game::ui_kit
