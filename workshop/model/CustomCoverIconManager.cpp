/*
 * Carries a custom map cover from a picked photo to the server, and fetches covers by address into
 * a local folder. Going out, afterClip crops the photo and asks for a token, the token's arrival
 * starts a worker thread that posts the file, and update later reads the reply and sends the
 * confirmation. Coming in, an address joins a queue that update works through one transfer at a
 * time, and finished files are recorded in an index beside them. The worker shares the reply
 * queue, under m_replyMutex, and two flags with the object. init must run before covers are asked
 * for, since it sets the folder, and update must keep running for either path to finish.
 */
#include "workshop/model/CustomCoverIconManager.h"

#include <pthread.h>

#include <cmath>
#include <memory>
#include <new>

#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "data/avatar/PictureIndex.h"
#include "data/StoreTips.h"
#include "data/avatar/AvatarCalls.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "platform/DeviceManager.h"
#include "session/FilePtoHelper.h"
#include "session/MultipartPost.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "util/JsonValue.h"
#include "util/Neighbour.h"
#include "util/image/CropScale.h"
#include "util/image/PngImage.h"
#include "workshop/model/WebAddress.h"
#include "workshop/model/WorkshopDownloadCalls.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

namespace me = pto::mapeditor;

data::AvatarPickerCalls& picker() { return korvo_util::Neighbour<data::AvatarPickerCalls>::get(); }
workshop::WorkshopDownloadCalls& downloads() { return workshop::WorkshopDownloads::get(); }

void showText(int id) { data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(id)); }

}  // namespace

CustomCoverIconManager CustomCoverIconManager::s_Instance;
std::string CustomCoverIconManager::m_szUploadUrl;
std::string CustomCoverIconManager::m_szDownloadUrl;

CustomCoverIconManager::~CustomCoverIconManager() {
    // The worker uses this object's members, so it has to end before they go; destroying a
    // joinable std::thread would also terminate the program.
    joinUpload();
    // At exit the downloader's answer may be gone before this manager: its task detaches there.
    m_uDownloadTask = 0;
    unregisterHandlers();
}

// ---- lifecycle

void CustomCoverIconManager::registerHandlers() {
    // Lets init run again without a message being handled twice.
    unregisterHandlers();
    using data::LogicLink;
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CustomCoverIconManager::processSPreUploadIcon));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CustomCoverIconManager::processSUploadIcon));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CustomCoverIconManager::processSUseCustomIcon));
    m_handlers.push_back(LogicLink::on(engine::doors::key(), this, &CustomCoverIconManager::processSMapIconAudit));
}

void CustomCoverIconManager::unregisterHandlers() {
    for (auto& r : m_handlers) data::LogicLink::off(engine::doors::key(), r);
    m_handlers.clear();
}

// Can run more than once: cached covers and the queue survive as long as the folder is the same.
// m_strCoverDir has to be set before readLocalPic, which uses it both to find the index and to
// judge the paths in it.
bool CustomCoverIconManager::init() {
    registerHandlers();
    const std::string folder = coverFolder();
    // A cache of another folder names files that are not here.
    if (folder != m_strCoverDir) {
        // The running task goes together with the queue: left alone, it would finish against a
        // list that no longer begins with its address.
        if (m_uDownloadTask != 0) downloads().release(m_uDownloadTask);
        m_uDownloadTask = 0;
        m_iDownloadState = 0;
        m_vecDownloadList.clear();
        m_mapLocalPics.clear();
    }
    m_strCoverDir = folder;
    if (!engine::FileOps::createDirectory(m_strCoverDir))
        engine::log("CustomCoverIconManager: cover folder %s cannot be made", m_strCoverDir.c_str());
    picker().setPhotoPath(pickedPicturePath());
    readLocalPic();
    return true;
}

void CustomCoverIconManager::clearData() {
    // Joined before the queue is emptied: once the worker has ended nothing can add a reply, so
    // none from this account is confirmed under the next. Downloaded covers and their queue stay.
    joinUpload();
    {
        std::lock_guard<std::mutex> lock(m_replyMutex);
        m_replies.clear();
    }
    m_bCoverApproved = false;
    // With this lowered, a token that still answers the old request is ignored by
    // processSPreUploadIcon.
    m_bPreUploadRequested = false;
    m_ullCoverMapId = 0;
    m_strUploadToken.clear();
    m_strServiceToken.clear();
    m_strLatestIconUrl.clear();
    m_iLatestIconAuditStatus = 0;
    m_iCurDailyUploadIconNum = 0;
    m_iMaxUploadIconNum = 0;
    // The cover windows draw the latest upload and today's count from here.
    workshop::fireIntEvent(&LogicEventSystem::CoverIconUpdate, 0);
}

// Goes further than clearData: links, download queue, folder and addresses go too, so init has to
// run again before a cover can be stored.
void CustomCoverIconManager::resetForTesting() {
    clearData();
    unregisterHandlers();
    if (m_uDownloadTask != 0) downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    m_iDownloadState = 0;
    m_vecDownloadList.clear();
    m_mapLocalPics.clear();
    m_strCoverDir.clear();
    m_lastClip = {};
    m_iClipCount = 0;
    m_szUploadUrl.clear();
    m_szDownloadUrl.clear();
}

// Worked out afresh on each call, while m_strCoverDir keeps the folder of the last init; comparing
// the two is how init notices a change.
std::string CustomCoverIconManager::coverFolder() const {
    return DeviceManager::s_Instance.GetExternalDir() + "/Cache/" + kCoverDirName;
}
std::string CustomCoverIconManager::pickedPicturePath() const { return coverFolder() + "/" + kPickedFileName; }
std::string CustomCoverIconManager::clipPicturePath() const { return coverFolder() + "/" + kClipFileName; }

// ---- picking

void CustomCoverIconManager::openPhoto() { picker().openPhoto(kPickerMode, pickedPicturePath()); }
void CustomCoverIconManager::openCamera() { picker().openCamera(); }

// ---- crop and save

int CustomCoverIconManager::afterClip(const ClipRect& crop) {
    m_lastClip = crop;
    ++m_iClipCount;
    const int r = save_png(pickedPicturePath().c_str(), clipPicturePath().c_str(), kCoverWidth, kCoverHeight, crop);
    // On 0 the crop is on disk but not yet posted: the token is asked for here, and the upload
    // starts when it arrives. Code 6, an unusable crop, shows no text and reaches the caller just
    // as the return value.
    switch (r) {
        case 0:
            if (!sendCPreUploadIcon()) showText(kTextNotSent);
            break;
        case 1: showText(kTextWriteFailed); break;
        case 2:
        case 3: showText(kTextNotPng); break;
        case 4:
        case 5: showText(kTextNoFile); break;
        default: break;
    }
    return r;
}

// Goes from cheap to costly: sizes, output buffer, header, crop window, and then the full decode,
// so an unusable crop is refused before any pixel is decoded. The target is written in the last
// step; an earlier return leaves it untouched.
int CustomCoverIconManager::save_png(const char* source, const char* target, int width, int height, ClipRect crop) {
    using namespace korvo_util::image;
    if (width < 2 || height < 2) return 1;
    std::vector<uint8_t> out;
    try {
        // Widened before multiplying, so the product is not formed in int. Three bytes a pixel: a
        // 640 by 360 target takes 691,200 bytes.
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    } catch (const std::bad_alloc&) {
        return 5;
    }
    std::vector<uint8_t> bytes;
    PngHeader header;
    if (const int code = readPickedPicture(source, bytes, header); code != 0) return code;
    const uint32_t W = header.width;
    const uint32_t H = header.height;
    // The expand transform leaves grey pictures grey: only RGB and RGBA go on (a palette
    // becomes one of them).
    if (header.colourType != 2 && header.colourType != 3 && header.colourType != 6) return 3;

    // Comparisons with NaN are false, so a NaN origin would pass the range test below and reach
    // the sampling.
    if (!std::isfinite(crop.x) || !std::isfinite(crop.y) || !std::isfinite(crop.width) || !std::isfinite(crop.height))
        return 6;
    float cwf, chf;
    if (crop.isZero()) {
        cwf = static_cast<float>(W);
        chf = static_cast<float>(H);
    } else {
        // An origin off the picture would sample outside it.
        if (crop.x < 0.f || crop.y < 0.f || crop.x >= static_cast<float>(W) || crop.y >= static_cast<float>(H)) return 6;
        // A window that runs over the edge is cut, not refused. With W = 1000, x = 900 and width
        // 300, the sum 1200 is past the edge and cwf becomes 100.
        cwf = crop.x + crop.width > static_cast<float>(W) ? static_cast<float>(W) - crop.x : crop.width;
        chf = crop.y + crop.height > static_cast<float>(H) ? static_cast<float>(H) - crop.y : crop.height;
    }
    // Fractions are dropped, so 100.7 gives 100. Less than one pixel, or a negative size, gives 0
    // and ends as code 6: with W = 1000 and x = 999.5 just half a pixel is left.
    const int64_t cw = cwf >= 1.f ? static_cast<int64_t>(std::min(cwf, static_cast<float>(W))) : 0;
    const int64_t ch = chf >= 1.f ? static_cast<int64_t>(std::min(chf, static_cast<float>(H))) : 0;
    if (cw < 1 || ch < 1) return 6;

    RgbaPicture picture;
    if (const int code = decodePickedPicture(bytes, header, picture); code != 0) return code;
    cropScaleOverBlack(picture, CropWindow{crop.x, crop.y, cw, ch}, width, height, out.data(), Sampling::PerPosition);
    // Frees the decoded pixels before encoding needs memory of its own; a 4000 by 3000 photo holds
    // 48 million bytes at four a pixel.
    picture = {};
    // A std::string must not be built from a null pointer, so a null target becomes an empty path.
    return writeResultCode(writeRgbPngFile(target != nullptr ? target : "", static_cast<uint32_t>(width),
                                           static_cast<uint32_t>(height), out));
}

// ---- requests

bool CustomCoverIconManager::sendCPreUploadIcon() {
    me::CPreUploadIcon msg;
    msg.set_mapid(m_ullCoverMapId);
    if (!data::LogicLink::send(msg)) return false;
    // Raised once the request is queued. processSPreUploadIcon accepts a token while this is set
    // and then lowers it, so one request admits one token.
    m_bPreUploadRequested = true;
    return true;
}

// Sends the token the cover service returned for the posted file, not the one that allowed the
// post.
bool CustomCoverIconManager::sendCUploadIcon() {
    me::CUploadIcon msg;
    msg.set_token(m_strServiceToken);
    return data::LogicLink::send(msg);
}

bool CustomCoverIconManager::sendCUseCustomIcon(uint64_t mapId, bool use) {
    // This also picks the map for a later token request and upload, since both read
    // m_ullCoverMapId. It is set even when the send fails.
    m_ullCoverMapId = mapId;
    me::CUseCustomIcon msg;
    msg.set_mapid(m_ullCoverMapId);
    msg.set_status(use);
    return data::LogicLink::send(msg);
}

// The previous answer is cleared first, so until processSMapIconAudit runs the fields do not show
// another map's result. Map id 0 changes nothing.
bool CustomCoverIconManager::sendCMapIconAudit(uint64_t mapId) {
    if (mapId == 0) return false;
    m_strLatestIconUrl.clear();
    m_iLatestIconAuditStatus = 0;
    me::CMapIconAudit msg;
    msg.set_mapid(mapId);
    return data::LogicLink::send(msg);
}

// ---- upload

void CustomCoverIconManager::uploadFilePost() {
    // One upload at a time. Joining a busy worker here would block the caller until its post
    // ended.
    if (m_uploadBusy.load()) {
        engine::log("CustomCoverIconManager: a cover upload runs already; the new token is dropped");
        return;
    }
    // A worker that is no longer busy can still be joinable, and assigning over a joinable
    // std::thread terminates the program. Its work is done, so the join hardly waits.
    if (m_uploadThread.joinable()) m_uploadThread.join();
    if (!workshop::IsWebAddress(m_szUploadUrl)) {
        engine::log("CustomCoverIconManager: the cover upload address \"%s\" is neither http nor https",
                    workshop::AddressForLog(m_szUploadUrl).c_str());
        return;
    }
    // The worker gets copies, so a later change of token, map id or address does not reach a
    // running post. The picture goes by path and is not copied here.
    UploadJob job{m_szUploadUrl, m_strUploadToken, m_ullCoverMapId, clipPicturePath(),
                  session::MultipartPost::trustStore()};
    m_uploadAbort = false;
    // Raised before the thread starts: set afterwards, it could overwrite the worker's own false
    // and block later uploads.
    m_uploadBusy = true;
    m_uploadThread = std::thread([this, job = std::move(job)] {
        // Thread names hold 15 bytes.
        pthread_setname_np(pthread_self(), std::string(kUploadThreadName).substr(0, 15).c_str());
        std::string reply = SendHttpRequest(job, &m_uploadAbort);
        // A failed or aborted post queues nothing. A reply that passed this check just before the
        // abort is still removed by clearData, which empties the queue after the join.
        if (!reply.empty() && !m_uploadAbort.load()) {
            std::lock_guard<std::mutex> lock(m_replyMutex);
            m_replies.push_back(std::move(reply));
        }
        m_uploadBusy = false;
    });
}

// Runs on the worker and blocks until the transfer ends. An empty result stands for failure, and
// the worker then queues no reply.
std::string CustomCoverIconManager::SendHttpRequest(const UploadJob& job, const std::atomic<bool>* abort) {
    session::MultipartLimits limits;
    limits.connectSeconds = session::MultipartPost::kConnectTimeoutSeconds;
    limits.totalSeconds = 0;
    limits.lowSpeedSeconds = session::MultipartPost::kStallSeconds;
    limits.maxReplyBytes = kMaxReplyBytes;
    limits.caFile = job.caFile;
    const std::vector<session::MultipartPart> parts = {
        {"token", job.token, {}, {}, {}},
        {"mapId", std::to_string(job.mapId), {}, {}, {}},
        {"iconData", {}, job.clipPath, "Image/png", {}},
    };
    const session::MultipartReply reply = session::postMultipart(job.url, parts, limits, abort);
    // A completed transfer can still carry an error status, so both are checked: 200 to 299 pass,
    // 302 or 404 do not.
    if (!reply.transferred || reply.status < 200 || reply.status >= 300) {
        engine::log("CustomCoverIconManager: the cover upload failed (%s, status %ld)", reply.error.c_str(),
                    reply.status);
        return {};
    }
    return reply.body;
}

// Called from update, not from the worker, so it can write members and send without a lock. A
// reply such as {"token":"abc"} stores abc and sends the confirmation; one without a token is
// logged and nothing is confirmed.
void CustomCoverIconManager::phaseJSON(const std::string& body) {
    korvo_util::JsonDoc doc = korvo_util::jsonParse(body);
    const auto token = doc && cJSON_IsObject(doc.get()) ? korvo_util::jsonString(doc.get(), "token") : std::nullopt;
    if (!token) {
        engine::log("CustomCoverIconManager: the cover service's reply holds no token; the upload ends");
        return;
    }
    m_strServiceToken = *token;
    if (!sendCUploadIcon()) engine::log("CustomCoverIconManager: the cover confirmation was not sent");
}

void CustomCoverIconManager::drainUploads() {
    std::deque<std::string> replies;
    {
        // The queue is swapped out under the lock and worked through after it, so the worker does
        // not wait for parsing or sending.
        std::lock_guard<std::mutex> lock(m_replyMutex);
        replies.swap(m_replies);
    }
    for (const std::string& r : replies) phaseJSON(r);
}

// Waits until the worker has returned, then lowers the flag so that the next upload does not begin
// aborted. Do not call it with m_replyMutex held: the worker may need that lock to queue its
// reply, and both would wait for ever.
void CustomCoverIconManager::joinUpload() {
    m_uploadAbort = true;
    if (m_uploadThread.joinable()) m_uploadThread.join();
    m_uploadAbort = false;
}

// ---- handlers

void CustomCoverIconManager::processSPreUploadIcon(const me::SPreUploadIcon& msg) {
    if (!m_bPreUploadRequested) {
        engine::log("CustomCoverIconManager: a cover token nobody asked for; ignored");
        return;
    }
    m_bPreUploadRequested = false;
    m_strUploadToken = msg.token();
    uploadFilePost();
}

void CustomCoverIconManager::processSUploadIcon(const me::SUploadIcon& msg) {
    m_bCoverApproved = msg.iconauditstatus() == 1;
    // The workshop manager takes the message before the event goes out, so a window redrawing on
    // it finds the new state.
    WorkshopMgr::Instance().processSUploadIcon(msg);
    workshop::fireIntEvent(&LogicEventSystem::CoverIconUpdate, 0);
    showText(kTextUploaded);
}

void CustomCoverIconManager::processSUseCustomIcon(const me::SUseCustomIcon& msg) {
    showText(msg.status() ? kTextCoverUsed : kTextCoverUnused);
    // Only the map the switch was for takes the flag.
    if (WorkshopMgr::MapInfo* cur = WorkshopMgr::Instance().m_pCurMapInfo; cur != nullptr && cur->mapid() == msg.mapid())
        cur->set_useiconurl(msg.status());
    workshop::fireIntEvent(&LogicEventSystem::CoverIconUpdate, 0);
}

void CustomCoverIconManager::processSMapIconAudit(const me::SMapIconAudit& msg) {
    m_strLatestIconUrl = msg.iconurl();
    m_iLatestIconAuditStatus = msg.iconauditstatus();
    workshop::fireIntEvent(&LogicEventSystem::MapIconAudit, 0);
}

// ---- covers

CustomCoverIconManager::CoverChoice CustomCoverIconManager::chooseCover(const me::DetailMapInfo& info,
                                                                        bool approvedOnly) {
    CoverChoice choice;
    // A map without an icon uses entry 0. An index past the table or an empty slot leaves
    // builtInPicture as it was made.
    const uint32_t index = info.has_icon() ? info.icon() : 0;
    const auto* covers = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(kCoverEnumParam);
    if (covers != nullptr && index < covers->Choices.size() && covers->Choices[index] != nullptr)
        choice.builtInPicture = covers->Choices[index]->Value;
    // The map's own cover needs its switch on, an address and, for approvedOnly, audit status 1.
    // localFile stays empty while the file is not here, and this same call queues it;
    // builtInPicture is chosen independently and can stand in meanwhile.
    if (info.useiconurl() && !info.iconurl().empty() && (!approvedOnly || info.iconauditstatus() == 1))
        choice.localFile = getLocalCustomCoverIconPath(info.iconurl());
    return choice;
}

// Looks up and queues in one: a held file's path comes back at once, otherwise the result is empty
// and the address is queued if it is not waiting already. Ask again after CoverIconDownload to get
// the path. An address that was dropped after failures starts over with a count of 0.
std::string CustomCoverIconManager::getLocalCustomCoverIconPath(const std::string& url) {
    if (url.empty()) return {};
    // The disk is checked too, since a file can vanish while its entry stays; such a cover is
    // fetched again.
    if (auto it = m_mapLocalPics.find(url); it != m_mapLocalPics.end() && engine::FileOps::isFileExist(it->second))
        return it->second;
    for (const CoverDownload& d : m_vecDownloadList)
        if (d.url == url) return {};
    // An address without a usable name is turned away before it enters the queue, because
    // finishDownload could not store it.
    if (getLocalFileName(url).empty()) return {};
    m_vecDownloadList.push_back({url, 0});
    return {};
}

// Refreshes m_bCoverApproved as a side effect: any audit status but 0 sets it. With no current map
// the flag stays as it was and the answer is false.
bool CustomCoverIconManager::isCustomCoverUploaded() {
    me::DetailMapInfo info;
    if (!WorkshopMgr::Instance().GetCurMapData(&info)) return false;
    m_bCoverApproved = info.iconauditstatus() != 0;
    return m_bCoverApproved;
}

// Flattens an address into one file name: "a/b/c.png" becomes "a-b-c.png". With no slash left, the
// name cannot lead into another folder.
std::string CustomCoverIconManager::getLocalFileName(const std::string& url) {
    std::string name = url;
    for (char& c : name)
        if (c == '/') c = '-';
    // "." and ".." still mean folders even without a slash, and a zero byte would cut the path
    // short in C calls.
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxFileNameBytes ||
        name.find('\0') != std::string::npos) {
        engine::log("CustomCoverIconManager: a cover address gives no file name; not downloaded");
        return {};
    }
    // The folder's own files: a download must not replace the picked picture, the crop or the index.
    if (name == kPickedFileName || name == kClipFileName || name == kIndexFileName) {
        engine::log("CustomCoverIconManager: a cover address names the folder's own file %s; not downloaded",
                    name.c_str());
        return {};
    }
    return name;
}

// Accepts a file directly inside the cover folder. For folder F, F/a.png passes while F/sub/a.png,
// F/.. and the index itself do not; the slash in the prefix keeps out a neighbour such as
// F2/a.png.
bool CustomCoverIconManager::isCoverFile(const std::string& path) const {
    const std::string prefix = m_strCoverDir + "/";
    if (m_strCoverDir.empty() || path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0)
        return false;
    const std::string name = path.substr(prefix.size());
    return name.find('/') == std::string::npos && name != "." && name != ".." && name != kPickedFileName &&
           name != kClipFileName && name != kIndexFileName && name.find('\0') == std::string::npos;
}

void CustomCoverIconManager::startDownload(const std::string& url) {
    if (m_iDownloadState == 1) return;
    // The old task has to be released before its id is overwritten, as nothing could name it
    // afterwards.
    if (m_uDownloadTask != 0) downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    if (workshop::IsWebAddress(m_szDownloadUrl))
        m_uDownloadTask = downloads().queue(m_szDownloadUrl + "/" + url, true, kDownloadRetries);
    else
        engine::log("CustomCoverIconManager: the cover download address \"%s\" is neither http nor https",
                    workshop::AddressForLog(m_szDownloadUrl).c_str());
    // Task 0 means none, whether the address was refused or the queue gave no task. Counting it as
    // a failed attempt lets update drop the entry in the end instead of retrying for ever.
    if (m_uDownloadTask == 0) return failAttempt("not started");
    m_iDownloadState = 1;
}

void CustomCoverIconManager::failAttempt(const char* why) {
    // The states are 0 nothing tried yet, 1 a transfer runs, 2 the last attempt failed, 3 the last
    // cover was stored. update starts the next transfer in any state but 1.
    m_iDownloadState = 2;
    if (m_vecDownloadList.empty()) return;
    // New addresses join at the back, so the front entry is the one being fetched.
    CoverDownload& first = m_vecDownloadList.front();
    ++first.failTimes;
    engine::log("CustomCoverIconManager: the cover download failed (%s), attempt %d", why, first.failTimes);
}

// A call either starts a transfer or finishes one, not both, so the next address waits for a later
// call.
void CustomCoverIconManager::update(float) {
    drainUploads();
    downloads().Update();
    if (m_iDownloadState != 1) {
        if (m_uDownloadTask != 0) return;
        // A failing address stays at the front and is tried again, holding the others back until
        // it succeeds or reaches kMaxDownloadFailures.
        if (!m_vecDownloadList.empty() && m_vecDownloadList.front().failTimes >= kMaxDownloadFailures) {
            engine::log("CustomCoverIconManager: a cover failed %d times; dropped until asked for again",
                        kMaxDownloadFailures);
            m_vecDownloadList.erase(m_vecDownloadList.begin());
        }
        if (!m_vecDownloadList.empty()) startDownload(m_vecDownloadList.front().url);
        return;
    }
    if (m_uDownloadTask == 0 || !downloads().finished(m_uDownloadTask)) return;
    // Has to come before the release, because it still asks the task for its result and file path.
    const bool done = finishDownload();
    downloads().release(m_uDownloadTask);
    m_uDownloadTask = 0;
    // Told once the task is gone and the picture held.
    if (done) data::fireEvent(&LogicEventSystem::CoverIconDownload);
}

// True means the file was moved into the folder and recorded. A failure goes through failAttempt
// and leaves the entry queued for another attempt.
bool CustomCoverIconManager::finishDownload() {
    auto failed = [this](const char* why) {
        failAttempt(why);
        return false;
    };
    if (m_vecDownloadList.empty()) return failed("nothing queued");
    if (!downloads().succeeded(m_uDownloadTask)) return failed("the transfer");
    const std::string url = m_vecDownloadList.front().url;
    const std::string name = getLocalFileName(url);
    if (name.empty() || m_strCoverDir.empty()) return failed("no file name");
    const std::string path = m_strCoverDir + "/" + name;
    // A file of that name can be there already, for example when the index was lost but the
    // pictures stayed; it makes way for the new one.
    if (engine::FileOps::isFileExist(path) && !engine::FileOps::removeFile(path))
        return failed("the old file cannot be replaced");
    if (!engine::FileOps::renameFile(downloads().filePath(m_uDownloadTask), path))
        return failed("the file cannot be moved into place");
    // From here on getLocalCustomCoverIconPath finds the address in the map, so it is not queued
    // again once its entry goes.
    m_mapLocalPics.emplace(url, path);
    m_vecDownloadList.erase(m_vecDownloadList.begin());
    saveLocalPic();
    m_iDownloadState = 3;
    return true;
}

void CustomCoverIconManager::readLocalPic() {
    if (m_strCoverDir.empty()) return;
    // The filter rejects an entry without an address or with a path outside the cover folder. When
    // no index can be read, the map held so far stays.
    auto pictures = data::pictures::readIndex(
        m_strCoverDir + "/" + kIndexFileName,
        [this](const std::string& url, const std::string& local) { return !url.empty() && isCoverFile(local); },
        "CustomCoverIconManager");
    if (pictures) m_mapLocalPics = std::move(*pictures);
}

// The whole map is written each time. Without a folder the path would begin at the root, so
// nothing is written then.
void CustomCoverIconManager::saveLocalPic() {
    if (m_strCoverDir.empty()) return;
    data::pictures::writeIndex(m_strCoverDir + "/" + kIndexFileName, m_mapLocalPics, "CustomCoverIconManager");
}
