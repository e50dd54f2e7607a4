// The one opening of windows: what it records on the window, the classes it registers from the
// build, a copy made again from the record, and the acts a window opened so is held to.
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/UnopenedLayers.h"
#include "engine/WindowPart.h"
#include "engine/WindowRecord.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/ActFaults.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/ScreenTestHarness.h"
#include "ui/features/teamroom/TeamRoomAnswer.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowsUp.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tresk::testsupport::ExpectActFaults;
using ui::neighbours::openWindow;
using ui::neighbours::WindowClasses;

namespace {

enum class Tab : uint8_t { Items = 1, Gems = 4 };

// A popup as a window makes one: its class opens on a shop id, a tab and a title.
class ShopPopup : public engine::Layer {
public:
    static ShopPopup* create() { return engine::createObject<ShopPopup>(); }
    uint64_t shopId = 0;
    Tab tab = Tab::Items;
    std::string title;
};

// A popup the app opens by its class's name, whole on the same.
class SalePopup : public engine::Layer {
public:
    static SalePopup* create() { return engine::createObject<SalePopup>(); }
    uint64_t shopId = 0;
    Tab tab = Tab::Items;
    std::string title;
};

// The window that adds it.
class ShopWindow : public engine::Layer {
public:
    static ShopWindow* create() { return engine::createObject<ShopWindow>(); }
};

// Opened by a press on its owner.
ShopPopup* openShopPopup(const engine::Node* owner, uint64_t shopId, Tab tab, const std::string& title) {
    return tresk::testsupport::asPressOf(owner, [&] {
        return openWindow<ShopPopup>(
            owner,
            [](uint64_t id, Tab t, const std::string& text) {
                ShopPopup* p = ShopPopup::create();
                p->shopId = id;
                p->tab = t;
                p->title = text;
                return p;
            },
            shopId, tab, title);
    });
}

// A window made from a layout alone names its class itself; this one's opening is compiled but
// never run, and its class is known all the same.
struct RulesTips {
    static constexpr const char* kWindowClass = "RulesTipsNeverOpened";
};
[[maybe_unused]] engine::Node* openRulesTips(const engine::Node* owner) {
    return openWindow<RulesTips>(owner, [] { return engine::Node::create(); });
}

// A note a public opener opens in whatever window hands itself in, and a stamp a window opens on
// itself: both register the owner's type where they are called, an engine node or a part none.
class NotePopup : public engine::Layer {
public:
    static NotePopup* create() { return engine::createObject<NotePopup>(); }
};
class StampPopup : public engine::Layer {
public:
    static StampPopup* create() { return engine::createObject<StampPopup>(); }
};
class NoteCell : public engine::Node, public ui::neighbours::WindowPart {};
NotePopup* openNote(ui::neighbours::OpenedIn<NotePopup> in) {
    return openWindow<NotePopup>(in.get(), [] { return NotePopup::create(); });
}
[[maybe_unused]] void notesFrom(ShopWindow* shop, engine::Node* node, NoteCell* cell) {
    openNote(shop);
    openNote(node);
    openNote(cell);
    openNote(nullptr);
}
// Windows a seam's answer opens, declared alone where their callers hand themselves in: each goes
// by the name its declaration spells, its namespaces left out as a window class's are.
class DeclaredNote;
namespace notes {
class NestedNote;
}
engine::Node* openDeclared(ui::neighbours::OpenedIn<DeclaredNote> in) { return in.get(); }
engine::Node* openNested(ui::neighbours::OpenedIn<notes::NestedNote> in) { return in.get(); }
[[maybe_unused]] void declaredFrom(ShopWindow* shop, NoteCell* cell) {
    openDeclared(shop);
    openDeclared(cell);
    openNested(shop);
}
[[maybe_unused]] StampPopup* stampOn(const ShopWindow* shop, const NoteCell* cell) {
    openWindow<StampPopup>(cell, [] { return StampPopup::create(); });
    return openWindow<StampPopup>(shop, [] { return StampPopup::create(); });
}

class WindowOpeningTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = startScene();
        // The window the scene opens on entering.
        owner = tresk::testsupport::asSceneEntry([&] {
            ShopWindow* made = openWindow<ShopWindow>(scene, [] { return ShopWindow::create(); });
            scene->addChild(made, 0, "Shop");
            return made;
        });
    }
    engine::Scene* scene = nullptr;
    ShopWindow* owner = nullptr;
};

TEST_F(WindowOpeningTest, TheWindowKeepsItsClassItsOwnerAndItsArguments) {
    ShopPopup* popup = openShopPopup(owner, 42, Tab::Gems, "gems");
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isWindowRoot());
    const engine::WindowRecord* r = popup->windowRecord();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->className, "ShopPopup");
    EXPECT_EQ(r->ownerClass, "ShopWindow");
    EXPECT_EQ(r->ownerName, "Shop");
    ASSERT_NE(r->ownerRecord, nullptr) << "the owner was opened the same way";
    EXPECT_EQ(r->ownerRecord->className, "ShopWindow");
    EXPECT_EQ(r->ownerRecord->ownerClass, "Scene");
    EXPECT_EQ(r->describe(), "ShopPopup(unsigned long 42, Tab 4, text \"gems\") by ShopWindow");
    // Owned by a node inside its window, the popup's owner is that window.
    engine::Node* inner = engine::Node::create();
    owner->addChild(inner);
    EXPECT_EQ(openShopPopup(inner, 1, Tab::Items, "")->windowRecord()->ownerClass, "ShopWindow");
}

TEST_F(WindowOpeningTest, ACopyIsMadeAgainFromTheRecord) {
    ShopPopup* popup = openShopPopup(owner, 7, Tab::Gems, "sale");
    engine::RefPtr<engine::Node> copy(tresk::testsupport::madeAgain(popup, owner));
    auto* again = dynamic_cast<ShopPopup*>(copy.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shopId, 7u);
    EXPECT_EQ(again->tab, Tab::Gems);
    EXPECT_EQ(again->title, "sale");
    EXPECT_EQ(again->windowRecord()->describe(), popup->windowRecord()->describe());
    // A record whose arguments do not fit its maker makes nothing.
    engine::WindowRecord wrong = *popup->windowRecord();
    wrong.arguments[0].value = std::string("42");
    EXPECT_EQ(WindowClasses::again(wrong, owner), nullptr);
    wrong.arguments.pop_back();
    EXPECT_EQ(WindowClasses::again(wrong, owner), nullptr);
}

// The opening's record of the windows it has up: by class, on a holder, across every way a
// window goes down.
TEST_F(WindowOpeningTest, TheOpeningKnowsWhichWindowsAreUpWhateverTookThemDown) {
    using ui::neighbours::windowUp;
    EXPECT_EQ(windowUp<ShopWindow>(), owner);
    EXPECT_EQ(windowUp<ShopWindow>(scene), owner);
    EXPECT_EQ(windowUp<ShopPopup>(), nullptr);

    // Made but not yet added: not up.
    engine::RefPtr<ShopPopup> first(openShopPopup(owner, 1, Tab::Items, "a"));
    EXPECT_EQ(windowUp<ShopPopup>(), nullptr);
    EXPECT_EQ(windowUp<ShopPopup>(owner), nullptr);
    owner->addChild(first.get(), 1, "First");
    ShopPopup* second = openShopPopup(owner, 2, Tab::Gems, "b");
    scene->addChild(second, 2, "Second");
    // The oldest first; a holder narrows it to what is held right on it (a node of a window
    // holds for that window).
    EXPECT_EQ(windowUp<ShopPopup>(), first.get());
    EXPECT_EQ(windowUp<ShopPopup>(scene), second);
    engine::Node* inner = engine::Node::create();
    owner->addChild(inner);
    EXPECT_EQ(windowUp<ShopPopup>(inner), first.get());
    std::vector<std::string> listed;
    for (const auto& e : engine::WindowsUp::alive())
        if (e.up) listed.push_back(e.record->describe());
    EXPECT_THAT(listed, ::testing::IsSupersetOf({"ShopPopup(unsigned long 1, Tab 1, text \"a\") by ShopWindow",
                                                "ShopPopup(unsigned long 2, Tab 4, text \"b\") by ShopWindow"}));

    // Taken down by its own press and still held: alive, not up.
    tresk::testsupport::asPressOf(first.get(), [&] { first->removeFromParent(); });
    EXPECT_EQ(windowUp<ShopPopup>(), second);
    EXPECT_EQ(windowUp<ShopPopup>(owner), nullptr);
    bool down = false;
    for (const auto& e : engine::WindowsUp::alive())
        if (e.window == first.get()) down = !e.up;
    EXPECT_TRUE(down) << "a window taken down but alive is listed as not up";
    // Freed: gone from the list.
    first.reset();
    engine::AutoreleasePool::getInstance().clear();
    for (const auto& e : engine::WindowsUp::alive()) EXPECT_FALSE(e.record->className == "ShopPopup" && !e.up);

    // A scene switched away from takes its windows with it, held or not.
    tresk::testsupport::asPressOf(owner, [&] { director().replaceScene(engine::Scene::create()); });
    EXPECT_EQ(windowUp<ShopPopup>(), nullptr) << "the scene being left holds none up";
    EXPECT_EQ(windowUp<ShopWindow>(), nullptr);
    frames(2, 0.f);
    EXPECT_EQ(windowUp<ShopPopup>(), nullptr);
    EXPECT_EQ(windowUp<ShopWindow>(), nullptr);
}

// The lobby's feature panels, set up on the opener's numbers: each panel keeps what it was set
// up with.
class FeaturePanel : public engine::Layer {
public:
    static FeaturePanel* create() { return engine::createObject<FeaturePanel>(); }
};

class PanelSetUps : public ui::neighbours::LobbyFeatureCalls {
public:
    bool initPanel(const char*, engine::Node* panel, int arg) override {
        panel->setTag(arg);
        return true;
    }
    bool initPanel2(const char*, engine::Node* panel, int a, int b) override {
        panel->setTag(a * 100 + b);
        return true;
    }
};

class PanelRecordTest : public WindowOpeningTest {
protected:
    void SetUp() override {
        WindowOpeningTest::SetUp();
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::install(&setUps);
        ui::neighbours::WindowMakers::install<FeaturePanel>([] { return FeaturePanel::create(); });
    }
    void TearDown() override {
        ui::neighbours::WindowMakers::remove("FeaturePanel");
        ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::install(nullptr);
        WindowOpeningTest::TearDown();
    }
    PanelSetUps setUps;
};

// A copy is made from a record only when the record holds the whole opening: a panel keeps its
// init's numbers and is made again through them; a window made by name, which its opener sets
// up after the maker, offers no copy.
TEST_F(PanelRecordTest, APanelIsMadeAgainOnItsNumbersAndAWindowMadeByNameOffersNoCopy) {
    struct Case {
        const char* name;
        lobby::WindowInit init;
        std::string describe;  // "" : no copy offered
        int tag;
    };
    const std::vector<Case> cases = {
        {"one number", lobby::panelInit("FeaturePanel", 5), "FeaturePanel(int 5) by ShopWindow", 5},
        {"two numbers", lobby::panelInit2("FeaturePanel", 3, 9), "FeaturePanel(int 3, int 9, float 0.000000) by ShopWindow", 309},
        {"an init of its own", [](engine::Node* w) { w->setTag(77); return true; }, "", 77},
        {"no init", nullptr, "", engine::Node::kInvalidTag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* w = tresk::testsupport::asPressOf(owner, [&] { return lobby::addWindow(owner, "FeaturePanel", c.name, 0, c.init); });
        ASSERT_NE(w, nullptr);
        ASSERT_NE(w->windowRecord(), nullptr);
        EXPECT_EQ(w->getTag(), c.tag);
        if (c.describe.empty()) {
            EXPECT_EQ(w->windowRecord()->again, nullptr) << w->windowRecord()->describe();
            continue;
        }
        EXPECT_EQ(w->windowRecord()->describe(), c.describe);
        engine::RefPtr<engine::Node> copy(tresk::testsupport::madeAgain(w, owner));
        ASSERT_NE(copy.get(), nullptr);
        EXPECT_NE(dynamic_cast<FeaturePanel*>(copy.get()), nullptr);
        EXPECT_EQ(copy->getTag(), c.tag) << "the copy was set up on the same numbers";
        EXPECT_EQ(copy->windowRecord()->describe(), c.describe);
    }
    // Made by name and handed to its opener, whatever that does next is no part of the record.
    engine::RefPtr<engine::Node> byName(
        tresk::testsupport::asPressOf(owner, [&] { return ui::neighbours::WindowMakers::make("FeaturePanel", owner); }));
    ASSERT_NE(byName.get(), nullptr);
    EXPECT_EQ(byName->windowRecord()->className, "FeaturePanel");
    EXPECT_EQ(byName->windowRecord()->again, nullptr);
}

// A class installed by its openings opens by name whole on its arguments: the record holds
// them and offers a copy. Made bare by its name, or on arguments it has no opening on, nothing
// comes; a stand-in by name stands for each of its openings, offering no copy.
TEST_F(WindowOpeningTest, AClassOpenedByNameOnItsArgumentsIsWholeAndRefusesABareMaking) {
    using ui::neighbours::WindowMakers;
    WindowMakers::installOpening<SalePopup>([](uint64_t id, Tab t, const std::string& text) {
        SalePopup* p = SalePopup::create();
        p->shopId = id;
        p->tab = t;
        p->title = text;
        return p;
    });
    WindowMakers::installOpening<SalePopup>([] {
        SalePopup* p = SalePopup::create();
        p->title = "plain";
        return p;
    });
    auto open = [&](const auto&... args) {
        return tresk::testsupport::asPressOf(owner, [&] { return WindowMakers::open("SalePopup", owner, args...); });
    };
    EXPECT_THAT(WindowMakers::openingsOf("SalePopup"), ElementsAre("unsigned long, Tab, text", ""));

    auto* whole = dynamic_cast<SalePopup*>(open(uint64_t{9}, Tab::Gems, "nine"));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->title, "nine");
    EXPECT_EQ(whole->windowRecord()->describe(), "SalePopup(unsigned long 9, Tab 4, text \"nine\") by ShopWindow");
    engine::RefPtr<engine::Node> copy(tresk::testsupport::madeAgain(whole, owner));
    auto* again = dynamic_cast<SalePopup*>(copy.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->shopId, 9u);
    EXPECT_EQ(again->tab, Tab::Gems);
    EXPECT_EQ(again->title, "nine");
    auto* plain = dynamic_cast<SalePopup*>(open());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->title, "plain");
    EXPECT_NE(plain->windowRecord()->again, nullptr);

    EXPECT_EQ(open(9), nullptr) << "no opening on an int";
    EXPECT_EQ(tresk::testsupport::asPressOf(owner, [&] { return WindowMakers::make("SalePopup", owner); }), nullptr)
        << "no bare one to set up after";

    WindowMakers::install("SalePopup", [] { return static_cast<engine::Node*>(engine::Layer::create()); });
    engine::Node* standIn = open(uint64_t{1}, Tab::Items, "x");
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->windowRecord()->again, nullptr);
    WindowMakers::remove("SalePopup");
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(WindowMakers::openingsOf("SalePopup").empty());
}

TEST_F(WindowOpeningTest, TheRegistryHoldsEveryClassTheBuildOpensThroughIt) {
    for (const char* cls : {"ShopPopup", "ShopWindow", "RulesTipsNeverOpened"}) {
        SCOPED_TRACE(cls);
        EXPECT_TRUE(WindowClasses::knows(cls));
    }
    const std::vector<WindowClasses::Maker> makers = WindowClasses::makersOf("ShopPopup");
    ASSERT_EQ(makers.size(), 1u);
    EXPECT_EQ(makers[0].arguments, "unsigned long, Tab, text");
    EXPECT_TRUE(WindowClasses::makersOf("RulesTipsNeverOpened")[0].arguments.empty());
    EXPECT_FALSE(WindowClasses::knows("ShopPopupNeverWritten"));
}

TEST_F(WindowOpeningTest, TheWindowsAClassOpensInAreTheOwnersItsOpeningsAreHandedByType) {
    // Compiled, never run: the build's calls name the owners.
    EXPECT_THAT(WindowClasses::ownersOf("NotePopup"), ElementsAre("ShopWindow"));
    EXPECT_THAT(WindowClasses::ownersOf("StampPopup"), ElementsAre("ShopWindow"));
    EXPECT_THAT(WindowClasses::ownersOf("DeclaredNote"), ElementsAre("ShopWindow"));
    EXPECT_THAT(WindowClasses::ownersOf("NestedNote"), ElementsAre("ShopWindow"));
    // Opened on the scene, or on a node with no type of a window: no owner by type.
    EXPECT_TRUE(WindowClasses::ownersOf("ShopWindow").empty());
    EXPECT_TRUE(WindowClasses::ownersOf("ShopPopup").empty());
    // Run, the public opener records the window it was handed as its owner.
    NotePopup* note = tresk::testsupport::asPressOf(owner, [&] { return openNote(owner); });
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->windowRecord()->ownerClass, "ShopWindow");
}

TEST_F(WindowOpeningTest, ARedrawCanNeitherOpenNorCloseNorHideAPopupOpenedSo) {
    ShopPopup* popup = openShopPopup(owner, 3, Tab::Items, "x");
    owner->addChild(popup, 5, "Popup");
    ExpectActFaults expected;
    {
        const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, "Shop");
        popup->removeFromParent();
        popup->setVisible(false);
        EXPECT_EQ(openShopPopup(owner, 4, Tab::Items, "y"), nullptr);
    }
    EXPECT_EQ(popup->getParent(), owner) << "the close in a redraw is refused";
    EXPECT_TRUE(popup->isVisible());
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("the close of Popup in the redraw of Shop"),
                                              HasSubstr("the hiding of Popup in the redraw of Shop"),
                                              HasSubstr("the opening of ShopPopup in the redraw of Shop")));
    // Its own press closes it.
    expected.clear();
    {
        const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "Popup");
        popup->removeFromParent();
    }
    EXPECT_EQ(owner->getChildByName("Popup"), nullptr);
    EXPECT_TRUE(expected.lines().empty());
}

// Layers of window code that came up without the opening: a popup class of its own, and a cell
// that says in its type it only draws inside its window.
class StrayPopup : public engine::Layer {
public:
    static StrayPopup* create() { return engine::createObject<StrayPopup>(); }
};
class StrayCell : public engine::Layer, public engine::WindowPart {
public:
    static StrayCell* create() { return engine::createObject<StrayCell>(); }
};

TEST_F(WindowOpeningTest, ALayerUpWithoutTheOpeningIsAFaultWhereverItEntersButAPartOrAnEngineLayerIsNot) {
    const engine::unopened::FaultsOn on(engine::doors::key());
    ExpectActFaults expected;
    tresk::testsupport::asPressOf(owner, [&] {
        owner->addChild(StrayPopup::create(), 5, "Stray");
        owner->addChild(StrayCell::create(), 6, "Cell");
        owner->addChild(engine::Layer::create(), 7, "Plain");
    });
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("StrayPopup came up in a scene without an opening")));
    // One built into a popup before the popup is up is met as the popup enters.
    expected.clear();
    ShopPopup* popup = openShopPopup(owner, 3, Tab::Items, "x");
    popup->addChild(StrayPopup::create(), 0, "Inner");
    EXPECT_TRUE(expected.lines().empty()) << "not up yet";
    tresk::testsupport::asPressOf(owner, [&] { owner->addChild(popup, 8, "Popup"); });
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("StrayPopup came up in a scene without an opening")));
}

// Straight on a scene, a node is a fault whatever its class (a plain layer, a holder, a layout's
// root) unless it came through the opening or says by its type it is a part of the scene; inside
// a window only layers of window code are looked at. Under the allowance it is counted instead.
TEST_F(WindowOpeningTest, ANodeAddedStraightToASceneWithoutTheOpeningIsAFaultButAScenePartOrAWindowIsNot) {
    const engine::unopened::FaultsOn on(engine::doors::key());
    struct Case {
        const char* what;
        std::function<engine::Node*()> make;
        bool onScene;
        bool fault;
    };
    const Case cases[] = {
        {"a plain holder", [] { return engine::Node::create(); }, true, true},
        {"a plain layer", [] { return engine::Layer::create(); }, true, true},
        {"a part of the scene", [] { return engine::ScenePartLayer::create(); }, true, false},
        {"a holder part of the scene", [] { return engine::ScenePartNode::create(); }, true, false},
        {"a window", [this] { return openShopPopup(owner, 1, Tab::Items, "x"); }, true, false},
        {"a plain holder inside a window", [] { return engine::Node::create(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* n = c.make();
        ASSERT_NE(n, nullptr);
        n->setName("Added");
        ExpectActFaults expected;
        tresk::testsupport::asPressOf(owner, [&] { (c.onScene ? static_cast<engine::Node*>(scene) : owner)->addChild(n); });
        if (c.fault)
            EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("\"Added\" was added straight to a scene without an opening")));
        else
            EXPECT_TRUE(expected.lines().empty());
        tresk::testsupport::closeAsPress(n);
    }
    // Met where it comes up: one added before its scene runs is a fault as the scene enters.
    {
        ExpectActFaults expected;
        engine::Scene* next = engine::Scene::create();
        next->addChild(engine::Node::create());
        tresk::testsupport::asPressOf(owner, [&] { director().pushScene(next); });
        EXPECT_TRUE(expected.lines().empty()) << "not up yet";
        director().mainLoop(0.f);
        EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("Node was added straight to a scene without an opening")));
    }
    // A test that builds one bare on purpose counts it.
    const tresk::testsupport::AllowUnopened bare("a bare holder on the scene, as the case builds it");
    ExpectActFaults expected;
    const uint64_t before = engine::unopened::countedSceneNodes();
    engine::Node* counted = engine::Node::create();
    tresk::testsupport::asPressOf(owner, [&] { director().getRunningScene()->addChild(counted); });
    EXPECT_EQ(engine::unopened::countedSceneNodes() - before, 1u);
    EXPECT_TRUE(expected.lines().empty());
}

TEST_F(WindowOpeningTest, ARedrawCanNeitherCloseNorHideALayerOrASceneNodeUpWithoutTheOpening) {
    const engine::unopened::FaultsOn on(engine::doors::key());
    ExpectActFaults expected;
    StrayPopup* stray = StrayPopup::create();
    StrayCell* cell = StrayCell::create();
    engine::Node* bare = engine::Node::create();
    tresk::testsupport::asPressOf(owner, [&] {
        owner->addChild(stray, 5, "Stray");
        owner->addChild(cell, 6, "Cell");
        scene->addChild(bare, 7, "Bare");
    });
    expected.clear();
    {
        const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, "Shop");
        stray->setVisible(false);
        stray->removeFromParent();
        // A part goes with its window's redraw.
        cell->setVisible(false);
        bare->removeFromParent();
    }
    EXPECT_EQ(stray->getParent(), owner) << "the close in a redraw is refused";
    EXPECT_TRUE(stray->isVisible());
    EXPECT_FALSE(cell->isVisible());
    EXPECT_EQ(bare->getParent(), scene);
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("the hiding of Stray in the redraw of Shop"),
                                              HasSubstr("the close of Stray in the redraw of Shop"),
                                              HasSubstr("the close of Bare in the redraw of Shop")));
    expected.clear();
    tresk::testsupport::asPressOf(stray, [&] {
        stray->removeFromParent();
        bare->removeFromParent();
    });
    EXPECT_EQ(owner->getChildByName("Stray"), nullptr);
    EXPECT_EQ(scene->getChildByName("Bare"), nullptr);
    EXPECT_TRUE(expected.lines().empty());
}

// The rules popup as the room windows open it, through the team rooms' answer.
class RulesPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        h = std::make_unique<tresk::testsupport::ScreenTestHarness>();
        scene = engine::Scene::create();
        h->runScene(scene);
        teamroom::installTeamRooms();
        room = tresk::testsupport::asSceneEntry([&] {
            ShopWindow* made = openWindow<ShopWindow>(scene, [] { return ShopWindow::create(); });
            scene->addChild(made, 0, "Room");
            return made;
        });
    }
    void TearDown() override {
        teamroom::uninstallTeamRooms();
        h.reset();
    }
    std::unique_ptr<tresk::testsupport::ScreenTestHarness> h;
    engine::Scene* scene = nullptr;
    ShopWindow* room = nullptr;
};

TEST_F(RulesPopupTest, TheRulesPopupIsAWindowOfItsOwnThatARedrawCannotClose) {
    engine::Node* rules = tresk::testsupport::asPressOf(
        room, [] { return ui::neighbours::Neighbour<ui::neighbours::TeamRoomCalls>::get().createRuleTips(106); });
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->windowRecord(), nullptr);
    EXPECT_EQ(rules->windowRecord()->describe(), "CommonRulerTipsView(int 106)");
    room->addChild(rules, 0, "CommonRulerTipsView");
    h->step();
    ExpectActFaults expected;
    {
        const engine::acts::Scope redraw(engine::doors::key(), engine::acts::Context::Redraw, "Room");
        rules->removeFromParent();
    }
    EXPECT_EQ(rules->getParent(), room);
    EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("the close of CommonRulerTipsView in the redraw of Room")));
    // A copy made from its record is the same popup on the same rule.
    engine::RefPtr<engine::Node> copy(tresk::testsupport::madeAgain(rules, nullptr));
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_EQ(copy->className(), "CommonRulerTipsView");
    EXPECT_EQ(copy->windowRecord()->describe(), rules->windowRecord()->describe());
}

}  // namespace
