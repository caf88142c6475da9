#pragma once
// Stand-in for push messaging: a registration token and incoming messages, fed by a
// local inbox folder or by Deliver() from any thread; handlers run at the dispatch point.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

class DispatchQueue;

struct PushMessage {
  std::string from;  ///< the sender identification
  std::string messageId;
  std::string notificationTitle;
  std::string notificationBody;
  std::map<std::string, std::string> data;
};

class PushMessaging : public EngineModule {
 public:
  /// Folder in the data folder whose *.json files arrive as messages, each one removed
  /// once read: {"from": "...", "messageId": "...", "notification": {"title": "...",
  /// "body": "..."}, "data": {"key": "text"}}.
  static constexpr std::string_view kInboxFolder = "push_inbox";
  /// Real seconds between looks into the inbox.
  static constexpr double kPollSeconds = 0.25;
  /// Setting with the token to hand out; a fixed local token otherwise.
  static constexpr std::string_view kTokenSetting = "push_token";

  explicit PushMessaging(Engine& engine);

  static PushMessaging& Current() { return Engine::Current().Module<PushMessaging>(); }

  /// A token goes to the token handler once both this and a handler are set (on by default).
  void SetTokenRegistrationOnInitEnabled(bool enabled);
  void SetTokenReceivedHandler(std::function<void(const std::string&)> handler);
  /// Messages that came before a handler was set wait for it.
  void SetMessageReceivedHandler(std::function<void(const PushMessage&)> handler);
  /// Hands a message to the service as if it had come over the network. Any thread.
  void Deliver(PushMessage message);

  /// Every message received so far, in arrival order.
  const std::vector<PushMessage>& received() const { return received_; }
  /// The token handed out, empty before.
  const std::string& token() const { return token_; }

  /// Reads the inbox now.
  void PollInbox();
  void OnFrameEnd() override;

 private:
  void Receive(PushMessage message);
  void MaybeSendToken();

  Engine& engine_;
  std::shared_ptr<DispatchQueue> queue_;
  bool tokenOnInit_ = true;
  bool tokenPosted_ = false;
  std::function<void(const std::string&)> tokenHandler_;
  std::function<void(const PushMessage&)> messageHandler_;
  std::vector<PushMessage> received_;
  std::vector<PushMessage> waiting_;
  std::string token_;
  double lastPoll_ = -1.0;
};

}  // namespace engine
