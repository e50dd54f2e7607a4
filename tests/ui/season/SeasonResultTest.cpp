// The season settlement popup: its steps, the chest's rewards, the new rank's name, its close
// announcement, and its showing on the lobby when the season ends.

#include "common/common.pb.h"
#include "config/fight/FightLevelRecords.h"
#include "engine/media/Skeleton.h"
#include "testkit/AppWays.h"
#include "tests/ui/season/SeasonFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/season/SeasonResult.h"
#include "ui/neighbours/BattleResultCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace seasontest {
namespace {

pto::common::SSeasonFightLevel settlement(bool withItems, uint32_t before = 3, uint32_t after = 5) {
    pto::common::SSeasonFightLevel m;
    m.set_beforefightlevel(before);
    m.set_beforefightstar(7);
    m.set_afterfightlevel(after);
    m.set_afterfightstar(1);
    if (withItems) {
        auto* items = m.mutable_items();
        items->set_opttype(3);
        auto* item = items->add_itemlist();
        item->set_itemid(100110);
        item->set_itemnums(4);
    }
    return m;
}

class SeasonResultPopup : public SeasonTest {
protected:
    void SetUp() override {
        SeasonTest::SetUp();
        for (auto [level, name] : {std::pair{3, "Silver"}, std::pair{5, "Gold"}})
            configrows::row<config::fight::FightLevelConfig>(level * 10000 + 220)->Name = name;
    }
    // The popup as the battle's result opens it, on the settlement the store holds.
    SeasonResult* open(const pto::common::SSeasonFightLevel& m) {
        RoleInfoManager::s_Instance.m_pendingSeasonResult = std::make_unique<pto::common::SSeasonFightLevel>(m);
        EXPECT_TRUE(RoleInfoManager::s_Instance.takePendingSeasonResult());
        return openShown();
    }
    SeasonResult* openShown() {
        return tresk::testsupport::asOpeningOf(SeasonResult::kName, [&]() -> SeasonResult* {
            auto* popup = dynamic_cast<SeasonResult*>(Neighbour<ui::neighbours::BattleResultCalls>::get().createSeasonResult(nullptr));
            EXPECT_NE(popup, nullptr);
            if (popup != nullptr) scene->addChild(popup, 300, SeasonResult::kName);
            return popup;
        });
    }
    void tap(SeasonResult* popup) { pressAt(popup->root(), "Root/Space"); }
    int taps(SeasonResult* popup) {
        engine::RefPtr<engine::Node> keep(popup);
        int n = 0;
        while (onScene(popup) && n < 10) {
            tap(popup);
            ++n;
        }
        return n;
    }
    static std::string pagesShown(SeasonResult* popup) {
        std::string s;
        for (int p = 1; p <= 3; ++p) s += shownAt(popup->root(), "Root/Page_" + std::to_string(p)) ? '1' : '0';
        return s + (shownAt(popup->root(), "Root/Rank") ? "R" : "-");
    }
};

TEST_F(SeasonResultPopup, TakesThreeTapsWithRewardsAndTwoWithout) {
    for (bool withItems : {true, false}) {
        SCOPED_TRACE(withItems);
        SeasonResult* popup = open(settlement(withItems));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(pagesShown(popup), "100R");
        EXPECT_EQ(taps(popup), withItems ? 3 : 2);
    }
}

TEST_F(SeasonResultPopup, ChestTapShowsTheRewardsAndTheNewRankTogether) {
    enterLobby();
    SeasonResult* popup = open(settlement(true));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->chest(), nullptr);
    ASSERT_NE(popup->chest()->getCurrent(0), nullptr);
    EXPECT_EQ(popup->chest()->getCurrent(0)->animation, "birth");
    tap(popup);
    EXPECT_EQ(pagesShown(popup), "010-");
    EXPECT_EQ(scene->getChildByName("GetItemsCommon"), nullptr);
    tap(popup);
    EXPECT_EQ(pagesShown(popup), "001R");
    EXPECT_EQ(popup->step(), 4);
    EXPECT_NE(scene->getChildByName("GetItemsCommon"), nullptr);
    EXPECT_EQ(textAt(popup->root(), "Root/Page_3/RankName"), "Gold");
}

// The popup opens on nothing of the settlement: a copy made again from how it opened shows the
// ranks the store holds, as the popup does, and the chest's rewards are shown once however many
// popups are tapped through.
TEST_F(SeasonResultPopup, ACopyShowsTheStoresSettlementAndTheRewardsComeOnce) {
    enterLobby();
    SeasonResult* popup = open(settlement(true, 3, 5));
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->windowRecord(), nullptr);
    EXPECT_TRUE(popup->windowRecord()->arguments.empty()) << popup->windowRecord()->describe();
    const engine::RefPtr<engine::Node> made(tresk::testsupport::asOpeningOf(SeasonResult::kName, [&] {
        return ui::neighbours::WindowClasses::again(*popup->windowRecord(), scene);
    }));
    auto* copy = dynamic_cast<SeasonResult*>(made.get());
    ASSERT_NE(copy, nullptr);
    tresk::testsupport::asOpeningOf(SeasonResult::kName, [&] { scene->addChild(copy, 301, "SeasonResultCopy"); });
    EXPECT_EQ(nodes::child(copy->root(), "Root/Rank")->dumpTree(), nodes::child(popup->root(), "Root/Rank")->dumpTree());
    EXPECT_TRUE(copy->holdsRewards());
    for (SeasonResult* p : {popup, copy}) {
        tap(p);
        tap(p);
        EXPECT_EQ(textAt(p->root(), "Root/Page_3/RankName"), "Gold");
    }
    EXPECT_NE(scene->getChildByName("GetItemsCommon"), nullptr);
    EXPECT_EQ(ItemManager::s_pItemManager.unshownGains().size(), 1u) << "the rewards are shown once";
}

// The settlement dropped under the open popup (a logout's clear): the chest of rewards no longer
// held gives way to the rank after, and each page shows the settlement the store holds now, as a
// popup opened then and tapped alike shows them.
TEST_F(SeasonResultPopup, ASettlementClearedUnderThePopupIsDrawnAsAPopupOpenedThenDrawsIt) {
    for (int taps : {0, 1, 2}) {
        SCOPED_TRACE(taps);
        SeasonResult* popup = open(settlement(true, 3, 5));
        ASSERT_NE(popup, nullptr);
        engine::RefPtr<engine::Node> keep(popup);
        for (int k = 0; k < taps; ++k) tap(popup);
        RoleInfoManager::s_Instance.clear();
        SeasonResult* fresh = openShown();
        ASSERT_NE(fresh, nullptr);
        for (int k = 0; k < taps; ++k) tap(fresh);
        EXPECT_EQ(pagesShown(popup), pagesShown(fresh));
        // What a hidden rank keeps below it no player sees.
        if (shownAt(fresh->root(), "Root/Rank")) {
            EXPECT_EQ(nodes::child(popup->root(), "Root/Rank")->dumpTree(), nodes::child(fresh->root(), "Root/Rank")->dumpTree());
        }
        EXPECT_EQ(textAt(popup->root(), "Root/Page_3/RankName"), textAt(fresh->root(), "Root/Page_3/RankName"));
        for (SeasonResult* p : {popup, fresh})
            if (onScene(p)) tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(SeasonResultPopup, NewRankNameComesFromTheRankAfter) {
    SeasonResult* popup = open(settlement(false, 5, 3));
    ASSERT_NE(popup, nullptr);
    tap(popup);
    EXPECT_EQ(textAt(popup->root(), "Root/Page_3/RankName"), "Silver");
}

TEST_F(SeasonResultPopup, RankAfterWithoutItsRecordLeavesTheNameEmpty) {
    SeasonResult* popup = open(settlement(false, 3, 8));
    ASSERT_NE(popup, nullptr);
    nodes::setTextAt(popup->root(), "Root/Page_3/RankName", "layout");
    tap(popup);
    EXPECT_EQ(textAt(popup->root(), "Root/Page_3/RankName"), "");
    EXPECT_TRUE(h->logs.contains("no fight level record 80220"));
}

// A rank after past the row ids (a hostile settlement) has no record, without overflowing.
TEST_F(SeasonResultPopup, ARankAfterPastTheRowIdsHasNoName) {
    SeasonResult* popup = open(settlement(false, 3, 100030382));
    ASSERT_NE(popup, nullptr);
    tap(popup);
    EXPECT_EQ(textAt(popup->root(), "Root/Page_3/RankName"), "");
    EXPECT_TRUE(h->logs.contains("no fight level record 0"));
}

TEST_F(SeasonResultPopup, ClosingAnnouncesItOnce) {
    SeasonResult* popup = open(settlement(false));
    ASSERT_NE(popup, nullptr);
    taps(popup);
    h->frames(2);
    EXPECT_EQ(fired, std::vector<std::string>{"closed SeasonResult"});
}

// The popup outliving the event system (the app shutting down) announces nothing.
TEST_F(SeasonResultPopup, NoAnnouncementWithoutTheEventSystem) {
    auto* popup = new SeasonResult();  // one reference, not autoreleased
    ASSERT_TRUE(popup->init());
    auto* saved = Singleton<LogicEventSystem>::ms_Singleton;
    Singleton<LogicEventSystem>::ms_Singleton = nullptr;
    popup->release();
    Singleton<LogicEventSystem>::ms_Singleton = saved;
    EXPECT_TRUE(fired.empty());
}

TEST_F(SeasonResultPopup, SeasonEndShowsTheSettlementOnTheLobby) {
    enterLobby();
    RoleInfoManager::s_Instance.init();
    serverSends(settlement(true));
    auto* popup = child<SeasonResult>(SeasonResult::kName);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 600);
    EXPECT_TRUE(popup->holdsRewards());
    EXPECT_EQ(RoleInfoManager::s_Instance.m_pendingSeasonResult, nullptr);
}

}  // namespace
}  // namespace seasontest
