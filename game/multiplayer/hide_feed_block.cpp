/*
 * Ends a kill-feed block's showing by handing its transform to the match display, or by
 * deactivating the block itself when no display exists.
 */
#include "game/multiplayer/hide_feed_block.h"

#include "engine/core/game_object.h"
#include "game/multiplayer/mp_ui_manager.h"

namespace game {

void HideFeedBlock::HideMe() {
  if (MPUIManager* ui = MPUIManager::Instance()) {
    ui->FeedBlockDone(*transform());
  } else {
    gameObject()->SetActive(false);
  }
}

const engine::MethodTable& HideFeedBlock::Methods() const {
  // Built on the first call and shared by all blocks; it makes HideMe callable by name.
  static const engine::MethodTable table =
      engine::MethodTable::Of<HideFeedBlock>("HideFeedBlock", {{"HideMe", &HideFeedBlock::HideMe}});
  return table;
}

}  // namespace game
