/*
 * Supplies the ids of the player's mutual friends to the data layer, read from the friend store at
 * each call.
 */
#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/friend/CFriendDataMgr.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The room store's friends-only filter: the mutual friends the friend store holds now.
class FriendListNeighbourAnswer : public data::FriendListNeighbour {
public:
    std::vector<std::string> mutualFriendIds() override {
        std::vector<std::string> ids;
        // A missing list gives an empty result, just like having no mutual friends. Only the ids
        // are copied, in the store's order.
        if (const auto* mutual = CFriendDataMgr::Instance()->GetMutualFriendsInfo(false))
            for (const SFriendInfo& e : *mutual) ids.push_back(e.userId);
        return ids;
    }
};

FriendListNeighbourAnswer g_friendList;

}  // namespace

void installFriendListNeighbourAnswer() { korvo_util::Neighbour<data::FriendListNeighbour>::install(&g_friendList); }
void uninstallFriendListNeighbourAnswer() { korvo_util::Neighbour<data::FriendListNeighbour>::remove(&g_friendList); }

}  // namespace app
