/*
 * Checks how the application object, the view and the director work together from launch to
 * shutdown. A recording application logs its hooks, which run() and the host calls trigger in
 * turn. The view passes its sizes and resolution policy on to the director, a singleton that is
 * reset after each case so that nothing carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Director.h"

namespace {

// Logs each hook by a short name. becomeActive has no override here, so it leaves no entry.
class RecordingApp : public engine::Application {
public:
    // launchResult is what the launch hook returns, and run() hands that result on to its caller.
    explicit RecordingApp(bool launchResult = true) : launchResult_(launchResult) {}
    void initGLContextAttrs() override {
        calls.push_back("attrs");
        engine::GLContextAttrs a;
        a.depthBits = 24;
        // The attributes are stored statically, which lets the case read them back through the
        // class after run().
        setGLContextAttrs(a);
    }
    bool applicationDidFinishLaunching() override {
        calls.push_back("launch");
        return launchResult_;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void applicationWillResignActive() override { calls.push_back("resign"); }
    std::vector<std::string> calls;

private:
    bool launchResult_;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Runs after the body even when an assertion has ended it early.
    ~ApplicationTest() override { engine::Director::getInstance().reset(); }
};

TEST_F(ApplicationTest, RunSetsTheContextAttributesThenLaunchesAndHooksFollowTheHost) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        // The inner scope ends the application's life, so that the instance pointer can be seen to
        // go back to null.
        RecordingApp app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_TRUE(app.run());
        EXPECT_EQ(engine::Application::getGLContextAttrs().depthBits, 24);
        app.enterBackground();
        app.enterForeground();
        app.resignActive();
        app.becomeActive();  // the default does nothing
        EXPECT_EQ(app.calls, (std::vector<std::string>{"attrs", "launch", "background", "foreground", "resign"}));
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    RecordingApp failing(false);
    EXPECT_FALSE(failing.run());
}

TEST_F(ApplicationTest, TheViewGivesTheDirectorItsFrameAndDesignAndCanBeEnded) {
    auto& director = engine::Director::getInstance();
    // The last argument is 0, yet the zoom factor reads 1.
    engine::GLView* view = engine::GLView::createWithRect("Title", engine::Rect(0, 0, 1624, 750), 0.f);
    EXPECT_EQ(view->getFrameZoomFactor(), 1.f);
    director.setOpenGLView(view);
    EXPECT_EQ(director.getOpenGLView(), view);
    EXPECT_EQ(director.getFrameSize().width, 1624.f);
    // The view is already attached, and the director must follow later size changes too, not just
    // the size at attachment.
    view->setFrameSize(1334.f, 1000.f);
    EXPECT_EQ(director.getFrameSize().height, 1000.f);
    view->setDesignResolutionSize(1334.f, 1000.f, static_cast<int>(engine::ResolutionPolicy::NoBorder));
    EXPECT_EQ(director.getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_EQ(director.getWinSize().height, 1000.f);
    director.mainLoop(0.f);  // the autorelease pool drains; the director keeps the view
    EXPECT_EQ(view->getViewName(), "Title");
    EXPECT_FALSE(view->isEnded());
    // Ending marks the view but does not let go of it, so it can still be asked. After reset() the
    // director no longer has it and the pointer should not be used.
    director.end();
    EXPECT_TRUE(view->isEnded());
    director.reset();
    EXPECT_EQ(director.getOpenGLView(), nullptr);
}

TEST_F(ApplicationTest, FrameLoopStopsAndStartsAndDpiHasADefault) {
    auto& director = engine::Director::getInstance();
    EXPECT_TRUE(director.isAnimating());
    director.stopAnimation();
    EXPECT_FALSE(director.isAnimating());
    director.startAnimation();
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(engine::GLView::getDPI(), 160);
    engine::GLView::setDPI(320);
    EXPECT_EQ(engine::GLView::getDPI(), 320);
    // A negative value brings back the default of 160, which also undoes the static 320 for
    // whatever runs next.
    engine::GLView::setDPI(-1);
    EXPECT_EQ(engine::GLView::getDPI(), 160);
}

}  // namespace
