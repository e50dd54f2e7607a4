#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/EventListener.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/PopBoxesManager.h"

namespace {

using config::common::TipsModule;

// Registers a UI text as the table loader would.
void registerParsedText(int id, const std::string& text) {
    auto rec = configtest::readRecord<TipsModule>(std::to_string(id * 10000 + 180) + " " +
                                                  std::to_string(text.size()) + " " + text + " \n");
    zeph::xconf::TableConfigs::registerConf(TipsModule::runtime_typeid(), rec.release());
}

class PopBoxes : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        registerParsedText(10912, "Yes");
        registerParsedText(10913, "No");
        scene = startCommonScene();
        boxes = PopBoxesManager::Instance();
        boxes->m_bNetErrorBoxEnabled = true;
        boxes->init();
        previousSink = engine::setLogSink([this](const std::string& l) { logs.lines.push_back(l); });
    }
    void TearDown() override {
        engine::setLogSink(previousSink);
        boxes->deInit();
        PopBoxesManager::destroy();
        UiTest::TearDown();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    std::string text(engine::Node* root, const char* path) {
        auto* t = root->getChildByPathAs<engine::ui::Text>(path);
        return t ? t->getString() : "<none>";
    }
    engine::Node* confirmRoot() { return boxes->m_pConfirmBox->getRoot(); }
    engine::Node* singleRoot() { return boxes->m_pSingleButtonBox->getRoot(); }
    void key(engine::KeyCode k) { director().getEventDispatcher().dispatchKey(k, false); }

    uitest::TestCommonScene* scene = nullptr;
    PopBoxesManager* boxes = nullptr;
    struct Logs {
        bool contains(const std::string& t) const { return count(t) > 0; }
        int count(const std::string& t) const {
            int n = 0;
            for (const auto& l : lines) n += l.find(t) != std::string::npos;
            return n;
        }
        std::vector<std::string> lines;
    } logs;
    engine::LogSink previousSink;
    int sure = 0, cancel = 0;
    BoxCallback onSure = [this] { ++sure; };
    BoxCallback onCancel = [this] { ++cancel; };
};

TEST_F(PopBoxes, BuiltHiddenOnTheSceneAtTheirDepths) {
    ASSERT_NE(boxes->m_pLinkingBox, nullptr);
    ASSERT_NE(boxes->m_pNetErrorBox, nullptr);
    ASSERT_NE(boxes->m_pConfirmBox, nullptr);
    ASSERT_NE(boxes->m_pSingleButtonBox, nullptr);
    engine::Node* roots[] = {boxes->m_pLinkingBox->getRoot(), boxes->m_pNetErrorBox->getRoot(), confirmRoot(),
                             singleRoot()};
    for (auto* r : roots) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getParent(), scene);
        EXPECT_FALSE(r->isVisible());
        EXPECT_EQ(r->getTag(), -11235);
    }
    EXPECT_EQ(roots[0]->getLocalZOrder(), 10000);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(roots[i]->getLocalZOrder(), 10001);
    // Equal depths stack in the order of arrival: single button over confirm over net error.
    const auto& kids = scene->getChildren();
    std::vector<engine::Node*> order(kids.begin(), kids.end());
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order, (std::vector<engine::Node*>{roots[0], roots[1], roots[2], roots[3]}));
    // Each box has its own copy of the shared layout; the confirm box hides the single button.
    EXPECT_NE(confirmRoot(), singleRoot());
    EXPECT_FALSE(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes_1")->isVisible());
    EXPECT_TRUE(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1")->isVisible());
    EXPECT_FALSE(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes")->isVisible());
    EXPECT_FALSE(singleRoot()->getChildByPath("Root/Wnd/Btn_No")->isVisible());
    EXPECT_FALSE(boxes->isExistShowingBox());

    // A second init builds nothing.
    engine::Node* before = confirmRoot();
    boxes->init();
    EXPECT_EQ(confirmRoot(), before);
    EXPECT_EQ(scene->getChildrenCount(), 4u);
}

// A wait ends its own hold on the linking box, never one another request holds: the box shows
// while any hold is out, with the newest hold's text.
TEST_F(PopBoxes, AWaitEndsOnlyItsOwnHoldOnTheLinkingBox) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    {
        LinkingHold closed;
        closed.hold("Waiting", true);
        EXPECT_TRUE(linking->isVisible());
    }  // its owner went before the answer
    EXPECT_FALSE(linking->isVisible());

    LinkingHold first;
    LinkingHold second;
    first.hold("First", false);
    second.hold("Second", false);
    EXPECT_EQ(text(linking->getRoot(), "Root/Tips"), "Second");
    second.release();
    EXPECT_TRUE(linking->isVisible()) << "the first request still waits";
    EXPECT_EQ(text(linking->getRoot(), "Root/Tips"), "First");
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.held());
    second.release();  // released twice: nothing else goes
    EXPECT_TRUE(first.held());
    first.release();
    EXPECT_FALSE(linking->isVisible());

    first.hold("Waiting", false);
    const int other = boxes->holdLinkingBox("Other", false);
    first.hold("Again", false);  // a wait held again replaces only its own hold
    EXPECT_TRUE(boxes->isLinkingHeld(other));
    first.release();
    EXPECT_TRUE(linking->isVisible());
    boxes->releaseLinkingBox(other);
    EXPECT_FALSE(linking->isVisible());
}

TEST_F(PopBoxes, LinkingBoxHidesItselfAfterFiveSeconds) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    const int hold = boxes->holdLinkingBox("Connecting", true);
    EXPECT_TRUE(linking->isVisible());
    EXPECT_TRUE(boxes->isExistShowingBox());
    EXPECT_EQ(text(linking->getRoot(), "Root/Tips"), "Connecting");
    ASSERT_NE(linking->getAnimation(), nullptr);
    const auto* track = linking->getAnimation()->getCurrent(0);
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(track->animation, "idle");
    EXPECT_TRUE(track->loop);
    EXPECT_EQ(linking->getAnimation()->getJsonFile(), "Spine/linking.json");
    EXPECT_EQ(linking->getAnimation()->getParent()->getName(), "AnimSlot");

    for (int i = 0; i < 4; ++i) boxes->Update(1.0f);
    EXPECT_TRUE(linking->isVisible());
    boxes->Update(1.0f);  // reaches exactly 0
    EXPECT_FALSE(linking->isVisible());
    EXPECT_FALSE(boxes->isLinkingHeld(hold));
    EXPECT_EQ(linking->getAnimation()->getCurrent(0), nullptr);
}

TEST_F(PopBoxes, RepeatForeverTurnsOncePerSecond) {
    auto* n = engine::Node::create();
    scene->addChild(n);
    LinkingBox::repeatForever(n);
    frames(3, 0.25f);
    EXPECT_FLOAT_EQ(n->getRotation(), 270.f);
    frames(8, 0.25f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    LinkingBox::repeatForever(nullptr);
}

// Each hold's own countdown: a wait that hides itself goes on its own time, one that does not
// keeps the box up.
TEST_F(PopBoxes, EachHoldOfTheLinkingBoxCountsDownOnItsOwn) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    const int first = boxes->holdLinkingBox("first", true);
    boxes->Update(3.0f);
    const int second = boxes->holdLinkingBox("second", true);
    boxes->Update(2.0f);
    EXPECT_FALSE(boxes->isLinkingHeld(first));
    EXPECT_TRUE(boxes->isLinkingHeld(second));
    EXPECT_TRUE(linking->isVisible());
    const int third = boxes->holdLinkingBox("third", false);
    boxes->Update(60.0f);
    EXPECT_FALSE(boxes->isLinkingHeld(second));
    EXPECT_TRUE(linking->isVisible());
    boxes->releaseLinkingBox(third);
    EXPECT_FALSE(linking->isVisible());
}

TEST_F(PopBoxes, ConfirmBoxTextsAndCaptions) {
    boxes->showConfirmBox("Sell it?", onSure, onCancel, "for 50 gold", "Sell", "Keep");
    engine::Node* r = confirmRoot();
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(text(r, "Root/Wnd/Tips"), "Sell it?");
    EXPECT_EQ(text(r, "Root/Wnd/Tips_2"), "for 50 gold");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_Yes/Tag"), "Sell");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_No/Tag"), "Keep");
    ASSERT_NE(boxes->m_pConfirmBox->getTimeline(), nullptr);
    EXPECT_EQ(boxes->m_pConfirmBox->getTimeline()->getCurrentAnimation(), "Birth");

    // A second request while shown is dropped with its callbacks.
    int other = 0;
    boxes->showConfirmBox(
        "Other?", [&other] { ++other; }, [&other] { ++other; });
    EXPECT_EQ(text(r, "Root/Wnd/Tips"), "Sell it?");
    boxes->hideConfirmBox();
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(sure + cancel + other, 0);  // hiding runs nothing

    boxes->showConfirmBox("Again?", onSure, onCancel);
    EXPECT_EQ(text(r, "Root/Wnd/Tips_2"), "");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_Yes/Tag"), "Yes");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_No/Tag"), "No");
    tapNode(r->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(other, 0);
}

TEST_F(PopBoxes, EveryWayOutOfTheConfirmBox) {
    struct Way {
        const char* name;
        int wantSure, wantCancel;
    } ways[] = {{"Root/Wnd/Btn_Yes", 1, 0},
                {"Root/Wnd/Btn_No", 0, 1},
                {"Root/Wnd/Top/Btn_Close", 0, 1},
                {"Root/Space", 0, 1},
                {"back key", 0, 1}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.name);
        sure = cancel = 0;
        boxes->showConfirmBox("Leave?", onSure, onCancel);
        ASSERT_TRUE(confirmRoot()->isVisible());
        if (std::string(w.name) == "back key") {
            key(engine::KeyCode::Back);
        } else if (std::string(w.name) == "Root/Space") {
            tap(engine::Vec2(10, 10));  // around the window
        } else {
            tapNode(confirmRoot()->getChildByPath(w.name));
        }
        EXPECT_FALSE(confirmRoot()->isVisible());
        EXPECT_EQ(sure, w.wantSure);
        EXPECT_EQ(cancel, w.wantCancel);
    }
}

TEST_F(PopBoxes, ASureCallbackMayShowTheBoxAgain) {
    int second = 0;
    boxes->showConfirmBox(
        "Step 1",
        [&] {
            boxes->showConfirmBox(
                "Step 2", [&second] { ++second; }, nullptr);
        },
        onCancel);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_TRUE(confirmRoot()->isVisible());
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Tips"), "Step 2");
    EXPECT_EQ(second, 0);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(confirmRoot()->isVisible());
    // An empty callback is not run; the box still closes.
    boxes->showConfirmBox("Step 3", nullptr, nullptr);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_FALSE(confirmRoot()->isVisible());
    EXPECT_EQ(cancel, 0);
}

TEST_F(PopBoxes, ABackKeyCallbackMayOpenOtherBoxes) {
    // The cancel callback run by the back key opens the single-button box and the confirm
    // box again; the single-button box, lying above, then takes the next back key.
    boxes->showConfirmBox("Leave?", onSure, [&] {
        ++cancel;
        boxes->showSingleButtonBox("Kicked", onSure);
        boxes->showConfirmBox("Still here?", onSure, onCancel);
    });
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(singleRoot()->isVisible());
    EXPECT_TRUE(confirmRoot()->isVisible());
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Tips"), "Still here?");
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    EXPECT_TRUE(confirmRoot()->isVisible());
    tapNode(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1"));
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 2);
    EXPECT_EQ(sure, 1);
}

TEST_F(PopBoxes, ACallbackMayTearTheBoxesDown) {
    // What leaving the scene from inside a callback does: the box that runs the callback is
    // deleted under it.
    boxes->showConfirmBox(
        "Quit?",
        [&] {
            ++sure;
            boxes->deInit();
        },
        onCancel);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(boxes->m_pConfirmBox, nullptr);
    frames(1, 0.1f);

    boxes->init();
    boxes->showConfirmBox("Quit?", onSure, [&] {
        ++cancel;
        boxes->deInit();
    });
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    frames(1, 0.1f);

    boxes->init();
    boxes->showNetErrorBox(
        "Lost",
        [&] {
            ++sure;
            boxes->deInit();
            boxes->init();
            boxes->showNetErrorBox("Lost again", nullptr, nullptr);
        },
        nullptr);
    tapNode(boxes->m_pNetErrorBox->getRoot()->getChildByPath("CC/sure"));
    EXPECT_EQ(sure, 2);
    EXPECT_TRUE(boxes->m_pNetErrorBox->isVisible());
    EXPECT_EQ(text(boxes->m_pNetErrorBox->getRoot(), "CC/Text"), "Lost again");
    frames(1, 0.1f);
}

TEST_F(PopBoxes, BackKeyOnEachBox) {
    int passedOn = 0;
    auto* other = engine::EventListenerKeyboard::create();
    other->onKeyReleased = [&passedOn](engine::KeyCode, engine::Event*) { ++passedOn; };
    director().getEventDispatcher().addEventListenerWithFixedPriority(other, 1);

    key(engine::KeyCode::Back);  // every box hidden: the key goes on
    EXPECT_EQ(passedOn, 1);

    boxes->showSingleButtonBox("Banned", onSure);
    key(engine::KeyCode::Back);  // swallowed, and the box stays
    EXPECT_EQ(passedOn, 1);
    EXPECT_TRUE(singleRoot()->isVisible());
    EXPECT_EQ(sure, 0);
    tapNode(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1"));
    EXPECT_FALSE(singleRoot()->isVisible());
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(text(singleRoot(), "Root/Wnd/Tips"), "Banned");

    boxes->showConfirmBox("Quit?", onSure, onCancel);
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(passedOn, 1);
    key(engine::KeyCode::A);  // other keys are not the box's
    EXPECT_EQ(passedOn, 2);

    // The net-error and linking boxes leave the back key alone.
    boxes->showNetErrorBox("Lost", onSure, onCancel);
    const int wait = boxes->holdLinkingBox("Wait", false);
    key(engine::KeyCode::Back);
    EXPECT_EQ(passedOn, 3);
    EXPECT_TRUE(boxes->m_pNetErrorBox->isVisible());
    boxes->releaseLinkingBox(wait);
    director().getEventDispatcher().removeEventListener(other);
}

TEST_F(PopBoxes, NetErrorBoxAndItsSwitch) {
    engine::Node* r = boxes->m_pNetErrorBox->getRoot();
    boxes->m_bNetErrorBoxEnabled = false;
    boxes->showNetErrorBox("Sync error", onSure, onCancel);
    EXPECT_FALSE(r->isVisible());
    boxes->m_bNetErrorBoxEnabled = true;
    boxes->showNetErrorBox("Connection lost", onSure, onCancel);
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(text(r, "CC/Text"), "Connection lost");
    EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
    tapNode(r->getChildByPath("CC/sure"));
    EXPECT_EQ(sure, 1);
    boxes->showNetErrorBox("Again", onSure, onCancel);
    tapNode(r->getChildByPath("CC/cancel"));
    EXPECT_EQ(cancel, 1);
    EXPECT_FALSE(boxes->isExistShowingBox());
}

TEST_F(PopBoxes, LeavingTheSceneDropsOpenBoxesUnrun) {
    boxes->showConfirmBox("Open", onSure, onCancel);
    const int wait = boxes->holdLinkingBox("Open", false);
    boxes->m_bNetErrorBoxEnabled = false;
    boxes->deInit();
    EXPECT_EQ(boxes->m_pConfirmBox, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Requests between scenes are ignored.
    boxes->showConfirmBox("nobody", onSure, onCancel);
    EXPECT_EQ(boxes->holdLinkingBox("nobody", true), 0);
    boxes->hideConfirmBox();
    boxes->Update(1.0f);
    EXPECT_FALSE(boxes->isExistShowingBox());
    EXPECT_EQ(sure + cancel, 0);
    // The scene's waits end with it; the switch carries over.
    EXPECT_FALSE(boxes->isLinkingHeld(wait));
    EXPECT_FALSE(boxes->m_bNetErrorBoxEnabled);

    auto* next = uitest::TestCommonScene::create();
    director().replaceScene(next);
    frames(1, 0.f);
    boxes->init();
    EXPECT_FALSE(confirmRoot()->isVisible());
    EXPECT_EQ(confirmRoot()->getParent(), next);
    boxes->showConfirmBox("Fresh", onSure, onCancel);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_EQ(cancel, 1);
}

TEST_F(PopBoxes, UnknownCaptionIdGivesASpace) {
    zeph::xconf::TableConfigs::releaseAllForTesting();
    boxes->showConfirmBox("No texts loaded", onSure, onCancel);
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Btn_Yes/Tag"), " ");
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Btn_No/Tag"), " ");
}

}  // namespace

namespace {

// A box that names its owner and subject re-checks both at the Yes: with the window gone from
// the scene, or the re-check saying why the reason passed, the Yes only closes the box and says
// so; otherwise it acts and the subject is read back as the last Yes. The shown box names its
// owner and subject until it closes, whichever way. The single-button box's one button and the
// net-error box's Yes re-check the same way.
TEST_F(PopBoxes, AYesReChecksItsWindowAndItsSubject) {
    enum Kind { kConfirm, kSingle, kNetError };
    struct Case {
        const char* what;
        Kind kind;
        bool windowGoes;
        std::string why;  // what the re-check answers at the Yes
        bool acts;
    } cases[] = {
        {"holds", kConfirm, false, "", true},
        {"window gone", kConfirm, true, "", false},
        {"reason passed", kConfirm, false, "the member left the guild", false},
        {"one button, holds", kSingle, false, "", true},
        {"one button, window gone", kSingle, true, "", false},
        {"one button, reason passed", kSingle, false, "the zone list changed", false},
        {"net error, holds", kNetError, false, "", true},
        {"net error, window gone", kNetError, true, "", false},
        {"net error, reason passed", kNetError, false, "the match ended", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sure = cancel = 0;
        engine::Node* window = engine::Node::create();
        scene->addChild(window, 0, "GuildMainHUD");
        std::string why = "";
        BoxSubject subject{window, "targetid", "m7", [&why] { return why; }};
        if (c.kind == kSingle)
            boxes->showSingleButtonBox(std::move(subject), "Expel m7?", onSure);
        else if (c.kind == kNetError)
            boxes->showNetErrorBox(std::move(subject), "Expel m7?", onSure, onCancel);
        else
            boxes->showConfirmBox(std::move(subject), "Expel m7?", onSure, onCancel);
        const BoxSubjectNames* shown = c.kind == kSingle     ? boxes->shownSingleButtonSubject()
                                       : c.kind == kNetError ? boxes->shownNetErrorSubject()
                                                             : boxes->shownConfirmSubject();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->owner, "GuildMainHUD");
        EXPECT_EQ(shown->field, "targetid");
        EXPECT_EQ(shown->id, "m7");
        if (c.windowGoes) window->removeFromParentAndCleanup(true);
        why = c.why;
        const int logged = logs.count("no longer holds");
        engine::Node* root = c.kind == kSingle     ? singleRoot()
                             : c.kind == kNetError ? boxes->m_pNetErrorBox->getRoot()
                                                   : confirmRoot();
        tapNode(root->getChildByPath(c.kind == kSingle     ? "Root/Wnd/Btn_Yes_1"
                                     : c.kind == kNetError ? "CC/sure"
                                                           : "Root/Wnd/Btn_Yes"));
        EXPECT_FALSE(root->isVisible());
        EXPECT_EQ(boxes->shownConfirmSubject(), nullptr);
        EXPECT_EQ(boxes->shownSingleButtonSubject(), nullptr);
        EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
        EXPECT_EQ(sure, c.acts ? 1 : 0);
        EXPECT_EQ(cancel, 0);
        EXPECT_EQ(logs.count("no longer holds"), logged + (c.acts ? 0 : 1));
        if (c.acts && c.kind == kConfirm) {
            EXPECT_EQ(boxes->m_pConfirmBox->lastYes().field + " " + boxes->m_pConfirmBox->lastYes().id, "targetid m7");
        } else if (!c.acts) {
            EXPECT_TRUE(logs.contains(c.windowGoes ? "its window has gone" : c.why));
        }
        if (window->getParent() != nullptr) window->removeFromParentAndCleanup(true);
    }
    // The net-error box's other button answers whatever became of its window.
    engine::Node* gone = engine::Node::create();
    scene->addChild(gone, 0, "GameScene");
    boxes->showNetErrorBox({gone, "matchid", "9"}, "Lost", onSure, onCancel);
    gone->removeFromParentAndCleanup(true);
    tapNode(boxes->m_pNetErrorBox->getRoot()->getChildByPath("CC/cancel"));
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
    cancel = 0;
    // A box with no subject names none, and a No answers as ever.
    boxes->showConfirmBox("Leave?", onSure, onCancel);
    EXPECT_EQ(boxes->shownConfirmSubject(), nullptr);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_EQ(cancel, 1);
    // A box that names only its window shows it, with no subject, and holds it alike.
    engine::Node* window = engine::Node::create();
    scene->addChild(window, 0, "SettingPanel");
    boxes->showSingleButtonBox({window}, "Zone chosen", onSure);
    ASSERT_NE(boxes->shownSingleButtonSubject(), nullptr);
    EXPECT_EQ(boxes->shownSingleButtonSubject()->owner, "SettingPanel");
    EXPECT_EQ(boxes->shownSingleButtonSubject()->field, "");
    window->removeFromParentAndCleanup(true);
    tapNode(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1"));
    EXPECT_EQ(sure, 0);
    EXPECT_TRUE(logs.contains("the single-button box of SettingPanel no longer holds (its window has gone)"));
    // A box whose Yes opens a window names that window and no field, and re-checks as any.
    std::string why = "the keys no longer open the chest";
    window = engine::Node::create();
    scene->addChild(window, 0, "MainScene");
    boxes->showConfirmBox(BoxSubject::opening(window, "JewelBox", [&why] { return why; }), "Open the chest?", onSure, onCancel);
    ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
    EXPECT_EQ(boxes->shownConfirmSubject()->owner, "MainScene");
    EXPECT_EQ(boxes->shownConfirmSubject()->field, "");
    EXPECT_EQ(boxes->shownConfirmSubject()->opens, "JewelBox");
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 0);
    EXPECT_TRUE(logs.contains("the box of MainScene no longer holds (the keys no longer open the chest)"));
    why.clear();
    boxes->showConfirmBox(BoxSubject::opening(window, "JewelBox", [&why] { return why; }), "Open the chest?", onSure, onCancel);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    window->removeFromParentAndCleanup(true);
}

// A box already up keeps its own subject when another asks to open over it.
TEST_F(PopBoxes, ABoxUpKeepsItsSubject) {
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    scene->addChild(first, 0, "First");
    scene->addChild(second, 0, "Second");
    boxes->showConfirmBox({first, "guildid", "1", nullptr}, "One", onSure, onCancel);
    boxes->showConfirmBox({second, "guildid", "2", nullptr}, "Two", onSure, onCancel);
    ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
    EXPECT_EQ(boxes->shownConfirmSubject()->owner, "First");
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Tips"), "One");
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(boxes->m_pConfirmBox->lastYes().id, "1");
}

// On a scene being left no box opens and no box's answer acts, however it is pressed.
TEST_F(PopBoxes, OnASceneBeingLeftNoBoxOpensOrActs) {
    boxes->showConfirmBox("Buy?", onSure, onCancel);
    director().replaceScene(uitest::TestCommonScene::create());
    boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended);
    EXPECT_EQ(sure + cancel, 0);
    EXPECT_TRUE(confirmRoot()->isVisible()) << "it goes with the switch";
    boxes->showSingleButtonBox("Kicked", onSure);
    EXPECT_FALSE(singleRoot()->isVisible());
    EXPECT_TRUE(logs.contains("the scene is being left"));
}

}  // namespace
