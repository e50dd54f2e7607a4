// The one rule by which the battle scene picks the result screen.

#include <gtest/gtest.h>

#include <optional>

#include "battle/ui/ResultScreenChoice.h"

using battleresult::chooseGameOverScreen;
using battleresult::chooseTeamOutScreen;
using battleresult::OwnPlayer;
using battleresult::ResultScreen;

namespace {

const std::optional<OwnPlayer> kOwn = OwnPlayer{21, 2, 3};
const std::optional<OwnPlayer> kNone;

TEST(ResultScreenChoice, GameOverByRoomAndMapType) {
    struct Case {
        int room, map;
        bool own;
        ResultScreen screen;
        bool expBar;
        const char* name;
        bool clearsFlag;
    };
    const Case cases[] = {
        {3, 1, true, ResultScreen::Standard, true, "BattleResult", true},  // custom map first, even on map type 1
        {3, 7, false, ResultScreen::Standard, true, "BattleResult", true},
        {1, 1, true, ResultScreen::None, false, "", false},  // opened at the team's exit
        {2, 1, true, ResultScreen::None, false, "", false},
        {1, 7, true, ResultScreen::PvE, false, "BattleResult", true},
        {1, 4, true, ResultScreen::Activity, false, "BattleResult_Activity", true},
        {1, 4, false, ResultScreen::None, false, "", true},  // no own record: no screen, flag still cleared
        {2, 2, true, ResultScreen::Standard, true, "BattleResult", true},
        {1, 2, true, ResultScreen::Standard, false, "BattleResult", true},
        {2, 3, true, ResultScreen::Standard, false, "BattleResult", true},
        {1, 5, false, ResultScreen::Standard, true, "BattleResult", true},
        {0, 101, false, ResultScreen::Standard, false, "BattleResult", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " map " << c.map << " own " << c.own);
        const auto r = chooseGameOverScreen(c.room, c.map, c.own ? kOwn : kNone);
        EXPECT_EQ(r.screen, c.screen);
        EXPECT_EQ(r.childName, c.name);
        EXPECT_EQ(r.clearRoomInvalidFlag, c.clearsFlag);
        if (r.screen == ResultScreen::None) continue;
        EXPECT_EQ(r.zOrder, 11);
        if (r.screen == ResultScreen::Standard) {
            EXPECT_EQ(r.showExpBar, c.expBar);
        }
        if (r.screen == ResultScreen::Activity) {
            EXPECT_EQ(r.entityKey, 21);
            EXPECT_EQ(r.rank, 3);
        }
    }
}

TEST(ResultScreenChoice, TeamOutOpensTheBattleRoyaleScreenForTheDecidingExits) {
    struct Case {
        int worldMap;
        bool own;
        int camp, rank;
        bool opens;
        int shownRank;
    };
    // The own camp is 2.
    const Case cases[] = {
        {1, true, 2, 1, true, 1},   // own team wins
        {1, true, 2, 3, true, 3},   // own team out third
        {1, true, 2, 2, false, 0},  // own team second: the winner's exit opens it
        {1, true, 5, 1, true, 2},   // another team wins: shown as second
        {1, true, 5, 2, false, 0},
        {1, true, 5, 4, false, 0},
        {1, false, 2, 1, false, 0},  // no own record
        {2, true, 2, 1, false, 0},   // not a battle-royale world
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.worldMap << " camp " << c.camp << " rank " << c.rank);
        const auto r = chooseTeamOutScreen(c.worldMap, c.own ? kOwn : kNone, c.camp, c.rank, 77);
        EXPECT_EQ(r.screen == ResultScreen::BattleRoyale, c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(r.rank, c.shownRank);
        EXPECT_EQ(r.entityKey, 77);
        EXPECT_EQ(r.zOrder, 0);
        EXPECT_EQ(r.childName, "BattleResult");
    }
}

}  // namespace
