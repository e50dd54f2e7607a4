/*
 * Lets a test drive a real Chat window from both ends: the server's frames on one side, the
 * player's presses on the other. A test builds a line with channelLine or privateLine, and serve
 * passes it over the harness link and has it handled before returning. openRoom or openLobby then
 * puts the window on the scene, where nodes are read and pressed by their path, and sentTexts
 * gives back what the server received. The clock, the player's record, the text table and several
 * managers are global, so SetUp and TearDown must stay a matching pair. The link comes up as
 * SetUp's last step, so frames can be served only after that.
 */
#pragma once

// The chat window on a common scene with the application's links, the chat store filled by
// frames from a loopback logic server, a clock the test steps in milliseconds, and a voice
// engine that records what the window asks of it.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AppLinks.h"
#include "chat/chat.pb.h"
#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/LogicLink.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/equip/EquiDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/Language.h"
#include "engine/media/Label.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "platform/VoiceMgr.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/VoiceFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/social/Chat.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/scene/SceneManager.h"
#include "tests/support/StoreTips.h"

namespace chattest {

using engine::ui::TouchEventType;
using Strings = std::vector<std::string>;

// Registers one text under the row id the table uses: id 701 becomes 701 * 10000 + 180 = 7010180.
// The record is made with new and not deleted here; TearDown ends by releasing the tables.
inline void text(int id, const std::string& t) {
    auto* r = new config::common::TipsModule;
    r->Id = id * 10000 + 180;
    r->Text = t;
    zeph::xconf::TableConfigs::registerConf(config::common::TipsModule::runtime_typeid(), r);
}

// The voice engine: the recorded-message calls the window makes.
struct RecordingVoice : matchflowtest::FakeVoiceEngine {
    int DownloadRecordedFile(uint64_t id, int arg) override {
        calls.push_back("download " + std::to_string(id) + " " + std::to_string(arg));
        return 0;
    }
    int DownloadFileFromURL(const std::string& url) override {
        calls.push_back("url " + url);
        return 0;
    }
    int PlayRecordedFile(const std::string& path) override {
        calls.push_back("play " + path);
        return 0;
    }
    // Leaves out calls that start with "update", so a test can compare the whole list however many
    // frames ran. rfind with position 0 matches only at the start of the string.
    Strings recorded() const {
        Strings out;
        for (const auto& c : calls)
            if (c.rfind("update", 0) != 0) out.push_back(c);
        return out;
    }
};

// What the window asks of the lobby when a player joins or watches.
struct LobbyStandIn : ui::neighbours::LobbyMatchCalls {
    bool acceptMapInvite(int kind, int groupId, const std::string& inviter, int testMap, int64_t mapId,
                         int version) override {
        // All six arguments go into one string, separated by blanks, so a test can compare a whole
        // call at once.
        accepted.push_back(std::to_string(kind) + " " + std::to_string(groupId) + " " + inviter + " " +
                           std::to_string(testMap) + " " + std::to_string(mapId) + " " + std::to_string(version));
        return true;
    }
    std::string matchVersion() override { return "1.2a"; }
    Strings accepted;
};

// Time moves only when a test changes this value; running frames does not advance it. SetUp sets
// it again for each test, so steps do not carry over.
inline std::atomic<int64_t> g_nowMs{1700000000000};
inline int readMs(struct timeval* tv, void*) {
    tv->tv_sec = static_cast<time_t>(g_nowMs / 1000);
    // The remainder is taken first and then scaled: 1700000100600 gives 1700000100 seconds and 600
    // * 1000 = 600000 microseconds.
    tv->tv_usec = static_cast<suseconds_t>(g_nowMs % 1000 * 1000);
    return 0;
}

// The sender's name serves as both user id and nickname, so a test finds the same word in the name
// node. A line from "me" is the player's own, because SetUp gives the player that id.
inline pto::chat::SSendMessage channelLine(pto::chat::ChannelType channel, const std::string& from,
                                           const std::string& text, int64_t no, int chatType = 8) {
    pto::chat::SSendMessage m;
    m.set_channeltype(channel);
    m.set_chattype(chatType);
    m.set_msg(text);
    m.mutable_fromuser()->set_userid(from);
    m.mutable_fromuser()->set_nickname(from);
    m.mutable_fromuser()->set_headicon(1);
    m.set_chatno(no);
    return m;
}

// A private line has chat number 0 and carries a target and a millisecond stamp instead, which the
// channel lines leave unset.
inline pto::chat::SSendMessage privateLine(const std::string& from, const std::string& to, const std::string& text,
                                           int64_t stampMs, int chatType = 1) {
    pto::chat::SSendMessage m = channelLine(pto::chat::CHANNEL_TYPE_PRIVATE, from, text, 0, chatType);
    m.set_targetuserid(to);
    m.set_chattimestamp(stampMs);
    return m;
}

class ChatTest : public ::testing::Test {
protected:
    // These are the texts the tests compare against. 3004 reads "T3004", so a tip shows by its
    // text which id it was made from. The #1 and #2 marks are kept as they stand in the table.
    static constexpr std::pair<int, const char*> kTexts[] = {
        {701, "Send"},      {705, "Team"},      {706, "Guild"},    {707, "#1s"},       {717, "Watch"},
        {720, "Watch it?"}, {40106, "Join?"},   {3004, "T3004"},   {40003, "P:#1"},    {40004, "H:#1"},
        {40005, "G:#1"},    {40006, "GP:#1"},   {40008, "PT:#1/#2"}, {40009, "HT:#1/#2"}, {40010, "GT:#1/#2"},
        {40011, "GPT:#1/#2"}, {10912, "Yes"},   {10913, "No"},     {10305, "Empty"},
    };

    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        // A little after the lines the tests stamp (1700000000000 and on).
        g_nowMs = 1700000100000;
        // The call hands back the clock that was in place, which TearDown needs to restore it.
        harnessClock = CTimeMgr::setDeviceClock(&readMs);
        for (const auto& [id, t] : kTexts) text(id, t);
        RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.userId = "me";
        self.nickName = "Me";
        self.fightLevel = 30;
        self.guildId = -1;
        CTeamMgr::Instance()->m_memberNum = 1;
        SceneManager::destroyInstance();
        app::installLinks();
        chat().Init();
        scene = uitest::TestCommonScene::create();
        h->runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        storeBoxes = std::make_unique<tresk::testsupport::SceneStoreBoxesOn>(*scene);  // the chat store's tips
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without a link. TearDown still runs then.
        ASSERT_TRUE(h->connect());
    }
    // The order matters: the store's boxes stand on the scene and go first, then the windows,
    // while the managers and links they may use still exist. The voice manager is shut down before
    // the fixture's members are destroyed, so an engine held by a derived fixture is still alive
    // at that point. The table records go last.
    void TearDown() override {
        storeBoxes.reset();
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildrenWithCleanup(true); });
        if (CVoiceMgr::s_pInstance != nullptr) CVoiceMgr::s_pInstance->Deinit();
        CVoiceMgr::SetOpenInfo(false, false, false, false);
        PopBoxesManager::destroy();
        MessageTip::deinit();
        app::uninstallLinks();
        CChatDataMgr::destroyInstance();
        EquiDataMgr::Instance()->setShareEquipChatMsg("");
        CTeamMgr::Instance()->m_memberNum = 0;
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        SceneManager::destroyInstance();
        engine::setCurrentLanguage(0);
        CTimeMgr::setDeviceClock(harnessClock);
        h.reset();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CChatDataMgr& chat() { return *CChatDataMgr::Instance(); }

    // As the rooms open it.
    // Opens the chat as the lobby's chat button does: in a press of the scene.
    Chat* openRoom(int tab, int subTab, bool hide = false, const std::string& name = "ChatPanel") {
        // The name lets two windows stand on the scene at once and be found apart. A maker that
        // returns something other than a Chat gives null here and nothing is added.
        auto* c = tresk::testsupport::asPressOf(scene, [&] {
            auto* made = dynamic_cast<Chat*>(ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::get().makeChat(tab, subTab, hide));
            if (made != nullptr) scene->addChild(made, 300, name);
            return made;
        });
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // null returned; callers assert on the result themselves.
        EXPECT_NE(c, nullptr);
        if (c == nullptr) return nullptr;
        h->frames(4);
        return c;
    }
    // As the lobby opens it: whole by class name on its tab and whether it is the team's.
    Chat* openLobby(int tab, bool team) {
        // The return type is spelled out because one path returns nullptr and the other a Chat*,
        // which the compiler could not deduce together.
        auto* c = tresk::testsupport::asPressOf(scene, [&]() -> Chat* {
            auto* made = dynamic_cast<Chat*>(ui::neighbours::WindowMakers::open(Chat::kClassName, scene, tab, team));
            EXPECT_NE(made, nullptr);
            if (made == nullptr) return nullptr;
            scene->addChild(made, 300, "ChatPanel");
            return made;
        });
        if (c == nullptr) return nullptr;
        h->frames(4);
        return c;
    }
    // The id is looked up from the message type, so it must be the type of the body passed. A
    // failed ASSERT leaves only this function; the calling test goes on.
    void serve(const pto::chat::SSendMessage& m) {
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::chat::SSendMessage>(), m));
        h->handleAll();
    }
    // The lines the client sent, as the server read them.
    Strings sentTexts(size_t expected) {
        // Waits until the expected number has arrived, then returns everything received, so an
        // extra line breaks the comparison too. With 0 it does not wait. A line reads as channel,
        // chat type and text, such as "2 8 later".
        const int id = data::LogicLink::idOf<pto::chat::CChatMessage>();
        if (expected > 0) h->waitForSent(id, expected);
        Strings out;
        for (const auto& m : h->sentOf<pto::chat::CChatMessage>(id))
            out.push_back(std::to_string(m.channeltype()) + " " + std::to_string(m.chattype()) + " " + m.msg());
        return out;
    }

    static engine::Node* at(engine::Node* n, const std::string& path) { return n ? n->getChildByPath(path) : nullptr; }
    static bool shownAt(engine::Node* n, const std::string& path) {
        engine::Node* c = at(n, path);
        return c != nullptr && c->isVisible();
    }
    static std::string textAt(engine::Node* n, const std::string& path) {
        engine::Node* c = at(n, path);
        if (auto* t = dynamic_cast<engine::ui::Text*>(c)) return t->getString();
        if (auto* l = dynamic_cast<engine::Label*>(c)) return l->getString();
        return "<none>";
    }
    // A wrong path and a node that is no Widget also give false, so a test that expects false
    // should check the same path for true as well.
    static bool enabledAt(engine::Node* n, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(n, path));
        return w != nullptr && w->isEnabled();
    }
    // Calls the widget's listener directly, Began and then Ended, each as its own press. No hit
    // test or enabled check is made here. An empty path presses the node itself, as for a list
    // item.
    static void press(engine::Node* n, const std::string& path = "") {
        auto* w = dynamic_cast<engine::ui::Widget*>(path.empty() ? n : at(n, path));
        ASSERT_NE(w, nullptr) << path;
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener())) << path;
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Began); });
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, TouchEventType::Ended); });
    }
    // Null when the table has no cell at that index; at and textAt accept that null.
    static engine::Node* row(Chat* c, long index) {
        engine::ui::TableViewCell* cell = c->table()->cellAtIndex(index);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // A fresh row cloned from the window's template.
    static engine::Node* freshRow(Chat* c) { return at(c->root(), "Root/Wnd/Message/Page/Cell")->clone(); }
    // An empty string means that no tip is up, or that its label was not found.
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    void type(Chat* c, const std::string& s) { c->inputField()->setString(s); }
    void send(Chat* c) { press(c->root(), "Root/Wnd/Message/Input/Btn_Enter"); }

    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    CTimeMgr::DeviceClock harnessClock = nullptr;
    uitest::TestCommonScene* scene = nullptr;
    std::unique_ptr<tresk::testsupport::SceneStoreBoxesOn> storeBoxes;
};

}  // namespace chattest
