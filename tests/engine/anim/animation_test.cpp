// Legacy animation: clips played by name, once or looping, with their events.

#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/core.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Counts how often the clip's event arrives. The event knows only the name "Shout", so the method
// has to be in the table to be reached.
class Officer : public Component {
 public:
  int shouts = 0;
  void Shout() { ++shouts; }
  const MethodTable& Methods() const override {
    static const MethodTable t = MethodTable::Of<Officer>("Officer", {{"Shout", &Officer::Shout}});
    return t;
  }
};

TEST(LegacyAnimation, PlaysByNameOnceAndStops) {
  Harness h;
  GameObject* o = GameObject::Create("Popo");
  Officer* officer = o->AddComponent<Officer>();
  Animation* anim = o->AddComponent<Animation>();
  auto wave = std::make_shared<AnimationClip>("wave", 1.0f, false);
  wave->AddEvent(0.5f, "Shout");
  anim->AddClip(wave, "wave");
  anim->AddClip(std::make_shared<AnimationClip>("idle", 2.0f, true), "idle");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_TRUE(anim->Play("wave"));
  EXPECT_TRUE(anim->IsPlaying("wave"));
  // At 0.6 s the event at 0.5 s has fired once. At 1.1 s the 1 s clip has ended, and since it does
  // not loop there is no second shout.
  h.StepSeconds(0.6);
  EXPECT_EQ(officer->shouts, 1);
  h.StepSeconds(0.5);
  EXPECT_FALSE(anim->IsPlaying("wave"));
  EXPECT_EQ(officer->shouts, 1);

  EXPECT_TRUE(anim->Play("idle"));
  // Two and a half lengths of the 2 s clip: a looping clip goes on until Stop.
  h.StepSeconds(5.0);
  EXPECT_TRUE(anim->IsPlaying("idle"));
  anim->Stop();
  EXPECT_FALSE(anim->isPlaying());

  // An unknown name is reported by the return value and a log line.
  EXPECT_FALSE(anim->Play("dance"));
  EXPECT_TRUE(h.Logged("The animation state dance could not be played because it couldn't be found!"));
}

TEST(LegacyAnimation, PlayingOneClipStopsTheOther) {
  Harness h;
  GameObject* o = GameObject::Create("Door");
  Animation* anim = o->AddComponent<Animation>();
  // Both clips loop and no time is stepped, so "open" cannot have ended by itself: only the second
  // Play can have stopped it.
  anim->AddClip(std::make_shared<AnimationClip>("open", 1.0f, true), "open");
  anim->AddClip(std::make_shared<AnimationClip>("close", 1.0f, true), "close");
  anim->Play("open");
  anim->Play("close");
  EXPECT_FALSE(anim->IsPlaying("open"));
  EXPECT_TRUE(anim->IsPlaying("close"));
}

TEST(LegacyAnimation, DefaultClipPlaysAutomatically) {
  Harness h;
  GameObject* o = GameObject::Create("Spin");
  // The object is inactive while the clip is assigned, so that the activation below finds it in
  // place. Playing must start with the activation itself, as no step follows.
  o->SetActive(false);
  Animation* anim = o->AddComponent<Animation>();
  anim->clip = std::make_shared<AnimationClip>("spin", 1.0f, true);
  o->SetActive(true);
  EXPECT_TRUE(anim->IsPlaying("spin"));
}

}  // namespace
}  // namespace engine::testing
