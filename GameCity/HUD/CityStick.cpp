/*
 * Turns touches at the lower left into a stick direction and moves the stick's nodes to match.
 * createStick loads the layout and hands its measures to CityStickGeometry, which does the
 * arithmetic. The touch handlers convert points to panel coordinates, let the geometry work out
 * the state and then copy the knob and arrow places to the nodes. One touch id owns the stick at a
 * time, and -1 means none.
 */
#include "GameCity/HUD/CityStick.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/scene/SceneManager.h"

CityStick* CityStick::createStick() {
    auto* stick = engine::createObject<CityStick>();
    if (stick != nullptr) stick->initStick();
    return stick;
}

// On failure no touch listener is added: the layer still exists, but its stick stays at rest.
bool CityStick::initStick() {
    m_stickRoot = HelpFunc::CreateUINode(kLayout, false);
    if (m_stickRoot == nullptr) {
        engine::log("CityStick: %s does not load; no stick", kLayout);
        return false;
    }
    addChild(m_stickRoot, 0, -1, "Stick");
    HelpFunc::ResetRootSize(m_stickRoot);
    m_panel = m_stickRoot->getChildByName("panel");
    if (m_panel == nullptr) {
        engine::log("CityStick: %s has no panel; no stick", kLayout);
        return false;
    }
    HelpFunc::RePosAsLB(m_panel, false);
    m_bg = m_panel->getChildByName("stick_bg");
    m_center = m_panel->getChildByName("stick_center");
    m_arrow = m_panel->getChildByName("arrow");
    if (DeviceManager::s_Instance.isWideScreen()) {
        engine::Size size = m_panel->getContentSize();
        size.width += kWideShift;
        m_panel->setContentSize(size);
        for (engine::Node* n : {m_bg, m_center, m_arrow}) {
            if (n != nullptr) n->setPosition(n->getPosition() + engine::Vec2(kWideShift, 0.0f));
        }
    }
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(m_panel)) widget->setSwallowTouches(false);
    const engine::Vec2 home = m_bg != nullptr ? m_bg->getPosition() : engine::Vec2();
    const float radius = m_bg != nullptr ? m_bg->getContentSize().width / 2.0f : 0.0f;
    // Comes after the wide-screen shift, because the geometry copies these values and would
    // otherwise clamp and return to the unshifted places.
    m_geo.setup(m_panel->getContentSize(), m_panel->getPosition(), home, radius);
    if (m_arrow != nullptr) m_arrow->setVisible(false);

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

engine::Vec2 CityStick::toPanel(engine::Touch* touch) const { return m_panel->convertToNodeSpace(touch->getLocation()); }

bool CityStick::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // After a lift at the screen edge the id is -1 while the stick is still active, so a new touch
    // may take it over.
    if (m_geo.touchId != -1) return false;
    if (m_panel == nullptr) return true;
    const engine::Vec2 p = toPanel(touch);
    if (!m_geo.inStartArea(p)) return true;
    // The knob may still be gliding home from the last lift; that action would pull it away from
    // the finger.
    if (m_bg != nullptr) m_bg->stopAllActions();
    if (m_center != nullptr) m_center->stopAllActions();
    const bool fixedCentre = SceneManager::Instance()->m_flags.fixedRocker;
    m_geo.begin(touch->getId(), p, fixedCentre);
    // A free centre has moved the base, so the ring follows it.
    if (!fixedCentre && m_bg != nullptr) m_bg->setPosition(m_geo.base);
    knobStep(p);
    return true;
}

void CityStick::knobStep(const engine::Vec2& p) {
    m_geo.knob(p);
    if (m_center != nullptr) m_center->setPosition(m_geo.knobPos);
    updateArrow();
}

void CityStick::updateArrow() {
    if (m_arrow == nullptr) return;
    m_arrow->setVisible(true);
    m_arrow->setPosition(m_geo.arrowPos);
    m_arrow->setRotation(m_geo.arrowRotation);
}

void CityStick::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Also drops the moves of a touch that began outside the start area, as it never got the id.
    if (touch->getId() != m_geo.touchId || !m_geo.active || m_panel == nullptr) return;
    knobStep(toPanel(touch));
}

void CityStick::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (touch->getId() != m_geo.touchId || !m_geo.active) return;
    if (!m_geo.end(touch->getLocation())) return;  // held at the screen edge: keeps walking
    if (m_bg != nullptr) m_bg->setPosition(m_geo.bgHome);
    // Just the picture glides home; end has already put the geometry at rest.
    if (m_center != nullptr) {
        m_center->stopAllActions();
        m_center->runAction(engine::Ease::create(engine::MoveTo::create(kReturnSeconds, m_geo.bgHome), engine::Ease::Curve::BackOut));
    }
    if (m_arrow != nullptr) m_arrow->setVisible(false);
}

// A cancelled touch obeys the same edge rule, so it too can leave the stick held.
void CityStick::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }
