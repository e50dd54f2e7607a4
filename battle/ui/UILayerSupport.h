/*
 * Gives the HUD code short ways to read the current map, seat and battle and to change widgets.
 * The readers go to the shared managers on each call and keep nothing, and those that depend on
 * the battle or the network return a fallback when it is absent. The setters find the widget's
 * real type by a cast and do nothing for null.
 */
#pragma once

// Small helpers the HUD's source files share: the current map and seat, texts by id, and
// null-tolerant widget setters (a node the layout lacks is skipped).

#include <cstdio>
#include <functional>
#include <string>

#include "mapinfo/SMapInfo.h"
#include "battle/match/BattleManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/NodeHelpers.h"

namespace hudsupport {

inline const SMapInfo& mapInfo() { return RoleInfoManager::s_Instance.m_mapInfo; }
inline int mapType() { return mapInfo().GetMapType(); }
inline int mapKind() { return mapInfo().kind; }
// Seat 0 is also the answer without a network manager, so 0 alone does not prove a connection.
inline int ownSeat() {
    auto* n = NetworkStatusManager::getSingleton();
    return n ? n->m_iPlayerIndex : 0;
}
inline const BattleManager* battle() { return BattleManager::ConstInstance(); }
inline int matchState() {
    const BattleManager* bm = battle();
    // With no battle the answer is -1, which matches none of the states the HUD switches on.
    return bm ? bm->getMatchState() : -1;
}
inline bool countDownMode() {
    const BattleManager* bm = battle();
    return bm && bm->isCountDownMode();
}
using nodes::text;
inline std::string simpleName(const std::string& n) { return RoleInfoManager::getSimpleName(n); }

using nodes::loadFrame;
using nodes::setText;
using nodes::show;
using nodes::shown;
inline void tint(engine::Node* n, const engine::Color4B& c) {
    // A Text takes the colour with its alpha; any other node gets only red, green and blue.
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setTextColor(c);
    else if (n) n->setColor(engine::Color3B(c.r, c.g, c.b));
}
// Sliders too (the royale location marker is one), unlike a plain bar setter.
inline void setPercent(engine::Node* n, float p) {
    if (auto* l = dynamic_cast<engine::ui::LoadingBar*>(n)) l->setPercent(p);
    else if (auto* s = dynamic_cast<engine::ui::Slider*>(n)) s->setPercent(static_cast<int>(p));
}
inline std::string fmt(const char* f, int v) {
    char b[64];
    // The format must hold exactly one int slot, and results beyond 63 characters are cut.
    std::snprintf(b, sizeof b, f, v);
    return b;
}
// Truncation toward zero for display values only (never the model's).
inline int toInt(float v) {
    // Only NaN differs from itself. Casting NaN or an out-of-range float to int is undefined,
    // hence the checks before the cast.
    if (!(v == v)) return 0;
    // This is the largest float below 2^31; the next one no longer fits an int.
    if (v >= 2147483520.f) return 2147483647;
    if (v <= -2147483648.f) return -2147483647 - 1;
    return static_cast<int>(v);
}
// Returns null without a node or a timeline, so callers check before play.
inline engine::Timeline* runTimeline(engine::Node* on, const std::string& path) {
    if (!on) return nullptr;
    engine::Timeline* t = engine::LayoutLoader::createTimeline(path);
    if (t) on->runAction(t);
    return t;
}
inline void onTouchEnd(engine::Node* n, std::function<void(engine::Ref*)> fn) {
    auto* w = dynamic_cast<engine::ui::Widget*>(n);
    if (!w) return;
    w->addTouchEventListener([fn = std::move(fn)](engine::Ref* s, engine::ui::TouchEventType t) {
        if (t == engine::ui::TouchEventType::Ended) fn(s);
    });
}
constexpr engine::Color4B kGreen{42, 237, 79, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};

}  // namespace hudsupport
