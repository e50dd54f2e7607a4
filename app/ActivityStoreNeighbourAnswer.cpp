#include "app/Answers.h"

#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/ActivityModeManager.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The activity store as the lobby drives it. The blessing and anniversary-open records belong
// to the anniversary hub's stores and keep their defaults until those land.
class ActivityStoreNeighbourAnswer : public data::ActivityStoreNeighbour {
public:
    void startOnlineActivityTimer() override { ActivityDataManager::Instance()->startOnlineActivityTimer(); }
    void endOnlineActivityTimer() override { ActivityDataManager::Instance()->endOnlineActivityTimer(); }
    bool getLocalAnniversaryPointData(const std::string& key, const std::string& value) override {
        return ActivityDataManager::Instance()->getLocalAnniversaryPointData(key, value);
    }
    void setAnniversaryRedPoint(int index, int value) override {
        ActivityDataManager::Instance()->setAnniversaryRedPoint(index, value);
    }
    void setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice) override {
        ActivityDataManager::Instance()->setActivityTextCacheData(notice);
    }
    int activityMapId() override {
        const auto* row = ActivityModeManager::s_Instance.getGameOpenConfig();
        return row != nullptr && row->GameOpen != nullptr ? row->GameOpen->Id : 0;
    }
};

ActivityStoreNeighbourAnswer g_activityStore;

}  // namespace

void installActivityStoreNeighbourAnswer() {
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::install(&g_activityStore);
}
void uninstallActivityStoreNeighbourAnswer() {
    korvo_util::Neighbour<data::ActivityStoreNeighbour>::remove(&g_activityStore);
}

}  // namespace app
