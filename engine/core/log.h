#pragma once
// The engine's log: plain lines with a level, echoed to stderr, appended to a file in
// the data folder (kept under a size cap, with one previous file) and, for tests,
// captured in memory.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/rotating_file.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

/// One logged line as tests see it.
struct LogLine {
  LogLevel level;
  std::string text;
};

/// Per-instance log sink. Game code writes through the static helpers, which use the
/// current engine instance (and stderr alone when there is none).
class Log {
 public:
  /// Bytes the log file holds before it is moved to "<file>.1" and a new one started.
  static constexpr uint64_t kFileSizeCap = uint64_t{1} << 20;

  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Writes to this sink (the static helpers route here).
  void Append(LogLevel level, std::string_view text);

  /// Lines are kept in memory while capturing (tests turn it on).
  void SetCapture(bool capture) { capture_ = capture; }
  const std::vector<LogLine>& lines() const { return lines_; }
  void ClearCaptured() { lines_.clear(); }
  /// True when a captured line equals `text` exactly.
  bool Contains(std::string_view text) const;
  /// Number of captured lines equal to `text`.
  int Count(std::string_view text) const;

  /// Lines below this level are not echoed to stderr (they are still captured and filed).
  void SetEchoLevel(LogLevel level) { echoLevel_ = level; }
  void SetEcho(bool echo) { echo_ = echo; }
  /// Opens (appending) the log file; an empty path closes it.
  void SetFile(const std::string& path);
  /// Changes the log file's size cap (tests use a small one).
  void SetFileSizeCap(uint64_t bytes) { file_.SetSizeCap(bytes); }
  /// While held (the engine holds them during a frame), info lines wait in memory and reach
  /// the file together at Flush; a warning or an error takes them, and itself, at once.
  void HoldInfoLines(bool hold) { hold_ = hold; }
  /// Puts the waiting lines into the file.
  void Flush() { file_.Flush(); }

  /// Called with every line written after it is added (a line written by a listener
  /// itself reaches no listener, so a listener that logs cannot loop).
  using Listener = std::function<void(LogLevel, std::string_view)>;
  /// Returns the id that removes it; ids are never reused.
  int AddListener(Listener listener);
  /// Safe from inside a listener; an unknown id does nothing.
  void RemoveListener(int id);
  size_t listenerCount() const;

 private:
  bool capture_ = false;
  bool echo_ = true;
  bool hold_ = false;
  LogLevel echoLevel_ = LogLevel::Info;
  std::vector<LogLine> lines_;
  RotatingFile file_{kFileSizeCap};
  struct ListenerEntry {
    int id;
    Listener call;  // empty once removed while lines were being handed out
  };
  std::vector<ListenerEntry> listeners_;
  int nextListenerId_ = 1;
  bool dispatching_ = false;
};

}  // namespace engine
