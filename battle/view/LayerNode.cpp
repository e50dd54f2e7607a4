/*
 * Draws a layer's children sorted by position while leaving the child list itself untouched. visit
 * collects the drawable children in a buffer, with a reference on each, sorts it and visits them
 * from there. The outermost layer uses one shared buffer, whose references last until the next
 * outermost visit or clearSortBuffer.
 */
#include "battle/view/LayerNode.h"

#include "engine/Director.h"
#include "engine/render/RenderCommands.h"
#include "util/KorvoSort.h"

namespace {

std::vector<engine::Node*>& buffer() {
    // Never destroyed: releasing nodes during static destruction would reach engine parts
    // already gone. The process's end frees it.
    static auto* v = new std::vector<engine::Node*>();
    return *v;
}

}  // namespace

bool nodeComparisonByYPos(const engine::Node* a, const engine::Node* b) {
    // The cast truncates toward zero: y 10 and 11 share band 5, while everything between -2 and 2
    // falls in band 0. Within a band, x 50 goes before x 30.
    const int ya = static_cast<int>(a->getPositionY() * 0.5f);
    const int yb = static_cast<int>(b->getPositionY() * 0.5f);
    if (ya != yb) return ya > yb;
    return a->getPositionX() > b->getPositionX();
}

LayerNode* LayerNode::create() { return engine::createObject<LayerNode>(); }

LayerNode::~LayerNode() = default;

const std::vector<engine::Node*>& LayerNode::sortBuffer() { return buffer(); }

void LayerNode::clearSortBuffer() {
    auto& buf = buffer();
    // Emptying the shared buffer first means a node destroyed by release finds no stale entries in
    // it.
    auto old = std::move(buf);
    buf.clear();
    for (auto* n : old) n->release();
}

void LayerNode::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    if (!drawEnabled_ || !isVisible() || !checkInRenderRect()) return;
    const engine::AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    auto& stack = engine::MatrixStack::getModelView();
    stack.push();
    stack.load(world);
    const auto& children = getChildren();
    if (!children.empty()) {
        // A layer node inside another sorts in a buffer of its own, so the outer one's
        // entries stay put while it walks them.
        static int depth = 0;
        std::vector<engine::Node*> nested;
        auto& buf = depth == 0 ? buffer() : nested;
        // Drops what the previous outermost visit kept, perhaps for another layer; a nested buffer
        // is still empty here.
        for (auto* n : buf) n->release();
        buf.clear();
        for (auto* c : children) {
            if (!c->isVisible() || !c->checkInRenderRect()) continue;
            c->retain();
            buf.push_back(c);
        }
        korvo_util::sort(buf.begin(), buf.end(), nodeComparisonByYPos);
        ++depth;
        for (auto* c : buf) c->visit(renderer, world);
        --depth;
        // The local vector is about to vanish, so its references must go now.
        if (&buf == &nested)
            for (auto* n : nested) n->release();
    }
    stack.pop();
}

ForceBatchNode* ForceBatchNode::create() { return engine::createObject<ForceBatchNode>(); }

void ForceBatchNode::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform) {
    // There is no early return before leaveForceBatch, so the two calls stay paired.
    renderer.enterForceBatch();
    engine::Node::visit(renderer, parentTransform);
    renderer.leaveForceBatch();
}
