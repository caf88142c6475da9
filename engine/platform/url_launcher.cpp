/*
 * Screens web addresses and records each one as opened or refused, starting the system browser
 * only in launch mode. Open calls IsAllowed first, so an address reaches opened_, the log in full,
 * and Launch only after passing it. Launch keeps the process id of each browser helper it starts,
 * and Reap, run at frame end and at shutdown, collects those that have exited.
 */
#include "engine/platform/url_launcher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>

#include "engine/platform/app_settings.h"
#include "engine/platform/printable_text.h"

extern char** environ;

namespace engine {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  // Only the text is folded, so the prefix must be given in lower case.
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

// Log lines stay one line and short whatever the game passes.
std::string Printable(std::string_view text) { return PrintableText(text, 200, '?'); }

}  // namespace

bool UrlLauncher::IsAllowed(std::string_view url) {
  if (url.size() > kMaxUrlBytes) return false;
  size_t rest = 0;
  if (StartsWithNoCase(url, "https://")) {
    rest = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // This covers space, tab and line breaks, which is why Open can log an accepted address
    // unshortened and still get a single line.
    if (u <= 0x20 || u == 0x7f) return false;
  }
  const size_t hostEnd = url.find_first_of("/?#", rest);
  const std::string_view host = url.substr(rest, hostEnd == std::string_view::npos ? url.npos : hostEnd - rest);
  return !host.empty() && host.front() != '@' && host.front() != ':';
}

bool UrlLauncher::Open(std::string_view url) {
  if (!IsAllowed(url)) {
    refused_.emplace_back(url);
    engine_.log().Append(LogLevel::Warning, "OpenURL: refused \"" + Printable(url) + "\"");
    return false;
  }
  opened_.emplace_back(url);
  engine_.log().Append(LogLevel::Info, "OpenURL: " + std::string(url));
  // The stored copy is passed because Launch needs a null-terminated string, which a string_view
  // does not promise.
  if (engine_.Module<AppSettings>().GetString(kModeSetting) == "launch") Launch(opened_.back());
  return true;
}

void UrlLauncher::Launch(const std::string& url) {
  // The address is one argument of its own: no shell ever reads it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Zero means only that the process was started; how xdg-open itself ends is not reported.
  const int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    engine_.log().Append(LogLevel::Warning, "OpenURL: cannot start xdg-open");
    return;
  }
  children_.push_back(pid);
}

void UrlLauncher::Reap() {
  for (size_t i = 0; i < children_.size();) {
    int status = 0;
    // WNOHANG keeps the frame from blocking: 0 means still running, while the id of an ended child
    // or an error drops the entry.
    const pid_t done = ::waitpid(children_[i], &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    // The index stays put, since the next child slides into this slot.
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace engine
