/*
 * Keeps DarkMist overlays in step with a logic object by polling it. createWithLogicObject stores
 * the source, adds the overlays as children and schedules update, which reads the source again on
 * each call. The outer rectangle is passed on only when the area differs from what was last
 * remembered, while the inner rectangle and the animate flag go through on every update. With a
 * null source no overlay is made and no update is scheduled, and once deInit has cleared the
 * source, update returns at once.
 */
#include "battle/view/ViewMist.h"

#include "battle/view/DarkMist.h"

namespace {
int truncated(float v) { return static_cast<int>(v); }
}  // namespace

ViewMist* ViewMist::create() { return engine::createObject<ViewMist>(); }

void ViewMist::createWithLogicObject(const MistSource* mist) {
    logicMist_ = mist;
    if (!mist) return;
    outerMist_ = DarkMist::create();
    outerMist_->Init(220, mist->getConfig());
    addChild(outerMist_);
    innerMist_ = DarkMist::create();
    innerMist_->Init(80, mist->getConfig());
    addChild(innerMist_);
    // Nothing read yet: the first update with an area sets the outer rectangles.
    lastArea_ = CentredRect{};
    lastWidth_ = truncated(mist->getArea().width);
    setPosition(0.f, 0.f);
    scheduleUpdate();
}

void ViewMist::update(float) {
    if (!logicMist_) return;
    const CentredRect area = logicMist_->getArea();
    // Compared exactly, so a width going from 300 to 300.4 resends the rectangles although
    // lastWidth_ stays 300.
    const bool changed = area.width != lastArea_.width || area.cx != lastArea_.cx || area.cy != lastArea_.cy ||
                         area.height != lastArea_.height;
    if (changed) {
        lastArea_ = area;
        lastWidth_ = truncated(area.width);
    }
    if (innerMist_) {
        if (changed) innerMist_->SetOuterRect(area.toRect());
        innerMist_->SetInnerRect(logicMist_->getInnerRect().toRect());
        innerMist_->SetAnimate(logicMist_->IsInnerAnimate());
    }
    if (outerMist_) {
        if (changed) outerMist_->SetOuterRect(area.toRect());
        outerMist_->SetInnerRect(logicMist_->getOutRect().toRect());
        outerMist_->SetAnimate(logicMist_->IsOutAnimate());
    }
}

ViewMoveEdge* ViewMoveEdge::create() { return engine::createObject<ViewMoveEdge>(); }

void ViewMoveEdge::createWithLogicObject(const MoveEdgeSource* edge) {
    logicMoveEdge_ = edge;
    if (!edge) return;
    edgeMist_ = DarkMist::create();
    edgeMist_->Init(edge->getConfig());
    addChild(edgeMist_);
    lastWidth_ = truncated(edge->getArea().width);
    setPosition(0.f, 0.f);
    // Sent here because lastWidth_ already holds this width, so a first update with the same width
    // sees no change and does not send it.
    edgeMist_->SetOuterRect(edge->getArea().toRect());
    edgeMist_->SetInnerRect(edge->getInnerRect().toRect());
    scheduleUpdate();
}

void ViewMoveEdge::update(float) {
    if (!logicMoveEdge_) return;
    const CentredRect area = logicMoveEdge_->getArea();
    const engine::Rect outer = area.toRect();
    const int w = truncated(area.width);
    const bool changed = w != lastWidth_;
    if (changed) lastWidth_ = w;
    if (!edgeMist_) return;
    if (changed) edgeMist_->SetOuterRect(outer);
    edgeMist_->SetInnerRect(logicMoveEdge_->getInnerRect().toRect());
    edgeMist_->SetAnimate(logicMoveEdge_->IsInnerAnimate());
}
