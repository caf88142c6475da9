#pragma once
// Builders for the screen-space controls of the menus and the display: panels, groups,
// labels, buttons, toggles, sliders, bars, sticks and text entries laid out on a
// 1920 x 1080 reference canvas, positioned from their parent's centre unless an anchor
// is given.

#include <functional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/joystick.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/touch_button.h"
#include "engine/ui/ui_sprite.h"

namespace game::ui_kit {

inline const engine::Color kPanelColor{0.08f, 0.09f, 0.12f, 0.92f};
inline const engine::Color kButtonColor{0.95f, 0.62f, 0.1f, 1.0f};
inline const engine::Color kQuietButtonColor{0.25f, 0.28f, 0.34f, 1.0f};
inline const engine::Color kTextColor = engine::Color::white();

/// A screen canvas scaled from 1920 x 1080 halfway between width and height.
engine::GameObject* ScreenCanvas(const std::string& name, int sortingOrder = 0);
/// A plain coloured rectangle.
engine::Image* Panel(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                     engine::Vector2 size, engine::Color color = kPanelColor);
/// A panel stretched over the whole parent.
engine::Image* FullPanel(engine::GameObject& parent, const std::string& name, engine::Color color);
/// White text that takes no presses; `anchor` (0..1 of the parent) is also its pivot.
engine::Text* Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    engine::Vector2 position, engine::Vector2 size, int fontSize,
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                    engine::Vector2 anchor = {0.5f, 0.5f});
/// A button with a centred caption; `onClick` is bound to its click.
engine::Button* TextButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                           engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick,
                           engine::Color color = kButtonColor, int fontSize = 40);
/// A labelled switch: a box, its check mark and the caption to its right.
engine::Toggle* LabelledToggle(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, std::function<void()> onChanged);
/// A labelled horizontal slider between `min` and `max`.
engine::Slider* LabelledSlider(engine::GameObject& parent, const std::string& name, const std::string& caption,
                               engine::Vector2 position, float min, float max, bool wholeNumbers);

/// An empty rectangle that holds other controls; `anchor` (0..1 of the parent) is also
/// its pivot, so a group at a corner is positioned from that corner.
engine::GameObject* Group(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                          engine::Vector2 size, engine::Vector2 anchor = {0.5f, 0.5f});
/// An empty rectangle stretched over the whole parent.
engine::GameObject* FullGroup(engine::GameObject& parent, const std::string& name);
/// A bar: a dark track with a filled image over it, full at the start; returns the fill.
engine::Image* Bar(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                   engine::Vector2 size, engine::Color fill,
                   engine::Image::FillMethod method = engine::Image::FillMethod::Horizontal);
/// A slider without a caption: track, fill and handle along `direction`, `size` the track.
engine::Slider* PlainSlider(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                            engine::Vector2 size, float min, float max,
                            engine::Slider::Direction direction = engine::Slider::Direction::LeftToRight);
/// A button that is held while pressed, writing the virtual button `buttonName`; it has
/// a centred caption.
engine::TouchButton* HoldButton(engine::GameObject& parent, const std::string& name, const std::string& caption,
                                engine::Vector2 position, engine::Vector2 size, const std::string& buttonName,
                                engine::Color color = kQuietButtonColor, int fontSize = 36);
/// An on-screen stick: a square base and the knob that follows the finger within it,
/// writing the two virtual axes (named as the joystick's defaults unless given).
engine::Joystick* Stick(engine::GameObject& parent, const std::string& name, engine::Vector2 position,
                        float baseSize, float knobSize,
                        engine::Joystick::AxisOption axes = engine::Joystick::AxisOption::Both,
                        const std::string& horizontalAxis = "Horizontal",
                        const std::string& verticalAxis = "Vertical");
/// A white disc on a clear ground, for round buttons and icon dots; its texture is made
/// for the current engine on first use.
engine::UiSprite DiscSprite();
/// A white ring, for outlines that take a colour.
engine::UiSprite RingSprite();
/// A one-line text entry with a greyed hint shown while it is empty.
engine::InputField* TextEntry(engine::GameObject& parent, const std::string& name, const std::string& hint,
                              engine::Vector2 position, engine::Vector2 size, int fontSize = 36);

}  // namespace game::ui_kit
