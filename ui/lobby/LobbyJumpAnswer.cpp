/*
 * Turns calls made through the LobbyJumpCalls slot into work by GuiJumpManager or by the lobby on
 * screen. Jumps, text splitting and web pages go straight to the dispatcher with no lobby check
 * here. The other calls first look up the running lobby and, when there is none, do nothing or
 * return false or null. The object keeps no state, so a call acts on the scene running at that
 * moment, whichever lobby did the installing.
 */
#include "ui/lobby/LobbyJumpAnswer.h"

#include "engine/base/Log.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"

namespace lobby {
namespace {

using Slot = ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>;

// Static storage keeps the address handed to the slot valid for as long as it is installed.
LobbyJumpAnswer g_lobbyJumpAnswer;

MainScene* jumpAnswerLobby() { return GuiJumpManager::runningLobby(); }

}  // namespace

void LobbyJumpAnswer::jumpUIByType(int code, const std::string& parameter, engine::Node* node) {
    GuiJumpManager::jumpUIByType(code, parameter, node);
}

int LobbyJumpAnswer::splitJumpText(const std::string& text, std::string& parameters) {
    const JumpTypeAndParas split = GuiJumpManager::transformJumpTypeAndParas(text);
    parameters = split.paras;
    return split.type;
}

void LobbyJumpAnswer::jumpWebViewByUrl(const std::string& url, engine::Node* parent) {
    GuiJumpManager::jumpWebViewByUrl(url, parent);
}

// A name runOpener doesn't know is logged only while the lobby runs; without a lobby the call
// returns before the name is looked at.
void LobbyJumpAnswer::touchOpener(const std::string& name, int tag) {
    MainScene* lobby = jumpAnswerLobby();
    if (lobby == nullptr) return;
    if (!GuiJumpManager::runOpener(*lobby, name, tag)) engine::log("MainScene: no opener named %s\n", name.c_str());
}

void LobbyJumpAnswer::openPetIdle(int map, int stage, int difficulty, bool flag, int sweepItem, int sweepCount,
                                  bool openPrize) {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->openPetIdle(map, stage, difficulty, flag, sweepItem, sweepCount, openPrize);
}

bool LobbyJumpAnswer::lobbyRunning() { return jumpAnswerLobby() != nullptr; }

// Null means either that no lobby is running or that it has no child of that name; lobbyRunning
// tells the two apart.
engine::Node* LobbyJumpAnswer::lobbyChild(const std::string& name) {
    MainScene* lobby = jumpAnswerLobby();
    return lobby != nullptr ? lobby->getChildByName(name) : nullptr;
}

void LobbyJumpAnswer::playRechargeGiftAnimation() {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->playRechargeGiftAnimation();
}

void LobbyJumpAnswer::openExpCardGuide() {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->openExpCardGuide();
}

void LobbyJumpAnswer::openActivityPanel(int page) {
    if (MainScene* lobby = jumpAnswerLobby()) MainScene::OpenActivityPanel(page, lobby);
}

void LobbyJumpAnswer::openRechargePage(int page) {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->openRechargePage(page);
}

void LobbyJumpAnswer::openRecharge(int page, bool fresh) {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->openRecharge(page, fresh);
}

void LobbyJumpAnswer::openItemDetail(int itemId) {
    if (MainScene* lobby = jumpAnswerLobby()) lobby->onClickItemDetail(itemId);
}

void installLobbyJumpAnswer() { Slot::install(&g_lobbyJumpAnswer); }

void uninstallLobbyJumpAnswer() { Slot::remove(&g_lobbyJumpAnswer); }

}  // namespace lobby
