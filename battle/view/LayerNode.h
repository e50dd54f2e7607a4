#pragma once

// Map layers drawn in depth order (higher on screen first, so lower objects cover them),
// skipping hidden children and children outside the render rectangle; and a node whose
// subtree the renderer batches whatever its state.

#include <vector>

#include "engine/Node.h"

// True when a is drawn before b: descending y in bands of 2 units, inside a band descending x.
bool nodeComparisonByYPos(const engine::Node* a, const engine::Node* b);

class LayerNode : public engine::Node {
public:
    static LayerNode* create();
    ~LayerNode() override;
    const char* getKind() const override { return "LayerNode"; }

    // The children stay in order of arrival; visit decides the draw order.
    void sortAllChildren() override {}
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

    // When off, the layer and its subtree are never drawn; its actions and updates go on.
    void setDrawEnabled(bool on) { drawEnabled_ = on; }
    bool isDrawEnabled() const { return drawEnabled_; }

    // The buffer every layer node sorts in (one reference per entry until the next visit).
    static const std::vector<engine::Node*>& sortBuffer();
    // Releases the buffer's references (a tree being torn down).
    static void clearSortBuffer();

protected:
    engine::Node* createCloneInstance() const override { return LayerNode::create(); }

private:
    bool drawEnabled_ = true;
};

class ForceBatchNode : public engine::Node {
public:
    static ForceBatchNode* create();
    const char* getKind() const override { return "ForceBatchNode"; }
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) override;

protected:
    engine::Node* createCloneInstance() const override { return ForceBatchNode::create(); }
};
