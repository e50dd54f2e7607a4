#pragma once

// The social stores as the match flow windows read them: the friend store's lists, the guild's
// members, the chat store's world-channel invitation cool-down and quick messages, and the
// quick-message list editor. The default has no lists, no cool-down and sends nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/neighbours/WindowOpening.h"
#include "util/Seams.h"

namespace engine {
class Node;
}
class ChatQuickMsgEdit;

namespace ui::neighbours {

// One player of a friend, player or guild-member list.
struct FriendRow {
    std::string userId;
    std::string name;  // with its '#' tag
    uint32_t headIcon = 0;
    std::string customHeadIcon;
    int onlineStatus = 4;  // 3: can be invited; 4: offline
    int relation = 0;      // friend-type bits
    bool vipMark = false;
    int sex = 0;
    int nationalFlag = 0;
    int fightLevel = 0;
    int fightStar = 0;
    bool verified = false;
    int vipLevel = 0;
    bool frozen = false;
};

class SocialCalls {
public:
    virtual ~SocialCalls() = default;
    // CFriendDataMgr::GetMutualFriendsInfo: null before the first answer; `refresh` asks again.
    virtual const std::vector<FriendRow>* mutualFriends(bool refresh) { SEAM_DEFAULT(); return nullptr; }
    virtual int onlineMutualFriendCount() { SEAM_DEFAULT(); return 0; }
    // CFriendDataMgr::GetLatestPlayers: null before the first answer; `request` asks first.
    virtual const std::vector<FriendRow>* latestPlayers(int getType, bool request) {
        SEAM_DEFAULT();
        return nullptr;
    }
    virtual std::string friendTypeString(int relation) { SEAM_DEFAULT(); return {}; }
    // The own guild's members (never null).
    virtual const std::vector<FriendRow>& guildMembers() {
        SEAM_DEFAULT();
        static const std::vector<FriendRow> none;
        return none;
    }
    // CChatDataMgr::GetWorldInviteCoolTime, in milliseconds.
    virtual int64_t worldInviteCoolTime() { SEAM_DEFAULT(); return 0; }
    // CChatDataMgr::SendChatMessage; false when it was not queued.
    virtual bool sendChatMessage(int channel, int chatType, const std::string& target, const std::string& text,
                                 const std::string& extra) {
                                     SEAM_DEFAULT();
        return false;
    }
    // CFriendDataMgr: the user id is in the follow list (friend type 1); the two follow each other.
    virtual bool isFollowing(const std::string& userId) { SEAM_DEFAULT(); return false; }
    virtual bool isMutualFriend(const std::string& userId) { SEAM_DEFAULT(); return false; }
    // CFriendDataMgr::IsMyFriend with friend type 2 (a fan, or a followed player who follows back)
    // and with type 4 (the player's blacklist).
    virtual bool isFan(const std::string& userId) { SEAM_DEFAULT(); return false; }
    virtual bool isBlacklisted(const std::string& userId) { SEAM_DEFAULT(); return false; }
    // CFriendDataMgr::OperateFriend: 1 follows, 2 unfollows (after the store's confirm box), 4 lifts a block.
    virtual void operateFriend(const std::string& userId, int operation) { SEAM_DEFAULT(); }
    // The id the chat store gives the next message it sends.
    virtual int nextChatMessageId() { SEAM_DEFAULT(); return 0; }
    // The messages of a chat channel in the store's order; one message's sender name (with its
    // '#' tag) and text, false for an index outside the list.
    virtual int channelMessageCount(int channel) { SEAM_DEFAULT(); return 0; }
    virtual bool channelMessage(int channel, int index, std::string& sender, std::string& text) {
        SEAM_DEFAULT();
        return false;
    }
    // The user id of that message's sender; empty for an index outside the list.
    virtual std::string channelMessageSenderId(int channel, int index) {
        SEAM_DEFAULT();
        return {};
    }
    // The quick messages of a data type, in the store's order.
    virtual std::vector<std::string> quickMessages(int dataType) { SEAM_DEFAULT(); return {}; }
    // A new, autoreleased ChatQuickMsgEdit (initLayer run) opened in the window handed in, or null.
    virtual engine::Node* createQuickMsgEdit(OpenedIn<ChatQuickMsgEdit> in) {
        SEAM_DEFAULT();
        return nullptr;
    }
};

}  // namespace ui::neighbours
