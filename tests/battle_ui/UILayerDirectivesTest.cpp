// The map data's directives to the HUD (entity functions 3, 9 and 11), its effects (camp
// presentation, the count-down ready sequence, the skill combination and trail, the PvE revive
// offer, the end of battle) and the combo, command and debug panels.

#include "tests/battle_ui/HudReactionsFixture.h"

#include <fstream>

#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/media/Armature.h"
#include "engine/media/MediaState.h"
#include "engine/media/Skeleton.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "net/ini/ReadIniConfig.h"

using namespace hudtest;

namespace {

// Registers a 1x1 cut of a fixture picture under the given name. The tests compare texture names,
// not pixels, so one picture can stand for many icons, but a name has to be registered here before
// a directive makes the HUD load it.
void addFrame(const std::string& name) {
    engine::SpriteFrameCache::getInstance().addSpriteFrame(
        engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)),
        name);
}

// Adds the key of the main hero, the usual target of a directive here. mainKey() asks the world at
// the moment of the call, so worldWithHero() has to run first.
class HudDirectiveTest : public HudReactionTest {
protected:
    int mainKey() const { return world->getMainHeroKey(); }
};

// ---------------------------------------------------------------------------------------------
// Entity function 3

TEST_F(HudDirectiveTest, BossWarningShowsItsTextAndLoopsUntilTurnedOff) {
    worldWithHero();
    addUiText(123, "Boss!");
    // The text is registered under 123 while the directive carries 1234567: the last four digits
    // are cut off to get the text id. The goal banner below does the same, with 770000 leading to
    // text 77.
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"show_boss_warning":1,"text":1234567}]})");
    ASSERT_NE(hud->bossComingNode, nullptr);
    EXPECT_TRUE(hud->bossComingNode->isVisible());
    EXPECT_EQ(textOf(hud->bossComingNode->getChildByName("Tips")), "Boss!");
    // The running timeline is looked up by the node's own tag, because that is the tag its action
    // carries. A null result here would mean that the warning is visible but not animated.
    auto* t = dynamic_cast<engine::Timeline*>(hud->bossComingNode->getActionByTag(hud->bossComingNode->getTag()));
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaying());
    step(1.f, 3);  // it loops
    EXPECT_TRUE(t->isPlaying());
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"show_boss_warning":0}]})");
    EXPECT_FALSE(hud->bossComingNode->isVisible());
}

// A directive list is worked through in order, and an entry that is meant for the main hero alone
// stops it when the key is another hero's. With the guide first, the move edge entry behind it is
// not reached; with the move edge first, its tip is shown before the guide ends the list.
TEST_F(HudDirectiveTest, ADirectiveForAnotherHeroEndsTheListInFirstMatchOrder) {
    worldWithHero();
    const int foe = otherHero(2, 2);
    engine::Node* tip = node("Root/Node_MT/BattleHUD_suoquantixing");
    ASSERT_NE(tip, nullptr);
    struct Case {
        const char* opt;
        bool tipShown;
    };
    const Case cases[] = {
        {R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true},{"show_move_edge":1}]})", false},
        {R"({"opt":[{"show_move_edge":1},{"guide":"Guide/arrow_guide.json","show":true}]})", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opt);
        // Hidden again before each case, since the tip is a lasting node and its state would
        // otherwise carry over from one case to the next.
        tip->setVisible(false);
        fireEntityFunc(foe, 3, c.opt);
        EXPECT_EQ(tip->isVisible(), c.tipShown);
        EXPECT_EQ(hud->getChildByName("Guide/arrow_guide.json"), nullptr);
    }
    // For the main hero the guide plays, and "show" false removes it.
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":true,"action":"play"}]})");
    // The guide is added to the HUD under its full path as the node name. The same path is
    // therefore what a later "show" false uses to find and remove it.
    auto* guide = dynamic_cast<engine::Armature*>(hud->getChildByName("Guide/arrow_guide.json"));
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->getName(), "Guide/arrow_guide.json");
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"guide":"Guide/arrow_guide.json","show":false}]})");
    EXPECT_EQ(hud->getChildByName("Guide/arrow_guide.json"), nullptr);
    // Paths out of the resource folder are refused.
    for (const char* path : {"/etc/arrow.json", "Guide/../../arrow.json", "Guide/noext"}) {
        // Calls the player directly, without an entity function around it. The three paths are an
        // absolute one, one that climbs with "..", and one without a file extension; none of them
        // may leave a child behind.
        hud->playGuideAni(path, "play");
        EXPECT_EQ(hud->getChildByName(path), nullptr) << path;
    }
}

// The progress values share one array: security uses slot 0 for the entity's x and slot 2 for the
// width, mist has its width in slot 5, and the mist move time goes to slot 6 with the current
// frame in slot 7. Slots 3 and 5 hold -1 until a mist directive finds its entity.
TEST_F(HudDirectiveTest, RoyaleProgressValuesComeFromTheEntityAndTheFrame) {
    Hero* hero = worldWithHero();
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"PUGE":"security","width":300}]})");
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[0], hero->getXPos());
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[2], 300.f);
    // "mist" for a key without entity leaves the mist values as they were.
    fireEntityFunc(98765, 3, R"({"opt":[{"PUGE":"mist","width":900}]})");
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[3], -1.f);
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[5], -1.f);
    // Two entries in one list, both applied. The frame is compared with the battle manager's count
    // without a step in between, so slot 7 has to be the frame in which the directive arrived.
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"PUGE":"mist","width":900},{"PUGE":"mist_move_time","move_time":60}]})");
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[5], 900.f);
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[6], 60.f);
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[7], static_cast<float>(bm->getFrameCount()));
    // A wrong-typed member counts as absent.
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"PUGE":"security","width":"wide"}]})");
    // The width falls back to 0 and does not keep the 300 set earlier: a member of the wrong type
    // still overwrites the slot, with the default value.
    EXPECT_FLOAT_EQ(hud->pubgProgressValues[2], 0.f);
}

TEST_F(HudDirectiveTest, GameOverEndsAnExerciseOnceAndPathsShowOrHide) {
    worldWithHero();
    const std::string over = R"({"opt":[{"path":"GameOver"}]})";
    fireEntityFunc(mainKey(), 3, over);
    EXPECT_EQ(rscene.gameOvers, 0);  // not an exercise
    rscene.exercise = true;
    // Fired twice in a row while the scene reports an exercise. The count has to stop at 1, so a
    // map that repeats the directive does not end the game a second time.
    fireEntityFunc(mainKey(), 3, over);
    fireEntityFunc(mainKey(), 3, over);
    EXPECT_EQ(rscene.gameOvers, 1);
    engine::Node* ranking = node("Root/Node_RT/Ranking");
    // Starts from visible, so the entry without "ishide" is checked to leave the node on screen.
    // The two entries after it then hide the node and bring it back by the flag's value.
    ranking->setVisible(true);
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"path":"Root/Node_RT/Ranking"}]})");
    EXPECT_TRUE(ranking->isVisible());
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"path":"Root/Node_RT/Ranking","ishide":true}]})");
    EXPECT_FALSE(ranking->isVisible());
    fireEntityFunc(mainKey(), 3, R"({"opt":[{"path":"Root/Node_RT/Ranking","ishide":false}]})");
    EXPECT_TRUE(ranking->isVisible());
    // Broken documents do nothing.
    for (const char* bad : {"", "[1]", "{\"opt\":5}", "{\"opt\":[", "{}"}) {
        // The inputs are an empty string, an array as root, an "opt" that is a number, a document
        // cut off in the middle, and an object without "opt". The ranking node was left visible
        // above, so a change caused by any of them would show.
        fireEntityFunc(mainKey(), 3, bad);
        EXPECT_TRUE(ranking->isVisible()) << bad;
    }
}

// The card tells which side gains from the goal, while the name on it stays that of the scorer. A
// goal by the mate gives "Me" and his own goal gives "Enemy"; for the foe it is the other way
// round, and his own goal shows "player2" on the "Me" card.
TEST_F(HudDirectiveTest, GoalBannerShowsTheScorersCardByCampAndOwnGoal) {
    worldWithHero();
    const int foe = otherHero(2, 2);
    const int mate = otherHero(3, 1);
    addUiText(77, "GOAL");
    struct Case {
        int scorer;
        bool ownGoal;
        const char* card;
    };
    const Case cases[] = {{mate, false, "Me"}, {mate, true, "Enemy"}, {foe, false, "Enemy"}, {foe, true, "Me"}};
    for (const Case& c : cases) {
        const std::string doc = std::string(R"({"opt":[{"goal_tip":770000,"own_goal":)") +
                                (c.ownGoal ? "true" : "false") + "}]}";
        // The key passed in is the scorer's, not the main hero's. Unlike the guide entry, this one
        // is carried out for other heroes too.
        fireEntityFunc(c.scorer, 3, doc);
        EXPECT_TRUE(hud->goalNode->isVisible());
        engine::Node* card = hud->goalNode->getChildByName(c.card);
        EXPECT_TRUE(visible(card)) << c.card;
        EXPECT_EQ(textOf(card->getChildByName("Tag")), "GOAL");
        EXPECT_EQ(textOf(card->getChildByName("Name")), "player" + std::to_string(c.scorer == foe ? 2 : 3));
    }
    step(0.5f, 4);  // the banner hides at the end of its animation
    EXPECT_FALSE(hud->goalNode->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Entity functions 9 and 11

TEST_F(HudDirectiveTest, GlobalBannerShowsAStringAttributeAndEmptyParamsClose) {
    worldWithHero();
    fireEntityFunc(mainKey(), 9, R"({"stringIndex":0,"duration":1500})");
    ASSERT_NE(hud->wholeTipsNode, nullptr);
    EXPECT_TRUE(hud->wholeTipsNode->isVisible());
    EXPECT_EQ(hud->globalInfoTimeMs, 1500);
    ASSERT_NE(hud->wholeTipsTimeline, nullptr);
    auto* tag = dynamic_cast<engine::ui::Text*>(hud->wholeTipsTagText);
    ASSERT_NE(tag, nullptr);
    tag->setString("kept");
    fireEntityFunc(mainKey(), 9, "");
    EXPECT_EQ(textOf(hud->wholeTipsTagText), "kept");
    EXPECT_EQ(hud->wholeTipsTimeline->getCurrentAnimation(), "animation1");
    // A marker value that no directive in this test carries. If the document without a string
    // index were taken even in part, its duration would replace the 7.
    hud->globalInfoTimeMs = 7;
    fireEntityFunc(mainKey(), 9, R"({"duration":"x"})");  // no string index: nothing
    EXPECT_EQ(hud->globalInfoTimeMs, 7);
}

// The directive counts cells from one, so index 2 sets the picture of cell 1. An index outside the
// row, negative ones included, or a skill without a config row leaves the pictures untouched.
TEST_F(HudDirectiveTest, EquipmentSkillCellsPlayOnlyForKnownSkillsAndCells) {
    worldWithHero();
    auto* row = battletest::addRow<config::skill::HeroSkillConfig>(55);
    row->Icon = "icon55";
    addFrame("icon55");
    ASSERT_GE(hud->skillTipCells.size(), 2u);
    struct Case {
        const char* opt;
        int cell;  // the cell whose image is set, -1 none
    };
    const Case cases[] = {
        {R"({"opt":[{"index":0,"skillId":0}]})", -1},
        {R"({"opt":[{"index":2}]})", -1},  // skill -1 has no row
        {R"({"opt":[{"index":2,"skillId":55}]})", 1},
        {R"({"opt":[{"index":5,"skillId":55}]})", -1},
        {R"({"opt":[{"index":-3,"skillId":55}]})", -1},
    };
    for (const Case& c : cases) {
        // Clears the pictures left by the previous case. Without this, "icon55" from the third
        // case would still be found in the two that expect no cell.
        for (engine::Node* cell : hud->skillTipCells)
            if (auto* i = dynamic_cast<engine::ui::ImageView*>(cell->getChildByName("Img"))) i->loadTexture("", engine::ui::TextureResType::Local);
        fireEntityFunc(mainKey(), 11, c.opt);
        for (size_t k = 0; k < hud->skillTipCells.size(); ++k) {
            auto* i = dynamic_cast<engine::ui::ImageView*>(hud->skillTipCells[k]->getChildByName("Img"));
            ASSERT_NE(i, nullptr);
            // Compares every cell and not just the expected one, so an icon that lands in a second
            // cell fails as well.
            EXPECT_EQ(i->getTextureFile() == "icon55", static_cast<int>(k) == c.cell) << c.opt << " cell " << k;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Effects

TEST_F(HudDirectiveTest, CampPresentationByCamp) {
    for (int id = 20214; id <= 20218; ++id) addUiText(id, "name" + std::to_string(id));
    addRecord(kSeat, 10, 2);
    makeHud();
    struct Case {
        int camp;
        engine::Color4B colour;
        int name;
        const char* icon;
    };
    const Case cases[] = {
        {2, {42, 237, 79, 255}, 20214, "HUD/icon_score_1.png"},  // the own camp
        {1, {255, 156, 0, 255}, 20215, "HUD/icon_score_2.png"},
        {3, {196, 175, 255, 255}, 20217, "HUD/icon_score_4.png"},
        {4, {255, 59, 197, 255}, 20218, "HUD/icon_score_1.png"},
        {5, {0, 228, 255, 255}, 20218, "HUD/icon_score_1.png"},
        {-1, {199, 199, 199, 255}, 20218, "HUD/icon_score_1.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.camp);
        const engine::Color4B got = hud->GetCampColor(c.camp);
        // Red, green and blue are compared as int vectors, which makes a failure print readable
        // numbers. The alpha value is not part of the comparison.
        EXPECT_EQ(std::vector<int>({got.r, got.g, got.b}), std::vector<int>({c.colour.r, c.colour.g, c.colour.b}));
        EXPECT_EQ(UILayer::GetCampDefaultName(c.camp), "name" + std::to_string(c.name));
        EXPECT_EQ(hud->getCampTPIcon(c.camp), c.icon);
    }
    // Without an own record the own camp is -1: camp -1 is shown as ours.
    PlayerInfoManager::Instance().clear();
    // Green 237 belongs to the own camp's colour. With a record present, the same call for camp -1
    // gave 199 in the table above.
    EXPECT_EQ(hud->GetCampColor(-1).g, 237);
    EXPECT_EQ(UILayer::GetCampDefaultName(-1), "name20214");
}

// The limit lies at 10: a countdown of 10 shows digits with sound, and one of 11 shows the bar
// without sound. The editor replaces the bar by digits but keeps the limit for the sound, so 11 in
// the editor gives silent digits.
TEST_F(HudDirectiveTest, ReadySequenceChoosesDigitsOrTheBarByTheCountdownTime) {
    struct Case {
        int time;
        bool editor;
        bool bar, digits, sound;
    };
    const Case cases[] = {
        {10, false, false, true, true},
        {11, false, true, false, false},
        {11, true, false, true, false},  // the play editor: digits for any time, sound at 10 or less
        {10, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.time) + (c.editor ? " editor" : ""));
        const std::string params = R"({"V_I_CountDown_Time": )" + std::to_string(c.time) + "}";
        makeMatchWorld(false, 6, params);
        useMap(6, params);
        addRecord(kSeat, 10, 1);
        rscene.editor = c.editor;
        makeHud();
        const int round = hud->cdRoundIndex;
        tresk::testsupport::asSceneStep([&] { hud->playCountDownReadyAnim(2); });
        EXPECT_TRUE(visible(hud->remainTimeTipsNode));
        // While the ready animation runs, the countdown slot holds -1. The real time, such as 10,
        // is written at the end of the animation, together with the step of the round index, so
        // the countdown does not lose time to the animation.
        EXPECT_FLOAT_EQ(hud->battleTimes[UILayer::COUNTDOWN], -1.f);
        step(0.5f, 4);  // the ready animation ends
        EXPECT_FALSE(visible(hud->remainTimeTipsNode));
        EXPECT_FLOAT_EQ(hud->battleTimes[UILayer::COUNTDOWN], static_cast<float>(c.time));
        EXPECT_EQ(hud->cdRoundIndex, round + 1);
        EXPECT_EQ(visible(hud->remainTimeText), c.digits);
        EXPECT_EQ(hud->countdownSoundId >= 0, c.sound);
        if (!c.editor) {
            EXPECT_EQ(visible(hud->countDownBarNode), c.bar);
        }
        // Stopping the digits also ends the sound and puts its id back to -1, the value that means
        // no countdown sound. This has to hold for the cases that never started one too.
        hud->StopCDJumpDigit();
        EXPECT_EQ(hud->countdownSoundId, -1);
        // The case takes down its own HUD and battle before the next one builds a new pair. The
        // order is deInit while the node is still in the scene, then removal, then the pointer,
        // and the battle manager last.
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        BattleManager::destroyInstance();
    }
}

// Each group collects its distinct skills. In group 7 the repeated 11 adds nothing, so 13 is the
// third skill and shows 11, 12 and 13; 14 is the fourth and shows nothing; 15 is the fifth and
// shows the last three, which puts icon13 in the first slot.
TEST_F(HudDirectiveTest, SkillCombinationShowsOnTheThirdFifthAndSeventhDistinctSkill) {
    worldWithHero();
    for (int id : {11, 12, 13, 14, 15}) {
        battletest::addRow<config::skill::HeroSkillConfig>(id)->Icon = "icon" + std::to_string(id);
        addFrame("icon" + std::to_string(id));
    }
    auto* spine = dynamic_cast<engine::SkeletonAnimation*>(hud->combineSkillSpine);
    ASSERT_NE(spine, nullptr);
    struct Step {
        int group, skill;
        bool shows;
        const char* a;  // the first slot's picture after the step
    };
    const Step steps[] = {{7, 11, false, ""}, {7, 12, false, ""}, {7, 11, false, ""}, {7, 13, true, "icon11"},
                          {8, 11, false, "icon11"},  // another group keeps its own list
                          {7, 14, false, "icon11"}, {7, 15, true, "icon13"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.skill);
        rscene.soundIds.clear();
        // Hidden and cleared of sounds before each step, so visibility and sound tell about this
        // step alone. The slot pictures are not reset, which is why a step that shows nothing
        // still reports the earlier icon.
        spine->setVisible(false);
        hud->showSkillCombineAni(s.group, s.skill);
        EXPECT_EQ(spine->isVisible(), s.shows);
        EXPECT_EQ(rscene.soundIds, s.shows ? std::vector<int>{292} : std::vector<int>{});
        EXPECT_EQ(spine->getSlotPicture("mofadun"), s.a);
    }
    EXPECT_EQ(spine->getSlotPicture("saotangtui2"), "icon15");
    EXPECT_EQ(hud->skillCombineMap[7], (std::vector<int>{11, 12, 13, 14, 15}));
    step(1.f, 2);
    EXPECT_FALSE(spine->isVisible());
}

// The trail runs from (300, 100) to the skill's centre at (900, 80), a distance of about 600.3.
// Taken as milliseconds this is a flight of 0.6 s, so the checks at 0.3 s and 0.61 s fall on
// either side of the arrival.
TEST_F(HudDirectiveTest, SkillTrailTakesItsDistanceInMillisecondsAndThenPlaysTheSpine) {
    worldWithHero();
    ASSERT_NE(hud->skillPanel, nullptr);
    hud->skillPanel->m_cur.skill1Center = engine::Vec2(900.f, 80.f);
    // A copy of the child list, not a reference. The trail has no name to look it up by, so it is
    // found as the one child that this older list does not contain.
    const auto old = hud->getChildren();
    const size_t before = old.size();
    tresk::testsupport::asSceneStep([&] { hud->showSelectSkillEffect(engine::Vec2(300.f, 100.f)); });
    ASSERT_EQ(hud->getChildren().size(), before + 1);
    engine::Node* trail = nullptr;
    for (engine::Node* c : hud->getChildren())
        if (std::find(old.begin(), old.end(), c) == old.end()) trail = c;
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->getPositionX(), 300.f);
    step(0.3f);
    EXPECT_TRUE(trail->isVisible());
    step(0.31f);
    EXPECT_FALSE(trail->isVisible());  // arrived and hidden at 0.6 s
    EXPECT_NEAR(trail->getPositionX(), 900.f, 0.01f);
    // Hidden but still a child: arrival and removal are separate steps, and the node count falls
    // back only after the last one.
    EXPECT_EQ(hud->getChildren().size(), before + 1);
    step(0.1f);  // removed at 0.7 s
    EXPECT_EQ(hud->getChildren().size(), before);
}

TEST_F(HudDirectiveTest, BattleEndHidesTheHudsWidgetsWithoutTheOptionalOverlays) {
    worldWithHero();
    // The precondition of the test: there is no spectator overlay, so battleEndSetting() has to
    // cope with a null one while it hides the rest.
    ASSERT_EQ(hud->spectatorHud(), nullptr);
    hud->battleEndSetting();
    for (engine::Node* n : {hud->timeText, hud->killInfoNode, hud->weightNode, hud->chatNode,
                            static_cast<engine::Node*>(hud->skillPanel), static_cast<engine::Node*>(hud->respawnPanel)})
        EXPECT_FALSE(visible(n));
    EXPECT_FALSE(visible(node("Root/Node_MT/Rule")));
}

// ---------------------------------------------------------------------------------------------
// Combo, command and debug panels

TEST_F(HudDirectiveTest, TwoCombosTwoSecondsApartKeepTheCounterOnScreen) {
    worldWithHero();
    Int4Args a;
    a.value1 = 1;
    a.value2 = 3;
    a.value4 = mainKey();
    tresk::testsupport::asSceneStep([&] { events_->ComboChange.FireEvent(a, true); });
    step(0.5f, 4);  // 2 s: "allin" ended, "allout" due at 3 s after it
    a.value1 = 2;
    a.value2 = 4;
    tresk::testsupport::asSceneStep([&] { events_->ComboChange.FireEvent(a, true); });
    step(0.5f, 4);  // 4 s: the first "allout" would have played
    EXPECT_TRUE(hud->comboNode->isVisible());
    EXPECT_EQ(textOf(hud->comboNode->getChildByName("Num")), "4");
    step(0.5f, 8);  // no new event: out and hidden
    EXPECT_FALSE(hud->comboNode->isVisible());
}

// "-leave" counts as a command to leave only at the start of the text. "-leave now" leaves and
// sends nothing, "x -leave" is sent like any other command, and an empty field does neither. The
// numbers in the table are running totals, not values per case.
TEST_F(HudDirectiveTest, CommandPanelLeavesOnlyForALeadingLeaveAndSendsTheRest) {
    worldWithHero();
    struct Leave : ReactionScene {
        int leaves = 0;
        void sendLeaveBattle() override { ++leaves; }
    };
    ASSERT_NE(hud->cheatPanel, nullptr);
    auto* field = dynamic_cast<engine::ui::TextField*>(hud->cheatPanel->getChildByName("Text"));
    ASSERT_NE(field, nullptr);
    Leave leave;
    ViewScene::swap(&leave);
    const int ended = static_cast<int>(engine::ui::TouchEventType::Ended);
    struct Case {
        const char* text;
        int leaves;
        size_t sent;
    };
    const Case cases[] = {{"", 0, 0}, {"-leave now", 1, 0}, {"x -leave", 1, 1}, {"-add", 1, 2}};
    for (const Case& c : cases) {
        field->setString(c.text);
        tresk::testsupport::asPressOf(hud, [&] { hud->onClickCheat(nullptr, ended); });
        EXPECT_EQ(leave.leaves, c.leaves) << c.text;
        EXPECT_EQ(ops.ops.size(), c.sent) << c.text;
        EXPECT_EQ(field->getString(), c.text);  // the field keeps its text
    }
    EXPECT_EQ(ops.kinds(), (std::vector<std::string>{"GMCommand x -leave", "GMCommand -add"}));
    // Puts the fixture's scene back before the local one goes out of scope; otherwise the global
    // scene pointer would refer to a destroyed object.
    ViewScene::swap(&rscene);
}

// The filter drops what stands before the first brace, tabs, line ends, and comments from "#" to a
// carriage return or a newline. The space in front of a "#" is kept, so "1 # note" becomes "1 ".
TEST_F(HudDirectiveTest, DebugFileNamesTakeTextsInOrderAndCommentsEndAtEitherLineEnd) {
    struct Case {
        std::string raw, filtered;
    };
    const Case cases[] = {
        {"junk{\"a\":[1,\t2]}", "{\"a\":[1,2]}"},
        {"{\"a\":[1 # note\n,2]}", "{\"a\":[1 ,2]}"},
        {"{\"a\":[1 # note\r\n,2]}", "{\"a\":[1 ,2]}"},
        {"no brace", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(UILayer::filterHeroDebugData(c.raw), c.filtered) << c.raw;
    EXPECT_EQ(UILayer::heroDebugValueCode("VALUE_FIXED"), 1001);
    EXPECT_EQ(UILayer::heroDebugValueCode("VALUE_HP"), 5);
    EXPECT_EQ(UILayer::heroDebugValueCode("VALUE_PP_RECOVERY_WHEN_KILLING"), 32);
    // Custom values map to 100 plus their number, from which 20 gives 120. The refused names below
    // show the rules: 21 is past the end, a leading zero or a missing number is not accepted, and
    // case matters. An unknown name gives 0.
    EXPECT_EQ(UILayer::heroDebugValueCode("VALUE_CUSTOM_20"), 120);
    for (const char* bad : {"VALUE_CUSTOM_21", "VALUE_CUSTOM_01", "VALUE_CUSTOM_", "value_hp"})
        EXPECT_EQ(UILayer::heroDebugValueCode(bad), 0) << bad;

    // A file with an unknown name first and 41 known names: the first text shows HP, 40 are used.
    std::string names = "\"VALUE_NOPE\"";
    // This makes 42 names in total. The unknown one takes up no text, so the first text already
    // belongs to HP, and of the 41 known names the last is left out by the limit of 40.
    for (int k = 0; k < 41; ++k) names += ",\"VALUE_HP\"";
    const std::filesystem::path file = dir_ / "HeroDebugData.ini";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the HUD reads it.
    std::ofstream(file) << "# values\r\n{\"show\":[" << names << "], \"other\": 1}";
    auto& fu = engine::FileUtils::getInstance();
    auto paths = fu.getSearchPaths();
    // Placed in front of the other search paths, so this file is found before any other of the
    // same name.
    paths.insert(paths.begin(), dir_.string());
    fu.setSearchPaths(paths);
    // The flag has to be on before the HUD is built, since the panel and its texts are looked for
    // right after that. It is set again below so that it is on for the update, whatever the setup
    // left in it.
    ReadIniConfig::OPEN_HERO_DATA = true;
    Hero* hero = worldWithHero();
    ReadIniConfig::OPEN_HERO_DATA = true;
    ASSERT_NE(hud->heroDataPanel, nullptr);
    EXPECT_EQ(hud->heroDataCount, 40);
    EXPECT_EQ(hud->heroDataTexts[0]->getStringTag(), "HP:%d");
    // Until the first update a text holds a single space, while its format waits in the string
    // tag. The update fills "HP:%d" with the hero's value of type 5, the code that VALUE_HP maps
    // to.
    EXPECT_EQ(textOf(hud->heroDataTexts[0]), " ");
    hud->updateHeroDataPanel();
    EXPECT_EQ(textOf(hud->heroDataTexts[0]),
              "HP:" + std::to_string(static_cast<int>(hero->getValueByType(5, 0.f, nullptr))));
    // The flag is static and would otherwise stay on for the tests that follow.
    ReadIniConfig::OPEN_HERO_DATA = false;
}

}  // namespace
