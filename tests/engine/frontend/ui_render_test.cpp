// The UI over the 3D view: canvases in sorting order, images whole or partly filled, text
// with its rich-text colours, what hides a graphic, and rect masks cutting it.

#include "engine/render/render_settings.h"
#include "engine/render/sprite_textures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "offscreen_fixture.h"

namespace engine::testing {
namespace {

// Draws UI through a camera into an offscreen picture and checks single pixels of it. A test
// builds its canvases, calls Frame() for a shot of the current state, and samples that shot; a
// change to the scene shows up only in a later Frame().
class UiRenderTest : public OffscreenTest {
 protected:
  // The sky is black so that a pixel no graphic covers reads (0, 0, 0), which the tests take as
  // "not drawn". The one test that needs another background sets it after this.
  void SetUp() override {
    OffscreenTest::SetUp();
    RenderSettings::Get().skyColor = Color::black();
    AddCamera();
  }

  // Returns the object and not the Canvas, because callers parent graphics to it and look the
  // component up again when they need it.
  GameObject* NewCanvas(int order) {
    GameObject* object = GameObject::Create("Canvas");
    object->AddComponent<Canvas>()->sortingOrder = order;
    return object;
  }

  /// An image stretched over its parent.
  Image* FullImage(GameObject* parent, const Color& color) {
    GameObject* object = GameObject::Create("Image", parent->transform());
    auto* image = object->AddComponent<Image>();
    image->color = color;
    RectTransform* rt = RectTransform::Of(object);
    // Anchors on opposite corners tie the rect to its parent's edges. The size delta is added to
    // that span, so it has to be zero for an exact fit.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    return image;
  }

  // Takes a point as shares of the width and height, with y counted up from the bottom. Shares
  // must stay below 1: a share of 1 gives kWidth or kHeight, one past the last pixel.
  Color32 AtShare(const Texture2D& shot, float sx, float sy) {
    return At(shot, Mathf::RoundToInt(sx * kWidth), Mathf::RoundToInt(sy * kHeight));
  }
};

TEST_F(UiRenderTest, FilledImagesShowTheirShare) {
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    Vector2 filled;  // share of the screen
    Vector2 empty;
  };
  // The two points lie on either side of the fill's edge. Horizontal from the right at 0.3 covers
  // x above 0.7, so 0.9 is green and 0.5 is not. Three quarters clockwise from the bottom passes
  // lower left, upper left and upper right, leaving only the lower right empty.
  const Case cases[] = {
      {"horizontal from the left", Image::FillMethod::Horizontal, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}},
      {"horizontal from the right", Image::FillMethod::Horizontal, 1, true, 0.3f, {0.9f, 0.5f}, {0.5f, 0.5f}},
      {"vertical from the bottom", Image::FillMethod::Vertical, 0, true, 0.5f, {0.5f, 0.25f}, {0.5f, 0.75f}},
      {"radial 360 from the top, clockwise", Image::FillMethod::Radial360, 2, true, 0.25f, {0.75f, 0.8f},
       {0.25f, 0.8f}},
      {"radial 360 from the top, counter-clockwise", Image::FillMethod::Radial360, 2, false, 0.25f, {0.25f, 0.8f},
       {0.75f, 0.8f}},
      {"radial 360 three quarters", Image::FillMethod::Radial360, 0, true, 0.75f, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {"radial 90 from the bottom left", Image::FillMethod::Radial90, 0, false, 0.5f, {0.9f, 0.2f}, {0.2f, 0.9f}},
      {"radial 180 from the bottom", Image::FillMethod::Radial180, 0, false, 0.5f, {0.9f, 0.5f}, {0.1f, 0.5f}},
  };
  // One image goes through all the cases, so the loop has to set all four fill values each time,
  // or a case would inherit them from the one before.
  Image* image = FullImage(NewCanvas(0), Color::green());
  image->type = Image::Type::Filled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    const auto shot = Frame();
    EXPECT_TRUE(Near(AtShare(*shot, c.filled.x, c.filled.y), Color32(0, 255, 0, 255)))
        << AtShare(*shot, c.filled.x, c.filled.y);
    EXPECT_TRUE(Near(AtShare(*shot, c.empty.x, c.empty.y), Color32(0, 0, 0, 255)))
        << AtShare(*shot, c.empty.x, c.empty.y);
  }
}

// The sprite names its picture, and the name is looked up when drawing: a plain rect before the
// picture is registered, the picture afterwards, and a plain rect again once it is taken away.
TEST_F(UiRenderTest, NamedSpritesDrawTheirTextureTintedByTheColour) {
  auto picture = std::make_shared<Texture2D>(2, 1);
  picture->SetPixel(0, 0, Color::red());
  picture->SetPixel(1, 0, Color::clear());
  // Point filtering puts a hard edge at mid-screen, so the samples at 0.1 and 0.9 see one texel
  // each and no blend of the two.
  picture->filterMode = FilterMode::Point;
  picture->wrapMode = TextureWrapMode::Clamp;
  picture->Apply();
  // Blue tells the sky apart from the white plain rect and from the black that the tint gives
  // further down.
  RenderSettings::Get().skyColor = Color::blue();
  Image* image = FullImage(NewCanvas(0), Color::white());
  image->sprite = UiSprite{"Half", {2, 1}};
  EXPECT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(255, 255, 255, 255))) << "no picture yet: a plain rect";
  SpriteTextures::Get().Set("Half", picture);
  auto shot = Frame();
  EXPECT_TRUE(Near(AtShare(*shot, 0.1f, 0.5f), Color32(255, 0, 0, 255))) << AtShare(*shot, 0.1f, 0.5f);
  EXPECT_TRUE(Near(AtShare(*shot, 0.9f, 0.5f), Color32(0, 0, 255, 255)))
      << "clear texels show what is behind: " << AtShare(*shot, 0.9f, 0.5f);
  // Red (1, 0, 0) times cyan (0, 1, 1) is zero in all three channels, so black here means the
  // colours were multiplied.
  image->color = Color(0.0f, 1.0f, 1.0f, 1.0f);
  EXPECT_TRUE(Near(AtShare(*Frame(), 0.1f, 0.5f), Color32(0, 0, 0, 255))) << "the colour tints the picture";
  // The sample moves to the right half, which was see-through a moment ago; white there shows that
  // the clear texel is no longer used.
  SpriteTextures::Get().Set("Half", nullptr);
  image->color = Color::white();
  EXPECT_TRUE(Near(AtShare(*Frame(), 0.9f, 0.5f), Color32(255, 255, 255, 255)));
}

TEST_F(UiRenderTest, HigherSortingOrderAndLaterSiblingsDrawOnTop) {
  // The higher canvas is made first, so drawing by creation order alone would leave blue on top
  // and fail.
  GameObject* top = NewCanvas(5);
  GameObject* bottom = NewCanvas(0);  // made later, still below
  FullImage(top, Color::red());
  FullImage(bottom, Color::blue());
  EXPECT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(255, 0, 0, 255)));
  // Same canvas as the red image, so now only the order among siblings decides.
  FullImage(top, Color::yellow());
  EXPECT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(255, 255, 0, 255)));
}

TEST_F(UiRenderTest, HiddenFadedAndDisabledGraphicsAreNotDrawn) {
  GameObject* canvas = NewCanvas(0);
  Image* image = FullImage(canvas, Color::red());
  // Without this baseline, a black pixel in the loop could mean that the image never showed at
  // all.
  ASSERT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(255, 0, 0, 255)));
  // Each entry hides with true and undoes exactly that with false. They act at different levels:
  // the image's object, the image component, the canvas component and a group's alpha on the
  // canvas.
  const std::function<void(bool)> hiders[] = {
      [&](bool hide) { image->gameObject()->SetActive(!hide); },
      [&](bool hide) { image->SetEnabled(!hide); },
      [&](bool hide) { canvas->GetComponent<Canvas>()->SetEnabled(!hide); },
      [&](bool hide) {
        // The group is added on the first call and found again on the second, so both calls set
        // the alpha of the same component.
        auto* group = canvas->GetComponent<CanvasGroup>();
        if (group == nullptr) group = canvas->AddComponent<CanvasGroup>();
        group->alpha = hide ? 0.0f : 1.0f;
      },
  };
  for (size_t i = 0; i < std::size(hiders); ++i) {
    SCOPED_TRACE(i);
    hiders[i](true);
    EXPECT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(0, 0, 0, 255)));
    // Undoing and checking for red again ensures that the next black frame is due to the next
    // hider alone.
    hiders[i](false);
    EXPECT_TRUE(Near(AtShare(*Frame(), 0.5f, 0.5f), Color32(255, 0, 0, 255)));
  }
}

TEST_F(UiRenderTest, RichTextColoursItsRunsAndHidesItsTags) {
  GameObject* canvas = NewCanvas(0);
  GameObject* label = GameObject::Create("Label", canvas->transform());
  auto* text = label->AddComponent<Text>();
  // Both runs hold the same two letters, so in centred text the change of colour falls on the
  // middle of the screen: red left, green right.
  text->SetText("<color=#ff0000>MM</color><color=lime>MM</color>");
  text->fontSize = 30;
  text->alignment = TextAnchor::MiddleCenter;
  RectTransform* rt = RectTransform::Of(label);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});

  const auto shot = Frame();
  int redLeft = 0;
  int redRight = 0;
  int greenLeft = 0;
  int greenRight = 0;
  int other = 0;
  // Scans the whole screen, so the test needs no exact glyph positions and also catches stray
  // pixels far from the text.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const Color32 c = At(*shot, x, y);
      const bool left = x < kWidth / 2;
      // Smoothed glyph edges fade towards black and may fit no group: (90, 0, 0) is too dim for
      // red and has no second channel to count as other, so it is ignored.
      if (c.r > 120 && c.g < 20) {
        (left ? redLeft : redRight)++;
      } else if (c.g > 120 && c.r < 20) {
        (left ? greenLeft : greenRight)++;
      } else if (c.b > 20 || (c.r > 20 && c.g > 20)) {
        other++;  // the base grey would mean a tag was drawn as text
      }
    }
  }
  EXPECT_GT(redLeft, 40);
  EXPECT_GT(greenRight, 40);
  EXPECT_EQ(redRight, 0);
  EXPECT_EQ(greenLeft, 0);
  EXPECT_EQ(other, 0);
}

TEST_F(UiRenderTest, TextAlignsInsideItsRect) {
  GameObject* canvas = NewCanvas(0);
  GameObject* label = GameObject::Create("Label", canvas->transform());
  auto* text = label->AddComponent<Text>();
  // A single narrow letter fits inside one quarter of the screen, which the count below relies on.
  text->SetText("I");
  text->color = Color::white();
  text->fontSize = 40;
  RectTransform* rt = RectTransform::Of(label);
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  struct Case {
    TextAnchor anchor;
    Vector2 inside;  // the quarter of the screen the glyph lands in (0 or 1 per axis)
  };
  // The second axis counts upwards, so the upper left corner is {0, 1}.
  for (const Case& c : {Case{TextAnchor::UpperLeft, {0, 1}}, Case{TextAnchor::LowerRight, {1, 0}},
                        Case{TextAnchor::UpperRight, {1, 1}}}) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    text->alignment = c.anchor;
    const auto shot = Frame();
    int lit[2][2] = {{0, 0}, {0, 0}};
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Integer division picks the half: with a width of 160, x = 79 gives 0 and x = 80 gives 1.
        if (At(*shot, x, y).r > 128) lit[x * 2 / kWidth][y * 2 / kHeight]++;
      }
    }
    const int qx = static_cast<int>(c.inside.x);
    const int qy = static_cast<int>(c.inside.y);
    EXPECT_GT(lit[qx][qy], 20);
    // The sum over all quarters equals the expected one only if the other three are empty.
    EXPECT_EQ(lit[0][0] + lit[0][1] + lit[1][0] + lit[1][1], lit[qx][qy]);
  }
}

TEST_F(UiRenderTest, MaskedImageIsDrawnOnlyInsideItsFrame) {
  struct Case {
    const char* name;
    float scale;
    Vector2 at;  // the frame's anchored position, canvas units
    Vector2 size;
    // A 30 x 40 frame turned by 90 degrees has bounds of 40 x 30, the same pixels as the plain
    // case.
    float turn;  // degrees
  };
  // Each lays the frame over the pixels [20, 60) x [50, 80), the upper left of the screen.
  const Case cases[] = {
      {"plain", 1.0f, {-40, 20}, {40, 30}, 0.0f},
      {"scaled canvas", 2.0f, {-20, 10}, {20, 15}, 0.0f},
      {"turned frame clips to its bounds", 1.0f, {-40, 20}, {30, 40}, 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* canvas = NewCanvas(0);
    canvas->GetComponent<Canvas>()->SetScaleFactor(c.scale);
    GameObject* frame = GameObject::Create("Frame", canvas->transform());
    frame->AddComponent<RectMask2D>();
    RectTransform* rt = RectTransform::Of(frame);
    rt->SetAnchoredPosition(c.at);
    rt->SetSizeDelta(c.size);
    frame->transform()->SetLocalRotation(Quaternion::Euler(0, 0, c.turn));
    // A map much bigger than the screen, turned inside its frame.
    GameObject* map = GameObject::Create("Map", frame->transform());
    // At 400 units a side the map covers the frame at any angle, so the straight edges of the red
    // area can come only from the mask.
    map->AddComponent<Image>()->color = Color::red();
    RectTransform::Of(map)->SetSizeDelta({400, 400});
    map->transform()->SetLocalRotation(Quaternion::Euler(0, 0, 30));
    // Drawn after the map with the same texture: the cut must end with the frame.
    GameObject* marker = GameObject::Create("Marker", canvas->transform());
    marker->AddComponent<Image>()->color = Color::green();
    RectTransform* mrt = RectTransform::Of(marker);
    // Dividing by the scale keeps the marker on the same pixels in all cases: at scale 2, 22.5
    // units are again 45 pixels.
    mrt->SetAnchoredPosition(Vector2(45, -25) / c.scale);
    mrt->SetSizeDelta(Vector2(20, 20) / c.scale);

    const auto shot = Frame();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        Color32 want(0, 0, 0, 255);
        // Positions count from the screen's centre, (80, 45): the frame's centre is at (40, 65),
        // the marker's at (125, 20), and half their sizes to either side give these ranges.
        if (x >= 20 && x < 60 && y >= 50 && y < 80) want = Color32(255, 0, 0, 255);
        if (x >= 115 && x < 135 && y >= 10 && y < 30) want = Color32(0, 255, 0, 255);
        // The count goes up for mismatches only, and just the first three are printed, so a badly
        // wrong frame doesn't flood the log.
        if (!Near(At(*shot, x, y), want) && ++wrong <= 3) ADD_FAILURE() << x << "," << y << ": " << At(*shot, x, y);
      }
    }
    EXPECT_EQ(wrong, 0);
    canvas->SetActive(false);  // out of the next case's way
  }
}

}  // namespace
}  // namespace engine::testing
