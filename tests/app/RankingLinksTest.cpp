// The ranking window as the player reaches it: from the lobby's button, the jump dispatcher and
// an opener asking for a page, through the application's makers and feature answers, with every
// ranking arriving as a server frame and every request read back by a server on 127.0.0.1.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/equip/EquipRecords.h"
#include "config/fight/GameModeRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/equip/EquiDataMgr.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/rank/RankingListManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "friends/friends.pb.h"
#include "guild/guild.pb.h"
#include "rank/rank.pb.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/RecordCopy.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/features/season/UserEquipInfoView.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/PetCalls.h"

namespace rankinglinks {

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

constexpr int kPageTexts[] = {27, 28, 29, 30, 32, 33, 34, 39, 42, 45, 47, 48, 49, 50, 70, 80, 81, 82, 83, 84, 85, 88, 90, 94,
                              96, 1214, 1217, 1218, 11000, 93509, 92037, 94030, 94031, 94032, 94033, 94034, 94035,
                              191000, 191001, 191002, 191004, 191005, 191103};

std::string T(int id) { return "T" + std::to_string(id); }

// Pet icons the rows ask for, by node.
struct RecordingPets : ui::neighbours::PetCalls {
    void setPetIcon(engine::Node* node, int enhanceId) override { icons.push_back({node, enhanceId}); }
    std::vector<std::pair<engine::Node*, int>> icons;
};

// Jumps the rows make.
struct RecordingJumps : ui::neighbours::LobbyJumpCalls {
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override {
        calls.push_back(std::to_string(code) + " '" + parameter + "'");
    }
    std::vector<std::string> calls;
};

struct Row {
    const char* userId;
    uint32_t rank;
    int64_t first = 0;
    uint32_t second = 0;
    bool monthly = false;
    int pets = 0;
};

class RankingLinks : public profilelinks::ProfileLinks {
protected:
    using lobbytest::LobbyTest::at;
    using ProfileLinks::at;
    void SetUp() override {
        ProfileLinks::SetUp();
        for (int id : kPageTexts) tresk::testsupport::addUiText(id, T(id));
        tresk::testsupport::addUiText(191103, "Needs #1 pets");
        auto* map = new config::fight::GameOpenConfig;
        map->Id = RankingListHUD::kDurationMap;
        map->MapParams = R"({"V_I_Timer_LevelDuration": 300})";
        TableConfigs::registerConf(config::fight::GameOpenConfig::runtime_typeid(), map);
        RankingListManager::s_Instance.clearHasData();
        RankingListManager::s_Instance.init();
    }
    void TearDown() override {
        ui::neighbours::Neighbour<ui::neighbours::PetCalls>::install(nullptr);
        RankingListManager::s_Instance.unregisterHandlers();
        RankingListManager::s_Instance.clear();
        CEnhanceMgr::destroyInstance();
        ProfileLinks::TearDown();
    }

    // The lobby's ranking button on a connected lobby.
    RankingListHUD* openFromLobby() {
        MainScene* s = enterConnected();
        if (s == nullptr) return nullptr;
        engine::Node* button = at("Root/BtnBar_2/Btn_Ranklist");
        EXPECT_NE(button, nullptr);
        if (button == nullptr) return nullptr;
        button->setVisible(true);
        press(button);
        return window();
    }
    RankingListHUD* window() {
        MainScene* s = lobby();
        return s != nullptr ? dynamic_cast<RankingListHUD*>(s->getChildByName(RankingListHUD::kClassName)) : nullptr;
    }
    static void tapMain(RankingListHUD* w, int page) {
        engine::RefPtr<engine::ui::Button> b(engine::ui::Button::create());
        b->setTag(page);
        tresk::testsupport::asPressOf(w, [&] { w->onClickMainPage(b.get(), TouchEventType::Ended); });
    }
    static void tapSub(RankingListHUD* w, int k) {
        engine::RefPtr<engine::ui::Button> b(engine::ui::Button::create());
        b->setTag(k);
        tresk::testsupport::asPressOf(w, [&] { w->onClickSubPage(b.get(), TouchEventType::Ended); });
    }

    void sendRanking(int type, bool global, const std::vector<Row>& rows, int self = -1) {
        pto::rank::SSendRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(type));
        m.set_global(global);
        if (self >= 0) m.set_selfrank(static_cast<uint32_t>(self));
        for (const Row& r : rows) {
            auto* info = m.add_rankinfolist();
            info->set_userid(r.userId);
            info->set_nickname(std::string("n") + r.userId);
            info->set_rank(r.rank);
            info->set_firstrankvalue(static_cast<uint64_t>(r.first));
            info->set_secondrankfield(r.second);
            info->set_monthlycard(r.monthly);
            info->set_sex(1);
            info->set_headicon(1);
            for (int p = 0; p < r.pets; ++p) {
                auto* pet = info->mutable_maxpowerenha()->add_power();
                pet->set_uid(100 + p);
                pet->set_fightpower(1000 - p);
            }
        }
        serverSends(m);
    }
    void sendGuilds(bool global, const std::vector<std::pair<uint64_t, uint32_t>>& rows) {
        pto::rank::SSendGuildRankList m;
        m.set_ranktype(static_cast<pto::rank::RankType>(27));
        m.set_global(global);
        for (auto [id, rank] : rows) {
            auto* g = m.add_rankinfolist();
            g->set_guildid(id);
            g->set_guildname("G" + std::to_string(id));
            g->set_rank(rank);
            g->set_firstrankvalue(4000000000u);
            g->mutable_leaderinfo()->set_nickname("L" + std::to_string(id));
        }
        serverSends(m);
    }
    static engine::Node* row(RankingListHUD* w, long idx) {
        engine::ui::TableViewCell* cell = w->table() != nullptr ? w->table()->cellAtIndex(idx) : nullptr;
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    static long rows(RankingListHUD* w) { return w->numberOfCellsInTableView(w->table()); }
    // A touch at the middle of a row, through the table's delegate.
    static void tapRow(RankingListHUD* w, long idx) {
        engine::ui::TableViewCell* cell = w->table()->cellAtIndex(idx);
        ASSERT_NE(cell, nullptr);
        engine::Touch touch;
        touch.setTouchInfo(1, centre(cell->getChildByName("Cell")));
        tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), cell, &touch); });
    }
    // A touch on the widget itself, as its own listener takes it.
    static void click(engine::ui::Widget* widget) {
        engine::Touch touch;
        touch.setTouchInfo(3, centre(widget));
        const auto press = tresk::testsupport::pressOf(widget);
        ASSERT_TRUE(widget->onTouchBegan(&touch, nullptr));
        widget->onTouchEnded(&touch, nullptr);
    }
    static bool bright(RankingListHUD* w, const std::string& path) {
        auto* b = dynamic_cast<engine::ui::Widget*>(w->root()->getChildByPath(path));
        return b != nullptr && b->isBright();
    }
};

// The pages as the player reaches them: each main page, then each of its sub buttons, with the
// request the window sends for a list it does not hold, its headers, sub buttons and bright marks.
TEST_F(RankingLinks, EveryReachablePageAsksForItsRankingAndMarksItsButtons) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->root(), nullptr);
    // The lobby's opening: page 5, sub button 0, type 14 local.
    auto first = sent<pto::rank::CGetRankList>(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].ranktype(), 14);
    EXPECT_TRUE(first[0].has_global());
    EXPECT_FALSE(first[0].global());
    EXPECT_FALSE(bright(w, "Root/BtnBar_2/Btn_1"));
    EXPECT_TRUE(bright(w, "Root/ScrollBtn/BtnBar_1/Btn_5"));

    struct Page {
        int page;
        bool scope;
        const char* shown;             // sub buttons 0 to 3
        std::array<int, 4> types;      // by sub page
        const char* tag5;
        std::array<const char*, 3> subTexts;
        const char* tag4;              // null: by the sub page (text 27 + s, shown for 0 and 1)
        const char* tag2 = "T81";
        const char* tag3 = "T82";
    };
    const std::array<const char*, 3> tabs{"T47", "T48", "T49"};
    const std::array<const char*, 3> scope{"T49", "T70", "T49"};
    const Page pages[] = {
        {0, false, "1100", {18, 19, 20, 20}, "T32", tabs, nullptr},
        {1, false, "1111", {14, 14, 14, 14}, "T33", tabs, nullptr},
        {2, false, "1111", {14, 14, 14, 14}, "T34", tabs, nullptr},
        {3, false, "1111", {8, 9, 10, 10}, "T39", tabs, nullptr},
        {4, false, "1111", {11, 12, 13, 13}, "T42", tabs, nullptr},
        {5, true, "1000", {14, 14, 14, 14}, "", scope, "T45"},
        {6, false, "1111", {15, 16, 17, 17}, "T50", tabs, nullptr},
        {7, false, "1111", {24, 25, 26, 26}, "T80", tabs, nullptr},
        {8, true, "1000", {27, 27, 27, 27}, "T85", scope, "T88", "T83", "T84"},
        {9, true, "1100", {28, 28, 28, 28}, "T85", scope, ""},
        {10, true, "1100", {31, 31, 31, 31}, "T1214", scope, "T1217"},
        {11, true, "1100", {35, 35, 35, 35}, "T90", scope, ""},
        {12, false, "1111", {32, 33, 34, 34}, "T1218", tabs, nullptr},
        {13, false, "1110", {46, 47, 48, 49}, "T94030", {"T94032", "T94033", "T94034"}, ""},
        {14, true, "1100", {45, 45, 45, 45}, "T94031", scope, "T94035"},
        {15, true, "1100", {44, 44, 44, 44}, "T93509", scope, ""},
        {16, true, "1100", {49, 49, 49, 49}, "T92037", scope, ""},
        {17, true, "1100", {51, 51, 51, 51}, "T94", scope, ""},
        {18, false, "1110", {53, 54, 55, 56}, "T191004", {"T191000", "T191001", "T191002"}, ""},
        {19, true, "1100", {70, 70, 70, 70}, "T96", scope, ""},
    };
    size_t players = 1;
    size_t guilds = 0;
    for (const Page& p : pages) {
        // Every (main, sub) pair maps to its ranking, reachable or not.
        for (int s = 0; s < 4; ++s) {
            const auto r = RankingListHUD::rankingOf(p.page, s);
            EXPECT_EQ(r.rankType, p.types[s]) << p.page << "/" << s;
            EXPECT_EQ(r.global, s == 3) << p.page << "/" << s;
        }
        const bool isScope = p.scope;
        tapMain(w, p.page);
        std::vector<int> subs = isScope ? std::vector<int>{2, 3, 2} : std::vector<int>{0, 1, 2, 3};
        for (size_t step = 0; step < subs.size(); ++step) {
            const int s = subs[step];
            if (step > 0) tapSub(w, isScope ? s - 2 : s);
            SCOPED_TRACE("page " + std::to_string(p.page) + " sub " + std::to_string(s));
            ASSERT_EQ(w->mainPage(), p.page);
            ASSERT_EQ(w->subPage(), s);
            if (p.types[s] == 27) {
                auto asked = sent<pto::rank::CGetGuildRankList>(++guilds);
                ASSERT_EQ(asked.size(), guilds);
                EXPECT_EQ(asked.back().ranktype(), 27);
                EXPECT_TRUE(asked.back().has_global());
                EXPECT_EQ(asked.back().global(), s == 3);
            } else {
                auto asked = sent<pto::rank::CGetRankList>(++players);
                ASSERT_EQ(asked.size(), players);
                EXPECT_EQ(asked.back().ranktype(), p.types[s]);
                EXPECT_TRUE(asked.back().has_global());
                EXPECT_EQ(asked.back().global(), s == 3);
            }
            engine::Node* root = w->root();
            EXPECT_EQ(textAt(root, "Root/Table/Head/Tag_5"), p.tag5);
            EXPECT_EQ(textAt(root, "Root/Table/Head/Tag_2"), p.tag2);
            EXPECT_EQ(textAt(root, "Root/Table/Head/Tag_3"), p.tag3);
            if (p.tag4 != nullptr) {
                EXPECT_TRUE(shownAt(root, "Root/Table/Head/Tag_4"));
                EXPECT_EQ(textAt(root, "Root/Table/Head/Tag_4"), p.tag4);
            } else {
                EXPECT_EQ(shownAt(root, "Root/Table/Head/Tag_4"), s < 2);
                EXPECT_EQ(textAt(root, "Root/Table/Head/Tag_4"), T(27 + s));
            }
            for (int k = 0; k < 4; ++k) {
                const std::string b = "Root/BtnBar_2/Btn_" + std::to_string(k + 1);
                EXPECT_EQ(shownAt(root, b), p.shown[k] == '1') << b;
                EXPECT_EQ(textAt(root, b + "/Tag"), k < 3 ? p.subTexts[k] : "T70") << b;
                EXPECT_EQ(bright(w, b), (isScope ? k + 2 : k) != s) << b;
            }
            for (int j = 0; j < 20; ++j) {
                const std::string b = "Root/ScrollBtn/BtnBar_1/Btn_" + std::to_string(j);
                EXPECT_EQ(bright(w, b), j == p.page) << b;
                auto* label = dynamic_cast<engine::ui::Text*>(root->getChildByPath(b + "/Tag"));
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getTextColor().r, j == p.page ? 0 : 255) << b;
            }
        }
    }
    // A tap on the shown page, or a sub tag a scope page has no button for, asks nothing.
    tapMain(w, 19);
    tapSub(w, 3);
    marker();
    EXPECT_EQ(sentCount<pto::rank::CGetRankList>(), players);
    EXPECT_EQ(w->subPage(), 2);
}

TEST_F(RankingLinks, LoadedListsFillAtOnceAndClosingForgetsThem) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(sent<pto::rank::CGetRankList>(1).size(), 1u);
    // No own rank in the reply: the tips line.
    sendRanking(14, false, {{"a", 1}, {"b", 2}});
    EXPECT_EQ(rows(w), 2);
    EXPECT_TRUE(shownAt(w->root(), "Root/MyRank/Tips"));
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Tips"), "T11000");
    EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Num"));
    // Page 1 shows the same type 14: held, so nothing is asked and the rows are there at once.
    tapMain(w, 1);
    marker();
    EXPECT_EQ(sentCount<pto::rank::CGetRankList>(), 1u);
    EXPECT_EQ(rows(w), 2);
    // A list with an own rank, then a page not held: no rows until its reply, never the last
    // page's.
    sendRanking(14, true, {{"c", 1}}, 7);
    tapSub(w, 3);
    EXPECT_EQ(rows(w), 1);
    EXPECT_TRUE(shownAt(w->root(), "Root/MyRank/Num"));
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "7");
    tapMain(w, 3);
    EXPECT_EQ(rows(w), 0);
    EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Num"));
    EXPECT_EQ(sent<pto::rank::CGetRankList>(2).size(), 2u);

    // The back key closes it; opening again asks for the first page afresh.
    h->key(engine::KeyCode::Back);
    h->step();
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(RankingListManager::s_Instance.getHasData(14, false));
    press(at("Root/BtnBar_2/Btn_Ranklist"));
    ASSERT_NE(window(), nullptr);
    auto asked = sent<pto::rank::CGetRankList>(3);
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back().ranktype(), 14);
    EXPECT_FALSE(asked.back().global());
}

// Two ranking windows on one list: the first to close leaves the other's rows received, so it
// draws what a window opened then draws, with nothing asked again; the last to close forgets them.
TEST_F(RankingLinks, AWindowClosingLeavesTheListsOfAnotherStillUp) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    sendRanking(14, false, {{"a", 1}, {"b", 2}}, 3);
    ASSERT_EQ(rows(w), 2);
    MainScene* s = lobby();
    RankingListHUD* other = nullptr;
    {
        const auto press = tresk::testsupport::pressOf(s);
        other = dynamic_cast<RankingListHUD*>(ui::neighbours::WindowMakers::make(RankingListHUD::kClassName));
        ASSERT_NE(other, nullptr);
        s->addChild(other, 0, "Other");
        ASSERT_TRUE(
            ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(RankingListHUD::kClassName, other, 0));
    }
    EXPECT_EQ(rows(other), 2);
    tresk::testsupport::asPressOf(other, [&] { other->onClickButtonBack(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(s->getChildByName("Other"), nullptr);
    EXPECT_TRUE(RankingListManager::s_Instance.getHasData(14, false));
    EXPECT_EQ(rows(w), 2);
    EXPECT_EQ(textAt(w->root(), "Root/MyRank/Num"), "3");
    tresk::testsupport::asPressOf(w, [&] { w->onClickButtonBack(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(window(), nullptr);
    EXPECT_FALSE(RankingListManager::s_Instance.getHasData(14, false));
    // Only the first window's opening asked: the second found the list held.
    marker();
    EXPECT_EQ(sentCount<pto::rank::CGetRankList>(), 1u);
}

// An opener that wants page 8 (the jump dispatcher's "blb") shows page 5 first, so both lists
// are asked for; the first page's late reply must not land under the guild page.
TEST_F(RankingLinks, AJumpToTheGuildPageKeepsItsRowsWhenTheFirstPagesReplyComesLate) {
    ASSERT_NE(enterConnected(), nullptr);
    // A jump button's press of the lobby.
    tresk::testsupport::asPressOf(lobby(), [] {
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(10000, "blb", nullptr);
    });
    RankingListHUD* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->mainPage(), 8);
    ASSERT_EQ(sent<pto::rank::CGetRankList>(1).size(), 1u);
    auto guild = sent<pto::rank::CGetGuildRankList>(1);
    ASSERT_EQ(guild.size(), 1u);
    EXPECT_EQ(guild[0].ranktype(), 27);
    EXPECT_TRUE(guild[0].has_global());
    EXPECT_FALSE(guild[0].global());
    sendGuilds(false, {{71, 1}, {72, 2}, {73, 3}});
    ASSERT_EQ(rows(w), 3);
    sendRanking(14, false, {{"a", 1}});
    EXPECT_EQ(w->shownRankType(), 27);
    EXPECT_EQ(rows(w), 3);
    engine::Node* r = row(w, 0);
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(shownAt(r, "Guild"));
    EXPECT_FALSE(shownAt(r, "Player"));
    EXPECT_EQ(textAt(r, "Guild/GuildName"), "G71");
    EXPECT_EQ(textAt(r, "Guild/LeaderName"), "L71");
    EXPECT_TRUE(shownAt(r, "Rank/1"));
    EXPECT_FALSE(shownAt(r, "Rank/Num"));
    EXPECT_FALSE(shownAt(r, "Tiers"));
    EXPECT_EQ(textAt(r, "Value/Sum"), "4000000000");
    EXPECT_FALSE(shownAt(r, "Value/Up"));
    EXPECT_TRUE(shownAt(r, "Back/Base"));
    EXPECT_FALSE(shownAt(r, "Back/VIP"));
    // A guild row's tap asks for its join information.
    tapRow(w, 1);
    auto join = sent<pto::guild::CGuildJoinInfoRequire>(1);
    ASSERT_EQ(join.size(), 1u);
    EXPECT_TRUE(join[0].has_guildid());
    EXPECT_EQ(join[0].guildid(), 72u);
}

// A page waiting for its ranking shows no rows, never the page's before it; its ask, cut by a
// drop, is asked again once the session resumes, and its answer draws that page.
TEST_F(RankingLinks, APageCutByADropIsAskedAgainAndShowsOnlyItsOwnRows) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(sent<pto::rank::CGetRankList>(1).size(), 1u);
    sendRanking(14, false, {{"a", 1}, {"b", 2}}, 3);
    ASSERT_EQ(rows(w), 2);
    auto resume = [] {
        tresk::testsupport::asHandlingOf("the reconnect's answer", [] {
            Singleton<LogicEventSystem>::ms_Singleton->SessionResumed->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        });
    };
    struct Case {
        const char* name;
        int page;
        int type;
        std::function<size_t()> asked;  // the requests of the page's kind so far
        std::function<void()> answer;
        const char* firstRow;           // what row 0 shows once answered
    };
    const Case cases[] = {
        {"a player page", 0, 18, [this] { return sentCount<pto::rank::CGetRankList>(); },
         [this] { sendRanking(18, false, {{"p", 1}}); }, "Player/Name"},
        {"the guild page", 8, 27, [this] { return sentCount<pto::rank::CGetGuildRankList>(); },
         [this] { sendGuilds(false, {{71, 1}, {72, 2}, {73, 3}}); }, "Guild/GuildName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tapMain(w, c.page);
        marker();
        const size_t asked = c.asked();
        ASSERT_GE(asked, 1u);
        EXPECT_EQ(w->shownRankType(), c.type);
        EXPECT_EQ(rows(w), 0) << "the rows of the page before it";
        EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Num"));
        EXPECT_FALSE(shownAt(w->root(), "Root/MyRank/Tips"));
        ASSERT_TRUE(tresk::testsupport::asHandlingOf("the logic connection's loss", [&] { return h->loseConnection(true); }));
        ASSERT_TRUE(h->connect());
        resume();
        marker();
        ASSERT_EQ(c.asked(), asked + 1) << "the cut page is not asked again";
        c.answer();
        EXPECT_GE(rows(w), 1);
        engine::Node* r = row(w, 0);
        ASSERT_NE(r, nullptr);
        EXPECT_TRUE(shownAt(r, c.firstRow));
        // Answered: a later resume asks nothing more.
        resume();
        marker();
        EXPECT_EQ(c.asked(), asked + 1);
    }
}

// The battle pass's way in: made by class name, shown, then page 19 tapped.
TEST_F(RankingLinks, TheBattlePassOpensPageNineteen) {
    MainScene* s = enterConnected();
    ASSERT_NE(s, nullptr);
    // The pass window's button makes and shows it, in its press.
    const auto press = tresk::testsupport::pressOf(s);
    engine::Node* made = ui::neighbours::WindowMakers::make(RankingListHUD::kClassName);
    auto* w = dynamic_cast<RankingListHUD*>(made);
    ASSERT_NE(w, nullptr);
    s->addChild(w, 0, RankingListHUD::kClassName);
    ASSERT_TRUE(ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel(RankingListHUD::kClassName, w, 0));
    tapMain(w, 19);
    auto asked = sent<pto::rank::CGetRankList>(2);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].ranktype(), 70);
    EXPECT_FALSE(asked[1].global());
    sendRanking(70, false, {{"a", 1}, {"b", 2}});
    EXPECT_EQ(rows(w), 2);
}

TEST_F(RankingLinks, ValueTextsFollowThePage) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->levelDuration(), 300);
    constexpr int64_t E14 = 100000000000000LL;
    struct Case {
        int page;
        int sub;  // the sub button tapped after the page, -1 none
        int64_t first;
        uint32_t second;
        const char* up;  // null: hidden
        const char* sum;
    };
    const Case cases[] = {
        {0, -1, 77, 5, "77", "5"},                     // sub page 0: first and second values
        {3, 1, 77, 4000000000u, "77", "4000000000"},   // the second value unsigned
        {13, -1, 305 * E14, 0, nullptr, "3-5"},        // the stage on sub page 0 too
        {13, 2, 1210 * E14, 0, nullptr, "12-10"},
        {18, 1, 123, 9, nullptr, "123"},
        {9, -1, 7 * 1000000000LL + 5, 0, nullptr, "7"},
        {14, -1, 3 * E14 + 1234 * 10000000000LL + 99, 0, "3", "1234"},
        {16, -1, 42 * 100000000LL + 1, 0, nullptr, "42"},
        {17, -1, 10090, 0, nullptr, "03:30"},
        {17, 1, 90, 0, nullptr, "03:30"},
        {17, 0, 10311, 0, nullptr, "00:00"},           // beyond duration + 10000
        {11, -1, 9000000000000LL, 0, nullptr, "9000000000000"},
        {3, 2, 88, 1, nullptr, "88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page) + " sub " + std::to_string(c.sub) + " F " + std::to_string(c.first));
        tapMain(w, c.page == w->mainPage() ? (c.page + 1) % 20 : c.page);
        tapMain(w, c.page);
        if (c.sub >= 0) tapSub(w, c.sub);
        const auto r = RankingListHUD::rankingOf(w->mainPage(), w->subPage());
        sendRanking(r.rankType, r.global, {{"x", 4, c.first, c.second}});
        engine::Node* cell = row(w, 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(textAt(cell, "Value/Sum"), c.sum);
        EXPECT_EQ(shownAt(cell, "Value/Up"), c.up != nullptr);
        if (c.up != nullptr) {
            EXPECT_EQ(textAt(cell, "Value/Up"), c.up);
        }
    }
    // Page 5 draws the tier packed in the first value instead of the sum.
    auto* tier = new config::fight::FightLevelConfig;
    tier->Id = 7 * 10000 + 220;
    tier->Name = "Gold";
    tier->StarCount = 5;
    TableConfigs::registerConf(config::fight::FightLevelConfig::runtime_typeid(), tier);
    tapMain(w, 5);
    sendRanking(14, false, {{"x", 4, 7 * 100000 + 3}});
    engine::Node* cell = row(w, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(shownAt(cell, "Value/Sum"));
    EXPECT_TRUE(shownAt(cell, "Tiers"));
    EXPECT_EQ(textAt(cell, "Tiers/Name"), "Gold");
}

TEST_F(RankingLinks, RowsShowMedalsBackgroundsAndPets) {
    RecordingPets pets;
    ui::neighbours::Neighbour<ui::neighbours::PetCalls>::swap(&pets);
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    sendRanking(14, false,
                {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4, 0, 0, true}, {"U1", 5, 0, 0, true}, {"U1", 6}, {"e", 7}});
    ASSERT_EQ(rows(w), 7);
    for (int i = 0; i < 4; ++i) {
        engine::Node* r = row(w, i);
        ASSERT_NE(r, nullptr);
        for (int medal = 1; medal <= 3; ++medal)
            EXPECT_EQ(shownAt(r, "Rank/" + std::to_string(medal)), medal == i + 1) << i;
        EXPECT_EQ(shownAt(r, "Rank/Num"), i == 3);
    }
    EXPECT_EQ(textAt(row(w, 3), "Rank/Num"), "4");
    struct Back {
        int row;
        const char* shown;
        bool vipName;
    };
    for (const Back& b : {Back{3, "Back/VIP", true}, Back{4, "Back/VIP", true}, Back{5, "Back/Self", false},
                          Back{6, "Back/Base", false}}) {
        engine::Node* r = row(w, b.row);
        ASSERT_NE(r, nullptr);
        for (const char* back : {"Back/VIP", "Back/Self", "Back/Base"})
            EXPECT_EQ(shownAt(r, back), std::string(back) == b.shown) << b.row << " " << back;
        EXPECT_EQ(shownAt(r, "Player/Name_VIP"), b.vipName) << b.row;
        EXPECT_EQ(shownAt(r, "Player/Name"), !b.vipName) << b.row;
        EXPECT_EQ(textAt(r, "Player/Name"), textAt(r, "Player/Name_VIP"));
        ASSERT_NE(at(r, "Back/VIP/VIPLight"), nullptr);
    }
    // The highlight dims the three backgrounds and the release brightens them.
    engine::ui::TableViewCell* cell = w->table()->cellAtIndex(6);
    w->tableCellHighlight(w->table(), cell);
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(cell, "Cell/Back/Base"))->isBright());
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(at(cell, "Cell/Back/VIP"))->isBright());
    w->tableCellUnhighlight(w->table(), cell);
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(at(cell, "Cell/Back/Self"))->isBright());
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(at(cell, "Cell/Back/Base"))->isBright());
    EXPECT_TRUE(pets.icons.empty());

    // Page 10: up to three of the pets, strongest first.
    tapMain(w, 10);
    sendRanking(31, false, {{"a", 1, 0, 0, false, 5}, {"b", 2, 0, 0, false, 1}, {"c", 3}});
    ASSERT_EQ(rows(w), 3);
    struct Pets {
        int row;
        int shown;
    };
    for (const Pets& p : {Pets{0, 3}, Pets{1, 1}, Pets{2, 0}}) {
        engine::Node* r = row(w, p.row);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(shownAt(r, "Item_" + std::to_string(k)), k <= p.shown) << p.row << " " << k;
    }
    std::vector<int> ids;
    for (auto [node, id] : pets.icons) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<int>{100, 101, 102, 100}));
}

// The own row is the one of the user id the role holds now: a sync that names another own id
// (a relogin's, a reconnect's) moves the mark without a new list.
TEST_F(RankingLinks, TheOwnRowFollowsTheOwnIdOfTheRolesSync) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    sendRanking(14, false, {{"U1", 1}, {"U2", 2}});
    ASSERT_EQ(rows(w), 2);
    for (const char* own : {"U2", "U1"}) {
        pto::common::SSynRoleInfo sync;
        sync.set_isself(true);
        auto* u = sync.mutable_userinfo();
        u->set_userid(own);
        u->set_nickname("n");
        u->set_age(0);
        u->set_signature("");
        u->set_headicon(1);
        tresk::testsupport::asHandlingOf(sync.GetTypeName(),
                                         [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(sync); });
        ASSERT_EQ(RoleInfoManager::s_Instance.m_selfInfo.userId, own);
        for (int i = 0; i < 2; ++i) {
            const bool self = std::string(own) == (i == 0 ? "U1" : "U2");
            EXPECT_EQ(shownAt(row(w, i), "Back/Self"), self) << own << " " << i;
            EXPECT_EQ(shownAt(row(w, i), "Back/Base"), !self) << own << " " << i;
        }
    }
}

// A reply for a list while another page waits for its own leaves that page empty: no row of
// the list before it is there to tap; back on the list's page, a row asks for the player it shows.
TEST_F(RankingLinks, ARowTappedAfterALateReplyForAnotherListActsOnThePlayerItShows) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    sendRanking(14, false, {{"pa", 1}, {"pb", 2}});
    tapMain(w, 3);  // a list not held: no rows until its reply
    ASSERT_EQ(w->shownRankType(), 8);
    ASSERT_EQ(rows(w), 0);
    sendRanking(14, false, {{"pb", 1}, {"pc", 2}});
    EXPECT_EQ(rows(w), 0);
    EXPECT_EQ(w->table()->cellAtIndex(0), nullptr);
    tapMain(w, 5);
    ASSERT_EQ(rows(w), 2);
    tapRow(w, 0);  // shows "pb", now first
    marker();
    auto asks = sent<pto::common::CGetRoleInfo>();
    ASSERT_EQ(asks.size(), 2u);  // and the marker's
    EXPECT_EQ(asks[0].userid(), "pb");
}

TEST_F(RankingLinks, RowTapsActByRankType) {
    RecordingJumps jumps;
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
    // A failed assertion returns early: the recorder must not outlive its installation.
    struct Uninstall {
        ~Uninstall() { ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr); }
    } uninstall;
    sendRanking(14, false, {{"U1", 1}, {"p2", 2}});
    // The own row sends nothing; another player's asks for the profile.
    tapRow(w, 0);
    tapRow(w, 1);
    // Outside "Cell", or at an index the ranking no longer holds: nothing.
    engine::RefPtr<engine::ui::TableViewCell> stale(w->table()->cellAtIndex(1));
    ASSERT_NE(stale.get(), nullptr);
    engine::Touch outside;
    outside.setTouchInfo(1, engine::Vec2(-500, -500));
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), stale.get(), &outside); });
    engine::Touch inside;
    inside.setTouchInfo(1, centre(stale->getChildByName("Cell")));
    sendRanking(14, false, {{"U1", 1}});
    tresk::testsupport::asPressOf(w, [&] { w->tableCellTouched(w->table(), stale.get(), &inside); });
    marker();
    auto roleAsks = sent<pto::common::CGetRoleInfo>();
    ASSERT_EQ(roleAsks.size(), 2u);
    EXPECT_EQ(roleAsks[0].userid(), "p2");

    // 44: the island jump first, then the closed island's tip.
    tapMain(w, 15);
    sendRanking(44, false, {{"p3", 1}});
    CEnhanceMgr::Instance()->petWeaponOpenCount = 5;
    tapRow(w, 0);
    EXPECT_EQ(jumps.calls, (std::vector<std::string>{"30000 ''"}));
    EXPECT_EQ(lastTip(), "Needs 5 pets");
    // The head of a 44 row carries the jump; a row refilled with another type drops it.
    auto* head = dynamic_cast<engine::ui::Widget*>(at(row(w, 0), "Player/Head"));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->getStringTag(), "p3");
    click(head);
    EXPECT_EQ(jumps.calls.size(), 2u);
    // (Every row's head, since which cell the table hands which row is its own affair.)
    tapMain(w, 16);
    sendRanking(49, false, {{"p4", 1}, {"p6", 2}, {"p7", 3}});
    for (long i = 0; i < rows(w); ++i) {
        head = dynamic_cast<engine::ui::Widget*>(at(row(w, i), "Player/Head"));
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getStringTag(), "");
        click(head);
    }
    EXPECT_EQ(jumps.calls.size(), 2u);
    // 49: the player's mushroom god.
    tapRow(w, 0);
    auto god = sent<pto::common::CGetMushroomGodInfo>(1);
    ASSERT_EQ(god.size(), 1u);
    EXPECT_EQ(god[0].guid(), "p4");

    // 53 to 55: the worn equipment, which the reply opens over the window.
    tapMain(w, 18);
    sendRanking(53, false, {{"p5", 1}});
    tapRow(w, 0);
    auto equip = sent<pto::friends::CGetShowEquipInfo>(1);
    ASSERT_EQ(equip.size(), 1u);
    EXPECT_TRUE(equip[0].has_guid());
    EXPECT_EQ(equip[0].guid(), "p5");
    pto::friends::SGetShowEquipInfo reply;
    reply.set_guid("p4");
    serverSends(reply);
    EXPECT_EQ(w->getChildByName(UserEquipInfoView::kName), nullptr) << "another player's";
    reply.set_guid("p5");
    serverSends(reply);
    EXPECT_NE(dynamic_cast<UserEquipInfoView*>(w->getChildByName(UserEquipInfoView::kName)), nullptr);
    serverSends(reply);
    int views = 0;
    for (engine::Node* c : w->getChildren()) views += c->getName() == UserEquipInfoView::kName;
    EXPECT_EQ(views, 1);
}

TEST_F(RankingLinks, RefusedRowSendsShowTheNotSentTip) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    tapMain(w, 18);
    sendRanking(53, false, {{"p5", 1}});
    h->disconnect();
    tapRow(w, 0);
    EXPECT_EQ(lastTip(), "T3004");
    // A ranking request that cannot go out says so too; the page shows none of the rows of the
    // page before it.
    MessageTip::deinit();
    EXPECT_EQ(lastTip(), "");
    tapSub(w, 1);
    EXPECT_EQ(rows(w), 0);
    EXPECT_TRUE(h->logs.contains("RankingListHUD: the request of ranking 54"));
    EXPECT_EQ(lastTip(), "T3004");
}

// The equipment reply opens the view only over the window that asked for that player while it
// is open: a reply nobody asked for opens nothing, and the reply to a window closed before it
// came is used up unseen, leaving the next window's own ask to its own reply.
TEST_F(RankingLinks, TheEquipmentReplyReachesOnlyAnOpenAsker) {
    RankingListHUD* w = openFromLobby();
    ASSERT_NE(w, nullptr);
    pto::friends::SGetShowEquipInfo reply;
    reply.set_guid("p5");
    serverSends(reply);
    EXPECT_EQ(w->getChildByName(UserEquipInfoView::kName), nullptr) << "nobody asked";
    tapMain(w, 18);
    sendRanking(53, false, {{"p5", 1}});
    tapRow(w, 0);
    ASSERT_EQ(sent<pto::friends::CGetShowEquipInfo>(1).size(), 1u);
    tresk::testsupport::closeAsPress(w);
    h->step();
    press(at("Root/BtnBar_2/Btn_Ranklist"));
    w = window();
    ASSERT_NE(w, nullptr);
    tapMain(w, 18);
    sendRanking(53, false, {{"p5", 1}});
    tapRow(w, 0);
    serverSends(reply);
    EXPECT_EQ(w->getChildByName(UserEquipInfoView::kName), nullptr) << "the closed window's reply";
    serverSends(reply);
    EXPECT_NE(w->getChildByName(UserEquipInfoView::kName), nullptr);
}

// The worn equipment of a ranked player, opened over the window by the equipment reply.
class EquipmentView : public RankingLinks {
protected:
    void SetUp() override {
        RankingLinks::SetUp();
        // Display rows: weights 2, 1, 1 for types 21 to 23, 5 for type 3; 11 and 14 the totals.
        for (auto [type, weight] : {std::pair{21, 2}, std::pair{22, 1}, std::pair{23, 1}, std::pair{3, 5}}) {
            auto* r = new config::equip::EquipPropertyConfig;
            r->Id = type * 10000 + 461;
            r->PropertyType = type;
            r->Name = "W" + std::to_string(type);
            r->Param4 = weight;
            r->Divisor = 1;
            TableConfigs::registerConf(config::equip::EquipPropertyConfig::runtime_typeid(), r);
        }
        // Pieces 501 and 502 with the awake skills 9001 (level 0) and 9002 (level 1).
        auto* awake = new config::equip::EquipAwakeSkillConfig;
        awake->Id = 800;
        awake->Skills = {9001, 9002};
        TableConfigs::registerConf(config::equip::EquipAwakeSkillConfig::runtime_typeid(), awake);
        for (int piece : {501, 502}) {
            auto* base = new config::equip::EquipBaseConfig;
            base->Id = piece;
            base->AwakeSkills = 800;
            base->Classification = {1, 1, 0, 10, 2};
            TableConfigs::registerConf(config::equip::EquipBaseConfig::runtime_typeid(), base);
        }
        for (int skill : {9001, 9002}) {
            auto* s = new config::skill::HeroSkillConfig;
            s->Id = skill;
            s->Description = "S" + std::to_string(skill);
            TableConfigs::registerConf(config::skill::HeroSkillConfig::runtime_typeid(), s);
        }
        EquiDataMgr::Instance()->initEquipPropertyCfg();
        w = openFromLobby();
        ASSERT_NE(w, nullptr);
    }
    void TearDown() override {
        EquiDataMgr::destroyInstance();
        RankingListHUD* open = window();
        tresk::testsupport::closeAsPress(open);
        RankingLinks::TearDown();
    }
    using Pro = std::pair<uint32_t, uint32_t>;
    static void piece(pto::friends::SGetShowEquipInfo& m, uint32_t slot, uint32_t config, std::vector<Pro> pros,
                      int awake = -1) {
        auto* e = m.add_posinfolist();
        e->set_equipid(slot * 10);
        e->set_equipconfigid(config);
        e->set_postype(slot);
        if (awake >= 0) e->set_equipstrengthlevel(static_cast<uint32_t>(awake));
        for (auto [type, value] : pros) {
            auto* p = e->add_proinfos();
            p->set_protype(type);
            p->set_provalue(value);
        }
    }
    UserEquipInfoView* show(const pto::friends::SGetShowEquipInfo& m) {
        // A row's equipment button asks, in its press.
        EXPECT_TRUE(tresk::testsupport::asPressOf(w, [&] { return w->askEquipment(m.guid()); }));
        serverSends(m);
        return dynamic_cast<UserEquipInfoView*>(w->getChildByName(UserEquipInfoView::kName));
    }
    static std::vector<std::string> listRows(UserEquipInfoView* v, const std::string& list, const char* a,
                                             const char* b = nullptr) {
        std::vector<std::string> out;
        auto* view = dynamic_cast<engine::ui::ListView*>(v->root()->getChildByPath(list));
        if (view == nullptr) return out;
        for (engine::ui::Widget* item : view->getItems())
            out.push_back(textAt(item, a) + (b != nullptr ? " " + textAt(item, b) : ""));
        return out;
    }
    static std::vector<std::string> properties(UserEquipInfoView* v) {
        return listRows(v, "Root/Wnd/Panel_View/SkillInfo/List", "Skill", "Num");
    }
    static std::vector<std::string> skills(UserEquipInfoView* v) {
        return listRows(v, "Root/Wnd/Panel_View/Skill/List", "Tag");
    }
    static std::string slot(int n, const char* leaf) {
        return "Root/Wnd/Panel_Equipment/Equipment_" + std::to_string(n) + "/" + leaf;
    }
    RankingListHUD* w = nullptr;
};

TEST_F(EquipmentView, TotalsSumsAndTheOrderOfProperties) {
    pto::friends::SGetShowEquipInfo m;
    piece(m, 1, 501, {{14, 120}, {21, 1}, {3, 5}, {11, 30}}, 0);
    piece(m, 2, 502, {{14, 80}, {22, 2}, {23, 3}, {3, 7}, {99, 4}}, 5);
    // Slot 9 has no cell in the layout; its pieces still count.
    piece(m, 9, 502, {{22, 10}}, 1);
    UserEquipInfoView* v = show(m);
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->root();
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Attribute/Attack/Num"), "200");
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Attribute/Blood/Num"), "30");
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Tag"), "T191005");
    // Summed by type (3: 5 + 7, 22: 2 + 10), weights 1, 1, 2, 5, then the type without a row.
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W22 +12.0", "W23 +3.0", "W21 +1.0", "W3 +12.0", " +"}));
    // Awake level 5 is past the list: only slots 1 and 9 have a skill.
    EXPECT_EQ(skills(v), (std::vector<std::string>{"S9001", "S9002"}));
    EXPECT_TRUE(shownAt(root, "Root/Wnd/Panel_View/Skill"));
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(shownAt(root, slot(n, "Item")), n <= 2) << n;
        EXPECT_FALSE(shownAt(root, slot(n, "Select"))) << n;
    }

    // Slot 2 chosen: its mark, its own properties (weights 1, 1, 5, none), no skill.
    press(root->getChildByPath(slot(2, "Btn")));
    EXPECT_EQ(v->selectedSlot(), 2);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(shownAt(root, slot(n, "Select")), n == 2) << n;
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W22 +2.0", "W23 +3.0", "W3 +7.0", " +"}));
    EXPECT_TRUE(skills(v).empty());
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Panel_View/Skill"));
    press(root->getChildByPath(slot(1, "Btn")));
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W21 +1.0", "W3 +5.0"}));
    EXPECT_EQ(skills(v), (std::vector<std::string>{"S9001"}));

    // The back key closes the view and leaves the window.
    h->key(engine::KeyCode::Back);
    h->step();
    EXPECT_EQ(w->getChildByName(UserEquipInfoView::kName), nullptr);
    EXPECT_EQ(window(), w);
}

TEST_F(EquipmentView, TotalsPastTheIntRangeAreHeldAtItsTop) {
    // The server's values are unsigned: a sum past INT_MAX, or one value past it, never reads
    // as negative.
    struct Case {
        std::vector<uint32_t> attack;
        uint32_t affix;
        const char* total;
        const char* affixRow;
    };
    const Case cases[] = {
        {{0}, 0, "0", "W21 +0.0"},
        {{INT32_MAX}, INT32_MAX, "2147483647", "W21 +2147483647.0"},
        {{INT32_MAX, 1}, 0x80000000u, "2147483647", "W21 +2147483647.0"},
        {{0x80000000u, 0x80000000u}, UINT32_MAX, "2147483647", "W21 +2147483647.0"},
        {{UINT32_MAX}, 7, "2147483647", "W21 +7.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total + std::string(" ") + c.affixRow);
        pto::friends::SGetShowEquipInfo m;
        std::vector<Pro> pros;
        for (uint32_t a : c.attack) pros.push_back({14, a});
        for (uint32_t a : c.attack) pros.push_back({11, a});
        pros.push_back({21, c.affix});
        piece(m, 1, 501, pros, 0);
        UserEquipInfoView* v = show(m);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/Panel_View/Attribute/Attack/Num"), c.total);
        EXPECT_EQ(textAt(v->root(), "Root/Wnd/Panel_View/Attribute/Blood/Num"), c.total);
        EXPECT_GE(v->attackTotal(), 0);
        EXPECT_EQ(properties(v), std::vector<std::string>{c.affixRow});
    }
}

TEST_F(EquipmentView, AbsentAwakeLevelsAndAnItemsOwnClick) {
    pto::friends::SGetShowEquipInfo m;
    piece(m, 1, 501, {{21, 4}});       // no awake level
    piece(m, 3, 777, {{23, 6}}, 0);   // a piece without records
    UserEquipInfoView* v = show(m);
    ASSERT_NE(v, nullptr);
    engine::Node* root = v->root();
    EXPECT_TRUE(skills(v).empty());
    EXPECT_FALSE(shownAt(root, "Root/Wnd/Panel_View/Skill"));
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W23 +6.0", "W21 +4.0"}));
    // The item cell's own click with nothing chosen keeps the property rows.
    pto::friends::SGetShowEquipInfo second;
    piece(second, 1, 501, {{21, 4}}, 1);
    v = show(second);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(skills(v), (std::vector<std::string>{"S9002"}));
    press(v->root()->getChildByPath(slot(1, "Item/Btn_Hot")));
    EXPECT_TRUE(skills(v).empty());
    EXPECT_FALSE(shownAt(v->root(), "Root/Wnd/Panel_View/Skill"));
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W21 +4.0"}));
}


// Opened on the player the reply names, the view draws what the ranking store keeps of his
// equipment: a later answer about him redraws it, the chosen slot kept; one about another player
// leaves it; a logout empties it. At each step a copy made from its record draws as it does.
TEST_F(EquipmentView, OpensOnThePlayerAndDrawsTheStoresEquipmentAsACopyDoes) {
    pto::friends::SGetShowEquipInfo first;
    first.set_guid("p5");
    piece(first, 1, 501, {{14, 120}, {21, 1}}, 0);
    UserEquipInfoView* v = show(first);
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->windowRecord(), nullptr);
    ASSERT_EQ(v->windowRecord()->arguments.size(), 1u);
    EXPECT_EQ(std::get<std::string>(v->windowRecord()->arguments[0].value), "p5");
    tresk::testsupport::expectCopyDrawsAsWindow(v, w);

    // Unasked, so the view is not opened again: it draws the store's new equipment of him.
    pto::friends::SGetShowEquipInfo second;
    second.set_guid("p5");
    piece(second, 1, 502, {{14, 50}, {22, 2}}, 1);
    piece(second, 2, 501, {{14, 7}, {23, 3}}, 0);
    serverSends(second);
    ASSERT_EQ(w->getChildByName(UserEquipInfoView::kName), v);
    engine::Node* root = v->root();
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Attribute/Attack/Num"), "57");
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W22 +2.0", "W23 +3.0"}));
    EXPECT_EQ(skills(v), (std::vector<std::string>{"S9002", "S9001"}));
    EXPECT_TRUE(shownAt(root, slot(2, "Item")));
    tresk::testsupport::expectCopyDrawsAsWindow(v, w);

    pto::friends::SGetShowEquipInfo other;
    other.set_guid("p6");
    piece(other, 3, 501, {{14, 900}}, 0);
    serverSends(other);
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Attribute/Attack/Num"), "57");
    EXPECT_FALSE(shownAt(root, slot(3, "Item")));
    tresk::testsupport::expectCopyDrawsAsWindow(v, w);

    // The chosen slot's lists follow its piece.
    press(root->getChildByPath(slot(2, "Btn")));
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W23 +3.0"}));
    piece(second, 2, 502, {{22, 4}}, 1);
    second.mutable_posinfolist()->DeleteSubrange(1, 1);
    serverSends(second);
    EXPECT_EQ(v->selectedSlot(), 2);
    EXPECT_EQ(properties(v), (std::vector<std::string>{"W22 +4.0"}));
    EXPECT_EQ(skills(v), (std::vector<std::string>{"S9002"}));

    tresk::testsupport::asSessionClear([] { RankingListManager::s_Instance.clear(); });
    EXPECT_EQ(textAt(root, "Root/Wnd/Panel_View/Attribute/Attack/Num"), "0");
    for (int n = 1; n <= 4; ++n) EXPECT_FALSE(shownAt(root, slot(n, "Item"))) << n;
    EXPECT_EQ(RankingListManager::s_Instance.shownEquipment("p5"), nullptr);
}

// The store keeps the last few players' equipment, one answer each, the newest of each player.
TEST_F(EquipmentView, TheStoreKeepsTheLastPlayersLookedAt) {
    RankingListManager& store = RankingListManager::s_Instance;
    const size_t kept = RankingListManager::kEquipmentKept;
    for (size_t i = 0; i <= kept; ++i) {
        pto::friends::SGetShowEquipInfo m;
        m.set_guid("p" + std::to_string(i));
        piece(m, 1, 501, {{14, static_cast<uint32_t>(i)}});
        serverSends(m);
    }
    EXPECT_EQ(store.shownEquipment("p0"), nullptr) << "looked at longest ago";
    for (size_t i = 1; i <= kept; ++i) EXPECT_NE(store.shownEquipment("p" + std::to_string(i)), nullptr) << i;
    pto::friends::SGetShowEquipInfo again;
    again.set_guid("p1");
    serverSends(again);
    ASSERT_NE(store.shownEquipment("p1"), nullptr);
    EXPECT_EQ(store.shownEquipment("p1")->posinfolist_size(), 0);
    EXPECT_NE(store.shownEquipment("p2"), nullptr);
}
}  // namespace rankinglinks
