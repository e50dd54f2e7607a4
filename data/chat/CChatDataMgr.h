#pragma once

// The chat store: channel lines, private conversations (kept across restarts), quick lines,
// system mail, and the player's own lines sent to the logic server with their limits.

#include <sys/time.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "chat/chat.pb.h"
#include "data/LogicLink.h"
#include "data/chat/ChatRecords.h"
#include "events/LogicEventSet.h"

class LogicEventArgs;

class CChatDataMgr : public ILogicEventHandler {
public:
    enum DATATYPE { DATATYPE_FIRST = 0, DATATYPE_SECOND = 1 };
    static constexpr int kListCap = 1000;
    static constexpr int64_t kHistoryKeepSeconds = 1296000;  // 15 days
    static constexpr int kDefaultInviteCoolMs = 50000;
    static constexpr int kDefaultRecruitCoolMs = 10000;
    static constexpr int kReportMaxBytes = 1023;
    // The translation service's address (scheme and host) as a persisted setting.
    static constexpr const char* kTranslateEndpointKey = "CHAT_TRANSLATE_ENDPOINT";
    static constexpr const char* kTranslatePath = "/api/trans/vip/translate";

    static CChatDataMgr* Instance();
    // Null before the first Instance() and after destroyInstance().
    static CChatDataMgr* existing();
    static void destroyInstance();

    ~CChatDataMgr() override;
    virtual bool getNeedResave() const { return needResave; }
    virtual void setNeedResave(bool value) { needResave = value; }

    bool Init();
    // Drops the account's lines and tells the windows each list is empty.
    void clear();
    // The team channel's lines (a team room opens, a scene is entered), with the event.
    void clearTeamLines();
    void Deinit();

    // Conversations. An empty id gives the newest; an unknown id creates the conversation.
    SChatInfo* GetChatInfoByUserId(const std::string& userId, bool makeRecent);
    // The conversation of that id; none for an empty or unknown id (nothing created).
    SChatInfo* FindChatInfo(const std::string& userId);
    SChatInfo* GetRecentChatInfo();
    void RemoveChatInfo(const std::string& userId);
    int NewMessageCount() const;
    // The player saw the conversation: its lines are read now, kept, and when some were new the
    // windows drawing the markers hear it.
    void markConversationRead(const std::string& userId);
    void setLastChatInfo(const std::string& inputText, int tabIndex, const std::string& targetId);
    void getLastChatInfo(std::string& inputText, int& tabIndex, std::string& targetId) const;

    // Received lines.
    void processSSendMessage(const pto::chat::SSendMessage& message);
    void processSGetHistoryChatRecords(const pto::chat::SGetHistoryChatRecords& message);
    void parseSSendMessage(const pto::chat::SSendMessage& message, bool notify);
    void PushMessage(const SGlobalMsgCell& line, std::vector<std::unique_ptr<SGlobalMsgCell>>& list, int cap);
    void PushPrivateMessage(const SChatDataCell& line, SChatInfo* conversation);

    // Voice lines of private conversations.
    bool RequestTranslate(const std::string& conversationUserId, const char* recordingPath);
    bool onSpeechToText(const LogicEventArgs& args);

    // Sending; true when the line was queued. A refused line of the player shows tip 3004.
    bool SendChatMessage(pto::chat::ChannelType channel, int chatType, const std::string& targetUserId,
                         const std::string& text, const std::string& payload);
    bool SendChatMessage(pto::chat::ChannelType channel, const std::string& text, const std::string& targetUserId);
    bool SendChatVoiceMessage(pto::chat::ChannelType channel, const std::string& payload,
                              const std::string& targetUserId);
    int64_t GetWorldChatCoolTime();
    int64_t GetWorldInviteCoolTime() const;
    int64_t GetWorldGuildRecruitCoolTime() const;
    bool GetHistoryChatRecords();

    // The milliseconds of the last guild line the player saw, as the chat window stored them;
    // the setting is read again only after SetGuildCheckTime or a log-out.
    int64_t GetGuildCheckTime();
    void SetGuildCheckTime(int64_t ms);

    // The private history.
    void saveChatData();
    // Joins the stored conversations to the held ones and tells the windows.
    void loadChatData();
    // The conversation list changed as a whole: an open window redraws it.
    void announceConversations();

    // Quick lines.
    void parseFastChats(const google::protobuf::RepeatedPtrField<pto::chat::FastChat>& entries);
    bool SwapQuickMessagePos(int a, int b, DATATYPE list);
    bool UploadChangeQuickPos(DATATYPE list);
    static int GetQuickMessage(int index);

    // Mail.
    void processSSendSystemMsg(const pto::chat::SSendSystemMsg& message);
    int NewEmailCount() const;

    // Translation: the salt's generator (seeded from the device unless a test seeds it).
    static void seedTranslateSalt(uint32_t seed);
    // The line a reply belongs to, found again by its key; null once it is gone.
    SGlobalMsgCell* findChannelLine(int list, int64_t chatNo, int64_t sec, int64_t usec);
    SChatDataCell* findPrivateLine(const std::string& conversation, const std::string& sender, int64_t sec,
                                   int64_t usec);
    // The channel list a line is held in (0 world, 1 invitations, 2 guild, 3 team, 4 spectator), -1 none.
    int listIndexOf(const SGlobalMsgCell* line) const;
    std::vector<std::unique_ptr<SGlobalMsgCell>>* listAt(int index);
    // The conversation holding that line; null when none does.
    SChatInfo* conversationOf(const SChatDataCell* line);

    // A new battle: every sender may get the automatic reply once again.
    void resetBattleReplies() { battleReplied.clear(); }

    SSystemMsg systemMsg;
    SGlobalMsg globalMsg;
    std::vector<std::unique_ptr<SChatInfo>> chatInfos;
    std::vector<pto::chat::FastChat> fastChats[2];
    std::string lastInputText;
    int32_t lastTabIndex = 0;
    std::string lastTargetId;
    int32_t recentIndex = -1;
    std::map<std::string, std::string> voiceFileOwners;
    // When the last invitation and recruit line went out; none sent yet, no cool-down runs.
    std::optional<int64_t> lastInviteTime;
    int32_t inviteCoolTime = kDefaultInviteCoolMs;
    std::optional<int64_t> lastRecruitTime;
    int32_t recruitCoolTime = kDefaultRecruitCoolMs;
    int32_t worldRateCount = 0;
    int32_t worldRateWindow = 0;
    std::list<int64_t> worldSendTimes;
    int32_t msgSeq = 0;
    bool needResave = false;

    // The translation service's credentials; they outlive a log-out.
    static std::string appid;
    static std::string secret_key;

private:
    CChatDataMgr();
    bool sendLine(pto::chat::ChannelType channel, int chatType, const std::string& targetUserId,
                  const std::string& text, const std::string& payload, bool automatic);
    void fillOwnUser(pto::chat::ChatUserInfo& info) const;
    void sendTeamReport(const SGlobalMsgCell& line, int32_t groupId);
    void refused(bool automatic, const char* what);

    std::vector<data::LogicLink::Registration> m_handlers;
    bool m_subscribed = false;
    // Senders answered automatically in the current battle.
    std::set<std::string> battleReplied;
    bool m_guildCheckRead = false;
    int64_t m_guildCheckMs = 0;
    std::string m_guildCheckUser;
};

// The translation request's parts.
std::string UrlEncode(const std::string& text);
std::string UrlDecode(const std::string& text);
// The request URL for a text; empty when no valid endpoint is set (logged).
std::string getTranslateURL(const std::string& text);
// Reads a reply: 0 with `out` set, else -1. An "error_code" member is reported to the server.
int ParseTranslateResultJson(std::string& out, bool succeeded, const std::string& body);
