// The match protocol: one table the senders and handlers share, the receipt gate that
// drops a call from anyone the table does not allow, typed property reads, and the
// peer text made safe for a label.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/net/network_transform.h"
#include "engine/net/network_view.h"
#include "engine/testing/harness.h"
#include "engine/ui/rich_text.h"
#include "game/multiplayer/match_protocol.h"
#include "game/scenes/build_scenes.h"
#include "match_helpers.h"
#include "match_rig.h"

namespace game::testing {
namespace {

// Answers a few calls of the table through the gate, noting what got through.
struct GateProbe : engine::NetBehaviour {
  // The test owns this list and all probes on all clients write to it. It must be set right after
  // the probe is added, since Note does not check it for null.
  std::vector<std::string>* heard = nullptr;
  std::string client;
  void Note(const char* method, const engine::RpcInfo& info) {
    // Only an admitted call is noted, as receiver, method and sender: "B Jump from 1" means game B
    // let through a Jump sent by actor 1. The list therefore shows the gate's decisions, not what
    // arrived.
    if (MatchProtocol::Admit(method, info)) heard->push_back(client + " " + method + " from " + std::to_string(info.senderActor));
  }
  void StartMatch(const engine::RpcInfo& info) { Note("StartMatch", info); }
  void EndMatch(const engine::RpcInfo& info) { Note("EndMatch", info); }
  void Jump(const engine::RpcInfo& info) { Note("Jump", info); }
  // The five parameters before the info follow the table's argument types for this call: two
  // integers, a vector, an integer and a flag.
  void TakeDmgMP(int32_t, int32_t, engine::Vector3, int32_t, bool, const engine::RpcInfo& info) { Note("TakeDmgMP", info); }
  const engine::RpcTable& Rpcs() const override {
    // Built once on first use and shared by all probes, as the function returns a reference to it.
    static const engine::RpcTable t = engine::RpcTable::Of<GateProbe>(
        "GateProbe", {{"StartMatch", &GateProbe::StartMatch},
                      {"EndMatch", &GateProbe::EndMatch},
                      {"Jump", &GateProbe::Jump},
                      {"TakeDmgMP", &GateProbe::TakeDmgMP}});
    return t;
  }
};

TEST(MatchProtocol, TheTableNamesEveryCallOnceWithASenderRule) {
  std::set<std::string_view> names;
  for (const MatchProtocol::Call& call : MatchProtocol::Calls()) {
    // The insertion reports false for a name already present, so a duplicate is named here rather
    // than only upsetting the count below.
    EXPECT_TRUE(names.insert(call.name).second) << call.name;
    EXPECT_FALSE(call.targets.empty()) << call.name;
  }
  // A pinned count: whoever adds a call to the table or removes one has to change it here too.
  EXPECT_EQ(names.size(), 34u);
  const char* masterOnly[] = {"StartMatch", "EndMatch", "EndMatchOnLeft", "JoinTeam_RPC", "ForceSwitchTeam", "LeaveRoom_Forced"};
  for (const char* name : masterOnly) EXPECT_EQ(MatchProtocol::FindCall(name)->sender, MatchProtocol::Sender::Master) << name;
  for (const char* name : {"TakeDmgMP", "ConfirmKill", "DanceToBoogieNade"}) {
    EXPECT_EQ(MatchProtocol::FindCall(name)->sender, MatchProtocol::Sender::Anyone) << name;
  }
  using T = MatchProtocol::Type;
  // Types and their order are pinned, because sender and handler both rely on the same list.
  EXPECT_EQ(MatchProtocol::FindCall("TakeDmgMP")->args, (std::vector<T>{T::Int32, T::Int32, T::Vector3, T::Int32, T::Bool}));
  EXPECT_EQ(MatchProtocol::FindCall("ShowKillFeed")->args, (std::vector<T>{T::Int32, T::Text, T::Int32, T::Bool}));
  EXPECT_EQ(MatchProtocol::FindCall("ShowMyCostume")->args.size(), 8u);
  EXPECT_EQ(MatchProtocol::Templates().front().name, "PHOTON_PLAYER_MANAGER");
}

TEST(MatchProtocol, EveryTemplateIsRegisteredWithItsNetworkViewFirst) {
  engine::testing::Harness h;
  RegisterBuild(h.engine());
  for (const MatchProtocol::Template& t : MatchProtocol::Templates()) {
    engine::GameObject* object = engine::Instantiate(t.name);
    ASSERT_NE(object, nullptr) << t.name;
    ASSERT_FALSE(object->components().empty()) << t.name;
    // Having a view somewhere on the object is not enough; it has to be the first component.
    EXPECT_NE(dynamic_cast<engine::NetworkView*>(object->components().front().get()), nullptr) << t.name;
    // Comparing two truth values checks both directions: these five templates must have a
    // NetworkTransform, and no other template may have one.
    EXPECT_EQ(object->GetComponent<engine::NetworkTransform>() != nullptr,
              t.name == MatchProtocol::kAvatar || t.name == MatchProtocol::kRocket ||
                  t.name == MatchProtocol::kGrenade || t.name == MatchProtocol::kBoogieBomb ||
                  t.name == MatchProtocol::kCar)
        << t.name;
  }
}

TEST(MatchProtocol, PropertiesOfAnotherTypeReadAsMissing) {
  engine::WireTable t;
  t.Set("mp", engine::WireValue::OfByte(1));
  t.Set("gm", engine::WireValue::OfInt(2));
  t.Set("_pt", engine::WireValue::OfInt(1));
  // A byte is not widened to an integer, nor is the integer under "_pt" narrowed to a byte. A
  // wrong type and an absent key such as "Kills" give the same empty result, so a caller handles
  // both in one way.
  EXPECT_EQ(MatchProtocol::ReadInt(t, "mp"), std::nullopt);
  EXPECT_EQ(MatchProtocol::ReadInt(t, "gm"), std::optional<int32_t>(2));
  EXPECT_EQ(MatchProtocol::ReadByte(t, "_pt"), std::nullopt);
  EXPECT_EQ(MatchProtocol::ReadInt(t, "Kills"), std::nullopt);
}

TEST(MatchProtocol, PeerTextIsCutAndCannotFormATag) {
  const std::string shown = engine::RichText::StripTags("<color=red>" + MatchProtocol::SafePeerText("</color><b>Boss</b>") + "</color>");
  // StripTags removes the outer colour tags, which are real. The peer's own tags survive as plain
  // characters, which shows that they neither closed the colour nor started bold text.
  EXPECT_EQ(shown, "</color><b>Boss</b>");
  // Without a limit given, 200 characters are cut to 64.
  EXPECT_EQ(engine::RichText::StripTags(MatchProtocol::SafePeerText(std::string(200, 'x'))), std::string(64, 'x'));
  // A cut never splits a character: "é" is two bytes.
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\xC3\xA9";
  const std::string cut = engine::RichText::StripTags(MatchProtocol::SafePeerText(accents, 5));
  // The limit of 5 counts bytes: two characters take 4, and the fifth byte would be half of the
  // third, so it is left out.
  EXPECT_EQ(cut, "\xC3\xA9\xC3\xA9");
}

// A third client forges a master's call and another player's call: every receiver drops
// them; the master's own call and a call any player may send get through.
TEST(MatchProtocol, TheGateDropsForgedMasterAndOwnerCalls) {
  MatchRig rig(3);
  ASSERT_TRUE(rig.IntoOneMatch());
  std::vector<std::string> heard;
  // Every player's avatar, on every client; the calls go on A's.
  ASSERT_TRUE(rig.PumpUntil([&] {
    for (size_t i = 0; i < 3; ++i) {
      // A client still lacking an avatar would have no view to hang a probe on, and a call to it
      // could not be noted.
      if (Match(rig, i).avatars.size() != 3) return false;
    }
    return true;
  }));
  engine::NetworkView* pm[3] = {};
  engine::NetworkView* avatar[3] = {};
  for (size_t i = 0; i < 3; ++i) {
    rig.With(i, [&] {
      std::vector<engine::GameObject*> roots = rig[i].engine().activeScene()->GetRootGameObjects();
      // The own avatar rides the waiting room, so avatars are taken from the match.
      for (const engine::Ref<MPPlayerController>& a : MPGameManager::Instance()->avatars) {
        // Only avatars with a parent are added. One without is already among the roots and would
        // get two probes, each noting the same call.
        if (a && a->gameObject()->transform()->parent() != nullptr) roots.push_back(a->gameObject());
      }
      for (engine::GameObject* root : roots) {
        auto* view = root->GetComponent<engine::NetworkView>();
        if (view == nullptr) continue;
        // Each networked root gets a probe, including the copies of other players' objects,
        // because a call is heard on the receiver's copy of the view it was sent on.
        auto* probe = root->AddComponent<GateProbe>();
        probe->heard = &heard;
        probe->client = rig[i].name;
        // avatar[i] is game i's copy of the avatar of actor 1, whereas pm[i] is the player manager
        // that game i owns itself.
        if (root->GetComponent<MPPlayerController>() != nullptr && view->ownerActor() == 1) avatar[i] = view;
        if (root->name == "PHOTON_PLAYER_MANAGER(Clone)" && view->isMine()) pm[i] = view;
      }
    });
    ASSERT_NE(pm[i], nullptr);
    ASSERT_NE(avatar[i], nullptr);
  }
  // The expected lists rest on this: game A is actor 1, the master, and the owner of the avatar
  // used below.
  ASSERT_TRUE(rig[0].client().isMasterClient());
  const engine::Vector3 hit{1.0f, 2.0f, 3.0f};
  rig.With(2, [&] {
    // Sending succeeds even for the forged calls, since their name, targets and arguments fit the
    // table. Who may send is decided by each receiver.
    EXPECT_TRUE(MatchProtocol::Send(*pm[2], "StartMatch", engine::RpcTarget::AllBuffered));
    EXPECT_TRUE(MatchProtocol::Send(*avatar[2], "Jump", engine::RpcTarget::Others));
    EXPECT_TRUE(MatchProtocol::Send(*avatar[2], "TakeDmgMP", engine::RpcTarget::All, int32_t{20}, int32_t{3001}, hit,
                                    int32_t{2}, false));
  });
  rig.With(0, [&] {
    EXPECT_TRUE(MatchProtocol::Send(*pm[0], "EndMatch", engine::RpcTarget::All));
    EXPECT_TRUE(MatchProtocol::Send(*avatar[0], "Jump", engine::RpcTarget::Others));
  });
  // 40 rounds are 0.8 s, time for the calls to arrive and for a forged one to show up if it were
  // let through.
  rig.Pump(40);
  // The set makes the order of arrival irrelevant, and the size check below catches a call noted
  // twice. Eight are expected: three for each call to everyone, and two for the Jump, which its
  // sender does not hear.
  const std::set<std::string> got(heard.begin(), heard.end());
  const std::set<std::string> expected = {"A TakeDmgMP from 3", "B TakeDmgMP from 3", "C TakeDmgMP from 3",
                                          "A EndMatch from 1",  "B EndMatch from 1",  "C EndMatch from 1",
                                          "B Jump from 1",      "C Jump from 1"};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(heard.size(), expected.size());
  // The log gives the rule that was broken: the first call fails for not coming from the master,
  // the second for not coming from the view's owner.
  EXPECT_TRUE(rig[0].Logged("Dropped \"StartMatch\" from actor 3: only the master client sends it"));
  EXPECT_TRUE(rig[1].Logged("Dropped \"Jump\" from actor 3: only the view's owner sends it"));

  // Senders cannot leave the table either.
  rig.With(0, [&] {
    // Game A is both master and owner, so its rank is not the reason for these refusals. Jump goes
    // to the wrong targets, TakeDmgMP has one float in place of its five arguments, and Teleport
    // is no call of the table.
    EXPECT_FALSE(MatchProtocol::Send(*avatar[0], "Jump", engine::RpcTarget::All));
    EXPECT_FALSE(MatchProtocol::Send(*avatar[0], "TakeDmgMP", engine::RpcTarget::All, 20.5f));
    EXPECT_FALSE(MatchProtocol::Send(*avatar[0], "Teleport", engine::RpcTarget::All));
  });
}

}  // namespace
}  // namespace game::testing
