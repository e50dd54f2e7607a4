#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/friend/CFriendDataMgr.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The role store's news of a player's profile reaches the friend lists; the custom avatars
// wait for their store.
class SocialNeighbourAnswer : public data::SocialNeighbour {
public:
    void updateFriendsInfo(const pto::common::UserInfo& info) override {
        CFriendDataMgr::Instance()->UpdateFriendsInfo(info);
    }
};

SocialNeighbourAnswer g_socialNeighbour;

}  // namespace

void installSocialNeighbourAnswer() { korvo_util::Neighbour<data::SocialNeighbour>::install(&g_socialNeighbour); }
void uninstallSocialNeighbourAnswer() { korvo_util::Neighbour<data::SocialNeighbour>::remove(&g_socialNeighbour); }

}  // namespace app
