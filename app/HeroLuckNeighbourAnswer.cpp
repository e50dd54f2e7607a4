/*
 * Tells the lobby when the running hero luck bonus ends, reading the hero upgrade store afresh on
 * each call.
 */
#include "app/Answers.h"
#include "data/Neighbours.h"
#include "data/enhance/HeroUpgradeDataManager.h"

namespace app {

namespace {

// The lobby's luck bonus button: the first hero whose bonus runs.
class HeroLuckNeighbourAnswer : public data::HeroLuckNeighbour {
public:
    bool heroLuckEndMs(int64_t& endMs) override {
        const HeroUpgradeInfo* hero = HeroUpgradeDataManager::s_Instance.getHeroLuckInfo();
        // Without such a hero endMs keeps the caller's old value, so the result must be checked
        // before the time is read.
        if (hero == nullptr) return false;
        endMs = hero->luckExpireTime;
        return true;
    }
};

HeroLuckNeighbourAnswer g_heroLuckNeighbourAnswer;

}  // namespace

void installHeroLuckNeighbourAnswer() { korvo_util::Neighbour<data::HeroLuckNeighbour>::install(&g_heroLuckNeighbourAnswer); }
void uninstallHeroLuckNeighbourAnswer() {
    korvo_util::Neighbour<data::HeroLuckNeighbour>::remove(&g_heroLuckNeighbourAnswer);
}

}  // namespace app
