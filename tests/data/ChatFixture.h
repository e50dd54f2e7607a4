/*
 * Gives each chat test a chat store with small text and settings tables, a logged-in player and
 * recorders on its outputs. Lines made by line() go in through deliver; what comes out lands in
 * the recorder as short strings such as "Chat(2,bob,hi)", in the banner's horns or in the device's
 * asked list. The constructor loads the tables, then sets the device and the role, and only then
 * initialises the store. The destructor destroys the store before it detaches the device and
 * resets the shared role and team data.
 */
#pragma once

// The chat store over the stores' test bench: its texts and settings tables, the own role,
// a recording golden-horn banner and device, and builders of received lines.

#include <cjson/cJSON.h>

#include <map>
#include <string>
#include <vector>

#include "chat/chat.pb.h"
#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "tests/data/StoreFixture.h"
#include "tests/data/StoreTables.h"
#include "util/JsonValue.h"

namespace chattest {

// Stands in for the banner: hears the store's golden-horn notices.
class HornBanner {
public:
    // The callback captures this, which is why the destructor has to stop the listener and why
    // copying is deleted: a copy would stop the same id a second time.
    HornBanner()
        : id_(data::StoreNotices<data::GoldenHornNotice>::listen(engine::doors::key(), [this](const data::GoldenHornNotice& n) {
              horns.push_back(n.text);
              return true;
          })) {}
    ~HornBanner() { data::StoreNotices<data::GoldenHornNotice>::stop(engine::doors::key(), id_); }
    HornBanner(const HornBanner&) = delete;
    HornBanner& operator=(const HornBanner&) = delete;
    std::vector<std::string> horns;

private:
    uint64_t id_;
};

class RecordingDevice : public data::DeviceNeighbour {
public:
    // Only records the request; a test fires the SpeechToText event itself when it wants a result.
    // Setting accept to false makes the device refuse with -1.
    int speechToText(const std::string& path, int timeoutMs) override {
        asked.push_back(path + "@" + std::to_string(timeoutMs));
        return accept ? 0 : -1;
    }
    std::string buildVersion() override { return "b7"; }
    std::string detailVersionName() override { return "1.2.3d"; }
    std::string phoneBrand() override { return "Acme"; }
    std::string phoneModel() override { return "X1"; }
    bool accept = true;
    std::vector<std::string> asked;
};

// Builds a received line with a sender named after its id, such as "Nbob#12" for bob. Group,
// target, time stamp, chat number and payload stay unset, so a test adds just the ones it is
// about.
inline pto::chat::SSendMessage line(int channel, const std::string& from, const std::string& text, int chatType = 1) {
    pto::chat::SSendMessage m;
    m.set_channeltype(static_cast<pto::chat::ChannelType>(channel));
    m.set_chattype(chatType);
    m.set_msg(text);
    m.mutable_fromuser()->set_userid(from);
    m.mutable_fromuser()->set_nickname(from.empty() ? std::string() : "N" + from + "#12");
    m.mutable_fromuser()->set_headicon(7);
    return m;
}

// A document printed without spaces, so that two texts compare by structure and order.
inline std::string compact(const std::string& json) {
    korvo_util::JsonDoc doc = korvo_util::jsonParse(json);
    if (!doc) return "<not json>";
    char* p = cJSON_PrintUnformatted(doc.get());
    // Printing returns null when it fails, and a std::string must not be built from null. The text
    // belongs to the caller and is released with cJSON_free.
    std::string out = p != nullptr ? p : "";
    cJSON_free(p);
    return out;
}

class ChatStore : public storetest::StoreTest {
protected:
    ChatStore() {
        using storetest::textRow;
        engine::UserDefault::getInstance().setFilePath((root.root / "UserDefault.txt").string());
        root.table("config.common.TipsModule",
                   textRow(695, "in battle") + textRow(702, "level too low") + textRow(714, "#1 shouts #2") +
                       textRow(10305, "say something") + textRow(3004, "not sent") + textRow(534, "[voice]"));
        // 310240 is the minimum fight level of 10 and 300240 the invitation cool-down of 30
        // seconds. Row 330240, the recruit cool-down, is left out on purpose so that its default
        // applies.
        root.table("config.common.SvrGameConfig",
                   storetest::settingRow(310240, "10") + storetest::settingRow(300240, "30"));
        // The last column sorts the lines: kind 2 goes to the first quick list, kind 3 to the
        // second, and kind 1 to neither.
        root.table("config.common.QuickChatConfig",
                   quickRow(10001, "hello", 2) + quickRow(10002, "gg", 2) + quickRow(20103, "help", 3) +
                       quickRow(30001, "battle only", 1));
        EXPECT_TRUE(InitConfigData::init());
        data::Neighbour<data::DeviceNeighbour>::swap(&device);
        RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
        self.userId = "me";
        self.nickName = "Me#1";
        self.fightLevel = 20;
        self.guildId = 0;
        CTeamMgr::Instance()->m_groupId = -1;
        // Init takes the cool-downs from the settings, so it has to follow InitConfigData::init.
        store().Init();
        recorder.watch(events.ChatMessageUpdate, "Chat", [](const LogicEventArgs& a) {
            const auto& m = static_cast<const GetMessageEventArgs&>(a);
            // Prints channel, sender and text. A notice that is not about one line has both texts
            // empty and reads "Chat(3,,)".
            return std::to_string(m.channel) + "," + *m.text1 + "," + *m.text3;
        });
        recorder.watch(events.ChatMessageSent, "Echo", storetest::int1);
        recorder.watch(events.QuickMessagesUpdate, "Quick", storetest::int2);
        recorder.watch(events.SystemMessageUpdate, "Mail", [](const LogicEventArgs& a) {
            return static_cast<const GetSystemMessageEventArgs&>(a).flag ? std::string("true") : std::string("false");
        });
    }
    ~ChatStore() override {
        CChatDataMgr::destroyInstance();
        // The device is a member and dies after this body, so the neighbour must let go of it
        // here.
        data::Neighbour<data::DeviceNeighbour>::install(nullptr);
        RoleInfoManager::s_Instance.m_selfInfo.clear();
        CTeamMgr::Instance()->m_groupId = -1;
        CChatDataMgr::appid.clear();
        CChatDataMgr::secret_key.clear();
    }
    static std::string quickRow(int id, const std::string& text, int kind) {
        return std::to_string(id) + " - " + storetest::str(text) + " " + std::to_string(kind) + " \n";
    }
    // Static, so that lambdas without a capture can reach the store.
    static CChatDataMgr& store() { return *CChatDataMgr::Instance(); }
    std::string setting(const std::string& key) { return engine::UserDefault::getInstance().getStringForKey(key, ""); }

    HornBanner banner;
    RecordingDevice device;
};

}  // namespace chattest
