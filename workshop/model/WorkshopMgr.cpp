/*
 * Keeps one player's workshop index, three lists of maps (uploaded, collected, history) with their
 * versions, in memory and in a folder per user, together with the local file of each version. Init
 * chooses the folder, loads and corrects the index, then registers the handlers; Deinit saves it
 * while the folder is still known and drops the account's state. Lookups walk the lists by local
 * file name, URL or map id and return pointers into the index. The current map is such a raw
 * pointer plus a version index, so code that moves, overwrites or removes entries must re-aim or
 * clear it. A separate vector of ids records which maps are playable.
 */
#include "workshop/model/WorkshopMgr.h"

#include <algorithm>
#include <ctime>

#include "battle/match/DataEditorMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "engine/base/DoorKeyRing.h"
#include "workshop/model/MapEditorMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "session/FilePtoHelper.h"
#include "session/FileUtilsExt.h"
#include "util/TextNumber.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/model/WorkshopLists.h"
#include "workshop/model/WorkshopUpdateMgr.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
using workshop::lists::Entries;
using workshop::lists::listOf;
namespace cfg = config::mapeditor;

int64_t systemUnixNow() { return static_cast<int64_t>(std::time(nullptr)); }
// Read through UnixNow, and swapped by setUnixClock. New local file names are built from it, so a
// replaced clock changes those names too.
WorkshopMgr::UnixClock g_clock = &systemUnixNow;

// The lists a search of `type` walks: one list for 0, 1 and 2, all three in order otherwise.
std::vector<int> searchOrder(int type) {
    // A type outside 0 to 2, such as the -1 passed by the code below, falls through to the search
    // of all three lists.
    if (type == WorkshopMgr::kUpload || type == WorkshopMgr::kCollect || type == WorkshopMgr::kHistory) return {type};
    return {WorkshopMgr::kUpload, WorkshopMgr::kCollect, WorkshopMgr::kHistory};
}

// Which of an entry's versions a search looks at: releases in order, then the test version.
enum class Versions { kRelease, kTest, kBoth };
using Field = const std::string& (VersionInfo::*)() const;

// Returns the first version whose field, read through the getter pointer, equals the key. On a
// match outIndex gets the release's position, or -1 for the test version; without a match it keeps
// the caller's value. The comparison is plain equality, so an empty key matches a version whose
// field is empty.
VersionInfo* findVersion(MapInfo* entry, Versions which, Field field, const std::string& key, int* outIndex) {
    if (entry == nullptr) return nullptr;
    if (which != Versions::kTest) {
        for (int i = 0; i < entry->versionlist_size(); ++i) {
            VersionInfo* v = entry->mutable_versionlist(i);
            if ((v->*field)() == key) {
                if (outIndex) *outIndex = i;
                return v;
            }
        }
    }
    // Runs after the releases, so under kBoth a release wins over a test version with the same
    // key.
    if (which != Versions::kRelease) {
        // Looking at the test version makes it when the entry has none.
        VersionInfo* t = entry->mutable_testmap();
        if ((t->*field)() == key) {
            if (outIndex) *outIndex = -1;
            return t;
        }
    }
    return nullptr;
}

// Stops at the first entry in list order that holds a match; outIndex then refers to a position
// inside that entry, not to the entry's place in the list.
MapInfo* findEntry(Entries* list, Versions which, Field field, const std::string& key, int* outIndex) {
    if (list == nullptr) return nullptr;
    for (auto& e : *list)
        if (findVersion(&e, which, field, key, outIndex) != nullptr) return &e;
    return nullptr;
}

// May give null when the table has no such record; the callers here test for that and keep their
// fallback value.
const cfg::EnumTypeParamConfig* enumParam(int id) { return zeph::xconf::TableConfigs::get<cfg::EnumTypeParamConfig>(id); }

// A record's default choice as a cover index; a negative default reads as the first cover.
uint32_t defaultCover(const cfg::EnumTypeParamConfig& rec) { return static_cast<uint32_t>(std::max(0, rec.DefaultIndex)); }

// Calls fn on the releases and on the test version of each entry in the three lists. Testing
// has_testmap first matters: mutable_testmap alone would create a test version in entries that
// have none.
template <class Fn>
void forEachVersion(WorkshopMgr::Index* index, Fn fn) {
    if (index == nullptr) return;
    for (int type : {WorkshopMgr::kUpload, WorkshopMgr::kCollect, WorkshopMgr::kHistory})
        for (auto& e : *listOf(index, type)) {
            for (auto& v : *e.mutable_versionlist()) fn(v);
            if (e.has_testmap()) fn(*e.mutable_testmap());
        }
}

}  // namespace

// Starting values until a server sends its own. resetLimits puts the same five numbers back at the
// end of an account, so a change here has to be made there as well.
int32_t WorkshopMgr::s_iMaxUploadMapNum = 5;
int32_t WorkshopMgr::s_iMaxCollectMapNum = 20;
int32_t WorkshopMgr::s_iMaxVersionNum = 6;
int32_t WorkshopMgr::s_iMaxDailyUploadTimes = 0;
int32_t WorkshopMgr::s_iCurDailyUploadedTimes = 0;
bool WorkshopMgr::s_bIsOpenCreativeWorkshop = false;
// These three stay 0 until Init fills them, so they mean nothing before the first login.
int32_t WorkshopMgr::s_iMapStyleALL = 0;
int32_t WorkshopMgr::s_iTeamCombineALL = 0;
int32_t WorkshopMgr::s_iOfficialALL = 0;
std::string WorkshopMgr::s_strUploadUrl;
std::string WorkshopMgr::s_strDeleteUrl;
std::string WorkshopMgr::s_strDownloadUrl;

WorkshopMgr& WorkshopMgr::Instance() {
    // Never destroyed: its handlers must not be removed after the connection is gone at exit.
    static WorkshopMgr* instance = new WorkshopMgr();
    return *instance;
}

WorkshopMgr::WorkshopMgr() { ClearData(); }

// Handlers go first, so none can be called on data already cleared. Unlike Deinit, this path
// writes nothing to disk.
WorkshopMgr::~WorkshopMgr() {
    UnregisterProtoAndEvent();
    ClearData();
}

// Returns the clock that was in use so the caller can put it back later; null selects the system
// clock again.
WorkshopMgr::UnixClock WorkshopMgr::setUnixClock(UnixClock clock) {
    UnixClock previous = g_clock;
    g_clock = clock != nullptr ? clock : &systemUnixNow;
    return previous;
}

int64_t WorkshopMgr::UnixNow() { return g_clock(); }

// ---- lifecycle

void WorkshopMgr::Init() {
    const std::string user = RoleInfoManager::s_Instance.m_selfInfo.userId;
    // Init runs at every login of a session. The same user again: what is held is saved before
    // the folder is read, so no change is lost. Another user: the previous account is closed
    // as a logout closes it (its index saved into its own folder) and the new one starts clean.
    if (m_pWorkshopMapInfo != nullptr) {
        if (user == m_strIndexUserId)
            SaveLocalMapInfo();
        else
            Deinit();
    }
    // Set after the branch above, because the index being saved there still belongs to the earlier
    // user.
    m_strIndexUserId = user;
    const std::string external = DeviceManager::s_Instance.GetExternalDir();
    // Emptied only now: the save above, direct or through Deinit, still needed the old folder. If
    // it stays empty, SaveLocalMapInfo does nothing and LocalFilePath gives no path, so the
    // session runs from memory alone.
    m_strWorkshopDir.clear();
    // The id becomes one component of the path, so an id that is no plain file name is refused as
    // a folder.
    if (!IsPlainFileName(user)) {
        engine::log("WorkshopMgr::Init: user id \"%s\" names no folder; nothing is saved", user.c_str());
    } else if (external.empty()) {
        engine::log("WorkshopMgr::Init: no external directory; nothing is saved");
    } else {
        // The closing slash is relied on: file names are appended to this string directly. User
        // "42" under "/sd" gives "/sd/Cache/", then FILE_DIR_NAME, then "/42/".
        m_strWorkshopDir = external + "/Cache" + "/" + FILE_DIR_NAME + "/" + user + "/";
        // A failure is just logged and the folder name is kept, since SaveLocalMapInfo tries to
        // create the folder again before it writes.
        if (!engine::FileOps::createDirectory(m_strWorkshopDir))
            engine::log("WorkshopMgr::Init: cannot create %s", m_strWorkshopDir.c_str());
    }
    // The index is in place before the handlers are registered, so a reply finds this user's index
    // and not the previous one.
    LoadLocalMapInfo();
    readCommentOfMapids();
    RegisterProtoAndEvent();
    s_iMapStyleALL = MapStyleAllOfTable();
    s_iTeamCombineALL = 7;
    s_iOfficialALL = 3;
}

// Replaces the index with the one on disk, or with an empty one when there is no folder or the
// read gives nothing. The steps after that bring the loaded data into a usable state before
// listeners are told to redraw.
void WorkshopMgr::LoadLocalMapInfo() {
    // Whatever pointed into the old index is gone with it.
    m_pCurMapInfo = nullptr;
    // -2 means no version at all, the same value GetReleaseVersionIndex returns for a number it
    // cannot find. -1 is kept apart, as the searches report the test version with it.
    m_iCurVersionIndex = -2;
    std::unique_ptr<Index> loaded;
    if (!m_strWorkshopDir.empty())
        loaded.reset(FilePtoHelper::ReadPtoFromFile<Index>((m_strWorkshopDir + SAVE_FILE_NAME).c_str()));
    if (loaded == nullptr) {
        loaded = std::make_unique<Index>();
        InitWorkshopMapInfo(loaded.get());
    }
    // The move has to precede the next steps, because CorrectedAllMapInfo and InitSrvMapList work
    // on the member and not on the local pointer. InitSrvMapList comes last, as it judges the
    // entries by the state they end up in.
    m_pWorkshopMapInfo = std::move(loaded);
    WorkshopUpdateMgr::UpdateAllMapInfo();
    CorrectedAllMapInfo();
    InitSrvMapList();
    // The index read anew and no map current (a login of the same user again, a reconnect's):
    // what drew the old one, a page on the current map among them, draws this one.
    workshop::fireDataUpdate(kUpdateAll, -1, 0);
}

void WorkshopMgr::SaveLocalMapInfo() {
    if (m_strWorkshopDir.empty() || m_pWorkshopMapInfo == nullptr) return;
    // Repeated on each save because the folder may have gone since Init: RepairData removes it and
    // does not create it again.
    engine::FileOps::createDirectory(m_strWorkshopDir);
    if (!FilePtoHelper::WritePtoToFile((m_strWorkshopDir + SAVE_FILE_NAME).c_str(), m_pWorkshopMapInfo.get()))
        engine::log("WorkshopMgr::SaveLocalMapInfo: the index was not written");
}

void WorkshopMgr::RegisterProtoAndEvent() {
    // Init runs again for the same user without a Deinit between, so the earlier registrations are
    // dropped first; otherwise each message would be handled twice.
    UnregisterProtoAndEvent();
    if (auto* bus = Singleton<LogicEventSystem>::ms_Singleton) {
        // The object's address is the key under which UnregisterProtoAndEvent removes the callback
        // again. The event carries an int, and a nonzero value is passed on as true.
        bus->WorkshopDownloadUpdate.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            onCreativeWorkshopDownloadUpdate(static_cast<const IntArgs&>(a).value != 0);
            return true;
        });
        bus->UploadProgressTick.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            onUploadCustomMapOverTime();
            return true;
        });
        // The replies of a lost connection never come: entries left queued would pair the
        // next connection's profiles with the wrong requests.
        bus->LogicNetClosed.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs&) {
            m_dqProfileRequestIsOwn.clear();
            return true;
        });
    }
    using data::LogicLink;
    // The link returned by each registration is kept in m_handlers, which is what
    // UnregisterProtoAndEvent walks to switch them off. A handler added without being stored there
    // would outlive the account.
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSPreUploadMap));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSDeleteMapInWeb));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSSyncMapInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSCollectMap));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSCustomMapInfo));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSCustomMapUrl));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSCustomMapLimit));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSSetMapRank));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSUpdateMapRank));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &WorkshopMgr::processSClearMapRank));
}

void WorkshopMgr::UnregisterProtoAndEvent() {
    if (auto* bus = Singleton<LogicEventSystem>::ms_Singleton) {
        bus->WorkshopDownloadUpdate.UnRegisterCallback(engine::doors::key(), this);
        bus->UploadProgressTick.UnRegisterCallback(engine::doors::key(), this);
        bus->LogicNetClosed.UnRegisterCallback(engine::doors::key(), this);
    }
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    // Emptied so that a second call, as when Init follows Deinit, does not switch the same links
    // off again.
    m_handlers.clear();
}

// Closes the account in a fixed order: transfers end first, then the index is saved, then the
// editors and requests go, and the index itself is released last. m_strWorkshopDir is left set, as
// RepairData still needs it afterwards.
void WorkshopMgr::Deinit() {
    JoinTransfers();
    dropDownloads();
    m_setCommentedMapId.clear();
    m_bUploading = 0;
    m_bUploadReady = 1;
    // Their answers went with the connection: a revert left waiting would run on the next
    // account's map at its first download, a reset would time out in its session.
    m_bRevertPending = 0;
    m_bWaitCustomMapInfo = 0;
    // Has to come before the index is released below and while m_strWorkshopDir still names this
    // account's folder; with either missing the save returns without writing.
    SaveLocalMapInfo();
    resetMapEditor(nullptr);
    m_pPlayEditorMgr.reset();
    m_pDataEditorMgr.reset();
    m_pCustomMapInfo.reset();
    m_mapScoreText.clear();
    m_setRequestInFlight.clear();
    m_setReportedComment.clear();
    forgetRequests();
    UnregisterProtoAndEvent();
    // Nothing of this account stays for the next one: its index, its current map, its
    // playable maps, its transfer tokens and the limits its server sent.
    m_pCurMapInfo = nullptr;
    // Pointer and version index are reset together, ahead of the index they refer to, so neither
    // is left naming a released entry.
    m_iCurVersionIndex = -2;
    m_pWorkshopMapInfo.reset();
    m_vecSrvMapId.clear();
    m_strUploadToken.clear();
    m_strDeleteToken.clear();
    resetLimits();
    // The index went: an open room lobby's collected maps, still up for the rest of a
    // logout's frame, are laid out again from none.
    workshop::fireDataUpdate(kUpdateAll, -1, 0);
}

void WorkshopMgr::resetLimits() {
    s_iMaxUploadMapNum = 5;
    s_iMaxCollectMapNum = 20;
    s_iMaxVersionNum = 6;
    s_iMaxDailyUploadTimes = 0;
    s_iCurDailyUploadedTimes = 0;
}

// Drops the index and the editors without saving. Used where there is nothing to keep: on
// construction and, after the handlers are gone, on destruction.
void WorkshopMgr::ClearData() {
    m_pCurMapInfo = nullptr;
    m_iCurVersionIndex = -2;
    m_pWorkshopMapInfo.reset();
    deleteEditors();
}

void WorkshopMgr::RepairData() {
    // The comment marks are the player's, not the workshop data's: the reset keeps them.
    std::set<uint64_t> marks = std::move(m_setCommentedMapId);
    // Deinit writes the index into the folder, and creates the folder if needed, so the removal
    // has to follow it. In the other order the old index would be back on disk after the reset.
    Deinit();
    m_setCommentedMapId = std::move(marks);
    if (!m_strWorkshopDir.empty()) engine::FileOps::removeDirectory(m_strWorkshopDir);
    m_pWorkshopMapInfo = std::make_unique<Index>();
    InitWorkshopMapInfo(m_pWorkshopMapInfo.get());
    m_vecSrvMapId.clear();
    // Deinit took the handlers away, and the same account goes on after a reset, so they are
    // registered again here.
    RegisterProtoAndEvent();
    m_bWaitCustomMapInfo = 0;
}

void WorkshopMgr::update(float dt) {
    // Transfers and downloads advance on each call, whether or not a reply is being waited for,
    // which is why they stand before the early return.
    drainTransfers();
    downloadStep();
    if (!m_bWaitCustomMapInfo) return;
    m_fWaitCustomMapInfoTime += dt;
    // The wait ends in the first frame that passes the limit; a total exactly equal to it still
    // waits.
    if (!(m_fWaitCustomMapInfoTime > MAX_WAIT_TIME_FOR_SERVER_MSG)) return;
    // Cleared before the events and the tip, so the time-out is reported once and not again in the
    // next frame.
    m_bWaitCustomMapInfo = 0;
    workshop::fireProgress(-1);
    // The wait for the list is over, as its answer ends it: the page that asked stops waiting
    // (its window closes, and its reset may be asked again).
    workshop::fireDataUpdate(-1, -1, 0);
    data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kProfileTimeoutText));
}

// ---- files

bool WorkshopMgr::IsPlainFileName(const std::string& name) { return LogicWorkshopMgr::IsPlainFileName(name); }

// Style masks are split up by LogicWorkshopMgr but collected by MapStyleAllOfTable through this
// class's own constant. Both must name the same table record, or the full mask and its parsed
// choices would disagree.
static_assert(WorkshopMgr::kMapStyleEnumParam == LogicWorkshopMgr::kMapStyleEnumParam);

int WorkshopMgr::GetParamConfigId(int updateType) { return LogicWorkshopMgr::GetParamConfigId(updateType); }

void WorkshopMgr::ParseMapStyleAsEnumIndex(std::vector<int>& out, int mask) {
    LogicWorkshopMgr::ParseMapStyleAsEnumIndex(out, mask);
}

void WorkshopMgr::GetDataObjectVisibleParamList(int configId, int visibility,
                                                std::vector<const config::mapeditor::ParamConfig*>& out) {
    // The int is cast without a range check, so it has to be one of the ParamVisibility values.
    LogicWorkshopMgr::GetDataObjectVisibleParamList(configId, static_cast<LogicWorkshopMgr::ParamVisibility>(visibility),
                                                    out);
}

std::string WorkshopMgr::TranslateEnumValue(int index, const config::mapeditor::EnumTypeParamConfig* record) {
    return LogicWorkshopMgr::TranslateEnumValue(index, record);
}

std::string WorkshopMgr::getDisplayStr(float value, bool decimals, bool percent, bool sign, float scale) {
    return LogicWorkshopMgr::GetDisplayStr(value, decimals, percent, sign, scale);
}

// Gives the full path, or an empty string when there is no folder, no name, or a name that is not
// plain. Callers treat the empty result as "this version has no file", so every access to a
// version's file should go through here.
std::string WorkshopMgr::LocalFilePath(const std::string& name) const {
    if (m_strWorkshopDir.empty() || name.empty()) return {};
    if (!IsPlainFileName(name)) {
        engine::log("WorkshopMgr: the local file name \"%s\" is not a plain name; the version has no file",
                    name.c_str());
        return {};
    }
    return m_strWorkshopDir + name;
}

bool WorkshopMgr::LocalFileExists(const std::string& name) const {
    const std::string path = LocalFilePath(name);
    return !path.empty() && engine::FileOps::isFileExist(path);
}

// Does nothing when the name yields no path or the file is absent. The version's localfilename is
// not touched; the callers blank or clear it themselves.
void WorkshopMgr::RemoveLocalFile(const std::string& name) const {
    const std::string path = LocalFilePath(name);
    if (!path.empty() && engine::FileOps::isFileExist(path)) engine::FileOps::removeFile(path);
}

// Answers whether a version in any list carries the name, even if no such file exists yet. Without
// an index the answer is no.
bool WorkshopMgr::IsNamedByIndex(const std::string& name) const {
    bool named = false;
    forEachVersion(m_pWorkshopMapInfo.get(), [&](VersionInfo& v) { named = named || v.localfilename() == name; });
    return named;
}

// A name is free only if neither a file nor a version uses it; InitTestVersion hands out names
// before the file is written, so looking at the disk is not enough. At time 1700000000 the results
// are "1700000000", then "1700000000_1", then "1700000000_2". The name is not reserved by this
// call: until it is stored in the index or its file exists, a second call in the same second may
// return it again.
std::string WorkshopMgr::NewLocalFileName() const {
    auto taken = [&](const std::string& name) { return LocalFileExists(name) || IsNamedByIndex(name); };
    const std::string base = std::to_string(UnixNow());
    if (!taken(base)) return base;
    for (int n = 1;; ++n) {
        std::string name = base + "_" + std::to_string(n);
        if (!taken(name)) return name;
    }
}

// Combines the values of all choices into one mask: "1", "2" and "4" give 7. Null choices are
// skipped, and a missing record gives 0.
int32_t WorkshopMgr::MapStyleAllOfTable() {
    int32_t all = 0;
    if (const auto* rec = enumParam(kMapStyleEnumParam))
        for (const auto& c : rec->Choices)
            if (c != nullptr) all |= util::textToInt(c->Value);
    return all;
}

// ---- index entries

void WorkshopMgr::InitWorkshopMapInfo(Index* index) {
    if (index == nullptr) return;
    index->Clear();
    // Place 0 of the history list belongs to the temporary map, so the ring of replaceable places
    // starts at 1.
    index->set_nextplaceposforhistorylist(1);
}

void WorkshopMgr::InitMapInfo(MapInfo* entry, int type) {
    if (entry == nullptr) return;
    entry->Clear();
    entry->set_mapid(0);
    entry->set_authoruserid("");
    entry->set_authorname("");
    entry->set_headicon(0);
    entry->set_createtime(0);
    // An invalid type is not stored; the field then keeps the default that Clear gave it.
    if (pto::mapeditor::MapType_IsValid(type)) entry->set_type(static_cast<pto::mapeditor::MapType>(type));
    // The version list has no temporary first element, so its ring starts at 0, unlike the history
    // list's.
    entry->set_nextplaceposforversionlist(0);
}

void WorkshopMgr::InitVersionInfo(VersionInfo* version) {
    if (version == nullptr) return;
    version->Clear();
    version->set_mapname("");
    version->set_mapdesc("");
    version->set_rule("");
    version->set_localfilename("");
    version->set_versionflag(pto::mapeditor::VersionFlag_0);
    // The same state DelLocalMapData leaves after dropping a file unconditionally. InitSrvMapList
    // accepts state 0 alone, so a blank version never makes its map playable.
    version->set_state(pto::mapeditor::LocalFileState_3);
    version->set_icon(0);
    version->set_mapstyle(0);
}

void WorkshopMgr::InitTestVersion(MapInfo* entry) {
    if (entry == nullptr) return;
    VersionInfo* test = entry->mutable_testmap();
    InitVersionInfo(test);
    // Claims a name for a file that does not exist yet. It follows InitVersionInfo, which would
    // blank it.
    test->set_localfilename(Instance().NewLocalFileName());
    test->set_version(0);
    test->set_state(pto::mapeditor::LocalFileState_3);
    test->set_mapstyle(1);
    test->set_versionflag(pto::mapeditor::VersionFlag_0);
    auto text = [](int id) { return zeph::xconf::TableConfigs::get<cfg::TextTypeParamConfig>(id); };
    // Each default is optional: where the table has no record, the empty text or the icon 0 from
    // InitVersionInfo stays.
    if (const auto* r = text(kMapNameTextParam)) test->set_mapname(r->DefaultText);
    if (const auto* r = text(kMapDescTextParam)) test->set_mapdesc(r->DefaultText);
    if (const auto* r = text(kRuleTextParam)) test->set_rule(r->DefaultText);
    if (const auto* r = enumParam(kCoverEnumParam)) test->set_icon(defaultCover(*r));
}

// Returns a blank version inside the entry. Below the limit one is appended; at the limit the
// version at the ring position is overwritten and its file deleted. With a limit of 6, six
// versions and position 5, version 5 is reused and the position wraps from 6 to 0. Appending does
// not move the position, so in an entry set up by InitMapInfo the first reuse takes index 0.
WorkshopMgr::VersionInfo* WorkshopMgr::AddVersionInfo(MapInfo* entry) {
    if (entry == nullptr) return nullptr;
    // A limit of 0 (or less) would leave no place to reuse.
    const int max = std::max(1, s_iMaxVersionNum);
    VersionInfo* version = nullptr;
    if (entry->versionlist_size() < max) {
        version = entry->add_versionlist();
    } else {
        // The position is clamped against the list as it is: a damaged index or a lower
        // limit may leave it past the end.
        uint32_t place = entry->nextplaceposforversionlist();
        if (place >= static_cast<uint32_t>(entry->versionlist_size())) place = 0;
        version = entry->mutable_versionlist(static_cast<int>(place));
        uint32_t next = place + 1;
        if (next >= static_cast<uint32_t>(max)) next = 0;
        entry->set_nextplaceposforversionlist(next);
        // The file goes before Clear, because Clear erases the name needed to find it.
        if (!version->localfilename().empty()) Instance().RemoveLocalFile(version->localfilename());
        version->Clear();
    }
    InitVersionInfo(version);
    return version;
}

// Gives dst a file of its own under a new name, so that deleting one version's file never takes
// the other's. With onlyFile the remaining fields of dst stay as they are.
void WorkshopMgr::CopyOneVersion(VersionInfo* dst, const VersionInfo* src, bool onlyFile) {
    if (dst == nullptr || src == nullptr) return;
    const std::string srcName = src->localfilename();
    if (!onlyFile && dst != src) dst->CopyFrom(*src);
    WorkshopMgr& mgr = Instance();
    if (!srcName.empty() && mgr.LocalFileExists(srcName)) {
        const std::string name = mgr.NewLocalFileName();
        if (FileUtilsExt::getInstance()->CopyFile(mgr.LocalFilePath(srcName), mgr.LocalFilePath(name))) {
            dst->set_localfilename(name);
            return;
        }
        engine::log("WorkshopMgr: copying %s failed; the copy has no file", srcName.c_str());
    }
    // Reached when the source has no file or copying failed. The name is blanked rather than left
    // equal to the source's, as a shared name would let one version delete the other's file. The
    // state field is not adjusted here.
    dst->set_localfilename("");
}

// After the entry is copied whole, its versions still carry the source's file names; the loop then
// replaces each with the name of a fresh copy.
void WorkshopMgr::CopyOneMap(MapInfo* dst, const MapInfo* src, bool onlyFiles) {
    if (dst == nullptr || src == nullptr || dst == src) return;
    if (!onlyFiles) dst->CopyFrom(*src);
    for (int i = 0; i < src->versionlist_size(); ++i) {
        // Matters with onlyFiles, when dst may have fewer versions than src. With one against
        // three, the missing second and third are added as full copies before their files are
        // handled. Versions dst has beyond those of src are kept.
        while (dst->versionlist_size() <= i) {
            const int next = dst->versionlist_size();
            dst->add_versionlist()->CopyFrom(src->versionlist(next));
        }
        CopyOneVersion(dst->mutable_versionlist(i), &src->versionlist(i), true);
    }
    // dst always ends up with a test version. If src has none, src->testmap() reads as the default
    // message, whose empty name leaves dst's test version without a file.
    CopyOneVersion(dst->mutable_testmap(), &src->testmap(), true);
}

// Orders the releases by rising version number: 3, 1, 2 becomes 1, 2, 3. Equal numbers are not
// swapped, which keeps their order and lets the loop end. Positions change, so a version index
// taken before the sort has to be found again by number.
void WorkshopMgr::SortVersionList(MapInfo* entry) {
    if (entry == nullptr || entry->versionlist_size() < 2) return;
    auto* list = entry->mutable_versionlist();
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < list->size(); ++i)
            if (list->Get(i).version() > list->Get(i + 1).version()) {
                list->SwapElements(i, i + 1);
                swapped = true;
            }
    }
}

// Replaces an icon that is past the end of the cover table with the default cover: with 10
// choices, icon 9 stays and icon 10 is replaced. False means there was no version or no table, not
// that nothing needed correcting.
bool WorkshopMgr::CorrectedVersionInfo(VersionInfo* version) {
    if (version == nullptr) return false;
    const auto* covers = enumParam(kCoverEnumParam);
    if (covers == nullptr) return false;
    if (version->icon() >= covers->Choices.size()) version->set_icon(defaultCover(*covers));
    return true;
}

void WorkshopMgr::CorrectedAllMapInfo() {
    if (m_pWorkshopMapInfo == nullptr) return;
    for (int type : {kUpload, kCollect, kHistory})
        for (auto& e : *listOf(m_pWorkshopMapInfo.get(), type)) {
            for (auto& v : *e.mutable_versionlist()) CorrectedVersionInfo(&v);
            // Creates an empty test version in entries without one, so after a load each entry has
            // a test version.
            CorrectedVersionInfo(e.mutable_testmap());
        }
}

// Turns a version number into its position in the list, taking the first if a number occurs twice.
// The failure value is -2 because -1 already stands for the test version.
int WorkshopMgr::GetReleaseVersionIndex(const MapInfo* entry, uint32_t number) {
    if (entry == nullptr) return -2;
    for (int i = 0; i < entry->versionlist_size(); ++i)
        if (entry->versionlist(i).version() == number) return i;
    return -2;
}

// Copies a map, files included, into the history list and returns false when none of its versions
// has a file on disk. DelMapInfo then falls back to the temporary place. The source entry and its
// files are left alone.
bool WorkshopMgr::AddHistoryMapInfo(MapInfo* entry) {
    if (entry == nullptr || m_pWorkshopMapInfo == nullptr) return false;
    bool hasFile = false;
    for (const auto& v : entry->versionlist()) hasFile = hasFile || LocalFileExists(v.localfilename());
    if (!hasFile && entry->has_testmap()) hasFile = LocalFileExists(entry->testmap().localfilename());
    if (!hasFile) return false;

    Entries* history = m_pWorkshopMapInfo->mutable_historylist();
    MapInfo* target = nullptr;
    // The current map, when it is the place the ring takes over.
    bool currentEvicted = false;
    uint64_t evictedId = 0;
    uint32_t currentNumber = 0;
    // The list holds kHistoryPlaces entries plus the temporary one at position 0, hence the + 1.
    // Until it is full, entries are simply added.
    if (history->size() < kHistoryPlaces + 1) {
        target = history->Add();
        InitMapInfo(target, kHistory);
    } else {
        uint32_t place = m_pWorkshopMapInfo->nextplaceposforhistorylist();
        // A stored position of 0 or past the end restarts at 1, so the temporary entry is never
        // evicted. With three places the ring runs 1, 2, 3, 1.
        if (place == 0 || place > static_cast<uint32_t>(kHistoryPlaces)) place = 1;
        target = history->Mutable(static_cast<int>(place));
        m_pWorkshopMapInfo->set_nextplaceposforhistorylist(place + 1 > static_cast<uint32_t>(kHistoryPlaces) ? 1 : place + 1);
        // The id and version number of the evicted map are noted now, since InitMapInfo below
        // wipes them from the entry.
        currentEvicted = m_pCurMapInfo == target;
        evictedId = target->mapid();
        if (currentEvicted && m_iCurVersionIndex >= 0 && m_iCurVersionIndex < target->versionlist_size())
            currentNumber = target->versionlist(m_iCurVersionIndex).version();
        DelSrvMap(target->mapid());
        // Deletes the files while the entry still names them; after InitMapInfo nothing would lead
        // to them any more.
        DelLocalMapData(target, true);
        InitMapInfo(target, kHistory);
    }
    // A size of 1 means the list was empty, so the entry just added sits at position 0 and a
    // second one is needed for the map.
    if (history->size() == 1) {
        // The first entry stays the temporary one.
        target = history->Add();
        InitMapInfo(target, kHistory);
    }
    CopyOneMap(target, entry, false);
    // CopyOneMap brought along the type of the source's list, and DelMapInfo relies on the type to
    // find the list an entry lives in.
    target->set_type(pto::mapeditor::MapType_2);
    // If the incoming map has the evicted one's id, the place still holds the current map and the
    // pointer can stay.
    if (currentEvicted && target->mapid() != evictedId) {
        // The place now holds another map: the current one goes on with another entry of its
        // own, on the same version, or is dropped; it never names the newcomer. A map never
        // uploaded has no id to find it by.
        MapInfo* own = evictedId != 0 ? GetMapInfoByMapId(evictedId, -1) : nullptr;
        if (own == nullptr || own == target) {
            DeinitCurMapInfo();
        } else {
            m_pCurMapInfo = own;
            // Positions may differ between two entries of the same map, so the release is found by
            // its number and becomes -2 if this entry lacks it. A negative index is kept as it is.
            if (m_iCurVersionIndex >= 0) m_iCurVersionIndex = GetReleaseVersionIndex(own, currentNumber);
        }
    }
    return true;
}

WorkshopMgr::MapInfo* WorkshopMgr::GetHistoryMapInfoByMapId(uint64_t id) { return GetMapInfoByMapId(id, kHistory); }

// Puts a copy of the map in history place 0, or empties that place when entry is null. The index
// and the place are created if they do not exist yet.
void WorkshopMgr::SetTmpMapInfo(const MapInfo* entry) {
    if (m_pWorkshopMapInfo == nullptr) {
        m_pWorkshopMapInfo = std::make_unique<Index>();
        InitWorkshopMapInfo(m_pWorkshopMapInfo.get());
    }
    Entries* history = m_pWorkshopMapInfo->mutable_historylist();
    if (history->empty()) InitMapInfo(history->Add(), kHistory);
    MapInfo* temp = history->Mutable(0);
    // Passing the temporary entry itself must stop here, as the next step would delete the very
    // files that are to be copied.
    if (entry == temp) {
        temp->set_type(pto::mapeditor::MapType_2);
        return;
    }
    // Read before the entry is overwritten; it is what the current map is looked up by at the end.
    const uint64_t oldId = temp->mapid();
    // The old files are removed before the copy replaces the names that lead to them.
    DelLocalMapData(temp, true);
    if (entry != nullptr)
        CopyOneMap(temp, entry, false);
    else
        InitMapInfo(temp, kHistory);
    temp->set_type(pto::mapeditor::MapType_2);
    if (m_pCurMapInfo == temp) m_pCurMapInfo = GetMapInfoByMapId(oldId, -1);
}

// Removes an entry and its files from its list. With keepHistory an uploaded or collected map is
// first copied to history, or to the temporary place if it has no file, and its id stays in the
// playable list; otherwise the id is taken out. The caller must not use the entry pointer
// afterwards.
void WorkshopMgr::DelMapInfo(MapInfo* entry, bool keepHistory) {
    if (entry == nullptr) return;
    const int type = entry->type();
    const uint64_t id = entry->mapid();
    if (type == kHistory || !keepHistory) {
        DelSrvMap(id);
    } else if (!AddHistoryMapInfo(entry)) {
        SetTmpMapInfo(entry);
    }
    // Comes after the history copy, which made its own files; deleting first would leave nothing
    // to copy.
    DelLocalMapData(entry, true);
    if (m_pCurMapInfo == entry) {
        // The current map moves on to a history entry with the same id if there is one, and is
        // none otherwise. The entry being removed is passed over, since it may itself be in that
        // list.
        m_pCurMapInfo = nullptr;
        if (Entries* history = listOf(m_pWorkshopMapInfo.get(), kHistory))
            for (auto& e : *history)
                if (&e != entry && e.mapid() == id) {
                    m_pCurMapInfo = &e;
                    break;
                }
    }
    Entries* list = listOf(m_pWorkshopMapInfo.get(), type);
    if (list == nullptr) return;
    for (int i = 0; i < list->size(); ++i) {
        if (list->Mutable(i) != entry) continue;
        // The last entry takes the place; swapping the pointers keeps the current map on
        // its content wherever that moves.
        list->SwapElements(i, list->size() - 1);
        list->RemoveLast();
        return;
    }
}

// With all set, every named file is dropped and the version goes to state 3. Without it, just
// versions that have a mapurl lose their file and go to state 1; a version without one keeps its
// file, as the index holds no address to fetch it from again.
void WorkshopMgr::DelLocalMapData(MapInfo* entry, bool all) {
    if (entry == nullptr) return;
    auto drop = [&](VersionInfo& v) {
        if (v.localfilename().empty() || !(all || !v.mapurl().empty())) return;
        RemoveLocalFile(v.localfilename());
        // The name is blanked with the file, so it no longer counts as taken in IsNamedByIndex.
        v.set_localfilename("");
        v.set_state(all ? pto::mapeditor::LocalFileState_3 : pto::mapeditor::LocalFileState_1);
    };
    for (auto& v : *entry->mutable_versionlist()) drop(v);
    drop(*entry->mutable_testmap());
}

// Puts the most recently played map first: times 10, 30, 20 become 30, 20, 10. SwapElements
// exchanges pointers, so m_pCurMapInfo still points to the same map after the sort.
void WorkshopMgr::SortCollectMapList() {
    Entries* list = listOf(m_pWorkshopMapInfo.get(), kCollect);
    if (list == nullptr || list->size() < 2) return;
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 0; i + 1 < list->size(); ++i)
            if (list->Get(i).lastplaytime() < list->Get(i + 1).lastplaytime()) {
                list->SwapElements(i, i + 1);
                swapped = true;
            }
    }
}

// Turns a URL path into one file name, "a/b/c" into "a-b-c", since a slash would otherwise read as
// a folder. Other characters stay, and LocalFilePath still checks the result.
std::string WorkshopMgr::GetLocalFileName(const std::string& url) {
    std::string name = url;
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// ---- lookups

namespace {

// Common walk behind the lookups by file name and by URL. scopeOf decides for each list whether
// releases, the test version or both are compared. The first list with a match wins, so a map
// found under uploads hides its copy in history.
MapInfo* searchLists(WorkshopMgr::Index* index, int type, Field field, const std::string& key, int* outIndex,
                     Versions (*scopeOf)(int list)) {
    for (int list : searchOrder(type))
        if (MapInfo* e = findEntry(listOf(index, list), scopeOf(list), field, key, outIndex)) return e;
    return nullptr;
}

Versions both(int) { return Versions::kBoth; }
Versions testOnly(int) { return Versions::kTest; }
// By local file name the test lookups still try an own map's releases.
Versions testByName(int list) { return list == WorkshopMgr::kUpload ? Versions::kBoth : Versions::kTest; }

}  // namespace

// outIndex receives the release position or -1 for the test version, and may be null. The three
// variants below merely fix the list.
WorkshopMgr::MapInfo* WorkshopMgr::GetMapInfoByLocalFileName(const std::string& name, int* outIndex, int type) {
    return searchLists(m_pWorkshopMapInfo.get(), type, &VersionInfo::localfilename, name, outIndex, &both);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetUploadMapInfoByLocalFileName(const std::string& name, int* outIndex) {
    return GetMapInfoByLocalFileName(name, outIndex, kUpload);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetCollectMapInfoByLocalFileName(const std::string& name, int* outIndex) {
    return GetMapInfoByLocalFileName(name, outIndex, kCollect);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetHistoryMapInfoByLocalFileName(const std::string& name, int* outIndex) {
    return GetMapInfoByLocalFileName(name, outIndex, kHistory);
}
// No index is reported, and for uploaded maps a release may have matched, so a result does not
// prove that the name belongs to the test version.
WorkshopMgr::MapInfo* WorkshopMgr::GetTestMapInfoByLocalFileName(const std::string& name, int type) {
    return searchLists(m_pWorkshopMapInfo.get(), type, &VersionInfo::localfilename, name, nullptr, &testByName);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestUploadMapInfoByLocalFileName(const std::string& name) {
    return GetTestMapInfoByLocalFileName(name, kUpload);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestCollectMapInfoByLocalFileName(const std::string& name) {
    return GetTestMapInfoByLocalFileName(name, kCollect);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestHistoryMapInfoByLocalFileName(const std::string& name) {
    return GetTestMapInfoByLocalFileName(name, kHistory);
}
// This and the two lookups after it search a single entry, and return null for a null entry.
WorkshopMgr::VersionInfo* WorkshopMgr::GetReleaseVersionInfoByLocalFileName(MapInfo* entry, const std::string& name,
                                                                            int* outIndex) {
    return findVersion(entry, Versions::kRelease, &VersionInfo::localfilename, name, outIndex);
}
WorkshopMgr::VersionInfo* WorkshopMgr::GetTestVersionInfoByLocalFileName(MapInfo* entry, const std::string& name,
                                                                         int* outIndex) {
    return findVersion(entry, Versions::kTest, &VersionInfo::localfilename, name, outIndex);
}
WorkshopMgr::VersionInfo* WorkshopMgr::GetVersionInfoByLocalFileName(MapInfo* entry, const std::string& name,
                                                                     int* outIndex) {
    return findVersion(entry, Versions::kBoth, &VersionInfo::localfilename, name, outIndex);
}

WorkshopMgr::MapInfo* WorkshopMgr::GetMapInfoByUrl(const std::string& url, int* outIndex, int type) {
    return searchLists(m_pWorkshopMapInfo.get(), type, &VersionInfo::mapurl, url, outIndex, &both);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetUploadMapInfoByUrl(const std::string& url, int* outIndex) {
    return GetMapInfoByUrl(url, outIndex, kUpload);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetCollectMapInfoByUrl(const std::string& url, int* outIndex) {
    return GetMapInfoByUrl(url, outIndex, kCollect);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetHistoryMapInfoByUrl(const std::string& url, int* outIndex) {
    return GetMapInfoByUrl(url, outIndex, kHistory);
}
// Compares test versions alone in every list; unlike the lookup by file name, uploaded maps get no
// try at their releases.
WorkshopMgr::MapInfo* WorkshopMgr::GetTestMapInfoByUrl(const std::string& url, int type) {
    return searchLists(m_pWorkshopMapInfo.get(), type, &VersionInfo::mapurl, url, nullptr, &testOnly);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestUploadMapInfoByUrl(const std::string& url) {
    return GetTestMapInfoByUrl(url, kUpload);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestCollectMapInfoByUrl(const std::string& url) {
    return GetTestMapInfoByUrl(url, kCollect);
}
WorkshopMgr::MapInfo* WorkshopMgr::GetTestHistoryMapInfoByUrl(const std::string& url) {
    return GetTestMapInfoByUrl(url, kHistory);
}
WorkshopMgr::VersionInfo* WorkshopMgr::GetReleaseVersionInfoByUrl(MapInfo* entry, const std::string& url,
                                                                  int* outIndex) {
    return findVersion(entry, Versions::kRelease, &VersionInfo::mapurl, url, outIndex);
}
WorkshopMgr::VersionInfo* WorkshopMgr::GetTestVersionInfoByUrl(MapInfo* entry, const std::string& url, int* outIndex) {
    return findVersion(entry, Versions::kTest, &VersionInfo::mapurl, url, outIndex);
}
WorkshopMgr::VersionInfo* WorkshopMgr::GetVersionInfoByUrl(MapInfo* entry, const std::string& url, int* outIndex) {
    return findVersion(entry, Versions::kBoth, &VersionInfo::mapurl, url, outIndex);
}

// Returns the first match in the order uploads, collected, history. InitMapInfo gives new entries
// the id 0, so 0 names no particular map; AddHistoryMapInfo checks for it before searching.
WorkshopMgr::MapInfo* WorkshopMgr::GetMapInfoByMapId(uint64_t id, int type) {
    for (int list : searchOrder(type))
        if (Entries* entries = listOf(m_pWorkshopMapInfo.get(), list))
            for (auto& e : *entries)
                if (e.mapid() == id) return &e;
    return nullptr;
}
WorkshopMgr::MapInfo* WorkshopMgr::GetUploadMapInfoByMapId(uint64_t id) { return GetMapInfoByMapId(id, kUpload); }
WorkshopMgr::MapInfo* WorkshopMgr::GetCollectMapInfoByMapId(uint64_t id) { return GetMapInfoByMapId(id, kCollect); }

// ---- playable map list

void WorkshopMgr::InitSrvMapList() {
    // Rebuilds the list from the index. A map counts as playable when its last release is in state
    // 0 and its file is really on disk; earlier releases and the test version do not count.
    m_vecSrvMapId.clear();
    for (int type : {kUpload, kCollect, kHistory})
        if (Entries* list = listOf(m_pWorkshopMapInfo.get(), type))
            for (const auto& e : *list) {
                // Also guards the access below, where an empty list would give the position -1.
                if (e.versionlist_size() == 0) continue;
                const VersionInfo& last = e.versionlist(e.versionlist_size() - 1);
                if (last.state() == pto::mapeditor::LocalFileState_0 && LocalFileExists(last.localfilename()))
                    m_vecSrvMapId.push_back(e.mapid());
            }
}

void WorkshopMgr::AddSrvMap(uint64_t id) {
    // An id already present is not added again, so repeated calls leave one entry.
    if (GetSrvMapIndexById(id) < 0) m_vecSrvMapId.push_back(id);
}

void WorkshopMgr::DelSrvMap(uint64_t id) {
    auto it = std::find(m_vecSrvMapId.begin(), m_vecSrvMapId.end(), id);
    if (it != m_vecSrvMapId.end()) m_vecSrvMapId.erase(it);
}

// Returns -1 for an unknown id. DelSrvMap closes the gap it makes, so positions of later ids drop
// by one and should not be kept across a removal.
int WorkshopMgr::GetSrvMapIndexById(uint64_t id) const {
    auto it = std::find(m_vecSrvMapId.begin(), m_vecSrvMapId.end(), id);
    return it == m_vecSrvMapId.end() ? -1 : static_cast<int>(it - m_vecSrvMapId.begin());
}
