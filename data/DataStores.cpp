#include "data/DataStores.h"

#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/ForbiddenWord.h"

namespace data {

void DataStores::init() {
    RoleInfoManager::s_Instance.init();
    ItemManager::s_pItemManager.init();
    CTimeMgr::Instance()->Init();
    ForbiddenWord::m_Instance.Init();
}

void DataStores::clearData() {
    ItemManager::s_pItemManager.clear();
    RoleInfoManager::s_Instance.clear();
}

void DataStores::deInit() {
    RoleInfoManager::s_Instance.unregisterHandlers();
    ItemManager::s_pItemManager.unregisterHandlers();
    CTimeMgr::destroyInstance();
}

const std::vector<DataStores::Step>& DataStores::initSteps() {
    static const std::vector<Step> steps = {
        {"RoleInfoManager::init", [] { RoleInfoManager::s_Instance.init(); }},
        {"ItemManager::init", [] { ItemManager::s_pItemManager.init(); }},
        {"MissionDataManager::init", nullptr},
        {"AssignTaskDataManager::init", nullptr},
        {"MarketDataManager::init", nullptr},
        {"LotteryDataManager::init", nullptr},
        {"RankingListManager::init", nullptr},
        {"PraiseInfoManager::init", nullptr},
        {"AccountsManager::init", nullptr},
        {"SevenDaysInfoManager::init", nullptr},
        {"RechargeManager::init", nullptr},
        {"CEnhanceMgr::Instance", nullptr},
        {"CUserGuideMgr::Instance", nullptr},
        {"CTimeMgr::Instance", [] { CTimeMgr::Instance(); }},
        {"AchievementDataManager::init", nullptr},
        {"ActivityDataManager::init", nullptr},
        {"ClanDataManager::init", nullptr},
        {"CStoreDataInfoMgr::Init", nullptr},
        {"HeroUpgradeDataManager::init", nullptr},
        {"CustomHeadIconManager::init", nullptr},
        {"CustomCoverIconManager::init", nullptr},
        {"SpectatorInfoManager::init", nullptr},
        {"CPetFightingModel::Init", nullptr},
        {"ActivityModeManager::init", nullptr},
        {"PetWeaponDataManager::init", nullptr},
        {"PetEggSystemDataManager::init", nullptr},
        {"MushRoomGodItemDataManager::init", nullptr},
        {"EquiDataMgr::init", nullptr},
        {"CPveStageDataMgr::Init", nullptr},
        {"CBattlePassDataMgr::Init", nullptr},
        {"VIPDataMgr::Init", nullptr},
        {"LTDDataMgr::Init", nullptr},
        {"SevenDaysActivityMgr::init", nullptr},
    };
    return steps;
}

const std::vector<DataStores::Step>& DataStores::clearSteps() {
    static const std::vector<Step> steps = {
        {"ItemManager::clear", [] { ItemManager::s_pItemManager.clear(); }},
        {"CChatDataMgr::clear", nullptr},
        {"CEnhanceMgr::clear", nullptr},
        {"CFriendDataMgr::clear", nullptr},
        {"PraiseInfoManager::clear", nullptr},
        {"SevenDaysInfoManager::clear", nullptr},
        {"MarketDataManager::clear", nullptr},
        {"LotteryDataManager::clear", nullptr},
        {"RechargeManager::clear", nullptr},
        {"AchievementDataManager::clear", nullptr},
        {"ActivityDataManager::clear", nullptr},
        {"ClanDataManager::clear", nullptr},
        {"CUserGuideMgr::Clear", nullptr},
        {"CStoreDataInfoMgr::Clear", nullptr},
        {"HeroUpgradeDataManager::clear", nullptr},
        {"AssignTaskDataManager::clearData", nullptr},
        {"CustomHeadIconManager::clearData", nullptr},
        {"CustomCoverIconManager::clearData", nullptr},
        {"RoleInfoManager::clear", [] { RoleInfoManager::s_Instance.clear(); }},
        {"SpectatorInfoManager::clear", nullptr},
        {"CPetFightingModel::Clear", nullptr},
        {"ActivityModeManager::clear", nullptr},
        {"PetWeaponDataManager::clear", nullptr},
        {"PetEggSystemDataManager::clear", nullptr},
        {"MushRoomGodItemDataManager::clear", nullptr},
        {"EquiDataMgr::clear", nullptr},
        {"CTeamMgr::Clear", nullptr},
        {"CPveStageDataMgr::Clear", nullptr},
        {"CBattlePassDataMgr::Clear", nullptr},
        {"VIPDataMgr::Clear", nullptr},
        {"SevenDaysActivityMgr::clear", nullptr},
        {"RankingListManager::clear", nullptr},
    };
    return steps;
}

void DataStores::runSteps(const std::vector<Step>& steps, const std::function<void(const char*)>& trace) {
    for (const Step& step : steps) {
        if (trace) trace(step.name);
        if (step.run != nullptr) step.run();
    }
}

}  // namespace data
