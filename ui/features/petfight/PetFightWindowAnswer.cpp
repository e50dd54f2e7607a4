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
    bool initNewArrayed(engine::Node* window) override {
        auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window);
        return screen != nullptr && screen->initLayer();
    }
    void openUnlockSiteView(engine::Node* window) override {
        if (auto* screen = dynamic_cast<CPetFightingNewArrayed*>(window)) screen->openUnlockSiteView();
    }
    bool initPetGrowUp(engine::Node* window, int teamIndex, int petId, int flag) override {
        auto* screen = dynamic_cast<CPetFightingPetGrowUp*>(window);
        return screen != nullptr && screen->initLayer(teamIndex, petId, flag);
    }
    // --- the stage popups and the map chooser
    bool initStageMap(engine::Node* window, int difficulty) override {
        auto* map = dynamic_cast<CPetFightingMap*>(window);
        return map != nullptr && map->initLayer(difficulty);
    }
    bool initStayCheck(engine::Node* window, int index, int stageConfigId, bool showActions, bool stayEnabled,
                       bool flag, int targetItemId, int targetItemNum) override {
        auto* popup = dynamic_cast<CPetFightingStayCheck*>(window);
        return popup != nullptr && popup->initLayer(index, stageConfigId, showActions, stayEnabled, flag,
                                                    SweepPara{targetItemId, targetItemNum});
    }
    bool initUnlock(engine::Node* window, int index, int stageConfigId, bool hideLoot) override {
        auto* popup = dynamic_cast<CPetFightingUnlock*>(window);
        return popup != nullptr && popup->initLayer(index, stageConfigId, hideLoot);
    }
    bool initNextMap(engine::Node* window, int mapNumber, int difficulty) override {
        auto* popup = dynamic_cast<CPetFightingNextMap*>(window);
        return popup != nullptr && popup->initLayer(mapNumber, difficulty);
    }
    bool initStageInfo(engine::Node* window, int recordId) override {
        auto* popup = dynamic_cast<CPetFightingStageInfo*>(window);
        return popup != nullptr && popup->initLayer(recordId);
    }
    // --- the idle loot window, the sweep result view and the level rewards
    bool initStayLoot(engine::Node* window) override {
        auto* loot = dynamic_cast<CPetFightingStayingPrize*>(window);
        return loot != nullptr && loot->initLayer();
    }
    bool initSweepResult(engine::Node* window, const pto::logic::SPetFightPveSweep& reply, int stageConfigId,
                         int targetItemId, int missing) override {
        auto* view = dynamic_cast<CPetFightingSweepResultView*>(window);
        return view != nullptr && view->initLayer(reply, stageConfigId, targetItemId, missing);
    }
    void refreshSweepResult(engine::Node* window, const pto::logic::SPetFightPveSweep& reply, int stageConfigId,
                            int targetItemId, int missing) override {
        if (auto* view = dynamic_cast<CPetFightingSweepResultView*>(window))
            view->refreshUI(reply, stageConfigId, targetItemId, missing);
    }
    bool initBattleView(engine::Node* window, const pto::logic::PetFightBalanceResult& result,
                        const PetFightingCheckpoint& checkpoint, const std::string& opponent) override {
        auto* view = dynamic_cast<CPetFightingView*>(window);
        if (view == nullptr || !view->initLayer()) return false;
        view->initProcessSPetFightPveBalance(result, checkpoint, opponent);
        return true;
    }
    bool initTaskView(engine::Node* window, int map, int difficulty) override {
        auto* view = dynamic_cast<CPetFightingTaskView*>(window);
        return view != nullptr && view->initLayer(map, difficulty);
    }
    // --- the hero choice and the buff cards
    bool initHeroChoose(engine::Node* window, int team) override {
        auto* screen = dynamic_cast<CPetFightingHeroChoose*>(window);
        return screen != nullptr && screen->initLayer(team);
    }
    bool initBuffCard(engine::Node* window) override {
        auto* popup = dynamic_cast<CPetFightingBuffCard*>(window);
        return popup != nullptr && popup->initLayer();
    }
    // --- the pet choice, the team info panel and the pet information popup
    bool initPetChoose(engine::Node* window, int team) override {
        auto* screen = dynamic_cast<CPetFightingPetChoose*>(window);
        return screen != nullptr && screen->initLayer(team);
    }
    bool initTeamInfo(engine::Node* window, int team) override {
        auto* panel = dynamic_cast<CPetFightingTeamInfo*>(window);
        return panel != nullptr && panel->initLayer(team);
    }
    bool initPetInfo(engine::Node* window, const SEnhanceInfoWithConfig* record) override {
        auto* popup = dynamic_cast<CPetFightingPetInfo*>(window);
        return popup != nullptr && popup->initLayer(record);
    }
    // --- the mushroom-god active stages and their pages
    bool initActiveStage(engine::Node* window, int buffItemId) override {
        auto* stages = dynamic_cast<CPetFightingActiveStage*>(window);
        return stages != nullptr && stages->initLayer(buffItemId);
    }
    bool initSelectPlayer(engine::Node* window, int stageId, int buffItemId) override {
        auto* page = dynamic_cast<PetFightingSelectPlayer*>(window);
        return page != nullptr && page->initLayer(stageId, buffItemId);
    }
};

template <class T>
void installMaker() {
    ui::neighbours::WindowMakers::install<T>([]() -> engine::Node* { return T::create(); });
}

PetFightWindowAnswer g_windowAnswer;

}  // namespace

void installPetFightWindowAnswer() {
    ui::neighbours::WindowMakers::install<CPetFightingPetGrowUp>([]() -> engine::Node* { return CPetFightingPetGrowUp::create(); });
    installMaker<CPetFightingMap>();
    installMaker<CPetFightingStayCheck>();
    installMaker<CPetFightingUnlock>();
    installMaker<CPetFightingActivePrize>();
    installMaker<CPetFightingNextMap>();
    installMaker<CPetFightingStageInfo>();
    installMaker<CPetFightingShowMushComb>();
    installMaker<CPetFightingStayingPrize>();
    installMaker<CPetFightingSweepResultView>();
    installMaker<CPetFightingTaskView>();
    installMaker<CPetFightingHeroChoose>();
    installMaker<CPetFightingBuffCard>();
    installMaker<CPetFightingPetChoose>();
    installMaker<CPetFightingTeamInfo>();
    installMaker<CPetFightingPetInfo>();
    installMaker<CPetFightingView>();
    installMaker<CPetFightingActiveStage>();
    installMaker<PetFightingSelectPlayer>();
    installMaker<CPetFightingMushGodCommonView>();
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
