/*
 * Checks the order in which a node lists its children and the order in which they are drawn, which
 * need not be the same. A node type whose sort hook is empty keeps its list as calls left it and
 * sorts a copy by height while drawing. The test reads the list before and after a frame, reads
 * the draw order from the renderer, then gives the same children to an ordinary node for contrast.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"

using namespace engine;

namespace {
// Keeps its children in the order they came and draws them from the highest y down.
class DepthSortedNode : public Node {
public:
    void sortAllChildren() override {}
    void visit(Renderer& renderer, const AffineTransform& parentTransform) override {
        // A hidden node returns before its children, so the whole subtree goes undrawn.
        if (!isVisible()) return;
        AffineTransform world = parentTransform.concat(getNodeToParentTransform());
        // Sorting a copy leaves the child list as it was, which the check after the frame relies
        // on.
        std::vector<Node*> order = getChildren();
        // The sort must be stable: b and c share y 30, and only their place in the list puts b
        // first.
        std::stable_sort(order.begin(), order.end(),
                         [](const Node* a, const Node* b) { return a->getPositionY() > b->getPositionY(); });
        for (Node* c : order) c->visit(renderer, world);
    }
};

std::string names(const std::vector<Node*>& kids) {
    std::string s;
    for (const Node* c : kids) s += c->getName();
    return s;
}
}  // namespace

class ChildOrderTest : public EngineTest {};

TEST_F(ChildOrderTest, ANodeThatDoesNotSortKeepsArrivalOrder) {
    auto* scene = startScene();
    auto* layer = createObject<DepthSortedNode>();
    scene->addChild(layer, 0, "layer");
    struct {
        const char* name;
        int z;
        float y;
    } kids[] = {{"a", 5, 10}, {"b", -3, 30}, {"c", 0, 30}, {"d", 1, 20}};
    for (const auto& k : kids) {
        auto* n = Node::create();
        n->setPositionY(k.y);
        layer->addChild(n, k.z, k.name);
    }
    layer->getChildByName("a")->setLocalZOrder(-9);
    EXPECT_EQ(names(layer->getChildren()), "bcda") << "a moved to the end by its reorder, nothing sorted";
    director().mainLoop(0.f);
    EXPECT_EQ(names(layer->getChildren()), "bcda");
    auto order = director().getRenderer().getDrawOrder();
    // Drops whatever was drawn ahead of b, such as the scene itself.
    order.erase(order.begin(), std::find(order.begin(), order.end(), "b"));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "d", "a"}));

    // An ordinary node sorts the same children by z-order, equal ones by arrival.
    auto* plain = Node::create();
    for (const auto& k : kids) plain->addChild(Node::create(), k.z, k.name);
    plain->addChild(Node::create(), 0, "e");
    EXPECT_EQ(names(plain->getChildren()), "bceda");
    // Setting the z-order c already has still counts as a new arrival, so c moves behind e, its
    // equal at 0.
    plain->getChildByName("c")->setLocalZOrder(0);
    EXPECT_EQ(names(plain->getChildren()), "becda");
}
