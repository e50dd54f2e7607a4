// The growth window's level-road cell on a small layout of its own.
#include <gtest/gtest.h>

#include "data/task/AssignTaskDataManager.h"
#include "engine/Event.h"
#include "engine/LayoutLoader.h"
#include "engine/media/Particles.h"
#include "engine/ui/Widget.h"
#include "testkit/AppWays.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/StoreWindowViews.h"
#include "ui/store/TaskCells.h"

namespace levelroadtest {

using engine::Color3B;
using engine::Node;

// The only reward item these tasks carry. Btn_Hot's tag is compared with it, so it has to differ
// from the task id 40 and from the layout's own tag 7.
constexpr int kReward = 800110;
const Color3B kGrey(127, 127, 127);
// Also the colour of a node that nothing has tinted, so the same constant serves for checking that
// a node was left alone.
const Color3B kWhite(255, 255, 255);

// A level road cell: "best" has two children naming particle files (one missing) and one plain.
constexpr const char* kCell = R"({"root": {"kind": "Node", "name": "Cell", "children": [
  {"kind": "Node", "name": "Level", "children": [
    {"kind": "Text", "name": "Tag"},
    {"kind": "ImageView", "name": "back_off"}, {"kind": "ImageView", "name": "back_on"},
    {"kind": "ImageView", "name": "lock"},
    {"kind": "Node", "name": "best", "visible": false, "children": [
      {"kind": "ImageView", "name": "Star", "position": [12, 34], "customProperty": "Gui/particle/road/star.plist"},
      {"kind": "Node", "name": "Gone", "customProperty": "Gui/particle/road/missing.plist"},
      {"kind": "ImageView", "name": "Plain"}]},
    {"kind": "Layout", "name": "Item", "size": [100, 100], "children": [
      {"kind": "ImageView", "name": "_Back"}, {"kind": "ImageView", "name": "Icon", "visible": false},
      {"kind": "ImageView", "name": "Type", "visible": false}, {"kind": "Text", "name": "Num"},
      {"kind": "Text", "name": "Grade"},
      {"kind": "Node", "name": "Quality", "children": [
        {"kind": "ImageView", "name": "1"}, {"kind": "ImageView", "name": "3"}]},
      {"kind": "Button", "name": "Btn_Hot", "size": [100, 100], "tag": 7}]}]}]}})";

// Fixture for one cell: it registers the reward's config row, its icon frame and one particle
// file, and the helpers then build a cell, fill it from a task, tap a button and count particle
// holders. `holder`, `scene`, `details` and `clicks` come from the base fixture.
class LevelRoadCell : public storeviewtest::StoreViewTest {
protected:
    // The item row goes in before InitConfigData::init() runs. EXPECT_TRUE is used because
    // googletest's ASSERT macros return from the function, which a constructor does not allow.
    LevelRoadCell() {
        root.table("config.item.BaseItemConfig", storeviewtest::itemRow(kReward, 2, 5, 3, "icon_plain.png", "", "Plain"));
        EXPECT_TRUE(InitConfigData::init());
        storeviewtest::addFrames(root, "Sheet/items", {"icon_plain.png"});
        // Only star.plist is written. The layout's "Gone" node names missing.plist, which stays
        // absent so that the unreadable case is covered too.
        root.write("Gui/particle/road/star.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>maxParticles</key><integer>8</integer>"
                   "</dict></plist>");
    }

    // Each call parses kCell again and hangs a new tree under holder, so a loop that calls it per
    // case starts from the layout's own colours, tags and visibility.
    Node* cell() {
        Node* c = engine::LayoutLoader::createNodeFromString(kCell, "level cell");
        holder->addChild(c);
        return c;
    }
    // Builds a task that differs only in status and in having a reward. With withReward false the
    // rewards list stays empty, which is the case where the Item part must not be touched.
    static AssignTaskData task(int status, bool withReward = true) {
        AssignTaskData t;
        t.id = 40;
        t.title = "Level 4";
        t.status = status;
        if (withReward) t.rewards.push_back({kReward, 3});
        return t;
    }
    // Passes c on unchecked, because one test hands in null on purpose to see that the filler
    // copes with it.
    void fill(Node* c, const AssignTaskData& t) { storeview::setLevelTaskCellInfoByTaskData(AssignTaskDataManager::s_pInstance, c, t); }
    // Plays a press and release on the button through its touch handlers. The node must be a
    // Widget, since the result of the cast is used directly.
    static void tap(Node* button) {
        auto* w = dynamic_cast<engine::ui::Widget*>(button);
        engine::Touch touch;
        // The point (5, 5) is local to the button, well inside its 100 by 100 size, and is
        // converted because the touch takes world coordinates.
        touch.startAt(0, w->convertToWorldSpace(engine::Vec2(5, 5)));
        // The release is sent only when the press was accepted; a widget that refuses the touch
        // gets no end event, and tap then has no effect.
        if (w->onTouchBegan(&touch, nullptr)) tresk::testsupport::asPressOf(w, [&] { w->onTouchEnded(&touch, nullptr); });
    }
    // Looks at direct children only and adds 1 for each one named "NewParticle", so a second fill
    // that built another holder would show up as 2.
    static int particleHolders(Node* best) {
        int n = 0;
        for (Node* c : best->getChildren()) n += c->getName() == "NewParticle";
        return n;
    }
};

// Walks the three statuses through the filler. Status 2, for example, must give a white item, show
// back_on and best, hide back_off and lock, and leave one particle holder under best.
TEST_F(LevelRoadCell, StatusesColourTheItemAndShowTheirMarks) {
    struct Case {
        int status;
        Color3B colour;
        bool off, lock, on, best;
    } cases[] = {
        {1, kGrey, true, true, false, false},
        {2, kWhite, false, false, true, true},
        {3, kWhite, false, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.status);
        // A new cell per status, so marks or particles made for status 2 cannot leak into the
        // check for status 3.
        Node* c = cell();
        fill(c, task(k.status));
        Node* level = c->getChildByName("Level");
        EXPECT_EQ(nodes::getText(level->getChildByName("Tag")), "Level 4");
        Node* item = level->getChildByName("Item");
        // The icon became visible with the reward's row, so the count and grade follow it.
        for (const char* n : {"_Back", "Icon", "Num", "Grade", "Quality/3"})
            EXPECT_EQ(item->getChildByPath(n)->getColor(), k.colour) << n;
        // Hidden ones keep their own colour.
        EXPECT_EQ(item->getChildByPath("Type")->getColor(), kWhite);
        EXPECT_EQ(item->getChildByPath("Quality/1")->getColor(), kWhite);
        EXPECT_EQ(level->getChildByName("back_off")->isVisible(), k.off);
        // The colour of back_off is checked even where it is hidden: its tint follows the status
        // and not its visibility.
        EXPECT_EQ(level->getChildByName("back_off")->getColor(), k.colour);
        EXPECT_EQ(level->getChildByName("lock")->isVisible(), k.lock);
        EXPECT_EQ(level->getChildByName("back_on")->isVisible(), k.on);
        Node* best = level->getChildByName("best");
        EXPECT_EQ(best->isVisible(), k.best);
        // The holder is made only for the claimable status; a cell that never was claimable has
        // none.
        EXPECT_EQ(particleHolders(best), k.best ? 1 : 0);
    }
}

// Filling may happen many times on one cell, so the filler has to notice the holder it made
// before. Two fills with status 2 must still leave one holder.
TEST_F(LevelRoadCell, ClaimableMarkMakesItsParticlesOnce) {
    Node* c = cell();
    fill(c, task(2));
    fill(c, task(2));
    Node* best = c->getChildByPath("Level/best");
    ASSERT_EQ(particleHolders(best), 1);
    Node* holderNode = best->getChildByName("NewParticle");
    // Only the child with a readable particle file gives one, placed where that child is.
    ASSERT_EQ(holderNode->getChildrenCount(), 1u);
    // front() relies on the count asserted just above, and the cast is asserted before use, so a
    // wrong node type fails the test instead of crashing it.
    auto* particles = dynamic_cast<engine::ParticleSystem*>(holderNode->getChildren().front());
    ASSERT_NE(particles, nullptr);
    EXPECT_EQ(particles->getFile(), "Gui/particle/road/star.plist");
    // The same numbers as the "position" of the Star node in kCell.
    EXPECT_EQ(particles->getPosition(), engine::Vec2(12, 34));
    EXPECT_EQ(particles->getPositionType(), engine::ParticleSystem::PositionType::Relative);
    // Leaving the claimable state hides the mark and keeps what it made for a return.
    fill(c, task(3));
    EXPECT_FALSE(best->isVisible());
    fill(c, task(2));
    // Still one after claimable, not claimable and claimable again: the hidden holder is used
    // again and not doubled.
    EXPECT_EQ(particleHolders(best), 1);
}

// The filler binds no claim and opens no detail: the growth road window binds its own claimable
// stations (GrowupHUD), in the lobby or not. A claimable station's button carries the task.
TEST_F(LevelRoadCell, TheItemButtonClaimsNothingOfItsOwn) {
    for (int sceneType : {3, 4}) {
        for (int status : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(sceneType) + " " + std::to_string(status));
            scene.type = sceneType;
            Node* c = cell();
            fill(c, task(status));
            Node* hot = c->getChildByPath("Level/Item/Btn_Hot");
            // The tag tells the two cases apart: a claimable cell's button carries the task id 40,
            // any other status the reward's item id.
            EXPECT_EQ(hot->getTag(), status == 2 ? 40 : kReward);
            EXPECT_FALSE(hot->isVisible());
            // The filler leaves the button hidden. It is shown here so that the empty records
            // below mean that no handler acted, and not merely that a hidden button was passed
            // over.
            hot->setVisible(true);
            tap(hot);
            // Neither record is cleared between the six combinations, so an entry from one of them
            // would also fail those after it.
            EXPECT_TRUE(details.opened.empty());
            EXPECT_TRUE(clicks.clicks.empty());
        }
    }
}

// An empty rewards list skips the item but not the status: Btn_Hot keeps tag 7 and _Back stays
// white although status 1 would grey it, while the lock is still shown.
TEST_F(LevelRoadCell, TaskWithoutRewardLeavesTheItemAsItWas) {
    Node* c = cell();
    fill(c, task(1, false));
    Node* item = c->getChildByPath("Level/Item");
    EXPECT_EQ(item->getChildByName("Btn_Hot")->getTag(), 7);
    EXPECT_EQ(item->getChildByName("_Back")->getColor(), kWhite);
    EXPECT_TRUE(c->getChildByPath("Level/lock")->isVisible());
    // A null cell or one without "Level" is left alone.
    fill(nullptr, task(2));
    Node* bare = Node::create();
    holder->addChild(bare);
    fill(bare, task(2));
    // The filler must not create the parts it fails to find.
    EXPECT_EQ(bare->getChildrenCount(), 0u);
}

}  // namespace levelroadtest
