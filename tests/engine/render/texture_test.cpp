// Textures: pixel access, PNG and JPEG round trips, damaged image data, screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/core.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// 3 x 2: a distinct colour in each corner so flips and swaps show.
Texture2D Corners() {
  // The middle column is left unset. The half-transparent corner lets a lost alpha channel show as
  // well.
  Texture2D t(3, 2);
  t.SetPixel(0, 0, Color::red());
  t.SetPixel(2, 0, Color::green());
  t.SetPixel(0, 1, Color::blue());
  t.SetPixel(2, 1, Color(1, 1, 1, 0.5f));
  return t;
}

TEST(Texture, PixelsReadBackWithWrapAndClamp) {
  Harness h;
  Texture2D t = Corners();
  EXPECT_EQ(Color32(t.GetPixel(0, 0)), Color32(255, 0, 0, 255));
  // Column 3 of a texture 3 wide wraps round to column 0, the red corner.
  EXPECT_EQ(Color32(t.GetPixel(3, 0)), Color32(255, 0, 0, 255));  // repeat
  t.wrapMode = TextureWrapMode::Clamp;
  // Clamping takes x = 9 to 2 and y = -4 to 0, the green corner.
  EXPECT_EQ(Color32(t.GetPixel(9, -4)), Color32(0, 255, 0, 255));
  t.SetPixel(7, 7, Color::black());  // outside: ignored
  EXPECT_EQ(t.GetPixels().size(), 6u);
  // One colour too few for 3 x 2 pixels: the call is expected to log both counts.
  t.SetPixels(std::vector<Color>(5));
  EXPECT_TRUE(h.Logged("Texture2D.SetPixels: 5 colours for 6 pixels"));
  t.name = "Locked";
  // The second argument gives up read access. After that a read yields a default colour and logs
  // the name set just above.
  t.Apply(false, true);
  EXPECT_EQ(t.GetPixel(0, 0), Color());
  EXPECT_TRUE(h.Logged("Texture 'Locked' is not readable"));
}

TEST(Texture, PngRoundTripKeepsEveryPixelAndOrientation) {
  Harness h;
  const Texture2D t = Corners();
  const std::vector<uint8_t> png = t.EncodeToPNG();
  ASSERT_FALSE(png.empty());
  // Starts at another size, so loading has to resize the texture as well as fill it.
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(png));
  EXPECT_EQ(back.width(), 3);
  EXPECT_EQ(back.height(), 2);
  // Compares every pixel in order, so a flipped or mirrored image fails even though its size is
  // right.
  EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

TEST(Texture, JpegDecodesToTheSameSizeAndRoughColour) {
  Harness h;
  Texture2D t(16, 8);
  // JPEG is lossy, so the image is one flat colour and the channels are compared within 8: 0.8 *
  // 255 = 204 for red and 0.2 * 255 = 51 for green.
  t.SetPixels(std::vector<Color>(128, Color(0.8f, 0.2f, 0.1f, 1)));
  const std::vector<uint8_t> jpg = t.EncodeToJPG(90);
  Texture2D back(1, 1);
  ASSERT_TRUE(back.LoadImage(jpg, true));
  EXPECT_EQ(back.width(), 16);
  EXPECT_EQ(back.height(), 8);
  EXPECT_FALSE(back.isReadable());
  // Loading with true left the texture unreadable, so the pixel comes from the raw storage instead
  // of `GetPixel`.
  const Color32 c = back.rawPixels()[0];
  EXPECT_NEAR(c.r, 204, 8);
  EXPECT_NEAR(c.g, 51, 8);
}

// Covers empty input, another format's signature and a cut PNG. The signature, chunk header and
// IHDR data take 8 + 8 + 13 = 29 bytes, so a cut at 30 ends one byte into the IHDR checksum. The
// same texture is reused, so a failed load must leave its size and pixels as they were.
TEST(Texture, DamagedDataIsRefusedAndKeepsTheTexture) {
  Harness h;
  Texture2D t = Corners();
  std::vector<uint8_t> png = t.EncodeToPNG();
  const std::vector<std::vector<uint8_t>> bad{
      {}, {'G', 'I', 'F', '8', '9', 'a'}, std::vector<uint8_t>(png.begin(), png.begin() + 30)};
  for (const auto& bytes : bad) {
    EXPECT_FALSE(t.LoadImage(bytes));
    EXPECT_EQ(t.width(), 3);
    EXPECT_EQ(Color32(t.GetPixel(0, 0)), Color32(255, 0, 0, 255));
  }
  EXPECT_TRUE(h.Logged("Texture2D.LoadImage: not a PNG or JPEG image"));
  // A header claiming a huge image is refused before any pixels are taken.
  png[16] = 0x7f;  // width high byte
  EXPECT_FALSE(t.LoadImage(png));
}

TEST(Texture, BadSizesGiveOnePixel) {
  Harness h;
  // The message quotes the size as asked for, while the texture itself falls back to a width of 1.
  Texture2D t(-4, 100000);
  EXPECT_EQ(t.width(), 1);
  EXPECT_TRUE(h.Logged("Texture2D: size -4 x 100000 is out of range"));
}

TEST(Sprites, BoundsFollowPixelsPerUnitAndPivot) {
  Harness h;
  auto tex = std::make_shared<Texture2D>(200, 100);
  SpritePtr s = Sprite::Create(tex, Rect(0, 0, 200, 100), {0, 0}, 100.0f);
  ASSERT_NE(s, nullptr);
  // 200 x 100 pixels at 100 per unit make 2 x 1 units. With the pivot in the corner at (0, 0), the
  // centre lies half the size away, at (1, 0.5).
  EXPECT_EQ(s->bounds().size(), Vector3(2, 1, 0));
  EXPECT_EQ(s->bounds().center, Vector3(1, 0.5f, 0));
  EXPECT_EQ(Sprite::Create(nullptr, Rect(), {}, 100.0f), nullptr);
}

TEST(ScreenCapture, HeadlessImageHasTheScreenSize) {
  Harness h;
  Screen::SetNativeResolution(320, 180);
  auto shot = ScreenCapture::CaptureScreenshotAsTexture();
  EXPECT_EQ(shot->width(), 320);
  EXPECT_EQ(shot->height(), 180);
  // No pixel source is set yet, so the picture is opaque black.
  EXPECT_EQ(Color32(shot->GetPixel(5, 5)), Color32(0, 0, 0, 255));
  // The argument multiplies the size: 320 * 2 = 640.
  EXPECT_EQ(ScreenCapture::CaptureScreenshotAsTexture(2)->width(), 640);
  // The front-end's pixels, when it gives them.
  RenderSystem::Current().SetPixelSource([](Texture2D& t) {
    t.SetPixel(0, 0, Color::red());
    // Returning true tells the capture that the pixels were supplied.
    return true;
  });
  EXPECT_EQ(Color32(ScreenCapture::CaptureScreenshotAsTexture()->GetPixel(0, 0)), Color32(255, 0, 0, 255));
}

TEST(ScreenCapture, FileIsWrittenAtTheEndOfTheFrame) {
  Harness h;
  Screen::SetNativeResolution(64, 32);
  ScreenCapture::CaptureScreenshot("shot.png");
  const std::filesystem::path path = std::filesystem::path(h.dataFolder()) / "shot.png";
  // The request alone writes nothing; the file appears once the frame has been stepped.
  EXPECT_FALSE(std::filesystem::exists(path));
  h.Step(1);
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Texture2D back(1, 1);
  // Decoding the file shows that a whole image was written, not merely that the file exists.
  ASSERT_TRUE(back.LoadImage(bytes));
  EXPECT_EQ(back.width(), 64);
  EXPECT_EQ(back.height(), 32);
}

}  // namespace
}  // namespace engine::testing
