// The app's own ways to a window opened in code of no window: found by the function a window's
// maker is written in, run on values by their kinds, a node parameter the scene.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "testkit/AppWays.h"
#include "tests/engine/EngineFixture.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

using ui::neighbours::OpeningWays;
using ui::neighbours::WindowClasses;
using Value = engine::WindowRecord::Value;

namespace {

enum class Shelf : uint8_t { Front = 1, Back = 3 };

class Counter : public engine::Layer {
public:
    static Counter* create() { return engine::createObject<Counter>(); }
    int item = 0;
    Shelf shelf = Shelf::Front;
    bool sale = false;
    std::string note;
    double price = 0;
};

// A public opener the app calls through a seam: the window goes onto the node it is handed.
namespace counters {
int runs = 0;
void openCounter(engine::Node* at, int item, Shelf shelf, bool sale, const std::string& note, float price) {
    ++runs;
    Counter* c = ui::neighbours::openWindow<Counter>(
        at,
        [](int i, Shelf s, bool on, const std::string& n, float p) {
            Counter* made = Counter::create();
            made->item = i;
            made->shelf = s;
            made->sale = on;
            made->note = n;
            made->price = p;
            return made;
        },
        item, shelf, sale, note, price);
    if (c != nullptr) at->addChild(c, 0, "Counter");
}
[[maybe_unused]] const bool kCounterWay =
    OpeningWays::add<&openCounter>({"parent", "itemId", "shelf", "sale", "note", "price"});
}  // namespace counters

// A window its opener makes at once, and a way that reaches that opener later: it asks, and the
// answer opens the window (here at the next call of `answer`).
class Till : public engine::Layer {
public:
    static Till* create() { return engine::createObject<Till>(); }
    int drawer = 0;
};
namespace tills {
engine::RefPtr<engine::Node> asked;
int askedDrawer = 0;
void openTill(engine::Node* at, int drawer) {
    Till* t = ui::neighbours::openWindow<Till>(
        at,
        [](int d) {
            Till* made = Till::create();
            made->drawer = d;
            return made;
        },
        drawer);
    if (t != nullptr) at->addChild(t, 0, "Till");
}
void askForTill(int drawer, engine::Node* at) {
    asked = engine::RefPtr<engine::Node>(at);
    askedDrawer = drawer;
}
void answer() {
    if (asked) openTill(asked.get(), askedDrawer);
    asked.reset();
}
[[maybe_unused]] const bool kTillWays = OpeningWays::add<&openTill>({"parent", "drawer"}) &&
                                        OpeningWays::add<&askForTill, &openTill>({"drawer", "parent"});
}  // namespace tills

// A scene whose own member opens a window.
class ShopScene : public engine::Scene {
public:
    static ShopScene* create() { return engine::createObject<ShopScene>(); }
    int guides = 0;
    void showGuide() { ++guides; }
};
[[maybe_unused]] const bool kGuideWay = OpeningWays::add<&ShopScene::showGuide>({});

class OpeningWaysTest : public EngineTest {};

TEST_F(OpeningWaysTest, AWayIsFoundByTheFunctionAWindowsMakerIsWrittenIn) {
    const std::vector<WindowClasses::Maker> makers = WindowClasses::makersOf("Counter");
    ASSERT_EQ(makers.size(), 1u);
    const std::vector<OpeningWays::Way> ways = OpeningWays::waysTo(makers[0].site);
    ASSERT_EQ(ways.size(), 1u);
    const OpeningWays::Way& way = ways[0];
    EXPECT_EQ(way.function, OpeningWays::normalized("(anonymous namespace)::counters::openCounter"));
    using K = OpeningWays::Kind;
    const std::vector<std::pair<std::string, K>> expected = {{"parent", K::kNode}, {"itemId", K::kInteger},
                                                             {"shelf", K::kEnum},  {"sale", K::kBool},
                                                             {"note", K::kText},   {"price", K::kNumber}};
    ASSERT_EQ(way.parameters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(way.parameters[i].name, expected[i].first);
        EXPECT_EQ(way.parameters[i].kind, expected[i].second);
    }
    // Either compiler's spelling of the unnamed namespace, with or without the argument list.
    EXPECT_EQ(OpeningWays::waysTo("{anonymous}::counters::openCounter").size(), 1u);
    EXPECT_TRUE(OpeningWays::waysTo("counters::openCounter(int)").empty());
    EXPECT_TRUE(OpeningWays::waysTo("").empty());
}

TEST_F(OpeningWaysTest, AWayRunsOnValuesOfItsParametersKindsAndOnTheSceneForANode) {
    engine::Scene* scene = startScene();
    const OpeningWays::Way way = OpeningWays::waysTo(WindowClasses::makersOf("Counter")[0].site).at(0);
    // A whole number of either sign's kind for an integer and an enum.
    const std::vector<Value> values = {Value(uint64_t{42}), Value(int64_t{3}), Value(true), Value(std::string("top")),
                                       Value(2.5)};
    counters::runs = 0;
    ASSERT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return way.run(values, scene); }));
    auto* c = dynamic_cast<Counter*>(scene->getChildByName("Counter"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->item, 42);
    EXPECT_EQ(c->shelf, Shelf::Back);
    EXPECT_TRUE(c->sale);
    EXPECT_EQ(c->note, "top");
    EXPECT_DOUBLE_EQ(c->price, 2.5);
    EXPECT_EQ(c->windowRecord()->ownerClass, "Scene");
    // Values that do not fit run nothing.
    const std::vector<std::vector<Value>> wrong = {
        {},
        {Value(int64_t{1}), Value(int64_t{1}), Value(true), Value(std::string()), Value(1.0), Value(1.0)},
        {Value(std::string("1")), Value(int64_t{1}), Value(true), Value(std::string()), Value(1.0)},
        {Value(int64_t{1}), Value(int64_t{1}), Value(int64_t{1}), Value(std::string()), Value(1.0)},
        {Value(int64_t{1}), Value(int64_t{1}), Value(true), Value(int64_t{1}), Value(1.0)},
    };
    for (size_t i = 0; i < wrong.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(way.run(wrong[i], scene));
    }
    EXPECT_EQ(counters::runs, 1);
}

TEST_F(OpeningWaysTest, AMemberRunsOnTheSceneOfItsClassAlone) {
    const std::vector<OpeningWays::Way> ways = OpeningWays::waysTo(OpeningWays::normalized(
        "(anonymous namespace)::ShopScene::showGuide()"));
    ASSERT_EQ(ways.size(), 1u);
    EXPECT_TRUE(ways[0].parameters.empty());
    engine::Scene* other = startScene();
    EXPECT_FALSE(ways[0].run({}, other));
    engine::RefPtr<ShopScene> shop(ShopScene::create());
    EXPECT_TRUE(ways[0].run({}, shop.get()));
    EXPECT_FALSE(ways[0].run({Value(true)}, shop.get()));
    EXPECT_EQ(shop->guides, 1);
}

TEST_F(OpeningWaysTest, AWayThatReachesAnOpenerLaterIsFoundByThatOpenersSite) {
    engine::Scene* scene = startScene();
    const std::vector<WindowClasses::Maker> makers = WindowClasses::makersOf("Till");
    ASSERT_EQ(makers.size(), 1u);
    std::vector<std::string> found;
    for (const OpeningWays::Way& w : OpeningWays::waysTo(makers[0].site)) found.push_back(w.function);
    const std::string ask = OpeningWays::normalized("(anonymous namespace)::tills::askForTill");
    EXPECT_THAT(found, testing::UnorderedElementsAre(OpeningWays::normalized("(anonymous namespace)::tills::openTill"), ask));
    // Under its own name it is one way; the opener it reaches is no way of its own name.
    ASSERT_EQ(OpeningWays::waysTo(ask).size(), 1u);
    const OpeningWays::Way way = OpeningWays::waysTo(ask)[0];
    ASSERT_EQ(way.parameters.size(), 2u);
    EXPECT_EQ(way.parameters[0].name, "drawer");
    EXPECT_EQ(way.parameters[1].kind, OpeningWays::Kind::kNode);
    ASSERT_TRUE(tresk::testsupport::asPressOf(scene, [&] { return way.run({Value(int64_t{4})}, scene); }));
    EXPECT_EQ(scene->getChildByName("Till"), nullptr) << "not before the answer";
    tresk::testsupport::asPressOf(scene, [] { tills::answer(); });
    auto* t = dynamic_cast<Till*>(scene->getChildByName("Till"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->drawer, 4);
}

// The app's windows that no window's code opens are reached by the functions they are opened in.
TEST_F(OpeningWaysTest, TheAppsWindowsOpenedInCodeOfNoWindowHaveAWay) {
    for (const char* cls : {"BuyPhysicalView", "ModHUD", "Verification_EnterHUD", "CreateCustomMapHUD"}) {
        SCOPED_TRACE(cls);
        bool found = false;
        for (const WindowClasses::Maker& m : WindowClasses::makersOf(cls))
            found = found || !OpeningWays::waysTo(m.site).empty();
        EXPECT_TRUE(found);
    }
}

}  // namespace
