/*
 * Seeds the local index with entries that share a map id, hands the manager a server message, and
 * checks which entries, files and conflict notices remain. The first argument of entry() picks the
 * list: 0 own uploads, 1 collected, 2 History. Each seeded file holds its own name as content, so
 * a document can be recognised after it has been given another name. One test asks DealSameMap for
 * its verdict directly, and the last runs several messages in a row and then reloads the index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mapeditor/mapeditor.pb.h"
#include "tests/workshop/MessagesFixture.h"

namespace {

using namespace workshoptest;

using SameMap = MessagesTest;

// Counts instead of stopping at the first match, because a leftover duplicate is what these tests
// look for.
int countOf(const google::protobuf::RepeatedPtrField<MapInfo>& list, uint64_t id) {
    int n = 0;
    for (const auto& e : list) n += e.mapid() == id ? 1 : 0;
    return n;
}

TEST_F(SameMap, TheHistoryEntryMergesIntoTheOwnEntryWithFilesOfItsOwn) {
    MapInfo* h = entry(2, 90, {"h1", "h2"});
    // 500 against the message's 100 shows which side supplied the time: the own entry must end
    // with 500, carried over from History.
    h->set_lastplaytime(500);
    me::SCustomMapInfo p = ownProfile();
    me::DetailMapInfo d = details(90, 1, 2, "https://maps/90/2");
    d.set_lastplaytime(100);  // never taken
    p.add_uploadlist()->CopyFrom(d);
    deliver(p);

    ASSERT_EQ(index().uploadlist_size(), 1);
    const MapInfo& own = index().uploadlist(0);
    EXPECT_EQ(own.lastplaytime(), 500u);
    ASSERT_EQ(own.versionlist_size(), 2);
    // Release 1 must still read "h1" and release 2 "h2", yet under new file names. The own entry
    // thus has its documents without sharing a name with the History entry that goes away.
    for (int i = 0; i < 2; ++i) {
        const VersionInfo& v = own.versionlist(i);
        EXPECT_EQ(v.version(), static_cast<uint32_t>(i + 1));
        EXPECT_EQ(v.state(), me::LocalFileState_0);
        // Stops the test here, since an empty name would make the path below the folder itself.
        ASSERT_FALSE(v.localfilename().empty());
        EXPECT_NE(v.localfilename(), i == 0 ? "h1" : "h2");
        EXPECT_EQ(readAll(folder() / v.localfilename()), i == 0 ? "h1" : "h2");
    }
    EXPECT_EQ(countOf(index().historylist(), 90), 0);
    EXPECT_GE(mgr().GetSrvMapIndexById(90), 0);
    expectConsistent();
}

// Both entries have a file for release 1. The own file keeps its name and content, while the
// History entry leaves together with its file.
TEST_F(SameMap, ALocalReleaseIsNotOverwrittenByTheHistoryCopy) {
    entry(0, 91, {"own1"});
    entry(2, 91, {"hist1"});
    deliver(sync(details(91, 1, 1, "https://maps/91/1")));
    ASSERT_EQ(index().uploadlist_size(), 1);
    EXPECT_EQ(index().uploadlist(0).versionlist(0).localfilename(), "own1");
    EXPECT_EQ(readAll(folder() / "own1"), "own1");
    EXPECT_EQ(countOf(index().historylist(), 91), 0);
    EXPECT_FALSE(has("hist1"));
    expectConsistent();
}

// Pairs after a profile: the lists hold entries of map 95 with files, the profile confirms some.
TEST_F(SameMap, PairsAfterAProfileKeepWhatTheServerConfirms) {
    struct Case {
        const char* name;
        std::vector<int> types;  // the entries' lists, in order
        bool listsOwn, listsCollected;
        // Expected counts after the profile. With types {1, 2} and neither list confirmed, the
        // collected entry goes and the History one stays: 0, 0, 1. With {0, 0} and the own list
        // confirmed, both stay and a conflict is raised.
        int uploads, collects, history;  // entries of map 95 left
        bool conflict;
    };
    const Case cases[] = {
        {"own confirmed, collected not", {0, 1}, true, false, 1, 0, 0, false},
        {"two own unconfirmed", {0, 0}, false, false, 0, 0, 0, false},
        {"two own confirmed", {0, 0}, true, false, 2, 0, 0, true},
        {"own and collected both confirmed", {0, 1}, true, true, 1, 1, 0, true},
        {"two in the History list", {2, 2}, false, false, 0, 0, 0, false},
        {"collected unconfirmed against History", {1, 2}, false, false, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the index, server ids, tips, conflicts and files are all
        // reset by hand; otherwise one case's leftovers would count in the next.
        WorkshopMgr::InitWorkshopMapInfo(&index());
        mgr().m_vecSrvMapId.clear();
        views.tips.clear();
        // Dropping one of the two entries must not take the file from the survivor, which is read
        // back below.
        for (int type : c.types) entry(type, 95, {"shared"});  // one file both name
        me::SCustomMapInfo p = ownProfile();
        // Addresses the entries do not hold: the confirmations merge by map id.
        if (c.listsOwn) p.add_uploadlist()->CopyFrom(details(95, 1, 1, "https://maps/95/own"));
        if (c.listsCollected) p.add_collectlist()->CopyFrom(details(95, 1, 1, "https://maps/95/col"));
        deliver(p);
        EXPECT_EQ(countOf(index().uploadlist(), 95), c.uploads);
        EXPECT_EQ(countOf(index().collectlist(), 95), c.collects);
        EXPECT_EQ(countOf(index().historylist(), 95), c.history);
        EXPECT_EQ(conflicts.size(), c.conflict ? 1u : 0u);
        EXPECT_TRUE(views.tips.empty());
        conflicts.clear();
        expectConsistent();
        // A kept entry still has its document.
        for (const auto* list : {&index().uploadlist(), &index().collectlist()})
            for (const auto& e : *list)
                for (const auto& v : e.versionlist()) EXPECT_EQ(readAll(folder() / v.localfilename()), "shared");
        // The next case starts with an empty folder. This remove throws on a directory that is not
        // empty, so it expects plain files.
        for (const auto& f : fs::directory_iterator(folder())) fs::remove(f.path());
    }
}

// The conflict is the lobby's to show (its box closes the hall); the store shows nothing and
// keeps both entries.
TEST_F(SameMap, TheConflictIsANoticeAndBothEntriesStay) {
    entry(0, 96, {"a"});
    entry(0, 96, {"b"});
    me::SCustomMapInfo p = ownProfile();
    p.add_uploadlist()->CopyFrom(details(96, 1, 1, "https://maps/96"));
    deliver(p);
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_TRUE(views.tips.empty());
    EXPECT_EQ(index().uploadlist_size(), 2);
}

// The verdict names the loser by argument position, A being the first. The server's newest release
// is 5: an entry whose files end at 4, or whose release 5 has no file, loses to one with that
// file. When neither has it, as with {"a1"} and {"b1"}, both go.
TEST_F(SameMap, PairsAfterDetailsKeepTheNewestVersionWithAFile) {
    struct Case {
        const char* name;
        std::vector<std::string> a, b;  // release files 1..n; "" for a release without a file
        WorkshopMgr::SameMapDealResult verdict;
    };
    const Case cases[] = {
        {"newest 4 against 5", {"a1", "a2", "a3", "a4"}, {"b1", "b2", "b3", "b4", "b5"}, WorkshopMgr::kDeleteA},
        {"5 against 4", {"a1", "a2", "a3", "a4", "a5"}, {"b1", "b2", "b3", "b4"}, WorkshopMgr::kDeleteB},
        {"both 5, only the second on disk", {"a1", "a2", "a3", "a4", ""}, {"b1", "b2", "b3", "b4", "b5"},
         WorkshopMgr::kDeleteA},
        {"both 5, only the first on disk", {"a1", "a2", "a3", "a4", "a5"}, {"b1", "b2", "b3", "b4", ""},
         WorkshopMgr::kDeleteB},
        {"both outdated", {"a1"}, {"b1"}, WorkshopMgr::kDeleteBoth},
        {"the second without releases", {"a1", "a2", "a3", "a4", "a5"}, {}, WorkshopMgr::kDeleteB},
    };
    const me::DetailMapInfo d = details(97, 1, 5, "https://maps/97/5");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkshopMgr::InitWorkshopMapInfo(&index());
        // Fetched anew in each case, because the reset above ends the earlier entries.
        MapInfo* a = entry(0, 97, c.a);
        MapInfo* b = entry(1, 97, c.b);
        EXPECT_EQ(mgr().DealSameMap(a, b, d), c.verdict);
        // An entry is no duplicate of itself. This call still uses a after a kDeleteA verdict, so
        // it relies on DealSameMap judging without erasing.
        EXPECT_EQ(mgr().DealSameMap(a, a, d), WorkshopMgr::kSameMapNothing);
    }
}

// One History entry ends at release 4 and the other lacks the file of release 5, so both lose to
// the collected entry. Index 4 below is release 5.
TEST_F(SameMap, DetailsOfANewerReleaseDeleteTheOutdatedDuplicate) {
    entry(1, 98, {"c1", "c2", "c3", "c4", "c5"});
    entry(2, 98, {"h1", "h2", "h3", "h4"});
    entry(2, 98, {"g1", "g2", "g3", "g4", ""});  // its newest is not on disk
    deliver(sync(details(98, 1, 5, "https://maps/98/5")));
    EXPECT_EQ(countOf(index().collectlist(), 98), 1);
    EXPECT_EQ(countOf(index().historylist(), 98), 0);
    EXPECT_EQ(readAll(folder() / index().collectlist(0).versionlist(4).localfilename()), "c5");
    expectConsistent();
}

// Adding the same pointer twice keeps one element, and null adds none.
TEST_F(SameMap, TheDeleteListHoldsEachEntryOnce) {
    MapInfo* a = entry(0, 99, {});
    std::vector<MapInfo*> list;
    AddMapInfoToDelMapList(list, a);
    AddMapInfoToDelMapList(list, a);
    AddMapInfoToDelMapList(list, nullptr);
    EXPECT_EQ(list, std::vector<MapInfo*>{a});
}

TEST_F(SameMap, ALoginProfileDetailsAndACollectRemovalKeepTheIndexAndItsFilesInStep) {
    entry(2, 200, {"played"});
    entry(1, 201, {"fav"});
    me::SCustomMapInfo p = ownProfile();
    p.add_uploadlist()->CopyFrom(details(200, 1, 1, "https://maps/200/1"));
    p.add_collectlist()->CopyFrom(details(201, 1, 1, "https://maps/201/1"));
    deliver(p);
    ASSERT_EQ(index().uploadlist_size(), 1);
    EXPECT_EQ(readAll(folder() / index().uploadlist(0).versionlist(0).localfilename()), "played");
    EXPECT_EQ(countOf(index().historylist(), 200), 0);
    expectConsistent();

    // Release 1 keeps its file "fav", and the new release 2 is appended after it in state
    // LocalFileState_1.
    deliver(sync(details(201, 1, 2, "https://maps/201/2")));
    ASSERT_EQ(index().collectlist_size(), 1);
    ASSERT_EQ(index().collectlist(0).versionlist_size(), 2);
    EXPECT_EQ(index().collectlist(0).versionlist(0).localfilename(), "fav");
    EXPECT_EQ(index().collectlist(0).versionlist(1).state(), me::LocalFileState_1);
    expectConsistent();

    // Uncollecting empties the collected list, but the map is not lost: the end of the test finds
    // it in History with its file.
    me::SCollectMap drop;
    drop.set_mapid(201);
    drop.set_collect(false);
    deliver(drop);
    EXPECT_EQ(index().collectlist_size(), 0);
    expectConsistent();

    // What was saved is what the manager holds: the entries, their versions and files.
    auto files = [this] {
        // List order and release order are part of the text, so a reordering on reload would also
        // fail the comparison.
        std::string out;
        for (const auto* list : {&index().uploadlist(), &index().collectlist(), &index().historylist()})
            for (const auto& e : *list) {
                out += std::to_string(e.type()) + ":" + std::to_string(e.mapid());
                for (const auto& v : e.versionlist())
                    out += " " + std::to_string(v.version()) + "/" + std::to_string(v.state()) + "/" + v.localfilename();
                out += " test " + e.testmap().localfilename() + ";";
            }
        return out;
    };
    // Taken before the reload replaces the index. The test makes no save call itself, so equality
    // shows that handling the messages had already stored the changes.
    const std::string held = files();
    mgr().LoadLocalMapInfo();
    EXPECT_EQ(files(), held);
    const MapInfo* played = mgr().GetHistoryMapInfoByMapId(201);
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(readAll(folder() / played->versionlist(0).localfilename()), "fav");
}

}  // namespace
