// The workshop's main page, the map-size dialog and the user agreement over the real workshop
// model: the rules as tables, then the page's rows, level, buttons and events, the dialog's two
// modes and the agreement's three buttons.

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "config/Role/ProfileRecords.h"
#include "testkit/AppWays.h"
#include "data/StoreEvents.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TableView.h"
#include "events/LogicEventArgs.h"
#include "tests/support/RecordCopy.h"
#include "tests/workshop/MapDetailFixture.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/screens/WorkshopMainUILayer.h"
#include "workshop/screens/WorkshopUserAgreementHUD.h"

namespace workshoptest {
namespace {

namespace mp = workshop::mainpage;
namespace ms = workshop::mapsize;
using Main = WorkshopMainUILayer;
using Dialog = CreateCustomMapHUD;
using Agreement = WorkshopUserAgreementHUD;

// Seconds of a local calendar time (TZ is pinned by the harness).
int64_t local(int y, int mon, int d, int h, int min) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so local(2024, 1, 1, ...) stores 124 and
    // 0.
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = min;
    // A negative tm_isdst lets mktime decide from the zone whether daylight saving applies; the
    // zeroed struct would otherwise claim that it does not.
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

TEST(WorkshopMainRules, RowsLevelAndSizeScale) {
    // Three slots make a row and a started row counts whole, so 4 maps need 2 rows and 7 need 3.
    // While the list is not loaded there are no rows, whatever the count says.
    const std::tuple<int, bool, int> rows[] = {{0, true, 0}, {1, true, 1}, {3, true, 1}, {4, true, 2}, {5, true, 2},
                                               {6, true, 2}, {7, true, 3}, {5, false, 0}};
    for (const auto& [count, loaded, expect] : rows) EXPECT_EQ(mp::rowCount(count, loaded), expect) << count;

    struct Level {
        int64_t exp;
        bool hasNext;
        int64_t next;
        int bar;
    };
    // The bar is the whole percent of the next level's experience, cut down and held within 0 to
    // 100: 150 of 400 is 37.5 and shows 37. 30000000 * 100 and 4294967295 do not fit 32 signed
    // bits, so these rows need 64-bit arithmetic. A next value of 0 must give an empty bar rather
    // than a division by zero, and having no next level means the top level with a full bar.
    const Level levels[] = {{150, true, 400, 37},       {30000000, true, 60000000, 50}, {0, true, 0, 0},
                            {500, true, 400, 100},      {-5, true, 400, 0},             {77, false, 0, 100},
                            {4294967295LL, true, 1, 100}};
    for (const Level& l : levels) {
        const auto v = mp::levelView(l.exp, l.hasNext, l.next);
        EXPECT_EQ(v.bar, l.bar) << l.exp << " of " << l.next;
        EXPECT_EQ(v.top, !l.hasNext);
    }
    // The id is the following level times 10000 plus 109, so level 1 gives 2 * 10000 + 109 =
    // 20109.
    EXPECT_EQ(mp::nextLevelRecordId(1), 20109);
    EXPECT_EQ(mp::nextLevelRecordId(3), 40109);
    // This is the largest level whose id still fits an int: 214748 * 10000 + 109 = 2147480109,
    // just under 2147483647. The levels in the loop below leave the int range on one side or the
    // other and give 0 instead of a wrapped id.
    EXPECT_EQ(mp::nextLevelRecordId(214747), 2147480109);
    for (int level : {214748, 900000370, INT32_MAX, -214750, INT32_MIN}) EXPECT_EQ(mp::nextLevelRecordId(level), 0) << level;

    // Blocks become a slider percent and come back through a value of four units per block. Both
    // steps round, so each of the 15 sizes is checked: 8 blocks are 53 percent, 53 percent is the
    // value 32, and 32 / 4 is 8 again.
    for (int b = 1; b <= 15; ++b) EXPECT_EQ(ms::valueOfPercent(ms::percentOfBlocks(b)) / 4, b) << b;
    // Sizes outside 1 to 15 blocks are pulled to the nearer end, so 0 and -3 get the 7 percent of
    // one block, and 16 and 20 get the full 100.
    const std::pair<int, int> presets[] = {{0, 7}, {-3, 7}, {8, 53}, {15, 100}, {16, 100}, {20, 100}};
    for (const auto& [blocks, percent] : presets) EXPECT_EQ(ms::percentOfBlocks(blocks), percent) << blocks;
    // The lowest step covers 0 to 7 percent, so a slider pushed fully left still gives one block
    // of 4 and not an empty map.
    for (int p = 0; p <= 7; ++p) EXPECT_EQ(ms::valueOfPercent(p), 4) << p;
    EXPECT_EQ(ms::valueOfPercent(50), 32);
    EXPECT_EQ(ms::valueOfPercent(100), 60);
}

TEST(WorkshopMainRules, LastPlayedByCalendarFields) {
    // POSIX reads this as a zone eight hours ahead of UTC without daylight saving. It has to be
    // set, and read in by tzset, before the table below is built, because local() turns its
    // calendar times into seconds there.
    setenv("TZ", "CST-8", 1);
    tzset();
    // The args field is the number of arguments the text takes: none for never played, one for
    // years, months or days, two for hours and minutes.
    struct Case {
        int64_t then, now;
        int text, arg1, arg2, args;
    };
    // The text follows the largest calendar field that differs, not the time elapsed. From 31
    // December 23:00 to 1 January 00:30 is 90 minutes and still reads as one year; ten minutes
    // either side of midnight reads as one day. On the same day the first argument is the
    // difference of the hours, while the second is the minute of the earlier time itself: 8:45
    // seen at 14:05 gives 6 and 45. A time of zero or less means never played.
    const Case cases[] = {
        {0, local(2024, 1, 1, 10, 0), 3512, 0, 0, 0},
        {-7, local(2024, 1, 1, 10, 0), 3512, 0, 0, 0},
        {local(2023, 12, 31, 23, 0), local(2024, 1, 1, 0, 30), 3511, 1, 0, 1},
        {local(2024, 3, 5, 12, 0), local(2024, 5, 1, 9, 0), 3510, 2, 0, 1},
        {local(2024, 3, 9, 23, 50), local(2024, 3, 10, 0, 10), 3509, 1, 0, 1},
        {local(2024, 3, 10, 8, 45), local(2024, 3, 10, 14, 5), 3508, 6, 45, 2},
        {local(2024, 3, 10, 14, 1), local(2024, 3, 10, 14, 59), 3508, 0, 1, 2},
        // Later than now: played just now.
        {local(2024, 3, 10, 14, 30), local(2024, 3, 10, 12, 5), 3508, 0, 5, 2},
        {local(2024, 3, 11, 0, 10), local(2024, 3, 10, 23, 50), 3508, 0, 50, 2},
        {local(2025, 1, 1, 0, 0), local(2024, 12, 31, 23, 59), 3508, 0, 59, 2},
        {INT32_MAX, local(2024, 3, 10, 9, 0), 3508, 0, 0, 2},
    };
    for (const Case& c : cases) {
        const auto r = mp::lastPlayed(c.then, c.now);
        SCOPED_TRACE(c.then);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.arg1, c.arg1);
        EXPECT_EQ(r.arg2, c.arg2);
        EXPECT_EQ(r.args, c.args);
    }
}

// Opens the main page on the detail page's fixture and adds short ways to its nodes, rows, slots
// and dialogs. Paths given to at() start at the page's own node, while the slot and dialog helpers
// start from the row or node they are handed.
class MainPage : public DetailPageTest {
protected:
    void SetUp() override {
        DetailPageTest::SetUp();
        // The texts are short and keep their #1 and #2 places, so a result such as "hot 11" shows
        // at once which text id was picked and which argument went in.
        const std::pair<int, const char*> texts[] = {
            {15033, "#1/#2"},        {100154, "hot #1"},     {100162, "limit #1"},  {100194, "by #1"},
            {100196, "reset?"},      {100270, "level #1"},   {3508, "#1h #2m"},     {3509, "#1 days"},
            {3511, "#1 years"},      {3512, "never"},        {100170, "new map"},   {100171, "resize"},
            {100168, "new tips"},    {100169, "resize tips"}, {100199, "rebuilding"}};
        for (const auto& [id, text] : texts) tresk::testsupport::addUiText(id, text);
        // The limit test relies on this number: it creates with 4 maps, is refused with 5 and
        // expects the tip "limit 5".
        WorkshopMgr::s_iMaxUploadMapNum = 5;
    }
    void TearDown() override {
        // The limit, the return target and the language live outside the fixture and would carry
        // over into the next test. Resetting them here, and not at the end of the tests that
        // change them, also covers a test that an ASSERT ended early.
        WorkshopMgr::s_iMaxUploadMapNum = 5;
        SceneManager::Instance()->m_iLobbyReturnTarget = 0;
        engine::setCurrentLanguage(0);
        DetailPageTest::TearDown();
    }
    // `n` own maps named m0, m1, ...; the last with an author.
    void ownMaps(int n) {
        // Index -1 asks for a new entry, so calls add up: ownMaps(4) followed by ownMaps(1) leaves
        // five maps. Names and interest start again at m0 and 10 in each call.
        for (int i = 0; i < n; ++i) {
            // ASSERT leaves this helper but not the test that called it, so after a failure here
            // the test runs on with fewer maps.
            ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
            MapInfo* e = mgr().m_pCurMapInfo;
            e->mutable_testmap()->set_mapname("m" + std::to_string(i));
            e->set_interest(10 + i);
            if (i == n - 1) e->set_authorname("Ann");
        }
        mgr().DeinitCurMapInfo();
    }
    // Exp is the experience needed for the level the record belongs to. A test therefore passes
    // the id from nextLevelRecordId, and level 3 with a record of 400 shows as "150/400".
    static void levelRecord(int id, int exp) { workshoptables::addRow<config::Role::CustomMapLevelConfig>(id)->Exp = exp; }
    static int ownMapCount() { return mgr().m_pWorkshopMapInfo != nullptr ? mgr().m_pWorkshopMapInfo->uploadlist_size() : 0; }
    // Entries into the editor scene; the test's main scene is made current again after each.
    int editorEntries() {
        // The count runs over the whole log, so callers take it before an action and compare it
        // with the count after.
        const int n = harness_.logs.count("new_scene = 6");
        SceneManager::Instance()->m_pCurScene = scene;
        SceneManager::Instance()->m_eSceneType = Scene_Main;
        return n;
    }
    static void fireCoverDownload() { events()->CoverIconDownload->FireEvent(engine::doors::key(), LogicEventArgs(), true); }
    Main* openPage() {
        // In the press of the lobby's workshop button.
        Main* page = tresk::testsupport::openedInPressOf<Main>(parent, parent, Main::kHallName, 0,
                                                               [] { return Main::create(); });
        // gtest allows ASSERT only in functions that return void, so a null page is reported here
        // and still returned. A test that cannot go on without the page has to check it itself.
        EXPECT_NE(page, nullptr);
        return page;
    }
    static engine::Node* at(Main* p, const std::string& path) { return nodes::child(p->pageNode(), path); }
    static engine::ui::TableViewCell* row(Main* p, long r) { return p->mapTableView()->cellAtIndex(r); }
    // Rows count from 0 and slots from 1: the map with index i sits in row i / 3, slot i % 3 + 1,
    // so index 4 is slot(page, 1, 2).
    static engine::Node* slot(Main* p, long r, int k) { return nodes::child(row(p, r), "Cell/Cell_" + std::to_string(k)); }
    void tapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        // The tap goes to the node's centre in world coordinates and through the harness's touch
        // handling, so it also proves that the node can be hit there.
        harness_.tap(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}));
    }
    // Calls the widget's listener directly with the end of a touch, within a press of that widget.
    // There is no hit test, so it works on buttons whatever covers them; use tapNode where
    // reaching the node matters.
    static void ended(engine::Node* widget) {
        auto* w = dynamic_cast<engine::ui::Widget*>(widget);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, kEnded); });
    }
    // Finds the dialog by its new-map name alone; one opened for a resize under kResetName is not
    // found and gives null.
    static Dialog* dialogOf(engine::Node* n) { return dynamic_cast<Dialog*>(n->getChildByName(Dialog::kNewMapName)); }
    // Index 0 is the width and anything else the height, here and in slider().
    static std::string num(Dialog* d, int i) {
        return nodes::getText(nodes::child(d->rootNode(), i == 0 ? "Root/Wnd/SetWidth/Num" : "Root/Wnd/SetHight/Num"));
    }
    static engine::ui::Slider* slider(Dialog* d, int i) {
        return nodes::childAs<engine::ui::Slider>(d->rootNode(), i == 0 ? "Root/Wnd/SetWidth/Slider" : "Root/Wnd/SetHight/Slider");
    }
    // Gives -1 for a key that was not written. Stored sizes run from 1 to 15 blocks, so -1 cannot
    // be mistaken for one.
    static int stored(const char* key) { return engine::UserDefault::getInstance().getIntegerForKey(key, -1); }
};

// Zero maps give no rows, while 4 and 5 both need a second row, filled with one slot and with two.
// Unused slots of a started row have to be hidden.
TEST_F(MainPage, RowsFollowTheOwnMaps) {
    for (int n : {0, 4, 5}) {
        SCOPED_TRACE(n);
        // The maps of the previous round would otherwise stay, since ownMaps adds to the list.
        mgr().m_pWorkshopMapInfo->clear_uploadlist();
        ownMaps(n);
        Main* page = openPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->numberOfCellsInTableView(page->mapTableView()), n == 0 ? 0 : 2);
        EXPECT_FALSE(nodes::shown(at(page, "Map/List")));
        EXPECT_FALSE(nodes::shown(at(page, "Map/Cell")));
        if (n == 0) {
            EXPECT_EQ(row(page, 0), nullptr);
        } else {
            EXPECT_TRUE(nodes::shown(slot(page, 1, 1)));
            EXPECT_EQ(nodes::shown(slot(page, 1, 2)), n == 5);
            EXPECT_FALSE(nodes::shown(slot(page, 1, 3)));
            // The tag holds the map's index in the whole list, not the slot's place in its row:
            // the first slot of the second row is map 3.
            EXPECT_EQ(slot(page, 1, 1)->getTag(), 3);
            // Slot 2 of row 0 is map 1, which ownMaps named m1 and gave an interest of 10 + 1.
            EXPECT_EQ(nodes::getText(nodes::child(slot(page, 0, 2), "Name")), "m1");
            EXPECT_EQ(nodes::getText(nodes::child(slot(page, 0, 2), "Hot")), "hot 11");
            EXPECT_FALSE(nodes::shown(nodes::child(slot(page, 0, 1), "Author")));
            // Map n - 1 is the one with an author: with 4 maps it is row 1, slot 1, with 5 it is
            // row 1, slot 2.
            engine::Node* last = slot(page, (n - 1) / 3, (n - 1) % 3 + 1);
            EXPECT_TRUE(nodes::shown(nodes::child(last, "Author")));
            EXPECT_EQ(nodes::getText(nodes::child(last, "Author")), "by Ann");
        }
        // The next round opens its page under the same parent and name, so this one has to be gone
        // first.
        tresk::testsupport::closeAsPress(page);
    }
}

TEST_F(MainPage, ATouchOpensTheSlotsMapAndNothingBetweenSlots) {
    ownMaps(4);
    Main* page = openPage();
    engine::Node* s2 = slot(page, 0, 2);
    ASSERT_NE(s2, nullptr);
    // Between the first two slots: no map.
    engine::Node* s1 = slot(page, 0, 1);
    // Bounding boxes are in the parent's coordinates, so the point halfway between slot 1's right
    // edge and slot 2's left edge is converted by the parent, not by a slot.
    const engine::Vec2 gap = s1->getParent()->convertToWorldSpace(
        {(s1->getBoundingBox().getMaxX() + s2->getBoundingBox().getMinX()) / 2, s1->getBoundingBox().getMidY()});
    harness_.tap(gap);
    EXPECT_EQ(page->getChildByName(Page::WND_NAME), nullptr);
    tapNode(s2);
    EXPECT_NE(page->getChildByName(Page::WND_NAME), nullptr);
    ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo->testmap().mapname(), "m1");
    // The unbound cell handler takes the index from the sender's tag, out of range: nothing.
    tresk::testsupport::closeAsPress(page->getChildByName(Page::WND_NAME));
    // Four maps have the indexes 0 to 3, so 9 names none. The detail page was closed just before
    // because the check below expects no such child, and an open one would fail it.
    engine::Node* tagged = engine::Node::create();
    tagged->setTag(9);
    tresk::testsupport::asPressOf(page, [&] { page->onClickMyMapCell(tagged); });
    EXPECT_EQ(page->getChildByName(Page::WND_NAME), nullptr);
}

TEST_F(MainPage, CreateAsksForTheAgreementOnceAndStopsAtTheLimit) {
    ownMaps(4);
    Main* page = openPage();
    ended(at(page, "Btn_Create"));
    auto* agreement = dynamic_cast<Agreement*>(page->pageNode()->getChildByName(Agreement::kChildName));
    ASSERT_NE(agreement, nullptr);
    // The size dialog must wait for the agreement and may not open beneath it.
    EXPECT_EQ(dialogOf(page->pageNode()), nullptr);
    // The back key leaves the agreement where it is.
    harness_.key(engine::KeyCode::Back);
    EXPECT_NE(page->pageNode()->getChildByName(Agreement::kChildName), nullptr);
    // An older dialog is replaced by a fresh 8 x 8 one.
    Dialog* old =
        tresk::testsupport::openedWholeOnScene<Dialog>(page->pageNode(), Dialog::kNewMapName, 0, 3, 3, false);
    EXPECT_NE(old, nullptr);
    // One press has to close the agreement, store the consent and open the dialog at its default
    // size.
    ended(nodes::child(agreement->rootNode(), "Root/Wnd/Btn_Commit"));
    EXPECT_EQ(page->pageNode()->getChildByName(Agreement::kChildName), nullptr);
    Dialog* fresh = dialogOf(page->pageNode());
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    // 8 blocks of 4 units read "32". The older dialog was opened at 3 x 3 and would read "12", so
    // the number also tells the two apart.
    EXPECT_EQ(num(fresh, 0), "32");
    EXPECT_EQ(num(fresh, 1), "32");
    EXPECT_TRUE(engine::UserDefault::getInstance().getBoolForKey(Agreement::USER_AGREEMENT_KEY, false));
    tresk::testsupport::closeAsPress(page->pageNode()->getChildByName(Dialog::kNewMapName));
    // With the consent stored, a second press goes straight to the dialog.
    ended(at(page, "Btn_Create"));
    EXPECT_EQ(page->pageNode()->getChildByName(Agreement::kChildName), nullptr);
    EXPECT_NE(dialogOf(page->pageNode()), nullptr);

    // The fifth map reaches the limit. Create then gives the tip and opens nothing, and the open
    // dialog is closed first so that the last check can only find a new one.
    ownMaps(1);
    views.tips.clear();
    tresk::testsupport::closeAsPress(page->pageNode()->getChildByName(Dialog::kNewMapName));
    ended(at(page, "Btn_Create"));
    EXPECT_EQ(views.tips, std::vector<std::string>{"limit 5"});
    EXPECT_EQ(dialogOf(page->pageNode()), nullptr);
}

TEST_F(MainPage, DecliningTwiceAsksAgainAndTheDetailOpensByLanguage) {
    Main* page = openPage();
    // Declining stores nothing, so the second round must meet the agreement again just as the
    // first did.
    for (int i = 0; i < 2; ++i) {
        ended(at(page, "Btn_Create"));
        auto* a = dynamic_cast<Agreement*>(page->pageNode()->getChildByName(Agreement::kChildName));
        ASSERT_NE(a, nullptr);
        ended(nodes::child(a->rootNode(), "Root/Wnd/Btn_Decline"));
        EXPECT_EQ(page->pageNode()->getChildByName(Agreement::kChildName), nullptr);
    }
    EXPECT_FALSE(engine::UserDefault::getInstance().getBoolForKey(Agreement::USER_AGREEMENT_KEY, false));
    ended(at(page, "Btn_Create"));
    auto* a = dynamic_cast<Agreement*>(page->pageNode()->getChildByName(Agreement::kChildName));
    ASSERT_NE(a, nullptr);

    std::vector<std::string> opened;
    // The recorder takes the place of the host's openUrl, so the addresses can be compared and no
    // browser is opened. The signature says one string in and nothing back, hence the empty
    // result.
    engine::HostBridge::getInstance().setMethod("openUrl", "(Ljava/lang/String;)V",
                                                [&](const std::vector<engine::HostValue>& v) {
                                                    opened.push_back(std::get<std::string>(v.at(0)));
                                                    return engine::HostValue{};
                                                });
    // Language 0 leads to the Chinese page; 1 and 5 both lead to the English one, so a language
    // without a page of its own still gets an address.
    for (int language : {0, 1, 5}) {
        engine::setCurrentLanguage(language);
        ended(nodes::child(a->rootNode(), "Root/Wnd/Btn_Detail"));
    }
    const std::string site = Agreement::kAgreementSite;
    EXPECT_EQ(opened, (std::vector<std::string>{site + "/agreement/workshop_cn.html", site + "/agreement/workshop_en.html",
                                                site + "/agreement/workshop_en.html"}));
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(site.rfind("https://", 0), 0u);
    // Reading the details is no answer: the agreement stays open until it is accepted or declined.
    EXPECT_NE(page->pageNode()->getChildByName(Agreement::kChildName), nullptr);
}

// The level block follows the own profile: a profile taken and a logout's clear redraw it as a
// page opened then draws it.
TEST_F(MainPage, TheLevelBlockFollowsTheOwnProfile) {
    auto& players = CreativePlayerInfoMgr::Instance();
    players.m_ownInfo.level = 1;
    Main* page = openPage();
    ASSERT_EQ(nodes::getText(at(page, "Level/Sum/Level")), "1");
    // Writing the field tells nobody. The page still shows 1 until the event below, which carries
    // the own user id, makes it redraw.
    players.m_ownInfo.level = 4;
    StringArgs taken;
    taken.text = RoleInfoManager::s_Instance.m_selfInfo.userId;
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, taken);
    EXPECT_EQ(nodes::getText(at(page, "Level/Sum/Level")), "4");
    // No event is fired by hand here: clearing the data must itself reach the open page.
    players.clearData();
    EXPECT_EQ(nodes::getText(at(page, "Level/Sum/Level")), "1") << "a profile's first level";
}

TEST_F(MainPage, LevelDisplayAndTheLevelUpPopup) {
    // This is the only level record added. Level 1 finds none for its next level and therefore
    // counts as the top level in the first case below.
    levelRecord(mp::nextLevelRecordId(3), 400);
    auto& own = CreativePlayerInfoMgr::Instance().m_ownInfo;
    struct Case {
        int level;
        uint32_t exp;
        int stored;  // -1: no key
        bool popup;
        const char* num;
        int bar;
    };
    const Case cases[] = {
        {1, 0, -1, false, "0", 100},     // the top level: experience alone, full bar
        {3, 150, 1, true, "150/400", 37},
        {3, 150, 3, false, "150/400", 37},  // shown once per level
        {3, 150, 5, false, "150/400", 37},  // a lower level shows nothing
    };
    // The last announced level is kept per user, so the key ends with the own user id.
    const std::string key = std::string(Main::kLevelKeyPrefix) + RoleInfoManager::s_Instance.m_selfInfo.userId;
    auto& settings = engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level * 100 + c.stored);
        own.level = c.level;
        own.exp = c.exp;
        // A value of -1 leaves the settings as they are and does not remove a key, so the case
        // without one has to come before those that write it.
        if (c.stored >= 0) settings.setIntegerForKey(key.c_str(), c.stored);
        Main* page = openPage();
        EXPECT_EQ(nodes::getText(at(page, "Level/Sum/Level")), std::to_string(c.level));
        EXPECT_EQ(nodes::getText(at(page, "Level/Sum/Exp_Num")), c.num);
        EXPECT_EQ(nodes::childAs<engine::ui::Slider>(page->pageNode(), "Level/Sum/Exp_Bar")->getPercent(), c.bar);
        // The popup is added as a child of the page about one second after opening. The count is
        // unchanged after 0.5 s and one higher after 1.1 s, if the level is above the stored one.
        const size_t before = page->getChildrenCount();
        harness_.step(0.5f);
        EXPECT_EQ(page->getChildrenCount(), before);
        harness_.step(0.6f);
        EXPECT_EQ(page->getChildrenCount(), before + (c.popup ? 1 : 0));
        if (c.popup) {
            engine::Node* popup = page->getChildren().back();
            EXPECT_EQ(nodes::getText(nodes::child(popup, "Root/Tips_1")), "level 3");
            EXPECT_EQ(nodes::getText(nodes::child(popup, "Root/Level/Sum/Exp_Num")), "150/400");
            // Showing the popup raises the stored level from 1 to 3, which keeps it from coming
            // again for the same level.
            EXPECT_EQ(settings.getIntegerForKey(key.c_str(), 0), 3);
            ended(nodes::child(popup, "Root/Space"));
            EXPECT_EQ(page->getChildrenCount(), before);
        }
        tresk::testsupport::closeAsPress(page);
    }
    settings.setStringForKey(key.c_str(), "garbage");  // bad text counts as no key: 1
    // The unreadable value counts as 1 and level 2 is just above it, so the popup is due. It comes
    // although no record gives level 2 a next level.
    own.level = 2;
    Main* page = openPage();
    const size_t before = page->getChildrenCount();
    harness_.step(1.1f);
    EXPECT_EQ(page->getChildrenCount(), before + 1);
}

TEST_F(MainPage, TheLevelUpPopupIsAWindowOnItsLevelThatDrawsTheProfileAsItChanges) {
    // The popup announces the level it opened on and draws the own profile's block at each of its
    // changes; the page under it, whose own draw never held it, draws as a page opened now.
    levelRecord(mp::nextLevelRecordId(3), 400);
    auto& own = CreativePlayerInfoMgr::Instance().m_ownInfo;
    own.level = 3;
    own.exp = 150;
    const std::string key = std::string(Main::kLevelKeyPrefix) + RoleInfoManager::s_Instance.m_selfInfo.userId;
    engine::UserDefault::getInstance().setIntegerForKey(key.c_str(), 1);
    Main* page = openPage();
    harness_.step(1.1f);
    engine::Node* popup = page->getChildByName("CreativeWorkshop_LevelUp");
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->windowRecord(), nullptr) << "the popup came up without an opening";
    EXPECT_EQ(nodes::getText(nodes::child(popup, "Root/Level/Sum/Exp_Num")), "150/400");

    // The level stays at 3 and the experience alone moves, so the bar's text must follow while the
    // announced "level 3" stays.
    own.exp = 210;
    StringArgs taken;
    taken.text = RoleInfoManager::s_Instance.m_selfInfo.userId;
    data::fireEvent(&LogicEventSystem::CreatorProfileUpdate, taken);
    EXPECT_EQ(nodes::getText(nodes::child(popup, "Root/Level/Sum/Exp_Num")), "210/400");
    EXPECT_EQ(nodes::getText(nodes::child(popup, "Root/Tips_1")), "level 3");
    tresk::testsupport::expectCopyDrawsAsWindow(popup, page);
    // The page's own draw, as the monkey takes it: without the windows opened over it.
    const engine::RefPtr<engine::Node> copy = tresk::testsupport::madeAgain(page, parent);
    ASSERT_NE(copy.get(), nullptr);
    // The popup hangs under the page and would show up as a difference, since the copy has none.
    // Its path is taken out of the drawing before the two are compared.
    const tresk::testkit::Drawn pageOwn = tresk::testkit::drawnWithout(
        tresk::testkit::drawnOf(page), {tresk::testkit::pathTo(page, popup)});
    EXPECT_TRUE(tresk::testkit::compareDrawn(pageOwn, tresk::testkit::drawnOf(copy.get()), {}).empty());
    ended(nodes::child(popup, "Root/Space"));
    EXPECT_EQ(page->getChildByName("CreativeWorkshop_LevelUp"), nullptr);
    tresk::testsupport::closeAsPress(page);
}

// The experience bars are sliders in the layout: a tap on either, the page's or the popup's,
// leaves each at the experience it shows.
TEST_F(MainPage, ATapOnAnExperienceBarLeavesItAtTheExperience) {
    levelRecord(mp::nextLevelRecordId(3), 400);
    auto& own = CreativePlayerInfoMgr::Instance().m_ownInfo;
    own.level = 3;
    own.exp = 150;
    const std::string key = std::string(Main::kLevelKeyPrefix) + RoleInfoManager::s_Instance.m_selfInfo.userId;
    engine::UserDefault::getInstance().setIntegerForKey(key.c_str(), 1);
    Main* page = openPage();
    harness_.step(1.1f);
    // The reference keeps the popup and its bar alive, so the bar can still be read if a tap were
    // to take the popup off the page.
    const engine::RefPtr<engine::Node> popup(page->getChildByName("CreativeWorkshop_LevelUp"));
    ASSERT_NE(popup.get(), nullptr);
    auto* pageBar = nodes::childAs<engine::ui::Slider>(page->pageNode(), "Level/Sum/Exp_Bar");
    auto* popupBar = nodes::childAs<engine::ui::Slider>(popup.get(), "Root/Level/Sum/Exp_Bar");
    ASSERT_NE(pageBar, nullptr);
    ASSERT_NE(popupBar, nullptr);
    // Near the bar's ends, where a slider would take the tap as 10 or 90 percent.
    for (engine::ui::Slider* tapped : {popupBar, pageBar})
        for (float at : {0.1f, 0.9f}) {
            const engine::Size size = tapped->getContentSize();
            harness_.tap(tapped->convertToWorldSpace({size.width * at, size.height / 2}));
            // 150 of 400 is 37 percent on both bars, whichever of them was tapped.
            EXPECT_EQ(pageBar->getPercent(), 37);
            EXPECT_EQ(popupBar->getPercent(), 37);
        }
    tresk::testsupport::closeAsPress(page);
}

TEST_F(MainPage, TheRuleTipAndTheOwnCreatorPage) {
    Main* page = openPage();
    engine::Node* tips = at(page, "Level/Btn_Rule/Tips");
    EXPECT_FALSE(nodes::shown(tips));
    ended(at(page, "Level/Btn_Rule"));
    EXPECT_TRUE(nodes::shown(tips));
    ended(nodes::child(tips, "Space"));
    EXPECT_FALSE(nodes::shown(tips));

    // The object's address identifies the registration, and the callback writes into it, so it has
    // to be unregistered before it goes out of scope.
    struct Shown : ILogicEventHandler {
        std::vector<std::pair<int, int>> got;
    } shown;
    events()->ShowCreativeInfo->RegisterCallback(engine::doors::key(), &shown, [&](const LogicEventArgs& a) {
        const auto& v = static_cast<const Int2Args&>(a);
        shown.got.emplace_back(v.value1, v.value2);
        return true;
    });
    ended(at(page, "Btn_Info"));
    events()->ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &shown);
    EXPECT_EQ(shown.got, (std::vector<std::pair<int, int>>{{1, 1}}));
}

TEST_F(MainPage, ResetRebuildsTheListBehindAProgressWindow) {
    ownMaps(2);
    Main* page = openPage();
    ended(at(page, "Map/Btn_Reset"));
    ASSERT_NE(box(), nullptr);
    // Cancelling must neither open the progress window nor send a request.
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    EXPECT_EQ(barOf(page), nullptr);
    EXPECT_TRUE(takeSent<me::CCustomMapInfo>().empty());

    ended(at(page, "Map/Btn_Reset"));
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    Bar* bar = barOf(page);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->progressType(), Bar::PROGRESS_RESET_MAP_LIST);
    // takeSent hands over what was sent so far and empties the list, which is why the second reset
    // further down counts 1 again and not 2.
    const auto sentInfo = takeSent<me::CCustomMapInfo>();
    ASSERT_EQ(sentInfo.size(), 1u);
    EXPECT_EQ(sentInfo[0].type(), me::CustomMapInfoRequestReason_1);
    // No answer within 3 s: the wait is over, its window closes and the reset may be asked
    // again (it was refused as one still out).
    engine::RefPtr<Bar> held(bar);
    // Four steps of one second pass the 3 s limit. The model's own time and the scene's are
    // advanced separately, and both are needed for the wait to end and the window to go.
    for (int i = 0; i < 4; ++i) {
        tresk::testsupport::asSceneStep([&] { mgr().update(1.f); });
        harness_.step(1.f);
    }
    EXPECT_FALSE(held->isShow());
    EXPECT_EQ(barOf(page), nullptr);
    EXPECT_EQ(mgr().m_bWaitCustomMapInfo, 0);

    // The answer closes it.
    ended(at(page, "Map/Btn_Reset"));
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    ASSERT_NE(barOf(page), nullptr);
    EXPECT_EQ(takeSent<me::CCustomMapInfo>().size(), 1u);
    me::SCustomMapInfo answer = ownProfile();
    // The answer carries the same reason as the request, which marks it as the reply this progress
    // window waits for.
    answer.set_requestreason(me::CustomMapInfoRequestReason_1);
    answer.add_uploadlist()->CopyFrom(details(60, 1, 1, "https://maps/60"));
    deliver(answer);
    EXPECT_EQ(barOf(page), nullptr);
}

TEST_F(MainPage, ACoverDownloadWhileScrolledKeepsTheRows) {
    // The limit is raised above the 36 maps this test ends up with.
    WorkshopMgr::s_iMaxUploadMapNum = 40;
    ownMaps(30);
    Main* page = openPage();
    engine::ui::TableView* table = page->mapTableView();
    // The minimum offset shows the top of the list, and adding 300 scrolls that far down, so the
    // table is at neither resting place by accident.
    const engine::Vec2 scrolled(0, table->minContainerOffset().y + 300);
    table->setContentOffset(scrolled, false);
    ownMaps(6);  // two more rows while the player looks
    fireCoverDownload();
    const float grown = table->getContainerSize().height;
    // The offset belongs to the container's lower edge. Going from 30 to 36 maps makes 12 rows out
    // of 10, and the container grows by two row heights; the offset must drop by as much to keep
    // the same rows in view.
    EXPECT_FLOAT_EQ(table->getContentOffset().y, scrolled.y - 2 * page->cellSizeForTable(table).height);
    EXPECT_GT(grown, 0.f);
}

TEST_F(MainPage, BackFromTheEditorOpensTheCurrentMapsPage) {
    ownMaps(1);
    // Index 0 selects the existing first map instead of adding one. With the return target set
    // below, the page opens that map's detail page by itself.
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, 0));
    SceneManager::Instance()->m_iLobbyReturnTarget = Main::kReturnFromEditor;
    Main* page = openPage();
    EXPECT_NE(page->getChildByName(Page::WND_NAME), nullptr);
    harness_.key(engine::KeyCode::Back);  // the detail page goes first
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(parent->getChildByName(Main::kHallName), nullptr);
}

TEST_F(MainPage, TheDialogPresetsStoresAndEntersByMode) {
    struct Resets : ILogicEventHandler {
        int count = 0;
    } resets;
    events()->CustomMapSizeReset.RegisterCallback(engine::doors::key(), &resets, [&](const LogicEventArgs&) {
        ++resets.count;
        return true;
    });
    struct Case {
        int w, h;
        bool reset;
        const char* wText;
        const char* hText;
        int wStored, hStored;
    };
    // Sizes are given and stored in blocks but shown in units of four: 7 x 11 reads "28" and "44"
    // and is stored as 7 and 11. Out-of-range sizes are pulled in on opening, so 0 x 20 becomes 1
    // x 15, both in the texts and in what is stored.
    const Case cases[] = {{8, 8, false, "32", "32", 8, 8}, {0, 20, true, "4", "60", 1, 15}, {1, 15, true, "4", "60", 1, 15},
                          {7, 11, true, "28", "44", 7, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w * 100 + c.h);
        const int before = ownMapCount();
        const int sceneEntries = editorEntries();
        Dialog* d = tresk::testsupport::openedWholeOnScene<Dialog>(
            parent, c.reset ? Dialog::kResetName : Dialog::kNewMapName, 0, c.w, c.h, c.reset);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(num(d, 0), c.wText);
        EXPECT_EQ(num(d, 1), c.hText);
        EXPECT_EQ(nodes::getText(nodes::child(d->rootNode(), "Root/Wnd/Title")), c.reset ? "resize" : "new map");
        EXPECT_EQ(nodes::getText(nodes::child(d->rootNode(), "Root/Wnd/Tips")), c.reset ? "resize tips" : "new tips");
        resets.count = 0;
        ended(nodes::child(d->rootNode(), "Root/Wnd/Btn_Yes"));
        EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_WIDTH_KEY), c.wStored);
        EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_HEIGHT_KEY), c.hStored);
        // The modes part here: a resize fires its event once and touches neither the map list nor
        // the scene, while a new map fires nothing, adds one entry and enters the editor.
        EXPECT_EQ(resets.count, c.reset ? 1 : 0);
        EXPECT_EQ(ownMapCount(), before + (c.reset ? 0 : 1));
        EXPECT_EQ(editorEntries(), sceneEntries + (c.reset ? 0 : 1));
        if (!c.reset) {
            // The new entry is the last one, at the index equal to the count before, and it has to
            // be the current map when the editor opens.
            EXPECT_EQ(mgr().m_pCurMapInfo, &mgr().m_pWorkshopMapInfo->uploadlist(before));
        }
        EXPECT_EQ(parent->getChildByName(c.reset ? Dialog::kResetName : Dialog::kNewMapName), nullptr);
    }
    events()->CustomMapSizeReset.UnRegisterCallback(engine::doors::key(), &resets);

    // Every preset comes back unchanged.
    for (int b = 1; b <= 15; ++b) {
        // The height runs against the width, so both go through all 15 sizes, and a mix-up of the
        // two would show in every round but 8 x 8.
        Dialog* d = tresk::testsupport::openedWholeOnScene<Dialog>(parent, "", 0, b, 16 - b, true);
        ASSERT_NE(d, nullptr);
        ended(nodes::child(d->rootNode(), "Root/Wnd/Btn_Yes"));
        EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_WIDTH_KEY), b);
        EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_HEIGHT_KEY), 16 - b);
    }
}

TEST_F(MainPage, TheDialogsSlidersCloseAndBackKey) {
    Dialog* d = tresk::testsupport::openedWholeOnScene<Dialog>(parent, Dialog::kNewMapName, 0, 8, 8, false);
    ASSERT_NE(d, nullptr);
    // The slider moves in steps of one block: 0 and 7 percent share the lowest, and 8 percent is
    // already the second, with the value 8.
    const std::pair<int, const char*> slides[] = {{0, "4"}, {7, "4"}, {8, "8"}, {50, "32"}, {100, "60"}};
    for (const auto& [percent, text] : slides) {
        slider(d, 1)->setPercent(percent);
        // The handler is called directly with the event a drag raises. Only the height's slider is
        // moved, so the width must keep its 32.
        d->onSlideSlider(slider(d, 1), engine::ui::Slider::EventType::PercentChanged);
        EXPECT_EQ(num(d, 1), text) << percent;
        EXPECT_EQ(num(d, 0), "32");
    }
    ended(nodes::child(d->rootNode(), "Root/Wnd/Btn_Close"));
    EXPECT_EQ(parent->getChildByName(Dialog::kNewMapName), nullptr);
    Dialog* e = tresk::testsupport::openedWholeOnScene<Dialog>(parent, Dialog::kResetName, 0, 3, 3, true);
    ASSERT_NE(e, nullptr);
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(parent->getChildByName(Dialog::kResetName), nullptr);
    // Leaving by the close button or the back key stores neither size, although the first dialog's
    // slider had been moved.
    EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_WIDTH_KEY), -1);
    EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_HEIGHT_KEY), -1);

    // Without a loaded index a new map cannot be made: the dialog stays, nothing stored.
    mgr().Deinit();
    Dialog* f = tresk::testsupport::openedWholeOnScene<Dialog>(parent, Dialog::kNewMapName, 0, 8, 8, false);
    ASSERT_NE(f, nullptr);
    ended(nodes::child(f->rootNode(), "Root/Wnd/Btn_Yes"));
    EXPECT_NE(parent->getChildByName(Dialog::kNewMapName), nullptr);
    EXPECT_EQ(stored(WorkshopMgr::CREATED_MAP_WIDTH_KEY), -1);
}

}  // namespace
}  // namespace workshoptest
