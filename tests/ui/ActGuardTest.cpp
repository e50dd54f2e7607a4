// The act guard on a small window made for it: the redraw door's draw runs as a redraw, where
// each way a draw may act is refused and fails the test it runs in; a press whose send the
// connection refused must say so; the notice door lets its reaction act.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/StoreNotices.h"
#include "data/StoreTips.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/WindowPart.h"
#include "engine/base/Acts.h"
#include "logic/logic.pb.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/StandInOpenings.h"
#include "tests/support/StoreTips.h"
#include "tests/support/ActFaults.h"
#include "tests/ui/BoxSceneTest.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/Ask.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace {

using tresk::testsupport::ExpectActFaults;

// A window whose draw does what a case makes it do besides drawing.
class GuardedWindow : public engine::Layer {
public:
    static GuardedWindow* create() { return engine::createObject<GuardedWindow>(); }

    std::function<void(GuardedWindow&)> misdeed;
    int draws = 0;
    LinkingHold wait;
    ui::common::RedrawDoor redraw{this, [this] { drawn(); }, {&LogicEventSystem::CurrencyUpdate}};

private:
    void drawn() {
        ++draws;
        if (misdeed) misdeed(*this);
    }
};

ui::common::AskKind<Int2Args>& heroListAsk() {
    static ui::common::AskKind<Int2Args> kind(
        "the hero list", &LogicEventSystem::PiecesInfoUpdate,
        [](const Int2Args&) { return std::optional(ui::common::Answers::nothing()); });
    return kind;
}

// A window that tells of its own exit as an event, as a panel closing tells the lobby.
class ExitTeller : public engine::Layer {
public:
    static ExitTeller* create() { return engine::createObject<ExitTeller>(); }
    void onExit() override {
        data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
        engine::Layer::onExit();
    }
};

class ActGuardTest : public uitest::BoxSceneTest {
protected:
    void SetUp() override {
        BoxSceneTest::SetUp();
        window = tresk::testsupport::openedOnScene<GuardedWindow>(scene, "GuardedWindow", 10, [] { return GuardedWindow::create(); });
        ASSERT_NE(window, nullptr);
        window->redraw.open();
        lobby::hearStoreNotices(*scene);
    }
    void TearDown() override {
        lobby::stopStoreNotices(*scene);
        ui::neighbours::WindowMakers::remove("UserLevelUp");
        BoxSceneTest::TearDown();
    }
    static void storeChanged() { data::fireEvent(&LogicEventSystem::CurrencyUpdate, Int2Args()); }

    GuardedWindow* window = nullptr;
};

TEST_F(ActGuardTest, TheDoorDrawsAtTheOpeningAndOnEveryEventOfItsSets) {
    EXPECT_EQ(window->draws, 1);
    storeChanged();
    storeChanged();
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
    EXPECT_EQ(window->draws, 3);
    window->redraw.redraw();
    EXPECT_EQ(window->draws, 4);
}

// A window closed while something still holds it (a wait, an answer) hears no more redraws; one
// taken off and put back draws once on its return what it missed, and no more than that.
TEST_F(ActGuardTest, AWindowOffItsSceneDrawsNothingAndDrawsOnceOnItsReturn) {
    const engine::RefPtr<GuardedWindow> held(window);
    ASSERT_EQ(window->draws, 1);
    tresk::testsupport::asPressOf(window, [&] { window->removeFromParent(); });
    storeChanged();
    storeChanged();
    window->redraw.redraw();
    EXPECT_EQ(window->draws, 1) << "a closed window drew";

    tresk::testsupport::asPressOf(scene, [&] { scene->addChild(window, 10, "GuardedWindow"); });
    EXPECT_EQ(window->draws, 2) << "its return draws what it missed, once";
    tresk::testsupport::asPressOf(window, [&] { window->removeFromParent(); });
    tresk::testsupport::asPressOf(scene, [&] { scene->addChild(window, 10, "GuardedWindow"); });
    EXPECT_EQ(window->draws, 2) << "nothing was missed while it was off";
    storeChanged();
    EXPECT_EQ(window->draws, 3);

    // Opened again while off (a kept window made ready before it is put back): its opening draws.
    tresk::testsupport::asPressOf(window, [&] { window->removeFromParent(); });
    storeChanged();
    window->redraw.open();
    EXPECT_EQ(window->draws, 4);
    tresk::testsupport::asPressOf(scene, [&] { scene->addChild(window, 10, "GuardedWindow"); });
    EXPECT_EQ(window->draws, 4) << "its opening drew what it missed";
}

// Each way a draw may act: refused, named by its act and its window, failing the test it runs in,
// and not done.
TEST_F(ActGuardTest, EveryActOfARedrawIsRefusedNamedAndFails) {
    ui::neighbours::WindowMakers::install("UserLevelUp", [] { return engine::Layer::create(); });
    struct Case {
        const char* name;
        std::function<void(GuardedWindow&)> misdeed;
        const char* line;
        std::function<bool(GuardedWindow&)> undone;
    };
    const Case cases[] = {
        {"sends", [](GuardedWindow&) { data::LogicLink::send(pto::logic::CHeroList()); },
         "refused a send of pto.logic.CHeroList in the redraw of GuardedWindow",
         [this](GuardedWindow&) { return h->logs.count("acts: refused") == 1; }},
        {"closes by an action",
         [](GuardedWindow& w) {
             w.runAction(engine::Sequence::create(
                 {engine::DelayTime::create(0.1f), engine::CallFunc::create([&w] { w.removeFromParent(); })}));
         },
         "refused the close of GuardedWindow in the redraw of GuardedWindow (carried by an action)",
         [](GuardedWindow& w) { return w.getParent() != nullptr; }},
        {"opens through a store notice", [](GuardedWindow&) { data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {2, 1}); },
         "refused the opening of UserLevelUp in the redraw of GuardedWindow",
         [](GuardedWindow&) { return true; }},
        {"ends a wait", [](GuardedWindow& w) { w.wait.release(); },
         "refused the end of a wait (waiting) in the redraw of GuardedWindow",
         [](GuardedWindow& w) { return w.wait.held(); }},
        {"hides itself", [](GuardedWindow& w) { w.setVisible(false); },
         "refused the hiding of GuardedWindow in the redraw of GuardedWindow",
         [](GuardedWindow& w) { return w.isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h->logs.clear();
        tresk::testsupport::asPressOf(window, [&] { window->wait.hold("waiting", false); });
        window->misdeed = c.misdeed;
        EXPECT_NONFATAL_FAILURE(
            {
                storeChanged();
                h->frames(6);
            },
            c.line);
        window->misdeed = nullptr;
        EXPECT_TRUE(c.undone(*window)) << "the refused act did not happen";
        tresk::testsupport::asPressOf(window, [&] { window->wait.release(); });
    }
}

TEST_F(ActGuardTest, APressWithTheConnectionClosedShowsTheTip) {
    ASSERT_FALSE(h->connected());
    ui::common::Asker asker("GuardedWindow", window);
    auto* button = engine::Layer::create();
    button->setContentSize(engine::Size(100, 100));
    window->addChild(button, 0, "Btn_Heroes");
    std::function<void()> press;
    auto* l = engine::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    l->onTouchEnded = [&press](engine::Touch*, engine::Event*) { press(); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, button);
    auto tap = [] {
        auto& input = engine::Director::getInstance().getEventDispatcher();
        input.touchBegan(1, engine::Vec2(50, 50));
        input.touchEnded(1, engine::Vec2(50, 50));
    };

    // Through its ask: the refused send says so, and the press fails nothing.
    press = [&asker] { heroListAsk().ask(asker, {}, pto::logic::CHeroList(), nullptr); };
    tap();
    EXPECT_EQ(tresk::testsupport::shownTip(), "Not sent");

    // Sent past its ask, the refusal unsaid: the press fails, naming its window and the send.
    MessageTip::deinit();
    press = [] { data::LogicLink::send(pto::logic::CHeroList()); };
    EXPECT_NONFATAL_FAILURE(tap(), "the press of GuardedWindow had 1 send(s) refused by the connection "
                                   "(pto.logic.CHeroList) and told the player nothing");
}

TEST_F(ActGuardTest, ANoticeMayActAndARedrawOfTheSameEventMayNot) {
    ui::common::NoticeDoor notices(window);
    bool shown = false;
    notices.onEvent(&LogicEventSystem::PiecesInfoUpdate, [&shown](const LogicEventArgs&) {
        PopBoxesManager::Instance()->showSingleButtonBox("invited");
        shown = PopBoxesManager::Instance()->isExistShowingBox();
    });
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
    EXPECT_TRUE(shown);
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideSingleButtonBox(); });
    window->misdeed = [](GuardedWindow&) { PopBoxesManager::Instance()->showSingleButtonBox("invited"); };
    ExpectActFaults expected;
    storeChanged();
    ASSERT_EQ(expected.lines().size(), 1u);
    EXPECT_EQ(expected.lines()[0], "acts: refused a box (single-button box: invited) in the redraw of GuardedWindow: "
                                   "a redraw only draws");
    EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox());
}

// A window taken down with its scene tells of it in the scene's leave, where no scene runs: a
// notice door of another window of that scene hears it no more, as it would open or show in a
// scene that is going.
TEST_F(ActGuardTest, AnEventOfTheScenesOwnLeaveReachesNoNoticeDoorOfIt) {
    const engine::RefPtr<GuardedWindow> held(window);
    int heard = 0;
    ui::common::NoticeDoor notices(window);
    notices.onEvent(&LogicEventSystem::PiecesInfoUpdate, [&heard](const LogicEventArgs&) {
        ++heard;
        PopBoxesManager::Instance()->showSingleButtonBox("after its leave");
    });
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
    ASSERT_EQ(heard, 1) << "heard while its scene runs";
    tresk::testsupport::asPressOf("the box", [&] { PopBoxesManager::Instance()->hideSingleButtonBox(); });
    ASSERT_NE(tresk::testsupport::openedOnScene<ExitTeller>(scene, "ExitTeller", 5, [] { return ExitTeller::create(); }), nullptr);
    h->runScene(uitest::TestCommonScene::create());
    EXPECT_EQ(heard, 1);
}

// While a copy made to compare a window acts alone, a window's door outside it hears nothing, but
// a store's tip reaches the scene's store boxes: a press the connection refused tells the player
// there as in the app, and is no silent press.
TEST_F(ActGuardTest, InASandboxTheScenesStoreTipsAreShownAndOtherWindowsHearNothing) {
    tresk::testsupport::SceneStoreBoxesOn boxes(*scene);
    int heard = 0;
    ui::common::NoticeDoor outside(window);
    outside.onEvent(&LogicEventSystem::PiecesInfoUpdate, [&heard](const LogicEventArgs&) { ++heard; });
    const engine::RefPtr<engine::Node> holder(engine::ScenePartNode::create());
    tresk::testsupport::asPressOf(scene, [&] { scene->addChild(holder.get(), 20, "holder"); });
    bool shown = false;
    {
        const ui::common::NoticeDoor::Sandbox alone(holder.get());
        data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
        tresk::testsupport::asPressOf(holder.get(), [&] { shown = data::showTip(engine::doors::key(), "not sent"); });
    }
    EXPECT_EQ(heard, 0);
    EXPECT_TRUE(shown);
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
    EXPECT_EQ(heard, 1);
    MessageTip::deinit();
}

// A notice door is joined against the wire's table: a message a request answers taken as a
// notice, or a notice taken as an answer that tells the player's state, is a fault named by window
// and message; each kept to its kind is none.
TEST_F(ActGuardTest, ANoticeDoorOnAMessageOfTheOtherKindIsAFaultNamed) {
    ui::common::NoticeDoor notices(window);
    {
        ExpectActFaults expected;
        notices.onMessage<pto::logic::SMushroomGodPvpInfo>([](const pto::logic::SMushroomGodPvpInfo&) {});
        notices.onStateAnswer<pto::logic::SBackGift>([](const pto::logic::SBackGift&) {});
        ASSERT_EQ(expected.lines().size(), 2u);
        EXPECT_EQ(expected.lines()[0],
                  "notice door: GuardedWindow hears pto.logic.SMushroomGodPvpInfo as a notice, but it answers "
                  "pto.logic.CMushroomGodPvpInfo pto.logic.CRefreshPetFightMushroomGodPvp: the asker hears its "
                  "answer through its ask");
        EXPECT_EQ(expected.lines()[1],
                  "notice door: GuardedWindow hears pto.logic.SBackGift as an answer that tells the player's state, "
                  "but no request is answered by it: it is a notice");
    }
    notices.close();
    ExpectActFaults none;
    notices.onMessage<pto::logic::SBackGift>([](const pto::logic::SBackGift&) {});
    notices.onStateAnswer<pto::logic::SMushroomGodPvpInfo>([](const pto::logic::SMushroomGodPvpInfo&) {});
    EXPECT_TRUE(none.lines().empty());
}

// The lobby's holder opens a store's notice as a notice of the scene it holds; a scene being
// left opens nothing, and the store hears that nothing was shown.
// The level-up popups the stand-in opened, each with the act it was opened in.
std::vector<std::string> g_levelUps;

TEST_F(ActGuardTest, AStoresNoticeOpensAsANoticeOfTheLobbyAndNotInACutScene) {
    g_levelUps.clear();
    tresk::testsupport::installStandInOpening<"UserLevelUp">([](int level, int gained) -> engine::Node* {
        const std::optional<engine::acts::Running> now = engine::acts::current();
        g_levelUps.push_back(std::to_string(level) + "+" + std::to_string(gained) + " " +
                             (now ? engine::acts::nameOf(now->kind) : "none"));
        return engine::Layer::create();
    });
    EXPECT_TRUE(data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {5, 2}));
    EXPECT_TRUE(data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {6, 1}));
    // The second replaces the first.
    int open = 0;
    for (engine::Node* child : scene->getChildren()) open += child->getName() == "UserLevelUp";
    EXPECT_EQ(open, 1);
    engine::Director::getInstance().cutRunningScene();
    EXPECT_FALSE(data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {7, 1}));
    engine::Director::getInstance().uncutRunningScene();
    ui::neighbours::WindowMakers::remove("UserLevelUp");
    // Each made in its own opening, inside the notice.
    EXPECT_EQ(g_levelUps, (std::vector<std::string>{"5+2 " + std::string(engine::acts::nameOf(engine::acts::Context::Opening)),
                                                    "6+1 " + std::string(engine::acts::nameOf(engine::acts::Context::Opening))}));
}

}  // namespace
