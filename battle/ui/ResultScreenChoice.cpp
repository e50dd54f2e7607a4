/*
 * Turns match facts into a ResultChoice. Both choosers start from a default choice, whose screen
 * None means that nothing opens, and fill in only what their case needs.
 */
#include "battle/ui/ResultScreenChoice.h"

namespace battleresult {

namespace {
ResultChoice standard(bool showExpBar) {
    ResultChoice c;
    c.screen = ResultScreen::Standard;
    c.showExpBar = showExpBar;
    c.childName = "BattleResult";
    return c;
}
}  // namespace

ResultChoice chooseGameOverScreen(int roomType, int mapType, const std::optional<OwnPlayer>& own) {
    ResultChoice c;
    if (roomType == 3) {
        c = standard(true);
    } else if (mapType == 1) {
        return c;  // the team-out screen is already open
    } else if (mapType == 7) {
        c.screen = ResultScreen::PvE;
        c.childName = "BattleResult";
    } else if (mapType == 4) {
        // Without an own record the screen stays None, yet the flag below is still set.
        if (own) {
            c.screen = ResultScreen::Activity;
            c.entityKey = own->entityKey;
            c.rank = own->teamRank;
            c.childName = "BattleResult_Activity";
        }
    } else {
        c = standard(mapType == 5 || (roomType == 2 && mapType == 2));
    }
    c.clearRoomInvalidFlag = true;
    return c;
}

ResultChoice chooseTeamOutScreen(int worldMapType, const std::optional<OwnPlayer>& own, int camp, int rank,
                                 int mainHeroKey) {
    ResultChoice c;
    if (worldMapType != 1 || !own) return c;
    const bool ownTeam = own->camp == camp;
    // Own team out at rank 5 opens with 5. Own team out at rank 2 opens nothing; the other team's
    // exit at rank 1 does, and is shown as rank 2.
    if (!((ownTeam && rank != 2) || (!ownTeam && rank == 1))) return c;
    c.screen = ResultScreen::BattleRoyale;
    c.entityKey = mainHeroKey;
    c.rank = (!ownTeam && rank == 1) ? 2 : rank;
    c.zOrder = 0;
    c.childName = "BattleResult";
    return c;
}

}  // namespace battleresult
