#pragma once

// The views of the mist and of the moving border: each copies its logic object's rectangles
// into its mist overlays every frame and animates their frames while the logic edge moves.

#include "battle/view/ViewSources.h"
#include "engine/Node.h"

class DarkMist;

class ViewMist : public engine::Node {
public:
    static ViewMist* create();
    const char* getKind() const override { return "ViewMist"; }
    void createWithLogicObject(const MistSource* mist);
    void update(float dt) override;
    void deInit() { logicMist_ = nullptr; }

    DarkMist* getInnerMist() const { return innerMist_; }
    DarkMist* getOuterMist() const { return outerMist_; }
    int getLastWidth() const { return lastWidth_; }

private:
    const MistSource* logicMist_ = nullptr;
    DarkMist* innerMist_ = nullptr;
    DarkMist* outerMist_ = nullptr;
    int lastWidth_ = 0;
    // The whole area last read: a move or a change of height re-reads it too.
    CentredRect lastArea_;
};

class ViewMoveEdge : public engine::Node {
public:
    static ViewMoveEdge* create();
    const char* getKind() const override { return "ViewMoveEdge"; }
    void createWithLogicObject(const MoveEdgeSource* edge);
    void update(float dt) override;
    void deInit() { logicMoveEdge_ = nullptr; }

    DarkMist* getEdgeMist() const { return edgeMist_; }
    int getLastWidth() const { return lastWidth_; }

private:
    const MoveEdgeSource* logicMoveEdge_ = nullptr;
    DarkMist* edgeMist_ = nullptr;
    int lastWidth_ = 0;
};
