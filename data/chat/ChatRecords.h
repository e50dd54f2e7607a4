#pragma once

// The chat store's records: channel lines with their invitation payload, private
// conversations and their lines, and the system mail box.

#include <sys/time.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pto::chat {
class SSendMessage;
class SystemMsg;
}

// A time in milliseconds. The seconds are a sender's or a stored file's: past what 64 bits of
// milliseconds count, the time holds at that end of the range.
inline int64_t TimevalMs(const timeval& t) {
    int64_t ms = 0;
    if (__builtin_mul_overflow(static_cast<int64_t>(t.tv_sec), 1000, &ms)) return t.tv_sec < 0 ? INT64_MIN : INT64_MAX;
    if (__builtin_add_overflow(ms, static_cast<int64_t>(t.tv_usec / 1000), &ms)) return t.tv_usec < 0 ? INT64_MIN : INT64_MAX;
    return ms;
}

// One channel line.
struct SGlobalMsgCell {
    // The invitation or recruit card a line may carry as its payload.
    struct JsonInfo {
        int32_t type = 0;
        int64_t value = 0;
        std::string userid;
        std::string sender;
        int32_t maptype = 1;
        int32_t istestmap = 1;
        int64_t mapid = 0;
        int32_t mapversion = 0;
        std::string inviteuserid;
    };

    SGlobalMsgCell();
    // Filled from a received line; `stampMs` 0 means now.
    SGlobalMsgCell(const pto::chat::SSendMessage& message, int64_t stampMs);
    SGlobalMsgCell(const SGlobalMsgCell& other) { Set(other); }
    SGlobalMsgCell& operator=(const SGlobalMsgCell& other) {
        if (this != &other) Set(other);
        return *this;
    }

    // Copies every field; the payload is parsed again into a record of its own.
    void Set(const SGlobalMsgCell& other);
    // Keeps the payload text and parses it; a text that is not a JSON object leaves no record.
    void SetJsonString(const std::string& json);
    // Asks for a translation of the line (its payload for a voice line); nothing when it has one.
    void Translate();
    int64_t timeMs() const { return TimevalMs(time); }

    std::string userId;
    std::string nickName;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    int64_t chatNo = -1;
    int32_t sex = 0;
    int32_t fightLevel = 0;
    int32_t fightStar = 0;
    int32_t chatType = 0;
    int32_t nationalFlag = 0;
    bool monthlyCard = false;
    int64_t guildId = 0;
    std::string guildName;
    std::string msg;
    std::string translation;
    struct timeval time = {0, 0};
    int32_t chatNodeNo = -1;
    bool officialVerify = false;
    int32_t groupMatchArea = -1;
    std::string equipInfo;
    int32_t vipLevel = 0;
    bool frozen = false;
    std::unique_ptr<JsonInfo> jsonInfo;
    std::string jsonString;
    // GroupId of a received team line (-1 without one); not part of the kept record.
    int32_t groupId = -1;
};

// `chatNo` ascending, then seconds ascending.
bool sortByChatNum(const SGlobalMsgCell* a, const SGlobalMsgCell* b);

// The channel lines.
struct SGlobalMsg {
    SGlobalMsg();
    ~SGlobalMsg();
    SGlobalMsg(const SGlobalMsg&) = delete;
    SGlobalMsg& operator=(const SGlobalMsg&) = delete;

    // Deletes every line of the five lists and the golden-horn copy, and announces it.
    void ClearChatHistory();
    // "short sender name:text" of the latest world line; empty without one.
    std::string GetLatestMessage() const;

    struct timeval viewTime = {0, 0};
    SGlobalMsgCell* latestLine = nullptr;
    std::unique_ptr<SGlobalMsgCell> goldenHornMsg;
    std::vector<std::unique_ptr<SGlobalMsgCell>> worldMsgs, worldInviteMsgs, guildMsgs, teamMsgs, spectatorMsgs;
};

// One private line.
struct SChatDataCell {
    SChatDataCell();
    void Translate();
    int64_t timeMs() const { return TimevalMs(time); }

    std::string senderId;
    int32_t chatType = 1;
    std::string text;
    std::string payload;
    std::string translation;
    struct timeval time = {0, 0};
    bool isNew = false;
    int32_t chatNodeNo = -1;
    std::string equipInfo;
};

// Seconds, microseconds, then sender id in byte order.
bool sortByTime(const SChatDataCell& a, const SChatDataCell& b);

// One private conversation.
struct SChatInfo {
    SChatInfo(const std::string& userId, const std::string& name, uint32_t headIcon, const std::string& customHeadIcon);

    // Lines of the other party newer than the read time or still marked new.
    int NewMessageCount() const;
    int64_t readTimeMs() const { return TimevalMs(readTime); }

    std::string userId;
    std::string name;
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    uint32_t sex = 0;
    uint32_t fightLevel = 0;
    uint32_t fightStar = 0;
    bool monthlyCard = false;
    int32_t nationalFlag = 0;
    int64_t guildId = 0;
    std::string guildName;
    struct timeval readTime = {0, 0};
    int32_t onlineStatus = 3;
    std::vector<SChatDataCell> cells;
    int32_t extraValue = 0;
    bool extraFlag = false;
};

// Later read time first.
bool more_second(const SChatInfo* a, const SChatInfo* b);

// One mail.
struct SSystemMsgCell {
    SSystemMsgCell() = default;
    explicit SSystemMsgCell(const pto::chat::SystemMsg& message);
    // Copies what the message carries; an empty item list keeps the items.
    void UpdateEmail(const pto::chat::SystemMsg& message);

    uint64_t msgId = 0;
    uint32_t msgType = 0;
    std::string title;
    std::string content;
    std::vector<std::pair<uint32_t, uint32_t>> items;  // item id, count
    bool isReceived = true;
    bool isRead = false;
    uint64_t startStamp = 0;
    uint64_t endStamp = 0;
    struct timeval arrivalTime = {0, 0};
};

// Mails not yet received first, then the larger start stamp first.
bool sortByIsReceive(const SSystemMsgCell& a, const SSystemMsgCell& b);

// The mail box.
struct SSystemMsg {
    SSystemMsg();
    // The mail box opened: the view time is now, and every unread mail that can be read now
    // is reported read and marked so.
    void UpdateLastTime();

    struct timeval viewTime = {0, 0};
    std::vector<SSystemMsgCell> mails;
};
