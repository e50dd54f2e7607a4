// The watch windows' common part on the observer HUD: the match clock, the score samples and the
// chart's axis labels, the player rows and the settings button.

#include "tests/battle_ui/WatchFixture.h"
#include "testkit/AppWays.h"

#include "battle/match/MatchRules.h"
#include "battle/model/Hero.h"
#include "config/skill/SkillRecords.h"

using namespace watchtest;

namespace {

class WatchBaseTest : public WatchTest {};

TEST_F(WatchBaseTest, ClockPerMatchState) {
    struct Case {
        int state;
        float logicTime;
        int frame, start, ready;
        float want;
    };
    // Opening 10 s, ready 5 s, fight 60 s, frames of 1/30 s.
    const Case cases[] = {
        {0, 4.f, 0, 0, 0, 6.f},        {0, 12.f, 0, 0, 0, -2.f},          // state 0 is not clamped
        {1, 0.f, 60, 30, 0, 4.f},      {1, 0.f, 330, 30, 0, -5.f},        // nor is state 1
        {2, 0.f, 930, 30, 150, 35.f},  {2, 0.f, 9000, 30, 150, 0.f},      // the fight stops at 0
        {3, 0.f, 100, 0, 0, 0.f},
    };
    for (const Case& c : cases) {
        const float r = BattleHUD_View_Base::remainingTime(c.state, 10.f, 5.f, 60.f, c.logicTime, 1.f / 30.f, c.frame,
                                                           c.start, c.ready);
        EXPECT_NEAR(r, c.want, 1e-3f) << "state " << c.state << " frame " << c.frame;
    }
    EXPECT_EQ(BattleHUD_View_Base::clockText(125.9f), "02:05");
    EXPECT_EQ(BattleHUD_View_Base::clockText(0.f), "00:00");

    // The running fight on the match clock: held at 00:00 past its length. A window opened
    // during the fight shows the clock at once.
    MatchClock::Instance().setTime(0.f, 0.f, 1.f, 0.f);
    auto* hud = make<BattleHUD_OB>();
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Time")), "00:01");
    hud->updateOB(0.f);
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Time")), "00:01");
    for (int i = 0; i < 60; ++i) bm->updateSingleFrame();
    hud->updateOB(0.f);
    EXPECT_EQ(textOf(at(hud, "Root/Node_MT/Top/Other/Time")), "00:00");
    EXPECT_EQ(textOf(at(make<BattleHUD_OB>(), "Root/Node_MT/Top/Other/Time")), "00:00");
    MatchClock::Instance().reset();
}

// What the clock shows for the remaining times of the states, an overrun opening or ready
// state (counted below zero) and values far from a match's length included.
TEST_F(WatchBaseTest, ClockTextAtItsEdges) {
    struct Case {
        int state;
        float logicTime;
        int frame, start, ready;
        const char* want;
    };
    // Opening 10 s, ready 5 s, fight 60 s, frames of 1/30 s.
    const Case cases[] = {
        {0, 9.5f, 0, 0, 0, "00:00"},    {0, 12.f, 0, 0, 0, "00:00"},        {0, 200.f, 0, 0, 0, "00:00"},
        {1, 0.f, 330, 30, 0, "00:00"},  {1, 0.f, 3030, 30, 0, "00:00"},     {1, 0.f, 60, 30, 0, "00:04"},
        {0, -3590.f, 0, 0, 0, "60:00"}, {0, -599000.f, 0, 0, 0, "9983:30"},
    };
    for (const Case& c : cases) {
        const float r = BattleHUD_View_Base::remainingTime(c.state, 10.f, 5.f, 60.f, c.logicTime, 1.f / 30.f, c.frame,
                                                           c.start, c.ready);
        EXPECT_EQ(BattleHUD_View_Base::clockText(r), c.want) << "state " << c.state << " r " << r;
    }
    EXPECT_EQ(BattleHUD_View_Base::clockText(-0.5f), "00:00");
    EXPECT_EQ(BattleHUD_View_Base::clockText(-1e30f), "00:00");
}

TEST_F(WatchBaseTest, ScoresAreSampledEvery5SecondsAtMostOncePerUpdate) {
    auto* hud = make<BattleHUD_OB>();
    const int a = join(1, 1);
    join(2, 1);
    join(3, 3);
    PlayerInfoManager::Instance().setPlayScoreByKey(a, 70);
    for (int i = 0; i < 20 * 30 - 15; ++i) bm->updateSingleFrame();  // 19.5 s of battle time
    hud->updateOB(0.f);
    hud->updateOB(0.f);
    // Two updates, two samples however far the battle ran; an empty camp adds 0.
    ASSERT_EQ(hud->getScoreLines()[0].m_points.size(), 2u);
    EXPECT_EQ(hud->getScoreLines()[0].m_points[0].y, 70.f);
    EXPECT_EQ(hud->getScoreLines()[1].m_points[1].y, 0.f);
    EXPECT_EQ(hud->getNextScoreTime(), 10.f);
    for (int i = 0; i < 4; ++i) hud->updateOB(0.f);
    EXPECT_EQ(hud->getScoreLines()[2].m_points.size(), 4u);  // caught up with 19.5 s: no more
    EXPECT_EQ(hud->getNextScoreTime(), 20.f);

    // Outside the battle scene nothing is sampled, though the time moves on.
    watch.battleScene = false;
    for (int i = 0; i < 6 * 30; ++i) bm->updateSingleFrame();
    hud->updateOB(0.f);
    EXPECT_EQ(hud->getScoreLines()[0].m_points.size(), 4u);
    EXPECT_EQ(hud->getNextScoreTime(), 25.f);

    hud->clearScores();
    EXPECT_TRUE(hud->getScoreLines()[0].m_points.empty());
}

TEST_F(WatchBaseTest, AxisLabelsFollowTheSampleCountAndTheBestScore) {
    auto* hud = make<BattleHUD_OB>();
    const int a = join(1, 2);
    auto labels = [&](const char* axis, int n) {
        std::vector<std::string> out;
        for (int i = 1; i <= n; ++i)
            out.push_back(textOf(hud->getLineChartWnd()->getChildByPath(std::string("Wnd/Chart/") + axis + "/Tag_" +
                                                                      std::to_string(i))));
        return out;
    };
    hud->openLineChart();
    ASSERT_NE(hud->getLineChart(), nullptr);
    EXPECT_EQ(labels("Row", 6), (std::vector<std::string>{"00:10", "00:20", "00:30", "00:40", "00:50", "01:00"}));
    EXPECT_EQ(labels("Col", 4), (std::vector<std::string>{"40", "80", "120", "160"}));
    PlayerInfoManager::Instance().setPlayScoreByKey(a, 450);
    for (int i = 0; i < 12; ++i) {
        for (int f = 0; f < 5 * 30 + 1; ++f) bm->updateSingleFrame();
        hud->updateOB(0.f);  // the open chart is redrawn with every sample
    }
    EXPECT_EQ(hud->getLineChart()->getMaxPointCount(), 12);
    EXPECT_EQ(labels("Row", 6), (std::vector<std::string>{"00:20", "00:40", "01:00", "01:20", "01:40", "02:00"}));
    EXPECT_EQ(labels("Col", 4), (std::vector<std::string>{"120", "240", "360", "480"}));
    EXPECT_EQ(BattleHUD_View_Base::timeStep(23), 20);
    EXPECT_EQ(BattleHUD_View_Base::timeStep(24), 30);
    // The chart opens on the page shown last; the tabs switch it and dim the chosen one.
    auto* tab = hud->getLineChartWnd()->getChildByPath("Wnd/TabBar/Tab_1");
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSwitchLineChart(tab, T::Ended); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickCloseLineChart(nullptr, T::Ended); });
    EXPECT_FALSE(visible(hud->getLineChartWnd()));
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickLineChart(nullptr, T::Ended); });
    EXPECT_TRUE(visible(hud->getLineChartWnd()->getChildByPath("Wnd/Playerinfo")));
    EXPECT_FALSE(visible(hud->getLineChartWnd()->getChildByPath("Wnd/Chart")));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(tab)->isBright());
}

TEST_F(WatchBaseTest, RowsShowTheirPlayerAndHideWithoutRecordOrEntity) {
    const int heroSkill = 1201, pick = 1202;
    battletest::addRow<config::skill::HeroSkillConfig>(heroSkill)->Icon = "skill/a.png";
    battletest::addRow<config::skill::HeroSkillConfig>(pick)->Icon = "skill/b.png";
    {
        const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/sheet.png";
        for (const char* n : {"skill/a.png", "skill/b.png", "skill/old.png", BattleHUD_View_Base::kEmptySkillIcon})
            engine::SpriteFrameCache::getInstance().addSpriteFrame(engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), n);
    }
    auto* hud = make<BattleHUD_OB>();
    const int a = join(1, 1);
    const int b = join(2, 1);
    PlayInfo* pa = PlayerInfoManager::Instance().getPlayInfoByKey(a);
    pa->common.nickName = "alice#12";
    pa->kills = 3;
    pa->deaths = 1;
    pa->assists = 4;
    auto* hero = dynamic_cast<Hero*>(bm->findHeroByKey(a));
    ASSERT_NE(hero, nullptr);
    hero->getSkillRandom().AddEnhanceSkill(heroSkill);
    engine::Node* slotA = hud->getPlayerSlots().at(a);
    auto icon = [&](engine::Node* slot, const std::string& p) {
        auto* img = dynamic_cast<engine::ui::ImageView*>(slot->getChildByPath(p));
        return img != nullptr ? img->getTextureFile() : std::string("<none>");
    };
    dynamic_cast<engine::ui::ImageView*>(slotA->getChildByPath("Skill/Icon_0"))->loadTexture("skill/old.png", engine::ui::TextureResType::Plist);
    watch.demons = {b};
    hud->setMainHero(a);
    hud->updateOB(0.f);
    EXPECT_EQ(textOf(slotA->getChildByName("Name")), "alice");
    EXPECT_EQ(textOf(slotA->getChildByName("KDA")), "3/1/4");
    EXPECT_TRUE(visible(slotA->getChildByPath("Head/Select")));
    EXPECT_FALSE(visible(hud->getPlayerSlots().at(b)->getChildByPath("Head/Select")));
    EXPECT_TRUE(visible(slotA->getChildByName("Scroce_0")));
    EXPECT_FALSE(visible(hud->getPlayerSlots().at(b)->getChildByName("Scroce_0")));
    EXPECT_TRUE(visible(hud->getPlayerSlots().at(b)->getChildByName("Scroce_1")));
    EXPECT_EQ(icon(slotA, "Skill/Icon_1"), "skill/a.png");
    // No picked skills: every random-skill icon shows the empty slot; a missing pet row
    // leaves the pet icon as it was.
    EXPECT_EQ(icon(slotA, "Skill/Icon_2"), BattleHUD_View_Base::kEmptySkillIcon);
    EXPECT_EQ(icon(slotA, "Skill/Icon_5"), BattleHUD_View_Base::kEmptySkillIcon);
    EXPECT_EQ(icon(slotA, "Skill/Icon_0"), "skill/old.png");

    // A followed key that no slot has marks none.
    hud->setMainHero(999);
    hud->updateOB(0.f);
    EXPECT_FALSE(visible(slotA->getChildByPath("Head/Select")));

    // The record goes: the row hides on the next update but keeps its key.
    PlayerInfoManager::Instance().removePlayerByKey(b);
    hud->updateOB(0.f);
    EXPECT_FALSE(visible(hud->getPlayerSlots().at(b)));
    EXPECT_TRUE(visible(slotA));
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
}

TEST_F(WatchBaseTest, SettingsOfferExitAndReturnOnlyOutsideNormalOnlineMatches) {
    auto* hud = make<BattleHUD_OB>();
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSetting(nullptr, T::Began); });
    EXPECT_TRUE(makers.settings.empty());
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSetting(nullptr, T::Ended); });
    SpectatorSystem::getInstance()->SetMode(1);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSetting(nullptr, T::Ended); });
    SpectatorSystem::getInstance()->SetMode(0);
    EXPECT_EQ(makers.settings, (std::vector<bool>{true, false}));
    EXPECT_EQ(hud->getChildrenCount(), 3u);  // the window and two panels
}

TEST_F(WatchBaseTest, HeadTouchFollowsOnlyInTheBattleScene) {
    auto* hud = make<BattleHUD_OB>();
    const int a = join(1, 2);
    engine::Node* head = hud->getPlayerSlots().at(a)->getChildByName("Head");
    EXPECT_EQ(head->getTag(), a);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerHead(head, T::Moved); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerHead(head, T::Ended); });
    watch.battleScene = false;
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerHead(head, T::Ended); });
    EXPECT_EQ(watch.followed, std::vector<int>{a});
}

}  // namespace
