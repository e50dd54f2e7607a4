#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "config/mapeditor/MapEditorRecords.h"
#include "tests/support/UiTexts.h"
#include "tests/workshop/WorkshopFixture.h"

namespace {

using namespace workshoptest;
namespace cfg = config::mapeditor;

class Comments : public WorkshopTest {
protected:
    fs::path marks(const std::string& user = "u100") const { return root_ / "Cache" / "CommentsMarks" / user / "comment"; }
    void write(const fs::path& p, const std::string& text) const {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::set<uint64_t> ids() { return mgr().m_setCommentedMapId; }
};

TEST_F(Comments, TheMarksFileGivesTheIdsBeforeItsFirstDamage) {
    struct Case {
        const char* text;
        std::set<uint64_t> ids;
    };
    const Case cases[] = {
        {"5 3 5 0 -2 9", {3, 5, 9}},
        {"4 x 6", {4}},
        {"4x6", {4}},
        {"\n 12\t7 ", {7, 12}},
        {"99999999999 ", {99999999999ull}},
        {"18446744073709551615", {18446744073709551615ull}},
        {"8 18446744073709551616 9", {8}},  // 2^64 stops the reading
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write(marks(), c.text);
        mgr().m_setCommentedMapId.clear();
        init();
        EXPECT_EQ(ids(), c.ids);
        mgr().Deinit();
    }
}

TEST_F(Comments, OldAndNewMarksMergeAndTheSaveGoesToTheNewFileOnly) {
    write(folder() / "comment", "1 2 ");
    write(marks(), "2 3");
    init();
    EXPECT_EQ(ids(), (std::set<uint64_t>{1, 2, 3}));
    mgr().m_setCommentedMapId.insert(uint64_t{1} << 40);
    mgr().saveCommentOfMapid();
    EXPECT_EQ(readAll(marks()), "1 2 3 1099511627776 ");
    EXPECT_EQ(readAll(folder() / "comment"), "1 2 ");
    EXPECT_TRUE(mgr().hasCommentedMap(uint64_t{1} << 40));
    EXPECT_FALSE(mgr().hasCommentedMap(4));
}

TEST_F(Comments, ThePlayerAfterALogoutGetsNoneOfTheLastPlayersMarks) {
    init();
    mgr().m_setCommentedMapId.insert(5);
    mgr().saveCommentOfMapid();
    mgr().Deinit();
    EXPECT_TRUE(ids().empty());

    login("u200");
    init();
    EXPECT_TRUE(ids().empty());
    mgr().m_setCommentedMapId.insert(7);
    mgr().saveCommentOfMapid();
    EXPECT_EQ(readAll(marks("u200")), "7 ");
    EXPECT_EQ(readAll(marks("u100")), "5 ");
}

TEST_F(Comments, AResetOfTheWorkshopDataKeepsTheMarks) {
    write(marks(), "9 ");
    init();
    mgr().RepairData();
    EXPECT_TRUE(mgr().hasCommentedMap(9));
    mgr().m_setCommentedMapId.insert(10);
    mgr().saveCommentOfMapid();
    EXPECT_EQ(readAll(marks()), "9 10 ");
}

TEST_F(Comments, AMarksFileThatCannotBeWrittenKeepsTheOldOne) {
    write(marks(), "3 ");
    init();
    mgr().m_setCommentedMapId.insert(4);
    // The temporary file the write goes through cannot be made.
    fs::create_directories(marks().string() + ".tmp" + std::to_string(::getpid()));
    mgr().saveCommentOfMapid();
    EXPECT_EQ(readAll(marks()), "3 ");
    EXPECT_TRUE(harness_.logs.contains("comment marks were not saved"));
}

TEST_F(Comments, RatingTextsExistForScoresOneToFive) {
    for (int id = 100219; id <= 100223; ++id) tresk::testsupport::addUiText(id, "score text " + std::to_string(id));
    EXPECT_EQ(mgr().getCommentTipsByScore(0), "");
    EXPECT_EQ(mgr().m_mapScoreText.size(), 5u);
    EXPECT_EQ(mgr().getCommentTipsByScore(6), "");
    EXPECT_EQ(mgr().getCommentTipsByScore(1), "score text 100219");
    EXPECT_EQ(mgr().getCommentTipsByScore(5), "score text 100223");
}

TEST_F(Comments, RequestAndReportFlags) {
    mgr().setHttpFlag(1, 8, true);
    mgr().setHttpFlag(1, 8, true);
    EXPECT_TRUE(mgr().getHttpFlagIn(1, 8));
    EXPECT_FALSE(mgr().getHttpFlagIn(2, 8));
    mgr().setHttpFlag(2, 8, true);
    mgr().setHttpFlag(1, 8, false);
    EXPECT_FALSE(mgr().getHttpFlagIn(1, 8));
    EXPECT_TRUE(mgr().getHttpFlagIn(2, 8));
    // A reply that never came frees the request after the limit.
    g_now += WorkshopMgr::kHttpFlagLimitSeconds - 1;
    EXPECT_TRUE(mgr().getHttpFlagIn(2, 8));
    g_now += 1;
    EXPECT_FALSE(mgr().getHttpFlagIn(2, 8));

    mgr().setReportFlag(uint64_t{1} << 35);
    EXPECT_TRUE(mgr().getReportFlagIn(uint64_t{1} << 35));
    EXPECT_FALSE(mgr().getReportFlagIn(1));
    mgr().setHttpFlag(3, 9, true);
    mgr().Deinit();
    EXPECT_FALSE(mgr().getReportFlagIn(uint64_t{1} << 35));
    EXPECT_FALSE(mgr().getHttpFlagIn(3, 9));
}

TEST_F(Comments, AnAreaWithoutAnAddressGivesNone) {
    EXPECT_EQ(mgr().getCurAreaUrl(3), "");
    EXPECT_TRUE(mgr().m_mapCommentUrl.empty());
    mgr().m_mapCommentUrl[3] = "https://comments/3";
    EXPECT_EQ(mgr().getCurAreaUrl(3), "https://comments/3");
    EXPECT_EQ(mgr().getCurAreaUrl(-1), "");
}

TEST_F(Comments, RankingSettingsComeFromTheCurrentMapOrTheTablesDefaults) {
    init();
    // Neither a current map nor the records.
    EXPECT_FALSE(mgr().GetCurOpenRanking());
    EXPECT_FALSE(mgr().GetCurWinSwitch());
    EXPECT_EQ(mgr().GetCurRankingName(), "");

    workshoptables::addRow<cfg::BoolTypeParamConfig>(200000383)->Default = true;
    workshoptables::addRow<cfg::EnumTypeParamConfig>(300000382)->DefaultIndex = 1;
    workshoptables::addRow<cfg::TextTypeParamConfig>(400000384)->DefaultText = "Top players";
    struct Case {
        const char* name;
        bool current;
        bool openRank;
        int winInRank;         // -1: absent
        const char* rankName;  // null: absent
        bool open, wins;
        const char* shownName;
    };
    const Case cases[] = {
        {"no current map", false, false, -1, nullptr, true, true, "Top players"},
        {"ranking closed on the map, open by default", true, false, -1, nullptr, true, true, "Top players"},
        {"wins switched off on the map", true, true, 0, "", true, false, "Top players"},
        {"a name of its own", true, true, 1, "Maze masters", true, true, "Maze masters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mgr().m_pCurMapInfo = nullptr;
        if (c.current) {
            MapInfo* e = entry(0, 40, {});
            e->set_openrank(c.openRank);
            if (c.winInRank >= 0) e->set_wininrank(c.winInRank != 0);
            if (c.rankName != nullptr) e->set_rankname(c.rankName);
            mgr().m_pCurMapInfo = e;
        }
        EXPECT_EQ(mgr().GetCurOpenRanking(), c.open);
        EXPECT_EQ(mgr().GetCurWinSwitch(), c.wins);
        EXPECT_EQ(mgr().GetCurRankingName(), c.shownName);
    }
}

}  // namespace
