// The map detail page's ranking tab: the rows and the own row as a table, the author's manage
// mode and a removal whose bytes reach the loopback server, the refresh events, the
// ranking-settings button's checks, and the ranking closed or without a current map.
#include <functional>

#include "tests/workshop/MapRankingFixture.h"
#include "testkit/AppWays.h"

namespace workshoptest {
namespace {

// Checks the ranking tab of the detail page, from how entries are drawn to how the author removes
// them. Each test makes a ranked map current before it opens the page, because the page builds its
// rows from the current record. Server messages are then delivered by hand: the map info first,
// which changes the record, and the confirmation second, which makes the page rebuild from it.
// Tests that inspect a removal connect first and clear the send sink, so that the request reaches
// the loopback server.
class RankingPage : public RankingTest {};

TEST_F(RankingPage, RowsShowBadgeHeadNameAndScore) {
    // u100 is the viewer: listed twice, the later entry is the own row.
    rankedMap({ranked("u1", "Ann", 1, 90), ranked("u2", "Bob", 2, 80), ranked("u100", "Me", 3, 70),
               ranked("u3", "Cid", 4, 60), ranked("u4", "Dan", std::nullopt, -5), ranked("u100", "Me", 12, -7)});
    Page* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(shown(p, "Root/Page/TabBar_2"));
    EXPECT_FALSE(shown(p, "Root/Page/TabBar"));
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Tip"));
    EXPECT_EQ(textAt(p, "Root/Page/Page_3/Title/Tag"), "Top players") << "an unset name is the row's default";
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Cell"));

    struct Row {
        const char* id;
        int icon;  // 0: no icon badge
        bool num;
        const char* numText;
        bool own;
        const char* score;
    };
    // Ranks 1 to 3 show their icon and hide the number, and from 4 on it is the other way round.
    // Dan has no rank, so neither is shown and the hidden number reads "0". The number's text is
    // filled in even when it is hidden, which is why the first row expects "1" with num false.
    const Row want[] = {{"u1", 1, false, "1", false, "90"},    {"u2", 2, false, "2", false, "80"},
                        {"u100", 3, false, "3", true, "70"},   {"u3", 0, true, "4", false, "60"},
                        {"u4", 0, false, "0", false, "-5"},    {"u100", 0, true, "12", true, "-7"}};
    const auto list = rows(p);
    ASSERT_EQ(list.size(), std::size(want));
    // Only red, green and blue are compared below. The alpha is left out of the comparison.
    const engine::Color4B ownColour{207, 216, 244, 255};
    for (size_t i = 0; i < list.size(); ++i) {
        const Row& w = want[i];
        engine::Node* row = list[i];
        SCOPED_TRACE(i);
        EXPECT_TRUE(row->isVisible());
        // Each row carries its player's id as string tag, and so does the head inside it.
        EXPECT_EQ(row->getStringTag(), w.id);
        // With w.icon at 0 none of the three icons may be shown, otherwise exactly the one with
        // that number.
        for (int j = 1; j <= 3; ++j) EXPECT_EQ(nodes::shown(nodes::child(row, "Icon_Rank/" + std::to_string(j))), j == w.icon);
        EXPECT_EQ(nodes::shown(nodes::child(row, "Icon_Rank/Num")), w.num);
        EXPECT_EQ(nodes::getText(nodes::child(row, "Icon_Rank/Num")), w.numText);
        EXPECT_EQ(nodes::shown(nodes::child(row, "Back/Self")), w.own);
        auto* name = nodes::childAs<engine::ui::Text>(row, "Name");
        ASSERT_NE(name, nullptr);
        const engine::Color4B c = name->getTextColor();
        // Compared with w.own and not just expected true, so the check also fails when another
        // player's row gets the own colour.
        EXPECT_EQ(c.r == ownColour.r && c.g == ownColour.g && c.b == ownColour.b, w.own);
        EXPECT_EQ(nodes::getText(nodes::child(row, "Score")), w.score);
        EXPECT_EQ(nodes::child(row, "Head")->getStringTag(), w.id);
        EXPECT_FALSE(delShown(row)) << "no manage mode yet";
    }
    engine::Node* mine = at(p, "Root/Page/Page_3/MyRank");
    EXPECT_TRUE(nodes::shown(mine));
    EXPECT_EQ(mine->getStringTag(), "u100");
    // The viewer's two entries have scores 70 and -7. The own row shows -7 with rank 12, so the
    // later entry replaced the earlier one.
    EXPECT_EQ(nodes::getText(nodes::child(mine, "Score")), "-7");
    EXPECT_EQ(nodes::getText(nodes::child(mine, "Icon_Rank/Num")), "12");
    EXPECT_TRUE(nodes::shown(nodes::child(mine, "Icon_Rank/Num")));
    EXPECT_FALSE(delShown(mine));
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Btn_Clear")) << "the viewer is not the author";
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Btn_Confirm"));
}

// The removal's confirm box keeps the map shown when the author asked, whichever map another
// page makes current by the Yes; it sends nothing once the page has closed, or once a refresh
// of that same map has taken the player off its ranking.
TEST_F(RankingPage, TheRemovalConfirmKeepsItsMapAndGoesWithThePageOrThePlayer) {
    ASSERT_TRUE(harness_.connect());
    data::LogicLink::setSendSink(nullptr);
    // The case that sends must stay first in the table, since its check expects exactly one
    // removal on the line so far.
    enum Then { kNoMapCurrent, kPageClosed, kPlayerLeft };
    struct Case {
        const char* what;
        Then then;
        const char* why;  // the line of a Yes that sends nothing
    } cases[] = {
        {"no map current any more", kNoMapCurrent, nullptr},
        {"page closed", kPageClosed, "about clearplayer u8 no longer holds (its window has gone)"},
        {"the player left the ranking", kPlayerLeft, "about clearplayer u8 no longer holds (the player left the ranking)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts by restoring the map with both players, because the case before may
        // have left no current map or a ranking without u8.
        rankedMap({ranked("u7", "Ann", 1, 9), ranked("u8", "Bob", 2, 5)}, "u100");
        Page* p = open();
        ASSERT_NE(p, nullptr);
        p->setTab(2);
        tapAt(p->rootNode(), "Root/Page/Page_3/Btn_Clear");
        tapNode(nodes::child(rows(p)[1], "Btn_Del"));
        ASSERT_NE(box(), nullptr);
        // Same map id with u8 missing, so this counts as a refresh of the map the box is asking
        // about and not as a change to another map.
        if (c.then == kPlayerLeft) rankedMap({ranked("u7", "Ann", 1, 9)}, "u100");
        if (c.then == kNoMapCurrent) mgr().m_pCurMapInfo = nullptr;  // another page took the current map away
        if (c.then == kPageClosed) {
            mgr().m_pCurMapInfo = nullptr;
            tresk::testsupport::closeAsPress(p);
            // The box outlives the page and is pressed below. This step lets the page's removal
            // finish before that happens.
            harness_.step();
        }
        // Cleared right before the press, so a matching line can only come from this Yes.
        harness_.logs.clear();
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
        if (c.why != nullptr) {
            EXPECT_TRUE(harness_.logs.contains(c.why));
            // In the other case the page has already been closed above and must not be closed a
            // second time.
            if (c.then != kPageClosed) tresk::testsupport::closeAsPress(p);
            continue;
        }
        ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<me::CClearMapRank>()));
        const auto sent = sentOnLine<me::CClearMapRank>();
        ASSERT_EQ(sent.size(), 1u);
        // The current map was null when Yes was pressed, so the id can only have been kept from
        // the moment the question was asked.
        EXPECT_EQ(sent[0].mapid(), kMap);
        EXPECT_EQ(sent[0].clearplayer(0), "u8");
        tresk::testsupport::closeAsPress(p);
    }
    // Whatever was sent has arrived by now: still the one removal.
    me::CClearMapRank marker;
    // The marker uses map id 1 to tell it apart from a removal on kMap. It goes out last on the
    // same connection, so anything sent earlier arrives before it.
    marker.set_mapid(1);
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return data::LogicLink::send(marker); }));
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<me::CClearMapRank>(), 2));
    const auto all = sentOnLine<me::CClearMapRank>();
    // One real removal plus the marker. Had one of the two refused cases sent something, the
    // marker would not be the second of two messages.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].mapid(), 1u);
}

TEST_F(RankingPage, EmptyClosedAndWithoutAMap) {
    struct Case {
        const char* name;
        std::function<void()> make;
        bool bar2, page3, tip, mine;
    };
    // For an open ranking the empty tip depends on there being no entries at all, while the own
    // row depends on the viewer being among them. The second case has entries but no u100, so both
    // are hidden.
    const Case cases[] = {
        {"an empty ranking", [this] { rankedMap({}); }, true, true, true, false},
        {"only others ranked", [this] { rankedMap({ranked("u1", "Ann", 1, 9)}); }, true, true, false, false},
        {"a closed ranking", [this] { rankedMap({ranked("u100", "Me", 1, 9)}, "u200", false); }, false, false, false, false},
        // The open row's default would open it: without a map the ranking counts as closed.
        {"no current map", [] { mgr().m_pCurMapInfo = nullptr; }, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the page opens and only for the case without a map. There a default of true
        // would show the ranking tab if the page fell back to the row.
        openRow->Default = std::string(c.name) == "no current map";
        c.make();
        Page* p = open();
        ASSERT_NE(p, nullptr);
        // Selecting the ranking tab is tried even when the ranking is closed, to show that its
        // page stays hidden all the same.
        p->setTab(2);
        EXPECT_EQ(shown(p, "Root/Page/TabBar_2"), c.bar2);
        EXPECT_EQ(shown(p, "Root/Page/TabBar"), !c.bar2);
        EXPECT_EQ(shown(p, kPage), c.page3);
        // The tip and the own row sit inside the ranking page, so they are checked only where that
        // page is expected to show.
        if (c.page3) {
            EXPECT_EQ(shown(p, "Root/Page/Page_3/Tip"), c.tip);
            EXPECT_EQ(shown(p, "Root/Page/Page_3/MyRank"), c.mine);
        }
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(RankingPage, TheAuthorManagesAndRemovesTheOwnRowAtTheServer) {
    ASSERT_TRUE(harness_.connect());
    data::LogicLink::setSendSink(nullptr);  // the bytes go to the loopback server
    // u100 is both author and viewer, and also ranked. This lets one test cover the manage mode
    // and the removal of the player's own entry.
    me::DetailMapInfo d = rankedMap({ranked("u7", "Ann", 1, 9), ranked("u100", "Me", 2, 5)}, "u100");
    Page* p = open();
    ASSERT_NE(p, nullptr);
    p->setTab(2);
    EXPECT_TRUE(shown(p, "Root/Page/Page_3/Btn_Clear"));
    tapAt(p->rootNode(), "Root/Page/Page_3/Btn_Clear");
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Btn_Clear"));
    EXPECT_TRUE(shown(p, "Root/Page/Page_3/Btn_Confirm"));
    for (engine::Node* row : rows(p)) EXPECT_TRUE(delShown(row)) << row->getStringTag();
    // The separate own row never takes part in managing. The author removes the own entry through
    // its row in the list.
    EXPECT_FALSE(delShown(at(p, "Root/Page/Page_3/MyRank")));

    tapNode(nodes::child(rows(p)[1], "Btn_Del"));
    ASSERT_NE(box(), nullptr);
    EXPECT_TRUE(sentOnLine<me::CClearMapRank>().empty()) << "nothing before the confirm";
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<me::CClearMapRank>()));
    const auto sent = sentOnLine<me::CClearMapRank>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kMap);
    // allclear must be written explicitly as false, which the has_ check proves, because an unset
    // field would read as false too. The request then names exactly one player.
    EXPECT_TRUE(sent[0].has_allclear());
    EXPECT_FALSE(sent[0].allclear());
    ASSERT_EQ(sent[0].clearplayer_size(), 1);
    EXPECT_EQ(sent[0].clearplayer(0), "u100");
    // Sending doesn't touch the list. The row goes only after the server's answer, so a refused
    // removal would leave nothing to restore.
    EXPECT_EQ(rows(p).size(), 2u) << "the list waits for the server";

    // The server's new map info, then its confirmation: rebuilt, still in manage mode.
    d.clear_rankuserinfos();
    d.add_rankuserinfos()->CopyFrom(ranked("u7", "Ann", 1, 9));
    // Must come before the confirmation: the rebuild reads the stored record, and with the old one
    // u100 would be listed again.
    deliver(sync(d));
    me::SClearMapRank cleared;
    cleared.set_mapid(kMap);
    cleared.add_clearplayer("u100");
    deliver(cleared);
    ASSERT_EQ(rows(p).size(), 1u);
    // Manage mode survives the rebuild, so the author can remove several players in a row without
    // pressing the manage button again.
    EXPECT_TRUE(delShown(rows(p)[0]));
    // u100 has no entry any more, so there is nothing left for the own row to show.
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/MyRank"));

    // Done: the delete buttons go, and the manage button is back.
    tapAt(p->rootNode(), "Root/Page/Page_3/Btn_Confirm");
    EXPECT_TRUE(shown(p, "Root/Page/Page_3/Btn_Clear"));
    EXPECT_FALSE(delShown(rows(p)[0]));
}

TEST_F(RankingPage, ARemovalRebuildKeepsDeleteButtonsOnlyForTheManagingAuthor) {
    struct Case {
        const char* name;
        const char* author;
        bool manage;
        bool del;
    };
    // Being the author and being in manage mode are varied separately: authorship alone gives no
    // delete buttons, only both together do.
    const Case cases[] = {{"another's map", "u200", false, false},
                          {"the author, not managing", "u100", false, false},
                          {"the author, managing", "u100", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rankedMap({ranked("u7", "Ann", 1, 9)}, c.author);
        Page* p = open();
        ASSERT_NE(p, nullptr);
        if (c.manage) tresk::testsupport::asPressOf(p, [&] { p->onClickManageRankBtn(at(p, "Root/Page/Page_3/Btn_Clear")); });
        // A confirmation for kMap + 1 must leave this page alone, so the buttons stay as the
        // manage press left them.
        me::SClearMapRank other;
        other.set_mapid(kMap + 1);
        deliver(other);
        EXPECT_EQ(delShown(rows(p)[0]), c.manage) << "another map's removal changes nothing";
        me::SClearMapRank cleared;
        cleared.set_mapid(kMap);
        // The record wasn't changed, so the rebuild produces the same single row again and only
        // its delete button is in question.
        deliver(cleared);
        EXPECT_EQ(delShown(rows(p)[0]), c.del);
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(RankingPage, ASettingsChangeRebuildsTabsAndNameAndEndsManaging) {
    ASSERT_TRUE(harness_.connect());
    me::DetailMapInfo d = rankedMap({ranked("u7", "Ann", 1, 9)}, "u100");
    Page* p = open();
    ASSERT_NE(p, nullptr);
    // Manage mode is entered first, so that the checks below can show that the settings change
    // ends it. A removal's confirmation, by contrast, keeps it.
    tresk::testsupport::asPressOf(p, [&] { p->onClickManageRankBtn(at(p, "Root/Page/Page_3/Btn_Clear")); });
    d.set_rankname("Fastest");
    deliver(sync(d));
    // The page's own setting, as its settings panel sends it.
    me::CSetMapRank request;
    request.set_mapid(kMap);
    // The request comes before the server's answer, so that the SSetMapRank below answers
    // something this page asked for.
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("MapRankingSettingPanel"), [&] { return p->askRankSetting(request); }));
    me::SSetMapRank set;
    set.set_mapid(kMap);
    deliver(set);
    EXPECT_EQ(textAt(p, "Root/Page/Page_3/Title/Tag"), "Fastest");
    // Manage button back, done button and delete button gone: the rebuild has returned to the
    // state of a freshly opened page.
    EXPECT_TRUE(shown(p, "Root/Page/Page_3/Btn_Clear"));
    EXPECT_FALSE(shown(p, "Root/Page/Page_3/Btn_Confirm"));
    EXPECT_FALSE(delShown(rows(p)[0]));
    EXPECT_TRUE(shown(p, "Root/Page/Page_1")) << "back on the first tab";

    // Second round, now closing the ranking. The request is made again before its answer, and this
    // time the rebuild swaps to the tab bar without the ranking.
    d.set_openrank(false);
    deliver(sync(d));
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("MapRankingSettingPanel"), [&] { return p->askRankSetting(request); }));
    deliver(set);
    EXPECT_TRUE(shown(p, "Root/Page/TabBar"));
    EXPECT_FALSE(shown(p, "Root/Page/TabBar_2"));
    EXPECT_FALSE(shown(p, kPage));
}

TEST_F(RankingPage, TheSettingsButtonChecksReleaseAndCreatorLevel) {
    struct Case {
        const char* name;
        uint64_t id;
        const char* levelRow;  // null: no row 853
        int level;
        const char* tip;
        const char* box;
        bool opens;
    };
    // Without a row first; then the row, whose level changes.
    const Case cases[] = {
        {"id 0 with releases", 0, nullptr, 7, "upload first", nullptr, false},
        {"no level row", kMap, nullptr, 1, nullptr, nullptr, true},
        {"below the level", kMap, "9", 7, nullptr, "needs level 9", false},
        {"at the level", kMap, "7", 7, nullptr, nullptr, true},
    };
    config::common::SvrGameConfig* row = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.levelRow != nullptr) {
            // The row is created once and reused. Later cases only change its value, which avoids
            // adding the same key twice.
            if (row == nullptr) row = workshoptables::addRow<config::common::SvrGameConfig>(8530240);
            row->Value = c.levelRow;
        }
        CreativePlayerInfoMgr::Instance().m_ownInfo.level = c.level;
        if (c.id == 0) {
            // Map id 0 is refused with the upload tip although a release is listed, and the level
            // plays no part in that case.
            currentMap(0, 3);
            mgr().m_pCurMapInfo->add_versionlist()->set_version(1);
        } else {
            rankedMap({}, "u100");
        }
        Page* p = open();
        ASSERT_NE(p, nullptr);
        // Opening the page may have raised tips of its own. The list is emptied so that it holds
        // only what the button told.
        views.tips.clear();
        tresk::testsupport::asPressOf(p, [&] { p->onClickRankingBtn(at(p, "Root/Page/EditButton/Btn_RankList")); });
        EXPECT_EQ(views.tips, c.tip ? std::vector<std::string>{c.tip} : std::vector<std::string>{});
        EXPECT_EQ(shownBox(), c.box ? c.box : "");
        // Hides the level box so that the next case doesn't read this one's text from shownBox.
        tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideSingleButtonBox(); });
        EXPECT_EQ(panelOf(p) != nullptr, c.opens);
        tresk::testsupport::closeAsPress(p);
    }
}

}  // namespace
}  // namespace workshoptest
