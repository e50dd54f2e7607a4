/*
 * Forwards the lobby's start-up requests to the friend, chat and creator stores, fetching the
 * store when the call comes in. Most methods pass straight through; the newest team message is
 * picked out here from the chat store's team lines. The registered object has no state of its own.
 */
#include "app/Answers.h"

#include "data/LobbyNeighbours.h"
#include "data/chat/CChatDataMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "util/Neighbour.h"
#include "workshop/model/CreativePlayerInfoMgr.h"

namespace app {

namespace {

// The lobby's start-up calls of the friend and chat stores.
class SocialStoreNeighbourAnswer : public data::SocialStoreNeighbour {
    static CChatDataMgr& chat() { return *CChatDataMgr::Instance(); }

public:
    void GetFriendsInfoFromServer(int type, const std::string& text) override {
        CFriendDataMgr::Instance()->GetFriendsInfoFromServer(type, text);
    }
    void CheckNewFriendTip() override { CFriendDataMgr::Instance()->CheckNewFriendTip(); }
    void GetHistoryChatRecords() override { chat().GetHistoryChatRecords(); }
    void loadChatData() override { chat().loadChatData(); }
    int NewMessageCount() override { return chat().NewMessageCount(); }
    bool newestTeamMessage(std::string& senderName, std::string& text, int& chatType) override {
        const auto& lines = chat().globalMsg.teamMsgs;
        // Has to come first, since back() on an empty vector is undefined. On false the three
        // outputs keep the caller's values.
        if (lines.empty()) return false;
        // The last line counts as the newest, which relies on the chat store adding new lines at
        // the end.
        senderName = lines.back()->nickName;
        text = lines.back()->msg;
        chatType = lines.back()->chatType;
        return true;
    }
    int unreadMailCount() override { return chat().NewEmailCount(); }
    void CreativePlayerInfoInit() override { CreativePlayerInfoMgr::Instance().init(); }
};

SocialStoreNeighbourAnswer g_socialStore;

}  // namespace

void installSocialStoreNeighbourAnswer() { korvo_util::Neighbour<data::SocialStoreNeighbour>::install(&g_socialStore); }
void uninstallSocialStoreNeighbourAnswer() { korvo_util::Neighbour<data::SocialStoreNeighbour>::remove(&g_socialStore); }

}  // namespace app
