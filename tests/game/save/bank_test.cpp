// The wallet and the money readouts on the city scene.

#include "game/save/bank.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/core.h"
#include "engine/testing/harness.h"
#include "game/fx/audio_manager.h"
#include "game/scenes/build_scenes.h"
#include "game/scenes/city_scene.h"
#include "game/ui/ui_manager.h"

namespace game {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Each test has its own engine with the city scene freshly loaded, so the balance starts at 100.
// The pointers are read only after the load, since the instances belong to that scene.
struct CityMoney : ::testing::Test {
  engine::testing::Harness h;
  Bank* bank = nullptr;
  UIManager* ui = nullptr;
  CityMoney() {
    RegisterBuild(h.engine());
    h.engine().LoadSceneNow(kCitySceneIndex);
    bank = Bank::Instance();
    ui = UIManager::Instance();
  }
  std::string Money() const { return ui->moneyText->text(); }
  std::string Added() const { return ui->moneyAddedText->text(); }
  // Looks for a voice that plays the cash clip; other sounds of the audio manager do not count.
  bool CashSounding() const {
    const auto voices = AudioManager::Instance()->GetComponent<engine::AudioSource>()->voices();
    for (const auto& v : voices) {
      if (v.clip == AudioManager::Instance()->cash) return true;
    }
    return false;
  }
};

TEST_F(CityMoney, CollectShowsTheGainPlaysCashAndClearsASecondLater) {
  ASSERT_NE(bank, nullptr);
  ASSERT_NE(ui, nullptr);
  EXPECT_EQ(bank->MyMoney, 100);
  bank->CollectMoney(1150);
  EXPECT_EQ(bank->MyMoney, 1250);
  EXPECT_EQ(Money(), "1250$");
  EXPECT_EQ(Added(), "+ 1150");
  EXPECT_TRUE(CashSounding());
  h.StepSeconds(0.9, 0.1);
  EXPECT_EQ(Added(), "+ 1150");
  // 0.9 s and then 0.2 s more make 1.1 s, so the two checks lie on either side of the one-second
  // mark.
  h.StepSeconds(0.2, 0.1);
  EXPECT_EQ(Added(), "");
}

TEST_F(CityMoney, DeductShowsTheSpendWithoutSoundOrBalanceCheck) {
  bank->DeductMoney(150);
  EXPECT_EQ(bank->MyMoney, -50);
  EXPECT_EQ(Money(), "-50$");
  EXPECT_EQ(Added(), "-150");
  EXPECT_FALSE(CashSounding());
  // A gain of zero is shown as a bare 0, without the plus sign.
  bank->CollectMoney(0);
  EXPECT_EQ(Added(), "0");
}

TEST_F(CityMoney, StaysWithinThe32BitRange) {
  struct Case {
    int start;
    int collect;
    int deduct;
    int expected;
    const char* shownSpend;
  };
  // Sums stop at the ends of the range: kMax - 5 + 10 gives kMax, kMin + 5 - 10 gives kMin.
  // Deducting kMin from 0 would give 2147483648, one too many, so it ends at kMax and reads as a
  // gain. The readout checked is that of the later call, the deduction.
  for (const Case& c : {Case{kMax - 5, 10, 0, kMax, "0"}, Case{kMin + 5, 0, 10, kMin, "-10"},
                        Case{0, 0, kMin, kMax, "+ 2147483647"}, Case{-1, kMin, 0, kMin, "0"}}) {
    bank->MyMoney = c.start;
    bank->CollectMoney(c.collect);
    bank->DeductMoney(c.deduct);
    EXPECT_EQ(bank->MyMoney, c.expected) << c.start << " +" << c.collect << " -" << c.deduct;
    EXPECT_EQ(Added(), c.shownSpend);
  }
}

TEST_F(CityMoney, ActionMessageTakesABrightColourAndPops) {
  // A fixed seed gives the same random colour on each run.
  engine::Random::InitState(3);
  ui->ShowOtherMessage("Not Enough Gonk Bucks");
  const engine::Text* text = ui->actionText.get();
  EXPECT_EQ(text->text(), "Not Enough Gonk Bucks");
  float h0 = 0, s = 0, v = 0;
  engine::Color::RGBToHSV(text->color, h0, s, v);
  EXPECT_GE(s, 0.5f - 1e-4f);
  EXPECT_GE(v, 0.5f - 1e-4f);
  EXPECT_FLOAT_EQ(text->color.a, 1.0f);
  h.Step();
  EXPECT_TRUE(ui->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName("ActionText"));
}

}  // namespace
}  // namespace game
