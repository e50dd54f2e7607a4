/*
 * Maps the four invite tabs to lists of the social store and picks the tab to start on.
 * chooseInviteTab() may send requests, while inviteTabNow() applies the same order to the held
 * lists and suits repeated draws.
 */
#include "ui/features/matchflow/InviteLists.h"

#include <utility>

#include "data/role/RoleInfoManager.h"
#include "guild/guild.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/Neighbour.h"

namespace matchflow {

namespace {

ui::neighbours::SocialCalls& social() { return ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::get(); }

}  // namespace

const InviteRows* inviteList(int tab, bool refresh) {
    switch (tab) {
    case 1: return social().mutualFriends(refresh);
    case 2: return social().latestPlayers(1, refresh);
    case 3: return social().latestPlayers(2, refresh);
    case 4:
        // No guild is -1: nothing to ask for.
        if (refresh && RoleInfoManager::s_Instance.m_selfInfo.guildId > 0)
            sendOrTip(pto::guild::CGuildMemberListRequire());
        // The member list is returned by address and is not null, so a player without a guild gets
        // whatever the store holds.
        return &social().guildMembers();
    default: return nullptr;
    }
}

int chooseInviteTab(ui::common::Asker& asker, bool refresh, const InviteRows*& list, std::function<void()> again,
                    std::function<void()> ended) {
    list = social().mutualFriends(false);
    if (list != nullptr && !list->empty() && social().onlineMutualFriendCount() > 0) return 1;
    if (refresh) {
        // Reached when no mutual friend is online; otherwise the function has already returned and
        // no request is sent.
        ui::common::metPlayersAsk().ask(
            asker, 3,
            [] {
                social().latestPlayers(3, true);
                return true;
            },
            [again = std::move(again)](const FriendInfoUpdateEventArgs&) { again(); }, {.ended = std::move(ended)});
    }
    list = social().latestPlayers(3, false);
    if (list != nullptr && !list->empty()) return 2;
    // The request is out and nothing is held yet, so tab 2 is kept for the coming answer. Without
    // `refresh` the choice falls through to tab 3, whose list is requested.
    if (list == nullptr && refresh) return 2;
    list = social().latestPlayers(2, true);
    return 3;
}

int inviteTabNow(bool awaiting) {
    const InviteRows* friends = social().mutualFriends(false);
    if (friends != nullptr && !friends->empty() && social().onlineMutualFriendCount() > 0) return 1;
    const InviteRows* met = social().latestPlayers(3, false);
    return (met != nullptr && !met->empty()) || (met == nullptr && awaiting) ? 2 : 3;
}

}  // namespace matchflow
