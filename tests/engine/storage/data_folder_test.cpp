/*
 * Checks how the data folder is picked and how it is made. Choose is tested on given sources
 * alone, without touching the disk, while Create and Resolve work in a temporary directory.
 * Resolve also reads an environment variable that belongs to the whole process, so the disk
 * fixture remembers its value before each test and puts it back afterwards.
 */
#include "engine/storage/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

// The sources are listed by rank: command line, environment, XDG data home, home. An empty one
// counts as not given. The first two are used as they are, the last two get a subfolder appended.
struct ChooseCase {
  const char* name;
  DataFolderSources sources;
  std::string expected;
};
void PrintTo(const ChooseCase& c, std::ostream* os) { *os << c.name; }

class DataFolderChoose : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(DataFolderChoose, FirstGivenSourceWins) {
  EXPECT_EQ(DataFolder::Choose(GetParam().sources), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderChoose,
    ::testing::Values(
        ChooseCase{"CommandLine", {"/cli", "/env", "/xdg", "/home/p"}, "/cli"},
        ChooseCase{"Environment", {"", "/env", "/xdg", "/home/p"}, "/env"},
        ChooseCase{"XdgDataHome", {"", "", "/xdg", "/home/p"}, "/xdg/zantrio"},
        ChooseCase{"XdgTrailingSlash", {"", "", "/xdg/", "/home/p"}, "/xdg/zantrio"},
        ChooseCase{"RelativeXdgIsIgnored", {"", "", "xdg", "/home/p"}, "/home/p/.local/share/zantrio"},
        ChooseCase{"Home", {"", "", "", "/home/p/"}, "/home/p/.local/share/zantrio"},
        ChooseCase{"Nothing", {"", "", "", ""}, ""}),
    [](const auto& test) { return std::string(test.param.name); });

class DataFolderDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "data_folder_test_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // Copied into a string, since a later setenv may invalidate the pointer. The optional stays
    // empty if the variable was unset, so TearDown can tell that from a variable set to nothing.
    if (const char* old = std::getenv("ZANTRIO_DATA_DIR")) savedEnv_ = old;
  }
  void TearDown() override {
    if (savedEnv_) {
      ::setenv("ZANTRIO_DATA_DIR", savedEnv_->c_str(), 1);
    } else {
      ::unsetenv("ZANTRIO_DATA_DIR");
    }
    fs::remove_all(root_);
  }
  fs::path root_;
  std::optional<std::string> savedEnv_;
};

TEST_F(DataFolderDisk, CreateMakesParentsPrivateToThePlayer) {
  const fs::path path = root_ / "a" / "b" / "zantrio";
  std::string error;
  ASSERT_TRUE(DataFolder::Create(path.string(), &error)) << error;
  EXPECT_TRUE(fs::is_directory(path));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The mask leaves only the permission bits, as st_mode also holds the file type.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(DataFolder::Create(path.string())) << "an existing folder is fine";
}

TEST_F(DataFolderDisk, CreateRefusesAFileAndAnEmptyPath) {
  const fs::path file = root_ / "file";
  std::ofstream(file) << "x";
  std::string error;
  EXPECT_FALSE(DataFolder::Create(file.string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(DataFolder::Create("", &error));
  // A regular file stands where a parent folder would be needed, so this path can't be made.
  EXPECT_FALSE(DataFolder::Create((file / "below").string(), &error));
}

TEST_F(DataFolderDisk, ResolveReadsTheEnvironmentAndTheOptionOverridesIt) {
  const fs::path fromEnv = root_ / "env" / "data";
  const fs::path fromOption = root_ / "option";
  ::setenv("ZANTRIO_DATA_DIR", fromEnv.c_str(), 1);

  EXPECT_EQ(DataFolder::Resolve(""), fromEnv.string());
  EXPECT_TRUE(fs::is_directory(fromEnv));

  // The variable is still set here, so the option wins over it and isn't merely the only source.
  EXPECT_EQ(DataFolder::Resolve(fromOption.string()), fromOption.string());
  EXPECT_TRUE(fs::is_directory(fromOption));
}

TEST_F(DataFolderDisk, ResolveGivesNothingWhenTheFolderCannotBeMade) {
  const fs::path file = root_ / "file";
  std::ofstream(file) << "x";
  std::string error;
  // An option that can't be used gives an empty result; no lower-ranked source takes its place.
  EXPECT_EQ(DataFolder::Resolve((file / "data").string(), &error), "");
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace engine
