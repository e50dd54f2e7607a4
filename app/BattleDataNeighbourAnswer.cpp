#include "app/Answers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battle/match/BattleDataManager.h"
#include "data/LobbyNeighbours.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// What the lobby hands the next battle, all kept by the battle data: the stage above which an
// entry is taken, the start time its logs and enter times report, and the custom map the
// battle-start record sends back.
class BattleDataNeighbourAnswer : public data::BattleDataNeighbour {
public:
    void setBattleStage(int stage) override { BattleDataManager::Instance().setBattleStage(stage); }
    void setStartTime(int64_t seconds) override {
        // The statistics keep 32 bits; a server value beyond them saturates.
        constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
        BattleDataManager::Instance().setBattleStartTime(static_cast<int32_t>(std::clamp(seconds, lo, hi)));
    }
    void setDefineMapInfo(const std::string& bytes) override { BattleDataManager::Instance().setMapInfo(bytes); }
};

BattleDataNeighbourAnswer g_battleData;

}  // namespace

void installBattleDataNeighbourAnswer() { korvo_util::Neighbour<data::BattleDataNeighbour>::install(&g_battleData); }
void uninstallBattleDataNeighbourAnswer() { korvo_util::Neighbour<data::BattleDataNeighbour>::remove(&g_battleData); }

}  // namespace app
