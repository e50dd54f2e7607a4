// A logout's clear tells every window that draws the store: each store whose records windows
// show fires the same full refresh as its full sync, so an open window redraws from the empty
// store instead of drawing (or touching) the last account's records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataStores.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/equip/EquiDataMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "tests/data/StoreFixture.h"

namespace {

using Events = std::vector<std::string>;

class StoreClearEvents : public storetest::StoreTest {
protected:
    // Each watch gives an event a label of the test's own, and the expected lists below are
    // written in those labels. An event without a watch goes unseen, so a clear that fires a new
    // one needs a watch here as well as an entry in its row.
    StoreClearEvents() {
        CEnhanceMgr::Instance();
        CPetFightingModel::Instance();
        // The describers cast the base arguments without a check, so each must be paired with an
        // event that fires that very type. Two zero values come out as 0,0 and are recorded as
        // Bag(0,0) for the bag.
        auto int2 = [](const LogicEventArgs& a) {
            const auto& v = static_cast<const Int2Args&>(a);
            return std::to_string(v.value1) + "," + std::to_string(v.value2);
        };
        recorder.watch(events.EnhanceInfoUpdate, "Cards");
        recorder.watch(events.PVEArrayedChange, "Teams");
        recorder.watch(events.BagItemCountChange, "Bag", int2);
        recorder.watch(events.EquipBackChange, "Equipment");
        recorder.watch(events.BattlePassInfoChange, "Pass");
        recorder.watch(events.StoreDataChange, "Shop");
        recorder.watch(events.HeroUpgradeUpdate, "Heroes", int2);
        // One event serves several kinds, so the kind is part of the record: the friend store's
        // clear has to fire for 1, 2, 4 and 64, one by one.
        auto kind = [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const FriendInfoUpdateEventArgs&>(a).kind);
        };
        auto value = [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); };
        recorder.watch(events.FriendInfoUpdate, "Friends", kind);
        recorder.watch(events.PraiseListUpdate, "Praise");
        // The flag is written only when set. A clear reads SignIn(0,cleared), while the same event
        // without the flag reads SignIn(0) and would fail the comparison.
        recorder.watch(events.SevenDaysOpen, "SignIn", [](const LogicEventArgs& a) {
            const auto& v = static_cast<const SevenDaysOpenArgs&>(a);
            return std::to_string(v.open) + (v.cleared ? ",cleared" : "");
        });
        recorder.watch(events.StoreOpen, "Market", [](const LogicEventArgs& a) {
            const auto& v = static_cast<const ShopOpenArgs&>(a);
            return std::to_string(v.value) + (v.cleared ? ",cleared" : "");
        });
        recorder.watch(events.NewStoreRedPoint, "MarketPoint");
        recorder.watch(events.StoreOpenNotice, "GoldHouse");
        recorder.watch(events.RechargeOpen, "Recharge", value);
        recorder.watch(events.OpenAchievement, "Achievements", value);
        recorder.watch(events.ActivityJigsaw, "Jigsaw");
        recorder.watch(events.BlessingDonate, "Blessing");
        recorder.watch(events.CellPrizeDrawInfo, "CellPrize");
        recorder.watch(events.OpenClan, "Guild", value);
        // The member list event carries the same argument type as the friend event, hence the
        // shared describer and the expected Members(4).
        recorder.watch(events.OnlinePlayerListUpdate, "Members", kind);
        recorder.watch(events.UserGuideUpdate, "Guide", [](const LogicEventArgs& a) {
            const auto& v = static_cast<const UserGuideEventArgs&>(a);
            return std::to_string(v.guideType) + "," + std::to_string(v.value);
        });
        recorder.watch(events.TaskInfoUpdate, "Tasks");
        recorder.watch(events.CustomHeadIconInfo, "Photos", value);
        recorder.watch(events.RoleLevelInfoUpdate, "Level");
        recorder.watch(events.DailyDataSync, "Daily");
        recorder.watch(events.SeasonInfoUpdate, "Season");
        recorder.watch(events.FightRewardBoxSync, "FightBoxes");
        recorder.watch(events.HeadIconListUpdate, "Heads");
        recorder.watch(events.MatchSummaryUpdate, "Summary");
        recorder.watch(events.InviteRewardUpdate, "InviteRewards");
        recorder.watch(events.PetWeaponShowPets, "Island", value);
        recorder.watch(events.PetWeaponPetList, "IslandList", value);
        recorder.watch(events.PetWeaponExperience, "IslandExp", value);
        recorder.watch(events.WeaponIslandTip, "IslandTip");
        recorder.watch(events.OpenPetLottery, "Eggs", value);
        // Only the first value is recorded. The row checks that it is -1, and the other values
        // take no part in the comparison.
        recorder.watch(events.MushRoomGodSlotChange, "Slot", [](const LogicEventArgs& a) {
            return std::to_string(static_cast<const Int4Args&>(a).value1);
        });
        recorder.watch(events.GeniusInfoUpdate, "Talents");
        recorder.watch(events.UserLevelDataUpdate, "Levels");
        recorder.watch(events.EquipBoxData, "Boxes", value);
        recorder.watch(events.VIPInfoChange, "VIP");
        recorder.watch(events.WeeklyActivityUpdate, "Weekly");
        recorder.watch(events.LimitDrawInfoChange, "LimitedDraw");
        recorder.watch(events.SlotMachineChange, "SlotMachine");
        recorder.watch(events.TeamInvitesChange, "Invitations");
    }
    // This body runs before the base destructor and before the fixture's events, slots and tables
    // go, so these stores are torn down while those still exist. Dropping the instances keeps
    // their state out of the next test.
    ~StoreClearEvents() override {
        CEnhanceMgr::destroyInstance();
        EquiDataMgr::destroyInstance();
        CStoreDataInfoMgr::destroyInstance();
        VIPDataMgr::destroyInstance();
        SevenDaysActivityMgr::destroyInstance();
        CUserGuideMgr::destroyInstance();
    }
    // Runs the first step with this name that has a function. A name that matches nothing, or only
    // a step whose run is null, ends in a non-fatal failure, so the rows after it are still tried.
    static void runStep(const std::string& name) {
        for (const data::DataStores::Step& step : data::DataStores::clearSteps())
            if (name == step.name && step.run != nullptr) return step.run();
        ADD_FAILURE() << "no clear step " << name;
    }
};

// No message is delivered first, so each clear must fire its refresh even when the test has put
// nothing in the store. The rows share one fixture and run in turn, so a row also meets the state
// left by the clears above it.
TEST_F(StoreClearEvents, EachClearOfAStoreWindowsDrawFiresItsFullRefresh) {
    // What the clear fires; the lobby draws its own parts from those events, no clear calls it.
    struct Case {
        const char* step;
        Events fired;
        // No row sets this, so a clear that made the lobby act directly would fail against the
        // empty list.
        Events lobbyCalls = {};
    };
    // The lists are compared whole, so order, repeats and extra fires count. Guild(-2) has to come
    // before Members(4), and the three Market fires before GoldHouse and MarketPoint.
    const Case cases[] = {
        {"CEnhanceMgr::clear", {"Cards"}},
        {"CPetFightingModel::Clear", {"Teams"}},
        {"ItemManager::clear", {"Bag(0,0)"}},
        {"EquiDataMgr::clear", {"Equipment"}},
        {"CBattlePassDataMgr::Clear", {"Pass"}},
        {"CStoreDataInfoMgr::Clear", {"Shop"}},
        {"HeroUpgradeDataManager::clear", {"Heroes(0,0)"}},
        {"CFriendDataMgr::clear", {"Friends(1)", "Friends(2)", "Friends(4)", "Friends(64)"}},
        {"PraiseInfoManager::clear", {"Praise"}},
        // The events below may open their window: the clear's says so, or names what opens none.
        {"SevenDaysInfoManager::clear", {"SignIn(0,cleared)"}},
        {"MarketDataManager::clear",
         {"Market(0,cleared)", "Market(1,cleared)", "Market(2,cleared)", "GoldHouse", "MarketPoint"}},
        {"RechargeManager::clear", {"Recharge(1)"}},
        {"AchievementDataManager::clear", {"Achievements(0)"}},
        {"ClanDataManager::clear", {"Guild(-2)", "Members(4)"}},
        {"PetEggSystemDataManager::clear", {"Eggs(0)"}},
        {"CPveStageDataMgr::Clear", {"Talents", "Levels", "Boxes(0)"}},
        {"LotteryDataManager::clear", {"SlotMachine"}},
        {"ActivityDataManager::clear", {"Jigsaw", "Blessing", "CellPrize"}},
        {"CUserGuideMgr::Clear", {"Guide(100,0)"}},
        {"AssignTaskDataManager::clearData", {"Tasks"}},
        {"CustomHeadIconManager::clearData", {"Photos(0)", "Photos(1)"}},
        {"RoleInfoManager::clear", {"Level", "Daily", "Season", "FightBoxes", "Heads", "Summary", "InviteRewards"}},
        {"PetWeaponDataManager::clear", {"Island(1)", "Island(0)", "IslandList(1)", "IslandExp(1)", "IslandTip"}},
        {"MushRoomGodItemDataManager::clear", {"Slot(-1)"}},
        {"VIPDataMgr::Clear", {"VIP"}},
        {"SevenDaysActivityMgr::clear", {"Weekly"}},
        {"LTDDataMgr::Clear", {"LimitedDraw"}},
        {"CTeamMgr::Clear", {"Invitations"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Drops what was recorded before this row, so that a leftover fire is not charged to this
        // step.
        recorder.take();
        lobby.calls.clear();
        runStep(c.step);
        EXPECT_EQ(recorder.take(), c.fired);
        EXPECT_EQ(lobby.calls, c.lobbyCalls);
    }
}

}  // namespace
