// The change queues systems drain to learn which of their transforms moved.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/watched_transforms.h"
#include "engine/testing/harness.h"

namespace engine::testing {
namespace {

// Follows how moved transforms get into per-channel queues and come out again through Drain.
// Watching a transform gives it a slot number on a channel; later changes to it or to an ancestor
// queue it there once, until a drain hands it to a callback. The helper here empties a queue and
// returns the object names in order, and the tests compare those names. The last test covers a
// table that keeps lists of numbers for each transform and watches it while a number remains.
std::vector<std::string> Drained(TransformChanges& changes, ChangeChannel channel) {
  std::vector<std::string> names;
  changes.Drain(channel, [&](Transform& t) { names.push_back(t.gameObject()->name); });
  return names;
}

using Names = std::vector<std::string>;

TEST(TransformChanges, QueuesWatchedTransformsOncePerChannelInOrder) {
  Harness h;
  TransformChanges& changes = h.engine().transformChanges();
  Transform* root = GameObject::Create("Root")->transform();
  Transform* arm = GameObject::Create("Arm", root)->transform();
  Transform* hand = GameObject::Create("Hand", arm)->transform();
  Transform* other = GameObject::Create("Other")->transform();
  // The number is the caller's own and is read back through watchSlot; a transform not watched on
  // a channel answers -1.
  changes.Watch(*hand, ChangeChannel::Physics, 7);
  changes.Watch(*root, ChangeChannel::Physics, 3);
  changes.Watch(*hand, ChangeChannel::Render, 0);
  EXPECT_EQ(hand->watchSlot(ChangeChannel::Physics), 7);
  EXPECT_EQ(arm->watchSlot(ChangeChannel::Physics), -1);
  EXPECT_EQ(changes.pending(ChangeChannel::Physics), 0u);  // watching alone queues nothing

  other->SetLocalPosition(Vector3(1, 0, 0));  // not watched
  arm->SetLocalPosition(Vector3(0, 1, 0));    // moves the hand below it
  root->SetLocalPosition(Vector3(0, 0, 1));   // the hand again: queued once
  hand->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  // The hand comes first because the arm's move queued it before the root had moved. Its later
  // changes neither add an entry nor shift its place.
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), (Names{"Hand", "Root"}));
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), Names{});
  // Each channel keeps its own queue.
  EXPECT_EQ(Drained(changes, ChangeChannel::Render), Names{"Hand"});

  // Re-parenting and a layer change count; the same layer again does not.
  hand->SetParent(nullptr);
  // Moving to another parent is a change in itself, even though no position was set.
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), Names{"Hand"});
  // Passing the present layer back is no change, so the queue stays empty.
  root->gameObject()->SetLayer(root->gameObject()->layer());
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), Names{});
  root->gameObject()->SetLayer(5);
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), Names{"Root"});
}

TEST(TransformChanges, ForgetUnwatchAndDestroyLeaveNoEntry) {
  Harness h;
  TransformChanges& changes = h.engine().transformChanges();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  GameObject* c = GameObject::Create("C");
  for (GameObject* o : {a, b, c}) changes.Watch(*o->transform(), ChangeChannel::Render, 0);
  // Puts all three in the queue, so that each of the next three calls has a pending entry to take
  // out.
  for (GameObject* o : {a, b, c}) o->transform()->SetLocalPosition(Vector3(2, 0, 0));
  // Forget drops the pending entry and keeps the watch, Unwatch ends both, and destroying the
  // object must leave no entry pointing at a dead transform.
  changes.Forget(*a->transform(), ChangeChannel::Render);
  changes.Unwatch(*b->transform(), ChangeChannel::Render);
  DestroyImmediate(c);
  EXPECT_EQ(Drained(changes, ChangeChannel::Render), Names{});
  // Forgotten, still watched: the next move queues it again; the unwatched stays out.
  a->transform()->SetLocalPosition(Vector3(3, 0, 0));
  b->transform()->SetLocalPosition(Vector3(3, 0, 0));
  EXPECT_EQ(Drained(changes, ChangeChannel::Render), Names{"A"});
}

TEST(TransformChanges, ChangesDuringADrainWaitForTheNextOne) {
  Harness h;
  TransformChanges& changes = h.engine().transformChanges();
  // The objects are kept in a list so that the callback can reach those whose turn has not come
  // yet.
  std::vector<GameObject*> objects;
  for (const char* name : {"A", "B", "C"}) {
    objects.push_back(GameObject::Create(name));
    changes.Watch(*objects.back()->transform(), ChangeChannel::Physics, 0);
    objects.back()->transform()->SetLocalPosition(Vector3(1, 0, 0));
  }
  Names seen;
  changes.Drain(ChangeChannel::Physics, [&](Transform& t) {
    seen.push_back(t.gameObject()->name);
    // Acts on the first visit alone, when A has been visited and B and C still wait.
    if (seen.size() == 1) {
      t.SetLocalPosition(Vector3(5, 0, 0));                            // visited: queued anew
      objects[1]->transform()->SetLocalPosition(Vector3(5, 0, 0));     // not yet visited: once
      DestroyImmediate(objects[2]);                            // gone before its turn
      // A nested drain that delivered anything would take B here, and it would then be missing
      // from the outer list.
      Drained(changes, ChangeChannel::Physics);                        // no nested drain
    }
  });
  EXPECT_EQ(seen, (Names{"A", "B"}));
  // A moved after its visit and is due again. B's move came before its turn, so the one visit
  // covered it.
  EXPECT_EQ(Drained(changes, ChangeChannel::Physics), Names{"A"});
}

TEST(WatchedTransforms, ATransformIsWatchedWhileAnyListHoldsANumber) {
  Harness h;
  TransformChanges& changes = h.engine().transformChanges();
  // Each transform has two lists of ints here; the last argument of Add and Remove picks the list.
  WatchedTransforms<int, 2> table(changes, ChangeChannel::Physics);
  Transform* a = GameObject::Create("A")->transform();
  Transform* b = GameObject::Create("B")->transform();
  table.Add(*a, 1, 0);
  table.Add(*a, 2, 0);
  table.Add(*a, 9, 1);
  table.Add(*b, 4, 1);
  ASSERT_NE(table.Find(*a), nullptr);
  // Numbers stay in the order they were added.
  EXPECT_EQ((*table.Find(*a))[0], (std::vector<int>{1, 2}));
  EXPECT_EQ((*table.Find(*a))[1], std::vector<int>{9});

  // This and the next removal leave the number 2 in the first list of a, so a stays watched.
  table.Remove(*a, 1, 0);
  table.Remove(*a, 9, 1);
  table.Remove(*b, 4, 1);  // its last: no longer watched, its place is taken by the next
  EXPECT_EQ(table.Find(*b), nullptr);
  EXPECT_EQ(b->watchSlot(ChangeChannel::Physics), -1);
  Transform* c = GameObject::Create("C")->transform();
  table.Add(*c, 5, 0);
  // With c now stored, looking up b must not turn up the entry that belongs to c.
  EXPECT_EQ(table.Find(*b), nullptr);

  // All three move, but b is no longer watched and so does not reach the drain.
  for (Transform* t : {a, b, c}) t->SetLocalPosition(Vector3(1, 2, 3));
  Names seen;
  std::vector<int> numbers;
  table.Drain([&](Transform& t, const WatchedTransforms<int, 2>::Ids& ids) {
    seen.push_back(t.gameObject()->name);
    // Gathers the first list of each transform: 2 is what remains for a, and 5 was added for c.
    numbers.insert(numbers.end(), ids[0].begin(), ids[0].end());
  });
  EXPECT_EQ(seen, (Names{"A", "C"}));
  EXPECT_EQ(numbers, (std::vector<int>{2, 5}));
}

}  // namespace
}  // namespace engine::testing
