/*
 * Checks that a message tip appears at once on the running common scene, stays for two seconds and
 * leaves no pointer behind. Each test starts a scene, shows tips through the fixture and moves
 * time on with frames(), then compares three views of the same state: the scene's child, its
 * tipSlot and MessageTip::getInstance(). The tip is static state, so the fixture calls deinit()
 * before the base teardown. Where no tip can be shown, the call returns null and the queue stays
 * empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Timeline.h"
#include "testkit/AppWays.h"
#include "engine/ui/Text.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"

namespace {

class MessageTipTest : public uitest::UiTest {
protected:
    void TearDown() override {
        MessageTip::deinit();
        UiTest::TearDown();
    }
    // A tip as a press on the scene shows it.
    static MessageTip* showTip(const std::string& text) {
        return tresk::testsupport::asPressOf(engine::Director::getInstance().getRunningScene(),
                                             [&] { return MessageTip::CreateTips(text); });
    }
    // Gives a missing tip and a missing label their own words, so an empty result can only mean a
    // tip whose text is empty. The path starts with "MessageTip" again because the layout root
    // inside the tip has the same name.
    std::string shownText(uitest::TestCommonScene* scene) {
        auto* tip = scene->getChildByName("MessageTip");
        if (tip == nullptr) return "<none>";
        auto* label = tip->getChildByPathAs<engine::ui::Text>("MessageTip/Root/Cell/Tips");
        return label ? label->getString() : "<no label>";
    }
};

TEST_F(MessageTipTest, ShowsAtOnceAndGoesAtTheFirstTick) {
    auto* scene = startCommonScene();
    MessageTip* tip = showTip("Not enough gold");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(scene->tipSlot, tip);
    EXPECT_EQ(MessageTip::getInstance(), tip);
    EXPECT_EQ(tip->getLocalZOrder(), MessageTip::kSceneZOrder);
    EXPECT_EQ(shownText(scene), "Not enough gold");
    EXPECT_EQ(MessageTip::queuedCount(), 0u);
    auto* root = tip->getChildByName("MessageTip");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getLocalZOrder(), 0);
    EXPECT_EQ(tip->getRoot(), root);
    ASSERT_NE(tip->getTimeline(), nullptr);
    EXPECT_EQ(tip->getTimeline()->getCurrentAnimation(), "Play");
    EXPECT_TRUE(tip->getTimeline()->isPlaying());

    frames(19, 0.1f);  // 1.9 s
    EXPECT_EQ(shownText(scene), "Not enough gold");
    frames(1, 0.1f);  // 2.0 s
    EXPECT_EQ(scene->getChildByName("MessageTip"), nullptr);
    EXPECT_EQ(scene->tipSlot, nullptr);
    EXPECT_EQ(MessageTip::getInstance(), nullptr);
}

TEST_F(MessageTipTest, ANewTipReplacesTheOldOneAndKeepsItsOwnTwoSeconds) {
    auto* scene = startCommonScene();
    showTip("first");
    showTip("second");  // same frame: the first is never drawn
    EXPECT_EQ(shownText(scene), "second");
    int tips = 0;
    // Counts by hand, since a lookup by name returns a single match and would not reveal an old
    // tip left beside the new one.
    for (auto* c : scene->getChildren()) tips += c->getName() == "MessageTip";
    EXPECT_EQ(tips, 1);

    frames(10, 0.1f);  // 1 s later
    MessageTip* third = showTip("third");
    EXPECT_EQ(shownText(scene), "third");
    // 1.0 s and 1.5 s have passed since the second tip. Had the third inherited its timer, it
    // would have gone at 2.0 s.
    frames(15, 0.1f);  // 2.5 s after the second: the third is still up
    EXPECT_EQ(scene->tipSlot, third);
    frames(5, 0.1f);  // 2.0 s after the third
    EXPECT_EQ(scene->tipSlot, nullptr);
}

TEST_F(MessageTipTest, EmptyTextAndSceneExit) {
    auto* scene = startCommonScene();
    // An empty string is a text like any other: the tip still takes the slot and stays up after
    // one second.
    showTip("");
    EXPECT_EQ(shownText(scene), "");
    frames(1, 1.0f);
    EXPECT_NE(scene->tipSlot, nullptr);

    // Leaving the scene: the common scene calls deinit, then empties its own slot.
    MessageTip::deinit();
    EXPECT_EQ(scene->tipSlot, nullptr);
    EXPECT_EQ(MessageTip::getInstance(), nullptr);
    // A scene started after deinit must come up without a tip carried over from the last one.
    auto* next = uitest::TestCommonScene::create();
    tresk::testsupport::asLaunchOf(next, [&] { director().replaceScene(next); });
    frames(1, 0.f);
    EXPECT_EQ(next->getChildByName("MessageTip"), nullptr);
}

TEST_F(MessageTipTest, NoCommonSceneOrNoLayoutShowsNothing) {
    configtest::LogCapture log;
    auto* plain = engine::Scene::create();
    tresk::testsupport::asLaunchOf(plain, [&] { director().runWithScene(plain); });
    frames(1, 0.f);
    // A plain scene is not a common scene, so the tip is refused, and it is not queued for a later
    // scene either.
    EXPECT_EQ(showTip("lost"), nullptr);
    EXPECT_EQ(MessageTip::queuedCount(), 0u);

    auto* scene = uitest::TestCommonScene::create();
    tresk::testsupport::asLaunchOf(scene, [&] { director().replaceScene(scene); });
    frames(1, 0.f);
    // With the root pointing nowhere the layout cannot load; the scene's slot must stay empty and
    // the log must name the layout.
    engine::FileUtils::getInstance().setResourceRoot("/nonexistent");
    EXPECT_EQ(showTip("no layout"), nullptr);
    EXPECT_EQ(scene->tipSlot, nullptr);
    EXPECT_EQ(MessageTip::queuedCount(), 0u);
    EXPECT_TRUE(log.contains("Gui/Tips.csb"));
}

}  // namespace
