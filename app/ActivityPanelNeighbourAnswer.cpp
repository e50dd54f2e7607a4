#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/activity/ActivityDataManager.h"

namespace app {

namespace {

// The activity panel's flags outlive its window, so the activity store keeps them.
class ActivityPanelNeighbourAnswer : public data::ActivityPanelNeighbour {
public:
    void setIsNeedOpenSevenDays(bool open) override { ActivityDataManager::Instance()->setIsNeedOpenSevenDays(open); }
};

ActivityPanelNeighbourAnswer g_activityPanel;

}  // namespace

void installActivityPanelNeighbourAnswer() {
    korvo_util::Neighbour<data::ActivityPanelNeighbour>::install(&g_activityPanel);
}
void uninstallActivityPanelNeighbourAnswer() {
    korvo_util::Neighbour<data::ActivityPanelNeighbour>::remove(&g_activityPanel);
}

}  // namespace app
