/*
 * Builds and takes down the surroundings in which a watch window can be opened, fed with players
 * and inspected without the real scene or network. SetUp puts the fixture's own doubles behind
 * process-wide links, so what a window asks is answered from plain fields a test can change, and
 * what it requests is appended to vectors the test reads. Tests open a HUD first and then join
 * players, because joining fires the event that open windows listen to. TearDown removes the
 * windows while the doubles are still in place, then unhooks the doubles before the fixture that
 * owns them is destroyed.
 */
#pragma once

// The watch windows (observer and spectator HUDs) on the product's layouts over a match world:
// doubles of the scene links, the social stores and the panel makers; players that join with a
// hero of their own; the logic sends recorded.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/BattleHUD_OB.h"
#include "battle/ui/BattleHUD_Spectator.h"
#include "battle/ui/SquareMiniMap.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/WatchHudMakers.h"
#include "battle/ui/WatchLinks.h"
#include "battle/view/ViewLinks.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "net/ProtocolMap.h"
#include "session/NetworkStatusManager.h"
#include "session/ReplaySystem.h"
#include "tests/battle/MatchFixture.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/neighbours/SocialCalls.h"
#include "util/Neighbour.h"
#include "tests/support/OpenedWindows.h"

namespace watchtest {

using T = engine::ui::TouchEventType;

// The answers stay as set until a test changes them; the clock does not advance by itself, so a
// test that needs time to pass must raise it.
struct WatchDouble : WatchLinks {
    bool battleScene = true, worldLayer = true, wide = true;
    int server = -1;
    int64_t clock = 50000;
    std::set<int> demons;
    // Keys in the order they were requested, repeats included, so a test can check both that the
    // view changed and how often.
    std::vector<int> followed;
    bool isBattleScene() const override { return battleScene; }
    bool hasWorldLayer() const override { return worldLayer; }
    void changePlayerView(int key) override { followed.push_back(key); }
    bool isDemonKing(int key) const override { return demons.count(key) != 0; }
    bool isWideScreen() const override { return wide; }
    int serverFrame() const override { return server; }
    int64_t monotonicMs() const override { return clock; }
};

// Scale changes and sounds are recorded and have no other effect.
struct SceneDouble : ViewSceneLinks {
    std::vector<float> scales;
    std::vector<int> sounds;
    bool hasGameScene() const override { return true; }
    void setViewUpdateScale(float s) override { scales.push_back(s); }
    void playSoundById(int id) override { sounds.push_back(id); }
};

struct SocialDouble : ui::neighbours::SocialCalls {
    // Two independent sets: an id put in mutual does not count as followed unless it is also put
    // in following.
    std::set<std::string> following, mutual;
    std::vector<std::pair<std::string, int>> operations;
    using Send = std::tuple<int, int, std::string, std::string, std::string>;
    // One entry per accepted message: channel, type, target, text, extra.
    std::vector<Send> sends;
    // Set to false to have sendChatMessage refuse: it then returns false, records nothing and
    // leaves nextId as it was.
    bool queue = true;
    int nextId = 41;
    std::vector<std::pair<std::string, std::string>> observerChat;
    bool isFollowing(const std::string& id) override { return following.count(id) != 0; }
    bool isMutualFriend(const std::string& id) override { return mutual.count(id) != 0; }
    void operateFriend(const std::string& id, int op) override { operations.emplace_back(id, op); }
    // Reading the id does not use it up. It stays 41 until a send is accepted, and is 42 after
    // that.
    int nextChatMessageId() override { return nextId; }
    bool sendChatMessage(int channel, int type, const std::string& target, const std::string& text,
                         const std::string& extra) override {
        if (!queue) return false;
        sends.emplace_back(channel, type, target, text, extra);
        ++nextId;
        return true;
    }
    // Channel 6 is the one backed by observerChat; other channels count as empty.
    int channelMessageCount(int channel) override { return channel == 6 ? static_cast<int>(observerChat.size()) : 0; }
    bool channelMessage(int channel, int index, std::string& sender, std::string& text) override {
        // With two stored messages, indexes 0 and 1 succeed while -1 and 2 return false, leaving
        // sender and text untouched.
        if (channel != 6 || index < 0 || static_cast<size_t>(index) >= observerChat.size()) return false;
        sender = observerChat[static_cast<size_t>(index)].first;
        text = observerChat[static_cast<size_t>(index)].second;
        return true;
    }
};

struct MakersDouble : HudPanelMakers {
    // The restricted flag of each call, so the size also tells how many panels were made.
    std::vector<bool> settings;
    engine::Node* makeSettingPanel(bool restricted) override {
        settings.push_back(restricted);
        return engine::Node::create();
    }
};

class WatchTest : public battletest::MatchTest {
protected:
    // The stage must be running before a test opens a HUD on it, and the doubles are linked before
    // the match world is made, so anything that asks the links from then on reaches them.
    void SetUp() override {
        MatchTest::SetUp();
        harness = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        stage = uitest::TestCommonScene::create();
        harness->runScene(stage);
        Watch::swap(&watch);
        ViewScene::swap(&scene);
        korvo_util::Neighbour<ui::neighbours::SocialCalls>::swap(&social);
        korvo_util::Neighbour<HudPanelMakers>::swap(&makers);
        // Keeps the message id and drops the body. The lambda holds this fixture's address, which
        // is why TearDown must clear the sink.
        data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite&) { sent.push_back(id); });
        // The HUD shows the part before the '#', so tests expect "me".
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "me#77";
        RoleInfoManager::s_Instance.m_selfInfo.userId = "self";
        bm = makeMatchWorld(false);
    }
    void TearDown() override {
        // The HUDs go with the battle scene's leave.
        tresk::testsupport::asSceneLeave([this] { stage->removeAllChildrenWithCleanup(true); });
        MessageTip::deinit();
        harness->step(0.f);
        // From here to the Watch link, everything that points into this fixture is unhooked; left
        // in place, it would dangle once the test object is gone.
        data::LogicLink::setSendSink(nullptr);
        korvo_util::Neighbour<HudPanelMakers>::install(nullptr);
        korvo_util::Neighbour<ui::neighbours::SocialCalls>::install(nullptr);
        ViewScene::install(nullptr);
        Watch::install(nullptr);
        // These singletons outlive the test, so values set by one test would otherwise show up in
        // the next.
        SpectatorSystem::getInstance()->Clear();
        NetworkStatusManager::getSingleton()->m_ullMatchId = 0;
        SpectatorInfoManager::s_Instance.clear();
        RoleInfoManager::s_Instance.m_selfInfo = RoleInfo();
        RoleInfoManager::s_Instance.m_weekExpNum = 0;
        RoleInfoManager::s_Instance.m_weekExpLimit = 0;
        // Released by hand, since as a member it would otherwise outlive the base fixture's
        // TearDown.
        harness.reset();
        MatchTest::TearDown();
    }

    // A watch HUD, made as the battle scene's entry makes it.
    template <class H>
    H* make() {
        // A failed opening is reported but still returned as null, and the test carries on.
        H* h = tresk::testsupport::openedOnScene<H>(stage, "", 1, [] { return H::create(); });
        EXPECT_NE(h, nullptr);
        return h;
    }
    // A player with a hero of its own, announced to the windows as the battle does.
    int join(int seat, int camp, const std::string& account = "") {
        // When no player could be added the key is -1. The hero exists before the event is fired,
        // so listeners can look it up.
        PlayInfo* p = addPlayerWithHero(bm, seat, camp, account);
        const int key = p != nullptr ? p->common.key : -1;
        CreateEntityEventArgs a;
        a.entity = bm->findEntityByKey(key);
        tresk::testsupport::asSceneStep([&] { ev().EntityCreate.FireEvent(a, true); });
        return key;
    }
    // Unlike join, fires no event itself; it relies on what destroying the entity sets off.
    void leave(int key) { bm->destroyEntity(key); }
    // Paths start below the HUD's root node, and a HUD without one gives null.
    static engine::Node* at(const BattleHUD_View_Base* h, const std::string& path) {
        return h->getRootNode() != nullptr ? h->getRootNode()->getChildByPath(path) : nullptr;
    }
    static std::string textOf(const engine::Node* n) {
        if (auto* t = dynamic_cast<const engine::ui::Text*>(n)) return t->getString();
        if (auto* f = dynamic_cast<const engine::ui::TextField*>(n)) return f->getString();
        return "<none>";
    }
    // Null counts as not visible, so a false result does not prove that the node exists.
    static bool visible(const engine::Node* n) { return n != nullptr && n->isVisible(); }
    // -1 marks a null node or one that is not a loading bar.
    static float percent(const engine::Node* n) {
        auto* bar = dynamic_cast<const engine::ui::LoadingBar*>(n);
        return bar != nullptr ? bar->getPercent() : -1.f;
    }
    // The row key is derived from the id: 12 gives 12 * 10000 + 180 = 120180.
    static void text(int id, const std::string& s) { battletest::addRow<config::common::TipsModule>(id * 10000 + 180)->Text = s; }
    // Empty when there is no tip, no root or no label, so a missing tip and a blank one read the
    // same.
    static std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        auto* label = t->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    int sentCount(int id) const {
        int n = 0;
        // The comparison adds 1 or 0: with 5, 7, 5 sent, asking for 5 gives 2.
        for (int s : sent) n += s == id;
        return n;
    }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> harness;
    uitest::TestCommonScene* stage = nullptr;
    BattleManager* bm = nullptr;
    WatchDouble watch;
    SceneDouble scene;
    SocialDouble social;
    MakersDouble makers;
    std::vector<int> sent;
};

}  // namespace watchtest
