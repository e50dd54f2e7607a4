// Windows that stay open while their store changes under them redraw what they draw of it, whole,
// on the store's event: the message arrives through its real handler, then the window is read
// against the store.

#include <algorithm>
#include <map>

#include "backpack/backpack.pb.h"
#include "common/common.pb.h"
#include "config/Role/RewardRecords.h"
#include "config/resource/ResourceRecords.h"
#include "data/StoreEvents.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "recharge/recharge.pb.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/ChatFixture.h"
#include "tests/ui/bag/CoinBarFixture.h"
#include "tests/ui/battlepass/BattlePassFixture.h"
#include "tests/ui/rooms/ActivityRoomsFixture.h"
#include "tests/ui/rooms/TeamPanelFixture.h"
#include "ui/features/battlepass/CBuyPassView.h"
#include "ui/features/matchflow/DifficultyHUD.h"
#include "ui/features/matchflow/MatchBattle1v1View.h"
#include "ui/features/teamroom/CreateTeam_PUBG.h"
#include "vip/vip.pb.h"

namespace {

using namespace paneltest;

// The team panel draws the player's own hero with the VIP level's companion.
class DrawnWholeTeamPanel : public TeamPanelTest {
protected:
    void SetUp() override {
        TeamPanelTest::SetUp();
        engine::FileUtils::getInstance().setSearchPaths({TRESK_FIXTURES + "/teampanel"});
        addSkin(5001, "a.c3b");
        addVipCompanion();
        models.skinOf = {{CreateTeamComponentView::kFallbackHero, 5001}};
        models.carriedHero = CreateTeamComponentView::kFallbackHero;
    }
    void TearDown() override {
        engine::FileUtils::getInstance().setSearchPaths({});
        VIPDataMgr::Instance()->Clear();
        VIPDataMgr::Instance()->m_specialModels.clear();
        TeamPanelTest::TearDown();
    }
    // How many VIP companions the own model carries now.
    int companions() const {
        return static_cast<int>(std::count_if(models.calls.begin(), models.calls.end(),
                                              [](const std::string& c) { return c.rfind("pet", 0) == 0; }));
    }
};

TEST_F(DrawnWholeTeamPanel, TheOwnModelFollowsTheVipLevelAndItsFreeze) {
    VIPDataMgr* vip = VIPDataMgr::Instance();
    vip->m_specialModels[3] = CreateTeamComponentView::kVipModelA;
    Panel* p = build();
    ASSERT_NE(p->getSlotModel(0), nullptr);
    ASSERT_EQ(companions(), 0);
    // Counted since the panel was built: the models made and the companions put on them.
    struct Case {
        const char* what;
        uint32_t level;
        bool frozen;
        int models, companions;
    } cases[] = {
        {"a level with a companion", 3, false, 2, 1},
        {"the same again", 3, false, 2, 1},
        {"the level frozen", 3, true, 3, 1},
        {"thawed again", 3, false, 4, 2},
        {"a level without one", 2, false, 5, 2},
    };
    const int before = models.models;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pto::vip::SVipInfo m;
        m.set_viplevel(c.level);
        m.set_frozen(c.frozen);
        vip->processSVipInfo(m);
        EXPECT_EQ(models.models - before + 1, c.models);
        EXPECT_EQ(companions(), c.companions);
        ASSERT_NE(p->getSlotModel(0), nullptr);
        EXPECT_EQ(p->getSlotModel(0)->getTag(), 5001);
    }
}

// A card sync while the panel is open: the own carried cards are drawn anew from the choice the
// cards hold now, the pet's slot emptied when none is carried.
TEST_F(DrawnWholeTeamPanel, TheOwnCarriedCardsFollowACardSync) {
    models.chosen = {{100, {1001}}, {105, {2001}}};
    build();
    ASSERT_EQ(at("Party/Cell_1/Player/Equip/Cell_1")->getTag(), 1001);
    struct Case {
        const char* what;
        std::map<int, std::vector<int>> chosen;
        bool petShown;
        int pet, pedestal;
    } cases[] = {
        {"another pet and pedestal", {{100, {1002}}, {105, {2002}}}, true, 1002, 2002},
        {"no pet carried", {{105, {2002}}}, false, 0, 2002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        models.chosen = c.chosen;
        data::fireEvent(&LogicEventSystem::EnhanceInfoUpdate);
        EXPECT_EQ(visible("Party/Cell_1/Player/Equip/Cell_1"), c.petShown);
        EXPECT_EQ(visible("Party/Cell_1/Player/Equip/CellBack_1"), !c.petShown);
        if (c.petShown) {
            EXPECT_EQ(at("Party/Cell_1/Player/Equip/Cell_1")->getTag(), c.pet);
        }
        EXPECT_EQ(at("Party/Cell_1/Player/Equip/Cell_2")->getTag(), c.pedestal);
    }
}

// The chat window stacks its public channels' buttons: the team's is there while the player has
// a team, and every button below it moves with it.
using DrawnWholeChat = chattest::ChatTest;

TEST_F(DrawnWholeChat, TheChannelButtonsFollowTheTeam) {
    CTeamMgr* team = CTeamMgr::Instance();
    team->m_memberNum = 1;
    RoleInfoManager::s_Instance.m_selfInfo.guildId = -1;
    Chat* w = openLobby(0, false);
    ASSERT_NE(w, nullptr);
    auto stack = [&] {
        std::string out;
        for (int i = 1; i <= 4; ++i) {
            const engine::Node* b = at(w->root(), "Root/Wnd/Public/Cell_" + std::to_string(i));
            out += b == nullptr || !b->isVisible() ? "- " : std::to_string(static_cast<int>(b->getPosition().y)) + " ";
        }
        return out;
    };
    EXPECT_EQ(stack(), "400 - 334 - ");
    pto::room::SGroupMemberInfo members;
    members.set_groupid(7);
    members.add_members()->set_userid("me");
    members.add_members()->set_userid("bob");
    team->processSGroupMemberInfo(members);
    EXPECT_EQ(stack(), "400 - 334 268 ");
    team->processSQuitGroup(pto::room::SQuitGroup());
    EXPECT_EQ(stack(), "400 - 334 - ");
    team->processSGroupMemberInfo(members);
    EXPECT_EQ(stack(), "400 - 334 268 ");
    // The own role's sync brings a guild: its channel button joins the stack.
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    role.mutable_userinfo()->set_userid("me");
    role.mutable_userinfo()->set_guildid(77);
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
    EXPECT_EQ(stack(), "400 334 268 202 ");
    team->Clear();
}

// The coin bar's month card cell counts the days the recharge store holds.
using DrawnWholeCoinBar = coinbartest::CoinBarTest;

TEST_F(DrawnWholeCoinBar, TheMonthCardCellFollowsTheRechargeData) {
    RechargeManager::s_Instance.init();
    showBar(4, 0, 0);
    ASSERT_EQ(textAt(cell(2), "Bar/Info"), "T10906");
    for (const auto& [ms, days] : {std::pair<int64_t, const char*>{2 * 86400000LL, "3 days"}, {0, "T10906"}}) {
        SCOPED_TRACE(days);
        pto::recharge::SRecharegeData m;
        m.set_monthcardsurplustime(ms);
        tresk::testsupport::deliverEncoded(m);
        EXPECT_EQ(textAt(cell(2), "Bar/Info"), days);
    }
    RechargeManager::s_Instance.unregisterHandlers();
    RechargeManager::s_Instance.clear();
}

// The recharge data as the server sends it: the month card's time left, in milliseconds.
void monthCard(int64_t ms) {
    pto::recharge::SRecharegeData m;
    m.set_monthcardsurplustime(ms);
    tresk::testsupport::deliverEncoded(m);
}

// Windows of the match flow that draw the month card's perk and the jewel box.
class DrawnWholeMatchFlow : public activitytest::ActivityTest {
protected:
    void SetUp() override {
        ActivityTest::SetUp();
        RechargeManager::s_Instance.init();
        RoleInfoManager::s_Instance.init();
        registerText(5036, "left #1");
        registerText(5037, "none #1");
        registerText(2501, "win #1 #2");
        registerText(2506, "win #1 card #2 #3");
    }
    void TearDown() override {
        RechargeManager::s_Instance.unregisterHandlers();
        RechargeManager::s_Instance.clear();
        RoleInfoManager::s_Instance.unregisterHandlers();
        ItemManager::s_pItemManager.m_items.clear();
        ActivityTest::TearDown();
    }
};

// The practice window's jewel tip: the box's games left, or the month card's line.
TEST_F(DrawnWholeMatchFlow, ThePracticeTipFollowsTheBoxAndTheMonthCard) {
    JewelBoxData& box = RoleInfoManager::s_Instance.m_selfInfo.jewelBoxes[0];
    box.unlockState = 1;
    box.openBoxLimit = 3;
    box.dailyAiGameTimes = 1;
    auto* hud = tresk::testsupport::openedOnScene<DifficultyHUD>(scene, "DifficultyHUD", 0, []() -> DifficultyHUD* {
        DifficultyHUD* made = DifficultyHUD::create();
        if (made != nullptr) made->show();
        return made;
    });
    ASSERT_NE(hud, nullptr);
    auto tip = [&] { return textOf(hud->getRootNode(), "Root/Wnd/Main/Tips/Tag"); };
    ASSERT_EQ(tip(), "left 4");
    monthCard(86400000);
    EXPECT_EQ(tip(), "T5060");
    monthCard(0);
    EXPECT_EQ(tip(), "left 4");
    // A reconnect's box sync: two more games played.
    pto::common::SSyncJewelBoxData sync;
    sync.set_jewelboxtype(1);
    sync.mutable_jewelboxdata()->set_dailyaigametimes(3);
    sync.mutable_jewelboxdata()->set_openboxlimit(3);
    sync.set_unlock(true);
    tresk::testsupport::deliverEncoded(sync);
    EXPECT_EQ(tip(), "left 2");
    tresk::testsupport::asPressOf(hud, [hud] { hud->hide(); });
}

// The battle-royale room's reward lines add the month card's share.
TEST_F(DrawnWholeMatchFlow, TheBattleRoyaleRewardsFollowTheMonthCard) {
    using activitytest::itemInfo;
    using activitytest::registered;
    const auto* crystal = activitytest::item(40010, "Crystal");
    auto* reward = new config::Role::BattleGroundsRewardConfig();
    reward->Id = 1 * 10000 + 146;
    reward->RewardItem = crystal;
    reward->RewardPercent = 50;
    registered(reward);
    auto* stake = new config::Role::BattleGroundsBetConfig();
    stake->Id = 100;
    stake->Stake = itemInfo(ItemManager::kCoin, 1000);
    registered(stake);
    ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 5000);
    const int rate = config::Role::RewardModule::chickenMonthCardRate;
    config::Role::RewardModule::chickenMonthCardRate = 50;
    engine::UserDefault::getInstance().setIntegerForKey("ChickenBetIndex", 0);
    CreateTeam_PUBG* w = open<CreateTeam_PUBG>(9001);
    // The server confirms the stake.
    pto::room::SSetBetItem bet;
    bet.set_betitemid(static_cast<uint32_t>(ItemManager::kCoin));
    bet.set_betitemnum(1000);
    PointEventArgs confirmed;
    confirmed.pointer = &bet;
    Singleton<LogicEventSystem>::ms_Singleton->SetBetItem.FireEvent(engine::doors::key(), confirmed, true);
    auto line = [&] { return textOf(w->getRootNode(), "Root/Wnd/Gamble/Rule/Rank_1/Tag"); };
    ASSERT_EQ(line(), "win 500 Crystal");
    monthCard(86400000);
    EXPECT_EQ(line(), "win 500 card 250 Crystal");
    monthCard(0);
    EXPECT_EQ(line(), "win 500 Crystal");
    config::Role::RewardModule::chickenMonthCardRate = rate;
}

// The battle pass's buy window draws the advanced pass's price from the recharge lists, which
// may come after the window opened.
class DrawnWholeBuyPass : public battlepasstest::BattlePassTest {};

TEST_F(DrawnWholeBuyPass, TheAdvancedPriceFollowsTheRechargeLists) {
    using battlepasstest::levelsOf;
    using battlepasstest::passMessage;
    RechargeManager::s_Instance.init();
    serverSends(passMessage(1, {{1, false, levelsOf(3)}, {2, false, levelsOf(3), 4}}));
    CBuyPassView* v = openBuyPass(false, "BuyPass");
    ASSERT_NE(v, nullptr);
    engine::Node* r = v->root();
    ASSERT_EQ(textAt(r, "Root/Wnd/Special/Btn/Num"), "--");
    ASSERT_TRUE(shownAt(r, "Root/Wnd/Normal/Btn"));
    pto::recharge::SGetRechargeFields lists;
    lists.set_openrecharge(true);
    auto* pass = lists.add_rechargeitem();
    pass->set_productid(6);
    pass->set_moneytype(1);
    pass->set_price(600);
    pass->set_obaingems(0);
    pass->set_prodectname("pass");
    pass->set_showicon("");
    pass->set_rechargefieldtype(RechargeManager::kBattlePassKind);
    pass->set_battlepassrechargetype(4);
    serverSends(lists);
    EXPECT_EQ(textAt(r, "Root/Wnd/Special/Btn/Num"), RechargeManager::PriceToString(1, 6.0f));
    RechargeManager::s_Instance.unregisterHandlers();
    RechargeManager::s_Instance.clear();
}

// The one-on-one room draws the own card and whether the fee's currency is held.
TEST_F(DrawnWholeMatchFlow, TheSoloRoomFollowsTheRoleAndTheCoinsHeld) {
    ItemManager::s_pItemManager.init();
    // Coins are a currency of the first bag.
    auto* coinRow = new config::item::BaseItemConfig();
    coinRow->Id = ItemManager::kCoin;
    coinRow->Classification[0] = 1;
    activitytest::registered(coinRow);
    const config::item::BaseItemConfig& coin = *coinRow;
    config::activity::ActivityGameOpenConfig soloMode;
    soloMode.DailySoloLimit = 3;
    soloMode.BetCost = std::make_unique<config::item::ItemInfo>();
    soloMode.BetCost->Count = 5;
    soloMode.BetCost->Item = &coin;
    services.mode = &soloMode;
    Neighbour<ui::neighbours::EnhanceCalls>::install(nullptr);
    ItemManager::s_pItemManager.m_items[ItemManager::kCoin] = std::make_unique<Item>(ItemManager::kCoin, 3);
    pto::room::SGroupOpen open;
    open.set_groupid(77);
    open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(550223);
    auto* v = tresk::testsupport::openedRoomOnScene(
        scene, "MatchBattle1v1View", MatchBattle1v1View::kRoomName, MatchBattle1v1View::kRoomZOrder, [&] {
            auto* made = MatchBattle1v1View::create();
            if (made != nullptr) made->initLayer(&open);
            return made;
        });
    ASSERT_NE(v, nullptr);
    ASSERT_FALSE(v->getCanAffordFee());
    pto::backpack::SSynItem items;
    auto* held = items.add_info();
    held->set_itemid(static_cast<uint32_t>(ItemManager::kCoin));
    held->set_itemnum(10);
    tresk::testsupport::deliverEncoded(items);
    EXPECT_TRUE(v->getCanAffordFee());
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    role.mutable_userinfo()->set_userid("me");
    role.mutable_userinfo()->set_nickname("Renamed#01");
    tresk::testsupport::deliverEncoded(role);
    EXPECT_EQ(textOf(v->getRootNode(), "Root/Wnd/Party/Cell_1/Player/Name"), "Renamed");
    tresk::testsupport::closeAsPress(scene->getChildByName(MatchBattle1v1View::kRoomName));
    services.mode = nullptr;
    ItemManager::s_pItemManager.unregisterHandlers();
}

// Alone, the team panel draws the own card from the role store.
TEST_F(DrawnWholeTeamPanel, TheOwnCardFollowsTheRoleSync) {
    Panel* p = build();
    ASSERT_NE(p, nullptr);
    auto name = [&] { return textOf(container, "Party/Cell_1/Player/Name"); };
    pto::common::SSynRoleInfo role;
    role.set_isself(true);
    role.mutable_userinfo()->set_userid("me");
    role.mutable_userinfo()->set_nickname("Renamed#01");
    tresk::testsupport::asHandlingOf("pto.common.SSynRoleInfo", [&] { RoleInfoManager::s_Instance.processSSynRoleInfo(role); });
    EXPECT_EQ(name(), "Renamed");
}

}  // namespace
