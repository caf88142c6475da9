// Files that would only grow are capped: when a write would pass the cap the file becomes
// "<name>.1" (replacing an older one) and a new one starts, so two files at most exist
// and no line is ever split between them.

#include "engine/core/rotating_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's lines; a last line without its newline shows as one ending in '?'.
std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  const std::string text = ReadAll(path);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start) + "?");
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> FilesNamed(const fs::path& folder, const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(RotatingFile, AWriteThatWouldPassTheCapStartsANewFileAfterReopeningToo) {
  Harness h;
  const fs::path path = fs::path(h.dataFolder()) / "notes.txt";
  {
    RotatingFile file(20);
    ASSERT_TRUE(file.Open(path.string()));
    EXPECT_TRUE(file.Write("one 456789\n"));
    EXPECT_TRUE(file.Write("two 456789\n"));  // 22 bytes would pass 20: a new file
  }
  RotatingFile file(20);
  ASSERT_TRUE(file.Open(path.string()));  // the size on disk counts
  EXPECT_TRUE(file.Write("three 789\n"));
  EXPECT_EQ(Lines(path.string() + ".1"), std::vector<std::string>{"two 456789"});
  EXPECT_EQ(Lines(path), std::vector<std::string>{"three 789"});
  // Longer than the cap: whole, alone in its file.
  EXPECT_TRUE(file.Write("a line longer than twenty bytes\n"));
  EXPECT_EQ(Lines(path), std::vector<std::string>{"a line longer than twenty bytes"});
  EXPECT_EQ(Lines(path.string() + ".1"), std::vector<std::string>{"three 789"});
  EXPECT_EQ(FilesNamed(h.dataFolder(), "notes"), (std::vector<std::string>{"notes.txt", "notes.txt.1"}));
}

TEST(LogFile, PastItsCapTheLogKeepsOnePreviousFileOfWholeLines) {
  Harness h;
  constexpr uint64_t kCap = 256;
  h.engine().log().SetFileSizeCap(kCap);
  for (int i = 0; i < 60; ++i) {
    const std::string text = "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i % 7) * 9, 'x');
    if (i % 5 == 0) {
      Log::Warning(text);
    } else {
      Log::Info(text);
    }
  }
  std::vector<std::string> logged;
  for (const LogLine& line : h.logLines()) {
    logged.push_back((line.level == LogLevel::Warning ? "warning: " : line.level == LogLevel::Error ? "error: " : "") +
                     line.text);
  }
  const fs::path current = fs::path(h.dataFolder()) / "engine.log";
  const fs::path previous = fs::path(h.dataFolder()) / "engine.log.1";
  EXPECT_EQ(FilesNamed(h.dataFolder(), "engine.log"), (std::vector<std::string>{"engine.log", "engine.log.1"}));
  EXPECT_LE(fs::file_size(current), kCap);
  EXPECT_LE(fs::file_size(previous), kCap);
  // The previous file holds the lines just before the current one's: together, whole, the
  // latest lines logged.
  std::vector<std::string> kept = Lines(previous);
  ASSERT_FALSE(kept.empty());
  const std::vector<std::string> latest = Lines(current);
  ASSERT_FALSE(latest.empty());
  kept.insert(kept.end(), latest.begin(), latest.end());
  ASSERT_LT(kept.size(), logged.size());
  EXPECT_EQ(kept, std::vector<std::string>(logged.end() - static_cast<std::ptrdiff_t>(kept.size()), logged.end()));
  EXPECT_GT(fs::file_size(previous) + logged[logged.size() - latest.size()].size() + 1, kCap)
      << "the previous file was full when the current one started";
}


// Logs in its Update: an info line, then (when asked) a warning, and reads the log file
// right after each.
struct FrameLogger : Component {
  std::string file;
  bool warn = false;
  std::string afterInfo, afterWarning;
  void Update() override {
    Log::Info("frame info line");
    afterInfo = ReadAll(file);
    if (!warn) return;
    Log::Warning("frame warning line");
    afterWarning = ReadAll(file);
    Log::Info("after the warning");
  }
};

TEST(LogFile, LinesOfAFrameAreFiledByItsEndAndAWarningTakesThemAtOnce) {
  Harness h;
  const fs::path path = fs::path(h.dataFolder()) / "engine.log";
  auto* logger = GameObject::Create("Logger")->AddComponent<FrameLogger>();
  logger->file = path.string();
  h.Step();
  EXPECT_NE(ReadAll(path).find("frame info line\n"), std::string::npos) << "filed by the frame's end";

  logger->warn = true;
  h.Step();
  EXPECT_NE(logger->afterWarning.find("frame info line\nwarning: frame warning line\n"), std::string::npos)
      << "the warning goes in at once, after the info line before it";
  const std::vector<std::string> lines = Lines(path);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "after the warning");

  Log::Info("between frames");  // outside a frame a line goes in at once
  EXPECT_EQ(Lines(path).back(), "between frames");
}

}  // namespace
}  // namespace engine::testing
