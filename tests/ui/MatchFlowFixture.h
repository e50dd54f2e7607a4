/*
 * Prepares and clears the global state that match flow tests run against, and supplies fakes that
 * write down the calls they get and answer from fields a test sets. MatchFlowTest puts the fakes
 * into the Neighbour slots in SetUp() and empties the slots in TearDown(), before the fakes die
 * with the fixture. Tests that connect read what reached the server through sent(), while
 * SendRecorder takes the messages from the logic link itself. Much of the state lives in
 * singletons and outlasts a test, so whatever a new test changes there has to be reset in
 * TearDown().
 */
#pragma once

// The match flow windows on the screen-test bench: a common scene, UI texts "T<id>", recording
// neighbours for the lobby, the social stores and the other services, the modal boxes, and the
// logic connection to a loopback server (or refused, in disconnected mode).

#include <memory>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "data/team/CTeamMgr.h"
#include "data/text/ForbiddenWord.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "logic2/logic2.pb.h"
#include "room/room.pb.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/matchflow/CustomInviteMsgHUD.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"

namespace matchflowtest {

using ui::neighbours::FriendRow;
using ui::neighbours::Neighbour;

// Each action becomes one line in calls, so a test checks arguments and order in a single
// comparison. The two sends answer with sendOk, and a refused one is recorded all the same. The
// questions about the scene and the version leave no line.
struct FakeLobby : ui::neighbours::LobbyMatchCalls {
    bool lobbyScene = true;
    bool sendOk = true;
    std::vector<std::string> calls;
    bool isLobbyScene() override { return lobbyScene; }
    void stopHeroAutoUpgrade() override { calls.push_back("stopUpgrade"); }
    bool acceptMapInvite(int kind, int groupId, const std::string& inviter, int flag, int64_t mapId, int version) override {
        // The fields follow the parameter order: kind 1, group 20, inviter "me", flag 0, map 300
        // and version 2 leave "accept 1 20 me 0 300 2".
        calls.push_back("accept " + std::to_string(kind) + " " + std::to_string(groupId) + " " + inviter + " " +
                        std::to_string(flag) + " " + std::to_string(mapId) + " " + std::to_string(version));
        return sendOk;
    }
    bool createGroupTeam(int mapId, const std::string& password) override {
        // The quotes make an empty password visible as ''.
        calls.push_back("createGroupTeam " + std::to_string(mapId) + " '" + password + "'");
        return sendOk;
    }
    std::string matchVersion() override { return "1.2.3a"; }
};

struct FakeSocial : ui::neighbours::SocialCalls {
    // Null stands for no list at all, which differs from a list that is there but empty. The fake
    // keeps ownership of what it hands out, so replacing a list leaves an earlier pointer
    // dangling.
    std::unique_ptr<std::vector<FriendRow>> mutual, list1, list2;
    std::vector<FriendRow> guild;
    int onlineMutual = 0;
    int64_t coolTime = 0;
    bool chatOk = true;
    std::vector<std::string> requests, chats;
    std::vector<std::string> quick;
    const std::vector<FriendRow>* mutualFriends(bool refresh) override {
        // A refresh is only noted: the answer is whatever the test has set, and nothing arrives
        // later by itself.
        if (refresh) requests.push_back("mutual");
        return mutual.get();
    }
    int onlineMutualFriendCount() override { return onlineMutual; }
    const std::vector<FriendRow>* latestPlayers(int type, bool request) override {
        if (request) requests.push_back("players " + std::to_string(type));
        // Types other than 1 and 2 have no list and give null.
        return type == 1 ? list1.get() : type == 2 ? list2.get() : nullptr;
    }
    const std::vector<FriendRow>& guildMembers() override { return guild; }
    int64_t worldInviteCoolTime() override { return coolTime; }
    bool sendChatMessage(int channel, int type, const std::string& target, const std::string& text,
                         const std::string& extra) override {
        // Channel 4, type 0, target "u1", text "hi" and extra "x" are kept as "4|0|u1|hi|x", also
        // when chatOk refuses the message.
        chats.push_back(std::to_string(channel) + "|" + std::to_string(type) + "|" + target + "|" + text + "|" + extra);
        return chatOk;
    }
    std::vector<std::string> quickMessages(int) override { return quick; }
    // The team channel's lines the store holds: sender name and text, and the senders' user ids.
    std::vector<std::pair<std::string, std::string>> teamLines;
    // Matched to teamLines by index but sized on its own, so a line without an entry here has an
    // empty sender id.
    std::vector<std::string> teamSenders;
    std::string channelMessageSenderId(int channel, int index) override {
        if (channel != 4 || index < 0 || static_cast<size_t>(index) >= teamSenders.size()) return {};
        return teamSenders[static_cast<size_t>(index)];
    }
    int channelMessageCount(int channel) override { return channel == 4 ? static_cast<int>(teamLines.size()) : 0; }
    bool channelMessage(int channel, int index, std::string& sender, std::string& text) override {
        // On a wrong channel or index the two output strings are left untouched, so the caller has
        // to look at the result first.
        if (channel != 4 || index < 0 || index >= channelMessageCount(channel)) return false;
        sender = teamLines[static_cast<size_t>(index)].first;
        text = teamLines[static_cast<size_t>(index)].second;
        return true;
    }
};

// The same mode is returned for every map id; the id asked for shows only in calls. The config
// isn't owned here and has to outlive its use.
struct FakeServices : ui::neighbours::MatchServiceCalls {
    const config::activity::ActivityGameOpenConfig* mode = nullptr;
    bool statusOk = true;
    std::vector<std::string> calls;
    const config::activity::ActivityGameOpenConfig* gameOpenConfigByMapId(int mapId) override {
        calls.push_back("mode " + std::to_string(mapId));
        return mode;
    }
    void enterSingleGame() override { calls.push_back("enterSingleGame"); }
    bool sendUpdateUserStatus(int status, int value) override {
        calls.push_back("status " + std::to_string(status) + " " + std::to_string(value));
        return statusOk;
    }
    void setMatchStartTime(long seconds) override { calls.push_back("start " + std::to_string(seconds)); }
};

struct FakeTeamRoom : ui::neighbours::TeamRoomCalls {
    std::vector<int> updates;
    bool checkAndSendCGroupUpdate(engine::Node*, int groupId) override {
        updates.push_back(groupId);
        return true;
    }
};

// The name differs from the id, row("u1") being named "u1#tag", so a check can tell which of the
// two a window used.
inline FriendRow row(const std::string& id, int status = 3) {
    FriendRow r;
    r.userId = id;
    r.name = id + "#tag";
    r.onlineStatus = status;
    return r;
}

// Registers records as the table loader would.
inline void registerText(int id, const std::string& text) {
    auto* r = new config::common::TipsModule;
    // The key is worked out unsigned, so a large id would wrap instead of overflowing an int. Text
    // 320 gets 3200180, and 190012, the largest used below, gets 1900120180, which still fits.
    r->Id = static_cast<int>(static_cast<uint32_t>(id) * 10000u + 180u);
    r->Text = text;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}
inline void registerSetting(int row, const std::string& value) {
    auto* r = new config::common::SvrGameConfig;
    // Unlike a text's id, the row number is used as the key unchanged.
    r->Id = row;
    r->Value = value;
    zeph::xconf::TableConfigs::registerConf(config::common::SvrGameConfig::runtime_typeid(), r);
}

// Tests start without a connection, so connect() has to come before flush() or sent(). A derived
// fixture that overrides SetUp() or TearDown() has to call the one here too.
class MatchFlowTest : public ::testing::Test {
protected:
    // A message the windows never send: once it has reached the server, every earlier send has too.

    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        // The team and room stores listen from the app's start-up on; the last test's harness
        // took their handlers down with the connection's table.
        CTeamMgr::Instance()->Init();
        RoomMgr::Instance()->Init();
        auto& d = engine::Director::getInstance();
        // Frame and design size are equal, so one layout unit is one pixel and positions need no
        // scaling.
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        for (int id : {3004, 320, 546, 547, 702, 727, 684, 40106, 40351, 40352, 724, 725, 726, 728, 729, 730, 490, 2555,
                       2557, 2551, 461, 462, 463, 319, 217, 10011, 2505, 5036, 5037, 5038, 5060, 5063, 190000, 190005,
                       190006, 190007, 190008, 190009, 190010, 190011, 190012})
            registerText(id, "T" + std::to_string(id));
        // These texts carry #1 and #2 marks, so a value filled in by a window can be seen in the
        // result, which a plain "T<id>" couldn't show.
        registerText(100192, "left #1");
        registerText(100193, "over #1");
        registerText(2554, "plays #1/#2");
        registerText(10709, "none #1");
        // The slots hold bare addresses of this fixture's members, which are good only until the
        // fixture is destroyed.
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobby);
        Neighbour<ui::neighbours::SocialCalls>::swap(&social);
        Neighbour<ui::neighbours::MatchServiceCalls>::swap(&services);
        Neighbour<ui::neighbours::TeamRoomCalls>::swap(&teamRoom);
        scene = uitest::TestCommonScene::create();
        h->runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "Me#01";
    }
    // The order matters: windows go first, while the boxes, fakes and stores they may still call
    // exist, and the harness and the config tables go last.
    void TearDown() override {
        // The test's windows go as the scene's leave takes them down.
        tresk::testsupport::asSceneLeave([&] { scene->removeAllChildrenWithCleanup(true); });
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        // The plus turns each lambda into a plain function pointer. Without it the four would have
        // four different types and couldn't share one braced list.
        for (auto* reset : {+[] { Neighbour<ui::neighbours::LobbyMatchCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::SocialCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::MatchServiceCalls>::install(nullptr); },
                            +[] { Neighbour<ui::neighbours::TeamRoomCalls>::install(nullptr); }})
            reset();
        CTeamMgr* team = CTeamMgr::Instance();
        // The team store outlives the fixture, so a group left in it would still be there for the
        // next test.
        team->m_groupId = team->m_mapId = team->m_groupMatchArea = -1;
        team->m_memberNum = 0;
        team->m_memberInfo.reset();
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        RoleInfoManager::s_Instance.m_matchConfig.reset();
        // Reset by hand so that it goes before the tables are released. Left to the destructor, it
        // would go after the fakes too, since members are destroyed in reverse order of
        // declaration.
        h.reset();
        // The tables are global: a record registered by this test would otherwise be found by the
        // next one.
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    void connect() { ASSERT_TRUE(h->connect()); }
    // Every send before this call has reached the server.
    void flush() { ASSERT_TRUE(h->waitForEverySent()); }
    template <class T>
    std::vector<T> sent(int id) {
        // The ASSERT macros work only in functions that return nothing, hence the separate
        // flush(). If it fails, the test is marked as failed, but this function goes on and
        // returns what the harness has.
        flush();
        return h->sentOf<T>(id);
    }

    // Gives an empty string when there is no tip or no label in it, without failing the test, so
    // "no tip shown" can be checked directly.
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    // Taking the old tip down means that a later tipText() can only report a new one.
    void clearTip() { MessageTip::deinit(); }
    // Reads labels and input fields alike. A null root, a missing node or one of another type
    // fails the test but lets it run on with an empty string.
    static std::string textOf(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        if (auto* t = dynamic_cast<engine::ui::Text*>(n)) return t->getString();
        if (auto* f = dynamic_cast<engine::ui::TextField*>(n)) return f->getString();
        ADD_FAILURE() << "no text at " << path;
        return "";
    }
    // Looks at the node's own flag only, so a node inside a hidden parent still counts as shown. A
    // missing node is a failure, which keeps a mistyped path from passing as hidden.
    static bool shown(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        if (n == nullptr) ADD_FAILURE() << "no node at " << path;
        return n != nullptr && n->isVisible();
    }
    // Sends a touch through the event dispatcher instead of calling the widget's handler, so a
    // window that takes the screen's touches can get it first. The widget and its ancestors have
    // to be visible.
    static void press(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isAncestorsVisible() && w->isVisible()) << n->getName();
        auto& events = engine::Director::getInstance().getEventDispatcher();
        const engine::Size& s = w->getContentSize();
        // The middle in the widget's own space, (50, 20) for one of 100 x 40, is turned into the
        // world position that touches use.
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        // Both halves carry the same touch id and point, which makes them one tap without
        // movement.
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    // The root must not be null here, unlike in textOf() and shown().
    static void pressAt(engine::Node* root, const std::string& path) { press(root->getChildByPath(path)); }
    // The group's member list as the team store takes it: kept, then told to the rooms.
    static void members(const pto::room::SGroupMemberInfo& m) { CTeamMgr::Instance()->processSGroupMemberInfo(m); }
    void backKey() { h->key(engine::KeyCode::Back); }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    uitest::TestCommonScene* scene = nullptr;
    FakeLobby lobby;
    FakeSocial social;
    FakeServices services;
    FakeTeamRoom teamRoom;

private:
};

// The windows' sends as (id, bytes), taken from the logic link without a connection: a fixture
// holds it as a second base, calls sinkOn() in its SetUp and clears the sink in its TearDown.
class SendRecorder {
protected:
    struct Sent {
        int id;
        std::string bytes;
    };
    void sinkOn() {
        data::LogicLink::setSendSink([this](int id, const google::protobuf::MessageLite& m) {
            // The bytes are taken at once, so a record doesn't depend on the message living on.
            // The partial form also takes a message whose required fields aren't all set.
            sends.push_back({id, m.SerializePartialAsString()});
        });
    }
    // Sends are refused as by a closed connection.
    static void refuse() { data::LogicLink::setSendSink(nullptr); }
    template <class T>
    std::vector<T> sentOf() {
        std::vector<T> out;
        // Serialized protobuf bytes don't say which message they hold, so the id has to match
        // before they are parsed as T. The sending order is kept.
        for (const auto& s : sends)
            if (s.id == data::LogicLink::idOf<T>()) {
                T m;
                EXPECT_TRUE(m.ParsePartialFromString(s.bytes));
                out.push_back(m);
            }
        return out;
    }

    // Nothing here empties the list, so sentOf() goes back to the first send after sinkOn().
    std::vector<Sent> sends;
};

// An edit of another window's invite editor, opened over `scene` and gone again (it takes the
// screen's touches, so it goes before the test's own presses): no room may take it for its own.
inline void editInAnotherEditor(engine::Node* scene, const std::string& text) {
    EditedTextArgs edited;
    edited.text = text;
    CustomInviteMsgHUD* other = tresk::testsupport::asPressOf(scene, [&] { return CustomInviteMsgHUD::Open(scene, 1); });
    // The number says which editor the edit belongs to, and it has to be read while that editor is
    // still open.
    edited.editor = other->editorNumber();
    // Posted by the editor's own confirm press, which also takes it down.
    tresk::testsupport::asPressOf(
        other, [&] { Singleton<LogicEventSystem>::ms_Singleton->CustomInviteMsgEdit->FireEvent(edited, true); });
    tresk::testsupport::closeAsPress(other);
}

}  // namespace matchflowtest
