// The upgrade of index entries and documents written by older builds, at every load and after
// a download: test versions, map styles, one-level documents, classification ids, the fourth
// classification, entity attribute ids; a current, corrupt or unwritable document stays as it is.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "tests/workshop/WorkshopFixture.h"
#include "workshop/model/WorkshopUpdateMgr.h"

namespace {

using namespace workshoptest;
using pto::mapeditor::WorkshopData;
using pto::mapeditor::WorkshopData_old_1;
using WU = WorkshopUpdateMgr;

// Reaches the upgrade by two ways. loadOne writes an index to disk and runs init, so the upgrade
// happens as part of loading, and it returns a reference into the manager's own index that should
// be read before Deinit. upgraded calls UpdateLocalData directly on one document and reads the
// result through the version's file name, because the upgrade may store the document under a new
// one; a null result means it could not be read.
class Upgrade : public WorkshopTest {
protected:
    // Saves an index holding one entry and loads it as at login.
    const MapInfo& loadOne(int type, const std::function<void(MapInfo&)>& fill) {
        pto::mapeditor::WorkshopMapInfo saved;
        WorkshopMgr::InitWorkshopMapInfo(&saved);
        MapInfo* e = type == 0 ? saved.add_uploadlist() : saved.add_collectlist();
        WorkshopMgr::InitMapInfo(e, type);
        e->set_mapid(9);
        // The caller's changes come after the defaults and the id, so a test can override whatever
        // the initialization set.
        fill(*e);
        putRecord(WorkshopMgr::SAVE_FILE_NAME, saved);
        init();
        const auto& index = *mgr().m_pWorkshopMapInfo;
        return type == 0 ? index.uploadlist(0) : index.collectlist(0);
    }
    // Gives the release a valid map style, 2, so the repair of missing styles leaves it alone
    // unless a test changes it through the returned pointer.
    static VersionInfo* release(MapInfo& e, const std::string& file, uint32_t number, int state) {
        VersionInfo* v = e.add_versionlist();
        WorkshopMgr::InitVersionInfo(v);
        v->set_localfilename(file);
        v->set_version(number);
        v->set_state(static_cast<pto::mapeditor::LocalFileState>(state));
        v->set_mapstyle(2);
        return v;
    }
    // A version in memory naming a document of the folder.
    VersionInfo version(const std::string& file) {
        VersionInfo v;
        WorkshopMgr::InitVersionInfo(&v);
        v.set_localfilename(file);
        return v;
    }
    std::unique_ptr<WorkshopData> upgraded(const std::string& file) {
        VersionInfo v = version(file);
        WU::UpdateLocalData(&v);
        return readRecord<WorkshopData>(v.localfilename());
    }
};

TEST_F(Upgrade, OwnMapsWithoutATestVersionGetOneFromTheirNewestRelease) {
    struct Case {
        const char* name;
        int newestState;
        int endState;       // of the newest release afterwards
        bool newestKeepsFile;
    } cases[] = {
        {"newest release current", 0, 0, true},
        {"newest release changed on the server", 2, 1, false},
        {"newest release without a server copy", 3, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the row before left behind; a leftover r3 or copied document would distort
        // the checks on which files exist.
        fs::remove_all(folder());
        put("r1", "one");
        put("r2", "two");
        put("r3", "three");
        const MapInfo& e = loadOne(0, [&](MapInfo& m) {
            // One release is wrongly flagged as a test version on purpose, so the loop over the
            // flags below shows that the load sets it back.
            release(m, "r1", 1, 0)->set_versionflag(pto::mapeditor::VersionFlag_0);
            release(m, "r2", 2, 0);
            // The number 7 makes this the newest release; the gap after 2 shows that numbers need
            // not be consecutive.
            release(m, "r3", 7, c.newestState);
        });
        ASSERT_TRUE(e.has_testmap());
        const VersionInfo& test = e.testmap();
        EXPECT_EQ(test.versionflag(), pto::mapeditor::VersionFlag_0);
        // The new test version starts at 0 and does not take over the release's 7, though it does
        // take its style and its document.
        EXPECT_EQ(test.version(), 0u);
        EXPECT_EQ(test.mapstyle(), 2);
        // The test version must have a file of its own with the same bytes; sharing r3 would let
        // an edit change the release too.
        EXPECT_NE(test.localfilename(), "r3");
        EXPECT_EQ(readAll(folder() / test.localfilename()), "three");
        for (const auto& v : e.versionlist()) EXPECT_EQ(v.versionflag(), pto::mapeditor::VersionFlag_1);
        const VersionInfo& newest = e.versionlist(2);
        // From state 0 the release keeps r3. From state 2 or 3 its local bytes are not the
        // server's, so they live on only in the test version, and the release ends in state 1 with
        // no file name and r3 deleted.
        EXPECT_EQ(newest.state(), c.endState);
        EXPECT_EQ(newest.localfilename().empty(), !c.newestKeepsFile);
        EXPECT_EQ(has("r3"), c.newestKeepsFile);
        mgr().Deinit();
    }
}

TEST_F(Upgrade, AnOwnMapWithoutVersionsGetsTheDefaultTestVersion) {
    const MapInfo& e = loadOne(0, [](MapInfo&) {});
    ASSERT_TRUE(e.has_testmap());
    EXPECT_EQ(e.testmap().mapname(), "New map");
    EXPECT_EQ(e.testmap().rule(), "Free play");
    EXPECT_EQ(e.testmap().icon(), static_cast<uint32_t>(kDefaultCover));
    EXPECT_EQ(e.testmap().mapstyle(), 1);
    EXPECT_EQ(e.testmap().state(), pto::mapeditor::LocalFileState_3);
    // The file name of a fresh test version is the current time as text, which the fixture fixes
    // in g_now.
    EXPECT_EQ(e.testmap().localfilename(), std::to_string(g_now));
}

TEST_F(Upgrade, AMissingMapStyleBecomesTheFirstStyle) {
    const MapInfo& e = loadOne(1, [](MapInfo& m) {
        // Zero and negative styles count as missing and become 1, while 6 is kept. The releases
        // name no file and are in state 1, so only the index entries are at stake.
        release(m, "", 1, 1)->set_mapstyle(0);
        release(m, "", 2, 1)->set_mapstyle(6);
        release(m, "", 3, 1)->set_mapstyle(-3);
    });
    ASSERT_EQ(e.versionlist_size(), 3);
    EXPECT_EQ(e.versionlist(0).mapstyle(), 1);
    EXPECT_EQ(e.versionlist(1).mapstyle(), 6);
    EXPECT_EQ(e.versionlist(2).mapstyle(), 1);
}

TEST_F(Upgrade, AOneLevelDocumentBecomesLevelListsAndStaysSoOnTheNextLoad) {
    init();
    WorkshopData_old_1 old;
    old.mutable_mapeditordata()->set_name("Old map");
    old.mutable_mapeditordata()->set_blocknumx(15);
    old.mutable_dataeditordata()->set_name("Old data");
    auto* c = old.mutable_playeditordata()->add_classificationlist();
    // The classification gets an entry but no id, so the same document also needs the later
    // upgrade steps and not only the change to level lists.
    c->add_datalist()->set_id(kNewSchemeEntity);
    putRecord("doc", old);

    auto doc = upgraded("doc");
    ASSERT_NE(doc, nullptr);
    // Each of the three sections had one level without a number, so each gets a list with the
    // single level 0.
    for (const auto* levels : {&doc->mapeditordata().levellist(), &doc->dataeditordata().levellist(),
                               &doc->playeditordata().levellist()})
        EXPECT_EQ(std::vector<uint32_t>(levels->begin(), levels->end()), std::vector<uint32_t>{0});
    ASSERT_EQ(doc->mapeditordata().datalist_size(), 1);
    EXPECT_EQ(doc->mapeditordata().datalist(0).name(), "Old map");
    EXPECT_EQ(doc->mapeditordata().datalist(0).blocknumx(), 15u);
    ASSERT_EQ(doc->dataeditordata().datalist_size(), 1);
    EXPECT_EQ(doc->dataeditordata().datalist(0).name(), "Old data");
    ASSERT_EQ(doc->playeditordata().datalist_size(), 1);
    // The old play level got its id and the fourth classification in the same pass.
    const auto& play = doc->playeditordata().datalist(0);
    // The one old classification receives the first id, 10360, and the missing fourth, 40360, is
    // appended directly behind it; the second and third are not filled in.
    ASSERT_EQ(play.classificationlist_size(), 2);
    EXPECT_EQ(play.classificationlist(0).id(), 10360u);
    EXPECT_EQ(play.classificationlist(1).id(), 40360u);

    struct stat first {};
    ASSERT_EQ(::stat((folder() / "doc").c_str(), &first), 0);
    const std::string bytes = readAll(folder() / "doc");
    VersionInfo again = version("doc");
    WU::UpdateLocalData(&again);
    struct stat second {};
    ASSERT_EQ(::stat((folder() / "doc").c_str(), &second), 0);
    EXPECT_EQ(readAll(folder() / "doc"), bytes);
    // Writes go through a temporary file beside the target, so even a rewrite with equal bytes
    // would give the file another inode. The comparison catches what the bytes alone cannot show.
    EXPECT_EQ(second.st_ino, first.st_ino);  // not even rewritten
    EXPECT_EQ(again.localfilename(), "doc");
}

// One play level run through the editor-data upgrade, as a table of its cases.
TEST_F(Upgrade, PlayLevels) {
    using Level = pto::mapeditor::PlayEditorLevelData;
    auto classes = [](Level& l, int count) {
        for (int i = 0; i < count; ++i) l.add_classificationlist();
    };
    // Builds an entry with the one parameter the upgrade copies, so a row can choose the value
    // that should turn up in the appended classification.
    auto entryWith = [](pto::mapeditor::PlayEditor_ClassificationInfo* c, uint64_t id, int value) {
        auto* d = c->add_datalist();
        d->set_id(id);
        auto* p = d->add_paramlist();
        p->set_id(WU::kCopiedParam);
        p->set_type(3);
        p->set_value(value);
    };
    struct Case {
        const char* name;
        std::function<void(Level&)> fill;
        std::vector<uint64_t> ids;  // classification ids afterwards; 0 for none
        int fourthValue;            // the copied parameter in the appended entry 160361; -1: none appended
    } cases[] = {
        {"five classifications without ids", [&](Level& l) { classes(l, 5); }, {10360, 20360, 30360, 40360, 0}, -1},
        {"two without ids", [&](Level& l) { classes(l, 2); }, {10360, 20360, 40360}, 350},
        {"ids kept where present",
         [&](Level& l) {
             classes(l, 2);
             l.mutable_classificationlist(0)->set_id(77);
         },
         {77, 20360, 40360}, 350},
        {"the entry to copy",
         [&](Level& l) {
             // The source entry holds 700, so the appended classification takes 700 instead of
             // 350.
             auto* c = l.add_classificationlist();
             c->set_id(20360);
             entryWith(c, WU::kSourceEntry, 700);
         },
         {20360, 40360}, 700},
        {"160361 already present",
         [&](Level& l) {
             // Either sign of an earlier upgrade is enough to append nothing: the entry 160361
             // under any classification, as here, or a classification 40360 without it, as in the
             // next row.
             auto* c = l.add_classificationlist();
             c->set_id(30360);
             entryWith(c, WU::kUpgradedEntry, 5);
         },
         {30360}, -1},
        {"a classification 40360 without 160361",
         [&](Level& l) { l.add_classificationlist()->set_id(40360); },
         {40360}, -1},
    };
    init();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopData doc;
        doc.mutable_playeditordata()->add_levellist(0);
        c.fill(*doc.mutable_playeditordata()->add_datalist());
        putRecord("play", doc);
        auto out = upgraded("play");
        ASSERT_NE(out, nullptr);
        const Level& level = out->playeditordata().datalist(0);
        std::vector<uint64_t> ids;
        for (const auto& cl : level.classificationlist()) ids.push_back(cl.has_id() ? cl.id() : 0);
        EXPECT_EQ(ids, c.ids);
        // Stays at -1 unless 40360 starts with the upgraded entry and that has a parameter, so an
        // existing but empty 40360 also counts as not appended.
        int fourth = -1;
        for (const auto& cl : level.classificationlist())
            if (cl.id() == 40360 && cl.datalist_size() > 0 && cl.datalist(0).id() == WU::kUpgradedEntry &&
                cl.datalist(0).paramlist_size() > 0)
                fourth = cl.datalist(0).paramlist(0).value();
        EXPECT_EQ(fourth, c.fourthValue);
        // A second pass changes nothing.
        const std::string bytes = readAll(folder() / "play");
        upgraded("play");
        EXPECT_EQ(readAll(folder() / "play"), bytes);
    }
}

TEST_F(Upgrade, PlacedEntitiesOfTheNewSchemeGetTheirConfigAsAttributeId) {
    init();
    // Only the first row changes: the entity belongs to the new scheme and carries 50010381, so
    // its attribute id becomes the entity's own id. Another attribute id, the old scheme or an
    // entity without a config each keep what they had.
    struct Case {
        int entity;
        uint64_t attri;  // 0: no attribute list
        uint64_t after;
    } cases[] = {
        {kNewSchemeEntity, 50010381, kNewSchemeEntity},
        {kNewSchemeEntity, 1000340, 1000340},
        {kOldSchemeEntity, 50010381, 50010381},
        {123, 50010381, 50010381},  // no config
        {kNewSchemeEntity, 0, 0},
    };
    WorkshopData doc;
    // More play levels than map levels: the second play level has no map level to touch.
    for (int i = 0; i < 2; ++i) {
        doc.mutable_playeditordata()->add_levellist(i);
        doc.mutable_playeditordata()->add_datalist()->add_classificationlist();
    }
    doc.mutable_mapeditordata()->add_levellist(0);
    auto* object = doc.mutable_mapeditordata()->add_datalist()->add_specifiedobjectlist();
    for (const auto& c : cases) {
        auto* e = object->add_entitylist();
        e->set_id(c.entity);
        // Without an attribute list the entity must come back without one. Reading the absent list
        // then yields the default id 0, which is what the last row expects.
        if (c.attri) e->mutable_attrilist()->set_id(c.attri);
    }
    putRecord("map", doc);
    auto out = upgraded("map");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->mapeditordata().datalist_size(), 1);
    const auto& entities = out->mapeditordata().datalist(0).specifiedobjectlist(0).entitylist();
    for (int i = 0; i < entities.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entities.Get(i).has_attrilist(), cases[i].attri != 0);
        EXPECT_EQ(entities.Get(i).attrilist().id(), cases[i].after);
    }
    ASSERT_EQ(out->playeditordata().datalist_size(), 2);
    // The second play level has no map level beside it, yet it must still get its classification
    // id, so the upgrade may not stop at the shorter list.
    EXPECT_EQ(out->playeditordata().datalist(1).classificationlist(0).id(), 10360u);
}

TEST_F(Upgrade, ACorruptDocumentStaysByteIdentical) {
    init();
    WorkshopData doc;
    doc.mutable_playeditordata()->add_datalist()->add_classificationlist();
    putRecord("bad", doc);
    std::string bytes = readAll(folder() / "bad");
    bytes.resize(bytes.size() - 2);  // cut inside the body
    // Restores the old length with bytes that cannot end a number in the protobuf encoding, as
    // both have the continuation bit set, so parsing runs off the end of the document.
    bytes += "\xFF\xFF";
    put("bad", bytes);
    VersionInfo v = version("bad");
    WU::UpdateLocalData(&v);
    EXPECT_EQ(readAll(folder() / "bad"), bytes);
    EXPECT_EQ(v.localfilename(), "bad");
    EXPECT_TRUE(harness_.logs.contains("no readable map document"));
}

TEST_F(Upgrade, AFailingWriteKeepsTheOldFileAndItsName) {
    init();
    // An old one-level document is used because it needs an upgrade, so there is something to
    // write back; a current one would not be written at all.
    WorkshopData_old_1 old;
    old.mutable_mapeditordata()->set_name("Old map");
    putRecord("old", old);
    const std::string bytes = readAll(folder() / "old");
    // The writes go through a temporary file beside the target: a folder in its place makes
    // both the write in place and the one under a new name fail, whoever runs the test.
    const std::string pid = std::to_string(::getpid());
    fs::create_directories(folder() / ("old.tmp" + pid));
    // The fallback name is the current time, so its temporary file is blocked as well as that of
    // the first write in place.
    fs::create_directories(folder() / (std::to_string(g_now) + ".tmp" + pid));
    fs::permissions(folder(), fs::perms::owner_read | fs::perms::owner_exec);
    VersionInfo v = version("old");
    WU::UpdateLocalData(&v);
    // Gives the owner full access again before any check, so the fixture can clean the folder up
    // even when an expectation fails.
    fs::permissions(folder(), fs::perms::owner_all);
    EXPECT_EQ(readAll(folder() / "old"), bytes);
    // The version must keep naming the old file; a new name with no file behind it would cut the
    // index off from the document that is still there.
    EXPECT_EQ(v.localfilename(), "old");
    EXPECT_TRUE(harness_.logs.contains("could not be written back"));
}

}  // namespace
