/*
 * Drives the scrolling banners with a simulated clock and checks when pending notices leave their
 * queues and what each channel's text then shows. Notices enter through mgr, which keeps a queue,
 * a current notice and a last show time per channel; the layer takes notices from there and keeps
 * its own wait per channel. Nothing moves until a test calls frame(), so a queued notice stays
 * queued without frames. On a fresh banner a channel's first notice needs two frames to show: one
 * holds it back, the next takes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Text.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/NoticeFixture.h"
#include "ui/common/NoticeLayer.h"

namespace {

using namespace noticetest;

// Gives each test a scene with one banner attached. A test that closes or replaces that banner
// must reassign layer or stop using text() and scrollMs(), which read through it.
class NoticeLayerTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        scene = startCommonScene();
        layer = tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(scene); });
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use
        // layer without checking it again.
        ASSERT_NE(layer, nullptr);
    }
    // One frame of dt milliseconds: the server clock and the scheduler move together.
    void frame(int64_t ms) {
        // The clock moves first, so whatever mainLoop updates already sees the new time. mainLoop
        // takes seconds: 10 ms become 0.01. With 0 ms the scheduler still runs a frame but no time
        // passes.
        advanceMs(ms);
        director().mainLoop(static_cast<float>(ms) / 1000.f);
    }
    // Frames of step ms until total ms have passed; counts the shows of a channel.
    int showsDuring(int channel, int64_t total, int64_t step = 100) {
        int shows = 0;
        // A show is recognised by a changed time stamp. The clock moves by step before each look,
        // so shows in different frames have different stamps, while two in one frame would count
        // once. A step of 0 would never end the loop.
        int64_t last = mgr->getLastShowTime(channel);
        for (int64_t t = 0; t < total; t += step) {
            frame(step);
            if (mgr->getLastShowTime(channel) != last) ++shows;
            last = mgr->getLastShowTime(channel);
        }
        return shows;
    }
    // Null for a channel whose layout has no text, so scrollMs() needs a channel that has one.
    engine::ui::Text* text(int channel) { return layer->getText(channel); }
    // Scroll time in ms of a text on a channel at 50 px/s.
    float scrollMs(int channel, const std::string& s) {
        const float w = engine::ui::measureText(s, text(channel)->getFontSize()).width;
        // The text enters at the right edge of the strip and leaves when its own end passes the
        // left edge, so it travels both widths. A 400 px strip and a 100 px text make 500 px,
        // which is 10 s or 10000 ms.
        return (layer->getRectWidth(channel) + w) / NoticeLayer::kScrollSpeed * 1000.f;
    }

    uitest::TestCommonScene* scene = nullptr;
    NoticeLayer* layer = nullptr;
};

TEST_F(NoticeLayerTest, BuildsOneBannerPerChannel) {
    EXPECT_EQ(layer->getLocalZOrder(), NoticeLayer::kSceneZOrder);
    EXPECT_EQ(layer->getChildByName(NoticeLayer::kRootName), layer->getRootNode());
    for (int i = 0; i < NoticeMgr::kChannelCount; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layer->getCell(i), nullptr);
        ASSERT_NE(text(i), nullptr);
        // Both stay hidden until a notice is shown, so an idle channel leaves no empty strip on
        // the screen.
        EXPECT_FALSE(layer->getCell(i)->isVisible());
        EXPECT_FALSE(text(i)->isVisible());
        EXPECT_GT(layer->getRectWidth(i), 0.f);
    }
}

TEST_F(NoticeLayerTest, ScrollAcrossTheStripThenPause) {
    SSystemNotice first = textNotice("Hello there", 3);
    first.set_playinterval(2);
    mgr->processNotice(first);
    frame(10);  // the first pending notice is held back one frame
    EXPECT_EQ(mgr->getContentList(3).size(), 1u);
    EXPECT_FALSE(text(3)->isVisible());

    frame(10);
    // The clock has not moved since the frame that took the notice, so this is exactly the time
    // that frame stamped as the show.
    const int64_t shownAt = nowMs();
    EXPECT_TRUE(mgr->getContentList(3).empty());
    EXPECT_EQ(mgr->getLastShowTime(3), shownAt);
    EXPECT_EQ(text(3)->getString(), "Hello there");
    const float W = layer->getRectWidth(3);
    const float w = text(3)->getContentSize().width;
    const float D = scrollMs(3, "Hello there");
    // The wait counts from the start of the show, so it holds the scroll and the pause of 2 s
    // together.
    EXPECT_FLOAT_EQ(layer->getNextInterval(3), D + 2000.f);

    frame(0);  // the sequence places and shows the text
    EXPECT_TRUE(text(3)->isVisible());
    EXPECT_TRUE(layer->getCell(3)->isVisible());
    EXPECT_NEAR(text(3)->getPositionX(), W, 0.5f);

    // A second notice waits for the scroll and the pause.
    mgr->processNotice(textNotice("Second", 3));
    // Halfway is cut to whole milliseconds, so the expected position uses half / D instead of 0.5.
    // With W = 400, w = 100 and D = 10000, 5000 ms give 400 - 250 = 150.
    const int64_t half = static_cast<int64_t>(D / 2);
    frame(half);
    EXPECT_NEAR(text(3)->getPositionX(), W - (W + w) * static_cast<float>(half) / D, 1.f);
    // The extra 10 ms make up for the fraction lost when D is cut to an integer; without them the
    // scroll might not quite have ended.
    frame(static_cast<int64_t>(D) - half + 10);
    EXPECT_NEAR(text(3)->getPositionX(), -w, 0.5f);
    EXPECT_FALSE(text(3)->isVisible());
    EXPECT_FALSE(layer->getCell(3)->isVisible());
    EXPECT_EQ(mgr->getContentList(3).size(), 1u);

    // Rounded up so that due is not before the real end of the wait. The next two frames land 5 ms
    // before and 5 ms after it, which pins the moment the second notice is taken.
    const int64_t due = shownAt + static_cast<int64_t>(std::ceil(D + 2000.f));
    frame(due - nowMs() - 5);
    EXPECT_EQ(mgr->getContentList(3).size(), 1u);
    frame(10);
    EXPECT_TRUE(mgr->getContentList(3).empty());
    EXPECT_EQ(text(3)->getString(), "Second");
    // Without a pause of its own the next wait is the scroll plus 30 s.
    EXPECT_FLOAT_EQ(layer->getNextInterval(3), scrollMs(3, "Second") + 30'000.f);
}

TEST_F(NoticeLayerTest, RepeatsNeedALifetime) {
    struct Case {
        const char* name;
        int channel;
        int playInterval;
        int validTime;  // 0: none sent
        int shows;
    };
    // Channel 3 waits the scroll plus 30 s between shows, so a third show would start more than 60
    // s after the first and a lifetime of 60 s leaves two. Channel 1 forgets its current notice
    // after 20 s: with a pause of 0 the repeat comes in time, with 5 s it comes too late.
    const std::vector<Case> cases = {
        {"channel 3 with a lifetime", 3, -1, 600, 3},
        {"channel 3 without a lifetime", 3, -1, 0, 1},
        {"channel 3 past its lifetime", 3, -1, 60, 2},
        {"channel 1 repeats inside 20 s", 1, 0, 600, 3},
        {"channel 1 forgets after 20 s", 1, 5, 600, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a new store and a new banner, so no current notice, show time or
        // wait carries over. mgr must be fetched again because the old pointer ends with the
        // instance.
        NoticeMgr::destroyInstance();
        mgr = NoticeMgr::getInstance();
        tresk::testsupport::closeAsPress(layer);
        layer = tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(scene); });
        SSystemNotice n = textNotice("Repeat me", c.channel);
        n.set_playtimes(3);
        n.set_playinterval(c.playInterval);
        // Left unset for 0, so that the case tests a missing lifetime and not one of zero seconds.
        if (c.validTime > 0) n.set_validtime(c.validTime);
        mgr->processNotice(n);
        EXPECT_EQ(showsDuring(c.channel, 200'000), c.shows);
    }
}

TEST_F(NoticeLayerTest, BattleSceneSkipsFarReachingNotices) {
    sceneType = ui::common::kSceneGame;
    // The last argument is the reach. In the battle scene reach 2 is taken off the queue without
    // being shown, while reach 1 is shown as usual.
    mgr->processNotice(textNotice("lobby only", 1, 2));
    mgr->processNotice(textNotice("everywhere", 2, 1));
    frame(10);
    frame(10);
    EXPECT_TRUE(mgr->getContentList(1).empty());
    EXPECT_EQ(text(1)->getString(), "");
    // A skipped notice sets no wait, so it does not delay the next one on its channel.
    EXPECT_EQ(layer->getNextInterval(1), 0.f);
    EXPECT_EQ(text(2)->getString(), "everywhere");
}

TEST_F(NoticeLayerTest, HornsGoToTheLobbyBar) {
    std::vector<std::string> bar;
    ui::common::setGoldenHornSink([&](const std::string& t) { bar.push_back(t); });
    mgr->AddGoldenHornNotice("horn 1");
    frame(10);
    frame(10);
    EXPECT_EQ(bar, (std::vector<std::string>{"horn 1"}));
    EXPECT_TRUE(mgr->getContentList(5).empty());
    // A horn goes to the sink alone; the strip of channel 5 stays empty.
    EXPECT_EQ(text(5)->getString(), "");

    // Outside the lobby, or without a bar, the message is taken and dropped.
    sceneType = ui::common::kSceneGame;
    // The two reasons for a drop are tested apart: horn 2 has a bar but the wrong scene, horn 3
    // has the right scene but no bar.
    mgr->AddGoldenHornNotice("horn 2");
    frame(10);
    ui::common::setGoldenHornSink(nullptr);
    sceneType = ui::common::kSceneMain;
    mgr->AddGoldenHornNotice("horn 3");
    frame(10);
    EXPECT_EQ(bar, (std::vector<std::string>{"horn 1"}));
    EXPECT_TRUE(mgr->getContentList(5).empty());
}

// The chat store's horn line comes as its notice: the running scene's banner takes it, once,
// and a cut scene's banner takes none.
TEST_F(NoticeLayerTest, AStoresHornLineReachesTheBarThroughTheRunningScenesBanner) {
    std::vector<std::string> bar;
    ui::common::setGoldenHornSink([&](const std::string& t) { bar.push_back(t); });
    // The result tells whether a banner took the line: true while the scene runs, false once it is
    // cut.
    auto post = [](const std::string& line) {
        return data::StoreNotices<data::GoldenHornNotice>::post(engine::doors::key(), {line});
    };
    EXPECT_TRUE(post("horn 1"));
    frame(10);
    frame(10);
    EXPECT_EQ(bar, (std::vector<std::string>{"horn 1"}));

    // A scene built but not running has a banner too: it queues nothing (a second copy would
    // push the first out of the queue as shown).
    frame(10);
    auto* below = uitest::TestCommonScene::create();
    ASSERT_NE(tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(below); }), nullptr);
    const int64_t shownAt = mgr->getLastShowTime(NoticeMgr::kHornChannel);
    EXPECT_TRUE(post("horn 2"));
    EXPECT_EQ(mgr->getContentList(NoticeMgr::kHornChannel).size(), 1u);
    // The size alone would be 1 even with a second copy, since a new horn pushes out the old one.
    // That push counts as a show and would change the stamp, so the unchanged stamp is the real
    // proof.
    EXPECT_EQ(mgr->getLastShowTime(NoticeMgr::kHornChannel), shownAt);
    frame(10);
    EXPECT_EQ(bar, (std::vector<std::string>{"horn 1", "horn 2"}));

    director().cutRunningScene();
    EXPECT_FALSE(post("horn 3"));
    // The line is not kept for later either, so bringing the scene back does not show horn 3 late.
    EXPECT_TRUE(mgr->getContentList(NoticeMgr::kHornChannel).empty());
    frame(10);
    director().uncutRunningScene();
    frame(10);
    EXPECT_EQ(bar, (std::vector<std::string>{"horn 1", "horn 2"}));
}

TEST_F(NoticeLayerTest, PanelChannelIsLeftToItsReaders) {
    // Reach 4 overrides the channel: sent for channel 1, the notice lands in channel 6, where the
    // banner leaves it until a reader pops it.
    mgr->processNotice(textNotice("lottery news", 1, 4));
    for (int i = 0; i < 5; ++i) frame(1000);
    ASSERT_EQ(mgr->getContentList(6).size(), 1u);
    EXPECT_EQ(text(6)->getString(), "");
    EXPECT_TRUE(mgr->getContentList(1).empty());
    EXPECT_EQ(mgr->getContentList(6).front().text, "lottery news");
    mgr->popFrontContent(6);
    EXPECT_TRUE(mgr->getContentList(6).empty());
}

TEST_F(NoticeLayerTest, NewSceneShowsAPendingNoticeOneFrameAfterEntry) {
    mgr->processNotice(textNotice("first", 4));
    mgr->processNotice(textNotice("second", 4));
    frame(10);
    frame(10);
    EXPECT_EQ(text(4)->getString(), "first");
    frame(1000);
    EXPECT_EQ(mgr->getContentList(4).size(), 1u);

    auto* next = uitest::TestCommonScene::create();
    // Switched to by a press in the running scene.
    tresk::testsupport::asPressOf(director().getRunningScene(), [&] { director().replaceScene(next); });
    frame(10);
    // text() reads through layer, so it has to point at the new scene's banner from here on.
    layer = tresk::testsupport::asSceneEntry([&] { return NoticeLayer::attachTo(next); });
    frame(10);
    EXPECT_EQ(mgr->getContentList(4).size(), 1u);
    frame(10);
    // "first" had scrolled for only about a second, yet the new banner does not wait for the rest
    // of it.
    EXPECT_TRUE(mgr->getContentList(4).empty());
    EXPECT_EQ(text(4)->getString(), "second");
}

// A banner opened while the scene's banner scrolls a notice shows that notice where it stands
// and waits as the scene's banner waits: it takes no later notice off the queue, which the
// scene's banner still shows only after its pause.
TEST_F(NoticeLayerTest, ABannerOpenedDuringAScrollShowsItWhereItStandsAndTakesNothingMore) {
    mgr->processNotice(textNotice("first", 4));
    mgr->processNotice(textNotice("second", 4));
    frame(10);
    frame(10);
    frame(0);
    ASSERT_EQ(text(4)->getString(), "first");
    // At 50 px/s this moves the text 100 px, so a later banner that started from the right edge
    // would clearly miss the position.
    frame(2000);
    NoticeLayer* later = tresk::testsupport::openedOnScene<NoticeLayer>(scene, "NoticeLayer", NoticeLayer::kSceneZOrder,
                                                                        [] { return NoticeLayer::open(nullptr); });
    ASSERT_NE(later, nullptr);
    for (int i = 0; i < 3; ++i) {
        frame(10);
        SCOPED_TRACE(i);
        EXPECT_EQ(later->getText(4)->getString(), "first");
        EXPECT_TRUE(later->getText(4)->isVisible());
        EXPECT_NEAR(later->getText(4)->getPositionX(), text(4)->getPositionX(), 1.f);
        EXPECT_EQ(mgr->getContentList(4).size(), 1u);
    }
    // Equal waits from the same show time keep both banners from taking "second" before the pause
    // is over.
    EXPECT_FLOAT_EQ(later->getNextInterval(4), layer->getNextInterval(4));
}

TEST_F(NoticeLayerTest, ChannelWithoutTextConsumesItsNotices) {
    // The full banner must go first, or it would take the notices itself and the test would prove
    // nothing about the one with gaps.
    tresk::testsupport::closeAsPress(layer);
    auto* gaps = tresk::testsupport::openedOnScene<NoticeLayer>(scene, "NoticeLayer", NoticeLayer::kSceneZOrder, [] {
        NoticeLayer* made = NoticeLayer::create();
        if (made != nullptr) made->initLayer("Gui/BroadcastGaps.csb");
        return made;
    });
    ASSERT_NE(gaps, nullptr);
    ASSERT_NE(gaps->getText(0), nullptr);
    EXPECT_EQ(gaps->getText(1), nullptr);
    EXPECT_EQ(gaps->getCell(2), nullptr);
    for (const char* t : {"a", "b"}) {
        mgr->processNotice(textNotice(t, 1));
        mgr->processNotice(textNotice(t, 2));
    }
    // Two notices per channel need one frame of holding back and one frame each; the fourth is
    // spare. This works only because a notice that cannot be shown sets no wait.
    for (int i = 0; i < 4; ++i) frame(10);
    EXPECT_TRUE(mgr->getContentList(1).empty());
    EXPECT_TRUE(mgr->getContentList(2).empty());
    EXPECT_EQ(gaps->getNextInterval(1), 0.f);
}

}  // namespace
