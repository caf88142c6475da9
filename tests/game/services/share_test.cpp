// Photos and sharing on the headless harness: the capture written as a JPEG, the preview
// 0.5 s of game time later, the prepared and the room-code intents with their refusals,
// the room-share button held until the app has its focus back, and the selfie model's
// look and focus.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/core.h"
#include "engine/core/game_object.h"
#include "engine/platform/share_sheet.h"
#include "engine/render/depth_of_field.h"
#include "engine/render/sprite_textures.h"
#include "engine/storage/atomic_file.h"
#include "engine/testing/harness.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/progress_manager.h"
#include "game/services/selfie.h"
#include "game/services/share_image.h"
#include "game/services/share_intent.h"
#include "game/ui/i_gonk.h"

namespace game {
namespace {

// Drives photo capture, the share intents and the selfie model without a device, reading results
// from the data folder, the log and the share sheet's records. A capture request only marks the
// work; the next frame writes the JPEG and prepares the intent, and the preview opens later in
// game time. Sharing then sends the prepared intent, or logs a refusal and records nothing. A
// frame lasts 1/64 s, which binary floating point holds exactly, so frame counts turn into times
// without rounding.
constexpr double kFrame = 1.0 / 64.0;

// Matches the start only, because some messages end in a detail that varies, such as the reason a
// write failed.
bool LoggedStarting(const engine::testing::Harness& h, std::string_view start) {
  for (const engine::LogLine& line : h.logLines()) {
    if (line.text.starts_with(start)) return true;
  }
  return false;
}

// A phone object with the sharing component, the phone screen and a picture to show the photo in.
// The harness is declared first, so it exists before the constructor creates objects and is
// destroyed after the other members.
struct Phone {
  engine::testing::Harness h;
  ShareImage* share = nullptr;
  IGonk* phone = nullptr;
  engine::Image* picture = nullptr;

  Phone() {
    engine::GameObject* object = engine::GameObject::Create("Phone");
    share = object->AddComponent<ShareImage>();
    phone = object->AddComponent<IGonk>();
    phone->viewPic = engine::GameObject::Create("ViewPic");
    // Hidden from the start, so that a test finding it active knows the preview opened it.
    phone->viewPic->SetActive(false);
    picture = phone->viewPic->AddComponent<engine::Image>();
    share->image = picture;
  }
  engine::ShareSheet& sheet() { return engine::ShareSheet::Current(); }
  std::string PhotoPath() const { return h.dataFolder() + "/" + share->imageName(); }
};

TEST(Photo, TwoRequestsInAFrameWriteOneJpegShownHalfASecondLater) {
  Phone p;
  p.share->CaptureScreenShot();
  EXPECT_TRUE(p.share->isProcessing());
  p.share->CaptureScreenShot();  // the same frame: ignored
  p.h.Step(1, kFrame);
  EXPECT_FALSE(p.share->isProcessing());
  const auto bytes = engine::ReadFile(p.h.dataFolder(), p.share->imageName());
  ASSERT_TRUE(bytes.has_value());
  ASSERT_GE(bytes->size(), 3u);
  // A JPEG stream starts with the bytes FF D8, so this shows that the content was encoded to match
  // the name and is not raw pixels or another format.
  EXPECT_EQ((*bytes)[0], 0xFF) << "JPEG bytes under the .jpg name";
  EXPECT_EQ((*bytes)[1], 0xD8);
  EXPECT_EQ(p.share->url(), p.PhotoPath());
  // The component logs its failures under this prefix, so no such line means the capture went
  // through without complaint.
  EXPECT_FALSE(LoggedStarting(p.h, "ShareImage:"));

  p.h.Step(28, kFrame);  // 0.4375 s after the capture
  EXPECT_FALSE(p.phone->viewPic->activeSelf());
  // 28 + 5 frames make 33/64 s, or 0.515625 s, just past the half second, so the two checks close
  // in on the delay from both sides.
  p.h.Step(5, kFrame);
  EXPECT_TRUE(p.phone->viewPic->activeSelf());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f) << "the preview stops time";
  EXPECT_EQ(p.picture->sprite.name, ShareImage::kPreviewSprite);
  EXPECT_NE(engine::SpriteTextures::Get().Find(ShareImage::kPreviewSprite), nullptr);

  p.share->ShareScreenShot();
  ASSERT_EQ(p.sheet().records().size(), 1u);
  const engine::ShareIntent& sent = p.sheet().records()[0].intent;
  EXPECT_EQ(sent.type, "image/jpeg");
  EXPECT_EQ(sent.stream, p.PhotoPath());
  EXPECT_EQ(sent.subject, "Best Game Ever");
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // test. Whatever follows the last line break is left open.
  EXPECT_EQ(sent.text.rfind("I Love #Zantrio by #QuirnStudios\nDownload now on Play Store at \n", 0), 0u);
  EXPECT_TRUE(sent.chooserTitle.empty());
  // Closing the screen has to release the time the preview stopped, or the game would stay frozen.
  p.phone->ShowShareScreen(false);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST(Photo, AFailedWriteIsLoggedAndPreparesNothing) {
  Phone p;
  // A folder where the photo would go: the file cannot be put there.
  std::filesystem::create_directories(p.PhotoPath());
  p.share->CaptureScreenShot();
  // A full second, twice the preview's delay, so a preview wrongly scheduled after the failed
  // write would have opened by now.
  p.h.Step(64, kFrame);
  EXPECT_TRUE(LoggedStarting(p.h, "ShareImage: the photo could not be written: "));
  EXPECT_FALSE(p.share->hasIntent());
  EXPECT_FALSE(p.share->isProcessing());
  EXPECT_FALSE(p.phone->viewPic->activeSelf());
  // With no intent prepared, the share is refused with a log line and nothing reaches the sheet.
  p.share->ShareScreenShot();
  EXPECT_TRUE(p.h.Logged("ShareImage: no photo taken to share"));
  EXPECT_TRUE(p.sheet().records().empty());
}

TEST(RoomShare, TheRoomNameGoesAsTextAndIsRefusedOutsideARoom) {
  Phone p;
  // No room name source is set yet, which counts as not being in a room.
  p.share->ShareString();
  EXPECT_TRUE(p.h.Logged("ShareImage: not in a room; no room code to share"));
  EXPECT_TRUE(p.sheet().records().empty());
  p.share->roomName = [] { return std::string("483920"); };
  p.share->ShareString();
  ASSERT_EQ(p.sheet().records().size(), 1u);
  const engine::ShareIntent& sent = p.sheet().records()[0].intent;
  EXPECT_EQ(sent.text, "483920");
  EXPECT_EQ(sent.subject, "Join Me in Zantrio Online");
  EXPECT_EQ(sent.type, "text/plain");
}

TEST(RoomShare, TheButtonWaitsForTheFocusToComeBack) {
  engine::testing::Harness h;
  // The app is out of focus before the first share, so the share cannot count as finished until
  // the test gives the focus back.
  h.engine().SetApplicationFocus(false);
  engine::GameObject* object = engine::GameObject::Create("ShareRoom");
  auto* button = object->AddComponent<engine::Button>();
  auto* share = object->AddComponent<ShareIntent>();
  share->shareButton = button;
  std::string room;
  // Captures the string by reference, so the component sees each new room name at the next press.
  share->roomName = [&room] { return room; };
  h.Step(1, kFrame);
  button->onClick.Invoke();
  EXPECT_TRUE(h.Logged("ShareIntent: not in a room; no room code to share"));
  // A refused press has to clear the processing mark. If it stayed set, the valid press that
  // follows would be ignored.
  EXPECT_FALSE(share->isProcessing()) << "nothing left processing";
  room = "112233";
  button->onClick.Invoke();
  h.Step(3, kFrame);
  button->onClick.Invoke();  // the focus has not come back yet
  // A reference to the live list, so the final check sees the second share without asking the
  // sheet again.
  const auto& records = engine::ShareSheet::Current().records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].intent.type, "text/plain");
  EXPECT_EQ(records[0].intent.subject, "Join my room in Zantrio: \n");
  EXPECT_EQ(records[0].intent.text, "112233");
  EXPECT_EQ(records[0].intent.chooserTitle, "Share your high score");
  // The return of the focus ends the first share, and the button works again within the two frames
  // stepped here.
  h.engine().SetApplicationFocus(true);
  h.Step(2, kFrame);
  button->onClick.Invoke();
  EXPECT_EQ(records.size(), 2u);
}

// A selfie model at x = 10, turned 90 degrees about the vertical axis so that its forward
// direction is +x, and a camera whose blur starts disabled. The one frame stepped at the end lets
// the components start, after which the tests expect a focus point.
struct SelfieRig {
  engine::testing::Harness h;
  Selfie* selfie = nullptr;
  engine::DepthOfField* dof = nullptr;

  SelfieRig() {
    engine::GameObject* model = engine::GameObject::Create("SelfieGonk");
    model->transform()->SetPositionAndRotation({10.0f, 0.0f, 0.0f}, engine::Quaternion::Euler(0, 90, 0));
    selfie = model->AddComponent<Selfie>();
    engine::GameObject* cam = engine::GameObject::Create("SelfieCam");
    dof = cam->AddComponent<engine::DepthOfField>();
    dof->SetEnabled(false);
    selfie->dof = dof;
    h.Step(1, kFrame);
  }
};

TEST(SelfieModel, TheApertureFocusDriftsFifteenMetresAhead) {
  SelfieRig rig;
  ASSERT_NE(rig.selfie->focusPoint(), nullptr);
  EXPECT_TRUE(rig.selfie->SwitchAperture());
  EXPECT_TRUE(rig.dof->enabled());
  // 192 frames are 3 s, enough for the drifting point to settle. Fifteen metres ahead of x = 10
  // along +x is x = 25, and 5 cm of remaining drift is accepted.
  rig.h.Step(192, kFrame);
  EXPECT_EQ(rig.dof->focalTransform.get(), rig.selfie->focusPoint());
  EXPECT_LT(engine::Vector3::Distance(rig.selfie->focusPoint()->position(), {25.0f, 0.0f, 0.0f}), 0.05f);
  EXPECT_FALSE(rig.selfie->SwitchAperture());
  // Switching the aperture off must also stop the repeated update, or the focus would go on moving
  // behind a disabled effect.
  EXPECT_FALSE(rig.selfie->IsInvoking("UpdateDOF"));
}

TEST(SelfieModel, ALookSkipsAMissingHeadwearAndEmptyLists) {
  SelfieRig rig;
  engine::GameObject* keep = engine::GameObject::Create("ProgressManager");
  ProgressManager* progress = keep->AddComponent<ProgressManager>();
  progress->selectedCharacter = 5;
  engine::GameObject* hat = engine::GameObject::Create("Hat");
  hat->SetActive(false);
  engine::GameObject* beard = engine::GameObject::Create("Beard");
  beard->SetActive(false);
  rig.selfie->headwear = {hat};
  rig.selfie->beard = {beard};
  // With character 5 selected the single hat stays off, and -1 marks a slot with nothing worn. The
  // beard list has one entry, so a random pick can only be index 0 and the result is certain.
  rig.selfie->RondomiseLook();
  EXPECT_EQ(rig.selfie->worn()[0], -1);
  EXPECT_EQ(rig.selfie->worn()[1], -1);
  EXPECT_EQ(rig.selfie->worn()[2], 0);
  EXPECT_FALSE(hat->activeSelf());
  EXPECT_TRUE(beard->activeSelf());
  // The same hat does go on for character 0, so it was the selected character that kept it off
  // before.
  progress->selectedCharacter = 0;
  rig.selfie->RondomiseLook();
  EXPECT_TRUE(hat->activeSelf());
}

}  // namespace
}  // namespace game
