/*
 * Drives a real SelectHero panel over hero lists that each test writes itself, then compares what
 * the panel sends (sent.ops), what it asks of its surroundings (links.calls) and what its nodes
 * show. The order is fixed: roster() fills the config tables and links, then open() creates the
 * panel, which draws and makes its first selection at once. After that a test changes links and
 * either fires an event or calls a touch handler directly, and time moves only through links.now
 * and update(). The saved choice lives in the engine's user settings, which the fixture points at
 * a private folder.
 */
#include <unistd.h>

#include <filesystem>

#include "ControlsFixture.h"
#include "testkit/AppWays.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/SelectHero.h"
#include "config/TableConfigs.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "net/ini/ReadIniConfig.h"

namespace controlstest {
namespace {

using T = engine::ui::TouchEventType;
using Ops = std::vector<std::string>;
using zeph::xconf::TableConfigs;

// Heroes of selection rows 100 + p, each linked to hero 5000 + p and enhance 9000 + p, with a
// voice of sound 40 + p.
class SelectHeroTest : public ControlsTest {
protected:
    // The process id in the folder name keeps test processes running side by side out of each
    // other's settings. The folder is removed before it is created, so that a leftover from an
    // earlier process with the same id cannot supply a saved index.
    void SetUp() override {
        ControlsTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("tresk-selecthero-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto& ud = engine::UserDefault::getInstance();
        // The old path must be read before it is replaced, since TearDown puts it back for
        // whatever runs next in this process.
        savedFile_ = ud.getFilePath();
        ud.setFilePath((dir_ / "settings.txt").string());
        PlayerInfoManager::Instance().clear();
        std::vector<std::string> frames = {"star_0.png", "star_1.png"};
        // Star pictures exist for counts 0 to 20, so a count such as 25 has none. The icons reach
        // 20 as well, enough for the largest roster here.
        for (int i = 0; i <= 20; ++i) {
            frames.push_back("star_hero_" + std::to_string(i) + ".png");
            frames.push_back("star_abil_" + std::to_string(i) + ".png");
            frames.push_back("icon" + std::to_string(i) + ".png");
        }
        auto& cache = engine::SpriteFrameCache::getInstance();
        // All names share one 1x1 piece of the same picture. The tests compare frame names and
        // visibility, not pixels.
        for (const auto& f : frames)
            cache.addSpriteFrame(engine::SpriteFrame::create("battle_view/Media/zero_1.png", engine::Rect(0, 0, 1, 1)), f);
    }
    // AUTO_RUN, the player register, the config tables, the sprite frames and the settings path
    // are all shared by the process, so they are put back here. The panel goes before the tables
    // are emptied, and the settings path is restored before its folder is deleted.
    void TearDown() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        ReadIniConfig::AUTO_RUN = false;
        if (panel != nullptr) panel->release();
        PlayerInfoManager::Instance().clear();
        TableConfigs::releaseAllForTesting();
        engine::UserDefault::getInstance().setFilePath(savedFile_);
        std::filesystem::remove_all(dir_);
        ControlsTest::TearDown();
    }
    // Registers n heroes; `available` lists the positions the player may choose.
    void roster(int n, std::vector<int> available) {
        // Positions count from 1, as the panel's select index does, while links.heroes counts from
        // 0: hero p sits at links.heroes[p - 1].
        for (int p = 1; p <= n; ++p) {
            auto* entity = new config::hero::EntityConfig();
            entity->Id = 5000 + p;
            TableConfigs::registerConf(config::hero::EntityConfig::runtime_typeid(), entity);
            auto* enhance = new config::skill::EnhanceConfig();
            enhance->Id = 9000 + p;
            TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), enhance);
            auto* voice = new config::resource::SoundResourceConfig();
            // The last four digits are not part of the sound number: hero 2 gets 42 * 10000 + 7 =
            // 420007, and the voice test expects "play 42".
            voice->Id = (40 + p) * 10000 + 7;
            TableConfigs::registerConf(config::resource::SoundResourceConfig::runtime_typeid(), voice);
            auto* row = new config::hero::HeroSelectConfig();
            row->Id = 100 + p;
            row->Name = "hero" + std::to_string(p);
            row->Icon = "icon" + std::to_string(p) + ".png";
            row->Entity = entity;
            row->Enhance = enhance;
            row->SelectSound = voice;
            row->ModelFile = "battle_view/Armature/knight.ExportJson";
            // A percentage: the preview model is expected at scale 0.5.
            row->ModelScale = 50;
            TableConfigs::registerConf(config::hero::HeroSelectConfig::runtime_typeid(), row);
            // Stars run 1, 2, 3, 0, 1 and so on with the position, so neighbouring heroes differ
            // and hero 4 has none. The two zeros mean no trial.
            links.heroes.push_back({100 + p, p % 4, 0, 0});
        }
        // Only the listed positions get an enhance entry. A hero without one counts as not
        // available, which is how tests take a hero away or grant one later.
        for (int p : available) links.enhances[9000 + p] = {0, false, true, 1};
    }
    // The extra reference keeps the panel alive between calls, and whoever drops it must clear or
    // replace the pointer. Call roster() first, because creation already reads the heroes and the
    // saved index.
    void open() {
        panel = SelectHero::createSelectHero();
        ASSERT_NE(panel, nullptr);
        panel->retain();
    }
    engine::Node* node(const std::string& path) { return panel->m_rootNode->getChildByPath(path); }
    // Plays the battle's answer to a confirmation. Seat 0 is the player's own, and refused = true
    // stands for the battle turning the hero down.
    void addHero(int seat, bool refused) {
        AddHeroEventArgs a;
        a.playerIndex = seat;
        a.forSelectPanel = refused;
        tresk::testsupport::asSceneStep([&] { events_->AddHero.FireEvent(a, true); });
    }
    // Counts entries that begin with "AddHero". Matching at position 0 leaves out the "SelectHero"
    // entries that selections add to the same list.
    int addHeroCount() const {
        return static_cast<int>(std::count_if(sent.ops.begin(), sent.ops.end(),
                                              [](const std::string& o) { return o.rfind("AddHero", 0) == 0; }));
    }
    // Holds the one reference taken in open(), or null. TearDown releases it if it is still set.
    SelectHero* panel = nullptr;
    std::filesystem::path dir_;
    std::string savedFile_;
};

// The hero store changing under the open panel draws it again, whole, sending nothing: the
// choice follows its hero by id, and moves off one the player can no longer take.
TEST_F(SelectHeroTest, AHeroChangeUnderThePanelRedrawsItAndTheChoiceFollowsItsHero) {
    roster(3, {1, 2, 3});
    open();
    panel->setSelectIndex(3);
    // Taken after the selections made by open() and setSelectIndex(3), so the final comparison
    // covers just the redraws.
    const size_t sentBefore = sent.ops.size();
    auto heroesChanged = [this] { events_->HeroUpgradeUpdate.FireEvent(engine::doors::key(), Int2Args(), true); };
    auto name = [this](const std::string& path) { return dynamic_cast<engine::ui::Text*>(node(path))->getString(); };
    std::swap(links.heroes[0], links.heroes[2]);  // the chosen hero now first
    heroesChanged();
    // The store now reads 103, 102, 101. The choice stays on hero 103, so its mark moves from
    // position 3 to position 1.
    EXPECT_EQ(name("Root/Hero_1/1/Name"), "hero3");
    EXPECT_TRUE(node("Root/Hero_1/1")->isVisible());
    EXPECT_FALSE(node("Root/Hero_3/1")->isVisible());
    EXPECT_EQ(name("Root/Hero/Name"), "hero3");
    links.enhances.erase(9003);  // no longer the player's to take
    tresk::testsupport::asSceneStep([&] { events_->EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs(), true); });
    // Hero 103 at position 1 can no longer be taken, so the choice moves to the first one that
    // can, hero 102 at position 2.
    EXPECT_FALSE(node("Root/Hero_1/1")->isVisible());
    EXPECT_TRUE(node("Root/Hero_2/1")->isVisible());
    links.heroes.pop_back();  // a hero the store no longer holds
    heroesChanged();
    EXPECT_FALSE(node("Root/Hero_3")->isVisible());
    auto* table = dynamic_cast<engine::ui::TableView*>(node("Root/HeroList")->getChildByTag(0));
    ASSERT_NE(table, nullptr);
    // Row 0 holds positions 1 and 2, so the list has to show the same move of the mark as the hero
    // nodes above.
    EXPECT_FALSE(table->cellAtIndex(0)->getChildByPath("Cell/Cell_1/Select")->isVisible());
    EXPECT_TRUE(table->cellAtIndex(0)->getChildByPath("Cell/Cell_2/Select")->isVisible());
    // Even the forced move from hero 103 to hero 102 is not announced, as it came from a redraw
    // and not from the player.
    EXPECT_EQ(sent.ops.size(), sentBefore);
}

// A star count the sheet has no picture for shows no star, in the list and over the hero, as a
// panel opened on it: the star drawn before stayed. A count it has is drawn again.
TEST_F(SelectHeroTest, AStarCountWithoutAPictureShowsNoneRatherThanTheStarBefore) {
    roster(2, {1, 2});
    // Replaces the two stars given by roster() with a count that has a picture, so there is a
    // drawn star to lose in the next step.
    links.heroes[1].star = 4;
    open();
    auto* table = dynamic_cast<engine::ui::TableView*>(node("Root/HeroList")->getChildByTag(0));
    ASSERT_NE(table, nullptr);
    // Looked up again at each use, because a redraw may rebuild the table's cells and an older
    // pointer would then be stale.
    auto listStar = [&] {
        return dynamic_cast<engine::ui::ImageView*>(table->cellAtIndex(0)->getChildByPath("Cell/Cell_2/Hero/Item/Star"));
    };
    auto heroStar = [&] { return dynamic_cast<engine::ui::ImageView*>(node("Root/Hero_2/Star")); };
    ASSERT_NE(listStar(), nullptr);
    ASSERT_NE(heroStar(), nullptr);
    EXPECT_EQ(listStar()->getTextureFile(), "star_abil_4.png");
    auto heroesChanged = [this] { events_->HeroUpgradeUpdate.FireEvent(engine::doors::key(), Int2Args(), true); };
    // The order matters: 25 must hide the star left from count 4, and 2 must then bring it back
    // with its own picture.
    for (const int star : {25, 2}) {
        SCOPED_TRACE(star);
        links.heroes[1].star = star;
        heroesChanged();
        const bool drawn = star == 2;
        EXPECT_EQ(listStar()->isVisible(), drawn);
        EXPECT_EQ(heroStar()->isVisible(), drawn);
        if (drawn) {
            EXPECT_EQ(listStar()->getTextureFile(), "star_abil_2.png");
            EXPECT_EQ(heroStar()->getTextureFile(), "star_hero_2.png");
        }
    }
}

// Covers the drawing of the list and the hero nodes with hero 2 unavailable, then how a touch on a
// table row is resolved to one of its two columns.
TEST_F(SelectHeroTest, ListHasTwoHeroesPerRowAndMarksAvailability) {
    roster(3, {1, 3});
    links.heroes[2].trialLevel = 15;  // a running trial raises the shown stars
    links.heroes[2].trialEndTime = links.now + 1;
    open();
    auto* table = dynamic_cast<engine::ui::TableView*>(node("Root/HeroList")->getChildByTag(0));
    ASSERT_NE(table, nullptr);
    // Three heroes at two per row need two rows, and the second column of the last row stays
    // hidden.
    EXPECT_EQ(panel->numberOfCellsInTableView(table), 2);
    auto* row2 = table->cellAtIndex(1);
    ASSERT_NE(row2, nullptr);
    EXPECT_TRUE(row2->getChildByPath("Cell/Cell_1")->isVisible());
    EXPECT_FALSE(row2->getChildByPath("Cell/Cell_2")->isVisible());
    // The column's tag is the hero's position in the whole list, not its place in the row: row 2,
    // column 1 is position 3.
    EXPECT_EQ(row2->getChildByPath("Cell/Cell_1")->getTag(), 3);
    auto* row1 = table->cellAtIndex(0);
    EXPECT_TRUE(row1->getChildByPath("Cell/Cell_1/Select")->isVisible());
    EXPECT_FALSE(row1->getChildByPath("Cell/Cell_2/Select")->isVisible());
    auto* icon2 = row1->getChildByPathAs<engine::ui::Widget>("Cell/Cell_2/Hero/Item/Icon");
    EXPECT_FALSE(icon2->isBright());
    EXPECT_EQ(panel->shownStar(3), 3);  // star 3, trial 15 / 5
    // Now past the trial's end, which was one second after the old time. Hero 3 falls back on its
    // own 3 % 4 = 3 stars.
    links.now += 10;
    EXPECT_EQ(panel->shownStar(3), 3);
    EXPECT_EQ(panel->shownStar(2), 2);
    auto* star2 = dynamic_cast<engine::ui::ImageView*>(node("Root/Hero_2/Star"));
    EXPECT_TRUE(star2->isVisible());
    EXPECT_EQ(star2->getTextureFile(), "star_hero_2.png");
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(node("Root/Hero_2/0/Hero"))->isBright());
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(node("Root/Hero_3/0/Hero"))->isBright());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(node("Root/Hero_2/1/Name"))->getString(), "hero2");
    // Child "1" of a hero node is its chosen look and child "0" the other one; they swap
    // visibility when the choice changes.
    EXPECT_TRUE(node("Root/Hero_1/1")->isVisible());
    EXPECT_FALSE(node("Root/Hero_1/0")->isVisible());
    EXPECT_FALSE(node("Root/Tips")->isVisible());

    // A touch on a row picks the column under it; between the columns nothing.
    engine::Node* col2 = row1->getChildByPath("Cell/Cell_2");
    engine::Node* col1 = row1->getChildByPath("Cell/Cell_1");
    // The table reports just the touched row, so the panel has to find the column from the touch's
    // world position. The lambda captures row1 by reference and therefore follows its later
    // reassignment.
    auto touchAt = [&](const engine::Vec2& at) {
        engine::Touch t;
        t.startAt(1, at);
        panel->tableCellTouched(table, row1, &t);
    };
    sent.ops.clear();
    links.calls.clear();
    engine::Rect box2 = col2->getWorldBoundingBox();
    touchAt(engine::Vec2(box2.getMidX(), box2.getMidY()));
    EXPECT_EQ(links.calls, Ops{"tip 65"});  // hero 2 is not available
    engine::Rect box1 = col1->getWorldBoundingBox();
    // Halfway between the right edge of column 1 and the left edge of column 2, so inside the row
    // but on neither hero.
    touchAt(engine::Vec2((box1.getMaxX() + box2.getMinX()) / 2, box1.getMidY()));
    EXPECT_EQ(sent.ops, Ops{});
    // Moves the choice away from hero 1 first; otherwise the touch on hero 1 below would change
    // nothing and prove nothing. The row is then fetched again, as the selection may have redrawn
    // the table.
    panel->setSelectIndex(3);
    row1 = table->cellAtIndex(0);
    touchAt(engine::Vec2(box1.getMidX(), box1.getMidY()));
    EXPECT_EQ(panel->m_selectIndex, 1);
}

// The saved index is used if it lies in the list and its hero is available. If not, the first
// available hero is taken, and hero 1 when there is none.
TEST_F(SelectHeroTest, InitialSelectionFallsBackToFirstAvailableHero) {
    struct Case {
        int heroes;
        std::vector<int> available;
        int saved;
        int expected;
    } cases[] = {
        {5, {1, 2, 3, 4, 5}, 4, 4},
        {5, {1, 2, 3, 4, 5}, 7, 1},  // beyond the list
        {5, {2, 4}, 3, 2},           // saved hero cannot be chosen
        {5, {2, 4}, 0, 2},
        {3, {}, 2, 1},  // none available
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        // Each round registers the same ids again through roster(), so the tables and lists of the
        // round before must be emptied first.
        TableConfigs::releaseAllForTesting();
        links.heroes.clear();
        links.enhances.clear();
        sent.ops.clear();
        roster(c.heroes, c.available);
        // Must be written before open(), since the panel reads it while it is being created.
        engine::UserDefault::getInstance().setIntegerForKey(SelectHero::kSavedIndexKey, c.saved);
        if (panel != nullptr) panel->release();
        open();
        EXPECT_EQ(panel->m_selectIndex, c.expected);
        // The opening announces its choice exactly once, with the selection row's id and the
        // entity's id. Saved 3 with heroes 2 and 4 available gives "SelectHero 102 5002 true"; the
        // empty case still announces hero 1.
        EXPECT_EQ(sent.ops, (Ops{"SelectHero " + std::to_string(100 + c.expected) + " " + std::to_string(5000 + c.expected) + " true"}));
    }
}

// Follows a run of presses: which touch phase selects, what is sent, how voices replace one
// another, and which inputs are ignored.
TEST_F(SelectHeroTest, SelectionsAnnounceAndOnlyLaterOnesPlayVoices) {
    roster(4, {1, 2, 4});
    open();
    EXPECT_EQ(links.calls, Ops{});  // the first selection is silent
    auto* hot3 = node("Root/Hero_3/Btn_Hot");
    panel->selectedEvent(hot3, T::Ended);  // unavailable
    EXPECT_EQ(links.calls, Ops{"tip 65"});
    EXPECT_EQ(panel->m_selectIndex, 1);
    // Touch began must do nothing. If it selected as well, hero 2 would appear twice in the lists
    // checked below.
    panel->selectedEvent(node("Root/Hero_2/Btn_Hot"), T::Began);
    panel->selectedEvent(node("Root/Hero_2/Btn_Hot"), T::Ended);
    panel->selectedEvent(node("Root/Hero_4/Btn_Hot"), T::Ended);
    // The refused press leaves just a tip. Hero 2 then plays 40 + 2 = 42, which is stopped before
    // hero 4's voice 44 starts.
    EXPECT_EQ(links.calls, (Ops{"tip 65", "play 42", "stop 100", "play 44"}));
    EXPECT_EQ(sent.ops, (Ops{"SelectHero 101 5001 true", "SelectHero 102 5002 true", "SelectHero 104 5004 true"}));
    EXPECT_TRUE(node("Root/Hero_4/1")->isVisible());
    EXPECT_FALSE(node("Root/Hero_2/1")->isVisible());
    EXPECT_EQ(dynamic_cast<engine::ui::Text*>(node("Root/Hero/Name"))->getString(), "hero4");
    // Stars of the preview: hero 4 has 0 stars, hero 2 two.
    EXPECT_EQ(node("Root/Hero/Star/1")->getName(), "1");
    auto* star1 = dynamic_cast<engine::ui::Layout*>(node("Root/Hero/Star/1"));
    EXPECT_EQ(star1->getBackGroundImage(), "star_0.png");
    // Hero 2 has two stars, so star node 1 turns to the lit picture while node 3 keeps the unlit
    // one.
    panel->setSelectIndex(2);
    EXPECT_EQ(star1->getBackGroundImage(), "star_1.png");
    EXPECT_EQ(dynamic_cast<engine::ui::Layout*>(node("Root/Hero/Star/3"))->getBackGroundImage(), "star_0.png");
    ASSERT_NE(node("Root/Hero/Model"), nullptr);
    EXPECT_FLOAT_EQ(node("Root/Hero/Model")->getScale(), 0.5f);
    // Out-of-range tags and positions change nothing.
    sent.ops.clear();
    // selectedEvent takes the position from the button's tag, so tag 9 asks for a hero beyond the
    // four in the roster. Index 0 lies below the range.
    node("Root/Hero_1/Btn_Hot")->setTag(9);
    panel->selectedEvent(node("Root/Hero_1/Btn_Hot"), T::Ended);
    panel->setSelectIndex(0);
    EXPECT_EQ(sent.ops, Ops{});
    ReadIniConfig::AUTO_RUN = true;
    panel->setSelectIndex(1);
    // Under auto-run the selection row's id is still hero 1's, but 3000000 goes out in place of
    // the entity id 5001.
    EXPECT_EQ(sent.ops, Ops{"SelectHero 101 3000000 true"});
}

// Whether a hero can be chosen is judged at the press, by the stores and the server's time then:
// a trial that ended since the draw is refused, a hero granted since is taken.
TEST_F(SelectHeroTest, APressJudgesTheHeroByTheStoresAtThePress) {
    roster(3, {1});
    // Available through a trial that ends five seconds from now, so the panel draws hero 2 as one
    // that can be chosen.
    links.enhances[9002] = {links.now + 5, false, false, 0};
    open();
    sent.ops.clear();
    links.calls.clear();
    links.now += 10;  // the trial ended; nothing told the panel
    // Time has moved ten seconds, past the end at five. The press must be refused although the
    // hero node still shows the older state.
    panel->selectedEvent(node("Root/Hero_2/Btn_Hot"), T::Ended);
    EXPECT_EQ(links.calls, Ops{"tip 65"});
    EXPECT_EQ(sent.ops, Ops{});
    links.enhances[9003] = {0, true, false, 0};  // a free offer, not drawn yet
    panel->selectedEvent(node("Root/Hero_3/Btn_Hot"), T::Ended);
    EXPECT_EQ(sent.ops, (Ops{"SelectHero 103 5003 true"}));
}

// sendSelectIndex takes more than list positions. A position gives that hero's entity id, -1
// stands for the carried hero, 3000000 is passed on as it is, and 0 or a position past the end
// gives 210000.
TEST_F(SelectHeroTest, ConfirmationSendsTheHeroIdOfEachKindOfIndex) {
    roster(20, {1, 20});
    // Sets up the chain for index -1 in a local single game: carried enhance 7777, its substitute
    // 9005, selection row 105, entity 5005. Outside such a game -1 sends 0. The roster must exist
    // already, because 9005 is looked up here.
    auto* carried = new config::skill::EnhanceConfig();
    carried->Id = 7777;
    carried->Substitute = TableConfigs::get<config::skill::EnhanceConfig>(9005);
    TableConfigs::registerConf(config::skill::EnhanceConfig::runtime_typeid(), carried);
    links.carriedEnhance = 7777;
    links.heroForEnhance[9005] = 105;
    struct Case {
        int index;
        bool localSingle;
        std::string op;
    } cases[] = {
        {20, false, "AddHero 5020 true"}, {-1, true, "AddHero 5005 true"}, {-1, false, "AddHero 0 true"},
        {0, false, "AddHero 210000 true"}, {21, false, "AddHero 210000 true"}, {3000000, false, "AddHero 3000000 true"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        sent.ops.clear();
        links.calls.clear();
        links.localSingle = c.localSingle;
        // A sent confirmation stays pending until it is answered and holds back the next one. No
        // answer comes in this loop, so the flag is lifted by hand.
        panel->m_confirmPending = false;
        panel->sendSelectIndex(c.index);
        EXPECT_EQ(sent.ops, Ops{c.op});
        EXPECT_EQ(links.calls, (Ops{"wait 302", "stopRepick"}));
        // The index is saved as given, even when it is no list position. The next opening copes
        // with such a value by falling back to an available hero.
        EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(SelectHero::kSavedIndexKey), c.index);
    }
}

TEST_F(SelectHeroTest, EachOpeningConfirmsOnce) {
    roster(2, {1, 2});
    open();
    panel->setSelectIndex(2);
    // The countdown shows whole seconds and confirms the current choice at 15 s, once.
    panel->show(false);
    sent.ops.clear();
    // Fourteen seconds is one short of the limit, so nothing may have gone out yet.
    for (int i = 0; i < 14; ++i) panel->update(1.f);
    EXPECT_EQ(addHeroCount(), 0);
    EXPECT_EQ(dynamic_cast<engine::ui::TextBMFont*>(node("Root/Time"))->getString(), "2");
    panel->update(1.f);
    EXPECT_EQ(sent.ops, Ops{"AddHero 5002 true"});
    // The countdown has run out and the answer is still open: neither more time nor a press on the
    // fight button may send a second AddHero.
    for (int i = 0; i < 20; ++i) panel->update(1.f);
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickFight(nullptr, T::Ended); });  // still waiting for the answer
    EXPECT_EQ(addHeroCount(), 1);

    // Auto-run wins over an exercise, and an exercise confirms the first hero although hero 2 is
    // the current choice. With neither set, autoSelectHero sends 0, while show() sends nothing and
    // leaves it to the player or the countdown.
    struct Case {
        bool autoRun, exercise, autoSelect;
        Ops ops;
    } cases[] = {
        {true, true, false, {"AddHero 3000000 true"}},  // auto-run in an exercise asks once
        {false, true, false, {"AddHero 5001 true"}},  // an exercise confirms the first hero
        {false, false, false, {}},
        {true, false, true, {"AddHero 3000000 true"}},
        {false, true, true, {"AddHero 5001 true"}},
        {false, false, true, {"AddHero 0 true"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.autoRun) + std::to_string(c.exercise) + std::to_string(c.autoSelect));
        ReadIniConfig::AUTO_RUN = c.autoRun;
        links.exercise = c.exercise;
        // Ends the previous opening, whose confirmation was never answered, so that the next one
        // may confirm again.
        panel->hide();
        sent.ops.clear();
        if (c.autoSelect) {
            // Confirms without bringing the panel up, which is why it must stay hidden here.
            panel->autoSelectHero(false);
            EXPECT_FALSE(panel->isVisible());
        } else {
            panel->show(false);
            EXPECT_TRUE(panel->isVisible());
        }
        EXPECT_EQ(sent.ops, c.ops);
        EXPECT_EQ(panel->m_countdown, SelectHero::kCountdownSeconds);
    }
    // A step that lands exactly on -1 still confirms.
    panel->hide();
    panel->show(false);
    // 0.5 - 1.5 is exactly -1, the value the field also has once the countdown is over. The step
    // must confirm and not take the result for a countdown that had already stopped.
    panel->m_countdown = 0.5f;
    sent.ops.clear();
    panel->update(1.5f);
    EXPECT_EQ(addHeroCount(), 1);
    EXPECT_EQ(panel->m_countdown, -1.f);
    // Hidden, the countdown waits.
    ReadIniConfig::AUTO_RUN = false;
    links.exercise = false;
    panel->show(false);
    panel->hide();
    sent.ops.clear();
    for (int i = 0; i < 20; ++i) panel->update(1.f);
    EXPECT_EQ(sent.ops, Ops{});
}

// Covers two failures: the send itself is not accepted, and the battle answers with a refusal.
// After either, the player must be able to confirm again.
TEST_F(SelectHeroTest, RefusedSendAndRefusedHeroKeepThePanelOpen) {
    roster(3, {2, 3});
    engine::UserDefault::getInstance().setIntegerForKey(SelectHero::kSavedIndexKey, 2);
    open();
    panel->show(false);
    panel->setSelectIndex(3);
    links.calls.clear();
    // From here the fixture turns sends down. The press then shows tip 3004 and leaves the saved
    // index at 2, as the new choice never went out.
    sent.accept = false;
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickFight(nullptr, T::Ended); });
    EXPECT_EQ(links.calls, Ops{"tip 3004"});
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(SelectHero::kSavedIndexKey), 2);
    sent.accept = true;
    sent.ops.clear();
    links.calls.clear();
    // The failed send must not have left a confirmation pending, or this second press would be
    // swallowed.
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickFight(nullptr, T::Ended); });
    EXPECT_EQ(sent.ops, Ops{"AddHero 5003 true"});
    // The battle refuses the hero: the first available one is selected, and may be confirmed.
    addHero(1, true);  // someone else's answer
    EXPECT_EQ(panel->m_selectIndex, 3);
    links.calls.clear();
    addHero(0, true);
    // In order: the wait ends, the refusal is shown, hero 3's voice stops and hero 2's plays. Hero
    // 2 is chosen because hero 1 is not available.
    EXPECT_EQ(links.calls, (Ops{"unwait", "tip 65", "stop 100", "play 42"}));
    EXPECT_EQ(panel->m_selectIndex, 2);
    EXPECT_TRUE(panel->isVisible());
    sent.ops.clear();
    tresk::testsupport::asPressOf(panel, [&] { panel->onClickFight(nullptr, T::Ended); });
    EXPECT_EQ(sent.ops, Ops{"AddHero 5002 true"});
}

TEST_F(SelectHeroTest, AddedHeroClosesThePanelAndTellsOnlyWhenShown) {
    roster(2, {1, 2});
    open();
    std::vector<std::string> closed;
    struct Listener : ILogicEventHandler {} listener;
    // Records the name carried by the event, so the test sees both which panel closed and how
    // often.
    events_->PanelClosed.RegisterCallback(engine::doors::key(), &listener, [&](const LogicEventArgs& a) {
        closed.push_back(static_cast<const StringArgs&>(a).text);
        return true;
    });
    panel->show(false);
    links.calls.clear();
    addHero(0, false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->m_countdown, -1.f);
    EXPECT_EQ(links.calls, (Ops{"unwait", "stopRepick"}));
    // The second answer finds the panel hidden and must not report another closing, so the list
    // keeps a single entry.
    addHero(0, false);  // already hidden
    EXPECT_EQ(closed, Ops{"SelectHero"});
    // The listener is a local object while the event belongs to the fixture, so it has to be taken
    // out before it goes out of scope.
    events_->PanelClosed.UnRegisterCallback(engine::doors::key(), &listener);
}

// The picks are the battle's register's, as the frames leave them: a panel opened after them
// lists the same teammates as one that heard each of them.
TEST_F(SelectHeroTest, TeammatesOfTheOwnTeamAreListedByPlayer) {
    roster(2, {1, 2});
    links.team = 1;
    for (const bool openedFirst : {true, false}) {
        SCOPED_TRACE(openedFirst ? "open while they pick" : "opened after the picks");
        PlayerInfoManager::Instance().clear();
        PlayInfo::DataForInit d;
        // Only seat 4 is entered as a player. Seat 3 just has a pick, and of the two listed rows
        // only seat 4's shows as ready.
        d.common.seatIndex = 4;
        PlayerInfoManager::Instance().addPlayer(d);
        if (openedFirst) open();
        // As the frame's hero-selection operation is dealt: kept, then told.
        auto pick = [&](int seat, int team, int heroSelect, int level, const std::string& name) {
            SelectTeammateInfo c;
            c.playerIndex = seat;
            c.teamIndex = team;
            c.heroSelectId = heroSelect;
            c.heroLevel = level;
            c.nickname = name;
            // The pick must be in the register before the event is fired, because the register is
            // what the panel's list has to agree with.
            ASSERT_TRUE(PlayerInfoManager::Instance().setHeroChoice(c));
            SelectHeroArgs a;
            a.playerIndex = seat;
            a.value1 = heroSelect;
            a.value2 = level;
            a.selectText = name;
            a.selectValue1 = team;
            tresk::testsupport::asSceneStep([&] { events_->SelectHero.FireEvent(a, true); });
        };
        pick(3, 1, 101, 0, "Ann");
        pick(5, 2, 102, 10, "Foe");  // other team
        pick(4, 1, 102, 12, "Bob");
        pick(3, 1, 102, 3, "Ann2");
        if (!openedFirst) open();
        auto* list = dynamic_cast<engine::ui::ListView*>(node("Root/Team/List"));
        // Four picks give two rows: seat 5 belongs to the other team, and seat 3's second pick
        // replaces its first.
        ASSERT_EQ(list->getItems().size(), 2u);
        auto name = [&](size_t i) { return dynamic_cast<engine::ui::Text*>(list->getItem(i)->getChildByName("Name"))->getString(); };
        auto ready = [&](size_t i) { return dynamic_cast<engine::ui::CheckBox*>(list->getItem(i)->getChildByName("Ready"))->isSelected(); };
        EXPECT_EQ(name(0), "Ann2");
        EXPECT_EQ(name(1), "Bob");
        EXPECT_FALSE(ready(0));
        EXPECT_TRUE(ready(1));
        EXPECT_TRUE(list->getItem(0)->isVisible());
        auto* star = dynamic_cast<engine::ui::ImageView*>(list->getItem(0)->getChildByPath("Hero/Item/Star"));
        EXPECT_TRUE(star->isVisible());
        // The star comes from the level sent with the pick, 3 / 5 = 0 in whole numbers, and not
        // from the two stars hero 102 has in this player's own list.
        EXPECT_EQ(star->getTextureFile(), "star_abil_0.png");
        // The second round opens its own panel. Clearing the pointer also keeps TearDown from
        // releasing this one again.
        panel->release();
        panel = nullptr;
    }
}

TEST_F(SelectHeroTest, LayoutWithoutOptionalNodesSurvivesEveryOperation) {
    auto& fu = engine::FileUtils::getInstance();
    auto paths = fu.getSearchPaths();
    // Put in front of the other search paths so that the bare layout is found before the full one.
    paths.insert(paths.begin(), std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/battle_ui_bare");
    fu.setSearchPaths(paths);
    roster(3, {1, 2});
    open();
    EXPECT_EQ(node("Root/Hero"), nullptr);
    panel->show(false);
    panel->setSelectIndex(2);
    panel->setText("x");
    // Sixteen seconds run past the 15-second limit, so the countdown confirms by itself. That is
    // the single AddHero counted at the end.
    for (int i = 0; i < 16; ++i) panel->update(1.f);
    addHero(0, true);
    SelectHeroArgs a;
    tresk::testsupport::asSceneStep([&] { events_->SelectHero.FireEvent(a, true); });
    addHero(0, false);
    EXPECT_EQ(addHeroCount(), 1);
    EXPECT_FALSE(panel->isVisible());
}

}  // namespace
}  // namespace controlstest
