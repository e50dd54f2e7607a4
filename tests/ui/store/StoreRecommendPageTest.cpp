// The store's recommend page: its three lists and their orders, the advert carousel over
// pictures downloaded from a loopback HTTP server (whole, cut, missing), rotation, touches and
// dots, jump paths, both tables' cells, the countdowns and the discount race.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/ServerSettings.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "session/HttpFileDownload.h"
#include "session/SessionLinks.h"
#include "testkit/LoopbackHttpServer.h"
#include "tests/support/PngFiles.h"
#include "tests/ui/store/MarketFixture.h"
#include "tests/ui/store/StorePagesFixture.h"
#include "testkit/AppWays.h"

namespace storepagestest {
namespace {

using tresk::testsupport::LoopbackHttpServer;

// Runs the page against the real HttpFileDownload: the two swapped neighbours send its picture
// requests to the downloader and its files to a scratch directory, and the loopback server
// answers. Events the page or the shop store sends are recorded in jumped, discountChanged and
// storeChanged. The usual order in a test is shop(), drain(), then opening the page, because the
// carousel needs its pictures on the device.
class StoreRecommendPageTest : public StorePagesTest {
protected:
    StoreRecommendPageTest() {
        tresk::testsupport::addUiText(10717, "T10717");
        // Set before the swap, so from the moment the link is in place externalDir() answers with
        // the scratch directory and not with an empty path.
        files.dir = h.scratchDir().string();
        previousFiles = korvo_util::Neighbour<session::PlatformLink>::swap(&files);
        previousDownloads = korvo_util::Neighbour<data::DownloadNeighbour>::swap(&downloads);
        HttpFileDownload::getInstance()->init();
        const std::string png = (h.scratchDir() / "solid.png").string();
        // The size is unlike the carousel's 660 x 280 page in both directions, so a test can tell
        // the two scales apart: 660 / 40 is 16.5 and 280 / 20 is 14.
        EXPECT_TRUE(tresk::testsupport::writeSolidFile(png, 40, 20));
        const std::vector<uint8_t> bytes = tresk::testsupport::fileBytes(png);
        const std::string whole(bytes.begin(), bytes.end());
        // The pictures share their bytes and differ only in URL, which is enough to tell the
        // adverts apart.
        for (const char* name : {"/ads/a.png", "/ads/b.png", "/ads/c.png", "/ads/d.png"}) server.route(name, {200, whole});
        // Served whole, but the file itself was cut: the downloader keeps it, it does not decode.
        server.route("/ads/cut.png", {200, whole.substr(0, whole.size() / 2)});
        // The 404 keeps this picture off the device, which is how a test holds an advert in the
        // state of not being downloaded.
        server.route("/ads/missing.png", {404, "missing"});
        // The three callbacks capture this and are registered with &jumps as their handler. The
        // destructor has to remove them with the same key and handler, or an event sent later
        // would reach a fixture that is gone.
        Singleton<LogicEventSystem>::ms_Singleton->StoreJump.RegisterCallback(engine::doors::key(), &jumps, [this](const LogicEventArgs& a) {
            if (auto* j = dynamic_cast<const Int3Args*>(&a)) jumped.push_back({j->value1, j->value2, j->value3});
            return true;
        });
        Singleton<LogicEventSystem>::ms_Singleton->StoreItemClicked.RegisterCallback(engine::doors::key(), &jumps, [this](const LogicEventArgs&) {
            ++discountChanged;
            return true;
        });
        Singleton<LogicEventSystem>::ms_Singleton->StoreDataChange.RegisterCallback(engine::doors::key(), &jumps, [this](const LogicEventArgs&) {
            ++storeChanged;
            return true;
        });
    }
    ~StoreRecommendPageTest() override {
        // The store is closed first, while the callbacks, the downloader's links and the server
        // still stand, so that nothing it does on leaving meets a half-dismantled bench.
        if (scene != nullptr)
            tresk::testsupport::asSceneLeave([this] { scene->removeChildByName(CStoreView::kName, true); });
        h.step();
        Singleton<LogicEventSystem>::ms_Singleton->StoreJump.UnRegisterCallback(engine::doors::key(), &jumps);
        Singleton<LogicEventSystem>::ms_Singleton->StoreItemClicked.UnRegisterCallback(engine::doors::key(), &jumps);
        Singleton<LogicEventSystem>::ms_Singleton->StoreDataChange.UnRegisterCallback(engine::doors::key(), &jumps);
        // Transfers still under way finish here, with the server running and both links in place.
        // Only then are the previous links put back; they must be, because files and downloads are
        // members and end with the fixture.
        drain();
        HttpFileDownload::getInstance()->clearDownloadCache();
        korvo_util::Neighbour<data::DownloadNeighbour>::swap(previousDownloads);
        korvo_util::Neighbour<session::PlatformLink>::swap(previousFiles);
    }

    // Steps the downloader until its queue is empty (bounded).
    void drain() {
        HttpFileDownload* d = HttpFileDownload::getInstance();
        // Each turn waits for the running transfer, stops if nothing is queued, and otherwise
        // moves the scheduler on by one downloader step so that the next transfer can start. A
        // failed ASSERT leaves only this helper, not the test that called it.
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); }));
            if (d->queued() == 0) break;
            engine::Director::getInstance().getScheduler().update(HttpFileDownload::kStepSeconds);
        }
        // Covers a transfer started by the last update when the loop ran out of turns; after a
        // break there is nothing left to wait for.
        ASSERT_TRUE(LoopbackHttpServer::waitUntil([] { return !HttpFileDownload::isInTransfer(); }));
    }
    // Shown from ten seconds before kStart until ten after, so it is up while the clock stands at
    // kStart. The default jump leads to commodity 1, the one withAdverts() suggests by default.
    Advert ad(const std::string& name, const std::string& jump = "0;0;1") {
        return Advert{server.url("/ads/" + name), static_cast<uint64_t>(ms(kStart - 10)),
                      static_cast<uint64_t>(ms(kStart + 10)), jump};
    }
    // The carousel's adverts as the shop sends them, downloaded before the page opens.
    CNewStoreRecommendView* withAdverts(const std::vector<Advert>& adverts, const std::vector<Entry>& suggested = {Entry{1}}) {
        // Draining between the message and the opening is what lets the page build its carousel at
        // once; opened earlier, it would find pictures missing and show no pages.
        shop({.suggested = suggested, .adverts = adverts});
        drain();
        CNewStoreRecommendView* p = recommendPage();
        if (p != nullptr) p->setVisible(true);
        return p;
    }
    static engine::ui::ListView* dots(CNewStoreRecommendView* p) {
        return p->getRoot()->getChildByPathAs<engine::ui::ListView>("Page_1/Ads/List");
    }
    // The dot of the current page is the one that is not bright: on the first of three pages this
    // gives false, true, true.
    static std::vector<bool> dotBrightness(CNewStoreRecommendView* p) {
        std::vector<bool> out;
        for (auto* d : dots(p)->getItems()) out.push_back(d->getChildByPathAs<engine::ui::Widget>("CheckBox_1")->isBright());
        return out;
    }
    // A touch on the carousel that ends `moved` units right of where it began.
    void touchCarousel(CNewStoreRecommendView* p, float moved) {
        // The touch begins in the middle of the page view, in world coordinates, and passes the
        // halfway point before it ends. The same touch id in all three calls makes them one
        // gesture.
        engine::ui::PageView* v = p->getPageView();
        const engine::Size& s = v->getContentSize();
        const engine::Vec2 start = v->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
        dispatcher().touchBegan(1, start);
        dispatcher().touchMoved(1, start + engine::Vec2(moved / 2, 0));
        dispatcher().touchEnded(1, start + engine::Vec2(moved, 0));
    }
    // Null when the table has no cell at that index. The child's name differs between the tables,
    // Cell_1 here and Cell_2 for discounts.
    static engine::Node* recommendCell(CNewStoreRecommendView* p, long i) {
        engine::ui::TableViewCell* c = p->getRecommendTable()->cellAtIndex(i);
        return c != nullptr ? c->getChildByName("Cell_1") : nullptr;
    }
    static engine::Node* discountCell(CNewStoreRecommendView* p, long i) {
        engine::ui::TableViewCell* c = p->getDiscountTable()->cellAtIndex(i);
        return c != nullptr ? c->getChildByName("Cell_2") : nullptr;
    }
    // Keeps the list's order, so one comparison checks both which commodities are listed and how
    // they are sorted.
    static std::vector<int> ids(const std::vector<Commodity>& list) {
        std::vector<int> out;
        for (const Commodity& c : list) out.push_back(c.id);
        return out;
    }
    struct Files : session::PlatformLink {
        std::string externalDir() override { return dir; }
        std::string dir;
    } files;
    // The store's pictures go to the downloader, as the app's answer sends them.
    struct Downloads : data::DownloadNeighbour {
        bool isDownloaded(const std::string& url) override {
            return HttpFileDownload::getInstance()->getIsDownloadFile(url.c_str());
        }
        void addDownload(const std::string& url) override { HttpFileDownload::getInstance()->addDownload(url.c_str()); }
    } downloads;
    // Has no behaviour of its own; its address is the identity under which the callbacks are
    // registered and removed.
    struct Jumps : ILogicEventHandler {
    } jumps;
    // The three numbers of each StoreJump event, in the order of arrival. It grows until a test
    // clears it.
    std::vector<std::array<int, 3>> jumped;
    // Counts StoreItemClicked events. The page sends one when a pressed discount has begun since
    // the lists were built, and none when the discount has ended.
    int discountChanged = 0;
    // The shop store's own word that what it holds changed.
    int storeChanged = 0;
    LoopbackHttpServer server;
    session::PlatformLink* previousFiles = nullptr;
    data::DownloadNeighbour* previousDownloads = nullptr;
};

TEST_F(StoreRecommendPageTest, ListsWhatIsShownNowInBothOrders) {
    auto entry = [](int id, std::optional<int64_t> start, std::optional<int64_t> end, uint32_t sortId = 1,
                    uint32_t bought = 0) {
        Entry e{id};
        e.showStart = start;
        e.showEnd = end;
        e.sortId = sortId;
        // A limit of 3 for all of them, so entry 7 with 3 bought is the one sold out.
        e.limit = 3;
        e.bought = bought;
        return e;
    };
    const int64_t now = ms(kStart);
    Shop s;
    s.suggested = {entry(1, -1, -1, 1),      entry(2, std::nullopt, std::nullopt),  // no times: ended
                   entry(3, now + 1, -1),    entry(4, -1, now - 1),                 // not begun, ended
                   entry(5, -1, now, 1),     entry(6, -1, -1, 5),                   // ends now: shown
                   entry(7, -1, -1, 9, 3),   entry(8, -1, -1, 1)};                  // sold out goes last
    for (int id : {20, 21, 22, 23}) s.plain.push_back(Entry{id});
    s.discounts = {{20, 50, now - 10, now, 0, 10, 1},  // ends now: listed
                   {21, 50, now + 1, now + 100},       // not begun
                   {22, 50, now - 10, now + 10, 10, 10, 9},  // no discount units left: last
                   {23, 50, now - 10, now + 10, 0, 10, 1}};
    // Advert windows leave out both of their ends: the first starts exactly now and the second
    // ends exactly now, and neither is up. Entries and discounts differ here, since one that ends
    // now is still listed.
    s.adverts = {{"https://a/1.png", static_cast<uint64_t>(now), static_cast<uint64_t>(now + 10), ""},
                 {"https://a/2.png", static_cast<uint64_t>(now - 10), static_cast<uint64_t>(now), ""},
                 {"https://a/3.png", static_cast<uint64_t>(now - 10), static_cast<uint64_t>(now + 10), ""}};
    shop(s);
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    // Higher sort ids come first, so 6 with sort id 5 leads; 1, 5 and 8 tie on 1 and stand in
    // ascending id. Entry 7 has the highest sort id, 9, but being sold out outweighs it. Discount
    // 22 goes last in the same way.
    EXPECT_EQ(ids(p->recommended()), (std::vector<int>{6, 1, 5, 8, 7}));
    EXPECT_EQ(ids(p->discounted()), (std::vector<int>{20, 23, 22}));
    ASSERT_EQ(p->adverts().size(), 1u);
    EXPECT_EQ(p->adverts()[0].url, "https://a/3.png");
}

// Advert times past the signed range are far off: such an end keeps the advert up, such a start
// keeps it back.
TEST_F(StoreRecommendPageTest, AdvertTimesPastTheSignedRangeAreFarOff) {
    const uint64_t now = static_cast<uint64_t>(ms(kStart));
    Shop s;
    s.suggested = {Entry{1}};
    // Read as signed numbers these would be the lowest int64_t and -1, so an end would seem long
    // past and a start long begun. The expected result is the opposite: of the four adverts sent,
    // only the two with a far end and a near start remain.
    for (uint64_t far : {uint64_t{1} << 63, UINT64_MAX}) {
        s.adverts.push_back({"https://a/up" + std::to_string(far), now - 10, far, ""});
        s.adverts.push_back({"https://a/back" + std::to_string(far), far, far, ""});
    }
    shop(s);
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    std::vector<std::string> urls;
    for (const ActivityPic& a : p->adverts()) urls.push_back(a.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"https://a/up9223372036854775808", "https://a/up18446744073709551615"}));
}

TEST_F(StoreRecommendPageTest, LeavesOutCommoditiesItCannotPriceOrTag) {
    Entry noPrice{1};
    // A negative price makes mainInfo() add no prize, so the commodity arrives without one.
    noPrice.price = -1;
    // A cell's tag is the commodity id plus 10001. Here that makes 2147490001, above the largest
    // int, 2147483647, so the id cannot be tagged and the commodity is left out with a log line.
    Entry far{2147480000};
    Entry fine{3};
    shop({.suggested = {noPrice, far, fine}});
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ids(p->recommended()), std::vector<int>{3});
    EXPECT_TRUE(h.logs.contains("commodity 1 left out"));
    EXPECT_TRUE(h.logs.contains("commodity 2147480000 left out"));
}

TEST_F(StoreRecommendPageTest, WithoutAdvertsTheCarouselStaysEmptyAndRotationDoesNothing) {
    CNewStoreRecommendView* p = withAdverts({});
    ASSERT_NE(p, nullptr);
    // No adverts means no picture to wait for, so the pages count as built although there are
    // none.
    EXPECT_TRUE(p->pagesBuilt());
    EXPECT_EQ(p->getPageView()->getPageCount(), 0u);
    EXPECT_TRUE(dots(p)->getItems().empty());
    // Rotation is run once by hand and then by the passing frames; with zero pages neither may
    // create a page or compute an index.
    tresk::testsupport::asTimerOf(p, [&] { p->updatePageRound(0); });
    h.frames(200);
    EXPECT_EQ(p->getPageView()->getPageCount(), 0u);
}

TEST_F(StoreRecommendPageTest, BuildsThePagesOnlyOnceEveryPictureIsOnTheDevice) {
    shop({.suggested = {Entry{1}}, .adverts = {ad("a.png"), ad("missing.png")}});
    drain();
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    // One missing picture holds back the whole carousel, even though a.png has arrived. The dots
    // do not wait: there is already one for each of the two adverts.
    EXPECT_FALSE(p->pagesBuilt());
    EXPECT_EQ(p->getPageView()->getPageCount(), 0u);
    EXPECT_EQ(dots(p)->getItems().size(), 2u);
    // Asking again changes nothing as long as the picture is still missing.
    tresk::testsupport::asRedrawOf(p, [&] { p->refreshPageView(); });
    EXPECT_FALSE(p->pagesBuilt());
    // The server now has the picture; the page sees it at the next showing.
    server.route("/ads/missing.png", {200, "x"});
    HttpFileDownload::getInstance()->clearDownloadCache();
    shop({.suggested = {Entry{1}}, .adverts = {ad("a.png"), ad("b.png")}});
    drain();
    // Leaving the tab and coming back is what makes the page look for its pictures again; their
    // arrival alone is not what the test relies on.
    tapTab(STORE_TAB_BUY);
    tapTab(STORE_TAB_RECOMMEND);
    EXPECT_TRUE(p->pagesBuilt());
    ASSERT_EQ(p->getPageView()->getPageCount(), 2u);
    // Each picture fills its page: 660 x 280 from 40 x 20.
    auto* image = dynamic_cast<engine::ui::ImageView*>(p->getPageView()->getPages()[0]->getChildren().front());
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isVisible());
    // The scales are worked out per axis, 16.5 across and 14 down, so the picture is stretched to
    // fill the page and does not keep its proportions.
    EXPECT_FLOAT_EQ(image->getScaleX(), 660.f / 40.f);
    EXPECT_FLOAT_EQ(image->getScaleY(), 280.f / 20.f);
    EXPECT_EQ(image->getTextureFile(), HttpFileDownload::getLocalFilePathFromURL(server.url("/ads/a.png")));
}

TEST_F(StoreRecommendPageTest, ACutPictureIsNeitherScaledNorShown) {
    CNewStoreRecommendView* p = withAdverts({ad("cut.png"), ad("a.png")});
    ASSERT_NE(p, nullptr);
    // Being on the device is enough for the pages to be built; whether a picture decodes is found
    // out only when it is loaded.
    ASSERT_TRUE(p->pagesBuilt());
    ASSERT_EQ(p->getPageView()->getPageCount(), 2u);
    auto* cut = dynamic_cast<engine::ui::ImageView*>(p->getPageView()->getPages()[0]->getChildren().front());
    ASSERT_NE(cut, nullptr);
    // The page of the cut picture stays, so page indexes still match the adverts and the dots.
    // Only its image is hidden, and its scale remains 1.
    EXPECT_FALSE(cut->isVisible());
    EXPECT_FLOAT_EQ(cut->getScaleX(), 1.f);
    EXPECT_TRUE(h.logs.contains("not a whole picture"));
}

TEST_F(StoreRecommendPageTest, TurnsWithWrapAroundAndTheDotsFollowThePage) {
    CNewStoreRecommendView* p = withAdverts({ad("a.png"), ad("b.png"), ad("c.png")});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getPageView()->getPageCount(), 3u);
    EXPECT_EQ(dotBrightness(p), (std::vector<bool>{false, true, true}));
    tresk::testsupport::asPressOf(p, [&] {
        // Setting the index and calling pageViewEvent() by hand brings the carousel to its last
        // page, with the third dot now the dark one.
        p->getPageView()->setCurrentPageIndex(2);
        p->pageViewEvent(p->getPageView(), 0);
    });
    EXPECT_EQ(dotBrightness(p), (std::vector<bool>{true, true, false}));
    // From index 2 of three pages the next turn has to wrap to 0. The frames that follow give the
    // turn time to finish before the index is read.
    tresk::testsupport::asTimerOf(p, [&] { p->updatePageRound(0); });
    h.frames(30);
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 0);
    EXPECT_EQ(dotBrightness(p), (std::vector<bool>{false, true, true}));
    // The configured 2.0 s without the setting row.
    EXPECT_FLOAT_EQ(p->rotationInterval(), 2.f);
    // Slightly more than one interval of 2 s and less than two, so exactly one further turn is
    // expected, from 0 to 1.
    h.frames(static_cast<int>(2.1f / tresk::testsupport::ScreenTestHarness::kFrame));
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 1);
}

TEST_F(StoreRecommendPageTest, ATouchUnderTenUnitsOpensTheTargetAndRotationResumesAtFourSeconds) {
    shop({.suggested = {Entry{1}}, .plain = {Entry{123}}, .adverts = {ad("a.png", "0;0;123"), ad("b.png", "5;2;123")}});
    drain();
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    p->setVisible(true);
    // The limit itself counts as a swipe: a move of 10 units opens nothing, one of 9 is a tap. The
    // tap follows "0;0;123" to commodity 123, whose item is the default kHero.
    touchCarousel(p, 10);
    EXPECT_EQ(dialog(), nullptr);
    touchCarousel(p, 9);
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->getItemId(), kHero);
    // Rotation now every 4.0 s.
    const int perSecond = static_cast<int>(1.f / tresk::testsupport::ScreenTestHarness::kFrame);
    // Multiplying before dividing keeps the tenths in integer arithmetic. With 30 frames a second
    // this is 117 frames, 3.9 s, just short of the turn; the 18 frames below reach 4.5 s, past it.
    h.frames(perSecond * 39 / 10);
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 0);
    h.frames(perSecond * 6 / 10);
    EXPECT_EQ(p->getPageView()->getCurrentPageIndex(), 1);
}

TEST_F(StoreRecommendPageTest, FollowsOnlyThreeNumberJumpPaths) {
    struct Case {
        const char* jump;
        bool dialog;
        std::vector<std::array<int, 3>> jumps;
    };
    // A path that starts 0;0 opens the dialog of the commodity itself and sends no event. Other
    // paths of three numbers go out as a StoreJump event with those numbers, and anything that is
    // not three numbers does nothing.
    const std::vector<Case> cases = {
        {"0;0;123", true, {}},
        {"5;2;123", false, {{5, 2, 123}}},
        {"https://example.com/x", false, {}},
        {"7", false, {}},
        {"3;4", false, {}},
    };
    for (const Case& k : cases) {
        shop({.suggested = {Entry{1}}, .plain = {Entry{123}}, .adverts = {ad("a.png", k.jump)}});
        drain();
        CNewStoreRecommendView* p = recommendPage();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(p->pagesBuilt()) << k.jump;
        // Events gathered by the previous case would otherwise be compared with this one's.
        jumped.clear();
        tresk::testsupport::asPressOf(p, [&] { p->pageViewJump(0); });
        EXPECT_EQ(dialog() != nullptr, k.dialog) << k.jump;
        EXPECT_EQ(jumped, k.jumps) << k.jump;
        tresk::testsupport::asPressOf(p, [&] { p->pageViewJump(1); });  // past the adverts
        tresk::testsupport::asPressOf(p, [&] { p->pageViewJump(-1); });
        // Each case needs a store opened anew on its own advert, and the dialog opened by the
        // first case must not be there when the second expects none.
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

TEST_F(StoreRecommendPageTest, ATapFollowsTheAdvertItsPageWasBuiltFromAndNewAdvertsBuildTheirOwn) {
    shop({.suggested = {Entry{1}}, .plain = {Entry{123}}, .adverts = {ad("a.png", "0;0;123")}});
    drain();
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->pagesBuilt());
    // New adverts come: the dots are theirs and the old pages go, as on a store opened now, so a
    // tap leads to no advert that left; their pages come once their pictures are on the device.
    shop({.suggested = {Entry{1}}, .plain = {Entry{123}}, .adverts = {ad("b.png", "5;2;9"), ad("c.png", "6;1;8")}});
    ASSERT_EQ(p->adverts().size(), 2u);
    EXPECT_EQ(dots(p)->getItems().size(), 2u);
    EXPECT_FALSE(p->pagesBuilt());
    EXPECT_EQ(p->getPageView()->getPageCount(), 0u);
    jumped.clear();
    // Index 0 exists among the new adverts, yet it leads nowhere: not to commodity 123 of the old
    // advert, nor to 5;2;9, whose page is not built yet.
    tresk::testsupport::asPressOf(p, [&] { p->pageViewJump(0); });
    EXPECT_TRUE(jumped.empty());
    EXPECT_EQ(dialog(), nullptr);
    drain();
    tapTab(STORE_TAB_BUY);
    tapTab(STORE_TAB_RECOMMEND);
    ASSERT_TRUE(p->pagesBuilt());
    ASSERT_EQ(p->getPageView()->getPageCount(), 2u);
    // Once the pages are built, index 1 is c.png and its own path is followed.
    tresk::testsupport::asPressOf(p, [&] { p->pageViewJump(1); });
    EXPECT_EQ(jumped, (std::vector<std::array<int, 3>>{{6, 1, 8}}));
}

TEST_F(StoreRecommendPageTest, ARotationSettingThatIsNoPositiveNumberKeepsTwoSeconds) {
    struct Case {
        const char* setting;
        float interval;
    };
    // The whole text has to be one number above zero, taken as milliseconds and divided by 1000,
    // so "1500.5" gives 1.5005 s while "1500ms" falls back to 2 s. Of the large ones, 1e400 is too
    // big for a double; 1e300 fits a double but not the float that holds the interval.
    const Case cases[] = {
        {"3000", 3.f}, {"0", 2.f}, {"x", 2.f}, {"-500", 2.f},
        // A decimal number of milliseconds, blanks trimmed.
        {"1500.5", 1.5005f}, {" 2500 ", 2.5f}, {"2500\t\n", 2.5f}, {"+750", 0.75f}, {".5", 0.0005f},
        {"1500ms", 2.f}, {"1.5.0", 2.f}, {"", 2.f}, {"   ", 2.f}, {"-0", 2.f},
        {"inf", 2.f}, {"nan", 2.f}, {"1e400", 2.f}, {"1e300", 2.f},
    };
    for (const Case& k : cases) {
        // The setting is written before the page opens, and the store is closed after each case,
        // so every value is read by a fresh page.
        markettest::setting(CNewStoreRecommendView::kIntervalSetting, k.setting);
        CNewStoreRecommendView* p = withAdverts({});
        ASSERT_NE(p, nullptr);
        EXPECT_FLOAT_EQ(p->rotationInterval(), k.interval) << k.setting;
        tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
        h.step();
    }
}

TEST_F(StoreRecommendPageTest, RecommendedCellsShowTheirStateLabelsPiecesAndShowTime) {
    markettest::OwnedSkin owned;
    // Five pieces owned of five needed make the piece cell read "5/5" with a full bar.
    pieceCard(5, 5, true);
    auto e = [](int id, int itemId, uint32_t bought = 0, int label = 0, bool timed = false, int64_t end = -1) {
        Entry x{id, itemId};
        x.limit = 2;
        x.bought = bought;
        x.label = label;
        x.labelVar = 15;
        x.showValidTime = timed;
        x.showEnd = end;
        // Sort ids fall from 99 to 95 as the ids rise, so the list comes out in id order and the
        // expectations can be read from top to bottom.
        x.sortId = static_cast<uint32_t>(100 - id);
        return x;
    };
    const int64_t now = ms(kStart);
    // Labels 1, 2 and 3 show the hot, discount and new badges. The discount badge prints labelVar,
    // hence "-15%". The show time needs both the flag and a real end: 61 s ahead gives "473 1 1",
    // one minute and one second.
    shop({.suggested = {e(1, kHero, 0, 2, true, now + ms(61)), e(2, kPiece, 0, 1, false, now + ms(61)),
                        e(3, kNoRecord, 0, 3, true, -1), e(4, owned.kItem), e(5, kHero, 2)}});
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    struct Case {
        int id;
        const char* state;
        const char* label;
        bool time;
    };
    const Case cases[] = {{1, "plain", "Img_Discount", true},
                          {2, "plain", "Img_Hot", false},  // a time without the flag
                          {3, "plain", "Img_New", false},  // the flag with end -1; no item row
                          {4, "owned", "", false},
                          {5, "sold out", "", false}};
    ASSERT_EQ(ids(p->recommended()), (std::vector<int>{1, 2, 3, 4, 5}));
    auto cellOf = [&](int id) {
        const std::vector<int> order = ids(p->recommended());
        return recommendCell(p, std::find(order.begin(), order.end(), id) - order.begin());
    };
    for (const Case& c0 : cases) {
        const Case& k = c0;
        engine::Node* c = cellOf(k.id);
        ASSERT_NE(c, nullptr) << k.id;
        const std::string state = k.state;
        EXPECT_EQ(c->getTag(), k.id + 10001);
        EXPECT_EQ(shownAt(c, "Cost/Num"), state == "plain") << k.id;
        // The tag's backing is common to the sold-out and owned states and takes the place of the
        // price; which of the two tags lies on it depends on the state.
        EXPECT_EQ(shownAt(c, "Cost/Tag_back"), state != "plain") << k.id;
        EXPECT_EQ(shownAt(c, "Cost/Tag"), state == "sold out") << k.id;
        EXPECT_EQ(shownAt(c, "Cost/Tag_Get"), state == "owned") << k.id;
        for (const char* l : {"Img_Discount", "Img_Hot", "Img_New"})
            EXPECT_EQ(shownAt(c, l), std::string(l) == k.label) << k.id << l;
        EXPECT_EQ(shownAt(c, "Time/Time"), k.time) << k.id;
        EXPECT_EQ(shownAt(c, "Time/Back"), k.time) << k.id;
    }
    EXPECT_EQ(textAt(cellOf(1), "Img_Discount/Tag"), "-15%");
    EXPECT_EQ(textAt(cellOf(1), "Time/Time"), "473 1 1");
    EXPECT_EQ(textAt(cellOf(1), "Cost/Num"), "100");
    EXPECT_TRUE(shownAt(cellOf(2), "Count"));
    EXPECT_EQ(textAt(cellOf(2), "Count/State"), "5/5");
    EXPECT_FLOAT_EQ(cellOf(2)->getChildByPathAs<engine::ui::LoadingBar>("Count/Bar")->getPercent(), 100.f);
    EXPECT_FALSE(shownAt(cellOf(3), "Count"));
    // Without an item row the name comes from the message, where mainInfo() wrote "offer 3".
    EXPECT_EQ(textAt(cellOf(3), "Name"), "offer 3");

    // Bought to its limit: the dialog opens with the sold-out flag.
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(5, 1); });
    ASSERT_NE(dialog(), nullptr);
    EXPECT_TRUE(dialog()->isSoldOut());
}

TEST_F(StoreRecommendPageTest, CountdownTextsByDaysHoursMinutesAndSeconds) {
    struct Case {
        int64_t seconds;
        bool set;
        const char* text;
    };
    // The largest unit picks the text. 90000 s is 86400 + 3600, so 471 shows 1 day, 1 hour, 0
    // minutes and drops the seconds; 3600 s gives hours, minutes and seconds. Exactly 0 is still a
    // countdown, while a passed end returns false and leaves the text untouched.
    const Case cases[] = {{90000, true, "471 1 1 0"}, {3600, true, "472 1 0 0"}, {61, true, "473 1 1"},
                          {59, true, "474 59"},     {0, true, "474 0"},     {-1, false, ""}};
    for (const Case& k : cases) {
        std::string text;
        EXPECT_EQ(CNewStoreRecommendView::countdownText(ms(kStart) + ms(k.seconds), ms(kStart), text), k.set)
            << k.seconds;
        EXPECT_EQ(text, k.text) << k.seconds;
    }
}

TEST_F(StoreRecommendPageTest, DiscountedCellsCountDownEverySecondWithoutAReload) {
    const int64_t now = ms(kStart);
    shop({.plain = {Entry{1}, Entry{2}},
          .discounts = {{1, 60, now - 10, now + ms(3600)}, {2, 40, now - 10, now + ms(90000), 10, 10}}});
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(ids(p->discounted()), (std::vector<int>{1, 2}));
    engine::Node* first = discountCell(p, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(textAt(first, "Cost/Num"), "60");
    EXPECT_EQ(textAt(first, "Cost_Old/Num"), "100");
    EXPECT_EQ(textAt(first, "Time/Time"), "472 1 0 0");
    EXPECT_TRUE(shownAt(first, "Cost/Num"));
    // Sold out by the discount's maximum.
    EXPECT_TRUE(shownAt(discountCell(p, 1), "Cost/Tag"));
    EXPECT_FALSE(shownAt(discountCell(p, 1), "Cost/Num"));
    // Used as a marker: filling the cell again would show the price once more, so finding it still
    // hidden later proves that the table was not reloaded.
    first->getChildByPath("Cost/Num")->setVisible(false);
    // One second later 3599 s remain, less than an hour, so the text changes from 472 to 473 with
    // 59 minutes and 59 seconds.
    at(kStart + 1);
    h.frames(35);
    EXPECT_EQ(discountCell(p, 0), first);
    EXPECT_EQ(textAt(first, "Time/Time"), "473 59 59");
    EXPECT_FALSE(shownAt(first, "Cost/Num"));  // only the countdown moved
    // A passed end leaves the text as it was.
    at(kStart + 4000);
    h.frames(35);
    EXPECT_EQ(textAt(first, "Time/Time"), "473 59 59");
}

TEST_F(StoreRecommendPageTest, ADiscountThatEndedOrBeganSinceThePageWasBuiltIsNotSold) {
    const int64_t now = ms(kStart);
    shop({.plain = {Entry{1}, Entry{2}, Entry{3}},
          .discounts = {{1, 60, now - 10, now + ms(5)}, {2, 60, now + ms(10), now + ms(100)}, {3, 60, now - 10, now + ms(100)}}});
    CNewStoreRecommendView* p = recommendPage();
    ASSERT_NE(p, nullptr);
    // The lists still date from kStart. By now discount 1 ended 15 s ago, discount 2 began 10 s
    // ago and discount 3 is running.
    at(kStart + 20);
    storeChanged = 0;
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(1, 2); });  // ended: the store drops it and tells the windows
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(tipText(), "T10717");
    EXPECT_EQ(discountChanged, 0);
    EXPECT_EQ(storeChanged, 1);
    const auto& left = CStoreDataInfoMgr::Instance()->m_discountIds;
    EXPECT_EQ(std::find(left.begin(), left.end(), 1), left.end());
    // The event rebuilt the lists: commodity 2's discount has begun since.
    const int64_t rebuilt = p->getPageTime();
    EXPECT_EQ(rebuilt, ms(kStart + 20));
    // A discount that is still running opens its dialog as usual after the rebuild.
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(3, 2); });
    ASSERT_NE(dialog(), nullptr);
    tresk::testsupport::closeAsPress(dialog());
    // Began after the page time.
    at(kStart + 5);
    shop({.plain = {Entry{1}, Entry{2}, Entry{3}},
          .discounts = {{2, 60, ms(kStart + 10), ms(kStart + 100)}}});
    at(kStart + 11);
    tresk::testsupport::asPressOf(p, [&] { p->onClickItemButton(2, 2); });
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(discountChanged, 1);
    EXPECT_EQ(p->getPageTime(), ms(kStart + 11));
}

TEST_F(StoreRecommendPageTest, OpensTheStoresCommodityOnlyWhenItIsListed) {
    // Commodity 2 exists in the shop but is on no list of the page, so asking the store to open it
    // brings up no dialog. Commodity 1 is suggested and does open.
    shop({.suggested = {Entry{1}}, .plain = {Entry{2}}});
    recommendPage(2);
    // The frames give the dialog time to appear, so its absence here is not merely a matter of
    // checking too early.
    h.frames(30);
    EXPECT_EQ(dialog(), nullptr);
    // The second request has to start from a newly opened store, not from the window that already
    // handled the first.
    tresk::testsupport::closeAsPress(scene->getChildByName(CStoreView::kName));
    h.step();
    recommendPage(1);
    h.frames(30);
    EXPECT_NE(dialog(), nullptr);
}

}  // namespace
}  // namespace storepagestest
