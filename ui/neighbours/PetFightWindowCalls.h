#pragma once

// The pet fighting windows that the model's widgets and the pet screens open by class name
// through WindowMakers, and their set-up calls. Each pet window issue adds its calls here; one
// answer (ui/features/petfight/PetFightWindowAnswer.cpp) answers them all. The defaults let a
// made window open as it is.

#include "util/Seams.h"

#include <string>

namespace engine {
class Node;
}
namespace pto::logic {
class PetFightBalanceResult;
class SPetFightPveSweep;
}
struct SEnhanceInfoWithConfig;
struct PetFightingCheckpoint;

namespace ui::neighbours {

class PetFightWindowCalls {
public:
    virtual ~PetFightWindowCalls() = default;

    // CPetFightingPetInfo::initLayer(record): the pet information popup; false keeps it out.
    virtual bool initPetInfo(engine::Node* window, const SEnhanceInfoWithConfig* record) {
        SEAM_DEFAULT();
        return true;
    }

    // --- the windows the hub opens ("CPetFightingNewArrayed", "CPetFightingPetGrowUp",
    // "CPetFightingMap", "CPetFightingBuffCard", "CPetFightingTaskView", "CPetFightingStayingPrize",
    // "CPetFightingActiveStage"), each with its initLayer; false keeps it out.
    virtual bool initNewArrayed(engine::Node* window) { SEAM_DEFAULT(); return true; }
    // The pet growth screen of a team, on a pet by card id (0: none) with the opener's flag.
    virtual bool initPetGrowUp(engine::Node* window, int teamIndex, int petId, int flag) {
        SEAM_DEFAULT();
        return true;
    }
    virtual bool initStageMap(engine::Node* window, int difficulty) { SEAM_DEFAULT(); return true; }
    virtual bool initBuffCard(engine::Node* window) { SEAM_DEFAULT(); return true; }
    virtual bool initTaskView(engine::Node* window, int map, int difficulty) { SEAM_DEFAULT(); return true; }
    // The idle loot window reads what it shows from the stores.
    virtual bool initStayLoot(engine::Node* window) {
        SEAM_DEFAULT();
        return true;
    }
    virtual bool initActiveStage(engine::Node* window, int buffItemId) { SEAM_DEFAULT(); return true; }
    // The sub-stage page of a mushroom-god stage ("PetFightingSelectPlayer"; stage 0: the
    // player-versus-player page) that the active-stage window opens; false keeps it out.
    virtual bool initSelectPlayer(engine::Node* window, int stageId, int buffItemId) {
        SEAM_DEFAULT();
        return true;
    }

    // --- the stage popups the hub opens ("CPetFightingStayCheck", "CPetFightingUnlock",
    // "CPetFightingNextMap") and the map information the map chooser opens
    // ("CPetFightingStageInfo"); false keeps it out. A sweep target of -1 means none.
    virtual bool initStayCheck(engine::Node* window, int index, int stageConfigId, bool showActions, bool stayEnabled,
                               bool flag, int targetItemId, int targetItemNum) {
        SEAM_DEFAULT();
        return true;
    }
    virtual bool initUnlock(engine::Node* window, int index, int stageConfigId, bool hideLoot) {
        SEAM_DEFAULT();
        return true;
    }
    virtual bool initNextMap(engine::Node* window, int mapNumber, int difficulty) { SEAM_DEFAULT(); return true; }
    virtual bool initStageInfo(engine::Node* window, int recordId) { SEAM_DEFAULT(); return true; }
    // The sweep result view ("CPetFightingSweepResultView") the stay popup opens on a sweep
    // reply, and its refresh on the next reply; missing is what the target still lacks.
    virtual bool initSweepResult(engine::Node* window, const pto::logic::SPetFightPveSweep& reply, int stageConfigId,
                                 int targetItemId, int missing) {
        SEAM_DEFAULT();
        return true;
    }
    virtual void refreshSweepResult(engine::Node* window, const pto::logic::SPetFightPveSweep& reply,
                                    int stageConfigId, int targetItemId, int missing) {
        SEAM_DEFAULT();
    }
    // The hub's battle playback ("CPetFightingView"): initLayer, then
    // initProcessSPetFightPveBalance(result, checkpoint, opponent).
    virtual bool initBattleView(engine::Node* window, const pto::logic::PetFightBalanceResult& result,
                                const PetFightingCheckpoint& checkpoint, const std::string& opponent) {
        SEAM_DEFAULT();
        return true;
    }

    // --- the team screen: its position unlock on a made screen, and the windows it opens for
    // a team ("CPetFightingPetChoose", "CPetFightingHeroChoose", "CPetFightingTeamInfo");
    // false keeps a window out.
    virtual void openUnlockSiteView(engine::Node* window) { SEAM_DEFAULT(); }
    virtual bool initPetChoose(engine::Node* window, int team) { SEAM_DEFAULT(); return true; }
    virtual bool initHeroChoose(engine::Node* window, int team) { SEAM_DEFAULT(); return true; }
    virtual bool initTeamInfo(engine::Node* window, int team) { SEAM_DEFAULT(); return true; }
};

}  // namespace ui::neighbours
