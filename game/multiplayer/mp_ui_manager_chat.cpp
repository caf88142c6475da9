// The match chat box: the typed line filtered and sent, lines of both sides with the
// unread mark, and the panel that opens and closes.

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/multiplayer/match_protocol.h"
#include "game/multiplayer/mp_game_manager.h"
#include "game/multiplayer/mp_player_controller.h"
#include "game/multiplayer/mp_ui_manager.h"
#include "game/services/bad_word_filter.h"

namespace game {

namespace {
// Vertical step handed to Stack: with three lines, the newest sits at the bottom and the oldest 56
// units above it.
constexpr float kChatRow = 28.0f;
}  // namespace

void MPUIManager::SendChatMessage() {
  engine::InputField* entry = chatInput.get();
  if (entry == nullptr || entry->text().empty()) return;
  // Filtered once before both uses, so the sender's own panel shows the same words that go out.
  const std::string line = BadWordFilter::ReplaceBadWords(entry->text());
  AddChatMessage(myname, line, true);
  const MPGameManager* match = MPGameManager::Instance();
  // With no match or avatar the line is not sent, yet it stays in the local chat and the entry is
  // still cleared.
  if (match != nullptr && match->playerAvatar) match->playerAvatar->SendChatMessage(line);
  entry->SetText("");
}

void MPUIManager::AddChatMessage(const std::string& sender, const std::string& msg, bool mine) {
  engine::GameObject* original = msgBlock.get();
  engine::Transform* container = chatContainer.get();
  if (original == nullptr || container == nullptr) return;
  // Peer text is shown as typed, never as markup, and a flood keeps the newest lines.
  const std::string name = MatchProtocol::SafePeerText(sender);
  const std::string text = MatchProtocol::SafePeerText(msg, kMaxChatText);
  // The colour tags go on after both parts are cleaned, so they still work as markup.
  const std::string line = mine ? "<color=cyan>" + name + "</color> :" + text : "<color=lime>" + name + "</color> : " + text;
  while (container->childCount() >= static_cast<int>(kMaxChatLines)) {
    engine::GameObject* oldest = container->GetChild(0)->gameObject();
    // Detaching lowers childCount at once, so the loop's end does not depend on when Destroy takes
    // effect. At 100 lines one goes, and the new line becomes the 100th.
    oldest->transform()->SetParent(nullptr, false);
    engine::Destroy(oldest);
  }
  engine::GameObject* block = CopyUnder(original, container);
  if (block == nullptr) return;
  if (engine::Text* label = block->GetComponentInChildren<engine::Text>(true)) label->SetText(line);
  // Must precede Stack, which places only shown children; CopyUnder returns the copy hidden.
  block->SetActive(true);
  Stack(container, kChatRow, 0.0f, true);
  WobbleChat();
  // A panel that is active itself but under a hidden parent counts as closed, so the unread mark
  // appears.
  const bool panelShown = chatPanel && chatPanel->activeInHierarchy();
  if (!panelShown && unreadMsg) unreadMsg->SetActive(true);
}

void MPUIManager::ShowChat() {
  engine::GameObject* panel = chatPanel.get();
  if (panel == nullptr) return;
  const bool open = !panel->activeSelf();
  panel->SetActive(open);
  // Only opening clears the mark; closing leaves it as it is.
  if (open && unreadMsg) unreadMsg->SetActive(false);
}

void MPUIManager::WobbleChat() {
  if (chatBoxAnim) chatBoxAnim->SetTrigger("ShowChat");
}

std::vector<std::string> MPUIManager::ChatLines() const {
  std::vector<std::string> lines;
  if (engine::Transform* container = chatContainer.get()) {
    for (int k = 0; k < container->childCount(); ++k) {
      // Rows without a label are skipped, so the result can be shorter than the child count.
      if (const engine::Text* label = container->GetChild(k)->gameObject()->GetComponentInChildren<engine::Text>(true)) {
        lines.push_back(label->text());
      }
    }
  }
  return lines;
}

}  // namespace game
