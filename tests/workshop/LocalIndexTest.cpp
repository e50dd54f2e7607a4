// The local map index: its file, the version and History rings, the lookups, removal and
// sorting with the current map, unique and confined file names.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "data/LogicLink.h"
#include "events/LogicEventSystem.h"
#include "net/Octets.h"
#include "tests/workshop/WorkshopFixture.h"
#include "engine/base/DoorKeyRing.h"

namespace {

using namespace workshoptest;

// Adds nothing to the base fixture. Its tests call init() themselves, because several of them must
// put files in the folder or log in as another user before the index is read.
class LocalIndex : public WorkshopTest {};

TEST_F(LocalIndex, AFirstRunHasThreeEmptyListsAndSavingWritesTheFrame) {
    init();
    const auto* index = mgr().m_pWorkshopMapInfo.get();
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->uploadlist_size(), 0);
    EXPECT_EQ(index->collectlist_size(), 0);
    EXPECT_EQ(index->historylist_size(), 0);
    // The history ring starts at place 1: place 0 of that list is kept for the temporary entry, so
    // a first run must not begin at 0.
    EXPECT_EQ(index->nextplaceposforhistorylist(), 1u);
    EXPECT_FALSE(fs::exists(indexFile()));

    // With the folder gone, the save has to create it again before it can write the file.
    fs::remove_all(folder());
    mgr().SaveLocalMapInfo();
    ASSERT_TRUE(fs::exists(indexFile()));
    zeph::dataformat::Octets body;
    int id = 0, length = 0;
    // The file is not a bare protobuf message: ReadOctets splits it into the body, the id and the
    // length, and the id must be the index record's own.
    ASSERT_TRUE(FilePtoHelper::ReadOctets(readAll(indexFile()), body, id, length));
    EXPECT_EQ(id, 2000002);
}

TEST_F(LocalIndex, ADamagedIndexFileGivesAnEmptyIndex) {
    pto::mapeditor::WorkshopMapInfo saved;
    WorkshopMgr::InitWorkshopMapInfo(&saved);
    WorkshopMgr::InitMapInfo(saved.add_uploadlist(), 0);
    saved.mutable_uploadlist(0)->set_mapid(77);
    putRecord(WorkshopMgr::SAVE_FILE_NAME, saved);
    // The bytes of an intact index are the base of the damaged ones: "cut" drops the last three,
    // and the length case swaps the first five and keeps the rest, so that only the frame is wrong
    // there.
    const std::string whole = readAll(indexFile());
    pto::mapeditor::WorkshopData foreign;
    foreign.mutable_playeditordata()->add_levellist(0);

    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut", whole.substr(0, whole.size() - 3)},
        {"empty", ""},
        {"length 0xFFFFFFFF", std::string("\xFF\xFF\xFF\xFF\x02", 5) + whole.substr(5)},
        {"garbage", "not an index at all"},
    };
    // Each file is read by a login after a logout (a login while an index is held saves it first).
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Deinit writes the index it still holds, so the damaged bytes go in after it. In the
        // other order that save would replace them and the case would read an intact file.
        mgr().Deinit();
        put(WorkshopMgr::SAVE_FILE_NAME, c.bytes);
        init();
        ASSERT_NE(mgr().m_pWorkshopMapInfo, nullptr);
        EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 0);
        EXPECT_EQ(mgr().m_pWorkshopMapInfo->nextplaceposforhistorylist(), 1u);
    }
    // This file is well formed but holds a different record type. It must give an empty index too,
    // and not be parsed as if its fields were those of an index.
    SCOPED_TRACE("another record");
    mgr().Deinit();
    putRecord(WorkshopMgr::SAVE_FILE_NAME, foreign);
    init();
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 0);
    // The intact index loads.
    mgr().Deinit();
    // The counterpart of the cases above: the same loading path does return map 77 from undamaged
    // bytes, so the empty lists came from the damage.
    putRecord(WorkshopMgr::SAVE_FILE_NAME, saved);
    init();
    ASSERT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 1);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist(0).mapid(), 77u);
}

TEST_F(LocalIndex, LoadingRepairsCoversAndListsThePlayableMaps) {
    init();
    MapInfo* own = entry(0, 11, {"own1"});
    // 99 stands for a cover the loader does not accept; after the reload it must have become the
    // default cover.
    own->mutable_versionlist(0)->set_icon(99);
    entry(1, 12, {"gone"});
    fs::remove(folder() / "gone");
    MapInfo* downloading = entry(1, 13, {"dl"});
    // The entry is in the collect list like a finished one, but its version's state alone must
    // keep map 13 out of the playable ids.
    downloading->mutable_versionlist(0)->set_state(pto::mapeditor::LocalFileState_1);
    entry(2, 14, {"played"});
    mgr().SaveLocalMapInfo();

    init();
    const auto& loaded = *mgr().m_pWorkshopMapInfo;
    EXPECT_EQ(loaded.uploadlist(0).versionlist(0).icon(), static_cast<uint32_t>(kDefaultCover));
    // Every entry has a test version after loading.
    EXPECT_TRUE(loaded.collectlist(0).has_testmap());
    // Of the four maps, 12 drops out because its file was removed and 13 because of its state. The
    // own map 11 and the played map 14 stay, in list order, so 14 has index 1.
    EXPECT_EQ(mgr().m_vecSrvMapId, (std::vector<uint64_t>{11, 14}));
    EXPECT_EQ(mgr().GetSrvMapIndexById(14), 1);
    EXPECT_EQ(mgr().GetSrvMapIndexById(13), -1);
    // 11 is already listed. Adding it again and then removing it once must leave no 11 behind,
    // which a second copy in the list could break.
    mgr().AddSrvMap(11);
    mgr().AddSrvMap(15);
    mgr().DelSrvMap(11);
    EXPECT_EQ(mgr().m_vecSrvMapId, (std::vector<uint64_t>{14, 15}));
}

// AddVersionInfo appends until the list has reached the limit, then reuses the place at
// NextPlacePosForVersionList, deletes the file that place named and moves the position on by one,
// back to 0 after the last place.
TEST_F(LocalIndex, ReleaseVersionsReuseTheirRing) {
    // Limit 6 with seven additions: new0 to new5 fill places 0 to 5, new6 takes place 0, new0's
    // file goes and the position is 1. Limit 3 over six versions at position 5: new0 takes place
    // 5, the position wraps to 0, new1 takes place 0. So the ring runs over the places that exist,
    // and a lower limit does not shorten the list. Position 9 of 6 restarts at 0 and replaces
    // old0; a remainder would have given 3 and replaced old3.
    struct Case {
        const char* name;
        // The unsigned sum in the second row wraps to 0. A limit of 0 still leaves one place,
        // which each addition reuses, so only new2's file survives.
        int32_t limit;
        int before;             // versions already there, files old0, old1, ...
        uint32_t position;      // NextPlacePosForVersionList before the additions
        int additions;          // files new0, new1, ...
        int size;               // afterwards
        uint32_t next;          // position afterwards
        std::vector<std::string> gone;  // files the reused places named
    } cases[] = {
        {"seven with limit 6", 6, 0, 0, 7, 6, 1, {"new0"}},
        {"limit 0xFFFFFFFF + 1", static_cast<int32_t>(0xFFFFFFFFu + 1u), 0, 0, 3, 1, 0, {"new0", "new1"}},
        {"a lower limit arrived", 3, 6, 5, 2, 6, 1, {"old5", "old0"}},
        {"a position past the list", 6, 6, 9, 1, 6, 1, {"old0"}},
    };
    init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder());
        WorkshopMgr::s_iMaxVersionNum = c.limit;
        MapInfo e;
        WorkshopMgr::InitMapInfo(&e, 0);
        std::vector<std::string> files;
        // The returned version is blank even when its place is reused: the state is reset and the
        // old name is gone. The caller must therefore fill in the new file name itself, after the
        // old file has already been removed.
        auto add = [&](const std::string& name) {
            VersionInfo* v = WorkshopMgr::AddVersionInfo(&e);
            ASSERT_NE(v, nullptr);
            EXPECT_EQ(v->state(), pto::mapeditor::LocalFileState_3);
            EXPECT_TRUE(v->localfilename().empty());
            v->set_localfilename(name);
            put(name, "x");
            files.push_back(name);
        };
        // While the old versions are added, the limit equals their number, so they are appended
        // and none replaces another. The limit of the case applies only after that.
        WorkshopMgr::s_iMaxVersionNum = c.before > 0 ? c.before : c.limit;
        for (int i = 0; i < c.before; ++i) add("old" + std::to_string(i));
        WorkshopMgr::s_iMaxVersionNum = c.limit;
        e.set_nextplaceposforversionlist(c.position);
        for (int i = 0; i < c.additions; ++i) add("new" + std::to_string(i));
        EXPECT_EQ(e.versionlist_size(), c.size);
        EXPECT_EQ(e.nextplaceposforversionlist(), c.next);
        for (const auto& f : files) {
            const bool gone = std::find(c.gone.begin(), c.gone.end(), f) != c.gone.end();
            EXPECT_EQ(has(f), !gone) << f;
        }
    }
    // The limit is a static member and outlives this test, so the usual 6 is put back for the
    // tests that follow.
    WorkshopMgr::s_iMaxVersionNum = 6;
}

TEST_F(LocalIndex, TheHistoryKeepsATemporaryEntryAndRingsOverTwentyPlaces) {
    init();
    MapInfo* own = entry(0, 5, {"own"});
    // The first addition to an empty history makes two entries: the blank temporary one at place 0
    // and the copy at place 1.
    ASSERT_TRUE(mgr().AddHistoryMapInfo(own));
    auto& history = *mgr().m_pWorkshopMapInfo->mutable_historylist();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.Get(0).mapid(), 0u);  // the untouched temporary entry
    EXPECT_EQ(history.Get(1).mapid(), 5u);
    EXPECT_EQ(history.Get(1).type(), pto::mapeditor::MapType_2);
    // The copy gets a file of its own with the same bytes, so deleting or replacing the original
    // does not take the played map's document away.
    const std::string copy = history.Get(1).versionlist(0).localfilename();
    EXPECT_NE(copy, "own");
    EXPECT_EQ(readAll(folder() / copy), "own");

    // Fill to 21 entries; place 20 is overwritten next, then the ring wraps to 1.
    for (uint64_t id = 6; history.size() < 21; ++id) ASSERT_TRUE(mgr().AddHistoryMapInfo(entry(1, id, {"c" + std::to_string(id)})));
    // Map 5 sits at place 1 and the following ids are appended in order, so place 20 holds map 24.
    const uint64_t place20Id = history.Get(20).mapid();
    // The id is listed as playable first, so that the check at the end can see the overwriting
    // take it off the list.
    mgr().AddSrvMap(place20Id);
    mgr().m_pWorkshopMapInfo->set_nextplaceposforhistorylist(20);
    ASSERT_TRUE(mgr().AddHistoryMapInfo(entry(1, 99, {"c99"})));
    EXPECT_EQ(history.size(), 21);
    EXPECT_EQ(history.Get(20).mapid(), 99u);
    // After place 20 the position returns to 1 and not to 0, which would overwrite the temporary
    // entry.
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->nextplaceposforhistorylist(), 1u);
    // The overwritten copy's document is gone: only the collected original holds its bytes.
    int holders = 0;
    // Files are counted by content because the copy's name is generated. Two files held "c24"
    // before the overwrite, the collected original and the history copy.
    for (const auto& f : fs::directory_iterator(folder())) holders += readAll(f.path()) == "c" + std::to_string(place20Id);
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(readAll(folder() / history.Get(20).versionlist(0).localfilename()), "c99");
    // The id leaves the playable list with its history place, although the collected original is
    // still there.
    EXPECT_EQ(mgr().GetSrvMapIndexById(place20Id), -1);
}

// The current map is a pointer into the index. When its history place is filled with another map,
// that pointer would show map 99 under the choice made for the old one, so the manager has to find
// the old map elsewhere or drop the choice.
TEST_F(LocalIndex, TheCurrentMapNeverBecomesTheMapThatTakesItsHistoryPlace) {
    struct Case {
        const char* name;
        bool originalKept;  // the played map is still in the collect list
    };
    for (const Case& c : {Case{"kept", true}, Case{"gone", false}}) {
        SCOPED_TRACE(c.name);
        // Deinit saves the index into the folder, so the folder is removed after it; otherwise the
        // second case would load the first one's maps.
        mgr().Deinit();
        fs::remove_all(folder());
        init();
        auto& history = *mgr().m_pWorkshopMapInfo->mutable_historylist();
        for (uint64_t id = 6; history.size() < 21; ++id)
            ASSERT_TRUE(mgr().AddHistoryMapInfo(entry(1, id, {"c" + std::to_string(id)})));
        const uint64_t played = history.Get(20).mapid();
        // Removes the collected original without keeping history. The copy at place 20 is a
        // separate entry and stays, as the next line checks.
        if (!c.originalKept) mgr().DelMapInfo(mgr().GetDetailCollectMapInfo(mgr().GetCollectMapIndexById(played)), false);
        ASSERT_EQ(history.Get(20).mapid(), played);
        ASSERT_TRUE(mgr().InitCurMapInfo(WorkshopMgr::kHistory, 1, 20));
        // Points the ring at the very place the current map occupies, so the next addition must
        // overwrite it. Here place 20 holds map 25, as the first added map is 6 at place 1.
        mgr().m_pWorkshopMapInfo->set_nextplaceposforhistorylist(20);
        // Another map's details come while the played one is shown: it takes place 20.
        ASSERT_TRUE(mgr().AddHistoryMapInfo(entry(1, 99, {"c99"})));
        ASSERT_EQ(history.Get(20).mapid(), 99u);
        if (c.originalKept) {
            ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
            EXPECT_EQ(mgr().m_pCurMapInfo->mapid(), played);
            // Comparing the pointers shows that the current map is now the entry in the collect
            // list itself, not just one with the same id.
            EXPECT_EQ(mgr().m_pCurMapInfo, mgr().GetDetailCollectMapInfo(mgr().GetCollectMapIndexById(played)));
            EXPECT_EQ(mgr().GetCurMapLocalFileName(), "c" + std::to_string(played)) << "its own release";
        } else {
            // With no other entry of the played map, nothing stays current, and the version index
            // becomes -2, the value for no version; -1 would mean the test version.
            EXPECT_EQ(mgr().m_pCurMapInfo, nullptr);
            EXPECT_EQ(mgr().m_iCurVersionIndex, -2);
        }
    }
}

TEST_F(LocalIndex, AnEntryWithoutFilesIsKeptAsTheTemporaryEntry) {
    init();
    MapInfo* empty = entry(0, 8, {"missing"});
    fs::remove(folder() / "missing");
    // With no file to copy, the addition fails and leaves the history untouched: not even the
    // temporary entry is created.
    EXPECT_FALSE(mgr().AddHistoryMapInfo(empty));
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->historylist_size(), 0);
    // Removal with history kept still preserves the record: since no copy can be made, the entry
    // goes to place 0 as the temporary one and takes the history type.
    mgr().DelMapInfo(empty, true);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 0);
    ASSERT_EQ(mgr().m_pWorkshopMapInfo->historylist_size(), 1);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->historylist(0).mapid(), 8u);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->historylist(0).type(), pto::mapeditor::MapType_2);
}

// Own maps A (releases a1, a2, test at, urls u/a1, u/a2), D (one release without a file
// name); collected B (release b1, test bt, test url u/bt); played: the temporary entry and
// C (release shared, test ct).
class Lookups : public WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        init();
        MapInfo* a = entry(0, 1, {"a1", "a2"});
        a->mutable_versionlist(0)->set_mapurl("u/a1");
        a->mutable_versionlist(1)->set_mapurl("u/a2");
        a->mutable_testmap()->set_localfilename("at");
        entry(0, 4, {""});
        MapInfo* b = entry(1, 2, {"b1"});
        b->mutable_testmap()->set_localfilename("bt");
        b->mutable_testmap()->set_mapurl("u/bt");
        // Place 0 of the history is the temporary entry, so C lands at place 1, as in a list the
        // manager filled. Its map id stays 0.
        WorkshopMgr::InitMapInfo(mgr().m_pWorkshopMapInfo->add_historylist(), 2);
        MapInfo* c = entry(2, 3, {"shared"});
        c->mutable_testmap()->set_localfilename("ct");
    }
};

// Types 0, 1 and 2 search only the own, collected or played list; any other value searches the
// three in that order. The out index is the release's position, or -1 for the test version. A test
// lookup by name also accepts releases of own maps, but one by url does not: "a1" finds map 1
// while "u/a1" finds nothing.
TEST_F(Lookups, ByNameUrlAndIdInTheListsOfTheirType) {
    enum Fn { kByName, kTestByName, kByUrl, kTestByUrl, kById };
    struct Case {
        Fn fn;
        std::string key;
        int type;
        uint64_t id;   // 0: none
        int index;     // the out index when found
    } cases[] = {
        {kByName, "a2", 0, 1, 1},
        {kByName, "at", 0, 1, -1},
        {kByName, "b1", 0, 0, 0},
        {kByName, "b1", 1, 2, 0},
        {kByName, "b1", 7, 2, 0},  // any other type: Upload, Collect, History
        {kByName, "ct", 2, 3, -1},
        {kByName, "", 0, 4, 0},    // an empty key matches an empty name
        {kTestByName, "a1", 0, 1, 0},  // own maps: releases too
        {kTestByName, "b1", 1, 0, 0},  // collected and played: the test version only
        {kTestByName, "bt", 1, 2, 0},
        {kTestByName, "shared", 2, 0, 0},
        {kTestByName, "ct", -1, 3, 0},
        {kByUrl, "u/a2", 0, 1, 1},
        {kByUrl, "u/bt", -1, 2, -1},
        {kTestByUrl, "u/a1", -1, 0, 0},
        {kTestByUrl, "u/bt", -1, 2, 0},
        {kById, "3", 5, 3, 0},
        {kById, "2", 0, 0, 0},
        {kById, "2", 1, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fn) + " '" + c.key + "' type " + std::to_string(c.type));
        // 100 is no possible result, so an index the lookup failed to write shows up in the
        // comparison.
        int index = 100;
        MapInfo* found = nullptr;
        switch (c.fn) {
            case kByName: found = mgr().GetMapInfoByLocalFileName(c.key, &index, c.type); break;
            case kTestByName: found = mgr().GetTestMapInfoByLocalFileName(c.key, c.type); break;
            case kByUrl: found = mgr().GetMapInfoByUrl(c.key, &index, c.type); break;
            case kTestByUrl: found = mgr().GetTestMapInfoByUrl(c.key, c.type); break;
            case kById: found = mgr().GetMapInfoByMapId(std::stoull(c.key), c.type); break;
        }
        // For a key that must not be found only the null result counts; the out index is not
        // checked then.
        if (c.id == 0) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->mapid(), c.id);
        if (c.fn == kByName || c.fn == kByUrl) {
            EXPECT_EQ(index, c.index);
        }
    }
    // The versions inside one entry: releases before the test version.
    MapInfo* a = mgr().GetUploadMapInfoByMapId(1);
    int index = 0;
    EXPECT_EQ(WorkshopMgr::GetReleaseVersionInfoByLocalFileName(a, "at", &index), nullptr);
    EXPECT_NE(WorkshopMgr::GetTestVersionInfoByLocalFileName(a, "at", &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(WorkshopMgr::GetVersionInfoByUrl(a, "u/a1", &index), &a->versionlist(0));
    // The lookup goes by version number, not by position: version 2 is the second release, at
    // index 1. A number that is missing gives -2, which cannot be mistaken for the -1 of the test
    // version.
    EXPECT_EQ(WorkshopMgr::GetReleaseVersionIndex(a, 2), 1);
    EXPECT_EQ(WorkshopMgr::GetReleaseVersionIndex(a, 9), -2);
}

TEST_F(Lookups, AnAbsentIndexFindsNothing) {
    // After Deinit there is no index object at all, so the lookups must test for it before they
    // touch a list. The first call also passes no out index.
    mgr().Deinit();
    EXPECT_EQ(mgr().GetMapInfoByLocalFileName("a1", nullptr, -1), nullptr);
    EXPECT_EQ(mgr().GetTestMapInfoByUrl("u/bt", -1), nullptr);
    EXPECT_EQ(mgr().GetMapInfoByMapId(1, -1), nullptr);
    EXPECT_EQ(mgr().GetSrvMapIndexById(1), -1);
}

TEST_F(Lookups, RemovalMovesTheLastEntryAndTheCurrentMapWithIt) {
    // The current map is the last own map, which takes the removed one's place.
    mgr().m_pCurMapInfo = mgr().GetUploadMapInfoByMapId(4);
    // The own list is A, D. Removing A brings D from place 1 to place 0, and the current map
    // pointer must follow it there. As no history is kept, A's release files are deleted.
    mgr().DelMapInfo(mgr().GetUploadMapInfoByMapId(1), false);
    const auto& own = mgr().m_pWorkshopMapInfo->uploadlist();
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.Get(0).mapid(), 4u);
    ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo, &own.Get(0));
    EXPECT_FALSE(has("a1"));
    EXPECT_FALSE(has("a2"));

    // Removing the current map with its history kept moves the current map to the copy.
    MapInfo* b = mgr().GetCollectMapInfoByMapId(2);
    mgr().m_pCurMapInfo = b;
    // The history copy has to be made before the entry and its file b1 go. The current map then
    // points at that copy, which has the history type and a file under another name.
    mgr().DelMapInfo(b, true);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->collectlist_size(), 0);
    ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo->mapid(), 2u);
    EXPECT_EQ(mgr().m_pCurMapInfo->type(), pto::mapeditor::MapType_2);
    EXPECT_FALSE(has("b1"));
    EXPECT_TRUE(has(mgr().m_pCurMapInfo->versionlist(0).localfilename()));
}

TEST_F(Lookups, SortingTheCollectListKeepsTheCurrentMap) {
    for (uint64_t id : {20, 21, 22}) entry(1, id, {});
    auto& collect = *mgr().m_pWorkshopMapInfo->mutable_collectlist();
    // The order is latest played first: times 5, 3, 2, 1 give maps 2, 21, 22, 20. Map 21 moves
    // from place 2 to place 1, so a current map remembered by its place would turn into map 22.
    const uint32_t times[] = {5, 1, 3, 2};  // B, then 20, 21, 22
    for (int i = 0; i < collect.size(); ++i) collect.Mutable(i)->set_lastplaytime(times[i]);
    mgr().m_pCurMapInfo = mgr().GetCollectMapInfoByMapId(21);
    mgr().SortCollectMapList();
    std::vector<uint64_t> order;
    for (const auto& e : collect) order.push_back(e.mapid());
    EXPECT_EQ(order, (std::vector<uint64_t>{2, 21, 22, 20}));
    ASSERT_NE(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo->mapid(), 21u);
    EXPECT_EQ(mgr().m_pCurMapInfo->lastplaytime(), 3u);
}

TEST_F(LocalIndex, CopiesWithinOneSecondGetFilesOfTheirOwn) {
    init();
    MapInfo* src = entry(0, 30, {"s1", "s2", "s3"});
    MapInfo* dst = mgr().m_pWorkshopMapInfo->add_collectlist();
    // New file names are built from the time in seconds, so three versions copied at once would
    // all get one name, and each copy would overwrite the one before, unless the names are kept
    // apart.
    WorkshopMgr::CopyOneMap(dst, src, false);
    std::set<std::string> names;
    for (const auto& v : dst->versionlist()) {
        names.insert(v.localfilename());
        EXPECT_TRUE(has(v.localfilename())) << v.localfilename();
    }
    EXPECT_EQ(names.size(), 3u);
    for (const char* original : {"s1", "s2", "s3"}) EXPECT_EQ(names.count(original), 0u);
    // One copy's removal leaves the others and the originals.
    mgr().RemoveLocalFile(dst->versionlist(0).localfilename());
    EXPECT_TRUE(has(dst->versionlist(1).localfilename()));
    EXPECT_TRUE(has(dst->versionlist(2).localfilename()));
    for (const char* original : {"s1", "s2", "s3"}) EXPECT_TRUE(has(original));
    // The third copy must hold the third original's bytes, so distinct names alone are not enough.
    EXPECT_EQ(readAll(folder() / dst->versionlist(2).localfilename()), "s3");
}

TEST_F(LocalIndex, ANewNameAvoidsFilesAndNamesOfTheIndex) {
    init();
    // The fixture's clock stands still during the test, so the base name stays the same and only
    // the suffix can make a name new.
    const std::string now = std::to_string(g_now);
    EXPECT_EQ(mgr().NewLocalFileName(), now);
    put(now, "x");
    EXPECT_EQ(mgr().NewLocalFileName(), now + "_1");
    // A version that names a file not yet written still holds its name.
    entry(0, 40, {});
    VersionInfo* v = mgr().m_pWorkshopMapInfo->mutable_uploadlist(0)->add_versionlist();
    WorkshopMgr::InitVersionInfo(v);
    v->set_localfilename(now + "_1");
    EXPECT_EQ(mgr().NewLocalFileName(), now + "_2");
}

TEST_F(LocalIndex, NamesThatAreNoPlainNamesTouchNothingOutsideTheFolder) {
    // A plain name is a single path component: no separator of either kind, no "." or "..", not
    // empty and not 256 characters long.
    const std::vector<std::string> bad = {"../x", "a/b", "", "..", ".", "a\\b", std::string(256, 'n')};
    for (const auto& name : bad)
        EXPECT_FALSE(WorkshopMgr::IsPlainFileName(name)) << name;
    EXPECT_TRUE(WorkshopMgr::IsPlainFileName("1700000000_2"));
    // The explicit length keeps the zero byte inside the string; built from the literal alone, it
    // would end at "a" and be a plain name.
    EXPECT_FALSE(WorkshopMgr::IsPlainFileName(std::string("a\0b", 3)));

    // The paths that "a/b" and "../x" lead to really exist, so a read, copy or delete that
    // followed such a name would change something the checks below can see.
    fs::create_directories(folder() / "a");
    std::ofstream(folder() / "a" / "b") << "inner";
    std::ofstream(folder().parent_path() / "x") << "outside";
    pto::mapeditor::WorkshopMapInfo saved;
    WorkshopMgr::InitWorkshopMapInfo(&saved);
    for (const char* name : {"../x", "a/b", ""}) {
        MapInfo* e = saved.add_uploadlist();
        WorkshopMgr::InitMapInfo(e, 0);
        e->set_mapid(saved.uploadlist_size());
        for (int i = 0; i < 2; ++i) {
            VersionInfo* v = e->add_versionlist();
            WorkshopMgr::InitVersionInfo(v);
            v->set_localfilename(name);
            v->set_state(pto::mapeditor::LocalFileState_2);
            v->set_mapurl("u");
        }
    }
    putRecord(WorkshopMgr::SAVE_FILE_NAME, saved);
    // Taken after the index file is written, so that file is part of the state before and the
    // later saves add no new name.
    const auto before = listing();

    init();
    for (int i = 0; i < mgr().m_pWorkshopMapInfo->uploadlist_size(); ++i) {
        MapInfo* e = mgr().m_pWorkshopMapInfo->mutable_uploadlist(i);
        // The versions name no usable file, so no copy can be made and the addition is refused;
        // the deletion that follows must likewise leave the disk alone.
        EXPECT_FALSE(mgr().AddHistoryMapInfo(e));
        mgr().DelLocalMapData(e, false);
    }
    // Each removal shortens the list by one, so entry 0 is always the next to go. Keeping the
    // history also runs these names through the path that copies and stores entries.
    while (mgr().m_pWorkshopMapInfo->uploadlist_size() > 0)
        mgr().DelMapInfo(mgr().m_pWorkshopMapInfo->mutable_uploadlist(0), true);
    mgr().Deinit();
    auto after = listing();
    EXPECT_EQ(after, before);
    EXPECT_EQ(readAll(folder().parent_path() / "x"), "outside");
    EXPECT_EQ(readAll(folder() / "a" / "b"), "inner");
    EXPECT_TRUE(harness_.logs.contains("not a plain name"));
}

TEST_F(LocalIndex, AUserIdThatNamesNoFolderSavesNothing) {
    for (const char* user : {"", "../evil", "a/b"}) {
        SCOPED_TRACE(user);
        login(user);
        const auto before = listing();
        init();
        // An empty folder path marks an account that cannot be saved. The index still exists in
        // memory, so callers find one to work on, but saving it and logging out write no file.
        EXPECT_TRUE(mgr().m_strWorkshopDir.empty());
        ASSERT_NE(mgr().m_pWorkshopMapInfo, nullptr);
        mgr().SaveLocalMapInfo();
        mgr().Deinit();
        EXPECT_EQ(listing(), before);
    }
}

TEST_F(LocalIndex, LogoutDropsTheAccountAndTheNextLoginSeesOnlyItsOwn) {
    init();
    entry(0, 501, {"first"});
    mgr().m_pCurMapInfo = mgr().GetUploadMapInfoByMapId(501);
    mgr().AddSrvMap(501);
    mgr().m_strUploadToken = "t";
    // Together with the lines above, this gives what Deinit must reset a value other than its
    // default, so that a reset left out would be noticed.
    WorkshopMgr::s_iMaxVersionNum = 2;
    mgr().Deinit();
    EXPECT_TRUE(fs::exists(indexFile("u100")));
    EXPECT_EQ(mgr().m_pWorkshopMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pCurMapInfo, nullptr);
    EXPECT_TRUE(mgr().m_vecSrvMapId.empty());
    EXPECT_TRUE(mgr().m_strUploadToken.empty());
    // The version limit is static and would otherwise carry the first account's value into the
    // next login.
    EXPECT_EQ(WorkshopMgr::s_iMaxVersionNum, 6);

    login("u200");
    init();
    EXPECT_EQ(mgr().GetMapInfoByMapId(501, -1), nullptr);
    entry(0, 502, {});
    mgr().Deinit();
    ASSERT_TRUE(fs::exists(indexFile("u200")));

    login("u100");
    init();
    EXPECT_NE(mgr().GetMapInfoByMapId(501, -1), nullptr);
    EXPECT_EQ(mgr().GetMapInfoByMapId(502, -1), nullptr);
}

// A session logs in again (the server's init message once more) without a logout between.
TEST_F(LocalIndex, ASecondLoginKeepsTheSameUsersUnsavedChangesAndStartsAnotherUserClean) {
    init();
    entry(0, 601, {"kept"});
    // Changes the manager makes without saving the index at once.
    mgr().AddSrvMap(601);
    // 7 differs from the starting 1, so finding it after the second login shows that the held
    // index was saved before the file was read.
    mgr().m_pWorkshopMapInfo->set_nextplaceposforhistorylist(7);
    mgr().m_pCustomMapInfo = std::make_unique<pto::mapeditor::SCustomMapInfo>();
    mgr().m_setCommentedMapId.insert(77);
    EXPECT_FALSE(fs::exists(indexFile()));

    init();
    ASSERT_NE(mgr().GetUploadMapInfoByMapId(601), nullptr) << "the same user sees its unsaved map again";
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->nextplaceposforhistorylist(), 7u);
    EXPECT_TRUE(fs::exists(indexFile()));
    EXPECT_TRUE(has("kept"));
    EXPECT_GE(mgr().GetSrvMapIndexById(601), 0);

    // Another user: nothing of the first account, which is saved into its own folder.
    entry(1, 602, {"collected"});
    // The user changes while the first account's index is still held. The save inside init() must
    // go to the folder the index was loaded from; taking the folder from the new user would put
    // map 602 into the wrong account.
    login("u200");
    init();
    EXPECT_EQ(mgr().GetMapInfoByMapId(601, -1), nullptr);
    EXPECT_EQ(mgr().GetMapInfoByMapId(602, -1), nullptr);
    EXPECT_TRUE(mgr().m_vecSrvMapId.empty());
    EXPECT_EQ(mgr().m_pCustomMapInfo, nullptr);
    EXPECT_FALSE(mgr().hasCommentedMap(77));
    // Reads the first account's file directly, without the manager, which by now holds the second
    // account. The reader returns an object the caller must free.
    EXPECT_EQ(mgr().m_strWorkshopDir, folder("u200").string() + "/");
    auto first = std::unique_ptr<WorkshopMgr::Index>(
        FilePtoHelper::ReadPtoFromFile<WorkshopMgr::Index>(indexFile("u100").c_str()));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->uploadlist_size(), 1);
    ASSERT_EQ(first->collectlist_size(), 1);
    EXPECT_EQ(first->collectlist(0).mapid(), 602u);
    // The second user's index starts empty; the first user's comes back with its own login.
    login("u100");
    init();
    EXPECT_NE(mgr().GetMapInfoByMapId(602, -1), nullptr);
}

}  // namespace

namespace {

using namespace workshoptest;

TEST_F(LocalIndex, InitRegistersTheWorkshopMessagesAndEventsAndDeinitRemovesThem) {
    const int ids[] = {8100, 8102, 8104, 8106, 8112, 8116, 8117, 8146, 8148, 8149};
    init();
    // A token of 0 means that no handler is registered for the id.
    for (int id : ids) EXPECT_NE(data::LogicLink::invoker().current(engine::doors::key(), id).token, 0u) << id;
    pto::mapeditor::SCustomMapInfo profile;
    // Sends a profile through the link as an arriving message would, which shows that the
    // registered handler reaches this manager and stores it.
    data::LogicLink::dispatch(engine::doors::key(), 8100, &profile);
    EXPECT_NE(mgr().m_pCustomMapInfo, nullptr);

    // The upload's time-out makes the manager ready for the next upload.
    mgr().m_bUploading = 1;
    mgr().m_bUploadReady = 0;
    Singleton<LogicEventSystem>::ms_Singleton->UploadProgressTick.FireEvent(LogicEventArgs());
    EXPECT_EQ(mgr().m_bUploading, 0);
    EXPECT_EQ(mgr().m_bUploadReady, 1);

    mgr().Deinit();
    for (int id : ids) EXPECT_EQ(data::LogicLink::invoker().current(engine::doors::key(), id).token, 0u) << id;
    // The same event once more: with the handler removed the flag must stay 1.
    mgr().m_bUploading = 1;
    Singleton<LogicEventSystem>::ms_Singleton->UploadProgressTick.FireEvent(LogicEventArgs());
    EXPECT_EQ(mgr().m_bUploading, 1);
    // The manager is shared between tests, so the flag is cleared by hand; no handler is left to
    // do it.
    mgr().m_bUploading = 0;
}

TEST_F(LocalIndex, RepairStartsOverFromAnEmptyIndexWithoutTheFolder) {
    init();
    entry(0, 61, {"kept"});
    mgr().AddSrvMap(61);
    mgr().m_bWaitCustomMapInfo = 1;
    // The repair must not save the held index on its way, or map 61 would come back from the file.
    // It leaves an empty index in memory and no folder on disk, clears the waiting flag, and the
    // message handlers are registered afterwards.
    mgr().RepairData();
    EXPECT_FALSE(fs::exists(folder()));
    ASSERT_NE(mgr().m_pWorkshopMapInfo, nullptr);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 0);
    EXPECT_EQ(mgr().m_pWorkshopMapInfo->nextplaceposforhistorylist(), 1u);
    EXPECT_TRUE(mgr().m_vecSrvMapId.empty());
    EXPECT_FALSE(mgr().m_bWaitCustomMapInfo);
    EXPECT_NE(data::LogicLink::invoker().current(engine::doors::key(), 8100).token, 0u);
    // The next save writes the index again.
    mgr().SaveLocalMapInfo();
    EXPECT_TRUE(fs::exists(indexFile()));
}

}  // namespace
