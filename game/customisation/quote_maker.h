#pragma once
// The catchphrase editor of the multiplayer menu: the word list, three slots, a pitch
// slider and a preview that speaks the three words one after the other.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/customisation/quote_list.h"

namespace game {

class QuoteMaker : public engine::Component {
 public:
  /// Copied once per word into the word list.
  engine::Ref<engine::GameObject> wordButton;
  /// The three slot texts.
  std::vector<engine::Ref<engine::Text>> wordButtons;
  engine::Ref<engine::Slider> pitchSlider;
  /// The slot being edited, 0..2.
  int32_t wordToSelect = 0;
  engine::Ref<QuoteList> list;
  engine::Ref<engine::AudioSource> aud;
  /// The next slot the preview says, 0..2.
  int32_t currentWord = 0;

  void Awake() override;
  void Start() override;

  void OpenWordList(int id);
  void SetWord(int wordId);
  void SetPitch();
  void PlayMyQuote();
  void PlayQuote();

  const engine::MethodTable& Methods() const override;

 private:
  /// The word list (first child of the editor's first child), or null.
  engine::Transform* WordList() const;
  /// The text of word `id`, empty when there is none.
  std::string WordText(int32_t id) const;
};

}  // namespace game
