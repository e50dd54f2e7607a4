/*
 * Runs uploads, deletion posts and downloads of the workshop manager against a loopback HTTP
 * server, then compares the map index, the files in the folder, the messages sent and the events
 * fired. An upload passes through fixed stages: a current map is set up, the request goes out, a
 * token arrives, the post's reply is merged, and the server's details close it. A download starts
 * from a queued address and moves on only while the manager is stepped frame by frame. Rows of a
 * case table share one fixture, so the loops put the index, queue or recorded messages back
 * themselves before the next row.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FileUtilsExt.h"
#include "tests/workshop/TransfersFixture.h"

namespace {

using namespace workshoptest;

using Transfers = TransfersTest;
// A window's side of a callback the test registers, to read the manager as it is told.
struct EventReader : ILogicEventHandler {};

// Looks for one event wherever it stands in the list. The tests use it where other events may
// surround the one they mean, and compare whole vectors where the exact sequence matters.
bool contains(const std::vector<std::string>& events, const std::string& e) {
    return std::find(events.begin(), events.end(), e) != events.end();
}

// Takes the digest with the same utility class the program has, so the expected text has that
// utility's form: 32 characters, with letters in lower case, as the digest test further down
// asserts.
std::string md5Of(const fs::path& p) {
    std::string md5;
    FileUtilsExt::getInstance()->GetFileMD5(p.string(), &md5);
    return md5;
}

// ---- uploads

TEST_F(Transfers, AnUploadSendsItsPartsInOrderAndEndsWithTheServersDetails) {
    struct Case {
        const char* name;
        bool test;
        uint64_t id;  // 0: never uploaded
        const char* versionFlag;
        int act;
    };
    // The rows differ in every respect that changes the outcome. A publish with id 0 sends no map
    // id and learns 90 from the server, while the test upload already is map 96 and must fire no
    // Publish event.
    const Case cases[] = {
        {"a publish of a map never uploaded", false, 0, "1", 2},
        {"a test upload of a changed map", true, 96, "0", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the index for this row, since the rows share one manager and an entry of the row
        // before would otherwise still be there.
        WorkshopMgr::InitWorkshopMapInfo(&index());
        const std::string url = "maps/" + std::to_string(c.id) + "/new";
        // The raw strings are cut around the address. For the second row the body reads
        // {"fileName":"draft","mapUrl":"maps/96/new","size":3}, so the reply also carries a member
        // beyond the two that the failure cases vary.
        server.route("/upload", {200, R"({"fileName":"draft","mapUrl":")" + url + R"(","size":3})"});
        MapInfo* e = currentMap(c.id, me::LocalFileState_3, 3);
        // Gives limits for two teams only, while currentMap was asked for three. The room
        // information checked below must therefore read 4, 2, 0, the third team having no limit of
        // its own.
        mgr().m_pPlayEditorMgr->GetPlayMgr()->curLevel()->teamMemberMaxNum = {4, 2};
        timeLimit(123);
        // The server keeps its requests across the rows, so the count is taken here and compared
        // relative to it.
        const size_t before = server.requests().size();

        ASSERT_TRUE(upload(c.test));
        const auto pre = takeSent<me::CPreUploadMap>();
        ASSERT_EQ(pre.size(), 1u);
        // Tests presence, not value: a map without an id must leave the field out instead of
        // sending 0.
        EXPECT_EQ(pre[0].has_mapid(), c.id != 0);
        EXPECT_EQ(pre[0].versionflag(), c.test ? me::VersionFlag_0 : me::VersionFlag_1);
        // The HTTP post needs this token as its first part, so the request to the server can
        // follow only after this line.
        tokenArrives("tok-1");
        ASSERT_TRUE(stepUntilFired("Progress(80)"));
        EXPECT_EQ(firedSoFar, (std::vector<std::string>{"Progress(10)", "Progress(80)"}));
        // At 80 the reply has been merged into the test version, but the upload is still running,
        // because it waits for the server's details of the stored file.
        EXPECT_EQ(e->testmap().mapurl(), url);
        EXPECT_TRUE(mgr().m_bUploading);

        ASSERT_EQ(server.requests().size(), before + 1);
        const auto parts = formParts(server.requests().back());
        std::vector<std::string> names;
        for (const auto& p : parts) names.push_back(p.name);
        // The parts are compared in order, and with ASSERT, because the checks below pick them by
        // index from 0 to 10 and would read past the end if one were absent.
        ASSERT_EQ(names, (std::vector<std::string>{"token", "md5", "fileData", "fileName", "mapInfo", "versionFlag",
                                                   "mapName", "desc", "rule", "icon", "mapStyle"}));
        EXPECT_EQ(parts[0].value, "tok-1");
        EXPECT_EQ(parts[1].value, md5Of(folder() / "draft"));
        EXPECT_EQ(parts[2].value, "the document bytes");
        EXPECT_EQ(parts[2].fileName, "draft");
        EXPECT_EQ(parts[3].value, "draft");
        EXPECT_EQ(parts[5].value, c.versionFlag);
        EXPECT_EQ(parts[6].value, "Maze");
        EXPECT_EQ(parts[7].value, "Walls");
        EXPECT_EQ(parts[8].value, "Run");
        EXPECT_EQ(parts[9].value, "2");
        EXPECT_EQ(parts[10].value, "5");
        me::MapOtherInfo room;
        // The mapInfo part is a serialized message in base64, so it is decoded first and then
        // parsed; a plain text comparison would say nothing about its fields.
        ASSERT_TRUE(room.ParseFromString(base64Decoded(parts[4].value)));
        EXPECT_EQ(room.roomlimittime(), 123u);
        EXPECT_TRUE(room.has_roompreparetime() && room.has_roomlastpreparetime() && room.has_roomextratime());
        EXPECT_TRUE(room.allowpet());
        EXPECT_EQ(std::vector<uint32_t>(room.teamsize().begin(), room.teamsize().end()),
                  (std::vector<uint32_t>{4, 2, 0}));

        // The server's details of the stored file end the upload; its end is told once the
        // manager is idle, so the bar that redraws on it reads the upload as over.
        const uint64_t id = c.id != 0 ? c.id : 90;
        std::vector<bool> uploadingAtEnd;
        EventReader reader;
        Singleton<LogicEventSystem>::ms_Singleton->UploadProgress->RegisterCallback(engine::doors::key(), &reader, [&](const LogicEventArgs& a) {
            // The callback hears each progress value but notes only 100. Comparing with a vector
            // of one false then proves two things: the end was told exactly once, and the upload
            // flag was already down.
            if (static_cast<const IntArgs&>(a).value == 100) uploadingAtEnd.push_back(mgr().m_bUploading != 0);
            return true;
        });
        deliver(sync(details(id, c.test ? 0 : 1, 2, url)));
        // The callback captures locals of this loop pass by reference and is registered under the
        // local reader, so it has to be gone before the pass ends and a later event calls it.
        Singleton<LogicEventSystem>::ms_Singleton->UploadProgress->UnRegisterCallback(engine::doors::key(), &reader);
        EXPECT_EQ(uploadingAtEnd, std::vector<bool>{false});
        const auto events = fired();
        EXPECT_TRUE(contains(events, "Progress(100)"));
        EXPECT_EQ(contains(events, "Publish(" + std::to_string(id) + ")"), !c.test);
        EXPECT_FALSE(mgr().m_bUploading);
        const auto reports = takeSent<me::CCustomMapOperation>();
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].act(), c.act);
        EXPECT_EQ(reports[0].mapid(), id);
        // Drops messages no check has taken, so that the next row counts only its own.
        sent.clear();
        mgr().DeinitGameData();
    }
}

// Covers a reply whose address, maps/91/1, already belongs to a release of the map being
// published. The upload then ends without the server's details, the release leaves the list along
// with its file, and the test version keeps its document.
TEST_F(Transfers, AReplyNamingAReleaseOfTheSameMapCompletesAtOnceAndRemovesThatRelease) {
    MapInfo* e = currentMap(91, me::LocalFileState_3);
    VersionInfo* release = e->add_versionlist();
    WorkshopMgr::InitVersionInfo(release);
    release->set_version(1);
    release->set_versionflag(me::VersionFlag_1);
    release->set_state(me::LocalFileState_0);
    release->set_localfilename("r1");
    release->set_mapurl("maps/91/1");
    put("r1", "release one");
    e->mutable_testmap()->set_version(2);
    server.route("/upload", {200, R"({"fileName":"draft","mapUrl":"maps/91/1"})"});

    ASSERT_TRUE(upload(false));
    tokenArrives();
    // Waits for the Data event instead of a progress value, so firedSoFar holds what came before
    // it and the missing Progress(80) shows that the waiting stage was skipped.
    ASSERT_TRUE(stepUntilFired("Data(-1,-1,0)"));
    EXPECT_TRUE(contains(firedSoFar, "Progress(100)"));
    EXPECT_TRUE(contains(firedSoFar, "Publish(91)"));
    EXPECT_FALSE(contains(firedSoFar, "Progress(80)"));
    EXPECT_EQ(e->versionlist_size(), 0);
    EXPECT_FALSE(has("r1"));
    const VersionInfo& test = e->testmap();
    EXPECT_EQ(test.localfilename(), "draft");
    // The test version started in state 3 and must end in state 0, still flagged as a test version
    // although the upload was a publish.
    EXPECT_EQ(test.state(), me::LocalFileState_0);
    EXPECT_EQ(test.versionflag(), me::VersionFlag_0);
    EXPECT_EQ(test.version(), 2u);  // the release's number, one up
    EXPECT_EQ(readAll(folder() / "draft"), "the document bytes");
    EXPECT_GE(mgr().GetSrvMapIndexById(91), 0);
    EXPECT_FALSE(mgr().m_bUploading);
    // No copy made on the way is left behind.
    std::vector<std::string> files;
    for (const auto& f : fs::directory_iterator(folder()))
        if (f.is_regular_file()) files.push_back(f.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before the comparison.
    // Only the index and the draft may remain; r1 and working copies may not.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{WorkshopMgr::SAVE_FILE_NAME, "draft"}));
}

// Runs each way a post can fail after its token, from malformed replies to refused connections.
// All must end alike: one tip, Progress(-1), no address stored, no report sent, and the manager
// free for the next upload.
TEST_F(Transfers, AFailedUploadShowsItsTipAndEndsWithMinusOne) {
    std::string refused;
    {
        // The server lives only inside this block. Its address outlives it in the string and then
        // points to a port where it no longer listens, which gives a refused connection.
        LoopbackHttpServer closed;
        refused = closed.url("/upload");
    }
    LoopbackHttpServer otherCa;
    ASSERT_TRUE(otherCa.enableTls(tlsFile("other.pem"), tlsFile("other.key")));
    // This server would answer with a well-formed reply, so if the row fails, the cause is the
    // certificate and not the body.
    otherCa.route("/upload", {200, R"({"fileName":"draft","mapUrl":"maps/x"})"});
    struct Case {
        const char* name;
        std::string reply;
        std::string url;  // empty: the fixture's server
        int status = 200;
    };
    // The HTTP error row carries a body that has both members as text and names the real draft, so
    // the status 500 alone has to fail it. The rows without a url go to the fixture's server.
    const std::vector<Case> cases = {
        {"a reply that is no object", "[1, 2]", ""},
        {"a reply that is no JSON", "fileName=draft", ""},
        {"a reply without mapUrl", R"({"fileName":"draft"})", ""},
        {"a reply with an empty mapUrl", R"({"fileName":"draft","mapUrl":""})", ""},
        {"a mapUrl that is no text", R"({"fileName":"draft","mapUrl":7})", ""},
        {"a reply naming an unknown file", R"({"fileName":"nobody","mapUrl":"maps/x"})", ""},
        {"a reply naming ../x", R"({"fileName":"../x","mapUrl":"maps/x"})", ""},
        {"a reply over the cap", std::string(WorkshopMgr::kMaxReplyBytes + 1, ' ') + "{}", ""},
        {"an HTTP error", R"({"fileName":"draft","mapUrl":"maps/x"})", "", 500},
        {"a refused connection", "", refused},
        {"a certificate of another CA", "", otherCa.url("/upload")},
        {"an ftp address", "", "ftp://127.0.0.1/upload"},
    };
    // Trusts the test CA for the whole table, so the row with the other CA's certificate fails
    // because of who signed it.
    session::MultipartPost::setTrustStore(tlsFile("ca.pem"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        server.route("/upload", {c.status, c.reply});
        // The address is static state of the manager and is set in each row; otherwise the
        // refused, foreign or ftp address of one row would carry over to the next.
        WorkshopMgr::s_strUploadUrl = c.url.empty() ? server.url("/upload") : c.url;
        MapInfo* e = currentMap(100, me::LocalFileState_3);
        views.tips.clear();
        ASSERT_TRUE(upload(false));
        tokenArrives();
        ASSERT_TRUE(stepUntilFired("Progress(-1)"));
        EXPECT_EQ(views.tips, std::vector<std::string>{"text 100176"});
        EXPECT_FALSE(mgr().m_bUploading);
        // The flag reads true although this was a publish: once an upload has failed, nothing of
        // its kind may linger for the next one.
        EXPECT_TRUE(mgr().m_bTestUpload);
        // Even a reply that did name an address, such as the one with status 500, must leave the
        // test version without one.
        EXPECT_EQ(e->testmap().mapurl(), "");
        EXPECT_TRUE(takeSent<me::CCustomMapOperation>().empty());
        mgr().DeinitGameData();
    }
}

TEST_F(Transfers, AnHttpsUploadTrustsOnlyTheConfiguredStore) {
    LoopbackHttpServer tls;
    ASSERT_TRUE(tls.enableTls(tlsFile("server.pem"), tlsFile("server.key")));
    tls.route("/upload", {200, R"({"fileName":"draft","mapUrl":"maps/tls"})"});
    WorkshopMgr::s_strUploadUrl = tls.url("/upload");
    // Makes sure the post really goes over TLS, as a plain address would let the accepting row
    // pass without a certificate check. Searching backwards from position 0 can match only at the
    // start, so this is a prefix test.
    ASSERT_EQ(WorkshopMgr::s_strUploadUrl.rfind("https://", 0), 0u);
    struct Case {
        const char* name;
        std::string store;
        const char* ends;
    };
    // Both rows reach the same server with the same certificate and the same reply. Only the store
    // changes, so the store decides between -1 and 80.
    const Case cases[] = {
        {"the system's store does not know the test CA", "", "Progress(-1)"},
        {"the test CA", tlsFile("ca.pem"), "Progress(80)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        session::MultipartPost::setTrustStore(c.store);
        currentMap(101, me::LocalFileState_3);
        ASSERT_TRUE(upload(false));
        tokenArrives();
        ASSERT_TRUE(stepUntilFired(c.ends));
        // The accepted row stops at 80, waiting for details this test does not deliver. The flag
        // is cleared by hand so that no upload counts as running when the data is dropped.
        mgr().m_bUploading = 0;
        mgr().DeinitGameData();
    }
}

TEST_F(Transfers, AnUploadThatCannotStartSaysWhy) {
    struct Case {
        const char* name;
        bool bornPoint;
        int teams;
        bool refuseSend;
        std::vector<std::string> tips;
        std::vector<std::string> events;
    };
    // The second row lacks both things and expects only the tip about the born point, which fixes
    // the order of the checks. Only the refused send fires Progress(-1), because the other rows
    // stop before the upload has begun.
    const Case cases[] = {
        {"no born point", false, 1, false, {"text 100182"}, {}},
        {"no born point and no team", false, 0, false, {"text 100182"}, {}},
        {"no team entry", true, 0, false, {"text 100183"}, {}},
        {"a refused send", true, 1, true, {"text 3004"}, {"Progress(-1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        currentMap(102, me::LocalFileState_3, c.teams, c.bornPoint);
        views.tips.clear();
        data::LogicLink::SendSink kept;
        // Replacing the sink by none makes the send fail, and the call hands back the sink it
        // replaces. That one is put back right after the attempt, before the checks, since the
        // fixture records messages through it.
        if (c.refuseSend) kept = data::LogicLink::setSendSink(nullptr);
        EXPECT_FALSE(upload(false));
        if (c.refuseSend) data::LogicLink::setSendSink(kept);
        EXPECT_EQ(views.tips, c.tips);
        EXPECT_EQ(fired(), c.events);
        EXPECT_FALSE(mgr().m_bUploading);
        // A request that was refused or never made must not count as outstanding, as no token will
        // come for it.
        EXPECT_FALSE(mgr().m_bPreUploadRequested);
        EXPECT_TRUE(sent.empty());
        mgr().DeinitGameData();
    }
    // Nothing without a current map, or while another upload runs.
    mgr().m_pCurMapInfo = nullptr;
    EXPECT_FALSE(upload(true));
    currentMap(103, me::LocalFileState_3);
    // Sets the flag by hand to stand for a running upload; the second call must then refuse
    // without sending anything.
    mgr().m_bUploading = 1;
    EXPECT_FALSE(upload(true));
    EXPECT_TRUE(sent.empty());
}

// State 0 marks a document that has not changed since it was stored, while the other uploads here
// start from state 3. A test upload then skips the token and the file and sends one message with
// name, description, rule and icon.
TEST_F(Transfers, ATestUploadOfAnUnchangedTestVersionSendsOnlyItsTexts) {
    currentMap(95, me::LocalFileState_0);
    ASSERT_TRUE(upload(true));
    EXPECT_TRUE(takeSent<me::CPreUploadMap>().empty());
    const auto change = takeSent<me::CChangeMapInfo>();
    ASSERT_EQ(change.size(), 1u);
    EXPECT_EQ(change[0].mapid(), 95u);
    EXPECT_EQ(change[0].versionflag(), me::VersionFlag_0);
    EXPECT_EQ(change[0].mapname(), "Maze");
    EXPECT_EQ(change[0].desc(), "Walls");
    EXPECT_EQ(change[0].rule(), "Run");
    EXPECT_EQ(change[0].icon(), 2u);
    EXPECT_FALSE(change[0].has_mapstyle());
    // The upload still counts as running after the message has gone out; sending the texts does
    // not end it.
    EXPECT_TRUE(mgr().m_bUploading);
    EXPECT_TRUE(mgr().m_bTestUpload);
}

TEST_F(Transfers, AReplyAfterTheTimeOutIsMergedButEndsNothing) {
    server.route("/upload", {200, R"({"fileName":"draft","mapUrl":"maps/late"})"});
    MapInfo* e = currentMap(104, me::LocalFileState_3);
    ASSERT_TRUE(upload(false));
    tokenArrives();
    // The reply is requested before the time out but the manager is not stepped yet, so the upload
    // ends first and the reply is merged only by the steps below.
    ASSERT_TRUE(server.waitForRequests(1));
    // The progress bar's ten seconds.
    Singleton<LogicEventSystem>::ms_Singleton->UploadProgressTick.FireEvent(LogicEventArgs());
    EXPECT_FALSE(mgr().m_bUploading);
    // Takes away the events of the time out, so the later comparison sees only what the late reply
    // causes.
    fired();
    // Waits on the stored address itself, because a late reply fires no event that could be waited
    // for.
    ASSERT_TRUE(stepUntil([&] { return e->testmap().mapurl() == "maps/late"; }));
    EXPECT_EQ(fired(), std::vector<std::string>{});
    EXPECT_TRUE(views.tips.empty());
    // Its details still land, and end nothing either.
    deliver(sync(details(104, 1, 1, "maps/late")));
    EXPECT_FALSE(contains(fired(), "Progress(100)"));
    EXPECT_TRUE(takeSent<me::CCustomMapOperation>().empty());
}

// The progress bar's ten seconds end the upload; a token after them belongs to nothing: not
// to the map current by then, not as a test upload.
TEST_F(Transfers, ATokenAfterTheTimeOutStartsNothingAndTheNextUploadIsItsOwn) {
    server.route("/upload", {200, R"({"fileName":"draft","mapUrl":"maps/next"})"});
    struct Case {
        const char* name;
        bool switchMap;
    };
    for (const Case& c : {Case{"the same map", false}, Case{"after a map switch", true}}) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        currentMap(110, me::LocalFileState_3);
        ASSERT_TRUE(upload(false));  // a publish
        ASSERT_EQ(takeSent<me::CPreUploadMap>().size(), 1u);
        Singleton<LogicEventSystem>::ms_Singleton->UploadProgressTick.FireEvent(LogicEventArgs());
        EXPECT_FALSE(mgr().m_bUploading);
        if (c.switchMap) {
            MapInfo* other = currentMap(111, me::LocalFileState_3);
            // Gives the second map a document name and bytes of its own, so the parts posted later
            // reveal which map they were taken from.
            other->mutable_testmap()->set_localfilename("other");
            put("other", "another map's document");
        }
        fired();
        const size_t before = server.requests().size();
        harness_.logs.clear();
        tokenArrives("late");
        // Three frames and the join give a wrongly started post time to reach the server. Without
        // them the unchanged request count could merely mean that it was read too early.
        for (int i = 0; i < 3; ++i) tresk::testsupport::asSceneStep([&] { mgr().update(0.f); });
        mgr().JoinTransfers();
        EXPECT_EQ(server.requests().size(), before) << "nothing is posted";
        EXPECT_EQ(fired(), std::vector<std::string>{});
        EXPECT_NE(mgr().m_strUploadToken, "late");
        EXPECT_FALSE(mgr().m_bUploading);
        EXPECT_TRUE(harness_.logs.contains("an upload that ended"));

        // The next upload asks again and posts what is current then, with its own flag.
        ASSERT_TRUE(upload(true));
        ASSERT_EQ(takeSent<me::CPreUploadMap>().size(), 1u);
        tokenArrives("fresh");
        ASSERT_TRUE(stepUntilFired("Progress(80)"));
        ASSERT_EQ(server.requests().size(), before + 1);
        const auto parts = formParts(server.requests().back());
        ASSERT_EQ(parts.size(), 11u);
        EXPECT_EQ(parts[0].value, "fresh");
        EXPECT_EQ(parts[3].value, c.switchMap ? "other" : "draft");
        EXPECT_EQ(parts[2].value, c.switchMap ? "another map's document" : "the document bytes");
        // A flag of 0 belongs to a test upload. The timed-out upload was a publish, so a flag left
        // over from it would show here as 1.
        EXPECT_EQ(parts[5].value, "0");
        // The second upload has stopped at 80 without details, so the progress tick ends it before
        // the next row.
        Singleton<LogicEventSystem>::ms_Singleton->UploadProgressTick.FireEvent(LogicEventArgs());
        sent.clear();
        mgr().DeinitGameData();
    }
}

// ---- deletion

TEST_F(Transfers, ADeletionPostsItsTokenOnlyForADeletionThisClientAskedFor) {
    entry(0, 97, {"f97"});
    // The deletion is sent as a press of the named window. This is what makes map 97 one the
    // client asked to delete, which the answer for 98 further down lacks.
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [] { return mgr().SendDeleteMapCmd(97); }));
    me::SDeleteMap answer;
    answer.set_mapid(97);
    answer.set_token("del-tok");
    deliver(answer);
    EXPECT_EQ(mgr().GetUploadMapInfoByMapId(97), nullptr);
    // The post runs on a thread of its own. Waiting for the request shows that it arrived, and
    // joining afterwards makes sure the thread is done before the requests are read.
    ASSERT_TRUE(server.waitForRequests(1));
    mgr().JoinTransfers();
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/delete");
    const auto parts = formParts(server.requests()[0]);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].name, "token");
    EXPECT_EQ(parts[0].value, "del-tok");

    // Reuses the token for map 98, for which no deletion was requested. The request count has to
    // stay at 1.
    answer.set_mapid(98);
    deliver(answer);
    mgr().JoinTransfers();  // would wait for a thread, had one started
    EXPECT_EQ(server.requests().size(), 1u);
}

// ---- downloads

TEST_F(Transfers, TheQueueTakesEachAddressOnce) {
    mgr().AddDownloadList("maps/1");
    mgr().AddDownloadList("maps/1");
    mgr().AddDownloadList("");
    mgr().AddDownloadList("maps/2");
    ASSERT_EQ(mgr().m_vecDownloadList.size(), 2u);
    EXPECT_EQ(mgr().m_vecDownloadList[0].strUrl, "maps/1");
    EXPECT_EQ(mgr().m_vecDownloadList[1].strUrl, "maps/2");
    EXPECT_EQ(mgr().m_vecDownloadList[1].iFailTimes, 0);
    // Without a downloader every start fails, and the address is dropped after three.
    for (int i = 0; i < 4; ++i) tresk::testsupport::asSceneStep([&] { mgr().update(0.f); });
    EXPECT_EQ(fired(), std::vector<std::string>{"Download(0)"});
    ASSERT_EQ(mgr().m_vecDownloadList.size(), 1u);
    EXPECT_EQ(mgr().m_vecDownloadList[0].strUrl, "maps/2");
}

TEST_F(Transfers, ADownloadedFileTakesItsVersionsName) {
    startDownloader();
    // A window redrawn by a download's end reads it done, with no task running.
    std::vector<std::string> atEnd;
    EventReader reader;
    // Notes state and task at the moment of each download event, as a listening window would see
    // them. The expected 3/0 means finished with no task, and a single entry means a single event
    // per download.
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDownloadUpdate.RegisterCallback(engine::doors::key(), &reader, [&](const LogicEventArgs&) {
        atEnd.push_back(std::to_string(mgr().m_iDownloadState) + "/" + std::to_string(mgr().m_uDownloadTask));
        return true;
    });
    struct Case {
        const char* name;
        bool release;
        const char* url;
        const char* file;
    };
    // The local name is a prefix for the kind of version plus the address with its slashes turned
    // into dashes: maps/120/1 of a release becomes RELEASE-maps-120-1, and the same rule gives a
    // test version TEST-.
    const Case cases[] = {
        {"a release", true, "maps/120/1", "RELEASE-maps-120-1"},
        {"a test version", false, "maps/121/t", "TEST-maps-121-t"},
    };
    uint64_t id = 120;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapInfo* e = entry(1, id, {});
        VersionInfo* v = c.release ? e->add_versionlist() : e->mutable_testmap();
        WorkshopMgr::InitVersionInfo(v);
        v->set_versionflag(c.release ? me::VersionFlag_1 : me::VersionFlag_0);
        // State 1 stands for a version that is known but whose file is not here; the finished
        // download must turn it into 0 and fill in the file name.
        v->set_state(me::LocalFileState_1);
        v->set_mapurl(c.url);
        server.route(std::string("/files/") + c.url, {200, std::string("bytes of ") + c.url});
        mgr().AddDownloadList(c.url);
        ASSERT_TRUE(stepUntilFired("Download(1)"));
        EXPECT_EQ(v->localfilename(), c.file);
        EXPECT_EQ(v->state(), me::LocalFileState_0);
        EXPECT_EQ(readAll(folder() / c.file), std::string("bytes of ") + c.url);
        // Only a downloaded release makes the map show up in the server map list; a downloaded
        // test version must not.
        EXPECT_EQ(mgr().GetSrvMapIndexById(id) >= 0, c.release);
        EXPECT_EQ(mgr().m_iDownloadState, 3);
        EXPECT_TRUE(mgr().m_vecDownloadList.empty());
        // The index on disk names it too.
        EXPECT_NE(readAll(indexFile()).find(c.file), std::string::npos);
        EXPECT_EQ(atEnd, std::vector<std::string>{"3/0"});
        atEnd.clear();
        ++id;
    }
    // The callback refers to locals of this test, so it is removed before they go out of scope.
    Singleton<LogicEventSystem>::ms_Singleton->WorkshopDownloadUpdate.UnRegisterCallback(engine::doors::key(), &reader);
    expectConsistent();
}

TEST_F(Transfers, TheMapsDigestMatchesInEitherCase) {
    startDownloader();
    const std::string bytes = "the map's bytes";
    std::ofstream(root_ / "probe", std::ios::binary) << bytes;
    const std::string lower = md5Of(root_ / "probe");
    ASSERT_EQ(lower.size(), 32u);
    std::string upper = lower;
    // toupper is defined only for values of unsigned char and EOF, hence the cast before the call.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest of digits alone would be the same in both cases and the test would prove nothing,
    // so the sample bytes must give at least one letter.
    ASSERT_NE(upper, lower);
    struct Case {
        const char* name;
        std::string mapMd5;
    };
    const Case cases[] = {{"lower case", lower}, {"upper case", upper}};
    uint64_t id = 130;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = "maps/" + std::to_string(id) + "/1";
        MapInfo* collected = entry(1, id, {});
        VersionInfo* v = collected->add_versionlist();
        WorkshopMgr::InitVersionInfo(v);
        v->set_version(1);
        v->set_versionflag(me::VersionFlag_1);
        v->set_state(me::LocalFileState_1);
        v->set_mapurl(url);
        me::DetailMapInfo d = details(id, 1, 1, url);
        d.set_mapmd5(c.mapMd5);
        deliver(sync(d));
        server.route("/files/" + url, {200, bytes});
        mgr().AddDownloadList(url);
        ASSERT_TRUE(stepUntilFired("Download(1)"));
        const std::string file = "RELEASE-" + WorkshopMgr::GetLocalFileName(url);
        EXPECT_EQ(readAll(folder() / file), bytes);
        const MapInfo* e = mgr().GetCollectMapInfoByMapId(id);
        ASSERT_NE(e, nullptr);
        // The details and the download both concern a version the entry already has, so they must
        // update it and not add a second one.
        ASSERT_EQ(e->versionlist_size(), 1);
        EXPECT_EQ(e->versionlist(0).localfilename(), file);
        EXPECT_EQ(e->versionlist(0).state(), me::LocalFileState_0);
        ++id;
    }
}

TEST_F(Transfers, AnAddressThatFailsThreeTimesIsDroppedAndTheNextStartsThatFrame) {
    startDownloader();
    // Both maps hold a version that is known but not here, each with its own address, so that the
    // first can fail and the second succeed within one queue.
    for (uint64_t id : {122u, 123u}) {
        MapInfo* e = entry(1, id, {""});
        e->mutable_versionlist(0)->set_state(me::LocalFileState_1);
        e->mutable_versionlist(0)->set_mapurl("maps/" + std::to_string(id));
    }
    server.route("/files/maps/122", {404, "gone"});
    server.route("/files/maps/123", {200, "map 123"});
    mgr().AddDownloadList("maps/122");
    mgr().AddDownloadList("maps/123");
    ASSERT_TRUE(stepUntilFired("Download(0)"));
    EXPECT_FALSE(contains(firedSoFar, "Download(1)"));
    // Read right after the drop of maps/122: the state is already 1 and maps/123 is at the head of
    // the queue, so its download began without waiting for another frame.
    EXPECT_EQ(mgr().m_iDownloadState, 1);
    ASSERT_EQ(mgr().m_vecDownloadList.size(), 1u);
    EXPECT_EQ(mgr().m_vecDownloadList[0].strUrl, "maps/123");
    ASSERT_TRUE(stepUntilFired("Download(1)"));
    EXPECT_TRUE(has("RELEASE-maps-123"));
    EXPECT_FALSE(has("RELEASE-maps-122"));
}

TEST_F(Transfers, ADownloadThatCannotBeStoredCountsAsAFailedAttempt) {
    startDownloader();
    // The address alone has 5 + 260 = 265 characters, which already exceeds 255 before the
    // RELEASE- prefix is added.
    const std::string longUrl = "maps/" + std::string(260, 'a');
    struct Case {
        const char* name;
        std::string url;
        std::string route;     // the path the server sees
        std::string mapMd5;    // the details' digest of the address
        bool blockTheTarget;   // a directory where the file goes
        const char* why;       // the log line's reason
    };
    const std::vector<Case> cases = {
        {"a digest that is not the map's", "maps/124/1", "/files/maps/124/1", std::string(32, '0'), false, "digest"},
        {"a target that cannot be moved onto", "maps/125/1", "/files/maps/125/1", "", true, "moved into place"},
        {"the address ..", "..", "/", "", false, "no file name"},
        {"a name over 255 bytes", longUrl, "/files/" + longUrl, "", false, "no file name"},
    };
    uint64_t id = 124;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        // The failed address of the row before is still queued after its first try, so the queue
        // and the state are emptied or it would be tried again in this row.
        mgr().m_vecDownloadList.clear();
        mgr().m_iDownloadState = 0;
        me::DetailMapInfo d = details(id, 1, 1, c.url);
        d.set_mapmd5(c.mapMd5);
        deliver(sync(d));
        server.route(c.route, {200, "downloaded bytes"});
        const fs::path target = folder() / ("RELEASE-" + WorkshopMgr::GetLocalFileName(c.url));
        if (c.blockTheTarget) {
            fs::create_directories(target);
            // The file inside keeps the directory from being empty, so the finished download
            // cannot be moved over it.
            std::ofstream(target / "inside") << "x";
        }
        mgr().AddDownloadList(c.url);
        // Stops at the first failed attempt, while the address is still queued. After a third one
        // it would be dropped and its counter could no longer be read.
        ASSERT_TRUE(stepUntil([] {
            return !mgr().m_vecDownloadList.empty() && mgr().m_vecDownloadList[0].iFailTimes == 1;
        }));
        EXPECT_EQ(mgr().m_iDownloadState, 2);
        EXPECT_FALSE(contains(fired(), "Download(1)"));
        EXPECT_TRUE(harness_.logs.contains(c.why));
        harness_.logs.clear();
        std::error_code ec;  // a name over 255 bytes is an error of its own here
        // With an error code the query returns false instead of throwing, so the overlong name
        // also gives the expected false here.
        EXPECT_EQ(fs::is_directory(target, ec), c.blockTheTarget);
        if (!c.blockTheTarget) {
            EXPECT_FALSE(fs::exists(target, ec));
        }
        // A mismatching file is not kept in the downloader's cache either.
        if (!c.mapMd5.empty()) {
            for (const auto& f : fs::directory_iterator(root_ / "dlcache")) {
                EXPECT_NE(readAll(f.path()), "downloaded bytes") << f.path();
            }
        }
        if (c.blockTheTarget) fs::remove_all(target);
        ++id;
    }
}

TEST_F(Transfers, ADownloadOfAViewedMapMovesItsTemporaryEntryIntoTheHistory) {
    startDownloader();
    const std::string body = "viewed map";
    std::ofstream(root_ / "body") << body;
    me::DetailMapInfo d = details(126, 1, 1, "maps/126/1");
    d.set_mapmd5(md5Of(root_ / "body"));  // the right digest passes
    deliver(sync(d));
    // Details of a map that is in no list yet put it into the first history entry, which serves as
    // a temporary place until the map is downloaded.
    ASSERT_EQ(index().historylist_size(), 1);
    EXPECT_EQ(index().historylist(0).mapid(), 126u);
    server.route("/files/maps/126/1", {200, body});
    mgr().AddDownloadList("maps/126/1");
    ASSERT_TRUE(stepUntilFired("Download(1)"));
    ASSERT_EQ(index().historylist_size(), 2);
    EXPECT_EQ(index().historylist(0).mapid(), 0u);  // the temporary entry is free again
    const MapInfo& kept = index().historylist(1);
    EXPECT_EQ(kept.mapid(), 126u);
    ASSERT_EQ(kept.versionlist_size(), 1);
    EXPECT_EQ(readAll(folder() / kept.versionlist(0).localfilename()), body);
    expectConsistent();
}

TEST_F(Transfers, RevertingToAReleaseNotHereDownloadsItFirst) {
    startDownloader();
    MapInfo* e = entry(0, 130, {""});
    e->mutable_versionlist(0)->set_state(me::LocalFileState_1);
    e->mutable_versionlist(0)->set_mapurl("maps/130/1");
    e->mutable_versionlist(0)->set_mapname("Published");
    VersionInfo* test = e->mutable_testmap();
    WorkshopMgr::InitVersionInfo(test);
    // Version 4 belongs to the test version and must survive the revert, while name and document
    // are taken from the release.
    test->set_version(4);
    test->set_localfilename("t130");
    test->set_mapname("Edited");
    put("t130", "edited document");
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = -1;
    server.route("/files/maps/130/1", {200, "published document"});

    // Returns true although nothing has been reverted yet; the pending flag marks that the rest
    // follows once the release's file has arrived.
    EXPECT_TRUE(mgr().RevertCurMap());
    EXPECT_TRUE(mgr().m_bRevertPending);
    ASSERT_TRUE(stepUntil([] { return !mgr().m_bRevertPending; }));
    EXPECT_EQ(e->testmap().mapname(), "Published");
    EXPECT_EQ(e->testmap().version(), 4u);
    EXPECT_EQ(e->testmap().versionflag(), me::VersionFlag_0);
    EXPECT_EQ(readAll(folder() / e->testmap().localfilename()), "published document");
    // Release and test version end up with files of their own. The release keeps the downloaded
    // one, the test version has a copy, and the replaced t130 is deleted.
    EXPECT_EQ(e->versionlist(0).localfilename(), "RELEASE-maps-130-1");
    EXPECT_FALSE(has("t130"));
    expectConsistent();
}

TEST_F(Transfers, ARevertWhoseDownloadIsAbandonedStopsWaiting) {
    MapInfo* e = entry(0, 131, {""});
    e->mutable_versionlist(0)->set_state(me::LocalFileState_1);
    e->mutable_versionlist(0)->set_mapurl("maps/131/1");
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = -1;
    // The revert is accepted even though no download can start, so the drop of its address has to
    // clear the pending flag, or it would stay set.
    EXPECT_TRUE(mgr().RevertCurMap());
    // No downloader: three failed starts, then the address is dropped.
    for (int i = 0; i < 4; ++i) tresk::testsupport::asSceneStep([&] { mgr().update(0.f); });
    EXPECT_FALSE(mgr().m_bRevertPending);
    EXPECT_TRUE(mgr().m_vecDownloadList.empty());
}

TEST_F(Transfers, ALogoutEndsTheRevertAndResetWaitsItsAnswersCanNoLongerEnd) {
    startDownloader();
    // Before the logout: a revert waiting for its release's download and a reset for its answer.
    MapInfo* first = entry(0, 132, {""});
    first->mutable_versionlist(0)->set_state(me::LocalFileState_1);
    first->mutable_versionlist(0)->set_mapurl("maps/132/1");
    mgr().m_pCurMapInfo = first;
    mgr().m_iCurVersionIndex = -1;
    ASSERT_TRUE(mgr().RevertCurMap());
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(me::CustomMapInfoRequestReason_1, ""); }));
    // Deinit followed by init plays the logout and the next login in one manager object, which is
    // why waits left in its members could reach the new session.
    mgr().Deinit();
    init();
    fired();

    // After the login: the player edits another map and downloads a third one.
    MapInfo* edited = entry(0, 134, {"r134"});
    VersionInfo* test = edited->mutable_testmap();
    WorkshopMgr::InitVersionInfo(test);
    test->set_version(2);
    test->set_localfilename("t134");
    test->set_mapname("Edited");
    put("t134", "edited document");
    // The current map has a release and an edited test version, just what a leftover revert would
    // need to overwrite t134 when the next download ends.
    mgr().m_pCurMapInfo = edited;
    mgr().m_iCurVersionIndex = -1;
    MapInfo* other = entry(1, 133, {});
    VersionInfo* release = other->add_versionlist();
    WorkshopMgr::InitVersionInfo(release);
    release->set_versionflag(me::VersionFlag_1);
    release->set_state(me::LocalFileState_1);
    release->set_mapurl("maps/133/1");
    server.route("/files/maps/133/1", {200, "bytes of 133"});
    mgr().AddDownloadList("maps/133/1");
    // The end of an unrelated download is the moment at which a revert still waiting would act, so
    // the checks on the edited map come after it.
    ASSERT_TRUE(stepUntilFired("Download(1)"));
    EXPECT_EQ(edited->testmap().mapname(), "Edited");
    EXPECT_EQ(edited->testmap().localfilename(), "t134");
    EXPECT_EQ(readAll(folder() / "t134"), "edited document");
    // Nor does the reset time out on the new session.
    tresk::testsupport::asSceneStep([&] { mgr().update(WorkshopMgr::MAX_WAIT_TIME_FOR_SERVER_MSG + 1.f); });
    // The frame above lasts longer than the manager waits for a server answer, so a reset wait
    // kept from the old session would time out and show up as an event or a tip.
    EXPECT_TRUE(fired().empty());
    EXPECT_TRUE(views.tips.empty());
}

}  // namespace
