/*
 * Loads layouts that embed other layout files and checks the resulting trees, their timelines and
 * the ways a load can fail. Each test runs with the file lookup pointed at the fixture folder and
 * the engine's log captured, since a failed load returns null and only the log tells why. Good
 * layouts are put on a scene and animated for some frames. Bad ones are checked for null and, in
 * one case, for nodes left alive.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"

using namespace engine;

class EmbeddedLayoutTest : public EngineTest {
protected:
    // The lookup settings belong to a shared FileUtils, so the old ones are saved before they are
    // replaced.
    void SetUp() override {
        EngineTest::SetUp();
        auto& fu = FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(std::string(TRESK_FIXTURES) + "/engine");
        fu.setSearchPaths({});
        setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture and has to go before the fixture does.
        setLogSink(nullptr);
        auto& fu = FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        EngineTest::TearDown();
    }
    bool logged(const std::string& part) const {
        for (const auto& l : logLines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::vector<std::string> logLines;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(EmbeddedLayoutTest, EmbeddedFileBecomesTheNodeAndRunsItsTimelineUnderTheNodesTag) {
    auto* scene = startScene();
    // A window's layout is loaded in its opening, which its timelines carry.
    Node* root = inOpening([] { return LayoutLoader::createNode("Gui/Hud.csb"); });
    ASSERT_NE(root, nullptr) << (logLines.empty() ? "" : logLines.front());
    Node* boss = root->getChildByPath("Root/BossComing");
    // BossComing and Second each carry a timeline of their own, found on the node under the node's
    // tag, here 31 and 32.
    ASSERT_NE(boss, nullptr);
    // The outer fields win over the embedded root's; the outer children come after its own.
    EXPECT_EQ(boss->getTag(), 31);
    EXPECT_EQ(boss->getPosition(), Vec2(100, 50));
    EXPECT_FALSE(boss->isVisible());
    ASSERT_EQ(boss->getChildrenCount(), 2u);
    EXPECT_EQ(boss->getChildren()[0]->getName(), "Tips");
    EXPECT_EQ(boss->getChildren()[1]->getName(), "Extra");
    EXPECT_EQ(root->getChildByPath("Root/Second")->getKind(), std::string("Node"))
        << "the file decides the kind";
    EXPECT_NE(dynamic_cast<ui::ImageView*>(root->getChildByPath("Root/Plain")), nullptr);
    EXPECT_EQ(root->getChildByPath("Root/Plain")->getNumberOfRunningActions(), 0u);

    auto* bossTl = dynamic_cast<Timeline*>(boss->getActionByTag(boss->getTag()));
    ASSERT_NE(bossTl, nullptr);
    Node* second = root->getChildByPath("Root/Second");
    auto* secondTl = dynamic_cast<Timeline*>(second->getActionByTag(32));
    ASSERT_NE(secondTl, nullptr);
    EXPECT_NE(bossTl, secondTl);
    // Loading attaches the timeline but does not start it; it waits for a call to play.
    EXPECT_FALSE(bossTl->isPlaying());

    scene->addChild(root);
    boss->setVisible(true);
    ASSERT_TRUE(bossTl->play("danger", true));
    // Five frames of 0.1 s bring the animation to 0.5 s, where the scale is 1.5.
    frames(5, 0.1f);
    Node* tips = boss->getChildByName("Tips");
    EXPECT_NEAR(tips->getScaleX(), 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(second->getChildByName("Tips")->getScaleX(), 1.f) << "each copy animates alone";
    // Seven more frames make 1.2 s in all; the scale is back down to 1.2 and the timeline still
    // plays.
    frames(7, 0.1f);
    EXPECT_TRUE(bossTl->isPlaying());
    EXPECT_NEAR(tips->getScaleX(), 1.2f, 1e-4);
}

TEST_F(EmbeddedLayoutTest, BadEmbeddingsLoadAsNullAndLeaveNothingRunning) {
    // A file that embeds itself would nest without end; the load gives up at a depth of 64 and
    // says so in the log.
    EXPECT_EQ(LayoutLoader::createNode("Gui/SelfEmbedding.csb"), nullptr);
    EXPECT_TRUE(logged("deeper than 64"));
    logLines.clear();

    LayoutLoader::registerKind("Counted", [](const LayoutFields&) { return CountedNode::create("c"); });
    // The first embedding is good and has a counted child, the second one fails. So the load
    // breaks off when part of the tree, with an animation, is already built.
    const char* doc = R"({"root": {"kind": "Node", "children": [
        {"embed": "Gui/Warning.csb", "tag": 3, "children": [{"kind": "Counted"}]},
        {"embed": "Gui/Broken.csb"}]}})";
    EXPECT_EQ(LayoutLoader::createNodeFromString(doc, "inline"), nullptr);
    // The failed tree is still held by the autorelease pool, so the node lives until the pool is
    // cleared.
    EXPECT_EQ(CountedNode::alive, 1);
    AutoreleasePool::getInstance().clear();
    EXPECT_EQ(CountedNode::alive, 0) << "the failed tree is freed: no animation holds it";

    EXPECT_EQ(LayoutLoader::createNodeFromString(R"({"root": {"embed": "Gui/Nowhere.csb"}})", "inline"),
              nullptr);
    EXPECT_TRUE(logged("Gui/Nowhere.csb"));
    // An embed value that is not a string fails the load like a missing file does.
    EXPECT_EQ(LayoutLoader::createNodeFromString(R"({"root": {"embed": 7}})", "inline"), nullptr);
}

TEST_F(EmbeddedLayoutTest, EmbeddingsThatMultiplyFailInsteadOfBuildingWithoutEnd) {
    // Four small files, each holding 100 copies of the next: 10^8 nodes, well inside the
    // nesting limit. The load stops at a bound on the number of nodes.
    EXPECT_EQ(LayoutLoader::createNode("Gui/Fan0.csb"), nullptr);
    EXPECT_TRUE(logged("more than")) << (logLines.empty() ? "" : logLines.back());
    AutoreleasePool::getInstance().clear();
    // A file under the bound still loads.
    Node* small = LayoutLoader::createNode("Gui/Fan2.csb");
    ASSERT_NE(small, nullptr);
    // Fan2 is two steps from the end of the chain: 100 children with 100 each, about 10,000 nodes,
    // which stays under the bound.
    EXPECT_EQ(small->getChildrenCount(), 100u);
    EXPECT_EQ(small->getChildren()[99]->getChildrenCount(), 100u);
}
