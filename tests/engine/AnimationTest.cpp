/*
 * Plays skeleton and armature animations in small and huge frame steps, and checks both the order
 * of the listener calls and the position where playback ends up. The skeleton cases compare a call
 * record filled by the listeners that star() installs, and clear it between steps. The armature
 * cases first load data into a process-wide manager, because an armature cannot be created before
 * its data is there. Callbacks run inside the step, so several cases replace, move or destroy what
 * is playing from within one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "MediaFixture.h"
#include "engine/media/Armature.h"
#include "engine/media/Skeleton.h"

using namespace engine;

// Turns listener calls into strings, so that one vector comparison checks what fired, for which
// animation and in which order.
class SkeletonTest : public MediaTest {
protected:
    // Gives null when the files fail to load, in which case no listener is set. The listeners
    // capture this and write to calls, so the skeleton must not report anything once the fixture
    // is gone. A listener set later on the skeleton replaces the one given here and its lines no
    // longer appear in calls.
    SkeletonAnimation* star() {
        auto* s = SkeletonAnimation::createWithJsonFile("Spine/star.json", "Spine/star.atlas");
        if (s) {
            s->setName("star");
            s->setStartListener([this](TrackEntry* e) { calls.push_back("start " + e->animation); });
            s->setCompleteListener([this](TrackEntry* e) { calls.push_back("complete " + e->animation); });
            s->setEndListener([this](TrackEntry* e) { calls.push_back("end " + e->animation); });
            s->setEventListener([this](TrackEntry* e, const SkeletonEvent& ev) {
                // Events are recorded under their own name, so "hit star_glow" stands beside
                // "start star_glow" in the same record.
                calls.push_back(ev.name + " " + e->animation);
            });
        }
        return s;
    }
    // Grows across frames. Clearing it after a comparison makes the next one cover just the frames
    // run since.
    std::vector<std::string> calls;
};

TEST_F(SkeletonTest, FilesAndDurations) {
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("Spine/none.json", "Spine/star.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("Spine/star.json", "Spine/none.atlas"), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("Spine/broken.json", "Spine/broken.atlas"), nullptr);
    // Durations do not change with the extra 2.f argument: star_glow lasts 0.5 s here and also in
    // the playback cases, which leave it out.
    auto* s = SkeletonAnimation::createWithJsonFile("Spine/star.json", "Spine/star.atlas", 2.f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(80, 100));
    EXPECT_FLOAT_EQ(s->findAnimation("star_glow")->duration, 0.5f);
    EXPECT_FLOAT_EQ(s->findAnimation("star_black")->duration, 0.3f);  // latest key time
    // This animation takes its length from the default constant, not from a key time.
    EXPECT_FLOAT_EQ(s->findAnimation("animation")->duration, SkeletonAnimation::kDefaultDuration);
    // An unknown name gives no entry and leaves the track empty, so callers must check the result
    // before using it.
    EXPECT_EQ(s->setAnimation(0, "none", true), nullptr);
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

// The events of star_glow sit at fixed offsets in its 0.5 s pass. The hit comes later than 0.1 s
// and no later than 0.3 s, which decides what each step below reports.
TEST_F(SkeletonTest, EventsAndCompletionInTickOrder) {
    auto* scene = startScene();
    auto* s = star();
    scene->addChild(s);
    s->setAnimation(0, "star_glow", true);
    frames(3, 0.1f);  // t = 0.3: begin and hit passed
    EXPECT_EQ(calls, (std::vector<std::string>{"start star_glow", "begin star_glow", "hit star_glow"}));
    calls.clear();
    frames(3, 0.1f);  // t = 0.6: one pass complete, the next one begun
    // The pass ends at 0.5 and the next begins at the same moment. At 0.6 the new pass is only 0.1
    // s old, so its hit is still to come.
    EXPECT_EQ(calls, (std::vector<std::string>{"complete star_glow", "begin star_glow"}));
    EXPECT_EQ(s->getCurrent(0)->completions, 1);
    calls.clear();
    // A long frame covers every pass it spans.
    frames(1, 1.0f);  // t = 1.6
    // From 0.6 to 1.6 the step crosses the hit of the second pass, its end at 1.0, the whole third
    // pass and its end at 1.5. The fourth pass has begun but is 0.1 s old, so the list ends with a
    // begin.
    EXPECT_EQ(calls, (std::vector<std::string>{"hit star_glow", "complete star_glow", "begin star_glow",
                                               "hit star_glow", "complete star_glow", "begin star_glow"}));
}

TEST_F(SkeletonTest, QueuedAnimationsTakeOverAfterTheirDelay) {
    auto* scene = startScene();
    auto* s = star();
    scene->addChild(s);
    s->setAnimation(0, "star_black", false);
    // Without a delay argument the queued entry waits for the one before it to finish, here until
    // t = 0.3.
    s->addAnimation(0, "star_glow", false);         // after star_black's 0.3 s
    s->addAnimation(1, "star_black", true, 0.25f);  // an empty track waits 0.25 s
    frames(2, 0.1f);
    // At t = 0.2 neither wait is over: track 0 needs 0.3 s and track 1 needs 0.25 s. Queuing alone
    // reports nothing.
    EXPECT_EQ(calls, (std::vector<std::string>{"start star_black"}));
    calls.clear();
    frames(1, 0.1f);  // t = 0.3
    // Track 0 steps before track 1.
    EXPECT_EQ(calls, (std::vector<std::string>{"complete star_black", "end star_black", "start star_glow",
                                               "start star_black"}));
    EXPECT_EQ(s->getCurrent(0)->animation, "star_glow");
    EXPECT_EQ(s->getCurrent(1)->animation, "star_black");
    calls.clear();
    // An entry that does not loop completes once and remains the current one, so getCurrent still
    // returns it after 0.6 s.
    frames(6, 0.1f);  // star_glow runs its 0.5 s once and stays
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "complete star_glow"), 1);
    EXPECT_EQ(s->getCurrent(0)->animation, "star_glow");
    calls.clear();
    // Clearing reports an end for each current entry, in track order, before the tracks read as
    // empty.
    s->clearTracks();
    EXPECT_EQ(calls, (std::vector<std::string>{"end star_glow", "end star_black"}));
    EXPECT_EQ(s->getCurrent(0), nullptr);
}

TEST_F(SkeletonTest, ListenersMayReplaceTheAnimation) {
    auto* scene = startScene();
    auto* s = star();
    scene->addChild(s);
    TrackEntry* e = s->setAnimation(0, "star_glow", false);
    // setAnimation sends its end and start calls at once, from inside this listener. That is why
    // "end star_glow" and "start star_black" come before "complete star_glow" in the expected
    // list. The replaced entry must stay readable until the skeleton-wide listener has had it.
    s->setTrackCompleteListener(e, [s](TrackEntry*) { s->setAnimation(0, "star_black", true); });
    frames(6, 0.1f);
    EXPECT_EQ(s->getCurrent(0)->animation, "star_black");
    // The entry's own listener runs first; the skeleton-wide one still hears the completion.
    std::vector<std::string> expect = {"start star_glow", "begin star_glow",  "hit star_glow",
                                       "end star_glow",   "start star_black", "complete star_glow"};
    EXPECT_EQ(calls, expect);
}

TEST_F(SkeletonTest, EndListenersMayRemoveTheirSkeleton) {
    // An end listener that takes the skeleton off the scene (its last reference) while the
    // skeleton is replacing or clearing what it plays.
    using Change = void (*)(SkeletonAnimation*);
    // The plus sign turns each captureless lambda into a plain function pointer, so the three
    // share one type and fit in one list.
    for (Change change :
         {+[](SkeletonAnimation* s) { s->setAnimation(0, "star_black", false); },
          +[](SkeletonAnimation* s) { s->clearTrack(0); }, +[](SkeletonAnimation* s) { s->clearTracks(); }}) {
        auto* scene = startScene();
        auto* s = star();
        scene->addChild(s);
        s->setAnimation(0, "star_glow", true);
        // A queued entry and a second track leave the skeleton more to deal with after the first
        // end call, which is when it loses its last reference.
        s->addAnimation(0, "star_black", false);
        s->setAnimation(1, "star_black", true);
        frames(1, 0.1f);  // the pool lets go: the scene holds the only reference
        // If anything else held a reference, removing the skeleton from the scene would not
        // destroy it and the case would prove nothing.
        ASSERT_EQ(s->getReferenceCount(), 1u);
        int ends = 0;
        s->setEndListener([&ends, s](TrackEntry*) {
            ++ends;
            // clearTracks can report more than one end. The check keeps the second call from
            // removing a skeleton that has already left the scene.
            if (s->getParent()) s->removeFromParent();
        });
        // From here on s may be gone, so the checks below look at the counter and the scene and
        // not at the skeleton.
        change(s);
        // Replacing or clearing track 0 ends one entry, while clearing all tracks may end two,
        // hence at least one.
        EXPECT_GE(ends, 1);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(SkeletonTest, SlotPicturesFromSpriteFrames) {
    // The pictures are looked up by frame name, so the sheet has to be loaded before a slot can
    // take one.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("Media/icons.plist"));
    auto* s = star();
    EXPECT_TRUE(s->replaceAttachmentPicture("tiers_2", "tiers_3", "coin.png"));
    EXPECT_EQ(s->getAttachment("tiers_2"), "tiers_3");
    EXPECT_EQ(s->getSlotPicture("tiers_2"), "coin.png");
    EXPECT_FALSE(s->replaceAttachmentPicture("tiers_9", "tiers_3", "coin.png"));
    // A picture name that is not found makes the call fail and leaves the slot without a
    // replacement picture.
    EXPECT_FALSE(s->replaceAttachmentPicture("rome_1", "rome_1", "nothing.png"));
    EXPECT_EQ(s->getSlotPicture("rome_1"), "");
    EXPECT_FALSE(s->setAttachment("none", "x"));
    s->setOpacity(100);
    EXPECT_EQ(s->getOpacity(), 100);
}

// The armature data and the update scale are static and outlive a case, so they are reset on both
// sides of it. A scale of 2 left behind by one case would make the next one run twice as many
// frames per step.
class ArmatureTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        ArmatureDataManager::getInstance().clear();
        Armature::SetUpdateScale(1.f);
    }
    void TearDown() override {
        MediaTest::TearDown();
        ArmatureDataManager::getInstance().clear();
        Armature::SetUpdateScale(1.f);
    }
};

TEST_F(ArmatureTest, SyncAndAsyncLoads) {
    auto& m = ArmatureDataManager::getInstance();
    EXPECT_EQ(Armature::create("hero"), nullptr);
    EXPECT_FALSE(m.addArmatureFileInfo("Armature/none.json"));
    // A file that is found but gives no usable armature counts as not loaded.
    EXPECT_FALSE(m.addArmatureFileInfo("Armature/noname.json"));
    EXPECT_FALSE(m.isArmatureInfoLoaded("Armature/noname.json"));

    std::vector<float> done;
    // An asynchronous request finishes in pump(), not here. Until then the file counts as loading,
    // not as loaded, and its data cannot be fetched. The callback gets 1 for success and 0 for
    // failure.
    m.addArmatureFileInfoAsync("Armature/hero.json", [&](float p) { done.push_back(p); });
    m.addArmatureFileInfoAsync("Armature/none.json", [&](float p) { done.push_back(p); });
    EXPECT_TRUE(m.isLoadingArmatureInfoAsync("Armature/hero.json"));
    EXPECT_FALSE(m.isArmatureInfoLoaded("Armature/hero.json"));
    EXPECT_EQ(m.getArmatureData("hero"), nullptr);
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(done, (std::vector<float>{1.f, 0.f}));
    EXPECT_FALSE(m.isLoadingArmatureInfoAsync("Armature/hero.json"));
    EXPECT_TRUE(m.isArmatureInfoLoaded("Armature/hero.json"));
    EXPECT_FALSE(m.isArmatureInfoLoaded("Armature/none.json"));

    // Every request is answered, also a second one for a file already loading and one whose
    // load was dropped by removing the file's data.
    done.clear();
    m.removeArmatureFileInfo("Armature/hero.json");
    m.addArmatureFileInfoAsync("Armature/hero.json", [&](float p) { done.push_back(p); });
    // Adding 10 tells the two callbacks apart: with success reported as 1, the second one records
    // 11. Both are answered, in the order they asked.
    m.addArmatureFileInfoAsync("Armature/hero.json", [&](float p) { done.push_back(p + 10.f); });
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(done, (std::vector<float>{1.f, 11.f}));
    done.clear();
    m.removeArmatureFileInfo("Armature/hero.json");
    m.addArmatureFileInfoAsync("Armature/hero.json", [&](float p) { done.push_back(p); });
    // Removing the file while its load is pending cancels the result but not the answer: the
    // callback still runs, with 0, and nothing is left loaded or loading.
    m.removeArmatureFileInfo("Armature/hero.json");
    AsyncTasks::getInstance().pump();
    EXPECT_EQ(done, (std::vector<float>{0.f}));
    EXPECT_FALSE(m.isLoadingArmatureInfoAsync("Armature/hero.json"));
    EXPECT_FALSE(m.isArmatureInfoLoaded("Armature/hero.json"));
    // The cancelled request left no data, so the file is loaded again, this time at once, for the
    // checks below.
    ASSERT_TRUE(m.addArmatureFileInfo("Armature/hero.json"));

    Armature* a = Armature::create("hero", true);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->isSkinRenderMode());
    EXPECT_EQ(a->getBones().size(), 2u);
    EXPECT_EQ(a->getBone("weapon")->getParentBoneName(), "body");
    a->setPosition(100, 50);
    // The box is 80 wide and 120 high. It is centred on x, 100 - 40 = 60, and starts at the
    // armature's own y of 50.
    EXPECT_EQ(a->getBoundingBox(), Rect(60, 50, 80, 120));
    EXPECT_EQ(a->getBone("none"), nullptr);
}

TEST_F(ArmatureTest, PlayCompletesAndReportsFrames) {
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("Armature/hero.json"));
    auto* scene = startScene();
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    std::vector<std::string> calls;
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, ArmatureAnimation::MovementEventType t, const std::string& id) {
            // Indexed by the value of the event type, so the order of these names must match the
            // order of the enum.
            const char* names[] = {"start", "complete", "loop"};
            calls.push_back(std::string(names[int(t)]) + " " + id);
        });
    a->getAnimation()->setFrameEventCallFunc(
        [&](Bone*, const std::string& ev, int, int) { calls.push_back("frame " + ev); });
    // An unknown movement is ignored: nothing becomes current and no start is reported.
    a->getAnimation()->play("none");
    EXPECT_TRUE(a->getAnimation()->getCurrentMovementID().empty());

    a->getAnimation()->play("attack1_0");  // 15 frames at 30 per second, once
    EXPECT_EQ(a->getAnimation()->getLastBlendFrames(), 0);
    frames(5, 0.1f);  // frame 15 reached at 0.5 s
    EXPECT_EQ(calls, (std::vector<std::string>{"start attack1_0", "frame hit", "complete attack1_0"}));
    EXPECT_TRUE(a->getAnimation()->isComplete());
    // Frames count from 0, so a finished movement of 15 frames rests on index 14.
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 14);

    calls.clear();
    a->getAnimation()->play("stand_0", 0);
    EXPECT_TRUE(a->getAnimation()->isLooping());
    // The scale multiplies the time given to the armature: 6 * 0.1 s * 2 * 30 frames per second is
    // 36 frames. The movement has 30, which leaves one loop and index 6.
    Armature::SetUpdateScale(2.f);
    frames(6, 0.1f);  // 1.2 s of animation: 36 frames, one loop
    EXPECT_EQ(calls, (std::vector<std::string>{"start stand_0", "loop stand_0"}));
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 6);
    // With no second argument the blend length is 4 frames for this movement, where attack1_0 gave
    // 0.
    a->getAnimation()->play("stand_0");
    EXPECT_EQ(a->getAnimation()->getLastBlendFrames(), 4);
    // The third argument overrides the movement's own looping: 0 turns it off for stand_0, which
    // looped above.
    a->getAnimation()->play("stand_0", -1, 0);
    EXPECT_FALSE(a->getAnimation()->isLooping());
}

TEST_F(ArmatureTest, CallbacksMayRestartOrMoveTheMovement) {
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("Armature/hero.json"));
    auto* scene = startScene();
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    auto* anim = a->getAnimation();
    // The hit at frame 6 restarts the attack: the step ends there, at the start.
    int hits = 0;
    anim->setFrameEventCallFunc([&](Bone*, const std::string&, int, int) {
        // Only the first hit restarts the movement. Without the counter each replay could trigger
        // another.
        if (++hits == 1) anim->play("attack1_0");
    });
    anim->play("attack1_0");
    frames(1, 0.3f);  // 9 frames
    EXPECT_EQ(hits, 1);
    // The step would have run 9 frames, but the restart at frame 6 drops the other 3. Had they
    // been carried over, playback would stand at 3.
    EXPECT_EQ(anim->getCurrentFrame(), 0.f);
    EXPECT_FALSE(anim->isComplete());
    // A loop's end that moves the playback to frame 10 of the same movement.
    anim->setFrameEventCallFunc(nullptr);
    anim->setMovementEventCallFunc(
        [&](Armature*, ArmatureAnimation::MovementEventType t, const std::string&) {
            if (t == ArmatureAnimation::MovementEventType::LoopComplete) anim->gotoAndPlay(10);
        });
    anim->play("stand_0", 0, 1);
    frames(1, 1.1f);  // 33 frames: one loop, then 3 more
    // The loop ends at frame 30 and the callback moves playback to 10. The 3 frames left of the
    // step are dropped, otherwise the index would be 13.
    EXPECT_EQ(anim->getCurrentFrameIndex(), 10);
}

TEST_F(ArmatureTest, ProgressSurvivesAReplay) {
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("Armature/hero.json"));
    auto* scene = startScene();
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    auto* anim = a->getAnimation();
    anim->play("stand_0", 0, 1);
    // 0.425 s * 30 gives 12.75, so the whole frame is 12 and the progress within it 0.75.
    frames(1, 0.425f);  // 12.75 frames
    int index = anim->getCurrentFrameIndex();
    float percent = anim->getCurrentPercent();
    float progress = anim->getFrameProgress();
    EXPECT_EQ(index, 12);
    EXPECT_FLOAT_EQ(progress, 0.75f);
    anim->play("stand_0", 0, 1);  // restarts at frame 0
    EXPECT_EQ(anim->getCurrentFrameIndex(), 0);
    // The three setters are applied one after the other and must agree, not add up: frame 12 and
    // progress 0.75 give 12.75 again, whatever the percentage has already set.
    anim->gotoAndPlay(index);
    anim->setCurrentPercent(percent);
    anim->setFrameProgress(progress);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 12);
    EXPECT_FLOAT_EQ(anim->getCurrentFrame(), 12.75f);
    EXPECT_FLOAT_EQ(anim->getCurrentPercent(), percent);
    // Out-of-range positions are clamped to the movement.
    anim->gotoAndPause(99);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 29);
    // Playback is paused at the last of the 30 frames, so a further step leaves the index alone.
    frames(1, 0.1f);
    EXPECT_EQ(anim->getCurrentFrameIndex(), 29);
    anim->setCurrentPercent(-1.f);
    EXPECT_EQ(anim->getCurrentFrame(), 0.f);
}

TEST_F(ArmatureTest, BoneColoursDisplaysAndPreparation) {
    auto& m = ArmatureDataManager::getInstance();
    ASSERT_TRUE(m.addArmatureFileInfo("Armature/hero.json"));
    Armature* a = Armature::create("hero");
    // Colour values set on the armature are passed on to its bones, which the loop below reads
    // back one by one.
    a->setAddColor(Color4B(10, 20, 30, 0));
    a->setChangeColor(0.5f);
    a->setBaseColor(0.1f, 0.2f, 0.3f);
    a->setRange2(0.7f);
    for (Bone* b : a->getBones()) {
        EXPECT_EQ(b->addColor, Color4B(10, 20, 30, 0));
        EXPECT_EQ(b->changeColor, 0.5f);
        EXPECT_EQ(b->baseColor[2], 0.3f);
        EXPECT_EQ(b->range2, 0.7f);
    }
    Bone* body = a->getBone("body");
    body->colorMode = 2;
    body->setVisible(false);
    EXPECT_EQ(body->getDisplayName(), "hero_body.png");
    EXPECT_TRUE(body->changeDisplayWithName("hero_body2.png"));
    EXPECT_EQ(body->getDisplayIndex(), 1);
    // An index of -1 shows no display, and the name is then empty.
    body->changeDisplayWithIndex(-1);
    EXPECT_EQ(body->getDisplayName(), "");

    // Three displays: ready on the third call; clearing the cache starts over.
    EXPECT_FALSE(m.AddDecorativeDisplayPerFrame("hero", nullptr));
    EXPECT_FALSE(m.AddDecorativeDisplayPerFrame("hero", nullptr));
    EXPECT_TRUE(m.AddDecorativeDisplayPerFrame("hero", nullptr));
    EXPECT_TRUE(m.isDecorativeDisplayPrepared("hero"));
    m.ClearDecorativeDisplay();
    EXPECT_FALSE(m.isDecorativeDisplayPrepared("hero"));
    // An armature without data is reported as ready at once, so a caller that repeats the call
    // until it returns true does not wait forever.
    EXPECT_TRUE(m.AddDecorativeDisplayPerFrame("unknown", nullptr));
}

TEST_F(SkeletonTest, HugeOrBadStepsStayBounded) {
    auto* scene = startScene();
    auto* s = star();
    scene->addChild(s);
    s->setAnimation(0, "star_glow", true);
    int completes = 0;
    s->setCompleteListener([&](TrackEntry*) { ++completes; });
    // 1000 s at 0.5 s a pass would be 2000 completions, but one step reports at most 64, which
    // bounds the work of a single frame.
    frames(1, 1000.f);  // 2000 passes
    EXPECT_GE(completes, 63);
    EXPECT_LE(completes, 64);
    frames(1, 1e9f);  // past float precision: must still return
    // Steps and durations where a float pass start plus one duration rounds back to itself:
    // the step ends, reporting no more than the last passes. (A duration below the float
    // spacing of the track time cannot be told apart from no pass at all.)
    struct Case {
        const char* animation;
        float step;
        int minPasses;
    };
    for (const Case& c : {Case{"star_glow", 2e7f, 1}, Case{"flicker", 0.1f, 0}, Case{"flicker", 3.f, 0}}) {
        auto* other = star();
        scene->addChild(other);
        other->setAnimation(0, c.animation, true);
        int passes = 0;
        other->setCompleteListener([&](TrackEntry*) { ++passes; });
        // Called directly so that just this skeleton advances. A frame would step the other one in
        // the scene as well.
        other->update(c.step);
        EXPECT_GE(passes, c.minPasses) << c.animation << " " << c.step;
        EXPECT_LE(passes, 65) << c.animation << " " << c.step;
        // The listener refers to passes, which goes away with this turn of the loop, so the
        // skeleton leaves the scene first.
        other->removeFromParent();
    }
    float t = s->getCurrent(0)->trackTime;
    frames(1, std::nanf(""));
    frames(1, -1.f);
    // NaN compares unequal to everything, itself included, so this would fail if the bad step had
    // reached the track time.
    EXPECT_EQ(s->getCurrent(0)->trackTime, t);
}

TEST_F(ArmatureTest, HugeOrBadStepsStayBounded) {
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo("Armature/hero.json"));
    auto* scene = startScene();
    Armature* a = Armature::create("hero");
    scene->addChild(a);
    int loops = 0;
    a->getAnimation()->setMovementEventCallFunc(
        [&](Armature*, ArmatureAnimation::MovementEventType t, const std::string&) {
            if (t == ArmatureAnimation::MovementEventType::LoopComplete) ++loops;
        });
    a->getAnimation()->play("stand_0");
    frames(1, 1e9f);
    EXPECT_LE(loops, 64);
    // 1e9 s at 30 frames per second is 3e10 frames, more than a 32-bit int can hold, so the index
    // has to come from a position already wrapped into the movement.
    EXPECT_GE(a->getAnimation()->getCurrentFrameIndex(), 0);
    // A negative speed does not play backwards: the movement stands still, and a NaN step leaves
    // it there too.
    a->getAnimation()->setSpeedScale(-1.f);
    float before = a->getAnimation()->getCurrentFrame();
    frames(1, 0.5f);
    frames(1, std::nanf(""));
    EXPECT_EQ(a->getAnimation()->getCurrentFrame(), before);
}
