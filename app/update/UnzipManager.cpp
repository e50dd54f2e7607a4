/*
 * Copies a byte range of one file to a new file on a worker thread and reports through atomics.
 * init stores the range and both paths and starts the worker, unless the destination already
 * exists. The worker fills a temporary file in the destination's folder and renames it last, so a
 * partial copy does not appear under the final name. stop joins the worker and so waits for the
 * copy to end; it does not cut it short.
 */
#include "app/update/UnzipManager.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

#include "app/update/PatchFiles.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"

UnzipManager UnzipManager::_mgr;

namespace {

double hostFreeBytes(const char* method, const char* logLine) {
    const auto answer = engine::HostBridge::getInstance().callFloat(method, "()F");
    const double bytes = answer ? double(*answer) : 0.0;
    engine::log(logLine, bytes);
    return bytes;
}

// Converting a double outside the int32_t range is undefined, so the ends are clamped: 3e9 becomes
// 2147483647 and NaN becomes 0.
int32_t saturated(double v) {
    if (std::isnan(v)) return 0;
    if (v >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

double UnzipManager::GetExternalSize() { return hostFreeBytes("GetExternalFilesDirSize", "GetExternalSize %f"); }
double UnzipManager::GetAndroidSize() { return hostFreeBytes("GetDataSize", "getAndroidSize %f"); }

void UnzipManager::init(unsigned short, unsigned int, const char* srcPath, long long offset, long long length,
                        const char* destPath) {
    // Joins an earlier worker first, since it still reads the paths and the range set below.
    stop();
    m_szSrcPath = srcPath ? srcPath : "";
    m_szDestPath = destPath ? destPath : "";
    m_llOffset = offset;
    m_llLength = length;
    engine::log("unzip init %s, %s", m_szSrcPath.c_str(), m_szDestPath.c_str());
    struct stat st {};
    if (::stat(m_szDestPath.c_str(), &st) == 0) {
        m_iStatus = kDone;
        return;
    }
    start();
}

void UnzipManager::start() {
    // Assigning to a joinable std::thread terminates the process, so a finished worker is joined
    // first.
    if (m_thread.joinable()) m_thread.join();
    m_iStatus = kStarted;
    m_bStopped = false;
    m_thread = std::thread([this] { _UnZipThread(this); });
}

void UnzipManager::stop() {
    if (m_bStopped) return;
    if (m_thread.joinable()) m_thread.join();
    m_iTotal = 0;
    m_iDone = 0;
    m_bStopped = true;
}

void* UnzipManager::_UnZipThread(void* self) {
    // The Java VM attach and detach of the device build have nothing to do here.
    auto* m = static_cast<UnzipManager*>(self);
    const int r = m->RunUnZipThread();
    m->m_iStatus = r == 0 ? kDone : r == 2 ? kNoSpace : kFailed;
    return nullptr;
}

int UnzipManager::RunUnZipThread() {
    m_iStatus = kCopying;
    m_iTotal = int32_t(m_llLength);
    const double free = GetExternalSize();
    m_iDone = 0;
    m_iFreeSpace = saturated(free);
    // The free figure is capped at 2147483647, so a longer archive also ends here and m_iDone
    // cannot overflow.
    if (m_llLength > m_iFreeSpace) return 2;
    const std::string temp = folderOf(m_szDestPath) + "/" + update::files::kUnzipTemp;
    using File = std::unique_ptr<FILE, int (*)(FILE*)>;
    File src(std::fopen(m_szSrcPath.c_str(), "rb"), &std::fclose);
    if (!src || fseeko(src.get(), off_t(m_llOffset), SEEK_SET) != 0) {
        engine::log("unzip: cannot read %s", m_szSrcPath.c_str());
        return 1;
    }
    File dst(std::fopen(temp.c_str(), "wb+"), &std::fclose);
    if (!dst) return 1;
    char buf[kBlock];
    long long left = m_llLength;
    while (left >= 1) {
        const size_t want = size_t(std::min<long long>(left, kBlock));
        const size_t got = std::fread(buf, 1, want, src.get());
        if (got == 0) {
            engine::log("unzip: %s ends early", m_szSrcPath.c_str());
            return 1;
        }
        if (std::fwrite(buf, 1, got, dst.get()) != got) return 1;
        left -= static_cast<long long>(got);
        m_iDone += int32_t(got);
    }
    src.reset();
    // Closing flushes buffered bytes and can fail, so its result decides; release keeps the
    // deleter from closing the handle twice.
    if (std::fclose(dst.release()) != 0) return 1;
    return std::rename(temp.c_str(), m_szDestPath.c_str()) == 0 ? 0 : 1;
}
