// The mastery window of a viewed player: one hero drawn from the season statistics, browsing
// through the heroes listed when it opened, and the rate, level and arrow rules.
#include <gtest/gtest.h>

#include <string>

#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/role/RoleInfoManager.h"
#include "logic/logic.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroProficiencyView.h"

namespace heromastery {

using configrows::row;

// The season map is an ordered std::map keyed by these card ids, so ascending ids give the
// browsing order: A comes before B, and B before C.
constexpr int kCardA = 100170, kCardB = 200170, kCardC = 300170;

// Each test fills the viewed player's season map through stats() and then calls open(). The order
// matters, since the window takes its list of heroes at opening, while the figures it draws come
// from the map as it stands at each draw.
class Mastery : public ::testing::Test {
protected:
    Mastery() {
        // These templates decide the strings expected below: 470 gives "rate 33.33", 5068 gives
        // "H20280 1 L2H20280" and 15033 gives "0/100".
        tresk::testsupport::addUiText(470, "rate #1");
        tresk::testsupport::addUiText(5068, "#1 #2 #3");
        tresk::testsupport::addUiText(15033, "#1/#2");
        h.runScene(uitest::TestCommonScene::create());
        // Hero cards of types 102, 103 and 108: the heroes 10280, 20280 and 30280.
        for (auto [card, type, hero] : {std::tuple{kCardA, 102, 10280}, std::tuple{kCardB, 103, 20280},
                                        std::tuple{kCardC, 108, 30280}}) {
            auto* c = row<config::skill::EnhanceConfig>(card);
            c->CardClass = 2;
            c->CardType = type;
            c->ListState = 1;
            auto* s = row<config::hero::HeroSelectConfig>(hero);
            s->Name = "H" + std::to_string(hero);
            s->Icon = "card" + std::to_string(hero) + ".png";
        }
        // Two levels starting at 0 and 100 points. A hero with 0 points is at level 1 with 100 to
        // reach, and one with 500 is already at level 2, the last, with nothing further to show.
        for (auto [level, points] : {std::pair{1, 0}, std::pair{2, 100}}) {
            auto* p = row<config::hero::HeroProficiencyConfig>(level * 10000 + 284);
            p->Level = level;
            p->Name = "L" + std::to_string(level);
            p->PointsNeeded = points;
            p->Icon = "level" + std::to_string(level) + ".png";
        }
        // The viewed player whose card the profile opened on.
        role().m_viewed.clear();
        // seasonKDA() reads m_viewed.back(), so there must be one entry before stats() or open()
        // is used.
        role().m_viewed.emplace_back();
        role().m_viewed.back().role.userId = kViewed;
    }
    ~Mastery() override {
        // The role manager and the config tables are global and outlive the test, so both are
        // emptied here to keep rows from reaching the next one. The harness member is destroyed
        // only after this body has run.
        role().m_viewed.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    static constexpr const char* kViewed = "V1";
    static RoleInfoManager& role() { return RoleInfoManager::s_Instance; }
    static std::map<int, std::vector<pto::logic::KDA>>& seasonKDA() { return role().m_viewed.back().seasonKDA; }
    // Assigns a list of one record, so a second call for the same card replaces the first. The
    // drawn rate is ranked as a percentage of games.
    static void stats(int card, int kills, int assists, int games, int ranked, int proficiency) {
        pto::logic::KDA k;
        k.set_maplevel(2);
        k.set_kill(kills);
        k.set_death(0);
        k.set_assist(assists);
        k.set_choosetimes(games);
        k.set_ranktimes(ranked);
        k.set_proficiency(proficiency);
        seasonKDA()[card] = {k};
    }
    // Sets view, which text() and shown() read, so it must run before either. After a window is
    // closed, view points at it until the next open().
    HeroProficiencyView* open(int card) {
        // As the profile's hero cell opens it: on the card and the player viewed.
        view = tresk::testsupport::openedOnScene<HeroProficiencyView>(
            h.runningScene(), "HeroProficiencyView", 0,
            [](int enhanceId, const std::string& userId) {
                HeroProficiencyView* made = HeroProficiencyView::create();
                if (made != nullptr) made->initHeroProficiency(enhanceId, userId);
                return made;
            },
            card, kViewed);
        EXPECT_NE(view, nullptr);
        return view;
    }
    std::string text(const std::string& path) { return nodes::getText(nodes::child(view->getRoot(), path)); }
    bool shown(const std::string& path) { return nodes::shown(nodes::child(view->getRoot(), path)); }

    tresk::testsupport::ScreenTestHarness h;
    HeroProficiencyView* view = nullptr;
};

TEST_F(Mastery, DrawsTheOpenedHeroWithRateAndLevels) {
    stats(kCardA, 3, 4, 0, 0, 0);
    stats(kCardB, 9, 2, 3, 1, 500);
    open(kCardA);
    ASSERT_NE(view->getRoot(), nullptr);
    EXPECT_EQ(view->getShownIndex(), 0);
    EXPECT_EQ(text("Root/Hero/Text_Hero name"), "H10280");
    EXPECT_EQ(text("Root/Number/Text_Defeats_Number"), "3");
    EXPECT_EQ(text("Root/Number/Text_Assists_Number"), "4");
    EXPECT_EQ(text("Root/Number/Text_Game_Number"), "0");
    // With no games played the rate is drawn as zero; there is nothing to divide by.
    EXPECT_EQ(text("Root/Number/Text_Rate_Number"), "rate 0.00");
    EXPECT_EQ(text("Root/Mastery/Text_1"), "L1H10280");
    // Points held against those the next level needs: 0 of level 2's 100.
    EXPECT_EQ(text("Root/Mastery/Text_3"), "0/100");
    EXPECT_TRUE(shown("Root/Mastery/Text_3"));
    EXPECT_FALSE(shown("Root/Mastery/Text_5"));
    EXPECT_FALSE(shown("Root/Btn_L"));
    EXPECT_TRUE(shown("Root/Btn_R"));

    // The next hero is at the last level: no next-level line.
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_R"));
    EXPECT_EQ(view->getShownIndex(), 1);
    // One ranked out of three games: 1 / 3 * 100, cut to two decimals.
    EXPECT_EQ(text("Root/Number/Text_Rate_Number"), "rate 33.33");
    EXPECT_EQ(text("Root/Mastery/Text_2"), "H20280 1 L2H20280");
    EXPECT_FALSE(shown("Root/Mastery/Text_3"));
    EXPECT_TRUE(shown("Root/Mastery/Text_5"));
    EXPECT_TRUE(shown("Root/Btn_L"));
    EXPECT_FALSE(shown("Root/Btn_R"));
    // Browsing moves the index only; this id stays the card the window was opened on.
    EXPECT_EQ(view->getShownEnhanceId(), kCardA);
}

TEST_F(Mastery, ArrowsOfASingleHeroAndOfAnIdNotListed) {
    stats(kCardB, 1, 1, 1, 1, 0);
    open(kCardB);
    EXPECT_FALSE(shown("Root/Btn_L"));
    EXPECT_FALSE(shown("Root/Btn_R"));
    tresk::testsupport::closeAsPress(view);

    // The map now holds A and B, so the fallback index 0 is the first of two and only the left
    // arrow is hidden.
    stats(kCardA, 1, 1, 1, 1, 0);
    open(kCardC);  // not in the map: nothing drawn, index 0
    EXPECT_EQ(view->getShownIndex(), 0);
    EXPECT_EQ(text("Root/Hero/Text_Hero name"), "");
    EXPECT_FALSE(shown("Root/Btn_L"));
    EXPECT_TRUE(shown("Root/Btn_R"));
}

TEST_F(Mastery, BrowsingStaysWithinTheHeroesListedAtOpening) {
    stats(kCardA, 1, 0, 1, 0, 0);
    stats(kCardB, 2, 0, 1, 0, 0);
    open(kCardA);
    // B's entry vanishes: drawn with the default record.
    seasonKDA().erase(kCardB);
    // The step still reaches index 1 although the map has one entry left, because the ids were
    // kept at opening.
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_R"));
    EXPECT_EQ(view->getShownIndex(), 1);
    EXPECT_EQ(text("Root/Number/Text_Defeats_Number"), "0");
    EXPECT_EQ(text("Root/Mastery/Text_1"), "L1H20280");
    // The map grows: the index stays inside the two ids listed when the window opened.
    stats(kCardB, 2, 0, 1, 0, 0);
    // Three entries are in the map now, but the last listed index is still 1. The presses below
    // leave the index alone yet draw from the map again, so B's defeats go from 0 to the restored
    // 2.
    stats(kCardC, 5, 0, 1, 0, 0);
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_R"));
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_R"));
    EXPECT_EQ(view->getShownIndex(), 1);
    EXPECT_EQ(text("Root/Number/Text_Defeats_Number"), "2");
    EXPECT_FALSE(shown("Root/Btn_R"));
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_L"));
    // The second press starts from index 0 and must not go below it.
    view->showPreOrNextHero(nodes::child(view->getRoot(), "Root/Btn_L"));
    EXPECT_EQ(view->getShownIndex(), 0);
}

TEST_F(Mastery, TheCloseButtonAndTheRulePanel) {
    stats(kCardA, 1, 0, 1, 0, 0);
    open(kCardA);
    EXPECT_FALSE(shown("Root/Rule_Mastery"));
    auto* more = nodes::childAs<engine::ui::Widget>(view->getRoot(), "Root/Mastery/Btn_More");
    ASSERT_NE(more, nullptr);
    tresk::testsupport::asPressOf(more, [&] { more->getTouchEventListener()(more, engine::ui::TouchEventType::Ended); });
    EXPECT_TRUE(shown("Root/Rule_Mastery"));
    auto* close = nodes::childAs<engine::ui::Widget>(view->getRoot(), "Root/Top/Btn_Close");
    // Closing takes the window off its parent, which may drop the last reference; this one keeps
    // it alive for the getParent() check.
    engine::RefPtr<HeroProficiencyView> keep(view);
    tresk::testsupport::asPressOf(close, [&] { close->getTouchEventListener()(close, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(view->getParent(), nullptr);
}

}  // namespace heromastery
