/*
 * Drives the pop-up boxes that PopBoxesManager owns (linking, net error, confirm and single
 * button) on a test scene, and checks what the player sees, which answer callback runs and what is
 * let go when a box closes. The fixture builds the boxes, registers the default captions, catches
 * log lines and counts answers in sure and cancel. A typical test shows a box inside asPressOf,
 * because opening and closing depend on the act they happen in, then taps a node by its path or
 * sends a key and reads the state back. Boxes are built by init and taken down by deInit, which
 * clears the manager's pointers, so roots have to be fetched again after a rebuild.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "engine/EventListener.h"
#include "engine/WindowPart.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Text.h"
#include "testkit/AppWays.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"

namespace {

using config::common::TipsModule;

// Registers a UI text as the table loader would.
void registerParsedText(int id, const std::string& text) {
    // The record is one line of text: key, length, text. For id 10912 and "Yes" it reads
    // "109120180 3 Yes". The key is computed in int, so with 32 bits an id above 214748 would
    // overflow.
    auto rec = configtest::readRecord<TipsModule>(std::to_string(id * 10000 + 180) + " " +
                                                  std::to_string(text.size()) + " " + text + " \n");
    // release() gives up the pointer, so the record outlives this function. The fixture empties
    // the tables again in TearDown, which keeps one test's texts out of the next.
    zeph::xconf::TableConfigs::registerConf(TipsModule::runtime_typeid(), rec.release());
}

// gtest makes a new fixture object for each test, so the counters and the log start empty. The
// manager, the log sink and the config tables are not part of that object, which is why TearDown
// has to put each of them back.
class PopBoxes : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // These two are the captions a confirm box falls back on when the caller gives none. They
        // are looked up when a box is shown, not when it is built: UnknownCaptionIdGivesASpace
        // empties the tables after init and gets a space for each caption.
        registerParsedText(10912, "Yes");
        registerParsedText(10913, "No");
        scene = startCommonScene();
        boxes = PopBoxesManager::Instance();
        // With the switch off, showNetErrorBox shows nothing, so each test starts with it on. The
        // tests that need it off set it themselves.
        boxes->m_bNetErrorBoxEnabled = true;
        tresk::testsupport::asSceneEntry([this] { boxes->init(); });
        // The sink is installed after init, so lines logged while the boxes are built are not
        // caught. Its lambda holds this fixture, and the old sink is kept because the new one must
        // not outlive the fixture.
        previousSink = engine::setLogSink([this](const std::string& l) { logs.lines.push_back(l); });
    }
    void TearDown() override {
        // The order matters. The sink goes back first, so nothing logged during the teardown
        // reaches logs. The boxes come down and the manager is destroyed before the base fixture
        // takes its turn, and the tables are emptied last. A test may already have called deInit
        // or emptied the tables, so both calls have to bear being repeated.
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
    // This and singleRoot read the manager's pointer on each call, so they follow a box that was
    // built anew. Neither may be called between deInit and the next build, when the pointer is
    // null.
    engine::Node* confirmRoot() { return boxes->m_pConfirmBox->getRoot(); }
    engine::Node* singleRoot() { return boxes->m_pSingleButtonBox->getRoot(); }
    // The false marks a key being released, which is the event the counting listener in
    // BackKeyOnEachBox receives.
    void key(engine::KeyCode k) { director().getEventDispatcher().dispatchKey(k, false); }
    // A box whose answers act, owned by the running scene, with nothing else to re-check.
    BoxSubject acts() { return {director().getRunningScene(), BoxRecheck::nothingElse()}; }
    // A window a box can be about (a stand-in of its class), up on the scene under that name.
    engine::Node* windowOnScene(const char* className) {
        engine::Node* window = tresk::testsupport::holderOnScene(scene, className, 0, className);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        EXPECT_NE(window, nullptr) << className;
        return window;
    }

    uitest::TestCommonScene* scene = nullptr;
    PopBoxesManager* boxes = nullptr;
    struct Logs {
        bool contains(const std::string& t) const { return count(t) > 0; }
        int count(const std::string& t) const {
            int n = 0;
            // Adds one for each line that holds the text, however often the text occurs in that
            // line.
            for (const auto& l : lines) n += l.find(t) != std::string::npos;
            return n;
        }
        std::vector<std::string> lines;
    } logs;
    engine::LogSink previousSink;
    int sure = 0, cancel = 0;
    // Both callbacks capture the fixture and not the numbers, so the copies a box stores keep
    // counting here, and a loop can set sure and cancel back to zero between its cases.
    BoxCallback onSure = [this] { ++sure; };
    BoxCallback onCancel = [this] { ++cancel; };
};

TEST_F(PopBoxes, BuiltHiddenOnTheSceneAtTheirDepths) {
    ASSERT_NE(boxes->m_pLinkingBox, nullptr);
    ASSERT_NE(boxes->m_pNetErrorBox, nullptr);
    ASSERT_NE(boxes->m_pConfirmBox, nullptr);
    ASSERT_NE(boxes->m_pSingleButtonBox, nullptr);
    // Listed in the order in which the boxes are expected to have joined the scene. The stacking
    // check below compares the scene's children against this same order.
    engine::Node* roots[] = {boxes->m_pLinkingBox->getRoot(), boxes->m_pNetErrorBox->getRoot(), confirmRoot(),
                             singleRoot()};
    for (auto* r : roots) {
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getParent(), scene);
        EXPECT_FALSE(r->isVisible());
        EXPECT_EQ(r->getTag(), -11235);
        // The manager's parts of the scene, no window: nothing else on a scene may come up so.
        EXPECT_NE(dynamic_cast<engine::ScenePart*>(r), nullptr);
        EXPECT_FALSE(r->isWindowRoot());
    }
    // The linking box lies one step below the other three, so a question or a notice shown during
    // a wait is drawn over it.
    EXPECT_EQ(roots[0]->getLocalZOrder(), 10000);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(roots[i]->getLocalZOrder(), 10001);
    // Equal depths stack in the order of arrival: single button over confirm over net error.
    const auto& kids = scene->getChildren();
    std::vector<engine::Node*> order(kids.begin(), kids.end());
    // Four children means the scene held nothing but the boxes. Stopping here on another count
    // keeps the comparison below easy to read.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order, (std::vector<engine::Node*>{roots[0], roots[1], roots[2], roots[3]}));
    // Each box has its own copy of the shared layout; the confirm box hides the single button.
    EXPECT_NE(confirmRoot(), singleRoot());
    // The shared layout carries three answer buttons. The confirm box shows Btn_Yes and Btn_No and
    // hides Btn_Yes_1, and the single-button box does the reverse, so a test must tap the path
    // that belongs to its box.
    EXPECT_FALSE(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes_1")->isVisible());
    EXPECT_TRUE(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1")->isVisible());
    EXPECT_FALSE(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes")->isVisible());
    EXPECT_FALSE(singleRoot()->getChildByPath("Root/Wnd/Btn_No")->isVisible());
    EXPECT_FALSE(boxes->isExistShowingBox());

    // A second init builds nothing.
    engine::Node* before = confirmRoot();
    tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    EXPECT_EQ(confirmRoot(), before);
    EXPECT_EQ(scene->getChildrenCount(), 4u);
}

// A wait ends its own hold on the linking box, never one another request holds: the box shows
// while any hold is out, with the newest hold's text.
TEST_F(PopBoxes, AWaitEndsOnlyItsOwnHoldOnTheLinkingBox) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    {
        // Kept on the heap so that the test can end it at a chosen moment. Destroying a
        // LinkingHold releases what it holds, which is what hides the box below without any call
        // to release().
        auto closed = std::make_unique<LinkingHold>();
        tresk::testsupport::asPressOf(scene, [&] { closed->hold("Waiting", true); });
        EXPECT_TRUE(linking->isVisible());
        // Its owner went before the answer, in the press that closed it.
        tresk::testsupport::asPressOf(scene, [&] { closed.reset(); });
    }
    EXPECT_FALSE(linking->isVisible());

    // Two holds overlap here. "First" and then "Second" are taken and the box reads "Second";
    // releasing the second brings "First" back, so the manager has to remember the text of each
    // hold and not just how many there are.
    LinkingHold first;
    LinkingHold second;
    tresk::testsupport::asPressOf(scene, [&] { first.hold("First", false); });
    tresk::testsupport::asPressOf(scene, [&] { second.hold("Second", false); });
    EXPECT_EQ(text(linking->getRoot(), "Root/Tips"), "Second");
    tresk::testsupport::asPressOf(scene, [&] { second.release(); });
    EXPECT_TRUE(linking->isVisible()) << "the first request still waits";
    EXPECT_EQ(text(linking->getRoot(), "Root/Tips"), "First");
    EXPECT_TRUE(first.held());
    EXPECT_FALSE(second.held());
    tresk::testsupport::asPressOf(scene, [&] { second.release(); });  // released twice: nothing else goes
    EXPECT_TRUE(first.held());
    tresk::testsupport::asPressOf(scene, [&] { first.release(); });
    EXPECT_FALSE(linking->isVisible());

    tresk::testsupport::asPressOf(scene, [&] { first.hold("Waiting", false); });
    // Taken straight from the manager, which returns a number for the hold. Nothing releases such
    // a hold when it goes out of scope, so the caller has to pass the number to releaseLinkingBox,
    // as the end of this test does.
    const int other =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("Other", false); });
    tresk::testsupport::asPressOf(scene, [&] { first.hold("Again", false); });  // a wait held again replaces only its own hold
    EXPECT_TRUE(boxes->isLinkingHeld(other));
    // Two holds were out at this point, "Other" and "Again". Had the repeated hold() left its
    // earlier "Waiting" behind, or taken "Other" with it, one of the visibility checks around
    // these releases would fail.
    tresk::testsupport::asPressOf(scene, [&] { first.release(); });
    EXPECT_TRUE(linking->isVisible());
    tresk::testsupport::asPressOf(scene, [&] { boxes->releaseLinkingBox(other); });
    EXPECT_FALSE(linking->isVisible());
}

TEST_F(PopBoxes, LinkingBoxHidesItselfAfterFiveSeconds) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    // The true asks for a hold that ends by itself; holds taken with false stay until they are
    // released.
    const int hold =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("Connecting", true); });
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

    // The countdown starts at 5 seconds. Four updates of 1 second leave 1, so the box is still up;
    // the fifth leaves 0, and reaching zero is enough to end the hold, without having to pass
    // below it.
    for (int i = 0; i < 4; ++i) boxes->Update(1.0f);
    EXPECT_TRUE(linking->isVisible());
    boxes->Update(1.0f);  // reaches exactly 0
    EXPECT_FALSE(linking->isVisible());
    EXPECT_FALSE(boxes->isLinkingHeld(hold));
    // The looping "idle" animation is cleared when the box hides, so it does not run on behind an
    // invisible box.
    EXPECT_EQ(linking->getAnimation()->getCurrent(0), nullptr);
}

TEST_F(PopBoxes, RepeatForeverTurnsOncePerSecond) {
    // The turning picture inside the linking box, a part of the scene (a stand-in).
    auto* box = engine::ScenePartNode::create();
    scene->addChild(box);
    auto* n = engine::Node::create();
    box->addChild(n);
    // As the linking box starts its turn when it shows.
    tresk::testsupport::asOpeningOf("LinkingBox", [&] { LinkingBox::repeatForever(n); });
    // Three frames of 0.25 seconds make 0.75 of a second, and at one turn per second that is 0.75
    // x 360 = 270 degrees.
    frames(3, 0.25f);
    EXPECT_FLOAT_EQ(n->getRotation(), 270.f);
    // Eight more frames are two further seconds, past the end of more than one turn. There must
    // still be exactly one running action: the repeat neither stops after a turn nor piles up new
    // actions.
    frames(8, 0.25f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // A null node is accepted and does nothing. There is no value to check, so the test passes by
    // getting through the call.
    LinkingBox::repeatForever(nullptr);
}

// Each hold's own countdown: a wait that hides itself goes on its own time, one that does not
// keeps the box up.
TEST_F(PopBoxes, EachHoldOfTheLinkingBoxCountsDownOnItsOwn) {
    LinkingBox* linking = boxes->m_pLinkingBox;
    const int first =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("first", true); });
    // Each hold starts from 5 seconds. After these 3 the first has 2 left, and the second then
    // starts with its full 5. The next 2 seconds end the first and leave the second with 3, so the
    // box stays up.
    boxes->Update(3.0f);
    const int second =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("second", true); });
    boxes->Update(2.0f);
    EXPECT_FALSE(boxes->isLinkingHeld(first));
    EXPECT_TRUE(boxes->isLinkingHeld(second));
    EXPECT_TRUE(linking->isVisible());
    const int third =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("third", false); });
    // One large step takes the second hold far past zero and still ends it just once. The third
    // never counts down, so it alone keeps the box visible until it is released.
    boxes->Update(60.0f);
    EXPECT_FALSE(boxes->isLinkingHeld(second));
    EXPECT_TRUE(linking->isVisible());
    tresk::testsupport::asPressOf(scene, [&] { boxes->releaseLinkingBox(third); });
    EXPECT_FALSE(linking->isVisible());
}

TEST_F(PopBoxes, ConfirmBoxTextsAndCaptions) {
    // After the two callbacks come the smaller second line and the captions of Yes and No. These
    // three can be left out, as the "Again?" box further down does: its second line is then empty
    // and its captions are the registered "Yes" and "No".
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox(acts(), "Sell it?", onSure, onCancel, "for 50 gold", "Sell", "Keep");
    });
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
    // The new request neither replaces the question on screen nor waits its turn. Its callbacks
    // are lost with it, so other stays 0 to the end of the test, even after a later box is
    // answered.
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox(
            acts(), "Other?", [&other] { ++other; }, [&other] { ++other; });
    });
    EXPECT_EQ(text(r, "Root/Wnd/Tips"), "Sell it?");
    tresk::testsupport::asPressOf(scene, [&] { boxes->hideConfirmBox(); });
    EXPECT_FALSE(r->isVisible());
    EXPECT_EQ(sure + cancel + other, 0);  // hiding runs nothing

    // This works only because the box was hidden before; while it was up, the request would have
    // been dropped like "Other?". The second line must not keep "for 50 gold" from the earlier
    // question.
    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox(acts(), "Again?", onSure, onCancel); });
    EXPECT_EQ(text(r, "Root/Wnd/Tips_2"), "");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_Yes/Tag"), "Yes");
    EXPECT_EQ(text(r, "Root/Wnd/Btn_No/Tag"), "No");
    tapNode(r->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(other, 0);
}

TEST_F(PopBoxes, EveryWayOutOfTheConfirmBox) {
    // One row for each way to leave the box, with the counts expected from it. Just the Yes button
    // counts as sure; No, the close button, a tap on the space around the window and the back key
    // count as cancel. The last row's name is no node path but a marker the loop looks for.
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
        tresk::testsupport::asPressOf(scene,
                                      [&] { boxes->showConfirmBox(acts(), "Leave?", onSure, onCancel); });
        ASSERT_TRUE(confirmRoot()->isVisible());
        if (std::string(w.name) == "back key") {
            key(engine::KeyCode::Back);
        } else if (std::string(w.name) == "Root/Space") {
            tap(engine::Vec2(10, 10));  // around the window
        } else {
            tapNode(confirmRoot()->getChildByPath(w.name));
        }
        // Closing matters for the next row as well: a show while the box is still up would be
        // dropped, and that row would then test the question of this one.
        EXPECT_FALSE(confirmRoot()->isVisible());
        EXPECT_EQ(sure, w.wantSure);
        EXPECT_EQ(cancel, w.wantCancel);
    }
}

TEST_F(PopBoxes, ASureCallbackMayShowTheBoxAgain) {
    int second = 0;
    // The Yes callback asks a new question through the very box that is running it. That can work
    // only if the box is already closed when the callback starts, since a show on an open box is
    // dropped. The new callbacks also must not disturb the one still running.
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox(
            acts(), "Step 1",
            [&] {
                boxes->showConfirmBox(
                    acts(), "Step 2", [&second] { ++second; }, nullptr);
            },
            onCancel);
    });
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_TRUE(confirmRoot()->isVisible());
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Tips"), "Step 2");
    // The tap that answered "Step 1" must not count for "Step 2" too, although the same button is
    // on screen again at once. It takes a second tap to bring this to 1.
    EXPECT_EQ(second, 0);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(confirmRoot()->isVisible());
    // An empty callback is not run; the box still closes.
    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox("Step 3"); });
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_FALSE(confirmRoot()->isVisible());
    EXPECT_EQ(cancel, 0);
}

TEST_F(PopBoxes, ABackKeyCallbackMayOpenOtherBoxes) {
    // The cancel callback run by the back key opens the single-button box and the confirm
    // box again; the single-button box, lying above, then takes the next back key.
    tresk::testsupport::asPressOf(scene, [&] {
        // The keys trace like this. The first back key cancels "Leave?" and cancel is 1. The
        // second is swallowed by the single-button box above, so cancel stays 1 and both boxes
        // remain. Tapping that box's button makes sure 1, and the third back key then reaches the
        // confirm box and makes cancel 2.
        boxes->showConfirmBox(acts(), "Leave?", onSure, [&] {
            ++cancel;
            boxes->showSingleButtonBox(acts(), "Kicked", onSure);
            boxes->showConfirmBox(acts(), "Still here?", onSure, onCancel);
        });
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
    tresk::testsupport::asPressOf(scene, [&] {
        // After the callback returns, the box that called it no longer exists, so the code that
        // runs an answer must not touch its own box afterwards.
        boxes->showConfirmBox(
            acts(), "Quit?",
            [&] {
                ++sure;
                boxes->deInit();
            },
            onCancel);
    });
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(boxes->m_pConfirmBox, nullptr);
    // Runs a frame with the boxes gone, so that anything still scheduled for them would show up
    // here and not in a later test.
    frames(1, 0.1f);

    tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    tresk::testsupport::asPressOf(scene, [&] {
        // The same teardown, reached through the back key and not a button, because the key
        // arrives by another route than a tap and has to bear the loss of its box too.
        boxes->showConfirmBox(acts(), "Quit?", onSure, [&] {
            ++cancel;
            boxes->deInit();
        });
    });
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    frames(1, 0.1f);

    tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    tresk::testsupport::asPressOf(scene, [&] {
        // Goes further than the two cases before: inside the answer the boxes are deleted, built
        // anew and one of them shown. The pointer is read again after the tap, because the box the
        // tap began on is not the one that is now up.
        boxes->showNetErrorBox(
            acts(), "Lost",
            [&] {
                ++sure;
                boxes->deInit();
                boxes->init();
                boxes->showNetErrorBox("Lost again");
            },
            nullptr);
    });
    tapNode(boxes->m_pNetErrorBox->getRoot()->getChildByPath("CC/sure"));
    // Two, since the first part of this test already counted one.
    EXPECT_EQ(sure, 2);
    EXPECT_TRUE(boxes->m_pNetErrorBox->isVisible());
    EXPECT_EQ(text(boxes->m_pNetErrorBox->getRoot(), "CC/Text"), "Lost again");
    frames(1, 0.1f);
}

TEST_F(PopBoxes, BackKeyOnEachBox) {
    int passedOn = 0;
    // This listener sits behind the boxes and counts the released keys they let through. A key
    // that a box swallows leaves passedOn as it was. Over the test the count goes 1 with the boxes
    // hidden, stays 1 while the single-button and confirm boxes take the back key, and becomes 2
    // for key A and 3 for the last back key.
    auto* other = engine::EventListenerKeyboard::create();
    other->onKeyReleased = [&passedOn](engine::KeyCode, engine::Event*) { ++passedOn; };
    director().getEventDispatcher().addEventListenerWithFixedPriority(other, 1);

    key(engine::KeyCode::Back);  // every box hidden: the key goes on
    EXPECT_EQ(passedOn, 1);

    tresk::testsupport::asPressOf(scene, [&] { boxes->showSingleButtonBox(acts(), "Banned", onSure); });
    key(engine::KeyCode::Back);  // swallowed, and the box stays
    EXPECT_EQ(passedOn, 1);
    EXPECT_TRUE(singleRoot()->isVisible());
    EXPECT_EQ(sure, 0);
    tapNode(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1"));
    EXPECT_FALSE(singleRoot()->isVisible());
    EXPECT_EQ(sure, 1);
    // The text stays in the label after the box has closed; hiding does not clear it.
    EXPECT_EQ(text(singleRoot(), "Root/Wnd/Tips"), "Banned");

    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox(acts(), "Quit?", onSure, onCancel); });
    key(engine::KeyCode::Back);
    EXPECT_EQ(cancel, 1);
    EXPECT_EQ(passedOn, 1);
    key(engine::KeyCode::A);  // other keys are not the box's
    EXPECT_EQ(passedOn, 2);

    // The net-error and linking boxes leave the back key alone.
    tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox(acts(), "Lost", onSure, onCancel); });
    const int wait =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("Wait", false); });
    key(engine::KeyCode::Back);
    EXPECT_EQ(passedOn, 3);
    EXPECT_TRUE(boxes->m_pNetErrorBox->isVisible());
    tresk::testsupport::asPressOf(scene, [&] { boxes->releaseLinkingBox(wait); });
    // The listener refers to the local passedOn, so it has to go before the test function returns.
    director().getEventDispatcher().removeEventListener(other);
}

TEST_F(PopBoxes, NetErrorBoxAndItsSwitch) {
    engine::Node* r = boxes->m_pNetErrorBox->getRoot();
    boxes->m_bNetErrorBoxEnabled = false;
    // A request made while the switch is off is dropped and not kept for later: turning the switch
    // on shows nothing until a new request is made.
    tresk::testsupport::asPressOf(scene,
                                  [&] { boxes->showNetErrorBox(acts(), "Sync error", onSure, onCancel); });
    EXPECT_FALSE(r->isVisible());
    boxes->m_bNetErrorBoxEnabled = true;
    tresk::testsupport::asPressOf(
        scene, [&] { boxes->showNetErrorBox(acts(), "Connection lost", onSure, onCancel); });
    EXPECT_TRUE(r->isVisible());
    EXPECT_EQ(text(r, "CC/Text"), "Connection lost");
    ASSERT_NE(boxes->shownNetErrorSubject(), nullptr);
    // A box built with acts() has a subject whose field is empty. That differs from a box shown
    // with a text alone, whose shown subject is null.
    EXPECT_EQ(boxes->shownNetErrorSubject()->field, "");
    tapNode(r->getChildByPath("CC/sure"));
    EXPECT_EQ(sure, 1);
    tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox(acts(), "Again", onSure, onCancel); });
    tapNode(r->getChildByPath("CC/cancel"));
    EXPECT_EQ(cancel, 1);
    EXPECT_FALSE(boxes->isExistShowingBox());
}

// What a box keeps (a hold of the session's reconnects) lives exactly as long as the box is up:
// every way the box goes lets it go, an answer before it runs, and a box that does not come up
// keeps nothing.
TEST_F(PopBoxes, ABoxKeepsWhatItHoldsOnlyWhileItIsUp) {
    engine::Node* r = boxes->m_pNetErrorBox->getRoot();
    struct Case {
        const char* way;
        bool answers;
        std::function<void()> go;
    };
    // The lambdas capture r by reference and not by value. The loop assigns r anew for each case,
    // so a tap goes to the box that is up now and not to one that deInit deleted.
    const std::vector<Case> cases = {
        {"its Yes", true, [&] { tapNode(r->getChildByPath("CC/sure")); }},
        {"its No", true, [&] { tapNode(r->getChildByPath("CC/cancel")); }},
        {"hidden", false, [&] { tresk::testsupport::asPressOf(scene, [&] { boxes->hideNetErrorBox(); }); }},
        {"taken down with its scene", false, [&] { boxes->deInit(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        // Does nothing while the boxes are still there. It builds them again when the case before
        // has taken them down, which is also why one more init follows the loop.
        tresk::testsupport::asSceneEntry([this] { boxes->init(); });
        r = boxes->m_pNetErrorBox->getRoot();
        auto hold = std::make_shared<int>(1);
        // The weak pointer watches the value without keeping it alive. The strong pointer is then
        // moved and not copied, first into the subject and then into the call, so that the box is
        // the sole holder. A copy left in this function would keep held from ever expiring.
        const std::weak_ptr<int> held = hold;
        int answered = 0;
        bool keptInAnswer = false;
        BoxSubject subject = acts();
        subject.keeps = std::move(hold);
        const BoxCallback answer = [&] {
            ++answered;
            // Noted from inside the answer, since a look after the tap could not tell whether the
            // value went before or after the callback ran. It must already be gone here, so that
            // an answer can take a new hold of its own without the old one in the way.
            keptInAnswer = !held.expired();
        };
        tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox(std::move(subject), "Offline", answer, answer); });
        ASSERT_TRUE(r->isVisible());
        EXPECT_FALSE(held.expired());
        c.go();
        EXPECT_TRUE(held.expired());
        EXPECT_EQ(answered, c.answers ? 1 : 0);
        EXPECT_FALSE(keptInAnswer);
    }
    tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    // Not shown: switched off, or another question of it up.
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another);
        // The loop variable also sets the switch. On the first pass it is off and nothing is up;
        // on the second it is on and "First" holds the box. Either way the request is refused, and
        // what its subject kept must be let go at once.
        boxes->m_bNetErrorBoxEnabled = another;
        if (another) tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox(acts(), "First", onSure, onCancel); });
        auto hold = std::make_shared<int>(1);
        const std::weak_ptr<int> held = hold;
        BoxSubject subject = acts();
        subject.keeps = std::move(hold);
        tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox(std::move(subject), "Second", onSure, onCancel); });
        EXPECT_TRUE(held.expired());
    }
}

TEST_F(PopBoxes, LeavingTheSceneDropsOpenBoxesUnrun) {
    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox(acts(), "Open", onSure, onCancel); });
    const int wait =
        tresk::testsupport::asPressOf(scene, [&] { return boxes->holdLinkingBox("Open", false); });
    // Turned off before the boxes go, so that the check further down can tell a switch that was
    // carried over from one set back to on.
    boxes->m_bNetErrorBoxEnabled = false;
    boxes->deInit();
    EXPECT_EQ(boxes->m_pConfirmBox, nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // A wait asked for between scenes is ignored.
    EXPECT_EQ(boxes->holdLinkingBox("nobody", true), 0);
    boxes->hideConfirmBox();
    boxes->Update(1.0f);
    EXPECT_FALSE(boxes->isExistShowingBox());
    EXPECT_EQ(sure + cancel, 0);
    // The scene's waits end with it; the switch carries over.
    EXPECT_FALSE(boxes->isLinkingHeld(wait));
    EXPECT_FALSE(boxes->m_bNetErrorBoxEnabled);

    auto* next = uitest::TestCommonScene::create();
    tresk::testsupport::asPressOf(scene, [&] { director().replaceScene(next); });
    // A frame of no length lets the scene change take place. The init after it then puts the boxes
    // on the new scene, as the parent check confirms.
    frames(1, 0.f);
    tresk::testsupport::asSceneEntry([this] { boxes->init(); });
    EXPECT_FALSE(confirmRoot()->isVisible());
    EXPECT_EQ(confirmRoot()->getParent(), next);
    tresk::testsupport::asPressOf(next, [&] { boxes->showConfirmBox(acts(), "Fresh", onSure, onCancel); });
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_EQ(cancel, 1);
}

// The boxes went with a scene while this one runs on: a question asked then still shows its box,
// built on the running scene, and its Yes answers; a question asked while a box of its kind is up
// leaves that one's and is said in the log, never dropped in silence.
TEST_F(PopBoxes, AQuestionAfterTheBoxesWentShowsItsBoxOnTheRunningScene) {
    struct Case {
        const char* kind;
        std::function<void()> ask;
        std::function<engine::Node*()> root;
        const char* yes;
    };
    // Each root lambda looks at the manager's pointer first. If no box was built it returns null,
    // and the ASSERT below reports that instead of the test crashing on a missing box.
    const Case cases[] = {
        {"confirm box", [&] { boxes->showConfirmBox(acts(), "Crop?", onSure, onCancel); },
         [&] { return boxes->m_pConfirmBox != nullptr ? confirmRoot() : nullptr; }, "Root/Wnd/Btn_Yes"},
        {"single-button box", [&] { boxes->showSingleButtonBox(acts(), "Saved", onSure); },
         [&] { return boxes->m_pSingleButtonBox != nullptr ? singleRoot() : nullptr; }, "Root/Wnd/Btn_Yes_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        sure = 0;
        // Each case starts with no boxes, and no init follows. The request itself has to build the
        // box it needs.
        boxes->deInit();
        tresk::testsupport::asPressOf(scene, c.ask);
        engine::Node* root = c.root();
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(root->isVisible());
        EXPECT_EQ(root->getParent(), scene);

        // Cleared so that the message looked for below can come from the second request alone.
        // That request must leave the same root in place and the question still answerable.
        logs.lines.clear();
        tresk::testsupport::asPressOf(scene, c.ask);
        EXPECT_EQ(c.root(), root);
        EXPECT_TRUE(logs.contains(std::string("PopBoxesManager: the ") + c.kind + " did not come up")) << c.kind;
        tapNode(root->getChildByPath(c.yes));
        EXPECT_EQ(sure, 1);
        EXPECT_FALSE(root->isVisible());
    }
}

TEST_F(PopBoxes, UnknownCaptionIdGivesASpace) {
    // The boxes are already built and only the texts are gone, so the captions are looked up in
    // empty tables when the box is shown. A space takes the place of the missing caption, and the
    // box opens as usual.
    zeph::xconf::TableConfigs::releaseAllForTesting();
    tresk::testsupport::asPressOf(
        scene, [&] { boxes->showConfirmBox(acts(), "No texts loaded", onSure, onCancel); });
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Btn_Yes/Tag"), " ");
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Btn_No/Tag"), " ");
}

}  // namespace

namespace {

// A box whose answer acts re-checks at the press, the Yes and a No (or close, or back key) that
// acts alike: with the window gone from the scene, or the re-check saying why the reason
// passed, the box tells the player why in a tip, closes, and runs nothing; otherwise it acts
// and a Yes's subject is read back as the last Yes. The shown box names its owner and subject
// until it closes, whichever way.
TEST_F(PopBoxes, AnAnswerThatActsReChecksItsWindowAndItsSubject) {
    enum Kind { kConfirm, kSingle, kNetError };
    enum Press { kYes, kNo, kBackKey };
    // The two reasons not to act are set apart: windowGoes takes the window off the scene, and a
    // non-empty why is the re-check's own answer. An empty why means the subject still holds.
    struct Case {
        const char* what;
        Kind kind;
        Press press;
        bool windowGoes;
        std::string why;  // what the re-check answers at the press
    } cases[] = {
        {"holds", kConfirm, kYes, false, ""},
        {"window gone", kConfirm, kYes, true, ""},
        {"reason passed", kConfirm, kYes, false, "the member left the guild"},
        {"its No acts: holds", kConfirm, kNo, false, ""},
        {"its No acts: reason passed", kConfirm, kNo, false, "the member left the guild"},
        {"its back key acts: window gone", kConfirm, kBackKey, true, ""},
        {"one button, holds", kSingle, kYes, false, ""},
        {"one button, window gone", kSingle, kYes, true, ""},
        {"one button, reason passed", kSingle, kYes, false, "the zone list changed"},
        {"net error, holds", kNetError, kYes, false, ""},
        {"net error, reason passed", kNetError, kYes, false, "the match ended"},
        {"net error, its cancel acts: window gone", kNetError, kNo, true, ""},
        {"net error, its cancel acts: holds", kNetError, kNo, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sure = cancel = 0;
        // Removes a tip left by the case before, which shownTip() would otherwise report for a
        // case that should tell the player nothing.
        MessageTip::deinit();
        engine::Node* window = windowOnScene("GuildMainHUD");
        std::string why = "";
        // The re-check reads why by reference. It is empty while the box opens and gets the case's
        // text only afterwards, so what counts is the answer at the press and not at the show.
        BoxSubject subject{window, "targetid", "m7", [&why] { return why; }};
        if (c.kind == kSingle)
            tresk::testsupport::asPressOf(
                scene, [&] { boxes->showSingleButtonBox(std::move(subject), "Expel m7?", onSure); });
        else if (c.kind == kNetError)
            tresk::testsupport::asPressOf(
                scene, [&] { boxes->showNetErrorBox(std::move(subject), "Expel m7?", onSure, onCancel); });
        else
            tresk::testsupport::asPressOf(
                scene, [&] { boxes->showConfirmBox(std::move(subject), "Expel m7?", onSure, onCancel); });
        // Read while the box is up. Once it has closed, the three functions return null, as
        // checked below, so the names have to be compared before the press.
        const BoxSubjectNames* shown = c.kind == kSingle     ? boxes->shownSingleButtonSubject()
                                       : c.kind == kNetError ? boxes->shownNetErrorSubject()
                                                             : boxes->shownConfirmSubject();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->owner, "GuildMainHUD");
        EXPECT_EQ(shown->field, "targetid");
        EXPECT_EQ(shown->id, "m7");
        if (c.windowGoes) tresk::testsupport::closeAsPress(window);
        why = c.why;
        engine::Node* root = c.kind == kSingle     ? singleRoot()
                             : c.kind == kNetError ? boxes->m_pNetErrorBox->getRoot()
                                                   : confirmRoot();
        if (c.press == kBackKey) {
            key(engine::KeyCode::Back);
        } else if (c.press == kNo) {
            tapNode(root->getChildByPath(c.kind == kNetError ? "CC/cancel" : "Root/Wnd/Btn_No"));
        } else {
            tapNode(root->getChildByPath(c.kind == kSingle     ? "Root/Wnd/Btn_Yes_1"
                                         : c.kind == kNetError ? "CC/sure"
                                                               : "Root/Wnd/Btn_Yes"));
        }
        const bool acts = !c.windowGoes && c.why.empty();
        EXPECT_FALSE(root->isVisible());
        EXPECT_EQ(boxes->shownConfirmSubject(), nullptr);
        EXPECT_EQ(boxes->shownSingleButtonSubject(), nullptr);
        EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
        EXPECT_EQ(sure, acts && c.press == kYes ? 1 : 0);
        EXPECT_EQ(cancel, acts && c.press != kYes ? 1 : 0);
        // With the window gone the player gets a fixed reason and not the re-check's, whose answer
        // is empty in those cases. For example, "the match ended" is shown as it stands, while a
        // missing window gives "its window has gone". The log line carries the same words in
        // brackets.
        const std::string told = c.windowGoes ? "its window has gone" : c.why;
        EXPECT_EQ(tresk::testsupport::shownTip(), acts ? "" : told);
        if (!acts) {
            EXPECT_TRUE(logs.contains("no longer holds (" + told + ")"));
        }
        // The subject of the last Yes can be read after the box has closed and its shown subject
        // is null. It joins here to "targetid m7".
        if (acts && c.kind == kConfirm && c.press == kYes) {
            EXPECT_EQ(boxes->m_pConfirmBox->lastYes().field + " " + boxes->m_pConfirmBox->lastYes().id, "targetid m7");
        }
        if (window->getParent() != nullptr) tresk::testsupport::closeAsPress(window);
    }
}

// A No that only closes the box (none given) re-checks nothing and tells nothing, whatever
// became of the box's window; a box that only informs names nothing and runs nothing.
TEST_F(PopBoxes, AnAnswerThatOnlyClosesReChecksNothing) {
    MessageTip::deinit();
    engine::Node* gone = windowOnScene("GameScene");
    // No cancel callback is passed, so No has nothing to run and just closes the box. Both reasons
    // to refuse are in place, the window closed and the re-check saying the match ended, yet
    // neither may lead to a tip or a log line.
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox({gone, "matchid", "9", [] { return std::string("the match ended"); }}, "Leave?",
                              onSure);
    });
    tresk::testsupport::closeAsPress(gone);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_No"));
    EXPECT_FALSE(confirmRoot()->isVisible());
    EXPECT_EQ(tresk::testsupport::shownTip(), "");
    EXPECT_FALSE(logs.contains("no longer holds"));

    // The forms that take a text alone have no owner, field or re-check. Their shown subject is
    // null even while the box is visible, so null does not mean that the box is closed.
    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox("Saved."); });
    EXPECT_TRUE(confirmRoot()->isVisible());
    EXPECT_EQ(boxes->shownConfirmSubject(), nullptr);
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_FALSE(confirmRoot()->isVisible());
    tresk::testsupport::asPressOf(scene, [&] { boxes->showSingleButtonBox("Saved."); });
    EXPECT_EQ(boxes->shownSingleButtonSubject(), nullptr);
    tapNode(singleRoot()->getChildByPath("Root/Wnd/Btn_Yes_1"));
    EXPECT_FALSE(singleRoot()->isVisible());
    tresk::testsupport::asPressOf(scene, [&] { boxes->showNetErrorBox("Lost."); });
    EXPECT_EQ(boxes->shownNetErrorSubject(), nullptr);
    tapNode(boxes->m_pNetErrorBox->getRoot()->getChildByPath("CC/cancel"));
    EXPECT_FALSE(boxes->isExistShowingBox());
    EXPECT_EQ(sure + cancel, 0);
    EXPECT_EQ(tresk::testsupport::shownTip(), "");
    // A box whose Yes opens a window names that window and no field, and re-checks as any.
    std::string why = "the keys no longer open the chest";
    engine::Node* window = windowOnScene("MainScene");
    // The re-check already objects when the box is shown, and the box opens all the same, because
    // it is asked at the press. The Yes then runs nothing and shows the objection as a tip. Once
    // why is cleared, the same question acts and sure becomes 1.
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox(BoxSubject::opening(window, "JewelBox", [&why] { return why; }),
                              "Open the chest?", onSure, onCancel);
    });
    ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
    EXPECT_EQ(boxes->shownConfirmSubject()->owner, "MainScene");
    EXPECT_EQ(boxes->shownConfirmSubject()->field, "");
    EXPECT_EQ(boxes->shownConfirmSubject()->opens, "JewelBox");
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 0);
    EXPECT_EQ(tresk::testsupport::shownTip(), why);
    why.clear();
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox(BoxSubject::opening(window, "JewelBox", [&why] { return why; }),
                              "Open the chest?", onSure, onCancel);
    });
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    tresk::testsupport::closeAsPress(window);
}

// A box that names a record is not built without a re-check of it: nothingElse() goes only to
// the forms about no record, and one spelled out onto a record is a fault whose answers do nothing.
static_assert(!std::is_constructible_v<BoxSubject, engine::Node*, std::string, std::string, korvo_util::NothingElse>);
// Checked when the test is compiled: if one of these forms became possible, the build would stop
// and no test would run. The two asserts at the end keep the allowed forms open, those that name
// no record.
static_assert(!std::is_constructible_v<korvo_util::BoxAbout, std::string, std::string, korvo_util::NothingElse>);
// Without this, a NothingElse passed where a BoxRecheck is expected would convert by itself, and a
// record could be named with no check. Writing the conversion out is still possible, and the next
// test does so on purpose.
static_assert(!std::is_convertible_v<korvo_util::NothingElse, BoxRecheck>);
static_assert(std::is_constructible_v<BoxSubject, engine::Node*, korvo_util::NothingElse>);
static_assert(std::is_constructible_v<korvo_util::BoxAbout, korvo_util::NothingElse>);

TEST_F(PopBoxes, ABoxAboutARecordThatReadsNothingOfItIsAFaultAndItsAnswersDoNothing) {
    enum Kind { kConfirm, kSingle, kNetError };
    struct Case {
        const char* what;
        Kind kind;
        bool namesRecord;
    } cases[] = {
        {"confirm about a record", kConfirm, true},         {"one button about a record", kSingle, true},
        {"net error about a record", kNetError, true},      {"confirm about no record", kConfirm, false},
        {"one button about no record", kSingle, false},     {"net error about no record", kNetError, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sure = cancel = 0;
        MessageTip::deinit();
        // The spelled-out BoxRecheck(...) is what makes this compile next to a field and an id.
        // The other branch names only the owner, which is the proper use of nothingElse().
        const BoxSubject subject = c.namesRecord
                                       ? BoxSubject{scene, "targetid", "m7", BoxRecheck(BoxRecheck::nothingElse())}
                                       : BoxSubject{scene, BoxRecheck::nothingElse()};
        std::vector<std::string> faults;
        {
            tresk::testsupport::ExpectActFaults expected;
            tresk::testsupport::asPressOf(scene, [&] {
                if (c.kind == kSingle)
                    boxes->showSingleButtonBox(subject, "Expel m7?", onSure);
                else if (c.kind == kNetError)
                    boxes->showNetErrorBox(subject, "Expel m7?", onSure, onCancel);
                else
                    boxes->showConfirmBox(subject, "Expel m7?", onSure, onCancel);
            });
            // Copied out because the collector ends with this block, while the lines are compared
            // after it.
            faults = expected.lines();
        }
        engine::Node* root = c.kind == kSingle     ? singleRoot()
                             : c.kind == kNetError ? boxes->m_pNetErrorBox->getRoot()
                                                   : confirmRoot();
        ASSERT_TRUE(root->isVisible()) << "the player still reads what it says";
        // Naming a record gives one fault, and naming none gives none. The ASSERT also guards the
        // faults[0] below, which needs at least one line.
        ASSERT_EQ(faults.size(), c.namesRecord ? 1u : 0u);
        if (c.namesRecord) {
            EXPECT_NE(faults[0].find("a box about targetid m7 re-checks nothing"), std::string::npos) << faults[0];
        }
        tapNode(root->getChildByPath(c.kind == kSingle     ? "Root/Wnd/Btn_Yes_1"
                                     : c.kind == kNetError ? "CC/sure"
                                                           : "Root/Wnd/Btn_Yes"));
        EXPECT_FALSE(root->isVisible());
        // In both kinds of case the tap closes the box. With a record the Yes is not counted and a
        // tip says why; without one it acts as usual and there is no tip.
        EXPECT_EQ(sure, c.namesRecord ? 0 : 1);
        EXPECT_EQ(tresk::testsupport::shownTip(), c.namesRecord ? "nothing re-checks what the box asked about" : "");
    }
}

// A box already up keeps its own subject when another asks to open over it.
TEST_F(PopBoxes, ABoxUpKeepsItsSubject) {
    engine::Node* first = windowOnScene("First");
    engine::Node* second = windowOnScene("Second");
    // Returns an empty string, which means the subject still holds, so neither window's question
    // is ever refused by its re-check.
    const BoxRecheck holds([] { return std::string(); });
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox({first, "guildid", "1", holds}, "One", onSure, onCancel);
    });
    // The second request is dropped whole: its text, its owner and its id. Were just the text kept
    // and the subject replaced, the Yes to "One" would be recorded for id 2.
    tresk::testsupport::asPressOf(scene, [&] {
        boxes->showConfirmBox({second, "guildid", "2", holds}, "Two", onSure, onCancel);
    });
    ASSERT_NE(boxes->shownConfirmSubject(), nullptr);
    EXPECT_EQ(boxes->shownConfirmSubject()->owner, "First");
    EXPECT_EQ(text(confirmRoot(), "Root/Wnd/Tips"), "One");
    tapNode(confirmRoot()->getChildByPath("Root/Wnd/Btn_Yes"));
    EXPECT_EQ(sure, 1);
    EXPECT_EQ(boxes->m_pConfirmBox->lastYes().id, "1");
}

// On a scene being left no box opens and no box's answer acts, however it is pressed.
TEST_F(PopBoxes, OnASceneBeingLeftNoBoxOpensOrActs) {
    tresk::testsupport::asPressOf(scene, [&] { boxes->showConfirmBox(acts(), "Buy?", onSure, onCancel); });
    auto* next = uitest::TestCommonScene::create();
    // No frame runs after this, so the change is asked for but has not happened: the old scene and
    // its boxes are still there. The rest of the test takes place in that gap.
    tresk::testsupport::asPressOf(scene, [&] { director().replaceScene(next); });
    tresk::testsupport::asPressOf(confirmRoot(), [&] {
        // Calls the handler directly, so the check does not depend on whether a tap would still
        // reach the button. Neither sure nor cancel may run, and the box must stay visible too,
        // since closing is refused along with the answer.
        boxes->m_pConfirmBox->onClickSure(nullptr, engine::ui::TouchEventType::Ended);
    });
    tresk::testsupport::asPressOf(confirmRoot(), [&] {
        boxes->m_pConfirmBox->onClickCancel(nullptr, engine::ui::TouchEventType::Ended);
    });
    EXPECT_EQ(sure + cancel, 0);
    EXPECT_TRUE(confirmRoot()->isVisible()) << "it goes with the switch";
    {
        // A press of the scene being left shows nothing: the guard refuses it first.
        tresk::testsupport::ExpectActFaults expected;
        tresk::testsupport::asPressOf(scene, [&] { boxes->showSingleButtonBox(acts(), "Kicked", onSure); });
        // Stops here unless there is exactly one fault, because the next check reads the first
        // line.
        ASSERT_EQ(expected.lines().size(), 1u);
        EXPECT_NE(expected.lines()[0].find("its scene is being left"), std::string::npos)
            << expected.lines()[0];
    }
    EXPECT_FALSE(singleRoot()->isVisible());
    EXPECT_TRUE(logs.contains("the scene is being left"));
}

// A box's close is an act as a window's is: a redraw that would take a box down leaves it up
// with what it asks about, and says so; a press takes it down.
TEST_F(PopBoxes, ARedrawCannotCloseABox) {
    // The functions run once or more per case, and root and subject read the manager each time.
    // The state before the redraw, after it and after the press is therefore always the current
    // one.
    struct Case {
        const char* box;
        std::function<void()> show;
        std::function<void()> hide;
        std::function<engine::Node*()> root;
        std::function<const BoxSubjectNames*()> subject;
    };
    const Case cases[] = {
        {"confirm box", [this] { boxes->showConfirmBox(acts(), "Buy?", onSure, onCancel); },
         [this] { boxes->hideConfirmBox(); }, [this] { return confirmRoot(); },
         [this] { return boxes->shownConfirmSubject(); }},
        {"single-button box", [this] { boxes->showSingleButtonBox(acts(), "Kicked", onSure); },
         [this] { boxes->hideSingleButtonBox(); }, [this] { return singleRoot(); },
         [this] { return boxes->shownSingleButtonSubject(); }},
        {"net-error box", [this] { boxes->showNetErrorBox(acts(), "Lost", onSure, onCancel); },
         [this] { boxes->hideNetErrorBox(); }, [this] { return boxes->m_pNetErrorBox->getRoot(); },
         [this] { return boxes->shownNetErrorSubject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        tresk::testsupport::asPressOf(scene, c.show);
        ASSERT_TRUE(c.root()->isVisible());
        {
            tresk::testsupport::ExpectActFaults expected;
            {
                // The scope lasts until the end of the inner block and marks what happens in it as
                // part of a redraw. It must end before the press below, which has to take the box
                // down.
                const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, "Shop");
                c.hide();
            }
            ASSERT_EQ(expected.lines().size(), 1u);
            EXPECT_NE(expected.lines()[0].find(std::string("the close of ") + c.box), std::string::npos)
                << expected.lines()[0];
        }
        EXPECT_TRUE(c.root()->isVisible());
        // A refused close must leave the whole question in place. A box still visible but without
        // its subject could no longer be re-checked when the player answers.
        EXPECT_NE(c.subject(), nullptr) << "it still asks about what it asked";
        tresk::testsupport::asPressOf(scene, c.hide);
        EXPECT_FALSE(c.root()->isVisible());
        EXPECT_EQ(c.subject(), nullptr);
    }
    // Hiding is no answer: through three refused closes and three real ones, neither callback has
    // run.
    EXPECT_EQ(sure + cancel, 0);
}

}  // namespace
