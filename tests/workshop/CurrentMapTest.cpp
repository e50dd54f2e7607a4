// The current map and version: selection, the getters and setters with their events, and
// discarding and reverting the test version.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "tests/workshop/WorkshopFixture.h"

namespace {

using namespace workshoptest;
namespace me = pto::mapeditor;

// Fixture that listens for workshop data updates for the length of a test. In the tests,
// m_iCurVersionIndex reads as a position among the releases, -1 for the test version and -2 when
// nothing is selected. The list numbers given to entry() and InitCurMapInfo are 0 for uploads, 1
// for collected maps and 2 for History.
class CurrentMap : public WorkshopTest {
protected:
    // Its address identifies the registration, so the same object has to be passed when
    // registering and unregistering. It gathers one string per event, in the order they arrive.
    struct Recorder : ILogicEventHandler {
        std::vector<std::string> fired;
    };
    void SetUp() override {
        WorkshopTest::SetUp();
        // Registered before init(), so the events of the set-up login land here too and have to be
        // thrown away afterwards.
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.RegisterCallback(engine::doors::key(), 
            &recorder_, [this](const LogicEventArgs& a) {
                const auto& u = static_cast<const UpdateCreativeWorkshopDataEventArgs&>(a);
                // The order is value1, value2, text, value. Setting cover 5 therefore reads
                // "0,5,,0", the gap being an empty text.
                recorder_.fired.push_back(std::to_string(u.value1) + "," + std::to_string(u.value2) + "," + u.text +
                                          "," + std::to_string(u.value));
                return true;
            });
        init();
        // The set-up login's read of the index told its windows; each test judges what follows.
        fired();
    }
    void TearDown() override {
        // The callback captures this fixture, so it must be gone before the fixture is destroyed;
        // otherwise a later event would write into a dead recorder.
        Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.UnRegisterCallback(engine::doors::key(), &recorder_);
        WorkshopTest::TearDown();
    }
    // Hands over the strings and leaves the recorder empty, so a call reports just what fired
    // since the previous call. A bare call serves to discard events.
    std::vector<std::string> fired() { return std::exchange(recorder_.fired, {}); }
    // The saved index as it would load after a restart.
    std::unique_ptr<WorkshopMgr::Index> savedIndex() const {
        return readRecord<WorkshopMgr::Index>(WorkshopMgr::SAVE_FILE_NAME);
    }
    // Gives an entry a test version in the index only; a test that needs the file on disk writes
    // it with put(). The version and name are set after InitVersionInfo so that they stand
    // whatever it filled in.
    static void withTest(MapInfo* e, uint32_t version, const std::string& file) {
        VersionInfo* t = e->mutable_testmap();
        WorkshopMgr::InitVersionInfo(t);
        t->set_version(version);
        t->set_localfilename(file);
    }

    Recorder recorder_;
};

TEST_F(CurrentMap, ANewOwnMapIsSelectedWithItsTestVersionAndSaved) {
    // Position -1 in the upload list asks for a new map instead of an existing one, which is why
    // the list grows from empty to one entry.
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 1, -1));
    ASSERT_EQ(mgr().m_pWorkshopMapInfo->uploadlist_size(), 1);
    EXPECT_EQ(mgr().m_pCurMapInfo, mgr().GetDetailUploadMapInfo(0));
    EXPECT_EQ(mgr().m_iCurVersionIndex, -1);
    EXPECT_EQ(mgr().m_pCurMapInfo->mapid(), 0u);
    // The new test version's local file is named after the fixture's clock value. The name exists
    // at once, while the file state still reads 3.
    EXPECT_EQ(mgr().GetCurMapLocalFileName(), std::to_string(g_now));
    EXPECT_EQ(mgr().GetCurVersionFileState(), 3);
    EXPECT_EQ(mgr().GetCurMapName(), "New map");
    // Read back from disk without any explicit save in the test, so it shows that creating the map
    // wrote the index by itself.
    auto saved = savedIndex();
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->uploadlist_size(), 1);
    EXPECT_EQ(saved->uploadlist(0).testmap().localfilename(), std::to_string(g_now));
}

TEST_F(CurrentMap, SelectionByListAndPosition) {
    entry(0, 11, {});
    // Two releases put the newest at index 1, which tells "newest" apart from "first".
    entry(1, 12, {"c1", "c2"});
    struct Case {
        int type, flag, index;
        bool ok;
        int version;
    } cases[] = {
        {0, 1, 0, true, -1},   // no release: the test version
        {1, 1, 0, true, 1},    // the newest release
        {1, 0, 0, true, -1},   // flag 0: the test version
        {1, 1, 1, false, -2},  // past the list
        {3, 1, 0, false, -2},  // no such list
        {2, 1, 0, false, -2},  // empty History
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.flag) + "/" + std::to_string(c.index));
        // Start from a valid selection, the collected map's newest release, so that a failing case
        // proves the old selection is cleared and not merely that none was made.
        mgr().InitCurMapInfo(1, 1, 0);
        EXPECT_EQ(mgr().InitCurMapInfo(c.type, c.flag, c.index), c.ok);
        EXPECT_EQ(mgr().m_pCurMapInfo != nullptr, c.ok);
        EXPECT_EQ(mgr().m_iCurVersionIndex, c.version);
    }
}

TEST_F(CurrentMap, SwitchingBetweenTheTestVersionAndTheNewestRelease) {
    MapInfo* e = entry(1, 13, {"a", "b", "c"});
    mgr().SwitchVersion(false);  // no map: nothing
    // Without a map the index must stay -2; moving it to -1 would claim a test version that no map
    // holds.
    EXPECT_EQ(mgr().m_iCurVersionIndex, -2);
    mgr().m_pCurMapInfo = e;
    mgr().SwitchVersion(false);
    // Three releases, so the newest sits at index 2, the last place in the version list.
    EXPECT_EQ(mgr().m_iCurVersionIndex, 2);
    EXPECT_EQ(mgr().GetCurMapLocalFileName(), "c");
    mgr().SwitchVersion(true);
    EXPECT_EQ(mgr().m_iCurVersionIndex, -1);
}

TEST_F(CurrentMap, SelectionByMapId) {
    MapInfo* own = entry(0, 30, {"r3", "r4", "r5"});
    // Versions 3, 4 and 5 sit at positions 0, 1 and 2. Asking for 4 must give index 1, so a mix-up
    // of version number and position would show.
    for (int i = 0; i < 3; ++i) own->mutable_versionlist(i)->set_version(static_cast<uint32_t>(i + 3));
    entry(1, 30, {"collected"});
    entry(2, 31, {});
    struct Case {
        uint64_t id;
        // Zero or a negative number asks for the newest release; a positive one has to match a
        // release's version exactly.
        int version;
        bool ok;
        int index;
    } cases[] = {
        {30, 0, true, 2}, {30, -4, true, 2}, {30, 4, true, 1},
        // Only the first list with the id is tried: the collected entry's version 1 is not.
        {30, 7, false, -2}, {30, 1, false, -2},
        {31, 0, false, -1},  // a candidate without releases
        {99, 0, false, -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " v" + std::to_string(c.version));
        // Selects the upload entry's test version first, so the pointer is set and the index is -1
        // before the lookup under test.
        mgr().InitCurMapInfo(0, 0, 0);
        EXPECT_EQ(mgr().InitCurMapInfoByMapId(c.id, c.version), c.ok);
        EXPECT_EQ(mgr().m_pCurMapInfo, c.ok ? own : nullptr);
        // For map 31 the lookup fails with a null map yet an index of -1, so the index alone does
        // not tell whether a map is selected; the pointer does.
        EXPECT_EQ(mgr().m_iCurVersionIndex, c.index);
    }
}

TEST_F(CurrentMap, SelectionOfATestVersion) {
    MapInfo* own = entry(0, 40, {"r1"});
    withTest(own, 0, "t0");
    MapInfo* collected = entry(1, 40, {});
    // Both entries share id 40 and differ in test version only. Unlike the lookup by map id, this
    // one goes on to the next list when the first entry's version does not match, so version 2
    // finds the collected map.
    withTest(collected, 2, "t2");
    struct Case {
        int version;
        MapInfo* selected;
    } cases[] = {{0, own}, {2, collected}, {3, nullptr}};
    // Version 0 is an exact match here and does not mean "newest": it selects the entry whose test
    // version is 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        // Puts the index on release 0, so the -1 or -2 checked below can only come from the call
        // under test.
        mgr().InitCurMapInfo(0, 1, 0);
        EXPECT_EQ(mgr().InitCurMapInfoForTest(40, c.version), c.selected != nullptr);
        EXPECT_EQ(mgr().m_pCurMapInfo, c.selected);
        EXPECT_EQ(mgr().m_iCurVersionIndex, c.selected != nullptr ? -1 : -2);
    }
}

TEST_F(CurrentMap, SelectionFromThePlayableMaps) {
    entry(1, 50, {"p1", "p2"});
    // Builds the list of playable map ids. The InitCurMapInfo with one argument takes a position
    // in that list, not a map id.
    mgr().InitSrvMapList();
    ASSERT_EQ(mgr().m_vecSrvMapId.size(), 1u);
    ASSERT_TRUE(mgr().InitCurMapInfo(0));
    EXPECT_EQ(mgr().m_iCurVersionIndex, 1);
    EXPECT_EQ(mgr().GetDetailSrvMapInfo(0), mgr().m_pCurMapInfo);
    // Out of range keeps the selection; an id no list has clears it.
    EXPECT_FALSE(mgr().InitCurMapInfo(1));
    EXPECT_NE(mgr().m_pCurMapInfo, nullptr);
    // Makes position 1 valid while its id belongs to no entry, which separates a bad position from
    // an id that cannot be resolved.
    mgr().m_vecSrvMapId.push_back(77);
    EXPECT_FALSE(mgr().InitCurMapInfo(1));
    EXPECT_EQ(mgr().m_pCurMapInfo, nullptr);
    EXPECT_EQ(mgr().m_iCurVersionIndex, -2);
    EXPECT_EQ(mgr().GetDetailSrvMapInfo(1), nullptr);
    EXPECT_EQ(mgr().GetDetailSrvMapInfo(-1), nullptr);
}

TEST_F(CurrentMap, GettersWithoutACurrentVersionGiveTheirDefaults) {
    // A recognisable value for the style that stands for no particular choice, since
    // GetCurMapStyle falls back to this static.
    WorkshopMgr::s_iMapStyleALL = 15;
    MapInfo* e = entry(0, 60, {"r1"});
    // The two ways to lack a current version: no map at all, and a map with one release whose
    // index 1 lies just past the end. The getters must check the bounds as well as the pointer.
    for (int index : {-2, 1}) {
        SCOPED_TRACE(index);
        mgr().m_pCurMapInfo = index == -2 ? nullptr : e;
        mgr().m_iCurVersionIndex = index;
        EXPECT_EQ(mgr().GetCurMapLocalFileName(), "");
        EXPECT_EQ(mgr().GetCurMapName(), "");
        EXPECT_EQ(mgr().GetCurMapCoverId(), 0);
        EXPECT_EQ(mgr().GetCurMapStyle(), 15);
        EXPECT_EQ(mgr().GetCurVersionFileState(), 3);
        EXPECT_EQ(mgr().GetCurMapUpdateTime(), 0u);
        EXPECT_FALSE(mgr().IsCurVersionOK());
        EXPECT_FALSE(mgr().CanDownloadCurVersion());
        me::DetailMapInfo out;
        EXPECT_FALSE(mgr().GetCurMapData(&out));
    }
    EXPECT_FALSE(mgr().GetCurMapData(nullptr));
}

TEST_F(CurrentMap, PresenceAndDownloadOfTheCurrentAndNewestVersions) {
    MapInfo* e = entry(0, 61, {"here", "gone"});
    // Leaves a release that the index still names but whose file is absent, the state in which a
    // download makes sense.
    fs::remove(folder() / "gone");
    e->mutable_versionlist(1)->set_mapurl("https://cdn.example/gone");
    e->mutable_versionlist(1)->set_updatetime(500);
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = 0;
    EXPECT_TRUE(mgr().IsCurVersionOK());
    EXPECT_FALSE(mgr().CanDownloadCurVersion());
    // The current version is release 0 while the newest is release 1, so the two families of
    // getters must answer differently for the same map.
    EXPECT_FALSE(mgr().IsCurNewestVersionOK());
    EXPECT_TRUE(mgr().CanDownloadCurNewestVersion());
    EXPECT_EQ(mgr().GetCurNewestReleaseMapUrl(), "https://cdn.example/gone");
    EXPECT_EQ(mgr().GetCurNewestReleaseMapVersion(), 2u);
    // Without its own update time the newest release's counts.
    EXPECT_EQ(mgr().GetCurMapUpdateTime(), 500u);
    // The file "here" is still on disk, so presence alone is not enough: state 3 makes the version
    // unusable.
    e->mutable_versionlist(0)->set_state(me::LocalFileState_3);
    EXPECT_FALSE(mgr().IsCurVersionOK());
    me::DetailMapInfo out;
    ASSERT_TRUE(mgr().GetCurMapData(&out));
    EXPECT_EQ(out.mapid(), 61u);
    // Version 1 belongs to the current index 0; the newest release would have given 2.
    EXPECT_EQ(out.version(), 1u);
}

TEST_F(CurrentMap, ListsByPositionAndIndicesById) {
    entry(0, 70, {});
    entry(0, 71, {});
    // Id 71 is in two lists at different positions, 1 among the uploads and 0 among the collected
    // maps, so a search in the wrong list gives a wrong index.
    entry(1, 71, {});
    entry(2, 72, {});
    EXPECT_EQ(mgr().GetDetailUploadMapInfo(1)->mapid(), 71u);
    EXPECT_EQ(mgr().GetDetailUploadMapInfo(2), nullptr);
    EXPECT_EQ(mgr().GetDetailCollectMapInfo(-1), nullptr);
    EXPECT_EQ(mgr().GetUploadMapIndexById(71), 1);
    EXPECT_EQ(mgr().GetCollectMapIndexById(71), 0);
    EXPECT_EQ(mgr().GetHistoryMapIndexById(72), 0);
    EXPECT_EQ(mgr().GetHistoryMapIndexById(70), -1);
}

TEST_F(CurrentMap, SettersWriteSaveAndFireOrIgnore) {
    // A new own map with its test version current is what the map setters write to. The events of
    // creating it are dropped next.
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    fired();
    using Set = std::function<void()>;
    // In the expected events the first number tells which field changed. Text changes carry -1 and
    // the text, numeric ones the number and no text. Styles 0, 2 and 3 become a bit mask: 1 + 4 +
    // 8 = 13.
    struct Case {
        const char* name;
        Set set;
        std::string event;  // empty: ignored
    } cases[] = {
        {"name", [] { mgr().SetCurMapName("Maze"); }, "2,-1,Maze,0"},
        {"empty name", [] { mgr().SetCurMapName(""); }, ""},
        {"desc", [] { mgr().SetCurMapDesc("Run"); }, "3,-1,Run,0"},
        {"rule", [] { mgr().SetCurMapDetailDesc("Win"); }, "4,-1,Win,0"},
        {"empty rule", [] { mgr().SetCurMapDetailDesc(""); }, ""},
        {"cover 5", [] { mgr().SetCurMapCoverId(5); }, "0,5,,0"},
        {"cover 6 of six", [] { mgr().SetCurMapCoverId(6); }, ""},
        {"cover -1", [] { mgr().SetCurMapCoverId(-1); }, ""},
        {"version flag", [] { mgr().SetCurMapVersionType(1); }, "-1,1,,0"},
        {"version flag -1", [] { mgr().SetCurMapVersionType(-1); }, ""},
        {"styles 0, 2, 3", [] { mgr().SetCurMapStyle({0, 2, 3}); }, "5,13,,0"},
        {"no styles", [] { mgr().SetCurMapStyle({}); }, ""},
        {"module name", [] { mgr().SetCurModName("Mod"); }, "6,-1,Mod,0"},
        {"module desc", [] { mgr().SetCurModDesc("D"); }, "7,-1,D,0"},
        {"module rule", [] { mgr().SetCurModDetailDesc("R"); }, "8,-1,R,0"},
        {"module id", [] { mgr().SetCurModId(3); }, "1,3,,0"},
        {"module id -1", [] { mgr().SetCurModId(-1); }, ""},
        {"module version", [] { mgr().SetCurModVersionType(2); }, "9,2,,0"},
        {"module version -1", [] { mgr().SetCurModVersionType(-1); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the index removed beforehand, finding it after the setter proves that this very
        // call saved it, and its absence proves that an ignored value wrote nothing.
        fs::remove(indexFile());
        c.set();
        // Compares the whole list, so a setter that fires twice fails as well.
        EXPECT_EQ(fired(), c.event.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.event});
        EXPECT_EQ(fs::exists(indexFile()), !c.event.empty());
    }
    // The rejected values in the table came after accepted ones, so these checks also show that an
    // empty name, an empty rule or cover -1 left the earlier value alone.
    EXPECT_EQ(mgr().GetCurMapName(), "Maze");
    EXPECT_EQ(mgr().GetCurMapDetailDesc(), "Win");
    EXPECT_EQ(mgr().GetCurMapCoverId(), 5);
    EXPECT_EQ(mgr().GetCurMapVersionType(), 1);
    EXPECT_EQ(mgr().GetCurMapStyle(), 13);
    EXPECT_EQ(mgr().m_strCurModName, "Mod");
    EXPECT_EQ(mgr().m_iCurModId, 3);
    EXPECT_EQ(mgr().m_iCurModVersionType, 2);
    // The last case in the table was ignored after its index file had been removed, so an accepted
    // change is needed to write the index again before it can be read.
    mgr().SetCurMapCoverId(1);
    auto saved = savedIndex();
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->uploadlist(0).testmap().mapname(), "Maze");
    fired();

    // A map setter needs a current version; the module setters do not.
    mgr().DeinitCurMapInfo();
    mgr().SetCurMapName("Other");
    mgr().SetCurMapStyle({1});
    EXPECT_EQ(fired(), std::vector<std::string>{});
    // The module fields live in the manager itself and not in a map's version, so they can change
    // with nothing selected.
    mgr().SetCurModName("Still");
    EXPECT_EQ(fired(), std::vector<std::string>{"6,-1,Still,0"});
}

TEST_F(CurrentMap, MapStylesAsChoicesAndTheirTableMissing) {
    // The stale 9 shows that the call replaces the vector's content instead of appending to it.
    std::vector<int> out{9};
    // The reverse of the mask built by SetCurMapStyle: 5 is 1 + 4, so bits 0 and 2 are set.
    WorkshopMgr::ParseMapStyleAsEnumIndex(out, 5);
    EXPECT_EQ(out, (std::vector<int>{0, 2}));
    EXPECT_EQ(WorkshopMgr::GetParamConfigId(13), 0);
    EXPECT_EQ(WorkshopMgr::GetParamConfigId(20), 0);
    EXPECT_EQ(WorkshopMgr::GetParamConfigId(WorkshopMgr::kUpdateMapStyle), WorkshopMgr::kMapStyleEnumParam);
}

TEST_F(CurrentMap, ResetDropsTheTestFileAndKeepsItsName) {
    MapInfo* e = entry(0, 80, {"r1"});
    withTest(e, 1, "t1");
    e->mutable_testmap()->set_state(me::LocalFileState_0);
    put("t1", "doc");
    mgr().m_pCurMapInfo = e;
    // A release is current, yet the reset must act on the entry's test version and leave the
    // selection out of it.
    mgr().m_iCurVersionIndex = 0;
    mgr().ResetCurMapData();
    EXPECT_FALSE(has("t1"));
    EXPECT_EQ(e->testmap().localfilename(), "t1");
    // The name survives the deletion, so the change of state from 0 to 3 is what records that the
    // content is gone.
    EXPECT_EQ(e->testmap().state(), me::LocalFileState_3);
    EXPECT_EQ(fired(), std::vector<std::string>{"-1,-1,,0"});
}

TEST_F(CurrentMap, RevertMakesTheTestVersionACopyOfThePresentNewestRelease) {
    MapInfo* e = entry(0, 81, {"r1", "r2"});
    e->mutable_versionlist(1)->set_mapname("Release two");
    withTest(e, 7, "t7");
    // Set to a value other than the one expected afterwards, so the check below shows that the
    // revert resets the flag while the version number 7 is kept.
    e->mutable_testmap()->set_versionflag(me::VersionFlag_1);
    put("t7", "old test");
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = -1;
    // False does not mean failure here: the revert was done on the spot. True is returned when a
    // download has to come first.
    EXPECT_FALSE(mgr().RevertCurMap());
    const VersionInfo& t = e->testmap();
    EXPECT_EQ(t.mapname(), "Release two");
    EXPECT_EQ(t.version(), 7u);
    EXPECT_EQ(t.versionflag(), me::VersionFlag_0);
    // The copy gets a file of its own. Sharing the name "r2" would tie later changes of the test
    // version to the released file.
    EXPECT_NE(t.localfilename(), "r2");
    EXPECT_EQ(readAll(folder() / t.localfilename()), "r2");
    EXPECT_FALSE(has("t7"));
    EXPECT_TRUE(has("r2"));
    EXPECT_EQ(fired(), std::vector<std::string>{"-1,-1,,0"});
    // The index names the copy at once.
    EXPECT_EQ(savedIndex()->uploadlist(0).testmap().localfilename(), t.localfilename());
}

TEST_F(CurrentMap, RevertWithoutReleasesGivesTheDefaultsAndKeepsASharedFile) {
    MapInfo* e = entry(0, 82, {});
    // The revert replaces this file name, and the old file may be deleted only if no other version
    // names it.
    withTest(e, 3, "shared");
    e->mutable_testmap()->set_mapname("Edited");
    // Another entry's release names the same file: it must survive.
    entry(1, 83, {"shared"});
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = -1;
    EXPECT_FALSE(mgr().RevertCurMap());
    EXPECT_EQ(e->testmap().mapname(), "New map");
    EXPECT_EQ(e->testmap().state(), me::LocalFileState_3);
    EXPECT_NE(e->testmap().localfilename(), "shared");
    EXPECT_TRUE(has("shared"));
    EXPECT_EQ(fired(), std::vector<std::string>{"-1,-1,,0"});
}

TEST_F(CurrentMap, RevertOfAMissingNewestReleaseQueuesItsDownloadFirst) {
    // An empty file name gives a release with nothing on disk to copy, and the address set next
    // makes it downloadable.
    MapInfo* e = entry(0, 84, {""});
    e->mutable_versionlist(0)->set_mapurl("https://cdn.example/m");
    withTest(e, 1, "t1");
    put("t1", "test");
    mgr().m_pCurMapInfo = e;
    mgr().m_iCurVersionIndex = -1;
    EXPECT_TRUE(mgr().RevertCurMap());
    EXPECT_TRUE(mgr().m_bRevertPending);
    ASSERT_EQ(mgr().m_vecDownloadList.size(), 1u);
    EXPECT_EQ(mgr().m_vecDownloadList[0].strUrl, "https://cdn.example/m");
    // Until the download is there the old test version must stay whole: file, name and events are
    // untouched, so nothing is lost if it fails.
    EXPECT_TRUE(has("t1"));
    EXPECT_EQ(e->testmap().localfilename(), "t1");
    EXPECT_EQ(fired(), std::vector<std::string>{});
    // Without a current map there is nothing to revert, so the same call now gives false.
    mgr().DeinitCurMapInfo();
    EXPECT_FALSE(mgr().RevertCurMap());
}

}  // namespace
