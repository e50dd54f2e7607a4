/*
 * Answers the data layer's question about the last received achievement award straight from the
 * achievement store, through one static object that is installed in the neighbour slot and removed
 * by its address.
 */
#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/achieve/AchievementDataManager.h"

namespace app {

namespace {

class AchievementNeighbourAnswer : public data::AchievementNeighbour {
public:
    int64_t lastAwardId() override { return AchievementDataManager::s_Instance.receivedAward; }
};

AchievementNeighbourAnswer g_achievements;

}  // namespace

void installAchievementNeighbourAnswer() {
    korvo_util::Neighbour<data::AchievementNeighbour>::install(&g_achievements);
}
void uninstallAchievementNeighbourAnswer() {
    korvo_util::Neighbour<data::AchievementNeighbour>::remove(&g_achievements);
}

}  // namespace app
