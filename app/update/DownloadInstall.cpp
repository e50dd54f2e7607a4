#include "app/update/DownloadInstall.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "app/update/DownloadMgr.h"
#include "app/update/PatchFiles.h"
#include "engine/base/Log.h"
#include "net/Md5.h"

namespace uf = update::files;

DownloadInstall DownloadInstall::_mgr;

namespace {
constexpr int kRetries = 2;

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

DownloadInstall::DownloadInstall() : m_pDownloads(&DownloadMgr::_mgr) {}
DownloadInstall::~DownloadInstall() { DropTask(); }

std::string DownloadInstall::GetTempPath() const { return uf::inRoot(m_pDownloads->GetRoot(), uf::kDlisStore); }
std::string DownloadInstall::GetTempOKPath() const { return uf::inRoot(m_pDownloads->GetRoot(), uf::kDlisSuccess); }
std::string DownloadInstall::GetTempUnzipPath() const { return uf::inRoot(m_pDownloads->GetRoot(), uf::kDlisUnzip); }
std::string DownloadInstall::GetPatchedBundlePath() const {
    return uf::inRoot(m_pDownloads->GetRoot(), uf::kWholePackage);
}

void DownloadInstall::DropTask() {
    if (m_pTask) m_pTask->Detach();
    m_pTask = nullptr;
}

bool DownloadInstall::checkFileMD5(const char* path, const char* expected, char* out) {
    if (!path || !exists(path)) return false;
    FILE* f = DownloadMgr::FileOpen(path, "rb");
    if (!f) return false;
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    unsigned char buf[1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) ZEPH_MD5_Update(&ctx, buf, (unsigned long)n);
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    if (readError) return false;
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    if (out) std::memcpy(out, hex, sizeof hex);
    return expected && strcasecmp(hex, expected) == 0;
}

void DownloadInstall::clear() {
    const std::string path = GetPatchedBundlePath();
    if (exists(path)) std::remove(path.c_str());
}

void DownloadInstall::init(const char* url, const char* md5) {
    m_iState = kInit;
    std::string expected = md5 ? md5 : "";
    if (expected.size() > kMaxMd5Text) expected.resize(kMaxMd5Text);
    const std::string path = GetPatchedBundlePath();
    if (exists(path) && checkFileMD5(path.c_str(), expected.c_str(), nullptr)) {
        m_szApkPath = path;
        m_iState = kReady;
        return;
    }
    clear();
    m_szUrl = url ? url : "";
    m_szMd5 = expected;
    m_iState = kAsk;
}

void DownloadInstall::start() {
    if (m_iState == kDownloading) return;
    DropTask();
    m_pTask = new DetachableTask(true, kRetries);
    m_pDownloads->Download(m_szUrl, m_pTask);
    m_iState = kDownloading;
}

int DownloadInstall::update() {
    if (m_iState == kAsk && m_bConfirmed) {
        start();
    } else if (m_iState == kDownloading && m_pTask) {
        if (!m_pTask->IsFinished()) {
            m_dTotal = m_pTask->m_dTotal;
            m_dDownloaded = m_pTask->m_dReceived;
            return m_iState;
        }
        if (!m_pTask->IsSucceeded()) {
            m_iFailReason = kTransferFailed;
            m_iState = kFailed;
        } else {
            // Renamed over the old package in one step, never removed first.
            const std::string target = GetPatchedBundlePath();
            if (std::rename(m_pTask->m_szLocalPath.c_str(), target.c_str()) != 0) {
                engine::log("install: cannot move %s", m_pTask->m_szLocalPath.c_str());
                m_iFailReason = kMoveFailed;
                m_iState = kFailed;
            } else {
                // The cache file is gone: a retry fetches the package again.
                m_pDownloads->RemoveCache(m_szUrl);
                if (checkFileMD5(target.c_str(), m_szMd5.c_str(), nullptr)) {
                    m_szApkPath = target;
                    m_iState = kReady;
                } else {
                    engine::log("install: the package does not match its MD5");
                    m_iFailReason = kMd5Mismatch;
                    m_iState = kFailed;
                }
            }
        }
        DropTask();
    }
    return m_iState;
}
