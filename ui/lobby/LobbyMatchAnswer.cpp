/*
 * Answers the match windows' calls by forwarding them to MainScene. Invitations, team creation,
 * the match version and button scaling use its static members, so they run here without a lobby
 * check. Calls that need a lobby instance fetch the running scene each time and do nothing when it
 * is not a MainScene. No lobby pointer is kept between calls, so scene changes need no bookkeeping
 * here.
 */
#include "ui/lobby/LobbyMatchAnswer.h"

#include "data/activity/ActivityDataManager.h"
#include "mapinfo/SMapInfo.h"
#include "engine/Director.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace lobby {
namespace {

// What the match flow's windows ask of the lobby.
class Answer : public ui::neighbours::LobbyMatchCalls {
public:
    bool isLobbyScene() override {
        return dynamic_cast<MainScene*>(engine::Director::getInstance().getRunningScene()) != nullptr;
    }
    // The id arrives signed but MainScene takes it unsigned, so negatives are refused before the
    // cast: -1 would otherwise become 18446744073709551615. Zero still goes through.
    bool acceptMapInvite(int kind, int groupId, const std::string& inviterId, int versionFlag, int64_t mapId,
                         int version) override {
        if (mapId < 0) return false;
        return MainScene::AcceptMapInvite(kind, groupId, inviterId, versionFlag, static_cast<uint64_t>(mapId),
                                          version);
    }
    // Wrapping the number in SMapInfo selects the CreateGroupTeam overload for it; the custom
    // variant below passes its detailed map record as it is.
    bool createGroupTeam(int mapId, const std::string& password) override {
        return MainScene::CreateGroupTeam(SMapInfo(mapId), password);
    }
    bool createGroupTeamCustom(const pto::mapeditor::DetailMapInfo& map, const std::string& password) override {
        return MainScene::CreateGroupTeam(map, password);
    }
    void readyToOpenCustomMapDetailInfoHud(uint64_t mapId, engine::Node* parent) override {
        if (auto* lobby = dynamic_cast<MainScene*>(engine::Director::getInstance().getRunningScene()))
            lobby->readyToOpenCustomMapDetailInfoHud(mapId, parent);
    }
    std::string matchVersion() override { return MainScene::getMatchVersion(); }
    engine::Node* lobbyNode() override { return running(); }
    bool anniversaryRunning() override { return ActivityDataManager::Instance()->anniversaryRunning(); }
    bool anniversaryReportAsked() override { return MainScene::m_bIsOpenReportTab; }
    void scaleBarButtonMax(engine::Node* button) override { MainScene::scaleBarButtonMax(button); }
    void scaleBarButtonMin(engine::Node* button) override { MainScene::scaleBarButtonMin(button); }
    void scaleBarButtonReset(engine::Node* button) override { MainScene::scaleBarButtonReset(button); }
    // The caller gives no touch phase, so the tap is passed on as already finished; touchChat
    // below forwards the phase it receives.
    void touchGlobalChat(engine::Node* sender) override {
        if (MainScene* lobby = running()) lobby->touchGlobalChat(sender, engine::ui::TouchEventType::Ended);
    }
    void touchChat(engine::Node* sender, engine::ui::TouchEventType type) override {
        if (MainScene* lobby = running()) lobby->touchChat(sender, type);
    }
    void pushPiecesGetAnims(int itemId) override {
        if (MainScene* lobby = running()) lobby->pushPiecesGetAnims(itemId);
    }
    void pushReadStoryGetTipsHUD(int storyId) override {
        if (MainScene* lobby = running()) lobby->pushReadStoryGetTipsHUD(storyId);
    }
    // Accepting an invitation stops the hero window's go-on run first.
    void stopHeroAutoUpgrade() override {
        // The window is looked up by child name and then cast, so a missing lobby, a closed window
        // or a child of another type all end in null and nothing is stopped.
        MainScene* lobby = running();
        auto* hero = lobby != nullptr ? dynamic_cast<HeroUpgradeHUD*>(lobby->getChildByName("HeroUpgradeHUD")) : nullptr;
        if (hero != nullptr) hero->stopGoonUpgrade();
    }
    // An accepted invitation closes the lobby's more-modes bar.
    void showMoreBtnBar(bool show) override {
        if (MainScene* lobby = running()) lobby->showMoreBtnBar(show);
    }
    void touchPetIdle() override {
        if (MainScene* lobby = running()) lobby->touchPetIdle(nullptr, engine::ui::TouchEventType::Ended);
    }

private:
    // dynamic_cast gives null both for a null scene and for one of another type, so callers need
    // just one check.
    static MainScene* running() { return dynamic_cast<MainScene*>(engine::Director::getInstance().getRunningScene()); }
};

Answer g_answer;

}  // namespace

// Install and remove pass the same static object, which keeps the slot's pointer valid while it is
// installed.
void installLobbyMatchCalls() { ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::install(&g_answer); }
void uninstallLobbyMatchCalls() { ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::remove(&g_answer); }

}  // namespace lobby
