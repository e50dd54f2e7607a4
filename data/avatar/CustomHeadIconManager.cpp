/*
 * Uploads and deletes the player's own avatar pictures and fetches avatar pictures into a disk
 * cache. An upload begins in afterClip, which writes two PNG files and asks the server for a
 * token; the answer starts a multipart POST as a transfer job, and the token in its reply goes
 * back as confirmation. Downloads begin in getLocalCustomHeadIconPath, which queues unknown names,
 * and update works them off one at a time, so it must be called regularly. init has to run first,
 * as it sets the folder that the file paths are built from.
 */
#include "data/avatar/CustomHeadIconManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "data/Neighbours.h"
#include "data/ServerSettings.h"
#include "data/StoreEvents.h"
#include "data/StoreTips.h"
#include "data/avatar/AvatarCalls.h"
#include "data/avatar/PictureIndex.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileOps.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "net/Md5.h"
#include "session/FilePtoHelper.h"
#include "temp_cpp/temp_cpp.pb.h"
#include "util/JsonValue.h"
#include "util/Neighbour.h"
#include "util/TextNumber.h"
#include "util/image/CropScale.h"
#include "util/image/PngImage.h"

CustomHeadIconManager CustomHeadIconManager::s_Instance;
std::string CustomHeadIconManager::m_szUploadUrl;
std::string CustomHeadIconManager::m_szDownloadUrl;
std::string CustomHeadIconManager::m_szDelUrl;

namespace avatarstore {

using korvo_util::image::PngStatus;

constexpr int kTipNoPicture = 40410;
constexpr int kTipNotPng = 40402;
constexpr int kTipTooLarge = 40403;

data::AvatarDownloadCalls& downloads() { return korvo_util::Neighbour<data::AvatarDownloadCalls>::get(); }
data::AvatarPickerCalls& picker() { return korvo_util::Neighbour<data::AvatarPickerCalls>::get(); }

void showText(int id) { data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(id)); }

// Decimal values of the pieces of one "|" list; empty pieces are skipped.
std::vector<int32_t> parseLevels(const std::string& text) {
    std::vector<int32_t> out;
    size_t start = 0;
    // The last piece moves start to size + 1, which ends the loop. For "5||12" start goes 0, 2, 3,
    // 6: the piece at 2 is empty and skipped, and the result is 5 and 12.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        if (bar > start) out.push_back(util::textToInt(text.substr(start, bar - start)));
        start = bar + 1;
    }
    return out;
}

bool isAvatarWebAddress(const std::string& url) {
    auto lower = [&](size_t n) {
        std::string s = url.substr(0, n);
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    return (url.size() > 7 && lower(7) == "http://") || (url.size() > 8 && lower(8) == "https://");
}

// An address from the server: kept when http or https, else refused (empty) with a log line.
std::string checkedAddress(const std::string& url, const char* what) {
    if (url.empty() || isAvatarWebAddress(url)) return url;
    // The address is cut at the first "?" or "#", so a query or fragment does not end up in the
    // log.
    engine::log("CustomHeadIconManager: %s address \"%s\" is not http or https; refused", what,
                url.substr(0, url.find_first_of("?#")).c_str());
    return {};
}

// The value tells listeners whose info changed: 0 for the own player, 1 for another player.
void fireInfo(int which) {
    IntArgs args;
    args.value = which;
    data::fireEvent(&LogicEventSystem::CustomHeadIconInfo, args);
}

}  // namespace avatarstore

using namespace avatarstore;

CustomHeadIconManager::~CustomHeadIconManager() {
    // At exit the downloader's answer may be gone before this store: its task detaches there.
    m_downloadTask = false;
    unregisterHandlers();
    m_selfInfo.reset();
    m_others.clear();
}

// Returns one shared object by reference, so a change made through it applies to the jobs that
// uploadFilePost and delFilePost build afterwards.
session::MultipartLimits& CustomHeadIconManager::transferLimits() {
    static session::MultipartLimits limits;
    return limits;
}

// May run again: the handlers are taken off before they are registered anew, and the queue and a
// running download survive as long as the folder stays the same.
bool CustomHeadIconManager::init() {
    unregisterHandlers();
    m_infoHandler = data::LogicLink::on(engine::doors::key(), this, &CustomHeadIconManager::processSCustomHeadIconInfo);
    m_preuploadHandler = data::LogicLink::on(engine::doors::key(), this, &CustomHeadIconManager::processSPreuploadCustomHeadIcon);
    m_deleteHandler = data::LogicLink::on(engine::doors::key(), this, &CustomHeadIconManager::processSDeleteCustomHeadIconInWeb);
    m_urlHandler = data::LogicLink::on(engine::doors::key(), this, &CustomHeadIconManager::processSUpdateCustomHeadIconUrl);
    initCustomHeadIconLockLevel();
    std::string base = data::Neighbour<data::DeviceNeighbour>::get().externalDir();
    // Without an external directory the folder goes under the writable path, never to "/Cache".
    if (base.empty()) base = engine::FileUtils::getInstance().getWritablePath();
    const std::string folder = engine::joinPath(engine::joinPath(base, "Cache"), kFolderName);
    // The cache of another folder names files that are not here.
    if (folder != m_szCacheDir) {
        if (m_downloadTask) downloads().drop(false);
        m_downloadTask = false;
        m_downloadState = 0;
        m_localPics.clear();
        m_downloadQueue.clear();
    }
    m_szCacheDir = folder;
    if (!engine::FileOps::createDirectory(m_szCacheDir))
        engine::log("CustomHeadIconManager: avatar folder %s cannot be made", m_szCacheDir.c_str());
    m_szNoClipPath = m_szCacheDir + "/" + kNoClipFile;
    m_szOriginalPath = m_szCacheDir + "/" + kOriginalFile;
    m_szThumbnailPath = m_szCacheDir + "/" + kThumbnailFile;
    picker().setPhotoPath(m_szNoClipPath);
    // Has to come after m_szCacheDir is set: readLocalPic returns at once on an empty folder, and
    // isCacheFile compares the index entries with it.
    readLocalPic();
    return true;
}

void CustomHeadIconManager::unregisterHandlers() {
    data::LogicLink::off(engine::doors::key(), m_infoHandler);
    data::LogicLink::off(engine::doors::key(), m_preuploadHandler);
    data::LogicLink::off(engine::doors::key(), m_deleteHandler);
    data::LogicLink::off(engine::doors::key(), m_urlHandler);
}

// Forgets what belongs to the account. The cached pictures, the download queue and the addresses
// stay.
void CustomHeadIconManager::clearData() {
    m_selfInfo.reset();
    m_others.clear();
    // The switch came with the own info: the next account's info sets it again.
    m_isOpen = false;
    fireInfo(0);
    fireInfo(1);
}

void CustomHeadIconManager::initCustomHeadIconLockLevel() {
    const std::string* value = data::serverSetting(kLockLevelSetting);
    // Without the setting, the levels from an earlier call are kept.
    if (value == nullptr) return;
    m_lockLevels.clear();
    m_monthCardLockLevels.clear();
    const size_t hash = value->find('#');
    // The first list ends at the first "#", the month card list at the second, and text after that
    // is ignored. "10|20#5|8#x" gives 10, 20 and 5, 8. With no "#", the whole text is the first
    // list and the second stays empty.
    m_lockLevels = parseLevels(value->substr(0, hash));
    if (hash != std::string::npos) {
        const size_t next = value->find('#', hash + 1);
        m_monthCardLockLevels = parseLevels(value->substr(hash + 1, next == std::string::npos ? next : next - hash - 1));
    }
}

// --- picking and clipping ---

void CustomHeadIconManager::openPhoto() { picker().openPhoto(kPickerKind, m_szNoClipPath); }

void CustomHeadIconManager::openCamera() { picker().openCamera(); }

void CustomHeadIconManager::afterClip(const AvatarClipRect& rect) {
    int r = save_png(m_szNoClipPath.c_str(), m_szOriginalPath.c_str(), 512, 512, rect);
    if (r == 0) {
        // The thumbnail is made from the 512 by 512 file just written. The player's rectangle must
        // not be passed again here, because its coordinates belong to the picked picture.
        r = save_png(m_szOriginalPath.c_str(), m_szThumbnailPath.c_str(), 128, 128, AvatarClipRect{});
        if (r == 0) {
            sendCPreuploadCustomHeadIcon();
            return;
        }
    }
    // The codes come from save_png. An empty or non-finite rectangle gives 6, which ends in the
    // default case and shows no tip.
    switch (r) {
        case 1: showText(kTipNoPicture); break;
        case 2:
        case 3: showText(kTipNotPng); break;
        case 4:
        case 5: showText(kTipTooLarge); break;
        default: break;
    }
}

// Cuts rect out of the PNG at src, scales it to width by height and writes it to dst as RGB.
// Returns 0 on success, else a code that afterClip turns into a tip. The rectangle and the colour
// type are checked against the header first, so a picture refused for either is never decoded.
int CustomHeadIconManager::save_png(const char* src, const char* dst, int width, int height, AvatarClipRect rect) {
    using namespace korvo_util::image;
    if (width < 2 || height < 2) return 1;
    std::vector<uint8_t> out;
    try {
        // Three bytes per pixel: 512 by 512 takes 786432 bytes. The casts come before the
        // multiplication so that it is done in size_t rather than int.
        out.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    } catch (const std::bad_alloc&) {
        return 5;
    }
    std::vector<uint8_t> bytes;
    PngHeader header;
    if (const int code = readPickedPicture(src, bytes, header); code != 0) return code;
    const uint32_t W = header.width;
    const uint32_t H = header.height;
    // The clip, in the picture.
    if (!std::isfinite(rect.x) || !std::isfinite(rect.y) || !std::isfinite(rect.width) || !std::isfinite(rect.height))
        return 6;
    float cwf, chf;
    // An all-zero rectangle means the whole picture, not an empty clip.
    if (rect.isZero()) {
        cwf = static_cast<float>(W);
        chf = static_cast<float>(H);
    } else {
        if (rect.x < 0.f) rect.x = 0.f;
        if (rect.y < 0.f) rect.y = 0.f;
        // The far edge is cut at the picture's border. In a picture 600 wide, x = 200 with width =
        // 512 would reach 712, so 600 - 200 = 400 columns remain.
        cwf = rect.x + rect.width > static_cast<float>(W) ? static_cast<float>(W) - rect.x : rect.width;
        chf = rect.y + rect.height > static_cast<float>(H) ? static_cast<float>(H) - rect.y : rect.height;
    }
    // Truncated toward zero; anything not positive is empty.
    const int64_t cw = cwf >= 1.f ? static_cast<int64_t>(std::min(cwf, static_cast<float>(W))) : 0;
    const int64_t ch = chf >= 1.f ? static_cast<int64_t>(std::min(chf, static_cast<float>(H))) : 0;
    // An origin beyond the border ends here: x = 700 in a picture 600 wide gives -100, which
    // became 0 above.
    if (cw < 1 || ch < 1) return 6;
    // In PNG, types 2 and 6 are RGB without and with alpha. Greyscale and palette pictures get the
    // same tip as a file that is not a PNG.
    if (header.colourType != 2 && header.colourType != 6) return 3;
    RgbaPicture picture;
    if (const int code = decodePickedPicture(bytes, header, picture); code != 0) return code;

    cropScaleOverBlack(picture, CropWindow{rect.x, rect.y, cw, ch}, width, height, out.data());
    // The source pixels are not needed any more, so they are let go before the result is encoded
    // and written.
    picture = {};
    return writeResultCode(
        writeRgbPngFile(dst != nullptr ? dst : "", static_cast<uint32_t>(width), static_cast<uint32_t>(height), out));
}

// --- download cache ---

bool CustomHeadIconManager::isAcceptableName(const std::string& name) {
    if (name.empty() || name.size() > kMaxNameBytes) return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    // Each part between slashes must be non-empty and neither "." nor "..". "a/b" passes, while
    // "/a", "a//b", "a/" and "a/../b" fail.
    size_t start = 0;
    for (;;) {
        const size_t slash = name.find('/', start);
        const std::string segment = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Hashing turns a name that may contain slashes into one flat file name, so every picture lies
// directly in the cache folder, as isCacheFile demands. An empty result means the name was
// refused, and callers must test for it.
std::string CustomHeadIconManager::getLocalFileName(const std::string& name) {
    if (!isAcceptableName(name)) return {};
    return zeph::md5Hex(name) + ".png";
}

// Slashes are kept because a name may have several segments; other reserved bytes become "%" and
// two hex digits, so a space (0x20) turns into "%20". Reading the bytes as unsigned char keeps c
// >> 4 within 0 to 15 for bytes above 0x7f, which the index into hex relies on.
std::string CustomHeadIconManager::encodeNameForUrl(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// True only for a path directly inside the cache folder that is not one of the four working files
// kept there. It filters index entries on reading and is asked again before a cached picture is
// deleted.
bool CustomHeadIconManager::isCacheFile(const std::string& path) const {
    if (m_szCacheDir.empty() || path.size() <= m_szCacheDir.size() + 1) return false;
    // The slash test stops a sibling that merely shares the prefix: with the folder "/x/pic", the
    // path "/x/pic2a.png" has "2" where the slash must be and is refused.
    if (path.compare(0, m_szCacheDir.size(), m_szCacheDir) != 0 || path[m_szCacheDir.size()] != '/') return false;
    const std::string name = path.substr(m_szCacheDir.size() + 1);
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name == "." || name == "..") return false;
    return name != kNoClipFile && name != kOriginalFile && name != kThumbnailFile && name != kIndexFile;
}

// Both a lookup and a request. An empty result means the picture is not here: the name was
// refused, or it now waits in the queue and can be asked for again after the
// CustomHeadIconDownload event. A name dropped after too many failures is queued afresh by the
// next call.
std::string CustomHeadIconManager::getLocalCustomHeadIconPath(const std::string& name) {
    if (name.empty()) return {};
    auto it = m_localPics.find(name);
    if (it != m_localPics.end()) return it->second;
    if (!isAcceptableName(name)) {
        engine::log("CustomHeadIconManager: avatar name of %zu bytes refused", name.size());
        return {};
    }
    // A name that is already waiting gets no second entry, so repeated calls do not repeat the
    // download.
    for (const HeadIconDownloadInfo& e : m_downloadQueue)
        if (e.name == name) return {};
    m_downloadQueue.push_back({name, 0});
    return {};
}

// Call it with the name at the front of the queue, because failAttempt counts a failure there.
// m_downloadState is 1 while a download runs, 2 after a failure, 3 after a success, and 0 when
// init has switched folders; only 1 blocks a new start.
void CustomHeadIconManager::startDownload(const std::string& name) {
    if (m_downloadState == 1) return;
    if (m_downloadTask) downloads().drop(false);
    m_downloadTask = false;
    m_downloadState = 1;
    // An empty address, a refused name and a download that does not start all count as failed
    // attempts, so such an entry leaves the queue in the end instead of blocking those behind it.
    if (m_szDownloadUrl.empty() || !isAcceptableName(name) ||
        !downloads().start(m_szDownloadUrl + "/" + encodeNameForUrl(name), kDownloadRetries, true)) {
        failAttempt();
        return;
    }
    m_downloadTask = true;
}

void CustomHeadIconManager::failAttempt() {
    m_downloadState = 2;
    if (!m_downloadQueue.empty()) ++m_downloadQueue.front().failCount;
}

// A call either looks after the running task or starts the front of the queue; the call that
// settles a task returns before starting another. A failed entry stays at the front and is tried
// again by later calls until its failCount reaches kMaxFailures.
void CustomHeadIconManager::update(float) {
    downloads().update();
    if (m_downloadState == 1 && m_downloadTask) {
        const data::AvatarDownloadCalls::State state = downloads().poll();
        if (!state.finished) return;
        // An empty queue yields an empty name, which the next test treats as a failure, so front()
        // is not read further down without an entry.
        const std::string localName = m_downloadQueue.empty() ? std::string() : getLocalFileName(m_downloadQueue.front().name);
        if (!state.succeeded || localName.empty()) {
            failAttempt();
        } else if (!korvo_util::image::isDecodablePng(state.localPath, korvo_util::image::kDownloadedAvatarCaps)) {
            engine::log("CustomHeadIconManager: downloaded avatar is no PNG within the limits; dropped");
            failAttempt();
        } else {
            const std::string target = m_szCacheDir + "/" + localName;
            if (engine::FileOps::isFileExist(target) && !engine::FileOps::removeFile(target)) failAttempt();
            if (engine::FileOps::renameFile(state.localPath, target)) {
                m_localPics.emplace(m_downloadQueue.front().name, target);
                // Erased only now, because the line above still takes the name from this entry.
                m_downloadQueue.erase(m_downloadQueue.begin());
                // Saving the index after each success lets a later readLocalPic find the picture
                // without another download.
                saveLocalPic();
                m_downloadState = 3;
                data::fireEvent(&LogicEventSystem::CustomHeadIconDownload);
            } else {
                failAttempt();
            }
        }
        // The file is moved or bad: the downloader must not serve its record of it again.
        downloads().drop(true);
        m_downloadTask = false;
        return;
    }
    if (m_downloadState != 1 && !m_downloadTask && !m_downloadQueue.empty()) {
        // Failures are counted on the front entry alone, so the one that moves up has not been
        // tried yet and needs no check of its own.
        if (m_downloadQueue.front().failCount >= kMaxFailures) m_downloadQueue.erase(m_downloadQueue.begin());
        if (!m_downloadQueue.empty()) startDownload(m_downloadQueue.front().name);
    }
}

void CustomHeadIconManager::readLocalPic() {
    if (m_szCacheDir.empty()) return;
    // The test passed in accepts an entry only if its name would be accepted for download and its
    // file lies in the cache folder. If no index comes back, the map in memory is left as it is.
    auto pictures = data::pictures::readIndex(
        m_szCacheDir + "/" + kIndexFile,
        [this](const std::string& name, const std::string& local) { return isAcceptableName(name) && isCacheFile(local); },
        "CustomHeadIconManager");
    if (pictures) m_localPics = std::move(*pictures);
}

void CustomHeadIconManager::saveLocalPic() {
    if (m_szCacheDir.empty()) return;
    data::pictures::writeIndex(m_szCacheDir + "/" + kIndexFile, m_localPics, "CustomHeadIconManager");
}

// --- requests ---

bool CustomHeadIconManager::sendCPreuploadCustomHeadIcon() {
    pto::logic::CPreuploadCustomHeadIcon m;
    // A negative index is sent as 0; the cast alone would turn -1 into 4294967295.
    m.set_index(static_cast<uint32_t>(m_uploadIndex < 0 ? 0 : m_uploadIndex));
    if (data::LogicLink::send(m)) return true;
    showText(kTextNotSent);
    return false;
}

bool CustomHeadIconManager::sendCDeleteCustomHeadIcon(int index) {
    pto::logic::CDeleteCustomHeadIcon m;
    m.set_index(static_cast<uint32_t>(index < 0 ? 0 : index));
    if (data::LogicLink::send(m)) return true;
    showText(kTextNotSent);
    return false;
}

bool CustomHeadIconManager::sendCUpdateCustomHeadIcon() { return sendCUpdateCustomHeadIcon(m_szUploadToken); }

// SendHttpRequest calls this overload from the transfer job, so the token comes in as an argument
// and no instance member is read. A failed send is only logged, with no tip.
bool CustomHeadIconManager::sendCUpdateCustomHeadIcon(const std::string& token) {
    pto::logic::CUpdateCustomHeadIcon m;
    m.set_token(token);
    if (data::LogicLink::send(m)) return true;
    engine::log("CustomHeadIconManager: upload confirmation not sent");
    return false;
}

bool CustomHeadIconManager::sendCShowCustomHeadIconInfo(const std::string& guid) {
    pto::logic::CShowCustomHeadIconInfo m;
    if (!guid.empty()) m.set_guid(guid);
    if (data::LogicLink::send(m)) return true;
    engine::log("CustomHeadIconManager: avatar info request not sent");
    return false;
}

bool CustomHeadIconManager::sendCWhistleBlowingCustomHeadIcon(const std::string& guid, int index,
                                                              const std::string& name2) {
    pto::logic::CWhistleBlowingCustomHeadIcon m;
    m.set_guid(guid);
    m.set_index(static_cast<uint32_t>(index < 0 ? 0 : index));
    m.set_name2(name2);
    if (data::LogicLink::send(m)) return true;
    showText(kTextNotSent);
    return false;
}

// --- handlers ---

void CustomHeadIconManager::setAddresses(const std::string& upload, const std::string& download,
                                         const std::string& del, bool open) {
    // A refused or empty address overwrites the earlier one, and its transfer then does not run:
    // the two POST functions return at once, and startDownload counts a failure.
    m_szUploadUrl = checkedAddress(upload, "upload");
    // Trailing slashes are removed because startDownload puts its own slash between address and
    // name: "pics//" is stored as "pics", giving "pics/name".
    m_szDownloadUrl = checkedAddress(download, "download");
    while (!m_szDownloadUrl.empty() && m_szDownloadUrl.back() == '/') m_szDownloadUrl.pop_back();
    m_szDelUrl = checkedAddress(del, "delete");
    m_isOpen = open;
}

// The pointer leads into m_others, whose entries processSCustomHeadIconInfo and clearData erase.
// Use it at once and do not keep it across messages.
const CustomHeadIconInfo* CustomHeadIconManager::othersInfo(const std::string& guid) const {
    for (const CustomHeadIconInfo& info : m_others)
        if (info.guid == guid) return &info;
    return nullptr;
}

void CustomHeadIconManager::processSCustomHeadIconInfo(const pto::logic::SCustomHeadIconInfo& m) {
    const bool own = m.guid() == RoleInfoManager::s_Instance.m_selfInfo.userId;
    if (!own) {
        // Each player's list under his id: an answer for one player leaves another's open photo
        // window and profile as they are.
        auto it = std::find_if(m_others.begin(), m_others.end(), [&](const CustomHeadIconInfo& i) { return i.guid == m.guid(); });
        if (it != m_others.end()) m_others.erase(it);
        // New entries go to the back, so the front one was answered longest ago and makes room. As
        // this player's older entry is already gone, refreshing a known player pushes nobody else
        // out.
        if (m_others.size() >= kKeptOthers) m_others.erase(m_others.begin());
        m_others.emplace_back();
    }
    CustomHeadIconInfo& info = own ? m_selfInfo : m_others.back();
    info.reset();
    // The message field is unsigned; the cap keeps a value above INT32_MAX from turning negative
    // in the cast.
    info.useIndex = static_cast<int32_t>(std::min<uint32_t>(m.useindex(), INT32_MAX));
    info.guid = m.guid();
    for (int i = 0; i < m.headicons_size(); ++i) {
        const auto& icon = m.headicons(i);
        if (!own && icon.status() != 2) continue;
        info.icons.push_back(icon);
        // Keeps the icon's place in the server's list, which filtering would lose. If only icon 2
        // of another player has status 2, icons holds one entry and indexes holds 2. The own list
        // is not filtered, so there both positions agree.
        info.indexes.push_back(i);
    }
    const bool verified = m.has_officialverify() && m.officialverify();
    // Addresses and the switch are taken from the own info only, so looking at another player
    // changes neither.
    if (own) setAddresses(m.assetupload(), m.assetdownload(), m.assetdelete(), m.isopen());
    RoleInfoManager::s_Instance.setCertify(m.guid(), verified);
    // Fired last, so that the list, the addresses and the verified mark are all in place when
    // listeners read them.
    fireInfo(own ? 0 : 1);
}

void CustomHeadIconManager::processSPreuploadCustomHeadIcon(const pto::logic::SPreuploadCustomHeadIcon& m) {
    m_szPreuploadToken = m.token();
    uploadFilePost();
}

void CustomHeadIconManager::processSDeleteCustomHeadIconInWeb(const pto::logic::SDeleteCustomHeadIconInWeb& m) {
    m_szDelToken = m.token();
    // The POST runs as a separate job and its outcome is not awaited; the local copies below are
    // removed whether or not it succeeds.
    delFilePost();
    for (const std::string* name : {&m.name1(), &m.name2()}) {
        auto it = m_localPics.find(*name);
        if (it == m_localPics.end()) continue;
        // Only the file the index recorded for that name, and only inside the avatar folder.
        if (isCacheFile(it->second) && engine::FileOps::isFileExist(it->second) &&
            engine::FileOps::removeFile(it->second))
            m_localPics.erase(it);
    }
}

void CustomHeadIconManager::processSUpdateCustomHeadIconUrl(const pto::logic::SUpdateCustomHeadIconUrl& m) {
    const bool wasOpen = m_isOpen;
    setAddresses(m.assetupload(), m.assetdownload(), m.assetdelete(), m.isopen());
    // The switch decides what the photo slots of the own and the viewed player show.
    if (m_isOpen != wasOpen) {
        fireInfo(0);
        fireInfo(1);
    }
}

// --- transfers ---

void CustomHeadIconManager::uploadFilePost() {
    // The lambda captures the job and not this, so whatever the transfer needs has to be put into
    // UploadJob here. SendHttpRequest cannot reach the instance's members.
    UploadJob job{m_szUploadUrl, m_szPreuploadToken, m_szOriginalPath, m_szThumbnailPath, transferLimits()};
    session::TransferWorkers::instance().start(
        "CustomHeadIcon-uploadFile", [job = std::move(job)](const std::atomic<bool>& abort) { SendHttpRequest(job, &abort); });
}

void CustomHeadIconManager::delFilePost() {
    DeleteJob job{m_szDelUrl, m_szDelToken, transferLimits()};
    session::TransferWorkers::instance().start(
        "CustomHeadIcon-delFile", [job = std::move(job)](const std::atomic<bool>& abort) { SendDelHttpRequest(job, &abort); });
}

// Returns 0 on every path; success shows only in the confirmation being sent. An abort request
// reaches the transfer through the flag handed to postMultipart.
int CustomHeadIconManager::SendHttpRequest(const UploadJob& job, const std::atomic<bool>* abort) {
    if (job.url.empty()) return 0;
    const std::vector<session::MultipartPart> parts = {
        {"token", job.token, {}, {}, {}},
        {"original", {}, job.originalPath, "Image/png", {}},
        {"thumbnail", {}, job.thumbnailPath, "Image/png", {}},
    };
    const session::MultipartReply reply = session::postMultipart(job.url, parts, job.limits, abort);
    if (!reply.transferred) return 0;
    // Any status from 200 to 299 counts as success. A 302 or 404 is logged and the upload stays
    // unconfirmed.
    if (reply.status < 200 || reply.status > 299) {
        engine::log("CustomHeadIconManager: upload answered %ld; not confirmed", reply.status);
        return 0;
    }
    // A reply without a readable token sends no confirmation, even if the status was good.
    if (const auto token = phaseJSON(reply.body)) sendCUpdateCustomHeadIcon(*token);
    return 0;
}

int CustomHeadIconManager::SendDelHttpRequest(const DeleteJob& job, const std::atomic<bool>* abort) {
    if (job.url.empty()) return 0;
    // The reply is not looked at, so a failed deletion leaves no trace here.
    session::postMultipart(job.url, {{"token", job.token, {}, {}, {}}}, job.limits, abort);
    return 0;
}

// Returns the number of bytes taken: 4 items of size 1 append 4 bytes and return 4. A null body or
// null data takes nothing and returns 0.
size_t CustomHeadIconManager::RecHttpRequest(void* data, size_t size, size_t count, std::string* body) {
    if (body == nullptr || data == nullptr) return 0;
    body->append(static_cast<const char*>(data), size * count);
    return size * count;
}

std::optional<std::string> CustomHeadIconManager::phaseJSON(const std::string& body) {
    korvo_util::JsonDoc doc = korvo_util::jsonParse(body);
    // Text that does not parse, or whose top level is not an object, such as a bare array, yields
    // no token.
    if (!doc || !cJSON_IsObject(doc.get())) return std::nullopt;
    return korvo_util::jsonString(doc.get(), "token");
}
