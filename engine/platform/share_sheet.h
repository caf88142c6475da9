#pragma once
// Stand-in for the phone's share sheet and the native share component: each request is
// recorded with its text, subject and type, its image is copied into a shared folder in
// the data folder, and a line is logged.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

/// A send intent as the game builds it.
struct ShareIntent {
  std::string action = "ACTION_SEND";
  std::string type;     ///< "image/jpeg", "text/plain" or empty
  std::string text;     ///< EXTRA_TEXT
  std::string subject;  ///< EXTRA_SUBJECT
  /// EXTRA_STREAM: the path (or "file://" address) of a file in the data folder or its cache.
  std::string stream;
  /// Empty: started directly; otherwise wrapped in a chooser with this title.
  std::string chooserTitle;
};

enum class ShareResult { Unknown, Shared, NotShared };
std::string_view ToString(ShareResult result);

struct NativeShareRequest {
  std::vector<std::string> files;  ///< paths in the data folder or its cache
  std::string subject;
  std::string text;
  std::string url;
  /// The result and the app the player chose, at the dispatch point.
  std::function<void(ShareResult, const std::string&)> onResult;
};

/// One recorded share.
struct ShareRecord {
  bool native = false;
  ShareIntent intent;              ///< for native shares: subject, text; url in `url`
  std::string url;
  std::vector<std::string> files;  ///< the copies in the shared folder
};

class ShareSheet : public EngineModule {
 public:
  static constexpr std::string_view kSharedFolder = "shared";

  explicit ShareSheet(Engine& engine);

  static ShareSheet& Current() { return Engine::Current().Module<ShareSheet>(); }

  /// Records and "starts" the intent; false when its image could not be copied.
  bool StartIntent(const ShareIntent& intent);
  /// Records the share and reports `nextResult` / `nextApp` to its callback.
  bool Share(NativeShareRequest request);

  /// What the next native share reports.
  ShareResult nextResult = ShareResult::Shared;
  std::string nextApp = "stand-in";

  const std::vector<ShareRecord>& records() const { return records_; }
  /// The folder the images are copied into.
  std::string sharedFolder() const;

 private:
  /// Copies a file into the shared folder; the copy's path, or empty with a log line.
  std::string CopyIn(const std::string& source);

  Engine& engine_;
  std::vector<ShareRecord> records_;
};

}  // namespace engine
