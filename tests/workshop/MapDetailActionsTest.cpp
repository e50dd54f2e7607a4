// The map detail page's buttons, their continuations after a transfer, the refused sends, and
// the publish window.
#include "events/LogicEventSystem.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "tests/workshop/MapDetailFixture.h"
#include "workshop/screens/CReportForComment.h"
#include "workshop/screens/CTextValueEditPanelForComment.h"
#include "workshop/screens/CustomMapCoverHUD.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/screens/PublishMapHUD.h"
#include "tests/support/FireSet.h"
#include "tests/support/RecordCopy.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshoptest {
namespace {

// Every event the tests fire goes through this singleton, the system whose UploadProgress,
// WorkshopDataUpdate and PlayerSubscribeUpdate events the page reacts to.
LogicEventSystem& bus() { return *Singleton<LogicEventSystem>::ms_Singleton; }

// Wraps a single number as the event's arguments. The tests use it for UploadProgress, where 100
// is a finished upload and -1 a failed one.
void fireInt(LogicEventSet& set, int value) {
    IntArgs a;
    a.value = value;
    testsupport::fireSet(set, a);
}

// A download's end as the manager fires it: named by the address at the front of its list.
void downloadEnd(int value) {
    const auto& list = WorkshopMgr::Instance().m_vecDownloadList;
    // The empty check is needed because front() on an empty vector is undefined. Since the front
    // entry names the transfer, a press must have queued the awaited download at the front before
    // this is called; an entry left from an earlier case would be named instead. The value is 1
    // for success and 0 for failure.
    workshop::fireDownloadEnd(value, list.empty() ? std::string() : list.front().strUrl);
}

// Prepares what a reloaded document needs to pass the upload's checks (a play rule and a born
// point), and adds the helpers that put the own map into a given state and press the page's edit
// panel. Both things it changes outside itself, the editor step observer and the scene type,
// outlive a test, so TearDown puts them back.
class DetailActions : public DetailPageTest {
protected:
    void SetUp() override {
        DetailPageTest::SetUp();
        // The setter hands back the observer it replaces; keeping it lets TearDown restore that
        // one instead of clearing the slot.
        previousObserver_ = WorkshopMgr::setEditorStepObserver(&keepBornPoint);
        // Team rules without constant entries, so a loaded document keeps its teams.
        workshoptables::addRow<config::mapeditor::PlayEditorClassificationConfig>(LogicPlayMgr::PLAY_TYPE_TEAM)->DefaultPlay =
            workshoptables::addRow<config::mapeditor::PlayEditorConfig>(160362);
    }
    void TearDown() override {
        WorkshopMgr::setEditorStepObserver(previousObserver_);
        // A test that entered the editor leaves Scene_CreativeWorkshop in the scene singleton, and
        // inEditor() of the next test would then be true before any press.
        SceneManager::Instance()->m_eSceneType = Scene_Main;
        DetailPageTest::TearDown();
    }
    // The fixture's map level holds no born point unit: a reloaded level gets one counted.
    static void keepBornPoint(const std::string& step) {
        WorkshopMgr& m = WorkshopMgr::Instance();
        // The step name picks the moment when the level has just been loaded. Setting the count
        // earlier would be lost with the load, and without it the level counts as empty, which an
        // upload refuses (tip 100182 in the publish window's cases).
        if (step != "level 0 play" || m.m_pMapEditorMgr == nullptr) return;
        if (auto* level = m.m_pMapEditorMgr->GetCurLevel()) level->bornPointNum = 1;
    }
    // Entering the editor is read from the scene type alone, so a case that expects a change has
    // to start from another scene.
    bool inEditor() const { return SceneManager::Instance()->m_eSceneType == Scene_CreativeWorkshop; }
    // The own map's test version with an address on the server.
    MapInfo* ownWithAddress(int state, bool file) {
        // Map 55 becomes the current one, and the returned entry is the index's own, so a test can
        // go on changing its state and file name through it. After InitWorkshopMapInfo the tests
        // call this again for a new entry.
        MapInfo* e = currentMap(55, state);
        // A document with a team entry, which the page's upload loads again.
        me::WorkshopData doc;
        // Both halves of the document pair a level id with a data entry at the same position: one
        // id, 0, and one entry each. The team entry hangs below the play half's single data entry.
        doc.mutable_mapeditordata()->add_levellist(0);
        doc.mutable_mapeditordata()->add_datalist();
        auto* play = doc.mutable_playeditordata();
        play->add_levellist(0);
        auto* teams = play->add_datalist()->add_classificationlist();
        teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
        teams->add_datalist()->set_id(160362);
        putRecord("draft", doc);
        e->mutable_testmap()->set_mapurl("maps/t/55");
        // The record is written first and its file then taken away, so the entry still has its id
        // and address while the file is missing. That is the state in which the page has to
        // download before it can go on.
        if (!file) fs::remove(folder() / "draft");
        return e;
    }
    // Opens the edit panel. Tests that expect a press to fold the panel call this first, as a
    // panel that was closed from the start would pass the check without proving anything.
    void panel(Page* p) { p->onClickShowEditBtn(nullptr, kEnded); }
    bool panelShown(Page* p) { return shown(p, "Root/Page/EditButton"); }
    // Looks the page up by name under the parent instead of through a page pointer, so it can be
    // asked after a press has closed the page and possibly freed it.
    bool pageOpen() { return parent->getChildByName(Page::WND_NAME) != nullptr; }

private:
    WorkshopMgr::EditorStepObserver previousObserver_ = nullptr;
};

// Edit has two roads: straight into the editor, or a download first with the editor opened by its
// end. Each case walks the road it expects, and the download cases then play the transfer's end by
// hand.
TEST_F(DetailActions, EditEntersTheEditorOrDownloadsFirst) {
    struct Case {
        const char* name;
        int state;
        bool url, file;
        bool editorAtOnce;
    };
    // An address decides first: without one there is nothing to fetch, so the editor opens even in
    // state 2 with no file. With an address, the file must be here and in state 0. State 2 with a
    // file, or state 0 without one, both lead to the download.
    const Case cases[] = {
        {"never uploaded (no address), whatever the state", 2, false, false, true},
        {"the file here, state 0", 0, true, true, true},
        {"the file here, state 2", 2, true, true, false},
        {"no file", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts outside the editor with a fresh index; otherwise the scene or the map
        // of the round before would answer for this one.
        SceneManager::Instance()->m_eSceneType = Scene_Main;
        WorkshopMgr::InitWorkshopMapInfo(&index());
        MapInfo* e = c.url ? ownWithAddress(c.state, c.file) : currentMap(0, c.state);
        // Takes the draft's file away as well, so this case shows that a map without an address
        // does not wait for a file.
        if (!c.url && !c.file) fs::remove(folder() / "draft");
        Page* p = open();
        // The press may take the page off its parent, yet the checks and the close below still use
        // it. The reference keeps the object alive until the round ends.
        engine::RefPtr<Page> keep(p);
        panel(p);
        tresk::testsupport::asPressOf(p, [&] { p->onClickEditBtn(nullptr, kEnded); });
        EXPECT_FALSE(panelShown(p));
        EXPECT_EQ(inEditor(), c.editorAtOnce);
        // Version index -1 stands for the test version, while 0 is the newest release, as the
        // quick start test shows.
        EXPECT_EQ(mgr().m_iCurVersionIndex, -1) << "the test version is current";
        if (!c.editorAtOnce) {
            ASSERT_NE(p->progressBar(), nullptr);
            EXPECT_EQ(p->progressBar()->progressType(), Bar::PROGRESS_DOWNLOAD_FOR_EDIT);
            EXPECT_EQ(mgr().m_vecDownloadList.size(), 1u);
            EXPECT_TRUE(takeSent<me::CCustomMapOperation>().empty()) << "only the download button reports";
            // The version's file arrives.
            put("TEST-t", "fetched");
            // The name and state are set before the end is fired, because the page continues
            // inside that event and looks then at whether the version is here. Fired first, the
            // end would find no file and the page would keep waiting.
            e->mutable_testmap()->set_localfilename("TEST-t");
            e->mutable_testmap()->set_state(me::LocalFileState_0);
            downloadEnd(1);
            EXPECT_TRUE(inEditor());
            EXPECT_EQ(barOf(p), nullptr);
            EXPECT_EQ(views.tips.back(), "text 100186");
        }
        // Leaves no entry for the next round, where the list must hold exactly one download and
        // its front must be that round's own.
        mgr().m_vecDownloadList.clear();
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(DetailActions, TheThreeRoadsToATestRoom) {
    // The room request is a frame on the logic connection, so the harness has to be connected
    // before the first press.
    ASSERT_TRUE(harness_.connect());
    const int groupUp = zeph::net::ProtocolMap::idOf<pto::room::CGroupUp>();

    // The test version here and known to the server: the room at once, the page closes.
    ownWithAddress(0, true);
    Page* p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    EXPECT_FALSE(pageOpen());
    // The count runs over the whole test: one room request here, two after the upload road and
    // three after the download road. A road that sent none, or an extra one earlier, shows up in
    // these numbers.
    ASSERT_TRUE(harness_.waitForSent(groupUp, 1));
    EXPECT_EQ(sentOnLine<pto::room::CGroupUp>().back().mapinfo().custommapinfo().mapid(), 55u);

    // Changed on the device (state 3): uploaded first, the room on the data update after it.
    WorkshopMgr::InitWorkshopMapInfo(&index());
    ownWithAddress(3, true);
    p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr) << ::testing::PrintToString(views.tips);
    EXPECT_EQ(p->progressBar()->progressType(), Bar::PROGRESS_UPLOAD_FOR_TEST_ROOM);
    EXPECT_EQ(takeSent<me::CPreUploadMap>().size(), 1u);
    // Changing the description announces a data update. It comes while the upload is still
    // running, so the page must not take it for the update that follows the upload.
    mgr().SetCurMapDesc("still uploading");
    EXPECT_TRUE(pageOpen()) << "a data update during the upload waits";
    // Full progress by itself does not stand for the room request; it marks the upload as done,
    // and the next data update, made by the line below, is what opens the room and closes the
    // page.
    fireInt(*bus().UploadProgress, 100);
    mgr().SetCurMapDesc("uploaded");
    EXPECT_FALSE(pageOpen());
    ASSERT_TRUE(harness_.waitForSent(groupUp, 2));
    // No server answers the upload here, so the flag is cleared by hand. Left set, it would make a
    // later upload count as already in flight.
    mgr().m_bUploading = 0;

    // Known to the server but not here: downloaded first (type 2), the room after it.
    WorkshopMgr::InitWorkshopMapInfo(&index());
    MapInfo* e = ownWithAddress(0, false);
    p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr);
    EXPECT_EQ(p->progressBar()->progressType(), Bar::PROGRESS_DOWNLOAD_FOR_TEST_ROOM);
    put("TEST-55", "fetched");
    // State 0 was given at the start, so the file and its local name are all that is lacking for
    // the version to count as here when the end is fired.
    e->mutable_testmap()->set_localfilename("TEST-55");
    downloadEnd(1);
    EXPECT_FALSE(pageOpen());
    ASSERT_TRUE(harness_.waitForSent(groupUp, 3));
}

// The whole road of a test room whose version is not here: the download from the loopback
// storage through the app's downloader, then the room request on the logic connection.
TEST_F(DetailActions, ATestRoomAfterARealDownload) {
    ASSERT_TRUE(harness_.connect());
    startDownloader();
    // The route is "/files/" followed by the address in the map's entry, "maps/t/55". The path and
    // the address set by ownWithAddress must change together.
    server.route("/files/maps/t/55", {200, "the test version"});
    ownWithAddress(0, false);
    Page* p = open();
    // The finished download closes the page, and getParent() is read on it afterwards, so a
    // reference has to hold it.
    engine::RefPtr<Page> keep(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr);
    ASSERT_TRUE(stepUntilFired("Download(1)"));
    // The local name is derived from the address: "TEST-" in front and each slash turned into a
    // dash, so "maps/t/55" is stored as "TEST-maps-t-55".
    EXPECT_EQ(readAll(folder() / "TEST-maps-t-55"), "the test version");
    EXPECT_EQ(p->getParent(), nullptr) << "the room made, the page closed";
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<pto::room::CGroupUp>(), 1));
    EXPECT_EQ(sentOnLine<pto::room::CGroupUp>().back().mapinfo().custommapinfo().mapurl(), "maps/t/55");
}

// A press that starts a transfer leaves a continuation waiting. These cases check that it is
// dropped on failure and on cancel, and that the end of some other transfer neither runs nor drops
// it.
TEST_F(DetailActions, ContinuationsOnlyAfterTheirOwnTransfer) {
    ASSERT_TRUE(harness_.connect());
    const int groupUp = zeph::net::ProtocolMap::idOf<pto::room::CGroupUp>();

    // A failed upload, then a data update: no room.
    ownWithAddress(3, true);
    Page* p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr);
    // The failure ends the wait, so the data update on the next line finds nothing to continue.
    // The page stays open and its progress bar is gone.
    fireInt(*bus().UploadProgress, -1);
    mgr().SetCurMapDesc("later");
    EXPECT_TRUE(pageOpen());
    EXPECT_EQ(p->progressBar(), nullptr);
    mgr().m_bUploading = 0;
    tresk::testsupport::closeAsPress(p);

    // A cancelled download, then its end: no editor.
    WorkshopMgr::InitWorkshopMapInfo(&index());
    // State 2 with the file present still downloads before editing, which gives the test a running
    // transfer to cancel.
    MapInfo* e = ownWithAddress(2, true);
    p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickEditBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr);
    tresk::testsupport::asPressOf(p->progressBar(), [&] { p->progressBar()->onClickCancelBtn(nullptr); });
    // Makes the version look ready, so the cancelled wait is what keeps the editor closed, not a
    // missing file.
    e->mutable_testmap()->set_state(me::LocalFileState_0);
    downloadEnd(1);
    EXPECT_FALSE(inEditor());
    EXPECT_EQ(barOf(p), nullptr);
    tresk::testsupport::closeAsPress(p);

    // Another download's end while the test version's is awaited: nothing continues.
    WorkshopMgr::InitWorkshopMapInfo(&index());
    e = ownWithAddress(0, false);
    p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    ASSERT_NE(p->progressBar(), nullptr);
    // The end of a download for another address (another page's, or of a map shown before)
    // says nothing here and leaves the wait.
    const size_t tips = views.tips.size();
    // Both a success and a failure are tried for the foreign address, since each would otherwise
    // show a tip; the tip count taken above must not move.
    workshop::fireDownloadEnd(1, "maps/other/9");
    workshop::fireDownloadEnd(0, "maps/other/9");
    EXPECT_EQ(views.tips.size(), tips);
    EXPECT_NE(p->progressBar(), nullptr);
    // This end carries the awaited download's address, but no file was put in the folder and no
    // local name set. Success is therefore not enough for the page: it continues once the version
    // is really here.
    downloadEnd(1);
    EXPECT_TRUE(pageOpen());
    EXPECT_NE(p->progressBar(), nullptr) << "still waiting for its own file";
    // Runs a few frames before looking, so that a request sent late would be seen as well.
    harness_.frames(3);
    EXPECT_TRUE(harness_.sentFrames(groupUp).empty());
    // A failed download ends the wait with its tip.
    downloadEnd(0);
    EXPECT_EQ(views.tips.back(), "text 100187");
    EXPECT_EQ(p->progressBar(), nullptr);
    EXPECT_TRUE(pageOpen());
}

// The cover is tied to a map id, so a draft with id 0 gets a tip and no window. In both outcomes
// the edit panel folds.
TEST_F(DetailActions, CoverNeedsAnUploadedMap) {
    currentMap(0, 3);
    Page* p = open();
    panel(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickUploadImageBtn(nullptr, kEnded); });
    EXPECT_EQ(views.tips, std::vector<std::string>{"text 100259"});
    EXPECT_EQ(p->getChildByName(CustomMapCoverHUD::kChildName), nullptr);
    EXPECT_FALSE(panelShown(p));
    tresk::testsupport::closeAsPress(p);

    WorkshopMgr::InitWorkshopMapInfo(&index());
    // The author "u100" is the player's own id in this fixture, which makes the map an own one,
    // with an id and a release on the server.
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1", "u100")));
    p = open();
    // Drops the audit requests that opening the page may have sent, so those found below come from
    // the press.
    takeSent<me::CMapIconAudit>();
    panel(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickUploadImageBtn(nullptr, kEnded); });
    EXPECT_NE(p->getChildByName(CustomMapCoverHUD::kChildName), nullptr);
    auto audits = takeSent<me::CMapIconAudit>();
    ASSERT_FALSE(audits.empty());
    EXPECT_EQ(audits.back().mapid(), kBigId);
    EXPECT_FALSE(panelShown(p));
}

// The page stays on the map it opened on: another map made current since (by another page, a
// team's or a login's message) moves neither what it draws, at once or at its next redraw, nor
// what its presses act on, and a copy made from its record draws it alike.
TEST_F(DetailActions, ThePageStaysOnItsMapWhenAnotherIsMadeCurrent) {
    // The first round leaves the page as drawn when the other map became current; the second
    // redraws it through the data update event. A page that read the current map would fail at the
    // redraw.
    for (const bool redrawn : {false, true}) {
        SCOPED_TRACE(redrawn ? "redrawn since" : "not redrawn since");
        me::DetailMapInfo shown = othersMap(kBigId, "maps/big/1");
        shown.set_mapname("the shown map");
        ASSERT_TRUE(makeCurrent(shown));
        Page* p = open();
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), "the shown map");
        // The own draft "Maze" made current.
        ASSERT_NE(currentMap(55, me::LocalFileState_0), nullptr);
        // Confirms that the other map really is current; without this the checks below could pass
        // because nothing had changed.
        ASSERT_EQ(mgr().GetCurMapName(), "Maze");
        if (redrawn) testsupport::fireSet(bus().WorkshopDataUpdate, UpdateCreativeWorkshopDataEventArgs());
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), "the shown map");
        tresk::testsupport::expectCopyDrawsAsWindow(p, parent);
        // The star acts on the map shown: the request must name kBigId although the current map is
        // 55.
        tresk::testsupport::asPressOf(p, [&] { p->onClickCollectBtn(at(p, "Root/Page/MapData/MapCover/Btn_Star"), kEnded); });
        auto sent = takeSent<me::CCollectMap>();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].mapid(), kBigId);
        tresk::testsupport::closeAsPress(p);
    }
}

// A page keeps the map it opened on: one opened with no map current, or on a draft never
// uploaded (no id, found only as the current one), draws none once another map is made current
// and its data announced, as a page made again on its record draws.
TEST_F(DetailActions, APageOnNoMapOrOnADraftDrawsNoneOnceAnotherIsCurrent) {
    for (const bool onDraft : {false, true}) {
        SCOPED_TRACE(onDraft ? "opened on the own draft" : "opened on no map");
        // Starts each round with no current map, which is the whole setup of the first round; the
        // second then makes a draft with id 0 current.
        mgr().DeinitCurMapInfo();
        if (onDraft) {
            ASSERT_NE(currentMap(0, me::LocalFileState_0), nullptr);
        }
        Page* p = open();
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), onDraft ? "Maze" : "");
        // From here the draft cannot be found again: it has no id to look it up by and is no
        // longer the current map. The page falls back to drawing no map instead of taking over the
        // new one.
        ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
        testsupport::fireSet(bus().WorkshopDataUpdate, UpdateCreativeWorkshopDataEventArgs());
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Header/MapName"), "");
        EXPECT_EQ(textAt(p, "Root/Page/MapData/Data/Hot/Num"), "0");
        tresk::testsupport::expectCopyDrawsAsWindow(p, parent);
        tresk::testsupport::closeAsPress(p);
    }
}

TEST_F(DetailActions, CollectStopsAtTheLimitButUncollectsAtAnyCount) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    // Fills the list with ids 1 to 20, which is the limit named by the tip. The shown map is not
    // among them, so the press asks for a twenty-first and is refused without a request.
    for (uint64_t id = 1; id <= 20; ++id) {
        MapInfo* c = index().add_collectlist();
        WorkshopMgr::InitMapInfo(c, 1);
        c->set_mapid(id);
    }
    Page* p = open();
    engine::Node* star = at(p, "Root/Page/MapData/MapCover/Btn_Star");
    tresk::testsupport::asPressOf(p, [&] { p->onClickCollectBtn(star, kEnded); });
    EXPECT_EQ(views.tips, std::vector<std::string>{"at most 20"});
    EXPECT_TRUE(takeSent<me::CCollectMap>().empty());
    // Index 19 is the last of the twenty entries. Overwriting its id keeps the count at the limit
    // while turning the same press into an uncollect, which must go through.
    index().mutable_collectlist(19)->set_mapid(kBigId);  // now the map is among them
    // The list was changed behind the page's back. Setting the name announces a data update, and
    // the redraw ticks the star before it is pressed.
    mgr().SetCurMapName("refresh");
    ASSERT_TRUE(nodes::childAs<engine::ui::CheckBox>(star, "Icon")->isSelected());
    press(p, "Root/Page/MapData/MapCover/Btn_Star");
    auto sent = takeSent<me::CCollectMap>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kBigId);
    EXPECT_FALSE(sent[0].collect());
}

TEST_F(DetailActions, SubscribeAtOnceUnsubscribeAfterTheConfirm) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();
    engine::Node* subscribe = at(p, "Root/Page/Page_1/MapAuthor/Btn_Subscribe");
    engine::Node* unsubscribe = at(p, "Root/Page/Page_1/MapAuthor/Btn_Subscribe2");
    tresk::testsupport::asPressOf(p, [&] { p->onClickSubscribeBtn(subscribe); });
    auto sent = takeSent<me::CSubscribeAuthor>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].authorid(), "u200");
    EXPECT_TRUE(sent[0].status());
    // No confirm box was raised: subscribing sends at once, and the box is kept for unsubscribing.
    EXPECT_FALSE(box()->isVisible());

    // Stands in for the server's answer: the subscription is put in the player's list, and the
    // event makes the page read it again and swap the two buttons. The list must be filled before
    // the event is fired.
    me::SubscribeInfo s;
    s.mutable_authorinfo()->set_authoruserid("u200");
    CreativePlayerInfoMgr::Instance().m_vecOwnSubscribes.push_back(s);
    bus().PlayerSubscribeUpdate->FireEvent(engine::doors::key(), LogicEventArgs(), true);
    EXPECT_FALSE(nodes::shown(subscribe));
    EXPECT_TRUE(nodes::shown(unsubscribe));

    tresk::testsupport::asPressOf(p, [&] { p->onClickSubscribeBtn(unsubscribe); });
    EXPECT_TRUE(box()->isVisible());
    EXPECT_TRUE(takeSent<me::CSubscribeAuthor>().empty());
    // Cancel sends nothing and leaves the subscription alone, so the same button can be pressed
    // again for the Yes.
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    EXPECT_TRUE(takeSent<me::CSubscribeAuthor>().empty());
    tresk::testsupport::asPressOf(p, [&] { p->onClickSubscribeBtn(unsubscribe); });
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    sent = takeSent<me::CSubscribeAuthor>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_FALSE(sent[0].status());

    // A confirm answered after the page went does nothing.
    tresk::testsupport::asPressOf(p, [&] { p->onClickSubscribeBtn(unsubscribe); });
    tresk::testsupport::closeAsPress(p);
    // A frame passes between the close and the answer. The box is not part of the page and can
    // still be answered, so its callback has to cope with a page that is gone.
    harness_.step();
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    EXPECT_TRUE(takeSent<me::CSubscribeAuthor>().empty());
}

TEST_F(DetailActions, TheAuthorsHead) {
    std::vector<std::string> shows;
    // Records each showing as "value1,value2". The callback holds a reference to the local vector,
    // so it must be unregistered before the test returns.
    bus().ShowCreativeInfo->RegisterCallback(engine::doors::key(), &recorder, [&](const LogicEventArgs& a) {
        const auto& v = static_cast<const Int2Args&>(a);
        shows.push_back(std::to_string(v.value1) + "," + std::to_string(v.value2));
        return true;
    });
    // On the player's own map the head opens the info window at once, with no request to the
    // server.
    currentMap(0, 3);
    Page* p = open();
    engine::Node* head = at(p, "Root/Page/Page_1/MapAuthor/AuthorHead");
    EXPECT_EQ(head->getStringTag(), "u100");
    tresk::testsupport::asPressOf(p, [&] { p->OnClickHeadIcon(head); });
    EXPECT_EQ(shows, std::vector<std::string>{"1,1"});
    EXPECT_TRUE(takeSent<me::CCustomMapInfo>().empty());
    tresk::testsupport::closeAsPress(p);

    WorkshopMgr::InitWorkshopMapInfo(&index());
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    p = open();
    head = at(p, "Root/Page/Page_1/MapAuthor/AuthorHead");
    tresk::testsupport::asPressOf(p, [&] { p->OnClickHeadIcon(head); });
    auto asked = takeSent<me::CCustomMapInfo>();
    ASSERT_EQ(asked.size(), 1u);
    // For another author the page first asks the server, by that author's id. No window event
    // follows the press itself, which is why the recorded count stays at one.
    EXPECT_EQ(asked[0].userid(), "u200");
    EXPECT_EQ(static_cast<int>(asked[0].type()), 0);
    EXPECT_EQ(shows.size(), 1u);
    bus().ShowCreativeInfo->UnRegisterCallback(engine::doors::key(), &recorder);
}

TEST_F(DetailActions, ReportRevertAndPublishOpenTheirWindows) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1", "u100")));
    Page* p = open();
    engine::Node* comment = engine::Node::create();
    // A bare node under the comment panel's name is enough here, since the check is that the page
    // removes the child of that name when the report window opens.
    p->addChild(comment, 0, CTextValueEditPanelForComment::kChildName);
    tresk::testsupport::asPressOf(p, [&] { p->onClickMapReportBtn(nullptr, kEnded); });
    EXPECT_EQ(p->getChildByName(CTextValueEditPanelForComment::kChildName), nullptr) << "the comment panel closes";
    EXPECT_NE(dynamic_cast<CReportForComment*>(p->getChildByName(CReportForComment::kChildName)), nullptr);

    // Revert: the panel folds at once, whatever the answer.
    panel(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickRevertMapBtn(nullptr, kEnded); });
    EXPECT_TRUE(box()->isVisible());
    EXPECT_FALSE(panelShown(p));
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickCancel(nullptr, kEnded); });
    EXPECT_FALSE(panelShown(p));
    EXPECT_EQ(barOf(p), nullptr);
    // Another map viewed by the Yes took the page's map's place in the index (neither has its
    // file): the Yes reverts nothing.
    tresk::testsupport::asPressOf(p, [&] { p->onClickRevertMapBtn(nullptr, kEnded); });
    ASSERT_TRUE(makeCurrent(othersMap(kBigId + 1, "maps/big/2", "u100")));
    // Emptied so that the line looked for below can come from this Yes and from nothing earlier.
    harness_.logs.clear();
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    EXPECT_EQ(barOf(p), nullptr);
    EXPECT_TRUE(harness_.logs.contains("map " + std::to_string(kBigId) + " is no longer in the workshop's index"));
    // Back in the index, and another map made current by the Yes (the own draft): the Yes reverts
    // the map the page shows, made current again, whose newest release must come first: a
    // download window, not the page's own.
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1", "u100")));
    tresk::testsupport::asPressOf(p, [&] { p->onClickRevertMapBtn(nullptr, kEnded); });
    ASSERT_NE(currentMap(55, me::LocalFileState_0), nullptr);
    tresk::testsupport::asPressOf(box()->getRoot(), [&] { box()->onClickSure(nullptr, kEnded); });
    ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo->mapid(), kBigId);
    // The two lookups differ: barOf finds a bar among the page's children, while progressBar() is
    // the one the page itself waits on. The revert's download shows the first and leaves the
    // second null.
    ASSERT_NE(barOf(p), nullptr);
    EXPECT_EQ(barOf(p)->progressType(), Bar::PROGRESS_DOWNLOAD);
    EXPECT_EQ(p->progressBar(), nullptr);

    panel(p);
    tresk::testsupport::asPressOf(p, [&] { p->onClickUploadBtn(nullptr, kEnded); });
    PublishMapHUD* first = dynamic_cast<PublishMapHUD*>(p->getChildByName(PublishMapHUD::kChildName));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(panelShown(p));
    // Holds the first window past its removal. Its parent is read afterwards, and a freed window's
    // address could be reused by the second one, which would make the comparison of the two
    // pointers meaningless.
    engine::RefPtr<PublishMapHUD> keep(first);
    tresk::testsupport::asPressOf(p, [&] { p->onClickUploadBtn(nullptr, kEnded); });
    EXPECT_NE(p->getChildByName(PublishMapHUD::kChildName), first) << "each press replaces the window";
    EXPECT_EQ(first->getParent(), nullptr);
}

TEST_F(DetailActions, RefusedSendsShowTheTip) {
    data::LogicLink::setSendSink(nullptr);  // the harness is not connected: nothing goes out
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    // Each of these presses sends a request, and with no way out each must answer with the same
    // tip, once. The tips are cleared before every press so that one case cannot pass on
    // another's.
    const Case cases[] = {
        {"subscribe", [&] { p->onClickSubscribeBtn(at(p, "Root/Page/Page_1/MapAuthor/Btn_Subscribe")); }},
        {"collect", [&] { p->onClickCollectBtn(nullptr, kEnded); }},
        {"quick start", [&] { p->onClickQuickStartBtn(nullptr, kEnded); }},
        {"the creator's info", [&] { p->OnClickHeadIcon(at(p, "Root/Page/Page_1/MapAuthor/AuthorHead")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        views.tips.clear();
        tresk::testsupport::asPressOf(p, c.act);
        EXPECT_EQ(views.tips, std::vector<std::string>{"text 3004"});
    }
    // The test room's request refused: the page stays for another try.
    WorkshopMgr::InitWorkshopMapInfo(&index());
    // A version that is here in state 0 goes straight to the room request, so it is the refused
    // send that is tested and not a transfer.
    ownWithAddress(0, true);
    p = open();
    tresk::testsupport::asPressOf(p, [&] { p->onClickCreateTestRoomBtn(nullptr, kEnded); });
    EXPECT_TRUE(pageOpen());
    views.tips.clear();
    tresk::testsupport::asPressOf(p, [&] { p->onClickDownloadBtn(nullptr, kEnded); });  // nothing to download: no report, no tip
    EXPECT_TRUE(views.tips.empty());
}

TEST_F(DetailActions, QuickStartAsksForTheWholeMapIdAndTheNewestRelease) {
    ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
    Page* p = open();
    // Touches the version choice before the press, so the index 0 checked at the end is the
    // press's own doing and not what opening the page left.
    mgr().SwitchVersion(true);
    tresk::testsupport::asPressOf(p, [&] { p->onClickQuickStartBtn(nullptr, kEnded); });
    auto sent = takeSent<pto::room2::CQuickIn>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mapid(), kBigId) << "not cut to 32 bits";
    EXPECT_EQ(sent[0].mapversion(), 1u);
    EXPECT_EQ(sent[0].type(), pto::room::RoomListType_4);
    EXPECT_EQ(mgr().m_iCurVersionIndex, 0) << "the newest release is current";
}

// ---- the publish window

class PublishWindow : public DetailPageTest {
protected:
    // Opens the window by the page's own upload button. The result is null if no window of this
    // type appeared, so callers assert on it before use.
    PublishMapHUD* openOn(Page* p) {
        tresk::testsupport::asPressOf(p, [&] { p->onClickUploadBtn(nullptr, kEnded); });
        return dynamic_cast<PublishMapHUD*>(p->getChildByName(PublishMapHUD::kChildName));
    }
    // Paths start at the window's root node, not at the window itself.
    static engine::Node* in(PublishMapHUD* w, const std::string& path) { return nodes::child(w->rootNode, path); }
};

// The window closes on every press of its upload button, whatever comes of it. The cases differ in
// the tip, in whether an upload request goes out and in whether a progress bar is left on the
// page.
TEST_F(PublishWindow, TheUploadButtonHandsOverToTheModel) {
    struct Case {
        const char* name;
        int teams;
        bool bornPoint;
        bool inFlight;
        std::vector<std::string> tips;
        size_t preUploads;
        bool barStays;
    };
    // An upload in flight is refused silently, though its document is fit to publish. The next two
    // each lack one thing, the born point or the play rule, and get a tip of their own. The last
    // has both: one request, no tip, and a bar that stays.
    const Case cases[] = {
        {"an upload in flight", 1, true, true, {}, 0, false},
        {"an empty level", 1, false, false, {"text 100182"}, 0, false},
        {"no play rule", 0, true, false, {"text 100183"}, 0, false},
        {"a map to publish", 1, true, false, {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        mgr().m_bUploading = 0;
        currentMap(9, 3, c.teams, c.bornPoint);
        // Set after the map is made current, so the flag applies to the button's press and not to
        // the setup. It is cleared at the top and at the end of the round.
        mgr().m_bUploading = c.inFlight ? 1 : 0;
        Page* p = open();
        PublishMapHUD* w = openOn(p);
        ASSERT_NE(w, nullptr);
        // The window loaded the documents afresh: give them back what the case wants.
        if (c.bornPoint) mgr().m_pMapEditorMgr->GetCurLevel()->bornPointNum = 1;
        if (c.teams > 0) {
            auto* level = mgr().m_pPlayEditorMgr->GetPlayMgr()->curLevel();
            auto* teams = level->playData->add_classificationlist();
            teams->set_id(LogicPlayMgr::PLAY_TYPE_TEAM);
            teams->add_datalist()->set_id(160361);
        }
        // Tips and requests from opening the page and the window are dropped here, so the counts
        // below belong to the upload button.
        views.tips.clear();
        takeSent<me::CPreUploadMap>();
        tresk::testsupport::asPressOf(w, [&] { w->onClickUploadMapBtn(nullptr, kEnded); });
        EXPECT_EQ(p->getChildByName(PublishMapHUD::kChildName), nullptr) << "the window closes";
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_EQ(takeSent<me::CPreUploadMap>().size(), c.preUploads);
        EXPECT_EQ(barOf(p) != nullptr, c.barStays);
        if (c.barStays) {
            EXPECT_EQ(barOf(p)->progressType(), Bar::PROGRESS_UPLOAD);
        }
        mgr().m_bUploading = 0;
        tresk::testsupport::closeAsPress(p);
    }
}

// Another flow may make another map current under the window (a room's group opening picks its
// own): the window still shows the map it opened on, as a copy made from its record does, and
// its upload and its edits make that map current again before they act.
TEST_F(PublishWindow, ItKeepsTheMapItOpenedOn) {
    WorkshopMgr::InitWorkshopMapInfo(&index());
    currentMap(9, 3);
    Page* p = open();
    PublishMapHUD* w = openOn(p);
    ASSERT_NE(w, nullptr);
    // Taken while the own map is current; every later check compares the window's map, or the
    // current one, with this pick.
    const WorkshopMgr::MapPick own = mgr().CurPick();
    EXPECT_EQ(w->map(), own);
    const auto name = [&](PublishMapHUD* on) { return nodes::getText(in(on, "Root/Page/Page_1/SetName/Value")); };
    std::string shown = "Maze";
    for (const bool none : {false, true}) {
        SCOPED_TRACE(none ? "no map current" : "another map current");
        if (none) {
            mgr().DeinitCurMapInfo();
        } else {
            ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
        }
        // Announces a data change so the window redraws. The name must still be the own map's,
        // although the current map is now another or none.
        workshop::fireDataUpdate(-1, -1, 0);
        EXPECT_EQ(name(w), shown);
        engine::RefPtr<PublishMapHUD> copy(dynamic_cast<PublishMapHUD*>(tresk::testsupport::asPressOf(
            p, [&] { return ui::neighbours::WindowClasses::again(*w->windowRecord(), p); })));
        ASSERT_TRUE(copy);
        EXPECT_EQ(name(copy.get()), shown);
        // An edit's end writes the map it shows.
        tresk::testsupport::asPressOf(w, [&] { w->onClickTextBtn(in(w, "Root/Page/Page_1/SetName/Btn_Hot"), kEnded); });
        // Starting the edit already makes the window's map current again, before any text is
        // typed.
        EXPECT_EQ(mgr().CurPick(), own);
        ASSERT_EQ(w->editedType(), WorkshopMgr::kUpdateMapName);
        // In the first round another map slips in between the start and the end of the edit, so
        // the end has to pick the right map again by itself. The second round leaves the own map
        // current.
        if (!none) {
            ASSERT_TRUE(makeCurrent(othersMap(kBigId, "maps/big/1")));
        }
        StringArgs typed;
        // The typed text also becomes the expected name: "Maze 2" in the first round, "Maze 3" in
        // the second. The second round therefore starts by expecting the name the first one wrote.
        typed.text = shown = none ? "Maze 3" : "Maze 2";
        events()->TextValueEditComplete.FireEvent(typed);
        EXPECT_EQ(mgr().CurPick(), own);
        EXPECT_EQ(name(w), shown);
    }
    mgr().DeinitCurMapInfo();
    tresk::testsupport::asPressOf(w, [&] { w->onClickUploadMapBtn(nullptr, kEnded); });
    EXPECT_EQ(mgr().CurPick(), own) << "the upload works on the map shown";
    mgr().m_bUploading = 0;
    tresk::testsupport::closeAsPress(p);
}

TEST_F(PublishWindow, TheCoverNoteAndTheUploadsLeft) {
    struct Case {
        const char* name;
        uint64_t id;
        std::string url;
        uint32_t status;
        bool use;
        bool note;
    };
    // The note needs four things together: a map id, a cover address, audit status 1 and the cover
    // in use. The first case has all of them, and each case after it breaks exactly one.
    const Case cases[] = {
        {"approved and in use", 9, "c/a.png", 1, true, true},
        {"approved, not used", 9, "c/a.png", 1, false, false},
        {"under review", 9, "c/a.png", 3, true, false},
        {"refused", 9, "c/a.png", 2, true, false},
        {"no custom cover", 9, "", 1, true, false},
        {"never uploaded", 0, "c/a.png", 1, true, false},
    };
    // More uploads used than allowed: 3 - 5 gives the "-2 left" expected below, which shows that
    // the window prints the plain difference.
    WorkshopMgr::s_iMaxDailyUploadTimes = 3;
    WorkshopMgr::s_iCurDailyUploadedTimes = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        MapInfo* e = currentMap(c.id, 0);
        e->set_iconurl(c.url);
        e->set_iconauditstatus(c.status);
        e->set_useiconurl(c.use);
        Page* p = open();
        PublishMapHUD* w = openOn(p);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(nodes::shown(in(w, "Root/Page/Page_1/SetIcon/Tip")), c.note);
        EXPECT_EQ(nodes::getText(in(w, "Root/Page/Page_1/LimitTips")), "-2 left") << "not clamped";
        EXPECT_EQ(nodes::getText(in(w, "Root/Page/Page_1/SetName/Value")), "Maze");
        // One back key closes the publish window and must stop there; the page below it is still
        // on its parent afterwards.
        harness_.key(engine::KeyCode::Back);
        EXPECT_EQ(p->getChildByName(PublishMapHUD::kChildName), nullptr) << "the back key closes it first";
        EXPECT_EQ(parent->getChildByName(Page::WND_NAME), p);
        tresk::testsupport::closeAsPress(p);
    }
    // Both counters are static and would carry over into later tests.
    WorkshopMgr::s_iMaxDailyUploadTimes = 0;
    WorkshopMgr::s_iCurDailyUploadedTimes = 0;
}

}  // namespace
}  // namespace workshoptest
