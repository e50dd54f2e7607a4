// The monkey over the whole app: it finds a planted lifetime fault and names its steps; the CI
// seeds run clean through the runner, log out and in again, and each reaches what its row says
// and opens every window the app can make.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "tests/support/RunCommand.h"
#include "app/AppLinks.h"
#include "data/chat/CChatDataMgr.h"
#include "backpack/backpack.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/rank/RankingListManager.h"
#include "data/recharge/RechargeManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/MeantPresses.h"
#include "engine/EventListener.h"
#include "engine/base/Acts.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "engine/Scheduler.h"
#include "engine/ui/Widget.h"
#include "engine/ui/TableView.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpen.h"
#include "testkit/Monkey.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeyWindows.h"
#include "testkit/OpeningDraws.h"
#include "rank/rank.pb.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "room/room.pb.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/Asker.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/bag/BuyConform.h"
#include "ui/features/petfight/CPetFightingNewArrayed.h"
#include "ui/features/social/EmailPanel.h"
#include "ui/scene/SceneManager.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "data/role/RoleInfoManager.h"
#include "workshop/model/WorkshopMgr.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/OpeningKinds.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "tests/support/ActFaults.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRESK_MONKEY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRESK_MONKEY_ASAN 1
#endif
#endif

namespace {

// The fault the monkey must find: a window that keeps a pointer into the card store's records
// and reads it every frame and on the store's event, so the first full card sync or logout
// clear after it opened frees what it reads (a logout cuts the scene before the clear, so there
// only the event reaches it).
class PlantedRecordWindow : public engine::Node, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "MonkeyPlantedRecordWindow";
    static PlantedRecordWindow* create() {
        auto* w = new PlantedRecordWindow();
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        auto& records = CEnhanceMgr::Instance()->records;
        if (!records.empty()) kept_ = &records.begin()->second;
        scheduleUpdate();
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton)
            events->EnhanceInfoUpdate.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
                update(0.f);
                return true;
            });
        return true;
    }
    ~PlantedRecordWindow() override {
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) events->EnhanceInfoUpdate.UnRegisterCallback(engine::doors::key(), this);
    }
    void update(float) override {
        if (kept_ != nullptr) seen_ += kept_->ownPieces;
    }

private:
    const SEnhanceInfoWithConfig* kept_ = nullptr;
    long seen_ = 0;
};

[[maybe_unused]] void runPlanted(uint64_t seed) {
    ui::neighbours::WindowMakers::install(PlantedRecordWindow::kClassName,
                                          []() -> engine::Node* { return PlantedRecordWindow::create(); });
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = seed;
    o.progressEvery = 0;
    o.windows = {PlantedRecordWindow::kClassName};
    o.knownFaultsPath = TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt";
    tresk::testkit::Monkey monkey(o);
    if (!monkey.launch()) {
        std::fprintf(stderr, "no lobby: %s\n", monkey.failure().c_str());
        return;
    }
    monkey.run(3000);
}

TEST(MonkeyDeathTest, FindsARecordPointerKeptAcrossACardSyncAndNamesItsSteps) {
#ifndef TRESK_MONKEY_ASAN
    GTEST_SKIP() << "a freed record is read without a report only the sanitizer build gives";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A seed whose walk meets the freed record after a card sync (a full one, or the message
    // alone) before any logout does.
    EXPECT_DEATH(runPlanted(29),
                 "heap-use-after-free.*monkey: a sanitizer report ended the run.*monkey: seed 29, step [0-9]+ \\(replay: "
                 "--seed 29 --steps [0-9]+\\).*monkey: the last steps:.*(full sync|message) SSyncEnhanceInfo");
#endif
}

// A logout clears the card store under the same window: the monkey logging out with it open
// finds the fault too, and names the relogin.
TEST(MonkeyDeathTest, FindsARecordPointerKeptAcrossALogoutAndNamesTheRelogin) {
#ifndef TRESK_MONKEY_ASAN
    GTEST_SKIP() << "a freed record is read without a report only the sanitizer build gives";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(runPlanted(8),
                 "heap-use-after-free.*monkey: a sanitizer report ended the run.*monkey: seed 8, step [0-9]+ \\(replay: "
                 "--seed 8 --steps [0-9]+\\).*monkey: the last steps:.*MonkeyPlantedRecordWindow.*relogin: "
                 "monkey-(own|second) logs out");
#endif
}

// A window its opener opens whole on arguments is opened by the monkey on arguments drawn as the
// opener finds them: made by its name alone it would be an empty layer with nothing to tap.
TEST(Monkey, OpensTheWindowsOpenedOnArgumentsAndFindsSomethingToTapInEach) {
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = 1;
    o.progressEvery = 0;
    app::installLinks();
    o.windows = tresk::testkit::windowOpeningNames();
    app::uninstallLinks();
    o.out = [](const std::string&) {};
    // The faults found and not mended yet do not end this run: it is about the openings, so no
    // fresh copy is made either (the CI seeds compare them; made in forked children, they leave the
    // walk as it is).
    o.knownFaultsPath = TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt";
    o.stopOnFault = false;
    o.freshCopies = tresk::testkit::Monkey::Options::FreshCopies::Off;
    ASSERT_GE(o.windows.size(), 38u) << ::testing::PrintToString(o.windows);
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    ASSERT_EQ(monkey.run(5000), 0);
    for (const std::string& name : o.windows) {
        auto it = monkey.counts().find(name);
        ASSERT_NE(it, monkey.counts().end()) << name << " never opened";
        // Windows whose only tappable part is a record that only some pet syncs bring: the
        // mushroom-god component opens seldom, and the activity prize shows its item only once a
        // sync has brought the activity (the walk meets that sync or not as the loopback answers
        // fall into frames).
        if (name == "CPetFightingShowMushComb" || name == "CPetFightingActivePrize") continue;
        // Tapped, or with something to tap as it came up: a window inside its owner, under the
        // lobby's popups as the app puts it, meets fewer taps of the walk than one on top, and a
        // popup may take touches only once its animation is over.
        EXPECT_TRUE(it->second.tapped > 0 || it->second.tappable > 0)
            << name << " opened " << it->second.opened << " times with nothing to tap";
    }
}

// --- single steps on a small fixture ---

tresk::testkit::Monkey::Options stepOptions() {
    tresk::testkit::Monkey::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = 3;
    o.progressEvery = 0;
    o.stopOnFault = false;
    o.out = [](const std::string&) {};
    return o;
}

// A step test's walk in the count mode over the test windows named.
tresk::testkit::Monkey::Options countOptions(std::vector<std::string> windows) {
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = std::move(windows);
    o.freshCopies = tresk::testkit::Monkey::Options::FreshCopies::Count;
    return o;
}

// A test window's class made by its own create(), as the makers make the app's.
template <class W>
void installMaker() {
    ui::neighbours::WindowMakers::install<W>([]() -> engine::Node* { return W::create(); });
}

// The one window of the class was compared with its copy, and the two drew alike.
void expectOneCopyAlike(tresk::testkit::Monkey::Impl& in, const std::string& cls) {
    EXPECT_EQ(in.copies.runs[cls].compared, 1) << cls << "\n" << in.copies.table();
    EXPECT_EQ(in.copies.runs[cls].differed, 0) << cls << "\n" << in.copies.table();
}

// The end of a test over one window of its own class: its copy drew alike, and its maker goes so
// that no later test's walk makes it.
void expectOneCopyAlikeAndRemove(tresk::testkit::Monkey::Impl& in, const std::string& cls) {
    expectOneCopyAlike(in, cls);
    ui::neighbours::WindowMakers::remove(cls);
}

// The box is the top of the screen while it shows, and each answer reaches its callback: Yes
// the sure one, every other way out the cancel one.
TEST(MonkeyStep, AnswersAShownConfirmBoxAndItsYesRunsTheSureCallback) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    using Answer = tresk::testkit::Monkey::BoxAnswer;
    const struct {
        Answer answer;
        int sure, cancel;
    } cases[] = {{Answer::Yes, 1, 0}, {Answer::No, 0, 1}, {Answer::Close, 0, 1}, {Answer::BackKey, 0, 1}};
    EXPECT_EQ(monkey.answerBox(Answer::Yes), "") << "no box shows yet";
    for (const auto& c : cases) {
        int sure = 0, cancel = 0;
        engine::Scene* running = engine::Director::getInstance().getRunningScene();
        tresk::testsupport::asPressOf(running, [&] {
            PopBoxesManager::Instance()->showConfirmBox({running, BoxRecheck::nothingElse()}, "monkey?", [&sure] { ++sure; },
                                                        [&cancel] { ++cancel; });
        });
        EXPECT_EQ(monkey.topWindowName(), "ConfirmBox");
        const std::string what = monkey.answerBox(c.answer);
        EXPECT_NE(what.find("ConfirmBox"), std::string::npos) << what;
        EXPECT_EQ(sure, c.sure) << what;
        EXPECT_EQ(cancel, c.cancel) << what;
        EXPECT_FALSE(PopBoxesManager::Instance()->isExistShowingBox()) << what;
    }
}

// Two boxes up at once: the single-button box is built after the confirm box at the same z, so
// it is drawn over it and takes the presses. The monkey answers that one, and its close step
// leaves a box it cannot close up rather than pulling it out of the scene (seed 49: the confirm
// box pulled out stayed "shown", and a Yes on it pressed the store window under it).
TEST(MonkeyStep, OfTwoBoxesUpTheOneDrawnOverTheOtherIsAnsweredAndNoneIsPulledOut) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    PopBoxesManager* boxes = PopBoxesManager::Instance();
    int confirmSure = 0, singleSure = 0;
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    tresk::testsupport::asPressOf(running, [&] {
        boxes->showConfirmBox({running, BoxRecheck::nothingElse()}, "under?", [&confirmSure] { ++confirmSure; });
        boxes->showSingleButtonBox({running, BoxRecheck::nothingElse()}, "over?", [&singleSure] { ++singleSure; });
    });
    ASSERT_TRUE(boxes->m_pConfirmBox->isVisible() && boxes->m_pSingleButtonBox->isVisible());
    EXPECT_EQ(monkey.topWindowName(), "SingleButtonBox");
    // The back key cannot close a single-button box; it stays in the scene.
    EXPECT_NE(monkey.inside().steps.close().find("SingleButtonBox"), std::string::npos);
    EXPECT_EQ(boxes->m_pSingleButtonBox->getRoot()->getParent(), running);
    EXPECT_EQ(boxes->m_pConfirmBox->getRoot()->getParent(), running);
    const std::string what = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
    EXPECT_NE(what.find("SingleButtonBox"), std::string::npos) << what;
    EXPECT_EQ(singleSure, 1) << what;
    EXPECT_EQ(confirmSure, 0) << what;
    EXPECT_EQ(monkey.topWindowName(), "ConfirmBox");
    const std::string then = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
    EXPECT_EQ(confirmSure, 1) << then;
    EXPECT_FALSE(boxes->isExistShowingBox()) << then;
}

// A window whose destructor notes the context it ran in: its asks' waits end there.
class MonkeyBoxClosed : public engine::Node {
public:
    static inline std::string endedIn;
    static MonkeyBoxClosed* create() { return engine::createObject<MonkeyBoxClosed>(); }
    ~MonkeyBoxClosed() override {
        const auto now = engine::acts::current();
        endedIn = now ? now->describe() : "no context";
    }
};

// A window a box's Yes closed goes in that press, as in the app, though the monkey held it to
// judge the Yes: let go after, in no context, its destructor's end of a wait was refused (seed 21
// of the sanitizer build, the store window under the chat's box).
TEST(MonkeyStep, AWindowABoxYesClosedGoesInThePressThatClosedIt) {
    const std::string name = "MonkeyBoxClosed";
    installMaker<MonkeyBoxClosed>();
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    engine::Node* window = up.front().get();
    up.clear();
    MonkeyBoxClosed::endedIn.clear();
    engine::Scene* running = engine::Director::getInstance().getRunningScene();
    tresk::testsupport::asPressOf(running, [&] {
        PopBoxesManager::Instance()->showConfirmBox({running, BoxRecheck::nothingElse()}, "close it?",
                                                    [window] { window->removeFromParent(); }, [] {});
    });
    const std::string what = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
    EXPECT_NE(what.find("ConfirmBox"), std::string::npos) << what;
    EXPECT_FALSE(MonkeyBoxClosed::endedIn.empty()) << "the window outlived the answer";
    EXPECT_NE(MonkeyBoxClosed::endedIn, "no context");
    ui::neighbours::WindowMakers::remove(name);
}

// Windows made in one place in memory, so the one made after another left takes its address at
// once, as the allocator hands a freed window's address to the next one made (whichever it hands
// on is the machine's doing: its threads' frees decide it).
class MonkeyOneSlotWindow : public engine::Layer {
public:
    static void* operator new(std::size_t size) {
        if (taken || size > sizeof(slot)) return ::operator new(size);
        taken = true;
        return slot;
    }
    static void operator delete(void* p) {
        if (p == slot) taken = false;
        else ::operator delete(p);
    }

private:
    alignas(std::max_align_t) static inline unsigned char slot[16384];
    static inline bool taken = false;
};
class MonkeySlotFirst : public MonkeyOneSlotWindow {
public:
    static MonkeySlotFirst* create() { return engine::createObject<MonkeySlotFirst>(); }
};
class MonkeySlotSecond : public MonkeyOneSlotWindow {
public:
    static MonkeySlotSecond* create() { return engine::createObject<MonkeySlotSecond>(); }
};

// A window closed and another made in the same press (the tutorial's press that takes the enhance
// panel down while the hero window opens again, seed 5) comes up where the first one was, before
// any frame's end forgets it: it is seen as itself and counted as opened, whether of another class
// or of the same class opened again.
TEST(MonkeyStep, AWindowMadeAtTheAddressOfOneThatLeftIsSeenAsItself) {
    const std::string first = "MonkeySlotFirst", second = "MonkeySlotSecond";
    installMaker<MonkeySlotFirst>();
    installMaker<MonkeySlotSecond>();
    for (const std::string& next : {second, first}) {
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {first, second};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(first);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        auto up = tresk::testkit::MonkeyWindowState::windowsOf({first});
        ASSERT_EQ(up.size(), 1u);
        engine::Node* gone = up.front().get();
        up.clear();
        const auto opened = [&monkey](const std::string& name) {
            const auto it = monkey.counts().find(name);
            return it != monkey.counts().end() ? it->second.opened : 0;
        };
        const int openedBefore = opened(next);
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        engine::Node* made = nullptr;
        tresk::testsupport::asPressOf(scene, [&] {
            gone->removeFromParent();
            made = lobby::openWindow(scene, next, next, 10, lobby::panelInit(next.c_str()));
        });
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made, gone) << "the second window was made elsewhere: nothing to tell";
        in.frame();
        in.windows.noteNewWindows(in.steps.counts());
        EXPECT_EQ(in.windows.nameOf(made), next);
        EXPECT_EQ(opened(next), openedBefore + 1) << next;
    }
    ui::neighbours::WindowMakers::remove(first);
    ui::neighbours::WindowMakers::remove(second);
}

// A box that names its owner and subject: its Yes must send that subject. One that sends
// another item, sends without the item's field, or sends nothing within the wait (a send later
// than it is not read) fails the check under the box's owner, at once or after its window's delay
// (an animation first); one the box refused on its re-check, or whose owner went first, sends
// nothing and is counted apart, never as a check met. The net-error box is judged as the confirm
// box.
TEST(MonkeyStep, ABoxYesActingOnAnotherItemFailsTheCheck) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    // The box's owner stands bare on the scene, added and taken down by hand (after the launch,
    // which makes such a node a fault).
    const tresk::testsupport::AllowUnopened bare("a stand-in owner of the boxes, added straight to the scene");
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    const struct {
        bool netError;  // else the confirm box
        uint32_t sends;  // the item its Yes uses, 0: a use that names no item
        bool holds;
        bool ownerGoes;
        float delay;  // seconds from the Yes to the send, 0: within the press
        const char* fails;  // what the fault says, null: none
    } cases[] = {
        {false, 7, true, false, 0, nullptr},
        {false, 8, true, false, 0, "itemid 7, its Yes sent CUseItem with 8"},
        {false, 8, false, false, 0, nullptr},
        {true, 7, true, false, 0, nullptr},
        {true, 8, true, false, 0, "itemid 7, its Yes sent CUseItem with 8"},
        {true, 8, true, true, 0, nullptr},
        {false, 7, true, false, 1.f, nullptr},
        {false, 8, true, false, 1.f, "itemid 7, its Yes sent CUseItem with 8"},
        {false, 8, true, false, 0.1f, "itemid 7, its Yes sent CUseItem with 8"},
        {false, 0, true, false, 0, "itemid 7, its Yes sent CUseItem without itemid, and the box logged no refusal"},
        {false, 8, true, false, 5.f, "itemid 7, its Yes sent nothing in 62 frames"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.netError ? "net-error" : "confirm") + " box, Yes sends " + std::to_string(c.sends) + " after " +
                     std::to_string(c.delay) + " s");
        engine::RefPtr<engine::Node> owner(engine::Node::create());
        owner->setName("MonkeyBoxOwner");
        scene->addChild(owner.get(), 500);
        const size_t faultsBefore = monkey.faults().size();
        const bool holds = c.holds;
        BoxSubject subject{owner.get(), "itemid", "7",
                           [holds] { return holds ? std::string() : std::string("the item left the bag"); }};
        const auto send = [sends = c.sends] {
            pto::backpack::CUseItem use;
            if (sends != 0) {
                use.mutable_info()->set_itemid(sends);
                use.mutable_info()->set_itemnum(1);
            }
            data::LogicLink::send(use);
        };
        engine::Node* delayer = owner.get();
        const auto use = [send, delayer, delay = c.delay] {
            if (delay == 0) send();
            else delayer->scheduleOnce([send](float) { send(); }, delay, "send");
        };
        tresk::testsupport::asPressOf(owner.get(), [&] {
            if (c.netError)
                PopBoxesManager::Instance()->showNetErrorBox(std::move(subject), "use?", use, nullptr);
            else
                PopBoxesManager::Instance()->showConfirmBox(std::move(subject), "use?", use);
        });
        if (c.ownerGoes) owner->removeFromParent();
        const std::string what = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
        EXPECT_NE(what.find(std::string(c.netError ? "NetErrorBox" : "ConfirmBox") + " over MonkeyBoxOwner"), std::string::npos)
            << what;
        if (c.ownerGoes) {
            EXPECT_EQ(what.find("sent"), std::string::npos) << what;
        }
        ASSERT_EQ(monkey.faults().size(), faultsBefore + (c.fails != nullptr ? 1 : 0)) << what;
        if (c.fails != nullptr) {
            EXPECT_EQ(monkey.faults().back().window, "MonkeyBoxOwner");
            EXPECT_EQ(monkey.faults().back().shape, "box yes");
            EXPECT_NE(monkey.faults().back().detail.find(c.fails), std::string::npos) << monkey.faults().back().detail;
        }
        owner->removeFromParent();
    }
    EXPECT_NE(monkey.table().find("monkey: box Yes checks met: 3 (MonkeyBoxOwner 3); refused by their box: 2 (MonkeyBoxOwner 2);"),
              std::string::npos)
        << monkey.table();
}

// A box that names only its owner and the window its Yes opens: what that Yes sends is the
// window's opener asking, met when that window comes up. One that opens a window of another class,
// or none, fails the check, unless the window it names is up already (the Yes shows that one); one
// that names no window and sends is a Yes that sent with no subject named.
TEST(MonkeyStep, AnOwnerOnlyBoxYesThatSendsIsJudgedByTheWindowItNames) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    const struct {
        const char* names;  // the window the box names, "" for none
        const char* opens;  // the window its Yes opens, "" for none
        const char* fails;  // what the fault says, null: none
        bool upAlready = false;  // a window of the class it names is up under the box
    } cases[] = {
        {"MissionHUD", "MissionHUD", nullptr},
        {"CStoreView", "MissionHUD", "the box names CStoreView as what its Yes opens; its Yes sent CUseItem and no CStoreView came up (MissionHUD did)"},
        {"MissionHUD", "", "the box names MissionHUD as what its Yes opens; its Yes sent CUseItem and no MissionHUD came up"},
        {"", "MissionHUD", nullptr},
        {"MissionHUD", "", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("names '") + c.names + "', opens '" + c.opens + "'");
        engine::RefPtr<engine::Node> owner(engine::Node::create());
        owner->setName("MonkeyBoxOwner");
        scene->addChild(owner.get(), 500);
        const size_t faultsBefore = monkey.faults().size();
        engine::RefPtr<engine::Node> opened, under;
        if (c.upAlready) {
            tresk::testsupport::asPressOf(owner.get(), [&] {
                under = engine::RefPtr<engine::Node>(ui::neighbours::WindowMakers::open(c.names, nullptr));
                if (under) scene->addChild(under.get(), 500);
            });
            ASSERT_TRUE(under) << "no " << c.names << " made";
        }
        const std::string opens = c.opens;
        tresk::testsupport::asPressOf(owner.get(), [&] {
            PopBoxesManager::Instance()->showConfirmBox(
                *c.names != '\0' ? BoxSubject::opening(owner.get(), c.names, BoxRecheck::nothingElse())
                                  : BoxSubject{owner.get(), BoxRecheck::nothingElse()}, "open?", [scene, opens, &opened] {
                    data::LogicLink::send(pto::backpack::CUseItem());
                    if (opens.empty()) return;
                    opened = engine::RefPtr<engine::Node>(ui::neighbours::WindowMakers::open(opens, nullptr));
                    if (opened) scene->addChild(opened.get(), 500);
                });
        });
        const std::string what = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
        EXPECT_NE(what.find("sent CUseItem"), std::string::npos) << what;
        if (*c.opens != '\0') {
            ASSERT_TRUE(opened) << "no " << c.opens << " made";
        }
        ASSERT_EQ(monkey.faults().size(), faultsBefore + (c.fails != nullptr ? 1 : 0)) << what;
        if (c.fails != nullptr) {
            EXPECT_EQ(monkey.faults().back().window, "MonkeyBoxOwner");
            EXPECT_EQ(monkey.faults().back().detail, c.fails);
        }
        if (opened) tresk::testsupport::closeAsPress(opened.get());
        if (under) tresk::testsupport::closeAsPress(under.get());
        owner->removeFromParent();
    }
    const std::string table = monkey.table();
    EXPECT_NE(table.find("Yes that sent with no subject named: 1 (over MonkeyBoxOwner)"), std::string::npos) << table;
    EXPECT_NE(table.find("monkey: box Yes that asked for the window its box names and opened it: 2 (MonkeyBoxOwner (MissionHUD) 2)"),
              std::string::npos)
        << table;
}

// A box naming only its owner whose Yes re-checks the owner's state (the lobby's leave-team box):
// its Yes that sends is counted as re-checked by its box, by what the box declares; the same box
// with nothing to re-check is a Yes that sent with no subject named.
TEST(MonkeyStep, AnOwnerOnlyBoxYesIsCountedByWhetherItsBoxSaysItReChecks) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    for (const bool rechecks : {true, true, false}) {
        SCOPED_TRACE(rechecks ? "re-checks" : "nothing else");
        engine::RefPtr<engine::Node> owner(engine::Node::create());
        owner->setName("MonkeyBoxOwner");
        scene->addChild(owner.get(), 500);
        const size_t faultsBefore = monkey.faults().size();
        tresk::testsupport::asPressOf(owner.get(), [&] {
            PopBoxesManager::Instance()->showConfirmBox(
                rechecks ? BoxSubject{owner.get(), [] { return std::string(); }} : BoxSubject{owner.get(), BoxRecheck::nothingElse()},
                "leave?", [] { data::LogicLink::send(pto::backpack::CUseItem()); });
        });
        const std::string what = monkey.answerBox(tresk::testkit::Monkey::BoxAnswer::Yes);
        EXPECT_NE(what.find("sent CUseItem"), std::string::npos) << what;
        EXPECT_EQ(monkey.faults().size(), faultsBefore) << what;
        owner->removeFromParent();
    }
    const std::string table = monkey.table();
    EXPECT_NE(table.find("monkey: box Yes whose box re-checked its owner's state: 2 (MonkeyBoxOwner 2)"), std::string::npos) << table;
    EXPECT_NE(table.find("Yes that sent with no subject named: 1 (over MonkeyBoxOwner)"), std::string::npos) << table;
}

// Through the lobby's own opener, under the app's name: a second open replaces the first, as
// the app's replace-by-name paths do, so there is never a second bag or chat a player cannot make.
TEST(MonkeyStep, AWindowOpenedThroughItsOpenerReplacesTheOneOfThatName) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    const struct {
        const char* className;
        const char* appName;
        const char* opener;
    } cases[] = {{"CBagView", "BagView", "touchBag"}, {"Chat", "ChatPanel", "touchGlobalChat"}, {"EmailPanel", "Email", "touchEmail"}};
    for (const auto& c : cases) {
        for (int k = 0; k < 2; ++k) {
            const std::string what = monkey.openAsApp(c.className);
            EXPECT_NE(what.find(std::string("through ") + c.opener), std::string::npos) << what;
        }
        engine::Node* lobby = SceneManager::Instance()->getMainScene();
        ASSERT_NE(lobby, nullptr);
        int named = 0, byClass = 0;
        for (engine::Node* child : lobby->getChildren()) {
            named += child->getName() == c.appName;
            byClass += child->getName() == c.className && std::string(c.className) != c.appName;
        }
        EXPECT_EQ(named, 1) << c.className;
        EXPECT_EQ(byClass, 0) << c.className << " was added under its class name";
    }
}

// A jump that opens nothing says why, with the cause it saw: the code's plan, a tip by its id, a
// box that came up instead with its text, the store's own refusal, the jump manager's word when no
// lobby runs. The mail jump opens the mail box and has no reason.
TEST(MonkeyStep, AJumpThatCannotOpenReportsItsReason) {
    const struct {
        int code;
        const char* params;
        std::function<void(tresk::testkit::Monkey&)> before;
        const char* says;  // null: the jump opened its window
    } cases[] = {
        {50000, "", nullptr, "closes the window it is given"},
        {13000, "", nullptr, "the opener showed tip "},
        {15900, "9", nullptr, "the store refused it ('NewStore: page 7, sub-tab 9 refused'): nothing asked"},
        {8000, "", nullptr, nullptr},
        // The mail box's maker asks first and makes nothing.
        {8000, "",
         [](tresk::testkit::Monkey&) {
             ui::neighbours::WindowMakers::install(EmailPanel::kClassName, []() -> engine::Node* {
                 PopBoxesManager::Instance()->showConfirmBox("read the mail?");
                 return nullptr;
             });
         },
         "a ConfirmBox came up instead: 'read the mail?"},
        {8000, "", [](tresk::testkit::Monkey& m) { m.battleOverTheRelay(0); },
         "the battle over the relay scene was running ('GuiJumpManager: jump 8000: no lobby is running; it opens nothing')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " '" + c.params + "'");
        tresk::testkit::Monkey monkey(stepOptions());
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        if (c.before) c.before(monkey);
        const std::string what = monkey.jump(c.code, c.params);
        const auto reasons = monkey.jumpReasons();
        if (c.says == nullptr) {
            EXPECT_FALSE(reasons.count(c.code)) << what;
            continue;
        }
        ASSERT_TRUE(reasons.count(c.code)) << what;
        EXPECT_NE(reasons.at(c.code).find(c.says), std::string::npos) << reasons.at(c.code);
    }
}

// The mail jump (8000) opens the mail box through the lobby's opener. With the maker giving a
// window of another class under the mail box's name, the jump opened the code's window no more:
// it is not counted, and its reason says what came instead.
class MonkeyOtherMailWindow : public EmailPanel {
public:
    static MonkeyOtherMailWindow* create() { return engine::createObject<MonkeyOtherMailWindow>(); }
};

TEST(MonkeyStep, AJumpWhoseCodeOpensAnotherWindowIsNotCounted) {
    for (const bool other : {false, true}) {
        tresk::testkit::Monkey monkey(stepOptions());
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        if (other)
            ui::neighbours::WindowMakers::install(EmailPanel::kClassName,
                                                  []() -> engine::Node* { return MonkeyOtherMailWindow::create(); });
        const std::string what = monkey.jump(8000, "");
        const auto reasons = monkey.jumpReasons();
        if (!other) {
            EXPECT_FALSE(reasons.count(8000)) << what;
            continue;
        }
        ASSERT_TRUE(reasons.count(8000)) << what;
        EXPECT_NE(reasons.at(8000).find("opened MonkeyOtherMailWindow, not EmailPanel"), std::string::npos) << reasons.at(8000);
        EXPECT_EQ(monkey.counts().at("MonkeyOtherMailWindow").opened, 1);
    }
}

// The mail box draws the mail store's mails, a row each: a row left on a mail the store changed
// or dropped without the box's redraw fails the check by content, with its row; the box redrawn
// from the store passes.
TEST(MonkeyStep, AWindowDrawingAStaleRecordFailsTheCheckByContent) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp("EmailPanel");
    auto* mail = dynamic_cast<EmailPanel*>(SceneManager::Instance()->getMainScene()->getChildByName("Email"));
    ASSERT_NE(mail, nullptr);
    const auto& check = tresk::testkit::windowChecks().at("EmailPanel");
    auto& mails = CChatDataMgr::Instance()->systemMsg.mails;
    const struct {
        const char* change;
        std::function<void()> apply;
        const char* said;
    } cases[] = {
        {"a mail retitled", [&mails] { mails[0].title = "Retitled"; }, "row 0 draws the title 'First', the store holds 'Retitled'"},
        {"the last mail dropped", [&mails] { mails.pop_back(); }, "row 1 is drawn, the store holds 1 records"},
    };
    for (const auto& c : cases) {
        mails.clear();
        for (const char* title : {"First", "Second"}) {
            SSystemMsgCell m;
            m.msgId = mails.size() + 1;
            m.title = title;
            m.content = std::string(title) + " text";
            mails.push_back(m);
        }
        mail->updateEmailList(true);
        ASSERT_EQ(mail->table()->getUsedCellCount(), 2u) << c.change;
        EXPECT_EQ(check(mail), "") << c.change;
        c.apply();
        EXPECT_NE(check(mail).find(c.said), std::string::npos) << c.change << ": " << check(mail);
        mail->updateEmailList(true);
        EXPECT_EQ(check(mail), "") << c.change << ", redrawn";
    }
    mails.clear();
}

// A window that draws the card store's count: the stale one keeps the count it read when made,
// the live one reads it each frame. The check compares the drawn count with the store.
class CardCountWindow : public engine::Node {
public:
    static CardCountWindow* create(bool live) {
        auto* w = new CardCountWindow();
        w->live_ = live;
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        shown = CEnhanceMgr::Instance()->records.size();
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (live_) shown = CEnhanceMgr::Instance()->records.size();
    }
    size_t shown = 0;

private:
    bool live_ = false;
};

TEST(MonkeyStep, AWindowThatKeepsDrawingAnOldCountFailsTheCheckWithItsName) {
    for (const bool live : {false, true}) {
        const std::string name = live ? "MonkeyLiveCardCount" : "MonkeyStaleCardCount";
        ui::neighbours::WindowMakers::install(name, [live]() -> engine::Node* { return CardCountWindow::create(live); });
        tresk::testkit::addWindowCheck(name, [](engine::Node* w) -> std::string {
            auto* window = dynamic_cast<CardCountWindow*>(w);
            const size_t held = CEnhanceMgr::Instance()->records.size();
            if (window == nullptr || window->shown == held) return "";
            return "shows " + std::to_string(window->shown) + " cards, the store holds " + std::to_string(held);
        });
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {name};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        // A sync may bring as many cards as before: a few, until the count moves.
        for (int k = 0; k < 12 && monkey.faults().empty(); ++k) monkey.fullSync("SSyncEnhanceInfo");
        if (live) {
            EXPECT_TRUE(monkey.faults().empty()) << monkey.faults().front().detail;
            continue;
        }
        ASSERT_FALSE(monkey.faults().empty()) << "the stale count was never caught";
        EXPECT_EQ(monkey.faults().front().window, name);
        EXPECT_EQ(monkey.faults().front().shape, "sync");
        EXPECT_NE(monkey.faults().front().detail.find("the store holds"), std::string::npos);
    }
}

// A window that draws the card store's count as a text: the stale one draws it at its opening
// only, the mended one again on the store's event. Its class name is its maker's, as the app's are.
class MonkeyFreshCardCount : public engine::Node, public ILogicEventHandler {
public:
    static MonkeyFreshCardCount* create(bool live) {
        auto* w = new MonkeyFreshCardCount();
        w->live_ = live;
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        text_ = engine::ui::Text::create();
        text_->setName("Count");
        addChild(text_);
        drawCount();
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton)
            events->EnhanceInfoUpdate.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
                if (live_) drawCount();
                return true;
            });
        return true;
    }
    ~MonkeyFreshCardCount() override {
        if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) events->EnhanceInfoUpdate.UnRegisterCallback(engine::doors::key(), this);
    }

private:
    void drawCount() { text_->setString(std::to_string(CEnhanceMgr::Instance()->records.size()) + " cards"); }
    engine::ui::Text* text_ = nullptr;
    bool live_ = false;
};

// After a sync the monkey opens a copy of every window up: the stale one draws another count than
// its copy, named by its node; the mended one draws as its copy does.
TEST(MonkeyStep, AWindowThatDoesNotRedrawOnASyncDiffersFromAFreshCopy) {
    const std::string name = "MonkeyFreshCardCount", shape = "fresh copy after a sync";
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "the mended window" : "the stale window");
        ui::neighbours::WindowMakers::install(name, [live]() -> engine::Node* { return MonkeyFreshCardCount::create(live); });
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {name};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        auto faultsOfShape = [&] {
            std::vector<tresk::testkit::Monkey::Fault> out;
            for (const auto& f : monkey.faults())
                if (f.shape == shape) out.push_back(f);
            return out;
        };
        // A sync may bring as many cards as before: a few, until the count moves.
        for (int k = 0; k < 12 && faultsOfShape().empty(); ++k) monkey.fullSync("SSyncEnhanceInfo");
        const auto found = faultsOfShape();
        if (live) {
            EXPECT_TRUE(found.empty()) << found.front().detail;
            continue;
        }
        ASSERT_FALSE(found.empty()) << "the count drawn at the opening was never caught";
        EXPECT_EQ(found.front().window, name);
        EXPECT_NE(found.front().detail.find("Count: the window draws"), std::string::npos) << found.front().detail;
        EXPECT_NE(found.front().detail.find(", a copy opened now"), std::string::npos) << found.front().detail;
    }
}

// A window whose second making sends inside a redraw: the walk's window opens clean, and only its
// fresh copy, made in the comparison's child, meets the refused act.
class MonkeyCopyRedrawSender : public engine::Layer {
public:
    static MonkeyCopyRedrawSender* create() { return engine::createObject<MonkeyCopyRedrawSender>(); }
    static int& made() {
        static int n = 0;
        return n;
    }
    bool init() override {
        if (!engine::Layer::init()) return false;
        if (++made() > 1) {
            const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, "MonkeyCopyRedrawSender");
            pto::backpack::CUseItem use;
            use.mutable_info()->set_itemid(9);
            use.mutable_info()->set_itemnum(1);
            data::LogicLink::send(use);
        }
        return true;
    }
};

// A fault a copy meets in the comparison's child is the report's as one on the walk is: the child
// hands it back with the copy's verdict.
TEST(MonkeyStep, AFaultAFreshCopyMeetsReachesTheReport) {
    const std::string name = "MonkeyCopyRedrawSender";
    MonkeyCopyRedrawSender::made() = 0;
    ui::neighbours::WindowMakers::install(name, []() -> engine::Node* { return MonkeyCopyRedrawSender::create(); });
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {name};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    ASSERT_EQ(MonkeyCopyRedrawSender::made(), 1);
    auto ofTheCopy = [&] {
        std::vector<tresk::testkit::Monkey::Fault> out;
        for (const auto& f : monkey.faults())
            if (f.shape.find("fresh copy of " + name) != std::string::npos) out.push_back(f);
        return out;
    };
    for (int k = 0; k < 4 && ofTheCopy().empty(); ++k) monkey.fullSync("SSyncEnhanceInfo");
    const auto found = ofTheCopy();
    ASSERT_FALSE(found.empty()) << "the copy's refused send never reached the report";
    EXPECT_EQ(found.front().window, name);
    EXPECT_NE(found.front().detail.find("refused"), std::string::npos) << found.front().detail;
    EXPECT_EQ(MonkeyCopyRedrawSender::made(), 1) << "the copies are made in a child of their own";
}

// A window that asks for a map's ranking at its opening and shows its page once the answer comes.
// A button on the window at a fixed place that runs `onPress` when a touch ends on it.
void addButton(engine::Node* window, const char* name, std::function<void()> onPress) {
    auto* button = engine::ui::Widget::create();
    button->setName(name);
    button->setTouchEnabled(true);
    button->setContentSize(engine::Size(200.f, 120.f));
    button->setPosition(engine::Vec2(400.f, 300.f));
    button->addTouchEventListener([onPress = std::move(onPress)](engine::Ref*, engine::ui::TouchEventType type) {
        if (type == engine::ui::TouchEventType::Ended) onPress();
    });
    window->addChild(button);
}

class MonkeyFreshAsking : public engine::Layer {
public:
    using Answer = MessageArgs<pto::rank::SSendCustomMapRankList>;
    static MonkeyFreshAsking* create() { return engine::createObject<MonkeyFreshAsking>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        page_ = engine::ui::Text::create();
        page_->setName("Page");
        page_->setVisible(false);
        addChild(page_);
        if (asksOnPress) addButton(this, "Btn_Ask", [this] { ask(); });
        else ask();
        return true;
    }
    // It asks at its opening, or at each press of its button; each press's request its own.
    static inline bool asksOnPress = false;
    static inline bool keepEarlier = false;
    bool shown() const { return page_->isVisible(); }

private:
    void ask() {
        static ui::common::AskKind<Answer> kind("the test's list", &LogicEventSystem::StoreAnswer,
                                                [](const Answer&) { return std::optional(ui::common::Answers::nothing()); });
        kind.ask(asker_, {}, pto::rank::CGetCustomMapRank(), [this](const Answer&) { page_->setVisible(true); },
                 {.keepEarlier = keepEarlier});
    }
    engine::ui::Text* page_ = nullptr;
    ui::common::Asker asker_{"MonkeyFreshAsking", this};
};

// The asking window opened by a press of the scene, as the lobby's button opens a window.
MonkeyFreshAsking* openAskingInAPressOf(engine::Scene* scene) {
    return tresk::testsupport::asPressOf(scene, [scene]() -> MonkeyFreshAsking* {
        MonkeyFreshAsking* w = ui::neighbours::openWindow<MonkeyFreshAsking>(nullptr, [] { return MonkeyFreshAsking::create(); });
        if (w != nullptr) scene->addChild(w, 10);
        return w;
    });
}

// The list the asking window asks for, sent by the server; false where it did not go out.
bool sendTheRankList(tresk::testkit::Monkey::Impl& in) {
    pto::rank::SSendCustomMapRankList list;
    list.set_ranktype(static_cast<pto::rank::RankType>(RankingListManager::kFirstMapRankType));
    return in.server.send(data::LogicLink::idOf<pto::rank::SSendCustomMapRankList>(), list);
}

// The request the asking window sends, sent by a press of the lobby (as its own buttons ask).
bool askForTheRankListInAPressOf(engine::Scene* scene) {
    return tresk::testsupport::asPressOf(scene,
                                         [] { return data::LogicLink::send(pto::rank::CGetCustomMapRank()); });
}

// The asking window asks at each press of its button while this lives, keeping its earlier asks
// or not.
struct AskingOnPress {
    explicit AskingOnPress(bool keepEarlier = false) {
        MonkeyFreshAsking::asksOnPress = true;
        MonkeyFreshAsking::keepEarlier = keepEarlier;
    }
    ~AskingOnPress() { MonkeyFreshAsking::asksOnPress = MonkeyFreshAsking::keepEarlier = false; }
    AskingOnPress(const AskingOnPress&) = delete;
    AskingOnPress& operator=(const AskingOnPress&) = delete;
};

// The asking window opened as the app opens it, held for the test; null where not exactly one
// window of its class came up.
engine::RefPtr<MonkeyFreshAsking> openTheAskingWindow(tresk::testkit::Monkey& monkey) {
    monkey.openAsApp("MonkeyFreshAsking");
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({"MonkeyFreshAsking"});
    if (up.size() != 1) return nullptr;
    return dynamic_cast<MonkeyFreshAsking*>(up.front().get());
}

// While the window's request is still out on the walk, its copy's is left unanswered too: an
// answer made at once from the last one of its kind would show the copy a page the window still
// waits for (the store window's gold house, seed 2).
TEST(MonkeyStep, ACopysAskWaitsWhileTheSameRequestIsOutOnTheWalk) {
    const std::string name = "MonkeyFreshAsking";
    // The count mode, over no window of the test's own: the window opens by a press.
    tresk::testkit::Monkey monkey(countOptions({}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    // An answer of the kind went before, which a copy's ask would take again.
    ASSERT_TRUE(sendTheRankList(in));
    in.frame();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    // Opened by a press of the lobby, between steps: no step takes its request, which stays out.
    auto* window = openAskingInAPressOf(scene);
    ASSERT_NE(window, nullptr);
    // A frame sends it; the server keeps it for a step to answer.
    in.frame();
    ASSERT_FALSE(window->shown());
    in.copies.compareFreshCopies("sync");
    EXPECT_EQ(in.copies.runs[name].compared, 1);
    const std::string table = in.copies.table();
    EXPECT_EQ(table.find(name + " | after a sync"), std::string::npos) << table;
    tresk::testsupport::asPressOf(window, [window] { window->removeFromParent(); });
}

// A window a tap opened, whose opening request the tap's step answered, then a request of the
// same kind left out (an answer's follow-up): the copy's opening request is answered as the
// walk's was (the team invitation's lists, the one met lately asked again, seed 67).
TEST(MonkeyStep, ACopysOpeningAskTheTapsStepAnsweredIsAnsweredWhileALaterOneOfItsKindIsOut) {
    const std::string name = "MonkeyFreshAsking";
    // The count mode, over no window of the test's own: the window opens by a press.
    tresk::testkit::Monkey monkey(countOptions({}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.server.takeRequests();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    const int64_t began = engine::Director::getInstance().getElapsedMs();
    auto* window = openAskingInAPressOf(scene);
    ASSERT_NE(window, nullptr);
    in.frame();
    const int asked = data::LogicLink::idOf<pto::rank::CGetCustomMapRank>();
    ASSERT_EQ(in.server.takeRequests().size(), 1u);
    ASSERT_TRUE(sendTheRankList(in));
    in.server.answered(asked);
    in.frame();
    ASSERT_TRUE(window->shown());
    // The follow-up, left out.
    ASSERT_TRUE(askForTheRankListInAPressOf(scene));
    in.frame();
    ASSERT_EQ(in.server.outNow().count(asked), 1u);
    in.copies.noteLastTapOut({{asked, 1}}, began);
    in.copies.compareFreshCopies("sync");
    expectOneCopyAlike(in, name);
    tresk::testsupport::asPressOf(window, [window] { window->removeFromParent(); });
}

// A room lobby whose opening requests were left out, replaced by one the lobby's opener opens
// with its own answered: the copy of the second takes its opening answers as its step did,
// though the first one's requests of the same kinds are still out (seed 48's loading sign).
TEST(MonkeyStep, ACopysOpeningAskItsOpenerStepAnsweredIsAnsweredWhileAnEarlierWindowsIsOut) {
    const std::string name = "GameLobby";
    tresk::testkit::Monkey monkey(countOptions({}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    MainScene* lobby = GuiJumpManager::runningLobby();
    ASSERT_NE(lobby, nullptr);
    // Past the workshop's level, where the lobby's opener opens it; the workshop open and map
    // styles that match maps, so the lobby's lists are asked of the server and each rank answer
    // reaches every lobby waiting for it. Put back however the test ends.
    struct Setting {
        uint32_t level = std::exchange(RoleInfoManager::s_Instance.m_selfInfo.fightLevel, 100u);
        bool workshop = std::exchange(WorkshopMgr::s_bIsOpenCreativeWorkshop, true);
        ~Setting() {
            RoleInfoManager::s_Instance.m_selfInfo.fightLevel = level;
            WorkshopMgr::s_bIsOpenCreativeWorkshop = workshop;
            engine::UserDefault::getInstance().deleteValueForKey(GameLobby::MAP_STYLE_DATA_KEY);
        }
    } setting;
    engine::UserDefault::getInstance().setIntegerForKey(GameLobby::MAP_STYLE_DATA_KEY, 15);
    in.server.takeRequests();
    // The first by the lobby's jump, its requests left out.
    const std::string jumped = monkey.jump(7500, "-1");
    ASSERT_NE(jumped.find("opened GameLobby"), std::string::npos) << jumped;
    in.server.takeRequests();
    const std::set<int> left = in.server.outNow();
    ASSERT_FALSE(left.empty()) << "requests left out";
    const std::string what = monkey.openAsApp(name);
    ASSERT_NE(what.find("through openGameLobby (answered "), std::string::npos) << what;
    for (const int id : left) EXPECT_GE(in.server.outCount(id), 1) << "a request left out, " << id;
    auto* window = dynamic_cast<GameLobby*>(lobby->getChildByName(name));
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->getLoadingNode()->isVisible()) << "its own answers came";
    in.copies.compareFreshCopies("sync");
    EXPECT_EQ(in.copies.runs[name].compared, 1) << in.copies.table();
    EXPECT_EQ(in.copies.runs[name].differed, 0) << in.copies.table();
}

// A window whose list starts a little animation on each row it brings into view.
class MonkeyScrolledCells : public engine::Layer, public engine::ui::TableViewDataSource {
public:
    static MonkeyScrolledCells* create() { return engine::createObject<MonkeyScrolledCells>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        table_ = engine::ui::TableView::create(this, {100.f, 100.f});
        table_->setName("List");
        table_->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
        addChild(table_);
        table_->reloadData();
        return true;
    }
    engine::ui::TableView* table() const { return table_; }
    engine::Size cellSizeForTable(engine::ui::TableView*) override { return {100.f, 20.f}; }
    long numberOfCellsInTableView(engine::ui::TableView*) override { return 40; }
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long) override {
        engine::ui::TableViewCell* cell = table->dequeueCell();
        if (cell == nullptr) cell = engine::ui::TableViewCell::create();
        cell->runAction(engine::ScaleTo::create(0.2f, 1.1f));
        return cell;
    }

private:
    engine::ui::TableView* table_ = nullptr;
};

// The copy is scrolled as the player scrolled the window, as a drag does it: the rows that scroll
// brings in start their animations in a press of the copy, never in no context.
TEST(MonkeyStep, ACopyScrolledAsItsWindowStartsItsRowsAnimationsInAPress) {
    const std::string name = "MonkeyScrolledCells";
    ui::neighbours::WindowMakers::install(name, []() -> engine::Node* { return MonkeyScrolledCells::create(); });
    tresk::testkit::Monkey::Options o = stepOptions();
    o.freshCopies = tresk::testkit::Monkey::Options::FreshCopies::Count;
    o.windows = {name};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    monkey.openAsApp(name);
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    auto* window = dynamic_cast<MonkeyScrolledCells*>(scene->getChildByName(name));
    ASSERT_NE(window, nullptr);
    tresk::testsupport::asPressOf(window, [window] {
        window->table()->setContentOffset(window->table()->minContainerOffset() * 0.5f, false);
    });
    in.copies.compareFreshCopies("sync");
    EXPECT_EQ(in.copies.runs[name].compared, 1);
    for (const auto& f : monkey.faults()) EXPECT_EQ(f.shape.find("fresh copy of " + name), std::string::npos) << f.detail;
}

// A window with one tab: a lock over it while the tab is locked (read at its opening), whose press
// shows a tip only; the tab's own press chooses it.
class MonkeyFreshLockedTab : public engine::Node {
public:
    static inline bool locked = true;
    static MonkeyFreshLockedTab* create() {
        auto* w = new MonkeyFreshLockedTab();
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        tab_ = engine::ui::Widget::create();
        tab_->setName("Tab");
        tab_->setTouchEnabled(true);
        tab_->setContentSize(engine::Size(200.f, 120.f));
        tab_->setPosition(engine::Vec2(400.f, 300.f));
        tab_->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) chosen_->setVisible(true);
        });
        addChild(tab_);
        lock_ = engine::ui::Widget::create();
        auto* lock = lock_;
        lock->setName("Lock");
        lock->setTouchEnabled(true);
        lock->setContentSize(tab_->getContentSize());
        lock->setVisible(locked);
        tab_->addChild(lock);
        chosen_ = engine::ui::Text::create();
        chosen_->setName("Chosen");
        chosen_->setVisible(false);
        addChild(chosen_);
        return true;
    }
    engine::ui::Widget* tab() const { return tab_; }
    bool chosen() const { return chosen_->isVisible(); }
    // The tab unlocks, as its store's end time moves on.
    void unlock() {
        locked = false;
        lock_->setVisible(false);
    }

private:
    engine::ui::Widget* tab_ = nullptr;
    engine::ui::Widget* lock_ = nullptr;
    engine::ui::Text* chosen_ = nullptr;
};

// A tap on a locked tab that its lock took chose nothing; once the tab unlocks, a copy opened then
// shows no lock, and taking that tap again presses nothing on it rather than the tab (the
// anniversary hub's locked tab, seed 5).
TEST(MonkeyStep, ATapItsTabsLockTookIsNoPressOfTheTabOnACopy) {
    const std::string name = "MonkeyFreshLockedTab";
    ui::neighbours::WindowMakers::install(name, []() -> engine::Node* { return MonkeyFreshLockedTab::create(); });
    MonkeyFreshLockedTab::locked = true;
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {name};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    auto* window = dynamic_cast<MonkeyFreshLockedTab*>(up.front().get());
    ASSERT_NE(window, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.copies.tapping = window->tab();
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(window->tab()), false);
    in.copies.tapping = nullptr;
    ASSERT_FALSE(window->chosen()) << "the lock took the tap";
    window->unlock();
    monkey.fullSync("SSyncEnhanceInfo");
    MonkeyFreshLockedTab::locked = true;
    for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
}

// A window of the fixture's class, set up before its init as its create would.
template <class W, class SetUp>
W* madeWindow(SetUp setUp) {
    auto* w = new W();
    setUp(*w);
    w->init();
    w->autorelease();
    return w;
}


// A window whose one button takes the app to a battle once the walk lets it (after the window's
// own press): a copy made from its record takes that press again, and leaves.
class MonkeyFreshSceneLeaver : public engine::Layer {
public:
    static inline bool leaves = false;
    static MonkeyFreshSceneLeaver* create() { return engine::createObject<MonkeyFreshSceneLeaver>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Leave", [] {
            if (leaves) SceneManager::Instance()->enterGameScene(true);
        });
        return true;
    }
};

// The copy's press took the app out of the lobby where the window's did not: that is what the copy
// shows otherwise, said as such; the child that made it goes on (the scene it stood in was freed
// under it: the city's leave button, seed 1).
TEST(MonkeyStep, ACopysPressThatLeavesTheSceneIsItsDifferenceNotTheEndOfTheComparison) {
    const std::string name = "MonkeyFreshSceneLeaver";
    installMaker<MonkeyFreshSceneLeaver>();
    MonkeyFreshSceneLeaver::leaves = false;
    tresk::testkit::Monkey::Options o = countOptions({name});
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    ASSERT_NE(up.front()->windowRecord(), nullptr);
    auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Leave"));
    ASSERT_NE(button, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
    MonkeyFreshSceneLeaver::leaves = true;
    monkey.fullSync("SSyncEnhanceInfo");
    MonkeyFreshSceneLeaver::leaves = false;
    const std::string table = in.copies.table();
    EXPECT_NE(table.find(name + " | after a sync"), std::string::npos) << table;
    EXPECT_NE(table.find("Leave: the window's press left it in its scene, the copy's took the app out of it"), std::string::npos)
        << table;
    EXPECT_EQ(table.find("ended the process"), std::string::npos) << table;
    ui::neighbours::WindowMakers::remove(name);
}

// A window whose press asks for the live list, a wait box up meanwhile, and shows what became of
// its ask: the answer, or the end a closed connection gives it.
class MonkeyFreshAskCut : public engine::Layer {
public:
    static MonkeyFreshAskCut* create() { return engine::createObject<MonkeyFreshAskCut>(); }
    // Its wait box up while it asks; without, a second press reaches it while the first is out.
    static inline bool waits = true;
    bool init() override {
        if (!engine::Layer::init()) return false;
        state_ = engine::ui::Text::create();
        state_->setName("State");
        addChild(state_);
        addButton(this, "Ask", [this] {
            state_->setString("waiting");
            ui::common::liveListAsk().ask(
                asker_, {}, pto::room::CMatchObListRequire(), [this](const LogicEventArgs&) { state_->setString("answered"); },
                {.wait = waits ? "asking" : "", .ended = [this] { state_->setString("ended"); }});
        });
        return true;
    }

private:
    engine::ui::Text* state_ = nullptr;
    ui::common::Asker asker_{"MonkeyFreshAskCut", this};
};

// The ask window opened as the app opens it and its press made as the tap step makes it, two
// frames on; null unless it is up alone.
engine::Node* pressTheAskAsTheWalk(tresk::testkit::Monkey& monkey) {
    monkey.openAsApp("MonkeyFreshAskCut");
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({"MonkeyFreshAskCut"});
    if (up.size() != 1u) return nullptr;
    auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Ask"));
    if (button == nullptr) return nullptr;
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.server.takeRequests();
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
    in.frame();
    in.frame();
    return up.front().get();
}

// After the drop: the window's ask ended, and its copy, compared, drew the same.
void expectTheAskEndedOnBoth(tresk::testkit::Monkey& monkey, engine::Node* window) {
    auto* state = dynamic_cast<engine::ui::Text*>(window->getChildByName("State"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getString(), "ended");
    const std::string table = monkey.inside().copies.table();
    EXPECT_NE(table.find("differed: 0;"), std::string::npos) << table;
    EXPECT_EQ(table.find("compared with a fresh copy: 0,"), std::string::npos) << table;
}

// A press whose request a drop cut: the drop ended its ask on the walk, so its copy's ask ends
// too rather than waiting on (the live window's tab, seed 113), and its wait box goes as the
// closed connection's handling takes it down, not in no context.
TEST(MonkeyStep, ACopysAskOfAPressADropCutEndsAsTheWindowsDid) {
    const std::string name = "MonkeyFreshAskCut";
    installMaker<MonkeyFreshAskCut>();
    tresk::testkit::Monkey::Options o = countOptions({name});
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::Node* window = pressTheAskAsTheWalk(monkey);
    ASSERT_NE(window, nullptr);
    const engine::RefPtr<engine::Node> held(window);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    ASSERT_FALSE(in.server.takeRequests().empty());
    in.copies.noteLastTapCut();
    in.steps.reconnect();
    expectTheAskEndedOnBoth(monkey, window);
    for (const auto& f : monkey.faults()) EXPECT_EQ(f.shape.find("fresh copy of " + name), std::string::npos) << f.detail;
    ui::neighbours::WindowMakers::remove(name);
}

// A tap its step left unanswered, its request then taken by a later step and never answered: the
// drop some steps on still ends the window's ask, so its copy's ask ends too rather than taking
// the last answer of its kind (the island's visit of a ranking head, seed 3).
TEST(MonkeyStep, ACopysAskOfATapLeftOutStepsBeforeADropEndsAsTheWindowsDid) {
    const std::string name = "MonkeyFreshAskCut";
    installMaker<MonkeyFreshAskCut>();
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::Node* window = pressTheAskAsTheWalk(monkey);
    ASSERT_NE(window, nullptr);
    const engine::RefPtr<engine::Node> held(window);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    const std::vector<int> asked = in.server.askedNow();
    ASSERT_FALSE(asked.empty());
    in.copies.noteLastTapOut();
    in.copies.noteLastTapLeft({asked.begin(), asked.end()});
    // A later step's: what earlier steps asked is theirs, and goes unanswered.
    in.server.takeRequests();
    in.frame();
    in.steps.reconnect();
    expectTheAskEndedOnBoth(monkey, window);
    ui::neighbours::WindowMakers::remove(name);
}

// A window whose one press sends (how, the kind's own `send`) and counts how its sends went.
template <class Kind>
class MonkeyFreshCounting : public engine::Layer {
public:
    static Kind* create() { return engine::createObject<Kind>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        state_ = engine::ui::Text::create();
        state_->setName("State");
        addChild(state_);
        addButton(this, "Use", [this] {
            ++(Kind::send() ? sent_ : refused_);
            state_->setString(std::to_string(sent_) + " sent, " + std::to_string(refused_) + " refused");
        });
        return true;
    }

private:
    engine::ui::Text* state_ = nullptr;
    int sent_ = 0, refused_ = 0;
};

// It sends at once, no ask, and tells a refused send with a tip.
class MonkeyFreshSender : public MonkeyFreshCounting<MonkeyFreshSender> {
public:
    static bool send() {
        pto::backpack::CUseItem use;
        use.mutable_info()->set_itemid(7);
        use.mutable_info()->set_itemnum(1);
        if (data::LogicLink::send(use)) return true;
        MessageTip::CreateTips("not sent");
        return false;
    }
};

// It asks a store, which tells a refused send itself with the screen's tip (as the coin bar's
// recharge does).
class MonkeyFreshStoreTipper : public MonkeyFreshCounting<MonkeyFreshStoreTipper> {
public:
    static bool send() { return RechargeManager::AskRechargeLists(3, true); }
};

// The same press again once the connection closed with the first press's request out: the close
// ended the first press's ask after the second press joined it, and a second press that sent had
// its send refused. Its copy takes both so: neither answered from the late answer of their kind
// (the egg machine's draw, whose copy played an opening its window never had and covered the
// window's next tap with it), nor sent on a connection the walk had closed. A store's own tip of
// the copy's refused send is shown as the walk's was: the screen's door hears the copy's acts.
TEST(MonkeyStep, ACopyTakesAPressAfterACloseAsItsWindowDid) {
    const struct {
        std::string name;
        std::string drawn;  // the window's state after the presses
    } cases[] = {{"MonkeyFreshAskCut", "ended"},
                 {"MonkeyFreshSender", "1 sent, 1 refused"},
                 {"MonkeyFreshStoreTipper", "1 sent, 1 refused"}};
    installMaker<MonkeyFreshAskCut>();
    installMaker<MonkeyFreshSender>();
    installMaker<MonkeyFreshStoreTipper>();
    MonkeyFreshAskCut::waits = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tresk::testkit::Monkey monkey(countOptions({c.name}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(c.name);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({c.name});
        ASSERT_EQ(up.size(), 1u);
        const std::string what = monkey.pressAfterClose();
        ASSERT_NE(what.find("again: pressed"), std::string::npos) << what;
        auto* state = dynamic_cast<engine::ui::Text*>(up.front()->getChildByName("State"));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getString(), c.drawn);
        const std::string table = monkey.inside().copies.table();
        EXPECT_NE(table.find("differed: 0;"), std::string::npos) << table;
        EXPECT_EQ(table.find("compared with a fresh copy: 0,"), std::string::npos) << table;
        EXPECT_NE(table.find("taps whose widget the copy does not hold at that place, not taken by it 0 "), std::string::npos)
            << table;
        for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
    }
    MonkeyFreshAskCut::waits = true;
    for (const auto& c : cases) ui::neighbours::WindowMakers::remove(c.name);
}

// A window whose press asks a read, which the resumed session asks again after a drop cut it;
// it draws how many answers it took.
class MonkeyFreshReadAgain : public engine::Layer {
public:
    static MonkeyFreshReadAgain* create() { return engine::createObject<MonkeyFreshReadAgain>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        state_ = engine::ui::Text::create();
        state_->setName("State");
        addChild(state_);
        show();
        addButton(this, "Ask", [this] {
            static ui::common::AskKind<LogicEventArgs> read(
                "the live list, read", &LogicEventSystem::ObListUpdate,
                [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); },
                ui::common::AskKindBase::Reach::kOldest, ui::common::AskKindBase::Channel::kLogicRead);
            read.ask(asker_, {}, pto::room::CMatchObListRequire(), [this](const LogicEventArgs&) {
                ++answers_;
                show();
            });
        });
        return true;
    }

private:
    void show() { state_->setString("answers " + std::to_string(answers_)); }
    engine::ui::Text* state_ = nullptr;
    int answers_ = 0;
    ui::common::Asker asker_{"MonkeyFreshReadAgain", this};
};

// A press made again with the connection closed: the reconnect's resumed session asks the read
// again and the walk answers it late. A copy made while a later press's request of the same kind
// is out on the walk answers its own read asked again as the walk did, not as the later one
// waits (seed 131's island, whose copy never visited the island its window had).
TEST(MonkeyStep, ACopyAnswersTheReadTheResumedSessionAskedAgainAsTheWalkDid) {
    const std::string name = "MonkeyFreshReadAgain";
    installMaker<MonkeyFreshReadAgain>();
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    const std::string what = monkey.pressAfterClose();
    ASSERT_NE(what.find("again: pressed"), std::string::npos) << what;
    auto* state = dynamic_cast<engine::ui::Text*>(up.front()->getChildByName("State"));
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(state->getString(), "answers 1");
    // The same press as the tap step makes it, its request left out.
    auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Ask"));
    ASSERT_NE(button, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.server.takeRequests();
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
    in.frame();
    in.frame();
    in.copies.noteLastTapOut();
    ASSERT_FALSE(in.server.outNow().empty());
    EXPECT_EQ(state->getString(), "answers 1");
    in.copies.compareFreshCopies("sync");
    const std::string table = in.copies.table();
    EXPECT_NE(table.find("differed: 0;"), std::string::npos) << table;
    EXPECT_EQ(table.find("compared with a fresh copy: 0,"), std::string::npos) << table;
    for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
    ui::neighbours::WindowMakers::remove(name);
}

// A window of two pages, its page a store's: each page a button at the same place, the first's
// turning to the second, the second's marking it done.
class MonkeyFreshTwoPages : public engine::Layer {
public:
    static inline int page = 0;  // 0 the first, 1 the second, 2 the second's press made
    static MonkeyFreshTwoPages* create() { return engine::createObject<MonkeyFreshTwoPages>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        for (const char* name : {"First", "Second"}) {
            auto* p = engine::Node::create();
            p->setName(name);
            addChild(p);
            addButton(p, "Go", [this, name] {
                page = std::string(name) == "First" ? 1 : 2;
                showPage();
            });
        }
        done_ = engine::ui::Text::create();
        done_->setName("Done");
        addChild(done_);
        showPage();
        return true;
    }

private:
    void showPage() {
        getChildByName("First")->setVisible(page == 0);
        getChildByName("Second")->setVisible(page >= 1);
        done_->setVisible(page == 2);
    }
    engine::ui::Text* done_ = nullptr;
};

// A window with one button where the two pages' buttons are: opened under them, its tap is
// taken by the page over it.
class MonkeyFreshUnder : public engine::Layer {
public:
    static MonkeyFreshUnder* create() { return engine::createObject<MonkeyFreshUnder>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Under", [] {});
        return true;
    }
};

// A press on a page's button that is hidden on the copy (its page turned by that same press) is
// not taken again by what the copy shows at its place, which the window never took: a tap on the
// widget, a touch at a point that the widget took, and a tap on a window under it that the
// widget took instead.
TEST(MonkeyStep, APressOnAButtonOfAPageTheCopyHidesIsNotTakenAgainByWhatTheCopyShowsThere) {
    const std::string name = "MonkeyFreshTwoPages", under = "MonkeyFreshUnder";
    installMaker<MonkeyFreshTwoPages>();
    installMaker<MonkeyFreshUnder>();
    enum Way { Tap, AtAPoint, UnderIt };
    for (const Way way : {Tap, AtAPoint, UnderIt}) {
        SCOPED_TRACE(way == Tap ? "a tap" : way == AtAPoint ? "a touch at a point" : "a tap on the window under it");
        MonkeyFreshTwoPages::page = 0;
        tresk::testkit::Monkey::Options o = countOptions({under, name});
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        if (way == UnderIt) monkey.openAsApp(under);
        monkey.openAsApp(name);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
        ASSERT_EQ(up.size(), 1u);
        ASSERT_NE(up.front()->windowRecord(), nullptr);
        auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByPath("First/Go"));
        ASSERT_NE(button, nullptr);
        engine::ui::Widget* tapped = button;
        if (way == UnderIt) {
            const auto below = tresk::testkit::MonkeyWindowState::windowsOf({under});
            ASSERT_EQ(below.size(), 1u);
            tapped = dynamic_cast<engine::ui::Widget*>(below.front()->getChildByName("Under"));
            ASSERT_NE(tapped, nullptr);
        }
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        in.copies.tapping = way == AtAPoint ? nullptr : tapped;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(tapped), false);
        in.copies.tapping = nullptr;
        ASSERT_EQ(MonkeyFreshTwoPages::page, 1);
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyAlike(in, name);
    }
    MonkeyFreshTwoPages::page = 0;
    ui::neighbours::WindowMakers::remove(name);
    ui::neighbours::WindowMakers::remove(under);
}

// A window of two pages, opened on the second, each with a button that does nothing; it writes
// the page the player turned to, as a window that follows its pages' turns.
class MonkeyFreshTurnedPages : public engine::Layer {
public:
    static MonkeyFreshTurnedPages* create() { return engine::createObject<MonkeyFreshTurnedPages>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        pages_ = engine::ui::PageView::create();
        pages_->setName("Pages");
        pages_->setContentSize(engine::Size(1000.f, 700.f));
        addChild(pages_);
        for (int i = 0; i < 2; ++i) {
            auto* page = engine::ui::Layout::create();
            page->setName("Page_" + std::to_string(i + 1));
            page->setContentSize(engine::Size(1000.f, 700.f));
            addButton(page, "Go", [] {});
            pages_->addPage(page);
        }
        pages_->setCurrentPageIndex(1);
        turned_ = engine::ui::Text::create();
        turned_->setName("Turned");
        addChild(turned_);
        pages_->addEventListener([this](engine::Ref*, engine::ui::PageView::EventType) {
            turned_->setString(std::to_string(pages_->getCurrentPageIndex()));
        });
        return true;
    }
    engine::ui::PageView* pages() const { return pages_; }

private:
    engine::ui::PageView* pages_ = nullptr;
    engine::ui::Text* turned_ = nullptr;
};

// A tap moved out before it ends presses nothing, but a page view, tapped or holding the tapped
// button, takes the move as a drag and turns its page: the copy is dragged alike and turns too.
// So it is when the tapped button is another window's under the pages, which take its touch.
TEST(MonkeyStep, ATapMovedOutOverAPageViewTurnsTheCopysPageToo) {
    const std::string name = "MonkeyFreshTurnedPages", under = "MonkeyFreshUnder";
    installMaker<MonkeyFreshTurnedPages>();
    installMaker<MonkeyFreshUnder>();
    enum Way { OnTheButton, OnThePageView, UnderIt };
    for (const Way way : {OnTheButton, OnThePageView, UnderIt}) {
        SCOPED_TRACE(way == OnTheButton ? "on a page's button" : way == OnThePageView ? "on the page view" : "on a window under it");
        tresk::testkit::Monkey monkey(countOptions({under, name}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        if (way == UnderIt) monkey.openAsApp(under);
        monkey.openAsApp(name);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
        ASSERT_EQ(up.size(), 1u);
        auto* window = dynamic_cast<MonkeyFreshTurnedPages*>(up.front().get());
        ASSERT_NE(window, nullptr);
        engine::ui::Widget* tapped = window->pages();
        if (way == OnTheButton) tapped = dynamic_cast<engine::ui::Widget*>(window->pages()->getPages()[1]->getChildByName("Go"));
        if (way == UnderIt) {
            const auto below = tresk::testkit::MonkeyWindowState::windowsOf({under});
            ASSERT_EQ(below.size(), 1u);
            tapped = dynamic_cast<engine::ui::Widget*>(below.front()->getChildByName("Under"));
        }
        ASSERT_NE(tapped, nullptr);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        in.copies.tapping = tapped;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(tapped), true);
        in.copies.tapping = nullptr;
        ASSERT_EQ(window->pages()->getCurrentPageIndex(), 0);
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyAlike(in, name);
    }
    ui::neighbours::WindowMakers::remove(name);
    ui::neighbours::WindowMakers::remove(under);
}

// A window listing a store's entries (a list the test changes), each row a press that picks
// it; it follows the store at each frame and keeps its pick while its entry stays. A notice the
// store raises shows over the list, and its own press takes it down.
class MonkeyFreshPickList : public engine::Layer {
public:
    static inline std::vector<std::string> entries;
    static inline bool notice = false;
    static inline int version = 0;
    static MonkeyFreshPickList* create() { return engine::createObject<MonkeyFreshPickList>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        list_ = engine::ui::ListView::create();
        list_->setName("List");
        list_->setDirection(engine::ui::ScrollView::Direction::Vertical);
        list_->setContentSize(engine::Size(300.f, 400.f));
        list_->setPosition(engine::Vec2(300.f, 100.f));
        addChild(list_);
        picked_ = engine::ui::Text::create();
        picked_->setName("Picked");
        addChild(picked_);
        notice_ = engine::ui::Widget::create();
        notice_->setName("Notice");
        notice_->setTouchEnabled(true);
        notice_->setContentSize(engine::Size(300.f, 400.f));
        notice_->setPosition(engine::Vec2(300.f, 100.f));
        notice_->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            if (type != engine::ui::TouchEventType::Ended) return;
            dismissed_ = true;
            notice_->setVisible(false);
        });
        addChild(notice_, 1);
        drawList();
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (drawn_ != version) drawList();
    }

private:
    void drawList() {
        drawn_ = version;
        list_->removeAllItems();
        for (const std::string& e : entries) {
            auto* row = engine::ui::Widget::create();
            row->setTouchEnabled(true);
            row->setContentSize(engine::Size(300.f, 80.f));
            auto* name = engine::ui::Text::create();
            name->setName("Name");
            name->setString(e);
            row->addChild(name);
            row->addTouchEventListener([this, e](engine::Ref*, engine::ui::TouchEventType type) {
                if (type != engine::ui::TouchEventType::Ended) return;
                pick_ = e;
                picked_->setString(pick_);
            });
            list_->pushBackCustomItem(row);
        }
        list_->doLayout();
        if (std::find(entries.begin(), entries.end(), pick_) == entries.end()) pick_.clear();
        picked_->setString(pick_);
        notice_->setVisible(notice && !dismissed_);
    }
    engine::ui::ListView* list_ = nullptr;
    engine::ui::Text* picked_ = nullptr;
    engine::ui::Widget* notice_ = nullptr;
    std::string pick_;
    bool dismissed_ = false;
    int drawn_ = -1;
};

// A tap on a row whose list changed before the comparison: the copy, opened on the list as it is
// now, takes it on the same entry wherever its list shows it, and not at all when it shows none
// or something of its own over it takes the touch. Taken at the row's old place it would pick
// another entry or take down the notice, which the window never did.
TEST(MonkeyStep, ATapOnAnEntryOfAListThatMovedIsTakenByTheCopyOnTheSameEntryOrNotAtAll) {
    const std::string name = "MonkeyFreshPickList";
    installMaker<MonkeyFreshPickList>();
    struct Case {
        const char* what;
        std::vector<std::string> after;
        bool notice;
        int skipped;
        // The window keeps its pick under the notice, which the copy could not make: what differs
        // then is counted apart, never as the window's difference.
        int differedAfterSkip;
    };
    const Case cases[] = {
        {"an entry inserted before the tapped one", {"New", "Ann", "Bob", "Cid"}, false, 0, 0},
        {"the tapped entry gone", {"Ann", "Cid"}, false, 1, 0},
        {"a notice shown over the list", {"Ann", "Bob", "Cid"}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyFreshPickList::entries = {"Ann", "Bob", "Cid"};
        MonkeyFreshPickList::notice = false;
        ++MonkeyFreshPickList::version;
        tresk::testkit::Monkey monkey(countOptions({name}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
        ASSERT_EQ(up.size(), 1u);
        auto* list = dynamic_cast<engine::ui::ListView*>(up.front()->getChildByName("List"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), 3u);
        engine::ui::Widget* bob = list->getItem(1);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        in.copies.tapping = bob;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(bob), false);
        in.copies.tapping = nullptr;
        auto* picked = dynamic_cast<engine::ui::Text*>(up.front()->getChildByName("Picked"));
        ASSERT_NE(picked, nullptr);
        ASSERT_EQ(picked->getString(), "Bob");
        MonkeyFreshPickList::entries = c.after;
        MonkeyFreshPickList::notice = c.notice;
        ++MonkeyFreshPickList::version;
        monkey.fullSync("SSyncEnhanceInfo");
        const tresk::testkit::MonkeyFreshCopyState::Runs& runs = in.copies.runs[name];
        EXPECT_EQ(runs.compared, 1) << in.copies.table();
        EXPECT_EQ(runs.differed, 0) << in.copies.table();
        EXPECT_EQ(runs.tapsSkipped, c.skipped) << in.copies.table();
        EXPECT_EQ(runs.differedAfterSkip, c.differedAfterSkip) << in.copies.table();
    }
    MonkeyFreshPickList::entries.clear();
    ui::neighbours::WindowMakers::remove(name);
}

// A window of one page per level, 0 to `top`, on the player's `level` until an arrow turns it;
// it keeps the level turned to and follows both at each frame (as the VIP window does).
class MonkeyFreshLevelPages : public engine::Layer {
public:
    static inline int level = 0, top = 0, version = 0;
    static MonkeyFreshLevelPages* create() { return engine::createObject<MonkeyFreshLevelPages>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Left", [this] {
            if (shown() > 0) picked_ = shown() - 1;
            redraw();
        });
        shown_ = engine::ui::Text::create();
        shown_->setName("Shown");
        addChild(shown_);
        redraw();
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (drawn_ != version) redraw();
    }

protected:
    int shown() const { return std::clamp(picked_ >= 0 ? picked_ : level, 0, top); }
    int picked_ = -1;
    void redraw() {
        drawn_ = version;
        shown_->setString("page " + std::to_string(shown()));
    }

private:
    engine::ui::Text* shown_ = nullptr;
    int drawn_ = -1;
};

// The same window, its arrow told by the page it turned to.
class MonkeyFreshMeantLevelPages : public MonkeyFreshLevelPages, public engine::MeantPresses {
public:
    static MonkeyFreshMeantLevelPages* create() { return engine::createObject<MonkeyFreshMeantLevelPages>(); }
    std::string meaningOfPress(const engine::Node* widget) const override {
        return widget != nullptr && widget->getName() == "Left" && picked_ >= 0 ? "page " + std::to_string(picked_) : "";
    }
    bool pressMeaning(const std::string& meaning) override {
        for (int at = 0; at <= top; ++at)
            if (meaning == "page " + std::to_string(at)) {
                picked_ = at;
                redraw();
                return true;
            }
        return false;
    }
};

// The arrow turned the window from the player's level 3 to page 2, then the level moves: a copy
// opened now starts on the new level, so the arrow pressed again at its place turns it to another
// page. The window that tells what its arrow chose has the copy turn to that page, and none once
// that page is gone (a press the copy did not take); the one that does not is found differing.
TEST(MonkeyStep, APressTheWindowToldByWhatItChoseIsChosenAgainOnTheCopy) {
    installMaker<MonkeyFreshLevelPages>();
    installMaker<MonkeyFreshMeantLevelPages>();
    struct Case {
        const char* what;
        std::string cls;
        int levelAfter, topAfter;
        int differed, skipped;
    };
    const Case cases[] = {
        {"by its place, the level moved", "MonkeyFreshLevelPages", 5, 6, 1, 0},
        {"by what it chose, the level moved", "MonkeyFreshMeantLevelPages", 5, 6, 0, 0},
        {"by what it chose, the level moved and the page chosen gone", "MonkeyFreshMeantLevelPages", 5, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyFreshLevelPages::level = 3;
        MonkeyFreshLevelPages::top = 6;
        ++MonkeyFreshLevelPages::version;
        tresk::testkit::Monkey monkey(countOptions({c.cls}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(c.cls);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({c.cls});
        ASSERT_EQ(up.size(), 1u);
        ASSERT_NE(up.front()->windowRecord(), nullptr);
        auto* left = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Left"));
        auto* shown = dynamic_cast<engine::ui::Text*>(up.front()->getChildByName("Shown"));
        ASSERT_NE(left, nullptr);
        ASSERT_NE(shown, nullptr);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        in.copies.tapping = left;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(left), false);
        in.copies.tapping = nullptr;
        ASSERT_EQ(shown->getString(), "page 2");
        MonkeyFreshLevelPages::level = c.levelAfter;
        MonkeyFreshLevelPages::top = c.topAfter;
        ++MonkeyFreshLevelPages::version;
        monkey.fullSync("SSyncEnhanceInfo");
        const tresk::testkit::MonkeyFreshCopyState::Runs& runs = in.copies.runs[c.cls];
        EXPECT_EQ(runs.compared, 1) << in.copies.table();
        EXPECT_EQ(runs.differed, c.differed) << in.copies.table();
        EXPECT_EQ(runs.tapsSkipped, c.skipped) << in.copies.table();
        EXPECT_EQ(runs.differedAfterSkip, 0) << in.copies.table();
    }
    ui::neighbours::WindowMakers::remove("MonkeyFreshLevelPages");
    ui::neighbours::WindowMakers::remove("MonkeyFreshMeantLevelPages");
}

// A window over a store of entries (a count): "Add" adds one to the store, which fires its event,
// and picks it; "Next" picks the next entry (the first after the last), in the window alone. Both are told by what they did;
// the add, beside a store that holds it already, by the pick alone.
class MonkeyFreshStoreEdits : public engine::Layer, public engine::MeantPresses {
public:
    static inline int entries = 0;
    static MonkeyFreshStoreEdits* create() { return engine::createObject<MonkeyFreshStoreEdits>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Add", [this] { add(); });
        addButton(this, "Next", [this] {
            if (entries > 0) picked_ = picked_ % entries + 1;
            redraw();
        });
        getChildByName("Next")->setPosition(engine::Vec2(400.f, 100.f));
        shown_ = engine::ui::Text::create();
        shown_->setName("Shown");
        addChild(shown_);
        redraw();
        scheduleUpdate();
        return true;
    }
    void update(float) override { redraw(); }
    std::string meaningOfPress(const engine::Node* widget) const override {
        if (widget == nullptr) return "";
        if (widget->getName() == "Add") return "add";
        return widget->getName() == "Next" ? "pick " + std::to_string(picked_) : "";
    }
    bool pressMeaning(const std::string& meaning) override {
        if (meaning == "add") return add(), true;
        for (int at = 0; at <= entries; ++at)
            if (meaning == "pick " + std::to_string(at)) {
                picked_ = at;
                redraw();
                return true;
            }
        return false;
    }
    // Asked of a press that wrote nothing, the pick would be lost: the copy would differ.
    std::string meaningBesideItsWrite(const std::string& meaning) const override {
        return meaning == "add" ? "pick " + std::to_string(picked_) : "";
    }

private:
    void add() {
        picked_ = ++entries;
        data::fireEvent(&LogicEventSystem::PVEArrayedChange);
        redraw();
    }
    void redraw() { shown_->setString(std::to_string(entries) + " entries, " + std::to_string(picked_) + " picked"); }
    engine::ui::Text* shown_ = nullptr;
    int picked_ = 0;
};

// A copy is made on the stores as the walk left them: a press that wrote a store (its event fired
// during it) is not made a second time there, only what is left of it beside the write; a press
// that wrote nothing is taken as it was told.
TEST(MonkeyStep, APressThatWroteAStoreIsTakenOnTheCopyBesideTheWriteItsStoresHold) {
    installMaker<MonkeyFreshStoreEdits>();
    const std::string cls = "MonkeyFreshStoreEdits";
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        const char* shown;
    };
    const Case cases[] = {
        {"an add", {"Add"}, "1 entries, 1 picked"},
        {"a pick in the window alone", {"Add", "Add", "Next"}, "2 entries, 1 picked"},
        {"an add after a pick", {"Add", "Add", "Next", "Add"}, "3 entries, 3 picked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyFreshStoreEdits::entries = 0;
        tresk::testkit::Monkey monkey(countOptions({cls}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(cls);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({cls});
        ASSERT_EQ(up.size(), 1u);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        for (const char* name : c.presses) {
            auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName(name));
            ASSERT_NE(button, nullptr);
            in.copies.tapping = button;
            in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
            in.copies.tapping = nullptr;
        }
        auto* shown = dynamic_cast<engine::ui::Text*>(up.front()->getChildByName("Shown"));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->getString(), c.shown);
        monkey.fullSync("SSyncEnhanceInfo");
        const tresk::testkit::MonkeyFreshCopyState::Runs& runs = in.copies.runs[cls];
        EXPECT_EQ(runs.compared, 1) << in.copies.table();
        EXPECT_EQ(runs.differed, 0) << in.copies.table();
        EXPECT_EQ(runs.tapsSkipped, 0) << in.copies.table();
    }
    MonkeyFreshStoreEdits::entries = 0;
    ui::neighbours::WindowMakers::remove(cls);
}

// The same window with a tips button whose catch-all lies over the whole window once shown (as a
// currency strip's tips do): a touch anywhere closes it and reaches nothing beneath.
class MonkeyFreshCoveredMeantPages : public MonkeyFreshMeantLevelPages {
public:
    static MonkeyFreshCoveredMeantPages* create() { return engine::createObject<MonkeyFreshCoveredMeantPages>(); }
    bool init() override {
        if (!MonkeyFreshMeantLevelPages::init()) return false;
        auto* space = engine::ui::Widget::create();
        space->setName("Space");
        space->setTouchEnabled(true);
        space->setContentSize(engine::Size(2000.f, 2000.f));
        space->setVisible(false);
        space->addTouchEventListener([space](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) space->setVisible(false);
        });
        addChild(space, 10);
        auto* hot = engine::ui::Widget::create();
        hot->setName("Hot");
        hot->setTouchEnabled(true);
        hot->setContentSize(engine::Size(100.f, 100.f));
        hot->setPosition(engine::Vec2(100.f, 100.f));
        hot->addTouchEventListener([space](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) space->setVisible(true);
        });
        addChild(hot);
        return true;
    }
};

// The arrow turned the window to page 2, the tips opened, and a touch on the arrow's place closed
// them, never reaching the arrow: that touch meant nothing the arrow chose, so a copy takes it at
// its place too (its tips close) and does not turn to a page again, leaving its tips open.
TEST(MonkeyStep, ATouchACatchAllOverTheWidgetTookIsTakenByTheCopyNotToldByTheWidgetsMeaning) {
    installMaker<MonkeyFreshCoveredMeantPages>();
    const std::string cls = "MonkeyFreshCoveredMeantPages";
    MonkeyFreshLevelPages::level = 3;
    MonkeyFreshLevelPages::top = 6;
    ++MonkeyFreshLevelPages::version;
    tresk::testkit::Monkey monkey(countOptions({cls}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(cls);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({cls});
    ASSERT_EQ(up.size(), 1u);
    auto* left = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Left"));
    auto* hot = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Hot"));
    engine::Node* space = up.front()->getChildByName("Space");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(hot, nullptr);
    ASSERT_NE(space, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    for (engine::ui::Widget* w : {left, hot, left}) {
        in.copies.tapping = w;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(w), false);
        in.copies.tapping = nullptr;
    }
    ASSERT_FALSE(space->isVisible()) << "the last touch closed the tips";
    MonkeyFreshLevelPages::level = 5;
    ++MonkeyFreshLevelPages::version;
    monkey.fullSync("SSyncEnhanceInfo");
    expectOneCopyAlikeAndRemove(in, cls);
}

// A window whose guide button fires a window event the window itself hears, showing its tips (as
// the ability window hears its guide's steps), and whose tab hides them.
class MonkeyFreshGuidedTips : public engine::Layer {
public:
    static MonkeyFreshGuidedTips* create() { return engine::createObject<MonkeyFreshGuidedTips>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        tips_ = engine::ui::Text::create();
        tips_->setName("Tips");
        tips_->setVisible(false);
        addChild(tips_);
        notices_.onEvent(&LogicEventSystem::PetUpGuideStep, [this](const LogicEventArgs&) { tips_->setVisible(true); });
        addButton(this, "Guide", [] {
            IntArgs step;
            step.value = 2;
            if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) events->PetUpGuideStep.FireEvent(step);
        });
        auto* tab = engine::ui::Widget::create();
        tab->setName("Tab");
        tab->setTouchEnabled(true);
        tab->setContentSize(engine::Size(100.f, 100.f));
        tab->setPosition(engine::Vec2(100.f, 100.f));
        tab->addTouchEventListener([this](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) tips_->setVisible(false);
        });
        addChild(tab);
        return true;
    }

private:
    engine::ui::Text* tips_ = nullptr;
    ui::common::NoticeDoor notices_{this};
};

// The guide showed the tips and the tab hid them. The copy takes both presses again: what its
// guide tells is heard by the copy alone, so the window it is compared with keeps its tips hidden
// as the walk left them, and the two draw alike.
TEST(MonkeyStep, WhatACopysPressTellsIsHeardByTheCopyAloneNotByTheWindowItIsComparedWith) {
    installMaker<MonkeyFreshGuidedTips>();
    const std::string cls = "MonkeyFreshGuidedTips";
    tresk::testkit::Monkey monkey(countOptions({cls}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(cls);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({cls});
    ASSERT_EQ(up.size(), 1u);
    auto* guide = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Guide"));
    auto* tab = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Tab"));
    engine::Node* tips = up.front()->getChildByName("Tips");
    ASSERT_NE(guide, nullptr);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tips, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    for (engine::ui::Widget* w : {guide, tab}) {
        in.copies.tapping = w;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(w), false);
        in.copies.tapping = nullptr;
    }
    ASSERT_FALSE(tips->isVisible()) << "the tab hid the tips the guide showed";
    monkey.fullSync("SSyncEnhanceInfo");
    expectOneCopyAlikeAndRemove(in, cls);
}

// A window whose one button turns a device setting over, and which shows what the setting says
// (as the battle HUD's minimap button does); the press shows a page of the window's own too (as
// the enhance panel's tab that marks its red point seen does).
class MonkeyFreshSetting : public engine::Layer {
public:
    static constexpr const char* kKey = "MONKEY_FRESH_SETTING";
    static MonkeyFreshSetting* create() { return engine::createObject<MonkeyFreshSetting>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        shown_ = engine::ui::Text::create();
        shown_->setName("On");
        addChild(shown_);
        page_ = engine::ui::Text::create();
        page_->setName("Page");
        page_->setVisible(false);
        addChild(page_);
        addButton(this, "Turn", [this] {
            auto& settings = engine::UserDefault::getInstance();
            settings.setBoolForKey(kKey, !settings.getBoolForKey(kKey, false));
            showSetting();
            page_->setVisible(true);
        });
        showSetting();
        return true;
    }

private:
    void showSetting() { shown_->setVisible(engine::UserDefault::getInstance().getBoolForKey(kKey, false)); }
    engine::ui::Text* shown_ = nullptr;
    engine::ui::Text* page_ = nullptr;
};

// What a press wrote in a device setting is in the state a copy opens on: the copy takes that
// press on the setting as it was before it, so the setting is turned over once, not back, and
// what else the press did (its page) is the copy's too.
TEST(MonkeyStep, APressThatWroteADeviceSettingIsTakenByTheCopyOnTheSettingAsItWas) {
    const std::string name = "MonkeyFreshSetting";
    installMaker<MonkeyFreshSetting>();
    tresk::testkit::Monkey::Options o = countOptions({name});
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::UserDefault::getInstance().setBoolForKey(MonkeyFreshSetting::kKey, false);
    monkey.openAsApp(name);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    auto* button = dynamic_cast<engine::ui::Widget*>(up.front()->getChildByName("Turn"));
    ASSERT_NE(button, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
    ASSERT_TRUE(engine::UserDefault::getInstance().getBoolForKey(MonkeyFreshSetting::kKey, false));
    monkey.fullSync("SSyncEnhanceInfo");
    expectOneCopyAlike(in, name);
    engine::UserDefault::getInstance().deleteValueForKey(MonkeyFreshSetting::kKey);
    ui::neighbours::WindowMakers::remove(name);
}

// A window whose back key brings up a popup of its own, which the next back key takes away with
// itself (as the battle HUD's back key opens the settings panel, whose own key closes it).
class MonkeyFreshBackPopup : public engine::Layer {
public:
    static MonkeyFreshBackPopup* create() { return engine::createObject<MonkeyFreshBackPopup>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* e) {
            if (code != engine::KeyCode::Back || e->isStopped() || getChildByName("Popup") != nullptr) return;
            engine::Node* popup = engine::Node::create();
            addChild(popup, 1, "Popup");
            auto* own = engine::EventListenerKeyboard::create();
            own->onKeyReleased = [popup](engine::KeyCode c, engine::Event* pe) {
                if (c != engine::KeyCode::Back || pe->isStopped()) return;
                pe->stopPropagation();
                popup->removeFromParent();
            };
            engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(own, popup);
            e->stopPropagation();
        };
        engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
        return true;
    }
};

// A back key whose taker went down with it (a popup's own close) was the window's that held the
// popup: its copy takes that key too, and closes the popup the copy's first key brought up.
TEST(MonkeyStep, ABackKeyThatTookItsTakerDownIsTakenByTheCopyOfItsHolder) {
    const std::string name = "MonkeyFreshBackPopup";
    installMaker<MonkeyFreshBackPopup>();
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const std::vector<engine::RefPtr<engine::Node>> up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    // The first key brings the popup up, the second takes it down with its own listener.
    for (const bool popupAfter : {true, false}) {
        in.copies.backKey();
        in.frame();
        ASSERT_EQ(up.front()->getChildByName("Popup") != nullptr, popupAfter);
    }
    monkey.fullSync("SSyncEnhanceInfo");
    expectOneCopyAlikeAndRemove(in, name);
}

// A window whose back key plays it out (shows its "Out" mark), and a room the scene opens into
// it, as the lobby opens a room into the top window, whose own back key closes the room.
class MonkeyFreshRoomHolder : public engine::Layer {
public:
    static MonkeyFreshRoomHolder* create() { return engine::createObject<MonkeyFreshRoomHolder>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        engine::Node* out = engine::Node::create();
        out->setVisible(false);
        addChild(out, 0, "Out");
        ui::common::addBackKeyListener(this, [out] { out->setVisible(true); });
        return true;
    }
};

class MonkeyFreshRoom : public engine::Layer {
public:
    static constexpr const char* kWindowClass = "MonkeyFreshRoom";
    static MonkeyFreshRoom* create() { return engine::createObject<MonkeyFreshRoom>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
        return true;
    }
};

// A back key that a window another opened into the holder took down with it was that window's:
// the holder's copy, which never holds the room, takes no key of it (a spectator list played
// itself out on a key the room over it took, seed 19).
TEST(MonkeyStep, ABackKeyThatTookDownAWindowAnotherOpenedIntoItsHolderIsNotTheHolders) {
    const std::string name = "MonkeyFreshRoomHolder";
    installMaker<MonkeyFreshRoomHolder>();
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const std::vector<engine::RefPtr<engine::Node>> up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    engine::Node* holder = up.front().get();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_NE(scene, nullptr);
    tresk::testsupport::asSceneEntry([&] {
        engine::Node* room = ui::neighbours::openWindow<MonkeyFreshRoom>(scene, [] { return MonkeyFreshRoom::create(); });
        ASSERT_NE(room, nullptr);
        holder->addChild(room, 1, "CreateTeam");
    });
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.copies.backKey();
    in.frame();
    ASSERT_EQ(holder->getChildByName("CreateTeam"), nullptr);
    ASSERT_FALSE(holder->getChildByName("Out")->isVisible());
    monkey.fullSync("SSyncEnhanceInfo");
    expectOneCopyAlikeAndRemove(in, name);
}

// The one window of a class up, and its widget at `path`; null when not exactly one is up.
engine::ui::Widget* widgetOfTheOne(const std::string& cls, const char* path) {
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({cls});
    if (up.size() != 1u) return nullptr;
    return dynamic_cast<engine::ui::Widget*>(up.front()->getChildByPath(path));
}

// A tap on the widget as the monkey's tap step makes it, noted for the copies.
void tapAsTheWalk(tresk::testkit::Monkey& monkey, engine::ui::Widget* button) {
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
}

// The same window turned a page back by another window's press (as the tutorial's overlay picks a
// card in the ability window through a handler it took from it); it says so when `notes`.
class MonkeyFreshHandedPages : public MonkeyFreshMeantLevelPages {
public:
    static inline bool notes = false;
    static MonkeyFreshHandedPages* create() { return engine::createObject<MonkeyFreshHandedPages>(); }
    void turnBackFromOutside() {
        if (shown() > 0) picked_ = shown() - 1;
        redraw();
        if (notes) engine::MeantPresses::handedOver(this);
    }
    std::string meaningOfHandOver() const override { return picked_ >= 0 ? "page " + std::to_string(picked_) : ""; }
};

// The other window: its button turns the pages window back.
class MonkeyFreshPagesGuide : public engine::Layer {
public:
    static MonkeyFreshPagesGuide* create() { return engine::createObject<MonkeyFreshPagesGuide>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Guide", [] {
            for (const auto& w : tresk::testkit::MonkeyWindowState::windowsOf({"MonkeyFreshHandedPages"}))
                if (auto* pages = dynamic_cast<MonkeyFreshHandedPages*>(w.get())) pages->turnBackFromOutside();
        });
        return true;
    }
};

// The guide's press turned the pages window from the player's level 3 to page 2, then the level
// moves: a copy of the pages window, opened now on the new level, turns to page 2 too when the
// window says the press was handed over to it; when it does not, the copy stays on the level's
// page and is found differing.
TEST(MonkeyStep, APressHandedOverByAnotherWindowIsTheWindowsAndChosenAgainOnItsCopy) {
    installMaker<MonkeyFreshHandedPages>();
    installMaker<MonkeyFreshPagesGuide>();
    const std::string pages = "MonkeyFreshHandedPages", guide = "MonkeyFreshPagesGuide";
    for (const bool notes : {true, false}) {
        SCOPED_TRACE(notes ? "noted" : "not noted");
        MonkeyFreshHandedPages::notes = notes;
        MonkeyFreshLevelPages::level = 3;
        MonkeyFreshLevelPages::top = 6;
        ++MonkeyFreshLevelPages::version;
        tresk::testkit::Monkey monkey(countOptions({pages, guide}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(pages);
        monkey.openAsApp(guide);
        engine::ui::Widget* button = widgetOfTheOne(guide, "Guide");
        ASSERT_NE(button, nullptr);
        tapAsTheWalk(monkey, button);
        auto* shown = dynamic_cast<engine::ui::Text*>(
            tresk::testkit::MonkeyWindowState::windowsOf({pages}).front()->getChildByName("Shown"));
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->getString(), "page 2");
        MonkeyFreshLevelPages::level = 5;
        ++MonkeyFreshLevelPages::version;
        monkey.fullSync("SSyncEnhanceInfo");
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        EXPECT_EQ(in.copies.runs[pages].compared, 1) << in.copies.table();
        EXPECT_EQ(in.copies.runs[pages].differed, notes ? 0 : 1) << in.copies.table();
    }
    MonkeyFreshHandedPages::notes = false;
    ui::neighbours::WindowMakers::remove(pages);
    ui::neighbours::WindowMakers::remove(guide);
}

// A switch the app keeps in memory and in the device settings, as the scene manager keeps the
// settings panel's: a window whose button turns it over (and draws nothing of it), and one that
// draws it at its opening.
struct MonkeyFreshSwitch {
    static constexpr const char* kKey = "MONKEY_FRESH_SWITCH";
    static inline bool on = false;
};

class MonkeyFreshSwitcher : public engine::Layer {
public:
    static MonkeyFreshSwitcher* create() { return engine::createObject<MonkeyFreshSwitcher>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Turn", [] {
            MonkeyFreshSwitch::on = !MonkeyFreshSwitch::on;
            engine::UserDefault::getInstance().setBoolForKey(MonkeyFreshSwitch::kKey, MonkeyFreshSwitch::on);
        });
        return true;
    }
};

class MonkeyFreshSwitchShown : public engine::Layer {
public:
    static MonkeyFreshSwitchShown* create() { return engine::createObject<MonkeyFreshSwitchShown>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        engine::Node* mark = engine::Node::create();
        mark->setVisible(MonkeyFreshSwitch::on);
        addChild(mark, 0, "On");
        return true;
    }
};

// What a copy's press wrote (a device setting, and the switch the app keeps of it) is the copy's
// alone: a copy made after it opens on the walk's state, as its window did (a profile drew the
// country flag a settings panel's copy had switched back, seed 19).
TEST(MonkeyStep, ACopysPressWritesNothingALaterCopyOpensOn) {
    const std::string switcher = "MonkeyFreshSwitcher", shown = "MonkeyFreshSwitchShown";
    installMaker<MonkeyFreshSwitcher>();
    installMaker<MonkeyFreshSwitchShown>();
    MonkeyFreshSwitch::on = false;
    tresk::testkit::Monkey monkey(countOptions({switcher, shown}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(switcher);
    engine::ui::Widget* button = widgetOfTheOne(switcher, "Turn");
    ASSERT_NE(button, nullptr);
    tapAsTheWalk(monkey, button);
    ASSERT_TRUE(MonkeyFreshSwitch::on);
    monkey.openAsApp(shown);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    monkey.fullSync("SSyncEnhanceInfo");
    for (const std::string& name : {switcher, shown}) {
        expectOneCopyAlike(in, name);
    }
    EXPECT_TRUE(MonkeyFreshSwitch::on);
    MonkeyFreshSwitch::on = false;
    engine::UserDefault::getInstance().deleteValueForKey(MonkeyFreshSwitch::kKey);
    ui::neighbours::WindowMakers::remove(switcher);
    ui::neighbours::WindowMakers::remove(shown);
}

// A tap of the asking window's button as the tap step taps it, with the frames that send its ask;
// the requests sent before it are taken first.
void tapTheAskButton(tresk::testkit::Monkey& monkey) {
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    in.server.takeRequests();
    engine::ui::Widget* button = widgetOfTheOne("MonkeyFreshAsking", "Btn_Ask");
    ASSERT_NE(button, nullptr);
    tapAsTheWalk(monkey, button);
    in.frame();
    in.frame();
}

// The asking window opened, then tapped as the tap step taps it, each tap's request answered by
// its step or left out in that order; then compared with its copy, which must draw the same.
void tapTheAskingWindowAndCompare(const std::vector<bool>& answeredInTurn, bool keepEarlier) {
    const std::string name = "MonkeyFreshAsking";
    installMaker<MonkeyFreshAsking>();
    const AskingOnPress onPress(keepEarlier);
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    const engine::RefPtr<MonkeyFreshAsking> window = openTheAskingWindow(monkey);
    ASSERT_NE(window.get(), nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    const int asked = data::LogicLink::idOf<pto::rank::CGetCustomMapRank>();
    for (const bool answered : answeredInTurn) {
        ASSERT_NO_FATAL_FAILURE(tapTheAskButton(monkey));
        std::map<int, int> answers;
        if (answered) {
            ASSERT_EQ(in.server.takeRequests().size(), 1u);
            ASSERT_TRUE(sendTheRankList(in));
            in.server.answered(asked);
            answers[asked] = 1;
            in.frame();
        }
        in.copies.noteLastTapOut(answers);
    }
    ASSERT_TRUE(window->shown());
    ASSERT_EQ(in.server.outNow().count(asked), 1u) << "a tap's request is still out";
    in.copies.compareFreshCopies("sync");
    expectOneCopyAlikeAndRemove(in, name);
}

// A tap whose request the walk answered, then one of the same kind left out: the copy takes the
// first tap's answer as the window did, and only the second's request waits (the island's visit
// of one ranking head, then another's left unanswered, seed 5).
TEST(MonkeyStep, ACopysAskOfATapTheWalkAnsweredIsAnsweredWhileALaterOneOfItsKindIsOut) {
    tapTheAskingWindowAndCompare({true, false}, false);
}

// A tap left out, then one of the same kind the walk answered: the copy's request of the second
// tap is answered as the walk's was, though the first tap's request is still out there (the
// island's visit of an unnamed ranking head left out, then another's answered, seed 49).
TEST(MonkeyStep, ACopysAskOfATapTheWalkAnsweredIsAnsweredWhileAnEarlierOneOfItsKindIsOut) {
    tapTheAskingWindowAndCompare({false, true}, true);
}

// A tap left out, then the same request asked by the lobby and answered by its step: answers come
// in order, so the window's ask took that answer (the live list's tab took the one the lobby's
// live button asked for, seed 139). The copy's ask of the tap is answered too, though a request of
// its kind (the lobby's) is still out on the walk.
TEST(MonkeyStep, ACopysAskOfATapLeftOutIsAnsweredOnceAnAnswerOfItsKindCameAfterIt) {
    const std::string name = "MonkeyFreshAsking";
    installMaker<MonkeyFreshAsking>();
    const AskingOnPress onPress;
    tresk::testkit::Monkey monkey(countOptions({name}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    const engine::RefPtr<MonkeyFreshAsking> window = openTheAskingWindow(monkey);
    ASSERT_NE(window.get(), nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    const int asked = data::LogicLink::idOf<pto::rank::CGetCustomMapRank>();
    ASSERT_NO_FATAL_FAILURE(tapTheAskButton(monkey));
    in.copies.noteLastTapOut({});
    ASSERT_FALSE(window->shown());
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_TRUE(askForTheRankListInAPressOf(scene));
    in.frame();
    ASSERT_EQ(in.server.takeRequests().size(), 2u) << "the tap's request and the lobby's";
    ASSERT_TRUE(sendTheRankList(in));
    in.server.answered(asked);
    in.frame();
    ASSERT_TRUE(window->shown()) << "the oldest ask took the answer";
    ASSERT_EQ(in.server.outNow().count(asked), 1u) << "the lobby's request is out";
    in.copies.compareFreshCopies("sync");
    expectOneCopyAlikeAndRemove(in, name);
}

// A message the monkey sends of its own accord (a sync, a hostile message) answers a request of
// its kind left out, as it answers the app's oldest ask: none of that kind is out after it.
TEST(MonkeyStep, AMessageOfTheMonkeysOwnAnswersTheRequestOfItsKindLeftOut) {
    tresk::testkit::Monkey monkey(countOptions({}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    const int asked = data::LogicLink::idOf<pto::rank::CGetCustomMapRank>();
    in.server.takeRequests();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    ASSERT_TRUE(askForTheRankListInAPressOf(scene));
    in.frame();
    ASSERT_EQ(in.server.takeRequests().size(), 1u);
    ASSERT_EQ(in.server.leftOut(asked), 1);
    const uint64_t before = in.server.answeredSoFar(asked);
    const int answer = data::LogicLink::idOf<pto::rank::SSendCustomMapRankList>();
    const std::string list = pto::rank::SSendCustomMapRankList().SerializePartialAsString();
    auto names = [&](const tresk::testkit::MonkeyHandOver::Frame& r) { return in.messages.answersRequest(r, answer, list); };
    in.server.answeredBy(answer, names);
    EXPECT_EQ(in.server.leftOut(asked), 0);
    EXPECT_EQ(in.server.outNow().count(asked), 0u);
    EXPECT_EQ(in.server.answeredSoFar(asked), before + 1);
    // One that answers no request left out changes nothing.
    in.server.answeredBy(answer, names);
    EXPECT_EQ(in.server.answeredSoFar(asked), before + 1);
}

// A message of the monkey's own about another subject than a request left out (a shop's list
// of another type) leaves it out, as the app's ask about it still waits: a copy's own request is
// then not answered ahead of its window's. The oldest one it names is the one it answers.
TEST(MonkeyStep, AMessageOfTheMonkeysOwnAnswersOnlyTheRequestItNames) {
    tresk::testkit::Monkey monkey(countOptions({}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    const int asked = data::LogicLink::idOf<pto::shop::COpenStore>();
    const int answer = data::LogicLink::idOf<pto::shop::SOpenStore>();
    in.server.takeRequests();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    for (const auto type : {pto::shop::ShopType_2, pto::shop::ShopType_1}) {
        pto::shop::COpenStore open;
        open.set_shoptype(type);
        ASSERT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return data::LogicLink::send(open); }));
    }
    in.frame();
    ASSERT_EQ(in.server.takeRequests().size(), 2u);
    ASSERT_EQ(in.server.leftOut(asked), 2);
    auto sent = [&](int id, const google::protobuf::MessageLite& message) {
        const std::string bytes = message.SerializePartialAsString();
        in.server.answeredBy(id, [&](const tresk::testkit::MonkeyHandOver::Frame& r) {
            return in.messages.answersRequest(r, id, bytes);
        });
    };
    auto list = [](pto::shop::ShopType type) {
        pto::shop::SOpenStore m;
        m.set_shoptype(type);
        return m;
    };
    // The chicken shop's list names its type by its kind alone.
    const int chicken = data::LogicLink::idOf<pto::shop::SOpenChickenShop>();
    sent(answer, list(pto::shop::ShopType_0));
    EXPECT_EQ(in.server.leftOut(asked), 2);
    sent(chicken, pto::shop::SOpenChickenShop());
    EXPECT_EQ(in.server.leftOut(asked), 1);
    sent(chicken, pto::shop::SOpenChickenShop());
    sent(answer, list(pto::shop::ShopType_1));
    EXPECT_EQ(in.server.leftOut(asked), 1);
    sent(answer, list(pto::shop::ShopType_2));
    EXPECT_EQ(in.server.leftOut(asked), 0);
    EXPECT_EQ(in.server.outNow().count(asked), 0u);
}

// A window with an unseen mark an action runs on for as long as the window is up (a cell's idle
// shine): taken down with clean-up, the mark is still and fully transparent.
class MonkeyFreshShining : public engine::Layer {
public:
    static MonkeyFreshShining* create() { return engine::createObject<MonkeyFreshShining>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* mark = engine::Node::create();
        mark->setName("Mark");
        mark->setCascadeOpacityEnabled(true);
        mark->setOpacity(0);
        addChild(mark);
        mark->runAction(engine::RepeatForever::create(engine::DelayTime::create(1.f)));
        return true;
    }
};

// A window whose button takes down the window it names, once the walk lets it (after the
// window's own press): a copy made from its record takes that press again, on the walk's window.
class MonkeyFreshTakerDown : public engine::Layer {
public:
    static inline engine::Node* takesDown = nullptr;
    static MonkeyFreshTakerDown* create() { return engine::createObject<MonkeyFreshTakerDown>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Open", [] {
            if (takesDown != nullptr) takesDown->removeFromParentAndCleanup(true);
        });
        return true;
    }
};

// A copy's press that takes down a window the walk still has up (it opens one by name on the
// scene, which replaces the walk's: the island's collection button and the ability window, seed
// 1) leaves that window's comparison to a child of its own, made from the walk's scene: the
// window's copy is compared with the window as the walk has it, not with what the press left.
TEST(MonkeyStep, ACopysPressThatTakesDownAWindowStillToComeLeavesItAsTheWalkHasIt) {
    const std::string taker = "MonkeyFreshTakerDown", shining = "MonkeyFreshShining";
    installMaker<MonkeyFreshTakerDown>();
    installMaker<MonkeyFreshShining>();
    MonkeyFreshTakerDown::takesDown = nullptr;
    tresk::testkit::Monkey monkey(countOptions({taker, shining}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(taker);
    monkey.openAsApp(shining);
    const auto shown = tresk::testkit::MonkeyWindowState::windowsOf({shining});
    ASSERT_EQ(shown.size(), 1u);
    engine::ui::Widget* button = widgetOfTheOne(taker, "Open");
    ASSERT_NE(button, nullptr);
    tapAsTheWalk(monkey, button);
    MonkeyFreshTakerDown::takesDown = shown.front().get();
    monkey.fullSync("SSyncEnhanceInfo");
    MonkeyFreshTakerDown::takesDown = nullptr;
    EXPECT_NE(shown.front()->getParent(), nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    EXPECT_EQ(in.copies.runs[taker].compared, 1) << in.copies.table();
    expectOneCopyAlike(in, shining);
    ui::neighbours::WindowMakers::remove(taker);
    ui::neighbours::WindowMakers::remove(shining);
}

// A strip with a mask over the screen whose press hides it, as the lobby's news strip's does.
class MonkeyFreshMaskStrip : public engine::Layer {
public:
    static MonkeyFreshMaskStrip* create() { return engine::createObject<MonkeyFreshMaskStrip>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* mask = engine::ui::Widget::create();
        mask->setName("Mask");
        mask->setTouchEnabled(true);
        mask->setContentSize(engine::Size(1280.f, 720.f));
        mask->addTouchEventListener([mask](engine::Ref*, engine::ui::TouchEventType type) {
            if (type == engine::ui::TouchEventType::Ended) mask->setVisible(false);
        });
        addChild(mask);
        return true;
    }
};

// A popup over it whose button lets the touch through.
class MonkeyFreshLetThrough : public engine::Layer {
public:
    static MonkeyFreshLetThrough* create() { return engine::createObject<MonkeyFreshLetThrough>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        addButton(this, "Btn_Close", [] {});
        if (auto* b = dynamic_cast<engine::ui::Widget*>(getChildByName("Btn_Close"))) b->setSwallowTouches(false);
        return true;
    }
};

// A tap on a button that lets the touch through to a window under it presses that window too (the
// news strip's mask under an item popup's close, seed 2): the press is that window's as well, and
// its copy takes it at the point, so it hides its mask as the window did.
TEST(MonkeyStep, ATapABothWindowsTookIsTakenByTheCopyOfEach) {
    const std::string strip = "MonkeyFreshMaskStrip", popup = "MonkeyFreshLetThrough";
    installMaker<MonkeyFreshMaskStrip>();
    installMaker<MonkeyFreshLetThrough>();
    tresk::testkit::Monkey monkey(countOptions({strip, popup}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(strip);
    monkey.openAsApp(popup);
    engine::ui::Widget* mask = widgetOfTheOne(strip, "Mask");
    engine::ui::Widget* button = widgetOfTheOne(popup, "Btn_Close");
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(button, nullptr);
    tapAsTheWalk(monkey, button);
    ASSERT_FALSE(mask->isVisible());
    monkey.fullSync("SSyncEnhanceInfo");
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    for (const std::string& name : {strip, popup}) {
        SCOPED_TRACE(name);
        expectOneCopyAlike(in, name);
    }
    ui::neighbours::WindowMakers::remove(strip);
    ui::neighbours::WindowMakers::remove(popup);
}

// A window with a list and a preview that fades as the list goes up, each frame (as the enhance
// panel's pet preview does).
class MonkeyFreshScrolled : public engine::Layer {
public:
    static MonkeyFreshScrolled* create() { return engine::createObject<MonkeyFreshScrolled>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        list_ = engine::ui::ScrollView::create();
        list_->setName("List");
        list_->setDirection(engine::ui::ScrollView::Direction::Vertical);
        list_->setContentSize(engine::Size(200.f, 200.f));
        list_->setInnerContainerSize(engine::Size(200.f, 1000.f));
        addChild(list_);
        preview_ = engine::ui::Text::create();
        preview_->setName("Preview");
        addChild(preview_);
        scheduleUpdate();
        return true;
    }
    void update(float) override { preview_->setVisible(list_->getInnerContainerPosition().y > -400.f); }
    engine::ui::ScrollView* list() const { return list_; }

private:
    engine::ui::ScrollView* list_ = nullptr;
    engine::ui::Text* preview_ = nullptr;
};

// How far the player scrolled a window's list is the player's: a copy is scrolled as its window
// is before the two are compared, so what follows the scroll is drawn alike.
TEST(MonkeyStep, ACopyIsScrolledAsItsWindowBeforeTheComparison) {
    const std::string name = "MonkeyFreshScrolled";
    installMaker<MonkeyFreshScrolled>();
    tresk::testkit::Monkey::Options o = countOptions({name});
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(name);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
    ASSERT_EQ(up.size(), 1u);
    auto* window = dynamic_cast<MonkeyFreshScrolled*>(up.front().get());
    ASSERT_NE(window, nullptr);
    const float top = window->list()->getInnerContainerPosition().y;
    window->list()->setInnerContainerPosition(engine::Vec2(0.f, top < -400.f ? 0.f : -800.f));
    monkey.fullSync("SSyncEnhanceInfo");
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    expectOneCopyAlikeAndRemove(in, name);
}

// A window whose button spins a reel one step a frame, for `spin` frames (for ever at 0), and
// then marks the won cell (as the lottery's draw does). One that draws its spin shows each step
// and runs its update for as long as it is up; one that does not runs it only while it spins.
class MonkeyFreshReel : public engine::Layer {
public:
    static inline int spin = 0;
    static inline bool drawsItsSpin = true;
    static MonkeyFreshReel* create() { return engine::createObject<MonkeyFreshReel>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        reel_ = engine::ui::Text::create();
        reel_->setName("Reel");
        addChild(reel_);
        won_ = engine::ui::Text::create();
        won_->setName("Won");
        addChild(won_);
        addButton(this, "Btn_Draw", [this] {
            spinning_ = true;
            step_ = 0;
            if (!drawsItsSpin) scheduleUpdate();
        });
        if (drawsItsSpin) scheduleUpdate();
        return true;
    }
    void update(float) override {
        if (!spinning_) return;
        ++step_;
        if (drawsItsSpin) reel_->setString(std::to_string(step_ % 10));
        if (spin == 0 || step_ < spin) return;
        spinning_ = false;
        won_->setTag(1);
        if (!drawsItsSpin) unscheduleUpdate();
    }
    bool landed() const { return won_->getTag() == 1; }

private:
    engine::ui::Text* reel_ = nullptr;
    engine::ui::Text* won_ = nullptr;
    bool spinning_ = false;
    int step_ = 0;
};

// A draw's animation steps each frame: a copy that lived the window's life in long frames is
// still spinning where its window landed, or the window lands while it is compared. Both are
// aged in the same frames until they settle, whether the spin is drawn or only its end; a reel
// that never stops is left out at the bound, counted, and the comparison ends.
TEST(MonkeyStep, AWindowAndItsCopyAreComparedOnceTheirAnimationsSettle) {
    const std::string name = "MonkeyFreshReel";
    installMaker<MonkeyFreshReel>();
    const struct {
        const char* what;
        bool drawsItsSpin;
        int spin, framesBefore;
        bool landedBefore;
    } cases[] = {
        {"landed before the comparison", true, 90, 120, true},
        {"landing while it is compared", true, 90, 88, false},
        {"spinning at the comparison", true, 90, 10, false},
        {"spinning for ever", true, 0, 10, false},
        {"landed before the comparison, its spin not drawn", false, 90, 120, true},
        {"landing while it is compared, its spin not drawn", false, 90, 88, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyFreshReel::spin = c.spin;
        MonkeyFreshReel::drawsItsSpin = c.drawsItsSpin;
        tresk::testkit::Monkey monkey(countOptions({name}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
        ASSERT_EQ(up.size(), 1u);
        const auto* window = dynamic_cast<const MonkeyFreshReel*>(up.front().get());
        ASSERT_NE(window, nullptr);
        engine::ui::Widget* button = widgetOfTheOne(name, "Btn_Draw");
        ASSERT_NE(button, nullptr);
        tapAsTheWalk(monkey, button);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        for (int f = 0; f < c.framesBefore; ++f) in.frame();
        ASSERT_EQ(window->landed(), c.landedBefore);
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyAlike(in, name);
        EXPECT_EQ(in.copies.runs[name].stillMoving > 0, c.spin == 0) << in.copies.table();
    }
    ui::neighbours::WindowMakers::remove(name);
}

// A window the app opens, whose part shows some time after its opening (a result's panel after
// its delay), or blinks on a repeating timer.
class MonkeyFreshDelayed : public engine::Layer {
public:
    static constexpr float kDelay = 2.1f;
    static inline bool blinks = false;
    static MonkeyFreshDelayed* create() { return engine::createObject<MonkeyFreshDelayed>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* part = engine::ui::Text::create();
        part->setName("Part");
        part->setString("shown");
        part->setVisible(false);
        addChild(part);
        if (blinks) schedule([part](float) { part->setVisible(!part->isVisible()); }, 0.5f, "blink");
        else scheduleOnce([part](float) { part->setVisible(true); }, kDelay, "delayShow");
        return true;
    }
};

// The monkey first sees a window the app opened when it compares it: the copy opened then has its
// whole delay ahead while the window's part is shown, or about to be. The comparison waits for the
// one-shot timers of both to run; a repeating one never settles, is not waited for, and is counted.
TEST(MonkeyStep, AWindowAndItsCopyAreComparedOnceTheirOneShotTimersRan) {
    const std::string name = "MonkeyFreshDelayed";
    installMaker<MonkeyFreshDelayed>();
    const struct {
        const char* what;
        bool blinks;
        float secondsBefore;
        bool shownBefore;
    } cases[] = {
        {"shown before the comparison", false, 3.f, true},
        {"shown while it is compared", false, 1.5f, false},
        {"opened just before the comparison", false, 0.1f, false},
        {"blinking for ever", true, 0.7f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MonkeyFreshDelayed::blinks = c.blinks;
        tresk::testkit::Monkey monkey(countOptions({name}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        const engine::RefPtr<engine::Node> window(tresk::testsupport::asPressOf(scene, [scene]() -> engine::Node* {
            MonkeyFreshDelayed* w = ui::neighbours::openWindow<MonkeyFreshDelayed>(nullptr, [] { return MonkeyFreshDelayed::create(); });
            if (w != nullptr) scene->addChild(w, 10);
            return w;
        }));
        ASSERT_TRUE(window);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        for (int f = 0; f < static_cast<int>(c.secondsBefore * 30.f + 0.5f); ++f) in.frame();
        ASSERT_EQ(window->getChildByName("Part")->isVisible(), c.shownBefore);
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyAlike(in, name);
        EXPECT_EQ(in.copies.runs[name].timersAtBound, 0) << in.copies.table();
        EXPECT_EQ(in.copies.runs[name].repeatingTimers > 0, c.blinks) << in.copies.table();
        tresk::testsupport::asPressOf(window.get(), [&window] { window->removeFromParent(); });
    }
    MonkeyFreshDelayed::blinks = false;
    ui::neighbours::WindowMakers::remove(name);
}

// A window whose "On" shows while its switch is on; its switch's press turns it over when the
// window takes the press.
class MonkeyFreshSwitchWindow : public engine::Layer {
public:
    bool on() const { return on_->isVisible(); }

protected:
    bool initSwitch(std::function<bool()> takes) {
        if (!engine::Layer::init()) return false;
        on_ = engine::ui::Text::create();
        on_->setName("On");
        on_->setVisible(false);
        addChild(on_);
        addButton(this, "Btn_Switch", [this, takes = std::move(takes)] {
            if (takes()) on_->setVisible(!on_->isVisible());
        });
        return true;
    }

private:
    engine::ui::Text* on_ = nullptr;
};

// A window whose switch takes no press while its opening animation runs (as the spectator HUD's
// does), and a window that holds it among its parts, as a battle scene's HUD holds its bars.
class MonkeyFreshOpeningSwitch : public MonkeyFreshSwitchWindow {
public:
    static constexpr float kOpeningS = 0.8f;
    static MonkeyFreshOpeningSwitch* create() { return engine::createObject<MonkeyFreshOpeningSwitch>(); }
    bool init() override {
        if (!initSwitch([this] { return opened_; })) return false;
        scheduleOnce([this](float) { opened_ = true; }, kOpeningS, "opening");
        return true;
    }

private:
    bool opened_ = false;
};

class MonkeyFreshSwitchHolder : public engine::Layer {
public:
    static MonkeyFreshSwitchHolder* create() { return engine::createObject<MonkeyFreshSwitchHolder>(); }
};

// A window of W opened by a press of its holder (the scene or a window), as the app opens one.
template <class W>
engine::RefPtr<engine::Node> openInAPressOf(engine::Node* holder) {
    return engine::RefPtr<engine::Node>(tresk::testsupport::asPressOf(holder, [holder]() -> engine::Node* {
        W* w = ui::neighbours::openWindow<W>(holder, [] { return W::create(); });
        if (w != nullptr) holder->addChild(w, 10);
        return w;
    }));
}

// The one window of the class was compared with a copy that took every tap and drew alike.
void expectOneCopyDrawnAlike(tresk::testkit::Monkey::Impl& in, const std::string& name) {
    expectOneCopyAlike(in, name);
    EXPECT_EQ(in.copies.runs[name].tapsSkipped, 0) << in.copies.table();
}

// A switch tapped once its opening animation is over, then a sync: its copy lives as long before
// it takes the tap, so the tap turns it on as it turned the window on. A window the monkey never
// saw come up on the scene (a part of another window) is aged from the opening its record stamps,
// not from when the monkey first compared it, which came after the tap.
TEST(MonkeyStep, ACopyLivesFromItsWindowsOpeningWhereverTheWindowStands) {
    const std::string name = "MonkeyFreshOpeningSwitch";
    const struct {
        const char* what;
        bool inAWindow;
    } cases[] = {
        {"on the scene", false},
        {"a part of another window", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tresk::testkit::Monkey monkey(countOptions({}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        engine::Node* holder = scene;
        if (c.inAWindow) {
            holder = tresk::testsupport::asPressOf(scene, [scene]() -> engine::Node* {
                MonkeyFreshSwitchHolder* h =
                    ui::neighbours::openWindow<MonkeyFreshSwitchHolder>(nullptr, [] { return MonkeyFreshSwitchHolder::create(); });
                if (h != nullptr) scene->addChild(h, 10);
                return h;
            });
            ASSERT_NE(holder, nullptr);
        }
        const engine::RefPtr<engine::Node> window = openInAPressOf<MonkeyFreshOpeningSwitch>(holder);
        ASSERT_TRUE(window);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        for (int f = 0; f < 45; ++f) in.frame();
        auto* button = dynamic_cast<engine::ui::Widget*>(window->getChildByName("Btn_Switch"));
        ASSERT_NE(button, nullptr);
        tapAsTheWalk(monkey, button);
        ASSERT_TRUE(static_cast<const MonkeyFreshOpeningSwitch*>(window.get())->on());
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyDrawnAlike(in, name);
        engine::Node* up = c.inAWindow ? holder : window.get();
        tresk::testsupport::asPressOf(up, [up] { up->removeFromParent(); });
    }
}

// A switch that slides for a quarter second on each press and takes no press while it slides (as
// the spectator HUD's play bar does).
class MonkeyFreshSlidingSwitch : public MonkeyFreshSwitchWindow {
public:
    static constexpr float kSlideS = 0.25f;
    static MonkeyFreshSlidingSwitch* create() { return engine::createObject<MonkeyFreshSlidingSwitch>(); }
    bool init() override {
        return initSwitch([this] {
            if (sliding_) return false;
            sliding_ = true;
            scheduleOnce([this](float) { sliding_ = false; }, kSlideS, "slide");
            return true;
        });
    }

private:
    bool sliding_ = false;
};

// Two taps on the switch, the second while the first one's slide runs or after it ended: the copy
// lives the stretch between them as long as the window did, the frames the walk ran after the
// first tap counted in it, so it takes the second or not as the window did.
TEST(MonkeyStep, ACopyTakesATapInsideItsWindowsSlideAsTheWindowDid) {
    const std::string name = "MonkeyFreshSlidingSwitch";
    const struct {
        const char* what;
        int framesBetween;  // 33 ms each, the tap step's two among them
        bool onAfter;
    } cases[] = {
        {"the second inside the slide", 6, true},
        {"the second after the slide", 9, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tresk::testkit::Monkey monkey(countOptions({}));
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        const engine::RefPtr<engine::Node> window = openInAPressOf<MonkeyFreshSlidingSwitch>(scene);
        ASSERT_TRUE(window);
        tresk::testkit::Monkey::Impl& in = monkey.inside();
        for (int f = 0; f < 10; ++f) in.frame();
        auto* button = dynamic_cast<engine::ui::Widget*>(window->getChildByName("Btn_Switch"));
        ASSERT_NE(button, nullptr);
        tapAsTheWalk(monkey, button);
        for (int f = 0; f < c.framesBetween; ++f) in.frame();
        tapAsTheWalk(monkey, button);
        for (int f = 0; f < 2; ++f) in.frame();
        ASSERT_EQ(static_cast<const MonkeyFreshSlidingSwitch*>(window.get())->on(), c.onAfter);
        monkey.fullSync("SSyncEnhanceInfo");
        expectOneCopyDrawnAlike(in, name);
        tresk::testsupport::asPressOf(window.get(), [&window] { window->removeFromParent(); });
    }
}

// A window that shows the choice a chooser opened into it made, and the chooser: its one button
// tells the window under it (as the pet hub's map chooser tells the hub).
class MonkeyFreshChoosing : public engine::Node {
public:
    static MonkeyFreshChoosing* create() {
        auto* w = new MonkeyFreshChoosing();
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        chosen_ = engine::ui::Text::create();
        chosen_->setName("Chosen");
        chosen_->setVisible(false);
        addChild(chosen_);
        return true;
    }
    void choose() { chosen_->setVisible(true); }
    bool chosen() const { return chosen_->isVisible(); }

private:
    engine::ui::Text* chosen_ = nullptr;
};

class MonkeyFreshChooser : public engine::Node {
public:
    static MonkeyFreshChooser* create() {
        auto* w = new MonkeyFreshChooser();
        w->init();
        w->autorelease();
        return w;
    }
    bool init() override {
        addButton(this, "Btn_Choose", [this] {
            if (auto* under = dynamic_cast<MonkeyFreshChoosing*>(getParent())) under->choose();
        });
        return true;
    }
};

// A chooser the monkey opened into a window, and a tap on it that chose for the window: a copy of
// the window gets the chooser at the same point and the tap on it, so it shows the choice too (the
// pet hub's map chooser, seed 6).
TEST(MonkeyStep, ACopyGetsTheWindowsOpenedIntoItsWindowAndTheTapsOnThem) {
    const std::string holder = "MonkeyFreshChoosing", inner = "MonkeyFreshChooser";
    ui::neighbours::WindowMakers::install(holder, []() -> engine::Node* { return MonkeyFreshChoosing::create(); });
    ui::neighbours::WindowMakers::install(inner, []() -> engine::Node* { return MonkeyFreshChooser::create(); });
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {holder, inner};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(holder);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({holder});
    ASSERT_EQ(up.size(), 1u);
    auto* window = dynamic_cast<MonkeyFreshChoosing*>(up.front().get());
    ASSERT_NE(window, nullptr);
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    // As the open step opens a window into its owner: in a press of the owner.
    engine::Node* chooser = tresk::testsupport::asPressOf(
        window, [&] { return lobby::openWindow(window, inner, inner, 0, lobby::panelInit(inner.c_str())); });
    ASSERT_NE(chooser, nullptr);
    in.copies.noteInner(window, chooser, inner, inner, 0);
    auto* button = dynamic_cast<engine::ui::Widget*>(chooser->getChildByName("Btn_Choose"));
    ASSERT_NE(button, nullptr);
    in.copies.tapping = button;
    in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
    in.copies.tapping = nullptr;
    ASSERT_TRUE(window->chosen());
    monkey.fullSync("SSyncEnhanceInfo");
    for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
}

// The back key takes `node` down, and goes no further.
void closeOnBackKey(engine::Node* node) {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [node](engine::KeyCode code, engine::Event* e) {
        if (code != engine::KeyCode::Back || e->isStopped()) return;
        e->stopPropagation();
        engine::RefPtr<engine::Node> keep(node);
        node->removeFromParent();
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, node);
}

// A window whose back key closes it, with a button that marks it.
class MonkeyFreshKeyHolder : public engine::Layer {
public:
    static MonkeyFreshKeyHolder* create() { return engine::createObject<MonkeyFreshKeyHolder>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        marked_ = engine::ui::Text::create();
        marked_->setName("Marked");
        marked_->setVisible(false);
        addChild(marked_);
        addButton(this, "Btn_Mark", [this] { marked_->setVisible(true); });
        closeOnBackKey(this);
        return true;
    }

private:
    engine::ui::Text* marked_ = nullptr;
};

// A popup opened on a pet record, whose own back key takes it down.
class DrawnKeyPopup : public engine::Layer {
public:
    static constexpr const char* kWindowClass = "DrawnKeyPopup";
    static DrawnKeyPopup* create() { return engine::createObject<DrawnKeyPopup>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        closeOnBackKey(this);
        return true;
    }
};

// A popup the monkey opened into a window on drawn arguments, which the next back key took down:
// the copy gets the popup opened on the same arguments and the key goes to it, so the window's
// copy stays up and takes the tap after as the window did (the ability window's holy-pet switch,
// seed 1).
TEST(MonkeyStep, ACopyGetsAPopupOpenedIntoItsWindowOnDrawnArgumentsAndItsBackKey) {
    const std::string holder = "MonkeyFreshKeyHolder", inner = "DrawnKeyPopup";
    installMaker<MonkeyFreshKeyHolder>();
    ui::neighbours::WindowMakers::installOpening<DrawnKeyPopup, ui::neighbours::kind::PetRecord>(
        [](int) -> engine::Node* { return DrawnKeyPopup::create(); });
    tresk::testkit::Monkey monkey(countOptions({holder, inner}));
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    monkey.openAsApp(holder);
    const auto up = tresk::testkit::MonkeyWindowState::windowsOf({holder});
    ASSERT_EQ(up.size(), 1u);
    engine::Node* window = up.front().get();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    // As the open step opens a window of an opening into its owner: in a press of the owner.
    engine::Node* popup = tresk::testsupport::asPressOf(window, [&] {
        return lobby::openMadeWindow(window, inner, inner, 1, true, [&](engine::Node* h) {
            return tresk::testkit::openWindowDrawn(inner, h, in.copies.draws());
        });
    });
    ASSERT_NE(popup, nullptr);
    in.copies.noteInner(window, popup, inner, inner, 1);
    in.copies.backKey();
    in.frame();
    ASSERT_EQ(window->getChildByName(inner), nullptr);
    ASSERT_NE(window->getParent(), nullptr);
    tapAsTheWalk(monkey, widgetOfTheOne(holder, "Btn_Mark"));
    ASSERT_TRUE(window->getChildByName("Marked")->isVisible());
    monkey.fullSync("SSyncEnhanceInfo");
    const tresk::testkit::MonkeyFreshCopyState::Runs& runs = in.copies.runs[holder];
    EXPECT_EQ(runs.compared, 1) << in.copies.table();
    EXPECT_EQ(runs.tapsSkipped, 0) << in.copies.table();
    EXPECT_EQ(runs.differedAfterSkip, 0) << in.copies.table();
    EXPECT_EQ(runs.differed, 0) << in.copies.table();
    ui::neighbours::WindowMakers::remove(holder);
    ui::neighbours::WindowMakers::remove(inner);
}

// --- windows opened on drawn arguments by the kinds their openings declare, with nothing
// written for their class in the testkit: the monkey and the fresh-open check reach them alike ---

// A popup on a pet record of a team, which draws what it was opened on.
class DrawnPetPopup : public engine::Layer {
public:
    static constexpr const char* kWindowClass = "DrawnPetPopup";
    static DrawnPetPopup* create(int uid, int team) {
        DrawnPetPopup* p = engine::createObject<DrawnPetPopup>();
        if (p != nullptr)
            p->addChild(engine::ui::Text::create("pet " + std::to_string(uid) + ", team " + std::to_string(team), "", 20), 0,
                        "Pet");
        return p;
    }
};

void installDrawnPetPopup() {
    ui::neighbours::WindowMakers::installOpening<DrawnPetPopup, ui::neighbours::kind::PetRecord, ui::neighbours::kind::PetTeam>(
        [](int uid, int team) -> engine::Node* { return DrawnPetPopup::create(uid, team); });
}

int64_t intOf(const engine::WindowRecord::Argument& a) {
    const int64_t* v = std::get_if<int64_t>(&a.value);
    return v != nullptr ? *v : INT64_MIN;
}

class LayerOn : public engine::Layer {
public:
    static LayerOn* create() { return engine::createObject<LayerOn>(); }
};

// An opening is drawn when each of its arguments has a kind drawn, or a type drawn as it is (a
// flag); a plain int or text says nothing of where a value comes from, so it is not.
TEST(OpeningDraws, AClassIsDrawnByTheKindsOfItsArgumentsAlone) {
    struct Case {
        const char* opening;
        void (*install)();
        bool drawn;
    };
    const Case cases[] = {
        {"a map and a flag", [] {
             ui::neighbours::WindowMakers::installOpening<LayerOn, ui::neighbours::kind::MapNumber, ui::neighbours::kind::Plain>(
                 [](int, bool) -> engine::Node* { return LayerOn::create(); });
         }, true},
        {"two flags", [] {
             ui::neighbours::WindowMakers::installOpening<LayerOn>([](bool, bool) -> engine::Node* { return LayerOn::create(); });
         }, true},
        {"nothing", [] { ui::neighbours::WindowMakers::installOpening<LayerOn>([]() -> engine::Node* { return LayerOn::create(); }); },
         true},
        {"a plain int", [] { ui::neighbours::WindowMakers::installOpening<LayerOn>([](int) -> engine::Node* { return LayerOn::create(); }); },
         false},
        {"a plain text", [] {
             ui::neighbours::WindowMakers::installOpening<LayerOn>([](const std::string&) -> engine::Node* { return LayerOn::create(); });
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opening);
        c.install();
        EXPECT_EQ(tresk::testkit::hasWindowOpening("LayerOn"), c.drawn);
        ui::neighbours::WindowMakers::remove("LayerOn");
    }
}

// The kinds an opening declares stand beside its plain argument types; a value of another type
// than its argument's opens nothing.
TEST(OpeningDraws, TheMakersOpenAClassOnValuesByTheKindsOfItsOpening) {
    installDrawnPetPopup();
    ASSERT_EQ(ui::neighbours::WindowMakers::kindsOf("DrawnPetPopup"), (std::vector<std::vector<std::string>>{{"PetRecord", "PetTeam"}}));
    EXPECT_EQ(ui::neighbours::WindowMakers::openingsOf("DrawnPetPopup"), std::vector<std::string>{"int, int"});
    engine::Node* wrongType =
        ui::neighbours::WindowMakers::openOn("DrawnPetPopup", nullptr, {"PetRecord", "PetTeam"}, {std::string("7"), int64_t{1}});
    EXPECT_EQ(wrongType, nullptr);
    EXPECT_EQ(ui::neighbours::WindowMakers::openOn("DrawnPetPopup", nullptr, {"PetTeam"}, {int64_t{1}}), nullptr) << "no such opening";
    ui::neighbours::WindowMakers::remove("DrawnPetPopup");
}

// The monkey opens the class on drawn values with no line written for it: a record the card store
// holds most of the time, one it does not sometimes, and a team of the four; the window's record
// holds them, so a copy is made from it.
TEST(OpeningDraws, TheMonkeyOpensAClassOfKindedArgumentsOnHeldAndAbsentRecords) {
    installDrawnPetPopup();
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {"DrawnPetPopup"};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    ASSERT_TRUE(tresk::testkit::hasWindowOpening("DrawnPetPopup"));
    const std::vector<std::string> drawn = tresk::testkit::windowOpeningNames();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "DrawnPetPopup"), drawn.end());
    int held = 0, absent = 0;
    std::set<int64_t> teams;
    for (int k = 0; k < 40; ++k) {
        const std::string what = monkey.openAsApp("DrawnPetPopup");
        const auto up = tresk::testkit::MonkeyWindowState::windowsOf({"DrawnPetPopup"});
        ASSERT_EQ(up.size(), 1u) << what;
        engine::Node* w = up.front().get();
        const engine::WindowRecord* record = w->windowRecord();
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->arguments.size(), 2u) << record->describe();
        EXPECT_NE(record->again, nullptr) << record->describe();
        const int64_t uid = intOf(record->arguments[0]);
        const CEnhanceMgr* store = CEnhanceMgr::existing();
        ASSERT_NE(store, nullptr);
        (store->FindEnhanceInfoByID(static_cast<int>(uid)) != nullptr ? held : absent)++;
        teams.insert(intOf(record->arguments[1]));
        tresk::testsupport::asPressOf(w, [w] { w->removeFromParent(); });
    }
    EXPECT_GT(held, absent) << "held " << held << ", absent " << absent;
    EXPECT_GT(absent, 0);
    for (int64_t team : teams) EXPECT_TRUE(team >= 0 && team < 4) << team;
    for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
    ui::neighbours::WindowMakers::remove("DrawnPetPopup");
}

// The fresh-open check runs the class the same way, its copy opened again on the same draws.
TEST(OpeningDraws, TheFreshOpenCheckRunsAClassOfKindedArgumentsWithNoLineForIt) {
    installDrawnPetPopup();
    tresk::testkit::FreshOpen::Options o;
    o.resRoot = TRESK_SOURCE_DIR + "/res";
    o.seed = 5;
    tresk::testkit::FreshOpen check(o);
    ASSERT_TRUE(check.launch()) << check.failure();
    const tresk::testkit::FreshOpen::ClassRun r = check.runClass("DrawnPetPopup");
    EXPECT_TRUE(r.opened) << tresk::testkit::FreshOpen::report({r});
    EXPECT_TRUE(r.faults.empty()) << tresk::testkit::FreshOpen::report({r});
    ui::neighbours::WindowMakers::remove("DrawnPetPopup");
}

// The piece purchase the monkey opened on a card it drew, closed, and the mushroom dialog the
// coin bar opens where it was (often at the freed address, as on seed 6): that dialog is the
// app's, on its own arguments, and its copy takes nothing noted of the one before.
TEST(MonkeyStep, AWindowTheAppOpensAtAFreedWindowsAddressTakesNoneOfItsSubject) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps a freed window's address out of reuse";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer keeps a freed window's address out of reuse";
#endif
#endif
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {"EnhancePanel", "BuyConform"};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    static constexpr int kMushroomItem = 40110;
    ASSERT_NE(zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(kMushroomItem), nullptr);
    engine::Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    ASSERT_NE(lobby, nullptr);
    const auto openMushrooms = [lobby] {
        return tresk::testsupport::asPressOf(lobby, [lobby]() -> engine::Node* {
            BuyConform* dialog = ui::neighbours::openWindow<BuyConform>(
                nullptr,
                [](int itemId, int opening) -> BuyConform* {
                    BuyConform* made = BuyConform::create();
                    const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(itemId);
                    return made != nullptr && item != nullptr && made->initLayerWithBuyMushroomInfo(item, opening) ? made : nullptr;
                },
                kMushroomItem, 0);
            if (dialog != nullptr) lobby->addChild(dialog, 100, BuyConform::kName);
            return dialog;
        });
    };
    bool reused = false;
    for (int attempt = 0; attempt < 16 && !reused; ++attempt) {
        const std::string what = monkey.openAsApp("BuyConform");
        const engine::Node* was = nullptr;
        {
            const auto up = tresk::testkit::MonkeyWindowState::windowsOf({"BuyConform"});
            // Drawn on a record the card store does not hold, the purchase opens nothing.
            if (up.empty() && what.find("nothing opened") != std::string::npos) continue;
            ASSERT_EQ(up.size(), 1u) << what;
            was = up.front().get();
        }
        engine::Node* pieces = const_cast<engine::Node*>(was);
        tresk::testsupport::asPressOf(pieces, [pieces] { pieces->removeFromParent(); });
        engine::Node* dialog = openMushrooms();
        ASSERT_NE(dialog, nullptr);
        reused = dialog == was;
        if (!reused) tresk::testsupport::asPressOf(dialog, [dialog] { dialog->removeFromParent(); });
    }
    if (!reused) GTEST_SKIP() << "no mushroom dialog was made at a freed piece purchase's address";
    monkey.fullSync("SSyncEnhanceInfo");
    for (const auto& f : monkey.faults()) ADD_FAILURE() << f.window << " | " << f.shape << " | " << f.detail;
}

// A window whose one button hides its mark.
class MonkeyFreshMarked : public engine::Layer {
public:
    static MonkeyFreshMarked* create() { return engine::createObject<MonkeyFreshMarked>(); }
    bool init() override {
        if (!engine::Layer::init()) return false;
        auto* mark = engine::ui::Text::create();
        mark->setName("Mark");
        mark->setString("marked");
        addChild(mark);
        addButton(this, "Btn_Hide", [mark] { mark->setVisible(false); });
        return true;
    }
};

// A window the monkey tapped and that closed, and another of its class the app opened at the freed
// address (the city's HUD, made again with the city entered again, seed 6): that one took no tap,
// and neither does its copy.
TEST(MonkeyStep, AWindowTheAppOpensAtAFreedWindowsAddressTakesNoneOfItsTaps) {
    const std::string name = "MonkeyFreshMarked";
    installMaker<MonkeyFreshMarked>();
    tresk::testkit::Monkey::Options o = countOptions({name});
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    tresk::testkit::Monkey::Impl& in = monkey.inside();
    engine::Scene* scene = engine::Director::getInstance().getRunningScene();
    bool reused = false;
    for (int attempt = 0; attempt < 16 && !reused; ++attempt) {
        monkey.openAsApp(name);
        engine::Node* tapped = nullptr;
        {
            const auto up = tresk::testkit::MonkeyWindowState::windowsOf({name});
            ASSERT_EQ(up.size(), 1u);
            tapped = up.front().get();
        }
        auto* button = dynamic_cast<engine::ui::Widget*>(tapped->getChildByName("Btn_Hide"));
        ASSERT_NE(button, nullptr);
        in.copies.tapping = button;
        in.steps.touch(tresk::testkit::MonkeyWindowState::centreOf(button), false);
        in.copies.tapping = nullptr;
        ASSERT_FALSE(tapped->getChildByName("Mark")->isVisible());
        const engine::Node* was = tapped;
        tresk::testsupport::asPressOf(tapped, [tapped] { tapped->removeFromParent(); });
        engine::Node* again = tresk::testsupport::asPressOf(scene, [scene]() -> engine::Node* {
            MonkeyFreshMarked* w = ui::neighbours::openWindow<MonkeyFreshMarked>(nullptr, [] { return MonkeyFreshMarked::create(); });
            if (w != nullptr) scene->addChild(w, 10);
            return w;
        });
        ASSERT_NE(again, nullptr);
        reused = again == was;
        if (!reused) tresk::testsupport::asPressOf(again, [again] { again->removeFromParent(); });
    }
    if (!reused) GTEST_SKIP() << "no window was made at a freed one's address";
    monkey.fullSync("SSyncEnhanceInfo");
    const std::string table = in.copies.table();
    EXPECT_EQ(table.find(name + " | after a sync"), std::string::npos) << table;
    EXPECT_EQ(table.find("windows compared with a fresh copy: 0,"), std::string::npos) << table;
    ui::neighbours::WindowMakers::remove(name);
}

// The judgement of a shape: the sound fixture meets no fault of it, the faulty one exactly one, of
// that window, saying `said`.
void expectJudged(const tresk::testkit::Monkey& monkey, const std::string& shape, bool faulty, const std::string& window,
                  const std::string& said, const std::string& what) {
    std::vector<tresk::testkit::Monkey::Fault> found;
    for (const auto& f : monkey.faults())
        if (f.shape == shape) found.push_back(f);
    if (!faulty) {
        EXPECT_TRUE(found.empty()) << found.front().detail;
        return;
    }
    ASSERT_EQ(found.size(), 1u) << what;
    EXPECT_EQ(found[0].window, window);
    EXPECT_NE(found[0].detail.find(said), std::string::npos) << found[0].detail;
}

// A window with one button that asks the server to use an item. With the connection closed its
// send is refused: the sound window says so with a tip, the silent one acts as if nothing happened.
class PressWindow : public engine::Node {
public:
    static PressWindow* create(bool says) {
        return madeWindow<PressWindow>([says](PressWindow& w) { w.says_ = says; });
    }
    bool init() override {
        addButton(this, "Btn_Use", [this] {
            pto::backpack::CUseItem use;
            use.mutable_info()->set_itemid(7);
            use.mutable_info()->set_itemnum(1);
            if (!data::LogicLink::send(use) && says_) MessageTip::CreateTips("not sent");
        });
        return true;
    }

private:
    bool says_ = false;
};

TEST(MonkeyStep, APressWhoseRefusedSendSaysNothingFails) {
    for (const bool says : {true, false}) {
        const std::string name = says ? "MonkeyPressSays" : "MonkeyPressSilent";
        ui::neighbours::WindowMakers::install(name, [says]() -> engine::Node* { return PressWindow::create(says); });
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {name};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        ASSERT_EQ(monkey.topWindowName(), name);
        const std::string what = monkey.pressAfterClose();
        EXPECT_NE(what.find("again: pressed, 1 refused"), std::string::npos) << what;
        expectJudged(monkey, "press after close", !says, name, "said nothing", what);
    }
}

// A window on a scene being left. The sound one sends from its own schedule, which the leave's
// cut holds; the faulty one from a schedule keyed apart from its node, which the cut does not
// hold, so its request goes out after the leave was read.
// A window that sends once its scene is cut: from its own update (held by the cut), from an
// update on a target of no node started in its opening (carried, so it runs no more once its
// scene is cut), or from one started as a service's own step, which the cut does not hold but
// which acts for no window: nothing reaches the server after the leave, and the monkey fails the
// service's send as a refused act.
class LeaveSender : public engine::Node {
public:
    enum class Update { kOwn, kCarried, kOutside };
    static LeaveSender* create(Update update) {
        return madeWindow<LeaveSender>([update](LeaveSender& w) { w.update_ = update; });
    }
    bool init() override {
        auto& scheduler = engine::Director::getInstance().getScheduler();
        if (update_ == Update::kOwn) {
            scheduleUpdate();
        } else if (update_ == Update::kCarried) {
            scheduler.scheduleUpdate(&key_, 0, false, [this](float dt) { update(dt); });
        } else {
            const engine::acts::Outside service(engine::doors::key(), "LeaveSender");
            scheduler.scheduleUpdate(&key_, 0, false, [this](float dt) { update(dt); });
        }
        return true;
    }
    ~LeaveSender() override { engine::Director::getInstance().getScheduler().unscheduleUpdate(&key_); }
    void update(float) override {
        if (sent_ || engine::Director::getInstance().getCutScene() == nullptr) return;
        sent_ = true;
        pto::backpack::CUseItem use;
        use.mutable_info()->set_itemid(9);
        use.mutable_info()->set_itemnum(1);
        data::LogicLink::send(use);
    }

private:
    Update update_ = Update::kOwn;
    bool sent_ = false;
    int key_ = 0;
};

TEST(MonkeyStep, ASceneThatSendsAfterItsLeaveWasReadFails) {
    using Update = LeaveSender::Update;
    for (const Update update : {Update::kOwn, Update::kCarried, Update::kOutside}) {
        const std::string name = "MonkeyLeaveSender" + std::to_string(static_cast<int>(update));
        ui::neighbours::WindowMakers::install(name, [update]() -> engine::Node* { return LeaveSender::create(update); });
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {name};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        const std::string what = monkey.leaveInFrame(name);
        EXPECT_NE(what.find("left inside a frame"), std::string::npos) << what;
        EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main) << what;
        expectJudged(monkey, "leave input", false, "pet fighting", "CUseItem", what);
        expectJudged(monkey, "refused act", update == Update::kOutside, "LeaveSender",
                     "a send of pto.backpack.CUseItem in the own step of LeaveSender", what);
    }
}

// A window that asks the server to compose an item. The faulty one closes on any compose result,
// as if every answer of the kind were its own; the sound one takes none that it did not ask for.
class ComposeWindow : public engine::Node {
public:
    static ComposeWindow* create(bool closesOnAny) {
        return madeWindow<ComposeWindow>([closesOnAny](ComposeWindow& w) { w.closesOnAny_ = closesOnAny; });
    }
    bool init() override {
        addButton(this, "Btn_Compose", [] { data::LogicLink::send(pto::backpack::CComposeItem()); });
        if (closesOnAny_)
            registration_ = data::LogicLink::on<pto::backpack::SCompseItemResult>(
                engine::doors::key(), [this](const pto::backpack::SCompseItemResult&) {
                    engine::RefPtr<engine::Node> keep(this);
                    removeFromParent();
                });
        return true;
    }
    ~ComposeWindow() override { data::LogicLink::off(engine::doors::key(), registration_); }

private:
    bool closesOnAny_ = false;
    data::LogicLink::Registration registration_;
};

TEST(MonkeyStep, ASecondWindowClosedByTheFirstsLateAnswerFails) {
    for (const bool closesOnAny : {false, true}) {
        const std::string name = closesOnAny ? "MonkeyComposeClosesOnAny" : "MonkeyComposeOwnOnly";
        ui::neighbours::WindowMakers::install(name, [closesOnAny]() -> engine::Node* { return ComposeWindow::create(closesOnAny); });
        tresk::testkit::Monkey::Options o = stepOptions();
        o.windows = {name};
        tresk::testkit::Monkey monkey(o);
        ASSERT_TRUE(monkey.launch()) << monkey.failure();
        monkey.openAsApp(name);
        ASSERT_EQ(monkey.topWindowName(), name);
        // A tap may land beside the button: pressed again until it asks.
        std::string what;
        for (int k = 0; k < 8 && what.find("SCompseItemResult") == std::string::npos; ++k) {
            what = monkey.secondWindowDuringRequest();
            if (monkey.topWindowName() != name) monkey.openAsApp(name);
        }
        ASSERT_NE(what.find("late SCompseItemResult"), std::string::npos) << what;
        expectJudged(monkey, "second window", closesOnAny, name, "closed the second", what);
    }
}

// The battle and proxy messages go to a battle over the relay in the app's own encoding: each
// schema's messages, as the monkey builds them, read back whole by the app's classes.
TEST(MonkeyStep, EntersABattleOverTheRelayAndSendsItTheBattleMessagesInTheirEncoding) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    EXPECT_EQ(monkey.positionalMisreads(6), std::vector<std::string>{});
    const std::string what = monkey.battleOverTheRelay(8);
    EXPECT_NE(what.find("the battle runs"), std::string::npos) << what;
    EXPECT_TRUE(monkey.scenes().count("battle over the relay")) << what;
    EXPECT_GT(monkey.battleMessagesSent(), 0) << what;
    monkey.backToLobby();
    EXPECT_EQ(SceneManager::Instance()->getSceneType(), Scene_Main);
}

// The card panel draws each card slot with its card's id: a slot left on another card than the
// store's list has at its place (a list re-sorted without the panel's redraw) fails the check,
// where the tables' check, which counts rows, sees nothing wrong.
TEST(MonkeyStep, ACardPanelSlotDrawnForAnotherCardFailsTheCheckWithItsRow) {
    tresk::testkit::Monkey monkey(stepOptions());
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    engine::Node* item = nullptr;
    engine::Node* panel = nullptr;
    for (int code : {2000, 2200, 2300, 2400, 2500}) {
        monkey.jump(code, "");
        panel = SceneManager::Instance()->getMainScene()->getChildByName("EnhancePanel");
        if (panel == nullptr) continue;
        std::vector<engine::Node*> todo{panel};
        while (!todo.empty() && item == nullptr) {
            engine::Node* n = todo.back();
            todo.pop_back();
            // A row past the first: a page that carries cards shows the carried ones in its first.
            const engine::Node* row = n;
            while (row != nullptr && dynamic_cast<const engine::ui::TableViewCell*>(row) == nullptr) row = row->getParent();
            if (n->getName() == "Item" && n->getTag() > 0 && n->getParent() != nullptr && n->getParent()->isVisible() &&
                n->getParent()->getName().rfind("Cell_", 0) == 0 && row != nullptr &&
                static_cast<const engine::ui::TableViewCell*>(row)->getIdx() >= 1)
                item = n;
            for (engine::Node* c : n->getChildren()) todo.push_back(c);
        }
        if (item != nullptr) break;
    }
    ASSERT_NE(item, nullptr) << "no card panel page drew a card";
    const auto& check = tresk::testkit::windowChecks().at("EnhancePanel");
    EXPECT_EQ(check(panel), "");
    item->setTag(item->getTag() + 1);
    const std::string diff = check(panel);
    EXPECT_NE(diff.find("draws card " + std::to_string(item->getTag())), std::string::npos) << diff;
    EXPECT_EQ(tresk::testkit::staleTables(panel), "");
}

// The team screen draws the shown team from its own copy: a model team that changed without the
// screen's redraw (a held pet added) fails the check with the team, while the screen's table may
// lay out as many rows as before.
TEST(MonkeyStep, ATeamScreenThatKeepsAnOldTeamFailsTheCheck) {
    tresk::testkit::Monkey::Options o = stepOptions();
    o.windows = {"CPetFightingNewArrayed"};
    tresk::testkit::Monkey monkey(o);
    ASSERT_TRUE(monkey.launch()) << monkey.failure();
    CPetFightingModel* model = CPetFightingModel::Instance();
    for (int k = 0; k < 12 && (model->team(0) == nullptr || CEnhanceMgr::Instance()->records.empty()); ++k) {
        monkey.fullSync("SPetFightArrayInfo");
        monkey.fullSync("SSyncEnhanceInfo");
    }
    ASSERT_NE(model->team(0), nullptr);
    ASSERT_FALSE(CEnhanceMgr::Instance()->records.empty());
    // Opened inside the pet hub, as the hub opens it.
    monkey.openAsApp("CPetFightingNewArrayed");
    CPetFightingNewArrayed* screen = nullptr;
    std::vector<engine::Node*> todo{SceneManager::Instance()->getMainScene()};
    while (!todo.empty() && screen == nullptr) {
        engine::Node* n = todo.back();
        todo.pop_back();
        screen = dynamic_cast<CPetFightingNewArrayed*>(n);
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    ASSERT_NE(screen, nullptr);
    const auto& check = tresk::testkit::windowChecks().at("CPetFightingNewArrayed");
    EXPECT_EQ(check(screen), "");
    OneArrayInfo* team = model->team(screen->getShownTeam());
    ASSERT_NE(team, nullptr);
    team->petIds.push_back(CEnhanceMgr::Instance()->records.begin()->second.storeId());
    const std::string diff = check(screen);
    EXPECT_NE(diff.find("the model's team holds"), std::string::npos) << diff;
}

// --- the CI seeds, through the runner as a user runs it ---

using tresk::testsupport::RunResult;

RunResult runMonkey(int seed, int steps, const std::string& freshCopies, const std::string& trace = "") {
    const std::string command = std::string("'") + TRESK_HEADLESS + "' --monkey '" + TRESK_SOURCE_DIR + "/res' --seed " +
                                std::to_string(seed) + " --steps " + std::to_string(steps) + " --known-faults '" +
                                TRESK_SOURCE_DIR + "/testkit/monkey-known-faults.txt' --fresh-copies " + freshCopies +
                                (trace.empty() ? "" : " --trace '" + trace + "'") + " 2>&1";
    return tresk::testsupport::runCommand(command);
}

RunResult runMonkey(int seed, int steps) {
    return runMonkey(seed, steps, TRESK_MONKEY_FRESH_COPIES);
}

// The classes the closing table lists, with their opened count.
std::map<std::string, int> openedIn(const std::string& output) {
    std::map<std::string, int> out;
    std::istringstream in(output);
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.rfind("monkey: window ", 0) == 0) {
            inTable = true;
            continue;
        }
        if (line.rfind("monkey: never opened", 0) == 0) inTable = false;
        if (!inTable) continue;
        std::istringstream row(line.substr(8));
        std::string name;
        int opened = 0;
        if (row >> name >> opened) out[name] += opened;
    }
    return out;
}

// The walk is the seed's: two runs of one seed at once (each loading the machine for the other)
// take the same steps, so their closing tables give the same trace digest. A wait that never
// ended would have ended the run instead.
// Where two walks of a seed parted: the first step whose trace lines differ, both lines, so a
// walk the machine's load moved says at once which step felt it.
std::string firstParting(const std::string& traceA, const std::string& traceB) {
    std::ifstream a(traceA), b(traceB);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool ga = static_cast<bool>(std::getline(a, la)), gb = static_cast<bool>(std::getline(b, lb));
        if (!ga && !gb) return "the traces are alike";
        if (!ga || !gb || la != lb)
            return "first parting at trace line " + std::to_string(line) + ":\n  " + (ga ? la : "(ended)") + "\n  " + (gb ? lb : "(ended)");
    }
}

// Two trace files of one test run, beside each other and apart from another run's.
std::array<std::string, 2> twinTraces(const std::string& test) {
    const std::string base = ::testing::TempDir() + "tresk-" + test + "-" + std::to_string(::getpid());
    return {base + "-a.txt", base + "-b.txt"};
}

TEST(Monkey, TwoRunsOfOneSeedAtOnceWalkTheSameWay) {
    RunResult runs[2];
    const auto traces = twinTraces("twin");
    std::thread second([&runs, &traces] { runs[1] = runMonkey(TRESK_MONKEY_TWIN_SEED, TRESK_MONKEY_TWIN_STEPS, TRESK_MONKEY_FRESH_COPIES, traces[1]); });
    runs[0] = runMonkey(TRESK_MONKEY_TWIN_SEED, TRESK_MONKEY_TWIN_STEPS, TRESK_MONKEY_FRESH_COPIES, traces[0]);
    second.join();
    std::string digests[2];
    const std::regex digest(R"(monkey: trace digest ([0-9a-f]{16}) over (\d+) steps)");
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(runs[k].status, 0) << runs[k].output;
        std::smatch mt;
        ASSERT_TRUE(std::regex_search(runs[k].output, mt, digest)) << runs[k].output;
        EXPECT_EQ(std::stoi(mt[2]), TRESK_MONKEY_TWIN_STEPS);
        digests[k] = mt[1];
    }
    EXPECT_EQ(digests[0], digests[1]) << "seed " << TRESK_MONKEY_TWIN_SEED << " walked two ways; "
                                      << firstParting(traces[0], traces[1]);
    for (const auto& t : traces) std::remove(t.c_str());
}

// The fresh copies are made where nothing of them reaches the walk: a seed compared with its
// copies walks as it walks with none.
TEST(Monkey, TheFreshCopiesLeaveTheWalkAsItWas) {
    RunResult runs[2];
    const auto traces = twinTraces("copies");
    std::thread second([&runs, &traces] { runs[1] = runMonkey(TRESK_MONKEY_TWIN_SEED, TRESK_MONKEY_TWIN_STEPS, "off", traces[1]); });
    runs[0] = runMonkey(TRESK_MONKEY_TWIN_SEED, TRESK_MONKEY_TWIN_STEPS, "count", traces[0]);
    second.join();
    const std::regex digest(R"(monkey: trace digest ([0-9a-f]{16}) over)");
    std::string digests[2];
    for (int k = 0; k < 2; ++k) {
        ASSERT_EQ(runs[k].status, 0) << runs[k].output;
        std::smatch mt;
        ASSERT_TRUE(std::regex_search(runs[k].output, mt, digest)) << runs[k].output;
        digests[k] = mt[1];
    }
    std::smatch compared;
    ASSERT_TRUE(std::regex_search(runs[0].output, compared, std::regex(R"(monkey: windows compared with a fresh copy: (\d+))")))
        << runs[0].output;
    EXPECT_GT(std::stoi(compared[1]), 0);
    EXPECT_EQ(digests[0], digests[1]) << "seed " << TRESK_MONKEY_TWIN_SEED << " walked another way with its fresh copies; "
                                      << firstParting(traces[0], traces[1]);
    for (const auto& t : traces) std::remove(t.c_str());
}

// A jump's reason that says what the step saw, not what made it so: nothing found, an answer
// that opened nothing, a tip without its id, another window than the code's.
bool bareObservation(const std::string& why) {
    return why.rfind("no reason found", 0) == 0 || why.find("no window on that answer") != std::string::npos ||
           why == "the opener showed a tip instead" || why.find(", which its code names") != std::string::npos;
}

// What each CI seed must reach on its own walk, beside every window the app can make: the scenes
// (the pet fighting scene among them), the windows the app opens by its own paths, and the press
// ways whose box it judges (a Yes that met its check, never one its box refused). The sanitizer
// build walks each seed its own way, the others walk another, so each build has its rows. The
// sanitizer's walks are 3,000 steps, where seeds 1, 4 and 6 do not yet open the custom team
// through the app's own paths. A seed added to the CI list gets its row here.
struct SeedReach {
    int seed;
    std::vector<std::string> ways;
};
const std::vector<std::string> kSeedScenes = {"city", "workshop editor", "battle", "battle over the relay", "pet fighting"};
const std::vector<std::string> kSeedAppPaths = {"CPetFightingIdle", "WeaponView", "MatchBattle1v1View", "CreateTeamActivity",
                                                "CreateCustomTeam"};
const std::string kQuit = "quit the guild (GuildMainHUD)", kRefuseAll = "refuse every applicant (GuildMainHUD)",
                  kArrange = "arrange the team shown (CPetFightingNewArrayed)", kWatch = "watch a live match (SpectatorHUD)",
                  kJoin = "join an invitation (GroupInvite)", kUse = "use the selected item (CBagView)",
                  kRoomList = "watch a match from the room list (GameLobby)", kPhoto = "remove or report the photo shown (CustomHeadIconHUD)";
const std::vector<SeedReach>& seedReach() {
    static const std::vector<SeedReach> table = {
#ifdef TRESK_MONKEY_SANITIZER_WALKS
        {2, {kQuit, kRefuseAll, kWatch, kUse, kRoomList}},
        {3, {kQuit, kWatch, kJoin, kUse, kRoomList}},
        {5, {kQuit, kRefuseAll, kArrange, kWatch, kJoin, kUse, kRoomList, kPhoto}},
        {7, {kQuit, kRefuseAll, kWatch, kJoin, kUse, kRoomList}},
#else
        {1, {kQuit, kRefuseAll, kWatch, kJoin, kRoomList, kPhoto}},
        {2, {kQuit, kRefuseAll, kArrange, kWatch, kJoin, kRoomList}},
        {4, {kQuit, kRefuseAll, kWatch, kJoin, kUse, kRoomList, kPhoto}},
        {10, {kQuit, kRefuseAll, kWatch, kJoin, kUse, kRoomList, kPhoto}},
        {3, {kQuit, kWatch, kJoin, kUse, kRoomList, kPhoto}},
#endif
    };
    return table;
}

// Every press way that brings up a box is judged by some CI seed's row.
TEST(Monkey, TheCiSeedsRowsJudgeEveryPressWay) {
    std::set<std::string> judged;
    for (const SeedReach& r : seedReach()) judged.insert(r.ways.begin(), r.ways.end());
    EXPECT_EQ(judged, (std::set<std::string>{kQuit, kRefuseAll, kArrange, kWatch, kJoin, kUse, kRoomList, kPhoto}));
}

TEST(Monkey, TheCiSeedsRunCleanAndOpenEveryWindowTheAppCanMake) {
    std::vector<std::string> makers;
    app::installLinks();
    makers = ui::neighbours::WindowMakers::names();
    app::uninstallLinks();
    ASSERT_GT(makers.size(), 30u);

    std::map<std::string, std::string> unexplained;  // jump code -> why not, on some seed
    std::set<std::string> explained;                 // codes that opened or said why on some seed
    std::set<std::string> codes;                     // every code named as never opened
    std::vector<std::string> outputs;
    // The seeds run side by side (each walks its seed's way however loaded the machine is), read
    // in their order.
    const std::vector<int> seeds = {TRESK_MONKEY_SEEDS};
    std::vector<RunResult> runs(seeds.size());
    {
        std::vector<std::thread> each;
        for (size_t k = 0; k < seeds.size(); ++k)
            each.emplace_back([&runs, &seeds, k] { runs[k] = runMonkey(seeds[k], TRESK_MONKEY_STEPS); });
        for (std::thread& t : each) t.join();
    }
    for (size_t k = 0; k < seeds.size(); ++k) {
        const int seed = seeds[k];
        SCOPED_TRACE("seed " + std::to_string(seed));
        const RunResult& r = runs[k];
        ASSERT_EQ(r.status, 0) << r.output;
        const auto row = std::find_if(seedReach().begin(), seedReach().end(), [seed](const SeedReach& s) { return s.seed == seed; });
        ASSERT_NE(row, seedReach().end()) << "no row says what seed " << seed << " must reach";
        EXPECT_NE(r.output.find("runner: monkey: clean"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("monkey: step 500, "), std::string::npos) << r.output;
        EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(monkey: windows compared with a fresh copy: [1-9])")))
            << "no window was compared with a fresh copy";
        // Logouts came back to the lobby with the other account, and the run went on.
        std::smatch relogins;
        ASSERT_TRUE(std::regex_search(r.output, relogins, std::regex(R"(monkey: \d+ steps, \d+ messages sent, (\d+) relogins)")))
            << r.output;
        EXPECT_GE(std::stoi(relogins[1]), 2);
        std::smatch relayed;
        ASSERT_TRUE(std::regex_search(r.output, relayed, std::regex(R"(monkey: battles over the relay: (\d+), battle and proxy messages sent: (\d+))")))
            << r.output;
        EXPECT_GT(std::stoi(relayed[2]), 0) << "no battle or proxy message reached a battle";
        // Box Yes presses were judged on this seed: those that sent the subject their box names
        // and those that opened the window their box names; a Yes its box refused is no check met.
        std::smatch boxes, openers;
        ASSERT_TRUE(std::regex_search(r.output, boxes, std::regex(R"(monkey: box Yes checks met: (\d+))"))) << r.output;
        ASSERT_TRUE(std::regex_search(r.output, openers, std::regex(R"(monkey: box Yes that asked for the window its box names and opened it: (\d+))")))
            << r.output;
        EXPECT_GE(std::stoi(boxes[1]) + std::stoi(openers[1]), 3) << "fewer than three box Yes checks met";
        std::smatch perWay;
        ASSERT_TRUE(std::regex_search(r.output, perWay, std::regex(R"(monkey: box Yes checks met per press way: (.*))"))) << r.output;
        const std::string ways = perWay[1];
        std::map<std::string, int> wayYes;
        const std::regex wayMet(R"((?:^|, )([^,]+ \(\w+\)) (\d+))");
        for (std::sregex_iterator it(ways.begin(), ways.end(), wayMet), end; it != end; ++it) wayYes[(*it)[1]] += std::stoi((*it)[2]);
        for (const std::string& way : row->ways) EXPECT_GT(wayYes[way], 0) << "the box of the press way '" << way << "' had no Yes judged";
        // Every box Yes that sent anything was judged by the subject or the window its box named.
        std::smatch unnamed;
        ASSERT_TRUE(std::regex_search(r.output, unnamed, std::regex(R"(Yes that sent with no subject named: (\d+)(.*))"))) << r.output;
        EXPECT_EQ(std::stoi(unnamed[1]), 0) << "box Yes presses sent with no subject named" << unnamed[2];
        const std::map<std::string, int> opened = openedIn(r.output);
        for (const std::string& name : makers) {
            const auto it = opened.find(name);
            EXPECT_TRUE(it != opened.end() && it->second > 0) << name << " never opened";
        }
        std::istringstream lines(r.output);
        std::string line;
        const std::regex scene(R"(^monkey:   scene (.*\S) +entered +(\d+),)");
        const std::regex jump(R"(^monkey:   jump (\d+): (.*)$)");
        const std::regex ledger(R"(^monkey: the seam ledger checked after the scenes: (.*)$)");
        std::set<std::string> seedScenes, openedByApp;
        std::string ledgerScenes;
        const std::regex byApp(R"(^monkey: opened by the app \(an opener, a jump, an answer\): (.*)$)");
        while (std::getline(lines, line)) {
            std::smatch mt;
            if (std::regex_search(line, mt, scene) && std::stoi(mt[2]) > 0) seedScenes.insert(mt[1]);
            if (std::regex_search(line, mt, ledger)) ledgerScenes = mt[1];
            if (std::regex_search(line, mt, jump)) {
                const std::string why = mt[2];
                codes.insert(mt[1]);
                EXPECT_FALSE(bareObservation(why)) << "jump " << mt[1] << "'s reason names no cause: " << why;
                if (why.rfind("no reason found", 0) == 0 || why == "never drawn")
                    unexplained[mt[1]] = why;
                else
                    explained.insert(mt[1]);
            }
            // Every check met its window on every seed: one that never ran checked nothing.
            if (line.rfind("monkey:   check ", 0) == 0) {
                EXPECT_EQ(line.find("(never ran)"), std::string::npos) << line;
            }
            if (std::regex_search(line, mt, byApp))
                for (const std::string& name : kSeedAppPaths)
                    if (std::regex_search(std::string(mt[1]), std::regex("(^|, )" + name + " [0-9]+"))) openedByApp.insert(name);
            // Every fault the consistency checks saw is in the known-faults file: an unknown one
            // ends the run, so a clean run shows known ones only.
            // The differences from fresh copies, while the seeds go on past them (count).
            if (line.rfind("monkey:   fresh copy ", 0) == 0) std::printf("fresh copy, seed %d: %s\n", seed, line.c_str() + 21);
            if (line.rfind("monkey:   fault ", 0) == 0) {
                EXPECT_NE(line.find("| known |"), std::string::npos) << line;
                std::printf("known fault, seed %d: %s\n", seed, line.c_str() + 16);
            }
        }
        for (const std::string& s : kSeedScenes) EXPECT_TRUE(seedScenes.count(s)) << "the " << s << " was never entered";
        for (const std::string& name : kSeedAppPaths) EXPECT_TRUE(openedByApp.count(name)) << name << " never opened through the app's own paths";
        // The seam ledger was checked after a stay in every scene the seed entered.
        for (const std::string& entered : seedScenes)
            EXPECT_TRUE(std::regex_search(ledgerScenes, std::regex("(^|, )" + entered + "(,|$)")))
                << "the ledger was never checked after the " << entered;
        outputs.push_back(r.output);
    }
    // A code a seed does not name as never opened opened a window on that seed.
    for (const std::string& code : codes)
        for (const std::string& output : outputs)
            if (output.find("monkey:   jump " + code + ": ") == std::string::npos) explained.insert(code);
    for (const std::string& code : explained) unexplained.erase(code);
    for (const auto& [code, why] : unexplained) ADD_FAILURE() << "jump " << code << " opened no window and has no reason: " << why;
}

}  // namespace
