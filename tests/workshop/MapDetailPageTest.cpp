// The map detail page: opening and finding it, its tabs, room count and periodic step, the
// map data and button states over four maps, and the rules as tables.
#include <functional>

#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "room/room.pb.h"
#include "workshop/model/WorkshopDownloadCalls.h"
#include "tests/workshop/MapDetailFixture.h"
#include "tests/support/FireSet.h"
#include "tests/support/RecordCopy.h"

namespace workshoptest {
namespace {

namespace detail = workshop::detail;

// The table covers the four marks that have a medal and the values around them. The mapping is not
// the identity: mark 2 gives icon 3, mark 3 gives icon 4 and mark 4 gives icon 2. Marks outside 1
// to 4 give 0, which the page test below reads as a hidden medal. The smallest int is written as
// -2147483647 - 1 because 2147483648 does not fit an int literal.
TEST(DetailPageRules, TheMedalOfAMapMark) {
    const std::pair<int, int> cases[] = {{1, 1}, {2, 3}, {3, 4}, {4, 2}, {0, 0}, {-1, 0}, {5, 0}, {-2147483647 - 1, 0}};
    for (const auto& [mark, icon] : cases) EXPECT_EQ(detail::medalIndexOfMark(mark), icon) << mark;
}

// Checks the button rule as a pure function, with no page or manager. In these rows the download
// button and the room buttons are never shown together, editing follows ownership, and uploading
// needs both ownership and a good local file. The room buttons become usable, and the state turns
// on, just in the row whose ready flag is set.
TEST(DetailPageRules, TheButtonsOfTheFlags) {
    struct Case {
        // The flags are filled by position in the order own, fileOk, ready, downloadable, so
        // reordering the fields of DetailFlags would silently change what each row means.
        detail::DetailFlags f;
        bool download, roomShown, roomUsable, stateOn, offTag, showEdit, edit, upload;
    };
    //        own    fileOk ready  dl
    const Case cases[] = {
        {{true, true, false, false}, false, true, false, false, false, true, true, true},     // own, never uploaded
        {{true, false, false, false}, false, true, false, false, false, true, true, false},   // own, no local file
        {{false, false, false, true}, true, false, true, false, true, false, false, false},   // another's, not here
        {{false, true, true, false}, false, true, true, true, false, false, false, false},    // another's, here
        {{false, false, false, false}, false, true, false, false, false, false, false, false},  // nothing to fetch
    };
    for (const Case& c : cases) {
        const detail::DetailButtons b = detail::decideButtons(c.f);
        // The four flags identify the failing row, since the rows carry no name.
        SCOPED_TRACE(testing::Message() << c.f.own << c.f.fileOk << c.f.ready << c.f.downloadable);
        EXPECT_EQ(b.download, c.download);
        EXPECT_EQ(b.roomShown, c.roomShown);
        EXPECT_EQ(b.roomUsable, c.roomUsable);
        EXPECT_EQ(b.stateOn, c.stateOn);
        EXPECT_EQ(b.offTag, c.offTag);
        EXPECT_EQ(b.showEdit, c.showEdit);
        EXPECT_EQ(b.editAvailable, c.edit);
        EXPECT_EQ(b.uploadAvailable, c.upload);
    }
}

// The size is the byte count over 1024 with two decimals, rounded and not cut: 1023 / 1024 is
// 0.99902, which reads 1.00KB. The largest uint32 gives 4194303.999, which reads 4194304.00KB, so
// the value must not pass through a signed 32-bit integer on the way. The unit stays KB however
// large the number gets.
TEST(DetailPageRules, TheDownloadSize) {
    const std::pair<uint32_t, const char*> cases[] = {
        {2048, "2.00KB"}, {0, "0.00KB"}, {1536, "1.50KB"}, {1023, "1.00KB"}, {4294967295u, "4194304.00KB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(detail::downloadSizeText(bytes), text) << bytes;
}

// Gives the page tests a suite name of their own while they share the fixture's setup and helpers.
class DetailPage : public DetailPageTest {};

// Each row prepares a model state, opens a page on it and compares the widgets with the row. The
// rows differ in who owns the map, whether its release is on the device and whether the test
// version is picked, because the visible buttons depend on these together.
TEST_F(DetailPage, DataAndButtonsFollowTheMap) {
    struct Row {
        const char* name;
        // Runs inside the loop, after the index is initialised again, and not while the table is
        // built; otherwise each row's map would be made before the loop resets the index.
        std::function<void()> make;
        bool mapUid;
        // Compared just when mapUid is true; the never uploaded map has no id line to read.
        std::string uidText;
        int medalIcon;  // 0: the medal hidden
        bool blocked;
        bool download;
        // Compared just when the download button is shown, so rows without the button leave it
        // empty.
        std::string size;
        // `room` is visibility and `roomBright` is whether the buttons take touches and draw
        // bright. They are separate: in the second row the room buttons are hidden yet still
        // enabled.
        bool room, roomBright, stateOn, offTag;
        bool showEdit, editAvailable, uploadAvailable;
        bool collect;
        bool version, report;
        std::string author;
        bool subscribe;
        std::string playTimes, hottest;
        // How many of the three style slots are shown, filled from the first one on.
        int styles;
    };
    // The ids sit at 2^40 and just above, and the play count of the third row is 2^33 =
    // 8589934592, so a value cut to 32 bits on its way to a label would show. The medals repeat
    // the rule table: mark 2 shows icon 3, while marks 0 and -1 hide the medal, and -1 also shows
    // the blocked cover. In the last row the picked test version has an address but no size, hence
    // 0.00KB.
    const Row rows[] = {
        {"own, never uploaded",
         [this] { currentMap(0, 3); },
         false, "", 0, false, false, "", true, false, false, false, true, true, true, false, false, false, "Me", false,
         "0", "0", 2},
        {"another's release not on the device",
         [this] {
             me::DetailMapInfo d = othersMap(kBigId, "maps/big/1");
             d.set_mapstyle(15);
             ASSERT_TRUE(makeCurrent(d));
         },
         true, "ID 1099511627776", 3, false, true, "2.00KB", false, true, false, true, false, false, false, true, true,
         true, "by Ann", true, "0", "0", 3},
        {"the same, downloaded",
         [this] {
             me::DetailMapInfo d = othersMap(kBigId + 1, "maps/big/2");
             d.set_mapmark(0);
             d.set_playtimes(uint64_t(1) << 33);
             d.set_interestmax(99);
             ASSERT_TRUE(makeCurrent(d));
             downloaded("RELEASE-big-2");
         },
         true, "ID 1099511627777", 0, false, false, "", true, true, true, false, false, false, false, true, true, true,
         "by Ann", true, "8589934592", "99", 0},
        {"an own map's test version",
         [this] {
             me::DetailMapInfo d = othersMap(77, "maps/own/1", "u100");
             d.set_mapmark(-1);
             ASSERT_TRUE(makeCurrent(d));
             mgr().m_pCurMapInfo->mutable_testmap()->set_mapurl("maps/own/t");
             mgr().SwitchVersion(true);
         },
         true, "ID 77", 0, true, true, "0.00KB", false, true, false, true, true, true, false, false, true, true, "by Ann",
         false, "0", "0", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Initialises the index again so that a row does not build on the maps of the row before
        // it.
        WorkshopMgr::InitWorkshopMapInfo(&index());
        r.make();
        // A failed ASSERT inside a row's lambda leaves just the lambda, so the loop has to look
        // for it here before it opens a page on a map that was not made.
        if (HasFatalFailure()) return;
        Page* p = open();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(shown(p, "Root/Page/MapData/Header/MapUid"), r.mapUid);
        if (r.mapUid) {
            EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapUid"), r.uidText);
        }
        EXPECT_EQ(shown(p, "Root/Page/MapData/Header/Medal"), r.medalIcon != 0);
        // All five icons are checked, so a second icon left on would be caught. With medalIcon 0
        // no index matches and every icon must be hidden.
        for (int i = 1; i <= 5; ++i)
            EXPECT_EQ(shown(p, "Root/Page/MapData/Header/Medal/Icon_" + std::to_string(i)), i == r.medalIcon) << i;
        EXPECT_EQ(shown(p, "Root/Page/MapData/MapCover/Blocked"), r.blocked);
        EXPECT_EQ(shown(p, "Root/Page/RoomInfo/Btn_Download"), r.download);
        if (r.download) {
            EXPECT_EQ(textAt(p, "Root/Page/RoomInfo/Btn_Download/Num"), r.size);
        }
        EXPECT_EQ(textAt(p, "Root/Page/RoomInfo/Btn_Download/Tag"), "text 100172");
        // The button's bar belongs to a running download, and none is started in these rows.
        EXPECT_FALSE(shown(p, "Root/Page/RoomInfo/Btn_Download/Bar"));
        for (const char* b : {"Root/Page/RoomInfo/Btn_CreateRoom", "Root/Page/RoomInfo/Btn_QuickStart"}) {
            EXPECT_EQ(shown(p, b), r.room) << b;
            EXPECT_EQ(touchable(p, b), r.roomBright) << b;
            EXPECT_EQ(bright(p, b), r.roomBright) << b;
        }
        EXPECT_EQ(shown(p, "Root/Page/RoomInfo/State/On"), r.stateOn);
        EXPECT_EQ(shown(p, "Root/Page/RoomInfo/State/Off"), !r.stateOn);
        // The two tags under Off exclude each other: Tag when there is a release to download,
        // Tag_2 otherwise. They are compared just while Off itself is shown.
        if (!r.stateOn) {
            EXPECT_EQ(shown(p, "Root/Page/RoomInfo/State/Off/Tag"), r.offTag);
            EXPECT_EQ(shown(p, "Root/Page/RoomInfo/State/Off/Tag_2"), !r.offTag);
        }
        // The opening asks for the count, but no answer is delivered here, so the label shows the
        // starting value.
        EXPECT_EQ(textAt(p, "Root/Page/RoomInfo/RoomNum"), "0 rooms");
        EXPECT_EQ(shown(p, "Root/Page/MapData/Btn_Edit"), r.showEdit);
        // These three buttons stay in place when unavailable: touch goes off and Title gives way
        // to Tag.
        for (const char* b : {"Btn_Editor", "Btn_Remove", "Btn_RoomTest"}) {
            const std::string path = std::string("Root/Page/EditButton/") + b;
            EXPECT_EQ(touchable(p, path), r.editAvailable) << b;
            EXPECT_EQ(shown(p, path + "/Title"), r.editAvailable) << b;
            EXPECT_EQ(shown(p, path + "/Tag"), !r.editAvailable) << b;
        }
        // Uploading has a condition of its own beyond editing: the last row may edit but not
        // upload.
        EXPECT_EQ(touchable(p, "Root/Page/EditButton/Btn_Update"), r.uploadAvailable);
        EXPECT_EQ(shown(p, "Root/Page/EditButton/Btn_Update/Tag"), !r.uploadAvailable);
        EXPECT_FALSE(shown(p, "Root/Page/EditButton")) << "the panel starts folded";
        EXPECT_EQ(shown(p, "Root/Page/MapData/MapCover/Btn_Star"), r.collect);
        if (r.collect) {
            EXPECT_EQ(textAt(p, "Root/Page/MapData/MapCover/Btn_Star/Tag"), "text 100158");
        }
        EXPECT_EQ(shown(p, "Root/Page/MapData/Data/Version"), r.version);
        if (r.version) {
            EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/Version/Tag"), "v1");
        }
        EXPECT_EQ(shown(p, "Root/Page/MapData/Btn_Report"), r.report);
        EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapAuthor/AuthorName"), r.author);
        EXPECT_EQ(shown(p, "Root/Page/Page_1/MapAuthor/Btn_Subscribe"), r.subscribe);
        EXPECT_FALSE(shown(p, "Root/Page/Page_1/MapAuthor/Btn_Subscribe2"));
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/PlayTimes/Num"), r.playTimes);
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/Hottest/Num"), r.hottest);
        for (int i = 1; i <= 3; ++i)
            EXPECT_EQ(shown(p, "Root/Page/Page_1/MapType/Type_" + std::to_string(i)), i <= r.styles) << i;
        // Style mask 15 fills all three slots; the third must carry the label the fixture built as
        // "style" plus the value 4.
        if (r.styles == 3) {
            EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapType/Type_3/Tag"), "style4");
        }
        const std::string level = textAt(p, "Root/Page/Page_1/MapAuthor/Level/Num");
        // The never uploaded map takes the name and level of the player's own info (7 in the
        // fixture). The others take the level 4 from the map's author info, even the last row,
        // whose author is the player.
        EXPECT_EQ(level, r.author == "Me" ? "7" : "4");
        // Subscribing is offered just for another player's map, so the flag also tells which
        // author id the head must carry: u200 for the other player, u100 for the player.
        EXPECT_EQ(at(p, "Root/Page/Page_1/MapAuthor/AuthorHead")->getStringTag(), r.subscribe ? "u200" : "u100");
        tresk::testsupport::closeAsPress(p);
    }
}

// Follows the text fields of a map to the page, then collects the map to show that the button's
// label and tick come from the model and not from the press.
TEST_F(DetailPage, TheIntroductionDatesAndCollectLabelFollowTheModel) {
    me::DetailMapInfo d = othersMap(kBigId, "maps/big/1");
    ASSERT_TRUE(makeCurrent(d));
    Page* p = open();
    EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapIntr"), "about fun");
    EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapDes/Rule"), "run");
    // 1600000000 is 12:26:40 UTC on 13 September 2020, which is 20:26:40 eight hours east, the
    // same day.
    EXPECT_EQ(textAt(p, "Root/Page/Page_1/MapAuthor/CreationData"), "2020.09.13") << "local time, eight hours east";
    // The label changes only with the model's collect list.
    tresk::testsupport::asPressOf(p, [&] { p->onClickCollectBtn(at(p, "Root/Page/MapData/MapCover/Btn_Star"), kEnded); });
    // The press sends one request and changes nothing on the page yet, so the label still has its
    // uncollected text.
    ASSERT_EQ(takeSent<me::CCollectMap>().size(), 1u);
    EXPECT_EQ(textAt(p, "Root/Page/MapData/MapCover/Btn_Star/Tag"), "text 100158");
    // Puts the map into the collect list by hand, in place of a server answer. Nothing on the page
    // changes until a data update makes it read the list again.
    MapInfo* collected = index().add_collectlist();
    WorkshopMgr::InitMapInfo(collected, 1);
    collected->set_mapid(kBigId);
    mgr().SetCurMapName("renamed");  // any data update
    EXPECT_EQ(textAt(p, "Root/Page/MapData/MapCover/Btn_Star/Tag"), "text 100159");
    EXPECT_TRUE(nodes::childAs<engine::ui::CheckBox>(at(p, "Root/Page/MapData/MapCover/Btn_Star"), "Icon")->isSelected());
}

// A map that leaves the workshop's lists leaves nothing of itself on its page: the page draws as
// one made again on its record now draws.
TEST_F(DetailPage, AMapThatLeftTheListsIsDrawnAsAPageOpenedNowDrawsIt) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();
    // The 11 comes from the fixture's map. Asserting it first shows that the zeros below are a
    // change and not the starting state.
    ASSERT_EQ(textAt(p, "Root/Page/MapData/Data/Hot/Num"), "11");
    // Order matters: the page redraws when the event is fired, so the current map must be dropped
    // and the index emptied before that. Clearing the index record announces nothing by itself,
    // which is why the test fires the update.
    mgr().DeinitCurMapInfo();
    index().Clear();
    UpdateCreativeWorkshopDataEventArgs update;
    update.value1 = -1;
    testsupport::fireSet(Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate, update);
    EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/Hot/Num"), "0");
    EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/Star/Num"), "0");
    tresk::testsupport::expectCopyDrawsAsWindow(p, parent);
}

// A login of the same user again (a reconnect's) reads the index anew, no map current then: a
// page on the map that was current (one never uploaded, found only as the current one) draws as
// one opened now on its record draws, not the map it drew before.
TEST_F(DetailPage, AnIndexReadAnewAtALoginIsDrawnAsAPageOpenedNow) {
    // The map has id 0, so after the index is read anew no id can lead the page back to it.
    currentMap(0, me::LocalFileState_0);
    Page* p = open();
    ASSERT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), "Maze");
    init();
    // The reading anew must also leave the release picked and not the test version, or the page
    // would draw from a different choice.
    ASSERT_FALSE(mgr().CurPick().test);
    EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), "");
    tresk::testsupport::expectCopyDrawsAsWindow(p, parent);
}

TEST_F(DetailPage, OpenReplacesAPageAndFindLooksSixLevelsDown) {
    currentMap(0, 3);
    // The pages go by the press on their close button.
    const auto closeAll = [this] {
        // The list is copied because closing a page removes it from the parent's children, which
        // would disturb a loop over the live list.
        const std::vector<engine::Node*> children = parent->getChildren();
        for (engine::Node* c : children) tresk::testsupport::closeAsPress(c);
    };
    Page* first = open();
    Page* second = open();
    EXPECT_NE(first, second);
    int pages = 0;
    // Counts by name, so an old page left beside the new one would make it 2.
    for (engine::Node* c : parent->getChildren()) pages += c->getName() == Page::WND_NAME;
    EXPECT_EQ(pages, 1);
    closeAll();

    // `parent` is one level below the scene; each chain node adds one.
    struct Case {
        // Levels from the scene down to the page itself: 1 is a page directly under the scene.
        int depthBelowScene;
        bool found;
    };
    for (const Case c : {Case{6, true}, Case{7, false}, Case{1, true}}) {
        SCOPED_TRACE(c.depthBelowScene);
        engine::Node* n = c.depthBelowScene == 1 ? scene : parent;
        // Builds the chain so that the page lands on the wanted level. For depth 6 the loop adds
        // four nodes below `parent`, the last at level 5, and the page opens at level 6, the
        // deepest one searched. Depth 7 adds five nodes and puts the page one level too deep.
        for (int i = 2; i < c.depthBelowScene; ++i) {
            engine::Node* next = engine::Node::create();
            n->addChild(next);
            n = next;
        }
        Page* p = open(n);
        EXPECT_EQ(Page::Find(nullptr, Page::kFindDepth), c.found ? p : nullptr);
        closeAll();
        // closeAll goes through the children of `parent`, so the page opened straight under the
        // scene in the last case has to be closed here.
        tresk::testsupport::closeAsPress(scene->getChildByName(Page::WND_NAME));
    }
    Page* direct = open();
    EXPECT_EQ(Page::Find(parent, 0), direct);
    EXPECT_EQ(Page::Find(scene, 0), nullptr) << "depth 0 compares direct children only";
    closeAll();
    // A plain node with the page's name must not be returned as a page: the search has to check
    // the type as well as the name.
    engine::Node* impostor = engine::Node::create();
    parent->addChild(impostor, 0, Page::WND_NAME);
    EXPECT_EQ(Page::Find(nullptr, Page::kFindDepth), nullptr);
    SceneManager::Instance()->m_eSceneType = 0;
    EXPECT_EQ(Page::Find(nullptr, Page::kFindDepth), nullptr) << "no main scene";
}

TEST_F(DetailPage, TheBackKeyClosesOnlyAShownPage) {
    currentMap(0, 3);
    Page* p = open();
    int others = 0;
    auto* listener = engine::EventListenerKeyboard::create();
    // Counts the key releases that get past the page. The hidden page lets the first one through,
    // and the shown page keeps the second, so the count stays at 1.
    listener->onKeyReleased = [&](engine::KeyCode, engine::Event*) { ++others; };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
    tresk::testsupport::asPressOf(p, [&] { p->setVisible(false); });
    harness_.key(engine::KeyCode::Back);
    EXPECT_EQ(parent->getChildByName(Page::WND_NAME), p) << "a hidden page stays";
    EXPECT_EQ(others, 1) << "and the key goes on";
    tresk::testsupport::asPressOf(p, [&] { p->setVisible(true); });
    harness_.key(engine::KeyCode::Back);
    // From here on the page is closed, so the test looks it up by name and no longer uses `p`.
    EXPECT_EQ(parent->getChildByName(Page::WND_NAME), nullptr);
    EXPECT_EQ(others, 1) << "the page stopped it";
    // The listener's lambda refers to the local `others`, so it must be unregistered before the
    // test returns.
    engine::Director::getInstance().getEventDispatcher().removeEventListener(listener);
}

// Runs the same steps with both tab bars: two tabs without ranking, three with it. The second half
// tells an answer to the page's own ranking request from one it did not ask for.
TEST_F(DetailPage, TabsWithAndWithoutRanking) {
    struct Case {
        bool ranking;
        const char* bar;
        const char* hidden;
        int tabs;
    };
    ASSERT_TRUE(harness_.connect());
    for (const Case c : {Case{false, "Root/Page/TabBar", "Root/Page/TabBar_2", 2}, Case{true, "Root/Page/TabBar_2", "Root/Page/TabBar", 3}}) {
        SCOPED_TRACE(c.bar);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
        // Set before the page opens, because the opening chooses the bar from this flag.
        mgr().m_pCurMapInfo->set_openrank(c.ranking);
        Page* p = open();
        EXPECT_TRUE(shown(p, c.bar));
        EXPECT_FALSE(shown(p, c.hidden));
        EXPECT_TRUE(shown(p, "Root/Page/Page_1"));
        EXPECT_FALSE(shown(p, "Root/Page/Page_2"));
        press(p, std::string(c.bar) + "/Tab_2");
        for (int i = 1; i <= c.tabs; ++i) {
            const std::string tab = std::string(c.bar) + "/Tab_" + std::to_string(i);
            // The selected tab is the one that is not bright, and it shows Tag_2 in place of
            // Tag_1; exactly one page is visible with it.
            EXPECT_EQ(bright(p, tab), i != 2) << tab;
            EXPECT_EQ(shown(p, tab + "/Tag_2"), i == 2) << tab;
            EXPECT_EQ(shown(p, tab + "/Tag_1"), i != 2) << tab;
            EXPECT_EQ(shown(p, "Root/Page/Page_" + std::to_string(i)), i == 2) << i;
        }
        // A setting's answer the page did not ask for (another opening's) moves no tab.
        mgr().m_pCurMapInfo->set_openrank(true);
        LogicEventSet& rankSet = *Singleton<LogicEventSystem>::ms_Singleton->MapRankSet;
        // The flag is already on in the model, but the page has no request open, so it must stay
        // on the comments tab.
        testsupport::fireSet(rankSet, LogicEventArgs());
        EXPECT_TRUE(shown(p, "Root/Page/Page_2"));
        // The ranking switched on by the page's own setting while on the comments: back to the
        // information tab, three tabs.
        pto::mapeditor::CSetMapRank setting;
        setting.set_mapid(kBigId);
        // Registers the request with the page. The same event fired again below now counts as its
        // answer, which is the whole difference from the firing above.
        ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("MapRankingSettingPanel"), [&] { return p->askRankSetting(setting); }));
        testsupport::fireSet(rankSet, LogicEventArgs());
        EXPECT_TRUE(shown(p, "Root/Page/TabBar_2"));
        EXPECT_FALSE(shown(p, "Root/Page/TabBar"));
        EXPECT_TRUE(shown(p, "Root/Page/Page_1"));
        EXPECT_FALSE(shown(p, "Root/Page/Page_2"));
        // Not bright means selected, so the bar agrees with the visible page.
        EXPECT_FALSE(bright(p, "Root/Page/TabBar_2/Tab_1"));
        tresk::testsupport::closeAsPress(p);
    }
}

// Opened with the connection closed (the room lobby's hot map, monkey seed 48), the page's ask
// for the map's room count is refused: the player is told (tip 3004; this bench's scene has no
// tip slot, so the tip's own line shows it was asked for), as every refused send tells him.
TEST_F(DetailPage, ARefusedRoomCountAskShowsTheNotSentTip) {
    tresk::testsupport::addUiText(3004, "not sent");
    const auto sink = data::LogicLink::setSendSink(nullptr);  // the closed connection refuses
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    harness_.logs.clear();
    Page* p = open();
    // The previous sink goes back right after the opening and ahead of the assertions, since a
    // failed ASSERT returns at once and would leave the connection refusing sends.
    data::LogicLink::setSendSink(sink);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(shownTip(), "not sent");
    // A refused request leaves the count at its starting value.
    EXPECT_EQ(p->roomNum(), 0);
    tresk::testsupport::closeAsPress(p);
}

// The page takes a count when it has a request open and the map id matches, and one answer uses
// the request up. The steps below break one of these conditions at a time.
TEST_F(DetailPage, TheRoomCountIsTheAnswerToThePagesOwnRequestForItsMap) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();  // the opening asks for the map's room count
    ASSERT_EQ(takeSent<pto::room::CRoomNum>().size(), 1u);
    auto count = [](uint64_t mapId, uint32_t rooms) {
        pto::room::SRoomNum m;
        m.set_mapid(mapId);
        m.set_roomnum(rooms);
        return m;
    };
    // Counts of other maps (one sharing the low half of the id) answer nothing the page asked.
    deliver(count(kBigId + 1, 9));
    // The low 32 bits of 2^40 are all zero, so this is a count for map id 0. An id comparison cut
    // to 32 bits would wrongly accept it.
    deliver(count(kBigId & 0xffffffffu, 8));
    EXPECT_EQ(p->roomNum(), 0);
    // The answer: the server's uint32 whole.
    deliver(count(kBigId, 3000000000u));
    // Above 2147483647, so a signed 32-bit field would show -1294967296 instead.
    EXPECT_EQ(p->roomNum(), 3000000000);
    EXPECT_EQ(textAt(p, "Root/Page/RoomInfo/RoomNum"), "3000000000 rooms");
    // A count nobody asked for (another client's request, a replay) is not taken.
    deliver(count(kBigId, 5));
    EXPECT_EQ(p->roomNum(), 3000000000);
    // Asks for the count again, which is why the same message that was ignored a moment ago is now
    // taken.
    tresk::testsupport::asPressOf(p, [&] { p->_CGetMapComments(); });
    deliver(count(kBigId, 5));
    EXPECT_EQ(p->roomNum(), 5);
    EXPECT_EQ(textAt(p, "Root/Page/RoomInfo/RoomNum"), "5 rooms");
    tresk::testsupport::asPressOf(p, [&] { p->_CGetMapComments(); });
    tresk::testsupport::closeAsPress(p);
    // Lets the closing finish, so the answer below arrives while a request was sent but its page
    // is gone.
    harness_.step();
    deliver(count(kBigId, 1));  // the page's ask went with it
}

// A downloader whose one task stays at the progress the test sets.
struct SlowDownloader : workshop::WorkshopDownloadCalls {
    // Every queued file gets the same task number, which is enough because the test watches one
    // task at a time.
    uint32_t queue(const std::string&, bool, int) override { return 7; }
    // Never finished, so the transfer stays open and the bar depends on `progress` alone.
    bool finished(uint32_t) override { return false; }
    float progress(uint32_t) override { return at; }
    // Set by the test between steps; the manager and the page read it through `progress`.
    float at = 0.f;
};

// The page's step may move a bar just when it is the page's own window and a download. The three
// parts try a real download, an upload window, and a download window that belongs to someone else.
TEST_F(DetailPage, ThePeriodicStepDrivesOnlyADownloadWindow) {
    SlowDownloader downloader;
    workshop::WorkshopDownloads::install(&downloader);
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();
    // Holds a reference so that `p` stays valid for the direct calls below, whatever happens to
    // the page in the scene.
    engine::RefPtr<Page> keep(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickDownloadBtn(at(p, "Root/Page/RoomInfo/Btn_Download"), kEnded); });
    Bar* bar = barOf(p);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(p->progressBar(), bar);
    EXPECT_EQ(bar->progressType(), Bar::PROGRESS_DOWNLOAD);
    ASSERT_EQ(mgr().m_vecDownloadList.size(), 1u);
    auto reports = takeSent<me::CCustomMapOperation>();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].act(), 4);
    harness_.step(1.f);
    EXPECT_EQ(bar->percent(), 0) << "no task runs yet";
    tresk::testsupport::asSceneStep([&] { mgr().update(0.f); });  // the model starts the transfer
    // Percentages are cut, not rounded: 0.376 gives 37 and 0.999 gives 99, so the bar does not
    // claim 100 before the task is finished. The two half-second steps make up the one second used
    // elsewhere in this test.
    for (const auto& [progress, percent] : {std::pair{0.376f, 37}, std::pair{0.5f, 50}, std::pair{0.999f, 99}}) {
        downloader.at = progress;
        harness_.step(0.5f);
        harness_.step(0.5f);
        EXPECT_EQ(bar->percent(), percent) << progress;
    }

    // An upload window of the page is the progress events' to move.
    Bar* upload = tresk::testsupport::asPressOf(p, [&] { return Bar::OpenProgressBar(p, Bar::PROGRESS_UPLOAD_FOR_TEST_ROOM); });
    // Makes the upload window the page's own by hand, so its type alone must hold the step back.
    // The downloader still reports 0.999, so a step that moved it would show 99 and not 30.
    p->m_pProgressBar = upload;
    upload->updatePercent(30);
    harness_.step(1.f);
    EXPECT_EQ(upload->percent(), 30);

    // Revert's window replaces the page's: the step leaves it alone and touches nothing freed.
    tresk::testsupport::asPressOf(p, [&] { p->onClickDownloadBtn(at(p, "Root/Page/RoomInfo/Btn_Download"), kEnded); });
    // The page has its own download window again, so the next opening has something to replace.
    ASSERT_EQ(p->progressBar(), barOf(p));
    Bar* revert = tresk::testsupport::asPressOf(p, [&] { return Bar::OpenProgressBar(p, Bar::PROGRESS_DOWNLOAD); });
    revert->updatePercent(40);
    for (int i = 0; i < 3; ++i) harness_.step(1.f);
    EXPECT_EQ(revert->percent(), 40) << "the revert's window is not the page's";
    // The page has to let go of its replaced window; a kept pointer would be used again at the
    // next step.
    EXPECT_EQ(p->progressBar(), nullptr);
    // The manager drops its downloads while the downloader is still installed. The downloader is a
    // local of this test, so it must be uninstalled before the test returns.
    mgr().Deinit();
    workshop::WorkshopDownloads::install(nullptr);
}

}  // namespace
}  // namespace workshoptest
