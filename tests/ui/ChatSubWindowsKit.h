#pragma once

// The chat window's sub-windows on the chat bench: a voice engine double and the finger on the
// hold-to-talk button, the horns in the bag, the fan list and the quick lists as the server sends
// them, and the sub-windows found where the chat window and its callers put them. Each part is
// set up only by the fixture that asks for it.

#include <string>
#include <utility>
#include <vector>

#include "backpack/backpack.pb.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/item/ItemManager.h"
#include "engine/EventDispatcher.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "friends/friends.pb.h"
#include "testkit/AppWays.h"
#include "tests/ui/ChatFixture.h"
#include "ui/features/social/ChatCreate.h"
#include "ui/features/social/ChatHorn.h"
#include "ui/features/social/ChatQuickMsgEdit.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/neighbours/WorkshopFeatureCalls.h"

namespace chattest {

// What the voice service reports when a recording is uploaded.
inline void fireUploaded(const std::string& tag, const std::string& file, const std::string& payload = "") {
    VoiceUploadFileArgs a;
    a.tag = tag;
    a.fileId = file;
    a.payload = payload;
    events()->VoiceUploadFile.FireEvent(engine::doors::key(), a, true);
}

// Records the recording calls as well; a stop can be made to fail. Given a file id, an upload
// completes on the engine's next update, as the service reports it.
struct TalkVoiceDouble : RecordingVoice {
    int stopResult = 0;
    std::string uploadAs;
    std::string uploadPayload;
    std::vector<std::string> pendingUploads;

    void Update(float dt) override {
        RecordingVoice::Update(dt);
        std::vector<std::string> done;
        done.swap(pendingUploads);
        for (const std::string& tag : done) fireUploaded(tag, uploadAs, uploadPayload);
    }
    int ApplyMessageKey(int arg) override {
        calls.push_back("key " + std::to_string(arg));
        return 0;
    }
    int StartRecording(const std::string& tag, const std::string&) override {
        calls.push_back("start " + tag);
        return 0;
    }
    int StopRecording() override {
        calls.push_back("stop");
        return stopResult;
    }
    int CancelRecording() override {
        calls.push_back("cancel");
        return 0;
    }
    int UploadRecordedFile(const std::string& tag, const std::string& extra, int arg) override {
        calls.push_back("upload " + tag + " [" + extra + "] " + std::to_string(arg));
        if (!uploadAs.empty()) pendingUploads.push_back(tag);
        return 0;
    }
};

struct HornStoreStandIn : ui::neighbours::LobbyFeatureCalls {
    void openNewStore(int tab, int subTab, int item, bool flag) override {
        opened.push_back(std::to_string(tab) + " " + std::to_string(subTab) + " " + std::to_string(item) + " " +
                         (flag ? "true" : "false"));
    }
    Strings opened;
};

inline pto::friends::FriendInfo newChatFan(int i, int types = 2) {
    pto::friends::FriendInfo r;
    r.set_userid("f" + std::to_string(i));
    r.set_nickname("fan" + std::to_string(i));
    r.set_headicon(1);
    r.set_sex(1);
    r.set_status(static_cast<pto::user::OnlineStatus>(3));
    r.set_friendtype(static_cast<uint32_t>(types));
    return r;
}

class ChatSubWindowTest : public ChatTest {
protected:
    static constexpr std::pair<int, const char*> kVoiceTexts[] = {
        {533, "#1s left"}, {703, "Too often"}, {10309, "Too short"}, {534, "[voice]"}};
    static constexpr std::pair<int, const char*> kLimitTexts[] = {{100192, "left #1"}, {100193, "over #1"}};
    static constexpr std::pair<int, const char*> kHornTexts[] = {
        {709, "Buy one?"}, {710, "Golden"}, {711, "Silver"}, {712, "G #1"}, {713, "S #1"}};

    void TearDown() override {
        if (m_hornsStocked) {
            own(ChatHorn::kGoldenItem, 0);
            own(ChatHorn::kSilverItem, 0);
            ItemManager::s_pItemManager.unregisterHandlers();
        }
        ChatTest::TearDown();
        if (m_fansServed) CFriendDataMgr::destroyInstance();
    }

    void seconds(float s) { h->frames(static_cast<int>(s / tresk::testsupport::ScreenTestHarness::kFrame + 0.5f)); }

    // --- voice: the service open for the player; the engine attached by attachVoice().
    void openVoice() {
        for (const auto& [id, t] : kVoiceTexts) text(id, t);
        CVoiceMgr::SetOpenInfo(true, true, false, false);
        ASSERT_NE(CVoiceMgr::Instance(), nullptr);
    }
    void attachVoice() { CVoiceMgr::Instance()->setEngineForTesting(&voice); }
    // Switches the input bar to the hold-to-talk button and keeps where it is for the finger.
    void toSpeaker(Chat* w) {
        press(w->root(), "Root/Wnd/Message/Input/Btn_Tab");
        h->frames(1);
        speaker = at(w->root(), "Root/Wnd/Message/Input/Input/Speaker");
        EXPECT_TRUE(shownAt(w->root(), "Root/Wnd/Message/Input/Input/Speaker"));
        ASSERT_NE(speaker, nullptr);
        base = speaker->convertToWorldSpaceAR(engine::Vec2());
        const engine::Size s = speaker->getContentSize();
        inside = engine::Vec2(s.width / 2, s.height / 2);
    }
    engine::EventDispatcher& input() { return engine::Director::getInstance().getEventDispatcher(); }
    engine::Vec2 point(float rise) const {
        const engine::Vec2 origin = speaker->convertToWorldSpace(engine::Vec2());
        return engine::Vec2(origin.x + inside.x, base.y + rise);
    }
    void down() { input().touchBegan(0, point(inside.y)); }
    void move(float rise) { input().touchMoved(0, point(rise)); }
    void up() { input().touchEnded(0, point(inside.y)); }
    void uploaded(const std::string& tag, const std::string& file, const std::string& payload = "") {
        fireUploaded(tag, file, payload);
    }
    // The recording calls, without the per-frame updates, the mode and the key.
    Strings recording() const {
        Strings out;
        for (const auto& c : voice.recorded())
            if (c != "mode" && c.rfind("key", 0) != 0) out.push_back(c);
        return out;
    }

    // --- horns: both horn items known to the bag, counts from the server's syncs.
    void stockHorns() {
        for (const auto& [id, t] : kHornTexts) text(id, t);
        for (const auto& [id, t] : kLimitTexts) text(id, t);
        for (int id : {ChatHorn::kGoldenItem, ChatHorn::kSilverItem}) {
            auto* r = new config::item::BaseItemConfig;
            r->Id = id;
            r->ShowInBag = true;
            zeph::xconf::TableConfigs::registerConf(config::item::BaseItemConfig::runtime_typeid(), r);
        }
        ItemManager::s_pItemManager.init();
        m_hornsStocked = true;
    }
    // The bag as the server syncs it.
    void own(int item, int count) {
        pto::backpack::SSynItem m;
        auto* info = m.add_info();
        info->set_itemid(static_cast<uint32_t>(item));
        info->set_itemnum(static_cast<uint32_t>(count));
        m.set_shownewitem(false);
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::backpack::SSynItem>(), m));
        h->handleAll();
    }
    static ChatHorn* horn(Chat* w) { return dynamic_cast<ChatHorn*>(w->getChildByName("ChatHorn")); }
    static void typeInHorn(ChatHorn* hw, const std::string& s) {
        auto* f = dynamic_cast<engine::ui::TextField*>(at(hw->root(), "Root/Wnd/Input/Field"));
        ASSERT_NE(f, nullptr);
        // The player's typing: presses of the horn window.
        tresk::testsupport::asPressOf(hw, [&] {
            f->setString("");
            f->attachWithIME();
            f->insertText(s);
        });
    }

    // --- fans: the list as the server syncs it (the first fan followed back), into a store
    // made for this test, not one an earlier test left behind.
    void fans(int count, int total, int type = 2) {
        if (!m_fansServed) CFriendDataMgr::destroyInstance();
        CFriendDataMgr::Instance();
        m_fansServed = true;
        pto::friends::SSyncFriendList m;
        m.set_friendtype(static_cast<pto::friends::FriendType>(type));
        for (int i = 0; i < count; ++i) *m.add_friends() = newChatFan(i, i == 0 ? 3 : type);
        m.set_friendnum(static_cast<uint32_t>(total));
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::friends::SSyncFriendList>(), m));
        h->handleAll();
    }
    // The new-chat button of a window on its private tab.
    static ChatCreate* newChatPopup(Chat* w) {
        press(w->root(), "Root/Wnd/History/Btn_NewChat");
        return dynamic_cast<ChatCreate*>(w->getChildByName("ChatCreate"));
    }
    static void touch(ChatCreate* p, long i) {
        engine::ui::TableViewCell* cell = p->table()->cellAtIndex(i);
        ASSERT_NE(cell, nullptr) << i;
        tresk::testsupport::asPressOf(cell, [&] { p->tableCellTouched(p->table(), cell); });
    }
    size_t fanRequests() {
        return h->sentOf<pto::friends::CGetFriendList>(data::LogicLink::idOf<pto::friends::CGetFriendList>()).size();
    }

    // --- quick lists: the limit texts and no deletions stored.
    void quickLists() {
        for (const auto& [id, t] : kLimitTexts) text(id, t);
        engine::UserDefault::getInstance().deleteValueForKey("DELETE_MESSAGE_KEY_me");
    }
    // A list as the server sends it: entries "text <number>" at their positions.
    void entries(int list, const std::vector<std::pair<int, int>>& numbersAndPositions) {
        pto::chat::SSetSelfFastChat m;
        for (const auto& [no, pos] : numbersAndPositions) addQuick(m, list, no, "text " + std::to_string(no), pos);
        serveQuick(m);
    }
    // The server's answer to one line the player wrote.
    void answerQuick(int list, int number, const std::string& content, int position) {
        pto::chat::SSetSelfFastChat m;
        addQuick(m, list, number, content, position);
        serveQuick(m);
    }
    static void addQuick(pto::chat::SSetSelfFastChat& m, int list, int number, const std::string& content, int position) {
        pto::chat::FastChat* e = m.add_fastchats();
        e->set_fastno(number);
        e->set_content(content);
        e->set_fastpos(position);
        if (list == 1) e->set_fastchattype(pto::chat::FastChatType_4);
    }
    void serveQuick(const pto::chat::SSetSelfFastChat& m) {
        ASSERT_TRUE(h->deliver(data::LogicLink::idOf<pto::chat::SSetSelfFastChat>(), m));
        h->handleAll();
    }
    // The list window as its callers make it: list 0 by the social calls, list 1 by the workshop's.
    ChatQuickMsgEdit* openList(int list) {
        return tresk::testsupport::asOpeningOf("ChatQuickMsgEdit", [&]() -> ChatQuickMsgEdit* {
            engine::Node* n =
                list == 0 ? ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get().createQuickMsgEdit(nullptr)
                          : ui::neighbours::Neighbour<ui::neighbours::WorkshopFeatureCalls>::get()
                                .createQuickMsgEdit(nullptr, 1);
            auto* w = dynamic_cast<ChatQuickMsgEdit*>(n);
            EXPECT_NE(w, nullptr);
            if (w == nullptr) return nullptr;
            EXPECT_EQ(w->getQuickType(), list);
            scene->addChild(w, 300, "Quick");
            return w;
        });
    }
    static ChatQuickMsgCreate* popup(ChatQuickMsgEdit* w) {
        return dynamic_cast<ChatQuickMsgCreate*>(w->getChildByName("ChatQuickMsgCreate"));
    }
    static engine::ui::TextField* field(ChatQuickMsgCreate* p) {
        return dynamic_cast<engine::ui::TextField*>(at(p->root(), "Root/Wnd/Input/Field"));
    }
    // The one marked row, -1 for none, -2 for more than one.
    static int marked(ChatQuickMsgEdit* w) {
        int found = -1;
        for (size_t i = 0; i < w->list()->getItems().size(); ++i)
            if (shownAt(w->list()->getItem(i), "Select")) found = found == -1 ? static_cast<int>(i) : -2;
        return found;
    }
    template <class M>
    std::vector<M> sent(size_t count) {
        const int id = data::LogicLink::idOf<M>();
        if (count > 0) h->waitForSent(id, count);
        return h->sentOf<M>(id);
    }

    TalkVoiceDouble voice;
    engine::Node* speaker = nullptr;
    engine::Vec2 base, inside;

private:
    bool m_hornsStocked = false;
    bool m_fansServed = false;
};

}  // namespace chattest
