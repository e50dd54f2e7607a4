// The current version's document: opening it into the three editors, saving only what
// changed, the battle's map data, and the PvE editors from generated documents.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "config/fight/GameModeRecords.h"
#include "config/fight/PveRecords.h"
#include "engine/base/UserDefault.h"
#include "mapinfo/SMapInfo.h"
#include "room/room.pb.h"
#include "tests/workshop/WorkshopFixture.h"
#include "workshop/model/MapEditorMgr.h"

namespace {

using namespace workshoptest;
namespace me = pto::mapeditor;

// Filled by recordStep and emptied in SetUp. A test clears it again just before the call whose
// order it compares, so that only the steps of that call are in the list.
std::vector<std::string> g_steps;
void recordStep(const std::string& s) { g_steps.push_back(s); }

// Each test starts with the workshop manager initialised and an empty step list. The helpers reach
// into the manager afresh on every call instead of caching pointers, because opening a document
// deletes the editors and creates new ones.
class MapDocument : public WorkshopTest {
protected:
    void SetUp() override {
        WorkshopTest::SetUp();
        init();
        g_steps.clear();
        // Installed after init() and after the list is cleared, so steps of the setup are not
        // recorded. The observer is shared by the whole process, hence the previous one is kept
        // for TearDown.
        previousObserver_ = WorkshopMgr::setEditorStepObserver(&recordStep);
    }
    void TearDown() override {
        // Restored before the base class tears down, so that nothing done there is still reported
        // to recordStep.
        WorkshopMgr::setEditorStepObserver(previousObserver_);
        WorkshopTest::TearDown();
    }
    // A new own map, opened.
    void openNewMap() {
        // A failed ASSERT in a helper returns from the helper only and the test goes on. That is
        // why tests check mapLevel() themselves before they use it.
        ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
        ASSERT_TRUE(mgr().InitGameData());
    }
    std::string docName() const { return mgr().GetCurMapLocalFileName(); }
    // The document file's inode: a write (temporary file and rename) changes it.
    ino_t inode() const {
        // Zero stands for a file that cannot be examined. Two missing files would therefore
        // compare equal, so a test first asserts that the inode is not zero.
        struct stat st {};
        if (::stat((folder() / docName()).c_str(), &st) != 0) return 0;
        return st.st_ino;
    }
    // Needs a current map, since m_pCurMapInfo is dereferenced unchecked. The reference goes to
    // the manager's own record, so setting a field here changes what the next save sees.
    VersionInfo& test() const { return *mgr().m_pCurMapInfo->mutable_testmap(); }
    // Valid only while the map editor exists; after DeinitGameData the manager pointer is null. A
    // level taken before InitGameData must not be used after it.
    MapEditorMgr::LevelData* mapLevel() const { return mgr().m_pMapEditorMgr->GetCurLevel(); }
    // Rows may share a play or data file. The path alone decides which rows fall together in the
    // generated documents, the name does not.
    static void pveRecord(int id, const std::string& play, const std::string& data) {
        auto* r = workshoptables::addRow<config::fight::PVELevelConfig>(id);
        r->Name = "pve" + std::to_string(id);
        r->PlayFile = play;
        r->DataFile = data;
    }

    WorkshopMgr::EditorStepObserver previousObserver_ = nullptr;
};

// Takes one document through three kinds of save: nothing changed, only the view changed, and
// content changed. The inode tells whether the file was written and the State tells whether the
// save counted as an edit.
TEST_F(MapDocument, SavingWritesOnlyWhatChangedAndMarksOnlyContent) {
    openNewMap();
    ASSERT_NE(mapLevel(), nullptr);
    mgr().SaveMapData();
    const ino_t first = inode();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(test().state(), me::LocalFileState_3);

    // Reset by hand, so that a later LocalFileState_3 can only come from the save under test.
    test().set_state(me::LocalFileState_0);
    mgr().SaveMapData();
    EXPECT_EQ(inode(), first) << "an unchanged document is not written again";
    EXPECT_EQ(test().state(), me::LocalFileState_0);

    // Only the background's scroll position: written, the State kept.
    mgr().m_pMapEditorMgr->SetBgPos(mapLevel(), 128, 64);
    mgr().SaveMapData();
    const ino_t moved = inode();
    EXPECT_NE(moved, first);
    EXPECT_EQ(test().state(), me::LocalFileState_0);
    // The position just written is now part of what the next save compares with, so a second save
    // leaves the file alone.
    mgr().SaveMapData();
    EXPECT_EQ(inode(), moved);

    // Anything else is an edit.
    mapLevel()->name = "Renamed";
    mgr().SaveMapData();
    EXPECT_NE(inode(), moved);
    EXPECT_EQ(test().state(), me::LocalFileState_3);

    // Reopened, the edit and the position are there.
    ASSERT_TRUE(mgr().InitGameData());
    // InitGameData has replaced the editors, so the level is looked up again and what it holds
    // comes from the file.
    ASSERT_NE(mapLevel(), nullptr);
    EXPECT_EQ(mapLevel()->name, "Renamed");
    ASSERT_TRUE(mapLevel()->bgPos.has_value());
    EXPECT_EQ(mapLevel()->bgPos->x, 128.f);
}

TEST_F(MapDocument, AVersionWithoutANameGetsOneThatTheIndexFileNames) {
    openNewMap();
    test().set_localfilename("");
    // The new name is the clock's value as decimal text. Moving the clock on makes it differ from
    // a name taken from the earlier time.
    g_now += 10;
    mgr().SaveMapData();
    const std::string name = docName();
    EXPECT_EQ(name, std::to_string(g_now));
    EXPECT_TRUE(has(name));
    // Read back from disk, so the check covers the index that was written and not just the record
    // in memory.
    auto saved = readRecord<WorkshopMgr::Index>(WorkshopMgr::SAVE_FILE_NAME);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->uploadlist(0).testmap().localfilename(), name);
}

// A full disk, as far as one file goes: a document is written through a temporary file
// beside it, so a directory in the temporary file's place makes the write fail and keeps the
// old file; a directory in the file's own place makes a new file fail.
void blockTemporaryOf(const fs::path& file) {
    // The name has to match the one the writer builds: document 500 in process 42 is blocked by a
    // directory called 500.tmp42. Creating it twice does no harm, as an existing directory is
    // accepted.
    fs::create_directories(file.string() + ".tmp" + std::to_string(::getpid()));
}

// A save tries the version's present name first and then a fresh one taken from the clock. Each
// case blocks one or both of these writes and checks that name, index and State move on only if a
// document really reached the disk.
TEST_F(MapDocument, ASaveThatCanBeWrittenNowhereKeepsTheOldNameAndTheIndex) {
    struct Case {
        const char* what;
        bool named;         // the version has a document under its name
        bool freshBlocked;  // the second write fails too
    };
    // In the first two cases no write can succeed, so the save returns false. In the third the old
    // name is blocked but the fresh one is free, so the save succeeds and the version changes its
    // name.
    const Case cases[] = {
        {"a full disk for both names", true, true},
        {"a version without a name, the new one unwritable", false, true},
        {"a full disk for the old name only", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openNewMap();
        // Puts a first document on disk, which the blocked save later has to leave intact.
        mgr().SaveMapData();
        if (!c.named) test().set_localfilename("");
        const std::string name = docName();
        // With an empty name the path would be the folder itself, so there is no old document to
        // read.
        const std::string oldDocument = name.empty() ? std::string() : readAll(folder() / name);
        // Writes the index with the name as it now stands, empty in the second case. Without this
        // the later comparison would also pick up the change made by the test itself.
        mgr().SaveLocalMapInfo();
        const std::string oldIndex = readAll(indexFile());
        test().set_state(me::LocalFileState_0);
        // Without a content change the save would have nothing to write and the blocked paths
        // would never be tried.
        mapLevel()->name = "Edited";
        g_now += 10;
        const std::string fresh = std::to_string(g_now);
        if (c.named) blockTemporaryOf(folder() / name);
        // A document cannot be put in place over a directory, so this makes the write under the
        // fresh name fail.
        if (c.freshBlocked) fs::create_directories(folder() / fresh);

        EXPECT_EQ(mgr().SaveMapData(), !c.freshBlocked);
        if (c.freshBlocked) {
            EXPECT_EQ(docName(), name) << "the version keeps the name of its last document";
            EXPECT_EQ(readAll(indexFile()), oldIndex) << "the index is not saved naming a missing file";
            // Asks for a regular file and not for mere existence, because the blocking directory
            // does exist under this name.
            EXPECT_FALSE(fs::is_regular_file(folder() / fresh));
            EXPECT_EQ(test().state(), me::LocalFileState_0) << "the file on disk did not change";
            if (c.named) {
                EXPECT_EQ(readAll(folder() / name), oldDocument);
                // Once the disk has room again, the next save writes the edit under the old name.
                fs::remove_all(folder() / (name + ".tmp" + std::to_string(::getpid())));
                // The failed save must not have taken the edit as already stored. If it had, this
                // call would find nothing to write and the reopened level would still carry its
                // old name.
                EXPECT_TRUE(mgr().SaveMapData());
                EXPECT_EQ(docName(), name);
                ASSERT_TRUE(mgr().InitGameData());
                EXPECT_EQ(mapLevel()->name, "Edited");
            }
        } else {
            EXPECT_EQ(docName(), fresh);
            auto saved = readRecord<WorkshopMgr::Index>(WorkshopMgr::SAVE_FILE_NAME);
            ASSERT_NE(saved, nullptr);
            // The loop opens another new map on each pass, so the version under test is the last
            // entry of the upload list.
            EXPECT_EQ(saved->uploadlist(saved->uploadlist_size() - 1).testmap().localfilename(), fresh);
            EXPECT_EQ(test().state(), me::LocalFileState_3);
        }
        // Removes the blocking directory or, in the third case, the document saved there, since
        // all cases work in the same folder.
        fs::remove_all(folder() / fresh);
        std::error_code ec;
        if (!name.empty()) fs::remove_all(folder() / (name + ".tmp" + std::to_string(::getpid())), ec);
    }
}

// Opening reports success even if the content cannot be used; what the caller gets is a full set
// of editors with a default level.
TEST_F(MapDocument, AnUnreadableDocumentOpensAsEmptyEditorsAtLevelZero) {
    ASSERT_TRUE(mgr().InitCurMapInfo(0, 0, -1));
    for (const char* bytes : {"not a document", ""}) {
        // Written over the current version's own file, because InitGameData without an argument
        // opens that one.
        put(docName(), bytes);
        ASSERT_TRUE(mgr().InitGameData());
        ASSERT_NE(mgr().m_pPlayEditorMgr, nullptr);
        ASSERT_NE(mgr().m_pDataEditorMgr, nullptr);
        ASSERT_NE(mapLevel(), nullptr);
        // The name of a default level, which shows that nothing of the bytes was taken over.
        EXPECT_EQ(mapLevel()->name, "TestCustomMap");
    }
    // A path that is no file, and none at all.
    EXPECT_TRUE(mgr().InitGameData((folder() / "missing").string()));
    EXPECT_NE(mapLevel(), nullptr);
    EXPECT_TRUE(mgr().InitGameData(std::string()));
    EXPECT_NE(mapLevel(), nullptr);
}

// The order differs by phase. Editors are deleted and created as play, data, map, loaded as map,
// data, play, and saved as data, map, play. Open editors are all deleted before the first new one
// is created.
TEST_F(MapDocument, TheEditorsAreTouchedInTheirFixedOrder) {
    openNewMap();
    mgr().SaveMapData();
    g_steps.clear();
    mgr().InitGameData();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"delete play", "delete data", "delete map", "create play",
                                                 "create data", "create map", "load map", "load data", "load play",
                                                 "level 0 map", "level 0 data", "level 0 play"}));
    g_steps.clear();
    mgr().ChangeLevel(0);
    EXPECT_EQ(g_steps, (std::vector<std::string>{"level n play", "level n map", "level n data"}));
    // ChangeLevel takes an index from zero while the level number counts from one, so index 0
    // gives 1.
    EXPECT_EQ(mgr().m_iCurLevelNum, 1);
    g_steps.clear();
    mapLevel()->name = "Edited";
    mgr().SaveMapData();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"save data", "save map", "save play"}));
    g_steps.clear();
    mgr().DeinitGameData();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"delete play", "delete data", "delete map"}));
    EXPECT_EQ(mgr().m_pMapEditorMgr, nullptr);
    // Without the editors neither a level change nor a save does anything.
    g_steps.clear();
    mgr().ChangeLevel(3);
    mgr().SaveMapData();
    EXPECT_TRUE(g_steps.empty());
    // ChangeLevel(3) would have made this 4 if it had gone ahead without editors.
    EXPECT_EQ(mgr().m_iCurLevelNum, 1);
}

// The count of the level played goes back to the first with the editors: the last game's
// count would otherwise start the next one (a PvE stage and then a room map, or the same map
// twice) on the level it had reached.
TEST_F(MapDocument, OpeningADocumentCountsFromItsFirstLevel) {
    openNewMap();
    mgr().ChangeLevel(2);
    EXPECT_EQ(mgr().m_iCurLevelNum, 3);
    mgr().DeinitGameData();
    ASSERT_TRUE(mgr().InitGameData());
    EXPECT_EQ(mgr().m_iCurLevelNum, 1) << "after the editors went";
    // The second way to reopen: the editors are still there and the count stands at 2, so
    // InitGameData itself has to set it back.
    mgr().ChangeLevel(1);
    ASSERT_TRUE(mgr().InitGameData());
    EXPECT_EQ(mgr().m_iCurLevelNum, 1) << "opened over open editors";
}

// The room names a map id, and the type of that id's table row decides whether the data editor's
// level travels with the battle's map data.
TEST_F(MapDocument, AWorkshopRoomMapCarriesTheDataEditorsCurrentLevel) {
    openNewMap();
    // A map of type 7 is a workshop map file (kind 3).
    workshoptables::addRow<config::fight::GameOpenConfig>(470001)->MapType = 7;
    workshoptables::addRow<config::fight::GameOpenConfig>(470002)->MapType = 1;
    pto::room::MapInfo room;
    room.mutable_systemmapinfo()->set_mapid(470001);
    pto::room::MapInfo other;
    other.mutable_systemmapinfo()->set_mapid(470002);
    SMapInfo info;
    mgr().SetMapInfo(info, room);
    ASSERT_EQ(info.kind, SMapInfo::kMapFile);
    // The expected bytes are built straight from the data editor, so the comparison does not
    // depend on SetMapInfo or SerializeCurDataLevel.
    me::DataEditorLevelData level;
    mgr().m_pDataEditorMgr->SaveCurLvlToProto(&level);
    EXPECT_EQ(info.customData, level.SerializeAsString());
    std::string bytes;
    EXPECT_TRUE(mgr().SerializeCurDataLevel(&bytes));
    EXPECT_EQ(bytes, info.customData);

    // Another kind of map, or no data editor, carries nothing.
    SMapInfo official;
    mgr().SetMapInfo(official, other);
    EXPECT_NE(official.kind, SMapInfo::kMapFile);
    EXPECT_TRUE(official.customData.empty());
    mgr().DeinitGameData();
    // A fresh record for each call, so that data left by an earlier one cannot be mistaken for a
    // result.
    SMapInfo alone;
    mgr().SetMapInfo(alone, room);
    EXPECT_TRUE(alone.customData.empty());
    EXPECT_FALSE(mgr().SerializeCurDataLevel(&bytes));
}

// The data and play documents hold one entry for each distinct path, carrying the id of the first
// row that uses it, and levellist maps each row to its entry. Data files A, A, B give entries 101
// and 103 with the list 0, 0, 1; play files P1, P2, P2 give 101 and 102 with 0, 1, 1. The map
// document has an entry for every row.
TEST_F(MapDocument, PveDocumentsListTheLevelTableByPath) {
    pveRecord(101, "P1", "A");
    pveRecord(102, "P2", "A");
    pveRecord(103, "P2", "B");
    me::DataEditorData data;
    WorkshopMgr::GeneratePVEData(&data);
    ASSERT_EQ(data.datalist_size(), 2);
    EXPECT_EQ(data.datalist(0).pvelevelid(), 101);
    EXPECT_EQ(data.datalist(1).pvelevelid(), 103);
    EXPECT_EQ(std::vector<int>(data.levellist().begin(), data.levellist().end()), (std::vector<int>{0, 0, 1}));
    me::PlayEditorData play;
    WorkshopMgr::GeneratePVEPlay(&play);
    ASSERT_EQ(play.datalist_size(), 2);
    EXPECT_EQ(play.datalist(1).pvelevelid(), 102);
    EXPECT_EQ(std::vector<int>(play.levellist().begin(), play.levellist().end()), (std::vector<int>{0, 1, 1}));
    me::MapEditorData map;
    WorkshopMgr::GeneratePVEMap(&map);
    ASSERT_EQ(map.datalist_size(), 3);
    EXPECT_EQ(map.datalist(2).pvelevelid(), 103);
    EXPECT_EQ(std::vector<int>(map.levellist().begin(), map.levellist().end()), (std::vector<int>{0, 1, 2}));
    WorkshopMgr::GeneratePVEMap(nullptr);

    // An id found in the table gives its row index. An unknown id gives the number of rows, here
    // 3, which is one past the last valid index, so a caller has to compare it with
    // PveLevelCount().
    struct Case {
        int id, level;
    } cases[] = {{101, 0}, {102, 1}, {103, 2}, {999, 3}, {0, 3}};
    for (const auto& c : cases) EXPECT_EQ(mgr().GetLevelByConfigId(c.id), c.level) << c.id;
    EXPECT_EQ(WorkshopMgr::PveLevelCount(), 3);
}

// The three editors hold different numbers of entries, so one level index has to pass through each
// document's levellist to reach matching content.
TEST_F(MapDocument, PveEditorsAgreeOnTheLevel) {
    pveRecord(101, "P1", "A");
    pveRecord(102, "P2", "A");
    pveRecord(103, "P2", "B");
    auto& settings = engine::UserDefault::getInstance();
    // A value other than 15, so that the check below proves the width was overwritten on opening.
    settings.setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 4);
    ASSERT_TRUE(mgr().InitPVEData(1));
    ASSERT_TRUE(mgr().InitPVEPlay(1));
    ASSERT_TRUE(mgr().InitPVEMap(1));
    EXPECT_EQ(settings.getIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, 0), 15);
    EXPECT_EQ(settings.getIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, 0), 15);
    mgr().ChangeLevel(1);
    EXPECT_EQ(mgr().m_iCurLevelNum, 2);
    ASSERT_NE(mapLevel(), nullptr);
    EXPECT_EQ(mapLevel()->pveLevelId, 102);
    ASSERT_NE(mgr().m_pDataEditorMgr->curLevel(), nullptr);
    // Row 102 shares data file A with row 101, and the shared entry carries the first row's id.
    // Index 1 therefore leads to entry 0 here, but to entry 1 in the map and play editors.
    EXPECT_EQ(mgr().m_pDataEditorMgr->curLevel()->pveLevelId, 101);
    const LogicPlayMgr* rules = mgr().m_pPlayEditorMgr->GetPlayMgr();
    ASSERT_NE(rules, nullptr);
    ASSERT_NE(rules->curLevel(), nullptr);
    EXPECT_EQ(rules->curLevel()->pveLevelId, 102);
}

TEST_F(MapDocument, AnEmptyPveTableGivesEmptyDocumentsAndADefaultFirstLevel) {
    me::DataEditorData data;
    // A leftover value, which shows that generating empties the list even when there are no rows
    // to add.
    data.add_levellist(4);
    WorkshopMgr::GeneratePVEData(&data);
    EXPECT_EQ(data.datalist_size(), 0);
    EXPECT_EQ(data.levellist_size(), 0);
    // With no rows the count is 0, so an unknown id gives 0, the same number as a first level.
    EXPECT_EQ(mgr().GetLevelByConfigId(101), 0);
    ASSERT_TRUE(mgr().InitPVEMap(0));
    ASSERT_TRUE(mgr().InitPVEData(0));
    ASSERT_TRUE(mgr().InitPVEPlay(0));
    EXPECT_NE(mapLevel(), nullptr);
    EXPECT_NE(mgr().m_pDataEditorMgr->curLevel(), nullptr);
}

}  // namespace
