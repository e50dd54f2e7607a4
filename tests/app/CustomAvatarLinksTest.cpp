// Custom avatars with the application's own answers: the avatar store's messages over a logic
// server on 127.0.0.1, the download cache through the real downloader against a loopback HTTP
// server, and the upload and delete transfers against another one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/update/DownloadMgr.h"
#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "session/FilePtoHelper.h"
#include "session/MultipartPost.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "testkit/AppWays.h"
#include "tests/app/ProfileLinksFixture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/PngFiles.h"

namespace avatarlinks {

using tresk::testsupport::LoopbackHttpServer;
using Manager = CustomHeadIconManager;

// The server's messages with every required field present.
pto::logic::SCustomHeadIconInfo infoFor(const std::string& guid) {
    // The index and the three addresses are set even though they hold nothing useful: a required
    // protobuf field left unset makes the whole message incomplete, and the receiver would reject
    // it before the manager saw it.
    pto::logic::SCustomHeadIconInfo m;
    m.set_guid(guid);
    m.set_useindex(0);
    m.set_assetupload("");
    m.set_assetdownload("");
    m.set_assetdelete("");
    return m;
}
pto::logic::SUpdateCustomHeadIconUrl urlsOf(const std::string& up, const std::string& down, const std::string& del,
                                            bool open) {
    pto::logic::SUpdateCustomHeadIconUrl m;
    m.set_assetupload(up);
    m.set_assetdownload(down);
    m.set_assetdelete(del);
    m.set_isopen(open);
    return m;
}

// Leaves the picture on disk at path as well as returning its bytes, and the tests use both
// effects: some serve the bytes over HTTP, others only need the file to exist. The write is
// checked with EXPECT because gtest's ASSERT macros cannot be used in a function that returns a
// value.
std::string pngBytes(const std::string& path, uint32_t w, uint32_t h) {
    EXPECT_TRUE(tresk::testsupport::writeSolidFile(path, w, h));
    const auto bytes = tresk::testsupport::fileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Runs the one process-wide avatar manager with a real downloader and real transfer workers
// against a loopback server. Nearly everything set up here is static or singleton state that
// outlives a test, so whatever SetUp changes, TearDown has to put back.
class CustomAvatarLinks : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        for (int id : {40402, 40403, 40410}) tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        root = engine::FileUtils::getInstance().getWritablePath();
        // Every path below is built by appending to root, so an empty one would send the tests'
        // files to relative paths outside the test's folder.
        ASSERT_FALSE(root.empty());
        DownloadMgr::_mgr.m_iIdleWaitMs = 10;
        DownloadMgr::_mgr.Start((root + "dl").c_str(), false);
        // Workers that have been shut down refuse new work until they are reopened, so each test
        // opens them whatever ran before it.
        session::TransferWorkers::instance().reopen();
        // transferLimits() gives access to shared settings, so a copy is kept here for TearDown
        // before the short values go in. With those, a stalled transfer ends within seconds and
        // the waits of 5 and 8 seconds in the tests are long enough.
        limits = Manager::transferLimits();
        Manager::transferLimits().lowSpeedSeconds = 1;
        Manager::transferLimits().totalSeconds = 3;
        // Comes after the folder root, downloader, workers and limits are ready. It also reads the
        // saved index of cached pictures, which is why tests call it again to imitate a restart.
        m().init();
    }
    void TearDown() override {
        // The transfers are stopped first, so that none is still running while the limits,
        // handlers and data they belong to are reset. Reopening straight away leaves the workers
        // usable for the next test.
        session::TransferWorkers::instance().shutdown();
        session::TransferWorkers::instance().reopen();
        Manager::transferLimits() = limits;
        m().unregisterHandlers();
        m().clearData();
        m().update(0);  // drops a task still held
        DownloadMgr::_mgr.Shutdown();
        // The three addresses are static members, so a value left here would be seen by the next
        // test, and some tests expect an address to start out empty.
        Manager::m_szUploadUrl.clear();
        Manager::m_szDownloadUrl.clear();
        Manager::m_szDelUrl.clear();
        ProfileLinks::TearDown();
    }
    static Manager& m() { return Manager::s_Instance; }

    // The own info with these addresses (and the switch on).
    void ownInfo(const std::string& upload, const std::string& download, const std::string& del) {
        // U1 is the guid the manager takes as the player's own: an info under it fills selfInfo()
        // and sets the addresses, while one under another guid goes to othersInfo().
        pto::logic::SCustomHeadIconInfo info = infoFor("U1");
        info.set_assetupload(upload);
        info.set_assetdownload(download);
        info.set_assetdelete(del);
        info.set_isopen(true);
        serverSends(info);
    }
    // Frames until the download in flight has ended (bounded by the server's wait).
    bool settle() {
        // State 1 is a download in flight, and it only moves on when update() is called, so the
        // condition itself plays the frames. It returns true at once if nothing is in flight, and
        // false when the wait runs out.
        return LoopbackHttpServer::waitUntil([&] {
            m().update(0);
            return m().downloadState() != 1;
        });
    }
    // Looks the name up and runs the downloads until it is cached or dropped.
    std::string fetch(const std::string& name) {
        // The returned path is ignored: a name not yet cached gives an empty one, and what matters
        // here is that the lookup queues the download.
        m().getLocalCustomHeadIconPath(name);
        // Eight rounds are more than the three tries a name gets before the manager drops it, so a
        // failing name leaves the loop by the queue check below and not by running out of rounds.
        for (int attempt = 0; attempt < 8; ++attempt) {
            auto it = m().localPics().find(name);
            if (it != m().localPics().end()) return it->second;
            bool queued = false;
            for (const auto& e : m().downloadQueue()) queued |= e.name == name;
            // Neither cached nor queued means the name was refused outright or dropped after its
            // last failed try, so more frames would change nothing.
            if (!queued) return "";
            m().update(0);
            if (!settle()) return "";
        }
        return "";
    }
    std::vector<std::string> folderFiles() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(m().cacheDir())) out.push_back(e.path().filename());
        // directory_iterator gives no fixed order, so the names are sorted to let two listings be
        // compared directly.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::string root;
    session::MultipartLimits limits;
    // gtest builds a new fixture for each test, so request and hit counts start at zero. As a
    // member it is destroyed only after TearDown has stopped the transfers and the downloader that
    // talk to it.
    LoopbackHttpServer web;
};

TEST_F(CustomAvatarLinks, FolderUnderTheWritablePathAndLockLevels) {
    // No external directory here: the folder is under the writable path, not "/Cache".
    EXPECT_EQ(m().cacheDir(), root + "Cache/korvo_custom_head_icon");
    EXPECT_TRUE(engine::FileOps::isDirectoryExist(m().cacheDir()));
    EXPECT_EQ(m().noClipPath(), m().cacheDir() + "/customHeadIconNoClip.png");

    // No row: the lists stay as they are.
    const auto before = m().lockLevels();
    m().initCustomHeadIconLockLevel();
    EXPECT_EQ(m().lockLevels(), before);
    auto* row = configrows::row<config::common::SvrGameConfig>(Manager::kLockLevelSetting);
    struct Case {
        const char* value;
        std::vector<int32_t> levels, monthCard;
    };
    // '#' parts the two lists and '|' the numbers in each. Text is read up to its first non-digit,
    // so "x|7y#" gives 0 and 7. The order matters: the second case has no '#', and must empty the
    // {1, 3} left by the first.
    for (const Case& c : std::vector<Case>{{"1|5|10#1|3", {1, 5, 10}, {1, 3}},
                                           {"1|5", {1, 5}, {}},
                                           {"x|7y#", {0, 7}, {}},
                                           {"", {}, {}}}) {
        row->Value = c.value;
        m().initCustomHeadIconLockLevel();
        EXPECT_EQ(m().lockLevels(), c.levels) << c.value;
        EXPECT_EQ(m().monthCardLockLevels(), c.monthCard) << c.value;
    }
}

TEST_F(CustomAvatarLinks, OwnAndOtherInfoAndTheirAddresses) {
    ASSERT_NE(enterConnected(), nullptr);
    // U9 is another player, so the upload address and the open switch in this message must not
    // reach the manager's own settings. The two checks after the list confirm that.
    pto::logic::SCustomHeadIconInfo other = infoFor("U9");
    other.set_useindex(3);
    other.set_assetupload("https://evil/up");
    other.set_isopen(true);
    // The position in this list is the icon's index. Of another player's icons only those with
    // status 2 are kept, so 1, 2, 3, 2 leaves indexes 1 and 3.
    for (int status : {1, 2, 3, 2}) {
        auto* icon = other.add_headicons();
        // The size is read after the add, so the names count from 1 while the indexes count from
        // 0. The icon at index 3 is therefore "n2-4", and it is the second of the two kept.
        icon->set_name1("n1-" + std::to_string(other.headicons_size()));
        icon->set_name2("n2-" + std::to_string(other.headicons_size()));
        icon->set_status(static_cast<pto::logic::SCustomHeadIconInfo_AUDIT_STATUS>(status));
    }
    other.set_officialverify(true);
    serverSends(other);
    ASSERT_NE(m().othersInfo("U9"), nullptr);
    const CustomHeadIconInfo& u9 = *m().othersInfo("U9");
    EXPECT_EQ(u9.guid, "U9");
    EXPECT_EQ(u9.useIndex, 3);
    EXPECT_EQ(u9.indexes, (std::vector<int32_t>{1, 3}));
    ASSERT_EQ(u9.icons.size(), 2u);
    EXPECT_EQ(u9.icons[1].name2(), "n2-4");
    EXPECT_TRUE(Manager::m_szUploadUrl.empty());
    EXPECT_FALSE(m().isOpen());

    // The own list keeps every status; a scheme other than http(s) is refused.
    pto::logic::SCustomHeadIconInfo own = other;
    // The copy keeps the four icons and changes only whose they are, so the different result below
    // comes from the guid alone.
    own.set_guid("U1");
    own.set_assetupload("file:///etc/passwd");
    own.set_assetdownload("http://pics/");
    own.set_assetdelete("HTTPS://del");
    serverSends(own);
    EXPECT_EQ(m().selfInfo().indexes, (std::vector<int32_t>{0, 1, 2, 3}));
    ASSERT_NE(m().othersInfo("U9"), nullptr);
    // Each player's list under his id: another player's answer leaves U9's as it was, until
    // the lists of as many newer players push it out.
    serverSends(infoFor("U8"));
    ASSERT_NE(m().othersInfo("U9"), nullptr);
    EXPECT_EQ(m().othersInfo("U9")->icons.size(), 2u);
    EXPECT_NE(m().othersInfo("U8"), nullptr);
    // U8 is already one newer list than U9, so kKeptOthers - 1 more make exactly kKeptOthers newer
    // ones and push U9 out. U8 then has one fewer behind it and stays. With a limit of 4, the
    // lists left would be U8, P1, P2 and P3.
    for (std::size_t i = 1; i < Manager::kKeptOthers; ++i) serverSends(infoFor("P" + std::to_string(i)));
    EXPECT_EQ(m().othersInfo("U9"), nullptr);
    EXPECT_NE(m().othersInfo("U8"), nullptr);
    EXPECT_TRUE(Manager::m_szUploadUrl.empty());
    EXPECT_EQ(Manager::m_szDownloadUrl, "http://pics");
    EXPECT_EQ(Manager::m_szDelUrl, "HTTPS://del");
    EXPECT_TRUE(m().isOpen());

    serverSends(urlsOf("http://up", "", "", false));
    EXPECT_EQ(Manager::m_szUploadUrl, "http://up");
    EXPECT_FALSE(m().isOpen());
    // Clearing at a logout takes the switch with the own info it came with.
    serverSends(own);
    ASSERT_TRUE(m().isOpen());
    m().clearData();
    EXPECT_TRUE(m().selfInfo().icons.empty());
    // -1 marks that no info is held, which differs from the 0 a server message can carry as a real
    // index.
    EXPECT_EQ(m().selfInfo().useIndex, -1);
    EXPECT_FALSE(m().isOpen());
}

TEST_F(CustomAvatarLinks, RequestsReachTheServer) {
    ASSERT_NE(enterConnected(), nullptr);
    // The request takes its index from this field and not from an argument, so it has to be set
    // before the send.
    m().m_uploadIndex = 2;
    EXPECT_TRUE(tresk::testsupport::asPressOf("CustomHeadIconHUD",
                                              [] { return m().sendCPreuploadCustomHeadIcon(); }));
    // The photo window's Yes on its remove and report boxes.
    tresk::testsupport::asPressOf("CustomHeadIconHUD", [] {
        EXPECT_TRUE(m().sendCDeleteCustomHeadIcon(4));
        EXPECT_TRUE(m().sendCWhistleBlowingCustomHeadIcon("U9", 3, "pic"));
    });
    // The profile request of a viewed player asks for that player's avatars too.
    tresk::testsupport::asPressOf("RoleInfo", [] { RoleInfoManager::s_Instance.sendGetRoleInfo("U7"); });
    // at(0) throws if the request never arrived, so the test fails here instead of reading past an
    // empty list.
    EXPECT_EQ(sent<pto::logic::CPreuploadCustomHeadIcon>(1).at(0).index(), 2u);
    EXPECT_EQ(sent<pto::logic::CDeleteCustomHeadIcon>(1).at(0).index(), 4u);
    const auto report = sent<pto::logic::CWhistleBlowingCustomHeadIcon>(1).at(0);
    EXPECT_EQ(report.guid(), "U9");
    EXPECT_EQ(report.index(), 3u);
    EXPECT_EQ(report.name2(), "pic");
    EXPECT_EQ(sent<pto::logic::CShowCustomHeadIconInfo>(1).at(0).guid(), "U7");
}

TEST_F(CustomAvatarLinks, RefusedSendShowsNotSent) {
    // No connection: the request is refused and says so.
    ASSERT_NE(enter(false), nullptr);
    // A refused send is reported twice: to the caller as false, and to the player as the tip
    // checked below.
    EXPECT_FALSE(tresk::testsupport::asPressOf("CustomHeadIconHUD",
                                               [] { return m().sendCPreuploadCustomHeadIcon(); }));
    EXPECT_EQ(lastTip(), "T3004");
}

TEST_F(CustomAvatarLinks, CacheDownloadsThroughTheRealDownloader) {
    ASSERT_NE(enterConnected(), nullptr);
    ownInfo("", web.url("/av"), "");
    web.route("/av/good", {200, pngBytes(root + "p1.png", 8, 8)});
    // The route is the encoded form the server receives for "a b?c#d". Sent raw, the '?' would
    // start a query and the '#' a fragment, and the request would ask for a different path.
    web.route("/av/a%20b%3Fc%23d", {200, pngBytes(root + "p2.png", 4, 4)});
    web.route("/av/customHeadIconData.dat", {200, pngBytes(root + "p3.png", 4, 4)});
    web.route("/av/text", {200, "not a picture at all"});
    // A valid PNG with one side of 1025, so it is turned down for its size and not for its
    // content.
    web.route("/av/big", {200, pngBytes(root + "p4.png", 1025, 1)});

    EXPECT_EQ(m().getLocalCustomHeadIconPath(""), "");
    EXPECT_EQ(m().getLocalCustomHeadIconPath("good"), "");
    EXPECT_EQ(m().getLocalCustomHeadIconPath("good"), "");
    // The empty name was never queued, and the second lookup of "good" found the first one's
    // entry, so a window asking every frame does not pile up downloads.
    EXPECT_EQ(m().downloadQueue().size(), 1u);  // queued once
    const std::string good = fetch("good");
    EXPECT_EQ(good, m().cacheDir() + "/" + Manager::getLocalFileName("good"));
    EXPECT_TRUE(engine::FileOps::isFileExist(good));
    // Three lookups in all, the third inside fetch, still cost one request.
    EXPECT_EQ(web.hits("/av/good"), 1u);
    EXPECT_EQ(Manager::getLocalFileName("good").size(), 36u);

    // A name with blanks and marks is encoded in the address, and a name like one of the
    // manager's own files is cached under its digest, never over that file.
    EXPECT_FALSE(fetch("a b?c#d").empty());
    const std::string ownLike = fetch("customHeadIconData.dat");
    EXPECT_NE(ownLike, m().cacheDir() + "/customHeadIconData.dat");
    EXPECT_FALSE(ownLike.empty());

    // A served non-PNG and an oversize PNG fail each attempt and leave no file.
    const auto filesBefore = folderFiles();
    EXPECT_EQ(fetch("text"), "");
    EXPECT_EQ(fetch("big"), "");
    // Each hit is one try, so three hits show where the manager gives up, well before fetch's
    // eight rounds would end.
    EXPECT_EQ(web.hits("/av/text"), 3u);
    // Comparing the whole listing also catches partial or temporary files under other names, which
    // a check for the final file alone would miss.
    EXPECT_EQ(folderFiles(), filesBefore);
    // Dropped after three: the next lookup queues it again with a fresh count.
    m().getLocalCustomHeadIconPath("text");
    ASSERT_EQ(m().downloadQueue().size(), 1u);
    EXPECT_EQ(m().downloadQueue()[0].failCount, 0);
    m().update(0);
    settle();
    // One failed try leaves the entry in the queue with its count raised, ready for the next.
    EXPECT_EQ(m().downloadQueue()[0].failCount, 1);

    // The index is sorted by name and read again after a restart; missing files are skipped.
    std::unique_ptr<pto::temp_cpp::CustomHeadIconList> list(FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::CustomHeadIconList>(
        (m().cacheDir() + "/customHeadIconData.dat").c_str()));
    ASSERT_NE(list, nullptr);
    std::vector<std::string> urls;
    for (const auto& e : list->customheadiconlist()) urls.push_back(e.url());
    // The index holds the names as they were asked for, not their encoded or digest forms, and the
    // failed "text" and "big" are not in it.
    EXPECT_EQ(urls, (std::vector<std::string>{"a b?c#d", "customHeadIconData.dat", "good"}));
    // The index still lists three pictures, but the file of one is now gone, so init() keeps two.
    engine::FileOps::removeFile(ownLike);
    m().init();
    EXPECT_EQ(m().localPics().size(), 2u);
    EXPECT_EQ(m().localPics().at("good"), good);
}

TEST_F(CustomAvatarLinks, HostileNamesStayInsideTheFolder) {
    ASSERT_NE(enterConnected(), nullptr);
    ownInfo("", web.url("/av"), "");
    // Puts a picture in place of the manager's own file and keeps its bytes, so the end of the
    // test can tell an untouched file from one that was overwritten.
    const std::string noClip = pngBytes(m().noClipPath(), 3, 3);
    // The name with a NUL inside is built with an explicit length of 3, since without it the
    // string would stop at the NUL and become a plain "x".
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/../b"),
                                    std::string("/abs"), std::string("a//b"), std::string("a\\b"), std::string("\x01"),
                                    std::string("x\0y", 3), std::string(300, 'n')}) {
        EXPECT_EQ(m().getLocalCustomHeadIconPath(name), "") << name;
        EXPECT_EQ(Manager::getLocalFileName(name), "") << name;
    }
    // An empty path alone proves little, as a name waiting for its download gives one too. The
    // empty queue and the absence of requests show that these names were refused.
    EXPECT_TRUE(m().downloadQueue().empty());
    EXPECT_EQ(web.requests().size(), 0u);
    // '/' and '~' are left as they are, while 'é' becomes its two UTF-8 bytes, each escaped on its
    // own.
    EXPECT_EQ(Manager::encodeNameForUrl("a b/c?d#é~"), "a%20b/c%3Fd%23%C3%A9~");

    // An index naming files outside the folder, or the manager's own, counts none of them.
    const std::string outside = root + "outside.png";
    // A real, readable PNG, so the entry that names it can only be dropped for where the file
    // lies.
    pngBytes(outside, 2, 2);
    pto::temp_cpp::CustomHeadIconList list;
    auto add = [&](const std::string& url, const std::string& path) {
        auto* e = list.add_customheadiconlist();
        e->set_url(url);
        e->set_localpath(path);
    };
    add("a", outside);
    add("b", m().noClipPath());
    // This path starts with the cache folder's own text and still leads out of it, so comparing
    // the beginning of the path would not be enough to refuse it.
    add("c", m().cacheDir() + "/../outside.png");
    add("..", m().cacheDir() + "/x.png");
    pngBytes(m().cacheDir() + "/ok.png", 2, 2);
    add("d", m().cacheDir() + "/ok.png");
    ASSERT_TRUE(FilePtoHelper::WritePtoToFile((m().cacheDir() + "/customHeadIconData.dat").c_str(), &list));
    m().init();
    ASSERT_EQ(m().localPics().size(), 1u);
    EXPECT_EQ(m().localPics().begin()->first, "d");

    // A delete notice naming the manager's own files removes none; a recorded name its file.
    pto::logic::SDeleteCustomHeadIconInWeb del;
    del.set_token("d");
    del.set_name1("customHeadIconNoClip.png");
    // "d" is the name in the index, not a file name: it is looked up there, and both ok.png and
    // its entry go.
    del.set_name2("d");
    serverSends(del);
    EXPECT_TRUE(engine::FileOps::isFileExist(m().noClipPath()));
    EXPECT_TRUE(engine::FileOps::isFileExist(outside));
    EXPECT_FALSE(engine::FileOps::isFileExist(m().cacheDir() + "/ok.png"));
    EXPECT_TRUE(m().localPics().empty());
    const auto bytes = tresk::testsupport::fileBytes(m().noClipPath());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), noClip);
}

TEST_F(CustomAvatarLinks, UploadConfirmsOnlyAGoodReply) {
    ASSERT_NE(enterConnected(), nullptr);
    // Both pictures have to be on disk before the grant arrives, because the grant is what starts
    // the upload that sends them.
    pngBytes(m().originalPath(), 4, 4);
    pngBytes(m().thumbnailPath(), 2, 2);
    web.route("/up", {200, R"({"token":"t","other":1})"});
    ownInfo(web.url("/up"), "", "");
    pto::logic::SPreuploadCustomHeadIcon grant;
    grant.set_token("pre-1");
    serverSends(grant);
    const auto confirmed = sent<pto::logic::CUpdateCustomHeadIcon>(1);
    ASSERT_EQ(confirmed.size(), 1u);
    // The confirm carries the token from the web server's reply. The grant's own "pre-1" is only
    // posted along with the pictures.
    EXPECT_EQ(confirmed[0].token(), "t");
    ASSERT_TRUE(web.waitForRequests(1));
    const auto req = web.requests()[0];
    EXPECT_EQ(req.method, "POST");
    EXPECT_NE(LoopbackHttpServer::header(req, "content-type").find("multipart/form-data"), std::string::npos);
    // With an Expect header the client would hold the body back until the server sent an interim
    // answer.
    EXPECT_EQ(LoopbackHttpServer::header(req, "expect"), "");
    for (const char* piece : {"name=\"token\"", "pre-1", "name=\"original\"", "name=\"thumbnail\"",
                              "Content-Type: Image/png"})
        EXPECT_NE(req.body.find(piece), std::string::npos) << piece;

    // Bad replies confirm nothing.
    struct Case {
        int status;
        const char* body;
    };
    // In turn: a good body under a failing status, an array instead of an object, a token that is
    // a number, a missing token key, and JSON that is cut short.
    for (const Case& c : std::vector<Case>{{500, R"({"token":"t5"})"},
                                           {200, R"(["token","t6"])"},
                                           {200, R"({"token":7})"},
                                           {200, R"({"tok":"t8"})"},
                                           {200, "{\"token\":"}}) {
        web.route("/up", {c.status, c.body});
        serverSends(grant);
        // A confirm that must not come cannot be waited for, so the test waits for the workers to
        // finish. This also keeps the next case from changing the route while this upload is still
        // being answered.
        ASSERT_TRUE(session::TransferWorkers::instance().waitIdle(std::chrono::seconds(5))) << c.body;
    }
    // An address that is not http or https is never asked.
    const size_t asked = web.requests().size();
    serverSends(urlsOf("file:///tmp/x", "", "", true));
    serverSends(grant);
    ASSERT_TRUE(session::TransferWorkers::instance().waitIdle(std::chrono::seconds(5)));
    marker();
    // The one confirm counted is that of the good reply at the start.
    EXPECT_EQ(sentCount<pto::logic::CUpdateCustomHeadIcon>(), 1u);
    EXPECT_EQ(web.requests().size(), asked);
}

TEST_F(CustomAvatarLinks, TwoGrantsKeepTheirOwnTokensAndADelete) {
    ASSERT_NE(enterConnected(), nullptr);
    pngBytes(m().originalPath(), 4, 4);
    pngBytes(m().thumbnailPath(), 2, 2);
    web.route("/up1", {200, R"({"token":"t1"})"});
    web.route("/up2", {200, R"({"token":"t2"})"});
    web.route("/del", {200, "ok"});
    ownInfo(web.url("/up1"), "", web.url("/del"));
    pto::logic::SPreuploadCustomHeadIcon grant;
    grant.set_token("p1");
    serverSends(grant);
    // The upload address changes while the first upload may still be running. That upload must
    // stay with /up1 and "p1", and only the next grant may use /up2.
    serverSends(urlsOf(web.url("/up2"), "", web.url("/del"), true));
    grant.set_token("p2");
    serverSends(grant);
    pto::logic::SDeleteCustomHeadIconInWeb del;
    del.set_token("d1");
    serverSends(del);
    auto confirmed = sent<pto::logic::CUpdateCustomHeadIcon>(2);
    ASSERT_EQ(confirmed.size(), 2u);
    std::vector<std::string> tokens = {confirmed[0].token(), confirmed[1].token()};
    // The two uploads can finish in either order, so the tokens are sorted before they are
    // compared.
    std::sort(tokens.begin(), tokens.end());
    EXPECT_EQ(tokens, (std::vector<std::string>{"t1", "t2"}));
    // The two confirms say nothing about the delete, so its request is waited for separately
    // before the bodies are read.
    ASSERT_TRUE(web.waitForRequests(3));
    for (const auto& r : web.requests()) {
        if (r.path == "/up1") {
            EXPECT_NE(r.body.find("p1"), std::string::npos);
        }
        if (r.path == "/up2") {
            EXPECT_NE(r.body.find("p2"), std::string::npos);
        }
        if (r.path == "/del") {
            EXPECT_NE(r.body.find("d1"), std::string::npos);
            // A delete posts its token without any picture part.
            EXPECT_EQ(r.body.find("name=\"original\""), std::string::npos);
        }
    }
}

TEST_F(CustomAvatarLinks, StalledServerEndsByTheLimitsAndExitJoins) {
    ASSERT_NE(enterConnected(), nullptr);
    pngBytes(m().originalPath(), 4, 4);
    pngBytes(m().thumbnailPath(), 2, 2);
    // The reply itself is well formed and has a token, so if nothing is confirmed it is because
    // the transfer was cut off.
    web.route("/up", {200, R"({"token":"late"})", 2, true});
    ownInfo(web.url("/up"), "", "");
    pto::logic::SPreuploadCustomHeadIcon grant;
    grant.set_token("p");
    serverSends(grant);
    // The low-speed limit (1 s here) ends it; nothing is confirmed.
    EXPECT_TRUE(session::TransferWorkers::instance().waitIdle(std::chrono::seconds(8)));

    // Three grants on a stalled server: two run, one waits; exit aborts and joins promptly.
    Manager::transferLimits().lowSpeedSeconds = 60;
    // Both limits are now far beyond the test's length, so only the shutdown can end these
    // transfers.
    Manager::transferLimits().totalSeconds = 60;
    for (int i = 0; i < 3; ++i) serverSends(grant);
    // The count includes the earlier upload that timed out: one from then and two running now. The
    // third new grant has not reached the server, yet pending() counts it with the running two.
    ASSERT_TRUE(web.waitForRequests(3));
    EXPECT_EQ(session::TransferWorkers::instance().pending(), 3u);
    const auto started = std::chrono::steady_clock::now();
    session::TransferWorkers::instance().shutdown();
    // Ending within 3 seconds against limits of 60 shows that the shutdown aborts the transfers
    // and does not wait for them to run out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
    EXPECT_EQ(session::TransferWorkers::instance().pending(), 0u);
    EXPECT_EQ(web.requests().size(), 3u);  // the waiting one never started
    marker();
    EXPECT_EQ(sentCount<pto::logic::CUpdateCustomHeadIcon>(), 0u);
    // After a shutdown the workers turn new work away and report it with false. TearDown reopens
    // them.
    EXPECT_FALSE(session::TransferWorkers::instance().start("late", [](const std::atomic<bool>&) {}));
}

}  // namespace avatarlinks
