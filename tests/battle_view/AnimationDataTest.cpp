/*
 * Checks how a clip text becomes a start, a duration and a loop flag, and how one shared manager
 * loads clip tables, plays clips on a 3D sprite and runs queued sprite loads. Clip texts count in
 * frames, while the parsed values are seconds at 0.033333335 s a frame. Each test that plays a
 * clip adds the model's table first. A playing clip is an action under one tag on the sprite, so
 * the tests follow that action, the animation time and the visibility while frames are stepped.
 */
#include <gtest/gtest.h>

#include "ViewFixture.h"
#include "engine/Actions.h"
#include "engine/media/Sprite3D.h"
#include "testkit/AppWays.h"

using namespace viewtest;

TEST(ClipValueTest, DecimalFormsLoadAndEverythingElseIsSkipped) {
    struct Case {
        const char* text;
        bool ok;
        int start, end;
        bool loop;
    };
    // A lone number is a clip of no length that loops; a trailing ",0" turns looping off and
    // another number, such as 2, leaves it on. "31-40,0" thus starts at 31 frames, about 1.033 s,
    // lasts 9 frames, 0.3 s, and plays once. A range that runs backwards, a half-written one,
    // spaces, signs, fractions, hex and a number too big for an int are all refused.
    const Case cases[] = {
        {"12", true, 12, 12, true},        {"0-30", true, 0, 30, true},      {"5,0", true, 5, 5, false},
        {"31-40,0", true, 31, 40, false}, {"31-40,2", true, 31, 40, true},  {"40-30", false, 0, 0, false},
        {"", false, 0, 0, false},          {"-5", false, 0, 0, false},       {"x-1", false, 0, 0, false},
        {"1-", false, 0, 0, false},        {"1,", false, 0, 0, false},       {"1-2,3,4", false, 0, 0, false},
        {" 1", false, 0, 0, false},        {"1.5", false, 0, 0, false},      {"99999999999", false, 0, 0, false},
        {"0x10", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto f = AnimationDataMgr::parseClipValue(c.text);
        ASSERT_EQ(f.has_value(), c.ok);
        // A refused text yields an empty optional, which must not be dereferenced by the checks
        // below.
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(f->startTime, static_cast<float>(c.start) * 0.033333335f);
        EXPECT_FLOAT_EQ(f->duration, static_cast<float>(c.end - c.start) * 0.033333335f);
        EXPECT_EQ(f->loop, c.loop);
    }
    // The length is end minus start: "0-30" lasts 30 frames, about one second, not 31.
    auto stand = AnimationDataMgr::parseClipValue("0-30");
    EXPECT_FLOAT_EQ(stand->duration, 30 * 0.033333335f);
}

class AnimationDataMgrTest : public ViewTest {};

TEST_F(AnimationDataMgrTest, ClipFileLoadsOnceAndSkipsBadValues) {
    auto* mgr = AnimationDataMgr::getInstance();
    EXPECT_FALSE(mgr->addFrameInfo("Models/none.c3b"));
    EXPECT_FALSE(mgr->addFrameInfo("Spine/slime.atlas"));  // no clip file beside it
    ASSERT_TRUE(mgr->addFrameInfo("Models/mage.c3b"));
    // Bad values do not fail the load: it still returns true, and the log names the entries.
    EXPECT_TRUE(logged("'bad'"));
    EXPECT_TRUE(logged("'back'"));
    FrameInfo* stand = mgr->getFrameInfo("Models/mage.c3b", "stand");
    ASSERT_NE(stand, nullptr);
    EXPECT_FLOAT_EQ(stand->duration, 30 * 0.033333335f);
    EXPECT_EQ(mgr->getFrameInfo("Models/mage.c3b", "bad"), nullptr);
    EXPECT_NE(mgr->getFrameInfo("Models/mage.c3b", "walk"), nullptr);
    // A second read keeps the first table.
    EXPECT_FALSE(mgr->addFrameInfo("Models/mage.c3b"));
    // The same pointer comes back, so records handed out before the refused second read stay in
    // use.
    EXPECT_EQ(mgr->getFrameInfo("Models/mage.c3b", "stand"), stand);
}

TEST_F(AnimationDataMgrTest, PlayingClipsByKey) {
    auto* mgr = AnimationDataMgr::getInstance();
    mgr->addFrameInfo("Models/mage.c3b");
    engine::Sprite3D* m = engine::Sprite3D::create("Models/mage.c3b");
    world->addChild(m);
    // The key is a clip name, '_' and a direction. The fourth argument is the clip playing so far,
    // and it comes back unchanged when nothing can be started, as here without a model.
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(nullptr, "Models/mage.c3b", "walk_0", "stand", false, false), "stand"); });
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(m, "Models/mage.c3b", "walk", "stand", false, false), "stand"); });  // no '_'
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(m, "Models/mage.c3b", "walk_3", "", false, false), "walk"); });
    auto* running = m->getActionByTag(AnimationDataMgr::kClipTag);
    ASSERT_NE(running, nullptr);
    // Another direction of the same clip does not restart it; an unknown clip changes nothing.
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(m, "Models/mage.c3b", "walk_2", "walk", false, false), "walk"); });
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(m, "Models/mage.c3b", "fly_0", "walk", false, false), "walk"); });
    EXPECT_EQ(m->getActionByTag(AnimationDataMgr::kClipTag), running);
    frame(0.5f);
    // Animation time runs along the model's whole timeline, not from the clip's start: "walk"
    // begins at frame 31, about 1.033 s, so half a second later it reads about 1.533 s.
    EXPECT_NEAR(m->getAnimationTime(), 31 * 0.033333335f + 0.5f, 1e-4);
}

TEST_F(AnimationDataMgrTest, AOneShotClipHiddenUntilPlayedShowsAfterItsStartAndHidesAtItsEnd) {
    auto* mgr = AnimationDataMgr::getInstance();
    mgr->addFrameInfo("Models/mage.c3b");
    engine::Sprite3D* m = engine::Sprite3D::create("Models/mage.c3b");
    world->addChild(m);
    tresk::testsupport::asOpeningOf("the test's window", [&] { EXPECT_EQ(mgr->playModelAnimation(m, "Models/mage.c3b", "hit_0", "", true, false), "hit"); });
    EXPECT_FALSE(m->isVisible());
    frame(1.0f);
    EXPECT_FALSE(m->isVisible());  // the start delay is 31 frames, about 1.03 s
    frame(0.1f);
    EXPECT_TRUE(m->isVisible());
    // The steps add up to 1.45 s, by which time the clip has ended and the model is hidden again.
    frame(0.35f);
    EXPECT_FALSE(m->isVisible());
}

TEST_F(AnimationDataMgrTest, LoadSlotsAreReusedOnceDoneAndClearedWithPendingLoads) {
    auto* mgr = AnimationDataMgr::getInstance();
    int calls = 0;
    auto cb = [&calls](engine::Sprite3D* m, VELoadInfo* info) {
        // Setting done on the record passed in is what gives its slot back for a later load.
        ++calls;
        info->done = true;
    };
    VELoadInfo info;
    info.entityKey = 7;
    // Nothing is pumped in between, so no record is done yet and each load needs a slot of its
    // own, 0 to 4.
    for (int i = 0; i < 5; ++i) mgr->addSprite("Models/mage.c3b", cb, info);
    EXPECT_EQ(mgr->getLoadSlotCount(), 5u);
    EXPECT_EQ(mgr->getLoadSlot(4)->slot, 4);
    engine::AsyncTasks::getInstance().pump();
    EXPECT_EQ(calls, 5);
    // All five records are done by now, so the sixth load takes slot 0 again, and done has to
    // start out false there.
    mgr->addSprite("Models/mage.c3b", cb, info);
    EXPECT_EQ(mgr->getLoadSlot(0)->slot, 0);
    EXPECT_FALSE(mgr->getLoadSlot(0)->done);
    // Cleared before it ran: the callback never sees a freed record.
    mgr->clearFrameInfo();
    engine::AsyncTasks::getInstance().pump();
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(mgr->getLoadSlot(0), nullptr);
}
