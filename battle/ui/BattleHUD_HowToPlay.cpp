/*
 * Shows a window with the introduction and rules of the current map, filled once when it is built.
 * openIn replaces an older window, and create leads through init to InitUI, which loads the layout
 * and picks the texts. Each part of the layout may be missing and is checked before use.
 */
#include "battle/ui/BattleHUD_HowToPlay.h"

#include <string>

#include "config/fight/GameModeRecords.h"
#include "data/Neighbours.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/WindowOpening.h"

BattleHUD_HowToPlay* BattleHUD_HowToPlay::create() { return engine::createObject<BattleHUD_HowToPlay>(); }

bool BattleHUD_HowToPlay::init() {
    if (!Layer::init()) return false;
    InitUI();
    return true;
}

void BattleHUD_HowToPlay::InitUI() {
    // If the layout fails to load, init still succeeds: the window is empty but the back key can
    // close it.
    root = HelpFunc::CreateUINode(kLayout, true);
    if (!root) {
        engine::log("BattleHUD_HowToPlay: %s failed to load", kLayout);
    } else {
        root->setName(kName);
        addChild(root);
        for (const char* path : {"Root/Space", "Root/Wnd/Btn_Close"})
            if (auto* w = root->getChildByPathAs<engine::ui::Widget>(path))
                w->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { onClickCloseBtn(s, t); });
        introText = root->getChildByPathAs<engine::ui::Text>("Root/Wnd/Intr");
        ruleText = root->getChildByPathAs<engine::ui::Text>("Root/Wnd/Rule");
        backNode = root->getChildByPath("Root/Wnd/_Back");
        std::string intro, rule;
        const SMapInfo& map = RoleInfoManager::s_Instance.m_mapInfo;
        // Maps of these two kinds bring their own texts from the workshop data; others use their
        // config row. With no row both strings stay empty, which clears whatever text the layout
        // holds.
        if (map.kind == SMapInfo::kCustom || map.kind == SMapInfo::kMapFile) {
            auto& workshop = korvo_util::Neighbour<data::WorkshopNeighbour>::get();
            intro = workshop.GetCurMapDesc();
            rule = workshop.GetCurMapDetailDesc();
        } else if (const auto* row = map.gameOpenConfig()) {
            intro = row->Introduction;
            rule = row->Rule2;
        }
        if (introText) introText->setString(intro);
        if (ruleText) ruleText->setString(rule);
        if (backNode) backNode->setVisible(false);
    }
    // Shared rule: only while this window and its ancestors are on screen.
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
}

void BattleHUD_HowToPlay::onClickCloseBtn(engine::Ref*, engine::ui::TouchEventType type) {
    if (type == engine::ui::TouchEventType::Ended) removeFromParent();
}

void BattleHUD_HowToPlay::ShowBg(bool show) {
    // Does nothing when the node already has the wanted state.
    if (backNode && backNode->isVisible() != show) backNode->setVisible(show);
}

BattleHUD_HowToPlay* BattleHUD_HowToPlay::openIn(engine::Node* hud) {
    if (!hud) return nullptr;
    // The old window is found by kName, so the setName below is what lets the next call replace
    // this one.
    hud->removeChildByName(kName);
    BattleHUD_HowToPlay* w = ui::neighbours::openWindow<BattleHUD_HowToPlay>(hud, [] { return create(); });
    if (!w) return nullptr;
    w->setName(kName);
    hud->addChild(w);
    return w;
}
