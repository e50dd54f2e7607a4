// The HUD's small panels: skill bar, guidance tasks, PvE and boss bars, player info, damage
// numbers; and a layout without its optional nodes, which every operation survives.

#include "tests/battle_ui/HudFixture.h"

#include "battle/match/BattleManager.h"
#include "battle/match/MatchRules.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Hero.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ModelLook.h"
#include "battle/view/ViewEntity.h"
#include "config/common/CommonRecords.h"
#include "config/hero/EntityRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/task/TaskRecords.h"
#include "engine/base/Log.h"
#include "engine/media/MediaState.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"

using namespace hudtest;
using battletest::addRow;

namespace {

// Feeds the HUD fixed skill answers. The entity argument is ignored, so a test sets `extra` or
// `bound` and the next updateSkills() sees the change without touching the hero.
struct SkillLook : EntityLook {
    int extra = 0;
    std::vector<int> bound;
    int getExtraSkillId(const Entity&) const override { return extra; }
    std::vector<int> getBoundSkills(const Entity&) const override { return bound; }
};

// Sets up a match world, a world layer and a HUD that follows one hero. The world is built only by
// tests that call worldWithHero(); the others leave `world` null and call makeHud() themselves.
class HudPanelTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // The look is handed over as a plain pointer to a fixture member, so TearDown has to
        // replace it before the fixture is destroyed.
        ViewEntityLook::swap(&look);
        // Icon names follow the skill id, so an expected texture name tells which skill fills a
        // slot. Id 77 gets no row on purpose: a test binds it to reach the placeholder.
        for (int id : {11, 12, 13, 99}) addRow<config::skill::HeroSkillConfig>(id)->Icon = "icon" + std::to_string(id);
        // Every name maps to the same one-pixel cut of one picture. The tests compare texture
        // names, not pixels, so the frames only need to exist under these names.
        for (const char* f : {"icon11", "icon12", "icon13", "icon99", "skill_icon/wujineng.png", "HUD/bg_jineng.png"})
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)), f);
    }
    void TearDown() override {
        // Null when a test built no world or has already taken its own down. Tests that do the
        // latter reset the pointer, which keeps deInit() from running a second time on a removed
        // layer.
        if (world) {
            world->deInit();
            world->removeFromParent();
        }
        ViewEntityLook::install(nullptr);
        HudTest::TearDown();
    }
    // A world layer over a match world, with the main hero's view.
    Hero* worldWithHero(int mapType = 2, const std::string& params = "{}") {
        // The order matters: the match world and its map come first, then the layer with its
        // background, then the hero. The HUD is made last and pointed at the layer, so it starts
        // with a hero to follow.
        BattleManager* bm = makeMatchWorld(false, mapType, params);
        useMap(mapType, params);
        world = GameLayer::create();
        stage->addChild(world);
        EXPECT_TRUE(world->initBackground(std::string(TRESK_FIXTURES) + "/battle/ground.tmx", engine::Size(2560, 2560)));
        world->initMap_Common();
        auto* hero = dynamic_cast<Hero*>(addHero(bm, 1, b2Vec2(600.f, 600.f)));
        EXPECT_NE(hero, nullptr);
        // The creation event is fired by hand and the layer is then told which key to follow. The
        // check below confirms that the layer holds a view for that key before any HUD exists.
        CreateEntityEventArgs created;
        created.entity = hero;
        tresk::testsupport::asSceneStep([&] { events_->EntityCreate.FireEvent(created, true); });
        tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(hero->getKey()); });
        EXPECT_NE(world->getViewEntityByKey(hero->getKey()), nullptr);
        makeHud();
        useWorld(world);
        return hero;
    }
    std::string frameOf(const engine::Node* n) const {
        auto* i = dynamic_cast<const engine::ui::ImageView*>(n);
        return i ? i->getTextureFile() : "<none>";
    }

    SkillLook look;
    // Cleared by the tests that take the layer down themselves; TearDown acts only on a non-null
    // value.
    GameLayer* world = nullptr;
};

TEST_F(HudPanelTest, SkillBarSizeFollowsTheMapAndTheExtraSkill) {
    struct Case {
        int mapType, extra;
        size_t shown;  // index into the sizes 4, 5, 8, 9, 10
        std::vector<std::string> icons;
    };
    // Map type 2 gives four slots. With extra skill 99 the bar has 4 + 1 = 5 slots, size index 1:
    // 99 first, then bound 11 and 12, then two placeholders. With extra 0 it stays at four, index
    // 0, and the bound skills start at the first slot.
    const Case cases[] = {
        {2, 99, 1, {"icon99", "icon11", "icon12", "skill_icon/wujineng.png", "skill_icon/wujineng.png"}},
        {2, 0, 0, {"icon11", "icon12", "skill_icon/wujineng.png", "skill_icon/wujineng.png"}},
    };
    // Each case needs a new world and HUD, so the body ends by undoing everything worldWithHero()
    // made, down to the BattleManager instance. A leftover instance would carry the previous
    // case's hero into the next one.
    for (const Case& c : cases) {
        Hero* hero = worldWithHero(c.mapType);
        (void)hero;
        look.extra = c.extra;
        look.bound = {11, 12};
        hud->updateSkills();
        // Exactly one of the five panels may be visible, so this also catches a bar of another
        // size left showing.
        for (size_t i = 0; i < 5; ++i) EXPECT_EQ(visible(hud->skillBarPanels[i]), i == c.shown) << i;
        for (size_t k = 0; k < c.icons.size(); ++k)
            EXPECT_EQ(frameOf(hud->skillBarIcons[c.shown][k]), c.icons[k]) << "slot " << k + 1;
        hud->deInit();
        // As the next battle scene's entry takes the HUD down.
        tresk::testsupport::asSceneEntry([&] { hud->removeFromParent(); });
        hud = nullptr;
        world->deInit();
        world->removeFromParent();
        // Without this reset, TearDown would call deInit() on the layer just removed.
        world = nullptr;
        BattleManager::Instance()->deInit();
        BattleManager::destroyInstance();
    }
}

// The bar is updated every render frame: its icons are loaded again only when the skills bound
// change (a missing sprite is logged once, not once a frame).
TEST_F(HudPanelTest, SkillBarIconsLoadOnlyWhenTheBoundSkillsChange) {
    worldWithHero(2);
    look.bound = {11, 12};
    hud->updateSkills();
    engine::ui::ImageView* slot1 = hud->skillBarIcons[0][0];
    ASSERT_NE(slot1, nullptr);
    ASSERT_EQ(frameOf(slot1), "icon11");
    slot1->loadTexture("icon99", engine::ui::TextureResType::Plist);  // a marker: kept unless reloaded
    // Slot 1 still holds skill 11, yet its marker is overwritten: a change anywhere in the bound
    // list loads the whole bar again, not just the slot that differs.
    look.bound = {11, 12, 77};  // 77 has no row: the placeholder
    hud->updateSkills();
    EXPECT_EQ(frameOf(slot1), "icon11");
    // The marker is set again and must outlast thirty updates with the same list. If even one of
    // them reloaded the bar, slot 1 would be back at "icon11".
    slot1->loadTexture("icon99", engine::ui::TextureResType::Plist);
    for (int frame = 0; frame < 30; ++frame) hud->updateSkills();
    EXPECT_EQ(frameOf(slot1), "icon99") << "the unchanged bar was loaded again";
    EXPECT_EQ(frameOf(hud->skillBarIcons[0][2]), "skill_icon/wujineng.png");
    // The list keeps its length and only its first id differs, so comparing the number of bound
    // skills would not be enough to notice this change.
    look.bound = {13, 12, 77};
    hud->updateSkills();
    EXPECT_EQ(frameOf(slot1), "icon13");
}

// A frame no loaded sheet holds when the bar is drawn is drawn once its sheet is loaded, as a
// HUD opened then draws it, though the skills bound stay the same.
TEST_F(HudPanelTest, ASkillIconWhoseSheetComesLaterIsDrawnThen) {
    auto& frames = engine::SpriteFrameCache::getInstance();
    // Undoes the registration from SetUp, so the first draw of the bar finds a config row for
    // skill 11 but no frame for its icon.
    frames.removeSpriteFrameByName("icon11");
    worldWithHero(2);
    look.bound = {11, 12};
    hud->updateSkills();
    engine::ui::ImageView* slot1 = hud->skillBarIcons[0][0];
    ASSERT_NE(slot1, nullptr);
    // Only the absence of the real icon is required here; what the slot shows in the meantime is
    // left open. Slot 2 draws normally, so one absent frame does not hold up the others.
    ASSERT_NE(frameOf(slot1), "icon11");
    ASSERT_EQ(frameOf(hud->skillBarIcons[0][1]), "icon12");
    frames.addSpriteFrame(
        engine::SpriteFrame::create(std::string(TRESK_FIXTURES) + "/battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)), "icon11");
    // The bound list is the same as at the first draw. A check on the list alone would skip this
    // update, so a slot whose frame was not found has to be tried again.
    hud->updateSkills();
    EXPECT_EQ(frameOf(slot1), "icon11");
}

TEST_F(HudPanelTest, TheModelsHeroGivesTheSkillBarItsExtraAndBoundSkills) {
    ModelEntityLook model;
    // Replaces the fixture's canned look with the one that reads the hero itself, so the values
    // below come from the hero's own skill state. `model` is a local, so the fixture's look is put
    // back before the test ends.
    ViewEntityLook::swap(&model);
    Hero* hero = worldWithHero(2);
    ASSERT_NE(hero, nullptr);
    hero->getSkillRandom().AddEnhanceSkill(99);
    // Slot 4 is bound before slot 0, with a gap between them. The bar must show 11 before 12,
    // which proves it goes by slot number and not by order of binding, and it closes the gap: slot
    // 4's skill comes right after slot 0's.
    hero->bindSkill(4, 12);
    hero->bindSkill(0, 11);
    hud->updateSkills();
    // Four map skills and the extra one: the bar of five, the extra skill first, then slot order.
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(visible(hud->skillBarPanels[i]), i == 1) << i;
    const std::vector<std::string> icons = {"icon99", "icon11", "icon12", "skill_icon/wujineng.png", "skill_icon/wujineng.png"};
    for (size_t k = 0; k < icons.size(); ++k) EXPECT_EQ(frameOf(hud->skillBarIcons[1][k]), icons[k]) << "slot " << k + 1;
    ViewEntityLook::swap(&look);
}

// Once the followed hero is gone (its view or the world layer with it), the weight and the skill
// bar draw what a HUD opened then draws, not what they showed of the hero before.
TEST_F(HudPanelTest, WeightAndSkillBarDrawTheBattleWithoutItsHeroAsAHudOpenedThen) {
    // The hero can be lost in two ways: the HUD has no world layer any more, or the layer is still
    // there but its followed key, 4242, matches no entity.
    struct Case {
        const char* name;
        bool worldStays;  // the world layer stays up and follows a key with no hero
    };
    for (const Case c : {Case{"the world layer goes", false}, Case{"the followed key has no hero", true}}) {
        SCOPED_TRACE(c.name);
        worldWithHero(2);
        look.extra = 99;
        look.bound = {11, 12};
        // One full update draws the hero's five-slot bar, and the assertion after it makes sure
        // there is old content that could wrongly stay on screen.
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
        ASSERT_EQ(frameOf(hud->skillBarIcons[1][0]), "icon99");
        if (c.worldStays) tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(4242); });
        else useWorld(nullptr);
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
        // Opens a second HUD in the same state and uses it as the expected result. Comparing the
        // dumped node trees covers the whole subtree, so the test need not list what an empty
        // weight or skill bar looks like.
        UILayer* copy = tresk::testsupport::openedOnScene<UILayer>(stage, "", 1, [](bool t) { return UILayer::create(t); }, false);
        ASSERT_NE(copy, nullptr);
        for (const char* path : {"Root/Node_LT/Weight", "Root/Node_MB/Skill"})
            EXPECT_EQ(node(path)->dumpTree(), copy->hudRoot->getChildByPath(path)->dumpTree()) << path;
        tresk::testsupport::asSceneEntry([&] {
            for (UILayer* h : {copy, hud}) {
                h->deInit();
                h->removeFromParent();
            }
        });
        hud = nullptr;
        // In the second case the layer is still in use here, so it is let go before being torn
        // down; otherwise a pointer to the removed layer would remain.
        useWorld(nullptr);
        world->deInit();
        world->removeFromParent();
        world = nullptr;
        BattleManager::Instance()->deInit();
        BattleManager::destroyInstance();
    }
}

TEST_F(HudPanelTest, TaskRowsCountUpSwitchPagesAndReportTheGroupOnce) {
    for (int n = 1; n <= 3; ++n) {
        // Gives ids 10108, 20108 and 30108. Targets of 1, 2 and 3 kills let a single kill count
        // finish the tasks one after another.
        auto* row = addRow<config::task::PlayerGuidanceTaskConfig>((0 * 3 + n) * 10000 + 108);
        row->StatType = 3;  // kills
        row->Description = "kill " + std::to_string(n);
        row->TargetCount = n;
    }
    BattleManager* bm = makeMatchWorld(false);
    (void)bm;
    useMap(2, "{}");
    PlayInfo* self = addRecord(kSeat, 10, 1);
    makeHud();
    ASSERT_EQ(hud->taskRows.size(), 3u);
    // One step is a HUD update followed by an engine frame, each of 1/30 s. step(70) therefore
    // covers about 2.3 s and step(65) about 2.2 s, both just past the two seconds a finished task
    // stays on show.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
            engine::Director::getInstance().mainLoop(1.f / 30.f);
        }
    };
    self->kills = 1;
    step(1);
    // Task 1 done: page 2 shows it finished for 2 s, then task 2.
    EXPECT_EQ(hud->currentTaskIndex, 1);
    EXPECT_EQ(textOf(hud->taskPage2->getChildByName("Num_2")), "1/1");
    EXPECT_TRUE(visible(hud->taskPage1->getChildByPath("Cell_1/Icon")));
    step(70);
    EXPECT_EQ(textOf(hud->taskPage2->getChildByName("Tag_1")), "kill 2");
    EXPECT_EQ(textOf(hud->taskPage2->getChildByName("Num_1")), "1/2");
    // Five of three shows 3/3 and the done look.
    self->kills = 5;
    // Five kills pass the targets of both remaining tasks at once. The count is capped at the
    // target, so row 3 reads "3/3" and not "5/3", and the group is reported in this same update.
    step(1);
    EXPECT_EQ(textOf(hud->taskPage1->getChildByPath("Cell_3/Num_2")), "3/3");
    EXPECT_FALSE(visible(hud->taskPage1->getChildByPath("Cell_3/Tag_1")));
    EXPECT_TRUE(visible(hud->taskPage1->getChildByPath("Cell_3/Tag_2")));
    EXPECT_TRUE(hud->taskGroupReported);
    auto reports = sentOf<pto::common::CUpdateFresherTask>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].value(), 1u);
    // Past the finished display there is still one report, and page 2 is the page left showing.
    step(65);
    EXPECT_EQ(sentOf<pto::common::CUpdateFresherTask>().size(), 1u);
    EXPECT_FALSE(visible(hud->taskPage1));
    EXPECT_TRUE(visible(hud->taskPage2));
}

// The second page shows fifteen seconds after a HUD opened on a running fight: a one-shot timer
// of the HUD's own, which a copy opened later runs at the same age; none opens on a fight to come.
TEST_F(HudPanelTest, TheTaskPagesTurnOnATimerOfTheirOwnOnARunningFight) {
    // Nothing in this test scores towards the target of 9, so no finished task can turn the page;
    // only the timer can.
    for (int n = 1; n <= 3; ++n) addRow<config::task::PlayerGuidanceTaskConfig>((0 * 3 + n) * 10000 + 108)->TargetCount = 9;
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "prepare");
        BattleManager* bm = makeMatchWorld(false);
        useMap(2, "{}");
        bm->EnterMatchState(running ? BattleManager::kRunning : BattleManager::kPrepare);
        addRecord(kSeat, 10, 1);
        makeHud();
        EXPECT_TRUE(visible(hud->taskPage1));
        EXPECT_FALSE(visible(hud->taskPage2));
        EXPECT_EQ(hud->isScheduled("taskPageFlip"), running);
        // 452 frames of 1/30 s make about 15.07 s, just over the fifteen seconds. Only the main
        // loop runs, with no direct HUD update, so a page turn must come from something scheduled.
        for (int i = 0; i < 15 * 30 + 2; ++i) engine::Director::getInstance().mainLoop(1.f / 30.f);
        EXPECT_EQ(visible(hud->taskPage1), !running);
        EXPECT_EQ(visible(hud->taskPage2), running);
        tresk::testsupport::asSceneEntry([this] {
            hud->deInit();
            hud->removeFromParent();
        });
        hud = nullptr;
        BattleManager::Instance()->deInit();
        BattleManager::destroyInstance();
    }
}

TEST_F(HudPanelTest, ARefusedTaskReportIsSentAgainAndTippedOnce) {
    for (int n = 1; n <= 3; ++n) {
        auto* row = addRow<config::task::PlayerGuidanceTaskConfig>(n * 10000 + 108);
        row->StatType = 3;
        row->TargetCount = 1;
    }
    makeMatchWorld(false);
    useMap(2, "{}");
    // One kill meets all three targets of 1, so the first update already has a finished group to
    // report.
    addRecord(kSeat, 10, 1)->kills = 1;
    makeHud();
    int tries = 0;
    int tips = 0;
    // Counts the log lines that mention the tip. The lambda refers to a local, so the earlier sink
    // is put back as soon as the three updates are done.
    auto previous = engine::setLogSink([&](const std::string& l) { tips += l.find("MessageTip") != std::string::npos; });
    data::LogicLink::setSendSink(nullptr);  // no connection: every send is refused
    // Each of the three updates finds the group finished but unreported. The reported flag must
    // stay false after a refused send, or the report would be lost, while the tip must not repeat
    // with each new try.
    for (int i = 0; i < 3; ++i) tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    engine::setLogSink(previous);
    EXPECT_FALSE(hud->taskGroupReported);
    EXPECT_EQ(tips, 1);  // the network error tip, once
    // With a sink in place the next update sends the waiting report and sets the flag. The update
    // after that must leave the count at one.
    data::LogicLink::setSendSink([&](int, const google::protobuf::MessageLite&) { ++tries; });
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_TRUE(hud->taskGroupReported);
    EXPECT_EQ(tries, 1);
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_EQ(tries, 1);
}

TEST_F(HudPanelTest, PveBarsShowPercentsAndEmptyMaximaShowNothing) {
    struct Case {
        int blood, maxBlood, energy, maxEnergy;
        float hp, mp;
        const char *hpText, *mpText;
    };
    // Blood 500 of 1000 fills half the bar. A maximum of 0 must give 0 percent instead of a
    // division by zero, even with 10 blood left. Energy 50 of 99 also expects 0 percent, not about
    // 50: a maximum below 100 counts as none.
    const Case cases[] = {{500, 1000, 5000, 10000, 50.f, 50.f, "500/1000", "50/100"},
                          {0, 0, 0, 0, 0.f, 0.f, "0/0", "0/0"},
                          {10, 0, 50, 99, 0.f, 0.f, "10/0", "0/0"}};
    Hero* hero = worldWithHero(7);
    // All cases run on the same hero and HUD, so the second one also proves that a bar standing at
    // 50 percent goes back to 0.
    for (const Case& c : cases) {
        hero->setMaxBlood(c.maxBlood);
        static_cast<Entity*>(hero)->setBlood(c.blood);
        hero->setMaxEnergy(c.maxEnergy);
        hero->setEnergy(c.energy);
        hud->updatePVELevelUI();
        EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::LoadingBar*>(hud->pveHpBar)->getPercent(), c.hp) << c.hpText;
        EXPECT_FLOAT_EQ(dynamic_cast<engine::ui::LoadingBar*>(hud->pveMpBar)->getPercent(), c.mp) << c.mpText;
        EXPECT_EQ(textOf(hud->pveHpText), c.hpText);
    }
}

// The followed hero gone, the bars show what a HUD opened then shows, not the hero that went.
TEST_F(HudPanelTest, PveBarsOfAHeroGoneAreDrawnAsAHudOpenedThen) {
    Hero* hero = worldWithHero(7);
    hero->setMaxBlood(1000);
    static_cast<Entity*>(hero)->setBlood(500);
    hud->updatePVELevelUI();
    ASSERT_EQ(textOf(hud->pveHpText), "500/1000");
    // The layer stays up but follows a key without an entity, so the bars have no hero to read
    // from and must drop the "500/1000" they show.
    tresk::testsupport::asSceneStep([&] { world->setMainHeroKey(4242); });
    hud->updatePVELevelUI();
    UILayer* copy = tresk::testsupport::openedOnScene<UILayer>(stage, "", 1, [](bool t) { return UILayer::create(t); }, false);
    ASSERT_NE(copy, nullptr);
    for (const char* path : {"Root/Node_LT/State/Hp", "Root/Node_LT/State/Mp"})
        EXPECT_EQ(node(path)->dumpTree(), copy->hudRoot->getChildByPath(path)->dumpTree()) << path;
    tresk::testsupport::asSceneEntry([&] {
        copy->deInit();
        copy->removeFromParent();
    });
}

TEST_F(HudPanelTest, BossBarShowsTenthsOfAPercentAndWritesTheNameOnce) {
    auto* res = addRow<config::resource::HeroResourceConfig>(501);
    res->Name = "Boss";
    // Edits the shared config row in place. This has to happen before worldWithHero() creates the
    // hero, since the assertion below expects the battle to know that hero as its boss from the
    // start.
    auto* hc = const_cast<config::hero::HeroConfig*>(zeph::xconf::TableConfigs::get<config::hero::HeroConfig>(100));
    hc->HeroKind = 3;
    hc->Resource = res;
    Hero* boss = worldWithHero();
    ASSERT_EQ(BattleManager::Instance()->getBossKey(), boss->getKey());
    boss->setMaxBlood(5000);
    // 1234 / 5000 is 24.68 percent, shown rounded to tenths as "24.7%".
    boss->setBlood(1234);
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_TRUE(visible(hud->bossHpBarNode));
    EXPECT_EQ(textOf(hud->bossHpText), "24.7%");
    EXPECT_EQ(textOf(hud->bossNameText), "Boss");
    // A marker: if the update wrote the name each time, it would turn back into "Boss".
    dynamic_cast<engine::ui::Text*>(hud->bossNameText)->setString("kept");
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_EQ(textOf(hud->bossNameText), "kept");
    // A maximum of 0 must read "0.0%", not the result of a division by zero.
    boss->setMaxBlood(0);
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_EQ(textOf(hud->bossHpText), "0.0%");
    // The boss leaves: the bar hides.
    DestroyEntityEventArgs gone;
    gone.entityKey = boss->getKey();
    tresk::testsupport::asSceneStep([&] { events_->EntityDestroy.FireEvent(gone, true); });
    // The layer is stepped after the destroy event and before the HUD update, so that the HUD
    // looks at a world that has already dealt with the boss leaving.
    world->update(1.f / 30.f);
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    EXPECT_FALSE(visible(hud->bossHpBarNode));
}

TEST_F(HudPanelTest, PlayerInfoKeepsThreePerTeamWithTheTeamsRankAndBestScore) {
    worldWithHero();
    PlayerInfoManager& pm = PlayerInfoManager::Instance();
    pm.clear();
    struct P {
        int seat, camp, rank, score;
    };
    // Camp 1 has four players for three rows. Seats 1 to 3 are shown, so the best score is 50 and
    // the rank is seat 3's 4; seat 4, with 70 points and rank 5, must affect neither.
    for (const P p : {P{1, 1, 2, 30}, P{2, 1, 2, 50}, P{3, 1, 4, 10}, P{4, 1, 5, 70}, P{5, 2, 1, 90}, P{6, 7, 3, 5}}) {
        PlayInfo* r = addRecord(p.seat, 200 + p.seat, p.camp);
        r->common.rank = p.rank;
        r->score = p.score;
        r->common.nickName = "n" + std::to_string(p.seat);
    }
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    ASSERT_NE(hud->playerInfoPanel, nullptr);
    engine::Node* team1 = hud->playerInfoPanel->getChildByPath("Root/Wnd/Playerinfo/Team_1");
    EXPECT_EQ(textOf(team1->getChildByName("Tag_Rank")), "4");  // the last shown player's rank
    EXPECT_EQ(textOf(team1->getChildByName("Num")), "50");      // the fourth (70) is not shown
    EXPECT_TRUE(visible(team1->getChildByName("P3")));
    EXPECT_EQ(textOf(team1->getChildByPath("P2/KDA")), "0/0/0");
    // Redrawn only when what it shows changes.
    pm.getPlayInfoByIndex(2)->score = 60;
    hud->updatePlayerInfo();
    EXPECT_EQ(textOf(team1->getChildByName("Num")), "60");
    pm.getPlayInfoByIndex(1)->kills = 3;
    hud->updatePlayerInfo();
    EXPECT_EQ(textOf(team1->getChildByPath("P1/KDA")), "3/0/0");
    engine::Node* team3 = hud->playerInfoPanel->getChildByPath("Root/Wnd/Playerinfo/Team_3");
    EXPECT_FALSE(visible(team3->getChildByName("P1")));  // camp 7 has no panel
    // Closing must both clear the pointer and take the node off the HUD. With the pointer left
    // set, a later updatePlayerInfo() would work on a panel that is gone.
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickClosePlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    EXPECT_EQ(hud->playerInfoPanel, nullptr);
    EXPECT_EQ(hud->getChildByName("PlayerInfo"), nullptr);
}

TEST_F(HudPanelTest, PveDamageNumbersOnlyForTheTwoLooks) {
    makeHud();
    // Four kinds are tried, including a negative one, and two of them may add a node. The kinds
    // without a look must add nothing at all, not an empty node.
    for (int kind : {0, 1, 2, -1}) hud->showPveDamage(engine::Vec2(700.f, 400.f), kind, 55);
    int numbers = 0;
    for (engine::Node* c : hud->hudRoot->getChildren()) numbers += c->getName() == "BattleHUD_PveDamage";
    EXPECT_EQ(numbers, 2);
}

// A layout that has none of the optional nodes: every operation finds nothing and goes on.
TEST_F(HudPanelTest, EveryOperationSurvivesALayoutWithoutOptionalNodes) {
    const std::filesystem::path bare = dir_ / "bare";
    std::filesystem::create_directories(bare / "Gui");
    // These layouts hold nothing but an empty "Root", so the HUD opens normally and each later
    // lookup by name comes back empty.
    for (const char* f : {"BattleHUD_1.csb", "BattleHUD_QuickTalk.csb", "BattleHUD_PlayerInfo.csb"}) {
        std::ofstream(bare / "Gui" / f) << R"({"root": {"kind": "Layer", "name": "Bare", "children": [
            {"kind": "Layout", "name": "Root"}]}})";
    }
    auto& fu = engine::FileUtils::getInstance();
    // The bare folder is listed ahead of the real resources, so the three reduced layouts are
    // found first while everything else still comes from "res".
    fu.setSearchPaths({bare.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
    BattleManager* bm = makeMatchWorld(false, 6, R"({"V_I_CountDown_Conditon": 10})");
    useMap(6, R"({"V_I_CountDown_Conditon": 10, "V_I_Value_Camp1Count": 3, "V_I_Value_Camp2Count": 3})");
    addRecord(kSeat, 10, 1);
    makeHud();
    useWorld(nullptr);
    // Four seconds of whole frames, with model, HUD and engine each stepped and no world layer to
    // read from.
    for (int i = 0; i < 120; ++i) {
        bm->updateSingleFrame();
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
        engine::Director::getInstance().mainLoop(1.f / 30.f);
    }
    // Puts the countdown at 12, a little above the 10 in the map's parameters, and then runs 90
    // frames, or 3 s, to take the update through the final stretch as well.
    hud->battleTimes[UILayer::COUNTDOWN] = 12.f;
    for (int i = 0; i < 90; ++i) {
        bm->updateSingleFrame();
        tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    }
    // From here on operations are called directly, including those the frames above may not have
    // reached. There is little to compare: getting to the end without a crash is the main result.
    for (auto s : {UILayer::CD_SCORE, UILayer::CD_COUNTING, UILayer::CD_HIDDEN}) hud->SwitchCDBarStatus(s);
    hud->updateNormalRanking();
    hud->initKillCountRankingData();
    hud->initCampScoreRankingData();
    hud->updateCampScoreRankingScoreFor2P();
    hud->updateCampScoreRankingScoreForMulti();
    hud->setPlayerVisible(true, 0);
    hud->playTreasureAnim();
    hud->playStageTips("x");
    hud->playRemainTimeAnim(false);
    hud->StartCDJumpDigit(1, false);
    hud->checkNoticeList(0.f);
    hud->showPveDamage(engine::Vec2(), 1, 3);
    hud->setTaskData(1, "t", 1, 2);
    hud->setTaskData("t", 1, 2, true);
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickPlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    hud->updatePlayerInfo();
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickClosePlayerInfo(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickMiniMap(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    tresk::testsupport::asPressOf(hud, [&] { hud->onClickSkillTips(nullptr, static_cast<int>(engine::ui::TouchEventType::Ended)); });
    ContinuekillEventArgs kill(1, 4, "a", "b", 1, 2);
    tresk::testsupport::asSceneStep([&] { events_->ContinueKill.FireEvent(kill, true); });
    tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
    // Confirms that the layout really lacked these nodes; had they been found, the calls above
    // would have proved nothing.
    EXPECT_EQ(hud->timeText, nullptr);
    EXPECT_EQ(hud->countDownBarNode, nullptr);
    hud->deInit();
}

}  // namespace

namespace {

TEST_F(HudPanelTest, SenNaruStageTipsAtThreeMinutesAndOneMinute) {
    addRow<config::common::TipsModule>(20501 * 10000 + 180)->Text = "grow";
    // Both the "leading" and the "behind" rows exist, so choosing the wrong one shows a wrong text
    // instead of none.
    addRow<config::common::TipsModule>(20505 * 10000 + 180)->Text = "leading";
    addRow<config::common::TipsModule>(20506 * 10000 + 180)->Text = "behind";
    Hero* hero = worldWithHero();  // type 2, room type 2: a SenNaru battle
    addRecord(2, 900, 2);          // another camp heads the model's list
    addRecord(kSeat, hero->getKey(), 1);
    // The third value is the time left. From 181.5 s, ten frames leave about 181.2 s and the tip
    // is still hidden; ten more leave about 180.8 s and it shows, so it appears once the time
    // drops below 181 s and not at exactly 180.
    MatchClock::Instance().setTime(0.f, 0.f, 181.5f, 0.f);
    BattleManager* bm = BattleManager::Instance();
    engine::Node* tips = node("Root/Node_MT/StageTips");
    // The model advances before the HUD in each frame, so the HUD reads the clock of the same
    // frame.
    auto run = [&](int n) {
        for (int i = 0; i < n; ++i) {
            bm->updateSingleFrame();
            tresk::testsupport::asTimerOf(hud, [&] { hud->updateUILayer(1.f / 30.f); });
        }
    };
    run(10);
    EXPECT_FALSE(visible(tips));
    EXPECT_EQ(textOf(tips->getChildByPath("StageTips/Tips/Tag")), "");
    run(10);  // 180.8 s left
    EXPECT_TRUE(visible(tips));
    EXPECT_EQ(textOf(tips->getChildByPath("StageTips/Tips/Tag")), "grow");
    run(30 * 120);  // 60.8 s left
    EXPECT_EQ(textOf(tips->getChildByPath("StageTips/Tips/Tag")), "behind");
}

}  // namespace
