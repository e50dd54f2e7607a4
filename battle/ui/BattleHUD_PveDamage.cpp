/*
 * Shows one damage number above a battle entity and removes itself when its animation ends.
 * addTo() creates the node, places and attaches it, then calls showDamage(), which picks the group
 * to fill and starts the timeline. The timeline's last frame takes the node off its parent.
 */
#include "battle/ui/BattleHUD_PveDamage.h"

#include <string>

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/WindowOpening.h"

BattleHUD_PveDamage* BattleHUD_PveDamage::create() { return engine::createObject<BattleHUD_PveDamage>(); }

bool BattleHUD_PveDamage::init() {
    if (!Layer::init()) return false;
    InitUI();
    return true;
}

void BattleHUD_PveDamage::InitUI() {
    root = HelpFunc::CreateUINode(kLayout, true);
    if (!root) {
        engine::log("BattleHUD_PveDamage: %s failed to load", kLayout);
        return;
    }
    root->setName(kContainerName);
    addChild(root);
    hitNode = root->getChildByPath("Root/Hit");
    critNode = root->getChildByPath("Root/Crit");
    recoveryNode = root->getChildByPath("Root/Recovery");
    // All groups start hidden, so showGroup() has to reveal just the one it fills.
    for (engine::Node* n : {hitNode, critNode, recoveryNode})
        if (n) n->setVisible(false);
}

void BattleHUD_PveDamage::showDamage(int kind, int amount) {
    if (kind == 0) showNormalDamage(amount);
    else if (kind == 1) showCritDamage(amount);
}

void BattleHUD_PveDamage::showNormalDamage(int amount) { showGroup(hitNode, amount); }
void BattleHUD_PveDamage::showCritDamage(int amount) { showGroup(critNode, amount); }

void BattleHUD_PveDamage::showGroup(engine::Node* group, int amount) {
    if (!group) return;
    group->setVisible(true);
    if (auto* num = dynamic_cast<engine::ui::TextBMFont*>(group->getChildByName("Num"))) num->setString(std::to_string(amount));
    playDamageAnimtion();
}

void BattleHUD_PveDamage::playDamageAnimtion() {
    if (!root) return;
    // Ends an earlier run first, so its last-frame callback cannot remove the node while the new
    // animation plays.
    root->stopAllActions();
    engine::Timeline* t = engine::LayoutLoader::createTimeline(kLayout);
    if (!t) {
        removeFromParent();  // nothing to play: the number would never go
        return;
    }
    root->runAction(t);
    t->play("animation0", false);
    t->setLastFrameCallFunc([this] { removeFromParent(); });
}

BattleHUD_PveDamage* BattleHUD_PveDamage::addTo(engine::Node* container, engine::Vec2 at, engine::Size window, int kind, int amount) {
    if (!container) return nullptr;
    BattleHUD_PveDamage* n =
        ui::neighbours::openWindow<BattleHUD_PveDamage>(container, [] { return create(); });
    if (!n) return nullptr;
    // The origin moves from the window's corner to its centre. In a 1280 by 720 window, (700, 400)
    // becomes (60, 100), the raise of 60 included.
    n->setPosition(at.x - window.width / 2.f, at.y - window.height / 2.f + kRaise);
    // Attached before showDamage(), which removes the node when there is no timeline; attaching
    // afterwards would bring back a number that nothing ends.
    container->addChild(n);
    n->showDamage(kind, amount);
    return n;
}
