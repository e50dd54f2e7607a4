// The PvE world's windows as the app runs them: the talent tree and the equipment-box mall on a
// test scene, the store's equipment popups opened by the lobby's notice holder, the store's handlers
// fed by server frames on a loopback connection, the server clock injected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/genius/GeniusRecords.h"
#include "config/item/ItemRecords.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/item/Item.h"
#include "data/item/ItemManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "engine/Timeline.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "equip/equip.pb.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "ui/common/MessageTip.h"
#include "ui/features/pveworld/GetEquipView.h"
#include "ui/features/pveworld/MallView.h"
#include "ui/features/pveworld/TalentView.h"
#include "ui/neighbours/LobbyStoreCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/Neighbour.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace pveworldtest {

using configrows::row;
using tresk::testsupport::ScreenTestHarness;

// The item that the cost rows and most box plans in these tests ask for; own() sets how many the
// player has.
constexpr int kCube = 330110;
constexpr int kPoints = 340110;
constexpr int kSword = 6000110;
// Seconds in a day. Both boxes get it as their free interval, so a free draw taken at this moment
// counts down from 24:00:00.
constexpr int kDay = 86400;

// Takes the scene manager's slot during a test: it notes the sound ids asked for, in order, and
// reports whichever scene type the test sets. The using-declaration keeps the base's other
// playSoundEffect overloads visible, which the override would otherwise hide.
struct Scenes : data::SceneManagerSlot {
    std::vector<int> sounds;
    int type = data::kSceneLobby;
    using data::SceneManagerSlot::playSoundEffect;
    int playSoundEffect(int id) override {
        sounds.push_back(id);
        return -1;
    }
    int currentSceneType() override { return type; }
};

// Answers the mall's double-reward question with a value the test picks, and keeps the types asked
// about, so a test can check both the argument and how often it was asked.
struct DoubleReward : ui::neighbours::LobbyStoreCalls {
    std::vector<int> asked;
    bool open = false;
    bool isDoubleRewardOpen(int type) override {
        asked.push_back(type);
        return open;
    }
};

// Fixture for the talent tree, the mall and the equipment popup. The constructor fills the config
// tables first, then installs the links, then opens a scene that hears the store's notices. The
// store, the item manager and the message tip are shared by the whole process, so the destructor
// empties them for the next test.
class PveWorldLinks : public ::testing::Test {
protected:
    PveWorldLinks() {
        // Each tip text carries its own id, so a test can tell which tip came up. In the two texts
        // below, #1 is where the number goes: three level-ups read "Ups 3".
        for (int id : {3004, 120014}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        tresk::testsupport::addUiText(120000, "Lv #1");
        tresk::testsupport::addUiText(120001, "Ups #1");
        setting(CPveStageDataMgr::kBoxOneFreeSetting, std::to_string(kDay));
        setting(CPveStageDataMgr::kBoxThreeFreeSetting, std::to_string(kDay));
        // The cap is held against a talent's level, not its cell: with 5, a talent at level 6 is
        // left out while one in cell 9 at level 2 is listed.
        setting(CPveStageDataMgr::kTalentCapSetting, "5");
        // The lowest quality that earns an equipment popup. It is compared with the fourth
        // Classification value: the sword's 4 passes, a piece with 3 does not.
        setting(MallView::kQualitySetting, "4");
        for (int id : {kCube, kPoints, 20110}) row<config::item::BaseItemConfig>(id);
        auto* sword = row<config::item::BaseItemConfig>(kSword);
        sword->Classification = {MallView::kEquipmentType, 0, 0, 4, 0};
        sword->Name = "Sword";
        sword->Description = "Sharp";
        app::installLinks();
        // Both replacements go in after installLinks, so they are what the slots hold during the
        // test. The earlier scene manager is kept to be put back at the end.
        previousScenes = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&scenes);
        ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::swap(&doubleReward);
        scene = uitest::TestCommonScene::create();
        // From here the store's equipment notices open popups on this scene; without it
        // showEquipGet would have no listener to add one.
        lobby::hearStoreNotices(*scene);
        h.runScene(scene);
        // The store is a single shared instance, so it is emptied before it is started, lest a
        // queue or plan from another test show up here.
        store().Clear();
        store().Init();
    }
    ~PveWorldLinks() override {
        // The windows leave first, while the store, the links and the replaced slots they may
        // still use are in place. The tables go last, since talents and costs hold plain pointers
        // to their rows.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        store().Deinit();
        store().Clear();
        lobby::stopStoreNotices(*scene);
        ui::neighbours::Neighbour<ui::neighbours::LobbyStoreCalls>::install(nullptr);
        // The slot must let go of scenes before the fixture's members are destroyed, or it would
        // keep a pointer to a dead object.
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousScenes);
        app::uninstallLinks();
        MessageTip::deinit();
        ItemManager::s_pItemManager.m_items.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static CPveStageDataMgr& store() { return *CPveStageDataMgr::Instance(); }
    static void setting(int id, const std::string& v) { row<config::common::SvrGameConfig>(id)->Value = v; }
    static long now() { return ScreenTestHarness::serverSeconds.load(); }
    static void own(int itemId, int n) {
        // Sets the count instead of adding to it: own(kCube, 4) followed by own(kCube, 5) leaves
        // 5. It writes the bag directly and fires no event, so an open window has to be told
        // separately.
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, n);
    }

    // A talent at a cell with `levels` level entries, each with a bonus.
    static void talent(int id, int position, int levels) {
        auto* t = row<config::genius::GeniusConfig>(id);
        t->Slot = position;
        t->Name = "Talent " + std::to_string(id);
        t->Info = "Info " + std::to_string(id);
        for (int l = 0; l < levels; ++l) {
            // The property rows get ids built from the talent's: talent 4 with three levels uses
            // 400, 401 and 402. They stay distinct between talents for up to 100 levels. The
            // entries stand for levels 0, 1 and 2, so three of them put the top at level 2.
            auto* p = row<config::genius::GeniusPropertyConfig>(id * 100 + l);
            p->PropertyType = 0;
            p->Value = l;
            auto level = std::make_unique<config::genius::GeniusConfig::LevelConfig>();
            level->Property = p;
            // The talent's row owns its level entries, while each entry merely points at its
            // property row, which the tables keep.
            t->Levels.push_back(std::move(level));
        }
    }
    // The ordinal says which level-up the row prices: row 1 applies while no level-up has been
    // made, row 2 after the first. An empty item list makes a level-up that costs nothing, which
    // is not the same as having no row.
    static void cost(int id, int ordinal, std::vector<std::pair<int, int>> items) {
        auto* r = row<config::genius::GeniusLevelUpCostConfig>(id);
        r->Level = ordinal;
        for (auto [itemId, count] : items) {
            auto c = std::make_unique<config::item::ItemInfo>();
            // The item is looked up at this point, so its BaseItemConfig row must have been added
            // beforehand, as the constructor does for the cubes.
            c->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
            c->Count = count;
            r->Costs.push_back(std::move(c));
        }
    }
    // Writes the store's fields directly and fires nothing. Call it before opening the tree; a
    // tree already open learns of a change through processSGeniusInfo.
    void talents(std::vector<std::pair<int, int>> levels, uint32_t levelUps = 0) {
        store().m_geniusLevels.clear();
        for (auto [id, level] : levels)
            store().m_geniusLevels.push_back({static_cast<uint32_t>(id), static_cast<uint32_t>(level)});
        store().m_levelUpTimes = levelUps;
    }
    // Connects on first use, delivers the message as a server frame and handles what is waiting,
    // so the handlers have run when this returns. A failed ASSERT leaves just this helper; the
    // test itself carries on.
    template <class M>
    void serverSends(int id, const M& m) {
        if (!h.connected()) {
            ASSERT_TRUE(h.connect());
        }
        ASSERT_TRUE(h.deliver(id, m));
        h.handleAll();
    }

    TalentView* openTalents() {
        TalentView* view = tresk::testsupport::openedWholeOnScene<TalentView>(scene, "TalentView", 0);
        // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a value.
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The obtain button pressed while it can be afforded (a free first level-up, costed before
    // the window opened), on a live connection.
    void obtain(TalentView* view) {
        // Without this check a press that cannot be afforded would merely show the shortfall tip,
        // and a test waiting for the animation would fail far from the cause. The press matters
        // for the result as well: a gained talent plays in a tree that asked for it.
        ASSERT_TRUE(view->canAfford());
        if (!h.connected()) {
            ASSERT_TRUE(h.connect());
        }
        tresk::testsupport::asPressOf(view, [&] { view->onClickObtainButton(); });
    }
    MallView* openMall() {
        MallView* view = tresk::testsupport::openedWholeOnScene<MallView>(scene, "MallView", 0);
        EXPECT_NE(view, nullptr);
        return view;
    }
    // The mall's paid draw of an open type (1..4), its cost owned, sent on a live connection.
    void drawOn(MallView* mall, int type) {
        // Gives each of the four open types a price of one cube and a free draw taken just now, so
        // none of them is free and the press has to pay. This overrides prices the test set up
        // earlier, and the 100 cubes replace the count owned before. A second draw on the same
        // mall needs its one-second guard to run out first, or no frame goes out.
        pto::shop::SEquipBoxData data;
        for (int t = 1; t <= 4; ++t) {
            auto* p = data.add_equipboxplandata();
            p->set_plantype(static_cast<pto::shop::EquipBoxOpenType>(t));
            p->set_consumeitemid(kCube);
            p->set_consumeitemnums(1);
            p->set_lastfreeopentime(static_cast<int32_t>(now()));
        }
        tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
        own(kCube, 100);
        if (!h.connected()) {
            ASSERT_TRUE(h.connect());
        }
        // Indexed by type less one: types 1 and 2 are box 1's single and ten draws, 3 and 4 those
        // of box 2. Type 3 thus presses Box_2/Btn_One.
        static const char* const kButtons[] = {"Root/Wnd/Box_1/Btn_One", "Root/Wnd/Box_1/Btn_Ten",
                                               "Root/Wnd/Box_2/Btn_One", "Root/Wnd/Box_2/Btn_Ten"};
        // Frames sent earlier in the test stay counted, so the wait is for one more than there
        // were, not for the first.
        const size_t before = h.sentFrames(10022).size();
        tresk::testsupport::asPressOf(
            mall, [&] { mall->onClickLotteryDraw(widget(mall->getRoot(), kButtons[type - 1])); });
        ASSERT_TRUE(h.waitForSent(10022, before + 1));
    }

    // A missing widget is noted as a failure with its path but still returned as null, so a caller
    // that goes on to use it has to check.
    static engine::ui::Widget* widget(engine::Node* root, const std::string& path) {
        auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
        EXPECT_NE(w, nullptr) << path;
        return w;
    }
    // Presses through the event dispatcher at the widget's centre, so the layout and touch
    // handling are tested along with the handler. A widget of 100 by 40 is touched at its local
    // point (50, 20), turned into world coordinates. Hidden widgets are reported first, since a
    // touch on them would prove nothing.
    static void tap(engine::Node* root, const std::string& path) {
        auto* w = widget(root, path);
        if (w == nullptr) return;
        EXPECT_TRUE(w->isAncestorsVisible() && w->isVisible()) << path;
        const engine::Size& s = w->getContentSize();
        const engine::Vec2 p = w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.touchBegan(1, p);
        d.touchEnded(1, p);
    }
    // Reads the node's own flag, without its ancestors: a node under a hidden parent can still
    // count as shown. A missing node fails the test, so an EXPECT_FALSE on a mistyped path does
    // not pass unnoticed.
    static bool shown(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n != nullptr && n->isVisible();
    }
    static std::string textAt(engine::Node* root, const std::string& path) {
        auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    // Gives an empty string while no tip is up. A tip stays readable after its press, so a test
    // that expects two in a row calls MessageTip::deinit() in between.
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    // Gives the numbers of the lit lines, in rising order; a line missing from the layout is
    // reported by shown().
    std::vector<std::string> litLines(engine::Node* root) {
        std::vector<std::string> out;
        for (int i = 1; i <= 9; ++i)
            if (shown(root, "Root/Wnd/Talent/Bright/Line_" + std::to_string(i)))
                out.push_back(std::to_string(i));
        return out;
    }

    // Declared first and so destroyed last, after the two replacement objects and the scene
    // pointer below.
    ScreenTestHarness h;
    Scenes scenes;
    DoubleReward doubleReward;
    data::SceneManagerSlot* previousScenes = nullptr;
    uitest::TestCommonScene* scene = nullptr;
};

// --- the talent tree

TEST_F(PveWorldLinks, TalentCellsLinesAndCards) {
    talent(1, 1, 3);
    talent(9, 9, 3);
    talent(5, 5, 3);
    talent(7, 7, 3);  // above the cap: not listed
    talents({{1, 1}, {9, 2}, {5, 0}, {7, 6}, {404, 1}});
    TalentView* view = openTalents();
    engine::Node* root = view->getRoot();
    ASSERT_NE(root, nullptr);
    // Three of the five entries remain: 1, 9 and 5. Talent 7 is over the cap, and 404 has no
    // config row.
    ASSERT_EQ(view->talents().size(), 3u);
    EXPECT_EQ(litLines(root), std::vector<std::string>{"9"});
    EXPECT_TRUE(shown(root, "Root/Wnd/Talent/Bright/Talent_9"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Talent/Bright/Talent_9/Level/Num"), "2");
    EXPECT_FALSE(shown(root, "Root/Wnd/Talent/Bright/Talent_5"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Talent/Bright/Talent_7"));
    // Two learned talents give two bonus lines.
    auto* list = root->getChildByPathAs<engine::ui::ListView>("Root/Wnd/PlayerInfo/Info/List");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_EQ(textAt(list->getItem(0), "Text"), "Info 1");

    // The talent at level 0 is listed: its dark cell selects it and its card shows level 0.
    tap(root, "Root/Wnd/Talent/Dark/Talent_5/Icon");
    EXPECT_EQ(view->selectedPosition(), 5);
    EXPECT_TRUE(shown(root, "Root/Wnd/SkillInfo"));
    EXPECT_EQ(textAt(root, "Root/Wnd/SkillInfo/Name"), "Talent 5");
    EXPECT_EQ(textAt(root, "Root/Wnd/SkillInfo/Level"), "Lv 0");
    EXPECT_TRUE(shown(root, "Root/Wnd/Talent/Dark/Talent_5/Select"));
    tap(root, "Root/Wnd/SkillInfo/Space");
    // Position 0 means that no talent is selected; cells count from 1.
    EXPECT_EQ(view->selectedPosition(), 0);
    EXPECT_FALSE(shown(root, "Root/Wnd/SkillInfo"));

    // A sync without talent 9 leaves no lit cell of it behind, once the tree is drawn again.
    pto::equip::SGeniusInfo sync;
    auto* one = sync.add_levelinfos();
    one->set_geniusid(1);
    one->set_level(1);
    tresk::testsupport::asHandlingOf(sync.GetTypeName(), [&] { store().processSGeniusInfo(sync); });
    EXPECT_EQ(view->talents().size(), 1u);
    // The flags count from 0, so cell 9 is entry 8. They change with the sync itself, while the
    // cells on screen follow at the redraw that the press below causes.
    EXPECT_FALSE(view->litFlags()[8]);
    tresk::testsupport::asPressOf(view, [&] { view->onClickSelectButton(1); });
    EXPECT_TRUE(litLines(root).empty());
    EXPECT_FALSE(shown(root, "Root/Wnd/Talent/Bright/Talent_9"));
}

TEST_F(PveWorldLinks, ASelectedTalentThatLeavesTheListLosesItsMark) {
    talent(1, 1, 3);
    talent(4, 4, 3);
    talents({{1, 1}, {4, 0}});
    TalentView* view = openTalents();
    engine::Node* root = view->getRoot();
    ASSERT_NE(root, nullptr);
    tap(root, "Root/Wnd/Talent/Dark/Talent_4/Icon");
    ASSERT_TRUE(shown(root, "Root/Wnd/Talent/Dark/Talent_4/Select"));

    // A sync without talent 4, then one with no talent at all: the mark goes with the talent,
    // as a window opened now would draw it, and comes back with it.
    struct Step {
        std::vector<std::pair<int, int>> levels;
        bool marked;
    };
    // The selection outlasts the talent: cell 4 loses its mark when talent 4 leaves, stays
    // unmarked through the empty sync and is marked again, without a new tap, once talent 4
    // returns at level 1. Cell 1 must not take the mark over meanwhile.
    for (const Step& s : {Step{{{1, 1}}, false}, Step{{}, false}, Step{{{4, 1}}, true}}) {
        pto::equip::SGeniusInfo sync;
        for (auto [id, level] : s.levels) {
            auto* info = sync.add_levelinfos();
            info->set_geniusid(static_cast<uint32_t>(id));
            info->set_level(static_cast<uint32_t>(level));
        }
        tresk::testsupport::asHandlingOf(sync.GetTypeName(), [&] { store().processSGeniusInfo(sync); });
        EXPECT_EQ(shown(root, "Root/Wnd/Talent/Dark/Talent_4/Select"), s.marked) << s.levels.size();
        EXPECT_FALSE(shown(root, "Root/Wnd/Talent/Dark/Talent_1/Select"));
    }
}

TEST_F(PveWorldLinks, TalentPointsAndTheLevelUpButton) {
    talent(1, 1, 3);
    talent(2, 2, 1);
    struct Case {
        int points;
        std::string shown;
    };
    // A negative count is shown as 0. The tree is opened anew for each case, because own() tells
    // no open window about the change.
    for (const Case& c : {Case{-4, "0"}, Case{0, "0"}, Case{7, "7"}}) {
        own(kPoints, c.points);
        talents({{1, 1}});
        TalentView* view = openTalents();
        EXPECT_EQ(textAt(view->getRoot(), "Root/Wnd/PlayerInfo/Points/Num"), c.shown);
        tresk::testsupport::closeAsPress(view);
    }
    // Every talent at its top (the last level entry) hides the button; one below shows it.
    talents({{1, 2}, {2, 0}}, 3);
    TalentView* top = openTalents();
    EXPECT_FALSE(shown(top->getRoot(), "Root/Wnd/PlayerInfo/Btn_Enhance"));
    EXPECT_EQ(textAt(top->getRoot(), "Root/Wnd/PlayerInfo/Btn_Enhance/Text"), "Ups 3");
    tresk::testsupport::closeAsPress(top);
    talents({{1, 1}, {2, 0}});
    TalentView* below = openTalents();
    EXPECT_TRUE(shown(below->getRoot(), "Root/Wnd/PlayerInfo/Btn_Enhance"));
}

TEST_F(PveWorldLinks, TalentLevelUpGoesOutOnlyWhenAffordable) {
    talent(1, 1, 3);
    cost(10, 1, {});
    cost(20, 2, {{kCube, 5}});
    talents({{1, 1}});
    TalentView* view = openTalents();
    ASSERT_TRUE(h.connect());
    // An empty cost row sends whatever the player owns.
    EXPECT_TRUE(view->canAfford());
    tap(view->getRoot(), "Root/Wnd/PlayerInfo/Btn_Enhance");
    EXPECT_TRUE(h.waitForSent(10008));

    // The next row wants 5 cubes: 4 fall short, a cube change that brings 5 makes it affordable.
    store().m_levelUpTimes = 1;
    own(kCube, 4);
    store().processSGeniusInfo(pto::equip::SGeniusInfo());
    tresk::testsupport::asPressOf(view, [&] { view->onClickSelectButton(0); });
    EXPECT_FALSE(view->canAfford());
    EXPECT_EQ(textAt(view->getRoot(), "Root/Wnd/PlayerInfo/Btn_Enhance/Cost/Num"), "5");
    // Exactly the price is enough. own() fires nothing, so the cube event is sent by hand, and it
    // alone must make the tree reconsider, with no press in between.
    own(kCube, 5);
    data::fireEvent(&LogicEventSystem::CubeCountChange);
    EXPECT_TRUE(view->canAfford());
}

TEST_F(PveWorldLinks, TalentWithoutACostRowShowsTheShortfallAndARefusedSendTheTip) {
    talent(1, 1, 3);
    talents({{1, 1}});
    TalentView* view = openTalents();
    // No cost row at all means the level-up can't be afforded, whereas an empty row makes it free.
    // The press then ends in the shortfall tip and sends nothing.
    EXPECT_FALSE(view->canAfford());
    tresk::testsupport::asPressOf(view, [&] { view->onClickObtainButton(); });
    EXPECT_EQ(tipText(), "T120014");

    // Affordable but disconnected: the refused send says so.
    cost(10, 1, {});
    store().processSGeniusInfo(pto::equip::SGeniusInfo());
    tresk::testsupport::asPressOf(view, [&] { view->onClickSelectButton(0); });
    ASSERT_TRUE(view->canAfford());
    // Drops the first tip, so the text read next can only come from the second press.
    MessageTip::deinit();
    tresk::testsupport::asPressOf(view, [&] { view->onClickObtainButton(); });
    EXPECT_EQ(tipText(), "T3004");
}

TEST_F(PveWorldLinks, TheObtainAnimationFliesOnHitAndRevealsTheTalent) {
    talent(1, 1, 3);
    talent(4, 4, 3);
    talents({{1, 1}, {4, 1}});
    cost(10, 1, {});
    TalentView* view = openTalents();
    engine::Node* root = view->getRoot();

    // A talent nobody here asked for plays nothing, nor one without its record.
    pto::equip::SGeniusLevelUp gained;
    gained.set_geniusid(4);
    gained.set_level(2);
    // This message comes before any press of the button, so the tree has to ignore it. The same
    // message plays further down, once obtain() has been called.
    serverSends(10012, gained);
    EXPECT_FALSE(view->animating());
    obtain(view);
    pto::equip::SGeniusLevelUp unknown;
    unknown.set_geniusid(404);
    serverSends(10012, unknown);
    EXPECT_FALSE(view->animating());

    obtain(view);
    serverSends(10012, gained);
    EXPECT_TRUE(view->animating());
    EXPECT_EQ(view->gainedPosition(), 4);
    EXPECT_TRUE(shown(root, "Root/Mask"));
    EXPECT_FALSE(shown(root, "Root/Mask/GetTalent"));
    EXPECT_TRUE(shown(root, "Root/Space"));
    // One sound at the start; the second follows when the flight begins.
    EXPECT_EQ(scenes.sounds, std::vector<int>{536});

    // Only an event named exactly "hit" starts the flight.
    for (const char* other : {"hitx", "hi"}) view->onFrameEvent(other);
    EXPECT_FALSE(shown(root, "Root/effectParent"));
    // The first effect's own "hit" frame.
    h.frames(20, 1.f / 60.f);
    EXPECT_TRUE(shown(root, "Root/effectParent"));
    EXPECT_EQ(scenes.sounds, (std::vector<int>{536, 537}));
    engine::Node* target = root->getChildByPath("Root/Wnd/Talent/Dark/Talent_4");
    // The flying effect is lined up with the dark cell of the talent gained, so its place follows
    // the talent's Slot and is not fixed.
    EXPECT_EQ(root->getChildByPath("Root/effectParent/World_Talent_eff02")->getPosition().x,
              target->getPosition().x);

    // The flight's last frame: the reveal with its animation.
    h.frames(40, 1.f / 60.f);
    EXPECT_FALSE(view->animating());
    EXPECT_FALSE(shown(root, "Root/effectParent"));
    EXPECT_TRUE(shown(root, "Root/Mask/GetTalent"));
    EXPECT_EQ(textAt(root, "Root/Mask/GetTalent/Name"), "Talent 4");
    ASSERT_NE(view->talentTimeline(), nullptr);
    EXPECT_EQ(view->talentTimeline()->getCurrentAnimation(), "animation1");
    // The cover that takes the skip tap stays until the reveal animation has ended, even though
    // the tree no longer counts as animating.
    h.frames(60, 1.f / 60.f);
    EXPECT_FALSE(shown(root, "Root/Space"));

    tap(root, "Root/Mask/GetTalent/Space");
    EXPECT_FALSE(shown(root, "Root/Mask"));
}

TEST_F(PveWorldLinks, ASkipAfterTheFlightJumpsToTheRevealFrame) {
    talent(4, 4, 3);
    talents({{4, 1}});
    cost(10, 1, {});
    TalentView* view = openTalents();
    engine::Node* root = view->getRoot();
    pto::equip::SGeniusLevelUp gained;
    // The level is left at its default of 0; the id is what picks the talent to reveal.
    gained.set_geniusid(4);
    obtain(view);
    serverSends(10012, gained);
    h.frames(20, 1.f / 60.f);
    ASSERT_TRUE(shown(root, "Root/effectParent"));
    tap(root, "Root/Space");
    EXPECT_FALSE(view->animating());
    EXPECT_FALSE(shown(root, "Root/Space"));
    EXPECT_FALSE(shown(root, "Root/effectParent"));
    EXPECT_TRUE(shown(root, "Root/Mask/GetTalent"));
    ASSERT_NE(view->talentTimeline(), nullptr);
    // A skip lands on the reveal's frame with the timeline at rest, while a flight left to finish
    // plays "animation1" instead. The checks below tell the two ways apart.
    EXPECT_EQ(view->talentTimeline()->getCurrentFrame(), TalentView::kRevealFrame);
    EXPECT_FALSE(view->talentTimeline()->isPlaying());
    EXPECT_NE(view->talentTimeline()->getCurrentAnimation(), "animation1");
    // The back key closes the tree.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(scene->getChildByName("TalentView"), nullptr);
}

// --- the mall

pto::shop::EquipBoxPlan boxPlan(int type, int consumeId, int nums, int lastFree) {
    pto::shop::EquipBoxPlan p;
    p.set_plantype(static_cast<pto::shop::EquipBoxOpenType>(type));
    p.set_consumeitemid(consumeId);
    p.set_consumeitemnums(nums);
    // In server seconds. The next free draw comes one interval later, so now() starts a full
    // countdown and 0 makes the draw free at once.
    p.set_lastfreeopentime(lastFree);
    return p;
}

TEST_F(PveWorldLinks, MallBoxesCountDownAndTheRefreshStopsWhenBothAreFree) {
    pto::shop::SEquipBoxData data;
    *data.add_equipboxplandata() = boxPlan(1, kCube, 10, static_cast<int>(now()));
    *data.add_equipboxplandata() = boxPlan(2, kCube, 90, 0);
    *data.add_equipboxplandata() = boxPlan(3, kCube, 20, 0);
    *data.add_equipboxplandata() = boxPlan(4, kCube, 180, 0);
    data.set_tip("Lucky day");
    tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
    doubleReward.open = true;
    MallView* mall = openMall();
    engine::Node* root = mall->getRoot();
    // Asked once, with type 4. The answer had to be set before the mall opened, since the icon is
    // drawn from it at that time.
    EXPECT_EQ(doubleReward.asked, std::vector<int>{4});
    EXPECT_TRUE(shown(root, "Root/Wnd/Icon_Anniversary"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Box_1/Cost_2"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_1/Cost_2/Num"), "10");
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_1/Tips_1"), "24:00:00");
    EXPECT_FALSE(shown(root, "Root/Wnd/Box_1/Tips_2"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_1/Cost/Num"), "90");
    EXPECT_TRUE(shown(root, "Root/Wnd/Box_2/Tips_3"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_2/Cost_2/Num"), "180");
    EXPECT_TRUE(shown(root, "Root/Wnd/Box_2/Lucky"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_2/Lucky/Text"), "Lucky day");
    EXPECT_TRUE(mall->isScheduled("updateSysPlan"));

    // Moving the clock redraws nothing by itself; the frames let the scheduled refresh run. Ten
    // seconds of the day are gone, which leaves 23:59:50.
    ScreenTestHarness::serverSeconds += 10;
    h.frames(31);
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_1/Tips_1"), "23:59:50");

    // Both free: the refresh stops; new box data with a countdown start it again, the open mall
    // redrawing on the store's event.
    ScreenTestHarness::serverSeconds += kDay;
    h.frames(31);
    EXPECT_TRUE(shown(root, "Root/Wnd/Box_1/Tips_2"));
    EXPECT_FALSE(mall->isScheduled("updateSysPlan"));
    pto::shop::SEquipBoxData again;
    *again.add_equipboxplandata() = boxPlan(3, kCube, 20, static_cast<int>(now()));
    tresk::testsupport::asHandlingOf(again.GetTypeName(), [&] { store().processSEquipBoxData(again); });
    EXPECT_TRUE(mall->isScheduled("updateSysPlan"));
    EXPECT_FALSE(shown(root, "Root/Wnd/Box_2/Lucky"));
}

// The rule tip's odds come with the box plans: new plans under the open mall are drawn, as a
// mall opened then draws them.
TEST_F(PveWorldLinks, MallRuleTipFollowsTheBoxPlans) {
    auto plans = [&](const char* odds) {
        pto::shop::SEquipBoxData data;
        *data.add_equipboxplandata() = boxPlan(4, kCube, 180, 0);
        data.mutable_equipboxplandata(0)->set_dropprobdesc(odds);
        tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
    };
    plans("odds one");
    MallView* mall = openMall();
    EXPECT_EQ(textAt(mall->getRoot(), "Root/Wnd/Btn_Rule/Tips/ScrollView/Text"), "odds one");
    // The mall stays open between the two sets of plans, so the new text has to arrive through the
    // store's event.
    plans("odds two");
    EXPECT_EQ(textAt(mall->getRoot(), "Root/Wnd/Btn_Rule/Tips/ScrollView/Text"), "odds two");
}

TEST_F(PveWorldLinks, MallDrawsFreeOrPaidOrToThePurchaseFlow) {
    pto::shop::SEquipBoxData data;
    *data.add_equipboxplandata() = boxPlan(1, kCube, 10, 0);
    *data.add_equipboxplandata() = boxPlan(2, kCube, 90, 0);
    *data.add_equipboxplandata() = boxPlan(3, 777, 20, static_cast<int>(now()));
    tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
    MallView* mall = openMall();
    engine::Node* root = mall->getRoot();
    ASSERT_TRUE(h.connect());

    // Box 1's free single draw needs nothing owned; two taps within the second send one.
    tap(root, "Root/Wnd/Box_1/Btn_One");
    tap(root, "Root/Wnd/Box_1/Btn_One");
    ASSERT_TRUE(h.waitForSent(10022));
    // Gives a second frame, had one been sent, time to arrive before the count is checked.
    h.frames(5);
    EXPECT_EQ(h.sentFrames(10022).size(), 1u);
    EXPECT_FALSE(mall->canDraw());
    h.frames(31);
    EXPECT_TRUE(mall->canDraw());

    // Ten draws are never free; with nothing owned nothing goes out (the bar's purchase flow
    // opens instead, of type 0 for an unknown currency).
    tresk::testsupport::asPressOf(mall,
                                  [&] { mall->onClickLotteryDraw(widget(root, "Root/Wnd/Box_1/Btn_Ten")); });
    tresk::testsupport::asPressOf(mall,
                                  [&] { mall->onClickLotteryDraw(widget(root, "Root/Wnd/Box_2/Btn_One")); });
    h.frames(5);
    EXPECT_EQ(h.sentFrames(10022).size(), 1u);
    // Exactly the price of the ten draw, the smallest count that may go out.
    own(kCube, 90);
    tresk::testsupport::asPressOf(mall,
                                  [&] { mall->onClickLotteryDraw(widget(root, "Root/Wnd/Box_1/Btn_Ten")); });
    ASSERT_TRUE(h.waitForSent(10022, 2));
    auto sent = h.sentOf<pto::shop::COpenEquipBox>(10022);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].opentype(), 1);
    EXPECT_EQ(sent[1].opentype(), 2);
}

// There is no connection and no box data here. The press still gets as far as the send, and
// because that is refused the one-second guard is not started, so the player may try again at
// once.
TEST_F(PveWorldLinks, MallRefusedSendShowsTheTipAndKeepsTheDrawReady) {
    MallView* mall = openMall();
    tresk::testsupport::asPressOf(
        mall, [&] { mall->onClickLotteryDraw(widget(mall->getRoot(), "Root/Wnd/Box_1/Btn_One")); });
    EXPECT_EQ(tipText(), "T3004");
    EXPECT_TRUE(mall->canDraw());
}

TEST_F(PveWorldLinks, MallDropListRowsOfFive) {
    pto::shop::SEquipBoxData data;
    auto p = boxPlan(1, kCube, 10, 0);
    for (int i = 0; i < 6; ++i) p.add_planitem()->set_itemid(kSword);
    *data.add_equipboxplandata() = p;
    tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
    MallView* mall = openMall();
    engine::Node* root = mall->getRoot();
    tap(root, "Root/Wnd/Box_2/Btn_Info");
    EXPECT_TRUE(shown(root, "Root/Wnd/Introduction"));
    // Box 2 has no plan, so its list is empty. It is opened before box 1's to show that the rows
    // belong to the box tapped last.
    EXPECT_EQ(mall->numberOfCellsInTableView(mall->table()), 0);
    tap(root, "Root/Wnd/Introduction/Close");
    tap(root, "Root/Wnd/Box_1/Btn_Info");
    // Six drops in rows of five make two rows, and the second row holds a single item, so its
    // cells 2 to 5 are hidden.
    ASSERT_EQ(mall->numberOfCellsInTableView(mall->table()), 2);
    engine::ui::TableViewCell* second = mall->tableCellAtIndex(mall->table(), 1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->getChildByPath("Cell/Item_1")->isVisible());
    for (int k = 2; k <= 5; ++k)
        EXPECT_FALSE(second->getChildByPath("Cell/Item_" + std::to_string(k))->isVisible());
}

// The server's clock set back past a free time that had passed: the countdown comes back and
// its refresh runs again, though both boxes were free and the refresh had stopped.
TEST_F(PveWorldLinks, MallCountsDownAgainWhenTheServersClockIsSetBack) {
    pto::shop::SEquipBoxData data;
    *data.add_equipboxplandata() = boxPlan(1, kCube, 10, static_cast<int>(now()));
    tresk::testsupport::asHandlingOf(data.GetTypeName(), [&] { store().processSEquipBoxData(data); });
    MallView* mall = openMall();
    engine::Node* root = mall->getRoot();
    ScreenTestHarness::serverSeconds += kDay + 10;
    h.frames(31);
    ASSERT_TRUE(shown(root, "Root/Wnd/Box_1/Tips_2"));
    ASSERT_FALSE(mall->isScheduled("updateSysPlan"));

    // The clock now stands 10 seconds after the last free draw, leaving a day less 10 seconds:
    // 23:59:50. The refresh had stopped, so the time sync event is what has to bring the countdown
    // back.
    ScreenTestHarness::serverSeconds -= kDay;
    data::fireEvent(&LogicEventSystem::ServerTimeSync);
    EXPECT_FALSE(shown(root, "Root/Wnd/Box_1/Tips_2"));
    EXPECT_TRUE(shown(root, "Root/Wnd/Box_1/Tips_1"));
    EXPECT_EQ(textAt(root, "Root/Wnd/Box_1/Tips_1"), "23:59:50");
    EXPECT_TRUE(mall->isScheduled("updateSysPlan"));
}

// The drop list up follows new box data: its rows are the store's drops of the box shown.
TEST_F(PveWorldLinks, MallDropListShownFollowsNewBoxData) {
    auto dataWith = [](int items) {
        pto::shop::SEquipBoxData data;
        auto p = boxPlan(1, kCube, 10, 0);
        for (int i = 0; i < items; ++i) p.add_planitem()->set_itemid(kSword);
        *data.add_equipboxplandata() = p;
        return data;
    };
    // The list stays up through three sets of data: 6 drops fill 2 rows, 11 fill 3 and none leaves
    // 0, with no tap on the box in between.
    store().processSEquipBoxData(dataWith(6));
    MallView* mall = openMall();
    tap(mall->getRoot(), "Root/Wnd/Box_1/Btn_Info");
    ASSERT_EQ(mall->numberOfCellsInTableView(mall->table()), 2);
    store().processSEquipBoxData(dataWith(11));
    EXPECT_EQ(mall->numberOfCellsInTableView(mall->table()), 3);
    EXPECT_EQ(mall->shownDrops().size(), 11u);
    store().processSEquipBoxData(dataWith(0));
    EXPECT_EQ(mall->numberOfCellsInTableView(mall->table()), 0);
}

TEST_F(PveWorldLinks, AnOpeningShowsOneEquipmentPopupPerGoodPieceInTurn) {
    store().processSEquipBoxData(pto::shop::SEquipBoxData());
    MallView* mall = openMall();
    auto* weak = row<config::item::BaseItemConfig>(kSword + 10000);
    // Quality 3 is below the setting of 4, so the two pieces of this item won below bring no
    // popup.
    weak->Classification = {MallView::kEquipmentType, 0, 0, 3, 0};
    drawOn(mall, 3);
    pto::shop::SOpenEquipBoxResult result;
    result.set_opentype(pto::shop::EquipBoxOpenType_3);
    result.mutable_notice()->set_opttype(1);
    auto* won = result.mutable_notice()->add_itemlist();
    won->set_itemid(kSword);
    // Three swords make three popups: one shown at the end of the animation, two left in the
    // store's queue. A popup stands for one piece, not for one entry of the list.
    won->set_itemnums(3);
    auto* low = result.mutable_notice()->add_itemlist();
    low->set_itemid(kSword + 10000);
    low->set_itemnums(2);
    serverSends(10023, result);
    ASSERT_NE(mall->boxAnimation(2), nullptr);
    EXPECT_TRUE(shown(mall->getRoot(), "Root/Open_Box/Node_2"));
    EXPECT_FALSE(shown(mall->getRoot(), "Root/Open_Box/Node_1"));

    // The burst plays its sound, the end shows the first popup and queues the other two.
    h.frames(70, 1.f / 30.f);
    ASSERT_FALSE(scenes.sounds.empty());
    EXPECT_EQ(scenes.sounds.front(), 539);  // the item-gain popup adds its own
    EXPECT_FALSE(shown(mall->getRoot(), "Root/Open_Box"));
    auto* popup = dynamic_cast<GetEquipView*>(scene->getChildByName("showEquipGet"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 700);
    EXPECT_EQ(textAt(popup->getRoot(), "Root/Wnd/NewItem/Getitem/Name"), "Sword");
    EXPECT_EQ(store().m_pendingEquipShows.size(), 2u);

    // Closed by the button, then by the back key: each close brings the next.
    tap(popup->getRoot(), "Root/Wnd/NewItem/Btn_Confirm");
    // The next popup is looked for a frame after the close. The queue shrinks as popups open, so
    // it is already empty while the third one is still up.
    h.frames(1);
    ASSERT_NE(scene->getChildByName("showEquipGet"), nullptr);
    EXPECT_EQ(store().m_pendingEquipShows.size(), 1u);
    h.key(engine::KeyCode::Back);
    h.frames(1);
    ASSERT_NE(scene->getChildByName("showEquipGet"), nullptr);
    EXPECT_TRUE(store().m_pendingEquipShows.empty());
    h.key(engine::KeyCode::Back);
    h.frames(1);
    EXPECT_EQ(scene->getChildByName("showEquipGet"), nullptr);
}

TEST_F(PveWorldLinks, OneOpeningQueuesAtMostTheCapOfEquipmentPopups) {
    MallView* mall = openMall();
    pto::shop::SOpenEquipBoxResult result;
    result.set_opentype(pto::shop::EquipBoxOpenType_2);
    result.mutable_notice()->set_opttype(1);
    auto* won = result.mutable_notice()->add_itemlist();
    won->set_itemid(kSword);
    won->set_itemnums(4000000000u);  // read as a signed count: negative, nothing shown
    auto* many = result.mutable_notice()->add_itemlist();
    many->set_itemid(kSword);
    // Far more than the cap, to show that the count sent by the server does not decide how many
    // popups are queued. The entry above becomes 4000000000 - 4294967296 = -294967296 as a signed
    // 32-bit count.
    many->set_itemnums(100000);
    drawOn(mall, 2);
    serverSends(10023, result);
    // The end of the animation is reported by hand, so no frames have to run.
    mall->onBoxAnimationEvent("end2");
    ASSERT_NE(scene->getChildByName("showEquipGet"), nullptr);
    // One less than the cap, because the first popup is already on the scene and no longer in the
    // queue.
    EXPECT_EQ(store().m_pendingEquipShows.size(), static_cast<size_t>(MallView::kMaxEquipPopups - 1));
    EXPECT_TRUE(h.logs.contains("equipment popups in one opening"));
}

TEST_F(PveWorldLinks, APopupGoneWithItsSceneOpensNoNext) {
    // The first call opens its popup at once; the second finds one up and waits in the queue.
    store().showEquipGet(kSword, true);
    store().showEquipGet(kSword, true);
    ASSERT_NE(scene->getChildByName("showEquipGet"), nullptr);
    ASSERT_EQ(store().m_pendingEquipShows.size(), 1u);
    // The popup goes because its scene is being left, not because the player closed it. Had that
    // counted as a close, the queue would have shrunk and a new popup would have opened on the
    // scene being left.
    tresk::testsupport::asSceneLeave([&] { scene->removeAllChildren(); });
    h.frames(1);
    EXPECT_EQ(scene->getChildByName("showEquipGet"), nullptr);
    EXPECT_EQ(store().m_pendingEquipShows.size(), 1u);
}

// A result plays on the mall whose draw asked for it: not on a mall opened after the one that
// drew, nor on one whose draw was of another box.
TEST_F(PveWorldLinks, AnOpeningPlaysOnlyOnTheMallThatAskedForIt) {
    pto::shop::SOpenEquipBoxResult result;
    result.set_opentype(pto::shop::EquipBoxOpenType_1);
    result.mutable_notice()->set_opttype(1);
    MallView* second = nullptr;
    {
        // The reference keeps the first mall alive after it is taken off the scene, up to the end
        // of this block. Its destruction thus comes after the second mall has opened, and must not
        // disturb what the second one listens to.
        engine::RefPtr<MallView> first(openMall());
        drawOn(first.get(), 1);
        second = tresk::testsupport::asSceneEntry([this] {
            return ui::neighbours::openWindow<MallView>(
                scene, [] { return tresk::testsupport::opened::whole<MallView>(); });
        });
        // The old mall is closed by name before the new one is added under the same name, so the
        // lookup can't find the wrong one.
        tresk::testsupport::closeAsPress(scene->getChildByName("MallView"));
        scene->addChild(second, 0, "MallView");
    }  // the old mall goes after the new one opened
    h.frames(1);
    serverSends(10023, result);
    EXPECT_FALSE(shown(second->getRoot(), "Root/Open_Box"));
    // The second mall has now asked, but for type 3, while the result is for type 1; having a draw
    // under way is not enough, the type has to match too.
    drawOn(second, 3);
    serverSends(10023, result);
    EXPECT_FALSE(shown(second->getRoot(), "Root/Open_Box"));
    h.frames(31);  // past the draw guard
    drawOn(second, 1);
    serverSends(10023, result);
    EXPECT_TRUE(shown(second->getRoot(), "Root/Open_Box"));
}

// --- the lobby's red point, and the wiring

TEST_F(PveWorldLinks, TheLobbyOpensTheEquipmentPopupOnTheStoresNotice) {
    // A scene type other than the lobby's: the holder hears the notice but opens nothing. The same
    // call works once the type is set back.
    scenes.type = 4;
    store().showEquipGet(kSword, false);
    EXPECT_EQ(scene->getChildByName("showEquipGet"), nullptr);
    scenes.type = data::kSceneLobby;
    store().showEquipGet(kSword, false);
    auto* popup = dynamic_cast<GetEquipView*>(scene->getChildByName("showEquipGet"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(textAt(popup->getRoot(), "Root/Wnd/NewItem/Getitem/NaInfome"), "Sharp");
}

TEST_F(PveWorldLinks, TheEquipmentPopupOpensOnItsItemAndDrawsAsAFreshCopyAfterTheBagChanges) {
    scenes.type = data::kSceneLobby;
    store().showEquipGet(kSword, false);
    auto* popup = dynamic_cast<GetEquipView*>(scene->getChildByName("showEquipGet"));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->windowRecord(), nullptr);
    ASSERT_EQ(popup->windowRecord()->arguments.size(), 1u);
    // The window's record keeps the item id it was opened with as its one argument, which is what
    // a fresh copy needs to show the same item.
    EXPECT_EQ(std::get<int64_t>(popup->windowRecord()->arguments[0].value), kSword);
    tresk::testsupport::expectCopyDrawsAsWindow(popup, scene);
    pto::backpack::SSynItem bag;
    auto* entry = bag.add_info();
    entry->set_itemid(kSword);
    entry->set_itemnum(7);
    // The bag now holds seven swords while the popup is up. The popup must still match a copy
    // opened at this point, so whatever it draws from the bag has to have followed the change.
    ItemManager::s_pItemManager.processSSynItem(bag);
    tresk::testsupport::expectCopyDrawsAsWindow(popup, scene);
}

}  // namespace pveworldtest
