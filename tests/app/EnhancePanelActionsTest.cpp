// The ability window's detail area, actions, carry windows and the experience-card guide as the
// app runs them: the card store filled by server frames over a real socket, and what the
// window sends decoded by the test server.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <functional>
#include <limits>
#include <utility>

#include "activity/activity.pb.h"
#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "data/market/MarketDataManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/EnhanceProbe.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/enhance/CExpCardGuideView.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/EnhancePanelRules.h"
#include "ui/features/enhance/EnhanceReplaceWindows.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/StandInOpenings.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

// A named namespace: the unity batch shares its unnamed one with the window's frame tests.
namespace abilityactions {

using namespace enhancetest;
using engine::Node;
using ui::neighbours::Neighbour;
using Touch = engine::ui::TouchEventType;

constexpr int kCardBase = 6000170;  // type 100 cards
constexpr int kExprBase = 6500170;  // type 107 cards
constexpr int kSpecial = 9100;
constexpr int kProbe = 999999;
constexpr int kExtraPet = 3300170;

using Record = SEnhanceInfoWithConfig;

constexpr int kSyncId = 3031;
constexpr int kGetInfoId = 3030;
constexpr int kEnhanceId = 3032;
constexpr int kChooseId = 3035;
constexpr int kComposeId = 5100;
constexpr int kResetId = 6509;

// The where-to-get view opens whole on its arguments: a stand-in notes the id it was opened on.
struct JumpViewDouble {
    static inline std::vector<int> asked;
    static void install() {
        asked.clear();
        tresk::testsupport::installStandInOpening<"CJumpView">([](int id, bool, bool, int) -> Node* {
            asked.push_back(id);
            return Node::create();
        });
    }
};
struct StoreDouble : ui::neighbours::ActivityRoomCalls {
    void openNewStorePublic(int a, int b, int c, bool d) override {
        opened.push_back(std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + (d ? ",1" : ",0"));
    }
    std::vector<std::string> opened;
};

class AbilityActions : public EnhanceTest {
protected:
    AbilityActions() {
        std::vector<int> ids = {222, 223, 228, 233, 234, 237, 1112, 1219, 1220, 1221, 1222, 1223, 1224, 1553, 1561, 3004};
        for (int id : ids) row<config::common::TipsModule>(id * 10000 + 180)->Text = "t" + std::to_string(id);
        row<config::common::TipsModule>(1113 * 10000 + 180)->Text = "t1113 #1";
        const char* units[] = {"d", "h", "m", "s"};
        for (int i = 0; i < 8; ++i)
            row<config::common::TipsModule>((40301 + i) * 10000 + 180)->Text =
                std::string(i >= 4 ? "star " : "") + units[i % 4] + "#1";
        savedPet = config::skill::EnhanceModule::pet;
        savedExpression = config::skill::EnhanceModule::expression;
        config::skill::EnhanceModule::pet = 2;
        config::skill::EnhanceModule::expression = 3;
        app::installLinks();
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&stores);
        JumpViewDouble::install();
        harness.runScene(lobby.scene);
        savedSeconds = harness.serverSeconds.load();
        // What the window sends goes to the test server.
        previousSink = data::LogicLink::setSendSink(nullptr);
        EXPECT_TRUE(harness.connect());
    }
    ~AbilityActions() override {
        data::LogicLink::setSendSink(previousSink);
        ui::neighbours::WindowMakers::remove("CJumpView");
        Neighbour<ui::neighbours::ActivityRoomCalls>::install(nullptr);
        app::uninstallLinks();
        config::skill::EnhanceModule::pet = savedPet;
        config::skill::EnhanceModule::expression = savedExpression;
        MarketDataManager::s_Instance.m_refreshCosts.clear();
        ItemManager::s_pItemManager.m_seenItems.clear();
        RoleInfoManager::s_Instance.m_selfInfo.resetSkillTimes = 0;
        harness.serverSeconds = savedSeconds;
    }

    // The server's full sync, as a frame.
    void syncFrames(const std::vector<pto::logic::EnhanceInfo>& infos) {
        pto::logic::SSyncEnhanceInfo m;
        for (const auto& e : infos) *m.add_enhanceinfos() = e;
        ASSERT_TRUE(harness.deliver(kSyncId, m));
        harness.handleAll();
    }
    // Everything sent before it has reached the server once the probe has.
    void flush() { ASSERT_TRUE(enhanceprobe::flush(harness, probes, kProbe)); }
    template <class M>
    std::vector<M> received(int id) {
        flush();
        std::vector<M> out = harness.sentOf<M>(id);
        if constexpr (std::is_same_v<M, pto::logic::CGetEnhanceInfo>) {
            std::vector<M> real;
            for (const M& m : out)
                if (m.uid() != kProbe) real.push_back(m);
            return real;
        }
        return out;
    }
    int64_t nowMs() const { return CTimeMgr::Instance()->GetCurTime(); }
    pto::logic::EnhanceInfo trial(int id, int64_t endMs, int site = -1, int level = 0) {
        pto::logic::EnhanceInfo e = info(id, level, site);
        e.set_validtime(endMs);
        return e;
    }

    EnhancePanel* panel() const { return dynamic_cast<EnhancePanel*>(lobby.scene->getChildByName("EnhancePanel")); }
    Node* at(const char* path) const { return panel()->m_root->getChildByPath(path); }
    // As the lobby's button or a jump to a card opens it, in a press of the lobby.
    void open(int tab, int second = 0, int id = -1, int page = 1) {
        tresk::testsupport::asPressOf(lobby.scene, [&] {
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(page, tab, second, id);
        });
        harness.frames(2);
        ASSERT_NE(panel(), nullptr);
    }
    void press(Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, Touch::Ended); });
    }
    void press(const char* path) {
        ASSERT_NE(at(path), nullptr) << path;
        press(at(path));
    }
    // A sender with a tag, as the buttons carry one.
    engine::RefPtr<Node> tagged(int tag) {
        engine::RefPtr<Node> n(Node::create());
        n->setTag(tag);
        return n;
    }
    std::string text(const char* path) const { return nodes::getText(at(path)); }
    // The cards the shown list marks as picked, by the ids their slots carry.
    std::vector<int> markedCards() const {
        std::vector<int> out;
        std::function<void(const Node*)> walk = [&](const Node* n) {
            for (const Node* c : n->getChildren()) {
                if (!c->isVisible()) continue;
                const Node* mark = c->getChildByName("Select");
                const Node* item = c->getChildByName("Item");
                if (mark != nullptr && item != nullptr && mark->isVisible()) out.push_back(item->getTag());
                walk(c);
            }
        };
        if (const Node* table = panel()->currentTable()) walk(table);
        return out;
    }
    std::string frame(const char* path) const {
        auto* image = dynamic_cast<engine::ui::ImageView*>(at(path));
        return image != nullptr ? image->getTextureFile() : "";
    }
    bool red(const char* path) const {
        auto* t = dynamic_cast<engine::ui::Text*>(at(path));
        return t != nullptr && t->getTextColor().g == 0;
    }
    Record* record(int id) { return store->FindEnhanceInfoByID(id); }
    // An item row of the bench, to change in place (a new row would leave the store's links behind).
    static config::item::BaseItemConfig* item(int id) {
        return edit(zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id));
    }

    tresk::testsupport::ScreenTestHarness harness;
    JumpViewDouble jumpViews;
    StoreDouble stores;
    data::LogicLink::SendSink previousSink;
    int probes = 0;
    long savedSeconds = 0;
    int savedPet = 0;
    int savedExpression = 0;
};

// ---------------------------------------------------------------- the gate

TEST_F(AbilityActions, TheActionGateAsATable) {
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    card(kCardBase + 10000, 100, 2, 1, {2, 4, 300, 0, 0});
    card(kCardBase + 20000, 100, 3, 1, {2, 4, 0, 0, 0});
    edit(cards[kPetA]->Levels.front())->Costs = {3, 5, 0, 50, 0};  // the level-0 pet is priced in booty
    syncFrames({info(kPetS, 1), info(kPetA, 0), info(kCardBase, 1), info(kCardBase + 10000, 0)});
    // A pet placeholder and a card placeholder, both made from pieces.
    // Every piece item has a way to get it.
    auto* jump = row<config::item::ItemJumpConfig>(4321);
    jump->Ways.push_back(std::make_unique<config::item::ItemJumpConfig::JumpTypeCell>());
    item(kPetPieceItem)->Jump = jump;
    item(kPieceItem)->Jump = jump;
    edit(cards[kPetC])->PieceItem = item(kPieceItem);
    edit(cards[kCardBase + 20000])->PieceItem = item(kPieceItem);
    Record pc;
    pc.config = cards[kPetC];
    pc.pieceItem = item(kPieceItem);
    store->records[kPetC] = pc;
    Record cc;
    cc.config = cards[kCardBase + 20000];
    cc.pieceItem = item(kPieceItem);
    store->records[kCardBase + 20000] = cc;
    store->UpdateEnhanceInfoArray();
    item(kPieceItem)->Prices = {0, 0, 1, 20, 0};
    open(2);

    struct Case {
        int tab;
        int id;
        int action;
        int coins, booty, pieces;  // held
        int own, need;             // a placeholder's pieces
        int site2;                 // the pet's second site level
        const char* tip;           // "" when the gate lets it go
        bool getView;
    } cases[] = {
        // owned pet: the site state decides
        {2, kPetS, 1, 1000, 0, 5, 0, 0, 0, "", false},
        {2, kPetS, 3, 1000, 0, 5, 0, 0, 0, "t1223", false},
        {2, kPetS, 1, 0, 0, 5, 0, 0, 0, "t1220", false},     // coins short: the store offer, none shown
        {2, kPetS, 1, 1000, 0, 0, 0, 0, 0, "t1221", true},   // pieces short
        {2, kPetS, 1, 1000, 0, 5, 0, 0, 10, "t1219", false}, // both sites full
        // level-0 pet priced in booty
        {2, kPetA, 3, 0, 100, 0, 0, 0, 0, "", false},
        {2, kPetA, 2, 0, 100, 0, 0, 0, 0, "t1223", false},
        {2, kPetA, 3, 0, 10, 0, 0, 0, 0, "t1220", false},    // no coin price: no offer
        {2, kPetA, 3, 0, 100, 0, 0, 0, 10, "t1219", false},
        // pet placeholder
        {2, kPetC, 2, 0, 0, 0, 3, 10, 0, "t1221", true},
        {2, kPetC, 2, 0, 0, 0, 10, 10, 0, "", false},
        {2, kPetC, 3, 0, 0, 0, 10, 10, 0, "t1223", false},
        {2, kPetC, 2, 0, 0, 0, 0, 0, 0, "t1221", true},      // nothing to compose
        // other tabs
        {0, kCardBase, 3, 1000, 0, 0, 0, 0, 0, "t1222", false},
        {0, kCardBase + 10000, 2, 1000, 0, 0, 0, 0, 0, "t1223", false},
        {0, kCardBase + 10000, 3, 1000, 0, 0, 0, 0, 0, "", false},
        {0, kCardBase + 10000, 3, 10, 0, 0, 0, 0, 0, "t1220", false},
        {0, kCardBase + 20000, 2, 0, 0, 0, 3, 10, 0, "t1221", true},
        {0, kCardBase + 20000, 2, 0, 0, 0, 10, 10, 0, "", false},
        {0, kCardBase + 20000, 1, 0, 0, 0, 10, 10, 0, "t1223", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " + std::to_string(c.id) + " action " + std::to_string(c.action) +
                     " " + c.tip);
        setBag(ItemManager::kCoin, c.coins);
        setBag(ItemManager::kBooty, c.booty);
        setBag(kPetPieceItem, c.pieces);
        Record* r = record(c.id);
        ASSERT_NE(r, nullptr);
        if (!r->hasCard) {
            r->ownPieces = c.own;
            r->needPieces = c.need;
        } else {
            pto::logic::EnhanceInfo e = r->info;
            e.clear_attacheffect();
            site(e, 0);
            site(e, c.site2);
            if (c.site2 == 10) e.mutable_attacheffect(0)->set_sitelevel(10);
            r->setInfo(e);
        }
        panel()->m_curTab = c.tab;
        panel()->m_curEnhanceId = c.id;
        harness.logs.clear();
        jumpViews.asked.clear();
        const bool allowed =
            tresk::testsupport::asPressOf(panel(), [&] { return panel()->clickBtnMessage(r, c.action); });
        EXPECT_EQ(allowed, std::string(c.tip).empty());
        if (!std::string(c.tip).empty()) {
            EXPECT_TRUE(enhanceprobe::tookTip(c.tip));
        }
        EXPECT_EQ(!jumpViews.asked.empty(), c.getView);
    }
    EXPECT_FALSE(
        tresk::testsupport::asPressOf(panel(), [&] { return panel()->clickBtnMessage(nullptr, 3); }));

    // The store offer is shown where one can be; a booty-priced pet still gets only the tip.
    MarketDataManager::s_Instance.m_refreshCosts.resize(1);
    panel()->m_curTab = 0;
    setBag(ItemManager::kCoin, 10);
    harness.logs.clear();
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    tresk::testsupport::asSceneEntry([&] { boxes->init(); });
    EXPECT_FALSE(tresk::testsupport::asPressOf(
        panel(), [&] { return panel()->clickBtnMessage(record(kCardBase + 10000), 3); }));
    EXPECT_TRUE(boxes->m_pConfirmBox->isVisible());
    EXPECT_FALSE(enhanceprobe::tookTip("t1220"));
    tresk::testsupport::asPressOf(boxes->m_pConfirmBox->getRoot(), [&] {
        boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended);
    });
    panel()->m_curTab = 2;
    record(kPetA)->setInfo(info(kPetA, 0));
    setBag(ItemManager::kBooty, 10);
    EXPECT_FALSE(
        tresk::testsupport::asPressOf(panel(), [&] { return panel()->clickBtnMessage(record(kPetA), 3); }));
    EXPECT_FALSE(boxes->m_pConfirmBox->isVisible());
    EXPECT_TRUE(enhanceprobe::tookTip("t1220"));
    boxes->deInit();
}

// ---------------------------------------------------------------- actions and their bytes

TEST_F(AbilityActions, RaiseComposeAndTheStorePages) {
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    syncFrames({info(kCardBase, 0)});
    store->UpdateEnhancePieces(kPieceItem, 10);
    store->UpdateEnhanceInfoArray();
    setBag(ItemManager::kCoin, 1000);
    open(0, 0, kCardBase);
    // Raising a locked affordable card.
    press("Root/Info/Btn_Up");
    auto raised = received<pto::logic::CEnhance>(kEnhanceId);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].uid(), static_cast<uint32_t>(kCardBase));
    // Composing with enough pieces asks for the item the pieces make.
    ASSERT_NE(record(kPieceCard), nullptr);
    record(kPieceCard)->needPieces = 10;
    panel()->m_curTab = 0;
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickComposeEnhanceItem(tagged(kPieceCard).get(), Touch::Ended); });
    auto composed = received<pto::backpack::CComposeItem>(kComposeId);
    ASSERT_EQ(composed.size(), 1u);
    EXPECT_EQ(composed[0].composeitemid(), static_cast<uint32_t>(kComposedItem));
    EXPECT_EQ(composed[0].composeitemnum(), 1);
    EXPECT_FALSE(composed[0].has_composesrcitemid());

    // The store page by the card's kind; the shop id by its piece item.
    card(kCardBase + 10000, 106, 2);
    card(kExprBase, 107, 3);
    card(kCardBase + 20000, 150, 4);
    edit(cards[kSkin113])->Substitute = cards[kPetS];
    syncFrames({info(kCardBase, 0), info(kPetS, 1), info(kCardBase + 10000, 1), info(kExprBase, 1),
                info(kCardBase + 20000, 1), info(kSkin112, 1), info(kSkin113, 1)});
    struct Case {
        int id;
        int page;
    } cases[] = {{kCardBase, 3},   {kPetS, 2},    {kCardBase + 10000, 4}, {kExprBase, 5},
                 {kCardBase + 20000, 0}, {kSkin112, 0}, {kSkin113, 1}};
    for (const Case& c : cases) {
        stores.opened.clear();
        panel()->m_curEnhanceId = c.id;
        tresk::testsupport::asPressOf(panel(),
                                      [&] { panel()->onClickJumpStoreBuyButton(nullptr, Touch::Ended); });
        ASSERT_EQ(stores.opened.size(), 1u) << c.id;
        const int shop = c.id == kPetS ? CStoreDataInfoMgr::Instance()->findShopIDByItemID(kPetPieceItem, false) : -1;
        EXPECT_EQ(stores.opened[0], "1," + std::to_string(c.page) + "," + std::to_string(shop) + ",0") << c.id;
    }
}

TEST_F(AbilityActions, CarryingPetsAndTheMainChoice) {
    config::skill::EnhanceModule::pet = 2;
    pet(kExtraPet, 5, 40);
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1), info(kExtraPet, 1)});
    open(2, 0, kPetC);
    // Two of two places taken: the carry window opens and nothing is sent.
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended); });
    ASSERT_NE(panel()->getChildByName("EnhanceReplacePet"), nullptr);
    EXPECT_TRUE(received<pto::logic::CChooseEnhance>(kChooseId).empty());

    // Three places, sites 0 and 2 taken: the new pet goes to site 1.
    config::skill::EnhanceModule::pet = 3;
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 2), info(kPetC, 1), info(kExtraPet, 1)});
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended); });
    auto chosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].uid(), static_cast<uint32_t>(kPetC));
    EXPECT_TRUE(chosen[0].choosed());
    EXPECT_EQ(chosen[0].choosedpos(), 1u);

    // The main choice: position 0 is the main pet already; position 1 becomes it.
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickChooseMainPetButton(tagged(0).get(), Touch::Ended); });
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickChooseMainPetButton(tagged(5).get(), Touch::Ended); });
    EXPECT_EQ(received<pto::logic::CChooseEnhance>(kChooseId).size(), 1u);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickChooseMainPetButton(tagged(1).get(), Touch::Ended); });
    chosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[1].uid(), static_cast<uint32_t>(kPetA));
    EXPECT_EQ(chosen[1].choosedpos(), 0u);
}

TEST_F(AbilityActions, EndedTrialsCarryNothing) {
    const int64_t now = nowMs();
    syncFrames({trial(kPetA, now - 1000), trial(kPetC, now - 1000), info(kPetS, 1, 0)});
    open(2, 0, kPetS);
    // A level-0 card whose trial has ended, not the shown one: nothing.
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetA).get(), Touch::Ended); });
    EXPECT_TRUE(received<pto::logic::CChooseEnhance>(kChooseId).empty());
    // The shown card's trial has just ended: the window redraws and says so instead.
    panel()->m_curEnhanceId = kPetC;
    harness.logs.clear();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("t1224"));
    EXPECT_TRUE(received<pto::logic::CChooseEnhance>(kChooseId).empty());
    // A running trial carries.
    syncFrames({trial(kPetA, now + 60000), trial(kPetC, now - 1000), info(kPetS, 1, 0)});
    panel()->m_curEnhanceId = kPetA;
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetA).get(), Touch::Ended); });
    EXPECT_EQ(received<pto::logic::CChooseEnhance>(kChooseId).size(), 1u);
}

TEST_F(AbilityActions, WhereToGetAndTheSiteButtons) {
    auto* jump = row<config::item::ItemJumpConfig>(4321);
    edit(cards[kPetS]->PieceItem)->Jump = jump;
    syncFrames({info(kPetS, 0), info(kPetA, 1)});
    open(2, 0, kPetS);
    harness.logs.clear();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetGetButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("t1561"));
    EXPECT_TRUE(jumpViews.asked.empty());
    jump->Ways.push_back(std::make_unique<config::item::ItemJumpConfig::JumpTypeCell>());
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetGetButton(nullptr, Touch::Ended); });
    EXPECT_EQ(jumpViews.asked, std::vector<int>{kPetS});
    EXPECT_NE(panel()->getChildByName("CJumpView"), nullptr);

    // Site 2 waits for site 1 at 10; then only for an owned pet or a star-card trial.
    harness.logs.clear();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickRightPetButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("t1112"));
    pto::logic::EnhanceInfo full = info(kPetS, 0);
    site(full, 10);
    syncFrames({full, info(kPetA, 1)});
    harness.logs.clear();
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickRightPetButton(nullptr, Touch::Ended); });
    EXPECT_TRUE(enhanceprobe::tookTip("t1113 card" + std::to_string(kPetS)));
    EXPECT_EQ(panel()->m_selectedSite, 0);
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickLeftPetButton(nullptr, Touch::Ended); });
    EXPECT_EQ(panel()->m_selectedSite, 1);
    // The site windows and the skin chooser open as the ability window's children.
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickSwitchPetButton(nullptr, Touch::Ended); });
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onWndUpButton(nullptr, Touch::Ended); });
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickSpPet(nullptr, Touch::Ended); });
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickPetSkinButton(nullptr, Touch::Ended); });
    for (const char* name : {"pSwitchAccessoryPet", "pHolyPetWndUp", "SpPetPanel"})
        EXPECT_NE(panel()->getChildByName(name), nullptr) << name;
    EXPECT_NE(panel()->getChildByName("CPetSkin"), nullptr);
}

TEST_F(AbilityActions, SkillPointResetPriceAndWindow) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float base, factor, cap;
        int resets, price;
    } cases[] = {{100, 2, 5, 1, 200}, {100, 2, 5, 9, 1600}, {100, 2, 5, 0, 100}, {100, 2, 0.5f, 3, 100},
                 {100, 2, 5, -3, 12},
                 // A cap past the int range, or no number at all, never reaches the cast.
                 {100, 2, kInf, 9, 51200}, {100, 2, 3e9f, 9, 51200}, {100, 2, -kInf, 9, 0},
                 {100, 2, -3e9f, 9, 0}, {100, 2, kNaN, 9, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(EnhancePanel::skillResetPrice(c.base, c.factor, c.cap, c.resets), c.price)
            << c.cap << " " << c.resets;

    row<config::common::SvrGameConfig>(150240)->Value = "100";
    row<config::common::SvrGameConfig>(160240)->Value = "2x";
    row<config::common::SvrGameConfig>(170240)->Value = "5";
    setBag(ItemManager::kSkillPoint, 37);
    syncFrames({});
    RoleInfoManager::s_Instance.m_selfInfo.resetSkillTimes = 9;
    open(0, 0, -1, 0);
    EXPECT_EQ(text("Root/Pack/SkillPoint/Bar/Num"), "37");
    press("Root/Pack/SkillPoint/Btn_Reset");
    Node* window = panel()->getChildByName(EnhancePanel::kResetName);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getLocalZOrder(), 999);
    EXPECT_EQ(nodes::getText(window->getChildByPath("Root/Wnd/Main/Cost/Num")), "1600");
    // No: closes without a word.
    press(window->getChildByPath("Root/Wnd/Main/Btn_No"));
    EXPECT_EQ(panel()->getChildByName(EnhancePanel::kResetName), nullptr);
    EXPECT_TRUE(received<pto::common::CResetSkillPoints>(kResetId).empty());
    // Yes: sends and closes.
    press("Root/Pack/SkillPoint/Btn_Reset");
    press(panel()->getChildByName(EnhancePanel::kResetName)->getChildByPath("Root/Wnd/Main/Btn_Yes"));
    EXPECT_EQ(panel()->getChildByName(EnhancePanel::kResetName), nullptr);
    EXPECT_EQ(received<pto::common::CResetSkillPoints>(kResetId).size(), 1u);
    // The back key closes it too.
    press("Root/Pack/SkillPoint/Btn_Reset");
    harness.key(engine::KeyCode::Back);
    EXPECT_EQ(panel()->getChildByName(EnhancePanel::kResetName), nullptr);
    ASSERT_NE(panel(), nullptr);
    // The cap's text as the server sent it.
    for (auto [capText, price] : {std::pair{"inf", "51200"}, std::pair{"1e40", "51200"}, std::pair{"nan", "0"}}) {
        row<config::common::SvrGameConfig>(170240)->Value = capText;
        press("Root/Pack/SkillPoint/Btn_Reset");
        window = panel()->getChildByName(EnhancePanel::kResetName);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(nodes::getText(window->getChildByPath("Root/Wnd/Main/Cost/Num")), price) << capText;
        harness.key(engine::KeyCode::Back);
    }
}

TEST_F(AbilityActions, RefusedSendsSayNotSentAndChangeNothing) {
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    config::skill::EnhanceModule::pet = 2;
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1), info(kCardBase, 0)});
    store->UpdateEnhancePieces(kPieceItem, 10);
    setBag(ItemManager::kCoin, 1000);
    open(0, 0, kCardBase);
    harness.disconnect();
    const int shown = panel()->m_curEnhanceId;
    auto tap = [](Node* n) {
        auto* b = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(b, nullptr);
        b->getTouchEventListener()(b, Touch::Ended);
    };
    // Each a press of the panel, whose refused send the not-sent tip tells the player.
    auto refused = [this](const char* what, const std::function<void()>& act) {
        SCOPED_TRACE(what);
        harness.logs.clear();
        tresk::testsupport::asPressOf(panel(), act);
        EXPECT_TRUE(enhanceprobe::tookTip("t3004"));
    };
    refused("raise", [&] { tap(at("Root/Info/Btn_Up")); });
    refused("compose", [&] {
        record(kPieceCard)->needPieces = 10;
        panel()->onClickComposeEnhanceItem(tagged(kPieceCard).get(), Touch::Ended);
    });
    refused("carry", [&] { panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended); });
    panel()->m_curTab = 2;
    refused("main pet", [&] { panel()->onClickChooseMainPetButton(tagged(1).get(), Touch::Ended); });
    refused("reset", [&] {
        panel()->onClickSkillResetButton(nullptr, Touch::Ended);
        tap(panel()->getChildByName(EnhancePanel::kResetName)->getChildByPath("Root/Wnd/Main/Btn_Yes"));
    });
    EXPECT_NE(panel()->getChildByName(EnhancePanel::kResetName), nullptr);
    refused("carry window", [&] {
        panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended);
        Node* carry = panel()->getChildByName("EnhanceReplacePet");
        ASSERT_NE(carry, nullptr);
        tap(carry->getChildByPath("AbilityPetEquip/Root/Wnd/List/Cell_2/Btn_Hot"));
    });
    EXPECT_NE(panel()->getChildByName("EnhanceReplacePet"), nullptr);
    EXPECT_EQ(panel()->m_curEnhanceId, shown);
}

TEST_F(AbilityActions, SelectingACardAndBuyingItsPieces) {
    for (int i = 0; i < 3; ++i) card(kCardBase + 10000 * i, 100, i + 1);
    syncFrames({info(kCardBase, 1), info(kCardBase + 10000, 1), info(kCardBase + 20000, 1), info(kPetS, 1), info(kPetA, 1)});
    store->UpdateEnhancePieces(kPieceItem, 3);
    open(0, 0, kCardBase);
    // Another tab than the pet tab: the whole row of last selections follows.
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kCardBase + 20000).get(), Touch::Ended); });
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase + 20000);
    for (int s = 0; s < 5; ++s) EXPECT_EQ(panel()->lastSelection(0, s), kCardBase + 20000);
    // An empty slot's tag 0 selects nothing.
    tresk::testsupport::asPressOf(panel(),
                                  [&] { panel()->onClickEnhanceItemButton(tagged(0).get(), Touch::Ended); });
    EXPECT_EQ(panel()->m_curEnhanceId, kCardBase + 20000);
    // The pet tab keeps one entry per grade tab; the guide's card drops the guide hand.
    open(2, 0, kPetS);
    panel()->setShowGuideHandForCell(true, kPetA);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kPetA).get(), Touch::Ended); });
    EXPECT_EQ(panel()->lastSelection(2, 0), kPetA);
    EXPECT_NE(panel()->lastSelection(2, 1), kPetA);
    EXPECT_FALSE(panel()->m_guideHand);
    EXPECT_EQ(panel()->m_guideCellId, -1);

    // The piece purchase is the bag's window, made and set up through the app.
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickBuyEnhancePieces(tagged(kPieceCard).get(), Touch::Ended); });
    int windows = 0;
    for (Node* c : panel()->getChildren()) windows += dynamic_cast<BuyConform*>(c) != nullptr;
    EXPECT_EQ(windows, 1);
    tresk::testsupport::asPressOf(panel(), [&] {
        panel()->onClickBuyEnhancePieces(tagged(kProbe).get(), Touch::Ended);
    });  // no such card
    windows = 0;
    for (Node* c : panel()->getChildren()) windows += dynamic_cast<BuyConform*>(c) != nullptr;
    EXPECT_EQ(windows, 1);
    // Repeated taps replace the dialog by its name; they never stack.
    Node* first = panel()->getChildByName(BuyConform::kName);
    ASSERT_NE(first, nullptr);
    engine::RefPtr<Node> firstKept(first);
    for (int tap = 0; tap < 3; ++tap)
        tresk::testsupport::asPressOf(
            panel(), [&] { panel()->onClickBuyEnhancePieces(tagged(kPieceCard).get(), Touch::Ended); });
    windows = 0;
    for (Node* c : panel()->getChildren()) windows += dynamic_cast<BuyConform*>(c) != nullptr;
    EXPECT_EQ(windows, 1);
    EXPECT_NE(panel()->getChildByName(BuyConform::kName), first);
    EXPECT_EQ(first->getParent(), nullptr);
}

// Opened by the card's button whole on the card's id, the piece purchase made again from its
// record draws as it does after the pieces, the money and the card records changed under it.
TEST_F(AbilityActions, ThePiecePurchasesCopyMadeFromItsRecordDrawsAsTheDialog) {
    for (int i = 0; i < 3; ++i) card(kCardBase + 10000 * i, 100, i + 1);
    syncFrames({info(kCardBase, 1), info(kCardBase + 10000, 1), info(kPetS, 1)});
    store->UpdateEnhancePieces(kPieceItem, 3);
    setBag(ItemManager::kCoin, 1000);
    open(0, 0, kCardBase);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickBuyEnhancePieces(tagged(kPieceCard).get(), Touch::Ended); });
    auto* dialog = dynamic_cast<BuyConform*>(panel()->getChildByName(BuyConform::kName));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getEnhanceId(), kPieceCard);
    tresk::testsupport::expectCopyDrawsAsWindow(dialog, panel());
    syncBag({{kPieceItem, 6}, {ItemManager::kCoin, 20}});
    tresk::testsupport::expectCopyDrawsAsWindow(dialog, panel());
    syncFrames({info(kCardBase, 1), info(kCardBase + 10000, 1), info(kCardBase + 20000, 1), info(kPetS, 1)});
    if (dialog->getParent() != nullptr) tresk::testsupport::expectCopyDrawsAsWindow(dialog, panel());
}

// ---------------------------------------------------------------- the detail area

TEST_F(AbilityActions, PricesAndThePetUpButton) {
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    card(kCardBase + 10000, 100, 2, 1, {2, 4, 0, 60, 0});
    card(kCardBase + 20000, 100, 3, 1, {2, 4, 0, 0, 70}, 7);
    card(kCardBase + 30000, 100, 4, 1, {2, 4, 0, 0, 0});
    auto* material = row<config::item::BaseItemConfig>(7770110);
    material->Icon = "material.png";
    auto m = std::make_unique<config::skill::EnhanceLevelConfig::UpgardeMaterial>();
    m->Item = material;
    m->Count = 4;
    edit(cards[kCardBase + 30000]->Levels.front())->Material = std::move(m);
    syncFrames({info(kCardBase, 0), info(kCardBase + 10000, 0), info(kCardBase + 20000, 0), info(kCardBase + 30000, 0)});
    setBag(ItemManager::kCoin, 1000);
    setBag(ItemManager::kBooty, 10);
    open(0, 0, kCardBase);
    struct Case {
        int id;
        const char* num;
        const char* icon;
        bool red;
    } cases[] = {{kCardBase, "300", "coin_1.png", false},
                 {kCardBase + 10000, "60", "coin_2.png", true},
                 {kCardBase + 20000, "10", "coin_3.png", true},
                 {kCardBase + 30000, "4", "material.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        panel()->setCurEnhance(c.id);
        EXPECT_EQ(text("Root/Info/Btn_Up/Num"), c.num);
        EXPECT_EQ(red("Root/Info/Btn_Up/Num"), c.red);
        EXPECT_EQ(text("Root/Info/Btn_Up/Tag"), "t228");
        EXPECT_TRUE(nodes::shown(at("Root/Info/Btn_Up")));
        EXPECT_FALSE(nodes::shown(at("Root/Info/Bar")));
    }
    // An owned card on another tab has no raise button.
    syncFrames({info(kCardBase, 1)});
    panel()->setCurEnhance(kCardBase);
    EXPECT_FALSE(nodes::shown(at("Root/Info/Btn_Up")));

    // The pet tab: the max mark when the second site is full; the pet-up states.
    pto::logic::EnhanceInfo locked = info(kPetA, 0);
    site(locked, 10);
    site(locked, 10);
    syncFrames({locked, info(kPetS, 1)});
    open(2, 0, kPetA);
    EXPECT_TRUE(nodes::shown(at("Root/Info/Btn_Up/Tag_Max")));
    EXPECT_FALSE(nodes::shown(at("Root/Info/Btn_Up/Num")));

    struct Up {
        int grade;
        int coins, pieces;
        int site1, site2;
        bool max;
        const char* num;
        bool effect;
        bool red;
    } ups[] = {
        {6, 1000, 5, 0, 0, false, "100", true, false},   // state 2
        {4, 1000, 5, 0, 0, false, "100", true, false},
        {3, 1000, 5, 0, 0, false, "100", false, false},
        {6, 10, 5, 0, 0, false, "100", false, true},     // state 3: coins short
        {6, 1000, 1, 0, 0, false, "100", false, false},  // state 4: pieces short
        {6, 1000, 50, 10, 10, true, "", false, false},   // both sites full: the max mark
    };
    for (const Up& u : ups) {
        SCOPED_TRACE(u.grade);
        edit(cards[kPetS]->Levels[0])->Costs[1] = u.grade;
        setBag(ItemManager::kCoin, u.coins);
        setBag(kPetPieceItem, u.pieces);
        pto::logic::EnhanceInfo e = info(kPetS, 1);
        site(e, u.site1);
        site(e, u.site2);
        syncFrames({e, info(kPetA, 0)});
        panel()->setCurEnhance(kPetS);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Up/Tag_Max")), u.max);
        if (!u.max) {
            EXPECT_EQ(text("Root/Info/Btn_Up/Num"), u.num);
            EXPECT_EQ(text("Root/Info/Btn_Up/Tag"), "t223");
        }
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Up/Effect")), u.effect);
        EXPECT_EQ(red("Root/Info/Btn_Up/Num"), u.red);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Skin")), u.grade == 6);
    }
}

// A price divisor of -1 over the lowest cost of the table shows the largest price, not a crash.
TEST_F(AbilityActions, PriceOverANegativeDivisor) {
    const struct {
        std::array<int, 5> costs;
        int divisor;
        const char* num;
        bool red;
    } cases[] = {
        {{2, 4, INT_MIN, 0, 0}, -1, "2147483647", true},
        {{2, 4, 0, INT_MIN, 0}, -1, "2147483647", true},
        {{2, 4, 0, 0, INT_MIN}, -1, "2147483647", true},
        {{2, 4, -300, 0, 0}, -1, "300", false},
    };
    int id = kCardBase;
    std::vector<pto::logic::EnhanceInfo> infos;
    for (const auto& c : cases) {
        card(id, 100, id - kCardBase + 1, 1, c.costs, c.divisor);
        infos.push_back(info(id, 0));
        id += 10000;
    }
    syncFrames(infos);
    setBag(ItemManager::kCoin, 1000);
    open(0, 0, kCardBase);
    id = kCardBase;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        panel()->setCurEnhance(id);
        EXPECT_EQ(text("Root/Info/Btn_Up/Num"), c.num);
        EXPECT_EQ(red("Root/Info/Btn_Up/Num"), c.red);
        id += 10000;
    }
}

TEST_F(AbilityActions, PieceBarsComposeModeAndTheOtherTabsButtons) {
    card(kCardBase, 100, 1, 1, {2, 4, 300, 0, 0});
    syncFrames({info(kPetS, 1)});
    edit(cards[kPetC]->Levels.front())->Costs[2] = 300;
    Record pc;
    pc.config = cards[kPetC];
    pc.pieceItem = item(kPieceItem);
    pc.composeCoin = 500;
    store->records[kPetC] = pc;
    Record cc;
    cc.config = cards[kCardBase];
    store->records[kCardBase] = cc;
    store->UpdateEnhanceInfoArray();
    open(2, 0, kPetS);
    struct Case {
        int own, need;
        bool compose;
        const char* bar;
        int percent;
        bool particle;
    } cases[] = {{3, 10, true, "3/10", 30, false},
                 {12, 10, true, "12/10", 100, true},
                 {0, 0, false, "0/0", 0, false},
                 {5, -2, false, "5/-2", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bar);
        record(kPetC)->ownPieces = c.own;
        record(kPetC)->needPieces = c.need;
        panel()->setCurEnhance(kPetC);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Up")), c.compose);
        if (c.compose) {
            EXPECT_EQ(text("Root/Info/Btn_Up/Tag"), "t222");
            EXPECT_EQ(text("Root/Info/Btn_Up/Num"), "800");  // the first level's 300 coins and 500 to compose
        }
        EXPECT_EQ(text("Root/Info/Bar/Num"), c.bar);
        EXPECT_EQ(dynamic_cast<engine::ui::Slider*>(at("Root/Info/Bar"))->getPercent(), c.percent);
        EXPECT_EQ(nodes::shown(at("Root/Info/Bar/Particle_1")), c.particle);
        // Not on trial and not free: no carry button, the get button instead.
        EXPECT_FALSE(nodes::shown(at("Root/Info/Btn_Equip")));
        EXPECT_TRUE(nodes::shown(at("Root/Info/Btn_Get")));
    }

    // Other tabs: buy when pieces are short and sold, compose otherwise, only get without pieces.
    open(0, 0, kCardBase);
    struct Other {
        bool pieces;
        int own, price;
        bool up, buy, bar;
    } others[] = {{true, 3, 20, false, true, true},
                  {true, 3, 0, true, false, true},
                  {true, 10, 20, true, false, true},
                  {false, 0, 0, false, false, false}};
    for (const Other& o : others) {
        SCOPED_TRACE(std::to_string(o.own) + " " + std::to_string(o.price));
        Record* r = record(kCardBase);
        r->pieceItem = o.pieces ? item(kPieceItem) : nullptr;
        r->ownPieces = o.own;
        r->needPieces = 10;
        item(kPieceItem)->Prices = {0, 0, 1, o.price, 0};
        panel()->setCurEnhance(kCardBase);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Up")), o.up);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Buy")), o.buy);
        EXPECT_EQ(nodes::shown(at("Root/Info/Bar")), o.bar);
        EXPECT_EQ(nodes::shown(at("Root/Info/Btn_Get")), !o.buy);
        if (o.buy) {
            EXPECT_EQ(at("Root/Info/Btn_Buy")->getTag(), kCardBase);
        }
    }
}

TEST_F(AbilityActions, CarryRulesAsATable) {
    using enhancerules::CarryLook;
    const int64_t now = 1000000;
    const CarryLook carry{true, true, true, 233}, chosen{true, false, false, 234}, none{false, false, false, 0};
    struct Case {
        bool hasCard;
        int level, site;
        int64_t validTime;
        bool limitFree;
        CarryLook look;
    } cases[] = {
        {false, 0, -1, 0, false, none},            // C0
        {false, 0, -1, now + 1, false, carry},
        {false, 0, -1, 0, true, carry},
        {false, 0, 0, now + 1, false, none},
        {true, 0, -1, 0, false, none},             // C1
        {true, 0, -1, now + 1, false, carry},
        {true, 0, -1, now, false, none},           // the trial ends at its end time
        {true, 0, 1, now + 1, false, chosen},
        {true, 2, -1, 0, false, carry},            // C2
        {true, 2, 0, 0, false, chosen},
    };
    for (const Case& c : cases) {
        Record r;
        r.hasCard = c.hasCard;
        r.limitFree = c.limitFree;
        r.info.set_level(static_cast<uint32_t>(c.level));
        r.info.set_choosedsite(c.site);
        r.info.set_validtime(c.validTime);
        EXPECT_EQ(enhancerules::carryLook(&r, now), c.look)
            << c.hasCard << " " << c.level << " " << c.site << " " << c.validTime << " " << c.limitFree;
    }
    // Through the window: a carried owned card shows the grey chosen button.
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1)});
    open(2, 0, kPetS);
    auto* equip = dynamic_cast<engine::ui::Widget*>(at("Root/Info/Btn_Equip"));
    EXPECT_TRUE(equip->isVisible());
    EXPECT_FALSE(equip->isBright());
    EXPECT_FALSE(equip->isEnabled());
    EXPECT_EQ(text("Root/Info/Btn_Equip/Tag"), "t234");
    EXPECT_EQ(equip->getTag(), kPetS);
    EXPECT_FALSE(nodes::shown(at("Root/Info/Btn_Get")));
}

TEST_F(AbilityActions, EffectTextSkinNameAndGradeBars) {
    auto effect = [](int id, int value, bool percent, bool hundredths) {
        auto* e = row<config::petspecial::SpecialEffectConfig>(id);
        e->Description = "effect #1";
        e->Value = value;
        e->Percent = percent;
        e->Decimal = hundredths;
        return e;
    };
    auto* special = row<config::petspecial::SpecialPetConfig>(kSpecial);
    special->Effects = {effect(kSpecial + 1, 7, false, false), effect(kSpecial + 2, 1550, true, true)};
    edit(cards[kPetA])->SpecialPet = special;
    edit(cards[kPetA])->Description = "desc";
    edit(cards[kPetA])->GradeBars = {50, 200, 7};
    auto* gradeMax = row<config::common::SvrGameConfig>(5000240);
    gradeMax->Value = "100";
    syncFrames({info(kPetA, 1), info(kPetS, 1)});
    open(2, 0, kPetA);
    EXPECT_EQ(text("Root/Info/Flip/Tips"), "desc\n\neffect 7");
    EXPECT_TRUE(nodes::shown(at("Root/SPskill/SPskill_Btn")));
    pto::logic::EnhanceInfo one = info(kPetA, 1);
    site(one, 1);
    syncFrames({one, info(kPetS, 1)});
    panel()->setCurEnhance(kPetA);
    EXPECT_EQ(text("Root/Info/Flip/Tips"), "desc\n\neffect 15.50%");

    // The grade bars against the maximum; a non-numeric maximum gives empty bars.
    panel()->m_attributeView = false;
    panel()->setCurEnhance(kPetA);
    EXPECT_TRUE(nodes::shown(at("Root/Info/Flip/Grade")));
    auto percent = [this](int n) {
        return dynamic_cast<engine::ui::Slider*>(at(("Root/Info/Flip/Grade/Cell_" + std::to_string(n) + "/Bar").c_str()))
            ->getPercent();
    };
    EXPECT_EQ(percent(1), 50);
    EXPECT_EQ(percent(3), 7);
    gradeMax->Value = "lots";
    panel()->setCurEnhance(kPetA);
    EXPECT_EQ(percent(1), 0);
    EXPECT_EQ(percent(2), 0);

    // A worn skin gives the name; a skin the store lacks, or skin 0, leaves the card's own.
    card(kSkin112 + 90000, 112, 1);
    edit(cards[kSkin112])->Name = "skin";
    struct Case {
        int skin;
        const char* name;
    } cases[] = {{kSkin112, "skin"}, {kSkin112 + 90000, nullptr}, {0, nullptr}};
    for (const Case& c : cases) {
        pto::logic::EnhanceInfo worn = info(kPetA, 1);
        worn.set_wearskin(static_cast<uint32_t>(c.skin));
        syncFrames({worn, info(kPetS, 1), info(kSkin112, 1)});
        panel()->setCurEnhance(kPetA);
        EXPECT_EQ(text("Root/Info/Name"), c.name != nullptr ? c.name : "card" + std::to_string(kPetA)) << c.skin;
    }
}

// Grades of the table far past a small maximum fill their bars; far below it they stay empty.
TEST_F(AbilityActions, GradeBarsPastTheIntRange) {
    edit(cards[kPetA])->GradeBars = {INT_MAX, 100, INT_MIN};
    row<config::common::SvrGameConfig>(5000240)->Value = "1";
    syncFrames({info(kPetA, 1), info(kPetS, 1)});
    open(2, 0, kPetA);
    panel()->m_attributeView = false;
    panel()->setCurEnhance(kPetA);
    const int want[] = {100, 100, 0};
    for (int n = 1; n <= 3; ++n) {
        auto* bar = dynamic_cast<engine::ui::Slider*>(at(("Root/Info/Flip/Grade/Cell_" + std::to_string(n) + "/Bar").c_str()));
        ASSERT_NE(bar, nullptr) << n;
        EXPECT_EQ(bar->getPercent(), want[n - 1]) << n;
    }
}

// ---------------------------------------------------------------- the trial countdown

TEST_F(AbilityActions, TheCountdownAndTheEndOfATrial) {
    struct Case {
        int64_t s;
        bool star;
        const char* text;
    } cases[] = {{86400, false, "d1"}, {86399, false, "h23"}, {3600, false, "h1"},   {59, false, "s59"},
                 {1, false, "s1"},     {172800, true, "star d2"}, {119, false, "m1"}};
    for (const Case& c : cases) EXPECT_EQ(EnhancePanel::trialCountdownText(c.s, c.star), c.text) << c.s;

    const int64_t end = nowMs() + 3000;
    syncFrames({trial(kPetA, end, 0), info(kPetS, 1)});
    open(2, 0, kPetA);
    EXPECT_TRUE(nodes::shown(at("Root/Info/FreeTime")));
    EXPECT_EQ(text("Root/Info/FreeTime"), "s3");
    harness.serverSeconds += 2;
    harness.frames(32);
    EXPECT_EQ(text("Root/Info/FreeTime"), "s1");
    EXPECT_TRUE(received<pto::logic::CChooseEnhance>(kChooseId).empty());
    // The trial runs out: the carried card is un-chosen and the window redraws a second later.
    harness.serverSeconds += 1;
    harness.frames(31);
    auto unchosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(unchosen.size(), 1u);
    EXPECT_EQ(unchosen[0].uid(), static_cast<uint32_t>(kPetA));
    EXPECT_FALSE(unchosen[0].choosed());
    EXPECT_TRUE(panel()->m_rebuildLists);
    EXPECT_TRUE(panel()->isScheduled(EnhancePanel::kDelayedRedrawKey));
    harness.frames(32);
    EXPECT_FALSE(panel()->isScheduled(EnhancePanel::kDelayedRedrawKey));
    EXPECT_FALSE(nodes::shown(at("Root/Info/FreeTime")));
    // The countdown goes on for the next trial shown, but this one ended once.
    harness.serverSeconds += 3;
    harness.frames(100);
    EXPECT_EQ(received<pto::logic::CChooseEnhance>(kChooseId).size(), 1u);
}

// A trial that a sync gives the shown card is drawn by the redraw; its end is the countdown's,
// which may send where the draw may not (the guard fails the test on a refused send).
TEST_F(AbilityActions, ATrialASyncBeginsEndsByTheCountdown) {
    syncFrames({info(kPetA, 0, 0), info(kPetS, 1)});
    open(2, 0, kPetA);
    EXPECT_FALSE(nodes::shown(at("Root/Info/FreeTime")));
    syncFrames({trial(kPetA, nowMs() + 2000, 0), info(kPetS, 1)});
    EXPECT_TRUE(nodes::shown(at("Root/Info/FreeTime")));
    EXPECT_EQ(text("Root/Info/FreeTime"), "s2");
    harness.serverSeconds += 2;
    harness.frames(31);
    auto unchosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(unchosen.size(), 1u);
    EXPECT_EQ(unchosen[0].uid(), static_cast<uint32_t>(kPetA));
    EXPECT_FALSE(unchosen[0].choosed());
}

// A card the store no longer lists is picked again as an opening picks (the first carried pet,
// else the list's first), never drawn from what the window last showed.
TEST_F(AbilityActions, APickGoneFromTheStoreIsPickedAgainAsAtOpening) {
    syncFrames({info(kPetA, 1), info(kPetS, 1, 0)});
    open(2, 0, kPetA);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetA);
    syncFrames({info(kPetS, 1, 0)});
    EXPECT_EQ(panel()->m_curEnhanceId, kPetS);
    EXPECT_EQ(panel()->lastSelection(2, 0), kPetS);
    EXPECT_TRUE(nodes::shown(panel()->m_info));
    syncFrames({});
    const auto* pets = store->GetPetEnhanceByIndex(0);
    ASSERT_TRUE(pets != nullptr && !pets->empty());
    EXPECT_EQ(panel()->m_curEnhanceId, pets->front()->config->Id);
    EXPECT_EQ(nodes::getText(panel()->m_info->getChildByName("Name")), pets->front()->config->Name);
}

// A pick (the opener's or the player's) stays held while the store does not list its card: the
// card comes back, the page shows it again, mark and detail, as a window opened now on the same
// pick and presses draws it. Each step is held against such a copy.
TEST_F(AbilityActions, APickThatLeavesTheListAndComesBackIsShownAgainAsACopyShowsIt) {
    card(kCardBase, 100, 1);
    card(kCardBase + 10000, 100, 2);
    const std::vector<pto::logic::EnhanceInfo> both = {info(kCardBase, 1), info(kCardBase + 10000, 1), info(kPetA, 1),
                                                       info(kPetS, 1, 0)};
    const std::vector<pto::logic::EnhanceInfo> withoutPicks = {info(kCardBase, 1), info(kPetS, 1, 0)};
    struct Case {
        const char* what;
        int tab, openedOn, pressed, fallback, picked;
    } cases[] = {
        {"the opener's pet", 2, kPetA, -1, kPetS, kPetA},
        {"the player's pet", 2, -1, kPetA, kPetS, kPetA},
        {"the opener's card", 0, kCardBase + 10000, -1, kCardBase, kCardBase + 10000},
        {"the player's card", 0, -1, kCardBase + 10000, kCardBase, kCardBase + 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        syncFrames(both);
        open(c.tab, 0, c.openedOn);
        if (c.pressed != -1)
            tresk::testsupport::asPressOf(
                panel(), [&] { panel()->onClickEnhanceItemButton(tagged(c.pressed).get(), Touch::Ended); });
        harness.frames(2);
        ASSERT_EQ(panel()->m_curEnhanceId, c.picked);
        syncFrames(withoutPicks);
        EXPECT_EQ(panel()->m_curEnhanceId, c.fallback);
        EXPECT_EQ(markedCards(), std::vector<int>{c.fallback});
        if (c.pressed == -1) tresk::testsupport::expectCopyDrawsAsWindow(panel(), lobby.scene);
        syncFrames(both);
        EXPECT_EQ(panel()->m_curEnhanceId, c.picked);
        EXPECT_EQ(text("Root/Info/Name"), record(c.picked)->config->Name);
        EXPECT_EQ(markedCards(), std::vector<int>{c.picked});
        if (c.pressed == -1) tresk::testsupport::expectCopyDrawsAsWindow(panel(), lobby.scene);
    }
}

// A touch of the pack's rows says the card it picked, and that meaning picks the same card on a
// list that moved since (a copy's replay); a card the list lost is not there to pick, and a touch
// that picked nothing picks nothing again.
TEST_F(AbilityActions, ARowTouchIsToldByTheCardItPickedAndPicksItAgainWhereverItMoved) {
    syncFrames({info(kPetA, 1), info(kPetS, 1, 0)});
    open(2, 0);
    harness.frames(2);
    ASSERT_NE(panel()->currentTable(), nullptr);
    engine::ui::TableViewCell* row = panel()->currentTable()->cellAtIndex(0);
    ASSERT_NE(row, nullptr);
    const Node* inRow = row->getChildByPath("Cell/Cell_1");
    ASSERT_NE(inRow, nullptr);
    EXPECT_EQ(panel()->meaningOfPress(panel()), "") << "a press outside the rows is told by its place";
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kPetA).get(), Touch::Ended); });
    const std::string meant = panel()->meaningOfPress(inRow);
    EXPECT_EQ(meant, "card " + std::to_string(kPetA));
    // The player's pick moves on; the meaning picks its card again, wherever the list holds it.
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kPetS).get(), Touch::Ended); });
    ASSERT_EQ(panel()->m_curEnhanceId, kPetS);
    tresk::testsupport::asPressOf(panel(), [&] { EXPECT_TRUE(panel()->pressMeaning(meant)); });
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    EXPECT_EQ(markedCards(), std::vector<int>{kPetA});
    tresk::testsupport::asPressOf(panel(), [&] { EXPECT_TRUE(panel()->pressMeaning("card 0")); });
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    syncFrames({info(kPetS, 1, 0)});
    tresk::testsupport::asPressOf(panel(), [&] { EXPECT_FALSE(panel()->pressMeaning(meant)); });
    EXPECT_FALSE(panel()->pressMeaning("season 3"));
}

// Until the player picks, the page shows the card a panel opened now would choose (the first
// carried pet, else the list's first) at each draw; a pick by hand is kept while it is listed.
TEST_F(AbilityActions, UntilThePlayerPicksThePageShowsWhatAnOpeningChoosesNow) {
    syncFrames({info(kPetA, 1), info(kPetS, 1)});
    open(2, 0);
    syncFrames({info(kPetA, 1), info(kPetS, 1, 0)});
    EXPECT_EQ(panel()->m_curEnhanceId, kPetS);
    EXPECT_EQ(panel()->lastSelection(2, 0), kPetS);
    syncFrames({info(kPetA, 1, 0), info(kPetS, 1)});
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kPetS).get(), Touch::Ended); });
    syncFrames({info(kPetA, 1, 0), info(kPetS, 1)});
    EXPECT_EQ(panel()->m_curEnhanceId, kPetS);
    EXPECT_EQ(nodes::getText(panel()->m_info->getChildByName("Name")), store->FindEnhanceInfoByID(kPetS)->config->Name);
}

// A pick of a card the shown page does not list (the tutorial's button names another tab's card)
// is no pick there: the page draws the card an opening chooses, mark and detail alike, as a window
// opened now does; a pick of a listed card moves both.
TEST_F(AbilityActions, APickOfACardThePageDoesNotListLeavesThePagesPickMarkedAndShown) {
    card(kCardBase, 100, 1);
    syncFrames({info(kCardBase, 1), info(kPetA, 1), info(kPetS, 1, 0)});
    open(2, 0);
    ASSERT_EQ(panel()->m_curEnhanceId, kPetS);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kCardBase).get(), Touch::Ended); });
    harness.frames(2);
    EXPECT_EQ(panel()->m_curEnhanceId, kPetS);
    EXPECT_EQ(panel()->lastSelection(2, 0), kPetS);
    EXPECT_EQ(text("Root/Info/Name"), record(kPetS)->config->Name);
    EXPECT_EQ(markedCards(), std::vector<int>{kPetS});
    // A listed pet is picked, marked and shown.
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEnhanceItemButton(tagged(kPetA).get(), Touch::Ended); });
    harness.frames(2);
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    EXPECT_EQ(text("Root/Info/Name"), record(kPetA)->config->Name);
    EXPECT_EQ(markedCards(), std::vector<int>{kPetA});
}

TEST_F(AbilityActions, AnEndedCarriedTrialIsAskedAboutOnce) {
    const int64_t end = nowMs() - 1000;
    syncFrames({trial(kPetA, end, 0), info(kPetS, 1)});
    open(2);
    for (int tab : {0, 2, 1, 2}) tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(tab); });
    auto asked = received<pto::logic::CGetEnhanceInfo>(kGetInfoId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].uid(), kPetA);
    // A new trial end of the same card is asked about again.
    syncFrames({trial(kPetA, end + 500, 0), info(kPetS, 1)});
    tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(0); });
    asked = received<pto::logic::CGetEnhanceInfo>(kGetInfoId);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(AbilityActions, AnEndedTrialAskedAboutBeforeTheConnectionClosedIsAskedAboutAgain) {
    const int64_t end = nowMs() - 1000;
    syncFrames({trial(kPetA, end, 0), info(kPetS, 1)});
    open(2);
    tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(0); });
    ASSERT_EQ(received<pto::logic::CGetEnhanceInfo>(kGetInfoId).size(), 1u);
    // The answer went with the connection; the client connects again.
    harness.disconnect();
    ASSERT_TRUE(harness.connect());
    for (int tab : {2, 0}) tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(tab); });
    auto asked = received<pto::logic::CGetEnhanceInfo>(kGetInfoId);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].uid(), kPetA);
}

TEST_F(AbilityActions, AnEndedTrialWhoseAskWasRefusedIsAskedAboutOnTheNextTab) {
    const int64_t end = nowMs() - 1000;
    syncFrames({trial(kPetA, end, 0), info(kPetS, 1)});
    harness.disconnect();
    open(2);
    tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(0); });
    ASSERT_TRUE(harness.connect());
    for (int tab : {2, 0, 2, 0}) tresk::testsupport::asPressOf(panel(), [&] { panel()->setTab(tab); });
    auto asked = received<pto::logic::CGetEnhanceInfo>(kGetInfoId);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].uid(), kPetA);
}

// A stale limited-time-free period is asked about again when its ask went nowhere: the answer
// went with a closed connection, or the ask was refused by a connection the server had ended.
TEST_F(AbilityActions, AStalePeriodWhoseAskWasLostOrRefusedIsAskedAgain) {
    struct Case {
        const char* name;
        bool serverHangsUp;
        bool refused;  // the period arrives before the hang-up and is handled after it
    };
    const Case cases[] = {{"client closes", false, false},
                          {"server hangs up", true, false},
                          {"ask refused", true, true}};
    const int periodsId = data::LogicLink::idOf<pto::activity::SGetLimitTimeFree>();
    const int askId = data::LogicLink::idOf<pto::activity::CGetLimitTimeFree>();
    syncFrames({info(kPetS, 1)});
    size_t asks = 0;
    int64_t round = nowMs() - 60000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        round -= 1000;
        pto::activity::SGetLimitTimeFree stale;
        auto* p = stale.add_limittimefree();
        p->set_curroundtime(round - 60000);
        p->set_nextroundtime(round);
        p->add_limitfreeid(kPetS);
        ASSERT_TRUE(harness.deliver(periodsId, stale));
        if (!c.refused) {
            harness.handleAll();
            ASSERT_EQ(received<pto::activity::CGetLimitTimeFree>(askId).size(), ++asks);
        }
        if (c.serverHangsUp) {
            harness.server().closeClient();
            ASSERT_TRUE(tresk::testsupport::LoopbackTcpServer::waitUntil([] { return LogicNet::hasPendingResult(); }));
            LogicNet::Instance()->UpdateNet();
            harness.handleAll();
        } else {
            harness.disconnect();
        }
        ASSERT_TRUE(harness.connect());
        // The same stale period again: asked once more, and once only.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(harness.deliver(periodsId, stale));
            harness.handleAll();
        }
        EXPECT_EQ(received<pto::activity::CGetLimitTimeFree>(askId).size(), ++asks);
    }
    // The answer is taken: the running period marks its card free.
    pto::activity::SGetLimitTimeFree answer;
    auto* p = answer.add_limittimefree();
    p->set_curroundtime(nowMs() - 1000);
    p->set_nextroundtime(nowMs() + 60000);
    p->add_limitfreeid(kPetS);
    ASSERT_TRUE(harness.deliver(periodsId, answer));
    harness.handleAll();
    EXPECT_TRUE(record(kPetS)->limitFree);
}

// ---------------------------------------------------------------- carry windows

TEST_F(AbilityActions, TheCarryWindows) {
    for (int i = 0; i < 4; ++i) card(kExprBase + 10000 * i, 107, i + 1);
    syncFrames({info(kExprBase, 1, 0), info(kExprBase + 10000, 1, 1), info(kExprBase + 20000, 1, 2),
                info(kExprBase + 30000, 1)});
    open(4, 0, kExprBase + 30000);
    tresk::testsupport::asPressOf(
        panel(), [&] { panel()->onClickEquip(tagged(kExprBase + 30000).get(), Touch::Ended); });
    Node* window = panel()->getChildByName("EnhanceReplaceExp");
    ASSERT_NE(window, nullptr);
    Node* layout = window->getChildByName("AbilityExpEquip");
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getChildByPath("Root/Wnd/List/Cell_2/Btn_Hot")->getTag(), 1);
    // The second carried card's button puts the new card in position 1 and closes.
    press(layout->getChildByPath("Root/Wnd/List/Cell_2/Btn_Hot"));
    EXPECT_EQ(panel()->getChildByName("EnhanceReplaceExp"), nullptr);
    auto chosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].uid(), static_cast<uint32_t>(kExprBase + 30000));
    EXPECT_EQ(chosen[0].choosedpos(), 1u);

    // The outside area closes and sends nothing; a slot without a card has no button.
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1)});
    // Opened empty and set up on the card, as the ability window opens it.
    engine::RefPtr<EnhanceReplacePet> pets(tresk::testsupport::openedOnScene<EnhanceReplacePet>(
        lobby.scene, "EnhanceReplacePet", 0, [] { return EnhanceReplacePet::create(); }));
    ASSERT_NE(pets.get(), nullptr);
    pets->initLayer(kPetC);
    EXPECT_FALSE(nodes::shown(pets->m_root->getChildByPath("Root/Wnd/List/Cell_3/Btn_Hot")));
    EXPECT_TRUE(nodes::shown(pets->m_root->getChildByPath("Root/Wnd/List/Cell_2/Btn_Hot")));
    press(pets->m_root->getChildByPath("Root/Space"));
    EXPECT_EQ(pets->getParent(), nullptr);
    EXPECT_TRUE(received<pto::logic::CChooseEnhance>(kChooseId).size() == 1u);

    // A layout without the list still closes.
    engine::FileUtils::getInstance().setResourceRoot(TRESK_FIXTURES + "/enhance/bare");
    engine::RefPtr<EnhanceReplacePet> bare(tresk::testsupport::openedOnScene<EnhanceReplacePet>(
        lobby.scene, "EnhanceReplacePet", 0, [] { return EnhanceReplacePet::create(); }));
    ASSERT_NE(bare.get(), nullptr);
    EXPECT_TRUE(bare->initLayer(kPetC));
    engine::FileUtils::getInstance().setResourceRoot(TRESK_SOURCE_DIR + "/res");
    ASSERT_NE(bare->m_root, nullptr);
    press(bare->m_root->getChildByPath("Root/Space"));
    EXPECT_EQ(bare->getParent(), nullptr);
}

// The carry window opens on the new card's id and draws the carried cards from the store at each
// change: a copy made from its record then draws as it does.
TEST_F(AbilityActions, TheCarryWindowDrawsTheStoreAtEachCardChangeAsItsCopyDoes) {
    config::skill::EnhanceModule::pet = 2;
    pet(kExtraPet, 5, 40);
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1), info(kExtraPet, 1)});
    open(2, 0, kPetC);
    tresk::testsupport::asPressOf(panel(), [&] { panel()->onClickEquip(tagged(kPetC).get(), Touch::Ended); });
    auto* window = dynamic_cast<EnhanceReplacePet*>(panel()->getChildByName("EnhanceReplacePet"));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowRecord(), nullptr);
    ASSERT_EQ(window->windowRecord()->arguments.size(), 1u);
    ASSERT_NE(window->m_root, nullptr);
    auto shownAt = [&](const char* path) { return nodes::shown(window->m_root->getChildByPath(path)); };
    EXPECT_TRUE(shownAt("Root/Wnd/List/Cell_2/Btn_Hot"));
    tresk::testsupport::expectCopyDrawsAsWindow(window, panel());

    // The server put one carried pet down: its place is no longer offered.
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1), info(kPetC, 1), info(kExtraPet, 1)});
    EXPECT_TRUE(shownAt("Root/Wnd/List/Cell_1/Btn_Hot"));
    EXPECT_FALSE(shownAt("Root/Wnd/List/Cell_2/Btn_Hot"));
    EXPECT_FALSE(shownAt("Root/Wnd/List/Cell_2/Icon"));
    tresk::testsupport::expectCopyDrawsAsWindow(window, panel());

    // The new card gone from the store: no picture of it is left.
    EXPECT_TRUE(shownAt("Root/Wnd/Icon"));
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1)});
    EXPECT_FALSE(shownAt("Root/Wnd/Icon"));
    EXPECT_TRUE(shownAt("Root/Wnd/List/Cell_2/Btn_Hot"));
    tresk::testsupport::expectCopyDrawsAsWindow(window, panel());
}

// On screen: a tap on a card of a row picks it (the icons leave the touch to the table, which
// tells the card by them), and a tap on the carry button reaches it (no control lies over it).
TEST_F(AbilityActions, TapsPickARowsCardAndReachTheCarryButton) {
    config::skill::EnhanceModule::pet = 2;
    pet(kExtraPet, 5, 40);
    syncFrames({info(kPetS, 1, 0), info(kPetA, 1, 1), info(kPetC, 1), info(kExtraPet, 1)});
    open(2, 0);
    harness.frames(2);
    ASSERT_NE(panel()->currentTable(), nullptr);
    auto centre = [](const Node* n) {
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    };
    const Node* icon = nullptr;
    for (long r = 0; r < 3 && icon == nullptr; ++r)
        if (engine::ui::TableViewCell* row = panel()->currentTable()->cellAtIndex(r))
            for (int i = 1; i <= 4 && icon == nullptr; ++i)
                if (const Node* n = row->getChildByPath("Cell/Cell_" + std::to_string(i) + "/Item/Icon");
                    n != nullptr && n->getTag() == kPetC && nodes::shown(n))
                    icon = n;
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(panel()->m_curEnhanceId, kPetC);
    harness.tap(centre(icon));
    harness.frames(1);
    EXPECT_EQ(panel()->m_curEnhanceId, kPetC);

    ASSERT_TRUE(nodes::shown(at("Root/Info/Btn_Equip")));
    harness.tap(centre(at("Root/Info/Btn_Equip")));
    harness.frames(1);
    EXPECT_NE(panel()->getChildByName("EnhanceReplacePet"), nullptr);
}

// The pieces bar only shows the pieces held: a player's tap on it leaves the share drawn, and its
// get button still takes its taps.
TEST_F(AbilityActions, ATapOnThePiecesBarLeavesTheShareItShows) {
    open(2, 0);
    harness.frames(2);
    auto* bar = dynamic_cast<engine::ui::Slider*>(at("Root/Info/Bar"));
    ASSERT_NE(bar, nullptr);
    const int shown = bar->getPercent();
    const engine::Size& s = bar->getContentSize();
    for (const float x : {0.1f, 0.5f, 0.9f}) {
        harness.tap(bar->convertToWorldSpace(engine::Vec2(s.width * x, s.height / 2)));
        harness.frames(1);
        EXPECT_EQ(bar->getPercent(), shown) << "a tap at " << x;
    }
    EXPECT_FALSE(bar->isTouchEnabled());
}

// ---------------------------------------------------------------- the experience-card guide

class ExpCardGuide : public AbilityActions {
protected:
    static constexpr int kExpItem = 8880110;
    ExpCardGuide() {
        auto* item = row<config::item::BaseItemConfig>(kExpItem);
        item->Enhance = cards[kPetA];
        recorder.watch(events.ExpCardCreate, "GoTo", storetest::int1);
        recorder.watch(events.ExpCardUse, "Step", storetest::int1);
    }
    CExpCardGuideView* make() {
        Node* made = tresk::testsupport::asOpeningOf(
            "CExpCardGuideView", [] { return ui::neighbours::WindowMakers::make("CExpCardGuideView"); });
        auto* guide = dynamic_cast<CExpCardGuideView*>(made);
        EXPECT_NE(guide, nullptr);
        if (guide == nullptr) return nullptr;
        EXPECT_TRUE(Neighbour<ui::neighbours::LobbyFeatureCalls>::get().initPanel("CExpCardGuideView", guide, kExpItem));
        lobby.scene->addChild(guide, 300, "pExpCardGuideView");
        return guide;
    }
    void click(CExpCardGuideView* guide, int step) {
        static const char* paths[] = {"Root/GoWndBag", "Root/FirstUseItem", "Root/FirstUseItem_2", "Root/CloseAbility",
                                      "Root/GoWndAbility", "Root/FirstUseItem_3", "Root/FirstUseItem_4",
                                      "Root/CloseAbility_2"};
        Node* area = guide->m_root->getChildByPath(std::string(paths[step - 1]) + "/Click");
        ASSERT_NE(area, nullptr);
        ASSERT_TRUE(guide->m_root->getChildByPath(paths[step - 1])->isVisible()) << step;
        press(area);
    }
};

TEST_F(ExpCardGuide, EightClicksThenHidden) {
    syncFrames({info(kPetA, 0), info(kPetS, 1)});
    CExpCardGuideView* guide = make();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->m_itemId, kExpItem);
    for (int step = 1; step <= 8; ++step) click(guide, step);
    EXPECT_EQ(recorder.take(), (std::vector<std::string>{"GoTo(1)", "Step(2)", "Step(3)", "Step(4)", "GoTo(5)",
                                                         "Step(6)", "Step(7)", "Step(8)"}));
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(guide->getParent(), lobby.scene);
    // The item is new to the bag: its cell carries the mark; once in the bag, not.
    EXPECT_TRUE(nodes::shown(guide->m_root->getChildByPath("Root/FirstUseItem/Click/Cell/Tag/New")));
    EXPECT_TRUE(nodes::shown(guide->m_root->getChildByPath("Root/FirstUseItem/Click/Cell/Select")));
    ItemManager::s_pItemManager.m_seenItems.push_back(kExpItem);
    CExpCardGuideView* again = make();
    click(again, 1);
    EXPECT_FALSE(nodes::shown(again->m_root->getChildByPath("Root/FirstUseItem/Click/Cell/Tag/New")));
}

// The road: the lobby opens the bag (a double here) and the real ability window; the window
// carries the card and closes itself.
TEST_F(ExpCardGuide, TheRoadThroughTheBagAndTheWindow) {
    syncFrames({trial(kPetA, nowMs() + 600000), info(kPetS, 1, 0)});
    struct LobbyDouble : ILogicEventHandler {
        std::vector<std::string> done;
    } lobbyDouble;
    events.ExpCardCreate.RegisterCallback(engine::doors::key(), &lobbyDouble, [&](const LogicEventArgs& a) {
        const int step = static_cast<const IntArgs&>(a).value;
        if (step == 1) lobbyDouble.done.push_back("bag");
        if (step == 5) {
            lobby.scene->removeChildByName("EnhancePanel", true);
            Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openEnhancePanel(1, 2, 0, kPetA);
        }
        return true;
    });
    events.ExpCardUse.RegisterCallback(engine::doors::key(), &lobbyDouble, [&](const LogicEventArgs& a) {
        const int step = static_cast<const IntArgs&>(a).value;
        if (step == 3 || step == 4) lobbyDouble.done.push_back("bag step " + std::to_string(step));
        return true;
    });
    CExpCardGuideView* guide = make();
    ASSERT_NE(guide, nullptr);
    for (int step = 1; step <= 5; ++step) click(guide, step);
    harness.frames(2);
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->m_curEnhanceId, kPetA);
    EXPECT_TRUE(nodes::shown(guide->m_root->getChildByPath("Root/FirstUseItem_3")));
    click(guide, 6);
    click(guide, 7);
    auto chosen = received<pto::logic::CChooseEnhance>(kChooseId);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0].uid(), static_cast<uint32_t>(kPetA));
    click(guide, 8);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_FALSE(guide->isVisible());
    EXPECT_EQ(lobbyDouble.done, (std::vector<std::string>{"bag", "bag step 3", "bag step 4"}));
    events.ExpCardCreate.UnRegisterCallback(engine::doors::key(), &lobbyDouble);
    events.ExpCardUse.UnRegisterCallback(engine::doors::key(), &lobbyDouble);
}

}  // namespace abilityactions
