/*
 * Plays the server and the windows against the workshop manager and checks what changes: the index
 * and its saved copy, the files of the folder, the events and the outgoing requests. Most tests
 * seed entries with entry(), whose first argument picks the list, empty the event list with
 * fired(), deliver a message and compare. Several answers count only after the matching request,
 * so the order of send and deliver is part of what is tested. The manager's limits and addresses
 * are static, and the loops over cases reset by hand whatever the next case must not inherit.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mapeditor/mapeditor.pb.h"
#include "testkit/AppWays.h"
#include "tests/workshop/MessagesFixture.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using namespace workshoptest;

using Messages = MessagesTest;

// ---- profiles

TEST_F(Messages, ProfilesMergeOnlyThePlayersOwn) {
    // A profile is merged into the index if its author id is the player's own or, when it has no
    // author id, if it answers a request for the player's own profile.
    struct Case {
        const char* name;
        const char* author;       // null: no AuthorUserId
        const char* requestedId;  // null: no request sent
        bool uploading;
        int uploadEntries;
        std::vector<std::string> events;
    };
    // An empty requested id asks for the player's own profile. "Data" is fired only when the index
    // was merged, while "Creator" is fired for every profile. "Progress" joins them when a new own
    // map arrives during an upload.
    const Case cases[] = {
        {"another player's", "u999", "u999", false, 0, {"Creator"}},
        {"no id answering the own request", nullptr, "", false, 1, {"Data(-1,-1,0)", "Creator"}},
        {"no id answering a request for another id", nullptr, "u999", false, 0, {"Creator"}},
        {"no id and no request", nullptr, nullptr, false, 0, {"Creator"}},
        {"a new own map while uploading", "u100", nullptr, true, 1, {"Progress(30)", "Data(-1,-1,0)", "Creator"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty index, so the number of upload entries is the work of
        // this case alone.
        WorkshopMgr::InitWorkshopMapInfo(&index());
        if (c.requestedId != nullptr) {
            ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, c.requestedId); }));
        }
        mgr().m_bUploading = c.uploading;
        me::SCustomMapInfo p;
        if (c.author != nullptr) p.mutable_authorinfo()->set_authoruserid(c.author);
        p.mutable_authorinfo()->set_authorname("kept copy");
        p.add_uploadlist()->CopyFrom(details(50, 1, 1, "https://maps/50"));
        // Drops events from the request, so that the comparison below sees only those of the
        // answer.
        fired();
        deliver(p);
        EXPECT_EQ(index().uploadlist_size(), c.uploadEntries);
        EXPECT_EQ(fired(), c.events);
        // The latest profile is kept for display whether or not it was merged.
        ASSERT_NE(mgr().m_pCustomMapInfo, nullptr);
        EXPECT_EQ(mgr().m_pCustomMapInfo->authorinfo().authorname(), "kept copy");
        mgr().m_bUploading = 0;
        sent.clear();
    }
}

// The answer to the own request went with the connection: the next connection's answer
// without an author id answers the request for another player and stays out of the index.
TEST_F(Messages, AProfileRequestOfALostConnectionIsNotPairedWithTheNextAnswer) {
    // An answer without an author id is matched to the requests in the order they were sent, so
    // requests that went down with a connection must leave the queue, whichever side closed it.
    for (bool serverHangsUp : {false, true}) {
        SCOPED_TRACE(serverHangsUp ? "server hang-up" : "own close");
        WorkshopMgr::InitWorkshopMapInfo(&index());
        mgr().m_dqProfileRequestIsOwn.clear();  // each case starts with nothing asked
        ASSERT_TRUE(harness_.connect());
        ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, ""); }));
        ASSERT_TRUE(harness_.loseConnection(serverHangsUp));
        ASSERT_FALSE(harness_.connected());
        ASSERT_TRUE(harness_.connect());
        // If the lost request were still queued, the queue would hold own, then other. The answer
        // below would be taken for the own one and map 60 would be merged.
        ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, "u999"); }));
        me::SCustomMapInfo p;
        p.mutable_authorinfo()->set_authorname("someone else");
        p.add_uploadlist()->CopyFrom(details(60, 1, 1, "https://maps/60"));
        fired();
        deliver(p);
        EXPECT_EQ(index().uploadlist_size(), 0);
        EXPECT_EQ(fired(), std::vector<std::string>{"Creator"});
        // The answer was paired with the request for "u999", so it does not count as the player's
        // own.
        EXPECT_EQ(mgr().m_bCustomMapInfoIsOwn, 0);
        harness_.disconnect();
        sent.clear();
    }
}

TEST_F(Messages, AResetAnswerWhileNotWaitingMergesIntoTheIndex) {
    // Entry 60 has a local file before the answer arrives. No reset was requested, so the answer
    // must not clear it.
    entry(0, 60, {"f60"});
    me::SCustomMapInfo p = ownProfile();
    p.set_requestreason(me::CustomMapInfoRequestReason_1);
    p.add_uploadlist()->CopyFrom(details(60, 1, 1, "https://maps/60"));
    p.add_uploadlist()->CopyFrom(details(61, 1, 1, "https://maps/61"));
    deliver(p);
    ASSERT_EQ(index().uploadlist_size(), 2);
    EXPECT_TRUE(has("f60"));
    // Map 60 is in the answer too. The merge updates the entry in place and keeps the name of its
    // local file, which the server's details do not carry.
    EXPECT_EQ(index().uploadlist(0).versionlist(0).localfilename(), "f60");
    expectConsistent();
}

TEST_F(Messages, ATestAndAReleaseOfOneNewMapLandInOneEntry) {
    me::SCustomMapInfo p = ownProfile();
    // The two details differ in flag and address but share the id 70. The first becomes the
    // entry's test map and the second its only release, not a second entry.
    p.add_uploadlist()->CopyFrom(details(70, 0, 1, "https://maps/t70"));
    p.add_uploadlist()->CopyFrom(details(70, 1, 1, "https://maps/r70"));
    deliver(p);
    ASSERT_EQ(index().uploadlist_size(), 1);
    const MapInfo& e = index().uploadlist(0);
    EXPECT_EQ(e.mapid(), 70u);
    EXPECT_EQ(e.testmap().mapurl(), "https://maps/t70");
    ASSERT_EQ(e.versionlist_size(), 1);
    EXPECT_EQ(e.versionlist(0).mapurl(), "https://maps/r70");
    // State 1 is a release that is known but has no local file yet. A release with its file has
    // state 0.
    EXPECT_EQ(e.versionlist(0).state(), me::LocalFileState_1);
    // The saved index is the merged one.
    auto saved = readRecord<WorkshopMgr::Index>(WorkshopMgr::SAVE_FILE_NAME);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->uploadlist_size(), 1);
}

// ---- details

struct DetailsCase {
    const char* name;
    std::vector<std::string> releases;  // files of releases 1..n (empty name: no file)
    me::DetailMapInfo d;
    // expected: releases' (version, state, file) and whether the map is playable
    std::vector<std::tuple<uint32_t, int, std::string>> after;
    bool playable;
    // Tells whether the details reached the fields of the entry itself: "server" if they did,
    // "local" if only the version was touched.
    std::string authorName;
};

TEST_F(Messages, DetailsOfAReleaseFindTheirVersion) {
    auto release = [](uint32_t v) {
        me::DetailMapInfo d = details(7, 1, v, "https://maps/7/" + std::to_string(v));
        d.mutable_authorinfo()->set_authorname("server");
        return d;
    };
    // Release 4 on top of 1 to 3 is appended in state 1 without a file, so the map stops being
    // playable. Details of release 3, the newest, update the version and the entry. Details of
    // release 2 update that version only and leave the author name alone.
    const DetailsCase cases[] = {
        {"newer than the newest", {"f1", "f2", "f3"}, release(4),
         {{1, 0, "f1"}, {2, 0, "f2"}, {3, 0, "f3"}, {4, 1, ""}}, false, "server"},
        {"the newest itself", {"f1", "f2", "f3"}, release(3), {{1, 0, "f1"}, {2, 0, "f2"}, {3, 0, "f3"}}, true,
         "server"},
        {"an older one present", {"f1", "f2", "f3"}, release(2), {{1, 0, "f1"}, {2, 0, "f2"}, {3, 0, "f3"}}, true,
         "local"},
    };
    for (const DetailsCase& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        mgr().m_vecSrvMapId.clear();
        MapInfo* e = entry(0, 7, c.releases);
        e->set_authorname("local");
        // The map starts out as playable, so the check below shows whether the message took that
        // away.
        mgr().AddSrvMap(7);
        deliver(sync(c.d));
        ASSERT_EQ(index().uploadlist_size(), 1);
        const MapInfo& got = index().uploadlist(0);
        ASSERT_EQ(got.versionlist_size(), static_cast<int>(c.after.size()));
        for (size_t i = 0; i < c.after.size(); ++i) {
            const auto& [version, state, file] = c.after[i];
            EXPECT_EQ(got.versionlist(i).version(), version) << i;
            EXPECT_EQ(got.versionlist(i).state(), state) << i;
            EXPECT_EQ(got.versionlist(i).localfilename(), file) << i;
            if (!file.empty()) {
                EXPECT_TRUE(has(file)) << file;
            }
        }
        // Looked up by version number. A negative result means the release is missing, and the
        // assertion stops the test before it is used as an index.
        const int described = WorkshopMgr::GetReleaseVersionIndex(&got, c.d.version());
        ASSERT_GE(described, 0);
        // The version described takes the new address and name in every case, the older release
        // included.
        EXPECT_EQ(got.versionlist(described).mapurl(), c.d.mapurl());
        EXPECT_EQ(got.versionlist(described).mapname(), c.d.mapname());
        // A negative index means that the map is not in the list of playable ones.
        EXPECT_EQ(mgr().GetSrvMapIndexById(7) >= 0, c.playable);
        EXPECT_EQ(got.authorname(), c.authorName);
    }
}

TEST_F(Messages, AnOlderReleaseMissingLocallyIsAddedWithoutTheEntryFields) {
    MapInfo* e = entry(0, 7, {"f1", "f2", "f3"});
    e->set_authorname("local");
    // Removes one element at position 1, which is release 2, and so leaves a gap between 1 and 3.
    e->mutable_versionlist()->DeleteSubrange(1, 1);  // releases 1 and 3
    me::DetailMapInfo d = details(7, 1, 2, "https://maps/7/2");
    d.mutable_authorinfo()->set_authorname("server");
    deliver(sync(d));
    const MapInfo& got = index().uploadlist(0);
    ASSERT_EQ(got.versionlist_size(), 3);
    // Inserted at position 1, between releases 1 and 3, so the list stays in the order of its
    // versions.
    EXPECT_EQ(got.versionlist(1).version(), 2u);
    EXPECT_EQ(got.versionlist(1).state(), me::LocalFileState_1);
    // Release 2 is older than the newest local one, so its details do not describe the entry as a
    // whole.
    EXPECT_EQ(got.authorname(), "local");
}

TEST_F(Messages, TheUploadedReleaseTakesTheTestDocumentAndTheTestVersionGoesOn) {
    MapInfo* e = entry(0, 7, {"f1"});
    VersionInfo* test = e->mutable_testmap();
    // Initialised first and filled afterwards, so that the defaults cannot overwrite the values
    // below.
    WorkshopMgr::InitVersionInfo(test);
    test->set_version(2);
    test->set_localfilename("draft");
    // The same address as in the release delivered below: the server publishes exactly the
    // document this test version uploaded.
    test->set_mapurl("https://maps/7/up");
    test->set_state(me::LocalFileState_0);
    put("draft", "the document");
    mgr().m_bUploading = 1;
    deliver(sync(details(7, 1, 2, "https://maps/7/up")));

    const MapInfo& got = index().uploadlist(0);
    ASSERT_EQ(got.versionlist_size(), 2);
    const VersionInfo& published = got.versionlist(1);
    // Release 2 gets the file "draft" and state 0 at once, so the player need not download the map
    // he has just uploaded.
    EXPECT_EQ(published.version(), 2u);
    EXPECT_EQ(published.state(), me::LocalFileState_0);
    EXPECT_EQ(published.localfilename(), "draft");
    EXPECT_GE(mgr().GetSrvMapIndexById(7), 0);
    EXPECT_TRUE(harness_.logs.contains("100175"));
    EXPECT_EQ(mgr().m_bUploading, 0);
    const VersionInfo& next = got.testmap();
    EXPECT_EQ(next.versionflag(), me::VersionFlag_0);
    // The test version moves one past the published one: 2 was released, so it goes on as 3.
    EXPECT_EQ(next.version(), 3u);
    // The test gets its own copy of the document under a new name. With one file for both, further
    // work on the test would change the published release.
    ASSERT_NE(next.localfilename(), "draft");
    EXPECT_EQ(readAll(folder() / next.localfilename()), "the document");
    expectConsistent();
}

// The server's test version has moved from one address to another, so the local document no longer
// belongs to it. The name is cleared, the state becomes 2 and the file itself is deleted.
TEST_F(Messages, ATestDetailOfAnotherAddressDropsTheLocalTestDocument) {
    MapInfo* e = entry(0, 7, {});
    VersionInfo* test = e->mutable_testmap();
    WorkshopMgr::InitVersionInfo(test);
    test->set_version(1);
    test->set_localfilename("draft");
    test->set_mapurl("https://maps/a");
    test->set_state(me::LocalFileState_0);
    put("draft", "old");
    deliver(sync(details(7, 0, 2, "https://maps/b")));
    EXPECT_EQ(index().uploadlist(0).testmap().state(), me::LocalFileState_2);
    EXPECT_EQ(index().uploadlist(0).testmap().localfilename(), "");
    EXPECT_FALSE(has("draft"));
}

TEST_F(Messages, DetailsOfAnotherMapIdLeaveTheEntry) {
    MapInfo* e = entry(0, 7, {"f1"});
    // The bytes before the call, to prove that a refused update changes no field at all.
    const std::string before = e->SerializePartialAsString();
    // The entry is map 7 and the details are of map 8, so the call refuses them. A null entry is
    // refused in the same way.
    EXPECT_FALSE(WorkshopMgr::DetailMapInfoToWorkshopMapInfo(e, details(8, 1, 5, "https://maps/8")));
    EXPECT_EQ(e->SerializePartialAsString(), before);
    EXPECT_FALSE(WorkshopMgr::DetailMapInfoToWorkshopMapInfo(nullptr, details(8, 1, 5, "")));
}

TEST_F(Messages, DetailsOfAnUnknownMapBecomeTheTemporaryEntryAndFireTheirEvent) {
    fired();
    deliver(sync(details(88, 1, 3, "https://maps/88")));
    // The three numbers match the delivered details: flag 1, version 3, map 88. A change to a list
    // as a whole fires "Data(-1,-1,0)" instead.
    EXPECT_EQ(fired(), std::vector<std::string>{"Data(1,3,88)"});
    // A map the player does not have goes to the front of the history and not among his own maps.
    ASSERT_GE(index().historylist_size(), 1);
    EXPECT_EQ(index().historylist(0).mapid(), 88u);
    EXPECT_EQ(index().uploadlist_size(), 0);
    // No details have brought a hash for this address so far, and the lookup answers with an empty
    // string.
    EXPECT_EQ(mgr().MapMd5OfUrl("https://maps/88"), "");
    me::DetailMapInfo d = details(88, 1, 3, "https://maps/88");
    d.set_mapmd5("abc");
    // The same map again, now with a hash, which is then found by the map's address.
    deliver(sync(d));
    EXPECT_EQ(mgr().MapMd5OfUrl("https://maps/88"), "abc");
}

TEST_F(Messages, AnEntryGoesToDetailsAndBack) {
    MapInfo* e = entry(0, 9, {"f1", "f2"});
    e->set_authoruserid("u100");
    e->set_authorlevel(4);
    e->set_lastplaytime(77);
    e->add_rankuserinfos();
    me::DetailMapInfo out;
    // The target already has two ranking rows and the entry has one. One row afterwards proves
    // that the rows are replaced: adding to them would give three.
    out.add_rankuserinfos();
    out.add_rankuserinfos();
    // The last argument is a position in the version list, so 1 picks the second release, version
    // 2.
    ASSERT_TRUE(WorkshopMgr::WorkshopMapInfoToDetailMapInfo(&out, *e, 1));
    EXPECT_EQ(out.version(), 2u);
    EXPECT_EQ(out.authorinfo().custommaplevel(), 4u);
    EXPECT_EQ(out.lastplaytime(), 77u);
    EXPECT_EQ(out.rankuserinfos_size(), 1);
    // The entry has no hash to give, and the field is left unset instead of being sent empty.
    EXPECT_FALSE(out.has_mapmd5());
    // Two releases have the positions 0 and 1, so 2 is out of range and is refused.
    EXPECT_FALSE(WorkshopMgr::WorkshopMapInfoToDetailMapInfo(&out, *e, 2));
    EXPECT_FALSE(WorkshopMgr::WorkshopMapInfoToDetailMapInfo(nullptr, *e, 0));
    // Position -1 picks the test version in place of a release.
    ASSERT_TRUE(WorkshopMgr::WorkshopMapInfoToDetailMapInfo(&out, *e, -1));
    EXPECT_EQ(out.versionflag(), me::VersionFlag_0);
}

// ---- sends

TEST_F(Messages, SendsCarryOnlyTheFieldsTheyHave) {
    // Id 0 is no map. The request is refused before anything is sent.
    EXPECT_FALSE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendDeleteMapCmd(0); }));
    EXPECT_TRUE(sent.empty());

    // Group 0 means no group and leaves the field out, while group 9 below is sent.
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendGetMapInfoCmd(5, 0); }));
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendGetMapInfoCmd(6, 9); }));
    auto gets = takeSent<me::CGetMapInfo>();
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_FALSE(gets[0].has_groupid());
    EXPECT_EQ(gets[1].groupid(), 9u);

    // This is 8589934604, whose low 32 bits are 12. An id cut to 32 bits would therefore name map
    // 12, another map.
    const uint64_t big = (uint64_t{1} << 33) + 12;
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendCustomMapOperationCmd(2, big, "", 4); }));
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendCustomMapOperationCmd(3, 12, "file", 0); }));
    auto ops = takeSent<me::CCustomMapOperation>();
    ASSERT_EQ(ops.size(), 2u);
    // The large id is left out of this message instead of being sent cut down to 12. The small one
    // in the second request is carried.
    EXPECT_FALSE(ops[0].has_mapid());
    EXPECT_FALSE(ops[0].has_mappath());
    EXPECT_EQ(ops[0].costtime(), 4u);
    EXPECT_EQ(ops[1].mapid(), 12u);
    EXPECT_EQ(ops[1].mappath(), "file");

    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendDeleteMapCmd(big); }));
    auto deletes = takeSent<me::CDeleteMap>();
    ASSERT_EQ(deletes.size(), 1u);
    // The delete request, like the collect request below, carries the id in its full 64 bits.
    EXPECT_EQ(deletes[0].mapid(), big);
    EXPECT_FALSE(deletes[0].has_versionflag());

    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(0, ""); }));
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendCollectMapCmd(big, true); }));
    auto profiles = takeSent<me::CCustomMapInfo>();
    ASSERT_EQ(profiles.size(), 1u);
    // An empty id asks for the player's own profile and goes out with his own id filled in.
    EXPECT_EQ(profiles[0].userid(), "u100");
    auto collects = takeSent<me::CCollectMap>();
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0].mapid(), big);
    EXPECT_TRUE(collects[0].collect());
}

TEST_F(Messages, ARefusedSendReturnsFalseAndWaitsForNothing) {
    data::LogicLink::setSendSink(nullptr);  // the harness is not connected
    // Each as a window's press sends it, which tells the player of a refused send.
    const auto press = [this](const char* window, const std::function<bool()>& send) {
        // The window's part is to show the tip. The manager's part, checked below, is to return
        // false.
        return tresk::testsupport::asPressOf(std::string(window), [&] {
            const bool sent = send();
            if (!sent) views.windowTip("text 3004");
            return sent;
        });
    };
    EXPECT_FALSE(press("CreativeWorkshopDetailInfo", [] { return mgr().SendGetMapInfoCmd(5, 0); }));
    EXPECT_FALSE(press("CreativeWorkshopDetailInfo", [] { return mgr().SendCollectMapCmd(5, false); }));
    EXPECT_FALSE(press("CreativeWorkshopDetailInfo", [] { return mgr().SendDeleteMapCmd(5); }));
    EXPECT_FALSE(press("CreativeWorkshopDetailInfo", [] { return mgr().SendCustomMapOperationCmd(2, 5, "", 0); }));
    EXPECT_FALSE(press("CreativePlayerInfoView", [] { return mgr().SendCustomMapInfoCmd(1, ""); }));
    // The refused request was for a reset. If the manager still waited, it would later report a
    // timeout for a request that never left.
    EXPECT_EQ(mgr().m_bWaitCustomMapInfo, 0);
    // An id left here would count as a pending deletion, and a later delete message for map 5
    // would be acted on.
    EXPECT_TRUE(mgr().m_setDeleteRequested.empty());
}

// ---- limits and addresses

TEST_F(Messages, LimitsAreClampedToTheirRanges) {
    struct Case {
        const char* name;
        void (*fill)(me::SCustomMapLimit&);
        // The versions follow from the daily uploads, one more than those: 3 gives 4 and 0 gives
        // 1, up to the cap. If the message has no daily number, both keep their starting values, 0
        // and 6.
        int32_t daily, versions, uploads, collects;
    };
    // The message has unsigned counts and the limits are signed. 0xFFFFFFFF would turn into -1 and
    // 0x80000000 is one more than fits, so both are held at 2147483647.
    const int32_t top = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {"only the daily uploads", [](me::SCustomMapLimit& m) { m.set_maxdailyuploadnum(3); }, 3, 4, 5, 20},
        {"the largest daily uploads", [](me::SCustomMapLimit& m) { m.set_maxdailyuploadnum(0xFFFFFFFFu); }, top,
         WorkshopMgr::kMaxVersionNumCap, 5, 20},
        {"no daily uploads", [](me::SCustomMapLimit& m) { m.set_maxdailyuploadnum(0); }, 0, 1, 5, 20},
        {"the largest counts",
         [](me::SCustomMapLimit& m) {
             m.set_maxuploadnum(0xFFFFFFFFu);
             m.set_maxcollectnum(0x80000000u);
         },
         0, 6, top, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are static, so without this restart a field that a case leaves out would show
        // the value of the case before.
        mgr().Deinit();  // the limits start over
        init();
        me::SCustomMapLimit m;
        c.fill(m);
        deliver(m);
        EXPECT_EQ(WorkshopMgr::s_iMaxDailyUploadTimes, c.daily);
        EXPECT_EQ(WorkshopMgr::s_iMaxVersionNum, c.versions);
        EXPECT_EQ(WorkshopMgr::s_iMaxUploadMapNum, c.uploads);
        EXPECT_EQ(WorkshopMgr::s_iMaxCollectMapNum, c.collects);
    }
}

TEST_F(Messages, OnlyWebAddressesReplaceTheOldOnes) {
    // Old values to be kept or replaced: an empty address and one that is not http or https leave
    // them alone, while the delete address is taken.
    WorkshopMgr::s_strDownloadUrl = "https://old/download";
    WorkshopMgr::s_strUploadUrl = "https://old/upload";
    me::SCustomMapUrl m;
    m.set_downloadurl("");
    m.set_uploadurl("ftp://files/upload?key=hidden-query");
    // The scheme is recognised in capitals too, and the address is stored as it came.
    m.set_deleteurl("HTTP://new/delete");
    auto* first = m.add_commenturls();
    first->set_areaid(1);
    first->set_url("https://comments/one");
    // The same area a second time: the first address stays and this one is ignored.
    auto* second = m.add_commenturls();
    second->set_areaid(1);
    second->set_url("https://comments/two");
    // Not a web address, so area 2 gets no entry at all.
    auto* bad = m.add_commenturls();
    bad->set_areaid(2);
    bad->set_url("file:///etc/passwd");
    m.set_commenttoken("token-never-logged");
    deliver(m);
    EXPECT_EQ(WorkshopMgr::s_strDownloadUrl, "https://old/download");
    EXPECT_EQ(WorkshopMgr::s_strUploadUrl, "https://old/upload");
    EXPECT_EQ(WorkshopMgr::s_strDeleteUrl, "HTTP://new/delete");
    EXPECT_EQ(mgr().m_mapCommentUrl, (std::map<uint32_t, std::string>{{1, "https://comments/one"}}));
    EXPECT_EQ(mgr().m_strCommentToken, "token-never-logged");
    // A refused address is logged, but only up to its query, which may carry a key. The comment
    // token is not logged either.
    EXPECT_TRUE(harness_.logs.contains("ftp://files/upload"));
    EXPECT_FALSE(harness_.logs.contains("hidden-query"));
    EXPECT_FALSE(harness_.logs.contains("token-never-logged"));

    // The comment addresses are replaced as a whole, so a message without any clears them. The
    // three addresses above differ in this: they stay if the message brings nothing usable.
    me::SCustomMapUrl empty;
    empty.set_commenttoken("");
    deliver(empty);
    EXPECT_TRUE(mgr().m_mapCommentUrl.empty());
    EXPECT_EQ(mgr().m_strCommentToken, "");
}

TEST_F(Messages, AMapIsUploadedWhenAnyListHoldsItWithARelease) {
    entry(2, 30, {"h30"});
    // The id is 4294967327, whose low 32 bits are 31. Asking for 31 below must not find it.
    entry(1, (uint64_t{1} << 32) + 31, {"c31"});
    // An entry with a test version but no release does not count as uploaded.
    MapInfo* onlyTest = entry(0, 32, {});
    WorkshopMgr::InitTestVersion(onlyTest);
    EXPECT_TRUE(mgr().isUploadedMap(30));
    EXPECT_TRUE(mgr().isUploadedMap((uint64_t{1} << 32) + 31));
    EXPECT_FALSE(mgr().isUploadedMap(31));
    EXPECT_FALSE(mgr().isUploadedMap(32));
    EXPECT_FALSE(mgr().isUploadedMap(33));
}

// ---- the reset

TEST_F(Messages, AResetWithoutAnswerTimesOutAfterThreeSecondsOfFrames) {
    MapInfo* e = entry(0, 40, {"f40"});
    (void)e;
    // The first argument 1 asks for a reset, and the manager waits for the answer from here on.
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(1, ""); }));
    ASSERT_EQ(mgr().m_bWaitCustomMapInfo, 1);
    fired();
    // 89 frames of a thirtieth make about 2.97 seconds, still inside the three.
    for (int i = 0; i < 89; ++i) tresk::testsupport::asSceneStep([&] { mgr().update(1.f / 30.f); });
    EXPECT_TRUE(fired().empty());
    // Two frames and not one: the 90th lies right at three seconds, where the rounding of the
    // added floats decides, and the 91st is clearly past it.
    for (int i = 0; i < 2; ++i) tresk::testsupport::asSceneStep([&] { mgr().update(1.f / 30.f); });
    // The failure for the bar, then the end of the wait for whoever waits on the list.
    EXPECT_EQ(fired(), (std::vector<std::string>{"Progress(-1)", "Data(-1,-1,0)"}));
    EXPECT_EQ(views.tips.size(), 1u);
    EXPECT_EQ(mgr().m_bWaitCustomMapInfo, 0);

    // The wait is over, so this late answer is merged like any other profile: map 41 joins map 40
    // and the file f40 stays.
    me::SCustomMapInfo late = ownProfile();
    late.set_requestreason(me::CustomMapInfoRequestReason_1);
    late.add_uploadlist()->CopyFrom(details(41, 1, 1, "https://maps/41"));
    deliver(late);
    EXPECT_EQ(index().uploadlist_size(), 2);
    EXPECT_TRUE(has("f40"));
}

TEST_F(Messages, TheResetInsideTheProfileHandlerLeavesEveryLaterMessageHandledOnce) {
    entry(0, 80, {"f80"});
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"), [&] { return mgr().SendCustomMapInfoCmd(1, ""); }));
    me::SCustomMapInfo p;  // no id: it answers the own request
    p.set_requestreason(me::CustomMapInfoRequestReason_1);
    p.add_uploadlist()->CopyFrom(details(81, 1, 1, "https://maps/81"));
    deliver(p);
    // The manager was waiting this time, so the answer replaces the list: map 80 goes together
    // with its file and only map 81 is left.
    ASSERT_EQ(index().uploadlist_size(), 1);
    EXPECT_EQ(index().uploadlist(0).mapid(), 81u);
    EXPECT_FALSE(has("f80"));
    EXPECT_EQ(mgr().m_bWaitCustomMapInfo, 0);
    // The reset runs inside the handler of one of these messages. A token of 0 would mean that an
    // id was left without a handler.
    for (int id : {8100, 8102, 8104, 8106, 8112, 8116, 8117, 8146, 8148, 8149})
        EXPECT_NE(data::LogicLink::invoker().current(engine::doors::key(), id).token, 0u) << id;

    // Taken only after the reset, which removes the old entries and would leave an earlier pointer
    // dangling. The ranking messages count only for the current map.
    mgr().m_pCurMapInfo = index().mutable_uploadlist(0);
    fired();
    me::SSetMapRank set;
    set.set_mapid(81);
    deliver(set);
    me::SClearMapRank clear;
    clear.set_mapid(81);
    deliver(clear);
    // Map 82 is not the current one, so this message fires nothing.
    clear.set_mapid(82);
    deliver(clear);
    // One event for each message that counts. A handler registered twice would show up here as a
    // doubled name.
    EXPECT_EQ(fired(), (std::vector<std::string>{"RankSet", "RankClear"}));
    me::SCollectMap drop;
    drop.set_mapid(81);
    drop.set_collect(false);
    deliver(drop);
    EXPECT_EQ(fired(), std::vector<std::string>{"Data(-1,-1,0)"});
    EXPECT_EQ(index().uploadlist_size(), 1) << "an un-collection leaves an own map";
}

// A server that lets the player collect an own map: un-collecting it again removes the
// collected entry only, and an own map that was never collected stays too.
TEST_F(Messages, UnCollectingAnOwnMapRemovesOnlyItsCollectedEntry) {
    entry(0, 83, {"own83"});
    entry(0, 84, {"own84"});
    me::SCollectMap answer;
    answer.set_mapid(83);
    answer.set_collect(true);
    deliver(answer);
    EXPECT_EQ(index().uploadlist_size(), 2) << "a collect answer adds or removes nothing";
    EXPECT_EQ(index().collectlist_size(), 0);
    // The collected copy arrives with the next profile.
    entry(1, 83, {"fav83"});

    // Map 83 is now both an own and a collected map. Only the collected entry and its file fav83
    // may go.
    answer.set_collect(false);
    deliver(answer);
    EXPECT_EQ(index().collectlist_size(), 0);
    ASSERT_EQ(index().uploadlist_size(), 2);
    ASSERT_NE(mgr().GetUploadMapInfoByMapId(83), nullptr);
    EXPECT_EQ(mgr().GetUploadMapInfoByMapId(83)->versionlist(0).localfilename(), "own83");
    EXPECT_TRUE(has("own83"));
    EXPECT_FALSE(has("fav83"));

    // Map 84 was never collected, so there is nothing to remove and the own map stays.
    answer.set_mapid(84);
    deliver(answer);
    EXPECT_NE(mgr().GetUploadMapInfoByMapId(84), nullptr);
    EXPECT_TRUE(has("own84"));
    // What is saved agrees.
    auto saved = readRecord<WorkshopMgr::Index>(WorkshopMgr::SAVE_FILE_NAME);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->uploadlist_size(), 2);
    EXPECT_EQ(saved->collectlist_size(), 0);
}

// ---- messages nobody asked for, and ids of 64 bits

TEST_F(Messages, AnUploadTokenStartsAnUploadOnlyWhenOneWasRequested) {
    me::SPreUploadMap token;
    token.set_token("t1");
    // Set beforehand, so that a token nobody requested would show if it touched the flag.
    mgr().m_bUploading = 1;
    deliver(token);
    EXPECT_EQ(mgr().m_strUploadToken, "");
    EXPECT_EQ(mgr().m_bUploading, 1);
    EXPECT_TRUE(harness_.logs.contains("nobody asked for"));

    mgr().m_bPreUploadRequested = 1;
    deliver(token);
    EXPECT_EQ(mgr().m_strUploadToken, "t1");
    EXPECT_EQ(mgr().m_bUploading, 0);
    // The request is used up by its token, so another one would again count as unrequested.
    EXPECT_EQ(mgr().m_bPreUploadRequested, 0);
}

TEST_F(Messages, ADeletionActsOnlyForAMapWhoseDeletionIsPending) {
    entry(0, 90, {"f90"});
    me::SDeleteMap del;
    del.set_token("d1");
    del.set_mapid(90);
    fired();
    // The same message twice: here no deletion was requested, so the entry, its file and the
    // delete token stay as they are and no event is fired.
    deliver(del);
    EXPECT_EQ(index().uploadlist_size(), 1);
    EXPECT_TRUE(has("f90"));
    EXPECT_TRUE(fired().empty());
    EXPECT_EQ(mgr().m_strDeleteToken, "");

    // Sending the request marks map 90 as pending, and that alone makes the next delivery count.
    ASSERT_TRUE(tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { return mgr().SendDeleteMapCmd(90); }));
    deliver(del);
    EXPECT_EQ(index().uploadlist_size(), 0);
    EXPECT_EQ(mgr().m_strDeleteToken, "d1");
    EXPECT_EQ(fired(), std::vector<std::string>{"Data(-1,-1,0)"});
    // The played copy stays in the History list with its own file.
    ASSERT_NE(mgr().GetHistoryMapInfoByMapId(90), nullptr);
    expectConsistent();
    deliver(del);  // answered once
    EXPECT_TRUE(fired().empty());
}

TEST_F(Messages, AnIconAppliesOnlyToTheCurrentMapOfItsWholeId) {
    // The id is 4294967301 and its low 32 bits are 5, so an icon for map 5 would match if the ids
    // were compared in 32 bits.
    const uint64_t id = (uint64_t{1} << 32) + 5;
    MapInfo* e = entry(0, id, {"f"});
    mgr().m_pCurMapInfo = e;
    me::SUploadIcon icon;
    icon.set_mapid(5);
    icon.set_iconurl("https://covers/5");
    icon.set_iconauditstatus(2);
    mgr().processSUploadIcon(icon);
    EXPECT_EQ(e->iconurl(), "");
    icon.set_mapid(id);
    mgr().processSUploadIcon(icon);
    // With the whole id the address and its audit status are taken over, and the entry is switched
    // to use the address.
    EXPECT_EQ(e->iconurl(), "https://covers/5");
    EXPECT_EQ(e->iconauditstatus(), 2u);
    EXPECT_TRUE(e->useiconurl());
    // A different address for the same map does not replace the one the entry already has.
    icon.set_iconurl("https://covers/other");
    mgr().processSUploadIcon(icon);
    EXPECT_EQ(e->iconurl(), "https://covers/5");
}

TEST_F(Messages, TheRankingNoticeIsKeptWhateverItsMap) {
    me::SUpdateMapRank rank;
    rank.set_mapid(123);
    rank.set_rank(4);
    deliver(rank);
    // Kept although there is no current map. The set message below differs: without a current map
    // it fires nothing.
    ASSERT_NE(mgr().m_pUpdateMapRank, nullptr);
    EXPECT_EQ(mgr().m_pUpdateMapRank->rank(), 4u);
    fired();
    me::SSetMapRank set;
    set.set_mapid(123);
    deliver(set);  // no current map
    EXPECT_TRUE(fired().empty());
}

}  // namespace
