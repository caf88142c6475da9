/*
 * Tests sharing through ShareSheet::Current(), either by an intent whose stream names a file or by
 * a native request with a file list and a callback. The sheet copies what it may share into
 * sharedFolder(), and the tests compare copy and source byte for byte. An intent's record and log
 * line can be read as soon as StartIntent returns, whereas a native result arrives in a later
 * Harness step.
 */
#include "engine/platform/share_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/application.h"
#include "engine/testing/harness.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// string, just like an empty file.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ShareSheet, AnImageIntentIsRecordedCopiedAndLogged) {
  testing::Harness h;
  const std::string image = Application::persistentDataPath() + "/GonkSelfie.jpg";
  // The length of 8 keeps the zero byte, where a plain literal would end after three bytes. The
  // temporary stream closes with this statement, so the file is complete before the sheet copies
  // it.
  std::ofstream(image, std::ios::binary) << std::string("\xff\xd8\xff\x00jpeg", 8);
  ShareIntent intent;
  intent.type = "image/jpeg";
  intent.text = "I Love #Zantrio by #QuirnStudios\nDownload now";
  intent.subject = "Best Game Ever";
  intent.stream = "file://" + image;
  auto& sheet = ShareSheet::Current();
  ASSERT_TRUE(sheet.StartIntent(intent));

  EXPECT_TRUE(h.Logged("Share sheet: ACTION_SEND type \"image/jpeg\" subject \"Best Game Ever\" image \"GonkSelfie.jpg\""));
  ASSERT_EQ(sheet.records().size(), 1u);
  const ShareRecord& r = sheet.records()[0];
  EXPECT_EQ(r.intent.text, intent.text);
  ASSERT_EQ(r.files.size(), 1u);
  EXPECT_EQ(r.files[0], sheet.sharedFolder() + "/GonkSelfie.jpg");
  EXPECT_EQ(ReadAll(r.files[0]), ReadAll(image));
}

TEST(ShareSheet, ATextIntentThroughAChooser) {
  testing::Harness h;
  ShareIntent intent;
  intent.type = "text/plain";
  intent.subject = "Join my room in Zantrio: \n";
  intent.text = "Room 42";
  intent.chooserTitle = "Share your high score";
  ASSERT_TRUE(ShareSheet::Current().StartIntent(intent));
  // The newline ending the subject is logged as a space, hence two spaces before the closing
  // quote.
  EXPECT_TRUE(h.Logged(
      "Share sheet: ACTION_SEND type \"text/plain\" subject \"Join my room in Zantrio:  \" chooser \"Share your high score\""));
  EXPECT_FALSE(fs::exists(ShareSheet::Current().sharedFolder()));
}

TEST(ShareSheet, FilesOutsideTheGamesFoldersAreNotCopied) {
  testing::Harness h;
  const fs::path outside = fs::path(h.dataFolder()).parent_path() / "secret-not-shared.txt";
  // The second path starts with the data folder but climbs out of it, so comparing prefixes alone
  // would let it through.
  for (const std::string& stream : {outside.string(), h.dataFolder() + "/../secret-not-shared.txt",
                                    std::string("relative.jpg"), h.dataFolder() + "/missing.jpg"}) {
    ShareIntent intent;
    intent.stream = stream;
    EXPECT_FALSE(ShareSheet::Current().StartIntent(intent)) << stream;
  }
  EXPECT_TRUE(h.Logged("Share: refused file \"relative.jpg\""));
  // This path lies in an allowed folder, so it passes the folder check and fails at the copy
  // instead.
  EXPECT_TRUE(h.Logged("Share: cannot copy \"missing.jpg\""));
  EXPECT_EQ(ShareSheet::Current().records().size(), 4u) << "the intent itself still goes out";
  std::error_code code;
  EXPECT_TRUE(!fs::exists(ShareSheet::Current().sharedFolder()) || fs::is_empty(ShareSheet::Current().sharedFolder()));
}

TEST(ShareSheet, ANativeShareReportsItsResultAtTheDispatchPoint) {
  // Declared before the harness, and so destroyed after it, because the callback refers to it.
  std::vector<std::string> results;
  testing::Harness h;
  const std::string png = Application::temporaryCachePath() + "/shared img.png";
  std::ofstream(png, std::ios::binary) << "\x89PNG";
  auto& sheet = ShareSheet::Current();
  sheet.nextResult = ShareResult::NotShared;
  sheet.nextApp = "com.example.chat";
  NativeShareRequest request;
  request.files = {png};
  request.subject = "Best Game Ever";
  request.text = "I Love #Zantrio";
  request.url = "\nDownload now";
  request.onResult = [&](ShareResult result, const std::string& app) {
    results.push_back(std::string(ToString(result)) + " " + app);
  };
  ASSERT_TRUE(sheet.Share(std::move(request)));
  // Share only queues the result; the callback runs inside the next step.
  EXPECT_TRUE(results.empty());
  h.Step();
  EXPECT_EQ(results, (std::vector<std::string>{"NotShared com.example.chat"}));
  EXPECT_TRUE(h.Logged("Native share: subject \"Best Game Ever\" files 1"));
  EXPECT_EQ(ReadAll(sheet.sharedFolder() + "/shared img.png"), "\x89PNG");
}

}  // namespace
}  // namespace engine
