/*
 * Hands a logged line to up to four places in turn: memory, stderr, the file and the listeners.
 * The static helpers go through Write, which picks the current engine's log, or plain stderr when
 * there is no engine. Append does the work for one instance, and SetFile reports a failed open
 * through it.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

#include "engine/core/engine.h"

namespace engine {

namespace {

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

Log::~Log() { SetFile(""); }

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  if (Engine* engine = Engine::CurrentOrNull()) {
    engine->log().Append(level, text);
    return;
  }
  std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
}

void Log::Append(LogLevel level, std::string_view text) {
  if (capture_) lines_.push_back({level, std::string(text)});
  // Relies on the enum order: with echoLevel_ at Warning, Info is skipped while Warning and Error
  // pass.
  if (echo_ && level >= echoLevel_) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (file_.isOpen()) {
    std::string line = Prefix(level);
    line.append(text);
    line += '\n';
    file_.Write(line, !hold_ || level != LogLevel::Info);
  }
  // A line logged by a listener comes back here with dispatching_ set and stops, already captured,
  // echoed and filed.
  if (listeners_.empty() || dispatching_) return;
  dispatching_ = true;
  // By index: a listener may add another, which then hears the next line.
  const size_t count = listeners_.size();
  for (size_t i = 0; i < count; ++i) {
    if (listeners_[i].call) listeners_[i].call(level, text);
  }
  dispatching_ = false;
  std::erase_if(listeners_, [](const ListenerEntry& entry) { return !entry.call; });
}

int Log::AddListener(Listener listener) {
  // Real ids start at 1, so 0 matches no entry in RemoveListener.
  if (!listener) return 0;
  const int id = nextListenerId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void Log::RemoveListener(int id) {
  for (ListenerEntry& entry : listeners_) {
    if (entry.id != id) continue;
    // Erasing during dispatch would shift entries under Append's index loop, so the slot is
    // emptied and Append erases it afterwards.
    if (dispatching_) {
      entry.call = nullptr;
    } else {
      std::erase_if(listeners_, [id](const ListenerEntry& e) { return e.id == id; });
    }
    return;
  }
}

size_t Log::listenerCount() const {
  size_t n = 0;
  for (const ListenerEntry& entry : listeners_) n += entry.call ? 1 : 0;
  return n;
}

bool Log::Contains(std::string_view text) const { return Count(text) > 0; }

int Log::Count(std::string_view text) const {
  int count = 0;
  for (const LogLine& line : lines_) {
    if (line.text == text) ++count;
  }
  return count;
}

void Log::SetFile(const std::string& path) {
  file_.Close();
  if (path.empty()) return;
  // The file is closed by now, so this warning goes to the other outputs.
  if (!file_.Open(path)) Append(LogLevel::Warning, "Could not open the log file " + path);
}

}  // namespace engine
