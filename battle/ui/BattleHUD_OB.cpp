/*
 * Draws the HUD of someone observing a match: up to three teams of three player slots, a panel for
 * the followed player and a bottom bar that slides in and out. show must run first, as it loads
 * the layout and binds the buttons. After that, entity events fill and empty the slots, and
 * updateMainHero refreshes the panel from the player record and the entity.
 */
#include "battle/ui/BattleHUD_OB.h"

#include <cstdio>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/ResultSupport.h"
#include "battle/ui/WatchLinks.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"

using engine::Node;
using engine::ui::TouchEventType;
using resultui::bindTouch;
using resultui::child;
using resultui::setText;

BattleHUD_OB* BattleHUD_OB::create() { return engine::createObject<BattleHUD_OB>(); }

void BattleHUD_OB::show() {
    // A second call would bind the buttons again, so it returns. After a failed load rootNode is
    // still null, and a later call tries again.
    if (rootNode != nullptr) return;
    loadWindow(kName);
    if (rootNode == nullptr) return;
    timeText = child(rootNode, "Root/Node_MT/Top/Other/Time");
    bindTouch(child(rootNode, "Root/Node_MT/Top/Btn_Exit"),
              [this](engine::Ref* s, TouchEventType t) { onClickSetting(s, t); });
    bindTouch(child(rootNode, "Root/Node_MT/Top/Btn_LineChart"),
              [this](engine::Ref* s, TouchEventType t) { onClickLineChart(s, t); });
    Node* sw = child(rootNode, "Root/Node_MB/Bottom/Btn_Switch");
    bindTouch(sw, [this](engine::Ref* s, TouchEventType t) { onClickSwitchPlayers(s, t); });
    resultui::show(sw, true);
    // All nine slots start hidden, so places without a player stay out of sight.
    for (int t = 1; t <= 3; ++t) {
        for (int p = 1; p <= 3; ++p) {
            Node* slot = child(rootNode, std::string(kTeams) + std::to_string(t) + "/P" + std::to_string(p));
            resultui::show(slot, false);
            bindTouch(child(slot, "Head"),
                      [this](engine::Ref* s, TouchEventType e) { onClickPlayerHead(s, e); });
        }
    }
    selectPlayerPanel = child(rootNode, "Root/Node_MT/Top/SelectPlayer");
    resultui::show(selectPlayerPanel, false);
    tipsNode = child(rootNode, "Root/Node_MB/Bottom/Tips");
    resultui::show(tipsNode, true);
    observerRedraw.open();
    // Plays the bar to the state bottomShown already holds, so the switch button's icons match it
    // from the start.
    movingPlayers(bottomShown);
}

void BattleHUD_OB::drawObserver() {
    setText(child(rootNode, "Root/Node_MT/Top/Other/Observer"),
            RoleInfoManager::getSimpleName(RoleInfoManager::s_Instance.m_selfInfo.nickName));
}

void BattleHUD_OB::movingPlayers(bool in) {
    resultui::show(child(rootNode, "Root/Node_MB/Bottom/Btn_Switch/On"), !in);
    resultui::show(child(rootNode, "Root/Node_MB/Bottom/Btn_Switch/Off"), in);
    // While this is set, onClickSwitchPlayers ignores clicks, so a slide is not reversed halfway.
    bottomMoving = true;
    if (timeline == nullptr) {
        // Without a timeline nothing slides, so nothing would end the move.
        bottomMoving = false;
        return;
    }
    const std::string name = in ? "Bottom_Show" : "Bottom_Hide";
    timeline->setAnimationEndCallFunc(name, [this] { AniCallBack(); });
    // If the animation does not start, its end callback cannot be counted on, so the button is
    // freed here.
    if (!timeline->play(name, false)) bottomMoving = false;
}

void BattleHUD_OB::onClickSwitchPlayers(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || bottomMoving) return;
    bottomShown = !bottomShown;
    movingPlayers(bottomShown);
}

void BattleHUD_OB::onEntityCreate(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const CreateEntityEventArgs*>(&args);
    const Entity* e = a != nullptr ? a->entity : nullptr;
    if (e == nullptr || e->getEntityType() != Entity::kHero) return;
    const int key = e->getKey();
    // Heroes without a player record are skipped, and so is a key that already has a slot, so a
    // repeated create event does not seat anyone twice.
    if (PlayerInfoManager::Instance().getPlayInfoByKey(key) == nullptr || playerSlots.count(key) != 0) return;
    const int camp = e->getCamp();
    // A hero whose team has no free slot is queued in waitingKeys. A camp outside 1 to 3 is
    // neither seated nor queued, but the panel below still appears.
    if (camp >= 1 && camp <= 3 && !seat(key, child(rootNode, std::string(kTeams) + std::to_string(camp)), ""))
        waitingKeys.push_back(key);
    resultui::show(selectPlayerPanel, true);
    resultui::show(tipsNode, false);
}

void BattleHUD_OB::onEntityDestroy(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const DestroyEntityEventArgs*>(&args);
    if (a != nullptr) unseat(a->entityKey, kTeams, "");
}

void BattleHUD_OB::updateMainHero() {
    const int k = mainHeroKey;
    const PlayInfo* p = PlayerInfoManager::Instance().getPlayInfoByKey(k);
    BattleManager* bm = BattleManager::Instance();
    const Entity* e = bm != nullptr ? bm->findEntityByKey(k) : nullptr;
    // Needs both the record and the living entity; while either is missing the panel keeps what it
    // last showed.
    if (p == nullptr || e == nullptr || selectPlayerPanel == nullptr) return;
    Node* panel = selectPlayerPanel;
    fillFollowedPanel(panel, *p, k, e->getLevel());
    fillSkills(panel, k);
}
