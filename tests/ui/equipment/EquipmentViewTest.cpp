// The hero equipment screen on the screen bench: the equipment store fed by server frames,
// requests decoded as the server receives them, level-up, awake and skin rows made in memory,
// and recording doubles for the model widgets, the jump dispatcher and the lobby node.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "logic/logic.pb.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/Timeline.h"
#include "events/LogicEventSystem.h"
#include "tests/support/OpenedWindows.h"
#include "testkit/AppWays.h"
#include "tests/support/FireSet.h"
#include "ui/common/BackKeyListener.h"
#include "tests/ui/equipment/EquipmentFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/features/bag/CommonRulerTipsView.h"
#include "ui/features/equipment/EquipComposeView.h"
#include "ui/features/equipment/EquipMakingView.h"
#include "ui/features/equipment/EquipmentAnswer.h"
#include "ui/features/equipment/EquipmentView.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "engine/ui/Text.h"
#include "tests/support/RecordCopy.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace equipviewtest {

using engine::Node;
using equiptest::kBoots;
using equiptest::kCrown;
using equiptest::kHalo;
using equiptest::kHelm;
using equiptest::kRing;
using equiptest::piece;
using Ids = std::vector<uint64_t>;

// skin() uses this number three times: as the id of the card row, as the uid the server frame
// carries, and as the base of the level row's id (1120170 + 19 = 1120189). Changing it in one
// place only would part the frame from its rows.
constexpr int kSkinCard = 1120170;
constexpr int kRag = 6;      // position 4, quality 1
constexpr int kSword = 7;    // position 4, quality 5, max level 3, three level-up entries
constexpr int kBroken = 8;   // position 4, quality 5, max level 5, entry 1 has one cost item
constexpr int kCube = 330110;
constexpr int kBooty = 20110;
constexpr int kOre = 800110;
constexpr int kStardust = 960110;
constexpr int kProtect = 970110;
// There are four of these because a list row has four cells, so owning all of them fills exactly
// one row. The case "four refine" relies on that to check that every cell of the last row is
// drawn.
constexpr int kRefineA = 980110, kRefineB = 981110, kRefineC = 982110, kRefineD = 983110;

// Stands in for the model widgets. Each call stores its arguments for the test to compare and
// hands back a plain node, so the screen has something to attach. A later createModel overwrites
// the earlier record, while resetPlayAction appends, which makes the length of actions the measure
// of how many models were set up.
struct ModelDouble : ui::neighbours::ModelWidgetCalls {
    Node* createModel(const std::array<std::string, 4>& res, float s, bool extra, int first, int second, bool loop,
                      bool noCulling) override {
        resources = res;
        scale = s;
        flags = {extra, loop, noCulling};
        styles = {first, second};
        model = Node::create();
        return model;
    }
    void resetPlayAction(Node*, bool firstPart, int style, bool flag) override {
        // The entry reads part:style:flag with bools written as 0 or 1, so "1:19:1" is the first
        // part set to style 19 with the flag on.
        actions.push_back(std::to_string(firstPart) + ":" + std::to_string(style) + ":" + std::to_string(flag));
    }
    void setModelRotation(Node*, float x, float y, float z) override { rotation = {x, y, z}; }
    Node* createOutline() override { return Node::create(); }
    std::array<std::string, 4> resources;
    float scale = 0;
    std::array<bool, 3> flags{};
    std::array<int, 2> styles{};
    std::vector<std::string> actions;
    std::array<float, 3> rotation{};
    // Stays null until createModel runs, so a null here proves that the screen asked for no model.
    Node* model = nullptr;
};

struct JumpDouble : ui::neighbours::LobbyJumpCalls {
    void jumpUIByType(int code, const std::string& parameter, Node*) override {
        // Code and parameter are joined by a bar, so a jump with an empty parameter is recorded as
        // "17000|".
        jumps.push_back(std::to_string(code) + "|" + parameter);
    }
    std::vector<std::string> jumps;
};

// Gives the screen the node it asks for as the lobby. The fixture points it at the test scene, and
// the tests look for the purchase windows among that scene's children.
struct LobbyDouble : ui::neighbours::LobbyMatchCalls {
    Node* lobbyNode() override { return lobby; }
    Node* lobby = nullptr;
};

// Sets up tables, texts and doubles before a test body runs and undoes them afterwards. The
// doubles are members of the fixture and are installed by address, so the destructor has to remove
// them while they still exist; left installed, they would dangle into the next test.
class EquipmentScreen : public equiptest::EquipmentTest {
protected:
    EquipmentScreen() {
        addRows();
        // These texts keep a #1 placeholder inside brackets, so an assertion sees both which text
        // was chosen and what was put into it: id 98006 with 1200 shows as "T98006(1200)".
        for (int id : {98006, 98005, 100258, 120043})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id) + "(#1)");
        // The two count texts differ in their first word, so a test can tell from the label alone
        // whether the screen judged the stock enough: "ok 5/5" against "short 1/3".
        tresk::testsupport::addUiText(191008, "ok #1/#2");
        tresk::testsupport::addUiText(191007, "short #1/#2");
        for (int id : {120038, 120007, 120008, 10831, 246, 120044})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::install(&models);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(&jumps);
        // The scene comes from the base fixture, whose constructor has already finished when this
        // body runs.
        lobby.lobby = scene;
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::install(&lobby);
    }
    ~EquipmentScreen() override {
        ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::remove(&models);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::remove(&jumps);
        ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::remove(&lobby);
        // The manager is a singleton that skin() fills with a card. Destroying it here keeps that
        // card from showing up as the carried hero's skin in the next test, where one case needs
        // there to be none.
        CEnhanceMgr::destroyInstance();
    }

    static config::item::BaseItemConfig* item(int id, int type, const std::string& name) {
        auto* r = configrows::row<config::item::BaseItemConfig>(id);
        r->Name = name;
        // The second number is the item type. addRows passes 1 for the booty, 42 for the refine
        // materials and 2 for the rest, and the refine materials are the ones the equipment list
        // shows.
        r->Classification = {2, type, 0, 3, 0};
        r->Icon = name + ".png";
        return r;
    }
    static config::equip::EquipBaseConfig* kind(int id, int position, int quality, int maxLevel) {
        auto* r = configrows::row<config::equip::EquipBaseConfig>(id);
        r->Name = "kind" + std::to_string(id);
        // The order in the row differs from the order of the parameters: position comes first, the
        // level limit fourth and quality last. kind(kSword, 4, 5, 3) therefore stores {4, 1, 0, 3,
        // 5}.
        r->Classification = {position, 1, 0, maxLevel, quality};
        return r;
    }
    // Makes one level-up entry with one cost for each pair, in the order given. The panel tests
    // rely on that order, cubes first and ore second.
    static const config::equip::EquipLevelUpCostConfig* cost(int id, std::vector<std::pair<int, int>> items) {
        auto* r = configrows::row<config::equip::EquipLevelUpCostConfig>(id);
        for (auto [itemId, count] : items) {
            auto c = std::make_unique<config::equip::EquipLevelUpCostConfig::CostItemConfig>();
            c->Cost = std::make_unique<config::item::ItemInfo>();
            // The item row is looked up at once, not when the cost is used, so the item rows have
            // to be made before any cost row that names them.
            c->Cost->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
            c->Cost->Count = count;
            r->Costs.push_back(std::move(c));
        }
        return r;
    }
    // An awake step from `level`: limit, fall, base rate, rate per stardust, most stardust.
    static config::equip::EquipAwakeLevelUpConfig* awake(int level, int limit, int costItem, int costCount,
                                                         bool protect = true) {
        // The level is folded into the row id: level 0 gives 10465, level 1 gives 20465 and level
        // 5 gives 60465. Each level therefore has a row of its own.
        auto* r = configrows::row<config::equip::EquipAwakeLevelUpConfig>(level * 10000 + 10465);
        // Rates count 1000 to the percent. The base of 30000 shows as 30%, and each stardust adds
        // 5000, so two stardust show 40% and three show 45%. The 10 is the ceiling the stardust
        // chooser stops at.
        r->Step = {0, limit, 1, 30000, 5000, 10, kStardust};
        r->ProtectEnabled = protect;
        r->ProtectItem = kProtect;
        auto c = std::make_unique<config::item::ItemInfo>();
        c->Item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(costItem);
        c->Count = costCount;
        r->Costs.push_back(std::move(c));
        return r;
    }
    // Fills the tables from the bottom up: items first, then the costs that look them up, then the
    // kinds that point at the costs. Helm, boots, ring, crown and halo have no row here; their ids
    // come from the base fixture's namespace.
    void addRows() {
        item(kCube, 2, "Cube");
        item(kBooty, 1, "Booty");
        item(kOre, 2, "Ore");
        item(kStardust, 2, "Stardust");
        item(kProtect, 2, "Protect");
        item(CoinBar::kCubeShopItem, 2, "Cube pack");
        for (int id : {kRefineA, kRefineB, kRefineC, kRefineD}) item(id, 42, "Refine" + std::to_string(id));
        kind(kRag, 4, 1, 10);
        auto* levels = configrows::row<config::equip::EquipLevelUpConfig>(70);
        // Three equal entries, each asking for 5 cubes and 3 ore. A piece uses the entry whose
        // index is its level, and since all entries cost the same, the expected texts stay the
        // same after a level-up from 1 to 2.
        for (int e = 0; e < 3; ++e) levels->Steps.push_back(cost(71 + e, {{kCube, 5}, {kOre, 3}}));
        kind(kSword, 4, 5, 3)->LevelUp = levels;
        // Shorter than its kind's level limit of 5 on purpose. Entry 1 lacks the second cost, and
        // there is no entry from level 2 on, which gives the two kinds of unusable data the
        // refusal test needs.
        auto* broken = configrows::row<config::equip::EquipLevelUpConfig>(80);
        broken->Steps.push_back(cost(81, {{kCube, 5}, {kOre, 3}}));
        broken->Steps.push_back(cost(82, {{kCube, 5}}));
        kind(kBroken, 4, 5, 5)->LevelUp = broken;
        // Levels 0, 1 and 5 are paid in booty and level 2 in cubes, so a test picks the currency
        // by picking the awake level. Levels 3 and 4 have no row.
        awake(0, 5, kBooty, 100);
        awake(1, 5, kBooty, 100);
        awake(2, 5, kCube, 2);
        awake(5, 5, kBooty, 100);
        // Awake levels up to this value are tried without a question; above it an unprotected
        // attempt asks first. The pointer is kept so that a test can put another value into the
        // row after set-up.
        protectLevel = configrows::row<config::common::SvrGameConfig>(12080240);
        protectLevel->Value = "1";
    }
    // The carried hero's skin card (type 112, on the hero site) sent by the server, and its skin row.
    void skin() {
        // Builds the rows before the frame goes out, then checks that the manager took the card as
        // the carried hero's. The asserts leave only this helper when they fail, not the test that
        // called it.
        auto* card = configrows::row<config::skill::EnhanceConfig>(kSkinCard);
        card->CardType = 112;
        card->CardClass = 1;
        card->ListState = 1;
        auto* level = configrows::row<config::skill::EnhanceLevelConfig>(kSkinCard + 19);
        level->Card = card;
        card->Levels.push_back(level);
        auto* s = configrows::row<config::hero::HeroSkinConfig>(500);
        s->Enhance = card;
        s->ModelFile = "Models/a.c3b";
        s->Model2 = "Models/b.c3b";
        s->ModelName3 = "c";
        s->ModelName4 = "d";
        s->ModelScale = 3;
        // Called for its effect: it makes the manager exist before the frame arrives. The previous
        // test's destructor destroyed the last one.
        CEnhanceMgr::Instance();
        pto::logic::SSyncEnhanceInfo m;
        auto* e = m.add_enhanceinfos();
        e->set_uid(kSkinCard);
        e->set_level(1);
        e->set_curlevelpourtimes(0);
        e->set_unlocked(true);
        e->set_choosedsite(0);
        e->set_herosite(0);
        // Delivering only hands the frame over; handleAll then lets it be processed. The check
        // that follows needs both.
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<pto::logic::SSyncEnhanceInfo>(), m));
        h.handleAll();
        ASSERT_EQ(CEnhanceMgr::Instance()->getCurSelectHeroEnhanceId(), kSkinCard);
    }

    // Keeps the new screen in view, which the other helpers read. A test that opens the screen
    // again closes the old one first, and nodes taken from the old one must not be used after
    // that.
    EquipmentView* openView() {
        view = open<EquipmentView>();
        return view;
    }
    Node* at(const std::string& path) const { return view->getRoot()->getChildByPath(path); }
    Node* menu() const { return view->getOperateMenu(); }
    Node* levelPanel() const { return view->getLevelUpPanel(); }
    Node* enhancePanel() const { return view->getEnhancePanel(); }
    // Wear slots are numbered from 1, and the tap target sits inside Item, the part that is hidden
    // while the slot is empty.
    Node* slotHot(int slot) const { return at("Root/Wnd/Hero/Cell_" + std::to_string(slot) + "/Item/Btn_Hot"); }
    // The list cell's tap target of a piece, or null when no drawn row shows it.
    Node* listHot(uint64_t uid) const {
        // Searches the drawn rows cell by cell. A row that is not drawn gives a null cell, and a
        // separator row has no EquipCell child, so both are passed over. Hidden cells are skipped
        // too, since they may still carry the id of an earlier piece.
        auto* table = view->getTable();
        for (long r = 0; r < view->numberOfCellsInTableView(table); ++r) {
            engine::ui::TableViewCell* cell = table->cellAtIndex(r);
            for (int k = 1; cell != nullptr && k <= 4; ++k) {
                Node* c = cell->getChildByPath("EquipCell/Cell_" + std::to_string(k));
                if (c != nullptr && c->isVisible() && c->getChildByName("Btn_Hot")->getStringTag() == std::to_string(uid))
                    return c->getChildByName("Btn_Hot");
            }
        }
        return nullptr;
    }
    // Presses the piece as a player would, through the cell that shows it. It fails the test when
    // no drawn row has the piece, but the assert returns from this helper only.
    void touchListed(uint64_t uid) {
        Node* hot = listHot(uid);
        ASSERT_NE(hot, nullptr) << uid;
        tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(hot); });
    }
    // Builds the shape the press handler reads: a tap target whose string tag is the piece id,
    // under a parent whose tag is 1 for a worn piece and 0 for a listed one. With an id that is
    // not owned, it stands for a cell whose piece has just gone.
    static Node* hotFor(uint64_t uid, int parentTag) {
        Node* cell = Node::create();
        cell->setTag(parentTag);
        Node* hot = Node::create();
        hot->setStringTag(std::to_string(uid));
        cell->addChild(hot);
        return hot;
    }
    void select(uint64_t uid) {
        Node* holder = hotFor(uid, 0);
        view->addChild(holder->getParent());
        tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(holder); });
    }
    // Takes a pointer to a member of the event system, so one helper serves every event set. An
    // empty text means the event is fired without arguments, so an event with an empty string as
    // its argument cannot be sent this way.
    template <class S>
    void fire(S* LogicEventSystem::*set, const std::string& textArg = "") {
        LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
        if (textArg.empty()) {
            testsupport::fireSet(*(e->*set));
        } else {
            StringArgs a;
            a.text = textArg;
            testsupport::fireSet(*(e->*set), a);
        }
    }
    // Tells the open screen that item counts changed. The tests call it after setItem or after
    // erasing an item, so that the panels are worked out again from the new counts.
    void consumablesChanged() { fire(&LogicEventSystem::EquipMaterialChange); }
    // Lets a few frames pass before a test asserts that nothing was sent. Without them a request
    // still on its way would be missed and the check would pass for the wrong reason.
    void settle() { h.frames(3); }
    template <class M>
    std::vector<M> sent(int id, size_t atLeast = 1) {
        // Waits until at least that many messages of the id have gone out, then returns all of
        // them since the start of the test. The result is cumulative, so a loop has to raise
        // atLeast on each round and look at back().
        h.waitForSent(id, atLeast);
        return h.sentOf<M>(id);
    }
    // Four cells of the list row: the shown pieces' ids, "" for a hidden cell.
    std::vector<std::string> rowIds(long r) const {
        // A row that is not drawn gives four empty strings, the same as a row with four hidden
        // cells.
        std::vector<std::string> out;
        engine::ui::TableViewCell* cell = view->getTable()->cellAtIndex(r);
        for (int k = 1; k <= 4; ++k) {
            Node* c = cell != nullptr ? cell->getChildByPath("EquipCell/Cell_" + std::to_string(k)) : nullptr;
            out.push_back(c != nullptr && c->isVisible() ? c->getChildByName("Btn_Hot")->getStringTag() : "");
        }
        return out;
    }
    Node* enhanceAt(const std::string& path) const { return enhancePanel()->getChildByPath(path); }
    // 1 while protection is on and 0 while it is off.
    int switchTag() const { return enhanceAt("Details/Protect/Btn_Switch")->getTag(); }
    void pressEnhance() {
        tresk::testsupport::asPressOf(view, [&] { view->onClickEnhanceBtn(enhanceAt("Details/Btn")); });
    }

    EquipmentView* view = nullptr;
    config::common::SvrGameConfig* protectLevel = nullptr;
    ModelDouble models;
    JumpDouble jumps;
    LobbyDouble lobby;
};

// --- set-up

TEST_F(EquipmentScreen, ModelFromTheCarriedHerosSkinAttributesAndRedPoints) {
    // The card has to be there before the screen opens here, since this test is about what the
    // screen shows on opening. The card that comes later has its own test.
    skin();
    pto::equip::SEquipProInfo pro;
    auto* hp = pro.add_proinfos();
    hp->set_protype(11);
    hp->set_provalue(1200);
    auto* atk = pro.add_proinfos();
    atk->set_protype(14);
    atk->set_provalue(85);
    ASSERT_TRUE(h.deliver(10013, pro));
    h.handleAll();
    openView();
    // The model is expected as the only child of the outline node, which is what the later test
    // uses to see that no second one was added.
    Node* outline = at("Root/Wnd/Hero/Node_Hero/OutlineNode");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->getChildrenCount(), 1u);
    EXPECT_EQ(outline->getChildren()[0], models.model);
    EXPECT_EQ(models.resources, (std::array<std::string, 4>{"Models/a.c3b", "Models/b.c3b", "c", "d"}));
    // The row's scale is 3, and the screen asks for half of it.
    EXPECT_FLOAT_EQ(models.scale, 1.5f);
    EXPECT_EQ(models.styles, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(models.flags, (std::array<bool, 3>{false, false, true}));
    // Both parts are started, the first part before the second, with the same style and flag.
    EXPECT_EQ(models.actions, (std::vector<std::string>{"1:19:1", "0:19:1"}));
    EXPECT_EQ(models.rotation, (std::array<float, 3>{15, 0, 0}));
    EXPECT_EQ(textOf(view->getRoot(), "Root/Wnd/Hero/Attributes/Back/Hp"), "T98006(1200)");
    EXPECT_EQ(textOf(view->getRoot(), "Root/Wnd/Hero/Attributes/Back/Attack"), "T98005(85)");
    EXPECT_NE(at("Root/CoinBar"), nullptr);
    // All three panels start hidden; only a touched piece opens the menu, and only the menu's
    // buttons open the other two.
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_FALSE(levelPanel()->isVisible());
    EXPECT_FALSE(enhancePanel()->isVisible());

    // Three helms compose: the compose point follows the store.
    EXPECT_FALSE(at("Root/Wnd/Equipment/Composite/Btn/Point")->isVisible());
    // Two helms are not enough to compose; the third arrives as a change, so the point has to come
    // on through the event and not through a fresh opening.
    own({piece(1, kHelm), piece(2, kHelm)});
    change(1, piece(3, kHelm));
    EXPECT_TRUE(store().getCanCompose());
    EXPECT_TRUE(at("Root/Wnd/Equipment/Composite/Btn/Point")->isVisible());
    // Compared with the store's own answer because this test does not set up what making needs; it
    // checks only that the point and the store agree.
    EXPECT_EQ(at("Root/Wnd/Equipment/Make/Btn/Point")->isVisible(), store().getCanMake());
}

TEST_F(EquipmentScreen, WithoutASkinRowTheOutlineStaysEmpty) {
    openView();
    Node* outline = at("Root/Wnd/Hero/Node_Hero/OutlineNode");
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->getChildrenCount(), 0u);
    EXPECT_EQ(models.model, nullptr);
}

TEST_F(EquipmentScreen, TheModelFollowsTheCarriedHerosSkinAndIsMadeOncePerSkin) {
    openView();
    ASSERT_EQ(at("Root/Wnd/Hero/Node_Hero/OutlineNode")->getChildrenCount(), 0u);
    // The skin card comes while the screen is open: the screen shows its model, as one opened now.
    skin();
    Node* outline = at("Root/Wnd/Hero/Node_Hero/OutlineNode");
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->getChildrenCount(), 1u);
    EXPECT_EQ(outline->getChildren()[0], models.model);
    // One entry for each of the two parts. Because the record only grows, finding 2 again after
    // the next store change shows that no model was made a second time.
    EXPECT_EQ(models.actions.size(), 2u);
    // Another change of the stores keeps that model: no second one is made.
    own({piece(1, kHelm)});
    EXPECT_EQ(at("Root/Wnd/Hero/Node_Hero/OutlineNode"), outline);
    EXPECT_EQ(outline->getChildrenCount(), 1u);
    EXPECT_EQ(models.actions.size(), 2u);
}

// --- slots and list

TEST_F(EquipmentScreen, RowsOfPiecesSeparatorAndRefineMaterials) {
    // Expected rows are the unworn pieces in fours, rounded up, and, if there are refine
    // materials, one separator plus the materials in fours, rounded up. Three unworn and four
    // refine give 1 + 1 + 1 = 3 rows with the separator at index 1, right after the pieces.
    // Without pieces the separator moves to index 0.
    struct Case {
        const char* name;
        int unworn;
        int refine;
        long rows;
        long separator;  // -1: none
        bool empty;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, -1, true},
        {"refine only", 0, 2, 2, 0, false},
        {"five unworn", 5, 0, 2, -1, false},
        {"four refine", 3, 4, 3, 1, false},
    };
    for (const Case& c : cases) {
        std::vector<pto::equip::EquipmentInfo> pieces;
        for (int i = 0; i < c.unworn; ++i) pieces.push_back(piece(100 + i, kBoots));
        own(pieces);
        // Item counts outlive the screen, so the materials of the case before have to be removed
        // or they would add rows to this one.
        ItemManager::s_pItemManager.m_items.clear();
        const int refine[] = {kRefineA, kRefineB, kRefineC, kRefineD};
        for (int i = 0; i < c.refine; ++i) setItem(refine[i], 7 + i);
        openView();
        auto* table = view->getTable();
        EXPECT_EQ(view->numberOfCellsInTableView(table), c.rows) << c.name;
        EXPECT_EQ(shown(view->getRoot(), "Root/Wnd/Equipment/Empty"), c.empty) << c.name;
        // Row heights are compared with the two template nodes of the layout, so the test holds
        // when the layout's sizes change.
        const engine::Size pieceRow = at("Root/Wnd/Equipment/Equipment")->getContentSize();
        const engine::Size separatorRow = at("Root/Wnd/Equipment/Tab_1")->getContentSize();
        for (long r = 0; r < c.rows; ++r) {
            engine::ui::TableViewCell* cell = table->cellAtIndex(r);
            ASSERT_NE(cell, nullptr) << c.name << r;
            const bool isSeparator = r == c.separator;
            EXPECT_EQ(cell->getChildByName("EquipCell") == nullptr, isSeparator) << c.name << r;
            EXPECT_EQ(view->tableCellSizeForIndex(table, r).height,
                      isSeparator ? separatorRow.height : pieceRow.height)
                << c.name << r;
        }
        // The ids run from 100 to 104, four to a row, so 104 stands alone in the second row and
        // the three cells after it are hidden.
        if (c.unworn == 5) {
            EXPECT_EQ(rowIds(1), (std::vector<std::string>{"104", "", "", ""}));
        }
        if (c.refine == 4) {
            engine::ui::TableViewCell* last = table->cellAtIndex(c.rows - 1);
            for (int k = 1; k <= 4; ++k)
                EXPECT_TRUE(shown(last, "EquipCell/Cell_" + std::to_string(k))) << k;
        }
        tresk::testsupport::closeAsPress(view);
    }
}

TEST_F(EquipmentScreen, SlotsTakeTheWornPiecesAndTakingOffMovesOneIntoTheList) {
    // The arguments after the kind are level, awake level and slot. Piece 5 claims slot 5, one
    // more than the screen has, while pieces 3 and 4 name no slot and belong to the list.
    own({piece(1, kHelm, 1, 0, 1), piece(2, kBoots, 1, 2, 2), piece(3, kRing, 1, 1), piece(4, kCrown, 1, 3),
         piece(5, kHalo, 1, 0, 5)});
    openView();
    EXPECT_TRUE(h.logs.contains("slot 5"));
    // The piece in slot 5 still counts as worn, so it does not slip into the list; it only has no
    // cell to be drawn in, and the log says so.
    EXPECT_EQ(view->getWorn(), (Ids{1, 2, 5}));
    EXPECT_EQ(view->getUnworn(), (Ids{4, 3}));  // awake level, highest first
    for (int s = 1; s <= 4; ++s)
        EXPECT_EQ(shown(view->getRoot(), "Root/Wnd/Hero/Cell_" + std::to_string(s) + "/Item"), s <= 2) << s;
    EXPECT_EQ(slotHot(2)->getStringTag(), "2");
    EXPECT_EQ(at("Root/Wnd/Hero/Cell_2/Item")->getTag(), 1);

    // The same piece reported without a slot means it was taken off. Its awake level 2 puts it
    // between piece 4 with 3 and piece 3 with 1.
    change(3, piece(2, kBoots, 1, 2));
    EXPECT_FALSE(shown(view->getRoot(), "Root/Wnd/Hero/Cell_2/Item"));
    EXPECT_EQ(view->getUnworn(), (Ids{4, 2, 3}));
    EXPECT_EQ(rowIds(0), (std::vector<std::string>{"4", "2", "3", ""}));
}

TEST_F(EquipmentScreen, OrdersAndTheFilterLook) {
    // Distinct keys per order, so the unstable sort has one answer; 9 has no kind row.
    own({piece(1, kBoots, 1, 4), piece(2, kRing, 1, 1), piece(3, kHalo, 1, 2), piece(9, 77, 1, 3),
         piece(4, kRag, 1, 0)});
    openView();
    // The order on opening is by awake level, highest first: 4, 3, 2, 1, 0. Piece 9 has no kind
    // row but still takes its place, because this order needs nothing from the row.
    EXPECT_EQ(view->getUnworn(), (Ids{1, 9, 3, 2, 4}));
    Node* showBtn = at("Root/Wnd/Equipment/Tab/Btn_Show");
    Node* filter = at("Root/Wnd/Equipment/Tab/FilterView");
    tresk::testsupport::asPressOf(view, [&] { view->onClickSortBtn(showBtn); });
    EXPECT_TRUE(filter->isVisible());
    struct Case {
        int order;
        Ids expected;
    };
    // Order 1: position lowest first (halo 1, boots 2, ring 3, rag 4); order 2: quality highest
    // first (halo 6, boots 3, ring 2, rag 1); the piece without a row last in both.
    for (const Case& c : {Case{1, {3, 1, 2, 4, 9}}, Case{2, {3, 1, 2, 4, 9}}, Case{3, {1, 9, 3, 2, 4}}}) {
        tresk::testsupport::asPressOf(view, [&] { view->onClickSortBtn(showBtn); });
        tresk::testsupport::asPressOf(view, [&] { view->onClickFilterTypeBtn(filter->getChildByName("Btn_" + std::to_string(c.order))); });
        // Orders 1 and 2 give the same list with these pieces, so the list alone could not tell
        // them apart; this check does.
        EXPECT_EQ(view->getOrderType(), c.order);
        EXPECT_EQ(view->getUnworn(), c.expected) << c.order;
        EXPECT_FALSE(filter->isVisible());
        EXPECT_EQ(showBtn->getTag(), 0);
        // The chosen button shows Tag_2 and loses its brightness, the two others show Tag_1 and
        // stay bright. Going over all three also catches a mark left behind by the previous
        // choice.
        for (int i = 1; i <= 3; ++i) {
            Node* b = filter->getChildByName("Btn_" + std::to_string(i));
            EXPECT_EQ(shown(b, "Tag_2"), i == c.order) << c.order << i;
            EXPECT_EQ(shown(b, "Tag_1"), i != c.order) << c.order << i;
            EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(b)->isBright(), i != c.order) << c.order << i;
        }
    }
}

TEST_F(EquipmentScreen, APieceGoneBeforeItsRowIsDrawnIsNotDrawn) {
    own({piece(1, kBoots), piece(2, kBoots)});
    openView();
    // The store drops a piece without the event that rebuilds the list.
    store().m_equipments.erase(1);
    // The list still holds id 1 when the rows are drawn, so its cell has to come out hidden. Piece
    // 2 keeps the second cell instead of moving up, since only an event rebuilds the list.
    view->getTable()->reloadData();  // the rows drawn again, as a scroll does
    EXPECT_EQ(rowIds(0), (std::vector<std::string>{"", "2", "", ""}));
}

// --- operate menu

TEST_F(EquipmentScreen, MenuPlaceLabelsAndButtonsFollowTheTouchedPiece) {
    // One worn piece and three listed ones. The listed ones cover the limits of the two buttons:
    // the rag, of quality 1, can be neither enhanced nor shared, the helm can only be enhanced,
    // and the halo, of quality 6, can be both.
    own({piece(1, kCrown, 1, 0, 1), piece(2, kHelm), piece(3, kRag), piece(4, kHalo)});
    openView();
    tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(slotHot(1)); });
    EXPECT_EQ(view->getSelectedId(), 1u);
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_TRUE(shown(menu(), "Details"));
    // The menu takes its place from a marker in the layout: Take_Off for a worn piece, Wear for a
    // listed one. The Equip button's tag changes along with it and decides which request the
    // button sends.
    EXPECT_EQ(menu()->getPosition(), at("Root/Wnd/Take_Off")->getPosition());
    Node* equip = menu()->getChildByName("Equip");
    EXPECT_EQ(equip->getTag(), 1);
    EXPECT_TRUE(shown(equip, "Tag_1"));
    EXPECT_FALSE(shown(equip, "Tag"));

    struct Case {
        uint64_t id;
        bool enhanceBright;
        bool shareBright;
    };
    for (const Case& c : {Case{2, true, false}, Case{3, false, false}, Case{4, true, true}}) {
        touchListed(c.id);
        EXPECT_EQ(menu()->getPosition(), at("Root/Wnd/Wear")->getPosition()) << c.id;
        EXPECT_EQ(equip->getTag(), 0);
        EXPECT_TRUE(shown(equip, "Tag"));
        EXPECT_FALSE(shown(equip, "Tag_1"));
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(menu()->getChildByName("Enhance"))->isBright(), c.enhanceBright)
            << c.id;
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(menu()->getChildByName("Share"))->isBright(), c.shareBright)
            << c.id;
    }

    // A piece no longer owned: the menu hides and nothing else changes.
    tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(hotFor(66, 0)); });
    EXPECT_FALSE(menu()->isVisible());
}

TEST_F(EquipmentScreen, WearAndTakeOffSendOneRequestAndHideTheMenu) {
    own({piece(1, kCrown, 1, 0, 1), piece(2, kHelm)});
    openView();
    touchListed(2);
    // A listed piece goes out as put-on, message 10003. The menu hides once the request has been
    // sent, without waiting for the answer.
    press(menu()->getChildByName("Equip"));
    const auto on = sent<pto::equip::CEquipPutOn>(10003);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].equipid(), 2u);
    EXPECT_FALSE(menu()->isVisible());

    tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(slotHot(1)); });
    tresk::testsupport::asPressOf(view, [&] { view->onClickOperateEquipBtn(menu()->getChildByName("Equip")); });
    const auto off = sent<pto::equip::CEquipTakeOff>(10004);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].equipid(), 1u);
    // Counted again after taking off, to show that the same button did not also send a second
    // put-on.
    EXPECT_EQ(h.sentOf<pto::equip::CEquipPutOn>(10003).size(), 1u);

    // An equipment change while the menu is open keeps it and the selection.
    touchListed(2);
    change(1, piece(3, kBoots));
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_EQ(view->getSelectedId(), 2u);
}

TEST_F(EquipmentScreen, ShareAboveQualityFourOnly) {
    // The helm lies below the sharing limit and the crown above it. For the helm the press must
    // leave no trace but the tip: no jump, and no chat message prepared in the store.
    own({piece(1, kHelm), piece(2, kCrown)});
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShareBtn(menu()->getChildByName("Share")); });
    EXPECT_EQ(tipText(), "T120038");
    EXPECT_TRUE(jumps.jumps.empty());
    EXPECT_TRUE(store().getShareEquipChatMsg().empty());

    touchListed(2);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShareBtn(menu()->getChildByName("Share")); });
    EXPECT_EQ(jumps.jumps, (std::vector<std::string>{"17000|"}));
    EXPECT_FALSE(store().getShareEquipChatMsg().empty());
    EXPECT_FALSE(store().getShareEquipInfo().empty());
}

TEST_F(EquipmentScreen, OtherButtonsOpenTheirScreensAndSpaceHidesEverything) {
    own({piece(2, kCrown)});
    openView();
    press(at("Root/Wnd/Equipment/Composite/Btn"));
    EXPECT_NE(dynamic_cast<EquipComposeView*>(view->getChildByName("EquipComposeView")), nullptr);
    // Each child screen is closed before the next button is pressed, so that it does not lie over
    // the equipment screen.
    tresk::testsupport::closeAsPress(view->getChildByName("EquipComposeView"));
    press(at("Root/Wnd/Equipment/Make/Btn"));
    EXPECT_NE(dynamic_cast<EquipMakingView*>(view->getChildByName("EquipMakingView")), nullptr);
    tresk::testsupport::closeAsPress(view->getChildByName("EquipMakingView"));

    touchListed(2);
    tresk::testsupport::asPressOf(view, [&] { view->onClickRulesBtn(menu()->getChildByPath("Details/Tip")); });
    engine::Node* rules = view->getRoot()->getChildByName(CommonRulerTipsView::kRootName);
    ASSERT_NE(rules, nullptr);
    // A copy made again from how the rules opened shows the same texts.
    tresk::testsupport::expectCopyShowsTheSameTexts(rules, view);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    // Adding is limited by what is owned, so without stardust the next press would not raise the
    // count and the reset below would prove nothing.
    setItem(kStardust, 5);
    tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
    EXPECT_EQ(view->getStardustCount(), 1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickSpaceBtn(nullptr); });
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_FALSE(enhancePanel()->isVisible());
    EXPECT_FALSE(levelPanel()->isVisible());
    // Hiding the panel also drops the chosen stardust, so a count picked for one piece is not
    // carried over to the next one opened.
    EXPECT_EQ(view->getStardustCount(), 0);
}

TEST_F(EquipmentScreen, BackKeyClosesOnlyWhenVisibleAndNotStopped) {
    // Three rounds of the same key: hidden, covered by another listener, and free. The parent
    // tells the outcome, since the screen stays on the scene while it is open and has none once it
    // is closed.
    openView();
    tresk::testsupport::asPressOf(view, [this] { view->setVisible(false); });  // as a press that covers it hides it
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(view->getParent(), scene);
    view->setVisible(true);
    // A listener registered later on a node drawn above takes the key first and stops it.
    Node* top = tresk::testsupport::holderOnScene(scene, "KeyTakingWindow", 10);
    ASSERT_NE(top, nullptr);
    // The callback does nothing, because taking the key is all that is needed to keep it from the
    // screen below.
    auto* stopper = ui::common::addBackKeyListener(top, [] {});
    ASSERT_NE(stopper, nullptr);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(view->getParent(), scene);
    tresk::testsupport::closeAsPress(top);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(EquipmentScreen, TheWorldMapMakesTheScreenByItsClassName) {
    // The makers are registered only around the one call and removed before the asserts. An assert
    // that fails leaves the test at once, and the makers would then stay registered for the tests
    // after it.
    equipscreens::installEquipmentWindows();
    Node* made = tresk::testsupport::asPressOf(scene, [] { return ui::neighbours::WindowMakers::make("EquipmentView"); });
    equipscreens::uninstallEquipmentWindows();
    ASSERT_NE(dynamic_cast<EquipmentView*>(made), nullptr);
    EXPECT_NE(dynamic_cast<EquipmentView*>(made)->getRoot(), nullptr);
}

// --- level-up panel

TEST_F(EquipmentScreen, LevelUpAnswersByCountsAndLevels) {
    // A sword at level 1 needs 5 cubes and 3 ore. With 4 and 2 both are short, and the cubes
    // decide: their purchase opens and no tip shows. With 5 and 2 only the ore is short, which
    // gives the tip. At level 3, its limit, the large stock must not matter.
    struct Case {
        const char* name;
        uint32_t level;
        int cubes;
        int ore;
        bool sends;
        const char* tip;
        bool cubePurchase;
        bool topLabel;
    };
    const Case cases[] = {
        {"enough", 1, 5, 3, true, "", false, false},
        {"both short, cubes first", 1, 4, 2, false, "", true, false},
        {"cubes enough, ore short", 1, 5, 2, false, "T120008", false, false},
        {"at max level", 3, 99, 99, false, "T120007", false, true},
    };
    int expectedSends = 0;
    for (const Case& c : cases) {
        own({piece(1, kSword, c.level)});
        setItem(kCube, c.cubes);
        setItem(kOre, c.ore);
        // Clears the tip of the case before, so that tipText reports only what this case caused.
        MessageTip::deinit();
        openView();
        touchListed(1);
        tresk::testsupport::asPressOf(view, [&] { view->onClickShowLevelUpBtn(menu()->getChildByName("Level")); });
        EXPECT_TRUE(levelPanel()->isVisible()) << c.name;
        EXPECT_FALSE(shown(menu(), "Details")) << c.name;
        // The menu node stays visible while its Details part is hidden, as the level-up panel
        // replaces the details and not the whole menu.
        EXPECT_TRUE(menu()->isVisible()) << c.name;
        EXPECT_EQ(levelPanel()->getPosition(), at("Root/Wnd/Wear")->getPosition()) << c.name;
        EXPECT_EQ(shown(levelPanel(), "Details/Btn_2/Tag_2"), c.topLabel) << c.name;
        EXPECT_EQ(shown(levelPanel(), "Details/Btn_2/Tag_1"), !c.topLabel) << c.name;
        EXPECT_EQ(shown(levelPanel(), "Details/Cost"), !c.topLabel) << c.name;
        tresk::testsupport::asPressOf(view, [&] { view->onClickLevelUpBtn(levelPanel()->getChildByPath("Details/Btn_2")); });
        if (c.sends) ++expectedSends;
        EXPECT_EQ(tipText(), c.tip) << c.name;
        // The cube purchase is looked for on the scene, and it has to be closed after each case or
        // the next one would find it there.
        EXPECT_EQ(scene->getChildByName("CUBE") != nullptr, c.cubePurchase) << c.name;
        tresk::testsupport::closeAsPress(scene->getChildByName("CUBE"));
        tresk::testsupport::closeAsPress(view);
    }
    // Checked after the loop and not inside it, because three of the four cases send nothing. An
    // unwanted request from any of them makes the total differ from the expected 1.
    const auto ups = sent<pto::equip::CEquipLevelUp>(10010);
    ASSERT_EQ(static_cast<int>(ups.size()), expectedSends);
    EXPECT_EQ(ups[0].equipid(), 1u);
}

TEST_F(EquipmentScreen, LevelUpCostTextsAndTheEventWhileClosed) {
    // Cell_2 shows the cubes and Cell_1 the ore. Each text gives owned before needed, so 1 ore of
    // 3 reads "short 1/3".
    own({piece(1, kSword, 1), piece(2, kBoots)});
    setItem(kCube, 5);
    setItem(kOre, 1);
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowLevelUpBtn(nullptr); });
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_2/Num"), "ok 5/5");  // owned = needed is enough
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_1/Num"), "short 1/3");
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_1/Text"), "Ore");

    // The cubes event redraws the panel, open or closed, and opens none.
    setItem(kCube, 2);
    fire(&LogicEventSystem::CubeCountChange);
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_2/Num"), "short 2/5");
    tresk::testsupport::asPressOf(view, [&] { view->onClickSpaceBtn(nullptr); });
    // Changed while the panel is closed, and then read from the hidden panel: the text has to
    // follow, so that the panel is right when it is next shown.
    setItem(kCube, 9);
    fire(&LogicEventSystem::CubeCountChange);
    EXPECT_FALSE(levelPanel()->isVisible());
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_2/Num"), "ok 9/5");

    // A levelled piece reported while the panel is closed: refreshed, not opened, and not
    // animated, since the window asked for no level-up.
    change(3, piece(1, kSword, 2), 3);
    EXPECT_FALSE(levelPanel()->isVisible());
    EXPECT_EQ(textOf(levelPanel(), "Details/Cost/Cell_2/Num"), "ok 9/5");
    EXPECT_EQ(levelPanel()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(view->getSelectedId(), 1u);
}

TEST_F(EquipmentScreen, BrokenLevelUpDataRefusesWithoutARequest) {
    // Kind 8's entry 1 has one cost item; a piece past the entries of kind 7 has no entry; 66 is gone.
    own({piece(1, kBroken, 1), piece(2, kBroken, 3)});
    setItem(kCube, 99);
    setItem(kOre, 99);
    openView();
    // Level 1 leads to the entry with a single cost, level 3 to an entry that is not there, as the
    // row has only entries 0 and 1. Cubes and ore are plentiful, so the refusal can only come from
    // the data.
    for (uint64_t id : {1u, 2u}) {
        touchListed(id);
        tresk::testsupport::asPressOf(view, [&] { view->onClickShowLevelUpBtn(nullptr); });
        tresk::testsupport::asPressOf(view, [&] { view->onClickLevelUpBtn(nullptr); });
    }
    EXPECT_FALSE(shown(levelPanel(), "Details/Cost"));
    // With the touched piece gone there is nothing selected to level up. Both buttons are pressed
    // after it and must neither send nor bring the menu back.
    tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(hotFor(66, 0)); });
    tresk::testsupport::asPressOf(view, [&] { view->onClickLevelUpBtn(nullptr); });
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowLevelUpBtn(nullptr); });
    EXPECT_FALSE(menu()->isVisible());
    EXPECT_TRUE(h.logs.contains("level-up cost"));
    settle();
    EXPECT_TRUE(h.sentOf<pto::equip::CEquipLevelUp>(10010).empty());
    EXPECT_EQ(tipText(), "");
}

// --- enhance panel

TEST_F(EquipmentScreen, EnhancePanelOpensAboveQualityOneAndShowsTheChance) {
    // The rag has quality 1, the last one refused; its press gives a tip and leaves the panel
    // closed. The crown at awake level 0 uses the step with base 30%, price 100 and a fall of 1,
    // which are the numbers read below.
    own({piece(1, kRag), piece(2, kCrown)});
    setItem(kStardust, 5);
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(menu()->getChildByName("Enhance")); });
    EXPECT_EQ(tipText(), "T10831");
    EXPECT_FALSE(enhancePanel()->isVisible());

    touchListed(2);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    EXPECT_TRUE(enhancePanel()->isVisible());
    EXPECT_FALSE(levelPanel()->isVisible());
    EXPECT_EQ(textOf(enhancePanel(), "Details/Rate/Rate/Text_62"), "T100258(30)%");
    EXPECT_EQ(textOf(enhancePanel(), "Details/Btn/Num"), "100");
    EXPECT_TRUE(shown(enhancePanel(), "Details/Btn/Tag"));
    EXPECT_FALSE(shown(enhancePanel(), "Details/Btn/Tag_1"));
    // Nothing is chosen yet, so there is nothing to take away; the button comes alive with the
    // first stardust added.
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(enhanceAt("Details/Rate/Btn_Reduce"))->isEnabled());
    // Two stardust raise the chance from 30% to 40%, 5% for each.
    for (int i = 0; i < 2; ++i) view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add"));
    EXPECT_EQ(textOf(enhancePanel(), "Details/Rate/Rate/Text_62"), "T100258(40)%");
    EXPECT_EQ(textOf(enhancePanel(), "Details/Rate/Num"), "2");
    EXPECT_TRUE(dynamic_cast<engine::ui::Widget*>(enhanceAt("Details/Rate/Btn_Reduce"))->isEnabled());
    EXPECT_EQ(textOf(enhancePanel(), "Details/Protect/Fall"), "T120043(1)");
}

TEST_F(EquipmentScreen, ChooserEndsStopTheRepeatAndShortStardustOpensThePurchase) {
    own({piece(1, kCrown)});
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    Node* add = enhanceAt("Details/Rate/Btn_Add");
    Node* reduce = enhanceAt("Details/Rate/Btn_Reduce");

    // Below 0: the repeat stops, no purchase.
    setItem(kStardust, 20);
    tresk::testsupport::asPressOf(view, [&] { view->onHoldDownChangeStardustNum(reduce, engine::ui::TouchEventType::Began); });
    // Just over one repeat of 0.25 seconds. The first repeat would go below 0, so it ends the hold
    // by itself, although the button has not been released.
    h.step(0.26f);
    EXPECT_EQ(view->getStardustCount(), 0);
    EXPECT_FALSE(view->isScheduled(EquipmentView::kHoldKey));
    EXPECT_EQ(scene->getChildByName(BuyConform::kName), nullptr);

    // Past the maximum (10): the repeat stops, no purchase.
    tresk::testsupport::asPressOf(view, [&] { view->onHoldDownChangeStardustNum(add, engine::ui::TouchEventType::Began); });
    // Ten repeats take the count from 0 to 10; the eleventh finds the ceiling and ends the hold,
    // and the twelfth step shows that nothing goes on after it.
    for (int i = 0; i < 12; ++i) h.step(0.25f);
    EXPECT_EQ(view->getStardustCount(), 10);
    EXPECT_FALSE(view->isScheduled(EquipmentView::kHoldKey));
    EXPECT_FALSE(dynamic_cast<engine::ui::Widget*>(add)->isEnabled());
    EXPECT_EQ(scene->getChildByName(BuyConform::kName), nullptr);
    tresk::testsupport::asPressOf(view, [&] { view->onClickSpaceBtn(nullptr); });

    // Three owned, count 3: adding stops the repeat and opens the purchase in mode 4, once.
    setItem(kStardust, 3);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    for (int i = 0; i < 3; ++i) tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(add); });
    // The count already equals the three owned, so the first repeat asks for a fourth. This is the
    // one end of the chooser where buying helps, and so the only one that opens the purchase.
    tresk::testsupport::asPressOf(view, [&] { view->onHoldDownChangeStardustNum(add, engine::ui::TouchEventType::Began); });
    h.step(0.26f);
    EXPECT_EQ(view->getStardustCount(), 3);
    EXPECT_FALSE(view->isScheduled(EquipmentView::kHoldKey));
    auto* dialog = dynamic_cast<BuyConform*>(scene->getChildByName(BuyConform::kName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getLocalZOrder(), 200);
    // Adding again with the purchase already open must not stack a second one, so the scene's
    // children are counted by name.
    tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(add); });
    int dialogs = 0;
    for (Node* c : scene->getChildren()) dialogs += c->getName() == BuyConform::kName ? 1 : 0;
    EXPECT_EQ(dialogs, 1);
}

TEST_F(EquipmentScreen, AOneSecondHoldIsFourRepeatsAndAClick) {
    own({piece(1, kCrown)});
    setItem(kStardust, 10);
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    Node* add = enhanceAt("Details/Rate/Btn_Add");
    // The touch goes through the real dispatcher, at the button's centre in world coordinates, and
    // not straight to the handlers. That way both the hold and the click at its end are part of
    // the test.
    auto& events = engine::Director::getInstance().getEventDispatcher();
    const engine::Size& size = add->getContentSize();
    const engine::Vec2 p = add->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    events.touchBegan(1, p);
    for (int i = 0; i < 4; ++i) h.step(0.25f);
    events.touchEnded(1, p);
    // Four repeats in one second give 4, and the release counts as a click and adds the fifth.
    EXPECT_EQ(view->getStardustCount(), 5);
    // Long enough for two more repeats, so an unchanged count shows that the release ended the
    // hold.
    h.step(0.5f);
    EXPECT_EQ(view->getStardustCount(), 5);
}

// The stardust chosen, then the owned count changes under the open panel: the count follows it
// down, never up, and the attempt asks for the count shown.
TEST_F(EquipmentScreen, TheStardustCountFollowsTheOwnedCountDown) {
    // Each round chooses 3 of 5 owned and then changes the stock; the count must be the smaller of
    // the two. With 1 left it falls to 1 and the chance to 30 + 5 = 35%; with 9 it stays at 3 and
    // 45%.
    struct Case {
        const char* what;
        int ownedAfter;
        int count;
        const char* chance;
    };
    const Case cases[] = {
        {"fewer than chosen", 1, 1, "T100258(35)%"},
        {"none left", 0, 0, "T100258(30)%"},
        {"as many as chosen", 3, 3, "T100258(45)%"},
        {"more than chosen", 9, 3, "T100258(45)%"},
    };
    own({piece(1, kCrown, 1, 0)});
    setItem(kBooty, 10000);
    openView();
    size_t sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setItem(kStardust, 5);
        touchListed(1);
        tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
        for (int i = 0; i < 3; ++i) view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add"));
        ASSERT_EQ(view->getStardustCount(), 3);
        setItem(kStardust, c.ownedAfter);
        consumablesChanged();
        EXPECT_EQ(view->getStardustCount(), c.count);
        EXPECT_EQ(textOf(enhancePanel(), "Details/Rate/Num"), std::to_string(c.count));
        EXPECT_EQ(textOf(enhancePanel(), "Details/Rate/Rate/Text_62"), c.chance);
        EXPECT_EQ(dynamic_cast<engine::ui::Widget*>(enhanceAt("Details/Rate/Btn_Reduce"))->isEnabled(), c.count > 0);
        pressEnhance();
        // The list of sent messages keeps the earlier rounds, so the number to wait for grows by
        // one each time and the newest is the last.
        const auto sentAwake = sent<pto::equip::CEquipAwakeLevelUp>(10011, ++sends);
        ASSERT_EQ(sentAwake.size(), sends);
        EXPECT_EQ(sentAwake.back().stardustnum(), static_cast<uint32_t>(c.count));
        // The piece comes back unchanged at awake level 0, below the protect level, so every round
        // is sent without a question. The wait after it lets the result finish playing.
        change(3, piece(1, kCrown, 1, 0), 5);  // its answer: the next attempt may ask
        h.step(1.1f);
        tresk::testsupport::asPressOf(view, [&] { view->onClickSpaceBtn(nullptr); });
    }
}

TEST_F(EquipmentScreen, EnhanceButtonRefusalsConfirmAndSend) {
    // Awake 0 and 1 cost booty, awake 2 cubes; the protect level is 1; the limit is 5.
    own({piece(1, kCrown, 1, 0), piece(2, kCrown, 1, 2), piece(3, kCrown, 1, 5), piece(4, kCrown, 1, 1)});
    setItem(kBooty, 100);
    openView();

    // At the limit: the panel shows the top label and the button refuses with 246.
    touchListed(3);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    EXPECT_TRUE(shown(enhancePanel(), "Details/Btn/Tag_1"));
    EXPECT_FALSE(shown(enhancePanel(), "Details/Rate"));
    // The panel still opens at the limit, so the button itself has to refuse; the tip is what
    // shows that it did.
    pressEnhance();
    EXPECT_EQ(tipText(), "T246");

    // Cubes short: the coin bar's cube purchase, nothing sent.
    touchListed(2);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    pressEnhance();
    // Awake level 2 costs 2 cubes and none are owned. The 100 booty does not help, because the
    // currency belongs to the step.
    EXPECT_NE(scene->getChildByName("CUBE"), nullptr);

    // At the protect level: sent at once, switch off.
    touchListed(4);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    EXPECT_EQ(switchTag(), 0);
    pressEnhance();
    EXPECT_EQ(confirmText(), "");
    change(3, piece(4, kCrown, 1, 1), 5);  // its answer: the next attempt may ask
    h.step(1.1f);

    // Above the protect level, switch off: the box first; with the switch on: at once.
    own({piece(1, kCrown, 1, 0), piece(2, kCrown, 1, 2), piece(3, kCrown, 1, 5), piece(4, kCrown, 1, 2)});
    setItem(kCube, 10);
    setItem(kStardust, 5);
    touchListed(4);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
    pressEnhance();
    EXPECT_EQ(confirmText(), "T120044");
    // The Yes is pressed on the box itself, since the box holds what is to be sent. This becomes
    // the second request, with one stardust and no protection.
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    change(3, piece(4, kCrown, 1, 2), 5);
    h.step(1.1f);
    // Owning the item does not turn protection on by itself. Only the press that follows does, and
    // then the same piece is sent without a question.
    setItem(kProtect, 1);
    consumablesChanged();  // the player pressed nothing: the switch stays off
    EXPECT_EQ(switchTag(), 0);
    tresk::testsupport::asPressOf(view, [&] { view->onClickProtectSwitch(enhanceAt("Details/Protect/Btn_Switch")); });
    EXPECT_EQ(switchTag(), 1);
    EXPECT_TRUE(shown(enhancePanel(), "Details/Protect/Btn_Switch/On"));
    pressEnhance();

    // Three requests in all: at the protect level, after the Yes, and with the switch on. The
    // refusals at the limit and for missing cubes must have added none.
    const auto sentAwake = sent<pto::equip::CEquipAwakeLevelUp>(10011, 3);
    ASSERT_EQ(sentAwake.size(), 3u);
    EXPECT_EQ(sentAwake[0].equipid(), 4u);
    EXPECT_EQ(sentAwake[0].stardustnum(), 0u);
    EXPECT_FALSE(sentAwake[0].useprotect());
    EXPECT_EQ(sentAwake[1].stardustnum(), 1u);
    EXPECT_FALSE(sentAwake[1].useprotect());
    EXPECT_TRUE(sentAwake[2].useprotect());
}

TEST_F(EquipmentScreen, AnUnreadableProtectLevelConfirmsEveryUnprotectedAttempt) {
    // At awake level 0 this piece would be sent at once with the usual value of 1. With a value
    // that is not a number, the question comes even here, so the data fault costs the player a
    // press and not a piece's level.
    protectLevel->Value = "none";
    own({piece(1, kCrown, 1, 0)});
    setItem(kBooty, 100);
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    pressEnhance();
    EXPECT_EQ(confirmText(), "T120044");
    settle();
    // The box is left unanswered, so nothing may have gone out.
    EXPECT_TRUE(h.sentOf<pto::equip::CEquipAwakeLevelUp>(10011).empty());
}

TEST_F(EquipmentScreen, SwitchWithoutAnItemOpensThePurchaseAndKeepsThePlayersChoice) {
    own({piece(1, kCrown, 1, 0)});
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    Node* sw = enhanceAt("Details/Protect/Btn_Switch");
    EXPECT_EQ(switchTag(), 0);
    // The press cannot turn protection on without the item, so it opens the purchase and the
    // switch stays off. The wish is remembered all the same, and the first refresh that finds the
    // item carries it out.
    tresk::testsupport::asPressOf(view, [&] { view->onClickProtectSwitch(sw); });
    EXPECT_EQ(switchTag(), 0);
    auto* dialog = dynamic_cast<BuyConform*>(scene->getChildByName(BuyConform::kName));
    ASSERT_NE(dialog, nullptr);
    tresk::testsupport::asPressOf(view, [&] { view->onClickProtectSwitch(sw); });  // reused, not a second dialog
    int dialogs = 0;
    for (Node* c : scene->getChildren()) dialogs += c->getName() == BuyConform::kName ? 1 : 0;
    EXPECT_EQ(dialogs, 1);

    // Bought: the refresh turns it on, as asked; the player turns it off; more bought: stays off.
    setItem(kProtect, 1);
    consumablesChanged();
    EXPECT_EQ(switchTag(), 1);
    // This press withdraws the remembered wish, which is why the next purchase leaves the switch
    // off.
    tresk::testsupport::asPressOf(view, [&] { view->onClickProtectSwitch(sw); });
    EXPECT_EQ(switchTag(), 0);
    setItem(kProtect, 2);
    consumablesChanged();
    EXPECT_EQ(switchTag(), 0);
    // On again, then the last item used up elsewhere: off.
    tresk::testsupport::asPressOf(view, [&] { view->onClickProtectSwitch(sw); });
    EXPECT_EQ(switchTag(), 1);
    // The item is removed from the store altogether, not set to 0, and the switch must not stay on
    // for protection that can no longer be paid.
    ItemManager::s_pItemManager.m_items.erase(kProtect);
    consumablesChanged();
    EXPECT_EQ(switchTag(), 0);
    EXPECT_TRUE(shown(enhancePanel(), "Details/Protect/Btn_Switch/Off"));
}

// Only the answer to its own enhance plays a result and uses the stardust up, for the piece it
// asked about while that piece is still shown; the selection stays where the player put it, so
// the buttons that send the selected piece never send the answered one instead.
TEST_F(EquipmentScreen, OnlyItsOwnEnhanceAnswerPlaysAResultOnThePieceItAskedFor) {
    own({piece(1, kCrown, 1, 1), piece(2, kCrown, 1, 1)});
    setItem(kStardust, 5);
    setItem(kBooty, 100);
    openView();
    // Opens the panel for the piece, chooses one stardust and sends. Pieces here stand at awake
    // level 0 or 1 when asked, so no question comes in between.
    auto askFor = [&](uint64_t id) {
        touchListed(id);
        tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
        tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
        pressEnhance();
    };
    // Both result animations are hidden by hand before the answer, so one that is visible
    // afterwards was started by that answer.
    auto hideResults = [&] {
        nodes::showAt(enhancePanel(), "Details/Equipment_Enhance_Success", false);
        nodes::showAt(enhancePanel(), "Details/Equipment_Enhance_Failure", false);
    };
    struct Case {
        const char* what;
        uint64_t asked;      // 0: nothing asked
        uint64_t selected;   // the piece shown when the answer comes
        uint64_t answered;
        uint32_t awake;
        const char* result;  // null: none plays
    };
    // The rows build on each other: piece 2 falls from 1 to 0 in the second case, and the third
    // case asks for it again from 0. The order of the cases therefore matters.
    const Case cases[] = {
        {"its own, up: a success", 1, 1, 1, 2, "Details/Equipment_Enhance_Success"},
        {"its own, down: a failure", 2, 2, 2, 0, "Details/Equipment_Enhance_Failure"},
        {"asked, then another piece selected", 2, 1, 2, 1, nullptr},
        {"nobody asked", 0, 1, 1, 3, nullptr},
    };
    size_t sends = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.asked != 0) {
            askFor(c.asked);
            ASSERT_EQ(sent<pto::equip::CEquipAwakeLevelUp>(10011, ++sends).back().equipid(), c.asked);
        }
        touchListed(c.selected);
        tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
        tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
        // Read from the screen and not fixed in the table, because the number of presses before it
        // differs between the cases.
        const int stardust = view->getStardustCount();
        hideResults();
        change(3, piece(c.answered, kCrown, 1, c.awake), 5);
        EXPECT_EQ(view->getSelectedId(), c.selected);
        // The panel is named after the piece it shows, so this and the selected id together show
        // that an answer for another piece moved neither.
        EXPECT_EQ(enhancePanel()->getName(), std::to_string(c.selected));
        for (const char* r : {"Details/Equipment_Enhance_Success", "Details/Equipment_Enhance_Failure"})
            EXPECT_EQ(shown(enhancePanel(), r), c.result != nullptr && std::string(r) == c.result) << r;
        EXPECT_EQ(view->getStardustCount(), c.result != nullptr ? 0 : stardust);
        // Longer than the result animation, which hides itself at its end.
        h.step(1.1f);
        if (c.result != nullptr) {
            EXPECT_FALSE(shown(enhancePanel(), c.result)) << "hidden when Play ends";
        }
        tresk::testsupport::asPressOf(view, [&] { view->onClickSpaceBtn(nullptr); });
    }
}

TEST_F(EquipmentScreen, TheConfirmBoxSendsWhatItOpenedWith) {
    // Both pieces stand above the protect level of 1, so each attempt opens the box. The 10 cubes
    // cover the price of 2.
    own({piece(1, kCrown, 1, 2), piece(2, kCrown, 1, 2)});
    setItem(kCube, 10);
    setItem(kStardust, 5);
    openView();
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
    tresk::testsupport::asPressOf(view, [&] { view->OnClickChangeStardustNum(enhanceAt("Details/Rate/Btn_Add")); });
    pressEnhance();
    ASSERT_EQ(confirmText(), "T120044");
    // Piece 2 changes while the box for piece 1 is open. The Yes must still send piece 1 with the
    // two stardust chosen before the box opened.
    change(3, piece(2, kCrown, 1, 3), 5);  // a result for another piece in between
    EXPECT_EQ(view->getSelectedId(), 1u);
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    const auto sentAwake = sent<pto::equip::CEquipAwakeLevelUp>(10011);
    ASSERT_EQ(sentAwake.size(), 1u);
    EXPECT_EQ(sentAwake[0].equipid(), 1u);
    EXPECT_EQ(sentAwake[0].stardustnum(), 2u);
    EXPECT_FALSE(sentAwake[0].useprotect());

    // A sync that no longer holds the piece before the Yes: nothing is sent, and the log says why.
    touchListed(1);
    tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
    pressEnhance();
    ASSERT_EQ(confirmText(), "T120044");
    // The box stays open while a full sync replaces the pieces, so what it was opened for has to
    // be checked again at the Yes.
    own({piece(2, kCrown, 1, 3)});
    // Emptied just before the Yes, so that the message found below can only come from it.
    h.logs.clear();
    tresk::testsupport::asPressOf(PopBoxesManager::Instance()->m_pConfirmBox->getRoot(), [&] { PopBoxesManager::Instance()->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended); });
    EXPECT_TRUE(h.logs.contains("about equipid 1 no longer holds (the piece is no longer owned)"));
    settle();
    EXPECT_EQ(sent<pto::equip::CEquipAwakeLevelUp>(10011).size(), 1u);
}

TEST_F(EquipmentScreen, RefusedSendsShowTheTipAndKeepThePanels) {
    own({piece(1, kSword, 1, 0, 4), piece(2, kCrown, 1, 0)});
    // Every price is covered, and the crown is below the protect level, so no purchase, tip or
    // question gets in the way: the missing connection is the only reason left for a refusal.
    setItem(kCube, 10);
    setItem(kOre, 10);
    setItem(kBooty, 500);
    openView();
    // Cut after the screen is open, so that the pieces are already there and only the sends fail.
    h.disconnect();
    struct Step {
        const char* name;
        std::function<void()> act;
        std::function<bool()> kept;
    };
    // One step for each request the screen can send. In every one the panel that a successful send
    // would close or renew has to stay, so the player can press again.
    const Step steps[] = {
        {"take off",
         [&] {
             tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(slotHot(4)); });
             tresk::testsupport::asPressOf(view, [&] { view->onClickOperateEquipBtn(menu()->getChildByName("Equip")); });
         },
         [&] { return menu()->isVisible(); }},
        {"put on",
         [&] {
             touchListed(2);
             tresk::testsupport::asPressOf(view, [&] { view->onClickOperateEquipBtn(menu()->getChildByName("Equip")); });
         },
         [&] { return menu()->isVisible(); }},
        {"level up",
         [&] {
             tresk::testsupport::asPressOf(view, [&] { view->onClickEquipNode(slotHot(4)); });
             tresk::testsupport::asPressOf(view, [&] { view->onClickShowLevelUpBtn(nullptr); });
             tresk::testsupport::asPressOf(view, [&] { view->onClickLevelUpBtn(nullptr); });
         },
         [&] { return levelPanel()->isVisible(); }},
        {"awake",
         [&] {
             touchListed(2);
             tresk::testsupport::asPressOf(view, [&] { view->onClickShowEnhanceBtn(nullptr); });
             pressEnhance();
         },
         [&] { return enhancePanel()->isVisible(); }},
    };
    for (const Step& s : steps) {
        // Every step ends with the same tip, so the old one has to go first; otherwise a step that
        // showed none would still pass.
        MessageTip::deinit();
        s.act();
        EXPECT_EQ(tipText(), "T3004") << s.name;
        EXPECT_TRUE(s.kept()) << s.name;
    }
}

}  // namespace equipviewtest
