/*
 * Answers the data layer's questions about pet fighting from the one CPetFightingModel, turning
 * the model's own structs into pairs, vectors and ints. Nothing is cached here, so each call reads
 * the model as it stands at that moment.
 */
#include "app/Answers.h"
#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "data/Neighbours.h"
#include "data/petfight/CPetFightingModel.h"

namespace app {

namespace {

// The pet fighting model for the role's level-up, the tutorial store, the item sources, the
// lobby and the entertainment room.
class PetFightingNeighbourAnswer : public data::PetFightingNeighbour {
public:
    bool isBattleStarted() override { return model().battleRequested; }
    std::pair<int, int> getHurdlesProgress(int difficulty) override {
        const PetFightingCheckpoint c = model().getHurdlesProgress(difficulty);
        // The map comes first and the stage second; both are ints, so a swap would still compile.
        return {c.map, c.stage};
    }
    // The tutorial store reports whether the server's pet fighting step is passed.
    void setGuideFlag(bool passed) override { model().heardGuideStep(passed); }
    int64_t stayStartMs() override { return model().PveStayStamp; }
    int getPrizeMaxCount() override { return CPetFightingModel::getPrizeMaxCount(); }
    // On false the caller's vector is left as it was; on true its old content is replaced, not
    // added to.
    bool stayLootSteps(std::vector<int64_t>& steps) override {
        // The stage being stayed on gives a config id, the id gives the table row, and the row's
        // StayPrize holds the box times. A missing row or a row with no prize ends the chain.
        const int id = model().getHurdlesConfigId(model().PveStayStage);
        const auto* stage = zeph::xconf::TableConfigs::get<config::petfight::PveStageConfig>(id);
        if (stage == nullptr || stage->StayPrize == nullptr) return false;
        steps.assign(stage->StayPrize->BoxSeconds.begin(), stage->StayPrize->BoxSeconds.end());
        return true;
    }
    ActivePeriod inPetFightingActive() override {
        const PetFightActivity a = model().inPetFightingActive();
        // Only the first item is passed on: number 7 with items 301 and 302 gives {7, 301}, and
        // with no items {7, 0}.
        return {a.number, a.itemIds.empty() ? 0 : static_cast<int>(a.itemIds.front())};
    }

private:
    static CPetFightingModel& model() { return *CPetFightingModel::Instance(); }
};

PetFightingNeighbourAnswer g_petFightingNeighbourAnswer;

}  // namespace

void installPetFightingNeighbourAnswer() {
    korvo_util::Neighbour<data::PetFightingNeighbour>::install(&g_petFightingNeighbourAnswer);
}
void uninstallPetFightingNeighbourAnswer() {
    korvo_util::Neighbour<data::PetFightingNeighbour>::remove(&g_petFightingNeighbourAnswer);
}

}  // namespace app
