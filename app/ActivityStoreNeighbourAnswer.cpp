/*
 * Lets lobby code drive the activity store and the anniversary hub through one interface. Simple
 * calls go straight to the ActivityDataManager singleton, while the two anniversary records are
 * first turned into protobuf messages, one parsed from bytes and one filled from plain values. The
 * static object serves calls only between its install and its removal.
 */
#include "app/Answers.h"

#include "activity/activity.pb.h"
#include "config/activity/ActivityRecords.h"
#include "config/fight/GameModeRecords.h"
#include "data/LobbyNeighbours.h"
#include "data/activity/ActivityDataManager.h"
#include "data/activity/ActivityModeManager.h"
#include "engine/base/Log.h"
#include "logic/logic.pb.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The activity store as the lobby drives it; the blessing and anniversary-open records go
// through the anniversary hub, which keeps them in the store and redraws an open hub.
class ActivityStoreNeighbourAnswer : public data::ActivityStoreNeighbour {
public:
    // The argument is a fixed 1.0, not a measured interval, so the result depends on how often the
    // lobby calls this.
    void updateOnlineActivity() override { ActivityDataManager::Instance()->updateOnlineActivity(1.0f); }
    bool getLocalAnniversaryPointData(const std::string& key, const std::string& value) override {
        return ActivityDataManager::Instance()->getLocalAnniversaryPointData(key, value);
    }
    void setAnniversaryRedPoint(int index, int value) override {
        ActivityDataManager::Instance()->setAnniversaryRedPoint(index, value);
    }
    void setActivityTextCacheData(const pto::activity::SActivityBulletinTextNotice& notice) override {
        ActivityDataManager::Instance()->setActivityTextCacheData(notice);
    }
    void setPlyBlessingData(const std::string& bytes) override {
        pto::logic::SSyncPlyBlessingDonate message;
        // Returning here leaves the blessing record already held untouched, instead of replacing
        // it with a half-read message.
        if (!message.ParseFromString(bytes)) {
            engine::log("ActivityStoreNeighbourAnswer: a blessing record that does not parse is dropped\n");
            return;
        }
        // The message is a local and dies when this method returns, so the receiver must copy
        // whatever it keeps.
        AnniversaryPanel::SetPlyBlessingData(&message);
    }
    void setAnniversarySystemOpen(bool open, uint64_t startMs, uint64_t endMs) override {
        pto::activity::SSyncAnniversarySystemOpen message;
        message.set_opensystem(open);
        message.set_openstarttime(startMs);
        message.set_openendtime(endMs);
        AnniversaryPanel::SetAnniversarySystemOpen(&message);
    }
    int activityMapId() override {
        const auto* row = ActivityModeManager::s_Instance.getGameOpenConfig();
        // Both the row and its GameOpen link can be null; either case gives 0, so callers must
        // treat 0 as no map.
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
