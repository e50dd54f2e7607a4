// The workshop's transfers: the publish and test upload of the current map (a token from the
// logic server, then a multipart upload on a thread of its own, then the reply), the deletion
// of a map's file on the storage, and the download queue the frame update drives.
#include <algorithm>
#include <atomic>
#include <deque>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "battle/match/LogicPlayMgr.h"
#include "battle/match/PlayEditorMgr.h"
#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FileUtilsExt.h"
#include "session/MultipartPost.h"
#include "util/Base64.h"
#include "workshop/model/MapEditorMgr.h"
#include "workshop/model/WebAddress.h"
#include "workshop/model/WorkshopDownloadCalls.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/model/WorkshopUpdateMgr.h"

namespace {

using MapInfo = WorkshopMgr::MapInfo;
using VersionInfo = WorkshopMgr::VersionInfo;
namespace me = pto::mapeditor;

constexpr int kActTestUpload = 3;
constexpr int kActPublish = 2;

// The values sent here are 10 when the file is about to go out, 80 when the storage has answered,
// 100 at the end and -1 for a failure.
void fireUploadProgress(int percent) { workshop::fireProgress(percent); }
// The value is 1 for a finished download and 0 for one dropped after too many failures.
void fireDownloadUpdate(int value, const std::string& url) { workshop::fireDownloadEnd(value, url); }
void fireIndexChanged() { workshop::fireDataUpdate(-1, -1, 0); }

void showTextTip(int id) { data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(id)); }

// Two hexadecimal digests alike but for the letters' case: ours is lower case, the server's
// may be either.
bool sameHexDigest(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first, because std::equal would otherwise read past the end of a
    // shorter b. "A3F0" and "a3f0" count as equal.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// What a transfer thread hands back to the main thread.
struct UploadResult {
    // Number of the upload this result belongs to; drainTransfers compares it with the manager's
    // current one.
    uint64_t serial = 0;
    session::MultipartPost::Outcome outcome = session::MultipartPost::Outcome::kNoTransfer;
    std::string reply;
};

// The threads and their results. Each thread gets its inputs copied before it starts and
// touches only its own copy and this queue.
class TransferThreads {
public:
    // Destroying a std::thread that is still joinable ends the program, so the threads are joined
    // before the members go.
    ~TransferThreads() { joinAll(); }

    template <class Fn>
    void start(const char* name, Fn body) {
        std::lock_guard<std::mutex> lock(m_threadsMutex);
        reapLocked();
        // Shared between the thread and its list entry: the entry may move when the vector grows,
        // while the flag stays where it is.
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread t([body = std::move(body), done]() mutable {
            body();
            // Set as the thread's last act, so whoever sees it can join with hardly any wait.
            done->store(true);
        });
        // On Linux a thread name may have 15 characters plus the closing zero, and a longer one is
        // refused. Both names used in this file are exactly 15 long.
        pthread_setname_np(t.native_handle(), name);
        m_threads.push_back({std::move(t), std::move(done)});
    }
    void push(UploadResult r) {
        std::lock_guard<std::mutex> lock(m_resultsMutex);
        m_results.push_back(std::move(r));
    }
    // Empties the queue in one step under the lock. The caller then works through the results
    // unlocked, so a finishing thread can still push.
    std::deque<UploadResult> take() {
        std::lock_guard<std::mutex> lock(m_resultsMutex);
        return std::exchange(m_results, {});
    }
    // Ends the running transfers, waits for their threads and drops what they hand back.
    void joinAll() {
        // The list is moved out under the lock and joined outside it. A thread may still push its
        // result meanwhile, as that takes the other mutex.
        std::vector<Running> threads;
        {
            std::lock_guard<std::mutex> lock(m_threadsMutex);
            threads.swap(m_threads);
        }
        m_cancel = true;
        for (auto& r : threads)
            if (r.thread.joinable()) r.thread.join();
        // Reset after the last join; left set, it would cancel the next transfer as well.
        m_cancel = false;
        take();
    }
    // One flag serves uploads and deletions, so cancelling ends them together.
    const std::atomic<bool>* cancelFlag() const { return &m_cancel; }

private:
    struct Running {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    // Threads that have ended are joined when the next one starts.
    void reapLocked() {
        // Running threads are skipped, so starting a transfer does not wait for an earlier one.
        // The caller holds m_threadsMutex.
        for (auto it = m_threads.begin(); it != m_threads.end();) {
            if (!it->done->load()) {
                ++it;
                continue;
            }
            it->thread.join();
            it = m_threads.erase(it);
        }
    }

    std::mutex m_threadsMutex;
    std::vector<Running> m_threads;
    std::mutex m_resultsMutex;
    std::deque<UploadResult> m_results;
    std::atomic<bool> m_cancel{false};
};

TransferThreads g_transfers;

// The room a map needs, as the upload's "mapInfo" part.
std::string mapOtherInfoBytes(const PlayEditorMgr* editor) {
    me::MapOtherInfo info;
    const LogicPlayMgr* rules = editor != nullptr ? editor->GetPlayMgr() : nullptr;
    const LogicPlayMgr::LevelData* level = rules != nullptr ? rules->curLevel() : nullptr;
    const float limit = rules != nullptr ? rules->GetTimeLimit(level) : LogicPlayMgr::MAX_TIME_LIMIT;
    // Converting a negative float to an unsigned type is undefined, hence the test for above zero.
    // Fractions are cut off: 90.7 becomes 90.
    info.set_roomlimittime(limit > 0.f ? static_cast<uint32_t>(limit) : 0u);
    info.set_roompreparetime(0);
    info.set_roomlastpreparetime(0);
    info.set_roomextratime(0);
    info.set_allowpet(true);
    if (rules != nullptr && level != nullptr) {
        const int teams = rules->GetMutablePlayConfigCount(level, LogicPlayMgr::PLAY_TYPE_TEAM);
        for (int i = 0; i < teams; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // A team without an entry in the table gets 0. Negative sizes are raised to 0 as well,
            // since the cast would turn -1 into 4294967295.
            const int32_t most = at < level->teamMemberMaxNum.size() ? level->teamMemberMaxNum[at] : 0;
            info.add_teamsize(static_cast<uint32_t>(std::max(0, most)));
        }
    }
    return info.SerializeAsString();
}

// Binary mode keeps the bytes as they are on the disk, which the digest sent beside them is taken
// from. An empty file is a success with empty contents.
bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

// A name the folder can hold as one plain file.
bool isStorableName(const std::string& name) {
    // A zero byte is refused because functions taking C strings would end the name there and use
    // another file.
    return !name.empty() && name != "." && name != ".." && name.size() <= WorkshopMgr::kMaxFileNameBytes &&
           name.find('\0') == std::string::npos && WorkshopMgr::IsPlainFileName(name);
}

workshop::WorkshopDownloadCalls& downloads() { return workshop::WorkshopDownloads::get(); }

}  // namespace

// What a transfer thread gets, copied on the main thread before it starts.
struct WorkshopMgr::TransferJob {
    // Owns its strings, the file's bytes included, so the thread needs nothing from the manager's
    // entries, which may change or go meanwhile.
    std::string url;
    std::vector<session::FormPart> parts;
    uint64_t serial = 0;
};

namespace {

// Blocks until the transfer ends or the cancel flag stops it, so it belongs on a transfer thread.
// Failures are logged here; the caller decides whether they matter.
session::MultipartPost::Result postForm(const char* what, const WorkshopMgr::TransferJob& job) {
    session::MultipartPost::Result r =
        session::MultipartPost::post(job.url, job.parts, &WorkshopMgr::RecHttpRequest, g_transfers.cancelFlag());
    if (r.outcome != session::MultipartPost::Outcome::kDone)
        engine::log("WorkshopMgr: the %s at %s failed: %s", what, workshop::AddressForLog(job.url).c_str(),
                    r.error.c_str());
    return r;
}

}  // namespace

// ---- starting an upload

bool WorkshopMgr::IsAvailableCurMapData() const {
    // A map can be uploaded when it has at least one born point and its current play level has at
    // least one team entry. A missing manager or level counts as not available.
    const MapEditorMgr::LevelData* map = m_pMapEditorMgr != nullptr ? m_pMapEditorMgr->GetCurLevel() : nullptr;
    if (map == nullptr || map->bornPointNum <= 0) return false;
    const LogicPlayMgr* rules = m_pPlayEditorMgr != nullptr ? m_pPlayEditorMgr->GetPlayMgr() : nullptr;
    const LogicPlayMgr::LevelData* play = rules != nullptr ? rules->curLevel() : nullptr;
    return play != nullptr && rules->GetMutablePlayConfigCount(play, LogicPlayMgr::PLAY_TYPE_TEAM) > 0;
}

void WorkshopMgr::failUpload(int textId) { OnUploadComplete(false, textId); }

// Starts an upload by sending one request to the logic server; the file itself goes out later, in
// UploadFilePost, once a token has come. False means nothing is under way, either because one
// already runs or because the start failed.
bool WorkshopMgr::UploadMap(bool testUpload) {
    if (m_bUploading || m_pCurMapInfo == nullptr) return false;
    if (!IsAvailableCurMapData()) {
        // Repeats the first half of the check to choose the tip: a missing level or born point is
        // named before a missing team.
        const MapEditorMgr::LevelData* map = m_pMapEditorMgr != nullptr ? m_pMapEditorMgr->GetCurLevel() : nullptr;
        showTextTip(map == nullptr || map->bornPointNum <= 0 ? kNoBornPointText : kNoTeamEntryText);
        return false;
    }
    m_bUploading = 1;
    m_bTestUpload = testUpload ? 1 : 0;
    // A new number makes late results of earlier uploads recognisable, so they cannot end this
    // one.
    ++m_ullUploadSerial;
    MapInfo* e = m_pCurMapInfo;
    if (!e->has_testmap()) InitTestVersion(e);
    const VersionInfo& test = e->testmap();
    bool sent = false;
    if (testUpload && test.state() != me::LocalFileState_3) {
        // The document is what the server holds already: only the texts change.
        me::CChangeMapInfo msg;
        msg.set_mapid(e->mapid());
        msg.set_versionflag(me::VersionFlag_0);
        msg.set_mapname(test.mapname());
        msg.set_desc(test.mapdesc());
        msg.set_rule(test.rule());
        msg.set_icon(test.icon());
        sent = data::LogicLink::send(msg);
    } else {
        me::CPreUploadMap msg;
        // Map id 0 means never uploaded; the field is then left unset and not sent as 0.
        if (e->mapid() != 0) msg.set_mapid(e->mapid());
        msg.set_versionflag(testUpload ? me::VersionFlag_0 : me::VersionFlag_1);
        sent = data::LogicLink::send(msg);
        // Set after a successful send, so that a token is expected just when one was asked for.
        if (sent) m_bPreUploadRequested = 1;
    }
    // The upload was already marked as running, so it has to be ended through failUpload;
    // otherwise later calls would be turned away at the top.
    if (!sent) {
        engine::log("WorkshopMgr::UploadMap: the request was not sent; the upload ends");
        failUpload(kSendRefusedText);
        return false;
    }
    return true;
}

// ---- the upload's end

void WorkshopMgr::OnUploadComplete(bool success, int textId) {
    engine::log("WorkshopMgr: the upload ended (%s, text %d)", success ? "done" : "failed", textId);
    // Read before the flags are reset below, because the success branch still has to tell a test
    // upload from a publish.
    const bool test = m_bTestUpload != 0;
    // Idle before the progress is told: a window redrawn by it reads the upload as over.
    m_bUploading = 0;
    m_bTestUpload = 1;
    m_bUploadReady = 1;
    // A token that still comes has nothing to upload.
    m_bPreUploadRequested = 0;
    if (success) {
        const uint64_t mapId = m_pCurMapInfo != nullptr ? m_pCurMapInfo->mapid() : 0;
        const std::string file = GetCurMapLocalFileName();
        fireUploadProgress(100);
        // The tip about a new map is meant for a publish, and needs an id to name.
        if (!test && mapId != 0) {
            StringArgs args;
            args.text = std::to_string(mapId);
            data::fireEvent(&LogicEventSystem::PublishDynamicTip, args);
        }
        SendCustomMapOperationCmd(test ? kActTestUpload : kActPublish, mapId, file, 0);
    } else {
        fireUploadProgress(-1);
        // A text id below 1 ends the upload without a tip.
        if (textId >= 1) showTextTip(textId);
    }
}

// ---- the upload thread

std::size_t WorkshopMgr::RecHttpRequest(char* data, std::size_t size, std::size_t count, std::string* reply) {
    const std::size_t n = size * count;
    // The room left is worked out first, so neither side can wrap around. With a limit of 100 and
    // 90 bytes held, a chunk of 10 fits and one of 11 is turned away by returning 0. A reply
    // already at the limit leaves no room.
    if (reply == nullptr || n > kMaxReplyBytes - std::min(reply->size(), kMaxReplyBytes)) return 0;
    reply->append(data, n);
    return n;
}

// Second step of an upload, run when the token is there. Checks the current map, the address and
// the file in turn, then copies all form fields and hands them to a thread. Each early return also
// ends the upload if one is running.
void WorkshopMgr::UploadFilePost() {
    if (m_pCurMapInfo == nullptr) {
        engine::log("WorkshopMgr: an upload token arrived without a current map; nothing is sent");
        if (m_bUploading) failUpload(kUploadFailedText);
        return;
    }
    if (!workshop::IsWebAddress(s_strUploadUrl)) {
        engine::log("WorkshopMgr: the upload address \"%s\" is neither http nor https; nothing is sent",
                    workshop::AddressForLog(s_strUploadUrl).c_str());
        if (m_bUploading) failUpload(kUploadFailedText);
        return;
    }
    if (m_bUploading) fireUploadProgress(10);
    const VersionInfo& test = m_pCurMapInfo->testmap();
    const std::string path = LocalFilePath(test.localfilename());
    std::string document, md5;
    // The digest is taken from the same path as the document, so the two form parts describe one
    // file.
    if (path.empty() || !readFile(path, document) || !FileUtilsExt::getInstance()->GetFileMD5(path, &md5)) {
        engine::log("WorkshopMgr: the test version's document \"%s\" cannot be read; nothing is sent",
                    test.localfilename().c_str());
        if (m_bUploading) failUpload(kUploadFailedText);
        return;
    }
    // The file name is sent as a field too; the reply is matched to its test version by that name.
    // The map info is serialised protobuf, so Base64 turns its bytes into text for the form.
    std::vector<session::FormPart> parts = {
        {"token", m_strUploadToken, ""},
        {"md5", md5, ""},
        {"fileData", std::move(document), test.localfilename()},
        {"fileName", test.localfilename(), ""},
        {"mapInfo", korvo_util::Base64Encode(mapOtherInfoBytes(m_pPlayEditorMgr.get())), ""},
        {"versionFlag", m_bTestUpload ? "0" : "1", ""},
        {"mapName", test.mapname(), ""},
        {"desc", test.mapdesc(), ""},
        {"rule", test.rule(), ""},
        {"icon", std::to_string(test.icon()), ""},
        {"mapStyle", std::to_string(test.mapstyle()), ""},
    };
    TransferJob job{s_strUploadUrl, std::move(parts), m_ullUploadSerial};
    // The job is moved into the thread's closure and the function called is given nothing but it,
    // so the thread does not touch the manager's members.
    g_transfers.start("Workshop-Upload", [job = std::move(job)] { SendUploadHttpRequest(job); });
}

// Runs on the transfer thread and leaves the result in the queue. The index is changed later, when
// drainTransfers takes it out.
void WorkshopMgr::SendUploadHttpRequest(const TransferJob& job) {
    session::MultipartPost::Result r = postForm("upload", job);
    g_transfers.push({job.serial, r.outcome, std::move(r.reply)});
}

// ---- the deletion thread

void WorkshopMgr::DelFilePost() {
    if (!workshop::IsWebAddress(s_strDeleteUrl)) {
        engine::log("WorkshopMgr: the delete address \"%s\" is neither http nor https; nothing is sent",
                    workshop::AddressForLog(s_strDeleteUrl).c_str());
        return;
    }
    // The serial stays 0, as a deletion puts no result into the queue.
    TransferJob job{s_strDeleteUrl, {{"token", m_strDeleteToken, ""}}, 0};
    g_transfers.start("CustomHeadIcon-", [job = std::move(job)] { SendDelHttpRequest(job); });
}

// Nothing depends on the deletion's answer.
void WorkshopMgr::SendDelHttpRequest(const TransferJob& job) { postForm("deletion", job); }

// Results of the joined threads are dropped, so an upload cut short here does not reach
// OnUploadComplete through drainTransfers.
void WorkshopMgr::JoinTransfers() { g_transfers.joinAll(); }

void WorkshopMgr::drainTransfers() {
    // The loop keeps the returned queue alive until its end, so r stays valid. Results pushed
    // meanwhile wait for the next call.
    for (UploadResult& r : g_transfers.take()) {
        // A result of an upload that ended (the time-out) or was followed by another still
        // lands in the index, but ends nothing.
        const bool live = m_bUploading && r.serial == m_ullUploadSerial;
        switch (r.outcome) {
            case session::MultipartPost::Outcome::kDone:
                handleUploadReply(r.reply, live);
                break;
            case session::MultipartPost::Outcome::kNoTransfer:
                engine::log("WorkshopMgr: no upload transfer could be made");
                [[fallthrough]];
            case session::MultipartPost::Outcome::kFailed:
                if (live) OnUploadComplete(false, kUploadFailedText);
                break;
        }
    }
}

// ---- the upload's reply

void WorkshopMgr::parseJSON(const std::string& reply) { handleUploadReply(reply, m_bUploading != 0); }

// Enters a reply into the index: the file name finds the test version, the address tells whether
// the storage knew the file. A new address is just noted and the upload goes on; a known one
// merges the two records and ends it. With live false the index still changes, but no progress or
// end is told.
void WorkshopMgr::handleUploadReply(const std::string& reply, bool live) {
    auto fail = [&](const char* why) {
        engine::log("WorkshopMgr: the upload reply is refused: %s", why);
        if (live) OnUploadComplete(false, kUploadFailedText);
    };
    rapidjson::Document json;
    json.Parse(reply.data(), reply.size());
    if (json.HasParseError() || !json.IsObject()) return fail("not a JSON object");
    // Looked up through a const reference: iterators of one kind compare without ambiguity.
    const rapidjson::Value& root = json;
    const auto name = root.FindMember("fileName");
    const auto url = root.FindMember("mapUrl");
    if (name == root.MemberEnd() || !name->value.IsString()) return fail("no \"fileName\" text");
    if (url == root.MemberEnd() || !url->value.IsString() || url->value.GetStringLength() == 0)
        return fail("no \"mapUrl\" text");
    // Built with the length given, so a zero byte inside the text is kept and not taken for its
    // end.
    const std::string fileName(name->value.GetString(), name->value.GetStringLength());
    const std::string mapUrl(url->value.GetString(), url->value.GetStringLength());
    // Checked before the name is used, because below it becomes a version's local file name.
    if (!IsPlainFileName(fileName)) return fail("\"fileName\" is not a plain file name");
    MapInfo* e = GetTestMapInfoByLocalFileName(fileName, -1);
    if (e == nullptr || e->testmap().localfilename() != fileName) return fail("\"fileName\" names no test version");

    // GetMapInfoByUrl tells where the address was found: -1 for the test version, 0 or more for a
    // release at that index.
    int idx = -1;
    MapInfo* e2 = GetMapInfoByUrl(mapUrl, &idx, -1);
    if (e2 == nullptr) {
        // The usual case: the details of the stored file end the upload.
        e->mutable_testmap()->set_mapurl(mapUrl);
        SaveLocalMapInfo();
        if (live) fireUploadProgress(80);
        return;
    }
    // The storage holds this file already.
    VersionInfo* v = nullptr;
    // The same map already has a release at this address: the release is folded into the test
    // version and leaves the list.
    if (e2 == e && idx >= 0) {
        VersionInfo* test = e->mutable_testmap();
        const VersionInfo* release = &e->versionlist(idx);
        // A copy and not a reference, since the list holding the release is changed below.
        const std::string releaseFile = release->localfilename();
        const bool current = m_pCurMapInfo == e && m_iCurVersionIndex >= 0;
        // The selected release is remembered by number, because removing and sorting shift the
        // indexes.
        const uint32_t currentNumber = current ? e->versionlist(m_iCurVersionIndex).version() : 0;
        CopyOneVersion(test, release, false);
        if (!releaseFile.empty()) RemoveLocalFile(releaseFile);
        auto* list = e->mutable_versionlist();
        // The release is swapped to the end so it can be removed there. With releases 1, 2, 3 and
        // idx 1 the list becomes 1, 3, 2, then 1, 3; sorting afterwards restores the order the
        // swap broke.
        list->SwapElements(idx, list->size() - 1);
        list->RemoveLast();
        SortVersionList(e);
        if (current) m_iCurVersionIndex = GetReleaseVersionIndex(e, currentNumber) >= 0
                                              ? GetReleaseVersionIndex(e, currentNumber)
                                              : -2;
        v = test;
    } else {
        // Another entry has the address: its contents are copied over e, then it is deleted. The
        // copy has to come first.
        if (e2 != e) {
            // The entry stays in its own list, whatever list the other one was in.
            const auto type = e->type();
            CopyOneMap(e, e2, false);
            e->set_type(type);
            DelMapInfo(e2, false);
        }
        v = idx == -1 || e->versionlist_size() == 0 ? e->mutable_testmap()
                                                      : e->mutable_versionlist(e->versionlist_size() - 1);
    }
    // The old file goes when its name differs; with the same name, removing it would delete the
    // file just uploaded.
    const std::string previous = v->localfilename();
    if (!previous.empty() && previous != fileName) RemoveLocalFile(previous);
    v->set_localfilename(fileName);
    v->set_state(me::LocalFileState_0);
    // The address belonged to a release, so the map becomes playable and the test version moves
    // one number on.
    if (idx >= 0) {
        AddSrvMap(e->mapid());
        VersionInfo* test = e->mutable_testmap();
        // Read before the copy, which may overwrite the number: a test version at 4 ends at 5,
        // whatever number v has.
        const uint32_t before = test->version();
        if (v != test) CopyOneVersion(test, v, false);
        test->set_versionflag(me::VersionFlag_0);
        test->set_version(before + 1);
    }
    // Saved before the end is told, so listeners that react to it find the index already stored.
    SaveLocalMapInfo();
    if (live) OnUploadComplete(true, kUploadDoneText);
    fireIndexChanged();
}

// ---- downloads

void WorkshopMgr::AddDownloadList(const std::string& url) {
    // An address already waiting keeps its place and its count of failures; adding it again
    // changes nothing.
    if (url.empty()) return;
    for (const FileDownloadInfo& d : m_vecDownloadList)
        if (d.strUrl == url) return;
    m_vecDownloadList.push_back({url, 0});
}

bool WorkshopMgr::IsDownloadQueued(const std::string& url) const {
    for (const FileDownloadInfo& d : m_vecDownloadList)
        if (d.strUrl == url) return true;
    return false;
}

void WorkshopMgr::StartDownload(const std::string& url) {
    // State 1 is a running download, 2 a failed one, 3 a finished one and 0 idle. One runs at a
    // time, so a call during state 1 is ignored.
    if (m_pWorkshopMapInfo == nullptr || m_iDownloadState == 1) return;
    if (m_uDownloadTask != 0) downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    const std::string address = s_strDownloadUrl + "/" + url;
    if (workshop::IsWebAddress(s_strDownloadUrl))
        m_uDownloadTask = downloads().queue(address, true, kDownloadRetries);
    else
        engine::log("WorkshopMgr: the download address \"%s\" is neither http nor https",
                    workshop::AddressForLog(s_strDownloadUrl).c_str());
    // No task means the address was not a web address or the queue gave none; both are handled
    // alike.
    if (m_uDownloadTask == 0) {
        // Counted as a failed attempt, so the address is dropped after its third.
        m_iDownloadState = 2;
        // The count belongs to the head of the list, so it is raised just when the head is the
        // address tried here.
        if (!m_vecDownloadList.empty() && m_vecDownloadList.front().strUrl == url) ++m_vecDownloadList.front().iFailTimes;
        return;
    }
    m_iDownloadState = 1;
}

float WorkshopMgr::CurDownloadProgress() const {
    if (m_iDownloadState != 1 || m_uDownloadTask == 0) return 0.f;
    return downloads().progress(m_uDownloadTask);
}

// Drives the queue, one step per call. Without a running download it drops a head that failed too
// often and starts the next; otherwise it waits for the task and then files the result. A failed
// download is retried by the next call, because its address is still at the head.
void WorkshopMgr::downloadStep() {
    downloads().Update();
    if (m_iDownloadState != 1) {
        if (m_uDownloadTask == 0 && !m_vecDownloadList.empty() &&
            m_vecDownloadList.front().iFailTimes >= kMaxDownloadFailures) {
            engine::log("WorkshopMgr: the download of %s failed %d times; dropped",
                        workshop::AddressForLog(m_vecDownloadList.front().strUrl).c_str(), kMaxDownloadFailures);
            // Copied before the erase destroys the entry, and announced after it, so a listener no
            // longer finds the address in the list.
            const std::string dropped = m_vecDownloadList.front().strUrl;
            m_vecDownloadList.erase(m_vecDownloadList.begin());
            fireDownloadUpdate(0, dropped);
        }
        if (!m_vecDownloadList.empty()) StartDownload(m_vecDownloadList.front().strUrl);
        return;
    }
    if (m_uDownloadTask == 0 || !downloads().finished(m_uDownloadTask)) return;
    // Must come before the release, since it still asks the task for its outcome and its file.
    const std::string done = finishDownload();
    downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    // Told once the task is gone: a window redrawn by it reads no download running.
    if (!done.empty()) fireDownloadUpdate(1, done);
}

// Files the finished download and returns its address, or an empty string on failure. A failure
// raises the head's count and leaves it queued. The version is not changed until the file is in
// place, so a failed attempt leaves it as it was.
std::string WorkshopMgr::finishDownload() {
    auto failed = [this](const char* why) {
        m_iDownloadState = 2;
        if (m_vecDownloadList.empty()) return std::string();
        FileDownloadInfo& first = m_vecDownloadList.front();
        ++first.iFailTimes;
        engine::log("WorkshopMgr: the download of %s failed (%s), attempt %d",
                    workshop::AddressForLog(first.strUrl).c_str(), why, first.iFailTimes);
        return std::string();
    };
    if (m_vecDownloadList.empty()) {
        m_iDownloadState = 2;
        return {};
    }
    if (!downloads().succeeded(m_uDownloadTask)) return failed("the transfer");
    const std::string url = m_vecDownloadList.front().strUrl;
    const std::string downloaded = downloads().filePath(m_uDownloadTask);

    int idx = -1;
    MapInfo* e = GetMapInfoByUrl(url, &idx, -1);
    VersionInfo* v = e == nullptr ? nullptr : idx == -1 ? e->mutable_testmap() : e->mutable_versionlist(idx);
    if (v != nullptr && idx >= 0 && v->state() == me::LocalFileState_0 && LocalFileExists(v->localfilename())) {
        // The release is here already: the file is the test version's when that has the address.
        if (e->has_testmap() && e->testmap().mapurl() == url) {
            idx = -1;
            v = e->mutable_testmap();
        } else {
            // -2 says there is nothing to fill: the release has its file and no test version
            // shares the address. The check below turns it into a failure.
            idx = -2;
        }
    }
    if (e == nullptr || idx < -1) return failed("the address belongs to no version to fill");
    const std::string name = GetLocalFileName(url);
    // The prefix keeps the two kinds apart: a name part "m7" gives RELEASE-m7 or TEST-m7, so
    // neither overwrites the other.
    const std::string fileName = std::string(idx >= 0 ? "RELEASE" : "TEST") + "-" + name;
    // The bare name is tested too, because the prefix would hide the problem: "TEST-" is not empty
    // and "TEST-." is not ".".
    if (name.empty() || name == "." || name == ".." || !isStorableName(fileName))
        return failed("the address gives no file name");
    const std::string expected = MapMd5OfUrl(url);
    // Without a known digest the file is taken as it came.
    if (!expected.empty()) {
        std::string md5;
        if (!FileUtilsExt::getInstance()->GetFileMD5(downloaded, &md5) || !sameHexDigest(md5, expected)) {
            // A file with the wrong digest is deleted, so that it is not left behind when the
            // address is tried again.
            engine::FileOps::removeFile(downloaded);
            return failed("the file's digest is not the map's");
        }
    }
    if (m_strWorkshopDir.empty()) return failed("no workshop folder");
    // Joined without a separator, so the folder's name has to end with one.
    const std::string path = m_strWorkshopDir + fileName;
    // A folder that had to be created cannot hold an old file, so the removal is tried just for an
    // existing one.
    if (!engine::FileOps::isDirectoryExist(m_strWorkshopDir)) {
        engine::FileOps::createDirectory(m_strWorkshopDir);
    } else if (engine::FileOps::isFileExist(path) && !engine::FileOps::removeFile(path)) {
        return failed("the old file cannot be replaced");
    }
    if (!engine::FileOps::renameFile(downloaded, path)) return failed("the file cannot be moved into place");

    // With an unchanged name the old file was already replaced above, and removing it here would
    // delete the new one.
    const std::string previous = v->localfilename();
    if (!previous.empty() && previous != fileName) RemoveLocalFile(previous);
    v->set_localfilename(fileName);
    v->set_state(me::LocalFileState_0);
    WorkshopUpdateMgr::UpdateLocalData(v);
    // A test version's file does not make the map playable; a release's does.
    if (idx >= 0) AddSrvMap(e->mapid());
    // When this map heads the History list, its entry there is refreshed with the new file's data.
    if (m_pWorkshopMapInfo->historylist_size() > 0 && m_pWorkshopMapInfo->historylist(0).mapid() == e->mapid()) {
        AddHistoryMapInfo(e);
        SetTmpMapInfo(nullptr);
    }
    SaveLocalMapInfo();
    // The finished address is still the head, as AddDownloadList appends at the back. Removing it
    // lets the next step start the following one.
    m_vecDownloadList.erase(m_vecDownloadList.begin());
    m_iDownloadState = 3;
    return url;
}

// Releases the task before forgetting its number. With an empty list and state 0, downloadStep
// starts nothing until an address is added.
void WorkshopMgr::dropDownloads() {
    if (m_uDownloadTask != 0) downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    m_vecDownloadList.clear();
    m_iDownloadState = 0;
}
