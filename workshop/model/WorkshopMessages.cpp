// The workshop manager's requests to the logic server, its message handlers, and the two
// conversions between the server's map details and the entries of the local map index.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/WebAddress.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
namespace me = pto::mapeditor;

// Profile requests remembered for the owner check; more unanswered ones than this are stale.
constexpr std::size_t kMaxPendingProfiles = 16;

// A reference to the role manager's own field, so it follows a change of player. It can be empty,
// which is why the profile request checks for that before it compares ids.
const std::string& selfId() { return RoleInfoManager::s_Instance.m_selfInfo.userId; }

using workshop::fireDataUpdate;
using workshop::fireProgress;

// Larger counts stop at the int32 maximum instead of turning negative: 3,000,000,000 becomes
// 2,147,483,647, while 20 stays 20.
int32_t clampToInt(uint64_t value) {
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

// A server address for one of the statics: empty keeps the old one, another scheme is refused.
void takeAddress(std::string& target, const std::string& url, const char* what) {
    if (url.empty()) return;
    if (!workshop::IsWebAddress(url)) {
        engine::log("WorkshopMgr: the %s address %s is neither http nor https; the old one stays", what,
                    workshop::AddressForLog(url).c_str());
        return;
    }
    target = url;
}

}  // namespace

// ---- requests

bool WorkshopMgr::SendGetMapInfoCmd(uint64_t mapId, int32_t groupId) {
    // The request goes out with a group only when groupId is above 0; for 0 or a negative number
    // the field stays unset rather than being cast to a huge unsigned value. The result only says
    // whether the link took the message; the details arrive later through a handler.
    me::CGetMapInfo msg;
    msg.set_mapid(mapId);
    if (groupId > 0) msg.set_groupid(static_cast<uint32_t>(groupId));
    return data::LogicLink::send(msg);
}

// Asks for a player's profile, the player's own when userId is empty. Each request sent leaves one
// mark in m_dqProfileRequestIsOwn, and processSCustomMapInfo takes one mark off per answer, so the
// two are paired purely by order.
bool WorkshopMgr::SendCustomMapInfoCmd(int reason, const std::string& userId) {
    if (!me::CustomMapInfoRequestReason_IsValid(reason)) {
        engine::log("WorkshopMgr: profile request reason %d is unknown; not sent", reason);
        return false;
    }
    me::CCustomMapInfo msg;
    msg.set_userid(userId.empty() ? selfId() : userId);
    msg.set_type(static_cast<me::CustomMapInfoRequestReason>(reason));
    if (!data::LogicLink::send(msg)) return false;
    // Marked only after the send succeeded, since a refused request gets no answer and its mark
    // would shift all later pairings. With no player id known yet, two empty ids would compare
    // equal, hence the first test.
    m_dqProfileRequestIsOwn.push_back(!selfId().empty() && msg.userid() == selfId());
    // At most 16 marks stay: adding the 17th drops the oldest one.
    if (m_dqProfileRequestIsOwn.size() > kMaxPendingProfiles) m_dqProfileRequestIsOwn.pop_front();
    // Only a queued reset waits for its answer: a refused one has nothing to time out.
    if (reason == me::CustomMapInfoRequestReason_1) {
        // The clock restarts from zero with each such request, so time counted for an earlier wait
        // does not shorten this one.
        m_fWaitCustomMapInfoTime = 0.f;
        m_bWaitCustomMapInfo = 1;
    }
    return true;
}

bool WorkshopMgr::SendCollectMapCmd(uint64_t mapId, bool collect) {
    me::CCollectMap msg;
    msg.set_mapid(mapId);
    msg.set_collect(collect);
    return data::LogicLink::send(msg);
}

bool WorkshopMgr::SendDeleteMapCmd(uint64_t mapId) {
    // Id 0 stands for a map the server has not numbered; it exists only on this client.
    if (mapId == 0) {
        engine::log("WorkshopMgr: a map never uploaded has nothing to delete on the server");
        return false;
    }
    me::CDeleteMap msg;
    msg.set_mapid(mapId);
    if (!data::LogicLink::send(msg)) return false;
    // processSDeleteMapInWeb acts only on ids found here, so the id goes in only once the request
    // is really queued. It is a set: two requests for one map leave a single id, which the first
    // answer uses up.
    m_setDeleteRequested.insert(mapId);
    return true;
}

bool WorkshopMgr::SendCustomMapOperationCmd(int act, uint64_t mapId, const std::string& mapPath, int32_t costTime) {
    if (!me::CustomMapAct_IsValid(act)) {
        engine::log("WorkshopMgr: map operation %d is unknown; not sent", act);
        return false;
    }
    me::CCustomMapOperation msg;
    msg.set_act(static_cast<me::CustomMapAct>(act));
    // The report's id field has 32 bits. A cast would cut 4,294,967,297 down to 1 and name another
    // map, so a larger id is left out and the report still goes. Id 0 is left out as well, without
    // a log line.
    if (mapId > std::numeric_limits<uint32_t>::max())
        engine::log("WorkshopMgr: map id %llu does not fit the operation report; left out",
                    static_cast<unsigned long long>(mapId));
    else if (mapId > 0)
        msg.set_mapid(static_cast<uint32_t>(mapId));
    if (!mapPath.empty()) msg.set_mappath(mapPath);
    // A negative duration counts as 0; cast directly, -1 would become 4,294,967,295.
    msg.set_costtime(static_cast<uint32_t>(std::max(0, costTime)));
    return data::LogicLink::send(msg);
}

// ---- handlers

void WorkshopMgr::processSPreUploadMap(const me::SPreUploadMap& msg) {
    if (!m_bPreUploadRequested) {
        // Nobody asked, or the upload that asked has ended (its time-out): whatever map is
        // current now is not the one that asked.
        engine::log("WorkshopMgr: an upload token nobody asked for, or for an upload that ended; ignored");
        return;
    }
    // Cleared before the upload starts, so one request accepts one token and a repeated answer
    // ends at the check above. The token is stored first because UploadFilePost is given no
    // arguments.
    m_bPreUploadRequested = 0;
    m_strUploadToken = msg.token();
    UploadFilePost();
}

void WorkshopMgr::processSDeleteMapInWeb(const me::SDeleteMap& msg) {
    // erase both checks and uses up the request: it returns 0 for an id not waiting, so a second
    // answer for the same map is ignored too.
    if (m_setDeleteRequested.erase(msg.mapid()) == 0) {
        engine::log("WorkshopMgr: a deletion of map %llu nobody asked for; nothing deleted",
                    static_cast<unsigned long long>(msg.mapid()));
        return;
    }
    m_strDeleteToken = msg.token();
    DelFilePost();
    // The entry may already be gone from the index. The web deletion has been posted by then and
    // the windows are still told below; only the removal and the save are skipped.
    if (MapInfo* entry = GetMapInfoByMapId(msg.mapid(), -1)) {
        DelMapInfo(entry, true);
        SaveLocalMapInfo();
    }
    fireDataUpdate(-1, -1, 0);
}

void WorkshopMgr::processSSyncMapInfo(const me::SSyncMapInfo& msg) {
    if (msg.has_mapinfo()) AddCustomMapInfo(msg.mapinfo());
}

void WorkshopMgr::processSCollectMap(const me::SCollectMap& msg) {
    // An un-collection concerns the collected entry only: an own map of that id stays.
    if (!msg.collect())
        if (MapInfo* entry = GetCollectMapInfoByMapId(msg.mapid())) {
            DelMapInfo(entry, true);
            SaveLocalMapInfo();
        }
    // Sent for both directions and also when no entry was found. The values -1, -1, 0 name no
    // particular map or version, unlike the event at the end of AddCustomMapInfo.
    fireDataUpdate(-1, -1, 0);
}

// Takes a profile answer: decides whose it is, merges it into the local index only if it is the
// player's own, then keeps the whole message in either case. Events wait until the end so that
// listeners see the finished state.
void WorkshopMgr::processSCustomMapInfo(const me::SCustomMapInfo& msg) {
    bool answersOwnRequest = false;
    // The oldest mark belongs to this answer. An answer that finds the queue empty counts as not
    // asked for by the player.
    if (!m_dqProfileRequestIsOwn.empty()) {
        answersOwnRequest = m_dqProfileRequestIsOwn.front();
        m_dqProfileRequestIsOwn.pop_front();
    }
    if (m_bWaitCustomMapInfo && msg.requestreason() == me::CustomMapInfoRequestReason_1) {
        // Starts over inside this handler's own call; the handler table allows it.
        const auto pending = m_dqProfileRequestIsOwn;
        // The marks of requests still unanswered are put back after the repair, whatever it does
        // to the queue; otherwise later answers would be paired with the wrong request.
        RepairData();
        m_dqProfileRequestIsOwn = pending;
    }
    // A profile that names nobody is the player's only when it answers a request for the player.
    const bool named = msg.has_authorinfo() && msg.authorinfo().has_authoruserid();
    const bool own = named ? msg.authorinfo().authoruserid() == selfId() : answersOwnRequest;
    bool newUpload = false;
    if (own) {
        if (m_pWorkshopMapInfo == nullptr) {
            m_pWorkshopMapInfo = std::make_unique<Index>();
            InitWorkshopMapInfo(m_pWorkshopMapInfo.get());
        }
        // Finds or creates the entry for one map within the given list only, so a map that is both
        // uploaded and collected has an entry in each list.
        auto merge = [this, &newUpload](const me::DetailMapInfo& d, int type) {
            MapInfo* target = nullptr;
            // The file address is tried before the id, because an entry uploaded from here may
            // still have id 0 and can be recognised only by its address. Test details are looked
            // up among test versions, others among releases.
            if (!d.mapurl().empty())
                target = d.versionflag() == me::VersionFlag_0 ? GetTestMapInfoByUrl(d.mapurl(), type)
                                                               : GetMapInfoByUrl(d.mapurl(), nullptr, type);
            // Id 0 is not searched for: it is shared by all maps without a server number and would
            // match an unrelated one.
            if (target == nullptr && d.mapid() != 0) target = GetMapInfoByMapId(d.mapid(), type);
            if (target == nullptr) {
                target = type == kUpload ? m_pWorkshopMapInfo->add_uploadlist() : m_pWorkshopMapInfo->add_collectlist();
                InitMapInfo(target, type);
                // An upload entry not known before, arriving while an upload runs, is reported as
                // progress 30 further down.
                if (type == kUpload && m_bUploading) newUpload = true;
            }
            DetailMapInfoToWorkshopMapInfo(target, d);
            // The checksum is kept by file address beside the index, not in the entry; MapMd5OfUrl
            // reads it back. Later details for the same address replace it.
            if (!d.mapurl().empty()) m_mapMd5ByUrl[d.mapurl()] = d.mapmd5();
            DealHistoryInfo(target);
        };
        for (const auto& d : msg.uploadlist()) merge(d, kUpload);
        for (const auto& d : msg.collectlist()) merge(d, kCollect);
        // Runs after both lists are merged, so it sees the complete index; sorting and saving
        // follow so that the file holds the final result.
        CheckIfSameMapId(msg);
        SortCollectMapList();
        SaveLocalMapInfo();
    }
    // Another player's profile is kept here too and replaces the previous one;
    // m_bCustomMapInfoIsOwn tells the two cases apart.
    m_pCustomMapInfo = std::make_unique<me::SCustomMapInfo>(msg);
    m_bCustomMapInfoIsOwn = own ? 1 : 0;
    // Told once the index and the profile both hold the message.
    if (newUpload) fireProgress(30);
    if (own) fireDataUpdate(-1, -1, 0);
    data::fireEvent(&LogicEventSystem::CustomMapInfoForCreator);
}

void WorkshopMgr::processSCustomMapUrl(const me::SCustomMapUrl& msg) {
    if (msg.has_uploadurl()) takeAddress(s_strUploadUrl, msg.uploadurl(), "upload");
    if (msg.has_deleteurl()) takeAddress(s_strDeleteUrl, msg.deleteurl(), "delete");
    if (msg.has_downloadurl()) takeAddress(s_strDownloadUrl, msg.downloadurl(), "download");
    if (msg.has_uploadiconurl()) takeAddress(CustomCoverIconManager::m_szUploadUrl, msg.uploadiconurl(), "cover upload");
    if (msg.has_downloadurl())
        takeAddress(CustomCoverIconManager::m_szDownloadUrl, msg.downloadurl(), "cover download");
    // The comment addresses are replaced as a whole: a message that lists none leaves the table
    // empty. The single addresses above are different, since a field not sent leaves the old
    // value.
    m_mapCommentUrl.clear();
    for (const auto& c : msg.commenturls()) {
        if (!workshop::IsWebAddress(c.url())) {
            engine::log("WorkshopMgr: the comment address %s of area %u is neither http nor https; left out",
                        workshop::AddressForLog(c.url()).c_str(), c.areaid());
            continue;
        }
        m_mapCommentUrl.emplace(c.areaid(), c.url());  // the first of a repeated area wins
    }
    if (msg.has_commenttoken()) m_strCommentToken = msg.commenttoken();
}

void WorkshopMgr::processSCustomMapLimit(const me::SCustomMapLimit& msg) {
    // Each limit changes only when the message carries it, so a partial update leaves the others
    // as they were.
    if (msg.has_maxuploadnum()) s_iMaxUploadMapNum = clampToInt(msg.maxuploadnum());
    if (msg.has_maxdailyuploadnum()) {
        s_iMaxDailyUploadTimes = clampToInt(msg.maxdailyuploadnum());
        // The version limit is derived from the daily upload limit plus one, held between 1 and
        // kMaxVersionNumCap: 5 uploads give 6 versions if the cap allows, and 0 uploads still give
        // 1. The sum is made in 64 bits so that adding one cannot overflow an int.
        s_iMaxVersionNum = static_cast<int32_t>(
            std::clamp<int64_t>(static_cast<int64_t>(msg.maxdailyuploadnum()) + 1, 1, kMaxVersionNumCap));
    }
    if (msg.has_curdailyuploadnum()) s_iCurDailyUploadedTimes = clampToInt(msg.curdailyuploadnum());
    if (msg.has_maxcollectnum()) s_iMaxCollectMapNum = clampToInt(msg.maxcollectnum());
    CustomCoverIconManager& covers = CustomCoverIconManager::s_Instance;
    if (msg.has_curdailyuploadiconnum()) covers.m_iCurDailyUploadIconNum = clampToInt(msg.curdailyuploadiconnum());
    if (msg.has_maxuploadiconnum()) covers.m_iMaxUploadIconNum = clampToInt(msg.maxuploadiconnum());
    // The cover windows draw today's cover allowance.
    if (msg.has_curdailyuploadiconnum() || msg.has_maxuploadiconnum())
        workshop::fireIntEvent(&LogicEventSystem::CoverIconUpdate, 0);
}

void WorkshopMgr::processSSetMapRank(const me::SSetMapRank& msg) {
    // The answer matters only while its map is still the current one; if the player has moved on,
    // no event fires.
    if (m_pCurMapInfo != nullptr && m_pCurMapInfo->mapid() == msg.mapid())
        data::fireEvent(&LogicEventSystem::MapRankSet);
}

void WorkshopMgr::processSUpdateMapRank(const me::SUpdateMapRank& msg) {
    m_pUpdateMapRank = std::make_unique<me::SUpdateMapRank>(msg);
    // The lobby shows the kept notice on entry, and at once when it is up.
    data::fireEvent(&LogicEventSystem::MapRankNotice);
}

void WorkshopMgr::processSClearMapRank(const me::SClearMapRank& msg) {
    if (m_pCurMapInfo != nullptr && m_pCurMapInfo->mapid() == msg.mapid())
        data::fireEvent(&LogicEventSystem::MapRankClear);
}

void WorkshopMgr::processSUploadIcon(const me::SUploadIcon& msg) {
    MapInfo* cur = m_pCurMapInfo;
    // The answer fills in a missing cover address only. An entry that already has one keeps it,
    // and so does a current map that has changed since the upload.
    if (cur == nullptr || cur->mapid() != msg.mapid() || !cur->iconurl().empty()) return;
    cur->set_iconurl(msg.iconurl());
    cur->set_iconauditstatus(msg.iconauditstatus());
    cur->set_useiconurl(true);
}

// A map that has only a test version does not count, even if it has an entry.
bool WorkshopMgr::isUploadedMap(uint64_t mapId) {
    const MapInfo* entry = GetMapInfoByMapId(mapId, -1);
    return entry != nullptr && entry->versionlist_size() > 0;
}

void WorkshopMgr::onCreativeWorkshopDownloadUpdate(bool completed) {
    // Downloads end for other reasons too; without a pending revert there is nothing to do here.
    if (!m_bRevertPending) return;
    if (completed) {
        RevertCurMap();
        return;
    }
    // An abandoned download would only be queued again by another revert.
    m_bRevertPending = 0;
    engine::log("WorkshopMgr: the release to revert to could not be downloaded; the test version stays");
}

void WorkshopMgr::onUploadCustomMapOverTime() {
    m_bUploading = 0;
    m_bTestUpload = 1;
    m_bUploadReady = 1;
    // A token that still comes belongs to an upload the player saw end.
    m_bPreUploadRequested = 0;
}

std::string WorkshopMgr::MapMd5OfUrl(const std::string& url) const {
    // An empty result means no details have named this address since the table was last cleared,
    // or that they carried no checksum.
    auto it = m_mapMd5ByUrl.find(url);
    return it == m_mapMd5ByUrl.end() ? std::string() : it->second;
}

// After this, answers to earlier requests find nothing waiting: upload tokens and deletions are
// ignored, and a profile that names nobody is not taken as the player's.
void WorkshopMgr::forgetRequests() {
    m_bPreUploadRequested = 0;
    m_setDeleteRequested.clear();
    m_dqProfileRequestIsOwn.clear();
    m_mapMd5ByUrl.clear();
}

// ---- one map's details

void WorkshopMgr::AddCustomMapInfo(const me::DetailMapInfo& d) {
    if (m_pWorkshopMapInfo == nullptr) {
        m_pWorkshopMapInfo = std::make_unique<Index>();
        InitWorkshopMapInfo(m_pWorkshopMapInfo.get());
    }
    MapInfo* entry = nullptr;
    // Same order as in the profile merge, address first and then id, but not tied to one list.
    if (!d.mapurl().empty())
        entry = d.versionflag() == me::VersionFlag_0 ? GetTestMapInfoByUrl(d.mapurl(), -1)
                                                      : GetMapInfoByUrl(d.mapurl(), nullptr, -1);
    // The file of another map (its id named and not this one) is not this map's entry: merged
    // into it, the answer would be heard as the other map's.
    if (entry != nullptr && d.mapid() != 0 && entry->mapid() != 0 && entry->mapid() != d.mapid()) entry = nullptr;
    if (entry == nullptr && d.mapid() != 0) entry = GetMapInfoByMapId(d.mapid(), -1);
    // A map without an entry is built in one owned by this function and freed on return. It is
    // offered to the history first; if that refuses it, it becomes the temporary map and the index
    // is not saved.
    std::unique_ptr<MapInfo> fresh;
    if (entry == nullptr) {
        fresh = std::make_unique<MapInfo>();
        InitMapInfo(fresh.get(), kHistory);
        entry = fresh.get();
    }
    DetailMapInfoToWorkshopMapInfo(entry, d);
    if (!d.mapurl().empty()) m_mapMd5ByUrl[d.mapurl()] = d.mapmd5();
    DealHistoryInfo(entry);
    // The duplicates' pass may delete the entry itself.
    const uint64_t id = entry->mapid();
    CheckIfSameMapId(d);
    if (fresh == nullptr) {
        SaveLocalMapInfo();
    } else if (AddHistoryMapInfo(fresh.get())) {
        SaveLocalMapInfo();
    } else {
        SetTmpMapInfo(fresh.get());
    }
    // The flag and version come from the message, so a listener can tell which version of which
    // map has arrived.
    fireDataUpdate(d.versionflag(), static_cast<int32_t>(d.version()), id);
    if (fresh != nullptr) DelLocalMapData(fresh.get(), true);
}

// ---- conversions

namespace {

void takeEntryFields(MapInfo* e, const me::DetailMapInfo& d) {
    e->set_mapid(d.mapid());
    const me::BaseAuthorInfo& a = d.authorinfo();
    e->set_authoruserid(a.authoruserid());
    e->set_authorname(a.authorname());
    e->set_headicon(a.headicon());
    e->set_customheadicon(a.customheadicon());
    e->set_authorlevel(a.custommaplevel());
    e->set_authorexp(a.custommapexp());
    e->set_viplevel(a.viplevel());
    e->set_frozen(a.frozen());
    e->set_createtime(d.createtime());
    e->set_score(d.score());
    e->set_collectnum(d.collectnum());
    e->set_interest(d.interest());
    e->set_mapmark(d.mapmark());
    e->set_interestup(d.interestup());
    e->set_playtimes(d.playtimes());
    e->set_interestmax(d.interestmax());
    e->set_iconurl(d.iconurl());
    e->set_useiconurl(d.useiconurl());
    e->set_iconauditstatus(d.iconauditstatus());
    e->set_openrank(d.openrank());
    e->set_rankname(d.rankname());
    e->set_wininrank(d.wininrank());
    // Repeated fields append, so without the clear each merge would add the same ranking again.
    e->clear_rankuserinfos();
    for (const auto& r : d.rankuserinfos()) e->add_rankuserinfos()->CopyFrom(r);
}

void takeVersionTexts(VersionInfo* v, const me::DetailMapInfo& d) {
    v->set_mapname(d.mapname());
    v->set_mapdesc(d.mapdesc());
    v->set_rule(d.rule());
    v->set_icon(d.icon());
    v->set_mapstyle(d.mapstyle());
}

}  // namespace

// Merges server details into an entry: compares version numbers, picks or adds the version they
// describe, then settles its local file. The entry must be filled by InitMapInfo or an earlier
// merge. It can also finish a running upload, so it is more than a copy.
bool WorkshopMgr::DetailMapInfoToWorkshopMapInfo(MapInfo* e, const me::DetailMapInfo& d) {
    // An entry without an id takes any details; one with an id takes only details of that id and
    // refuses those with id 0. Nothing has been changed at this point.
    if (e == nullptr || (e->mapid() != 0 && e->mapid() != d.mapid())) return false;
    WorkshopMgr& mgr = Instance();
    const bool release = d.versionflag() == me::VersionFlag_1;
    VersionInfo* newest = e->versionlist_size() > 0 ? e->mutable_versionlist(e->versionlist_size() - 1) : nullptr;
    if (!e->has_testmap()) InitVersionInfo(e->mutable_testmap());
    VersionInfo* test = e->mutable_testmap();

    // A release is measured against the last entry of the version list, test details against the
    // test version. With release 4 as the last, details of 5 make it older, 4 the same, and 3
    // neither, which leads to a search by number. With no release yet, any release counts as
    // newer.
    const VersionInfo* reference = release ? newest : test;
    bool older = reference == nullptr || reference->version() < d.version();
    bool same = reference != nullptr && reference->version() == d.version();
    // The details describe the file this client uploaded from its test version.
    bool uploadMatch = false;
    VersionInfo* uploaded = nullptr;
    // Example: the last release is 2 and the test version was uploaded to the address the server
    // now gives for release 3. The local file is then the published one, so it must not be treated
    // as outdated; a copy of the test version joins the releases.
    if (older && !d.mapurl().empty() && test->mapurl() == d.mapurl()) {
        uploadMatch = true;
        older = false;
        same = true;
        if (release) {
            uploaded = AddVersionInfo(e);
            uploaded->CopyFrom(*test);
        }
    }
    const bool currentRelease = release && (same || older);
    // Details of an old release must not overwrite the entry's present score, author or ranking.
    // An entry that has no id yet takes them in any case, as this is also where it gets its id.
    if (currentRelease || e->mapid() == 0) takeEntryFields(e, d);

    VersionInfo* v = nullptr;
    auto releaseOfNumber = [&]() -> VersionInfo* {
        const int i = GetReleaseVersionIndex(e, d.version());
        return i >= 0 ? e->mutable_versionlist(i) : nullptr;
    };
    // Test details go to the test version. A newer release gets a new slot, an upload from here
    // uses the slot of that number or else the fresh copy, an equal number updates the last
    // release, and a lower one is searched for.
    if (!release) {
        v = test;
    } else if (older) {
        v = AddVersionInfo(e);
    } else if (uploaded != nullptr) {
        v = releaseOfNumber();
        if (v == nullptr) v = uploaded;
    } else if (same) {
        v = newest;
    } else {
        v = releaseOfNumber();
    }
    if (v == nullptr) v = AddVersionInfo(e);

    // Test details that are not newer leave the name, description and rule alone, so texts edited
    // locally since then survive.
    if (release || older) takeVersionTexts(v, d);
    v->set_versionflag(d.versionflag());
    v->set_version(d.version());

    // Settles the version's file in three cases: no local file, an outdated one, or the very file
    // just uploaded. An equal number without an address match fits none of them, so file and state
    // stay as they are.
    if (v->localfilename().empty()) {
        v->set_state(me::LocalFileState_1);
        if (currentRelease) mgr.DelSrvMap(e->mapid());
    } else if (older) {
        // The server holds a newer copy than the local file.
        v->set_state(me::LocalFileState_2);
        mgr.RemoveLocalFile(v->localfilename());
        v->set_localfilename("");
        if (currentRelease) mgr.DelSrvMap(e->mapid());
    } else if (uploadMatch) {
        v->set_state(me::LocalFileState_0);
        if (currentRelease) mgr.AddSrvMap(e->mapid());
        // This is where the server's details confirm a running upload: they name the address of
        // the test version's file.
        if (mgr.m_bUploading) mgr.OnUploadComplete(true, kUploadDoneText);
    }
    v->set_updatetime(d.updatetime());
    v->set_mapurl(d.mapurl());
    v->set_mapsize(d.mapsize());

    if (uploaded != nullptr) {
        // The test version goes on from the published one, with a file of its own.
        const uint32_t before = test->version();
        // The old number is read first, so it does not depend on what the copy writes. A test
        // version 3 that was published goes on as test version 4.
        CopyOneVersion(test, v, false);
        test->set_versionflag(me::VersionFlag_0);
        test->set_version(before + 1);
    }
    CorrectedVersionInfo(v);
    // The next merge takes the last list element as the newest release, so the order has to be
    // restored after every addition or change of number.
    SortVersionList(e);
    return true;
}

// The reverse conversion: a negative index selects the test version, others a release by position.
// An index past the end returns false and leaves the output untouched. Local file name and state
// are not passed on.
bool WorkshopMgr::WorkshopMapInfoToDetailMapInfo(me::DetailMapInfo* out, const MapInfo& e, int32_t versionIndex) {
    if (out == nullptr || versionIndex >= e.versionlist_size()) return false;
    const VersionInfo& v = versionIndex < 0 ? e.testmap() : e.versionlist(versionIndex);
    out->set_mapid(e.mapid());
    out->set_versionflag(v.versionflag());
    out->set_version(v.version());
    out->set_mapname(v.mapname());
    out->set_mapdesc(v.mapdesc());
    out->set_rule(v.rule());
    out->set_icon(v.icon());
    out->set_mapstyle(v.mapstyle());
    out->set_updatetime(v.updatetime());
    out->set_mapurl(v.mapurl());
    out->set_mapsize(v.mapsize());
    me::BaseAuthorInfo* a = out->mutable_authorinfo();
    a->set_authoruserid(e.authoruserid());
    a->set_authorname(e.authorname());
    a->set_headicon(e.headicon());
    a->set_customheadicon(e.customheadicon());
    a->set_custommaplevel(e.authorlevel());
    a->set_custommapexp(e.authorexp());
    a->set_viplevel(e.viplevel());
    a->set_frozen(e.frozen());
    out->set_createtime(e.createtime());
    out->set_score(e.score());
    out->set_collectnum(e.collectnum());
    out->set_interest(e.interest());
    out->set_mapmark(e.mapmark());
    out->set_interestup(e.interestup());
    out->set_playtimes(e.playtimes());
    out->set_interestmax(e.interestmax());
    out->set_iconurl(e.iconurl());
    out->set_useiconurl(e.useiconurl());
    out->set_iconauditstatus(e.iconauditstatus());
    out->set_openrank(e.openrank());
    out->set_rankname(e.rankname());
    out->set_wininrank(e.wininrank());
    out->clear_rankuserinfos();
    for (const auto& r : e.rankuserinfos()) out->add_rankuserinfos()->CopyFrom(r);
    // Goes out only: takeEntryFields does not read it back, so a server merge leaves the local
    // play time alone.
    out->set_lastplaytime(e.lastplaytime());
    return true;
}
