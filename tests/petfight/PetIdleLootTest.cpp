// The idle loot window against a loopback server: the idle time, the box count and the month
// card offer, the items the server lists, the ways of leaving (each collecting once, only close
// and the back key playing the gains), the handlers of an older window, and the special prize
// list with its rows (how long ago, the stage, the heads).
#include <array>
#include <limits>

#include "config/petfight/PveStageRecords.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/base/DoorKeyRing.h"
#include "recharge/recharge.pb.h"
#include "session/SendRefusals.h"
#include "tests/petfight/PetLootFixture.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/UiTexts.h"
#include "ui/common/MessageTip.h"

namespace petloot {
namespace {

class PetIdleLootTest : public PetLootTest {
protected:
    void showLoot(const std::vector<std::pair<int, int>>& entries) {
        pto::logic::SShowPetFightStayPrize m;
        for (const auto& [id, n] : entries) {
            auto* e = m.add_list();
            e->set_itemid(static_cast<uint32_t>(id));
            e->set_count(static_cast<uint32_t>(n));
        }
        serverSends(m);
    }
    struct Prize {
        std::string user;
        int64_t agoSeconds = 60;
        int stage = kStage;
        int item = kLootA;
        const char* custom = nullptr;
        int vip = -1;  // -1: absent
        int frozen = -1;
    };
    void specialList(const std::vector<Prize>& prizes) {
        pto::logic::SGetSpecialStayPrizeList m;
        for (const Prize& p : prizes) {
            auto* e = m.add_list();
            e->set_userid(p.user);
            e->set_nickname("nick " + p.user);
            e->set_headicon(0);
            if (p.custom != nullptr) e->set_customheadicon(p.custom);
            if (p.vip >= 0) e->set_viplevel(static_cast<uint32_t>(p.vip));
            if (p.frozen >= 0) e->set_frozen(p.frozen == 1);
            e->set_timestamp(static_cast<uint64_t>(nowMs() - p.agoSeconds * 1000));
            e->set_stageuid(static_cast<uint32_t>(p.stage));
            e->set_itemid(static_cast<uint32_t>(p.item));
        }
        serverSends(m);
    }
    CPetFightingStayingListForAll* listOf(CPetFightingStayingPrize* w) {
        return dynamic_cast<CPetFightingStayingListForAll*>(w->getChildByName(CPetFightingStayingListForAll::kClassName));
    }
    void monthCard(int64_t leftMs) {
        pto::recharge::SRecharegeData m;
        m.set_gainfirstpay(false);
        m.set_receivefirstpay(false);
        m.set_monthcardsurplustime(leftMs);
        serverSends(m);
    }
};

TEST_F(PetIdleLootTest, TheIdleTimeTakesTheTextOfItsLargestUnit) {
    // -1: a stay stamped ahead of the clock has idled nothing yet.
    const std::pair<int, const char*> cases[] = {
        {-1, "S0"},      {0, "S0"},          {59, "S59"},         {60, "M1 0"},       {3599, "M59 59"},
        {3600, "H1 0 0"},    {86399, "H23 59 59"}, {86400, "D1 0 0"}, {90061, "D1 1 1"},
    };
    for (const auto& [seconds, shown] : cases) {
        CPetFightingStayingPrize* w = openLoot(1, 0, 0, seconds);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(textOf(node(w->getRoot(), "Root/Wnd/Reward/Time/Tag")), shown) << seconds << " s";
    }
}

TEST_F(PetIdleLootTest, BoxItemCountsPastAnIntShowWhole) {
    const std::pair<uint32_t, const char*> counts[] = {
        {2147483647u, "2147483647"}, {2147483648u, "2147483648"}, {3000000000u, "3000000000"}, {4294967295u, "4294967295"}};
    CPetFightingStayingPrize* w = openLoot(3, 120, 45, 75);
    ASSERT_NE(w, nullptr);
    pto::logic::SShowPetFightStayPrize m;
    for (const auto& [count, text] : counts) {
        auto* e = m.add_list();
        e->set_itemid(static_cast<uint32_t>(kLootA));
        e->set_count(count);
    }
    serverSends(m);
    ASSERT_EQ(w->numberOfCellsInTableView(w->getTable()), 4);
    for (long i = 0; i < 4; ++i) {
        SCOPED_TRACE(counts[i].first);
        engine::Node* num = node(rowOf(w, i), "Item/Num");
        ASSERT_NE(num, nullptr);
        EXPECT_TRUE(num->isVisible());
        EXPECT_EQ(textOf(num), counts[i].second);
    }
}

TEST_F(PetIdleLootTest, OpeningShowsTheSnapshotAsksForTheBoxItemsAndListsThem) {
    CPetFightingStayingPrize* w = openLoot(3, 120, 45, 75);
    ASSERT_NE(w, nullptr);
    engine::Node* root = w->getRoot();
    EXPECT_EQ(textOf(node(root, "Root/Wnd/Pack/Num")), "3/3");
    EXPECT_EQ(textOf(node(root, "Root/Wnd/Tips")), "loot tips");
    EXPECT_EQ(textOf(node(root, "Root/Wnd/Reward/Gold/Num")), "120");
    EXPECT_EQ(textOf(node(root, "Root/Wnd/Reward/Exp/Num")), "45");
    EXPECT_FALSE(node(root, "Root/Wnd/Loots/Cell")->isVisible());
    EXPECT_EQ(sent<pto::logic::CShowPetFightStayPrize>().size(), 1u);
    ASSERT_NE(w->getTable(), nullptr);
    EXPECT_EQ(w->getTable()->getDirection(), engine::ui::TableView::Direction::Horizontal);
    EXPECT_EQ(w->numberOfCellsInTableView(w->getTable()), 0);

    showLoot({{kLootB, 4}, {kLootA, 1}, {kLootC, 2}});
    ASSERT_EQ(w->numberOfCellsInTableView(w->getTable()), 3);
    for (long i = 0; i < 3; ++i) {
        engine::Node* row = rowOf(w, i);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
        EXPECT_FALSE(node(row, "Num")->isVisible());
        EXPECT_EQ(itemOf(node(row, "Item")), (std::array<int, 3>{kLootB, kLootA, kLootC}[i]));
    }
    // A later list nobody asked for is the server's word on the boxes all the same: the table
    // follows it, and a window opened now draws the same.
    showLoot({{kLootC, 5}});
    ASSERT_EQ(w->numberOfCellsInTableView(w->getTable()), 1);
    EXPECT_EQ(itemOf(node(rowOf(w, 0), "Item")), kLootC);
    CPetFightingStayingPrize* now = openLoot(3, 120, 45, 75);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->numberOfCellsInTableView(now->getTable()), 1);
    showLoot({});
    EXPECT_EQ(w->numberOfCellsInTableView(w->getTable()), 0);
    EXPECT_TRUE(w->getItems().empty());
}

TEST_F(PetIdleLootTest, TheAddButtonHidesWhileAMonthCardRunsAndOtherwiseOffersTheRechargePage) {
    monthCard(3600 * 1000);
    CPetFightingStayingPrize* w = openLoot();
    EXPECT_FALSE(node(w->getRoot(), "Root/Wnd/Pack/Btn_Add")->isVisible());

    monthCard(0);
    w = openLoot();
    engine::Node* add = node(w->getRoot(), "Root/Wnd/Pack/Btn_Add");
    EXPECT_TRUE(add->isVisible());
    const size_t before = sent<pto::recharge::CGetRechargeFields>().size();
    press(add);
    ASSERT_TRUE(boxShown());
    EXPECT_EQ(boxText(), "month card?");
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sent<pto::recharge::CGetRechargeFields>().size(), before);
    press(add);
    ASSERT_TRUE(boxShown());
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
    const auto asks = sent<pto::recharge::CGetRechargeFields>();
    ASSERT_EQ(asks.size(), before + 1);
    EXPECT_EQ(asks.back().type(), 2);
}

// The offer's Yes names page 2: it asks for that page even when the store holds its lists (it
// used to send nothing then, and say nothing), and a month card bought while the box is up
// makes the Yes say why it does nothing.
TEST_F(PetIdleLootTest, TheMonthCardOffersYesAsksForItsPageWithTheListsHeldOrSaysWhyItDoesNot) {
    monthCard(0);
    pto::recharge::SGetRechargeFields lists;
    lists.set_openrecharge(true);
    lists.set_type(2);
    auto* item = lists.add_rechargeitem();
    item->set_productid(1);
    item->set_moneytype(1);
    item->set_price(6);
    item->set_obaingems(60);
    item->set_prodectname("gems");
    item->set_showicon("");
    item->set_rechargefieldtype(2);
    serverSends(lists);
    ASSERT_TRUE(RechargeManager::s_Instance.m_listsReceived);

    CPetFightingStayingPrize* w = openLoot();
    engine::Node* add = node(w->getRoot(), "Root/Wnd/Pack/Btn_Add");
    for (int round = 0; round < 2; ++round) {
        const size_t before = sent<pto::recharge::CGetRechargeFields>().size();
        press(add);
        ASSERT_TRUE(boxShown());
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
        const auto asks = sent<pto::recharge::CGetRechargeFields>();
        ASSERT_EQ(asks.size(), before + 1) << "round " << round;
        EXPECT_EQ(asks.back().type(), 2);
        serverSends(lists);
    }

    press(add);
    ASSERT_TRUE(boxShown());
    monthCard(3600 * 1000);
    const size_t before = sent<pto::recharge::CGetRechargeFields>().size();
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, TouchEventType::Ended); });
    EXPECT_EQ(sent<pto::recharge::CGetRechargeFields>().size(), before);
    EXPECT_FALSE(boxShown());
    EXPECT_EQ(tip(), "the shortage it offered to cover has passed");
}

TEST_F(PetIdleLootTest, EveryWayOfLeavingCollectsOnceAndOnlyCloseAndBackPlayTheGains) {
    struct Case {
        const char* how;
        int coins, exp;
        bool gains;
    };
    const Case cases[] = {
        {"ok", 120, 45, false},      {"close", 120, 45, true}, {"back", 120, 45, true},
        {"close", 0, 0, true},       {"close", 7, 0, true},    {"hub removed", 120, 45, false},
        {"replaced", 120, 45, false}, {"held", 120, 45, false},
    };
    int collected = collects();
    for (const Case& c : cases) {
        const std::string label = std::string(c.how) + " " + std::to_string(c.coins) + "/" + std::to_string(c.exp);
        Heard coins, exp;
        coins.hear(events().RewardPopupClosed);
        exp.hear(events().ExpMushGain);
        bool openAtGain = false;
        CPetFightingStayingPrize* w = openLoot(1, c.coins, c.exp, 10);
        ASSERT_NE(w, nullptr) << label;
        // The gains fire while the window is still there, before it collects.
        struct Probe : ILogicEventHandler {
        } probe;
        events().RewardPopupClosed.RegisterCallback(engine::doors::key(), &probe, [&](const LogicEventArgs&) {
            openAtGain = hub()->getChildByName(CPetFightingStayingPrize::kClassName) != nullptr;
            return true;
        });
        const std::string how = c.how;
        if (how == "ok") press(node(w->getRoot(), "Root/Wnd/Btn_Yes"));
        if (how == "close") press(node(w->getRoot(), "Root/Wnd/Btn_Close"));
        if (how == "back") h.key(engine::KeyCode::Back);
        if (how == "hub removed") tresk::testsupport::closeAsPress(hub());
        if (how == "replaced") tresk::testsupport::closeAsPress(openLoot()), ++collected;
        // Kept by a reference past its removal (a closure's hold): it collects as it goes, and
        // its destructor, whenever it comes, sends nothing.
        engine::RefPtr<CPetFightingStayingPrize> held;
        if (how == "held") held = w, tresk::testsupport::closeAsPress(w);
        events().RewardPopupClosed.UnRegisterCallback(engine::doors::key(), &probe);
        h.step();
        EXPECT_EQ(hub()->getChildByName(CPetFightingStayingPrize::kClassName), nullptr) << label;
        EXPECT_EQ(collects(), ++collected) << label;
        held.reset();
        EXPECT_EQ(collects(), collected) << label;
        const bool coinsFired = c.gains && c.coins > 0, expFired = c.gains && c.exp > 0;
        EXPECT_EQ(coins.count, coinsFired ? 1 : 0) << label;
        EXPECT_EQ(exp.count, expFired ? 1 : 0) << label;
        if (coinsFired) {
            EXPECT_EQ(coins.values, (std::vector<int>{c.coins, 0, 0})) << label;
            EXPECT_TRUE(openAtGain) << label;
        }
        if (expFired) {
            EXPECT_EQ(exp.values, std::vector<int>{c.exp}) << label;
        }
    }
}

// The collect that the window's going sends, refused by a closed connection: the player who
// closed it, or whose new loot window replaced it, is told.
TEST_F(PetIdleLootTest, ACollectTheConnectionRefusesTellsThePlayer) {
    tresk::testsupport::addUiText(3004, "refused");
    for (const std::string how : {"close", "replaced"}) {
        SCOPED_TRACE(how);
        CPetFightingStayingPrize* w = openLoot(1, 120, 45, 10);
        ASSERT_NE(w, nullptr);
        h.disconnect();
        if (how == "close") press(node(w->getRoot(), "Root/Wnd/Btn_Close"));
        if (how == "replaced") tresk::testsupport::closeAsPress(openLoot());
        h.step();
        MessageTip* t = MessageTip::getInstance();
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(textOf(t->getRoot()->getChildByPath("Root/Cell/Tips")), "refused");
        ASSERT_TRUE(h.connect());
    }
}

// The box items are the store's: the newer window draws every list the server sends, the one a
// closed window asked for too, and the collect the older one's close made empties them. The
// special list's replies are each window's own: the list opens on the newer one's own request.
TEST_F(PetIdleLootTest, ALateLootListIsTheStoresAndTheSpecialListOpensOnTheWindowsOwnRequest) {
    CPetFightingStayingPrize* older = openLoot();
    ASSERT_NE(older, nullptr);
    // The newer window registers before the older one goes.
    auto* newer = tresk::testsupport::asPressOf(hub(), [this]() -> CPetFightingStayingPrize* {
        auto* made = dynamic_cast<CPetFightingStayingPrize*>(
            ui::neighbours::WindowMakers::open(CPetFightingStayingPrize::kClassName, hub()));
        if (made == nullptr) return nullptr;
        scene->addChild(made, 0, CPetFightingStayingPrize::kClassName);
        return made;
    });
    ASSERT_NE(newer, nullptr);
    tresk::testsupport::closeAsPress(older);
    h.step();

    showLoot({{kLootA, 1}, {kLootB, 2}});
    EXPECT_EQ(newer->numberOfCellsInTableView(newer->getTable()), 2) << "the closed window's reply";
    showLoot({{kLootC, 9}});
    EXPECT_EQ(newer->numberOfCellsInTableView(newer->getTable()), 1);
    pto::logic::SGetPetFightStayPrize collected;
    collected.set_staystamp(static_cast<uint64_t>(nowMs()));
    serverSends(collected);
    EXPECT_EQ(newer->numberOfCellsInTableView(newer->getTable()), 0) << "collected";
    specialList({{"u0"}});
    EXPECT_EQ(listOf(newer), nullptr) << "nobody asked";
    press(node(newer->getRoot(), "Root/Wnd/Btn_List"));
    specialList({{"u1"}});
    EXPECT_NE(listOf(newer), nullptr);
}

TEST_F(PetIdleLootTest, TheSpecialListOpensOnTheAnswerOnceAndARefusedRequestShowsTheTip) {
    CPetFightingStayingPrize* w = openLoot();
    engine::Node* button = node(w->getRoot(), "Root/Wnd/Btn_List");
    press(button);
    press(button);  // the list is asked for already: nothing more is sent
    EXPECT_EQ(sent<pto::logic::CGetSpecialStayPrizeList>().size(), 1u);
    EXPECT_EQ(listOf(w), nullptr);
    specialList({{"b"}, {"c"}});
    specialList({{"a"}});  // asked by nobody
    int lists = 0;
    for (engine::Node* c : w->getChildren()) lists += c->getName() == CPetFightingStayingListForAll::kClassName;
    EXPECT_EQ(lists, 1);
    ASSERT_NE(listOf(w), nullptr);
    EXPECT_EQ(listOf(w)->getShownCount(), 2);

    // The back key closes the list first, then the loot window.
    h.key(engine::KeyCode::Back);
    h.step();
    EXPECT_EQ(listOf(w), nullptr);
    ASSERT_EQ(hub()->getChildByName(CPetFightingStayingPrize::kClassName), w);

    h.disconnect();
    press(button);
    EXPECT_EQ(tip(), "T3004");
}

// The list the window asks for at its opening is a refresh nobody pressed for (the hub opens the
// window by itself too): refused, it is only logged, and the window shows the store's snapshot.
TEST_F(PetIdleLootTest, TheOpeningsListRequestRefusedIsNoPlayersSend) {
    h.disconnect();
    const uint64_t asked = logicSendsRefused(), quiet = logicBackgroundSendsRefused();
    CPetFightingStayingPrize* w = openLoot(3, 120, 45, 75);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(logicSendsRefused() - asked, 0u);
    EXPECT_EQ(logicBackgroundSendsRefused() - quiet, 1u);
    EXPECT_EQ(textOf(node(w->getRoot(), "Root/Wnd/Reward/Gold/Num")), "120");
}

TEST_F(PetIdleLootTest, TheSpecialListShowsTheFirstFiftyPrizesAndClosesOnItsBackdrop) {
    CPetFightingStayingPrize* w = openLoot();
    std::vector<Prize> prizes;
    for (int i = 0; i < 51; ++i) prizes.push_back({"u" + std::to_string(i)});
    press(node(w->getRoot(), "Root/Wnd/Btn_List"));
    specialList(prizes);
    CPetFightingStayingListForAll* list = listOf(w);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getPrizes().size(), 51u);
    EXPECT_EQ(list->numberOfCellsInTableView(list->getTable()), 50);
    EXPECT_EQ(textOf(node(rowOf(list, 0), "Name")), "nick u0");
    EXPECT_EQ(textOf(node(rowOf(list, 49), "Name")), "nick u49");
    EXPECT_FALSE(rowOf(list, 50)->isVisible());
    EXPECT_FALSE(node(list->getRoot(), "Root/Cell")->isVisible());
    // The row's height holds the list's item margin.
    EXPECT_FLOAT_EQ(list->tableCellSizeForIndex(list->getTable(), 3).height,
                    node(list->getRoot(), "Root/Cell")->getContentSize().height + 6.f);

    press(node(list->getRoot(), "Root/Space"));
    h.step();
    EXPECT_EQ(listOf(w), nullptr);
    press(node(w->getRoot(), "Root/Wnd/Btn_List"));
    specialList({});
    ASSERT_NE(listOf(w), nullptr);
    EXPECT_EQ(listOf(w)->numberOfCellsInTableView(listOf(w)->getTable()), 0);
    press(node(listOf(w)->getRoot(), "Root/Btn_Close"));
    h.step();
    EXPECT_EQ(listOf(w), nullptr);
}

TEST_F(PetIdleLootTest, ARowSaysHowLongAgoOnWhichStageAndWhichItem) {
    auto* hell = row<config::petfight::PveStageConfig>(9400);
    hell->StageId = 12;
    hell->SubStageId = 25;
    hell->Difficulty = 3;
    auto* odd = row<config::petfight::PveStageConfig>(9401);
    odd->StageId = 1;
    odd->SubStageId = 1;
    odd->Difficulty = 4;
    struct Case {
        int64_t ago;
        int stage, item;
        const char *date, *level, *reward;
    };
    const Case cases[] = {
        {30, kStage, kLootA, "0 min ago", "hard 3-7", "item 2001"},
        {59 * 60 + 59, 9400, kLootB, "59 min ago", "hell 12-25", "item 2002"},
        {3600, kStage, kLootA, "1 h ago", "hard 3-7", "item 2001"},
        {23 * 3600 + 59 * 60, kStage, kLootA, "23 h ago", "hard 3-7", "item 2001"},
        {86400, kStage, kLootA, "1 d ago", "hard 3-7", "item 2001"},
        // A stamp ahead of the clock is no time ago, not years.
        {-5000, kStage, kLootA, "0 min ago", "hard 3-7", "item 2001"},
        // No stage row, a difficulty outside 1 to 3, no item row: the layout's texts stay.
        {60, 424242, 777777, "1 min ago", "level", "reward"},
        {60, 9401, kLootA, "1 min ago", "level", "item 2001"},
    };
    CPetFightingStayingPrize* w = openLoot();
    std::vector<Prize> prizes;
    for (const Case& c : cases) prizes.push_back({"u", c.ago, c.stage, c.item});
    press(node(w->getRoot(), "Root/Wnd/Btn_List"));
    specialList(prizes);
    CPetFightingStayingListForAll* list = listOf(w);
    ASSERT_NE(list, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        engine::Node* r = rowOf(list, static_cast<long>(i));
        EXPECT_EQ(textOf(node(r, "Date")), cases[i].date) << cases[i].ago;
        EXPECT_EQ(textOf(node(r, "Level")), cases[i].level) << cases[i].ago;
        EXPECT_EQ(textOf(node(r, "Reward")), cases[i].reward) << cases[i].ago;
    }
    EXPECT_EQ(CPetFightingStayingListForAll::secondsSince(std::numeric_limits<uint64_t>::max(), 1000), 0);
    EXPECT_EQ(CPetFightingStayingListForAll::secondsSince(0, 2999), 2);
}

TEST_F(PetIdleLootTest, HeadsTakeTheAbsentFieldsAsEmptyAndAHostileAvatarNameReadsNoFile) {
    CPetFightingStayingPrize* w = openLoot();
    const char* hostile = "../../../../etc/passwd";
    press(node(w->getRoot(), "Root/Wnd/Btn_List"));
    specialList({{"plain"}, {"vip", 60, kStage, kLootA, "", 3, 0}, {"frozen", 60, kStage, kLootA, nullptr, 3, 1},
                 {"evil", 60, kStage, kLootA, hostile}});
    CPetFightingStayingListForAll* list = listOf(w);
    ASSERT_NE(list, nullptr);
    const auto& p = list->getPrizes();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].customHeadIcon, "");
    EXPECT_EQ(p[0].vipLevel, 0u);
    EXPECT_FALSE(p[0].frozen);
    EXPECT_EQ(p[1].vipLevel, 3u);
    EXPECT_TRUE(p[2].frozen);
    EXPECT_EQ(p[3].customHeadIcon, hostile);

    const bool vipShown[] = {false, true, false};
    for (long i = 0; i < 3; ++i) {
        engine::Node* head = node(rowOf(list, i), "Head/Cell");
        ASSERT_NE(head, nullptr);
        if (engine::Node* vip = head->getChildByName("Vip")) {
            EXPECT_EQ(vip->isVisible(), vipShown[i]) << i;
        }
    }
    auto* icon = dynamic_cast<engine::ui::ImageView*>(node(rowOf(list, 3), "Head/Cell/Icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureFile().find("passwd"), std::string::npos);
    for (const auto& queued : CustomHeadIconManager::s_Instance.downloadQueue()) EXPECT_NE(queued.name, hostile);
}

// The list draws the prizes the pet fight store holds of the last list asked for, so a copy made
// again from how it opened draws the same rows.
TEST_F(PetIdleLootTest, TheSpecialListDrawsTheStoresListAsACopyOfItDoes) {
    CPetFightingStayingPrize* w = openLoot();
    press(node(w->getRoot(), "Root/Wnd/Btn_List"));
    specialList({{"u0"}, {"u1", 7200, kStage, kLootB}});
    CPetFightingStayingListForAll* list = listOf(w);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getShownCount(), 2);
    tresk::testsupport::expectCopyDrawsAsWindow(list, w);
}

}  // namespace
}  // namespace petloot
