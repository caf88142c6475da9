/*
 * Records share requests in place of a real share sheet, copying their files into one folder and
 * logging a line for each request. StartIntent takes at most one file and Share takes a list; both
 * pass every path through CopyIn, which accepts only files directly in the data folder or its
 * cache. A refused or failed copy makes the call return false, but the request is still recorded.
 * Share also posts its callback to the dispatcher, so the result arrives after the call has
 * returned.
 */
#include "engine/platform/share_sheet.h"

#include <filesystem>
#include <span>
#include <system_error>

#include "engine/platform/main_thread_dispatcher.h"
#include "engine/platform/printable_text.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Printable(std::string_view text) { return PrintableText(text, 120, ' '); }

// Compares the folders themselves rather than their spelling, so a path with "./" in it or a link
// to the folder still matches. A folder that does not exist sets the code and counts as different.
bool SameFolder(const fs::path& a, const fs::path& b) {
  std::error_code code;
  return fs::equivalent(a, b, code) && !code;
}

}  // namespace

std::string_view ToString(ShareResult result) {
  switch (result) {
    case ShareResult::Unknown: return "Unknown";
    case ShareResult::Shared: return "Shared";
    case ShareResult::NotShared: return "NotShared";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

ShareSheet::ShareSheet(Engine& engine) : engine_(engine) { engine.Module<MainThreadDispatcher>(); }

std::string ShareSheet::sharedFolder() const {
  const std::string& data = engine_.dataFolder();
  return data.empty() ? std::string() : data + "/" + std::string(kSharedFolder);
}

std::string ShareSheet::CopyIn(const std::string& source) {
  std::string path = source;
  if (path.rfind("file://", 0) == 0) path.erase(0, 7);
  const fs::path file(path);
  const std::string name = file.filename().string();
  const std::string& data = engine_.dataFolder();
  // Only the game's own files leave through the share sheet.
  const bool inside = !data.empty() && file.is_absolute() && IsSafeFileName(name) &&
                      (SameFolder(file.parent_path(), data) || SameFolder(file.parent_path(), fs::path(data) / "cache"));
  // The parent must be one of the two folders itself, so a file in a deeper subfolder is refused
  // too.
  if (!inside) {
    engine_.log().Append(LogLevel::Warning, "Share: refused file \"" + Printable(source) + "\"");
    return {};
  }
  std::string error;
  const auto bytes = ReadFile(file.parent_path().string(), name, &error);
  std::error_code code;
  fs::create_directories(sharedFolder(), code);
  // The copy keeps its bare name, so files of the same name from the data folder and its cache
  // share one destination path.
  if (!bytes || !WriteFileAtomic(sharedFolder(), name, std::span(*bytes), &error)) {
    engine_.log().Append(LogLevel::Warning, "Share: cannot copy \"" + Printable(name) + "\"");
    return {};
  }
  return sharedFolder() + "/" + name;
}

bool ShareSheet::StartIntent(const ShareIntent& intent) {
  ShareRecord record;
  record.intent = intent;
  bool ok = true;
  if (!intent.stream.empty()) {
    std::string copy = CopyIn(intent.stream);
    ok = !copy.empty();
    if (ok) record.files.push_back(std::move(copy));
  }
  std::string line = "Share sheet: " + Printable(intent.action) + " type \"" + Printable(intent.type) +
                     "\" subject \"" + Printable(intent.subject) + "\"";
  if (!record.files.empty()) line += " image \"" + fs::path(record.files.front()).filename().string() + "\"";
  if (!intent.chooserTitle.empty()) line += " chooser \"" + Printable(intent.chooserTitle) + "\"";
  engine_.log().Append(LogLevel::Info, line);
  records_.push_back(std::move(record));
  return ok;
}

bool ShareSheet::Share(NativeShareRequest request) {
  ShareRecord record;
  record.native = true;
  record.intent.subject = request.subject;
  record.intent.text = request.text;
  record.url = request.url;
  bool ok = true;
  for (const auto& file : request.files) {
    std::string copy = CopyIn(file);
    if (copy.empty()) {
      // One failed file does not stop the rest: of three files with one refused, two are recorded
      // and the call returns false.
      ok = false;
    } else {
      record.files.push_back(std::move(copy));
    }
  }
  engine_.log().Append(LogLevel::Info, "Native share: subject \"" + Printable(request.subject) + "\" files " +
                                           std::to_string(record.files.size()));
  records_.push_back(std::move(record));
  if (request.onResult) {
    // The result and app are captured now, so changing nextResult or nextApp before the callback
    // runs affects only later shares.
    engine_.Module<MainThreadDispatcher>().Post(
        [done = std::move(request.onResult), result = nextResult, app = nextApp] { done(result, app); });
  }
  return ok;
}

}  // namespace engine
