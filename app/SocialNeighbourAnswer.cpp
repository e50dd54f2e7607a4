#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/friend/CFriendDataMgr.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The role store's news of a player's profile reaches the friend lists, and its profile
// requests ask the avatar store for that player's avatars.
class SocialNeighbourAnswer : public data::SocialNeighbour {
public:
    void updateFriendsInfo(const pto::common::UserInfo& info) override {
        CFriendDataMgr::Instance()->UpdateFriendsInfo(info);
    }
    void sendCShowCustomHeadIconInfo(const std::string& userId) override {
        CustomHeadIconManager::s_Instance.sendCShowCustomHeadIconInfo(userId);
    }
    bool follows(const std::string& userId) override {
        return CFriendDataMgr::Instance()->IsMyFriend(CFriendDataMgr::kFollow, userId);
    }
};

SocialNeighbourAnswer g_socialNeighbour;

}  // namespace

void installSocialNeighbourAnswer() { korvo_util::Neighbour<data::SocialNeighbour>::install(&g_socialNeighbour); }
void uninstallSocialNeighbourAnswer() { korvo_util::Neighbour<data::SocialNeighbour>::remove(&g_socialNeighbour); }

}  // namespace app
