/*
 * Turns the chat, friend and guild stores into plain rows, strings and counts for the social
 * windows. Friend lists go through one conversion that fills a vector kept in the answering object
 * and returns a pointer to it, while chat lines are picked by channel and read by index from the
 * live store. Install fills the social slot and also two hooks of the common scenes, which lead to
 * the same friend code as the slot's methods. Uninstall undoes both parts.
 */
#include "app/Answers.h"

#include "data/chat/CChatDataMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guild/ClanDataManager.h"
#include "ui/features/social/ChatQuickMsgEdit.h"
#include "ui/scene/CommonScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"
#include "ui/store/FollowButton.h"
#include "ui/neighbours/WindowOpening.h"

namespace app {

namespace {

using ui::neighbours::FriendRow;

// Copies a store record into the windows' own row type, casting the enums and fight values to int,
// so the windows need not know SFriendInfo.
FriendRow rowOf(const SFriendInfo& e) {
    FriendRow r;
    r.userId = e.userId;
    r.name = e.nickName;
    r.headIcon = e.headIcon;
    r.customHeadIcon = e.customHeadIcon;
    r.onlineStatus = e.onlineStatus;
    r.relation = static_cast<int>(e.friendType);
    r.vipMark = e.monthlyCard;
    r.sex = static_cast<int>(e.sex);
    r.nationalFlag = e.nationalFlag;
    r.fightLevel = static_cast<int>(e.fightLevel);
    r.fightStar = static_cast<int>(e.fightStar);
    r.verified = e.officialVerify;
    r.vipLevel = e.vipLevel;
    r.frozen = e.frozen;
    return r;
}

// The chat, friend and guild stores as the match flow, team room and spectator windows read them.
class SocialAnswer : public ui::neighbours::SocialCalls {
    static CChatDataMgr& chat() { return *CChatDataMgr::Instance(); }
    static CFriendDataMgr& friends() { return *CFriendDataMgr::Instance(); }
    // The windows keep the returned list until their next call; each kind has its own copy.
    const std::vector<FriendRow>* rows(const CFriendDataMgr::FriendList* list, std::vector<FriendRow>& out) {
        if (list == nullptr) return nullptr;
        out.clear();
        for (const SFriendInfo& e : *list) out.push_back(rowOf(e));
        return &out;
    }
    std::vector<FriendRow> m_mutual;
    std::vector<FriendRow> m_guild;
    // Indexed directly by getType, so the size has to match the range 0 to kPlayerSlots + 1 that
    // latestPlayers accepts; change the two together.
    std::vector<FriendRow> m_players[CFriendDataMgr::kPlayerSlots + 2];
    // Null stands for a channel that has no list here, and the callers turn it into 0, false or an
    // empty string. The pointer leads into the live store, so a caller checks its index against
    // the current size on every call.
    static const std::vector<std::unique_ptr<SGlobalMsgCell>>* channelLines(int channel) {
        SGlobalMsg& g = chat().globalMsg;
        switch (channel) {
            case pto::chat::CHANNEL_TYPE_WORLD: return &g.worldMsgs;
            case pto::chat::CHANNEL_TYPE_TEAM: return &g.teamMsgs;
            case pto::chat::CHANNEL_TYPE_GUILD: return &g.guildMsgs;
            case pto::chat::CHANNEL_TYPE_SPECTATOR: return &g.spectatorMsgs;
            default: return nullptr;
        }
    }

public:
    const std::vector<FriendRow>* mutualFriends(bool refresh) override {
        return rows(friends().GetMutualFriendsInfo(refresh), m_mutual);
    }
    int onlineMutualFriendCount() override { return friends().GetOnlineMutualFriendsInfoNum(); }
    const std::vector<FriendRow>* latestPlayers(int getType, bool request) override {
        // Tested before the store is asked, because getType also indexes m_players. If
        // kPlayerSlots were 3, types 0 to 4 would pass and 5 would give null.
        if (getType < 0 || getType > CFriendDataMgr::kPlayerSlots + 1) return nullptr;
        return rows(friends().GetLatestPlayers(getType, request), m_players[getType]);
    }
    const std::vector<FriendRow>& guildMembers() override {
        // The dereference holds because rows returns null only for a null list, and the address of
        // a member is not null.
        return *rows(&ClanDataManager::s_Instance.memberFriendList, m_guild);
    }
    std::string friendTypeString(int relation) override {
        const char* label = CFriendDataMgr::GetFriendTypeString(static_cast<unsigned>(relation));
        // Building a std::string from a null pointer is undefined, so a relation without a label
        // becomes empty text.
        return label != nullptr ? label : "";
    }
    bool isFollowing(const std::string& userId) override { return friends().IsMyFriend(CFriendDataMgr::kFollow, userId); }
    bool isMutualFriend(const std::string& userId) override { return friends().IsMutualFriend(userId); }
    bool isFan(const std::string& userId) override { return friends().IsMyFriend(CFriendDataMgr::kFan, userId); }
    bool isBlacklisted(const std::string& userId) override {
        return friends().IsMyFriend(CFriendDataMgr::kBlock, userId);
    }
    void operateFriend(const std::string& userId, int operation) override {
        // The argument order differs: the store helper takes the operation first, this interface
        // the user id.
        storeview::operateFriend(operation, userId);
    }
    int64_t worldInviteCoolTime() override { return chat().GetWorldInviteCoolTime(); }
    bool sendChatMessage(int channel, int chatType, const std::string& target, const std::string& text,
                         const std::string& extra) override {
        // The check comes before the cast so that only declared channel values reach the store as
        // a ChannelType. Any other number returns false and sends nothing.
        if (!pto::chat::ChannelType_IsValid(channel)) return false;
        return chat().SendChatMessage(static_cast<pto::chat::ChannelType>(channel), chatType, target, text, extra);
    }
    // Reads the counter without advancing it.
    int nextChatMessageId() override { return chat().msgSeq; }
    int channelMessageCount(int channel) override {
        const auto* lines = channelLines(channel);
        return lines != nullptr ? static_cast<int>(lines->size()) : 0;
    }
    bool channelMessage(int channel, int index, std::string& sender, std::string& text) override {
        const auto* lines = channelLines(channel);
        // With 3 lines, indexes 0 to 2 are accepted and 3 is refused. The size is cast to int so
        // that the comparison stays signed. On false, sender and text keep what the caller had in
        // them.
        if (lines == nullptr || index < 0 || index >= static_cast<int>(lines->size())) return false;
        sender = (*lines)[index]->nickName;
        text = (*lines)[index]->msg;
        return true;
    }
    std::string channelMessageSenderId(int channel, int index) override {
        const auto* lines = channelLines(channel);
        // Same limits as channelMessage, but a missing line shows as an empty id, as there is no
        // separate success flag.
        if (lines == nullptr || index < 0 || index >= static_cast<int>(lines->size())) return {};
        return (*lines)[index]->userId;
    }
    std::vector<std::string> quickMessages(int dataType) override {
        std::vector<std::string> out;
        // dataType indexes fastChats, so only 0 and 1 get through; another value gives an empty
        // list.
        if (dataType != 0 && dataType != 1) return out;
        for (const auto& line : chat().fastChats[dataType]) out.push_back(line.content());
        return out;
    }
    engine::Node* createQuickMsgEdit(ui::neighbours::OpenedIn<ChatQuickMsgEdit> in) override {
        return ChatQuickMsgEdit::openOn(in, CChatDataMgr::DATATYPE_FIRST);
    }
};

SocialAnswer g_social;

}  // namespace

// The scenes' follow touch and head-icon popups ask the same store.
void installSocialAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::install(&g_social);
    auto& scenes = CommonSceneNeighbours::get();
    // The hook takes the user id first and the store takes the type first, hence the swap. The
    // store is looked up when the hook runs, so nothing is captured.
    scenes.isMyFriend = [](const std::string& userId, int type) {
        return CFriendDataMgr::Instance()->IsMyFriend(type, userId);
    };
    scenes.operateFriend = [](const std::string& userId, int op) { storeview::operateFriend(op, userId); };
}
void uninstallSocialAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::remove(&g_social);
    // The hooks are not covered by the slot's removal and have to be cleared separately. They have
    // no target from here until the next install.
    CommonSceneNeighbours::get().isMyFriend = nullptr;
    CommonSceneNeighbours::get().operateFriend = nullptr;
}

}  // namespace app
