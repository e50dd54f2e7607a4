// The current map and version of the local index: selecting them, reading and changing the
// current version's properties, discarding and reverting its test version.

#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/StoreEvents.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/TextNumber.h"
#include "workshop/model/WorkshopLists.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
using workshop::lists::listOf;
namespace cfg = config::mapeditor;
namespace me = pto::mapeditor;

// The order decides which entry wins when one id stands in several lists: the player's uploads
// come before the collected maps, and those before the history.
constexpr int kSearchOrder[] = {WorkshopMgr::kUpload, WorkshopMgr::kCollect, WorkshopMgr::kHistory};

const cfg::EnumTypeParamConfig* modEnum(int id) { return zeph::xconf::TableConfigs::get<cfg::EnumTypeParamConfig>(id); }
const cfg::TextTypeParamConfig* modText(int id) { return zeph::xconf::TableConfigs::get<cfg::TextTypeParamConfig>(id); }

// Returns a pointer into the index itself, so changes through it change the index, and it must not
// be kept once the entry is removed.
MapInfo* firstWithId(WorkshopMgr::Index* index, int type, uint64_t id) {
    if (auto* list = listOf(index, type))
        for (auto& e : *list)
            if (e.mapid() == id) return &e;
    return nullptr;
}

MapInfo* firstWithIdInAll(WorkshopMgr::Index* index, uint64_t id) {
    for (int type : kSearchOrder)
        if (MapInfo* e = firstWithId(index, type, id)) return e;
    return nullptr;
}

int positionOfId(const WorkshopMgr::Index* index, int type, uint64_t id) {
    // The cast only serves listOf, which takes a mutable index; the list is just read here.
    const auto* list = listOf(const_cast<WorkshopMgr::Index*>(index), type);
    if (list == nullptr) return -1;
    for (int i = 0; i < list->size(); ++i)
        if (list->Get(i).mapid() == id) return i;
    return -1;
}

// The version index of a release by number (0 or less the newest); -2 for none.
int releaseIndexOf(const MapInfo& e, int version) {
    // None has to be -2, because -1 stands for the test version wherever a version index is kept.
    // For the same reason any negative search result is turned into -2 below. With three releases,
    // version 0 gives index 2.
    if (e.versionlist_size() == 0) return -2;
    const int i = version <= 0 ? e.versionlist_size() - 1 : WorkshopMgr::GetReleaseVersionIndex(&e, static_cast<uint32_t>(version));
    return i < 0 ? -2 : i;
}

// The first entry of that id whose test version has that number (0 any), in the lists' order.
MapInfo* testEntryOf(WorkshopMgr::Index* index, uint64_t id, int version) {
    for (int type : kSearchOrder)
        for (auto& e : *listOf(index, type)) {
            if (e.mapid() != id) continue;
            // An entry with another test version number is passed over and the search goes on,
            // also into the next list, so a later entry of the same id can still match.
            if (version != 0 && e.testmap().version() != static_cast<uint32_t>(version)) continue;
            return &e;
        }
    return nullptr;
}

// Positions come from callers unchecked, so one outside the list gives null and not a failing
// Mutable call.
MapInfo* entryAt(WorkshopMgr::Index* index, int type, int i) {
    auto* list = listOf(index, type);
    if (list == nullptr || i < 0 || i >= list->size()) return nullptr;
    return list->Mutable(i);
}

}  // namespace

// ---- selection

bool WorkshopMgr::InitCurMapInfo(int type, int flag, int index) {
    // Without an index the old selection stays as it was; past this check it is dropped, whether
    // or not the new one is found.
    Index* all = m_pWorkshopMapInfo.get();
    if (all == nullptr) return false;
    m_pCurMapInfo = nullptr;
    // Position -1 in the upload list asks for a new map: an entry is added, given a test version,
    // made current and saved with the index. In another list, -1 is just a position out of range.
    if (type == kUpload && index == -1) {
        MapInfo* fresh = all->add_uploadlist();
        InitMapInfo(fresh, kUpload);
        InitTestVersion(fresh);
        m_pCurMapInfo = fresh;
        initModDefaults();
        SaveLocalMapInfo();
        m_iCurVersionIndex = -1;
        return true;
    }
    MapInfo* e = entryAt(all, type, index);
    if (e == nullptr) {
        // No version index beside no map.
        m_iCurVersionIndex = -2;
        return false;
    }
    m_pCurMapInfo = e;
    // Flag 1 picks the newest release, another flag the test version. An entry with no release
    // gives 0 - 1 = -1, which is the test version as well, so the index still names something.
    m_iCurVersionIndex = flag == 1 ? e->versionlist_size() - 1 : -1;
    return true;
}

bool WorkshopMgr::InitCurMapInfo(int serverIndex) {
    // A position outside the server's list leaves the current selection alone, while a listed id
    // that the local index lacks clears it below.
    if (serverIndex < 0 || serverIndex >= static_cast<int>(m_vecSrvMapId.size())) return false;
    MapInfo* e = firstWithIdInAll(m_pWorkshopMapInfo.get(), m_vecSrvMapId[static_cast<std::size_t>(serverIndex)]);
    if (e == nullptr) {
        DeinitCurMapInfo();
        return false;
    }
    m_pCurMapInfo = e;
    // As above, this is the newest release, or the test version for an entry without releases.
    m_iCurVersionIndex = e->versionlist_size() - 1;
    return true;
}

bool WorkshopMgr::InitCurMapInfoByMapId(uint64_t id, int version) {
    Index* all = m_pWorkshopMapInfo.get();
    if (all == nullptr) return false;
    // The old selection goes before the search, so a failed search does not leave the previous map
    // current.
    DeinitCurMapInfo();
    MapInfo* candidate = firstWithIdInAll(all, id);
    if (candidate == nullptr) return false;
    if (candidate->versionlist_size() == 0) {
        m_iCurVersionIndex = -1;
        return false;
    }
    // Turns the release number into a position in the version list; a number the entry does not
    // have ends here with no map selected.
    const int i = releaseIndexOf(*candidate, version);
    if (i < 0) return false;
    m_pCurMapInfo = candidate;
    m_iCurVersionIndex = i;
    return true;
}

// The counterpart for test versions: the number is matched against the test version, 0 takes the
// first entry of that id, and the index becomes -1.
bool WorkshopMgr::InitCurMapInfoForTest(uint64_t id, int version) {
    Index* all = m_pWorkshopMapInfo.get();
    if (all == nullptr) return false;
    DeinitCurMapInfo();
    MapInfo* e = testEntryOf(all, id, version);
    if (e == nullptr) return false;
    m_pCurMapInfo = e;
    m_iCurVersionIndex = -1;
    return true;
}

bool WorkshopMgr::InitCurMapInfo(const MapPick& pick) {
    return pick.test ? InitCurMapInfoForTest(pick.mapId, pick.version) : InitCurMapInfoByMapId(pick.mapId, pick.version);
}

// Looks up a version without touching the current selection. The view holds a plain pointer to the
// entry, so it must not outlive a change that removes the entry from the index.
WorkshopMgr::VersionView WorkshopMgr::View(const MapPick& pick) const {
    Index* all = m_pWorkshopMapInfo.get();
    if (all == nullptr || pick.mapId == 0) return {};
    // The entry may be null here; the view's methods check for that and answer as for no version.
    if (pick.test) return {this, testEntryOf(all, pick.mapId, pick.version), -1};
    // The first entry of the id holding that release: a list may hold the id without it (a map
    // collected, its entry not filled yet).
    for (int type : kSearchOrder)
        if (auto* list = listOf(all, type))
            for (const MapInfo& e : *list)
                if (e.mapid() == pick.mapId && releaseIndexOf(e, pick.version) >= 0)
                    return {this, &e, releaseIndexOf(e, pick.version)};
    // No entry holds the release, yet the id may be known. The view then carries that entry with
    // index -2: version() is null, but the newest release and the ranking settings can still be
    // read.
    const MapInfo* e = firstWithIdInAll(all, pick.mapId);
    return e != nullptr ? VersionView{this, e, releaseIndexOf(*e, pick.version)} : VersionView{};
}

WorkshopMgr::MapPick WorkshopMgr::CurPick() const {
    const VersionInfo* v = curVersion();
    // No readable version gives an empty pick, whose map id View takes as nothing.
    if (v == nullptr) return {};
    // A release by its number: a later release added to the entry does not move the pick.
    return {m_pCurMapInfo->mapid(), m_iCurVersionIndex == -1, static_cast<int>(v->version())};
}

void WorkshopMgr::DeinitCurMapInfo() {
    m_pCurMapInfo = nullptr;
    // -2 is neither the test version (-1) nor a position, so it cannot be taken for a version.
    m_iCurVersionIndex = -2;
}

void WorkshopMgr::SwitchVersion(bool test) {
    if (m_pCurMapInfo == nullptr) return;
    // Asking for the release of an entry that has none also gives -1 and so stays on the test
    // version.
    m_iCurVersionIndex = test ? -1 : m_pCurMapInfo->versionlist_size() - 1;
}

// ---- reading

const VersionInfo* WorkshopMgr::VersionView::version() const {
    if (m_entry == nullptr) return nullptr;
    // For an entry without a test version, protobuf's const accessor gives a default message, so
    // this is not null even then. mutableCurVersion relies on that before it fills in a real one.
    if (m_index == -1) return &m_entry->testmap();
    // Catches -2 for no version, and a position past the end of the list.
    if (m_index < 0 || m_index >= m_entry->versionlist_size()) return nullptr;
    return &m_entry->versionlist(m_index);
}
std::string WorkshopMgr::VersionView::url() const {
    const VersionInfo* v = version();
    return v != nullptr ? v->mapurl() : std::string();
}
std::string WorkshopMgr::VersionView::localFileName() const {
    const VersionInfo* v = version();
    return v != nullptr ? v->localfilename() : std::string();
}
int32_t WorkshopMgr::VersionView::versionType() const {
    const VersionInfo* v = version();
    return v != nullptr ? static_cast<int32_t>(v->versionflag()) : 0;
}
int32_t WorkshopMgr::VersionView::fileState() const {
    const VersionInfo* v = version();
    // No version reads as LocalFileState_3, the state ResetCurMapData gives after removing the
    // test file; versionPresent accepts only LocalFileState_0.
    return v != nullptr ? static_cast<int32_t>(v->state()) : me::LocalFileState_3;
}
bool WorkshopMgr::VersionView::ok() const { return m_mgr != nullptr && m_mgr->versionPresent(version()); }
bool WorkshopMgr::VersionView::canDownload() const {
    const VersionInfo* v = version();
    // A download is offered only for a version that is not present locally and has an address to
    // fetch it from.
    return v != nullptr && !ok() && !v->mapurl().empty();
}
bool WorkshopMgr::VersionView::data(me::DetailMapInfo* out) const {
    if (out == nullptr || version() == nullptr) return false;
    // version() not being null already proves that m_entry is set, so it can be dereferenced here.
    return WorkshopMapInfoToDetailMapInfo(out, *m_entry, m_index);
}
int32_t WorkshopMgr::VersionView::style() const {
    const VersionInfo* v = version();
    return v != nullptr ? static_cast<int32_t>(v->mapstyle()) : s_iMapStyleALL;
}
uint32_t WorkshopMgr::VersionView::updateTime() const {
    const VersionInfo* v = version();
    if (v == nullptr) return 0;
    // A version without a time of its own borrows the newest release's: a test version at 0 beside
    // a release at 1000 reports 1000. With no release the answer is 0.
    if (v->updatetime() != 0) return v->updatetime();
    const VersionInfo* n = newest();
    return n != nullptr ? n->updatetime() : 0;
}
const VersionInfo* WorkshopMgr::VersionView::newest() const {
    if (m_entry == nullptr || m_entry->versionlist_size() == 0) return nullptr;
    // The last element counts as the newest, so releases have to be kept in the list from old to
    // new.
    return &m_entry->versionlist(m_entry->versionlist_size() - 1);
}
std::string WorkshopMgr::VersionView::newestUrl() const {
    const VersionInfo* v = newest();
    return v != nullptr ? v->mapurl() : std::string();
}
uint32_t WorkshopMgr::VersionView::newestVersion() const {
    const VersionInfo* v = newest();
    return v != nullptr ? v->version() : 0;
}
int32_t WorkshopMgr::VersionView::newestFileState() const {
    const VersionInfo* v = newest();
    return v != nullptr ? static_cast<int32_t>(v->state()) : me::LocalFileState_3;
}
bool WorkshopMgr::VersionView::newestOk() const { return m_mgr != nullptr && m_mgr->versionPresent(newest()); }
bool WorkshopMgr::VersionView::canDownloadNewest() const {
    const VersionInfo* v = newest();
    return v != nullptr && !newestOk() && !v->mapurl().empty();
}

const VersionInfo* WorkshopMgr::curVersion() const { return CurView().version(); }

VersionInfo* WorkshopMgr::mutableCurVersion() {
    // This check covers a missing map and a position out of range, so the accesses below need no
    // tests of their own.
    if (curVersion() == nullptr) return nullptr;
    if (m_iCurVersionIndex == -1) {
        // mutable_testmap alone would create a blank message; a missing test version is set up
        // first, so that an edit lands in a complete one.
        if (!m_pCurMapInfo->has_testmap()) InitTestVersion(m_pCurMapInfo);
        return m_pCurMapInfo->mutable_testmap();
    }
    return m_pCurMapInfo->mutable_versionlist(m_iCurVersionIndex);
}

// The same rule as VersionView::newest, but for the current map, whichever of its versions is
// selected.
const VersionInfo* WorkshopMgr::newestRelease() const {
    if (m_pCurMapInfo == nullptr || m_pCurMapInfo->versionlist_size() == 0) return nullptr;
    return &m_pCurMapInfo->versionlist(m_pCurMapInfo->versionlist_size() - 1);
}

bool WorkshopMgr::versionPresent(const VersionInfo* v) const {
    // The recorded state is not enough: the file may have gone from the disk since, so its
    // existence is checked too.
    return v != nullptr && v->state() == me::LocalFileState_0 && LocalFileExists(v->localfilename());
}

std::string WorkshopMgr::GetCurMapLocalFileName() const { return CurView().localFileName(); }
std::string WorkshopMgr::GetCurMapUrl() const { return CurView().url(); }
std::string WorkshopMgr::GetCurMapName() const {
    const VersionInfo* v = curVersion();
    return v != nullptr ? v->mapname() : std::string();
}
std::string WorkshopMgr::GetCurMapDesc() const {
    const VersionInfo* v = curVersion();
    return v != nullptr ? v->mapdesc() : std::string();
}
std::string WorkshopMgr::GetCurMapDetailDesc() const {
    const VersionInfo* v = curVersion();
    return v != nullptr ? v->rule() : std::string();
}
int32_t WorkshopMgr::GetCurMapCoverId() const {
    const VersionInfo* v = curVersion();
    return v != nullptr ? static_cast<int32_t>(v->icon()) : 0;
}
int32_t WorkshopMgr::GetCurMapVersionType() const { return CurView().versionType(); }
int32_t WorkshopMgr::GetCurMapStyle() const { return CurView().style(); }
int32_t WorkshopMgr::GetCurVersionFileState() const { return CurView().fileState(); }
uint32_t WorkshopMgr::GetCurMapUpdateTime() const { return CurView().updateTime(); }
bool WorkshopMgr::IsCurVersionOK() const { return CurView().ok(); }
bool WorkshopMgr::CanDownloadCurVersion() const { return CurView().canDownload(); }
std::string WorkshopMgr::GetCurNewestReleaseMapUrl() const {
    const VersionInfo* v = newestRelease();
    return v != nullptr ? v->mapurl() : std::string();
}
uint32_t WorkshopMgr::GetCurNewestReleaseMapVersion() const {
    const VersionInfo* v = newestRelease();
    return v != nullptr ? v->version() : 0;
}
int32_t WorkshopMgr::GetCurNewestVersionFileState() const {
    const VersionInfo* v = newestRelease();
    return v != nullptr ? static_cast<int32_t>(v->state()) : me::LocalFileState_3;
}
bool WorkshopMgr::IsCurNewestVersionOK() const { return versionPresent(newestRelease()); }
bool WorkshopMgr::CanDownloadCurNewestVersion() const {
    const VersionInfo* v = newestRelease();
    return v != nullptr && !versionPresent(v) && !v->mapurl().empty();
}

bool WorkshopMgr::GetCurMapData(me::DetailMapInfo* out) const { return CurView().data(out); }

// ---- lists by position

MapInfo* WorkshopMgr::GetDetailUploadMapInfo(int i) { return entryAt(m_pWorkshopMapInfo.get(), kUpload, i); }
MapInfo* WorkshopMgr::GetDetailCollectMapInfo(int i) { return entryAt(m_pWorkshopMapInfo.get(), kCollect, i); }
MapInfo* WorkshopMgr::GetDetailSrvMapInfo(int i) {
    if (i < 0 || i >= static_cast<int>(m_vecSrvMapId.size())) return nullptr;
    // The server's list holds only ids; the entry comes from the first local list that has the id,
    // and is null when none does.
    return firstWithIdInAll(m_pWorkshopMapInfo.get(), m_vecSrvMapId[static_cast<std::size_t>(i)]);
}
int WorkshopMgr::GetUploadMapIndexById(uint64_t id) const { return positionOfId(m_pWorkshopMapInfo.get(), kUpload, id); }
int WorkshopMgr::GetCollectMapIndexById(uint64_t id) const { return positionOfId(m_pWorkshopMapInfo.get(), kCollect, id); }
int WorkshopMgr::GetHistoryMapIndexById(uint64_t id) const { return positionOfId(m_pWorkshopMapInfo.get(), kHistory, id); }

// ---- changing

void WorkshopMgr::fireMapChange(int type, int value, const std::string& text) {
    // Only announces a change and saves nothing; commitMapChange is the variant that also stores
    // the index.
    UpdateCreativeWorkshopDataEventArgs args;
    args.value1 = type;
    args.value2 = value;
    args.text = text;
    args.value = 0;
    data::fireEvent(&LogicEventSystem::WorkshopDataUpdate, args);
}

void WorkshopMgr::commitMapChange(int type, int value, const std::string& text) {
    // Saved before the event goes out, so a listener runs after the index was handed over for
    // saving.
    SaveLocalMapInfo();
    fireMapChange(type, value, text);
}

void WorkshopMgr::setCurText(TextSetter set, int type, const std::string& text) {
    // Empty text is ignored, so a setter cannot blank a field. The check comes first because
    // mutableCurVersion may create a test version.
    if (text.empty()) return;
    VersionInfo* v = mutableCurVersion();
    if (v == nullptr) return;
    set(*v, text);
    // -1 says there is no number to report; the new text travels in the event itself.
    commitMapChange(type, -1, text);
}

// Works on a member passed by reference and needs no current map, unlike setCurText.
void WorkshopMgr::setModText(std::string& field, int type, const std::string& text) {
    if (text.empty()) return;
    field = text;
    commitMapChange(type, -1, text);
}

void WorkshopMgr::SetCurMapName(const std::string& text) {
    setCurText([](VersionInfo& v, const std::string& t) { v.set_mapname(t); }, kUpdateMapName, text);
}
void WorkshopMgr::SetCurMapDesc(const std::string& text) {
    setCurText([](VersionInfo& v, const std::string& t) { v.set_mapdesc(t); }, kUpdateMapDesc, text);
}
void WorkshopMgr::SetCurMapDetailDesc(const std::string& text) {
    setCurText([](VersionInfo& v, const std::string& t) { v.set_rule(t); }, kUpdateRule, text);
}

void WorkshopMgr::SetCurMapCoverId(int index) {
    if (index < 0) return;
    const auto* rec = modEnum(kCoverEnumParam);
    // The number of choices in the table sets the range. What is stored is the position itself,
    // not the choice's value.
    if (rec == nullptr || index >= static_cast<int>(rec->Choices.size())) return;
    VersionInfo* v = mutableCurVersion();
    if (v == nullptr) return;
    v->set_icon(static_cast<uint32_t>(index));
    commitMapChange(kUpdateCover, index, "");
}

void WorkshopMgr::SetCurMapVersionType(int flag) {
    if (flag < 0) return;
    // A number outside the protobuf enum is refused before the cast below and leaves the version
    // as it was.
    if (!me::VersionFlag_IsValid(flag)) {
        engine::log("WorkshopMgr::SetCurMapVersionType: %d is no version flag", flag);
        return;
    }
    VersionInfo* v = mutableCurVersion();
    if (v == nullptr) return;
    v->set_versionflag(static_cast<me::VersionFlag>(flag));
    // Not the style type: the settings panel would read the flag as styles.
    commitMapChange(kUpdateAll, flag, "");
}

void WorkshopMgr::SetCurMapStyle(const std::vector<int>& indices) {
    if (indices.empty()) return;
    const auto* rec = modEnum(kMapStyleEnumParam);
    if (rec == nullptr) return;
    // The chosen styles are added up into one number: with choice values 1, 2 and 4, positions 0
    // and 2 give 5. Since this is a sum, a position should come only once in the list. Positions
    // out of range and empty choices add nothing.
    int32_t mask = 0;
    for (int i : indices)
        if (i >= 0 && i < static_cast<int>(rec->Choices.size()) && rec->Choices[static_cast<std::size_t>(i)] != nullptr)
            mask += util::textToInt(rec->Choices[static_cast<std::size_t>(i)]->Value);
    VersionInfo* v = mutableCurVersion();
    if (v == nullptr) return;
    v->set_mapstyle(static_cast<uint32_t>(mask));
    commitMapChange(kUpdateMapStyle, mask, "");
}

void WorkshopMgr::SetCurModName(const std::string& text) { setModText(m_strCurModName, kUpdateModName, text); }
void WorkshopMgr::SetCurModDesc(const std::string& text) { setModText(m_strCurModDesc, kUpdateModDesc, text); }
void WorkshopMgr::SetCurModDetailDesc(const std::string& text) {
    setModText(m_strCurModDetailDesc, kUpdateModDetailDesc, text);
}
void WorkshopMgr::SetCurModId(int index) {
    // Just negative values are refused; the position is not compared with the table's choices, as
    // SetCurMapCoverId does for covers.
    if (index < 0) return;
    m_iCurModId = index;
    commitMapChange(kUpdateModId, index, "");
}
void WorkshopMgr::SetCurModVersionType(int flag) {
    if (flag < 0) return;
    m_iCurModVersionType = flag;
    commitMapChange(kUpdateModVersionType, flag, "");
}

void WorkshopMgr::initModDefaults() {
    // A missing record leaves its field as it was, so values of an earlier map can stay.
    if (const auto* r = modText(kModNameTextParam)) m_strCurModName = r->DefaultText;
    if (const auto* r = modText(kModDescTextParam)) m_strCurModDesc = r->DefaultText;
    if (const auto* r = modText(kModDetailDescTextParam)) m_strCurModDetailDesc = r->DefaultText;
    if (const auto* r = modEnum(kModIdEnumParam)) m_iCurModId = r->DefaultIndex;
    if (const auto* r = modEnum(kModVersionEnumParam)) m_iCurModVersionType = r->DefaultIndex;
}

// ---- discarding and reverting

void WorkshopMgr::ResetCurMapData() {
    if (m_pCurMapInfo == nullptr) return;
    VersionInfo* test = m_pCurMapInfo->mutable_testmap();
    // The file goes first and the state follows, so that versionPresent no longer takes the test
    // version for a usable one.
    if (!test->localfilename().empty()) RemoveLocalFile(test->localfilename());
    test->set_state(me::LocalFileState_3);
    fireMapChange(kUpdateAll, -1, "");
}

// True means that the work waits for a download; false means that it was done at once or that
// there is no current map.
bool WorkshopMgr::RevertCurMap() {
    MapInfo* e = m_pCurMapInfo;
    if (e == nullptr) return false;
    if (!e->has_testmap()) InitTestVersion(e);
    VersionInfo* test = e->mutable_testmap();
    // A copy, not a reference: the test version is overwritten below, and the old name is still
    // needed to remove its file.
    const std::string oldName = test->localfilename();
    const VersionInfo* newest = newestRelease();
    // The newest release can be copied only once its file is here. If it is missing but has an
    // address, it is queued and the test version stays untouched for now.
    if (newest != nullptr && CanDownloadCurNewestVersion()) {
        // The download's completion runs this again.
        m_bRevertPending = 1;
        AddDownloadList(newest->mapurl());
        return true;
    }
    if (newest != nullptr) {
        // The test version keeps its own number and flag. Copying from release 3 over test version
        // 5 leaves it at 5, because the number is read before the copy and set again after it.
        const uint32_t number = test->version();
        CopyOneVersion(test, newest, false);
        test->set_versionflag(me::VersionFlag_0);
        test->set_version(number);
    } else {
        // With no release to go back to, the test version starts afresh.
        InitTestVersion(e);
    }
    // Another version may share the file (a copy made before files were copied apart).
    if (!oldName.empty() && !IsNamedByIndex(oldName)) RemoveLocalFile(oldName);
    // Cleared only after the revert is done; the download branch above returns with it still set.
    m_bRevertPending = 0;
    // The test version names its new file from now on, also after a restart.
    SaveLocalMapInfo();
    fireMapChange(kUpdateAll, -1, "");
    return false;
}
