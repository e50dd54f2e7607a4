// The lobby's live window as the app opens it on a live list from the server: its rows and
// cells, its tabs' requests, the profile and watch requests of a tapped match, and closing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/common.pb.h"
#include "testkit/AppWays.h"
#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "data/StoreEvents.h"
#include "data/clock/CTimeMgr.h"
#include "engine/Director.h"
#include "engine/Timeline.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "room/room.pb.h"
#include "testkit/MonkeyChecks.h"
#include "tests/app/ProfileLinksFixture.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/profile/SpectatorHUD.h"

namespace spectatorlinks {

using profilelinks::idOf;
using pto::room::SMatchObListResponse;
using pto::room::SMatchObListResponse_OBInfo;

struct Match {
    const char* userId;
    uint64_t matchId;
    int64_t startedSecondsAgo = 100;  // 0 start time when kNoStart
    uint32_t heroStar = 0;
    int mapLevel = 1;
    uint32_t rankType = 0;
    uint32_t fightLevel = 0;
    uint32_t fightStar = 0;
};
constexpr int64_t kNoStart = -1000000;

class SpectatorLinks : public profilelinks::ProfileLinks {
protected:
    SMatchObListResponse_OBInfo info(const Match& m) {
        SMatchObListResponse_OBInfo o;
        auto* p = o.mutable_playerinfo();
        p->set_userid(m.userId);
        p->set_sex(1);
        p->set_headicon(1);
        p->set_nickname(std::string("nick-") + m.userId);
        p->set_status(1);
        p->set_matchid(m.matchId);
        p->set_obpraisecount(7);
        p->set_fightlevel(m.fightLevel);
        p->set_fightstar(m.fightStar);
        o.set_maplevel(m.mapLevel);
        o.set_obnumber(12);
        const int64_t now = CTimeMgr::Instance()->GetCurTime();
        o.set_starttime(m.startedSecondsAgo == kNoStart ? 0 : static_cast<uint64_t>(now - m.startedSecondsAgo * 1000));
        o.mutable_useheroinfo()->set_heroid(9);
        o.mutable_useheroinfo()->set_herostar(m.heroStar);
        o.set_ranktype(m.rankType);
        o.set_rank(42);
        return o;
    }
    // The server's list; with no list window open, the answer to the lobby's live button, which
    // asks first as the player does (that ask is forgotten, so a test counts its own).
    void serverLists(const std::vector<Match>& matches) {
        if (hud() == nullptr && lobby() != nullptr) {
            tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchLive(nullptr, engine::ui::TouchEventType::Ended); });
            ASSERT_TRUE(h->waitForSent(data::LogicLink::idOf<pto::room::CMatchObListRequire>()));
            h->server().clearFrames();
        }
        SMatchObListResponse r;
        for (const Match& m : matches) *r.add_obinfo() = info(m);
        serverSends(r);
    }
    SpectatorHUD* hud() { return lobby() ? dynamic_cast<SpectatorHUD*>(lobby()->getChildByName("SpectatorHUD")) : nullptr; }
    engine::Node* rowAt(long row) {
        engine::ui::TableViewCell* cell = hud()->table()->cellAtIndex(row);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    engine::Node* panel(long i) { return at(rowAt(i / 2), "Player_" + std::to_string(i % 2 + 1)); }
    // A touch released at the world point on the row's cell.
    void touchAt(long row, const engine::Vec2& p) {
        engine::RefPtr<engine::Touch> t(new engine::Touch());
        t->release();
        t->setTouchInfo(0, p);
        tresk::testsupport::asPressOf(hud(), [&] {
            hud()->tableCellTouched(hud()->table(), hud()->table()->cellAtIndex(row), t.get());
        });
    }
    engine::Node* confirmRoot() { return PopBoxesManager::Instance()->m_pConfirmBox->getRoot(); }
    bool confirmShown() { return PopBoxesManager::Instance()->m_pConfirmBox->isVisible(); }
    // The player's press on the confirm box's Sure.
    void pressOk() {
        auto* box = PopBoxesManager::Instance()->m_pConfirmBox;
        tresk::testsupport::asPressOf(box->getRoot(), [box] { box->onClickSure(nullptr, profilelinks::Touch::Ended); });
    }
};

TEST_F(SpectatorLinks, RowsHoldTwoMatchesAndTheEmptyPictureShowsWithoutRows) {
    ASSERT_NE(enterConnected(), nullptr);
    struct Case {
        int matches;
        long rows;
        bool lastRowSecondShown;
    };
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {3, 2, false}, {4, 2, true}};
    SpectatorHUD* first = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.matches);
        std::vector<Match> list;
        for (int i = 0; i < c.matches; ++i) list.push_back({"player", 100u + static_cast<uint64_t>(i)});
        serverLists(list);
        ASSERT_NE(hud(), nullptr);
        if (first == nullptr) first = hud();
        // Later lists refresh the one window.
        EXPECT_EQ(hud(), first);
        EXPECT_EQ(hud()->getLocalZOrder(), 200);
        EXPECT_EQ(hud()->rowCount(), c.rows);
        ASSERT_NE(hud()->emptyPicture(), nullptr);
        EXPECT_EQ(hud()->emptyPicture()->isVisible(), c.rows == 0);
        EXPECT_FALSE(shownAt(hud()->root(), "Root/Page/PageLayout_2"));
        EXPECT_FALSE(shownAt(hud()->root(), "Root/Page/PageLayout_1/Cell"));
        if (c.rows == 0) continue;
        engine::Node* last = rowAt(c.rows - 1);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(shownAt(last, "Player_1"));
        EXPECT_EQ(shownAt(last, "Player_2"), c.lastRowSecondShown);
    }
}

TEST_F(SpectatorLinks, CellsShowTheClockStarsGameTypeAndRankMarks) {
    // The hero picture: the last enabled roster row of the hero's entity.
    auto* entity = new config::hero::EntityConfig;
    entity->Id = 9;
    zeph::xconf::TableConfigs::registerConf(config::hero::EntityConfig::runtime_typeid(), entity);
    struct Roster {
        int id;
        bool enabled;
        const char* icon;
    };
    for (const Roster& r : {Roster{1, true, "hero_a.png"}, Roster{2, true, "hero_b.png"}, Roster{3, false, "hero_c.png"}}) {
        auto* row = new config::hero::HeroSelectConfig;
        row->Id = r.id;
        row->Entity = entity;
        row->Enabled = r.enabled;
        row->Icon = r.icon;
        zeph::xconf::TableConfigs::registerConf(config::hero::HeroSelectConfig::runtime_typeid(), row);
    }
    auto& frames = engine::SpriteFrameCache::getInstance();
    for (const char* name : {"hero_a.png", "hero_b.png", "hero_c.png"})
        frames.addSpriteFrame(engine::SpriteFrame::create(TRESK_SOURCE_DIR + "/res/Ver_6/Image/zanwu.png", engine::Rect(0, 0, 8, 8)),
                              name);
    ASSERT_NE(enterConnected(), nullptr);
    struct Case {
        Match match;
        const char* clock;
        int stars;
        const char* gameType;
        const char* rankShown;  // null: none of the three
    };
    const Case cases[] = {
        {{"a", 1, 400, 12, 1, 14}, "06:30", 2, "T20101", "Ranklist"},
        {{"b", 2, -30, 25, 2, 28}, "00:00", 5, "T20100", "Herolist"},
        {{"c", 3, kNoStart, 4, 3, 31}, "06:30", 0, "T20102", "Petlist"},
        {{"d", 4, 65, 24, 4, 5}, "01:05", 4, "T20111", nullptr},
        {{"e", 5, 0, 30, 9, 0}, "00:00", 5, "T20100", nullptr},
    };
    std::vector<Match> list;
    for (const Case& c : cases) list.push_back(c.match);
    serverLists(list);
    ASSERT_NE(hud(), nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.match.userId);
        engine::Node* p = panel(static_cast<long>(i));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(textAt(p, "GameTime"), c.clock);
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(shownAt(p, "Star/" + std::to_string(n)), n <= c.stars) << n;
        EXPECT_EQ(textAt(p, "GameType"), c.gameType);
        EXPECT_EQ(textAt(p, "HotNum"), "7");
        EXPECT_EQ(textAt(p, "WatchingNum"), "12");
        EXPECT_TRUE(shownAt(p, "Type_Man"));
        EXPECT_FALSE(shownAt(p, "Type_Woman"));
        EXPECT_EQ(textAt(p, "Player/Name"), std::string("nick-") + c.match.userId);
        EXPECT_EQ(nodes::childAs<engine::ui::ImageView>(p, "Hero")->getTextureFile(), "hero_b.png");
        EXPECT_TRUE(shownAt(p, "Player/RankNum"));
        for (const char* k : {"Ranklist", "Herolist", "Petlist"})
            EXPECT_EQ(shownAt(p, std::string("Player/RankNum/") + k), c.rankShown != nullptr && std::string(k) == c.rankShown);
        if (c.rankShown != nullptr) {
            EXPECT_EQ(textAt(p, std::string("Player/RankNum/") + c.rankShown + "/Num"), "42");
        }
    }
    frames.removeSpriteFrames();
}

// A listed match goes on being played: its clock runs while the window is up, as a window
// opened later shows it.
TEST_F(SpectatorLinks, TheMatchClocksRunWhileTheWindowIsUp) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1, 65}, {"b", 2, 388}});
    ASSERT_NE(hud(), nullptr);
    const struct {
        long seconds;
        const char* a;
        const char* b;
    } ticks[] = {{0, "01:05", "06:28"}, {5, "01:10", "06:30"}, {60, "02:10", "06:30"}};
    for (const auto& t : ticks) {
        tresk::testsupport::ScreenTestHarness::serverSeconds += t.seconds;
        h->frames(40);
        EXPECT_EQ(textAt(panel(0), "GameTime"), t.a) << t.seconds;
        EXPECT_EQ(textAt(panel(1), "GameTime"), t.b) << t.seconds;
    }
}

// The server's clock set back before a match's start shows it unstarted at once, not at the
// clocks' next tick: a window opened then shows it so.
TEST_F(SpectatorLinks, TheServersClockSetBackRedrawsTheMatchClocks) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1, 65}, {"b", 2, 388}});
    ASSERT_NE(hud(), nullptr);
    ASSERT_EQ(textAt(panel(1), "GameTime"), "06:28");
    tresk::testsupport::ScreenTestHarness::serverSeconds -= 3600;
    data::fireEvent(&LogicEventSystem::ServerTimeSync);
    EXPECT_EQ(textAt(panel(0), "GameTime"), "00:00");
    EXPECT_EQ(textAt(panel(1), "GameTime"), "00:00");
}

TEST_F(SpectatorLinks, TabsAskForTheirListsAndTheThirdDropsTheRankMarks) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1, 10, 0, 1, 14}, {"b", 2}, {"c", 3}});
    ASSERT_NE(hud(), nullptr);
    engine::Node* root = hud()->root();
    auto bright = [&](int n) {
        return nodes::childAs<engine::ui::Widget>(root, "Root/TabBar/Tab_" + std::to_string(n))->isBright();
    };
    EXPECT_FALSE(bright(1));
    EXPECT_TRUE(bright(2));
    // The current tab sends nothing.
    release(at(root, "Root/TabBar/Tab_1"));
    // Tag 1 asks for ListType 0, then tag 0 for ListType 1 again.
    release(at(root, "Root/TabBar/Tab_2"));
    EXPECT_TRUE(linkingShown());
    // No rows until the tab's list arrives.
    EXPECT_EQ(hud()->rowCount(), 0);
    EXPECT_EQ(rowAt(0), nullptr);
    EXPECT_FALSE(bright(2));
    EXPECT_TRUE(bright(1));
    release(at(root, "Root/TabBar/Tab_1"));
    auto asks = sent<pto::room::CMatchObListRequire>(2);
    ASSERT_EQ(asks.size(), 2u);
    EXPECT_EQ(asks[0].listtype(), pto::room::EOBLISTTYPE_0);
    EXPECT_EQ(asks[1].listtype(), pto::room::EOBLISTTYPE_1);
    EXPECT_FALSE(asks[0].has_ranktype());

    // The third tab sends nothing; the rows drop their rank marks with it, as a window opened on
    // that tab draws them, and keep them off through a list update.
    PopBoxesManager::Instance()->Update(PopBoxesManager::kLinkingAutoHideSeconds);  // the wait hides itself
    // The two tabs' lists, late, in the order asked.
    serverLists({{"z", 9}});
    serverLists({{"a", 1, 10, 0, 1, 14}, {"b", 2}});
    ASSERT_NE(panel(0), nullptr);
    EXPECT_TRUE(shownAt(panel(0), "Player/RankNum"));
    release(at(root, "Root/TabBar/Tab_3"));
    EXPECT_FALSE(shownAt(panel(0), "Player/RankNum"));
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(hud()->currentTab(), 2);
    EXPECT_FALSE(bright(3));
    EXPECT_EQ(nodes::childAs<engine::ui::Text>(root, "Root/TabBar/Tab_3/Tag")->getColor().r, 0);
    EXPECT_EQ(nodes::childAs<engine::ui::Text>(root, "Root/TabBar/Tab_1/Tag")->getColor().r, 255);
    hud()->updateMatchOBList();
    EXPECT_FALSE(shownAt(panel(0), "Player/RankNum"));
    marker();
    EXPECT_EQ(sentCount<pto::room::CMatchObListRequire>(), 2u);
}

// The waiting box of a tab's list ends with the list, or with the window if it closes first:
// it does not stay over the lobby swallowing taps.
TEST_F(SpectatorLinks, TheListsWaitingBoxEndsWithItsAnswerOrWithTheWindow) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1}});
    ASSERT_NE(hud(), nullptr);
    h->step();  // the player taps in a later frame than the list opened in
    release(at(hud()->root(), "Root/TabBar/Tab_2"));
    EXPECT_TRUE(linkingShown());
    serverLists({{"b", 2}});
    EXPECT_FALSE(linkingShown());

    release(at(hud()->root(), "Root/TabBar/Tab_1"));
    EXPECT_TRUE(linkingShown());
    tresk::testsupport::closeAsPress(lobby()->getChildByName("SpectatorHUD"));
    h->step();
    EXPECT_FALSE(linkingShown());
}

// The small rank widget's star boxes show the stars the player holds: a tap on one ticks nothing,
// so the row stays as a redraw, or a window opened now, draws it.
TEST_F(SpectatorLinks, ATapOnARankStarTicksNothing) {
    for (const auto& [level, stars] : {std::pair{1, 3}, std::pair{2, 5}}) {
        auto* tier = new config::fight::FightLevelConfig;
        tier->Id = level * 10000 + 220;
        tier->StarCount = stars;
        zeph::xconf::TableConfigs::registerConf(config::fight::FightLevelConfig::runtime_typeid(), tier);
    }
    ASSERT_NE(enterConnected(), nullptr);
    struct Case {
        uint32_t level, stars;
        const char* boxes;  // x ticked, o not, - hidden
    };
    const Case cases[] = {{1, 2, "xxo----"}, {2, 0, "ooooo--"}, {2, 5, "xxxxx--"}};
    std::vector<Match> list;
    for (const Case& c : cases) list.push_back({"p", 1, 100, 0, 1, 0, c.level, c.stars});
    serverLists(list);
    ASSERT_NE(hud(), nullptr);
    auto boxes = [&](long i) {
        std::string out;
        for (int n = 1; n <= 7; ++n) {
            auto* b = dynamic_cast<engine::ui::CheckBox*>(
                at(panel(i), "Player/Rank/Cell_Small/Star/1/" + std::to_string(n)));
            out += b == nullptr ? '?' : !b->isVisible() ? '-' : b->isSelected() ? 'x' : 'o';
        }
        return out;
    };
    auto& events = engine::Director::getInstance().getEventDispatcher();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const long k = static_cast<long>(i);
        EXPECT_EQ(boxes(k), cases[i].boxes);
        for (int n = 1; n <= 7; ++n) {
            engine::Node* box = at(panel(k), "Player/Rank/Cell_Small/Star/1/" + std::to_string(n));
            ASSERT_NE(box, nullptr);
            if (!box->isVisible()) continue;
            events.touchBegan(1, centre(box));
            events.touchEnded(1, centre(box));
            if (confirmShown()) tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickCancel(nullptr, profilelinks::Touch::Ended); });
        }
        EXPECT_EQ(boxes(k), cases[i].boxes);
    }
}

// A list asked for a tab the player has left since is not drawn under the tab now shown.
TEST_F(SpectatorLinks, AListForATabLeftSinceIsNotDrawn) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1}});
    ASSERT_NE(hud(), nullptr);
    release(at(hud()->root(), "Root/TabBar/Tab_2"));
    release(at(hud()->root(), "Root/TabBar/Tab_1"));
    ASSERT_EQ(sent<pto::room::CMatchObListRequire>(2).size(), 2u);
    serverLists({{"b", 2}, {"c", 3}, {"d", 4}});  // the second tab's, late
    EXPECT_EQ(hud()->rowCount(), 0);
    EXPECT_EQ(rowAt(0), nullptr);
    serverLists({{"e", 5}});
    EXPECT_EQ(hud()->rowCount(), 1);
    EXPECT_NE(rowAt(0), nullptr);
    EXPECT_FALSE(linkingShown());
}

// The third tab asks for nothing: left to it while another tab's list is still out, it draws the
// store's list at once, as a window opened on it does, and the late list only redraws it.
TEST_F(SpectatorLinks, TheThirdTabDrawsTheStoresListWhileAnotherTabsListIsOut) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1}, {"b", 2}, {"c", 3}});
    ASSERT_NE(hud(), nullptr);
    release(at(hud()->root(), "Root/TabBar/Tab_2"));
    ASSERT_EQ(hud()->rowCount(), 0);
    release(at(hud()->root(), "Root/TabBar/Tab_3"));
    EXPECT_EQ(hud()->currentTab(), 2);
    EXPECT_EQ(hud()->rowCount(), 2);
    EXPECT_NE(rowAt(1), nullptr);
    serverLists({{"d", 4}});
    EXPECT_EQ(hud()->rowCount(), 1);
    EXPECT_EQ(sentCount<pto::room::CMatchObListRequire>(), 1u);
}

TEST_F(SpectatorLinks, ARefusedTabRequestShowsTheTipAndKeepsTheRows) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"a", 1}, {"b", 2}, {"c", 3}});
    ASSERT_NE(hud(), nullptr);
    h->disconnect();
    release(at(hud()->root(), "Root/TabBar/Tab_2"));
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_FALSE(linkingShown());
    EXPECT_EQ(hud()->rowCount(), 2);
    // The old tab stays current, so the chosen one can be tapped again.
    EXPECT_EQ(hud()->currentTab(), 0);
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(hud()->root(), "Root/TabBar/Tab_1")->isBright());
    EXPECT_TRUE(nodes::childAs<engine::ui::Widget>(hud()->root(), "Root/TabBar/Tab_2")->isBright());
}

TEST_F(SpectatorLinks, AHeadTapAsksForTheProfileAndNeverToWatch) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"alpha", 11}, {"beta", 12}});
    ASSERT_NE(hud(), nullptr);
    touchAt(0, centre(at(panel(1), "Player/Head")));
    auto asked = sent<pto::common::CGetRoleInfo>(1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].userid(), "beta");
    marker();
    EXPECT_EQ(sentCount<pto::room::CMatchObserve>(), 0u);
    EXPECT_FALSE(confirmShown());
    // A touch outside both panels does nothing.
    touchAt(0, engine::Vec2(-500, -500));
    EXPECT_FALSE(confirmShown());
}

TEST_F(SpectatorLinks, ATapElsewhereConfirmsThenWatchesTheNamedMatch) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"alpha", 11}, {"beta", 12}, {"gamma", 13}});
    ASSERT_NE(hud(), nullptr);
    struct Case {
        const char* name;
        std::vector<Match> refresh;  // the list the server sends between the box and OK
        bool watched;
    };
    const Case cases[] = {
        {"unchanged", {{"alpha", 11}, {"beta", 12}, {"gamma", 13}}, true},
        {"reordered", {{"gamma", 13}, {"beta", 12}, {"delta", 14}}, true},
        {"gone", {{"alpha", 11}}, false},
    };
    size_t watches = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serverLists({{"alpha", 11}, {"beta", 12}, {"gamma", 13}});
        SceneManager::Instance()->m_iLobbyReturnTarget = 0;
        touchAt(0, centre(at(panel(1), "Hero")));
        ASSERT_TRUE(confirmShown());
        EXPECT_EQ(textAt(confirmRoot(), "Root/Wnd/Tips"), "Watch nick-beta?");
        serverLists(c.refresh);
        pressOk();
        if (c.watched) ++watches;
        marker();
        EXPECT_EQ(sentCount<pto::room::CMatchObserve>(), watches);
        EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, c.watched ? 1 : 0);
    }
    for (const auto& w : sent<pto::room::CMatchObserve>()) {
        EXPECT_EQ(w.matchid(), 12u);
        EXPECT_EQ(w.obuserid(), "beta");
        EXPECT_EQ(w.version(), MainScene::getMatchVersion());
        EXPECT_FALSE(w.has_userinfo());
    }
}

TEST_F(SpectatorLinks, ARefusedWatchShowsTheTipAndSetsNoReturnMarker) {
    ASSERT_NE(enterConnected(), nullptr);
    serverLists({{"alpha", 11}});
    ASSERT_NE(hud(), nullptr);
    touchAt(0, centre(at(panel(0), "Hero")));
    ASSERT_TRUE(confirmShown());
    h->disconnect();
    pressOk();
    EXPECT_EQ(lastTip(), "T3004");
    EXPECT_EQ(SceneManager::Instance()->m_iLobbyReturnTarget, 0);
}

TEST_F(SpectatorLinks, BackKeyAndCloseButtonPlayAllOutThenRemoveTheWindow) {
    ASSERT_NE(enterConnected(), nullptr);
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey);
        serverLists({{"alpha", 11}});
        ASSERT_NE(hud(), nullptr);
        h->frames(30);
        if (byKey)
            h->key(engine::KeyCode::Back);
        else
            release(at(hud()->root(), "Root/_Title/Btn_Close"));
        // The window stays for its animation and goes at its end.
        ASSERT_NE(hud(), nullptr);
        ASSERT_NE(hud()->timeline(), nullptr);
        EXPECT_EQ(hud()->timeline()->getCurrentAnimation(), "all_out");
        h->frames(40);
        EXPECT_EQ(hud(), nullptr);
    }
}

// The logout's clear, read inside a frame while the lobby is still up, empties an open list
// (its rows, a tab's list asked for and its waiting box) and opens none that was closed.
TEST_F(SpectatorLinks, ALogoutInsideAFrameEmptiesAnOpenListAndOpensNone) {
    struct Case {
        const char* name;
        bool tabAsked;
        bool closed;
    };
    const Case cases[] = {{"rows drawn", false, false}, {"a tab's list asked for", true, false}, {"closed", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(enterConnected(), nullptr);
        engine::RefPtr<MainScene> old(lobby());
        serverLists({{"a", 1}, {"b", 2}, {"c", 3}});
        engine::RefPtr<SpectatorHUD> live(hud());
        ASSERT_NE(live.get(), nullptr);
        ASSERT_EQ(live->rowCount(), 2);
        if (c.tabAsked) release(at(live->root(), "Root/TabBar/Tab_2"));
        if (c.closed) tresk::testsupport::closeAsPress(live.get());
        logoutInAFrame();
        ASSERT_EQ(engine::Director::getInstance().getRunningScene(), old.get()) << "the switch comes with the next frame";
        if (c.closed) {
            EXPECT_EQ(old->getChildByName("SpectatorHUD"), nullptr);
        } else {
            // The list goes with the scene being left and draws nothing more; what it counts is the
            // store's now.
            EXPECT_EQ(old->getChildByName("SpectatorHUD"), live.get());
            EXPECT_EQ(live->rowCount(), 0);
            EXPECT_FALSE(linkingShown());
        }
        h->step();
    }
}

TEST(SpectatorClock, ElapsedSecondsAreSignedThenClamped) {
    struct Case {
        int64_t now;
        uint64_t start;
        int64_t seconds;
    };
    const Case cases[] = {
        {1000000, 1000000 - 65000, 65}, {1000000, 1000000 + 5000, 0}, {1000000, 0, 390},
        {1000000, UINT64_MAX, 0},       {1000000, 1000000 - 390999, 390},
    };
    for (const Case& c : cases) EXPECT_EQ(SpectatorHUD::elapsedSeconds(c.now, c.start), c.seconds) << c.start;
}

}  // namespace spectatorlinks
