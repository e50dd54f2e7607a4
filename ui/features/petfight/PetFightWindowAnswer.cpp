// The set-ups of the pet fighting windows the hub and the pet screens make by class name. Each
// pet window answers its own call here as it lands; the others keep their defaults.

#include "ui/features/petfight/CPetFightingActiveStage.h"
#include "ui/features/petfight/CPetFightingBuffCard.h"
#include "ui/features/petfight/CPetFightingHeroChoose.h"
#include "ui/features/petfight/CPetFightingMap.h"
#include "ui/features/petfight/CPetFightingMapPopups.h"
#include "ui/features/petfight/CPetFightingMushGodCommonView.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/petfight/CPetFightingPetChoose.h"
#include "ui/features/petfight/CPetFightingPetGrowUp.h"
#include "ui/features/petfight/CPetFightingPetInfo.h"
#include "ui/features/petfight/CPetFightingShowMushComb.h"
#include "ui/features/petfight/CPetFightingStagePopups.h"
#include "ui/features/petfight/CPetFightingStayCheck.h"
#include "ui/features/petfight/CPetFightingStayingPrize.h"
#include "ui/features/petfight/CPetFightingSweepResultView.h"
#include "ui/features/petfight/CPetFightingTaskView.h"
#include "ui/features/petfight/CPetFightingTeamInfo.h"
#include "ui/features/petfight/CPetFightingView.h"
#include "ui/features/petfight/PetFightAnswer.h"
#include "ui/features/petfight/PetFightingSelectPlayer.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PetFightWindowCalls.h"

namespace petfight {

namespace {

class PetFightWindowAnswer : public ui::neighbours::PetFightWindowCalls {
public:
    void openUnlockSiteView(engine::Node* window) override {
        if (auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window)) screen->openUnlockSiteView();
    }
};

// A window made and set up by its initLayer on the arguments, or null when that failed.
template <class T, class... Args>
engine::Node* whole(const Args&... args) {
    T* w = T::create();
    return w != nullptr && w->initLayer(args...) ? w : nullptr;
}

PetFightWindowAnswer g_windowAnswer;

}  // namespace

void installPetFightWindowAnswer() {
    namespace kind = ui::neighbours::kind;
    using ui::neighbours::WindowMakers;
    // The windows the hub, the team screen, the map and the mushroom-god stages open whole on
    // their ids and numbers: a team, a pet by card id (0: none), a difficulty, a map, a stage
    // cell and its row, a sweep target (-1: none), a buff item.
    WindowMakers::installOpening<CPetFightingPetGrowUp, kind::PetTeam, kind::PetRecord, kind::OnOff>(
        [](int team, int petId, int flag) { return whole<CPetFightingPetGrowUp>(team, petId, flag); });
    WindowMakers::installOpening<CPetFightingMap, kind::Difficulty>(
        [](int difficulty) { return whole<CPetFightingMap>(difficulty); });
    WindowMakers::installOpening<CPetFightingStayCheck, kind::StageCell, kind::TableRecord, kind::Plain,
                                 kind::Plain, kind::TableRecord, kind::WantedCount>(
        [](int index, int stageConfigId, bool showActions, bool flag, int targetItemId, int targetItemNum) {
            return whole<CPetFightingStayCheck>(index, stageConfigId, showActions, flag,
                                                SweepPara{targetItemId, targetItemNum});
        });
    WindowMakers::installOpening<CPetFightingUnlock, kind::StageCell, kind::TableRecord, kind::Plain>(
        [](int index, int stageConfigId, bool hideLoot) {
            return whole<CPetFightingUnlock>(index, stageConfigId, hideLoot);
        });
    WindowMakers::installOpening<CPetFightingActivePrize, kind::TableRecord>(
        [](int activityId) { return whole<CPetFightingActivePrize>(activityId); });
    WindowMakers::installOpening<CPetFightingNextMap, kind::MapNumber, kind::Difficulty>(
        [](int mapNumber, int difficulty) { return whole<CPetFightingNextMap>(mapNumber, difficulty); });
    WindowMakers::installOpening<CPetFightingStageInfo, kind::TableRecord>(
        [](int recordId) { return whole<CPetFightingStageInfo>(recordId); });
    WindowMakers::installOpening<CPetFightingStayingPrize>([] { return whole<CPetFightingStayingPrize>(); });
    WindowMakers::installOpening<CPetFightingTaskView, kind::MapNumber, kind::Difficulty>(
        [](int map, int difficulty) { return whole<CPetFightingTaskView>(map, difficulty); });
    WindowMakers::installOpening<CPetFightingHeroChoose, kind::PetTeam>(
        [](int team) { return whole<CPetFightingHeroChoose>(team); });
    WindowMakers::installOpening<CPetFightingBuffCard>([] { return whole<CPetFightingBuffCard>(); });
    WindowMakers::installOpening<CPetFightingPetChoose, kind::PetTeam>(
        [](int team) { return whole<CPetFightingPetChoose>(team); });
    WindowMakers::installOpening<CPetFightingTeamInfo, kind::PetTeam>(
        [](int team) { return whole<CPetFightingTeamInfo>(team); });
    WindowMakers::installOpening<CPetFightingActiveStage, kind::TableRecord>(
        [](int buffItemId) { return whole<CPetFightingActiveStage>(buffItemId); });
    WindowMakers::installOpening<PetFightingSelectPlayer, kind::TableRecord, kind::TableRecord>(
        [](int stageId, int buffItemId) { return whole<PetFightingSelectPlayer>(stageId, buffItemId); });
    // The new-component popup, on the component's uid.
    WindowMakers::installOpening<CPetFightingShowMushComb, kind::MushComponent>(
        [](int componentUid) { return whole<CPetFightingShowMushComb>(componentUid); });
    // The sweep result view, on its stage, its target (id and count wanted) and the number of the
    // store's sweep reply it was opened for.
    WindowMakers::installOpening<CPetFightingSweepResultView, kind::TableRecord, kind::TableRecord,
                                 kind::WantedCount, kind::PetSweepSerial>(
        [](int stageConfigId, int targetItemId, int targetItemNum, uint32_t sweepSerial) {
            return whole<CPetFightingSweepResultView>(stageConfigId, targetItemId, targetItemNum, sweepSerial);
        });
    // The pet information popup, on the pet a widget shows, by its card id.
    WindowMakers::installOpening<CPetFightingPetInfo, kind::PetRecord>(
        [](int petId) { return whole<CPetFightingPetInfo>(petId); });
    // The battle playback, on the number of the store's battle it plays.
    WindowMakers::installOpening<CPetFightingView, kind::PetBattleSerial>(
        [](uint32_t battleSerial) { return whole<CPetFightingView>(battleSerial); });
    // Another player's mushroom god, on the player's id.
    WindowMakers::installOpening<CPetFightingMushGodCommonView, kind::MushGodPlayer>(
        [](const std::string& guid) { return whole<CPetFightingMushGodCommonView>(guid); });
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::install(&g_windowAnswer);
}

void uninstallPetFightWindowAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::PetFightWindowCalls>::remove(&g_windowAnswer);
    ui::neighbours::WindowMakers::remove(CPetFightingPetGrowUp::kClassName);
    for (const char* name : {CPetFightingMap::kClassName, CPetFightingStayCheck::kClassName,
                             CPetFightingUnlock::kClassName, CPetFightingActivePrize::kClassName,
                             CPetFightingNextMap::kClassName, CPetFightingStageInfo::kClassName,
                             CPetFightingShowMushComb::kClassName, CPetFightingStayingPrize::kClassName,
                             CPetFightingSweepResultView::kClassName, CPetFightingTaskView::kClassName,
                             CPetFightingHeroChoose::kClassName, CPetFightingBuffCard::kClassName,
                             CPetFightingPetChoose::kClassName, CPetFightingTeamInfo::kClassName,
                             CPetFightingPetInfo::kClassName, CPetFightingView::kClassName,
                             CPetFightingActiveStage::kClassName, PetFightingSelectPlayer::kClassName,
                             CPetFightingMushGodCommonView::kClassName})
        ui::neighbours::WindowMakers::remove(name);
}

}  // namespace petfight
