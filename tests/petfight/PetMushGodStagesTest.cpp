// The daily mushroom-god stages, their sub-stage and opponent page, and the read-only mushroom-god
// view, on the team screen's bench with the app's own pet window answer: the model filled by
// server frames from the loopback server.

#include <array>

#include "testkit/AppWays.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "config/pet/PetRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/ui/ScrollView.h"
#include "tests/petfight/PetBattleWindowsFixture.h"
#include "tests/support/RecordCopy.h"
#include "tests/petfight/PetTeamFixture.h"
#include "ui/features/petfight/CPetFightingActiveStage.h"
#include "ui/features/petfight/CPetFightingMushGodCommonView.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "ui/features/petfight/PetFightingSelectPlayer.h"
#include "ui/common/Asker.h"
#include "ui/store/PlayerAsks.h"

namespace petteam {
namespace {

using Page = PetFightingSelectPlayer;
using config::petfight::MushroomGodPveStageConfig;

// The buff the tests hand to a page on opening; a fight request lists it under its buff items
// while the player owns one.
inline constexpr int kBuffItem = 910010110;
// The item a refresh is paid with. The cost setting names it as "item:count", so a price of three
// reads "10210:3".
inline constexpr int kRefreshItem = 10210;

// One stage's entry in the server's sync. `daily` counts fights already done, not fights left, so
// 1 against a limit of 3 is drawn as "2/3". `progress` is compared with the card's zero-based
// index.
struct StageInfo {
    int stage;
    uint32_t daily;
    uint32_t progress;
};

// Fills the model through real server frames, apart from a few tests that write to it directly,
// and opens the windows on the shared scene. The helpers read back what the windows draw, and the
// requests that reached the loopback server tell what was asked.
class MushGodStagesTest : public PetTeamTest {
protected:
    // The registered texts spell out their own ids, so an expectation such as "T94044" proves
    // which text was chosen without repeating any real wording.
    MushGodStagesTest() {
        for (int id : {21, 90023, 92028, 92029, 92030, 92031, 92032, 92038, 94044})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // These texts take one argument in place of "#1". A label of "92027:10" therefore shows
        // both the text's id and the value put into it.
        for (int id : {92024, 92025, 92026, 92027, 92034, 1226})
            tresk::testsupport::addUiText(id, std::to_string(id) + ":#1");
        // The app's pet windows in place of the bench's stand-ins.
        bench = Neighbour<ui::neighbours::PetFightWindowCalls>::swap(previousWindows);
        // By now the bench's double is out of the slot and kept in `bench`, so the windows opened
        // from here on are answered by the app's own code.
        petfight::uninstallPetFightWindowAnswer();
        petfight::installPetFightWindowAnswer();
        item(kBuffItem, "buff", 2);
        item(kRefreshItem, "ticket", 2);
        // Counts each closing event under "closed", which lets a test see that a page reported its
        // own closing.
        heard.hear(*Singleton<LogicEventSystem>::ms_Singleton->SelectPlayerClosed, "closed");
        cards();
    }
    // Runs before the base class's destructor, which so finds its own double in the slot again.
    ~MushGodStagesTest() override { Neighbour<ui::neighbours::PetFightWindowCalls>::swap(bench); }

    // Daily limits "stage:max;..."; the model reads the setting once.
    static void limits(const std::string& value) {
        // The setting is a list of "stage:maximum" pairs split by semicolons; "0:5;7:5" gives five
        // fights a day to stage 0, the player-against-player one, and five to stage 7.
        row<config::common::SvrGameConfig>(CPetFightingModel::kMushGodTimesSetting)->Value = value;
        // Emptying the parsed limits makes the model read the setting again. Without this, a
        // second call within a test would leave the earlier limits in force.
        model().mushGodStageMaxTimes.clear();
    }
    // Sends one whole sync of the pet fight: a single team at index 0, the open stages, and an
    // entry for each stage in `infos`. An open stage left out of `infos` counts as having no
    // fights done and no progress. `pvpDone` is the separate count that stage 0 uses.
    void stages(const std::vector<int>& open, const std::vector<StageInfo>& infos, int pvpDone = 0) {
        pto::logic::SPetFightArrayInfo m;
        auto* a = m.add_infos();
        a->set_idx(0);
        a->add_heroids(kHeroA);
        a->add_petids(pet(0));
        m.add_unlockpositions(0);
        // The team in use is number 0, and an opponent fight sends that index back as its array
        // index.
        m.set_useteamidx(0);
        for (int s : open) m.add_mushroomgodstage(static_cast<uint32_t>(s));
        for (const StageInfo& i : infos) {
            auto* e = m.add_mushroomgodpvestageinfo();
            e->set_stageid(static_cast<uint32_t>(i.stage));
            e->set_dailynum(i.daily);
            e->set_progress(i.progress);
        }
        m.set_dailymushroomgodpvpnum(static_cast<uint32_t>(pvpDone));
        serverSends(m);
    }
    // `id` is the key of the config row and is separate from the stage it describes, so the keys
    // need only differ within a test.
    static void stageRow(int id, int stage, const std::string& tag) {
        auto* r = row<config::petfight::PetFightPveActiveStage>(id);
        r->StageId = stage;
        r->Tag1 = tag;
        r->Tag2 = tag + " 2";
    }
    // `count` sub-stages of a stage, named "sub 0" ...
    static void subStages(int stage, int count) {
        for (int i = 0; i < count; ++i) {
            // The key keeps the sub-stages of different stages apart: the fourth of stage 7 is row
            // 703, and the first of stage 8 is row 800.
            auto* r = row<MushroomGodPveStageConfig>(stage * 100 + i);
            r->StageId = stage;
            // Sub-stage ids start at 1 while cards and names start at 0. A fight on card 1, named
            // "sub 1", therefore sends sub-stage 2.
            r->SubStageId = i + 1;
            r->Difficulty = 2;
            r->Name = "sub " + std::to_string(i);
            r->Param4 = "about " + std::to_string(i);
            r->Param10 = 1000 + i;
            // Distinct ranges tell the two numbers apart on a card: for the first sub-stage this
            // one appears as "92027:10" on the level line, and the next one as "92024:20" on the
            // tag line.
            r->Param21 = 10 + i;
            r->Param22 = 20 + i;
        }
    }
    // Reports the count held of one item. A count of 0 is how a test takes the item away again.
    void own(int itemId, int count) {
        pto::backpack::SSynItem m;
        auto* info = m.add_info();
        info->set_itemid(static_cast<uint32_t>(itemId));
        info->set_itemnum(static_cast<uint32_t>(count));
        serverSends(m);
    }

    // Opens the list as the hub would show it, with `buff` as the buff item to pass on. A failed
    // opening is only recorded here, since a fatal assertion cannot be used in a function that
    // returns a value; the caller gets the null.
    CPetFightingActiveStage* openStages(int buff = 0) {
        auto* w = tresk::testsupport::openedWholeOnScene<CPetFightingActiveStage>(
            scene, CPetFightingActiveStage::kClassName, 0, buff);
        EXPECT_NE(w, nullptr);
        return w;
    }
    static engine::Node* stageCell(CPetFightingActiveStage* w, int i) {
        engine::ui::TableViewCell* cell = w->getTable()->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // The page that a tap on a row opened, found by name among the list's children. Null means
    // that the tap opened none, which is how a refused tap is recognised.
    static Page* pageOf(CPetFightingActiveStage* w) { return dynamic_cast<Page*>(w->getChildByName(Page::kClassName)); }
    // Opens a page straight on the scene, without a list behind it. Such a page is no child of a
    // stages window, so pageOf() does not find it.
    Page* openPage(int stage, int buff = 0) {
        auto* p = tresk::testsupport::openedWholeOnScene<Page>(scene, Page::kClassName, 0, stage, buff);
        EXPECT_NE(p, nullptr);
        return p;
    }
    static engine::Node* card(Page* p, int i) {
        engine::ui::TableViewCell* cell = p->getTable()->cellAtIndex(i);
        return cell != nullptr ? cell->getChildByName("Cell") : nullptr;
    }
    // Answers with a list of opponents and the number of opponent fights done today. A page takes
    // it only while it waits for an answer: on opening stage 0 it waits for one, and later lists
    // must follow refresh().
    void opponents(const std::vector<pto::logic::MushroomGodPvpUserInfo>& list, uint32_t daily) {
        pto::logic::SMushroomGodPvpInfo m;
        for (const auto& o : list) *m.add_userinfos() = o;
        m.set_dailynum(daily);
        m.set_dailyrefreshnum(0);
        serverSends(m);
    }
    // The refresh pressed with its price held: the next list answers it.
    void refresh(Page* p) {
        // Three tickets match the price of "10210:3", so the press passes the cost check and the
        // page starts waiting for a list.
        own(kRefreshItem, 3);
        press(node(p->getRoot(), "Root/Head/Refresh/Btn_Refresh"));
    }
    // The fixed values come back in the card's texts: power 500 as "92025:500" and score 70 as
    // "92026:70". The two prize lists stay separate because the card marks an advanced prize with
    // a tag.
    static pto::logic::MushroomGodPvpUserInfo opponent(const std::string& guid, std::vector<int> defaults,
                                                       std::vector<int> advanced = {}) {
        pto::logic::MushroomGodPvpUserInfo o;
        o.set_guid(guid);
        o.set_headicon(1);
        o.set_fightpower(500);
        o.set_nickname("nick " + guid);
        o.set_composcore(70);
        for (int d : defaults) o.add_defaultprizelist(d);
        for (int a : advanced) o.add_advancedprizelist(a);
        return o;
    }
    // A fight button of the card at that position, as its own touch reports it.
    static void fight(Page* p, int position) {
        auto* button = engine::ui::Button::create();
        // The tag is what tells the handler which card was touched. A loose button with a tag can
        // also stand for a card whose own button is hidden, so the page's refusal of a locked card
        // can be tested.
        button->setTag(position);
        tresk::testsupport::asPressOf(p, [&] { p->onPlayBattleButton(button, TouchEventType::Ended); });
    }
    template <class M>
    size_t count() {
        // Counts from the start of the test, not since the last call; a loop has to compare with
        // the count it saw before.
        return sent<M>().size();
    }

    // Kept from the constructor to the destructor, so that the bench's double can be put back.
    ui::neighbours::PetFightWindowCalls* bench = nullptr;
    Heard heard;
};

// --- the active stages

TEST_F(MushGodStagesTest, TheCounterShowsWhatIsLeftOfEachStagesLimit) {
    // One limit setting with the fights done, and what a row then draws and does. `stage` and
    // `row` are both given because the list's order decides which row a stage gets.
    struct Case {
        const char* limits;
        std::vector<StageInfo> infos;
        int pvpDone;
        int stage;        // the stage on row `row`
        int row;
        const char* shown;  // "" for no counter
        // Whether a tap opens the stage's page; if not, the tap must bring a tip.
        bool allowed;
    };
    // Fights left are the maximum less those done, and stop at zero: 5 done of 3 is "0/3", not
    // "-2/3". The count of 4000000000 would wrap to -294967296 as a signed 32-bit number and leave
    // 294967299 fights. A maximum of -1 means no limit, so the counter hides and the tap goes
    // through.
    const Case cases[] = {
        {"7:3", {{7, 3, 0}}, 0, 7, 1, "0/3", false},
        {"7:3", {{7, 5, 0}}, 0, 7, 1, "0/3", false},
        {"7:3", {{7, 4000000000u, 0}}, 0, 7, 1, "0/3", false},  // a huge count
        {"7:-1", {{7, 9, 0}}, 0, 7, 1, "", true},
        {"0:5;7:5", {}, 2, 0, 0, "3/5", true},  // the first row without data: the PvP count
        {"0:5;7:5", {}, 2, 7, 1, "5/5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.limits) + " row " + std::to_string(c.row));
        limits(c.limits);
        stageRow(1, 7, "stage seven");
        stageRow(2, 0, "versus");
        // Stage 0 takes its count from `pvpDone` and not from an entry: 2 done of 5 gives "3/5",
        // while stage 7, with no entry of its own, stays at "5/5".
        stages({0, 7}, c.infos, c.pvpDone);
        CPetFightingActiveStage* w = openStages();
        ASSERT_EQ(w->getStages(), (std::vector<int>{0, 7}));
        // Checks the case itself: if the order of the list changed, the row below would belong to
        // another stage.
        ASSERT_EQ(w->getStages()[static_cast<size_t>(c.row)], c.stage);
        engine::Node* r = stageCell(w, c.row);
        ASSERT_NE(r, nullptr);
        engine::Node* counter = node(r, "Count_1/Count");
        // An empty text stands for no counter at all, so the number and its label must both be
        // hidden.
        if (*c.shown == 0) {
            EXPECT_FALSE(counter->isVisible());
            EXPECT_FALSE(node(r, "Count_1/Tag")->isVisible());
        } else {
            EXPECT_TRUE(counter->isVisible());
            EXPECT_EQ(textOf(counter), c.shown);
        }
        if (c.stage == 7) {
            EXPECT_EQ(textOf(node(r, "Tag_1")), "stage seven");
        }
        press(node(r, "Btn"));
        // The page is opened as a child of the list, so finding it there tells an accepted tap
        // from a refused one.
        EXPECT_EQ(pageOf(w) != nullptr, c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(tip(), "T94044");
        }
        closeAll();
        h.step();
    }
}

TEST_F(MushGodStagesTest, AStageThatClosedMeanwhileRebuildsTheListWithItsTip) {
    limits("7:3;8:3");
    stageRow(1, 7, "seven");
    stageRow(2, 8, "eight");
    stages({7, 8}, {});
    CPetFightingActiveStage* w = openStages();
    ASSERT_EQ(w->getStages().size(), 2u);
    // Closed in the model before any sync of it reached the list: the tap finds it out.
    model().MushroomGodStage = {8};
    // Row 0 still draws stage 7, which the model no longer has. The tap compares the two, opens
    // nothing, and rebuilds the list from {7, 8} to {8}.
    press(node(stageCell(w, 0), "Btn"));
    EXPECT_EQ(pageOf(w), nullptr);
    EXPECT_EQ(tip(), "T92038");
    EXPECT_EQ(w->getStages(), std::vector<int>{8});
    EXPECT_EQ(w->numberOfCellsInTableView(w->getTable()), 1);

    // A sync rebuilds the list by itself.
    stages({7, 8}, {});
    EXPECT_EQ(w->getStages(), (std::vector<int>{7, 8}));
    EXPECT_EQ(w->numberOfCellsInTableView(w->getTable()), 2);

    // An empty set, and the page's own closing event, rebuild the same way.
    model().MushroomGodStage.clear();
    // The model is empty while the list still holds two stages, so a rebuild at this point would
    // show at once as an empty list.
    fire(&LogicEventSystem::PetFightingResultClosed);
    EXPECT_EQ(w->getStages(), (std::vector<int>{7, 8}));  // a result only redraws the rows
    (*Singleton<LogicEventSystem>::ms_Singleton->SelectPlayerClosed).FireEvent(LogicEventArgs(), true);
    // The closing event does rebuild, and the list catches up with the empty model.
    EXPECT_TRUE(w->getStages().empty());
    EXPECT_EQ(w->numberOfCellsInTableView(w->getTable()), 0);
}

// The row starts at 3 - 1 = 2 fights left and ends at 3 - 2 = 1.
TEST_F(MushGodStagesTest, AResultRedrawsTheRowsCounters) {
    limits("7:3");
    stageRow(1, 7, "seven");
    stages({7}, {{7, 1, 0}});
    CPetFightingActiveStage* w = openStages();
    EXPECT_EQ(textOf(node(stageCell(w, 0), "Count_1/Count")), "2/3");
    stages({7}, {{7, 2, 0}});
    fire(&LogicEventSystem::PetFightingResultClosed);
    EXPECT_EQ(textOf(node(stageCell(w, 0), "Count_1/Count")), "1/3");
}

// A sync of the pet fight while the list and a stage's page are up: both draw the fights left
// that it brings, with no result closed.
TEST_F(MushGodStagesTest, TheListAndThePageRedrawTheirCountersOnASync) {
    limits("7:3");
    stageRow(1, 7, "seven");
    subStages(7, 4);
    stages({7}, {{7, 1, 1}});
    CPetFightingActiveStage* w = openStages();
    // The page lies on the scene beside the list, so each has to hear the sync for itself.
    Page* p = openPage(7);
    ASSERT_EQ(textOf(node(stageCell(w, 0), "Count_1/Count")), "2/3");
    ASSERT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "2/3");
    // Three done of three is "0/3" in both places. The progress stays at 1, so the counters are
    // what changes.
    stages({7}, {{7, 3, 1}});
    EXPECT_EQ(textOf(node(stageCell(w, 0), "Count_1/Count")), "0/3");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "0/3");
}

// --- the sub-stage page

TEST_F(MushGodStagesTest, SubStagesOpenUpToTheProgressAndTheViewCentresOnIt) {
    limits("7:5");
    subStages(7, 8);
    // One fight done of five leaves "4/5". A progress of 3 opens cards 0 to 3, the last of them
    // being the next one to beat.
    stages({7}, {{7, 1, 3}});
    Page* p = openPage(7);
    ASSERT_EQ(p->getCards().size(), 8u);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p->getCards()[static_cast<size_t>(i)].open, i <= 3);
    }
    engine::Node* first = card(p, 0);
    EXPECT_EQ(textOf(node(first, "Info/Name")), "sub 0");
    EXPECT_EQ(textOf(node(first, "Info/Level")), "92027:10");
    EXPECT_EQ(textOf(node(first, "Info/Tag")), "92024:20");
    EXPECT_EQ(textOf(node(first, "Enemy/Scroll/Tag_Pve")), "about 0");
    // The score line and the mushroom belong to an opponent's card, so a sub-stage's card hides
    // them.
    EXPECT_FALSE(nodes::shown(node(first, "Enemy/Scroll/Tips_Pve_Score")));
    EXPECT_FALSE(nodes::shown(node(first, "Enemy/Mushroom")));
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "4/5");
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Tag")), "T92032");
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Head/Refresh")));
    const float width = node(p->getRoot(), "Root/Page/Cell")->getContentSize().width;
    // The view is still at the start right after opening. The move to the progress comes from a
    // short delay, which is why time has to run before the next check.
    EXPECT_FLOAT_EQ(p->getTable()->getContentOffset().x, 0.f);
    run(0.2f);
    // Three cards fit in the view, since eight cards scroll by five widths at most. One width
    // along, cards 1 to 3 are in view, and the newest open card, 3, is among them.
    EXPECT_FLOAT_EQ(p->getTable()->getContentOffset().x, -width);
    // Left and right stop at the ends.
    press(node(p->getRoot(), "Root/Page/Btn_Left"));
    // The second press comes with the view at its start already and must not push it past zero.
    press(node(p->getRoot(), "Root/Page/Btn_Left"));
    EXPECT_FLOAT_EQ(p->getTable()->getContentOffset().x, 0.f);
    // More presses than there are widths to travel, so the later ones meet the end of the list.
    for (int i = 0; i < 8; ++i) press(node(p->getRoot(), "Root/Page/Btn_Right"));
    EXPECT_FLOAT_EQ(p->getTable()->getContentOffset().x, -width * 5);
    // The last cards in view: the locked ones name the sub-stage before them.
    engine::Node* locked = card(p, 6);
    ASSERT_NE(locked, nullptr);
    EXPECT_TRUE(nodes::shown(node(locked, "Lock")));
    EXPECT_FALSE(nodes::shown(node(locked, "Btn")));
    EXPECT_EQ(textOf(node(locked, "Lock/Tag")), "92034:sub 5");
    // Nothing goes to the server on opening a stage's page.
    EXPECT_EQ(count<pto::logic::CMushroomGodPvpInfo>(), 0u);
}

TEST_F(MushGodStagesTest, FewCardsOrNoProgressKeepTheViewAtTheStart) {
    limits("7:5;8:5");
    subStages(7, 5);
    subStages(8, 3);
    // Stage 7 has no entry and so no progress: its first card alone is open and the view has
    // nothing to move to. Stage 8 has progress 2, but its three cards all fit in the view at once.
    stages({7, 8}, {{8, 0, 2}});
    Page* p = openPage(7);
    run(0.2f);
    EXPECT_FLOAT_EQ(p->getTable()->getContentOffset().x, 0.f);
    EXPECT_TRUE(p->getCards()[0].open);
    EXPECT_FALSE(p->getCards()[1].open);
    Page* few = openPage(8);
    run(0.2f);
    EXPECT_FLOAT_EQ(few->getTable()->getContentOffset().x, 0.f);
}

TEST_F(MushGodStagesTest, FightsFollowTheProgressTheLimitAndTheStagesOpenness) {
    limits("7:5;9:-1");
    subStages(7, 4);
    subStages(9, 2);
    own(kBuffItem, 1);
    // Seven fights done is more than the five allowed, so the counter stops at "0/5".
    stages({7, 9}, {{7, 7, 1}});
    Page* p = openPage(7, kBuffItem);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "0/5");
    // Card 1 lies within the progress of 1, so the day's limit is the one reason left to refuse
    // it.
    fight(p, 1);
    EXPECT_EQ(tip(), "T94044");  // no fights left
    // Two done of five leaves three fights, so the next refusal can come from the progress alone.
    stages({7, 9}, {{7, 2, 1}});
    // Closing a result also makes the page drop the buff it was opened with, though the player
    // still owns one; the request further down shows it.
    fire(&LogicEventSystem::PetFightingResultClosed);
    fight(p, 3);
    EXPECT_EQ(tip(), "T90023");  // beyond the progress
    EXPECT_EQ(count<pto::logic::CStartPetFightPve>(), 0u);

    // The buff went with the result above: the fight carries none.
    fight(p, 1);
    auto fights = sent<pto::logic::CStartPetFightPve>();
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].stage().stageid(), 7u);
    // Card 1 carries the sub-stage id 2, because the cards count from 0 and the ids from 1.
    EXPECT_EQ(fights[0].stage().substageid(), 2u);
    EXPECT_EQ(fights[0].stage().difficult(), 2u);
    EXPECT_EQ(fights[0].stage().type(), 1u);
    EXPECT_EQ(fights[0].usebuffitems_size(), 0);
    EXPECT_TRUE(model().battleRequested);

    // No configured maximum: every fight is answered with the tip, and no counter shows.
    Page* open = openPage(9);
    EXPECT_FALSE(nodes::shown(node(open->getRoot(), "Root/Head/Count/Count")));
    fight(open, 0);
    EXPECT_EQ(tip(), "T94044");

    // A stage closed meanwhile: the event, and the page is gone.
    stages({9}, {});
    fight(p, 0);
    EXPECT_EQ(heard.count["closed"], 1);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(MushGodStagesTest, TheBuffGoesWithTheFirstFightOnlyWhenOwned) {
    limits("7:5");
    subStages(7, 2);
    // A progress of 1 opens both cards, and no fight is done yet, so neither the limit nor the
    // progress can refuse the fights below.
    stages({7}, {{7, 0, 1}});
    own(kBuffItem, 1);
    Page* p = openPage(7, kBuffItem);
    fight(p, 0);
    auto fights = sent<pto::logic::CStartPetFightPve>();
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(std::vector<uint32_t>(fights[0].usebuffitems().begin(), fights[0].usebuffitems().end()),
              std::vector<uint32_t>{kBuffItem});
    // The second page is given the same buff id, but the bag is empty now: what the player owns
    // decides, not what the page was told.
    own(kBuffItem, 0);
    Page* none = openPage(7, kBuffItem);
    fight(none, 0);
    // The first page's request is still among those sent, so the last one is the second page's.
    EXPECT_EQ(sent<pto::logic::CStartPetFightPve>().back().usebuffitems_size(), 0);
}

TEST_F(MushGodStagesTest, ARefusedFightShowsTheRefusalAndRequestsNothing) {
    limits("7:5");
    subStages(7, 2);
    stages({7}, {{7, 0, 1}});
    Page* p = openPage(7);
    // Set by hand, so that the check at the end rests on this fight and not on what the model held
    // before.
    model().battleRequested = false;
    // The page opens while connected; from here on a request cannot be sent, which is the refusal
    // being tested.
    h.disconnect();
    fight(p, 0);
    EXPECT_EQ(tip(), "T3004");
    EXPECT_FALSE(model().battleRequested);
}

// --- the opponent page

TEST_F(MushGodStagesTest, TheOpponentPageAsksOnceAndShowsEachOpponentsCard) {
    limits("0:5");
    row<config::common::SvrGameConfig>(Page::kRefreshCostSetting)->Value = std::to_string(kRefreshItem) + ":3";
    // One fight is already done today; the list that arrives below brings a newer count of 2,
    // which replaces it.
    stages({0}, {}, 1);
    Page* p = openPage(0);
    // Opening the page sends its request, and the cards stay empty until the answer arrives.
    EXPECT_EQ(count<pto::logic::CMushroomGodPvpInfo>(), 1u);
    EXPECT_TRUE(p->getCards().empty());
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Tag")), "T92031");
    EXPECT_FALSE(nodes::shown(node(p->getRoot(), "Root/Page/Btn_Left")));
    // Two fights done of five gives "3/5". The lists cover the three prize slots: "a" has more
    // default prizes than slots, "b" mixes default with advanced ones, and "c" has one prize.
    opponents({opponent("a", {1, 2, 3, 4}), opponent("b", {1, 2, 3}, {9, 8}), opponent("c", {5})}, 2);
    ASSERT_EQ(p->getCards().size(), 3u);
    EXPECT_EQ(model().DailyMushroomGodPvpNum, 2);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "3/5");
    // These labels follow the card's position in the list; the opponents' data carries no level of
    // its own.
    const char* labels[] = {"T92030", "T92028", "T92029"};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(textOf(node(card(p, i), "Info/Level")), labels[i]) << i;
    engine::Node* a = card(p, 0);
    EXPECT_EQ(textOf(node(a, "Info/Name")), "nick a");
    EXPECT_FALSE(nodes::shown(node(a, "Info/Tag")));
    EXPECT_EQ(textOf(node(a, "Enemy/Scroll/Tips_Pve_Fight")), "92025:500");
    EXPECT_EQ(textOf(node(a, "Enemy/Scroll/Tips_Pve_Score")), "92026:70");
    EXPECT_TRUE(nodes::shown(node(a, "Enemy/Mushroom")));
    // Four default prizes fill the three slots and the fourth is left out. With no advanced prize,
    // no slot is tagged.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(nodes::shown(node(a, "Reward/Item_" + std::to_string(n))));
        EXPECT_FALSE(nodes::shown(node(a, "Reward/Item_" + std::to_string(n) + "/Tag")));
    }
    engine::Node* b = card(p, 1);
    EXPECT_FALSE(nodes::shown(node(b, "Reward/Item_2/Tag")));
    // "b" has three default prizes, enough to fill the slots, yet the third slot goes to an
    // advanced one and carries the tag.
    EXPECT_TRUE(nodes::shown(node(b, "Reward/Item_3/Tag")));
    EXPECT_FALSE(nodes::shown(node(card(p, 2), "Reward/Item_2")));

    // A hostile custom head name reaches no file: the head keeps its table picture.
    auto hostile = opponent("h", {1});
    hostile.set_customheadicon("../../../etc/passwd");
    // The page has had its answer already, so it must ask again before it takes another list.
    refresh(p);
    opponents({hostile}, 2);
    auto* head = dynamic_cast<engine::ui::ImageView*>(card(p, 0)->getChildByPath("Info/Head/Cell/Icon"));
    if (head != nullptr) {
        EXPECT_EQ(head->getTextureFile().find(".."), std::string::npos);
    }

    // The day's fights used up: the rewards hide.
    refresh(p);
    // Five fights done of five leaves nothing to win today, so even the first prize slot is
    // hidden.
    opponents({opponent("a", {1, 2, 3})}, 5);
    EXPECT_EQ(textOf(node(p->getRoot(), "Root/Head/Count/Count")), "0/5");
    EXPECT_FALSE(nodes::shown(node(card(p, 0), "Reward/Item_1")));

    // A list the page did not ask for (another page's refresh) changes nothing here.
    opponents({opponent("x", {1}), opponent("y", {1})}, 1);
    // The unasked list held two opponents and a count of 1. Neither the page's single card nor the
    // model's count of 5 takes anything from it.
    EXPECT_EQ(p->getCards().size(), 1u);
    EXPECT_EQ(model().DailyMushroomGodPvpNum, 5);
}

TEST_F(MushGodStagesTest, AFightStoresTheOpponentAndSendsTheTeamAndItsGuid) {
    limits("0:5");
    stages({0}, {});
    Page* p = openPage(0);
    opponents({opponent("a", {1}), opponent("b", {2})}, 0);
    fight(p, 1);
    const auto fights = sent<pto::logic::CStartPetFightMushroomGodPvp>();
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].guid(), "b");
    // The index of the team in use, as the sync gave it.
    EXPECT_EQ(fights[0].arrayidx(), 0u);
    EXPECT_EQ(model().mushGodPvpUser.guid, "b");
    EXPECT_EQ(model().mushGodPvpUser.index, 1);

    // A refused fight keeps the opponent the model had.
    h.disconnect();
    // Card 0 is opponent "a". Had the opponent been stored before the request was known to be
    // sent, the model would now name "a" instead of "b".
    fight(p, 0);
    EXPECT_EQ(tip(), "T3004");
    EXPECT_EQ(model().mushGodPvpUser.guid, "b");
}

TEST_F(MushGodStagesTest, TheRefreshNeedsItsItemsAndAReadableCost) {
    limits("0:5");
    stages({0}, {});
    // A cost setting, the tickets owned, and what a press on refresh then sends and says.
    struct Case {
        const char* cost;
        int owned;
        size_t sent;
        const char* tip;
    };
    const std::string ticket = std::to_string(kRefreshItem);
    // With a price of three, five tickets are enough and two bring the tip. An unreadable cost
    // sends nothing and says nothing, even with 99 tickets.
    const Case cases[] = {
        {"", 5, 1, ""},  // filled in below
        {"", 2, 0, "T21"},
        {"no cost", 99, 0, ""},
        {"0:0", 0, 1, ""},  // a readable cost of nothing stays a cost of nothing
    };
    size_t before = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The first two costs are built here because they contain the item's id, which is text
        // made at run time.
        const std::string cost = i < 2 ? ticket + ":3" : c.cost;
        SCOPED_TRACE(cost + " owned " + std::to_string(c.owned));
        row<config::common::SvrGameConfig>(Page::kRefreshCostSetting)->Value = cost;
        own(kRefreshItem, c.owned);
        // Clears the tip of the case before, so that a case expecting no tip does not read an old
        // one.
        MessageTip::deinit();
        Page* p = openPage(0);
        // Availability depends on whether the cost can be read, not on the tickets owned: it holds
        // for the case that is one ticket short.
        EXPECT_EQ(p->refreshAvailable(), cost != "no cost");
        press(node(p->getRoot(), "Root/Head/Refresh/Btn_Refresh"));
        const size_t now = count<pto::logic::CRefreshPetFightMushroomGodPvp>();
        // The requests add up over the loop, so each case is judged by the difference it makes.
        EXPECT_EQ(now - before, c.sent);
        before = now;
        EXPECT_EQ(tip(), c.tip);
        closeAll();
        h.step();
    }
}

TEST_F(MushGodStagesTest, TheTeamRulesAndMushroomButtonsOpenTheirWindows) {
    limits("0:5;7:5");
    subStages(7, 1);
    stages({0, 7}, {});
    Page* p = openPage(0);
    // The mushroom button sits on an opponent's card, so a list has to arrive before there is one
    // to press.
    opponents({opponent("guid-a", {1})}, 0);
    press(node(p->getRoot(), "Root/Head/Btn"));
    EXPECT_NE(dynamic_cast<CPetFightingNewArrayed*>(p->getChildByName("CPetFightingNewArrayed")), nullptr);
    press(node(p->getRoot(), "Root/Head/Btn_Rule"));
    EXPECT_NE(p->getChildByName("CommonRulerTipsView"), nullptr);
    press(node(card(p, 0), "Enemy/Mushroom"));
    const auto asks = sent<pto::common::CGetMushroomGodInfo>();
    ASSERT_EQ(asks.size(), 1u);
    // The request names the opponent on the card, not the player.
    EXPECT_EQ(asks[0].guid(), "guid-a");
}

// The rules open over the stages as a window of their own, one at a time; their space closes them.
TEST_F(MushGodStagesTest, TheStagesRulesAreAWindowOfTheirOwn) {
    limits("0:5");
    stages({0}, {});
    CPetFightingActiveStage* w = openStages();
    press(node(w->getRoot(), "Root/Head/Btn_Rule"));
    engine::Node* rules = w->getChildByName("CommonRulerTipsView");
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->isWindowRoot());
    // A second press while the rules are still up; the count below must stay at one, whether the
    // open window is kept or replaced.
    press(node(w->getRoot(), "Root/Head/Btn_Rule"));
    int shown = 0;
    for (engine::Node* c : w->getChildren()) shown += c->getName() == "CommonRulerTipsView";
    EXPECT_EQ(shown, 1);
    // Looked up afresh, since the second press may have put a new window in place of the one found
    // before.
    engine::Node* space = w->getChildByName("CommonRulerTipsView")->getChildByPath("CommonRulerTipsView/Root/Space");
    ASSERT_NE(space, nullptr);
    press(space);
    EXPECT_EQ(w->getChildByName("CommonRulerTipsView"), nullptr);
}

// Each page asked: the first list answers the older page's request, which is gone, and the
// second the newer's.
TEST_F(MushGodStagesTest, AnOlderPageGoneUsesUpItsOwnAnswerAndTheNewerTakesTheNext) {
    limits("0:5");
    stages({0}, {});
    Page* older = openPage(0);
    // Keeps the closed page alive until the release below, so closing and letting go are separate
    // steps.
    older->retain();
    Page* newer = openPage(0);
    tresk::testsupport::closeAsPress(older);
    older->release();
    h.step();
    // Each page sent its own request, so two answers are due, in the order the pages asked.
    EXPECT_EQ(count<pto::logic::CMushroomGodPvpInfo>(), 2u);
    // The first list has two opponents and the second has one, so the number of cards shows which
    // list the newer page took.
    opponents({opponent("a", {1}), opponent("b", {1})}, 0);
    EXPECT_TRUE(newer->getCards().empty());
    opponents({opponent("a", {1})}, 0);
    EXPECT_EQ(newer->getCards().size(), 1u);
}

TEST_F(MushGodStagesTest, TheWindowOpensTheAppsPageWhoseFightReachesTheServer) {
    limits("7:5");
    stageRow(1, 7, "seven");
    subStages(7, 2);
    stages({7}, {{7, 0, 1}});
    engine::Node* hub = petfightkit::hubStandIn(scene, 100);
    // Opened by the hub in its button's press.
    engine::Node* w = tresk::testsupport::asPressOf(hub, [&]() -> engine::Node* {
        // The maker only creates the window; the opener adds it to the hub under its class name. A
        // null is handed back before anything is added.
        engine::Node* made = ui::neighbours::WindowMakers::open(CPetFightingActiveStage::kClassName, hub, 0);
        if (made == nullptr) return nullptr;
        hub->addChild(made, 0, CPetFightingActiveStage::kClassName);
        return made;
    });
    auto* stagesWindow = dynamic_cast<CPetFightingActiveStage*>(w);
    ASSERT_NE(stagesWindow, nullptr);
    // The list opens the page itself here, unlike the tests that put a page on the scene directly.
    press(node(stageCell(stagesWindow, 0), "Btn"));
    Page* p = pageOf(stagesWindow);
    ASSERT_NE(p, nullptr);
    fight(p, 1);
    ASSERT_EQ(sent<pto::logic::CStartPetFightPve>().size(), 1u);
}

// --- the mushroom-god view

class MushGodViewTest : public MushGodStagesTest {
protected:
    // A component's grade is its skill count + 1 (score 10 per skill, fight 100 per skill) at
    // every position 0 to 7; skills 1 to 3 score 1 each.
    MushGodViewTest() {
        // A running key gives each of the 32 rows, eight positions by four skill counts, its own
        // place in the table.
        int id = 1;
        for (int position = 0; position <= 7; ++position)
            for (int skills = 0; skills <= 3; ++skills) {
                auto* r = row<config::pet::MushRoomGodSkillToGrade>(id++);
                r->Position = position;
                r->Grade = skills + 1;
                // The least and greatest count are equal, so exactly one grade fits: two skills
                // are grade 3, and nothing else is.
                r->MinSkillCount = skills;
                r->MaxSkillCount = skills;
                r->Icon = "mush_" + std::to_string(skills + 1) + ".png";
                r->Name = "grade " + std::to_string(skills + 1);
                r->FightPower = 100 * skills;
                r->BaseScore = 10 * skills;
            }
        for (int skill = 1; skill <= 3; ++skill) {
            auto* r = row<config::pet::MushroomGodSkillConfig>(skill);
            r->Name = "skill " + std::to_string(skill);
            r->Score = 1;
            r->SortOrder = 1;
        }
    }
    // Components as (uid, position, skill count).
    static pto::common::SGetMushroomGodInfo info(const std::vector<std::array<uint32_t, 3>>& components) {
        pto::common::SGetMushroomGodInfo m;
        for (const auto& [uid, position, skills] : components) {
            auto* c = m.add_compos();
            c->set_uid(uid);
            c->set_position(position);
            // Skills are numbered from 1, as in the table above. A component with two skills has
            // skills 1 and 2, which score 10 * 2 + 1 + 1 = 22.
            for (uint32_t k = 1; k <= skills; ++k) c->add_skills(k);
        }
        return m;
    }
    // The store takes the answer (no look out: about no player) and the view opens on it.
    CPetFightingMushGodCommonView* openView(const pto::common::SGetMushroomGodInfo& m) {
        // The answer goes to the store before the view opens, so the view has its data from its
        // first drawing.
        tresk::testsupport::asHandlingOf(m.GetTypeName(),
                                         [&] { MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(m); });
        auto* v = dynamic_cast<CPetFightingMushGodCommonView*>(tresk::testsupport::asPressOf(
            "a ranking row", [&] { return ui::neighbours::WindowMakers::open(CPetFightingMushGodCommonView::kClassName, scene, std::string()); }));
        EXPECT_NE(v, nullptr);
        // Added under the view's own name and at order 999, the same order the app's own opening
        // uses in the last test.
        if (v != nullptr) scene->addChild(v, 999, CPetFightingMushGodCommonView::kClassName);
        return v;
    }
    static engine::Node* slot(CPetFightingMushGodCommonView* v, int k) {
        // Slots count from 0 in the tests and from 1 in the layout: slot 0 is "Price_1".
        return node(v->getRoot(), "Root/Wnd/Panel_Mushroon_God/Price_" + std::to_string(k + 1));
    }
    // The texts of the skill list from top to bottom. The first row is the fight power, so a view
    // without skills still has one row.
    static std::vector<std::string> skillRows(CPetFightingMushGodCommonView* v) {
        std::vector<std::string> out;
        auto* list = dynamic_cast<engine::ui::ListView*>(node(v->getRoot(), "Root/Wnd/Panel_View/Skill/List"));
        if (list == nullptr) return out;
        for (engine::ui::Widget* w : list->getItems()) out.push_back(textOf(w->getChildByName("Tag")));
        return out;
    }
};

TEST_F(MushGodViewTest, TheFirstComponentOfAPositionWinsAndEveryOneCountsInTheOverview) {
    // Slot 0 twice (the second dropped), slot 1 grade 3, slot 2 grade 4, position 7 beyond the slots.
    CPetFightingMushGodCommonView* v = openView(info({{1, 0, 1}, {2, 0, 3}, {3, 1, 2}, {4, 2, 3}, {5, 7, 1}}));
    // Five components come in and four are kept, since the second one at position 0 is dropped.
    // The one at position 7 is kept although no slot on the screen shows it.
    ASSERT_EQ(v->getSlots().size(), 4u);
    EXPECT_EQ(v->getSlots().at(0).uid, 1);
    // Scores: 10 + 1 per component skill, summed over the four kept components.
    EXPECT_EQ(v->getOverview().score, 11 + 22 + 33 + 11);
    EXPECT_EQ(v->getSelected(), CPetFightingMushGodCommonView::kOverview);
    EXPECT_EQ(textOf(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Count/Num")), std::to_string(11 + 22 + 33 + 11));
    EXPECT_TRUE(nodes::shown(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Icon_MushroomGod")));
    EXPECT_FALSE(nodes::shown(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Name")));
    // The dropped component has three skills; had it counted, the sum would be 1000 instead of
    // 700.
    EXPECT_EQ(skillRows(v).front(), "1226:700");  // fight 100 + 200 + 300 + 100
    struct Glow {
        int slot;
        bool violet, orange;
    };
    // The glow follows the grade, which is the skill count plus one: grade 2 has none, grade 3 is
    // violet and grade 4 is orange.
    for (const Glow& g : {Glow{0, false, false}, Glow{1, true, false}, Glow{2, false, true}}) {
        SCOPED_TRACE(g.slot);
        EXPECT_EQ(nodes::shown(node(slot(v, g.slot), "Effects_Violet")), g.violet);
        EXPECT_EQ(nodes::shown(node(slot(v, g.slot), "Effects_Orange")), g.orange);
        EXPECT_TRUE(nodes::shown(node(slot(v, g.slot), "Icon")));
    }
    EXPECT_FALSE(nodes::shown(node(slot(v, 3), "Icon")));
}

TEST_F(MushGodViewTest, ASlotTouchShowsItsDetailAndTheOverviewClearsTheMark) {
    CPetFightingMushGodCommonView* v = openView(info({{1, 0, 1}, {3, 1, 2}}));
    press(slot(v, 1));
    EXPECT_EQ(v->getSelected(), 1);
    EXPECT_TRUE(nodes::shown(node(slot(v, 1), "Select")));
    EXPECT_FALSE(nodes::shown(node(slot(v, 0), "Select")));
    engine::Node* view = node(v->getRoot(), "Root/Wnd/Panel_View");
    EXPECT_EQ(textOf(node(view, "Info/Name")), "grade 3");
    // The number is the picked component's own score, 20 + 2. The overview's would be 11 + 22 =
    // 33, as the end of the test checks.
    EXPECT_EQ(textOf(node(view, "Info/Count/Num")), "22");
    EXPECT_TRUE(nodes::shown(node(view, "Info/Icon")));
    EXPECT_FALSE(nodes::shown(node(view, "Info/Icon_MushroomGod")));
    press(node(v->getRoot(), "Root/Wnd/Panel_Mushroon_God/Btn_Overview"));
    EXPECT_EQ(v->getSelected(), CPetFightingMushGodCommonView::kOverview);
    for (int k = 0; k < 6; ++k) EXPECT_FALSE(nodes::shown(node(slot(v, k), "Select"))) << k;
    EXPECT_EQ(textOf(node(view, "Info/Count/Num")), "33");
}

TEST_F(MushGodViewTest, AnEmptyAnswerShowsUntouchableSlotsAndAnOverviewOfNothing) {
    CPetFightingMushGodCommonView* v = openView(info({}));
    for (int k = 0; k < 6; ++k) {
        auto* w = dynamic_cast<engine::ui::Widget*>(slot(v, k));
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isTouchEnabled()) << k;
        EXPECT_FALSE(nodes::shown(node(slot(v, k), "Icon"))) << k;
    }
    EXPECT_EQ(textOf(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Count/Num")), "0");
    // The fight power row stays with a value of 0, and no skill row follows it.
    EXPECT_EQ(skillRows(v), std::vector<std::string>{"1226:0"});
}

TEST_F(MushGodViewTest, TheViewDrawsTheStoresGodOfItsPlayerAsACopyOpenedOnItsRecordDoes) {
    CPetFightingMushGodCommonView* v = openView(info({{1, 0, 1}, {3, 1, 2}}));
    ASSERT_NE(v, nullptr);
    tresk::testsupport::expectCopyDrawsAsWindow(v, scene);
    // A slot is picked first, so that the clear has a selection to take back to the overview.
    press(slot(v, 1));
    // A logout's clear leaves the view up on nothing: it draws the overview of nothing, as a
    // copy opened now does, and its emptied slots take no touch.
    MushRoomGodItemDataManager::Instance()->clear();
    EXPECT_EQ(v->getSelected(), CPetFightingMushGodCommonView::kOverview);
    EXPECT_FALSE(nodes::shown(node(slot(v, 1), "Icon")));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(slot(v, 1))->isTouchEnabled());
    EXPECT_EQ(textOf(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Count/Num")), "0");
    tresk::testsupport::expectCopyDrawsAsWindow(v, scene);
    // An answer taken as about its player, which no ask waits for, draws it there and then.
    tresk::testsupport::asHandlingOf("pto.common.SGetMushroomGodInfo", [&] {
        MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(info({{1, 0, 1}}));
    });
    // One component with one skill scores 10 + 1, drawn without the view being opened again.
    EXPECT_EQ(textOf(node(v->getRoot(), "Root/Wnd/Panel_View/Info/Count/Num")), "11");
    tresk::testsupport::expectCopyDrawsAsWindow(v, scene);
}

// The pick is kept by its slot through the slot's emptying: the overview shows while it is empty,
// and the slot's detail once a message fills it again, as on a view opened now and picked there.
TEST_F(MushGodViewTest, APickedSlotEmptiedAndFilledAgainShowsItsDetailAgain) {
    CPetFightingMushGodCommonView* v = openView(info({{1, 0, 1}, {3, 1, 2}}));
    ASSERT_NE(v, nullptr);
    press(slot(v, 1));
    ASSERT_EQ(v->getSelected(), 1);
    auto answer = [](const pto::common::SGetMushroomGodInfo& m) {
        tresk::testsupport::asHandlingOf(m.GetTypeName(),
                                         [&] { MushRoomGodItemDataManager::Instance()->processSGetMushroomGodInfo(m); });
    };
    engine::Node* view = node(v->getRoot(), "Root/Wnd/Panel_View");
    // A change to the store, then the selection and the number the view must show after it.
    struct Step {
        const char* what;
        std::function<void()> change;
        int shown;
        const char* count;
    };
    // The last answer fills slot 1 with another component, uid 4 in place of 3, so the pick
    // belongs to the slot and not to what lay in it. Its 33 is that component's own score, 30 + 3;
    // the overview would show 11 + 33 = 44.
    const Step steps[] = {
        {"the store cleared", [] { MushRoomGodItemDataManager::Instance()->clear(); }, CPetFightingMushGodCommonView::kOverview, "0"},
        {"slot 0 alone", [&] { answer(info({{1, 0, 1}})); }, CPetFightingMushGodCommonView::kOverview, "11"},
        {"slot 1 filled again", [&] { answer(info({{1, 0, 1}, {4, 1, 3}})); }, 1, "33"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        EXPECT_EQ(v->getSelected(), s.shown);
        EXPECT_EQ(nodes::shown(node(slot(v, 1), "Select")), s.shown == 1);
        EXPECT_EQ(textOf(node(view, "Info/Count/Num")), s.count);
    }
    // The overview pressed drops the pick: a slot filled after it leaves the overview shown.
    press(node(v->getRoot(), "Root/Wnd/Panel_Mushroon_God/Btn_Overview"));
    // Slot 1 is filled once more, as in the last step above, but now no pick is remembered to
    // return to it.
    answer(info({{1, 0, 1}, {5, 1, 2}}));
    EXPECT_EQ(v->getSelected(), CPetFightingMushGodCommonView::kOverview);
}

TEST_F(MushGodViewTest, TheAppOpensTheViewOnTheLobbyAndItsGoingAsksForTheNextPopup) {
    lobby::hearStoreNotices(*scene);
    petbattle::LobbyKind kind;
    // The slot now points at a local object, so the previous value must go back before this
    // function ends on each of its ways out.
    auto* previousKind = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&kind);
    // The view opens for the ranking row that asked for it.
    ui::common::Asker row{"a ranking row"};
    EXPECT_TRUE(tresk::testsupport::asPressOf("a ranking row", [&] { return storeview::askMushroomGod(row, "p1"); }));
    // The answer to the request just made. Its arrival, and not the request, puts the view on the
    // scene.
    serverSends(info({{1, 0, 1}}));
    auto* v = dynamic_cast<CPetFightingMushGodCommonView*>(scene->getChildByName(CPetFightingMushGodCommonView::kClassName));
    EXPECT_NE(v, nullptr);
    // A fatal assertion would leave the function at once, with the slot pointing at a dead object
    // and the scene still listening. The failure is recorded above instead, and both are undone by
    // hand here.
    if (v == nullptr) {
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousKind);
        lobby::stopStoreNotices(*scene);
        return;
    }
    EXPECT_EQ(v->getLocalZOrder(), 999);
    // A popup waiting in the store's queue. Closing the view is what must bring it up, a few
    // frames later.
    MushRoomGodItemData queued;
    queued.uid = 9;
    queued.grade = 4;
    MushRoomGodItemDataManager::Instance()->combQueue = {queued};
    press(node(v->getRoot(), "Root/Wnd/Btn_Close"));
    h.frames(3);
    EXPECT_NE(scene->getChildByName("CPetFightingShowMushComb"), nullptr);
    closeAll();
    h.step();
    // The store is shared and outlives this test, so what it queued here is taken out again.
    MushRoomGodItemDataManager::Instance()->combQueue.clear();
    korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousKind);
    lobby::stopStoreNotices(*scene);
}

}  // namespace
}  // namespace petteam
