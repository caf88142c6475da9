/*
 * Checks writing, reading, finding and removing files by name within one folder, where a write
 * fills a `.partial` temporary and then renames it over the target. Each fixture test gets its own
 * temporary directory and passes the `data` folder inside it to the storage functions. Results are
 * compared with what the standard library sees on disk, and leftovers or links are put there
 * without using the code under test. Errors come back as values with a text, and unsafe names must
 * be refused before anything on disk changes.
 */
#include "engine/storage/atomic_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "storage_test_XXXXXX").string();
    // mkdtemp writes the final name over the X's in place, so it needs the string's own writable
    // buffer, and `pattern` holds the real path only after the call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // The game's folder sits one level down so that escapes into root_ are visible.
    folder_ = root_ / "data";
    fs::create_directory(folder_);
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Folder() const { return folder_.string(); }

  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read at once.
  static void Put(const fs::path& path, std::string_view text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that can't be opened gives an empty string, the same as an empty file, so absence is
  // checked with fs::exists instead.
  static std::string Get(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  fs::path root_;
  fs::path folder_;
};

TEST_F(AtomicFileTest, WriteReplacesTheWholeFile) {
  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Slot.dat", Of("a longer first version")));
  // Shorter than the first text on purpose: writing over the old bytes without dropping the rest
  // would leave "shortger first version".
  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Slot.dat", Of("short")));
  EXPECT_EQ(ReadFile(Folder(), "/Slot.dat"), Of("short"));
  EXPECT_EQ(Get(folder_ / "Slot.dat"), "short");  // the leading '/' names the same file
  EXPECT_FALSE(fs::exists(folder_ / "Slot.dat.partial"));
}

TEST_F(AtomicFileTest, EmptyContentIsAFile) {
  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Wallet.dat", {}));
  EXPECT_TRUE(FileExists(Folder(), "/Wallet.dat"));
  // ReadFile returns an optional, and an empty file must give an empty vector, not the nullopt
  // that stands for failure.
  EXPECT_EQ(ReadFile(Folder(), "/Wallet.dat"), Bytes{});
}

// A crash between writing the temporary and the rename leaves the temporary behind;
// the old file must still read, and the next save must go through.
TEST_F(AtomicFileTest, LeftoverTemporaryFromACrash) {
  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Deeds.dat", Of("old")));
  const auto temporary = TemporaryFileName("/Deeds.dat");
  ASSERT_EQ(temporary, "Deeds.dat.partial");
  Put(folder_ / *temporary, "half a new fi");

  EXPECT_TRUE(FileExists(Folder(), "/Deeds.dat"));
  EXPECT_EQ(ReadFile(Folder(), "/Deeds.dat"), Of("old"));

  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Deeds.dat", Of("new")));
  EXPECT_EQ(ReadFile(Folder(), "/Deeds.dat"), Of("new"));
  EXPECT_FALSE(fs::exists(folder_ / *temporary));
}

// A link planted as the temporary must not carry the write outside the folder.
TEST_F(AtomicFileTest, LeftoverTemporaryLinkIsNotFollowed) {
  const fs::path outside = root_ / "outside";
  Put(outside, "keep me");
  fs::create_symlink(outside, folder_ / "Outfit.bin.partial");

  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Outfit.bin", Of("costume")));
  EXPECT_EQ(Get(outside), "keep me");
  EXPECT_EQ(ReadFile(Folder(), "/Outfit.bin"), Of("costume"));
}

// A link in the folder is refused on read, wherever it points, as writes never follow one;
// the next write puts a plain file in its place and leaves the target alone.
TEST_F(AtomicFileTest, ReadRefusesALinkInTheFolder) {
  Put(root_ / "outside", "secret");
  Put(folder_ / "inside", "mine");
  for (const fs::path& target : {root_ / "outside", folder_ / "inside"}) {
    SCOPED_TRACE(target.string());
    // create_symlink fails if the name is taken, and the first round leaves a plain file there. In
    // that first round there is nothing to remove, which is no error.
    fs::remove(folder_ / "GunSave.quirn");
    fs::create_symlink(target, folder_ / "GunSave.quirn");
    std::string error;
    EXPECT_EQ(ReadFile(Folder(), "/GunSave.quirn", &error), std::nullopt);
    EXPECT_EQ(error, "refused link: " + (folder_ / "GunSave.quirn").string());

    ASSERT_TRUE(WriteFileAtomic(Folder(), "/GunSave.quirn", Of("saved")));
    EXPECT_FALSE(fs::is_symlink(folder_ / "GunSave.quirn"));
    EXPECT_EQ(ReadFile(Folder(), "/GunSave.quirn"), Of("saved"));
  }
  EXPECT_EQ(Get(root_ / "outside"), "secret");
  EXPECT_EQ(Get(folder_ / "inside"), "mine");
}

TEST_F(AtomicFileTest, FailedRenameRemovesTheTemporary) {
  // A folder in the target's place makes the rename fail after the data is written.
  fs::create_directory(folder_ / "Slot.dat");
  // The content shows afterwards that the failed write left the folder in the target's place as it
  // was.
  Put(folder_ / "Slot.dat" / "inside", "x");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(Folder(), "/Slot.dat", Of("data"), &error));
  EXPECT_NE(error.find("rename"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(folder_ / "Slot.dat.partial"));
  EXPECT_EQ(Get(folder_ / "Slot.dat" / "inside"), "x");
  EXPECT_FALSE(FileExists(Folder(), "/Slot.dat"));  // a folder is not a file
  EXPECT_EQ(ReadFile(Folder(), "/Slot.dat"), std::nullopt);
}

TEST_F(AtomicFileTest, MissingFolderOrFileIsAnErrorValue) {
  std::string error;
  EXPECT_FALSE(WriteFileAtomic((folder_ / "missing").string(), "/x", Of("data"), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(WriteFileAtomic("", "/x", Of("data"), &error));
  // `error` still holds the text of the previous failure, so an exact match also shows that the
  // message is replaced, not appended to.
  EXPECT_EQ(error, "no data folder given");

  // Cleared so that the text found below can only come from this ReadFile.
  error.clear();
  EXPECT_FALSE(FileExists(Folder(), "/absent"));
  EXPECT_EQ(ReadFile(Folder(), "/absent", &error), std::nullopt);
  EXPECT_NE(error.find("absent"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, RemoveTakesTheTemporaryToo) {
  ASSERT_TRUE(WriteFileAtomic(Folder(), "/Wallet.dat", Of("1")));
  Put(folder_ / "Wallet.dat.partial", "stale");
  EXPECT_TRUE(RemoveFile(Folder(), "/Wallet.dat"));
  EXPECT_FALSE(fs::exists(folder_ / "Wallet.dat"));
  EXPECT_FALSE(fs::exists(folder_ / "Wallet.dat.partial"));
  // An absent file counts as removed, so removal can be repeated. False is expected for an unsafe
  // name, as UnsafeNamesTouchNothing shows.
  EXPECT_TRUE(RemoveFile(Folder(), "/Wallet.dat"));  // already gone
}

// One leading '/' is dropped and the rest must be a plain name: "/Slot.dat" becomes "Slot.dat",
// while "//Slot.dat" still has a slash and is refused. "save.partial" is refused because it is the
// temporary of "save". The length limit itself is allowed, one byte more is not.
TEST(SafeFileName, Table) {
  const struct {
    // A std::string rather than a C string, so that the case with a zero byte in the middle keeps
    // all three of its characters.
    std::string name;
    bool safe;
  } cases[] = {
      {"/Slot.dat", true},
      {"Slot.dat", true},
      {".prefs", true},
      {"", false},
      {"/", false},
      {".", false},
      {"/.", false},
      {"..", false},
      {"/..", false},
      {"//Slot.dat", false},
      {"a/b", false},
      {"a\\b", false},
      {"..\\b", false},
      {std::string("a\0b", 3), false},
      {"a..b", false},
      {"save.partial", false},
      {std::string(kMaxFileNameBytes, 'n'), true},
      {std::string(kMaxFileNameBytes + 1, 'n'), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSafeFileName(c.name), c.safe) << '"' << c.name << '"';
  }
  EXPECT_EQ(SafeFileName("/Slot.dat"), "Slot.dat");
}

TEST_F(AtomicFileTest, UnsafeNamesTouchNothing) {
  Put(root_ / "victim", "keep");
  for (const char* name : {"../victim", "/../victim", "..", "sub/victim"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(Folder(), name, Of("overwritten"), &error));
    EXPECT_NE(error.find("unsafe file name"), std::string::npos) << error;
    EXPECT_FALSE(FileExists(Folder(), name));
    EXPECT_EQ(ReadFile(Folder(), name), std::nullopt);
    EXPECT_FALSE(RemoveFile(Folder(), name));
  }
  EXPECT_EQ(Get(root_ / "victim"), "keep");
  // Not even a temporary may be left, so the refusal has to come before the first write.
  EXPECT_TRUE(fs::is_empty(folder_));
}

}  // namespace
}  // namespace engine
