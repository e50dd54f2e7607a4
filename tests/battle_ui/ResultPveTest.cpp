/*
 * Checks the PVE result window, which stays hidden until both the end-of-battle summary and its
 * own screenshot are in, or until a fallback time runs out without a summary. Each test opens the
 * window through the shared fixture, feeds it a summary built from awards, runs the clock past the
 * screenshot and then reads the drawn nodes. Loot, the triple mark, the title and the ad are
 * checked this way. Shared state such as the config tables and the recorded ads outlives a single
 * window, so tests that loop over cases reset what they compare.
 */
#include "ResultRecordFixture.h"
#include "battle/ui/BattleResult_PVE.h"

using namespace resulttest;

namespace {
// Records each ad request as a pair of share type and placement instead of playing it, so a test
// can compare the whole list, including an empty one.
struct AdNeighbours : RecordNeighbours {
    std::vector<std::pair<int, int>> ads;
    void playAds(int shareType, int placement) override { ads.emplace_back(shareType, placement); }
};
}  // namespace

class ResultPve : public RecordScreenTest {
protected:
    void SetUp() override {
        RecordScreenTest::SetUp();
        // Done after the base set-up, so that this recorder is the one in place when a test opens
        // its window.
        ui::neighbours::BattleResults::swap(&ads);
        addText(BattleResult_PVE::kRoundText, "level #1");
    }
    // Opens the window for match 51. A failed create or initLayer gives null, which the
    // expectation records.
    BattleResult_PVE* openPve() {
        auto* s = tresk::testsupport::openedOnScene<BattleResult_PVE>(
            h.runningScene(), "BattleResult", 11,
            [](uint64_t match) -> BattleResult_PVE* {
                BattleResult_PVE* made = BattleResult_PVE::create();
                return made != nullptr && made->initLayer(match) ? made : nullptr;
            },
            uint64_t{51});
        EXPECT_NE(s, nullptr);
        return s;
    }
    // Rows count from 0 but the item nodes in a row count from 1. The result is null when the
    // table has no cell for that row.
    static engine::Node* slot(engine::ui::TableView* t, long row, int k) {
        engine::ui::TableViewCell* c = t->cellAtIndex(row);
        return c != nullptr ? c->getChildByPath("Cell/Item_" + std::to_string(k)) : nullptr;
    }
    // Item i gets id 5000 + i and count i, so items(3) is 5001 x1, 5002 x2 and 5003 x3.
    static std::vector<std::pair<int, uint32_t>> items(int n) {
        std::vector<std::pair<int, uint32_t>> v;
        for (int i = 1; i <= n; ++i) v.emplace_back(5000 + i, static_cast<uint32_t>(i));
        return v;
    }
    AdNeighbours ads;
};

// Only type 5 awards count as loot, and several of them are joined: 3 + 2 items make 5 and fill
// one row, while the 4 items of the type 1 award between them are left out.
TEST_F(ResultPve, LootComesFromTypeFiveAwardsFiveToARow) {
    struct Case {
        std::vector<Award> awards;
        size_t loot;
        long rows;
    } cases[] = {
        {{{5, 0, items(7)}}, 7, 2},
        {{{5, 0, items(3)}, {1, 0, items(4)}, {5, 0, items(2)}}, 5, 1},
        {{{3, 20, items(2)}}, 0, 0},
        {{}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loot);
        BattleResult_PVE* s = openPve();
        deliver(s, summary(c.awards));
        // The summary is already in, so this only has to pass the screenshot, which comes later
        // than 1.5 seconds after opening.
        run(2.2f);
        ASSERT_TRUE(s->getLayout()->isVisible());
        EXPECT_EQ(s->getLoot().size(), c.loot);
        engine::ui::TableView* t = s->getLootTable();
        EXPECT_EQ(s->numberOfCellsInTableView(t), c.rows);
        if (c.rows == 2) {
            for (int k = 1; k <= 5; ++k) EXPECT_TRUE(slot(t, 0, k)->isVisible()) << k;
            EXPECT_TRUE(slot(t, 1, 2)->isVisible());
            // The tag is the item's zero-based place in the loot: row 1, slot 2 is 1 * 5 + 2 - 1 =
            // 6, the last of seven. Slots 3 to 5 of that row have no item and must be hidden.
            EXPECT_EQ(slot(t, 1, 2)->getTag(), 6);
            for (int k = 3; k <= 5; ++k) EXPECT_FALSE(slot(t, 1, k)->isVisible()) << k;
        }
        tresk::testsupport::closeAsPress(s);
    }
}

TEST_F(ResultPve, LootCountsPastAnIntShowWhole) {
    for (const WideCount& c : kWideCounts) {
        SCOPED_TRACE(c.count);
        BattleResult_PVE* s = openPve();
        deliver(s, summary({{5, 0, {{5001, c.count}}}}));
        run(2.2f);
        engine::Node* cell = slot(s->getLootTable(), 0, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(shown(cell, "Num"));
        EXPECT_EQ(textAt(cell, "Num"), c.text);
        tresk::testsupport::closeAsPress(s);
    }
}

// The number before the colon is what has to match the multiplier. Of the twelve pairs only "3:5"
// with 3 shows the mark; "0:5" with 0 is equal but not positive, so it stays hidden.
TEST_F(ResultPve, TripleMarkNeedsAPositiveSettingEqualToTheMultiplier) {
    const std::optional<std::string> settings[] = {std::string("3:5"), std::string("x"), std::string("0:5"),
                                                   std::nullopt};
    const std::optional<int> multipliers[] = {3, 0, std::nullopt};
    for (const auto& setting : settings) {
        for (const auto& multiplier : multipliers) {
            SCOPED_TRACE(setting.value_or("absent") + " x " + (multiplier ? std::to_string(*multiplier) : "absent"));
            // Drops the setting row of the previous pass, without which the absent case would
            // still find one. The round text goes with the tables and has to be added again.
            zeph::xconf::TableConfigs::releaseAllForTesting();
            addText(BattleResult_PVE::kRoundText, "level #1");
            if (setting) addRow<config::common::SvrGameConfig>(BattleResult_PVE::kTripleSetting)->Value = *setting;
            BattleResult_PVE* s = openPve();
            auto m = summary({});
            if (multiplier) m.set_awardmagnification(*multiplier);
            deliver(s, m);
            run(2.2f);
            // Comparing an empty optional with a value gives false, so an absent setting or
            // multiplier expects no mark.
            EXPECT_EQ(shown(s->getLayout(), "Tripple_bouns"), setting == std::string("3:5") && multiplier == 3);
            tresk::testsupport::closeAsPress(s);
        }
    }
}

TEST_F(ResultPve, WithoutAVictoryLevelTheLoseTitlePlays) {
    BattleResult_PVE* s = openPve();
    engine::Node* layout = s->getLayout();
    EXPECT_FALSE(layout->isVisible());
    // The scene's view is already scaled down and the share button shown while the layout itself
    // is still hidden.
    EXPECT_EQ(scene.viewScale, 0.1f);
    EXPECT_TRUE(s->getShareButtons().front()->isVisible());
    deliver(s, summary({}));
    run(2.2f);
    EXPECT_TRUE(shown(layout, "Root/Wnd/Title_Lose"));
    EXPECT_FALSE(shown(layout, "Root/Wnd/Title_Win"));
    EXPECT_FALSE(shown(layout, "Root/Sprite_9"));
    EXPECT_FALSE(shown(layout, "Particle_10"));
    EXPECT_EQ(playing(layout), "animation1");
    // As its update shows it once the summary is in.
    tresk::testsupport::asTimerOf(s, [&] { s->ShowTitle(true); });
    EXPECT_TRUE(shown(layout, "Root/Wnd/Title_Win"));
    EXPECT_TRUE(shown(layout, "Particle_10"));
    EXPECT_FALSE(shown(layout, "Root/Wnd/Title_Lose"));
}

TEST_F(ResultPve, ShowsWithScreenshotAndSummaryOrAtTheFallback) {
    scene.workshopLevel = 7;
    RoleInfoManager::s_Instance.m_pveLevel = 3;
    BattleResult_PVE* s = openPve();
    // The round shown is the stored level plus one, 3 + 1 = 4, put into the "level #1" text. The
    // workshop level of 7 does not appear here.
    EXPECT_EQ(textAt(s->getLayout(), "Root/Wnd/Round"), "level 4");
    run(2.2f);  // screenshot, no summary
    EXPECT_FALSE(s->getLayout()->isVisible());
    // The fallback does not count from the opening: at 2.2 + fallback - 0.5 seconds the window is
    // still hidden, although more than the fallback has passed since it opened. The next 0.6
    // seconds cross the limit.
    run(BattleResult_PVE::kSummaryFallback - 0.5f);
    EXPECT_FALSE(s->getLayout()->isVisible());
    run(0.6f);
    EXPECT_TRUE(s->getLayout()->isVisible());
    EXPECT_TRUE(shown(s->getLayout(), "Root/Wnd/Title_Lose"));
    EXPECT_EQ(s->numberOfCellsInTableView(s->getLootTable()), 0);
    // A summary after the window is up draws its loot, as the window shows it once it came.
    keep(summary({{5, 0, items(2)}}));
    EXPECT_EQ(s->getLoot().size(), 2u);
    // Two items need one row, with slot 2 filled and slot 3 hidden. The row count was 0 just
    // before, so the table has to be reloaded by the late summary.
    EXPECT_EQ(s->numberOfCellsInTableView(s->getLootTable()), 1);
    EXPECT_TRUE(slot(s->getLootTable(), 0, 2)->isVisible());
    EXPECT_FALSE(slot(s->getLootTable(), 0, 3)->isVisible());

    // The summary first: the window waits for the screenshot.
    BattleResult_PVE* early = openPve();
    deliver(early, summary({{5, 0, items(2)}}));
    run(1.5f);
    EXPECT_FALSE(early->getLayout()->isVisible());
    run(0.7f);
    EXPECT_TRUE(early->getLayout()->isVisible());
    EXPECT_EQ(early->getLoot().size(), 2u);
}

TEST_F(ResultPve, CloseAndBackKeyLeaveTheBattleOnlyWhileShown) {
    BattleResult_PVE* s = openPve();
    // A hidden window must ignore the back key, otherwise the player would leave the battle from a
    // window that is not on screen.
    tresk::testsupport::asSceneStep([s] { s->setVisible(false); });
    h.key(engine::KeyCode::Back);
    // Searches the whole list, since the scene may have recorded other calls by now.
    EXPECT_TRUE(std::find(scene.calls.begin(), scene.calls.end(), "exit home") == scene.calls.end());
    s->setVisible(true);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene.calls.back(), "exit home");
    // The back key also takes the window off the scene, not just out of the battle.
    EXPECT_EQ(h.runningScene()->getChildByName("BattleResult"), nullptr);
}

TEST_F(ResultPve, PlayRulesChooseTheTitleAndTheAd) {
    PlayRules rules;
    ASSERT_NE(rules.level(), nullptr);
    for (bool reached : {false, true}) {
        SCOPED_TRACE(reached);
        // Both settings move together, so the passes are neither set and then both set: the lose
        // title with no ad, then the win title with exactly one ad.
        rules.level()->isVictory = reached;
        rules.play.adAfterResult = reached;
        // The recorder keeps adding to its list, so it is emptied before each window opens.
        ads.ads.clear();
        BattleResult_PVE* s = openPve();
        deliver(s, summary({}));
        run(2.2f);
        EXPECT_EQ(shown(s->getLayout(), "Root/Wnd/Title_Win"), reached);
        EXPECT_EQ(playing(s->getLayout()), reached ? "animation0" : "animation1");
        using Ads = std::vector<std::pair<int, int>>;
        const Ads expected = reached ? Ads{{141, 5}} : Ads{};
        EXPECT_EQ(ads.ads, expected);
        tresk::testsupport::closeAsPress(s);
    }
}
