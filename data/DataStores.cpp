/*
 * Starts, empties and shuts down the data stores as groups. Start-up and clearing are held as two
 * static tables of named steps, which runSteps() walks from top to bottom, so a store's place in a
 * table is its place in the run. Shutdown is a plain sequence of calls with an order of its own,
 * outside the tables. The tables are the only state kept here; a step reaches its store through
 * that store's own instance or through the workshop neighbour. A store that is added may therefore
 * need a place in three lists: initSteps(), clearSteps() and deInit().
 */
#include "data/DataStores.h"
#include "data/Neighbours.h"

#include "data/achieve/AchievementDataManager.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/battlepass/CBattlePassDataMgr.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/ActivityModeManager.h"
#include "data/activity/LTDDataMgr.h"
#include "data/activity/SevenDaysActivityMgr.h"
#include "data/activity/SevenDaysInfoManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/equip/EquiDataMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/guild/ClanDataManager.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/market/MarketDataManager.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petegg/PetEggSystemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/praise/PraiseInfoManager.h"
#include "data/pve/CPveStageDataMgr.h"
#include "data/rank/RankingListManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/shop/LotteryDataManager.h"
#include "data/room/RoomMgr.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "data/task/AssignTaskDataManager.h"
#include "data/task/MissionDataManager.h"
#include "data/team/CTeamMgr.h"
#include "data/text/ForbiddenWord.h"
#include "data/vip/VIPDataMgr.h"
#include "util/Neighbour.h"

namespace data {

// The steps run one after another inside this call, so when it returns each has finished. An
// exception from one step would leave the later stores and ForbiddenWord unstarted.
void DataStores::init() {
    runSteps(initSteps());
    // ForbiddenWord is not in the table: it starts after the last step, a trace over initSteps()
    // does not see it, and neither clearData() nor deInit() calls it.
    ForbiddenWord::m_Instance.Init();
}

// No init step follows a clear, so each store's clear has to leave it fit for use without another
// init(). It also has to bear a store that is already empty, because clearing can come twice with
// nothing loaded between.
void DataStores::clearData() { runSteps(clearSteps()); }

// The call differs by kind of store: some have only their handlers unregistered, some go through
// destroyInstance(), and others have a Deinit() or deInit() of their own. The order is neither
// that of initSteps() nor its reverse. CTimeMgr goes third, so the teardown of the stores after it
// has to work once that call has been made. These calls do not pass through runSteps(), so no
// trace reports them.
void DataStores::deInit() {
    RoleInfoManager::s_Instance.unregisterHandlers();
    ItemManager::s_pItemManager.unregisterHandlers();
    CTimeMgr::destroyInstance();
    MarketDataManager::s_Instance.unregisterHandlers();
    EquiDataMgr::destroyInstance();
    RechargeManager::s_Instance.unregisterHandlers();
    VIPDataMgr::destroyInstance();
    CStoreDataInfoMgr::destroyInstance();
    CUserGuideMgr::destroyInstance();
    SevenDaysInfoManager::s_pSevenDaysInfoManager.unregisterHandlers();
    SevenDaysActivityMgr::destroyInstance();
    SpectatorInfoManager::s_Instance.unregisterHandlers();
    CTeamMgr::Instance()->Deinit();
    RoomMgr::Instance()->Deinit();
    MissionDataManager::s_Instance.unregisterHandlers();
    AssignTaskDataManager::s_pInstance.unregisterHandlers();
    AchievementDataManager::s_Instance.unregisterHandlers();
    ActivityDataManager::Instance()->unregisterHandlers();
    CChatDataMgr::destroyInstance();
    CFriendDataMgr::destroyInstance();
    RankingListManager::s_Instance.unregisterHandlers();
    PraiseInfoManager::s_Instance.unregisterHandlers();
    ClanDataManager::s_Instance.unregisterHandlers();
    CEnhanceMgr::destroyInstance();
    HeroUpgradeDataManager::s_Instance.unregisterHandlers();
    PetWeaponDataManager::Instance()->deInit();
    PetEggSystemDataManager::Instance()->deInit();
    MushRoomGodItemDataManager::Instance()->deInit();
    CBattlePassDataMgr::Instance()->Deinit();
    // existing() may give null, and then there is no model to shut down; the start-up step uses
    // Instance() instead, which is called through without a check.
    if (CPetFightingModel* m = CPetFightingModel::existing()) m->Deinit();
    LotteryDataManager::s_Instance.unregisterHandlers();
    LTDDataMgr::s_Instance.Deinit();
}

// Order matters to whoever edits this: a step can rely only on the stores above it having been
// started. RoleInfoManager and ItemManager come first, CTeamMgr and RoomMgr last. The name is just
// a label for the trace and does not choose the call: "CTimeMgr::Instance" also runs Init(), while
// "CEnhanceMgr::Instance" does no more than ask for the instance.
const std::vector<DataStores::Step>& DataStores::initSteps() {
    // Built once, on the first call. Step::run is a plain function pointer, so a lambda here must
    // capture nothing or it will not convert. Each body runs only when its step does, so building
    // or reading the table touches no store. The cover step goes through WorkshopNeighbour, whose
    // default coverInit() starts nothing, so an implementation has to be installed before this
    // step runs.
    static const std::vector<Step> steps = {
        {"RoleInfoManager::init", [] { RoleInfoManager::s_Instance.init(); }},
        {"ItemManager::init", [] { ItemManager::s_pItemManager.init(); }},
        {"MissionDataManager::init", [] { MissionDataManager::s_Instance.init(); }},
        {"AssignTaskDataManager::init", [] { AssignTaskDataManager::s_pInstance.init(); }},
        {"MarketDataManager::init", [] { MarketDataManager::s_Instance.init(); }},
        {"LotteryDataManager::init", [] { LotteryDataManager::s_Instance.init(); }},
        {"RankingListManager::init", [] { RankingListManager::s_Instance.init(); }},
        {"PraiseInfoManager::init", [] { PraiseInfoManager::s_Instance.init(); }},
        {"AccountsManager::init", nullptr},
        {"SevenDaysInfoManager::init", [] { SevenDaysInfoManager::s_pSevenDaysInfoManager.init(); }},
        {"RechargeManager::init", [] { RechargeManager::s_Instance.init(); }},
        {"CEnhanceMgr::Instance", [] { CEnhanceMgr::Instance(); }},
        {"CUserGuideMgr::Instance", [] { CUserGuideMgr::Instance(); }},
        {"CTimeMgr::Instance", [] { CTimeMgr::Instance()->Init(); }},
        {"CChatDataMgr::Init", [] { CChatDataMgr::Instance()->Init(); }},
        {"AchievementDataManager::init", [] { AchievementDataManager::s_Instance.init(); }},
        {"ActivityDataManager::init", [] { ActivityDataManager::Instance()->init(); }},
        {"ClanDataManager::init", [] { ClanDataManager::s_Instance.init(); }},
        {"CStoreDataInfoMgr::Init", [] { CStoreDataInfoMgr::Instance()->Init(); }},
        {"HeroUpgradeDataManager::init", [] { HeroUpgradeDataManager::s_Instance.init(); }},
        {"CustomHeadIconManager::init", [] { CustomHeadIconManager::s_Instance.init(); }},
        {"CustomCoverIconManager::init", [] { korvo_util::Neighbour<WorkshopNeighbour>::get().coverInit(); }},
        {"SpectatorInfoManager::init", [] { SpectatorInfoManager::s_Instance.init(); }},
        {"CPetFightingModel::Init", [] { CPetFightingModel::Instance()->Init(); }},
        {"ActivityModeManager::init", [] { ActivityModeManager::s_Instance.init(); }},
        {"PetWeaponDataManager::init", [] { PetWeaponDataManager::Instance()->init(); }},
        {"PetEggSystemDataManager::init", [] { PetEggSystemDataManager::Instance()->init(); }},
        {"MushRoomGodItemDataManager::init", [] { MushRoomGodItemDataManager::Instance()->init(); }},
        {"EquiDataMgr::init", [] { EquiDataMgr::Instance()->init(); }},
        {"CPveStageDataMgr::Init", [] { CPveStageDataMgr::Instance()->Init(); }},
        {"CBattlePassDataMgr::Init", [] { CBattlePassDataMgr::Instance()->Init(); }},
        {"VIPDataMgr::Init", [] { VIPDataMgr::Instance()->Init(); }},
        {"LTDDataMgr::Init", [] { LTDDataMgr::s_Instance.Init(); }},
        {"SevenDaysActivityMgr::init", [] { SevenDaysActivityMgr::Instance()->init(); }},
        // Outside the list above, these two stores register their handlers at start-up too
        // (again after a shutdown), so no team or room message arrives before they listen.
        {"CTeamMgr::Init", [] { CTeamMgr::Instance()->Init(); }},
        {"RoomMgr::Init", [] { RoomMgr::Instance()->Init(); }},
    };
    // The reference stays good after the call, since the table is a function-local static, and
    // callers can read the steps but not change them.
    return steps;
}

// Not a mirror of initSteps(): RankingListManager starts seventh but is cleared near the end,
// after SevenDaysActivityMgr, and CFriendDataMgr has a step here and none there. Check both tables
// when moving or adding a store.
const std::vector<DataStores::Step>& DataStores::clearSteps() {
    // CEnhanceMgr and CPetFightingModel are asked for through existing() and skipped when it gives
    // null; the other steps call their store unconditionally.
    static const std::vector<Step> steps = {
        {"ItemManager::clear", [] { ItemManager::s_pItemManager.clear(); }},
        {"CChatDataMgr::clear", [] { CChatDataMgr::Instance()->clear(); }},
        {"CEnhanceMgr::clear", [] { if (CEnhanceMgr* m = CEnhanceMgr::existing()) m->clear(); }},
        {"CFriendDataMgr::clear", [] { CFriendDataMgr::Instance()->clear(); }},
        {"PraiseInfoManager::clear", [] { PraiseInfoManager::s_Instance.clear(); }},
        {"SevenDaysInfoManager::clear", [] { SevenDaysInfoManager::s_pSevenDaysInfoManager.clear(); }},
        {"MarketDataManager::clear", [] { MarketDataManager::s_Instance.clear(); }},
        {"LotteryDataManager::clear", [] { LotteryDataManager::s_Instance.clear(); }},
        {"RechargeManager::clear", [] { RechargeManager::s_Instance.clear(); }},
        {"AchievementDataManager::clear", [] { AchievementDataManager::s_Instance.clear(); }},
        {"ActivityDataManager::clear", [] { ActivityDataManager::Instance()->clear(); }},
        {"ClanDataManager::clear", [] { ClanDataManager::s_Instance.clear(); }},
        {"CUserGuideMgr::Clear", [] { CUserGuideMgr::Instance()->Clear(); }},
        {"CStoreDataInfoMgr::Clear", [] { CStoreDataInfoMgr::Instance()->Clear(); }},
        {"HeroUpgradeDataManager::clear", [] { HeroUpgradeDataManager::s_Instance.clear(); }},
        {"AssignTaskDataManager::clearData", [] { AssignTaskDataManager::s_pInstance.clearData(); }},
        {"CustomHeadIconManager::clearData", [] { CustomHeadIconManager::s_Instance.clearData(); }},
        {"CustomCoverIconManager::clearData", [] { korvo_util::Neighbour<WorkshopNeighbour>::get().coverClearData(); }},
        {"RoleInfoManager::clear", [] { RoleInfoManager::s_Instance.clear(); }},
        {"SpectatorInfoManager::clear", [] { SpectatorInfoManager::s_Instance.clear(); }},
        {"CPetFightingModel::Clear", [] { if (CPetFightingModel* m = CPetFightingModel::existing()) m->Clear(); }},
        {"ActivityModeManager::clear", [] { ActivityModeManager::s_Instance.clear(); }},
        {"PetWeaponDataManager::clear", [] { PetWeaponDataManager::Instance()->clear(); }},
        {"PetEggSystemDataManager::clear", [] { PetEggSystemDataManager::Instance()->clear(); }},
        {"MushRoomGodItemDataManager::clear", [] { MushRoomGodItemDataManager::Instance()->clear(); }},
        {"EquiDataMgr::clear", [] { EquiDataMgr::Instance()->clear(); }},
        {"CTeamMgr::Clear", [] { CTeamMgr::Instance()->Clear(); }},
        {"CPveStageDataMgr::Clear", [] { CPveStageDataMgr::Instance()->Clear(); }},
        {"CBattlePassDataMgr::Clear", [] { CBattlePassDataMgr::Instance()->Clear(); }},
        {"VIPDataMgr::Clear", [] { VIPDataMgr::Instance()->Clear(); }},
        {"SevenDaysActivityMgr::clear", [] { SevenDaysActivityMgr::Instance()->clear(); }},
        {"RankingListManager::clear", [] { RankingListManager::s_Instance.clear(); }},
        // Outside the list above: the room list (its last search text included) is the account's too.
        {"RoomMgr::clear", [] { RoomMgr::Instance()->clear(); }},
        // Started at start-up like the others, so cleared like them: missions and limited draws.
        {"MissionDataManager::clear", [] { MissionDataManager::s_Instance.clear(); }},
        {"LTDDataMgr::Clear", [] { LTDDataMgr::s_Instance.Clear(); }},
    };
    return steps;
}

// Knows nothing of the stores, so it serves both tables and any other list of steps. An empty list
// does nothing.
void DataStores::runSteps(const std::vector<Step>& steps, const std::function<void(const char*)>& trace) {
    for (const Step& step : steps) {
        // With the default nullptr the std::function is empty, and calling an empty one throws
        // std::bad_function_call, hence the test.
        if (trace) trace(step.name);
        // A null run is a valid entry that holds a store's place. For "AccountsManager::init" the
        // trace gets the name, nothing is called, and the loop goes on to SevenDaysInfoManager.
        if (step.run != nullptr) step.run();
    }
}

}  // namespace data
