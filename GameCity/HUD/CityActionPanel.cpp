/*
 * Builds the action buttons from the layout and turns a press on one into a CityClickAction event.
 * createActionPanel makes the panel; initActionPanel binds the listeners and tags each button with
 * its index, which onClickAction reads back as the action id. The cooldown runs on a clock that
 * update advances, so without update a button answers just its first press.
 */
#include "GameCity/HUD/CityActionPanel.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"

CityActionPanel* CityActionPanel::createActionPanel() {
    auto* panel = engine::createObject<CityActionPanel>();
    if (panel != nullptr) panel->initActionPanel();
    return panel;
}

void CityActionPanel::initActionPanel() {
    m_panelRoot = HelpFunc::CreateUINode(kLayout, false);
    if (m_panelRoot == nullptr) {
        engine::log("CityActionPanel: %s does not load; no action buttons", kLayout);
        return;
    }
    addChild(m_panelRoot, 0, -1, "ActionPanel");
    HelpFunc::ResetRootSize(m_panelRoot);
    engine::Node* panel = m_panelRoot->getChildByName("panel");
    if (panel != nullptr) {
        HelpFunc::RePosAsRB(panel, false);
        if (DeviceManager::s_Instance.isWideScreen()) panel->setPosition(panel->getPosition() - engine::Vec2(kWideShift, 0.0f));
    }
    for (int i = 0; i < kButtonCount; ++i) {
        auto* b = dynamic_cast<engine::ui::Button*>(m_panelRoot->getChildByPath("panel/action_" + std::to_string(i)));
        m_buttons[i] = b;
        // A button the layout lacks keeps a null slot; the others still work.
        if (b == nullptr) continue;
        b->addTouchEventListener([this](engine::Ref* s, engine::ui::TouchEventType t) { onClickAction(s, t); });
        b->setClickSound("None");
        b->setTag(i);
        addClickWaveEffectForButton(b);
    }
}

void CityActionPanel::addClickWaveEffectForButton(engine::ui::Button* button) {
    auto* wave = engine::SkeletonAnimation::createWithJsonFile(kWaveJson, kWaveAtlas, 1.0f);
    if (wave == nullptr) return;
    wave->setVisible(false);
    const engine::Size size = button->getContentSize();
    wave->setPosition(engine::Vec2(size.width / 2.0f, size.height / 2.0f));
    button->addChild(wave, 0, -1, "ClickWave");
    // The wave is looked up by name when it ends, so one that is no longer the button's child is
    // left alone.
    wave->setCompleteListener([button](engine::TrackEntry*) {
        if (engine::Node* w = button->getChildByName("ClickWave")) w->setVisible(false);
    });
}

void CityActionPanel::onClickAction(engine::Ref* sender, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Began) return;
    auto* node = dynamic_cast<engine::Node*>(sender);
    if (node == nullptr) return;
    const int t = node->getTag();
    if (t < 0 || t >= kButtonCount) return;
    // The stored times start at -1, so a press at clock 0 passes (1 > 0.5). After a press at 2.0
    // one at 2.5 is refused, as the difference must exceed the cooldown; a refused press does not
    // restart it.
    if (m_clock - m_lastClickTime[t] <= m_clickCooldown) return;
    m_lastClickTime[t] = m_clock;
    if (auto* wave = dynamic_cast<engine::SkeletonAnimation*>(node->getChildByName("ClickWave"))) {
        wave->setVisible(true);
        wave->setAnimation(0, "large", false);
    }
    CityClickActionArgs args;
    args.actionId = t;
    if (CityEventSystem* events = cityEvents()) events->CityClickAction.FireEvent(args, true);
}

void CityActionPanel::update(float dt) { m_clock += dt; }
