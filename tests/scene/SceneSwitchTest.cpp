/*
 * Drives the manager through scene switches and checks three views of the result: the manager's
 * own type and current scene, the scene the director runs, and what the recording scenes were
 * told. Switches go through enter, or through a press or notice wrapper followed by a zero-length
 * step, because the director takes the new scene only on a frame. The timed tests call update
 * directly with chosen seconds, so the 30 second repick and purge limits are reached without
 * waiting.
 */
#include "tests/scene/SceneFixture.h"
#include "testkit/AppWays.h"

namespace scenetest {
namespace {

TEST_F(SceneTest, SameTypeWithoutForceIsRefusedAndTheLobbyFlagStillChanges) {
    enter(Scene_Main);
    const int first = current()->serial_;
    h.logs.clear();
    // The refusal concerns only the scene: the lobby flag takes the argument before or despite it,
    // so a caller can change the flag while already in the main scene.
    tresk::testsupport::asPressOf(h.runningScene(), [&] { sm()->enterMainScene(false); });
    h.step(0.f);
    EXPECT_TRUE(h.logs.contains("m_eSceneType == scene_type, m_eSceneType = 3, scene_type = 3"));
    EXPECT_EQ(current()->serial_, first);
    EXPECT_FALSE(sm()->m_bEnterLobbyFlag);
    EXPECT_EQ(h.runningScene(), sm()->getMainScene());
}

// In these rows a repick outlives the switch when the target is the game scene, forced or not, and
// even when it was started in the main scene; each other target ends it.
TEST_F(SceneTest, SwitchTable) {
    struct Case {
        int from;
        int to;
        bool force;
        bool fresh;          // a new scene is current afterwards
        bool repickRunning;  // a re-pick started before the switch still runs
    };
    const Case cases[] = {
        {Scene_Game, Scene_Game, true, true, true},
        {Scene_Game, Scene_Game, false, false, true},
        {Scene_Game, Scene_Main, false, true, false},
        {Scene_Game, Scene_City, false, true, false},
        {Scene_Game, Scene_Start, true, true, false},
        {Scene_Main, Scene_Game, false, true, true},
        {Scene_Main, Scene_PetFighting, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        // Forced, because a row may begin in the type where the row before it ended: the first row
        // leaves Scene_Game and the second starts there.
        enter(c.from, true);
        const int before = current()->serial_;
        sm()->startRepick();
        enter(c.to, c.force);
        EXPECT_EQ(sm()->getSceneType(), c.to);
        EXPECT_EQ(current()->serial_ != before, c.fresh);
        EXPECT_EQ(sm()->m_bRepickActive, c.repickRunning);
        EXPECT_EQ(h.runningScene(), sm()->getCurrentScene());
        // Rows that keep the repick running would otherwise carry it into the next row.
        sm()->stopRepick();
    }
}

TEST_F(SceneTest, RebattleEntryClearsTheLobbyFlagAndAsksTheNewMainScene) {
    enter(Scene_Game);
    tresk::testsupport::asPressOf(h.runningScene(), [&] { sm()->enterMainSceneForRebattle(true); });
    h.step(0.f);
    auto* main = dynamic_cast<TestMainScene*>(sm()->getMainScene());
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(sm()->m_bEnterLobbyFlag);
    EXPECT_EQ(main->rebattle, std::vector<bool>{true});
    tresk::testsupport::asPressOf(h.runningScene(), [&] { sm()->enterMainSceneForRebattle(false); });  // the switch is refused; the main scene still takes the request
    // No frame step comes before this check: the scene already exists, so the request reaches it
    // during the call itself.
    EXPECT_EQ(main->rebattle, (std::vector<bool>{true, false}));
}

TEST_F(SceneTest, AccessorsAnswerOnlyForTheCurrentType) {
    enter(Scene_City);
    EXPECT_NE(sm()->getCityScene(), nullptr);
    EXPECT_EQ(sm()->getMainScene(), nullptr);
    EXPECT_EQ(sm()->getGameScene(), nullptr);
    enter(Scene_CreativeWorkshop);
    EXPECT_NE(sm()->getCreativeWorkshopScene(), nullptr);
    EXPECT_EQ(sm()->getCityScene(), nullptr);
}

TEST_F(SceneTest, RepickRevivesAfterThirtySecondsOfFramesAlsoInOneLargeStep) {
    for (const bool oneStep : {false, true}) {
        SCOPED_TRACE(oneStep ? "one step" : "frames");
        // Forced so that the second round gets a new game scene whose revive count is back at 0.
        enter(Scene_Game, true);
        sm()->startRepick();
        if (oneStep) {
            sm()->update(29.9f);
            EXPECT_EQ(game()->revives, 0);
            // 29.9 s leaves 0.1 s on the countdown, and this step overshoots it by far; the result
            // must still be one revive and a countdown of exactly 0, not a negative rest.
            sm()->update(100.f);
        } else {
            // 899 frames of 1/30 s make about 29.97 s, just short of the limit. The three frames
            // after the check bring it to about 30.07 s, which leaves room for rounding in the
            // summed floats.
            for (int i = 0; i < 899; ++i) sm()->update(1.f / 30.f);
            EXPECT_EQ(game()->revives, 0);
            EXPECT_TRUE(sm()->m_bRepickActive);
            for (int i = 0; i < 3; ++i) sm()->update(1.f / 30.f);
        }
        EXPECT_EQ(game()->revives, 1);
        EXPECT_FALSE(sm()->m_bRepickActive);
        EXPECT_EQ(sm()->m_fRepickCountdown, 0.f);
        // Another 40 s would be enough for a second revive if the finished countdown started over.
        sm()->update(40.f);
        EXPECT_EQ(game()->revives, 1);
    }
}

TEST_F(SceneTest, RepickCountsOnlyInTheGameScene) {
    enter(Scene_Main);
    sm()->startRepick();
    sm()->update(40.f);
    EXPECT_TRUE(sm()->m_bRepickActive);
    EXPECT_FLOAT_EQ(sm()->m_fRepickCountdown, 30.f);
}

TEST_F(SceneTest, SingleExerciseAndBattleEntriesSetTheGameSceneModes) {
    enter(Scene_Main);
    // The lobby's exercise button; then a match start the game scene hears.
    tresk::testsupport::asPressOf(h.runningScene(), [this] { sm()->enterExerciseGame(); });
    h.step(0.f);
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(game()->single);
    EXPECT_TRUE(game()->exercise);
    tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h.runningScene()),
                                   [this] { sm()->enterBattleGame(true, false, nullptr, 0); });
    h.step(0.f);
    EXPECT_FALSE(game()->single);
}

TEST_F(SceneTest, AFailedSceneLeavesNoCurrentSceneAndTheEngineKeepsTheOldOne) {
    enter(Scene_Main);
    engine::Scene* old = h.runningScene();
    failing.insert(Scene_City);
    h.logs.clear();
    enter(Scene_City);
    EXPECT_EQ(sm()->getCurrentScene(), nullptr);
    // The manager records the requested type even though no scene came of it. That is why the
    // later return to Scene_Main is not a same-type entry and needs no force.
    EXPECT_EQ(sm()->getSceneType(), Scene_City);
    EXPECT_EQ(h.runningScene(), old);
    EXPECT_TRUE(h.logs.contains("scene 5 could not be made"));
    h.frames(3);  // the old scene keeps running without touching the missing one
    failing.clear();
    enter(Scene_Main);
    EXPECT_NE(sm()->getMainScene(), nullptr);
}

TEST_F(SceneTest, PurgeNeverRunsInGameOrCityAndARequestThereActsOnTheFirstFrameAfter) {
    auto& textures = engine::TextureCache::getInstance();
    for (const int blocked : {int(Scene_Game), int(Scene_City)}) {
        SCOPED_TRACE(blocked);
        enter(blocked, true);
        sm()->purgeRequest();
        // The test keeps no reference to the texture, so a purge is free to drop it, and isLoaded
        // tells whether one ran.
        ASSERT_NE(textures.addImage(TRESK_FIXTURES + "/engine/Media/hero.png"), nullptr);
        h.step(0.f);  // the frame's chain runs the manager's step too
        // 100 s is well past the purge limit, so this shows that both the timer and the pending
        // request are held back here.
        sm()->update(100.f);
        EXPECT_TRUE(sm()->m_bPurgeRequested);
        EXPECT_TRUE(textures.isLoaded(TRESK_FIXTURES + "/engine/Media/hero.png"));
        // The frame inside enter lasts zero seconds, so it is the stored request, not the timer,
        // that sets off this purge.
        enter(Scene_Main);  // its first frame purges
        EXPECT_FALSE(sm()->m_bPurgeRequested);
        EXPECT_FALSE(textures.isLoaded(TRESK_FIXTURES + "/engine/Media/hero.png"));
        EXPECT_EQ(sm()->m_fPurgeTimer, 0.f);
    }
}

TEST_F(SceneTest, EverySwitchRestartsThePurgeTimer) {
    enter(Scene_Main);
    sm()->update(20.f);
    EXPECT_FLOAT_EQ(sm()->m_fPurgeTimer, 20.f);
    enter(Scene_PetFighting);
    EXPECT_EQ(sm()->m_fPurgeTimer, 0.f);
    sm()->update(20.f);
    EXPECT_FLOAT_EQ(sm()->m_fPurgeTimer, 20.f);
    // 20 + 10.5 gives 30.5 s; the timer restarts at 0 and does not carry the extra 0.5 s over.
    sm()->update(10.5f);  // past 30 s: purges and starts again
    EXPECT_EQ(sm()->m_fPurgeTimer, 0.f);
    sm()->m_bPurgeBlocked = true;
    sm()->update(50.f);
    EXPECT_EQ(sm()->m_fPurgeTimer, 0.f);
}

TEST_F(SceneTest, OnlineReminderWaitsForTheMainScene) {
    // The reminder is a notice the scene manager hears in the running scene.
    auto remind = [this] {
        tresk::testsupport::asNoticeTo(engine::Node::nameWindowOf(h.runningScene()),
                                       [this] { sm()->OnReachOnlineReminderTime(LogicEventArgs()); });
    };
    enter(Scene_Game);
    remind();
    EXPECT_TRUE(sm()->IsReachOnlineReminderTime());
    enter(Scene_Main);
    remind();
    EXPECT_FALSE(sm()->IsReachOnlineReminderTime());
}

TEST_F(SceneTest, PlainFieldsAndReconnectData) {
    sm()->setRegionID(7);
    sm()->setGatewayID(8);
    sm()->setServerType(9);
    sm()->updateReconnData("tok", nullptr);
    EXPECT_EQ(sm()->getRegionID() + sm()->getGatewayID() + sm()->getServerType(), 24);
    EXPECT_EQ(sm()->m_strReconnToken, "tok");
    EXPECT_EQ(sm()->m_strReconnUserId, "");
    EXPECT_FALSE(sm()->isServiceVisible());
    // 0 is the answer while no scene has been entered; Scene_Main then reads as 3.
    EXPECT_EQ(ui::common::currentSceneType(), 0);
    enter(Scene_Main);
    EXPECT_EQ(ui::common::currentSceneType(), 3);
}

}  // namespace
}  // namespace scenetest
