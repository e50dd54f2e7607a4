/*
 * Runs the start pictures and the sensor tip on the settings fixture, mostly through touches and
 * keys sent by the event dispatcher. For the pictures, the visible children of the paper node show
 * the current step, and a counter on the EnterExercise event shows when the guide has ended. For
 * the tip, the child named "Tips" tells whether it is open, and the stored "TipsForSensor" key
 * whether the player confirmed it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "events/LogicEventSystem.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/features/settings/StartPictures.h"

namespace {

using settingstest::SettingsTest;
using engine::ui::TouchEventType;

// Adds a listener that counts EnterExercise in `ends`. It is registered before a test opens the
// window, so an end raised during opening would be counted too.
class Pictures : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        events.EnterExercise.RegisterCallback(engine::doors::key(), &listener, [this](const LogicEventArgs&) {
            ++ends;
            return true;
        });
    }
    // A variant points the file search at its own folder, so the same window code loads a
    // different layout. The path has to be set before the object is created, because initLayer()
    // runs inside the opening call. If initLayer() fails, the result is null and the expectation
    // below reports it.
    StartPictures* open(const char* variant = nullptr) {
        if (variant != nullptr)
            engine::FileUtils::getInstance().setSearchPaths({std::string(TRESK_FIXTURES) + "/settings/" + variant});
        auto* p = tresk::testsupport::openedOnScene<StartPictures>(scene, "GuideStartPictures", 0, []() -> StartPictures* {
            auto* made = engine::createObject<StartPictures>();
            return made != nullptr && made->initLayer() ? made : nullptr;
        });
        EXPECT_NE(p, nullptr);
        return p;
    }
    // Joins the names of the visible pictures in child order, as in "P1,Q1"; the result is "" when
    // all are hidden.
    static std::string shown(StartPictures* p) {
        std::string s;
        for (engine::Node* c : p->getRootNode()->getChildByPath("Root/Paper")->getChildren())
            if (c->isVisible()) s += (s.empty() ? "" : ",") + c->getName();
        return s;
    }
    // Null when the layout has no such button, which the "nonext" variant relies on.
    static engine::Node* next(StartPictures* p) { return p->getRootNode()->getChildByPath("Root/Btn_Next"); }

    LogicEventSystem events;
    struct Listener : ILogicEventHandler {};
    Listener listener;
    int ends = 0;
};

TEST_F(Pictures, TwoPressesShowTwoAndThreeAndTheThirdEndsOnce) {
    // The reference keeps the object alive after the third press takes it out of the scene, so
    // that getParent() can still be read.
    engine::RefPtr<StartPictures> p(open());
    EXPECT_EQ(shown(p.get()), "P1");
    press(next(p.get()));
    EXPECT_EQ(shown(p.get()), "P2");
    press(next(p.get()));
    EXPECT_EQ(shown(p.get()), "P3");
    EXPECT_EQ(ends, 0);
    press(next(p.get()));
    EXPECT_EQ(p->getParent(), nullptr);
    EXPECT_EQ(ends, 1);
    // Two more frames would reveal an end event that is raised again later.
    frames(2, 0.1f);
    EXPECT_EQ(ends, 1);
}

TEST_F(Pictures, ChildrenSharingANumberShowTogetherAndNamelessOnesNever) {
    StartPictures* p = open("twins");
    EXPECT_EQ(shown(p), "P1,Q1");
    // No picture has number 7: the call returns false, yet it still hides the pictures shown
    // before.
    EXPECT_FALSE(p->showPictureByIndex(7));
    EXPECT_EQ(shown(p), "");
    EXPECT_TRUE(p->showPictureByIndex(2));
    EXPECT_EQ(shown(p), "P2");
}

TEST_F(Pictures, ALayoutWithoutNextNeverEnds) {
    StartPictures* p = open("nonext");
    EXPECT_EQ(next(p), nullptr);
    EXPECT_EQ(shown(p), "P1");
    // Frames with a long time step show that time alone doesn't end the guide.
    frames(3, 1.f);
    EXPECT_EQ(ends, 0);
    EXPECT_NE(p->getParent(), nullptr);
}

class SensorTips : public SettingsTest {
protected:
    TipsForSensorHUD* open() {
        auto* t = tresk::testsupport::openedOnScene<TipsForSensorHUD>(
            scene, "Tips", 0, [] { return engine::createObject<TipsForSensorHUD>(); });
        EXPECT_NE(t, nullptr);
        // show() is what builds the content, so getRootNode() and at() are usable once open() has
        // returned.
        if (t != nullptr) tresk::testsupport::asSceneEntry([t] { t->show(); });
        return t;
    }
    static engine::Node* at(TipsForSensorHUD* t, const char* path) { return t->getRootNode()->getChildByPath(path); }
    bool isOpen() { return scene->getChildByName("Tips") != nullptr; }
};

TEST_F(SensorTips, ShowTwiceBuildsOnceAndStaysVisible) {
    TipsForSensorHUD* t = open();
    engine::Node* root = t->getRootNode();
    root->setVisible(false);
    t->show();
    EXPECT_EQ(t->getRootNode(), root);
    EXPECT_TRUE(root->isVisible());
    // A second show() must reuse the first root. Counting children by name would also find a
    // duplicate that getRootNode() doesn't return.
    size_t built = 0;
    for (engine::Node* c : t->getChildren()) built += c->getName() == "TipsForSensorHUD";
    EXPECT_EQ(built, 1u);
}

TEST_F(SensorTips, OkWithoutACallbackStillRecordsAndCloses) {
    TipsForSensorHUD* t = open();
    press(at(t, "CC/sure"));
    EXPECT_FALSE(isOpen());
    // The fallback is false, so true can only come from a stored value.
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey("TipsForSensor", false));
}

TEST_F(SensorTips, OkRunsTheLastCallbackOnceWithTheButton) {
    TipsForSensorHUD* t = open();
    std::vector<std::string> calls;
    t->setClickEvent([&](engine::Ref*, TouchEventType) { calls.push_back("first"); });
    t->setClickEvent([&](engine::Ref* s, TouchEventType type) {
        // The callback must get the button itself as sender and the Ended phase; anything else is
        // logged as "wrong" and fails the comparison.
        calls.push_back(s == at(t, "CC/sure") && type == TouchEventType::Ended ? "second" : "wrong");
    });
    press(at(t, "CC/sure"));
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
    EXPECT_FALSE(isOpen());
}

TEST_F(SensorTips, CloseAndBackKeyCloseWithoutRecording) {
    TipsForSensorHUD* t = open();
    press(at(t, "CC/Top/Btn_Close"));
    EXPECT_FALSE(isOpen());
    t = open();
    tresk::testsupport::asPressOf(t, [t] { t->setVisible(false); });  // as a press that covers it hides it
    // While the window is hidden the Back key must not close it; once it is visible again, the
    // same key does.
    key(engine::KeyCode::Back);
    EXPECT_TRUE(isOpen());
    t->setVisible(true);
    key(engine::KeyCode::Back);
    EXPECT_FALSE(isOpen());
    // hasKey() is stricter than reading the bool: a stored false would fail here as well.
    EXPECT_FALSE(engine::UserDefault::getInstance().hasKey("TipsForSensor"));
}

TEST_F(SensorTips, TheDetailPageOpensTheAddressOfTheLanguageGroup) {
    struct Pages : ui::neighbours::GameCenterCalls {
        std::vector<std::string> urls;
        // Records the address and returns an empty node in place of a real page. The node gets no
        // name here, so the name "GameCenter" counted below comes from the code that opens it.
        engine::Node* create(ui::neighbours::OpenedIn<GameCenter>, const std::string& url) override {
            urls.push_back(url);
            return engine::Node::create();
        }
    } pages;
    ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::swap(&pages);
    // The language is global, so it is put back after the presses. The `pages` slot is emptied as
    // well, since that object ends with this test.
    const int saved = engine::getCurrentLanguage();
    TipsForSensorHUD* t = open();
    engine::setCurrentLanguage(0);
    press(at(t, "CC/BlueBtn"));
    engine::setCurrentLanguage(1);
    press(at(t, "CC/BlueBtn"));
    engine::setCurrentLanguage(saved);
    ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::install(nullptr);
    EXPECT_EQ(pages.urls, (std::vector<std::string>{"T50000", "T50001"}));
    // Two presses ask for two pages, but a single one may remain as a child of the tip.
    size_t windows = 0;
    for (engine::Node* c : t->getChildren()) windows += c->getName() == "GameCenter";
    EXPECT_EQ(windows, 1u);
}

}  // namespace
