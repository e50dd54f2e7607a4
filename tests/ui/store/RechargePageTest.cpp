// The recharge page, its confirmation window and its month-card windows on the screen bench:
// products and pay data from the server through the recharge store, orders decoded by the
// server on 127.0.0.1.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "common/common.pb.h"
#include "engine/EventListener.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/RecordCopy.h"
#include "tests/support/LogicMessages.h"
#include "tests/ui/store/RechargeFixture.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"

namespace rechargetest {
namespace {

using engine::Node;

// Helpers such as grid() and cell() work on the page that open() made last. A test with two pages
// up has to go through its own pointers instead.
class RechargePage : public RechargeTest {
protected:
    // Four rights at three to a row give a full row and one with a single right. Only the first
    // and the last draw the player's name, and tip 90010180 on the first comes out as the text of
    // tip 9001.
    void tables() override {
        root.table("config.recharge.MonthCardConfig", monthCardRow(1, "Daily gems", true, 90010180) +
                                                          monthCardRow(2, "Fast chests", false, 0) +
                                                          monthCardRow(3, "More keys", false, 0) +
                                                          monthCardRow(4, "Badge", true, 0));
    }
    // The help test installs a maker that refers to a local variable of its body, so it must not
    // outlive the test. For the other tests there is nothing to remove.
    void TearDown() override {
        ui::neighbours::WindowMakers::remove(RechargeHUD::kHelpClass);
        RechargeTest::TearDown();
    }
    // As the lobby's opener opens the page, in its opening.
    RechargeHUD* open(std::optional<int32_t> productId = std::nullopt) {
        page = tresk::testsupport::openedOnScene<RechargeHUD>(
            scene, "Recharge", 200,
            [](bool pending, int32_t product) -> RechargeHUD* {
                RechargeHUD* made = RechargeHUD::create();
                // The optional travels as a flag plus a number, which keeps product 0 apart from
                // no product at all.
                if (made != nullptr) made->show(pending ? std::optional<int32_t>(product) : std::nullopt);
                return made;
            },
            productId.has_value(), productId.value_or(0));
        EXPECT_NE(page, nullptr);
        return page;
    }
    engine::ui::ListView* grid() const {
        return page->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Items");
    }
    // Maps a list position to a row and a cell, three to a row: position 4 is row 1, "Cell_2".
    // Gives null when there is no such row.
    Node* cell(int i) const {
        auto* row = grid()->getItem(static_cast<size_t>(i / 3));
        return row != nullptr ? row->getChildByName("Cell_" + std::to_string(i % 3 + 1)) : nullptr;
    }
    // Calls the page's handler with a throwaway button, so a test can send tags that no cell on
    // the grid carries.
    void tapTag(int tag) {
        engine::RefPtr<engine::ui::Button> b(engine::ui::Button::create());
        b->setTag(tag);
        tresk::testsupport::asPressOf(page, [&] { page->onClickItem(b.get(), engine::ui::TouchEventType::Ended); });
    }
    // A plain pointer that does not keep the page alive. Tests that close the page and then look
    // at it hold a RefPtr first.
    RechargeHUD* page = nullptr;
};

TEST_F(RechargePage, SevenProductsFillThreeRowsAndAMonthCardItsOwnSide) {
    servePayData(true);
    // Type 3 is the month card. Seven products need three rows, and the last row uses one of its
    // three cells.
    serveProducts({{1, 1}, {2, 3, 3000, 1}, {3, 1}, {4, 6}, {5, 2}, {6, 1}, {7, 1}});
    open();
    ASSERT_NE(page->getRoot(), nullptr);
    ASSERT_EQ(grid()->getItems().size(), 3u);
    // The template the rows are made from stays hidden, while the rows themselves must be shown.
    EXPECT_FALSE(page->getRoot()->getChildByPath("Root/Cell")->isVisible());
    for (auto* row : grid()->getItems()) EXPECT_TRUE(row->isVisible());
    EXPECT_TRUE(cell(6)->isVisible());
    auto* last = grid()->getItem(2);
    EXPECT_FALSE(last->getChildByName("Cell_2")->isVisible());
    EXPECT_FALSE(last->getChildByName("Cell_3")->isVisible());

    // The month card, second in the list.
    Node* card = cell(1);
    EXPECT_FALSE(shown(card, "Type_2"));
    EXPECT_TRUE(shown(card, "Type_1"));
    // Ten gems per id, and 3000 hundredths of money type 1, which is drawn without decimals.
    EXPECT_EQ(textOf(card, "Type_1/Num"), "20");
    EXPECT_EQ(textOf(card, "Type_1/Cost"), "Y30");
    EXPECT_EQ(textOf(card, "Type_1/Tip"), "desc 2");
    EXPECT_EQ(textOf(card, "Type_1/Name"), "pack 2");
    // The tag is the product's zero-based position in the list; it is what the tap handler selects
    // by.
    EXPECT_EQ(card->getChildByName("Type_1")->getTag(), 1);

    // An ordinary one: money type 2 at 9900 hundredths.
    Node* gems = cell(0);
    EXPECT_TRUE(shown(gems, "Type_2"));
    EXPECT_FALSE(shown(gems, "Type_1"));
    EXPECT_EQ(textOf(gems, "Type_2/Cost"), "$99.00");
    EXPECT_EQ(textOf(gems, "Type_2/Num"), "10");
    EXPECT_EQ(textOf(gems, "Type_2/Name"), "pack 1");
    EXPECT_EQ(textOf(gems, "Type_2/Img_50off/Tag"), "half");
    EXPECT_EQ(textOf(gems, "Type_2/Img_first/Tag"), "first");
    EXPECT_FALSE(shown(gems, "Type_2/Btn_First"));
    // All the touch targets of a cell carry the same position, so a tap on any of them selects the
    // same product.
    for (const char* path : {"Type_2", "Type_2/Btn_First", "Type_1"})
        EXPECT_EQ(cell(4)->getChildByPath(path)->getTag(), 4) << path;

    // An empty list empties the grid (the store keeps a list until a new one with items
    // comes); the currency bar is on the page's root.
    RechargeManager::s_Instance.m_rechargeItems.clear();
    // Emptying the store's field directly sends no notice, so the redraw has to be called by hand.
    page->updateRecharge();
    EXPECT_TRUE(grid()->getItems().empty());
    EXPECT_NE(page->getRoot()->getChildByPath("Root/CoinBar"), nullptr);
}

TEST_F(RechargePage, BadgesFollowTheTypeTheFirstRechargeAndThePayTimes) {
    struct Case {
        // Product fields run id, type, price, money type, first gift, show type. For a player who
        // has recharged, a type 1 product with a first gift shows the double badge until it is
        // bought; product 6, bought twice, loses both the badge and its tips. Type 2 shows the
        // limit mark, and the half badge when its show type is 2.
        Product product;
        int payTimes;
        bool tips, limit, twice, half, first;
    };
    // Tips and Limit of the template: shown and hidden.
    const std::vector<Case> recharged = {
        {{1, 6, 100, 2, 5, 2}, 0, true, false, false, false, false},
        {{2, 2, 100, 2, 0, 2}, 0, true, true, false, true, false},
        {{3, 2, 100, 2, 0, 1}, 0, true, true, false, false, false},
        {{4, 1, 100, 2, 0, 1}, 0, true, false, false, false, false},   // no first gift
        {{5, 1, 100, 2, 9, 1}, 0, true, false, true, false, false},    // first gift never bought; ShowType ignored
        {{6, 1, 100, 2, 9, 2}, 2, false, false, false, false, false},  // bought before
        {{7, 5, 100, 2, 9, 2}, 0, true, false, false, false, false},   // other types: no rules
    };
    // For a newcomer the show type of a type 1 product comes first: 1 gives the first badge even
    // after three purchases, 2 gives the half badge. With another show type the first gift decides
    // again, so product 3 shows double and product 4, bought once, shows nothing. Type 2 does not
    // take the first badge.
    const std::vector<Case> newcomer = {
        {{1, 1, 100, 2, 9, 1}, 3, true, false, false, false, true},  // whatever the first gift
        {{2, 1, 100, 2, 0, 2}, 0, true, false, false, true, false},
        {{3, 1, 100, 2, 9, 3}, 0, true, false, true, false, false},  // other ShowType: as a recharged player
        {{4, 1, 100, 2, 9, 0}, 1, false, false, false, false, false},
        {{5, 1, 100, 2, 0, 0}, 0, true, false, false, false, false},
        {{6, 2, 100, 2, 0, 1}, 0, true, true, false, false, false},
    };
    open();
    // Both tables run through one open page, so the second pass also proves that badges of the
    // first are taken off again.
    for (bool gainFirstPay : {true, false}) {
        const auto& cases = gainFirstPay ? recharged : newcomer;
        std::vector<Product> list;
        std::vector<std::pair<int, int>> times;
        for (const Case& c : cases) {
            list.push_back(c.product);
            // Zero counts are sent too. Product 6 goes from two purchases to none between the
            // passes, and its entry has to say so.
            times.emplace_back(c.product.id, c.payTimes);
        }
        servePayData(gainFirstPay, times);
        serveProducts(list);
        page->updateRecharge();
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE("GainFirstPay " + std::to_string(gainFirstPay) + ", product " + std::to_string(c.product.id));
            // No case is a month card, so the badges are all looked up on the ordinary side of the
            // cell.
            Node* n = cell(static_cast<int>(i))->getChildByName("Type_2");
            EXPECT_EQ(shown(n, "Tips"), c.tips);
            EXPECT_EQ(shown(n, "Limit"), c.limit);
            EXPECT_EQ(shown(n, "Img_double"), c.twice);
            EXPECT_EQ(shown(n, "Img_50off"), c.half);
            EXPECT_EQ(shown(n, "Img_first"), c.first);
        }
    }
}

// Every page up redraws its grid on each of the store's notices by itself, whoever opened it and
// however many are up: a list, pay data and the store's clear each leave both pages drawing what
// a page opened now draws.
TEST_F(RechargePage, EveryPageUpRedrawsItsGridOnTheStoresNoticesAndItsClear) {
    servePayData(true);
    // Product 1 has show type 1 and no first gift, so its first badge depends on the pay data
    // alone. Four products make two rows, which lets the shorter list show as a change.
    serveProducts({{1, 1, 100, 2, 0, 1}, {2, 1}, {3, 1}, {4, 1}});
    RechargeHUD* first = open();
    RechargeHUD* second = open();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Takes the page as an argument, since grid() would look at the second page both times.
    auto rows = [](RechargeHUD* p) { return p->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Items")->getItems().size(); };
    auto firstBadge = [](RechargeHUD* p) {
        auto* row = p->getRoot()->getChildByPathAs<engine::ui::ListView>("Root/Items")->getItem(0);
        return row != nullptr && shown(row->getChildByName("Cell_1"), "Type_2/Img_first");
    };
    // Pins the starting state, so that each step below is a visible change and not something
    // already drawn.
    ASSERT_EQ(rows(first), 2u);
    ASSERT_FALSE(firstBadge(first));
    // The steps build on each other: two products leave one row, the newcomer's pay data then
    // lights the badge on it, and the clear removes the row along with the badge.
    struct Step {
        const char* name;
        std::function<void()> change;
        size_t rows;
        bool badge;
    } steps[] = {
        {"a shorter list", [&] { serveProducts({{1, 1, 100, 2, 0, 1}, {2, 1}}); }, 1, false},
        {"a newcomer's pay data", [&] { servePayData(false); }, 1, true},
        {"the store's clear", [&] { RechargeManager::s_Instance.clear(); }, 0, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (RechargeHUD* p : {first, second}) {
            EXPECT_EQ(rows(p), step.rows);
            EXPECT_EQ(firstBadge(p), step.badge);
            // Besides the two counts, the page is compared with a copy made now, which catches
            // anything a redraw left stale.
            tresk::testsupport::expectCopyDrawsAsWindow(p, scene);
        }
    }
}

TEST_F(RechargePage, EffectsComeOnlyFromParticleFilesInsideTheResources) {
    const std::string fixture = "Particle/Pay/glow.plist";
    servePayData(true);
    // Product 1 names a usable file and product 2 a missing one inside the resources. Products 3,
    // 4 and 6 try to leave them by a leading "..", an absolute path and a ".." in the middle.
    // Product 5 is a month card.
    serveProducts({{1, 1, 100, 2, 0, 0, fixture},
                   {2, 1, 100, 2, 0, 0, "Particle/Pay/none.plist"},
                   {3, 1, 100, 2, 0, 0, "../x"},
                   {4, 1, 100, 2, 0, 0, "/etc/effect.plist"},
                   {5, 3, 100, 2, 0, 0, fixture},
                   {6, 1, 100, 2, 0, 0, "Particle/../../x.plist"}});
    open();
    // Looks at direct children of the ordinary side only, which is where the page hangs an effect.
    auto effectsOf = [this](int i) {
        std::vector<engine::ParticleSystem*> out;
        for (Node* c : cell(i)->getChildByName("Type_2")->getChildren())
            if (auto* p = dynamic_cast<engine::ParticleSystem*>(c)) out.push_back(p);
        return out;
    };
    auto first = effectsOf(0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->getFile(), fixture);
    EXPECT_EQ(first[0]->getPosition().x, 12.f);
    EXPECT_EQ(first[0]->getPosition().y, -7.f);
    EXPECT_TRUE(effectsOf(1).empty());
    EXPECT_TRUE(effectsOf(2).empty());
    EXPECT_TRUE(effectsOf(3).empty());
    EXPECT_TRUE(effectsOf(5).empty());
    // One line each for products 3, 4 and 6. The missing file of product 2 is a different matter
    // and is not counted.
    EXPECT_EQ(h.logs.count("is outside the resources"), 3);
    // A month card's effect hangs on the hidden side.
    EXPECT_EQ(effectsOf(4).size(), 1u);
    EXPECT_FALSE(cell(4)->getChildByName("Type_2")->isVisible());

    struct Path {
        const char* path;
        bool allowed;
    };
    // Two dots are refused only as a whole path segment, so "a..b/c.plist" passes while "a/.."
    // does not. Backslashes separate segments as slashes do, and a drive letter, a leading
    // separator or an empty path is refused.
    for (const Path& p : std::vector<Path>{{"Particle/a.plist", true},
                                           {"a..b/c.plist", true},
                                           {"..", false},
                                           {"a/..", false},
                                           {"a\\..\\b", false},
                                           {"C:/x.plist", false},
                                           {"\\x", false},
                                           {"", false}})
        EXPECT_EQ(RechargeHUD::isEffectPathAllowed(p.path), p.allowed) << p.path;
}

TEST_F(RechargePage, AProductGivenToShowOpensItsWindowATenthOfASecondLater) {
    servePayData(true);
    serveProducts({{1, 1}, {2, 1}, {3, 3}, {4, 1}, {5, 1}, {6, 1, 2500}});
    open();
    // Well past the delay, so a window opened by mistake would be up by now.
    seconds(0.5f);
    EXPECT_EQ(page->getBuyWindow(), nullptr);
    EXPECT_EQ(page->getMonthCardWindow(), nullptr);
    tresk::testsupport::closeAsPress(page);

    open(6);
    // Nothing may open at once; the window comes from a delayed call.
    EXPECT_EQ(page->getBuyWindow(), nullptr);
    h.frames(4);  // 0.13 s
    ASSERT_NE(page->getBuyWindow(), nullptr);
    EXPECT_TRUE(page->getBuyWindow()->isVisible());
    EXPECT_TRUE(page->getBuyWindow()->isWindowRoot()) << "a window of its own over the products";
    EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Title"), "pack 6");
    EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Main/Tips"), "desc 6\nmore 6");
    EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Main/Btn_Buy/Cost"), "$25.00");
    // Product 6 sits at zero-based position 5.
    EXPECT_EQ(page->getSelectedIndex(), 5);
    tresk::testsupport::closeAsPress(page);

    // The same path with a month card: its own window opens and the buy window is never made.
    open(3);
    h.frames(4);
    EXPECT_EQ(page->getBuyWindow(), nullptr);
    ASSERT_NE(page->getMonthCardWindow(), nullptr);
    EXPECT_TRUE(page->getMonthCardWindow()->isVisible());

    // Tags outside the list do nothing and keep the selection.
    tresk::testsupport::asPressOf(page, [&] { page->hideMonthCardWindow(); });
    // Valid tags are 0 to 5 here, so 6 is the first one past the end. The selection stays at 2,
    // the position of product 3.
    for (int tag : {-1, 6, 100}) tapTag(tag);
    EXPECT_EQ(page->getSelectedIndex(), 2);
    EXPECT_EQ(page->getBuyWindow(), nullptr);
    EXPECT_FALSE(page->getMonthCardWindow()->isVisible());

    // A tap on a cell opens its product.
    press(cell(0)->getChildByName("Type_2"));
    EXPECT_EQ(page->getSelectedIndex(), 0);
    ASSERT_NE(page->getBuyWindow(), nullptr);
    EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Title"), "pack 1");
}

TEST_F(RechargePage, AProductsAnswerBeforeTheDelayedOpenKeepsTheProductShowWasGiven) {
    servePayData(true);
    struct Case {
        const char* name;
        std::vector<Product> after;
        const char* title;  // null: nothing opens
        int index;
    };
    // Product 2 starts at position 1. After each answer that position holds a different product,
    // so a page that remembered the position would open the wrong one. The index is where product
    // 2 is found afterwards, or -1 when it is gone.
    const Case cases[] = {
        {"re-sorted", {{2, 1}, {1, 1}, {4, 3}}, "pack 2", 0},
        {"dropped", {{1, 1}, {3, 1}}, nullptr, -1},
        {"a month card in its place", {{1, 1}, {4, 3}}, nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveProducts({{1, 1}, {2, 1}, {3, 1}});
        open(2);
        // One frame is about 0.03 s, so the answer arrives inside the tenth of a second; the four
        // frames after it carry the page past the delay.
        h.frames(1);
        serveProducts(c.after);
        h.frames(4);
        if (c.title != nullptr) {
            ASSERT_NE(page->getBuyWindow(), nullptr);
            EXPECT_TRUE(page->getBuyWindow()->isVisible());
            EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Title"), c.title);
        } else {
            EXPECT_EQ(page->getBuyWindow(), nullptr);
        }
        EXPECT_EQ(page->getMonthCardWindow(), nullptr);
        EXPECT_EQ(page->getSelectedIndex(), c.index);
        // Each case needs a page that has not opened any window yet.
        tresk::testsupport::closeAsPress(page);
    }
}

// The page opens on a product's id wherever the list holds it now, as a copy made from its
// record after the list moved does: never the product or the month card that took its place.
TEST_F(RechargePage, ThePageOpensItsProductWhereverTheListHoldsItNow) {
    servePayData(true);
    // The id matches neither way of counting: position 2 from zero is product 3, and the second
    // entry is month card 4. Only a search by id reaches product 2, at position 3.
    serveProducts({{1, 1}, {4, 3}, {3, 1}, {2, 1}});
    open(2);
    h.frames(4);
    ASSERT_NE(page->getBuyWindow(), nullptr);
    EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Title"), "pack 2");
    EXPECT_EQ(page->getMonthCardWindow(), nullptr);
    EXPECT_EQ(page->getSelectedIndex(), 3);
    tresk::testsupport::closeAsPress(page);
}

// A product of id 0 is a product like any other: the page opened on none opens nothing over
// it, the page opened on it opens it.
TEST_F(RechargePage, NoProductGivenOpensNothingWhateverIdsTheListHolds) {
    servePayData(true);
    struct Case {
        const char* name;
        std::optional<int32_t> shown;
        const char* title;  // null: nothing opens
    };
    // Product 5 stands first and product 0 second, so neither a default of 0 taken as an id nor
    // one taken as a position could pass for "none given".
    const Case cases[] = {
        {"none given", std::nullopt, nullptr},
        {"product 0", 0, "pack 0"},
        {"product 5", 5, "pack 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serveProducts({{5, 1}, {0, 1}, {2, 1}});
        open(c.shown);
        seconds(0.5f);
        if (c.title != nullptr) {
            ASSERT_NE(page->getBuyWindow(), nullptr);
            EXPECT_EQ(textOf(page->getBuyWindow(), "Root/Wnd/Title"), c.title);
        } else {
            EXPECT_EQ(page->getBuyWindow(), nullptr);
            // No product given also means nothing is selected, not even the first entry.
            EXPECT_EQ(page->getSelectedIndex(), -1);
        }
        EXPECT_EQ(page->getMonthCardWindow(), nullptr);
        tresk::testsupport::closeAsPress(page);
    }
}

// The buy window holds its product's id: the store's next list redraws it with no page in
// between, a copy made from its record draws the same, and its buy orders what the store lists
// at the press.
TEST_F(RechargePage, TheBuyWindowDrawsAndOrdersItsProductFromTheStoreByItsId) {
    servePayData(true);
    // Product 42 is at position 1, and its id is far from any position in the list.
    serveProducts({{1, 1}, {42, 1, 600}});
    open();
    press(cell(1)->getChildByName("Type_2"));
    Node* window = page->getBuyWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(textOf(window, "Root/Wnd/Main/Btn_Buy/Cost"), "$6.00");

    // The answer changes both position and price. A window tied to position 1 would now show "pack
    // 1", and one that kept its first data would still say $6.00.
    serveProducts({{42, 1, 2500}, {1, 1}});
    // The redraw happens in the window already open; it is not replaced by a new one.
    EXPECT_EQ(page->getBuyWindow(), window);
    EXPECT_EQ(textOf(window, "Root/Wnd/Title"), "pack 42");
    EXPECT_EQ(textOf(window, "Root/Wnd/Main/Btn_Buy/Cost"), "$25.00");
    // Making a copy depends on this record, so its absence is reported here rather than as a
    // failed copy.
    ASSERT_NE(window->windowRecord(), nullptr);
    const engine::RefPtr<Node> copy(tresk::testsupport::madeAgain(window, page));
    ASSERT_TRUE(copy);
    for (const char* path : {"Root/Wnd/Title", "Root/Wnd/Main/Tips", "Root/Wnd/Main/Btn_Buy/Cost"})
        EXPECT_EQ(textOf(copy.get(), path), textOf(window, path)) << path;

    press(window->getChildByPath("Root/Wnd/Main/Btn_Buy"));
    auto sent = orders(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].productid(), 42);
    // The price the store lists at the press, not the 600 the window was opened with.
    EXPECT_EQ(sent[0].price(), 2500);

    // Its product gone from the list: nothing left to buy, on the window and on a copy alike.
    serveProducts({{1, 1}});
    // The whole main part is hidden, and with it the buy button, so there is nothing left to
    // press.
    EXPECT_FALSE(window->getChildByPath("Root/Wnd/Main")->isVisible());
    EXPECT_EQ(textOf(window, "Root/Wnd/Title"), "");
    const engine::RefPtr<Node> late(tresk::testsupport::madeAgain(window, page));
    ASSERT_TRUE(late);
    EXPECT_FALSE(late->getChildByPath("Root/Wnd/Main")->isVisible());
}

// The buy window's icon after the store's next list is the one a copy opened now shows,
// whatever the icon was before: a frame no sheet has, or none, shows the layout's icon.
TEST_F(RechargePage, TheBuyWindowsIconIsWhatACopyOpenedNowShowsWhateverItShowedBefore) {
    const auto sheet = std::filesystem::temp_directory_path() / "recharge_icon_sheet.png";
    // Plain text rather than an image: the checks compare the names of the icons, not their
    // pixels.
    std::ofstream(sheet) << "picture";
    auto& cache = engine::SpriteFrameCache::getInstance();
    // Registers a frame under the name "gem.png". No frame is ever registered as "missing.png",
    // which makes it the unknown icon below.
    cache.addSpriteFrame(engine::SpriteFrame::create(sheet.string(), engine::Rect(0, 0, 8, 8)), "gem.png");
    struct Case {
        const char* before;
        const char* after;
        const char* shown;
    };
    // The pairs go from a known frame to none and back, since an icon left over from the earlier
    // list would only show after such a change. "icon.png" is the layout's own picture.
    const Case cases[] = {
        {"gem.png", "missing.png", "icon.png"},
        {"gem.png", "", "icon.png"},
        {"", "missing.png", "icon.png"},
        {"missing.png", "gem.png", "gem.png"},
        {"", "gem.png", "gem.png"},
    };
    servePayData(true);
    serveProducts({{1, 1}, {7, 1}});
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " then " + c.after);
        // The icon is the last field of the aggregate, so the defaults before it have to be
        // spelled out.
        serveProducts({{1, 1}, {7, 1, 9900, 2, 0, 0, "", 0, c.before}});
        ASSERT_NE(cell(1), nullptr);
        press(cell(1)->getChildByName("Type_2"));
        Node* window = page->getBuyWindow();
        ASSERT_NE(window, nullptr);
        serveProducts({{1, 1}, {7, 1, 9900, 2, 0, 0, "", 0, c.after}});
        const auto* icon = window->getChildByPathAs<engine::ui::ImageView>("Root/Wnd/Main/Icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureFile(), c.shown);
        const engine::RefPtr<Node> copy(tresk::testsupport::madeAgain(window, page));
        ASSERT_TRUE(copy);
        const auto* copied = copy->getChildByPathAs<engine::ui::ImageView>("Root/Wnd/Main/Icon");
        ASSERT_NE(copied, nullptr);
        // Compared with the open window as well as the table, so both ways of drawing must agree.
        EXPECT_EQ(copied->getTextureFile(), icon->getTextureFile());
        // Closed so that the next round's tap reaches the cell instead of the window above it.
        press(window->getChildByPath("Root/Wnd/Btn_Close"));
    }
    // The frame cache is shared by the whole process and the fixture does not empty it, so the
    // test takes its frames out itself.
    cache.removeSpriteFrames();
    std::filesystem::remove(sheet);
}

TEST_F(RechargePage, TheButtonsReachTheLobbyAndTheHelpForm) {
    // Counts how often the form is built, which tells a rebuilt form from one that is merely shown
    // again.
    int made = 0;
    ui::neighbours::WindowMakers::install(RechargeHUD::kHelpClass, [&made]() -> Node* {
        ++made;
        return engine::Layer::create();
    });
    servePayData(true);
    serveProducts({{1, 1}});
    open();
    Node* help = page->getRoot()->getChildByPath("Root/Tips/Btn_Help");
    EXPECT_TRUE(help->isVisible());
    press(help);
    Node* form = page->getChildByName(RechargeHUD::kHelpClass);
    ASSERT_NE(form, nullptr);
    press(help);
    // A second press builds a new form and drops the old one, so two were made but one child of
    // that name is left.
    EXPECT_EQ(made, 2);
    EXPECT_NE(page->getChildByName(RechargeHUD::kHelpClass), form);
    int forms = 0;
    for (Node* c : page->getChildren()) forms += c->getName() == RechargeHUD::kHelpClass;
    EXPECT_EQ(forms, 1);

    press(page->getRoot()->getChildByPath("Root/Btn_Share"));
    EXPECT_EQ(openers.calls, std::vector<std::string>{"touchShare"});
    // Sharing leaves the page up, while the VIP button further down closes it.
    EXPECT_EQ(page->getParent(), scene);
    // Out of the lobby the share button does nothing.
    SceneManager::Instance()->m_eSceneType = Scene_City;
    press(page->getRoot()->getChildByPath("Root/Btn_Share"));
    EXPECT_EQ(openers.calls.size(), 1u);
    SceneManager::Instance()->m_eSceneType = Scene_Main;

    // The next press removes the page from the scene; without this reference the checks after it
    // would read a destroyed object.
    engine::RefPtr<RechargeHUD> keep(page);
    press(page->getRoot()->getChildByPath("Root/VIP_btn"));
    EXPECT_EQ(openers.calls, (std::vector<std::string>{"touchShare", "touchVIPView"}));
    EXPECT_EQ(page->getParent(), nullptr);

    // Another edition hides the help button.
    setPackage(kOverseaHostPackage);
    // Opened anew, because the edition is checked on a page built after the package changed.
    open();
    EXPECT_FALSE(page->getRoot()->getChildByPath("Root/Tips/Btn_Help")->isVisible());
}

TEST_F(RechargePage, TheBuyButtonOrdersTheSelectedProductAndClosesOnlyWhenSent) {
    servePayData(true);
    // Product 42 is second, so ordering by position or by the first entry would show up in the
    // product id.
    serveProducts({{1, 1}, {42, 1, 600, 1}});
    open();
    struct Case {
        const char* what;
        const char* hostPackage;
        int language;
        bool guest;
        int region;
    };
    // Two cases for the order's region: the first sends the region reported by the SDK, the second
    // sends 20001 instead. The guest flag differs as well, so the account binding is seen both
    // ways.
    const std::vector<Case> cases = {
        {"official package", kOfficialHostPackage, 1, false, kSdkRegion},
        {"Japanese recharge", kOverseaHostPackage, 12, true, 20001},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPackage(c.hostPackage);
        engine::setCurrentLanguage(c.language);
        SceneManager::Instance()->setIsVisitor(c.guest);
        press(cell(1)->getChildByName("Type_2"));
        ASSERT_TRUE(page->getBuyWindow()->isVisible());
        press(page->getBuyWindow()->getChildByPath("Root/Wnd/Main/Btn_Buy"));
        // The server's list grows over the cases, so the count goes up by one and the newest order
        // is the last.
        auto all = orders(++sent);
        ASSERT_EQ(all.size(), sent);
        const auto& o = all.back();
        EXPECT_EQ(o.productid(), 42);
        EXPECT_EQ(o.price(), 600);
        EXPECT_EQ(o.sdkversion(), "sdk-4.2");
        EXPECT_EQ(o.sdkmemo(), "pack 42@600");
        EXPECT_EQ(o.region(), c.region);
        EXPECT_EQ(o.bindaccount(), !c.guest);
        // The field is present even when its value is false, so a guest's order says so
        // explicitly.
        EXPECT_TRUE(o.has_bindaccount());
        EXPECT_FALSE(o.has_ip());
        EXPECT_FALSE(o.has_proid());
        EXPECT_FALSE(o.has_ipaparam());
        // A sent order hides the confirmation but leaves the page open for further purchases.
        EXPECT_FALSE(page->getBuyWindow()->isVisible());
        EXPECT_EQ(page->getParent(), scene);
        // The logged number is the tapped cell's tag, here position 1.
        EXPECT_TRUE(h.logs.contains("RechargeHUD onClickItem 1"));
    }

    // Refused: the tip, and the window stays for another try.
    h.disconnect();
    press(cell(1)->getChildByName("Type_2"));
    press(page->getBuyWindow()->getChildByPath("Root/Wnd/Main/Btn_Buy"));
    EXPECT_TRUE(page->getBuyWindow()->isVisible());
    EXPECT_EQ(tipText(), kRefused);
    // The backdrop and the close button hide it.
    pressCorner(page->getBuyWindow()->getChildByPath("Root/Space"));
    EXPECT_FALSE(page->getBuyWindow()->isVisible());
    // The refused order never reached the server, so the count is still that of the two cases.
    EXPECT_EQ(orderCount(), sent);
}

// A products answer re-sorts or refills the list under the open confirmation: Buy orders the
// product the window shows, or nothing once the answer dropped it.
TEST_F(RechargePage, AProductsAnswerUnderTheOpenConfirmationKeepsItsProduct) {
    servePayData(true);
    struct Case {
        const char* name;
        std::vector<Product> after;
        int ordered;  // 0: no order
    };
    // An order wrongly sent in the first case reaches the server before the second one's.
    const Case cases[] = {
        {"another in its place", {{1, 1}, {7, 1, 900, 1}}, 0},
        {"re-sorted", {{42, 1, 600, 1}, {1, 1}}, 42},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Product 42 starts at position 1. In the first case product 7 takes that very place, at
        // another price, and must not be ordered in its stead.
        serveProducts({{1, 1}, {42, 1, 600, 1}});
        open();
        press(cell(1)->getChildByName("Type_2"));
        ASSERT_TRUE(page->getBuyWindow()->isVisible());
        serveProducts(c.after);
        press(page->getBuyWindow()->getChildByPath("Root/Wnd/Main/Btn_Buy"));
        if (c.ordered != 0) {
            const auto all = orders(++sent);
            ASSERT_EQ(all.size(), sent);
            EXPECT_EQ(all.back().productid(), c.ordered);
            EXPECT_EQ(all.back().price(), 600);
        } else {
            EXPECT_EQ(orderCount(), sent);
            // Once the answer drops the product, the selection is cleared instead of moving on to
            // its neighbour.
            EXPECT_EQ(page->getSelectedIndex(), -1);
        }
        tresk::testsupport::closeAsPress(page);
    }
}

TEST_F(RechargePage, OneBackKeyListenerPerWindowAndTheKeyClosesTheTopOneFirst) {
    servePayData(true);
    serveProducts({{1, 1}, {2, 3}});
    open();
    // Showing and hiding the window three times would pile up listeners if each showing added one.
    // The single key press that follows must then close the window and leave the page alone.
    for (int i = 0; i < 3; ++i) {
        press(cell(0)->getChildByName("Type_2"));
        tresk::testsupport::asPressOf(page->getBuyWindow(), [&] { page->hideBuyWindow(); });
    }
    press(cell(0)->getChildByName("Type_2"));
    // The third key press removes the page, and its parent is read after that.
    engine::RefPtr<RechargeHUD> keep(page);
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(page->getBuyWindow()->isVisible());
    EXPECT_EQ(page->getParent(), scene);
    press(cell(1)->getChildByName("Type_1"));
    ASSERT_TRUE(page->getMonthCardWindow()->isVisible());
    h.key(engine::KeyCode::Back);
    EXPECT_FALSE(page->getMonthCardWindow()->isVisible());
    EXPECT_EQ(page->getParent(), scene);
    // With both windows hidden the key finally reaches the page.
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(RechargePage, TheNoticeScrollsAtThirtyPointsASecondWithoutAGap) {
    open();
    Node* one = page->getRoot()->getChildByPath("Root/Tips/Msg/Tag_1");
    Node* two = page->getRoot()->getChildByPath("Root/Tips/Msg/Tag_2");
    one->setContentSize(engine::Size(10, 20));
    two->setContentSize(engine::Size(6, 20));
    EXPECT_EQ(page->getTickerCurrent(), 1);
    // Steps of 0.1 s: 3 points each. The positions drawn are those before the step's move.
    struct Step {
        float one, two;
        int current;
        float offset;
    };
    const std::vector<Step> steps = {
        {-0.f, 10.f, 1, 3.f}, {-3.f, 7.f, 1, 6.f}, {-6.f, 4.f, 1, 9.f}, {-9.f, 1.f, 1, 12.f},
        // 12 >= 10: the second line leads, carrying the 2 points past the end.
        {-12.f, -2.f, 2, 5.f}, {1.f, -5.f, 2, 8.f}};
    float dt = 0.1f;
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        // Called directly, so the step is exactly 0.1 s and no frame of the director runs in
        // between.
        page->update(dt);
        EXPECT_FLOAT_EQ(one->getPositionX(), steps[i].one);
        EXPECT_FLOAT_EQ(two->getPositionX(), steps[i].two);
        EXPECT_TRUE(one->isVisible());
        EXPECT_TRUE(two->isVisible());
        EXPECT_EQ(page->getTickerCurrent(), steps[i].current);
        EXPECT_FLOAT_EQ(page->getTickerOffset(), steps[i].offset);
    }
    // The director drives it while the page lives: a point a frame, line 1 leading again.
    h.frames(3);
    EXPECT_EQ(page->getTickerCurrent(), 1);
    EXPECT_NEAR(page->getTickerOffset(), 5.f, 1e-3f);
}

// --- the month card ---

TEST_F(RechargePage, TheMonthCardWindowShowsTheSelectedCardsPriceAndItsRights) {
    servePayData(true);
    // Two cards with different prices and currencies, so a window still showing the first card's
    // price would be noticed.
    serveProducts({{1, 3, 3000, 1}, {2, 3, 4500, 2}});
    open();
    press(cell(0)->getChildByName("Type_1"));
    Node* w = page->getMonthCardWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(textOf(w, "Root/Wnd/Main/Btn_Buy/Cost"), "Y30");
    auto* list = w->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/List");
    // Four rights at three to a row make two rows, and the second uses only its first place.
    ASSERT_EQ(list->getItems().size(), 2u);
    EXPECT_FALSE(w->getChildByPath("Root/Wnd/Main/Rights")->isVisible());
    Node* row2 = list->getItem(1);
    EXPECT_TRUE(row2->getChildByName("Rights_1")->isVisible());
    EXPECT_FALSE(row2->getChildByName("Rights_2")->isVisible());
    EXPECT_FALSE(row2->getChildByName("Rights_3")->isVisible());
    Node* daily = list->getItem(0)->getChildByName("Rights_1");
    EXPECT_EQ(textOf(daily, "Title"), "Daily gems");
    EXPECT_TRUE(shown(daily, "Icon/Name"));
    // The nickname without the part from '#' on.
    EXPECT_EQ(textOf(daily, "Icon/Name"), "Hero");
    EXPECT_EQ(textOf(daily, "Text"), "right tip");
    Node* fast = list->getItem(0)->getChildByName("Rights_2");
    EXPECT_FALSE(shown(fast, "Icon/Name"));
    // The tag is the right's position in the list of rights, which the popup is opened by.
    EXPECT_EQ(fast->getTag(), 1);
    EXPECT_EQ(page->getMonthCardRights().size(), 4u);

    // The backdrop closes it; the other card shows its own price when opened.
    pressCorner(w->getChildByPath("Root"));
    EXPECT_FALSE(w->isVisible());
    press(cell(1)->getChildByName("Type_1"));
    // The window is reused, so its content has to be refreshed at each showing.
    EXPECT_EQ(page->getMonthCardWindow(), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(textOf(w, "Root/Wnd/Main/Btn_Buy/Cost"), "$45.00");
    // Still two rows: showing the window again must not append the rights a second time.
    EXPECT_EQ(list->getItems().size(), 2u);
    // The opening animation plays again at every showing.
    auto* birth = dynamic_cast<engine::Timeline*>(w->getActionByTag(engine::Node::kInvalidTag));
    ASSERT_NE(birth, nullptr);
    EXPECT_EQ(birth->getCurrentAnimation(), "Birth");
    EXPECT_TRUE(birth->isPlaying());
    // No frame has run since the window was shown, so the animation stands at its very start.
    EXPECT_EQ(birth->getCurrentFrame(), 0);
}

TEST_F(RechargePage, ARightOpensItsPopupAndBadIndexesAreHandled) {
    servePayData(true);
    serveProducts({{1, 3}});
    open();
    press(cell(0)->getChildByName("Type_1"));
    auto* list = page->getMonthCardWindow()->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/List");
    press(list->getItem(0)->getChildByName("Rights_1"));
    Node* vip = page->getVIPWindow();
    ASSERT_NE(vip, nullptr);
    EXPECT_TRUE(vip->isVisible());
    EXPECT_EQ(textOf(vip, "Wnd/Title"), "Daily gems");
    EXPECT_EQ(textOf(vip, "Wnd/Main/Tips"), "about Daily gems");
    EXPECT_TRUE(shown(vip, "Wnd/Main/Icon/Name"));
    EXPECT_EQ(textOf(vip, "Wnd/Main/Icon/Name"), "Hero");
    pressCorner(vip->getChildByName("Space"));
    EXPECT_FALSE(vip->isVisible());
    // Position 2 is the third right, which does not draw the name; the popup is the same one as
    // before and must hide the name it showed.
    page->showVIPWindow(2);
    EXPECT_EQ(textOf(vip, "Wnd/Title"), "More keys");
    EXPECT_FALSE(shown(vip, "Wnd/Main/Icon/Name"));
    // Four rights make 0 to 3 valid, and these are the nearest values outside. The popup is up
    // when the loop starts, so a bad index has to hide it rather than leave the previous right on
    // show.
    for (int index : {-1, 4}) {
        page->showVIPWindow(index);
        EXPECT_FALSE(vip->isVisible()) << index;
    }
}

// The month card's window and its right's popup stay up under a products answer and a role sync:
// each draws the selected card's price and the own name as they are now, as the same windows
// shown again would.
TEST_F(RechargePage, TheMonthCardWindowsDrawTheStoreAndTheOwnNameAsTheyAreNow) {
    servePayData(true);
    serveProducts({{1, 3, 3000, 1}});
    // The fixture fills in the own role but does not register its handlers. Without this call the
    // role sync below would not reach the store.
    RoleInfoManager::s_Instance.init();
    open();
    press(cell(0)->getChildByName("Type_1"));
    Node* w = page->getMonthCardWindow();
    ASSERT_NE(w, nullptr);
    auto* list = w->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/List");
    press(list->getItem(0)->getChildByName("Rights_1"));
    Node* vip = page->getVIPWindow();
    ASSERT_NE(vip, nullptr);
    // Looks up the row on each call, because a redraw may have rebuilt the list. Joining both
    // names checks the window and the popup in one comparison.
    auto names = [&] {
        auto* rows = w->getChildByPathAs<engine::ui::ListView>("Root/Wnd/Main/List");
        return textOf(rows->getItem(0), "Rights_1/Icon/Name") + " " + textOf(vip, "Wnd/Main/Icon/Name");
    };
    EXPECT_EQ(names(), "Hero Hero");

    pto::common::SSynRoleInfo renamed;
    // Marks the sync as the player's own.
    renamed.set_isself(true);
    renamed.mutable_userinfo()->set_nickname("Zed#77");
    tresk::testsupport::deliverEncoded(renamed);
    EXPECT_EQ(names(), "Zed Zed");

    // Only the price changes here; the name from the sync before must survive this redraw.
    serveProducts({{1, 3, 4500, 1}});
    EXPECT_EQ(textOf(w, "Root/Wnd/Main/Btn_Buy/Cost"), "Y45");
    EXPECT_EQ(names(), "Zed Zed");
    // The counterpart of init() above. The fixture's TearDown clears the role's data but leaves
    // its handlers registered.
    RoleInfoManager::s_Instance.unregisterHandlers();
}

TEST_F(RechargePage, BuyingAMonthCardClosesItsWindowOnlyWhenSent) {
    servePayData(true);
    // A card whose id is not its position: product 7 at position 0.
    serveProducts({{7, 3, 3000, 1}});
    SceneManager::Instance()->setIsVisitor(true);
    open();
    press(cell(0)->getChildByName("Type_1"));
    Node* w = page->getMonthCardWindow();
    press(w->getChildByPath("Root/Wnd/Main/Btn_Buy"));
    auto all = orders(1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].productid(), 7);
    EXPECT_EQ(all[0].price(), 3000);
    EXPECT_EQ(all[0].sdkmemo(), "pack 7@3000");
    EXPECT_FALSE(all[0].bindaccount());
    EXPECT_FALSE(w->isVisible());

    h.disconnect();
    // Shown again directly, without a tap on the cell; the card selected earlier is still the one
    // on offer.
    page->showMonthCardWindow();
    press(w->getChildByPath("Root/Wnd/Main/Btn_Buy"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(tipText(), kRefused);
    // Still the one order sent before the connection was cut.
    EXPECT_EQ(orderCount(), 1u);
}

}  // namespace
}  // namespace rechargetest
