// The ability window as the app opens it: the lobby's collect and pet openers and the rooms'
// opener, the store filled by server messages, tabs, selection, filters, rows, scrolling, red
// points, back keys, the closing paths and the guide steps; and the card-obtained popup.
#include <gtest/gtest.h>

#include "engine/base/DoorKeyRing.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "app/AppLinks.h"
#include "battle/ui/UserGuide.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Director.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "tests/app/EnhanceProbe.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/ShowSkillGet.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "tests/support/StandInOpenings.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/LobbyGuideCalls.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetCalls.h"
#include "ui/store/StoreWindowViews.h"

namespace {

using namespace enhancetest;
using engine::Node;
using ui::neighbours::Neighbour;
using Touch = engine::ui::TouchEventType;

constexpr int kCardBase = 6000170;   // type 100 cards: kCardBase + 10000 i
constexpr int kPowerBase = 7000170;  // type 1 cards
constexpr int kExtraPetBase = 3300170;

struct JumpDouble : ui::neighbours::LobbyJumpCalls {
    void touchOpener(const std::string& name, int) override { openers.push_back(name); }
    std::vector<std::string> openers;
};
struct LobbyDouble : ui::neighbours::LobbyMatchCalls {
    engine::Node* lobbyNode() override { return lobby; }
    engine::Node* lobby = nullptr;
};
// The where-to-get view opens whole on its arguments: a stand-in notes the card it was opened on,
// and whether it counts the card's pieces.
struct JumpViewDouble {
    static inline std::vector<std::string> asked;
    static void install() {
        asked.clear();
        tresk::testsupport::installStandInOpening<"CJumpView">([](int id, bool petTab, bool, int) -> engine::Node* {
            asked.push_back(std::to_string(id) + (petTab ? ":pet" : ""));
            return engine::Node::create();
        });
    }
};

class EnhancePanelLinks : public EnhanceTest {
protected:
    EnhancePanelLinks() {
        for (int id : {235, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1561, 3004}) {
            auto* t = row<config::common::TipsModule>(id * 10000 + 180);
            t->Text = "t" + std::to_string(id);
        }
        savedPet = config::skill::EnhanceModule::pet;
        savedExpression = config::skill::EnhanceModule::expression;
        config::skill::EnhanceModule::pet = 2;
        config::skill::EnhanceModule::expression = 1;
        app::installLinks();
        Neighbour<ui::neighbours::LobbyJumpCalls>::swap(&jumps);
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobbyCalls);
        recorder.watch(events.EnhancePanelClosed, "Closed");
        recorder.watch(events.PVECanPlayAnimForHp, "Lineup");
        harness.runScene(lobby.scene);
    }
    ~EnhancePanelLinks() override {
        Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        Neighbour<ui::neighbours::LobbyMatchCalls>::install(nullptr);
        app::uninstallLinks();
        config::skill::EnhanceModule::pet = savedPet;
        config::skill::EnhanceModule::expression = savedExpression;
    }

    // n cards of a type, ordered as made, all owned at level 1 unless `level` says otherwise.
    std::vector<pto::logic::EnhanceInfo> cardsOf(int base, int type, int n, int level = 1) {
        std::vector<pto::logic::EnhanceInfo> out;
        for (int i = 0; i < n; ++i) {
            card(base + 10000 * i, type, i + 1, 1, {2, 4, 300, 0, 0});
            out.push_back(info(base + 10000 * i, level));
        }
        return out;
    }
    void syncAll(std::vector<std::vector<pto::logic::EnhanceInfo>> groups) {
        std::vector<pto::logic::EnhanceInfo> all;
        for (auto& g : groups) all.insert(all.end(), g.begin(), g.end());
        sync(all);
    }
    EnhancePanel* panel() const { return dynamic_cast<EnhancePanel*>(lobby.scene->getChildByName("EnhancePanel")); }
    int panels() const {
        int n = 0;
        for (Node* c : lobby.scene->getChildren()) n += c->getName() == "EnhancePanel";
        return n;
    }
    Node* at(const char* path) const { return panel()->m_root->getChildByPath(path); }
    // As the lobby's button or a jump to a card opens it, in a press of the lobby.
    void openCollect(int tab = 0, int second = 0, int id = -1) {
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, tab, second, id);
        });
        harness.frames(2);
    }
    // The lobby's tutorial overlay, made by the lobby as that overlay's opening and up on the
    // lobby the window opens on; null where none was made.
    UserGuide* openLobbysGuide() {
        engine::Node* made = tresk::testsupport::asOpeningOf(
            "UserGuide", [] { return Neighbour<ui::neighbours::LobbyGuideCalls>::get().createUserGuide(); });
        auto* guide = dynamic_cast<UserGuide*>(made);
        if (guide == nullptr) return nullptr;
        lobby.scene->addChild(guide, 10, "UserGuide");
        lobbyCalls.lobby = lobby.scene;
        return guide;
    }
    void press(const char* path) {
        Node* b = at(path);
        ASSERT_NE(b, nullptr) << path;
        auto* w = dynamic_cast<engine::ui::Widget*>(b);
        ASSERT_NE(w, nullptr) << path;
        ASSERT_TRUE(w->getTouchEventListener()) << path;
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
    }

    tresk::testsupport::ScreenTestHarness harness;
    JumpDouble jumps;
    LobbyDouble lobbyCalls;
    JumpViewDouble jumpViews;
    int savedPet = 0;
    int savedExpression = 0;
};

TEST_F(EnhancePanelLinks, OpeningAsATable) {
    syncAll({cardsOf(kCardBase, 100, 3), cardsOf(kPowerBase, 1, 2), {info(kPetS, 1), info(kPetA, 1), info(kPetC, 1)}});
    struct Case {
        int page, tab, second, id;
        int curTab, curSecond, shown;
    } cases[] = {
        {1, 7, 0, -1, 0, 0, kCardBase},
        {1, -1, 0, -1, 0, 0, kCardBase},
        {1, 0, 9, -1, 0, 0, kCardBase},
        {1, 2, 4, kPetC, 2, 4, kPetC},                          // the grade 1 to 3 pets
        {1, 0, 3, kCardBase + 20000, 0, 0, kCardBase},          // the second tab falls back to 0
        {0, 0, 0, kCardBase + 20000, 0, 0, kPowerBase},         // the power-up page's first card
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + "," + std::to_string(c.tab) + "," + std::to_string(c.second));
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::PetCalls>::get().openEnhancePanel(c.page, c.tab, c.second, c.id);
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(panels(), 1);
        EXPECT_EQ(panel()->m_curTab, c.curTab);
        EXPECT_EQ(panel()->m_curSecondTab, c.curSecond);
        EXPECT_EQ(panel()->m_curEnhanceId, c.shown);
        EXPECT_EQ(panel()->lastSelection(c.curTab, c.curSecond), c.shown);
    }
    // (1, 0, 3, id): all five entries of tab 0 took the first card.
    openCollect(0, 3, kCardBase + 20000);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(panel()->lastSelection(0, s), kCardBase);

    // Opening again replaces the window, which goes with clean-up.
    engine::RefPtr<EnhancePanel> old(panel());
    openCollect();
    EXPECT_EQ(panels(), 1);
    EXPECT_NE(panel(), old.get());
    EXPECT_EQ(old->getParent(), nullptr);
    // The rooms open it on their own node.
    engine::RefPtr<Node> room(Node::create());
    tresk::testsupport::asPressOf(room.get(), [&] {
        Neighbour<ui::neighbours::EnhanceCalls>::get().openEnhancePanel(1, 2, 0, -1, room.get());
    });
    EXPECT_NE(room->getChildByName("EnhancePanel"), nullptr);
}

TEST_F(EnhancePanelLinks, SelectionFiltersAndTheEmptyHint) {
    syncAll({cardsOf(kCardBase, 100, 3), {info(kPetS, 1), info(kPetA, 1, 0), info(kPetC, 1)}});
    // A non-pet tab's first visit takes its first card even when another is carried.
    openCollect();
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase);
    // The pet tab's first visit takes the first carried pet.
    press("Root/BtnBar/Tab_3");
    EXPECT_EQ(panel()->m_curTab, 2);
    EXPECT_EQ(panel()->lastSelection(2, 0), kPetA);
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    // Filters keep the selection; an empty filtered list shows the filter's hint.
    struct Case {
        const char* button;
        bool empty;
        const char* text;
    } cases[] = {
        {"Root/FilterView/Btn_2", false, ""},
        {"Root/FilterView/Btn_3", true, "t1555"},  // every pet is owned
        {"Root/FilterView/Btn_4", true, "t1556"},  // none can be raised
        {"Root/FilterView/Btn_1", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        press(c.button);
        EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
        EXPECT_EQ(panel()->lastSelection(2, 0), kPetA);
        EXPECT_EQ(nodes::shown(at("Root/Pack/Empty")), c.empty);
        if (c.empty) {
            EXPECT_EQ(nodes::getText(at("Root/Pack/Empty/Tips")), c.text);
        }
    }
    // A grade tab without pets under the plain filter.
    press("Root/Pack/TabBar/Tab_4");
    EXPECT_TRUE(nodes::shown(at("Root/Pack/Empty")));
    EXPECT_EQ(nodes::getText(at("Root/Pack/Empty/Tips")), "t1554");
}

// The pet tab's empty hint goes with the tab: back on an empty card tab the line is the
// layout's own, as on a window opened on that tab now.
TEST_F(EnhancePanelLinks, TheEmptyHintLeavesWithThePetTab) {
    syncAll({cardsOf(kCardBase, 100, 3)});
    openCollect(1);
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(panel()->m_curTab, 1);
    ASSERT_TRUE(nodes::shown(at("Root/Pack/Empty")));
    const std::string own = nodes::getText(at("Root/Pack/Empty/Tips"));
    press("Root/BtnBar/Tab_3");
    ASSERT_EQ(panel()->m_curTab, EnhancePanel::kPetTab);
    press("Root/Pack/TabBar/Tab_4");  // a grade without pets
    ASSERT_TRUE(nodes::shown(at("Root/Pack/Empty")));
    ASSERT_EQ(nodes::getText(at("Root/Pack/Empty/Tips")), "t1554");
    press("Root/BtnBar/Tab_2");
    ASSERT_EQ(panel()->m_curTab, 1);
    EXPECT_TRUE(nodes::shown(at("Root/Pack/Empty")));
    EXPECT_EQ(nodes::getText(at("Root/Pack/Empty/Tips")), own);
    tresk::testsupport::expectCopyDrawsAsWindow(panel(), lobby.scene);
}

TEST_F(EnhancePanelLinks, RowsCarriedRowAndTouches) {
    std::vector<pto::logic::EnhanceInfo> pets = {info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1)};
    for (int i = 0; i < 6; ++i) {
        pet(kExtraPetBase + 10000 * i, 5, 40 + i);
        pets.push_back(info(kExtraPetBase + 10000 * i, 1));
    }
    syncAll({pets, cardsOf(kPowerBase, 1, 10)});
    openCollect(2);
    EnhancePanel* p = panel();
    engine::ui::TableView* table = p->currentTable();
    ASSERT_EQ(table, p->m_petList);
    EXPECT_EQ(p->numberOfCellsInTableView(table), 4);  // the carried row and three card rows
    engine::ui::TableViewCell* carried = p->tableCellAtIndex(table, 0);
    EXPECT_TRUE(nodes::shown(carried->getChildByPath("Cell/Cell_5")));
    EXPECT_TRUE(nodes::shown(carried->getChildByPath("Cell/Cell_5/Cell_2")));
    EXPECT_FALSE(nodes::shown(carried->getChildByPath("Cell/Cell_5/Cell_3")));
    EXPECT_FALSE(nodes::shown(carried->getChildByPath("Cell/Cell_1")));
    // The first carried pet's button does nothing; the second makes its pet the main one.
    auto* btn1 = dynamic_cast<engine::ui::Widget*>(carried->getChildByPath("Cell/Cell_5/Btn_1"));
    auto* btn2 = dynamic_cast<engine::ui::Widget*>(carried->getChildByPath("Cell/Cell_5/Btn_2"));
    ASSERT_NE(btn1, nullptr);
    ASSERT_NE(btn2, nullptr);
    EXPECT_EQ(btn1->getTag(), 0);
    EXPECT_FALSE(btn1->getTouchEventListener());
    EXPECT_EQ(btn2->getTag(), 1);
    EXPECT_TRUE(btn2->getTouchEventListener());
    EXPECT_FALSE(nodes::shown(carried->getChildByPath("Cell/Cell_5/Btn_3")));
    // A touch on a carried pet's icon finds it.
    Node* carriedIcon = carried->getChildByPath("Cell/Cell_5/Cell_2/Item/Icon");
    const engine::Vec2 onCarried =
        carriedIcon->getParent()->convertToWorldSpace(carriedIcon->getBoundingBox().origin + engine::Vec2(5, 5));
    const std::vector<Node*> onRow0 = p->iconsAtTouch(carried, onCarried);
    ASSERT_FALSE(onRow0.empty());
    EXPECT_EQ(onRow0.back(), carriedIcon);
    EXPECT_EQ(onRow0.front()->getTag(), carriedIcon == onRow0.front() ? kPetA : 0);  // a hidden slot under it
    EXPECT_EQ(carriedIcon->getTag(), kPetA);
    engine::ui::TableViewCell* last = p->tableCellAtIndex(table, 3);
    EXPECT_TRUE(nodes::shown(last->getChildByPath("Cell/Cell_1")));
    EXPECT_FALSE(nodes::shown(last->getChildByPath("Cell/Cell_2")));
    EXPECT_EQ(last->getChildByPath("Cell/Cell_2/Item/Icon")->getTag(), 0);
    EXPECT_FALSE(nodes::shown(last->getChildByPath("Cell/Cell_5")));

    // A touch on an icon finds that card; between two icons nothing.
    engine::ui::TableViewCell* first = p->tableCellAtIndex(table, 1);
    Node* icon = first->getChildByPath("Cell/Cell_2/Item/Icon");
    const engine::Rect box = icon->getBoundingBox();
    const engine::Vec2 centre = icon->getParent()->convertToWorldSpace(box.origin + engine::Vec2(10, 10));
    ASSERT_EQ(p->iconsAtTouch(first, centre), std::vector<Node*>{icon});
    EXPECT_NE(icon->getTag(), 0);
    const engine::Vec2 gap = first->getChildByPath("Cell/Cell_2")->getParent()->convertToWorldSpace(
        first->getChildByPath("Cell/Cell_2")->getPosition() + engine::Vec2(125, 70));
    EXPECT_TRUE(p->iconsAtTouch(first, gap).empty());

    // The power-up page: 10 cards in 5 columns, the fifth slot a card.
    tresk::testsupport::asPressOf(lobby.scene, [&] {
        Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(0, 0, 0, -1);
    });
    harness.frames(2);
    p = panel();
    EXPECT_EQ(p->numberOfCellsInTableView(p->m_mainList), 2);
    engine::ui::TableViewCell* row = p->tableCellAtIndex(p->m_mainList, 1);
    EXPECT_TRUE(nodes::shown(row->getChildByPath("Cell/Cell_5")));
    EXPECT_EQ(row->getChildByPath("Cell/Cell_5/Item/Icon")->getTag(), kPowerBase + 90000);
}

TEST_F(EnhancePanelLinks, ScrollingKeepsTheDistanceFromTheTop) {
    syncAll({cardsOf(kCardBase, 100, 16)});
    openCollect();
    engine::ui::TableView* table = panel()->m_mainList;
    const float view = table->getViewSize().height;
    ASSERT_GT(table->getContainerSize().height, view);
    auto fromTop = [table] { return table->getContainerSize().height + table->getContentOffset().y; };
    EXPECT_FLOAT_EQ(fromTop(), view);  // a tab change lands at the top
    table->setContentOffset(table->getContentOffset() + engine::Vec2(0, 200));
    const float before = fromTop();
    syncAll({cardsOf(kCardBase, 100, 24)});  // more rows arrive
    EXPECT_FLOAT_EQ(fromTop(), before);
    press("Root/BtnBar/Tab_2");
    press("Root/BtnBar/Tab_1");
    harness.frames(2);
    EXPECT_FLOAT_EQ(fromTop(), view);

    // The asked card's row comes up: card 8 is row 2 of 6, so y = 6c - 2c - H.
    openCollect(0, 0, kCardBase + 80000);
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase + 80000);
    const float c = panel()->m_cellSize.height;
    const float H = at("Root/Pack/List")->getContentSize().height;
    EXPECT_FLOAT_EQ(panel()->m_mainList->getContentOffset().y, -(6 * c - 2 * c - H));
}

// A tab press draws the panel as one opened on that tab: a tab without cards shows no detail of
// the card the last tab showed, and the first tab's card comes back with it.
TEST_F(EnhancePanelLinks, ATabWithoutCardsShowsNoDetailOfTheLastTabsCard) {
    syncAll({cardsOf(kCardBase, 100, 3)});
    openCollect();
    EXPECT_TRUE(nodes::shown(at("Root/Info")));
    press("Root/BtnBar/Tab_2");
    EXPECT_EQ(panel()->m_curTab, 1);
    EXPECT_FALSE(nodes::shown(at("Root/Info")));
    press("Root/BtnBar/Tab_1");
    EXPECT_TRUE(nodes::shown(at("Root/Info")));
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase);
}

TEST_F(EnhancePanelLinks, RedPointsFilterLooksAndPreviewFading) {
    setBag(ItemManager::kCoin, 1000);
    std::vector<pto::logic::EnhanceInfo> pets = {info(kPetS, 1, 0), info(kPetA, 1, 1)};
    for (int i = 0; i < 7; ++i) {
        pet(kExtraPetBase + 10000 * i, 5, 40 + i);
        pets.push_back(info(kExtraPetBase + 10000 * i, 1));
    }
    syncAll({cardsOf(kCardBase, 100, 3, 0), cardsOf(kSkin112, 112, 1), pets});
    openCollect(2);
    Node* point1 = at("Root/BtnBar/Tab_1/Point");
    EXPECT_TRUE(point1->isVisible());
    EXPECT_EQ(nodes::getText(point1->getChildByName("Num")), "3");
    EXPECT_FALSE(at("Root/BtnBar/Tab_2/Point")->isVisible());

    press("Root/FilterView/Btn_3");
    for (int i = 1; i <= 4; ++i) {
        auto* b = dynamic_cast<engine::ui::Widget*>(at(("Root/FilterView/Btn_" + std::to_string(i)).c_str()));
        EXPECT_EQ(b->isBright(), i != 3) << i;
        EXPECT_EQ(nodes::shown(b->getChildByName("Tag_2")), i == 3) << i;
    }
    EXPECT_FALSE(nodes::shown(at("Root/Btn_Show/Icon")));
    EXPECT_EQ(nodes::getText(at("Root/Btn_Show/Tag")), "t1558");

    // The preview fades in as the carried row leaves the list.
    press("Root/FilterView/Btn_1");
    engine::ui::TableView* table = panel()->m_petList;
    const float hc = table->getContainerSize().height;
    ASSERT_GE(hc, 521.f);
    struct Case {
        float h;
        int opacity;
    } cases[] = {{500, 105}, {521, 255}, {482, 0}};
    for (const Case& c : cases) {
        table->setContentOffset(engine::Vec2(0, c.h - hc));
        panel()->update(0);
        EXPECT_EQ(panel()->m_petPreview->getOpacity(), c.opacity) << c.h;
    }
}

TEST_F(EnhancePanelLinks, TheBindHintUntilTheMenuIsFirstOpened) {
    syncAll({{info(kPetS, 1)}});
    openCollect(2);
    EXPECT_TRUE(nodes::shown(at("Root/BindTips")));
    press("Root/BtnBar/Tab_1");
    EXPECT_FALSE(nodes::shown(at("Root/BindTips")));
    press("Root/BtnBar/Tab_3");
    EXPECT_TRUE(nodes::shown(at("Root/BindTips")));
    press("Root/Btn_Show");
    EXPECT_FALSE(nodes::shown(at("Root/BindTips")));
    EXPECT_TRUE(nodes::shown(at("Root/FilterView")));
    EXPECT_TRUE(nodes::shown(at("Root/Space")));
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(EnhancePanel::kPetTipsKey, false));
    openCollect(2);
    EXPECT_FALSE(nodes::shown(at("Root/BindTips")));
}

TEST_F(EnhancePanelLinks, TheBackKeyClosesTheMenuThenTheTipsThenTheWindow) {
    syncAll({{info(kPetS, 1)}});
    openCollect(2);
    recorder.take();
    press("Root/Btn_Show");
    at("Root/Info/HolyPet/ToolTips")->setVisible(true);
    harness.key(engine::KeyCode::Back);
    EXPECT_FALSE(nodes::shown(at("Root/FilterView")));
    EXPECT_TRUE(nodes::shown(at("Root/Info/HolyPet/ToolTips")));
    harness.key(engine::KeyCode::Back);
    EXPECT_FALSE(nodes::shown(at("Root/Info/HolyPet/ToolTips")));
    ASSERT_NE(panel(), nullptr);
    harness.key(engine::KeyCode::Back);
    harness.frames(1);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Closed", "Lineup"}));
}

TEST_F(EnhancePanelLinks, ClosePathsTellTheLobbyOnce) {
    syncAll({{info(kPetS, 1)}});
    // The where-to-get view's go button closes the window from inside its own callback.
    openCollect(2);
    recorder.take();
    engine::AutoreleasePool::getInstance().clear();
    events.JumpGo.FireEvent(LogicEventArgs());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Closed", "Lineup"}));
    events.JumpGo.FireEvent(LogicEventArgs());
    EXPECT_TRUE(recorder.take().empty());

    openCollect(2);
    recorder.take();
    press("Root/Btn_Close");
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Closed", "Lineup"}));
}

TEST_F(EnhancePanelLinks, TheExperienceCardGuideSteps) {
    syncAll({cardsOf(kCardBase, 100, 1), {info(kPetS, 1), info(kPetA, 0)}});
    IntArgs step;
    // Step 7 carries the shown card; a level-0 card without trial or free period sends nothing.
    openCollect(2);
    sent.clear();
    step.value = 7;
    events.ExpCardUse.FireEvent(step);
    ASSERT_EQ(takeSent<pto::logic::CChooseEnhance>().size(), 1u);
    panel()->setCurEnhance(kPetA);
    events.ExpCardUse.FireEvent(step);
    EXPECT_TRUE(takeSent<pto::logic::CChooseEnhance>().empty());
    // A refused send says so.
    panel()->setCurEnhance(kPetS);
    auto previous = data::LogicLink::setSendSink(nullptr);
    harness.logs.clear();
    events.ExpCardUse.FireEvent(step);
    data::LogicLink::setSendSink(previous);
    EXPECT_TRUE(enhanceprobe::tookTip("t3004"));

    // Step 8 closes; the first recharge offer opens only with a lobby and without a first pay.
    struct Case {
        bool gained;
        bool lobby;
        size_t offers;
    } cases[] = {{false, true, 1}, {true, true, 0}, {false, false, 0}};
    for (const Case& c : cases) {
        openCollect(2);
        recorder.take();
        jumps.openers.clear();
        RechargeManager::s_Instance.m_rechargeData.gainFirstPay = c.gained;
        lobbyCalls.lobby = c.lobby ? lobby.scene : nullptr;
        step.value = 8;
        events.ExpCardUse.FireEvent(step);
        EXPECT_EQ(panel(), nullptr);
        EXPECT_EQ(recorder.take(), (std::vector<std::string>{"Closed", "Lineup"}));
        EXPECT_EQ(jumps.openers.size(), c.offers);
        if (c.offers != 0) {
            EXPECT_EQ(jumps.openers[0], "touchFirstPay");
        }
    }
    RechargeManager::s_Instance.m_rechargeData.gainFirstPay = true;
}

TEST_F(EnhancePanelLinks, TheWhereToGetViewNeedsWays) {
    auto* jump = row<config::item::ItemJumpConfig>(4321);
    edit(cards[kPetS]->PieceItem)->Jump = jump;
    syncAll({{info(kPetS, 1)}});
    JumpViewDouble::install();
    openCollect(2, 0, kPetS);
    harness.logs.clear();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->autoOpenPetGetButton(); });
    EXPECT_EQ(panel()->getChildByName("CJumpView"), nullptr);
    EXPECT_TRUE(enhanceprobe::tookTip("t1561"));
    jump->Ways.push_back(std::make_unique<config::item::ItemJumpConfig::JumpTypeCell>());
    tresk::testsupport::asPressOf(panel(), [&] { panel()->autoOpenPetGetButton(); });
    tresk::testsupport::asPressOf(panel(), [&] { panel()->autoOpenPetGetButton(); });
    int views = 0;
    for (Node* c : panel()->getChildren()) views += c->getName() == "CJumpView";
    EXPECT_EQ(views, 1);
    EXPECT_EQ(jumpViews.asked, (std::vector<std::string>{std::to_string(kPetS) + ":pet", std::to_string(kPetS) + ":pet"}));
    ui::neighbours::WindowMakers::remove("CJumpView");
}

TEST_F(EnhancePanelLinks, TheLobbysTutorialTakesTheWindowsControls) {
    syncAll({cardsOf(kCardBase, 100, 1)});
    UserGuide* guide = openLobbysGuide();
    ASSERT_NE(guide, nullptr);
    // After the main tutorial nothing is handed over.
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
    openCollect();
    EXPECT_FALSE(guide->chooseAbilityAction.handler);
    CUserGuideMgr::Instance()->mainStep = 5;
    openCollect();
    EXPECT_TRUE(guide->chooseAbilityAction.handler);
    EXPECT_EQ(guide->enhanceAbilityAction.node, at("Root/Info/Btn_Up"));
    EXPECT_EQ(guide->slotPetAction.node, at("Root/Info/Btn_Up"));
    EXPECT_TRUE(guide->unlockSlotPetAction.handler);
    EXPECT_EQ(guide->goAbilityPetWndAction.node, at("Root/BtnBar/Tab_3"));
    // Closed, the window takes its controls back: the overlay outlives it and must neither
    // call into it nor point at its buttons.
    press("Root/Btn_Close");
    engine::AutoreleasePool::getInstance().clear();
    EXPECT_EQ(panel(), nullptr);
    for (const UserGuide::ButtonAction* slot : {&guide->chooseAbilityAction, &guide->enhanceAbilityAction,
                                                &guide->slotPetAction, &guide->unlockSlotPetAction,
                                                &guide->goAbilityPetWndAction}) {
        EXPECT_FALSE(slot->handler);
        EXPECT_EQ(slot->node, nullptr);
        UserGuide::RunFunction(*slot);
    }
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
}

// The tutorial's pick of a card is the window's press, handed over by the overlay: noted for
// whoever watches the presses and told by the card it picked, so a copy of the window picks the
// same card; a hand-over that picked nothing is noted as none.
TEST_F(EnhancePanelLinks, TheTutorialsPickIsAPressOfTheWindowToldByItsCard) {
    syncAll({cardsOf(kCardBase, 100, 3)});
    UserGuide* guide = openLobbysGuide();
    ASSERT_NE(guide, nullptr);
    CUserGuideMgr::Instance()->mainStep = 5;
    openCollect();
    ASSERT_TRUE(guide->chooseAbilityAction.handler);
    engine::MeantPresses::takeHandOvers();
    const int second = kCardBase + 10000;
    for (const int card : {second, 0}) {
        SCOPED_TRACE(card);
        engine::RefPtr<Node> pick(Node::create());
        pick->setTag(card);
        guide->chooseAbilityAction.node = pick.get();
        tresk::testsupport::asPressOf(guide, [&] { UserGuide::RunFunction(guide->chooseAbilityAction); });
        const std::vector<const Node*> handed = engine::MeantPresses::takeHandOvers();
        if (card == 0) {
            EXPECT_TRUE(handed.empty()) << "a pick of no card is no press of the window";
            continue;
        }
        ASSERT_EQ(handed, std::vector<const Node*>{panel()});
        EXPECT_EQ(panel()->m_curEnhanceId, second);
        EXPECT_EQ(panel()->meaningOfHandOver(), "card " + std::to_string(second));
    }
    guide->chooseAbilityAction.node = nullptr;
    press("Root/Btn_Close");
    CUserGuideMgr::Instance()->mainStep = CUserGuideMgr::kFinished;
}

TEST_F(EnhancePanelLinks, FaultyLayoutsLogAndNeverCrash) {
    syncAll({cardsOf(kCardBase, 100, 2), {info(kPetS, 1, 0)}});
    auto& files = engine::FileUtils::getInstance();
    // No layout at all: nothing is opened.
    files.setResourceRoot(TRESK_FIXTURES + "/enhance/missing");
    harness.logs.clear();
    EXPECT_FALSE(tresk::testsupport::asPressOf(lobby.scene, [&] {
        return EnhancePanelNameSpace::openEnhancePanelPublic(ENHANCE_PAGE_ABILITY, 0, 0, -1, lobby.scene);
    }));
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(harness.logs.contains("does not load"));
    // A bare layout: the window opens without lists, and every path skips what is missing.
    files.setResourceRoot(TRESK_FIXTURES + "/enhance/bare");
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        ASSERT_TRUE(tresk::testsupport::asPressOf(lobby.scene, [&] {
            return EnhancePanelNameSpace::openEnhancePanelPublic(static_cast<EnhancePageType>(page), 2, 0,
                                                                 kPetS, lobby.scene);
        }));
        EnhancePanel* p = panel();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_mainList, nullptr);
        for (int tab = 0; tab < 6; ++tab) tresk::testsupport::asPressOf(p, [&] { p->setTab(tab); });
        p->setRealSecondTab(3, kPetS, true);
        p->freshTableView(false);
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { p->gotoEnhanceItem(); });
        p->onRedPointUpdate();
        p->setViewMenuButton(2);
        p->update(0);
        events.EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
        harness.frames(2);
    }
    EXPECT_TRUE(harness.logs.contains("no Root/Pack/Cell"));
    harness.key(engine::KeyCode::Back);
    EXPECT_EQ(panel(), nullptr);
    files.setResourceRoot(TRESK_SOURCE_DIR + "/res");
}

TEST_F(EnhancePanelLinks, StoreAndCurrencyEventsRefreshTheRedPoints) {
    setBag(ItemManager::kCoin, 1000);
    syncAll({cardsOf(kCardBase, 100, 2, 0)});
    openCollect();
    Node* point = at("Root/BtnBar/Tab_1/Point");
    EXPECT_EQ(nodes::getText(point->getChildByName("Num")), "2");
    struct Case {
        const char* event;
        int coins;
        bool shown;
    } cases[] = {{"currency", 100, false}, {"currency", 1000, true}, {"store", 100, false}, {"store", 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.coins));
        setBag(ItemManager::kCoin, c.coins);
        if (std::string(c.event) == "currency") {
            Int2Args money;
            money.value1 = 1;
            money.value2 = c.coins;
            events.CurrencyUpdate.FireEvent(engine::doors::key(), money);
        } else {
            events.EnhanceInfoUpdate.FireEvent(engine::doors::key(), EnhanceInfoUpdateEventArgs());
        }
        EXPECT_EQ(point->isVisible(), c.shown);
    }
    // A holy-pet result for the shown card refreshes without touching anything else.
    const int shown = panel()->m_curEnhanceId;
    pto::logic::SOPerateEnhanceResult result;
    *result.add_enhanceinfo() = info(shown, 0);
    PointEventArgs holy;
    holy.pointer = &result;
    events.HolyPetSync.FireEvent(engine::doors::key(), holy);
    events.HolyPetSync.FireEvent(engine::doors::key(), PointEventArgs());
    EXPECT_EQ(panel()->m_curEnhanceId, shown);
}

// A change that moves the cards' order (a holy-pet result taking a card's level, a coin change
// that makes a card affordable) is drawn in the order a window opened now shows, and a window that
// took its first card by itself takes the new first, as that window would.
TEST_F(EnhancePanelLinks, AChangeThatMovesTheCardsOrderIsDrawnInTheOrderOfAWindowOpenedNow) {
    syncAll({cardsOf(kCardBase, 100, 3)});
    openCollect();
    ASSERT_EQ(panel()->m_curEnhanceId, kCardBase);
    pto::logic::SOPerateEnhanceResult result;
    *result.add_enhanceinfo() = info(kCardBase, 0);
    store->processSSyncHolyPet(result);
    harness.frames(2);
    const auto* list = store->GetEnhanceInfosByType(100);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0]->config->Id, kCardBase + 10000) << "the store's order follows the result";
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase + 10000);
    const int drawn = panel()->m_curEnhanceId;
    engine::RefPtr<EnhancePanel> aged(panel());
    openCollect();
    EXPECT_EQ(panel()->m_curEnhanceId, drawn) << "a window opened now shows the same card";

    // Two cards owned at level 0, the first costing 300 coins, the second 100: with 50 coins
    // neither is affordable and the first leads; 200 coins make the second affordable, first.
    store->clear();
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    card(kCardBase + 10000, 100, 2, 1, {2, 4, 100, 0, 0});
    setBag(ItemManager::kCoin, 50);
    sync({info(kCardBase, 0), info(kCardBase + 10000, 0)});
    openCollect();
    ASSERT_EQ(panel()->m_curEnhanceId, kCardBase);
    setBag(ItemManager::kCoin, 200);
    Int2Args money;
    money.value1 = 2;
    money.value2 = 200;
    events.CurrencyUpdate.FireEvent(engine::doors::key(), money);
    harness.frames(2);
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase + 10000) << "the coins moved the affordable card first";
    const int afforded = panel()->m_curEnhanceId;
    openCollect();
    EXPECT_EQ(panel()->m_curEnhanceId, afforded) << "a window opened now shows the same card";
}

class CardPopup : public EnhancePanelLinks {
protected:
    CardPopup() {
        lobby::hearStoreNotices(*lobby.scene);
    }
    ~CardPopup() override {
        lobby::stopStoreNotices(*lobby.scene);
    }
    ShowSkillGet* popup() const { return dynamic_cast<ShowSkillGet*>(lobby.scene->getChildByName("ShowSkillGet")); }
    storeview::StoreWindowViews popups;
};

TEST_F(CardPopup, ShowsCardsInTurnAndClosesByTheOutsideAreaOrTheBackKey) {
    syncAll({cardsOf(kCardBase, 100, 3)});
    for (int i = 0; i < 3; ++i) store->showEnhanceGet(kCardBase + 10000 * i, false);
    harness.frames(1);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(ShowSkillGet::s_pInstance, popup());
    EXPECT_EQ(nodes::getText(popup()->m_root->getChildByPath("Root/Name")), "card" + std::to_string(kCardBase));
    ASSERT_NE(popup()->m_spine, nullptr);
    EXPECT_EQ(popup()->m_spine->getSlotPicture("Gui0"), "");  // the test sheet has no card pictures

    // The animation's events start their bursts (at 0.3, 0.7 and 1.1 s).
    harness.frames(40);
    int bursts = 0;
    for (Node* c : popup()->m_spine->getChildren()) bursts += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
    for (Node* c : popup()->m_root->getChildByPath("Root/Slot")->getChildren())
        bursts += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
    EXPECT_EQ(bursts, 3);

    // The outside area closes it only from two seconds on.
    const engine::Vec2 outside(20, 20);
    harness.tap(outside);
    harness.frames(1);
    ShowSkillGet* first = popup();
    ASSERT_NE(first, nullptr);
    harness.frames(25);

    harness.tap(outside);
    harness.frames(6);
    ASSERT_NE(popup(), nullptr);
    EXPECT_NE(popup(), first);
    EXPECT_EQ(nodes::getText(popup()->m_root->getChildByPath("Root/Name")), "card" + std::to_string(kCardBase + 10000));

    // The back key at once.
    harness.key(engine::KeyCode::Back);
    harness.frames(6);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(nodes::getText(popup()->m_root->getChildByPath("Root/Name")), "card" + std::to_string(kCardBase + 20000));
    harness.key(engine::KeyCode::Back);
    harness.frames(6);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(ShowSkillGet::s_pInstance, nullptr);
    EXPECT_EQ(sceneManager.sounds, (std::vector<int>{191, 191, 191}));
}

// A popup that leaves without its close calling (taken off by another window, kept alive) lets
// the next card come by the lobby's own look for it, which stops once nothing is queued.
TEST_F(CardPopup, APopupGoneWithoutItsCloseLetsTheNextComeByTheLobbysLook) {
    syncAll({cardsOf(kCardBase, 100, 2)});
    store->showEnhanceGet(kCardBase, false);
    store->showEnhanceGet(kCardBase + 10000, false);
    harness.frames(1);
    engine::RefPtr<ShowSkillGet> first(popup());
    ASSERT_NE(first.get(), nullptr);
    // Another window's press takes it off.
    tresk::testsupport::asPressOf(lobby.scene, [&] { lobby.scene->removeChild(first.get(), true); });
    EXPECT_EQ(popup(), nullptr);
    harness.frames(12);
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(nodes::getText(popup()->m_root->getChildByPath("Root/Name")), "card" + std::to_string(kCardBase + 10000));
    EXPECT_TRUE(store->getQueue.empty());
    auto& scheduler = engine::Director::getInstance().getScheduler();
    tresk::testsupport::asPressOf(lobby.scene, [&] { lobby.scene->removeChildByName("ShowSkillGet", true); });
    harness.frames(12);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_FALSE(scheduler.isScheduled("CardPopups", lobby.scene));
}

}  // namespace
