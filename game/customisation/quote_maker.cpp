/*
 * Builds one button per word and links the choices made there to the shared QuoteList, the saved
 * preferences and a spoken preview. OpenWordList sets the slot being edited, and a press on a word
 * button then puts that word in the slot, hides the list, saves the choice and speaks it. Awake
 * has to find the QuoteList first, because Start fills the buttons from it. The preview says one
 * word per call and uses a timer to reach the next.
 */
#include "game/customisation/quote_maker.h"

#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/storage/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/progress_manager.h"
#include "game/customisation/quote_player.h"
#include "game/save/player_prefs_keys.h"

namespace game {

namespace {
const engine::Color kSlotColor{1.0f, 1.0f, 1.0f, 0.392f};
const engine::Color kSelectedSlotColor{1.0f, 0.117f, 0.116f, 0.75f};
constexpr int kListColumns = 3;
constexpr float kListCellWidth = 200.0f;
constexpr float kListCellHeight = 70.0f;

// Passes null through, so calls can be nested: a missing level anywhere gives null at the end.
engine::Transform* ChildAt(engine::Transform* t, int index) {
  return t != nullptr && index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
}
}  // namespace

void QuoteMaker::Awake() {
  if (ProgressManager* settings = ProgressManager::Instance()) list = settings->GetComponent<QuoteList>();
  aud = GetComponent<engine::AudioSource>();
}

engine::Transform* QuoteMaker::WordList() const { return ChildAt(ChildAt(transform(), 0), 0); }

std::string QuoteMaker::WordText(int32_t id) const {
  const QuoteList* words = list.get();
  if (words == nullptr || id < 0 || static_cast<size_t>(id) >= words->allWords.size()) return {};
  return words->allWords[static_cast<size_t>(id)].word;
}

void QuoteMaker::Start() {
  const QuoteList* words = list.get();
  if (words == nullptr) {
    engine::Log::Warning("QuoteMaker: no word list on the settings object");
    return;
  }
  engine::Transform* content = ChildAt(WordList(), 1);
  if (content == nullptr) engine::Log::Warning("QuoteMaker: the editor has no word list to fill");
  // The button listeners hold this reference and test it at each press, instead of relying on a
  // raw pointer to the editor.
  engine::Ref<QuoteMaker> self(this);
  for (size_t i = 0; content != nullptr && i < words->allWords.size(); ++i) {
    engine::GameObject* button = engine::Instantiate(wordButton.get());
    // Every button is copied from the same source object, so one failed copy ends the loop.
    if (button == nullptr) break;
    button->transform()->SetParent(content, false);
    button->transform()->SetLocalScale(engine::Vector3(1.0f, 1.0f, 1.0f));
    button->SetActive(true);
    const int n = static_cast<int>(i);
    if (engine::RectTransform* rect = engine::RectTransform::Of(button)) {
      // Lays the words out row by row, centred on the middle column. Word 5 is in column 2 of row
      // 1, so it sits at x = 200 * (2 - 1) = 200 and y = -70.
      rect->SetAnchoredPosition({kListCellWidth * (static_cast<float>(n % kListColumns) - (kListColumns - 1) * 0.5f),
                                 -kListCellHeight * static_cast<float>(n / kListColumns)});
    }
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) text->SetText(words->allWords[i].word);
    if (auto* press = button->GetComponent<engine::Button>()) {
      press->onClick.AddListener([self, n] {
        if (QuoteMaker* maker = self.get()) maker->SetWord(n);
      });
    }
  }
  for (int slot = 0; slot < 3 && static_cast<size_t>(slot) < wordButtons.size(); ++slot) {
    if (engine::Text* text = wordButtons[static_cast<size_t>(slot)].get()) {
      // Reads the saved choice instead of myQuote, so the text is right even if QuoteList::Start
      // has not run yet.
      text->SetText(WordText(QuoteList::StoredWord(slot, words->allWords.size())));
    }
  }
}

// Refusing ids outside 0..2 matters beyond this method, because SetWord indexes myQuote with
// wordToSelect unchecked. The highlight goes on the image of each text's parent, and the other
// slots return to the plain colour.
void QuoteMaker::OpenWordList(int id) {
  if (id < 0 || id > 2) {
    engine::Log::Warning("QuoteMaker: no slot " + std::to_string(id));
    return;
  }
  wordToSelect = id;
  for (size_t slot = 0; slot < wordButtons.size(); ++slot) {
    const engine::Text* text = wordButtons[slot].get();
    engine::Transform* parent = text != nullptr ? text->transform()->parent() : nullptr;
    auto* background = parent != nullptr ? parent->gameObject()->GetComponent<engine::Image>() : nullptr;
    if (background != nullptr) background->color = static_cast<int>(slot) == id ? kSelectedSlotColor : kSlotColor;
  }
}

// Writes to the slot last opened, or to slot 0 if none was. The word id is checked before anything
// changes, so a bad id leaves the quote, the button and the saved value as they were.
void QuoteMaker::SetWord(int wordId) {
  QuoteList* words = list.get();
  if (words == nullptr || wordId < 0 || static_cast<size_t>(wordId) >= words->allWords.size()) {
    engine::Log::Warning("QuoteMaker: no word " + std::to_string(wordId));
    return;
  }
  const auto slot = static_cast<size_t>(wordToSelect);
  words->myQuote[slot] = wordId;
  if (slot < wordButtons.size() && wordButtons[slot]) wordButtons[slot]->SetText(WordText(wordId));
  if (engine::Transform* wordList = WordList()) wordList->gameObject()->SetActive(false);
  engine::PlayerPrefs::SetInt(MyPlayerPrefs::WordKey(wordToSelect), wordId);
  engine::AudioSource* source = aud.get();
  if (engine::AudioClipPtr clip = words->ClipOf(wordId); source != nullptr && clip != nullptr) source->PlayOneShot(clip);
}

void QuoteMaker::SetPitch() {
  const engine::Slider* slider = pitchSlider.get();
  if (slider == nullptr) return;
  const float pitch = slider->value();
  // A pitch of 0 would never end a word.
  if (!std::isfinite(pitch) || pitch <= 0.0f) {
    engine::Log::Warning("QuoteMaker: pitch " + std::to_string(pitch) + " is not used");
    return;
  }
  // Both copies are needed: QuotePlayer times the words by the source's pitch and falls back to
  // myPitch only when there is no source.
  if (QuoteList* words = list.get()) words->myPitch = pitch;
  if (engine::AudioSource* source = aud.get()) source->pitch = pitch;
}

void QuoteMaker::PlayMyQuote() { PlayQuote(); }

void QuoteMaker::PlayQuote() {
  // A pending call means a preview is already under way, so another press must not start a second
  // one over it.
  if (IsInvoking("PlayQuote")) return;
  const QuoteList* words = list.get();
  if (words == nullptr) return;
  // SayNext also advances currentWord. An empty result after the third word ends the chain, and
  // the next press begins at the first word.
  if (const std::optional<float> next = QuotePlayer::SayNext(currentWord, words->myQuote, *words, aud.get(), words->myPitch)) {
    Invoke("PlayQuote", *next);
  }
}

const engine::MethodTable& QuoteMaker::Methods() const {
  static const engine::MethodTable table =
      engine::MethodTable::Of<QuoteMaker>("QuoteMaker", {{"PlayQuote", &QuoteMaker::PlayQuote}});
  return table;
}

}  // namespace game
