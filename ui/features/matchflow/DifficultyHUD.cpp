/*
 * Builds the practice window on the first show and turns a chosen entry into a game. Every entry
 * carries its number as a tag: a tap runs through onClickSelect to selectLevel, which moves the
 * highlight and stores the choice, and the Yes button reaches startSelected, which reads it.
 * Numbers up to kLevels start a local single game, the ones after it create a team room from the
 * lobby. RoleInfoManager is shared state here: selectLevel writes the difficulty into it and
 * startSelected the map, team and flags before the game is entered.
 */
#include "ui/features/matchflow/DifficultyHUD.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "data/clock/CTimeMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/MatchServiceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/TextFormatUtil.h"

namespace {

constexpr int kLevels = 6;
// Must stay kLevels + 1, because show() tags the match entries kLevels + i: Match_1 gets 7 and
// Match_3 gets 9.
constexpr int kFirstMatchEntry = 7;
constexpr int kTextBoxDone = 5038;
constexpr int kTextGamesLeft = 5036;
constexpr int kTextGamesLeftCard = 5060;
constexpr int kTextNoGames = 5037;
constexpr int kTextNoGamesCard = 5063;

using ui::neighbours::Neighbour;

std::string levelPath(int i) { return "Root/Wnd/Main/Level_" + std::to_string(i); }
std::string matchPath(int i) { return "Root/Wnd/Main/Match_" + std::to_string(i); }

}  // namespace

using matchflow::find;
using matchflow::text;
using matchflow::TouchType;

// The tree is built and its handlers bound once; later calls only make it visible and reset the
// choice. When the layout fails to load, rootNode stays null, so the next call tries again.
void DifficultyHUD::show() {
    if (rootNode == nullptr) {
        rootNode = HelpFunc::CreateUINode(kLayout, true);
        if (rootNode == nullptr) {
            engine::log("DifficultyHUD: %s does not load", kLayout);
            return;
        }
        addChild(rootNode, 0, "DifficultyHUD");
        timeline = engine::LayoutLoader::createTimeline(kLayout);
        if (timeline != nullptr) {
            rootNode->runAction(timeline);
            timeline->play("Birth", false);
        }
        auto back = [this](engine::Ref* s, TouchType t) { onClickBack(s, t); };
        matchflow::bind(rootNode, "Root/Wnd/Btn_Close", back);
        matchflow::bind(rootNode, "Root/Space", back);
        auto select = [this](engine::Ref* s, TouchType t) { onClickSelect(s, t); };
        for (int i = 1; i <= kLevels; ++i)
            if (auto* b = find<engine::ui::Button>(rootNode, levelPath(i))) {
                b->setTag(i);
                b->addTouchEventListener(select);
            }
        for (int i = 1; i <= 3; ++i)
            if (auto* b = find<engine::ui::Widget>(rootNode, matchPath(i))) {
                b->setTag(kLevels + i);
                b->addTouchEventListener(select);
            }
        matchflow::bind(rootNode, "Root/Wnd/Main/Btn_Yes", [this](engine::Ref* s, TouchType t) { onClickOK(s, t); });
        ui::common::addBackKeyListener(this, [this] { hide(); });
    }
    setVisible(true);
    // Each show starts over at level 1, which also overwrites the stored difficulty. It has to
    // come before the automatic start below, which plays whatever is selected.
    selectLevel(1);
    m_redraw.open();
    // The handler ignores its sender, so null will do, but it acts on Ended alone.
    if (ReadIniConfig::AUTO_RUN) onClickOK(nullptr, TouchType::Ended);
}

void DifficultyHUD::showJewelTip() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const JewelBoxData& box = self.jewelBoxes[0];
    engine::Node* tip = find(rootNode, "Root/Wnd/Main/Tips");
    if (tip == nullptr) return;
    // The tip is drawn just for a first box whose unlockState is 1 and which is not flagged
    // newlyUnlocked.
    if (box.newlyUnlocked || box.unlockState != 1) {
        tip->setVisible(false);
        return;
    }
    tip->setVisible(true);
    const bool monthCard = RechargeManager::s_Instance.getMonthCardLeftTime() > 0;
    auto* fmt = TextFormatUtil::getSingleton();
    std::string line;
    // A box at its opening limit wins over the daily count, whatever games are left.
    if (box.openBoxTimes >= box.openBoxLimit) {
        line = text(kTextBoxDone);
    } else {
        // The count played is the server's: the games left are counted wide, then held to an int.
        const int left = static_cast<int>(std::clamp<int64_t>(int64_t{kDailyAiGames} - box.dailyAiGameTimes, INT_MIN, INT_MAX));
        // With 3 games played, left is 2 and the line counts them; with 5 or 7 played, left is 0
        // or -2 and the line names the daily quota instead. The month card texts take no number.
        if (left >= 1)
            line = monthCard ? text(kTextGamesLeftCard) : fmt->formatText(text(kTextGamesLeft), left);
        else
            line = monthCard ? text(kTextNoGamesCard) : fmt->formatText(text(kTextNoGames), kDailyAiGames);
    }
    matchflow::setText(tip, "Tag", line);
}

void DifficultyHUD::hide() {
    // Removal from the parent may release the last reference; keep holds the object alive until
    // the method returns.
    engine::RefPtr<DifficultyHUD> keep(this);
    setVisible(false);
    removeFromParentAndCleanup(true);
}

// Takes 1 to 9. Entry 8 highlights Match_2 and clears the rest, while m_difficulty keeps the last
// AI level chosen, since a match entry is no difficulty.
void DifficultyHUD::selectLevel(int level) {
    selectedLevel = level;
    if (level <= kLevels) RoleInfoManager::s_Instance.m_difficulty = level;
    for (int i = 1; i <= kLevels; ++i)
        if (engine::Node* b = find<engine::ui::Button>(rootNode, levelPath(i))) matchflow::setVisible(b, "Select", i == level);
    for (int i = 1; i <= 3; ++i) matchflow::setVisible(rootNode, matchPath(i) + "/Select", level == kLevels + i);
}

void DifficultyHUD::onClickSelect(engine::Ref* sender, TouchType type) {
    if (type != TouchType::Ended) return;
    if (auto* n = dynamic_cast<engine::Node*>(sender)) selectLevel(n->getTag());
}

void DifficultyHUD::onClickOK(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    startSelected();
}

void DifficultyHUD::startSelected() {
    if (selectedLevel <= kLevels) {
        RoleInfoManager& role = RoleInfoManager::s_Instance;
        // Map, team and flags are put in place before enterSingleGame. A status that could not be
        // sent shows a tip but does not stop the local game.
        role.m_mapInfo.SetMapInfo(SMapInfo(kSingleGameMap));
        role.clearTeamMember();
        role.m_watching = false;
        role.m_needPrepare = false;
        auto& game = Neighbour<ui::neighbours::MatchServiceCalls>::get();
        // The status goes while the lobby is still the scene: once the switch cuts it, it sends nothing.
        if (!game.sendUpdateUserStatus(1, -1)) matchflow::tipText(matchflow::kTextNotSent);
        game.enterSingleGame();
        game.setMatchStartTime(static_cast<long>(CTimeMgr::Instance()->GetCurTime() / 1000));
        return;
    }
    if (selectedLevel >= kFirstMatchEntry && selectedLevel < kFirstMatchEntry + 3) {
        auto& lobby = Neighbour<ui::neighbours::LobbyMatchCalls>::get();
        // Entry 8 gives index 1, map 120223. Outside the lobby scene the && stops before the
        // request, so neither a room nor a tip results.
        if (lobby.isLobbyScene() && !lobby.createGroupTeam(kMatchMaps[selectedLevel - kFirstMatchEntry], ""))
            matchflow::tipText(matchflow::kTextNotSent);
    }
}

void DifficultyHUD::onClickBack(engine::Ref*, TouchType type) {
    if (type != TouchType::Ended) return;
    hide();
}
