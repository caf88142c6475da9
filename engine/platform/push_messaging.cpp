/*
 * Brings a push token and messages to the game's handlers through the dispatcher's queue.
 * OnFrameEnd polls an inbox folder for JSON files, and PollInbox hands each parsed message to
 * Deliver, which posts it to Receive. Receive calls the handler, or holds the message in waiting_
 * until one is set. The token is posted once, when both the switch and its handler are in place.
 */
#include "engine/platform/push_messaging.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/platform/app_settings.h"
#include "engine/platform/main_thread_dispatcher.h"
#include "engine/storage/atomic_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string Text(const Json& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::optional<PushMessage> ParseMessage(const std::vector<uint8_t>& bytes) {
  const Json root = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
  // Malformed JSON comes back as a discarded value and is refused here along with arrays and plain
  // values. An empty object passes, with its fields left empty.
  if (!root.is_object()) return std::nullopt;
  PushMessage message;
  message.from = Text(root, "from");
  message.messageId = Text(root, "messageId");
  if (auto n = root.find("notification"); n != root.end() && n->is_object()) {
    message.notificationTitle = Text(*n, "title");
    message.notificationBody = Text(*n, "body");
  }
  if (auto d = root.find("data"); d != root.end() && d->is_object()) {
    for (const auto& [key, value] : d->items()) {
      if (value.is_string()) message.data[key] = value.get<std::string>();
    }
  }
  return message;
}

}  // namespace

PushMessaging::PushMessaging(Engine& engine)
    : engine_(engine), queue_(engine.Module<MainThreadDispatcher>().queue()) {}

void PushMessaging::SetTokenRegistrationOnInitEnabled(bool enabled) {
  tokenOnInit_ = enabled;
  MaybeSendToken();
}

void PushMessaging::SetTokenReceivedHandler(std::function<void(const std::string&)> handler) {
  tokenHandler_ = std::move(handler);
  MaybeSendToken();
}

void PushMessaging::MaybeSendToken() {
  // Both setters call this, in either order. The flag is set on posting, not on delivery, so a
  // second call before the dispatch point does not queue the token twice.
  if (tokenPosted_ || !tokenOnInit_ || !tokenHandler_) return;
  tokenPosted_ = true;
  queue_->Post([this] {
    token_ = engine_.Module<AppSettings>().GetString(kTokenSetting, "local-push-token");
    // Checked again because the handler may have been cleared between the post and the dispatch.
    if (tokenHandler_) tokenHandler_(token_);
  });
}

void PushMessaging::SetMessageReceivedHandler(std::function<void(const PushMessage&)> handler) {
  messageHandler_ = std::move(handler);
  if (!messageHandler_ || waiting_.empty()) return;
  // Handed over at the dispatch point, like any other arrival.
  queue_->Post([this] {
    std::vector<PushMessage> waiting;
    // If the handler has been cleared by now, Receive pushes the messages back into waiting_;
    // looping over that vector itself would invalidate the iteration.
    waiting.swap(waiting_);
    for (auto& message : waiting) Receive(std::move(message));
  });
}

void PushMessaging::Deliver(PushMessage message) {
  // Only the queue is touched here, so any thread may call this.
  queue_->Post([this, message = std::move(message)]() mutable { Receive(std::move(message)); });
}

void PushMessaging::Receive(PushMessage message) {
  if (!messageHandler_) {
    waiting_.push_back(std::move(message));
    return;
  }
  // Only handled messages enter received_; one still waiting is not listed there.
  received_.push_back(message);
  messageHandler_(received_.back());
}

void PushMessaging::PollInbox() {
  const std::string& data = engine_.dataFolder();
  if (data.empty()) return;
  const fs::path folder = fs::path(data) / kInboxFolder;
  std::error_code code;
  if (!fs::is_directory(folder, code)) return;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder, code)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(code) && entry.path().extension() == ".json" && IsSafeFileName(name)) {
      // Names are gathered first because the files are removed below, and changing a folder while
      // iterating over it gives unspecified results.
      names.push_back(name);
    }
  }
  // Directory order is unspecified, so names decide the delivery order. They compare as text:
  // "10.json" comes before "2.json".
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    const auto bytes = ReadFile(folder.string(), name);
    // Removed before parsing, so a bad file is not met again at the next poll.
    RemoveFile(folder.string(), name);
    auto message = bytes ? ParseMessage(*bytes) : std::nullopt;
    if (!message) {
      engine_.log().Append(LogLevel::Warning, "Push: " + name + " is not a message; removed");
      continue;
    }
    Deliver(std::move(*message));
  }
}

void PushMessaging::OnFrameEnd() {
  const double now = engine_.RealtimeSinceStartup();
  // A negative lastPoll_ skips the interval test and polls at once.
  if (lastPoll_ >= 0.0 && now - lastPoll_ < kPollSeconds) return;
  lastPoll_ = now;
  PollInbox();
}

}  // namespace engine
