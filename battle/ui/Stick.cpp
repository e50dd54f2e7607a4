/*
 * Turns one finger's touch into a stick direction. initStick loads the layout, caches its measures
 * and registers the touch and entity-function callbacks. A touch then runs from onTouchBegan,
 * which fixes m_center, through steerTo on each move, to onTouchEnded, which resets the stick.
 * m_touchId names the steering finger, with -1 for none, while m_isTouching says whether the stick
 * is still held over; the two differ after a release at the screen edge. Double clicks send
 * skills, and entity events show guides or hide the layout.
 */
#include "battle/ui/Stick.h"

#include <cmath>

#include "battle/battle.pb.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/ControlSupport.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/Event.h"
#include "engine/EventListener.h"
#include "engine/media/Armature.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "events/Singleton.h"
#include "ui/common/HelpFunc.h"

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kTouchMargin = 300.f;
constexpr float kFloatInset = 20.f;
constexpr float kStickWideShift = 100.f;
constexpr float kKnobReturn = 0.3f;

void sendSkill(uint32_t index) {
    auto* m = new pto::battle::COperateMessage__UseSkill();
    m->set_skillindex(index);
    sendBattleOperation(m, false, "UseSkill");
}
}  // namespace

engine::Vec2 getAngelePosition(float radius, float angle) {
    return engine::Vec2(radius * std::cos(angle), radius * std::sin(angle));
}

Stick* Stick::create() { return engine::createObject<Stick>(); }

Stick* Stick::createStick() {
    Stick* s = create();
    if (!s->initStick()) return nullptr;
    return s;
}

Stick::~Stick() {
    // The callback captures this, so it must not outlive the stick.
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) es->EntityFunctionView.UnRegisterCallback(this);
}

bool Stick::initStick() {
    m_rootNode = HelpFunc::CreateUINode("Gui/Stick.csb", false);
    if (m_rootNode == nullptr) {
        engine::log("Stick: no layout");
        return false;
    }
    addChild(m_rootNode, 0, "Stick");
    HelpFunc::ResetRootSize(m_rootNode);
    m_panel = m_rootNode->getChildByName("panel");
    if (m_panel == nullptr) {
        engine::log("Stick: layout has no panel");
        return false;
    }
    HelpFunc::RePosAsLB(m_panel, false);
    m_bg = m_panel->getChildByName("stick_bg");
    m_knob = m_panel->getChildByName("stick_center");
    m_arrow = m_panel->getChildByName("arrow");
    if (m_bg == nullptr || m_knob == nullptr || m_arrow == nullptr) {
        engine::log("Stick: layout misses the base, knob or arrow");
        return false;
    }
    m_arrow->setRotation(1.f);
    // The shift has to come before the size and positions are cached below, since hit tests and
    // the return to rest use the cached values. A panel 300 wide becomes 400, and its three parts
    // move 100 to the right.
    if (Controls::get().isWideScreen()) {
        engine::Size s = m_panel->getContentSize();
        m_panel->setContentSize(engine::Size(s.width + kStickWideShift, s.height));
        for (engine::Node* n : {m_bg, m_knob, m_arrow}) n->setPositionX(n->getPosition().x + kStickWideShift);
    }
    if (auto* w = dynamic_cast<engine::ui::Widget*>(m_panel)) w->setSwallowTouches(false);
    m_panelSize = m_panel->getContentSize();
    m_panelPos = m_panel->getPosition();
    m_bgOrigin = m_bg->getPosition();
    m_arrow->setVisible(false);
    m_center = m_bgOrigin;
    m_radius = m_bg->getContentSize().width * 0.5f;

    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);

    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton)
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
    return true;
}

// Gives the direction in radians between -pi and pi. acos alone covers the upper half, so a target
// below the start flips the sign: from (0, 0) to (0, -10), acos(0) = 1.57 becomes -1.57. Equal
// points return 0 without dividing and leave m_isIdle as it was; any real distance clears it.
float Stick::getRad(const engine::Vec2& from, const engine::Vec2& to) {
    double dx = static_cast<double>(to.x) - from.x;
    double dy = static_cast<double>(to.y) - from.y;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d == 0.0) return 0.f;
    m_isIdle = false;
    auto a = static_cast<float>(std::acos(dx / d));
    return from.y > to.y ? -a : a;
}

void Stick::updateArrow() {
    m_arrow->setPosition(m_center + getAngelePosition(m_radius, m_angle));
    // Converts radians to degrees with the sign turned: pi / 2 becomes -90.
    m_arrow->setRotation(m_angle / kPi * -180.f);
}

// Inside the base radius the knob sits under the finger; beyond it the knob stops on the rim in
// the finger's direction. The arrow stays on the rim in both cases.
void Stick::steerTo(const engine::Vec2& p) {
    float a = getRad(m_center, p);
    float dx = p.x - m_center.x, dy = p.y - m_center.y;
    if (dx * dx + dy * dy < m_radius * m_radius) {
        m_knob->setPosition(p);
    } else {
        m_knob->setPosition(m_center + getAngelePosition(m_radius, a));
    }
    m_angle = a;
    updateArrow();
}

bool Stick::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // One finger steers at a time; a second is refused until m_touchId is -1 again.
    if (m_touchId != -1) return false;
    engine::Vec2 p = m_panel->convertToNodeSpace(touch->getLocation());
    // The accepted area reaches 300 past the panel's left and bottom edges but not past the right
    // and top ones.
    bool inside = p.x >= -kTouchMargin && p.y >= -kTouchMargin && p.x <= m_panelSize.width &&
                  p.y <= m_panelSize.height;
    // The touch is claimed but does not steer: m_touchId stays unset, so its later moves and end
    // are ignored.
    if (!inside) return true;
    m_touchId = touch->getId();
    m_isTouching = true;
    m_bg->stopAllActions();
    // A knob still easing back from the last release would otherwise go on moving against the
    // finger.
    m_knob->stopAllActions();
    if (Controls::get().isFixedRocker()) {
        m_center = m_bgOrigin;
    } else {
        engine::Vec2 c = p;
        // Keeps the floating base whole and 20 clear of the limits. With radius 80, panel x 30 and
        // width 400, the centre stays between 80 + 20 - 30 = 70 and 400 - 20 - 80 = 300, so a
        // touch at x 10 centres the base at 70 and already steers left.
        float lowX = m_radius + kFloatInset - m_panelPos.x, highX = m_panelSize.width - kFloatInset - m_radius;
        float lowY = m_radius + kFloatInset - m_panelPos.y, highY = m_panelSize.height - kFloatInset - m_radius;
        if (c.x < lowX) c.x = lowX;
        else if (c.x > highX) c.x = highX;
        if (c.y < lowY) c.y = lowY;
        else if (c.y > highY) c.y = highY;
        m_center = c;
        m_bg->setPosition(m_center);
    }
    m_arrow->setVisible(true);
    // A floating base centred exactly under the finger gives angle 0 and stays idle until the
    // finger moves.
    steerTo(p);
    return true;
}

void Stick::onTouchMoved(engine::Touch* touch, engine::Event*) {
    if (!m_isTouching || touch->getId() != m_touchId) return;
    steerTo(m_panel->convertToNodeSpace(touch->getLocation()));
}

void Stick::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!m_isTouching || touch->getId() != m_touchId) return;
    engine::Vec2 at = touch->getLocation();
    // m_isTouching and m_angle are left as they are, so the direction holds, while the freed
    // m_touchId lets the next finger take over.
    if (at.x < kEdgeRelease || at.y < kEdgeRelease) {
        // A finger sliding off the screen edge keeps the hero moving.
        m_touchId = -1;
        return;
    }
    // The base jumps back at once, and only the knob eases home.
    m_bg->setPosition(m_bgOrigin);
    m_touchId = -1;
    m_knob->stopAllActions();
    m_knob->runAction(engine::Ease::create(engine::MoveTo::create(kKnobReturn, m_bgOrigin), engine::Ease::Curve::BackOut));
    m_isTouching = false;
    m_isIdle = true;
    m_angle = 0.f;
    m_arrow->setVisible(false);
}

void Stick::onTouchCancelled(engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); }

void Stick::onDoubleClickStart() {
    m_isDoubleClickHeld = true;
    sendSkill(5);
}

void Stick::onDoubleClickEnd() {
    // The closing skill goes out only after a start, and once per start.
    if (!m_isDoubleClickHeld) return;
    m_isDoubleClickHeld = false;
    sendSkill(9);
}

void Stick::playGuideAni(const std::string& path, const std::string& action) {
    if (path.empty() || m_bg == nullptr) return;
    controls::playGuideOn(m_bg, path, action);
}

void Stick::stopGuideAni(const std::string& path) { controls::stopGuideOn(m_bg, path); }

bool Stick::onEntityFunc(const LogicEventArgs& args) {
    const auto& a = static_cast<const EntityFunctionEventArgs&>(args);
    if (a.eventId != 6) return true;
    int self = Controls::get().getSelfViewKey();
    // -1 means there is no own view; without this test an event carrying key -1 would match it.
    if (self == -1 || a.entityKey != self || a.param.empty()) return true;
    controls::FuncParams params(a.param);
    if (!params.ok()) return true;
    using P = controls::FuncParams;
    // One event may carry several options, applied in order. A guide option without an action
    // plays "play"; an option with path and ishide switches the whole layout, and the value of
    // path is not read.
    for (const auto& opt : params.opts().GetArray()) {
        if (P::has(opt, "guide") && P::has(opt, "show")) {
            const char* guide = P::str(opt, "guide");
            if (guide == nullptr) continue;
            if (P::isTrue(opt, "show")) {
                const char* action = P::str(opt, "action");
                playGuideAni(guide, action != nullptr ? action : "play");
            } else {
                stopGuideAni(guide);
            }
        } else if (P::has(opt, "path") && P::has(opt, "ishide")) {
            m_rootNode->setVisible(!P::isTrue(opt, "ishide"));
        }
    }
    return true;
}
