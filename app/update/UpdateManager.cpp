/*
 * Names the cache folder and the archive in it from the device's external folder, and init resets
 * the state and creates the folder; with no external folder the paths stay empty.
 */
#include "app/update/UpdateManager.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"
#include "platform/DeviceManager.h"

UpdateManager UpdateManager::s_Instance;

std::string UpdateManager::CacheDir() {
    const std::string external = DeviceManager::s_Instance.GetExternalDir();
    return external.empty() ? std::string() : external + "/Cache";
}

std::string UpdateManager::CachedArchivePath() {
    const std::string dir = CacheDir();
    return dir.empty() ? std::string() : dir + "/" + "asset.vfs";
}

void UpdateManager::init() {
    setState(kIdle);
    const std::string dir = CacheDir();
    if (dir.empty()) {
        engine::debugLog("UpdateManager: the host names no external files folder");
        return;
    }
    struct stat st {};
    // EEXIST is accepted because the folder can appear between stat and mkdir.
    if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        engine::log("UpdateManager: cannot make %s", dir.c_str());
}
