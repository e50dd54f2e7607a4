// Folding entries of one map together: the History entry into an own or collected one, and
// pairs of entries with one map id after a profile or a map's details, without losing files.
#include <algorithm>

#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
namespace me = pto::mapeditor;

// Takes a History version's file for `kept` unless kept is present locally or the History
// copy has nothing to give.
void takeHistoryFile(VersionInfo* kept, const VersionInfo& history) {
    if (kept->state() == me::LocalFileState_0 || history.localfilename().empty() ||
        history.state() == me::LocalFileState_1 || history.state() == me::LocalFileState_3)
        return;
    // A file both name is the History copy's too: it is copied before the History entry goes.
    if (!kept->localfilename().empty() && kept->localfilename() != history.localfilename())
        WorkshopMgr::Instance().RemoveLocalFile(kept->localfilename());
    // Must run while the History entry still exists, because history refers to a version inside
    // it.
    WorkshopMgr::CopyOneVersion(kept, &history, true);
    kept->set_state(history.state());
}

bool listsId(const google::protobuf::RepeatedPtrField<me::DetailMapInfo>& list, uint64_t id) {
    return std::any_of(list.begin(), list.end(), [id](const me::DetailMapInfo& d) { return d.mapid() == id; });
}

}  // namespace

// Keeps the list free of null and repeats. An entry can lose against several others in one pass,
// and a second listing would make resolvePairs delete an entry that is already gone.
void AddMapInfoToDelMapList(std::vector<WorkshopMgr::MapInfo*>& deleteList, WorkshopMgr::MapInfo* entry) {
    if (entry != nullptr && std::find(deleteList.begin(), deleteList.end(), entry) == deleteList.end())
        deleteList.push_back(entry);
}

// Merges the History entry with the same map id into entry, then deletes it. Releases that entry
// lacks are appended, those it has may take over the History copy's file, and the later play time
// wins.
void WorkshopMgr::DealHistoryInfo(MapInfo* entry) {
    // A map never uploaded (id 0) has no History entry of its own.
    if (entry == nullptr || static_cast<int>(entry->type()) == kHistory || entry->mapid() == 0) return;
    MapInfo* h = GetHistoryMapInfoByMapId(entry->mapid());
    if (h == nullptr) return;
    if (h->lastplaytime() > entry->lastplaytime()) entry->set_lastplaytime(h->lastplaytime());

    // The selection is noted before anything moves, as a version number and not an index:
    // appending and sorting change the indexes, and the History entry is about to go.
    const bool selected = (m_pCurMapInfo == h || m_pCurMapInfo == entry) && m_iCurVersionIndex >= 0;
    uint32_t selectedNumber = 0;
    if (m_pCurMapInfo != nullptr && m_iCurVersionIndex >= 0 && m_iCurVersionIndex < m_pCurMapInfo->versionlist_size())
        selectedNumber = m_pCurMapInfo->versionlist(m_iCurVersionIndex).version();
    else if (m_pCurMapInfo != nullptr && m_iCurVersionIndex == -1)
        selectedNumber = m_pCurMapInfo->testmap().version();

    for (const VersionInfo& hv : h->versionlist()) {
        // With releases 2 and 3 in History and just 3 in entry, release 2 is appended whole, while
        // release 3 stays and at most takes the file.
        const int i = GetReleaseVersionIndex(entry, hv.version());
        if (i < 0)
            CopyOneVersion(AddVersionInfo(entry), &hv, false);
        else
            takeHistoryFile(entry->mutable_versionlist(i), hv);
    }
    // The test version's file is taken over when both numbers agree; a file of another number
    // would not match the texts kept in entry.
    if (h->has_testmap()) {
        if (!entry->has_testmap()) InitVersionInfo(entry->mutable_testmap());
        if (entry->testmap().version() == h->testmap().version()) takeHistoryFile(entry->mutable_testmap(), h->testmap());
    }
    // Everything needed from h has been read by now; h and references into it must not be used
    // below.
    DelMapInfo(h, true);
    // Appended releases stand at the end whatever their number. Sorting comes first because the
    // code below takes the last one as the newest.
    SortVersionList(entry);
    if (entry->versionlist_size() > 0) {
        const VersionInfo& newest = entry->versionlist(entry->versionlist_size() - 1);
        // The recorded state alone is not enough for the playable list: the file must also be on
        // the disk.
        if (newest.state() == me::LocalFileState_0 && LocalFileExists(newest.localfilename())) AddSrvMap(entry->mapid());
    }
    // Finds the selected release again by its number. If entry held just 3 at index 0 and gained 2
    // from History, release 3 is now at index 1.
    if (selected) {
        m_pCurMapInfo = entry;
        m_iCurVersionIndex = GetReleaseVersionIndex(entry, selectedNumber);
    }
}

// Compares entries of equal map id across the three lists and lets deal judge each such pair.
// Losers are collected during a pass and deleted at its end, since the loops still hold indexes
// and pointers into the lists.
template <class Deal>
void WorkshopMgr::resolvePairs(Deal deal) {
    if (m_pWorkshopMapInfo == nullptr) return;
    auto listOf = [this](int type) -> google::protobuf::RepeatedPtrField<MapInfo>& {
        if (type == kUpload) return *m_pWorkshopMapInfo->mutable_uploadlist();
        if (type == kCollect) return *m_pWorkshopMapInfo->mutable_collectlist();
        return *m_pWorkshopMapInfo->mutable_historylist();
    };
    std::vector<MapInfo*> doomed;
    auto pass = [&](int first, std::initializer_list<int> others) {
        auto& as = listOf(first);
        for (int i = 0; i < as.size(); ++i) {
            MapInfo* a = as.Mutable(i);
            for (int type : others) {
                auto& bs = listOf(type);
                // Within one list the partner starts behind a, so three entries give the pairs
                // 0-1, 0-2 and 1-2, and none is compared with itself. Against another list it
                // starts at 0.
                for (int j = type == first ? i + 1 : 0; j < bs.size(); ++j) {
                    MapInfo* b = bs.Mutable(j);
                    if (a->mapid() == b->mapid()) DealSameMapDealResult(a, b, deal(a, b), doomed);
                }
            }
        }
        if (doomed.empty()) return;
        // Done before the next pass, so that pass no longer meets the entries already given up.
        for (MapInfo* e : doomed) DelMapInfo(e, false);
        doomed.clear();
        // A deletion takes its map id off the playable list, also when the kept entry plays it.
        InitSrvMapList();
    };
    // Own maps are compared with all lists first, then collected ones with what remains, and
    // History entries with each other last.
    pass(kUpload, {kUpload, kCollect, kHistory});
    pass(kCollect, {kCollect, kHistory});
    pass(kHistory, {kHistory});
}

void WorkshopMgr::CheckIfSameMapId(const me::SCustomMapInfo& profile) {
    resolvePairs([&](MapInfo* a, MapInfo* b) { return DealSameMap(a, b, profile); });
}

// Details speak for one map, so pairs with another id are left alone.
void WorkshopMgr::CheckIfSameMapId(const me::DetailMapInfo& details) {
    resolvePairs([&](MapInfo* a, MapInfo* b) {
        return a->mapid() == details.mapid() ? DealSameMap(a, b, details) : kSameMapNothing;
    });
}

// Judges a pair by the profile's lists. Both entries still exist when this returns; the deletion
// follows in resolvePairs.
WorkshopMgr::SameMapDealResult WorkshopMgr::DealSameMap(MapInfo* a, MapInfo* b, const me::SCustomMapInfo& profile) {
    if (a == b || a == nullptr || b == nullptr || a->mapid() == 0 || a->mapid() != b->mapid()) return kSameMapNothing;
    // 0 confirmed by the profile, 1 History, 2 redundant.
    auto kind = [&](const MapInfo* e) {
        if (IsExistedMapOnSrv(e, profile)) return 0;
        return static_cast<int>(e->type()) == kHistory ? 1 : 2;
    };
    // Rows are a's kind, columns b's. A confirmed upload (0) against a History entry (1) reads
    // kVerdicts[0][1], kDeleteB, so the History entry goes. Two confirmed entries are a conflict,
    // and neither is deleted.
    static constexpr SameMapDealResult kVerdicts[3][3] = {
        {kSameMapConflict, kDeleteB, kDeleteB},
        {kDeleteA, kDeleteBoth, kDeleteB},
        {kDeleteA, kDeleteA, kDeleteBoth},
    };
    const int ka = kind(a), kb = kind(b);
    const SameMapDealResult verdict = kVerdicts[ka][kb];
    if (verdict == kDeleteB) MakeMapCanSafeDelete(b, a);
    if (verdict == kDeleteA || (verdict == kDeleteBoth && ka == 2)) MakeMapCanSafeDelete(a, b);
    return verdict;
}

// Judges a pair by version number against the details. With details of release 5, an entry whose
// newest release is 5 stays and one at 4 goes; if both are behind, both go.
WorkshopMgr::SameMapDealResult WorkshopMgr::DealSameMap(MapInfo* a, MapInfo* b, const me::DetailMapInfo& details) {
    if (a == b || a == nullptr || b == nullptr || a->mapid() == 0 || a->mapid() != b->mapid()) return kSameMapNothing;
    const bool release = details.versionflag() == me::VersionFlag_1;
    // A test version can be compared in every entry, but a release may be missing; null then
    // counts as outdated.
    auto compared = [release](const MapInfo* e) -> const VersionInfo* {
        if (!release) return &e->testmap();
        return e->versionlist_size() > 0 ? &e->versionlist(e->versionlist_size() - 1) : nullptr;
    };
    auto outdated = [&](const VersionInfo* v) { return v == nullptr || v->version() < details.version(); };
    const VersionInfo* va = compared(a);
    const VersionInfo* vb = compared(b);
    SameMapDealResult verdict;
    // Null is settled in the first two branches, so the last one may read both versions. There
    // both are up to date and b is kept, unless a alone has its file on the disk.
    if (vb == nullptr)
        verdict = outdated(va) ? kDeleteBoth : kDeleteB;
    else if (outdated(va) || outdated(vb))
        verdict = outdated(va) && outdated(vb) ? kDeleteBoth : outdated(va) ? kDeleteA : kDeleteB;
    else
        verdict = LocalFileExists(va->localfilename()) && !LocalFileExists(vb->localfilename()) ? kDeleteB : kDeleteA;
    // The kept entry may name a file of the doomed one; deleting must not take it.
    if (verdict == kDeleteA) MakeMapCanSafeDelete(a, b);
    if (verdict == kDeleteB) MakeMapCanSafeDelete(b, a);
    return verdict;
}

void WorkshopMgr::DealSameMapDealResult(MapInfo* a, MapInfo* b, int verdict, std::vector<MapInfo*>& deleteList) {
    switch (verdict) {
        case kSameMapConflict:
            // The maps stay in conflict whatever comes after: the lobby's box closes the hall.
            data::StoreNotices<data::SameMapConflictNotice>::post(engine::doors::key(), 
                {TextConfigLoader::s_pInstance.getTextByID(kSameMapConflictText)});
            break;
        case kDeleteA: AddMapInfoToDelMapList(deleteList, a); break;
        case kDeleteB: AddMapInfoToDelMapList(deleteList, b); break;
        case kDeleteBoth:
            AddMapInfoToDelMapList(deleteList, a);
            AddMapInfoToDelMapList(deleteList, b);
            break;
        default: break;
    }
}

// An entry is looked up in the profile list of its own type. A map that the profile lists as
// collected does not confirm an uploaded entry, and a History entry is never confirmed.
bool WorkshopMgr::IsExistedMapOnSrv(const MapInfo* entry, const me::SCustomMapInfo& profile) {
    if (entry == nullptr) return false;
    if (static_cast<int>(entry->type()) == kUpload) return listsId(profile.uploadlist(), entry->mapid());
    if (static_cast<int>(entry->type()) == kCollect) return listsId(profile.collectlist(), entry->mapid());
    return false;
}

// Looks for files that a doomed release and the kept entry both name, and runs CopyOneVersion on
// the kept version with itself as the source. Has to happen before the doomed entry is deleted.
void WorkshopMgr::MakeMapCanSafeDelete(const MapInfo* doomed, MapInfo* kept) {
    if (doomed == nullptr || kept == nullptr) return;
    for (const VersionInfo& d : doomed->versionlist()) {
        const std::string& name = d.localfilename();
        if (name.empty()) continue;
        auto k = std::find_if(kept->mutable_versionlist()->begin(), kept->mutable_versionlist()->end(),
                              [&](const VersionInfo& v) { return v.localfilename() == name; });
        // Releases are searched first; the test version is tried when none of them names the file.
        if (k != kept->mutable_versionlist()->end())
            CopyOneVersion(&*k, &*k, true);
        else if (kept->has_testmap() && kept->testmap().localfilename() == name)
            CopyOneVersion(kept->mutable_testmap(), kept->mutable_testmap(), true);
    }
}
