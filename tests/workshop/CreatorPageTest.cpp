// The creator profile page: header, tabs and their tips, the dynamics, the map grid with its
// management mode, and the subscriptions, over profiles served on 127.0.0.1.
#include "app/Answers.h"
#include "testkit/AppWays.h"
#include "common/common.pb.h"
#include "data/clock/CTimeMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/ScrollView.h"
#include "tests/support/RecordCopy.h"
#include "tests/workshop/CreatorPageFixture.h"
#include "ui/common/AskKinds.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/neighbours/LobbyModeCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "tests/support/FireSet.h"

namespace workshoptest {
namespace {

namespace cr = workshop::creator;

// 2023-11-15 12:00 in the harness's zone (eight hours east of UTC).
constexpr int64_t kNoon = 1700020800;

// Adds two process-wide pieces of state to the fixture: the harness's server clock and the cover
// download list. Both are statics that outlive a test, so they are set before each one; a test
// that moves the clock or queues a cover does not reach the next test of this class.
class CreatorPage : public CreatorPageTest {
protected:
    void SetUp() override {
        CreatorPageTest::SetUp();
        // The dates below are offsets from this instant, so the clock has to stand here before a
        // page draws: kNoon - 3600 reads "11:00" as today's post, and kNoon - 86400 falls on
        // 2023-11-14 and reads as a date.
        tresk::testsupport::ScreenTestHarness::serverSeconds = kNoon;
        // The dynamics test takes an empty list as proof that no cover was fetched, so an entry
        // left by an earlier test would fail it.
        CustomCoverIconManager::s_Instance.m_vecDownloadList.clear();
    }
    void TearDown() override {
        CustomCoverIconManager::s_Instance.m_vecDownloadList.clear();
        CreatorPageTest::TearDown();
    }
    // Builds one post of a creator. Its map gets id 900 + id, so post 1 carries map 901, and fixed
    // values the cell checks rely on: interest 7, mark 4 and style 3, which is 1 + 2. The map's
    // score and author name stay unset, so that a test can set them and see both the filled and
    // the absent case.
    static me::PublishInfo dynamic(int id, int type, int score, int64_t when, bool withMap) {
        me::PublishInfo d;
        d.set_id(id);
        d.set_publishtype(static_cast<me::PublishType>(type));
        d.set_score(score);
        // The message field holds 32 bits while the test clock is 64 bits wide; kNoon is
        // 1700020800, well below 4294967296, so the cast loses nothing.
        d.set_publishtime(static_cast<uint32_t>(when));
        d.set_context("said " + std::to_string(id));
        if (withMap) {
            auto* m = d.mutable_mapinfo();
            m->set_mapid(900 + id);
            m->set_mapname("m" + std::to_string(id));
            m->set_interest(7);
            m->set_mapmark(4);
            m->set_mapstyle(3);
        }
        return d;
    }
};

// Compares the header in its two roles. The own page takes its name from the player's role info
// and cuts it at the '#', so "Mira#1234" is drawn as "Mira", while another creator's header keeps
// the whole "Ann#77" from the profile. The three editing controls belong to the own page and the
// subscribe buttons to another's.
TEST_F(CreatorPage, TheOwnPageAndAnothersHeader) {
    me::SCustomMapInfo own = ownProfile();
    own.set_buttetin("");
    serveOwn(own);
    View* mine = openPage(true);
    for (const char* path : {"Root/Player/Btn_Setting", "Root/Page/Page_1/Btn_Publish", "Root/Player/Announcement/Btn_Edit"})
        EXPECT_TRUE(shownAt(mine, path)) << path;
    EXPECT_FALSE(shownAt(mine, "Root/Player/Btn_Subscribe"));
    EXPECT_FALSE(shownAt(mine, "Root/Player/Btn_Subscribe2"));
    EXPECT_EQ(textOf(mine, "Root/Player/AuthorName"), "Mira");
    EXPECT_EQ(textOf(mine, "Root/Player/Level/Num"), "6");
    EXPECT_EQ(textOf(mine, "Root/Player/Announcement/Tag"), "text 100231");

    // The announcement's answer refreshes it in place.
    own.set_buttetin("hello all");
    // The page is not opened again here: the same view must pick up the new text from the store
    // when the profile arrives.
    serveOwn(own);
    EXPECT_EQ(textOf(mine, "Root/Player/Announcement/Tag"), "hello all");

    // Another creator, subscribed or not: exactly one of the two buttons.
    for (bool subscribed : {false, true}) {
        SCOPED_TRACE(subscribed);
        // Whether a creator counts as subscribed comes from the viewer's own list in the store,
        // not from the creator's profile. The list is written directly and emptied first, so the
        // second round does not build on the first.
        creators().m_vecOwnSubscribes.clear();
        if (subscribed) creators().m_vecOwnSubscribes.push_back(entry("u200"));
        // The profile must be in the store before the page opens, because a page opened without
        // naming a creator takes the one whose profile came last.
        serve(otherProfile());
        View* other = openPage(false);
        for (const char* path : {"Root/Player/Btn_Setting", "Root/Page/Page_1/Btn_Publish", "Root/Player/Announcement/Btn_Edit"})
            EXPECT_FALSE(shownAt(other, path)) << path;
        EXPECT_EQ(shownAt(other, "Root/Player/Btn_Subscribe"), !subscribed);
        EXPECT_EQ(shownAt(other, "Root/Player/Btn_Subscribe2"), subscribed);
        // The id is on this button in both rounds, also in the second one, where the button is
        // hidden.
        EXPECT_EQ(at(other, "Root/Player/Btn_Subscribe")->getStringTag(), "u200");
        EXPECT_EQ(textOf(other, "Root/Player/AuthorName"), "Ann#77");
        EXPECT_EQ(textOf(other, "Root/Player/Data/Playtimes/Num"), "10");
        EXPECT_EQ(textOf(other, "Root/Player/Data/Collection/Num"), "30");
        EXPECT_EQ(textOf(other, "Root/Player/Data/Fans/Num"), "20");
        EXPECT_EQ(textOf(other, "Root/Player/Level/Num"), "5");
    }
}

// Checks the choice of tip first as a pure function over a table, then through a served profile,
// so that a wrong table and a value lost on the way to the page fail in different places.
TEST_F(CreatorPage, EmptyTabTipsOverTabsAndPrivacyValues) {
    struct Case {
        int tab;
        bool own;
        int privacy;
        int tip;
    };
    // On another's page the privacy value works differently per tab. Tab 0 changes its tip from
    // 100240 to 100242 at the values 2 and 3. Tab 2 gives 100240 for 0 and 2 but 100246 for -1, 1
    // and 3. Tab 1 gives 100244 for both values tried. The own page has one tip per tab, and a tab
    // outside 0 to 2 has none, which is written as 0.
    const Case cases[] = {
        {0, true, 0, 100241},   {1, true, 0, 100243},   {2, true, 0, 100245},   {0, false, -1, 100240},
        {0, false, 0, 100240},  {0, false, 1, 100240},  {0, false, 2, 100242},  {0, false, 3, 100242},
        {1, false, -1, 100244}, {1, false, 0, 100244},  {2, false, -1, 100246}, {2, false, 0, 100240},
        {2, false, 1, 100246},  {2, false, 2, 100240},  {2, false, 3, 100246},  {3, false, 3, 0},
        {-1, true, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << " own " << c.own << " privacy " << c.privacy);
        EXPECT_EQ(cr::emptyTabTip(c.tab, c.own, true, c.privacy), c.tip);
        EXPECT_EQ(cr::emptyTabTip(c.tab, c.own, false, c.privacy), 0) << "a list with entries shows no tip";
    }
    // The same through a served profile: an empty subscription list of a private creator.
    me::SCustomMapInfo p = otherProfile();
    // The value 2 separates the tabs: tab 2 must give 100240, as in the row {2, false, 2}, and tab
    // 0 must give 100242, as in {0, false, 2}. The press below therefore shows that the tip is
    // chosen again for the new tab from the same profile.
    p.set_openstate(2);
    serve(p);
    View* v = openPage(false, 2);
    EXPECT_TRUE(shownAt(v, "Root/Page/Empty"));
    EXPECT_EQ(textOf(v, "Root/Page/Empty/Tips"), "text 100240");
    tresk::testsupport::asPressOf(v, [&] { v->onClickTabBtn(v->tabButtons[0]); });
    EXPECT_EQ(textOf(v, "Root/Page/Empty/Tips"), "text 100242");
}

TEST_F(CreatorPage, TabsSelectAndAnIndexOutsideTheTabsOpensTheMapsTab) {
    serve(otherProfile());
    View* v = openPage(false, 0);
    // Collects what a tab looks like: its two tag nodes, the button's brightness and whether its
    // page is shown. The selected tab reads (true, false, false, true), so its button is the one
    // that is not bright; an unselected tab is the exact reverse.
    auto looks = [v](int i) {
        return std::make_tuple(nodes::shown(at(v->tabButtons[i], "Tag_1")), nodes::shown(at(v->tabButtons[i], "Tag_2")),
                               v->tabButtons[i]->isBright(), nodes::shown(v->tabPages[i]));
    };
    EXPECT_EQ(looks(0), std::make_tuple(true, false, false, true));
    tresk::testsupport::asPressOf(v, [&] { v->onClickTabBtn(v->tabButtons[1]); });
    EXPECT_EQ(v->curTabIndex, 1);
    EXPECT_EQ(looks(0), std::make_tuple(false, true, true, false));
    EXPECT_EQ(looks(1), std::make_tuple(true, false, false, true));
    EXPECT_EQ(textOf(v, "Root/Page/Empty/Tips"), "text 100244");

    // The selected tab again: the looks stay, the tip follows a list that changed meanwhile.
    creators().keepOther("u200").maps.push_back(card(1, 1));
    tresk::testsupport::asPressOf(v, [&] { v->onClickTabBtn(v->tabButtons[1]); });
    EXPECT_EQ(looks(1), std::make_tuple(true, false, false, true));
    EXPECT_FALSE(shownAt(v, "Root/Page/Empty"));

    // The tabs are numbered 0 to 2, so 7 names none of them. The page has to settle on tab 1 and
    // record that as its current index, since later fills pass curTabIndex back to initUI.
    View* odd = openPage(false, 7);
    EXPECT_EQ(odd->curTabIndex, 1);
    EXPECT_TRUE(nodes::shown(odd->tabPages[1]));
    EXPECT_FALSE(nodes::shown(odd->tabPages[0]));
    EXPECT_FALSE(nodes::shown(odd->tabPages[2]));
}

// A profile nobody on this page asked for (another creator's) lands while the page is open: the
// page's later draws still show its own creator.
TEST_F(CreatorPage, AnotherCreatorsProfileTakenMeanwhileLeavesTheOpenPageOnItsOwn) {
    // Bo's profile has a map and Ann's has none, so the two can be told apart on the map tab by
    // the card count and the empty tip, as well as by name and announcement.
    me::SCustomMapInfo b = otherProfile("u300", "Bo#5");
    *b.add_uploadlist() = card(9, 1, "u300");
    b.set_buttetin("from Bo");
    serve(b);
    View* v = openPage(false, 0);
    me::SCustomMapInfo a = otherProfile("u200", "Ann#77");
    a.set_buttetin("from Ann");
    serve(a);

    tresk::testsupport::asPressOf(v, [&] { v->onClickTabBtn(v->tabButtons[1]); });
    EXPECT_FALSE(shownAt(v, "Root/Page/Empty")) << "Bo's map tab is not empty";
    ASSERT_EQ(cards(v).size(), 1u);
    // A second fill that names no creator, as a redraw would do it. Ann's profile is now the
    // latest in the store, so taking the latest here would turn Bo's page into hers.
    v->initUI(false, v->curTabIndex);
    EXPECT_EQ(textOf(v, "Root/Player/AuthorName"), "Bo#5");
    EXPECT_EQ(textOf(v, "Root/Player/Announcement/Tag"), "from Bo");
    EXPECT_EQ(at(v, "Root/Player/Btn_Subscribe")->getStringTag(), "u300");
    EXPECT_EQ(cards(v).size(), 1u);
    EXPECT_FALSE(shownAt(v, "Root/Page/Empty"));

    // A page opened now is Ann's.
    View* ann = openPage(false, 1);
    EXPECT_EQ(textOf(ann, "Root/Player/AuthorName"), "Ann#77");
    EXPECT_TRUE(shownAt(ann, "Root/Page/Empty"));
}

// A page opened on a named creator draws that creator's kept profile, whoever's came last, and
// a page opened on one no profile is kept of draws nobody's header.
TEST_F(CreatorPage, APageOpenedOnANamedCreatorDrawsThatCreator) {
    me::SCustomMapInfo b = otherProfile("u300", "Bo#5");
    *b.add_uploadlist() = card(9, 1, "u300");
    b.set_buttetin("from Bo");
    serve(b);
    // Ann's profile is served last on purpose: the u300 row passes only if the page looks up the
    // named creator instead of taking the latest one.
    serve(otherProfile("u200", "Ann#77"));
    struct Case {
        const char* creator;
        const char* name;
        const char* notice;
        size_t cards;
    };
    // Besides the two kept creators, u9 stands for a creator with no profile in the store. Its
    // page must not borrow Ann's data, although hers came last; it keeps the id it was given and
    // has no cards.
    const Case cases[] = {{"u300", "Bo#5", "from Bo", 1}, {"u200", "Ann#77", "text 100231", 0}, {"u9", "", "text 100231", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.creator);
        // Opened without the fixture's openPage, which passes just the own flag and the tab; this
        // test needs the third argument of initUI, the creator's id.
        View* v = tresk::testsupport::openedOnScene<View>(parent, View::kClassName, 0,
                                                          [] { return View::create(); });
        EXPECT_NE(v, nullptr);
        v->initUI(false, 1, c.creator);
        EXPECT_EQ(v->creatorId, c.creator);
        EXPECT_EQ(textOf(v, "Root/Player/AuthorName"), c.name);
        EXPECT_EQ(textOf(v, "Root/Player/Announcement/Tag"), c.notice);
        EXPECT_EQ(cards(v).size(), c.cards);
        // A fill later keeps the creator it opened on.
        v->initUI(false, v->curTabIndex);
        EXPECT_EQ(v->creatorId, c.creator);
        // Closed at the end of each round, so that the next row starts without this page on the
        // scene.
        tresk::testsupport::closeAsPress(v);
    }
}

TEST_F(CreatorPage, TheBackKeyClosesOnlyAShownPage) {
    serve(otherProfile());
    View* v = openPage(false);
    // The second key press takes the page off its parent, and the last check still reads it. This
    // reference keeps the object alive until then; without it the check could read a freed page.
    engine::RefPtr<View> keep(v);
    // Hidden as a press on the page hides it.
    tresk::testsupport::asPressOf(v, [v] { v->setVisible(false); });
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(v->getParent(), parent) << "a hidden page leaves the key to others";
    v->setVisible(true);
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(v->getParent(), nullptr);
}

// One profile covers the cell's variants: today's and an older date, stars by type and score, the
// map's rating, the author's name and its fallback, and a post with no map. The post's own score
// drives the stars and the map's score drives the grade, so the two must not be mixed up.
TEST_F(CreatorPage, DynamicsCellsDatesStarsRatingsAndAuthor) {
    me::SCustomMapInfo p = otherProfile();
    *p.add_publishlist() = dynamic(1, 3, 3, kNoon - 3600, true);        // today, 11:00
    *p.add_publishlist() = dynamic(2, 3, 0, kNoon - 86400, true);       // yesterday
    *p.add_publishlist() = dynamic(3, 1, 5, kNoon, true);               // a plain message never shows stars
    *p.add_publishlist() = dynamic(4, 1, 0, kNoon, false);
    // The two ratings lie on either side of the change between the number and the text: 0.9 hides
    // the number node and shows Tips, while 3.46 shows the number, rounded to one decimal as
    // "3.5".
    p.mutable_publishlist(0)->mutable_mapinfo()->set_score(0.9);
    p.mutable_publishlist(1)->mutable_mapinfo()->set_score(3.46);
    p.mutable_publishlist(1)->mutable_mapinfo()->set_authorname("Bo");
    // Not approved: a dynamic's map carries no audit state.
    p.mutable_publishlist(2)->mutable_mapinfo()->set_iconurl("covers/unreviewed.png");
    serve(p);
    View* v = openPage(false, 0);
    const auto cells = rows(v, 0, "List_1");
    // Stops the test here when a cell is missing, since the lines below index up to cells[3].
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_NE(at(cells[0], "MapInfo"), nullptr);
    EXPECT_EQ(at(cells[3], "MapInfo"), nullptr) << "a dynamic without a map uses the plain cell";
    // A post from the server's current day shows its time, an older one its date. Both come from
    // the same clock: noon less an hour gives "11:00", noon less a day gives "2023-11-14".
    EXPECT_EQ(nodes::getText(at(cells[0], "CreationData")), "11:00");
    EXPECT_EQ(nodes::getText(at(cells[1], "CreationData")), "2023-11-14");
    // The cell's name is cut at the '#', while the map's author line further down keeps "Ann#77"
    // in full. The two are drawn by different rules from the same profile name.
    EXPECT_EQ(nodes::getText(at(cells[0], "Name")), "Ann");
    EXPECT_EQ(nodes::getText(at(cells[0], "Tag")), "said 1");

    engine::Node* stars = at(cells[0], "Score");
    EXPECT_TRUE(nodes::shown(stars));
    // Stars fill from the left: with a score of 3 the icons 1 to 3 are shown and 4 and 5 are
    // hidden.
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(nodes::shown(at(stars, "Icon_" + std::to_string(k))), k <= 3) << k;
    // Type and score both have to agree before stars appear. The second post has the right type
    // with score 0, the third has score 5 with type 1, and neither shows them.
    EXPECT_FALSE(nodes::shown(at(cells[1], "Score"))) << "score 0";
    EXPECT_FALSE(nodes::shown(at(cells[2], "Score"))) << "type 1";

    EXPECT_FALSE(nodes::shown(at(cells[0], "MapInfo/Grade/Mushroom")));
    EXPECT_TRUE(nodes::shown(at(cells[0], "MapInfo/Grade/Tips")));
    EXPECT_TRUE(nodes::shown(at(cells[1], "MapInfo/Grade/Mushroom")));
    EXPECT_EQ(nodes::getText(at(cells[1], "MapInfo/Grade/Mushroom/Num")), "3.5");
    EXPECT_EQ(nodes::getText(at(cells[0], "MapInfo/Author")), "by Ann#77") << "the page creator's name";
    EXPECT_EQ(nodes::getText(at(cells[1], "MapInfo/Author")), "by Bo");
    EXPECT_EQ(nodes::getText(at(cells[0], "MapInfo/Hot")), "hot 7");
    EXPECT_EQ(nodes::getText(at(cells[0], "MapInfo/Type")), "style1/style2");
    // Mark 4 lights Tag_2, not Tag_4: marks and tag numbers do not run in step. GridRules lists
    // the whole mapping.
    EXPECT_TRUE(nodes::shown(at(cells[0], "MapInfo/Grade/Tag/Tag_2")));
    EXPECT_EQ(at(cells[0], "MapInfo/Btn_Hot")->getStringTag(), "901");
    EXPECT_TRUE(CustomCoverIconManager::s_Instance.m_vecDownloadList.empty())
        << "an unreviewed cover is neither shown nor fetched";
    for (auto* c : cells) EXPECT_FALSE(nodes::shown(at(c, "Btn_Delete"))) << "another's page deletes nothing";
}

// A dynamic's date is told against the server's clock: a time sync that moves the clock to the
// next day draws today's post by its date, as a page opened then draws it.
TEST_F(CreatorPage, ADynamicsDateFollowsTheServersClock) {
    me::SCustomMapInfo p = otherProfile();
    *p.add_publishlist() = dynamic(1, 1, 0, kNoon - 3600, false);
    serve(p);
    View* v = openPage(false, 0);
    // Reads the list anew on each call, because a clock sync may have built the cells again and an
    // old pointer would then be stale. A list without exactly one cell gives a text that matches
    // no expected date, so the check fails instead of indexing an empty list.
    auto date = [&] {
        const auto cells = rows(v, 0, "List_1");
        return cells.size() == 1 ? nodes::getText(at(cells[0], "CreationData")) : std::string("<no cell>");
    };
    EXPECT_EQ(date(), "11:00");
    // The clock goes forward one day and then back. The post of 2023-11-15 11:00 turns from a time
    // into a date and returns to the time, so the page has to redraw on each sync and not only
    // when the day advances.
    const struct {
        int64_t now;
        const char* date;
    } syncs[] = {{kNoon + 86400, "2023-11-15"}, {kNoon, "11:00"}};
    for (const auto& sync : syncs) {
        // The harness clock is moved together with the sync message, so that both sources of the
        // server's time agree when the page redraws.
        tresk::testsupport::ScreenTestHarness::serverSeconds = static_cast<long>(sync.now);
        pto::common::SSynServerTime time;
        time.set_servertime(static_cast<uint32_t>(sync.now));
        tresk::testsupport::asHandlingOf("pto.common.SSynServerTime", [&] { CTimeMgr::Instance()->processSSynServerTime(time); });
        EXPECT_EQ(date(), sync.date) << sync.now;
    }
}

TEST_F(CreatorPage, DeletingAnOwnDynamicAsksFirst) {
    me::SCustomMapInfo p = ownProfile();
    *p.add_publishlist() = dynamic(42, 1, 0, kNoon, false);
    serveOwn(p);
    View* v = openPage(true, 0);
    const auto cells = rows(v, 0, "List_1");
    ASSERT_EQ(cells.size(), 1u);
    engine::Node* del = at(cells[0], "Btn_Delete");
    ASSERT_TRUE(nodes::shown(del));
    tresk::testsupport::asPressOf(v, [&] { v->deleteDynamic(del); });
    ASSERT_TRUE(box()->isVisible());
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    // A count of zero means something here because countAtServer first sends a probe and waits for
    // it: a delete sent by Cancel would have arrived before the probe.
    EXPECT_EQ(countAtServer<me::CPublishMsg>(), 0u);
    tresk::testsupport::asPressOf(v, [&] { v->deleteDynamic(del); });
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    const auto sent = atServer<me::CPublishMsg>(1);
    ASSERT_EQ(sent.size(), 1u);
    me::CPublishMsg expected;
    expected.set_publishtype(me::PublishType_4);
    expected.set_id(42);
    // Compares the serialized bytes, not single fields, so any further field set on the request
    // would also fail the test.
    EXPECT_EQ(harness_.sentFrames(data::LogicLink::idOf<me::CPublishMsg>())[0].body, expected.SerializeAsString())
        << "only the type and the id";
    EXPECT_EQ(rows(v, 0, "List_1").size(), 1u) << "the list waits for the server's answer";
}

// The deletion and unsubscription boxes name the page and what they ask about; a profile sent
// while the box is open that no longer holds it (the dynamic gone, the author unsubscribed
// elsewhere) leaves the Yes sending nothing, with a line that says why.
TEST_F(CreatorPage, TheDeleteAndUnsubscribeBoxesActOnWhatTheyAskedAboutOrOnNothing) {
    enum Box { kDelete, kUnsubscribe };
    struct Case {
        const char* what;
        Box box;
        bool gone;
    } cases[] = {
        {"delete, the dynamic listed", kDelete, false},
        {"delete, the dynamic gone", kDelete, true},
        {"unsubscribe, unsubscribed meanwhile", kUnsubscribe, true},
        {"unsubscribe, still subscribed", kUnsubscribe, false},
    };
    // Running totals over all rounds, because the harness keeps every message it received. They
    // grow only in rounds where Yes should send. After the four rows both stand at 1, and the
    // counts at the end compare against that.
    size_t deletes = 0, unsubscribes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        me::SCustomMapInfo own = ownProfile();
        *own.add_publishlist() = dynamic(42, 1, 0, kNoon, false);
        *own.add_subscribelist() = entry("u300");
        // Served again in each round, since a "gone" round empties one of these lists in the store
        // and the next round needs both entries back.
        serveOwn(own);
        View* v = nullptr;
        if (c.box == kDelete) {
            v = openPage(true, 0);
            tresk::testsupport::asPressOf(v, [&] { v->deleteDynamic(at(rows(v, 0, "List_1")[0], "Btn_Delete")); });
        } else {
            // The unsubscribe case runs on another creator's page. The row comes from that
            // creator's list, but its unsubscribe button appears because u300 is also in the
            // viewer's own list, served just before.
            me::SCustomMapInfo p = otherProfile();
            *p.add_subscribelist() = entry("u300", "hi");
            serve(p);
            v = openPage(false, 2);
            tresk::testsupport::asPressOf(v, [&] { v->onClickSubscribeBtn(at(rows(v, 2, "List")[0], "Btn_Subscribe2")); });
        }
        ASSERT_TRUE(box()->isVisible());
        // The subject must name the same field as the request that Yes would send: "id" of the
        // publish message with 42, or "authorid" of the subscribe message with u300.
        const BoxSubjectNames* subject = PopBoxesManager::Instance()->shownConfirmSubject();
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->field + " " + subject->id, c.box == kDelete ? "id 42" : "authorid u300");
        if (c.gone) {
            // The list of that kind sent anew, empty.
            me::SCustomMapInfo emptied = ownProfile();
            // The data type tells which list the profile carries, so each case empties the list
            // its question is about: type 2 for the dynamics, type 1 for the subscriptions.
            emptied.set_datatype(c.box == kDelete ? me::CreativeDataType_2 : me::CreativeDataType_1);
            serveOwn(emptied);
        }
        // Cleared right before the press, so that a matching line can only come from this Yes and
        // not from an earlier round.
        harness_.logs.clear();
        tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
        if (c.gone) {
            EXPECT_TRUE(harness_.logs.contains(c.box == kDelete ? "no longer holds (the dynamic left the page)"
                                                                : "no longer holds (the author is no longer subscribed)"));
        } else if (c.box == kDelete) {
            EXPECT_EQ(atServer<me::CPublishMsg>(++deletes).back().id(), 42);
        } else {
            const auto sent = atServer<me::CSubscribeAuthor>(++unsubscribes);
            EXPECT_EQ(sent.back().authorid(), "u300");
            EXPECT_FALSE(sent.back().status());
        }
        tresk::testsupport::closeAsPress(v);
        harness_.step();
    }
    // Whatever a dropped Yes might have sent was at the server before the last Yes's request.
    EXPECT_EQ(countAtServer<me::CPublishMsg>(), deletes);
    EXPECT_EQ(countAtServer<me::CSubscribeAuthor>(), unsubscribes);
}

// Checks the filter and the layout together, with positions worked out from the sizes of the real
// nodes, so the test holds when the layout's measures change.
TEST_F(CreatorPage, AnothersGridShowsOnlyVisibleMapsFourInARow) {
    struct Case {
        std::vector<int> visible;
        size_t cards;
    };
    // In the first row, map 1 is marked hidden and map 3 has no value; both are left out, so six
    // maps give four cards. An absent value counts as hidden here, while the owner's own grid
    // draws such a map as shown. Five visible maps are the smallest count that needs a second row.
    const Case cases[] = {{{1, 0, 1, -1, 1, 1}, 4}, {{1, 1, 1, 1, 1}, 5}, {{}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cards);
        me::SCustomMapInfo p = otherProfile();
        for (size_t i = 0; i < c.visible.size(); ++i) *p.add_uploadlist() = card(100 + i, c.visible[i]);
        serve(p);
        View* v = openPage(false, 1);
        const auto all = cards(v);
        ASSERT_EQ(all.size(), c.cards);
        const engine::Size view = grid(v)->getContentSize();
        const float cellW = at(v->tabPages[1], "Cell")->getContentSize().width;
        const float cellH = at(v->tabPages[1], "Cell")->getContentSize().height;
        // Four cells fill the width with three gaps between them and none at the edges. The same
        // gap is used between rows, as the fifth card's height shows.
        const float gap = (view.width - 4 * cellW) / 3;
        EXPECT_EQ(shownAt(v, "Root/Page/Empty"), c.visible.empty()) << "hidden maps still count for the tip";
        if (c.cards == 0) {
            // Without cards the inner container keeps the view's own height instead of shrinking
            // to nothing.
            EXPECT_EQ(grid(v)->getInnerContainerSize().height, view.height);
            continue;
        }
        const float h = grid(v)->getInnerContainerSize().height;
        // Positions count from the bottom, so the first row sits at the container's full height
        // less one cell. The bound of 4 keeps the check to that row when there are five cards.
        for (size_t i = 0; i < std::min<size_t>(all.size(), 4); ++i) {
            EXPECT_FLOAT_EQ(all[i]->getPositionX(), static_cast<float>(i) * (cellW + gap));
            EXPECT_FLOAT_EQ(all[i]->getPositionY(), h - cellH);
        }
        if (c.cards == 5) {
            EXPECT_FLOAT_EQ(all[4]->getPositionX(), 0.f);
            EXPECT_FLOAT_EQ(all[4]->getPositionY(), h - 2 * cellH - gap);
        }
        // With pattern 1, 0, 1 the second card drawn is the third map, so its tag is 2; with all
        // maps visible it is 1. The tag counts places in the creator's list, not places in the
        // grid.
        EXPECT_EQ(all[1]->getTag(), c.cards == 4 ? 2 : 1) << "the integer tag is the list index";
        EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Manage"));
    }
}

TEST_F(CreatorPage, GridRules) {
    EXPECT_EQ(cr::cardRows(0), 0);
    EXPECT_EQ(cr::cardRows(4), 1);
    EXPECT_EQ(cr::cardRows(5), 2);
    // Four cells of 200 take 800 of 890, and the remaining 90 over three gaps gives 30.
    EXPECT_FLOAT_EQ(cr::cardGap(890, 200), 30);
    EXPECT_FLOAT_EQ(cr::gridHeight(0, 180, 30, 400), 400) << "no card: the container's own size";
    // Nine cards need three rows: 3 * 180 plus two gaps of 30 makes 600.
    EXPECT_FLOAT_EQ(cr::gridHeight(9, 180, 30, 400), 600);
    // Index 4 is the first card of the second row, so x is 0 and y is 600 less two cells of 180
    // and one gap of 30, which is 210. Index 3 ends the first row at 3 * (200 + 30) = 690.
    const cr::CardPos fifth = cr::cardPosition(4, 200, 180, 30, 600);
    EXPECT_FLOAT_EQ(fifth.x, 0);
    EXPECT_FLOAT_EQ(fifth.y, 600 - 360 - 30);
    EXPECT_FLOAT_EQ(cr::cardPosition(3, 200, 180, 30, 600).x, 690);

    struct Medal {
        int mark;
        int tag;  // 0: the medal node hidden
    };
    // Marks 1 to 4 light the tags 1, 3, 4 and 2. Any other mark, here 7 and 0, hides the whole
    // node, and Tag_5 is lit by none of the marks tried.
    for (const Medal& m : {Medal{1, 1}, Medal{2, 3}, Medal{3, 4}, Medal{4, 2}, Medal{7, 0}, Medal{0, 0}}) {
        SCOPED_TRACE(m.mark);
        engine::Node* medal = engine::Node::create();
        for (int k = 1; k <= 5; ++k) {
            engine::Node* t = engine::Node::create();
            medal->addChild(t, 0, "Tag_" + std::to_string(k));
        }
        medal->setVisible(true);
        View::SetMapMedal(medal, m.mark);
        EXPECT_EQ(medal->isVisible(), m.tag != 0);
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(nodes::shown(medal->getChildByName("Tag_" + std::to_string(k))), k == m.tag);
    }
    // A layout without a medal node hands in null; the call has to return without touching it.
    View::SetMapMedal(nullptr, 4);

    // A style is a sum of bits, each with its own name: 5 is 1 + 4 and 15 is 1 + 2 + 4 + 8, with
    // the names joined from the lowest bit up.
    const std::pair<int, const char*> styles[] = {{0, ""}, {-3, ""}, {5, "style1/style4"}, {16, ""}, {15, "style1/style2/style4/style8"}};
    for (const auto& [style, text] : styles) {
        engine::ui::Text* t = engine::ui::Text::create();
        // Starting from another text shows that the call writes the label in each case; one that
        // returned early would leave "old" behind.
        t->setString("old");
        View::SetMapType(t, style);
        EXPECT_EQ(t->getString(), text) << style;
    }
}

TEST_F(CreatorPage, HidingOwnMapsSendsOnlyTheChangedMarks) {
    // Map 11 shown, 12 hidden, 13 without a Visible value.
    me::SCustomMapInfo p = ownProfile();
    *p.add_uploadlist() = card(11, 1, "u100");
    *p.add_uploadlist() = card(12, 0, "u100");
    *p.add_uploadlist() = card(13, -1, "u100");
    serveOwn(p);
    ASSERT_EQ(creators().m_vecOwnReleaseMaps.size(), 3u);
    View* v = openPage(true, 1);
    auto all = cards(v);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage"));
    // While the grid lives, a card's string tag holds its current mark, "1" shown or "0" hidden.
    // The confirm compares these marks with the store's maps, and the opacity follows them: 255
    // for shown, 153 (60 percent) for hidden.
    EXPECT_EQ(all[1]->getStringTag(), "0");
    EXPECT_EQ(at(all[1], "Map")->getOpacity(), 153);
    EXPECT_EQ(at(all[1], "Map/Name")->getOpacity(), 153);
    EXPECT_EQ(all[2]->getStringTag(), "1") << "an absent value is drawn shown";
    EXPECT_EQ(at(all[2], "Map")->getOpacity(), 255);

    tresk::testsupport::asPressOf(v, [&] { v->onClickManegeMapBtn(nullptr); });
    EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage/FilterView"));
    tresk::testsupport::asPressOf(v, [&] { v->onClickManageHideBtn(nullptr); });
    EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Manage/FilterView"));
    EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
    EXPECT_EQ(textOf(v, "Root/Page/Page_2/Tips"), "text 100265");
    // The button on a card offers the change, not the state: a shown card offers Hide, and a
    // hidden one offers Show.
    EXPECT_TRUE(nodes::shown(at(all[0], "Btn_Hide/Hide")));
    EXPECT_TRUE(nodes::shown(at(all[1], "Btn_Hide/Show")));

    // 12 toggled twice (no entry), 11 marked hidden, 13 untouched (absent reads false: sent true).
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[1], "Btn_Hide")); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[1], "Btn_Hide")); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[0], "Btn_Hide")); });
    EXPECT_EQ(at(all[0], "Map")->getOpacity(), 153);
    tresk::testsupport::asPressOf(v, [&] { v->onClickConfirmManageBtn(nullptr); });
    auto sent = atServer<me::CSetMapVisible>(1);
    ASSERT_EQ(sent.size(), 1u);
    // Marks against stored values: 11 is marked hidden but stored shown, so it is sent; 12 is
    // hidden in both, so it is not; 13 is marked shown while its missing value reads as false, so
    // it is sent too. The entries come in list order.
    ASSERT_EQ(sent[0].mapvisibleinfo_size(), 2);
    EXPECT_EQ(sent[0].mapvisibleinfo(0).mapid(), 11u);
    EXPECT_FALSE(sent[0].mapvisibleinfo(0).visible());
    EXPECT_EQ(sent[0].mapvisibleinfo(1).mapid(), 13u);
    EXPECT_TRUE(sent[0].mapvisibleinfo(1).visible());
    EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm")) << "editing until the answer";

    // The answer: the marks stay, the toggles go.
    me::SSetMapVisible answer;
    *answer.add_mapvisibleinfo() = sent[0].mapvisibleinfo(0);
    *answer.add_mapvisibleinfo() = sent[0].mapvisibleinfo(1);
    ASSERT_TRUE(harness_.deliver(data::LogicLink::idOf<me::SSetMapVisible>(), answer));
    harness_.handleAll();
    // The cards fetched before the answer are read again here, so the answer must update the
    // existing cards. A grid built anew would leave these pointers stale.
    EXPECT_EQ(all[0]->getStringTag(), "0");
    EXPECT_EQ(at(all[0], "Map")->getOpacity(), 153);
    EXPECT_FALSE(nodes::shown(at(all[0], "Btn_Hide")));
    EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
    EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Tips"));

    // Cancel puts every card back to its map's value.
    tresk::testsupport::asPressOf(v, [&] { v->onClickManageHideBtn(nullptr); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[0], "Btn_Hide")); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[2], "Btn_Hide")); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickCancelManageBtn(nullptr); });
    // Map 11 goes back to hidden, not to how it first looked, because the store took over the
    // answer above. Cancel returns to the stored value, not to the state the page opened with.
    EXPECT_EQ(all[0]->getStringTag(), "0");
    EXPECT_EQ(at(all[0], "Map")->getOpacity(), 153);
    EXPECT_EQ(all[2]->getStringTag(), "1");
    EXPECT_EQ(at(all[2], "Map")->getOpacity(), 255);
    EXPECT_FALSE(nodes::shown(at(all[2], "Btn_Hide")));
}

// The page draws whole on the creator store's events, but while the player manages his maps
// the grid and his toggles stay: a head downloaded or a subscription changed meanwhile no longer
// drops the manage bar and his choices.
TEST_F(CreatorPage, AStoreChangeWhileManagingKeepsTheToggles) {
    me::SCustomMapInfo p = ownProfile();
    *p.add_uploadlist() = card(11, 1, "u100");
    *p.add_uploadlist() = card(12, 1, "u100");
    serveOwn(p);
    View* v = openPage(true, 1);
    auto all = cards(v);
    ASSERT_EQ(all.size(), 2u);
    tresk::testsupport::asPressOf(v, [&] { v->onClickManageHideBtn(nullptr); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[0], "Btn_Hide")); });
    // Taken straight from the singleton, since the local name hides the fixture's bus() within
    // this test.
    LogicEventSystem& bus = *Singleton<LogicEventSystem>::ms_Singleton;
    for (LogicEventSet* set : {&bus.CustomHeadIconDownload, bus.PlayerSubscribeUpdate, bus.MapVisibleChange}) {
        ASSERT_NE(set, nullptr);
        testsupport::fireSet(*set, LogicEventArgs());
        // Compares node pointers, so a rebuilt grid with equal cards would still fail. It also
        // stops the test before the lines below read cards that no longer exist.
        ASSERT_EQ(cards(v), all) << "the grid was built again";
        EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
        EXPECT_EQ(all[0]->getStringTag(), "0");
        EXPECT_EQ(all[1]->getStringTag(), "1");
        EXPECT_TRUE(nodes::shown(at(all[1], "Btn_Hide")));
    }
    // Once he leaves managing, the next change builds the grid from the store again.
    tresk::testsupport::asPressOf(v, [&] { v->onClickCancelManageBtn(nullptr); });
    bus.CustomHeadIconDownload.FireEvent(engine::doors::key(), LogicEventArgs(), true);
    // Fetched again because this event rebuilds the grid, and the old pointers may not be used
    // after it.
    all = cards(v);
    ASSERT_EQ(all.size(), 2u);
    // The toggle on map 11 was never confirmed, so the store still says shown, and the rebuilt
    // card follows the store.
    EXPECT_EQ(all[0]->getStringTag(), "1");
    EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
}

// The manage menu is the player's: a page opened hides it, its button opens and closes it, and
// a redraw of the grid on a store change leaves it as he left it.
TEST_F(CreatorPage, TheManageMenuStaysAsThePlayerLeftItOverARedraw) {
    me::SCustomMapInfo p = ownProfile();
    *p.add_uploadlist() = card(11, 1, "u100");
    serveOwn(p);
    View* v = openPage(true, 1);
    const std::string menu = "Root/Page/Page_2/Manage/FilterView";
    EXPECT_FALSE(shownAt(v, menu));
    LogicEventSystem& bus = *Singleton<LogicEventSystem>::ms_Singleton;
    for (const bool open : {true, false}) {
        SCOPED_TRACE(open ? "opened" : "closed again");
        // The same button opens the menu in the first round and closes it in the second. Both
        // states have to outlast a redraw, which a redraw that simply hid the menu would fail in
        // the first round.
        tresk::testsupport::asPressOf(v, [&] { v->onClickManegeMapBtn(nullptr); });
        EXPECT_EQ(shownAt(v, menu), open);
        bus.MapVisibleChange->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        // A second way to cause a redraw: after the bare event, the own profile arrives again and
        // refills the store.
        serveOwn(p);
        ASSERT_EQ(cards(v).size(), 1u);
        EXPECT_EQ(shownAt(v, menu), open);
    }
}

// Managing ends on the answer to the page's own confirm: the answer to a page closed before
// redraws the marks of an idle page and leaves a page the player manages as he left it.
TEST_F(CreatorPage, OnlyThePagesOwnConfirmAnswerEndsItsManaging) {
    me::SCustomMapInfo p = ownProfile();
    *p.add_uploadlist() = card(11, 1, "u100");
    *p.add_uploadlist() = card(12, 1, "u100");
    serveOwn(p);
    // Plays the server's part by confirming exactly the entries it was sent, so the store ends up
    // with what the page asked for.
    const auto answerOf = [](const me::CSetMapVisible& sent) {
        me::SSetMapVisible answer;
        for (const auto& v : sent.mapvisibleinfo()) *answer.add_mapvisibleinfo() = v;
        return answer;
    };
    // The first page hides 11, confirms, and is closed before the answer.
    View* first = openPage(true, 1);
    tresk::testsupport::asPressOf(first, [&] { first->onClickManageHideBtn(nullptr); });
    tresk::testsupport::asPressOf(first, [&] { first->onClickHideOrShowBtn(at(cards(first)[0], "Btn_Hide")); });
    tresk::testsupport::asPressOf(first, [&] { first->onClickConfirmManageBtn(nullptr); });
    // The answer is built now but delivered later, when the page that asked is gone and another
    // one is managing.
    const me::SSetMapVisible lateAnswer = answerOf(atServer<me::CSetMapVisible>(1).back());
    tresk::testsupport::closeAsPress(first);
    harness_.step();

    // The second manages 12 when the first's answer comes.
    View* v = openPage(true, 1);
    auto all = cards(v);
    ASSERT_EQ(all.size(), 2u);
    tresk::testsupport::asPressOf(v, [&] { v->onClickManageHideBtn(nullptr); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[1], "Btn_Hide")); });
    ASSERT_TRUE(harness_.deliver(data::LogicLink::idOf<me::SSetMapVisible>(), lateAnswer));
    harness_.handleAll();
    EXPECT_FALSE(creators().m_vecOwnReleaseMaps[0].visible()) << "the store holds the answer";
    EXPECT_TRUE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
    EXPECT_TRUE(nodes::shown(at(all[1], "Btn_Hide")));
    // This page never toggled map 11, so its card takes the stored value, which the late answer
    // has just set to hidden. A card the player did toggle keeps his mark, as the next check shows
    // for 12.
    EXPECT_EQ(all[0]->getStringTag(), "0") << "an untouched card is drawn from the store";
    EXPECT_EQ(all[1]->getStringTag(), "0") << "the player's choice stays";

    // Its own answer ends the managing: only its own choice was sent.
    tresk::testsupport::asPressOf(v, [&] { v->onClickConfirmManageBtn(nullptr); });
    const me::SSetMapVisible own = answerOf(atServer<me::CSetMapVisible>(2).back());
    // Map 11 is now hidden both on its card and in the store, so it is no change any more and only
    // 12 goes out. If the late answer had left card 11 on "1", this confirm would have sent it as
    // shown again.
    ASSERT_EQ(own.mapvisibleinfo_size(), 1);
    EXPECT_EQ(own.mapvisibleinfo(0).mapid(), 12u);
    ASSERT_TRUE(harness_.deliver(data::LogicLink::idOf<me::SSetMapVisible>(), own));
    harness_.handleAll();
    EXPECT_FALSE(shownAt(v, "Root/Page/Page_2/Manage/Btn_Confirm"));
    EXPECT_FALSE(nodes::shown(at(all[1], "Btn_Hide")));
    EXPECT_EQ(all[0]->getStringTag(), "0");
    EXPECT_EQ(all[1]->getStringTag(), "0");
}

TEST_F(CreatorPage, AConfirmPairsCardsWithMapsByIdAfterTheListWasReordered) {
    creators().m_vecOwnReleaseMaps = {card(21, 1, "u100"), card(22, 0, "u100"), card(23, 1, "u100")};
    View* v = openPage(true, 1);
    auto all = cards(v);
    ASSERT_EQ(all.size(), 3u);
    tresk::testsupport::asPressOf(v, [&] { v->onClickManageHideBtn(nullptr); });
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[0], "Btn_Hide")); });  // 21 hidden
    // A reply reorders the list and drops 23 before the confirm.
    creators().m_vecOwnReleaseMaps = {card(22, 0, "u100"), card(21, 1, "u100")};
    tresk::testsupport::asPressOf(v, [&] { v->onClickConfirmManageBtn(nullptr); });
    auto sent = atServer<me::CSetMapVisible>(1);
    ASSERT_EQ(sent[0].mapvisibleinfo_size(), 1);
    EXPECT_EQ(sent[0].mapvisibleinfo(0).mapid(), 21u);
    EXPECT_FALSE(sent[0].mapvisibleinfo(0).visible());

    // The cancel after it reads each card's own map; the card of the dropped map keeps its look.
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[1], "Btn_Hide")); });  // 22 marked shown
    tresk::testsupport::asPressOf(v, [&] { v->onClickHideOrShowBtn(at(all[2], "Btn_Hide")); });  // 23 marked hidden
    // No answer came to the confirm, so the page is still managing and the toggles above took
    // effect. Cancel puts 21 back to shown and 22 back to hidden from their maps. For 23 it finds
    // no map to read, so the mark just made stays.
    tresk::testsupport::asPressOf(v, [&] { v->onClickCancelManageBtn(nullptr); });
    EXPECT_EQ(all[0]->getStringTag(), "1") << "21 is still shown in the list";
    EXPECT_EQ(all[1]->getStringTag(), "0");
    EXPECT_EQ(all[2]->getStringTag(), "0");

    // The first mark names a map that exists, but 21 is stored as shown and marked as shown, so it
    // is no change. Each of the four marks is thus dropped, and the result is empty.
    const std::vector<cr::CardMark> marks = {{"21", true}, {"x", false}, {"", false}, {"99", false}};
    EXPECT_TRUE(cr::visibilityChanges(marks, creators().m_vecOwnReleaseMaps).empty())
        << "tags that are no id, and maps that are gone, send nothing";
}

TEST_F(CreatorPage, TappingACardSelectsTheMapAndOpensItsDetailPage) {
    me::SCustomMapInfo own = ownProfile();
    *own.add_uploadlist() = card(31, 1, "u100");
    serveOwn(own);
    View* mine = openPage(true, 1);
    tresk::testsupport::asPressOf(mine, [&] { mine->onClickMap(at(cards(mine)[0], "Map/Btn_Hot")); });
    EXPECT_EQ(curMapId(), 31u);
    EXPECT_EQ(mgr().m_iCurVersionIndex, -1) << "the own map's test version";
    // The detail page hangs under the creator page it was opened from, so it is looked up there
    // and not on the scene.
    EXPECT_NE(mine->getChildByName(Page::WND_NAME), nullptr);

    serve([] {
        me::SCustomMapInfo p = otherProfile();
        *p.add_uploadlist() = card(32, 1);
        return p;
    }());
    View* other = openPage(false, 1);
    tresk::testsupport::asPressOf(other, [&] { other->onClickMap(at(cards(other)[0], "Map/Btn_Hot")); });
    EXPECT_EQ(curMapId(), 32u);
    EXPECT_NE(other->getChildByName(Page::WND_NAME), nullptr);
    // The first creator page is still open, yet its detail page is gone: opening the second one
    // took it away.
    EXPECT_EQ(mine->getChildByName(Page::WND_NAME), nullptr) << "one detail page under the main scene";
}

TEST_F(CreatorPage, SubscriptionButtonsAndVisits) {
    // The viewer follows u300 alone, and the profile's three entries give one row of each kind:
    // u300 can be unsubscribed, u400 can be subscribed, and u100 is the viewer himself, whose row
    // has neither button.
    creators().m_vecOwnSubscribes = {entry("u300")};
    me::SCustomMapInfo p = otherProfile();
    *p.add_subscribelist() = entry("u300", "hi");
    *p.add_subscribelist() = entry("u400");
    *p.add_subscribelist() = entry("u100");
    serve(p);
    View* v = openPage(false, 2);
    auto list = rows(v, 2, "List");
    ASSERT_EQ(list.size(), 3u);
    struct Row {
        bool subscribe, unsubscribe;
    };
    const Row expected[] = {{false, true}, {true, false}, {false, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodes::shown(at(list[i], "Btn_Subscribe")), expected[i].subscribe);
        EXPECT_EQ(nodes::shown(at(list[i], "Btn_Subscribe2")), expected[i].unsubscribe);
    }
    EXPECT_EQ(nodes::getText(at(list[0], "Tag")), "hi");
    EXPECT_EQ(nodes::getText(at(list[1], "Tag")), "text 100231");
    EXPECT_EQ(nodes::getText(at(list[1], "Level/Num")), "3");
    EXPECT_EQ(nodes::getText(at(list[1], "Name")), "nu400");

    // Subscribing goes at once; unsubscribing asks, and Cancel sends nothing.
    tresk::testsupport::asPressOf(v, [&] { v->onClickSubscribeBtn(at(list[1], "Btn_Subscribe")); });
    auto sent = atServer<me::CSubscribeAuthor>(1);
    EXPECT_EQ(sent.back().authorid(), "u400");
    EXPECT_TRUE(sent.back().status());
    tresk::testsupport::asPressOf(v, [&] { v->onClickSubscribeBtn(at(list[0], "Btn_Subscribe2")); });
    ASSERT_TRUE(box()->isVisible());
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    EXPECT_EQ(countAtServer<me::CSubscribeAuthor>(), 1u);
    tresk::testsupport::asPressOf(v, [&] { v->onClickSubscribeBtn(at(list[0], "Btn_Subscribe2")); });
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    sent = atServer<me::CSubscribeAuthor>(2);
    EXPECT_EQ(sent.back().authorid(), "u300");
    EXPECT_FALSE(sent.back().status());

    // The subscription list's answer rebuilds the rows and the header.
    me::SCustomMapInfo mine = ownProfile();
    *mine.add_subscribelist() = entry("u200");
    // The new own list holds u200, the creator this page shows, and so the header changes to the
    // unsubscribe button. The rows are rebuilt as well, so the pointers in list are stale from
    // here on.
    serveOwn(mine);
    EXPECT_TRUE(shownAt(v, "Root/Player/Btn_Subscribe2"));
    EXPECT_FALSE(shownAt(v, "Root/Player/Btn_Subscribe"));

    // The own page: every row only unsubscribes.
    View* own = openPage(true, 2);
    list = rows(own, 2, "List");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_FALSE(nodes::shown(at(list[0], "Btn_Subscribe")));
    EXPECT_TRUE(nodes::shown(at(list[0], "Btn_Subscribe2")));

    // Visits: the viewer's own entry opens the own page without a request; another's asks.
    int opened = 0;
    Int2Args seen;
    struct Handler : ILogicEventHandler {} h;
    bus().ShowCreativeInfo->RegisterCallback(engine::doors::key(), &h, [&](const LogicEventArgs& a) {
        // Copied, because the event's arguments are only lent to the callback and the checks run
        // after it returned.
        seen = static_cast<const Int2Args&>(a);
        ++opened;
        return true;
    });
    list = rows(v, 2, "List");
    // Counted after a probe, so an earlier page's request still on its way is in the count.
    const size_t asked = countAtServer<me::CCustomMapInfo>();
    tresk::testsupport::asPressOf(v, [&] { v->onVisitOtherCreativeInfo(at(list[2], "Back")); });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(seen.value1, 1);
    EXPECT_EQ(seen.value2, 1);
    EXPECT_EQ(countAtServer<me::CCustomMapInfo>(), asked);
    tresk::testsupport::asPressOf(v, [&] { v->onVisitOtherCreativeInfo(at(list[1], "Head")); });
    const auto asks = atServer<me::CCustomMapInfo>(asked + 1);
    EXPECT_EQ(asks.back().userid(), "u400");
    EXPECT_EQ(asks.back().type(), 0);
    // The callback refers to h, seen and opened, which end with this test, so it has to leave the
    // bus before they do.
    bus().ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &h);
}

TEST_F(CreatorPage, RefusedRequestsShowTheTip) {
    me::SCustomMapInfo p = ownProfile();
    *p.add_uploadlist() = card(41, 1, "u100");
    *p.add_publishlist() = dynamic(5, 1, 0, kNoon, false);
    serveOwn(p);
    View* v = openPage(true, 1);
    // Cut after the page was filled, so that the page has its data and only the sending fails.
    harness_.disconnect();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"map visibility", [&] { tresk::testsupport::asPressOf(v, [&] { v->onClickConfirmManageBtn(nullptr); }); }},
        {"subscribe",
         [&] {
             // The own page hides this button, so the test hands it to the handler directly.
             tresk::testsupport::asPressOf(v, [&] { v->onClickSubscribeBtn(at(v, "Root/Player/Btn_Subscribe")); });
         }},
        {"visit", [&] {
             engine::Node* n = engine::Node::create();
             n->setStringTag("u500");
             tresk::testsupport::asPressOf(v, [&] { v->onVisitOtherCreativeInfo(n); });
         }},
        {"delete", [&] {
             // The list of dynamics is filled although the page opened on the maps tab, so its row
             // can be used without changing tabs. The tip is due after Yes, since the box comes
             // before any sending.
             tresk::testsupport::asPressOf(v, [&] { v->deleteDynamic(at(rows(v, 0, "List_1")[0], "Btn_Delete")); });
             tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        views.tips.clear();
        s.act();
        // The tips are cleared before each step and compared as a whole list, so a step that shows
        // the tip twice fails as well as one that shows none.
        EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"});
    }
}

}  // namespace
}  // namespace workshoptest

namespace workshoptest {
namespace {

// The road a player walks: from the own page's subscriptions to another creator's page (the
// lobby's opener and the app's answer make it), a subscription, and one of their maps opened.
TEST_F(CreatorPage, AVisitFromASubscriptionThenSubscribeAndOpenAMap) {
    app::installLobbyModeAnswer();
    struct Lobby : ILogicEventHandler {} lobby;
    // Stands in for the lobby's own listener: it runs the real opener on the scene. The local
    // object serves as the key under which the callback is registered and later removed.
    bus().ShowCreativeInfo->RegisterCallback(engine::doors::key(), &lobby, [this](const LogicEventArgs& a) {
        lobby::openCreatorPageOn(scene, a, [] {
            lobby::Place p;
            p.className = p.name = "CreativePlayerInfoView";
            p.z = 200;
            return p;
        }());
        return true;
    });
    // Looked up by name each time, because each opening replaces the page and a kept pointer would
    // refer to the old one.
    auto page = [this] { return dynamic_cast<View*>(scene->getChildByName(View::kClassName)); };

    me::SCustomMapInfo mine = ownProfile();
    *mine.add_subscribelist() = entry("u200");
    serveOwn(mine);
    // The room lobby's subscriptions button.
    tresk::testsupport::asPressOf(std::string("GameLobby"), [] { ui::common::openCreatorPage(true, 2); });
    ASSERT_NE(page(), nullptr) << "the own page on the subscriptions tab";
    EXPECT_TRUE(page()->isOwnPage);
    EXPECT_EQ(page()->curTabIndex, 2);
    // Opened whole on whose page and its tab: a copy made again from its record draws the same.
    tresk::testsupport::expectCopyDrawsAsWindow(page(), scene);

    // The visit: the request, then the server's answer replaces the page.
    View* before = page();
    tresk::testsupport::asPressOf(before, [&] { before->onVisitOtherCreativeInfo(at(rows(before, 2, "List")[0], "Back")); });
    // Two are awaited because the own profile above was asked for too; the visit's request is the
    // second.
    const auto asks = atServer<me::CCustomMapInfo>(2);
    EXPECT_EQ(asks.back().userid(), "u200");
    me::SCustomMapInfo ann = otherProfile();
    *ann.add_uploadlist() = card(77, 1);
    serve(ann);
    // The answer has replaced the page, so from here on the earlier pointer may not be used. A
    // visit opens on tab 1, the maps, although the player left from tab 2.
    View* other = page();
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isOwnPage);
    EXPECT_EQ(other->curTabIndex, 1);
    int pages = 0;
    // Adds one for each child with the page's name; a replaced page that stayed on the scene would
    // make it 2.
    for (engine::Node* c : scene->getChildren()) pages += c->getName() == View::kClassName;
    EXPECT_EQ(pages, 1);

    // The viewer already follows u200 here, so the header offers unsubscribing. Emptying the list
    // directly fires no event, and the header is therefore redrawn by hand before the subscribe
    // button is pressed.
    creators().m_vecOwnSubscribes.clear();
    other->initSubscribeInfo();
    tresk::testsupport::asPressOf(other, [&] { other->onClickSubscribeBtn(at(other, "Root/Player/Btn_Subscribe")); });
    EXPECT_TRUE(atServer<me::CSubscribeAuthor>(1).back().status());

    tresk::testsupport::asPressOf(other, [&] { other->onClickMap(at(cards(other)[0], "Map/Btn_Hot")); });
    EXPECT_EQ(curMapId(), 77u);
    EXPECT_NE(other->getChildByName(Page::WND_NAME), nullptr);
    // Removed before the local handler and the captured objects end, and ahead of the answer
    // installed at the start, so the teardown runs in the reverse order of the setup.
    bus().ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &lobby);
    app::uninstallLobbyModeAnswer();
}

}  // namespace
}  // namespace workshoptest
