// The catchphrase: the editor's fresh slots, the three words spoken one after another at
// the chosen pitch, presses while it speaks, and what is stored.

#include "game/customisation/quote_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "engine/ui/slider.h"
#include "store_rig.h"

namespace game::testing {
namespace {

// Drives the catchphrase editor in a booted game and checks which clips its source starts, when
// they start, and what reaches the word list and PlayerPrefs. StoreOpen opens the panel, Sounding
// takes a snapshot of the playing clips, and Listen steps the game in kTick frames and reports
// clips that one snapshot has and the one before lacks. Starts are therefore seen at frame ends,
// which is why the timing checks allow two ticks, 0.01 s.
constexpr double kTick = 0.005;

struct Spoken {
  engine::AudioClipPtr clip;
  // Seconds since Listen was called, taken after the step in which the clip first showed up.
  double at;
};

std::vector<engine::AudioClipPtr> Sounding(StoreRig& rig) {
  std::vector<engine::AudioClipPtr> now;
  for (const auto& v : rig.editor().aud->voices()) now.push_back(v.clip);
  return now;
}

/// Steps `seconds`, noting when each one-shot that was not sounding already starts on
/// the editor's source.
std::vector<Spoken> Listen(StoreRig& rig, double seconds) {
  std::vector<Spoken> heard;
  // Taken before the first step, so a word already playing is not reported; after PlayMyQuote,
  // heard[0] is the second word.
  std::vector<engine::AudioClipPtr> sounding = Sounding(rig);
  double t = 0.0;
  while (t < seconds) {
    rig.b.h.Step(1, kTick);
    t += kTick;
    const std::vector<engine::AudioClipPtr> now = Sounding(rig);
    for (const auto& clip : now) {
      // Clips are matched by pointer, so one that restarts without a silent snapshot in between is
      // not counted.
      if (std::find(sounding.begin(), sounding.end(), clip) == sounding.end()) heard.push_back({clip, t});
    }
    sounding = now;
  }
  return heard;
}

struct StoreOpen : StoreRig {
  StoreOpen() {
    menu().OpenVucco(true);
    b.h.Step(1, kFrame);
  }
};

TEST(Catchphrase, FreshSlotsShowWordsZeroFiveAndTwelve) {
  StoreOpen rig;
  const QuoteMaker& editor = rig.editor();
  ASSERT_EQ(editor.wordButtons.size(), 3u);
  const auto& all = rig.words().allWords;
  // Ends the test before the reads at 5 and 12 could run past the list.
  ASSERT_GE(all.size(), 16u);
  EXPECT_EQ(editor.wordButtons[0]->text(), all[0].word);
  EXPECT_EQ(editor.wordButtons[1]->text(), all[5].word);
  EXPECT_EQ(editor.wordButtons[2]->text(), all[12].word);
  EXPECT_EQ(rig.words().myQuote, (std::array<int32_t, 3>{0, 5, 12}));
  // The word list holds one button per word and stays hidden until a slot is pressed.
  engine::Transform* list = editor.transform()->GetChild(0)->GetChild(0);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  EXPECT_EQ(list->GetChild(1)->childCount(), static_cast<int>(all.size()));
}

TEST(Catchphrase, TheWordsFollowOneAnotherAtThePitch) {
  // A 0.4 s clip lasts 0.8 s at 0.5 and 0.2 s at 2, so a wait that ignored the pitch would miss
  // the tolerance.
  for (float pitch : {0.5f, 2.0f}) {
    SCOPED_TRACE(pitch);
    StoreOpen rig;
    rig.editor().pitchSlider->SetValue(pitch);
    ASSERT_FLOAT_EQ(rig.editor().aud->pitch, pitch);
    const auto& all = rig.words().allWords;
    rig.editor().PlayMyQuote();
    // No step has run yet: the first word has to start inside the call itself.
    EXPECT_EQ(Sounding(rig), std::vector<engine::AudioClipPtr>{all[0].clip});
    const std::vector<Spoken> heard = Listen(rig, 3.0);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].clip, all[5].clip);
    EXPECT_EQ(heard[1].clip, all[12].clip);
    // Each word starts as the one before ends.
    EXPECT_NEAR(heard[0].at, all[0].clip->length() / pitch, 2 * kTick);
    // Measured from the second word's start, so an error in the first gap does not carry over.
    EXPECT_NEAR(heard[1].at - heard[0].at, all[5].clip->length() / pitch, 2 * kTick);
  }
}

TEST(Catchphrase, APressWhileItSpeaksDoesNotRestartItAndAfterwardsStartsOver) {
  StoreOpen rig;
  const auto& all = rig.words().allWords;
  rig.editor().PlayMyQuote();
  rig.b.h.Step(5, kTick);
  rig.editor().PlayMyQuote();  // during the first word
  std::vector<Spoken> heard = Listen(rig, 2.0);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].clip, all[5].clip);
  EXPECT_EQ(heard[1].clip, all[12].clip);
  // The phrase must have run out by now, or the next press would again count as one made while it
  // speaks.
  ASSERT_TRUE(Sounding(rig).empty());
  rig.editor().PlayMyQuote();
  EXPECT_EQ(Sounding(rig), std::vector<engine::AudioClipPtr>{all[0].clip});
}

TEST(Catchphrase, AChosenWordIsStoredAtOnceAndThePitchIsNot) {
  StoreOpen rig;
  QuoteMaker& editor = rig.editor();
  engine::Transform* list = editor.transform()->GetChild(0)->GetChild(0);
  editor.wordButtons[2]->transform()->parent()->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(list->gameObject()->activeSelf());
  EXPECT_EQ(editor.wordToSelect, 2);
  // A button's child index is its word index, so child 7 stores 7.
  list->GetChild(1)->GetChild(7)->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  // The fallback of -1 keeps a missing key from passing for word 0.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("W2", -1), 7);
  EXPECT_EQ(rig.words().myQuote[2], 7);
  EXPECT_EQ(editor.wordButtons[2]->text(), rig.words().allWords[7].word);
  EXPECT_FALSE(list->gameObject()->activeSelf());
  editor.pitchSlider->SetValue(1.5f);
  EXPECT_FLOAT_EQ(rig.words().myPitch, 1.5f);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("Pitch"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("W0", -1), -1);  // only the slot chosen is written
}

TEST(Catchphrase, StoredWordsOutsideTheListReadAsTheDefaults) {
  StoreRig rig;
  engine::PlayerPrefs::SetInt("W0", 999);
  engine::PlayerPrefs::SetInt("W1", -3);
  engine::PlayerPrefs::SetInt("W2", 2);
  const size_t count = rig.words().allWords.size();
  EXPECT_EQ(QuoteList::StoredWord(0, count), 0);
  EXPECT_EQ(QuoteList::StoredWord(1, count), 5);
  EXPECT_EQ(QuoteList::StoredWord(2, count), 2);
  // With two words the stored 2 is one past the last index, so the default is returned; the
  // default itself is not limited by the count.
  EXPECT_EQ(QuoteList::StoredWord(2, 2), 12);
}

TEST(Catchphrase, APitchThatIsNotAboveZeroIsNotApplied) {
  StoreOpen rig;
  QuoteMaker& editor = rig.editor();
  // The range has to reach below zero for -0.5 to get to SetPitch.
  auto* slider = engine::GameObject::Create("Slider")->AddComponent<engine::Slider>();
  slider->SetMinValue(-1.0f);
  slider->SetMaxValue(1.0f);
  editor.pitchSlider = slider;
  for (float bad : {0.0f, -0.5f}) {
    slider->SetValue(bad);
    // Called by hand, since the test adds no listener to its own slider.
    editor.SetPitch();
    EXPECT_FLOAT_EQ(rig.words().myPitch, 1.0f) << bad;
    EXPECT_FLOAT_EQ(editor.aud->pitch, 1.0f) << bad;
  }
}

}  // namespace
}  // namespace game::testing
